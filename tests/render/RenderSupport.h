// Fixtures shared by the render tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "encoder/tavi_encoder.h"
#include "render/core/Encsub.h"

namespace tavi::test {

// A record of xChars x yChars characters whose listed cells (matrix row, column) are dark.
inline EncParameter Record(int32_t xChars, int32_t yChars,
                           const std::vector<std::pair<int, int>>& dark, uint8_t value = 1) {
    EncParameter r;
    r.XChars = xChars;
    r.YChars = yChars;
    r.Matrix.assign(size_t(r.MatrixWidth()) * r.MatrixHeight(), 0);
    for (const auto& [row, col] : dark) {
        r.Matrix[size_t(row) * r.MatrixWidth() + col] = value;
    }
    r.Data = {0};
    return r;
}

// A record whose picture is given as text, top row first ('#' dark, '.' light). The matrix is
// sized to the smallest symbol that holds it; cells beyond the text are light.
inline EncParameter Picture(int32_t xChars, int32_t yChars, const std::vector<std::string>& rows) {
    EncParameter r = Record(xChars, yChars, {});
    const int32_t h = r.MatrixHeight(), w = r.MatrixWidth();
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = 0; j < rows[i].size(); ++j) {
            if (rows[i][j] == '#') {
                r.Matrix[size_t(h - 1 - int32_t(i)) * w + j] = 1;
            }
        }
    }
    return r;
}

// The worked example symbol: 6 x 5 characters, data "AB", encoded.
inline EncParameter WorkedExample() {
    const uint8_t data[] = {0x41, 0x42};
    OptParameter options;
    EncParameter r(6, 5, 2, data, options);
    EncodeFront(r.ToEncoderParams());
    return r;
}

// Draws a list of boxes into a w x h canvas of 0/1 (for comparing coverage).
inline std::vector<uint8_t> Rasterize(const std::vector<Box>& boxes, int w, int h) {
    std::vector<uint8_t> canvas(size_t(w) * h, 0);
    for (const Box& b : boxes) {
        for (int y = std::max(0, b.T); y < std::min(h, b.B); ++y) {
            for (int x = std::max(0, b.L); x < std::min(w, b.R); ++x) {
                canvas[size_t(y) * w + x] = 1;
            }
        }
    }
    return canvas;
}

}  // namespace tavi::test
