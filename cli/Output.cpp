/*
 * Turns an encoded symbol's matrix into text or plain PBM. Both forms emit matrix rows from the
 * highest down, so the picture's top comes first. The PBM form maps each pixel back to a cell and
 * treats cells outside the matrix as a one-cell light border.
 */
#include "cli/Output.h"

namespace tavi::cli {

std::string MatrixText(const EncParameter& rec) {
    const int w = rec.MatrixWidth(), h = rec.MatrixHeight();
    std::string out;
    // Each of the h rows takes w digits plus its newline.
    out.reserve(static_cast<size_t>((w + 1) * h));
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x)
            out += rec.Matrix[y * w + x] ? '1' : '0';
        out += '\n';
    }
    return out;
}

std::string MatrixPbm(const EncParameter& rec, int scale) {
    return MatrixPbm(rec, scale, scale);
}

std::string MatrixPbm(const EncParameter& rec, int scaleX, int scaleY) {
    const int w = rec.MatrixWidth(), h = rec.MatrixHeight();
    const int pw = (w + 2) * scaleX, ph = (h + 2) * scaleY;
    std::string out = "P1\n" + std::to_string(pw) + " " + std::to_string(ph) + "\n";
    // PBM: 1 is black. Lines stay short (at most 70 characters).
    std::string line;
    for (int py = 0; py < ph; ++py) {
        // With scaleY 3, py 0..2 give row -1 (the top border) and py 3 gives row 0.
        const int row = py / scaleY - 1;  // picture row inside the border, top first
        for (int px = 0; px < pw; ++px) {
            const int col = px / scaleX - 1;
            const bool dark = row >= 0 && row < h && col >= 0 && col < w &&
                              rec.Matrix[(h - 1 - row) * w + col] != 0;
            line += dark ? '1' : '0';
            // Wrapping at 70 is independent of the pixel-row width; the check below flushes the
            // remainder so no output line spans two pixel rows.
            if (line.size() == 70) {
                out += line + '\n';
                line.clear();
            }
        }
        if (!line.empty()) {
            out += line + '\n';
            line.clear();
        }
    }
    return out;
}

}  // namespace tavi::cli
