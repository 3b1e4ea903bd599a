// Fuzzes the picture readers (PNG, BMP, PBM/PGM/PPM) with arbitrary files: no fault, no read
// past the end, and a picture that is read has exactly width x height pixels within the limit;
// a file that is refused leaves the picture empty and says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/core/PictureRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tavi::GreyPicture picture;
    const tavi::Result read = tavi::ReadGreyPicture(data, size, picture);
    if (read) {
        if (picture.Width < 1 || picture.Height < 1 ||
            int64_t(picture.Width) * picture.Height > tavi::kMaxReadPixels ||
            picture.Pixels.size() != size_t(picture.Width) * size_t(picture.Height)) {
            std::abort();
        }
    } else if (read.message.empty() || !picture.Pixels.empty()) {
        std::abort();
    }
    return 0;
}
