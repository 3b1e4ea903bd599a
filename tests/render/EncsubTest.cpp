// Symbol bitmap, cell grid, enlargement, records and rounding.
#include <gtest/gtest.h>

#include "render/core/Encsub.h"
#include "tests/render/RenderSupport.h"

namespace tavi {
namespace {

using test::Record;

// The cases expect exact halves to round away from zero (2.5 gives 3, -2.5 gives -3), values just
// short of a half to fall back (2.4999 gives 2, -0.49 gives 0), and magnitudes beyond the int32
// range to saturate at INT32_MAX or INT32_MIN rather than wrap.
TEST(RoundHalfAway, HalvesGoAwayFromZero) {
    const struct {
        double x;
        int32_t expected;
    } cases[] = {{0.5, 1},    {-0.5, -1},   {2.5, 3},          {-2.5, -3},
                 {2.4999, 2}, {83.49, 83},  {83.5, 84},        {0.0, 0},
                 {-0.49, 0},  {-83.5, -84}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfAway(c.x), c.expected) << c.x;
    }
}

TEST(Records, DefaultsAndCopies) {
    // A default RegParameter must carry these values field by field, so a change to any default
    // fails here.
    const RegParameter reg;
    EXPECT_DOUBLE_EQ(reg.CellSizeWidth, 0.2117);
    EXPECT_DOUBLE_EQ(reg.CellSizeHeight, 0.2117);
    EXPECT_DOUBLE_EQ(reg.CellDotWidth, 6.0);
    EXPECT_DOUBLE_EQ(reg.CellDotHeight, 6.0);
    EXPECT_DOUBLE_EQ(reg.CodeMargineTop, 10.0);
    EXPECT_DOUBLE_EQ(reg.CodeMargineLeft, 10.0);
    EXPECT_EQ(reg.InkSpread, 100);
    EXPECT_EQ(reg.PrintText, 0);
    EXPECT_DOUBLE_EQ(reg.TextMargineTop, 10.0);
    EXPECT_DOUBLE_EQ(reg.TextMargineLeft, 40.0);
    EXPECT_DOUBLE_EQ(reg.TextAreaWidth, 100.0);
    EXPECT_DOUBLE_EQ(reg.TextAreaHeight, 100.0);

    CodePrintParameter code;
    // The braced list follows the declaration order of the twelve fields: a default
    // CodePrintParameter is all zero except its last field, which is 1.
    EXPECT_EQ(code, (CodePrintParameter{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(TextPrintParameter{}, (TextPrintParameter{0, 0, 0, 0, 0}));

    code = {210, 297, 4960, 7016, 1000, 900, 10, 20, -1, 2, 1, 0};
    CodePrintParameter copy;
    copy = code;
    EXPECT_EQ(copy, code);
    // Assigning copy to itself through a reference must leave its value unchanged.
    CodePrintParameter& alias = copy;
    copy = alias;
    EXPECT_EQ(copy, code);
    const TextPrintParameter text{1, 2, 3, 4, 5};
    TextPrintParameter textCopy(text);
    EXPECT_EQ(textCopy, text);
}

// The 12 x 12 matrix becomes a 14 x 14 bitmap with a one-pixel white border, and its rows are
// flipped: matrix row 0 lands at y = 12 and row 11 at y = 1. Any nonzero cell counts as dark,
// whether it is 1, 2 or 255.
TEST(SymbolBitmap, OrientationBorderAndColourTable) {
    // 12 x 12 matrix: offset 0 (row 0, column 0), the last byte (row 11, column 11) with the
    // value 255, and row 0 column 1 with the value 2.
    EncParameter r = Record(3, 3, {{0, 0}, {11, 11}});
    r.Matrix[1] = 2;
    // Index 143 is 12 * 12 - 1, the cell at row 11, column 11 that Record already set; 255 must
    // still read as dark.
    r.Matrix[143] = 255;
    SymbolBitmap bmp;
    MakeSymbolBitmap(bmp, r);
    ASSERT_EQ(bmp.Width, 14);
    ASSERT_EQ(bmp.Height, 14);
    int black = 0;
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            black += bmp.IsBlack(x, y);
            if (!bmp.IsBlack(x, y)) {
                EXPECT_EQ(bmp.Pixel(x, y), kWhiteIndex);
            }
        }
    }
    // Exactly the three dark cells are black: (0, 0), (0, 1) and (11, 11).
    EXPECT_EQ(black, 3);
    EXPECT_TRUE(bmp.IsBlack(1, 12));  // row 0, column 0: bottom-left inside the border
    EXPECT_TRUE(bmp.IsBlack(2, 12));  // row 0, column 1
    EXPECT_TRUE(bmp.IsBlack(12, 1));  // row 11, column 11: top-right
    EXPECT_EQ(bmp.ColorTable[0], (PaletteEntry{0, 0, 0, 1}));
    for (size_t k = 1; k < 256; ++k) {
        EXPECT_EQ(bmp.ColorTable[k], (PaletteEntry{255, 255, 255, 1})) << k;
    }
}

TEST(SymbolBitmap, AllLightFullBorderAndLargest) {
    // 194 is 192 cells plus the two border pixels; with every cell dark, the border must still
    // stay white.
    EncParameter all = Record(63, 63, {});
    std::fill(all.Matrix.begin(), all.Matrix.end(), 1);
    SymbolBitmap bmp;
    MakeSymbolBitmap(bmp, all);
    ASSERT_EQ(bmp.Width, 194);
    ASSERT_EQ(bmp.Height, 194);
    for (int k = 0; k < 194; ++k) {
        EXPECT_FALSE(bmp.IsBlack(k, 0) || bmp.IsBlack(k, 193) || bmp.IsBlack(0, k) ||
                     bmp.IsBlack(193, k));
    }
    EXPECT_TRUE(bmp.IsBlack(1, 1) && bmp.IsBlack(192, 192));

    // Reusing bmp: the call must resize it to 14 x 11 and overwrite every pixel, so nothing from
    // the all-dark picture survives.
    MakeSymbolBitmap(bmp, Record(3, 2, {}));
    EXPECT_EQ(bmp.Width, 14);
    EXPECT_EQ(bmp.Height, 11);
    EXPECT_TRUE(std::all_of(bmp.Pixels.begin(), bmp.Pixels.end(),
                            [](uint8_t p) { return p == kWhiteIndex; }));
}

TEST(SymbolBitmap, ShortMatrixAndEmptyRecordDoNotCrash) {
    EncParameter r = Record(3, 3, {{0, 0}});
    // The matrix is now shorter than width times height; cells past its end must read as light,
    // with no read out of bounds.
    r.Matrix.resize(5);  // only the first five cells of row 0
    SymbolBitmap bmp;
    MakeSymbolBitmap(bmp, r);
    EXPECT_EQ(bmp.Width, 14);
    EXPECT_TRUE(bmp.IsBlack(1, 12));
    EncParameter empty;
    // A negative XChars gives an empty matrix, which leaves only the 2 x 2 border.
    empty.XChars = -1;
    MakeSymbolBitmap(bmp, empty);
    EXPECT_EQ(bmp.Width, 2);
    EXPECT_EQ(bmp.Height, 2);
}

// Unlike the bitmap, the grid has no border (12 x 9) and stores dark cells as 0 and light ones as
// 0xFF; its rows are flipped the same way.
TEST(CellGrid, OrientationAndValues) {
    EncParameter r = Record(3, 2, {{0, 0}, {8, 11}}, 7);
    CellGrid g;
    MakeCellGrid(g, r);
    ASSERT_EQ(g.Width, 12);
    ASSERT_EQ(g.Height, 9);
    // Row 0, column 0 lands on the bottom row, y = 8: index 8 * 12 + 0 = 96.
    EXPECT_EQ(g.Pixels[size_t(8) * 12 + 0], 0);  // (0, H - 1)
    EXPECT_EQ(g.Pixels[11], 0);                  // (W - 1, 0)
    EXPECT_EQ(std::count(g.Pixels.begin(), g.Pixels.end(), 0), 2);
    EXPECT_EQ(std::count(g.Pixels.begin(), g.Pixels.end(), 0xFF), 12 * 9 - 2);
}

TEST(Enlargement, WholeFactorsGiveEqualBlocks) {
    SymbolBitmap bmp, big;
    MakeSymbolBitmap(bmp, Record(3, 3, {{0, 0}, {11, 5}}));
    ASSERT_TRUE(EnlargeSymbolBitmap(bmp, 5, 5, big));
    ASSERT_EQ(big.Width, 70);
    ASSERT_EQ(big.Height, 70);
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 70; ++x) {
            ASSERT_EQ(big.Pixel(x, y), bmp.Pixel(x / 5, y / 5)) << x << "," << y;
        }
    }
    // Unequal factors: source pixel (1, 12) covers x 3..5 and y 60..64, and x = 6 already belongs
    // to the light column 1.
    ASSERT_TRUE(EnlargeSymbolBitmap(bmp, 3, 5, big));
    EXPECT_EQ(big.Width, 42);
    EXPECT_EQ(big.Height, 70);
    EXPECT_TRUE(big.IsBlack(3, 60) && big.IsBlack(5, 64) && !big.IsBlack(6, 60));
}

