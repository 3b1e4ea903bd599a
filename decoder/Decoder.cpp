/*
 * Converts the encoder's cell array into a decoder CellMatrix with the row order reversed, reading
 * every nonzero cell as dark.
 */
#include "decoder/tavi_decoder.h"

namespace tavi::decode {

CellMatrix FromEncoderMatrix(const std::uint8_t* cells, int width, int height) {
    CellMatrix m;
    // A null array or a size of zero or less gives the default, empty matrix.
    if (cells == nullptr || width <= 0 || height <= 0)
        return m;
    m.width = width;
    m.height = height;
    m.dark.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        // Output row r takes source row height - 1 - r. For example, with a height of 9, output
        // row 2 reads source row 6.
        const std::uint8_t* src = cells + static_cast<size_t>(height - 1 - row) * width;
        for (int col = 0; col < width; ++col)
            m.dark[static_cast<size_t>(row) * width + col] = src[col] ? 1 : 0;
    }
    return m;
}

}  // namespace tavi::decode
