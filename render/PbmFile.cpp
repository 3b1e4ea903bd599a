/*
 * Writes a symbol bitmap as a binary PBM (P4) file enlarged by whole factors without building the
 * enlarged picture. Each source row is packed once into one bit per enlarged pixel, and that
 * packed row is written fy times. PackEnlargedRow scales horizontally, using whole-byte groups for
 * fx of 2, 4 and 8 and a bit accumulator otherwise. The file goes through AtomicFile, so a failed
 * write leaves the target unchanged.
 */
#include "render/PbmFile.h"

#include <cstring>
#include <new>
#include <vector>

namespace tavi {

void PackRow(const uint8_t* pixels, int32_t width, bool blackIsOne, uint8_t* out) {
    // Branch-free: symbol rows are close to random, so a test per pixel mispredicts often.
    const uint8_t flip = blackIsOne ? 0 : 1;
    // Groups of eight pixels fill whole bytes, most significant bit first; a final partial byte
    // keeps its unused low bits 0.
    const int32_t whole = width / 8;
    for (int32_t k = 0; k < whole; ++k) {
        const uint8_t* p = pixels + size_t(k) * 8;
        uint8_t v = 0;
        for (int i = 0; i < 8; ++i) {
            v = uint8_t(v | (((p[i] == kBlackIndex) ^ flip) << (7 - i)));
        }
        out[k] = v;
    }
    if (whole * 8 < width) {
        uint8_t v = 0;
        for (int32_t x = whole * 8; x < width; ++x) {
            v = uint8_t(v | (((pixels[x] == kBlackIndex) ^ flip) << (7 - (x & 7))));
        }
        out[whole] = v;
    }
}

void PackEnlargedRow(const uint8_t* pixels, int32_t width, int32_t fx, bool blackIsOne,
                     uint8_t* out) {
    if (fx == 1) {
        PackRow(pixels, width, blackIsOne, out);
        return;
    }
    const uint64_t flip = blackIsOne ? 0 : 1;
    const auto set = [&](int32_t x) { return uint8_t((pixels[x] == kBlackIndex) ^ flip); };
    if (fx == 8 || fx == 4 || fx == 2) {
        // Whole bytes of a few pixels each: no bit accumulator needed.
        const int32_t perByte = 8 / fx;
        // 0 - set is all ones for a black pixel, and mask keeps fx of them; with fx = 4, pixel 0
        // fills bits 7-4 and pixel 1 fills bits 3-0.
        const uint8_t mask = uint8_t((1u << fx) - 1);
        int32_t x = 0;
        for (; x + perByte <= width; x += perByte) {
            uint8_t v = 0;
            for (int32_t k = 0; k < perByte; ++k) {
                v = uint8_t(v | ((0 - set(x + k)) & mask) << (8 - fx * (k + 1)));
            }
            *out++ = v;
        }
        if (x < width) {
            uint8_t v = 0;
            for (int32_t k = 0; x + k < width; ++k) {
                v = uint8_t(v | ((0 - set(x + k)) & mask) << (8 - fx * (k + 1)));
            }
            *out = v;
        }
        return;
    }
    // Bits enter at most 32 at a time and leave 8 at a time; with fx = 3 and pixels black, white,
    // black, the result is 111000111, which emits 11100011 and keeps one bit.
    uint64_t acc = 0;  // pending bits, the oldest highest
    int count = 0;
    for (int32_t x = 0; x < width; ++x) {
        const uint64_t bit = uint64_t(pixels[x] == kBlackIndex) ^ flip;
        int32_t left = fx;
        while (left > 0) {
            const int n = left > 32 ? 32 : int(left);
            acc = (acc << n) | ((0 - bit) & ((uint64_t{1} << n) - 1));
            count += n;
            left -= n;
            while (count >= 8) {
                count -= 8;
                *out++ = uint8_t(acc >> count);
            }
        }
    }
    // The leftover bits move to the top of the last byte, and the bits shifted in below them are
    // 0.
    if (count > 0) {
        *out = uint8_t(acc << (8 - count));
    }
}

WriteStatus WritePbm(const std::string& path, const SymbolBitmap& bitmap, int32_t fx, int32_t fy) {
    const int64_t width = int64_t(bitmap.Width) * fx;
    const int64_t height = int64_t(bitmap.Height) * fy;
    // Bad factors and oversized pictures are refused before anything is allocated or opened.
    if (fx < 1 || fy < 1 || !ImageSizeFits(width, height)) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    std::vector<uint8_t> packed;
    try {
        // One row of width bits rounded up to whole bytes; for example, 130 pixels take 17 bytes.
        packed.resize(size_t(width + 7) / 8);
    } catch (const std::bad_alloc&) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    AtomicFile file;
    if (WriteStatus s = file.Open(path); !s) {
        return s;
    }
    std::FILE* f = file.Stream();
    std::fprintf(f, "P4\n%lld %lld\n", (long long)width, (long long)height);
    // The loop stops at the first stream error, and Commit then removes the temporary file and
    // reports the failure.
    for (int32_t y = 0; y < bitmap.Height && !std::ferror(f); ++y) {
        // PBM stores 1 for black, so blackIsOne is true.
        PackEnlargedRow(bitmap.Row(y), bitmap.Width, fx, true, packed.data());
        for (int32_t k = 0; k < fy; ++k) {
            std::fwrite(packed.data(), 1, packed.size(), f);
        }
    }
    return file.Commit();
}

}  // namespace tavi