TEST(Enlargement, RefusesWhatCannotBeAllocated) {
    SymbolBitmap bmp, big;
    MakeSymbolBitmap(bmp, Record(63, 63, {}));
    // A sentinel width shows whether a refused enlargement left the output untouched.
    big.Width = 7;
    // 194 * 999 = 193,806 pixels a side: the call must fail and leave big as it was.
    EXPECT_FALSE(EnlargeSymbolBitmap(bmp, 999, 999, big));  // 193,806 x 193,806
    EXPECT_EQ(big.Width, 7);
    EXPECT_FALSE(EnlargeSymbolBitmap(bmp, 0, 4, big));
    EXPECT_TRUE(ImageSizeFits(194 * 200, 194 * 200));
    EXPECT_FALSE(ImageSizeFits(194 * 240, 194 * 240));
    EXPECT_FALSE(ImageSizeFits(0, 5));
}

TEST(Enlargement, StretchEdges) {
    // Four edges bound three blocks of 4 dots starting at 10; each result holds one edge more than
    // the count of cells.
    EXPECT_EQ(StretchEdges(3, 10, 12), (std::vector<int32_t>{10, 14, 18, 22}));
    // Half size: every other source pixel is dropped.
    EXPECT_EQ(StretchEdges(4, 0, 2), (std::vector<int32_t>{0, 0, 1, 1, 2}));
    // 12 cells over 1001 dots: blocks of 83 or 84, nothing lost at the ends.
    const auto e = StretchEdges(12, 5, 1001);
    // Twelve blocks over 1001 dots average 83.42, and the last edge is 5 + 1001 = 1006.
    EXPECT_EQ(e.front(), 5);
    EXPECT_EQ(e.back(), 1006);
    for (size_t k = 0; k + 1 < e.size(); ++k) {
        EXPECT_GE(e[k + 1] - e[k], 83);
        EXPECT_LE(e[k + 1] - e[k], 84);
    }
}

}  // namespace
}  // namespace tavi
