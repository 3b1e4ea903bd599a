/*
 * Writes the symbol bitmap as an uncompressed 8-bit BMP enlarged by fx x fy. BmpFits decides up
 * front whether the enlarged rows and the total file size fit. Both WriteBmp overloads call it,
 * and the path overload does so before opening anything. The stream overload builds the whole
 * header and colour table in one array and writes it. It then enlarges each source row, from the
 * bottom up, and repeats it fy times.
 */
#include "render/core/BmpFile.h"

#include <cstring>
#include <new>
#include <vector>

namespace tavi {

namespace {

// Stores the value little-endian, as every BMP header field is stored.
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        p[k] = uint8_t(v >> (8 * k));
    }
}

// Whether the enlarged bitmap can be allocated and held by a BMP file.
bool BmpFits(const SymbolBitmap& bitmap, int32_t fx, int32_t fy) {
    const int64_t width = int64_t(bitmap.Width) * fx;
    const int64_t height = int64_t(bitmap.Height) * fy;
    // Rows are padded to a multiple of four bytes: a width of 21 gives a stride of 24.
    const int64_t stride = (width + 3) / 4 * 4;
    // The file size field is 32 bits wide, so the header plus the pixel data must not exceed
    // UINT32_MAX.
    return fx >= 1 && fy >= 1 && ImageSizeFits(width, height) && ImageSizeFits(stride, height) &&
           stride * height + kBmpPixelOffset <= int64_t(UINT32_MAX);
}

}  // namespace

WriteStatus WriteBmp(const std::string& path, const SymbolBitmap& bitmap, int32_t fx, int32_t fy) {
    if (!BmpFits(bitmap, fx, fy)) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    return WriteWholeFile(path, [&](std::FILE* f) { return WriteBmp(f, bitmap, fx, fy); });
}

WriteStatus WriteBmp(std::FILE* f, const SymbolBitmap& bitmap, int32_t fx, int32_t fy) {
    if (!BmpFits(bitmap, fx, fy)) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    const int64_t width = int64_t(bitmap.Width) * fx;
    const int64_t height = int64_t(bitmap.Height) * fy;
    const int64_t stride = (width + 3) / 4 * 4;
    const uint32_t imageSize = uint32_t(stride * height);

    uint8_t header[kBmpPixelOffset] = {};
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, kBmpPixelOffset + imageSize);
    Put32(header + 10, kBmpPixelOffset);
    uint8_t* info = header + kBmpFileHeaderSize;
    Put32(info + 0, kBmpInfoHeaderSize);
    Put32(info + 4, uint32_t(width));
    Put32(info + 8, uint32_t(height));  // positive: rows bottom-up
    Put16(info + 12, 1);                // planes
    Put16(info + 14, 8);                // bits per pixel
    Put32(info + 16, 0);                // no compression
    Put32(info + 20, imageSize);
    Put32(info + 24, 0);  // resolution not given
    Put32(info + 28, 0);
    Put32(info + 32, 256);  // colours used
    Put32(info + 36, 0);    // all colours important
    uint8_t* table = info + kBmpInfoHeaderSize;
    // Each palette entry is stored as blue, green, red, then a zero byte.
    for (size_t k = 0; k < 256; ++k) {
        const PaletteEntry& e = bitmap.ColorTable[k];
        table[4 * k + 0] = e.Blue;
        table[4 * k + 1] = e.Green;
        table[4 * k + 2] = e.Red;
        table[4 * k + 3] = 0;
    }

    std::vector<uint8_t> row;
    try {
        // The zero fill means bytes past the pixel data start as zero.
        row.assign(size_t(stride), 0);
    } catch (const std::bad_alloc&) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    std::fwrite(header, 1, sizeof header, f);
    // The last source row comes first, matching the positive height written in the header.
    for (int32_t y = bitmap.Height - 1; y >= 0; --y) {
        EnlargeRow(bitmap.Row(y), bitmap.Width, fx, row.data());
        for (int32_t k = 0; k < fy; ++k) {
            if (std::fwrite(row.data(), 1, row.size(), f) != row.size()) {
                // A short write stops the repeats; ferror then ends the row loop, and StreamStatus
                // reports the failure.
                break;
            }
        }
        if (std::ferror(f)) {
            break;
        }
    }
    return StreamStatus(f);
}

}  // namespace tavi
