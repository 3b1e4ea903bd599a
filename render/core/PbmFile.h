// Portable bitmap files of the symbol bitmap, binary or plain: 1 is black.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "render/core/Encsub.h"
#include "render/core/ImageFile.h"

namespace tavi {

// The two forms of the format: "P4" packs eight pixels a byte; "P1" (plain) writes a
// character 0 or 1 a pixel, in lines of at most 70 characters, every pixel row on new lines.
enum class PbmForm { Raw, Plain };

// Writes bitmap enlarged by fx x fy, whole or not at all; a picture too large to allocate
// gives kMsgNotEnoughMemory before anything is written.
WriteStatus WritePbm(const std::string& path, const SymbolBitmap& bitmap, int32_t fx = 1,
                     int32_t fy = 1, PbmForm form = PbmForm::Raw);
// The same into an open stream (a file, a pipe, memory through open_memstream).
WriteStatus WritePbm(std::FILE* stream, const SymbolBitmap& bitmap, int32_t fx = 1, int32_t fy = 1,
                     PbmForm form = PbmForm::Raw);

// Packs one row of 8-bit pixels into bits, most significant bit first; set when black is 1
// for a pixel of the black entry, and for every other pixel when black is 0.
void PackRow(const uint8_t* pixels, int32_t width, bool blackIsOne, uint8_t* out);

// The same for a row enlarged by fx: every source pixel gives fx bits; writes
// (width * fx + 7) / 8 bytes.
void PackEnlargedRow(const uint8_t* pixels, int32_t width, int32_t fx, bool blackIsOne,
                     uint8_t* out);

}  // namespace tavi
