// Header codewords, parameter codewords, data packing with fill, and the scrambler.
#include <gtest/gtest.h>

#include "encoder/Message.h"
#include "encoder/ReedSolomon.h"

namespace tavi {
namespace {

TEST(Header, SmallHeaderOfTheWorkedExample) {
    std::array<uint16_t, 8> h{};
    EXPECT_EQ(BuildHeader(6, 5, 22, 1, h), 4);
    EXPECT_EQ((std::vector<uint16_t>(h.begin(), h.begin() + 4)),
              (std::vector<uint16_t>{34, 350, 146, 47}));
}

// Reads bit b of nibble values back out of the large layout and checks them against the
// header code: every nibble lands where the table puts it.
TEST(Header, LargeHeaderCarriesItsNibblesAndChecks) {
    std::array<uint16_t, 8> h{};
    const int32_t X = 63, Y = 41, rslen = 300, prsi = 17;
    EXPECT_EQ(BuildHeader(X, Y, rslen, prsi, h), 8);
    const auto bit = [&](int cw, int b) { return (h[cw] >> b) & 1; };
    // A0 = X mod 16 = 15: bits A0.0 (H2 b2), A0.1 (H3 b0), A0.2 (H2 b5), A0.3 (H3 b3).
    EXPECT_EQ(bit(2, 2) | bit(3, 0) << 1 | bit(2, 5) << 2 | bit(3, 3) << 3, 15);
    // A3 = 8 * rslen.8 + 4 * PrSI.4 + 3 = 15: A3.0 H3 b7, A3.1 H3 b8, A3.2 H7 b1, A3.3 H7 b2.
    EXPECT_EQ(bit(3, 7) | bit(3, 8) << 1 | bit(7, 1) << 2 | bit(7, 2) << 3, 15);
    // B2 = PrSI mod 16 = 1: B2.0 H0 b2, B2.1 H1 b0, B2.2 H0 b5, B2.3 H1 b3.
    EXPECT_EQ(bit(0, 2) | bit(1, 0) << 1 | bit(0, 5) << 2 | bit(1, 3) << 3, 1);
    // R0 (first check of the second code): R0.0 H2 b8, R0.1 H3 b6, R0.2 H6 b2, R0.3 H7 b0.
    const uint8_t second[3] = {300 % 16, (300 / 16) % 16, 1};
    uint8_t r[6];
    HeaderCode(6, second, r);
    EXPECT_EQ(bit(2, 8) | bit(3, 6) << 1 | bit(6, 2) << 2 | bit(7, 0) << 3, r[0]);
}

TEST(Parameters, CountCodeword) {
    EXPECT_EQ(ParameterCountCodeword(1), 5);
    EXPECT_EQ(ParameterCountCodeword(31), 1 + 4 + 32 + 256 + 128 + 64);
    EXPECT_EQ(ParameterCountCodeword(8), 129);
}

std::vector<uint16_t> Codewords(const SymbolParams& s, bool xyrHigh = false, int rslen = 0) {
    Capacity c;
    c.rslen = rslen;
    c.xyrHigh = xyrHigh;
    std::vector<uint16_t> out(20);
    out.resize(BuildParameterCodewords(s, c, out.data()));
    return out;
}

TEST(Parameters, Codewords) {
    SymbolParams s;
    s.C = 4095;
    EXPECT_EQ(Codewords(s), (std::vector<uint16_t>{8 * 63 + 6, 8 * 63 + 6}));
    s.C = 4096;
    EXPECT_EQ(Codewords(s), (std::vector<uint16_t>{6, 6, 8 + 6}));
    s.C = 2;
    s.G = 64;
    EXPECT_EQ(Codewords(s), (std::vector<uint16_t>{3, 11, 22}));
    s.G = kAbsent;
    s.Tt = 16;
    EXPECT_EQ(Codewords(s), (std::vector<uint16_t>{22, 23, 55}));

    // Every field, in its order: XYR (with the high rslen), G, L, Z, C, Tn, Tt.
    SymbolParams all;
    all.X = 40;
    all.Y = 30;
    all.XYR = 1;
    all.G = 100;
    all.L = 7;
    all.Z = 50;
    all.C = 120;
    all.Tn = 20;
    all.Tt = 5;
    EXPECT_EQ(Codewords(all, true, 130),
              (std::vector<uint16_t>{8 * 40, 8 * 30 + 1, 8 * 2 + 2, 8 * 2 + 2, 8 * 36 + 3, 8 + 3,
                                     8 * 7 + 4, 8 * 50 + 5, 8 * 56 + 6, 8 + 6, 32 * 4 + 7, 32 + 7,
                                     32 * 5 + 23}));
}

std::vector<uint16_t> Pack(std::vector<uint8_t> data, int32_t CL, int32_t D) {
    std::vector<uint16_t> out(D);
    PackData(data.data(), static_cast<int32_t>(data.size()), CL, D, out.data());
    return out;
}

TEST(Packing, DataAndFill) {
    EXPECT_EQ(Pack({0xAB}, 8, 4), (std::vector<uint16_t>{171, 85, 42, 21}));
    EXPECT_EQ(Pack({1, 2, 3}, 3, 4), (std::vector<uint16_t>(4, 209)));
    EXPECT_EQ(Pack({0x41, 0x42}, 8, 2), (std::vector<uint16_t>{65, 33}));
    // CL 7 takes seven bits of each byte: 0xFF gives 127, the eighth bit is dropped.
    EXPECT_EQ(Pack({0xFF, 0x00}, 7, 2), (std::vector<uint16_t>{127, 0}));
    // Nine bytes of CL 8 end on a codeword boundary after eight codewords: fill repeats.
    auto nine = Pack({1, 2, 3, 4, 5, 6, 7, 8, 9}, 8, 10);
    EXPECT_EQ(nine[8], nine[7]);
    EXPECT_EQ(nine[9], nine[7]);
    // No data: zero codewords.
    EXPECT_EQ(Pack({}, 8, 3), (std::vector<uint16_t>(3, 0)));
}

TEST(Scrambler, WorkedExampleAndSeeds) {
    std::vector<uint16_t> w = {65, 33};
    ScrambleData(kAbsent, 2, w.data());
    EXPECT_EQ(w, (std::vector<uint16_t>{86, 102}));

    std::vector<uint16_t> zero = {65, 33};
    ScrambleData(0, 2, zero.data());
    EXPECT_EQ(zero, w);

    // The sequence has period 127 bits; a seed of 3 * Z differs from 101.
    std::vector<uint16_t> a(30, 0), b(30, 0);
    ScrambleData(50, 30, a.data());
    ScrambleData(kAbsent, 30, b.data());
    EXPECT_NE(a, b);
    std::vector<int> bits;
    for (uint16_t v : b)
        for (int k = 0; k < 9; ++k)
            bits.push_back((v >> k) & 1);
    for (size_t n = 0; n + 127 < bits.size(); ++n)
        ASSERT_EQ(bits[n], bits[n + 127]);
}

}  // namespace
}  // namespace tavi
