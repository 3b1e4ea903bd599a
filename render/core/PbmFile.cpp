/*
 * Writes the symbol bitmap as a PBM picture, each pixel repeated fx times across and each pixel
 * row fy times down. WritePbm checks the enlarged size through PbmFits before anything else, sets
 * up one row buffer and writes the header. It then builds each source row once, with
 * PackEnlargedRow for the raw form or PlainRow for the plain form, and writes that same buffer fy
 * times. PackRow and PackEnlargedRow turn 8-bit pixels into bits, most significant first, by
 * comparing each pixel with kBlackIndex.
 */
#include "render/core/PbmFile.h"

#include <cstring>
#include <new>
#include <vector>

namespace tavi {

// Each group of eight pixels gives one byte, pixel 0 in bit 7; a partial last byte keeps its
// unused low bits zero, so out needs (width + 7) / 8 bytes. Example: width 10 gives one whole
// byte, then pixels 8 and 9 in bits 7 and 6 of out[1].
void PackRow(const uint8_t* pixels, int32_t width, bool blackIsOne, uint8_t* out) {
    // Branch-free: symbol rows are close to random, so a test per pixel mispredicts often.
    const uint8_t flip = blackIsOne ? 0 : 1;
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
            // The tail starts at a multiple of 8, so x & 7 begins at 0 and the first tail pixel
            // lands in bit 7.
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
    // For fx 2, 4 or 8 each pixel fills a whole field of fx bits inside one byte. 0 - set gives
    // all ones for a set pixel, and mask cuts that to fx bits. Example with fx 4: mask 0x0F, pixel
    // k shifted by 8 - 4 * (k + 1), so pixels 0 and 1 land at shifts 4 and 0.
    if (fx == 8 || fx == 4 || fx == 2) {
        // Whole bytes of a few pixels each: no bit accumulator needed.
        const int32_t perByte = 8 / fx;
        const uint8_t mask = uint8_t((1u << fx) - 1);
        int32_t x = 0;
        for (; x + perByte <= width; x += perByte) {
            uint8_t v = 0;
            for (int32_t k = 0; k < perByte; ++k) {
                v = uint8_t(v | ((0 - set(x + k)) & mask) << (8 - fx * (k + 1)));
            }
            *out++ = v;
        }
        // The width is not a multiple of perByte here; the fields after the last pixel stay zero.
        if (x < width) {
            uint8_t v = 0;
            for (int32_t k = 0; x + k < width; ++k) {
                v = uint8_t(v | ((0 - set(x + k)) & mask) << (8 - fx * (k + 1)));
            }
            *out = v;
        }
        return;
    }
    // Other factors go through a 64-bit accumulator. Each pixel appends fx copies of its bit in
    // chunks of at most 32, and a byte is emitted as soon as eight bits are pending. Fewer than 8
    // bits remain after each chunk, so at most 39 bits are ever pending.
    uint64_t acc = 0;  // pending bits, the oldest highest
    int count = 0;
    for (int32_t x = 0; x < width; ++x) {
        const uint64_t bit = uint64_t(pixels[x] == kBlackIndex) ^ flip;
        int32_t left = fx;
        while (left > 0) {
            const int n = left > 32 ? 32 : int(left);
            // Example with fx 3 and a set bit: (0 - 1) masked to 3 bits appends 0b111.
            acc = (acc << n) | ((0 - bit) & ((uint64_t{1} << n) - 1));
            count += n;
            left -= n;
            while (count >= 8) {
                count -= 8;
                *out++ = uint8_t(acc >> count);
            }
        }
    }
    // The leftover bits move to the top of a last byte, with zero padding below. Example: width 1
    // and fx 3 leave count 3 and acc 0b111, which becomes 0b11100000.
    if (count > 0) {
        *out = uint8_t(acc << (8 - count));
    }
}

namespace {

// Whether the picture can be allocated: plain PBM takes about two characters a pixel.
bool PbmFits(const SymbolBitmap& bitmap, int32_t fx, int32_t fy, PbmForm form) {
    // Computed in 64 bits, so a large width times fx cannot overflow 32 bits.
    const int64_t width = int64_t(bitmap.Width) * fx;
    const int64_t height = int64_t(bitmap.Height) * fy;
    return fx >= 1 && fy >= 1 && ImageSizeFits(form == PbmForm::Plain ? 2 * width : width, height);
}

// One pixel row of a plain PBM: '1' for black, at most 70 characters a line.
void PlainRow(const SymbolBitmap& bitmap, int32_t y, int32_t fx, std::string& out) {
    // onLine restarts for each row, so every pixel row begins on a new line.
    out.clear();
    int32_t onLine = 0;
    for (int32_t x = 0; x < bitmap.Width; ++x) {
        const char c = bitmap.IsBlack(x, y) ? '1' : '0';
        for (int32_t k = 0; k < fx; ++k) {
            out += c;
            if (++onLine == 70) {
                out += '\n';
                onLine = 0;
            }
        }
    }
    // A row whose length is a multiple of 70 already ended on the break written in the loop and
    // gets no second newline.
    if (onLine > 0) {
        out += '\n';
    }
}

}  // namespace

WriteStatus WritePbm(const std::string& path, const SymbolBitmap& bitmap, int32_t fx, int32_t fy,
                     PbmForm form) {
    if (!PbmFits(bitmap, fx, fy, form)) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    return WriteWholeFile(path, [&](std::FILE* f) { return WritePbm(f, bitmap, fx, fy, form); });
}

WriteStatus WritePbm(std::FILE* f, const SymbolBitmap& bitmap, int32_t fx, int32_t fy,
                     PbmForm form) {
    // Checked again because this overload can be called directly with an open stream.
    if (!PbmFits(bitmap, fx, fy, form)) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    const int64_t width = int64_t(bitmap.Width) * fx;
    const int64_t height = int64_t(bitmap.Height) * fy;
    std::vector<uint8_t> packed;
    std::string plain;
    try {
        if (form == PbmForm::Plain) {
            // Room for the whole row, one newline per 70 characters and two spare, so PlainRow's
            // appends do not reallocate inside the row loop.
            plain.reserve(size_t(width + width / 70 + 2));
        } else {
            // (width + 7) / 8 bytes, exactly what PackEnlargedRow writes for one enlarged row.
            packed.resize(size_t(width + 7) / 8);
        }
    } catch (const std::bad_alloc&) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    std::fprintf(f, "%s\n%lld %lld\n", form == PbmForm::Plain ? "P1" : "P4", (long long)width,
                 (long long)height);
    // Rows stop at the first stream error; StreamStatus then reports it instead of success.
    for (int32_t y = 0; y < bitmap.Height && !std::ferror(f); ++y) {
        if (form == PbmForm::Plain) {
            PlainRow(bitmap, y, fx, plain);
        } else {
            // true because PBM takes 1 as black.
            PackEnlargedRow(bitmap.Row(y), bitmap.Width, fx, true, packed.data());
        }
        const uint8_t* data =
            form == PbmForm::Plain ? reinterpret_cast<const uint8_t*>(plain.data()) : packed.data();
        const size_t size = form == PbmForm::Plain ? plain.size() : packed.size();
        // Vertical enlargement: the row is built once and written fy times.
        for (int32_t k = 0; k < fy; ++k) {
            std::fwrite(data, 1, size, f);
        }
    }
    return StreamStatus(f);
}

}  // namespace tavi
