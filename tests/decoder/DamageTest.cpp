// Damage to the cells: corrected within each code's capacity, refused beyond it, never read as
// other data.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "Support.h"

namespace tavi {
namespace {

using decode::DecodeMatrix;
using decode::kDecoded;

struct Case {
    int x, y, c;
};

// Sizes with one block, several blocks, the largest symbol and a block of 512 codewords.
const Case kSizes[] = {{3, 2, 0},     {6, 5, 2},      {15, 11, 40}, {16, 16, 100},
                       {40, 33, 900}, {63, 63, 1500}, {57, 36, 700}};

// Picks distinct positions of one block for e errors and f erasures.
void Damage(decode::CellMatrix& m, const test::StreamLayout& l, int block, int e, int f,
            std::mt19937& rng) {
    std::vector<int> pos = l.positions[block];
    std::shuffle(pos.begin(), pos.end(), rng);
    const bool is512 = pos.size() == 512;
    int used = 0;
    for (int p : pos) {
        if (used == e + f)
            break;
        // In a block of 512 the first and last codeword share a locator; keep to the others.
        if (is512 && (p == l.positions[block].front() || p == l.positions[block].back()))
            continue;
        if (used < e)
            test::Garble(m, l, p, rng);
        else
            test::Erase(m, l, p, rng);
        ++used;
    }
}

TEST(Damage, ErrorsAndErasuresUpToCapacityAreCorrected) {
    std::mt19937 rng(7);
    for (const Case& c : kSizes) {
        const auto s = test::Encode(c.x, c.y, test::RandomBytes(rng, static_cast<size_t>(c.c)));
        ASSERT_GE(s.status, 0);
        const auto clean = DecodeMatrix(s.matrix);
        ASSERT_EQ(clean.status, kDecoded) << clean.message;
        const auto l = test::LayoutOf(s.matrix, c.x, c.y);
        for (int trial = 0; trial < 4; ++trial) {
            SCOPED_TRACE(testing::Message() << "X " << c.x << " Y " << c.y << " trial " << trial);
            auto m = s.matrix;
            std::vector<std::pair<int, int>> want;  // per block: errors, erasures
            for (size_t b = 0; b < clean.blocks.size(); ++b) {
                const int checks = clean.blocks[b].checks;
                // All errors, all erasures, or a mix; every one uses the whole capacity.
                const int e = trial == 0   ? checks / 2
                              : trial == 1 ? 0
                                           : static_cast<int>(rng() % (checks / 2 + 1));
                const int f = checks - 2 * e;
                Damage(m, l, static_cast<int>(b), e, f, rng);
                want.emplace_back(e, f);
            }
            const auto r = DecodeMatrix(m);
            ASSERT_EQ(r.status, kDecoded) << r.message;
            EXPECT_EQ(r.data, s.data);
            for (size_t b = 0; b < r.blocks.size(); ++b) {
                EXPECT_EQ(r.blocks[b].errors, want[b].first) << "block " << b;
                EXPECT_EQ(r.blocks[b].erasures, want[b].second) << "block " << b;
            }
            EXPECT_DOUBLE_EQ(r.unusedErrorCorrection, clean.blocks[0].checks > 0 ? 0.0 : 1.0);
        }
    }
}

TEST(Damage, BeyondCapacityIsRefusedNamingTheBlock) {
    std::mt19937 rng(11);
    for (const Case& c : {Case{16, 16, 100}, Case{40, 33, 900}, Case{63, 63, 1500}}) {
        const auto s = test::Encode(c.x, c.y, test::RandomBytes(rng, static_cast<size_t>(c.c)));
        const auto clean = DecodeMatrix(s.matrix);
        ASSERT_EQ(clean.status, kDecoded);
        const auto l = test::LayoutOf(s.matrix, c.x, c.y);
        for (int trial = 0; trial < 20; ++trial) {
            auto m = s.matrix;
            const int b = static_cast<int>(rng() % clean.blocks.size());
            const int checks = clean.blocks[b].checks;
            const int over = 1 + static_cast<int>(rng() % 4);
            const int e = (checks + over + 1) / 2;
            Damage(m, l, b, e, 0, rng);
            const auto r = DecodeMatrix(m);
            EXPECT_NE(r.status, kDecoded) << "X " << c.x << " block " << b;
            EXPECT_TRUE(r.data.empty());
            if (r.status == decode::kBlockFailed) {
                EXPECT_NE(r.message.find("Block " + std::to_string(b + 1)), std::string::npos)
                    << r.message;
            }
        }
    }
}

// Flips bits of chosen header nibbles through the cells that carry them.
void DamageNibbles(decode::CellMatrix& m, int x, const std::vector<int>& nibbles, std::mt19937& rng,
                   bool erase) {
    const bool large = x >= 16;
    const int count = large ? 8 : 4;
    for (int nib : nibbles) {
        const unsigned pattern = 1 + rng() % 15;
        for (int h = 0; h < count; ++h) {
            const CharacterPos ch = HeaderCharacter(x, h);
            const auto cells = test::CharacterCells(m, ch.i, ch.j);
            for (int k = 0; k < 9; ++k) {
                const HeaderBit src = HeaderBitSource(large, h, k);
                if (src.nibble != nib || !((pattern >> src.bit) & 1))
                    continue;
                m.dark[cells[k]] ^= 1;
                if (erase) {
                    if (m.erased.empty())
                        m.erased.assign(m.dark.size(), 0);
                    m.erased[cells[k]] = 1;
                }
            }
        }
    }
}

TEST(Damage, HeaderWithinItsCodesCapacityIsCorrected) {
    std::mt19937 rng(5);
    struct HeaderCase {
        int x, y;
        std::vector<int> errors, erasures;  // nibble numbers
    };
    const HeaderCase cases[] = {
        {6, 5, {1, 7}, {}},         // small header: two errors
        {12, 9, {}, {0, 2, 4, 8}},  // small header: four erasures
        {12, 9, {3}, {5, 6}},       // one error and two erasures
        {20,
         17,
         {0, 6, 9, 13, 17},
         {}},  // large: two errors in its first code, three in its second
        {63, 40, {2}, {4, 5, 10, 11, 12, 15}},  // and with erasures
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "X " << c.x << " Y " << c.y);
        const auto s = test::Encode(c.x, c.y, test::RandomBytes(rng, 20));
        auto m = s.matrix;
        DamageNibbles(m, c.x, c.errors, rng, false);
        DamageNibbles(m, c.x, c.erasures, rng, true);
        const auto r = DecodeMatrix(m);
        ASSERT_EQ(r.status, kDecoded) << r.message;
        EXPECT_EQ(r.data, s.data);
        EXPECT_EQ(r.headerErrorsCorrected, static_cast<int>(c.errors.size() + c.erasures.size()));
    }
    // One nibble more than the small header's code corrects is not read as some other symbol.
    int refused = 0;
    for (int trial = 0; trial < 30; ++trial) {
        const auto s = test::Encode(9, 6, test::RandomBytes(rng, 10));
        auto m = s.matrix;
        std::vector<int> nibbles(9);
        std::iota(nibbles.begin(), nibbles.end(), 0);
        std::shuffle(nibbles.begin(), nibbles.end(), rng);
        nibbles.resize(3);
        DamageNibbles(m, 9, nibbles, rng, false);
        const auto r = DecodeMatrix(m);
        if (r.status != kDecoded)
            ++refused;
        else
            EXPECT_EQ(r.data, s.data);
    }
    EXPECT_GT(refused, 0);
}

// Blocks of 512 codewords: syndromes see only the sum of the first and the last codeword.
TEST(Damage, FirstAndLastOfA512BlockAreToldApartOrRefused) {
    std::mt19937 rng(3);
    for (const Case& c : {Case{54, 38, 500}, Case{57, 36, 1000}, Case{58, 53, 600}}) {
        for (const bool manyParameters : {false, true}) {
            OptParameter o;
            if (manyParameters) {  // the first stream positions are parameter codewords
                o.XYR = 1;
                o.GEnabled = 1, o.G = 300;
                o.ZEnabled = 1, o.Z = 9;
            }
            const auto s =
                test::Encode(c.x, c.y, test::RandomBytes(rng, static_cast<size_t>(c.c)), o);
            const auto clean = DecodeMatrix(s.matrix, test::OptionsFor(s));
            ASSERT_EQ(clean.status, kDecoded) << clean.message;
            const auto l = test::LayoutOf(s.matrix, c.x, c.y);
            int b = -1;
            for (size_t i = 0; i < l.positions.size(); ++i) {
                if (l.positions[i].size() == 512)
                    b = static_cast<int>(i);
            }
            ASSERT_GE(b, 0) << "X " << c.x << " Y " << c.y;
            const int first = l.positions[b].front(), last = l.positions[b].back();
            const bool firstIsParameter = first <= clean.prsi;
            SCOPED_TRACE(testing::Message() << "X " << c.x << " block " << b << " first at "
                                            << first << " PrSI " << clean.prsi);
            for (const int p : {first, last}) {
                auto m = s.matrix;
                test::Garble(m, l, p, rng);
                const auto r = DecodeMatrix(m, test::OptionsFor(s));
                if (firstIsParameter) {
                    // The parameter checks tell which of the two readings is the symbol's.
                    ASSERT_EQ(r.status, kDecoded) << r.message;
                    EXPECT_EQ(r.data, s.data);
                } else {
                    EXPECT_EQ(r.status, decode::kBlockFailed);
                    EXPECT_NE(r.message.find("told apart"), std::string::npos) << r.message;
                }
                // A mark on the damaged codeword decides in any case.
                m.erased.assign(m.dark.size(), 0);
                m.erased[l.cells[p][0]] = 1;
                const auto marked = DecodeMatrix(m, test::OptionsFor(s));
                ASSERT_EQ(marked.status, kDecoded) << marked.message;
                EXPECT_EQ(marked.data, s.data);
            }
        }
    }
}

}  // namespace
}  // namespace tavi
