// Windows BMP files of the symbol bitmap: file header, 40-byte information header, a colour
// table of 256 entries, 8-bit rows stored bottom-up and padded with zero bytes to a multiple
// of four.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "render/core/Encsub.h"
#include "render/core/ImageFile.h"

namespace tavi {

inline constexpr uint32_t kBmpFileHeaderSize = 14;
inline constexpr uint32_t kBmpInfoHeaderSize = 40;
inline constexpr uint32_t kBmpPixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize + 256 * 4;

// Writes bitmap enlarged by fx x fy (every pixel an fx x fy block), whole or not at all.
// A picture too large to allocate gives kMsgNotEnoughMemory before anything is written.
WriteStatus WriteBmp(const std::string& path, const SymbolBitmap& bitmap, int32_t fx = 1,
                     int32_t fy = 1);
// The same into an open stream (a file, a pipe, memory through open_memstream).
WriteStatus WriteBmp(std::FILE* stream, const SymbolBitmap& bitmap, int32_t fx = 1, int32_t fy = 1);

}  // namespace tavi
