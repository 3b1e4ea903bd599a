// Helpers shared by the encoder tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encoder/tavi_encoder.h"

namespace tavi::test {

// The cell matrix as strings of '1' and '0', the picture's top row (matrix row H-1) first.
inline std::vector<std::string> TopRowFirst(const std::vector<uint8_t>& matrix, int w, int h) {
    std::vector<std::string> rows;
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x)
            row += matrix[y * w + x] ? '1' : '0';
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

}  // namespace tavi::test
