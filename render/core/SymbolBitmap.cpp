/*
 * Builds the pixel forms of a record's matrix and enlarges them. MatrixSize and PictureRows serve
 * both the bordered 8-bit symbol bitmap and the borderless cell grid, which differ only in their
 * dark and light byte values and where rows start. Both flip the matrix so that its last row
 * becomes the picture's first. EnlargeSymbolBitmap checks size and allocation before touching its
 * output, then replicates rows with EnlargeRow. StretchEdges maps a run of source pixels onto any
 * destination length.
 */
#include "render/core/SymbolBitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tavi {

namespace {

// Matrix size of a record; 0 x 0 for a record without cells.
void MatrixSize(const EncParameter& record, int32_t& w, int32_t& h) {
    // A negative size or one above kMaxChars gives 0 for that dimension instead of calling the
    // matrix getter.
    w = record.XChars >= 0 && record.XChars <= kMaxChars ? record.MatrixWidth() : 0;
    h = record.YChars >= 0 && record.YChars <= kMaxChars ? record.MatrixHeight() : 0;
    // A zero in either dimension zeroes both, so an empty picture is always 0 x 0, never 0 x N.
    if (w == 0 || h == 0) {
        w = h = 0;
    }
}

// Writes the picture rows of the matrix (from the top) into out, one byte a cell: light for a
// byte of 0, dark for any other, and light beyond the end of a short matrix. Branch-free:
// symbol rows are close to random.
void PictureRows(const EncParameter& record, int32_t w, int32_t h, uint8_t dark, uint8_t light,
                 uint8_t* out, size_t stride) {
    const size_t available = record.Matrix.size();
    for (int32_t i = 0; i < h; ++i) {
        uint8_t* dst = out + size_t(i) * stride;
        const size_t rowStart = size_t(h - 1 - i) * w;
        // n is the number of bytes the matrix really holds for this row. For example, with w = 10
        // and 95 bytes, the row starting at 90 gets 5, and columns 5 to 9 are filled light.
        const int32_t n =
            rowStart >= available ? 0 : int32_t(std::min<size_t>(w, available - rowStart));
        const uint8_t* row = record.Matrix.data() + rowStart;
        for (int32_t j = 0; j < n; ++j) {
            dst[j] = row[j] != 0 ? dark : light;
        }
        for (int32_t j = n; j < w; ++j) {
            dst[j] = light;
        }
    }
}

}  // namespace

// Built once on first use (C++ static initialisation is thread-safe) and handed out by reference,
// so every bitmap copies the same table.
const std::array<PaletteEntry, 256>& SymbolColorTable() {
    static const std::array<PaletteEntry, 256> table = [] {
        std::array<PaletteEntry, 256> t;
        t[0] = {0, 0, 0, 1};
        for (size_t k = 1; k < t.size(); ++k) {
            t[k] = {255, 255, 255, 1};
        }
        return t;
    }();
    return table;
}

void MakeSymbolBitmap(SymbolBitmap& bitmap, const EncParameter& record) {
    int32_t w, h;
    MatrixSize(record, w, h);
    bitmap.Width = w + 2;
    bitmap.Height = h + 2;
    bitmap.ColorTable = SymbolColorTable();
    // Everything starts white so the one-pixel border stays white. The picture is then written
    // from offset stride + 1, which is row 1, column 1.
    bitmap.Pixels.assign(size_t(bitmap.Width) * bitmap.Height, kWhiteIndex);
    const size_t stride = size_t(bitmap.Width);
    PictureRows(record, w, h, kBlackIndex, kWhiteIndex, bitmap.Pixels.data() + stride + 1, stride);
}

void MakeCellGrid(CellGrid& grid, const EncParameter& record) {
    int32_t w, h;
    MatrixSize(record, w, h);
    grid.Width = w;
    grid.Height = h;
    grid.Pixels.resize(size_t(w) * h);
    // Here dark is 0 and light is 0xFF, and the stride is w because the grid has no border.
    PictureRows(record, w, h, 0, 0xFF, grid.Pixels.data(), size_t(w));
}

bool ImageSizeFits(int64_t width, int64_t height) {
    if (width < 1 || height < 1 || width > kMaxImageBytes || height > kMaxImageBytes) {
        return false;
    }
    // For integers, width <= floor(max / height) is the same as width * height <= max. For
    // example, 46341 x 46341 = 2147488281 bytes is refused, because 2147483648 / 46341 = 46340.
    return width <= kMaxImageBytes / height;
}

bool EnlargeSymbolBitmap(const SymbolBitmap& source, int32_t fx, int32_t fy, SymbolBitmap& out) {
    if (fx < 1 || fy < 1) {
        return false;
    }
    // The products are taken in 64 bits so that a large factor cannot wrap around before the size
    // check.
    const int64_t w = int64_t(source.Width) * fx;
    const int64_t h = int64_t(source.Height) * fy;
    if (!ImageSizeFits(w, h)) {
        return false;
    }
    std::vector<uint8_t> pixels;
    try {
        // An allocation failure returns false here, while out is still untouched.
        pixels.resize(size_t(w * h));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t y = 0; y < source.Height; ++y) {
        // Each source row is expanded once into the first of its fy destination rows, and the
        // other fy - 1 rows are copied from that one.
        uint8_t* first = pixels.data() + size_t(y) * fy * w;
        EnlargeRow(source.Row(y), source.Width, fx, first);
        for (int32_t k = 1; k < fy; ++k) {
            std::memcpy(first + size_t(k) * w, first, size_t(w));
        }
    }
    // out is assigned only after every step has succeeded, so a failure never leaves it half
    // changed.
    out.Width = int32_t(w);
    out.Height = int32_t(h);
    out.ColorTable = source.ColorTable;
    out.Pixels = std::move(pixels);
    return true;
}

void EnlargeRow(const uint8_t* source, int32_t width, int32_t fx, uint8_t* out) {
    // A factor of 1 is a plain copy of the row.
    if (fx == 1) {
        std::memcpy(out, source, size_t(width));
        return;
    }
    if (fx <= 16) {
        // Short blocks: a plain loop beats a call per pixel.
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t v = source[x];
            for (int32_t k = 0; k < fx; ++k) {
                *out++ = v;
            }
        }
        return;
    }
    // Longer blocks: one memset of fx bytes at offset x * fx for each source pixel.
    for (int32_t x = 0; x < width; ++x) {
        std::memset(out + size_t(x) * fx, source[x], size_t(fx));
    }
}

std::vector<int32_t> StretchEdges(int32_t count, int32_t start, int32_t length) {
    // All count + 1 edges start at start, so a non-positive count or length returns empty ranges.
    std::vector<int32_t> edges(size_t(std::max(count, 0)) + 1, start);
    if (count <= 0 || length <= 0) {
        return edges;
    }
    // The first destination pixel d with floor((2d + 1) * count / (2 * length)) >= k is
    // ceil((2k * length - count) / (2 * count)).
    const int64_t S = count, D = length;
    for (int64_t k = 1; k <= S; ++k) {
        const int64_t num = 2 * k * D - S;
        // This is the integer ceiling of num / (2S), with a non-positive numerator giving 0.
        // Example: count 3 onto length 7 gives num = 11, 25, 39 and d = 2, 5, 7, so the edges are
        // start + {0, 2, 5, 7}.
        const int64_t d = num <= 0 ? 0 : (num + 2 * S - 1) / (2 * S);
        edges[size_t(k)] = start + int32_t(std::min(d, D));
    }
    return edges;
}

}  // namespace tavi
