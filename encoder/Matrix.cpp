/*
 * Draws into the column-major work matrix, where byte x * 192 + y is column x, row y. Each
 * character (i, j) is a 3 x 3 block whose corner is cell (4 + 3i, 4 + 3j); bit k lies k % 3
 * columns left of the corner and k / 3 rows below it. DrawCharacter only sets dark cells, while
 * PlaceCodewords writes every bit.
 */
#include "encoder/Matrix.h"

namespace tavi {

namespace {

inline uint8_t& Cell(WorkMatrix& work, int x, int y) {
    return work[x * kMaxCells + y];
}

}  // namespace

// Only 1 bits are written, so the character must start light. For example, bit 4 lands at column 3
// + 3i and row 3 + 3j.
void DrawCharacter(WorkMatrix& work, int i, int j, uint16_t codeword) {
    for (int k = 0; k < 9; ++k) {
        if ((codeword >> k) & 1)
            Cell(work, BitColumn(i, k), BitRow(j, k)) = 1;
    }
}

void DrawFrame(WorkMatrix& work, int32_t X, int32_t Y) {
    // right and top are the last column and row of the symbol: X 10 gives right 32 in a 33-cell
    // width. Column 0 and row 0 are solid, column 1 and row 1 alternate, and the top row and the
    // right column are solid.
    const int right = 3 * X + 2;
    const int top = 3 * Y + 2;
    for (int y = 0; y <= top - 1; ++y)
        Cell(work, 0, y) = 1;
    for (int x = 0; x <= right - 1; ++x)
        Cell(work, x, 0) = 1;
    for (int y = 2; y <= top - 1; y += 2)
        Cell(work, 1, y) = 1;
    for (int x = 2; x <= right - 1; x += 2)
        Cell(work, x, 1) = 1;
    for (int x = 0; x <= right; ++x)
        Cell(work, x, top) = 1;
    // The clock in column 1 reaches row top - 1 only when that row is even. For example, Y 5 gives
    // top 17, so cell (1, 17) is cleared.
    if (Cell(work, 1, top - 1))
        Cell(work, 1, top) = 0;
    for (int y = 0; y <= top; ++y)
        Cell(work, right, y) = 1;
    if (Cell(work, right - 1, 1))
        Cell(work, right, 1) = 0;
}

void DrawHeader(WorkMatrix& work, int32_t X, const std::array<uint16_t, 8>& h) {
    const int count = X <= 15 ? 4 : 8;
    for (int n = 0; n < count; ++n) {
        const CharacterPos c = HeaderCharacter(X, n);
        DrawCharacter(work, c.i, c.j, h[n]);
    }
}

void PlaceCodewords(WorkMatrix& work, int32_t X, int32_t Y, const uint16_t* stream, int32_t N) {
    // Offsets of bits 0..8 from a character's upper-right cell; the characters outside the
    // header are still light, so every bit is simply stored.
    constexpr std::array<int, 9> kBitOffset = {0,  -kMaxCells,     -2 * kMaxCells,
                                               -1, -kMaxCells - 1, -2 * kMaxCells - 1,
                                               -2, -kMaxCells - 2, -2 * kMaxCells - 2};
    int32_t n = 0;
    ForEachStreamCharacter(X, Y, N, [&](int i, int j) {
        // corner is the cell of bit 0, the same cell that BitColumn and BitRow give for k 0.
        // Subtracting kMaxCells steps one column left and subtracting 1 steps one row.
        uint8_t* corner = work.data() + (4 + 3 * i) * kMaxCells + (4 + 3 * j);
        // n advances once per visited character, so stream must hold N codewords.
        const uint16_t codeword = stream[n++];
        for (int k = 0; k < 9; ++k)
            corner[kBitOffset[k]] = static_cast<uint8_t>((codeword >> k) & 1);
    });
}

}  // namespace tavi
