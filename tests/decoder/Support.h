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

#include <array>

#include "encoder/Matrix.h"
#include "encoder/Message.h"
#include "encoder/ReedSolomon.h"

namespace tavi::test {

// Index in a CellMatrix (top row first) of column x, row y (row 0 at the bottom).
inline size_t CellIndex(const decode::CellMatrix& m, int x, int y) {
    return static_cast<size_t>(m.height - 1 - y) * m.width + x;
}

// The nine cells of character (i, j), bit k at [k].
inline std::array<size_t, 9> CharacterCells(const decode::CellMatrix& m, int i, int j) {
    std::array<size_t, 9> cells{};
    for (int k = 0; k < 9; ++k)
        cells[k] = CellIndex(m, BitColumn(i, k), BitRow(j, k));
    return cells;
}

// Where the stream codewords lie and which block each belongs to.
struct StreamLayout {
    std::vector<std::array<size_t, 9>> cells;  // per stream position
    std::vector<uint8_t> owner;                // block of each position
    std::vector<std::vector<int>> positions;   // per block, its positions in order
};

inline StreamLayout LayoutOf(const decode::CellMatrix& m, int x, int y) {
    StreamLayout l;
    const int dbcnt = x <= 15 ? 4 : 8;
    const int n = x * y - dbcnt;
    const int blocks = (n + 510) / 511;
    ForEachStreamCharacter(x, y, n,
                           [&](int i, int j) { l.cells.push_back(CharacterCells(m, i, j)); });
    l.owner.resize(static_cast<size_t>(n));
    AssignPositions(blocks, n, l.owner.data());
    l.positions.resize(static_cast<size_t>(blocks));
    for (int p = 0; p < n; ++p)
        l.positions[l.owner[p]].push_back(p);
    return l;
}

// Changes codeword p by a random non-zero pattern of its cells.
inline void Garble(decode::CellMatrix& m, const StreamLayout& l, int p, std::mt19937& rng) {
    const unsigned pattern = 1 + rng() % 511;
    for (int k = 0; k < 9; ++k) {
        if ((pattern >> k) & 1)
            m.dark[l.cells[p][k]] ^= 1;
    }
}

// Marks codeword p unreadable, with random cell values.
inline void Erase(decode::CellMatrix& m, const StreamLayout& l, int p, std::mt19937& rng) {
    if (m.erased.empty())
        m.erased.assign(m.dark.size(), 0);
    const size_t k = rng() % 9;
    m.erased[l.cells[p][k]] = 1;
    m.dark[l.cells[p][k]] = static_cast<uint8_t>(rng() & 1);
}

}  // namespace tavi::test
