// Matrix construction: the frame of finder and clock cells, the header characters and the
// serpentine placement of the protected codeword stream.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/Encoder.h"

namespace tavi {

// Cell of bit k (0..8) of the codeword in character (i, j): column and row.
constexpr int BitColumn(int i, int k) {
    return 4 + 3 * i - k % 3;
}
constexpr int BitRow(int j, int k) {
    return 4 + 3 * j - k / 3;
}

// Header characters: w columns (2 when X <= 15, else 4) of rows 0 and 1.
constexpr int HeaderWidth(int32_t X) {
    return X <= 15 ? 2 : 4;
}

// Character (i, j) that holds header codeword h (H0..H3 or H0..H7).
struct CharacterPos {
    int i = 0;
    int j = 0;
};
constexpr CharacterPos HeaderCharacter(int32_t X, int h) {
    if (X <= 15) {
        constexpr CharacterPos kSmall[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
        return kSmall[h];
    }
    return h < 4 ? CharacterPos{3 - h, 1} : CharacterPos{7 - h, 0};
}

// Calls visit(i, j) for the characters that take stream codewords 0..N-1, in placement order:
// a serpentine from the upper-right character, rows 1 and 0 only right of the header.
template <class Visit>
void ForEachStreamCharacter(int32_t X, int32_t Y, int32_t N, Visit&& visit) {
    const int w = HeaderWidth(X);
    int i = X - 1, j = Y - 1, d = -1;
    for (int32_t n = 0; n < N; ++n) {
        if (i == -1) {
            if (j == 2) {
                i = w;
                j = 1;
            } else {
                i = 0;
                j -= 1;
            }
            d = 1;
        } else if (i == w - 1 && j == 1) {
            i = w;
            j = 0;
            d = 1;
        } else if (i == X) {
            i = X - 1;
            j -= 1;
            d = -1;
        }
        visit(i, j);
        i += d;
    }
}

// Draws bit k of codeword into character (i, j) of the work matrix.
void DrawCharacter(WorkMatrix& work, int i, int j, uint16_t codeword);

void DrawFrame(WorkMatrix& work, int32_t X, int32_t Y);

void DrawHeader(WorkMatrix& work, int32_t X, const std::array<uint16_t, 8>& h);

// Places N stream codewords over the characters outside the header, serpentine from the
// upper-right character.
void PlaceCodewords(WorkMatrix& work, int32_t X, int32_t Y, const uint16_t* stream, int32_t N);

}  // namespace tavi
