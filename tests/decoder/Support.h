// Helpers of the decoder tests: symbols made by the encoder.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "decoder/tavi_decoder.h"
#include "encoder/tavi_encoder.h"

namespace tavi::test {

struct Symbol {
    int x = 0, y = 0;
    std::vector<uint8_t> data;
    OptParameter options;
    std::optional<std::string> password;
    int status = 0;
    decode::CellMatrix matrix;
};

inline Symbol Encode(int x, int y, std::vector<uint8_t> data, const OptParameter& options = {},
                     std::optional<std::string> password = std::nullopt) {
    Symbol s;
    s.x = x;
    s.y = y;
    s.data = std::move(data);
    s.options = options;
    s.password = password;
    EncParameter rec(x, y, static_cast<int32_t>(s.data.size()), s.data.data(), options);
    s.status = EncodeFront(rec.ToEncoderParams(), {password.has_value(), password.value_or("")});
    s.matrix = decode::FromEncoderMatrix(rec.Matrix.data(), rec.MatrixWidth(), rec.MatrixHeight());
    return s;
}

inline decode::DecodeOptions OptionsFor(const Symbol& s) {
    decode::DecodeOptions o;
    o.cl = s.options.CL;
    o.password = s.password;
    return o;
}

// The data as the reader gives it back: the low CL bits of every byte.
inline std::vector<uint8_t> Expected(const Symbol& s) {
    std::vector<uint8_t> v = s.data;
    for (uint8_t& b : v)
        b = static_cast<uint8_t>(b & ((1u << s.options.CL) - 1));
    return v;
}

inline std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

// The most data bytes of CL bits that fit X by Y characters with the given options; -1 when not
// even an empty message fits.
inline int MaxBytes(int x, int y, const OptParameter& o) {
    int lo = -1, hi = kMaxDataLength;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;  // >= 0
        SymbolParams s;
        s.X = x;
        s.Y = y;
        s.XYR = o.XYR;
        s.CL = o.CL;
        s.C = mid;
        s.Z = o.ZEnabled ? o.Z : kAbsent;
        s.L = o.LEnabled ? o.L : kAbsent;
        s.G = o.GEnabled ? o.G : kAbsent;
        s.Tn = o.TnEnabled ? o.Tn : kAbsent;
        s.Tt = o.TtEnabled ? o.Tt : kAbsent;
        tavi::Capacity c;
        if (ComputeCapacity(s, c) == 0)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

}  // namespace tavi::test
