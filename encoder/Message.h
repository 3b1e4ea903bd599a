// Message assembly: the format header, the parameter-count and parameter codewords, the packing
// of data bits into 9-bit codewords with its fill rule, and the data scrambler.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/Geometry.h"

namespace tavi {

// Header codewords H0..H3 (X <= 15) or H0..H7 (X >= 16); returns their number (dbcnt).
int BuildHeader(int32_t X, int32_t Y, int32_t rslen, int32_t prsi, std::array<uint16_t, 8>& h);

// Where bit k (0..8) of header codeword h comes from: a nibble and its bit. The nibbles are
// numbered as the header code sees them: small header S0..S4 T0..T3 (0..8); large header
// A0..A3 Q0..Q4 (0..8) and B0..B2 R0..R5 (9..17), each code's data then checks, so that within
// a code the nibble numbers run from the coefficient of x^8 down to x^0.
struct HeaderBit {
    uint8_t nibble;
    uint8_t bit;
};
HeaderBit HeaderBitSource(bool large, int h, int k);

// The parameter-count codeword for the final PrSI.
uint16_t ParameterCountCodeword(int32_t prsi);

// Writes the parameter codewords (as many as the final PrSI) and returns their number. Optional
// values of s may be kAbsent.
int BuildParameterCodewords(const SymbolParams& s, const Capacity& c, uint16_t* out);

// Packs C bytes of CL bits each into D codewords, the surplus beyond ceil(C*CL/9) being fill.
void PackData(const uint8_t* data, int32_t C, int32_t CL, int32_t D, uint16_t* out);

// Scrambles D data codewords in place with the shift register seeded from Z (absent counts 0).
void ScrambleData(int32_t Z, int32_t D, uint16_t* codewords);

}  // namespace tavi
