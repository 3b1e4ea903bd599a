// Parameter codeword count, capacity, statistics, automatic size and the size rules in cells.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"

namespace tavi {
namespace {

// Builds a 10 by 9 symbol with the given C and every other field at its default.
SymbolParams Params(int32_t C) {
    SymbolParams s;
    s.X = 10;
    s.Y = 9;
    s.C = C;
    return s;
}

// The cases set the count rules. C below 64 takes 1 codeword, up to 4095 takes 2 and from 4096
// takes 3. Z or L adds 1. G, Tn and Tt add 1 below their thresholds and 2 above. XYR 1 adds 3, and
// XYR 2 adds nothing.
TEST(ParameterCount, EachTermAtItsBoundaries) {
    struct Case {
        const char* what;
        SymbolParams s;
        int32_t expected;
    };
    // Starts from C 10, which counts 1, so each case's expected count is its own term plus 1.
    auto with = [](auto change) {
        SymbolParams s = Params(10);
        change(s);
        return s;
    };
    const std::vector<Case> cases = {
        {"C 63", Params(63), 1},
        {"C 64", Params(64), 2},
        {"C 4095", Params(4095), 2},
        {"C 4096", Params(4096), 3},
        {"Z", with([](SymbolParams& s) { s.Z = 0; }), 2},
        {"L", with([](SymbolParams& s) { s.L = 63; }), 2},
        {"G 63", with([](SymbolParams& s) { s.G = 63; }), 2},
        {"G 64", with([](SymbolParams& s) { s.G = 64; }), 3},
        {"Tn 15", with([](SymbolParams& s) { s.Tn = 15; }), 2},
        {"Tn 16", with([](SymbolParams& s) { s.Tn = 16; }), 3},
        {"Tt 15", with([](SymbolParams& s) { s.Tt = 15; }), 2},
        {"Tt 16", with([](SymbolParams& s) { s.Tt = 16; }), 3},
        {"XYR", with([](SymbolParams& s) { s.XYR = 1; }), 4},
        {"XYR 2 counts nothing", with([](SymbolParams& s) { s.XYR = 2; }), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountParameterCodewords(c.s), c.expected) << c.what;
}

// The parameter codewords add up to PrSI 9 (C 100 gives 2, XYR 3, G 70 gives 2, Tt 20 gives 2).
// The 100 bytes of 7 bits fill 78 nine-bit codewords. So rslen = 90 - (9 + 4 + 78 + 1) = -2, yet
// every figure is still filled in.
TEST(Statistics, FiguresEvenWhenTheDataDoNotFit) {
    std::vector<uint8_t> data(100, 'a');
    EncoderParams p;
    p.XChars = 10;
    p.YChars = 9;
    p.Data = data.data();
    p.DataLength = 100;
    p.CL = 7;
    p.XYR = 1;
    p.GEnabled = 1;
    p.G = 70;
    p.TtEnabled = 1;
    p.Tt = 20;
    const SymbolStatistics st = ComputeStatistics(p);
    EXPECT_EQ(st.dbcnt, 4);
    EXPECT_EQ(st.PrSI, 9);
    EXPECT_EQ(st.ninemsglen, 78);
    EXPECT_EQ(st.numRScdwds, 1);
    EXPECT_EQ(st.rslen, -2);
}

// At 63 by 63, dbcnt is 8, so N = 3969 - 8 = 3961. That gives (3961 + 510) / 511 = 8 blocks. dbcnt
// switches from 4 to 8 between X 15 and X 16.
TEST(Statistics, LargestSymbolAndHeaderSwitch) {
    EncoderParams p;
    p.XChars = 63;
    p.YChars = 63;
    EXPECT_EQ(ComputeStatistics(p).numRScdwds, 8);
    Capacity c;
    SymbolParams s = ToSymbolParams(p);
    ASSERT_EQ(ComputeCapacity(s, c), 0);
    EXPECT_EQ(c.N, 3961);
    p.XChars = 15;
    p.YChars = 15;
    EXPECT_EQ(ComputeStatistics(p).dbcnt, 4);
    p.XChars = 16;
    EXPECT_EQ(ComputeStatistics(p).dbcnt, 8);
}

TEST(Statistics, FourthXyrCodewordOnlyAboveRslen63) {
    // X * Y - (PrSI + dbcnt + ninemsglen + 1) = 63 * B exactly at the boundary.
    SymbolParams s;
    s.X = 24;
    s.Y = 3;  // N = 64, one block; XYR and C < 64 give PrSI 4
    s.XYR = 1;
    s.C = 0;
    Capacity c;
    ASSERT_EQ(ComputeCapacity(s, c), 0);
    EXPECT_EQ(c.rslen, 72 - (4 + 8 + 0 + 1));  // 59: no adjustment
    EXPECT_FALSE(c.xyrHigh);

    s.X = 19;
    s.Y = 4;  // 76 - 13 = 63 exactly
    ASSERT_EQ(ComputeCapacity(s, c), 0);
    EXPECT_EQ(c.rslen, 63);
    EXPECT_EQ(c.PrSI, 4);
    EXPECT_FALSE(c.xyrHigh);

    s.X = 20;  // 80 - 13 = 67: one more codeword, then 80 - 14 = 66
    ASSERT_EQ(ComputeCapacity(s, c), 0);
    EXPECT_TRUE(c.xyrHigh);
    EXPECT_EQ(c.PrSI, 5);
    EXPECT_EQ(c.rslen, 66);
}

// ok is a 6 by 5 symbol with C 2. The cases show the check order: X before Y, Y before XYR, and CL
// before C. All range checks run before the aspect check (-40), and that check runs before the
// capacity check (-41). Empty data returns 1, not 0.
TEST(Status, RangeChecksInOrderBeforeTheAspectCheck) {
    struct Case {
        const char* what;
        SymbolParams s;
        int32_t expected;
    };
    SymbolParams ok;
    ok.X = 6;
    ok.Y = 5;
    ok.C = 2;
    auto with = [&](auto change) {
        SymbolParams s = ok;
        change(s);
        return s;
    };
    const std::vector<Case> cases = {
        {"X 2 and Y 5: X first", with([](SymbolParams& s) { s.X = 2, s.Y = 5; }), -10},
        {"X 64", with([](SymbolParams& s) { s.X = 64; }), -10},
        {"Y 1", with([](SymbolParams& s) { s.Y = 1; }), -11},
        {"Y 64 with XYR 2", with([](SymbolParams& s) { s.Y = 64, s.XYR = 2; }), -11},
        {"XYR 2", with([](SymbolParams& s) { s.XYR = 2; }), -12},
        {"Z 64", with([](SymbolParams& s) { s.Z = 64; }), -13},
        {"L -1", with([](SymbolParams& s) { s.L = -1; }), -14},
        {"G 0", with([](SymbolParams& s) { s.G = 0; }), -15},
        {"G 4096", with([](SymbolParams& s) { s.G = 4096; }), -15},
        {"Tn 256", with([](SymbolParams& s) { s.Tn = 256; }), -16},
        {"Tt -1", with([](SymbolParams& s) { s.Tt = -1; }), -17},
        {"CL 0", with([](SymbolParams& s) { s.CL = 0; }), -18},
        {"CL 9 and C -1", with([](SymbolParams& s) { s.CL = 9, s.C = -1; }), -18},
        {"C 4457", with([](SymbolParams& s) { s.C = 4457; }), -19},
        {"Y over X", with([](SymbolParams& s) { s.X = 10, s.Y = 11; }), -40},
        {"Y equal X", with([](SymbolParams& s) { s.Y = 6; }), 0},
        {"too much data", with([](SymbolParams& s) { s.C = 40; }), -41},
        {"no data", with([](SymbolParams& s) { s.C = 0; }), 1},
        {"absent markers are not checked", ok, 0},
    };
    // A buffer of 4456 bytes covers the largest C accepted, since 4457 is refused.
    std::vector<uint8_t> data(4456, 'x');
    for (const auto& c : cases) {
        WorkMatrix work;
        StatisticsWords stats;
        EXPECT_EQ(EncoderEntry(c.s, data.data(), work, stats), c.expected) << c.what;
    }
}

// Each status text ends with its code in parentheses. An unlisted code such as -7 gives "Other
// Error".
TEST(Status, Messages) {
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {-10, "X dimension is invalid (-10)"},
        {-11, "Y dimension is invalid (-11)"},
        {-12, "XYR value is invalid (-12)"},
        {-13, "Z value is out of range (-13)"},
        {-14, "L value is out of range (-14)"},
        {-15, "G value is out of range (-15)"},
        {-16, "Tn value is out of range (-16)"},
        {-17, "Tt value is out of range (-17)"},
        {-18, "CL value is out of range (-18)"},
        {-19, "C value is out of range (-19)"},
        {-40, "X-Y aspect ratio is invalid (-40)"},
        {-41, "Too much data (-41)"},
        {-7, "Other Error (-7)"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(StatusMessage(code), text);
    EXPECT_NE(StatusMessage(kStatusPasswordTooLong).find("(-20)"), std::string::npos);
}

TEST(AutomaticSize, FollowsTheSquareFormula) {
    std::vector<uint8_t> data(200, 'q');
    EncoderParams p;
    p.Data = data.data();
    for (int32_t len : {0, 1, 30, 200}) {
        p.DataLength = len;
        // T counts the data's nine-bit codewords at 8 bits, plus 1 parameter codeword below 64
        // bytes or 2 otherwise, plus 9.
        const double T = NineBitLength(len, 8) + (len < 64 ? 1 : 2) + 9;
        for (int32_t percent : {0, 15, 50, 99}) {
            const double r = percent * 0.01;
            int32_t cells = static_cast<int32_t>(3 * std::sqrt((T - 8 * r) / (1 - r)) + 0.5);
            // Rounds up to a multiple of 3: 10 becomes 12, and 9 stays 9.
            cells += (3 - cells % 3) % 3;
            const int32_t got = AutomaticSize(percent, p);
            EXPECT_EQ(got, cells) << len << " " << percent;
            EXPECT_EQ(got % 3, 0);
        }
    }
    p.DataLength = 0;
    // The smallest T is 10 (no data): 3 * sqrt(10) + 0.5 = 9.98, so no square is below 9 cells.
    EXPECT_EQ(AutomaticSize(0, p), 9);
}

TEST(DataArea, ClampsAndRefusesAbove189Cells) {
    std::vector<uint8_t> data(4000, 'z');
    EncoderParams p;
    p.XChars = 20;
    p.YChars = 20;
    p.Data = data.data();
    p.DataLength = 0;
    // The automatic area is always square and ignores the 20 by 20 characters set in p.
    DataArea a = AutomaticDataArea(0, p);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.xCells, 9);
    EXPECT_EQ(a.yCells, 9);
    p.DataLength = 2;
    a = AutomaticDataArea(15, p);  // T = 12: 3 * sqrt(10.8 / 0.85) + 0.5 = 11.2 -> 12
    EXPECT_EQ(a.xCells, 12);
    EXPECT_EQ(a.yCells, 12);

    // 4000 bytes are too much data, yet the area is still reported, wider than 189 cells.
    p.DataLength = 4000;
    a = AutomaticDataArea(15, p);
    EXPECT_EQ(a.status, kStatusTooMuchData);
    EXPECT_GT(a.xCells, 189);
}

// Each check returns nullptr on success and the matching message constant otherwise. X must be a
// multiple of 3 in range, with 189 accepted and 192 refused. Y 3 is out of range, 6 is accepted
// and 7 is not a multiple. A ratio of 0 is accepted, while -1 and 100 are refused.
TEST(DataArea, CellRules) {
    EXPECT_STREQ(CheckXCells(-1), kMsgXOutOfRange);
    EXPECT_STREQ(CheckXCells(10), kMsgXMultiple);
    EXPECT_STREQ(CheckXCells(192), kMsgXOutOfRange);
    EXPECT_EQ(CheckXCells(189), nullptr);
    EXPECT_STREQ(CheckYCells(3), kMsgYOutOfRange);
    EXPECT_STREQ(CheckYCells(7), kMsgYMultiple);
    EXPECT_EQ(CheckYCells(6), nullptr);
    EXPECT_STREQ(CheckYNotOverX(12, 15), kMsgYOverX);
    EXPECT_STREQ(CheckYNotOverX(-1, 6), kMsgYOverX);
    EXPECT_EQ(CheckYNotOverX(15, 15), nullptr);
    EXPECT_STREQ(CheckRatio(-1), kMsgRatioOutOfRange);
    EXPECT_STREQ(CheckRatio(100), kMsgRatioOutOfRange);
    EXPECT_EQ(CheckRatio(0), nullptr);
}

}  // namespace
}  // namespace tavi
