// Frame, header characters and the serpentine placement.
#include <gtest/gtest.h>

#include "encoder/Matrix.h"

namespace tavi {
namespace {

bool Dark(const WorkMatrix& w, int x, int y) {
    return w[x * kMaxCells + y] != 0;
}

TEST(Frame, ClockLinesCrossTheOuterRing) {
    for (auto [X, Y] : std::vector<std::pair<int, int>>{{3, 2}, {6, 5}, {7, 7}, {16, 9}}) {
        WorkMatrix w{};
        DrawFrame(w, X, Y);
        const int right = 3 * X + 2, top = 3 * Y + 2;
        SCOPED_TRACE(testing::Message() << X << "x" << Y);
        for (int y = 0; y <= top; ++y) {
            EXPECT_EQ(Dark(w, 1, y), y % 2 == 0) << "column 1, row " << y;
            EXPECT_TRUE(Dark(w, 0, y));
            if (y != 1) {
                EXPECT_TRUE(Dark(w, right, y));
            }
        }
        for (int x = 0; x <= right; ++x) {
            EXPECT_EQ(Dark(w, x, 1), x % 2 == 0) << "row 1, column " << x;
            EXPECT_TRUE(Dark(w, x, 0));
            if (x != 1) {
                EXPECT_TRUE(Dark(w, x, top));
            }
        }
        // The corrections: light when the clock's last cell inside is dark (odd Y or X).
        EXPECT_EQ(Dark(w, 1, top), Y % 2 == 0);
        EXPECT_EQ(Dark(w, right, 1), X % 2 == 0);
        // Nothing inside the data area, nothing beyond the symbol.
        for (int x = 2; x < right; ++x) {
            for (int y = 2; y < top; ++y) {
                ASSERT_FALSE(Dark(w, x, y));
            }
        }
        for (int x = right + 1; x < kMaxCells; ++x)
            ASSERT_FALSE(Dark(w, x, 0));
    }
}

TEST(Character, BitPositions) {
    // Bit 0 upper right, bit 8 lower left of character (1, 2).
    for (int k = 0; k < 9; ++k) {
        WorkMatrix w{};
        DrawCharacter(w, 1, 2, static_cast<uint16_t>(1 << k));
        EXPECT_TRUE(Dark(w, 4 + 3 - k % 3, 4 + 6 - k / 3)) << k;
        EXPECT_EQ(std::count(w.begin(), w.end(), 1), 1);
    }
}

// The character each stream position lands on, found by drawing one bit at a time.
std::vector<std::pair<int, int>> Walk(int X, int Y) {
    const int N = X * Y - (X <= 15 ? 4 : 8);
    std::vector<std::pair<int, int>> order;
    for (int n = 0; n < N; ++n) {
        WorkMatrix w{};
        std::vector<uint16_t> stream(N, 0);
        stream[n] = 1;  // bit 0: cell (4 + 3i, 4 + 3j)
        PlaceCodewords(w, X, Y, stream.data(), N);
        for (int i = 0; i < X; ++i) {
            for (int j = 0; j < Y; ++j) {
                if (Dark(w, 4 + 3 * i, 4 + 3 * j))
                    order.emplace_back(i, j);
            }
        }
    }
    return order;
}

TEST(Placement, SmallestSymbol) {
    EXPECT_EQ(Walk(3, 2), (std::vector<std::pair<int, int>>{{2, 1}, {2, 0}}));
}

TEST(Placement, SerpentineAroundTheHeader) {
    // Y odd: row 2 leftwards, row 1 rightwards from the header, row 0 leftwards.
    const auto odd = Walk(4, 3);
    EXPECT_EQ(odd, (std::vector<std::pair<int, int>>{
                       {3, 2}, {2, 2}, {1, 2}, {0, 2}, {2, 1}, {3, 1}, {3, 0}, {2, 0}}));
    // Y even: row 1 leftwards down to the header, row 0 rightwards from it.
    const auto even = Walk(4, 4);
    EXPECT_EQ(even.back(), (std::pair<int, int>{3, 0}));
    EXPECT_EQ(even[even.size() - 4], (std::pair<int, int>{3, 1}));
    EXPECT_EQ(even[even.size() - 3], (std::pair<int, int>{2, 1}));
    EXPECT_EQ(even[even.size() - 2], (std::pair<int, int>{2, 0}));
    // X = 16: the header is four characters wide.
    const auto wide = Walk(16, 2);
    EXPECT_EQ(wide.front(), (std::pair<int, int>{15, 1}));
    EXPECT_EQ(wide[11], (std::pair<int, int>{4, 1}));
    EXPECT_EQ(wide[12], (std::pair<int, int>{4, 0}));
    EXPECT_EQ(wide.back(), (std::pair<int, int>{15, 0}));
}

TEST(Header, CharactersOfBothLayouts) {
    std::array<uint16_t, 8> h{};
    for (int k = 0; k < 8; ++k)
        h[k] = static_cast<uint16_t>(k + 1);  // bit pattern per word
    const auto value = [](const WorkMatrix& w, int i, int j) {
        int v = 0;
        for (int k = 0; k < 9; ++k)
            if (Dark(w, 4 + 3 * i - k % 3, 4 + 3 * j - k / 3))
                v |= 1 << k;
        return v;
    };
    WorkMatrix small{};
    DrawHeader(small, 15, h);
    EXPECT_EQ(value(small, 0, 0), 3);  // H2
    EXPECT_EQ(value(small, 1, 0), 4);  // H3
    EXPECT_EQ(value(small, 0, 1), 2);  // H1
    EXPECT_EQ(value(small, 1, 1), 1);  // H0
    WorkMatrix large{};
    DrawHeader(large, 16, h);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(value(large, i, 0), 8 - i);  // H7..H4
        EXPECT_EQ(value(large, i, 1), 4 - i);  // H3..H0
    }
}

}  // namespace
}  // namespace tavi
