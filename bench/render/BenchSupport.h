// Symbols for the render benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encoder/tavi_encoder.h"

namespace tavi::bench {

// Printable data of n bytes that changes with seed.
inline std::vector<uint8_t> Text(size_t n, uint32_t seed = 1) {
    std::vector<uint8_t> data(n);
    for (auto& b : data) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(' ' + (seed >> 16) % 95);
    }
    return data;
}

// Encodes data into the smallest automatic square symbol (15 % check share).
inline int32_t EncodeAuto(const std::vector<uint8_t>& data, EncParameter& rec) {
    EncParameter probe(20, 20, int32_t(data.size()), data.data(), {});
    const DataArea area = AutomaticDataArea(kDefaultRatio, probe.ToEncoderParams());
    if (area.status != 0) {
        return area.status;
    }
    rec.Set(area.xCells / 3, area.yCells / 3, int32_t(data.size()), data.data(), {});
    return EncodeFront(rec.ToEncoderParams());
}

// The largest symbol (192 x 192 cells) filled with data.
inline int32_t EncodeLargest(EncParameter& rec) {
    const std::vector<uint8_t> data = Text(2000, 7);
    rec.Set(63, 63, int32_t(data.size()), data.data(), {});
    return EncodeFront(rec.ToEncoderParams());
}

}  // namespace tavi::bench
