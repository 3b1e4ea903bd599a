// Matrix construction: the frame of finder and clock cells, the header characters and the
// serpentine placement of the protected codeword stream.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/Encoder.h"

namespace tavi {

// Draws bit k of codeword into character (i, j) of the work matrix.
void DrawCharacter(WorkMatrix& work, int i, int j, uint16_t codeword);

void DrawFrame(WorkMatrix& work, int32_t X, int32_t Y);

void DrawHeader(WorkMatrix& work, int32_t X, const std::array<uint16_t, 8>& h);

// Places N stream codewords over the characters outside the header, serpentine from the
// upper-right character.
void PlaceCodewords(WorkMatrix& work, int32_t X, int32_t Y, const uint16_t* stream, int32_t N);

}  // namespace tavi
