// Errors-and-erasures correction for the two Reed-Solomon codes of the symbol: Berlekamp-Massey
// with the erasure locator as its start, Chien search and Forney's formula.
#pragma once

#include <cstdint>

namespace tavi::decode {

struct Correction {
    bool ok = false;
    int errors = 0;    // corrected positions that were not marked erased
    int erasures = 0;  // marked positions (corrected or found right)
    // Blocks of 512 codewords: the first and last codewords share one locator, so syndromes see
    // only their sum. When that locator needs a correction and no erasure mark tells which of
    // the two is wrong, ambiguous is set and ambiguousValue holds the correction.
    bool ambiguous = false;
    uint16_t ambiguousValue = 0;
};

// Corrects a block of n (<= 512) GF(512) codewords in place, block[0] the coefficient of
// x^(n-1), whose m check codewords have the roots alpha^(256 - m/2) .. alpha^(256 - m/2 + m - 1).
// erased[t] != 0 marks codeword t as unreadable (its value is taken as read). On failure the
// block is left as it was.
Correction CorrectBlock(int n, int m, uint16_t* block, const uint8_t* erased);

// Corrects 9 GF(16) nibbles (nibble[0] the coefficient of x^8) of a header code with m check
// nibbles, roots alpha^0 .. alpha^(m-1).
Correction CorrectHeaderCode(int m, uint8_t* nibble, const uint8_t* erased);

}  // namespace tavi::decode
