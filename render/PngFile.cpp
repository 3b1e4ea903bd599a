/*
 * Writes the symbol bitmap as a 1-bit grayscale PNG enlarged by fx x fy. WritePng checks the
 * enlarged size, allocates a byte-per-pixel row and a packed bit row, and opens an AtomicFile.
 * Encode then drives libpng: it widens each source row, packs it and writes it fy times. libpng
 * errors arrive through OnError, which stores the text in PngError and jumps back to the setjmp in
 * Encode. The file is committed only when Encode returns true.
 */
#include "render/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <new>
#include <vector>

#include "render/PbmFile.h"

namespace tavi {

namespace {

struct PngError {
    std::string message;
};

// Keeps libpng's message when it gives one, and never returns: png_longjmp resumes at the setjmp
// in Encode.
void OnError(png_structp png, png_const_charp text) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    error->message = text != nullptr ? text : "PNG error";
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Everything that libpng's long jump may skip lives outside this function's frame.
bool Encode(std::FILE* f, const SymbolBitmap& bitmap, int32_t fx, int32_t fy, uint32_t width,
            uint32_t height, std::vector<uint8_t>& wide, std::vector<uint8_t>& packed,
            PngError& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (png == nullptr) {
        error.message = kMsgNotEnoughMemory;
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // When info is null, setjmp is never reached. The branch runs again after OnError jumps back,
    // with a message already set; an empty message means only an allocation failed.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        if (error.message.empty()) {
            error.message = kMsgNotEnoughMemory;
        }
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int32_t y = 0; y < bitmap.Height; ++y) {
        EnlargeRow(bitmap.Row(y), bitmap.Width, fx, wide.data());
        // With blackIsOne false, pixels of the black entry become 0 bits, which is black in 1-bit
        // grayscale, and all other pixels become 1.
        PackRow(wide.data(), int32_t(width), false, packed.data());  // 1 = white
        for (int32_t k = 0; k < fy; ++k) {
            png_write_row(png, packed.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

WriteStatus WritePng(const std::string& path, const SymbolBitmap& bitmap, int32_t fx, int32_t fy) {
    // The sizes are computed in 64 bits, so a large bitmap times a large factor cannot overflow
    // before ImageSizeFits checks it.
    const int64_t width = int64_t(bitmap.Width) * fx;
    const int64_t height = int64_t(bitmap.Height) * fy;
    if (fx < 1 || fy < 1 || !ImageSizeFits(width, height)) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    std::vector<uint8_t> wide, packed;
    try {
        wide.resize(size_t(width));
        // The packed row holds one bit per pixel, rounded up to whole bytes: a width of 21 needs
        // 3.
        packed.resize(size_t(width + 7) / 8);
    } catch (const std::bad_alloc&) {
        return WriteStatus::Fail(kMsgNotEnoughMemory);
    }
    AtomicFile file;
    if (WriteStatus s = file.Open(path); !s) {
        return s;
    }
    PngError error;
    if (!Encode(file.Stream(), bitmap, fx, fy, uint32_t(width), uint32_t(height), wide, packed,
                error)) {
        // The file is left uncommitted, and AtomicFile's destructor discards it.
        return WriteStatus::Fail(error.message);
    }
    return file.Commit();
}

}  // namespace tavi
