#include "render/PbmFile.h"

#include <cstring>
#include <new>
#include <vector>

namespace tavi {

void PackRow(const uint8_t* pixels, int32_t width, bool blackIsOne, uint8_t* out) {
    const size_t bytes = (size_t(width) + 7) / 8;
    std::memset(out, 0, bytes);
    for (int32_t x = 0; x < width; ++x) {
        if ((pixels[x] == kBlackIndex) == blackIsOne) {
            out[x >> 3] |= uint8_t(0x80u >> (x & 7));
        }
    }
}

WriteStatus WritePbm(const std::string& path, const SymbolBitmap& bitmap, int32_t fx, int32_t fy) {
    const int64_t width = int64_t(bitmap.Width) * fx;
    const int64_t height = int64_t(bitmap.Height) * fy;
    if (fx < 1 || fy < 1 || !ImageSizeFits(width, height)) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    std::vector<uint8_t> wide, packed;
    try {
        wide.resize(size_t(width));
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
    for (int32_t y = 0; y < bitmap.Height && !std::ferror(f); ++y) {
        EnlargeRow(bitmap.Row(y), bitmap.Width, fx, wide.data());
        PackRow(wide.data(), int32_t(width), true, packed.data());
        for (int32_t k = 0; k < fy; ++k) {
            std::fwrite(packed.data(), 1, packed.size(), f);
        }
    }
    return file.Commit();
}

}  // namespace tavi
