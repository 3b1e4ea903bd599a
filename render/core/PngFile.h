// PNG files of the symbol bitmap (libpng): 1-bit greyscale, black and white only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "render/core/Encsub.h"
#include "render/core/ImageFile.h"

namespace tavi {

// Writes bitmap enlarged by fx x fy, whole or not at all. Pixels whose colour-table entry is
// black come out black, all others white. A picture too large to allocate gives
// kMsgNotEnoughMemory before anything is written.
WriteStatus WritePng(const std::string& path, const SymbolBitmap& bitmap, int32_t fx = 1,
                     int32_t fy = 1);
// The same into an open stream (a file, a pipe, memory through open_memstream).
WriteStatus WritePng(std::FILE* stream, const SymbolBitmap& bitmap, int32_t fx = 1, int32_t fy = 1);

}  // namespace tavi
