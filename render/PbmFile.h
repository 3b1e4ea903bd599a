// Portable bitmap files (binary "P4") of the symbol bitmap: 1 is black.
#pragma once

#include <cstdint>
#include <string>

#include "render/Encsub.h"
#include "render/ImageFile.h"

namespace tavi {

// Writes bitmap enlarged by fx x fy, whole or not at all; a picture too large to allocate
// gives kMsgNotEnoughMemory before anything is written.
WriteStatus WritePbm(const std::string& path, const SymbolBitmap& bitmap, int32_t fx = 1,
                     int32_t fy = 1);

// Packs one row of 8-bit pixels into bits, most significant bit first; set when black is 1
// for a pixel of the black entry, and for every other pixel when black is 0.
void PackRow(const uint8_t* pixels, int32_t width, bool blackIsOne, uint8_t* out);

// The same for a row enlarged by fx: every source pixel gives fx bits; writes
// (width * fx + 7) / 8 bytes.
void PackEnlargedRow(const uint8_t* pixels, int32_t width, int32_t fx, bool blackIsOne,
                     uint8_t* out);

}  // namespace tavi
