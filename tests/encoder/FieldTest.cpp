// The two fields, the header and block codes and the division of the stream into blocks.
#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "encoder/Galois.h"
#include "encoder/ReedSolomon.h"

namespace tavi {
namespace {

// Checks the arithmetic tables of GF(512) and GF(16), the GF(16) header code, and the GF(512)
// block code and its generators. It also checks ProtectStream's spreading of the stream over up to
// eight blocks, as set by kBlockAssignment. Evaluate and BlockLengths read the outputs back: one
// checks that a block vanishes at the generator roots, the other unpacks the per-block words into
// lengths and check counts.
TEST(GF512, PowersAndLogarithms) {
    // antilog[1] = 8 is alpha, and each entry is the previous one multiplied by it.
    const std::vector<uint16_t> first = {1, 8, 64, 18, 144, 164, 260, 13, 104, 338, 175, 348};
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(kGF512.antilog[i], first[i]) << i;
    EXPECT_EQ(kGF512.antilog[256], 328);
    EXPECT_EQ(kGF512.antilog[510], 385);
    EXPECT_EQ(kGF512.log[2], 73);
    // log[0] = 1023 plus any other log (at most 510, or 1023 itself) gives an index from 1023 to
    // 2046, which this test requires to be zero.
    EXPECT_EQ(kGF512.log[0], 1023);

    // alpha runs through every non-zero value once; the table repeats, then zeros.
    std::set<uint16_t> seen(kGF512.antilog.begin(), kGF512.antilog.begin() + 511);
    EXPECT_EQ(seen.size(), 511u);
    EXPECT_FALSE(seen.count(0));
    for (int i = 511; i < 1022; ++i)
        ASSERT_EQ(kGF512.antilog[i], kGF512.antilog[i - 511]);
    for (int i = 1022; i < 2047; ++i)
        ASSERT_EQ(kGF512.antilog[i], 0);
    for (uint16_t v = 1; v < 512; ++v)
        ASSERT_EQ(kGF512.antilog[kGF512.log[v]], v);
}

TEST(GF512, ProductsWithZeroAndDistributivity) {
    for (uint16_t a : {0, 1, 7, 200, 511}) {
        EXPECT_EQ(kGF512.Mul(a, 0), 0);
        EXPECT_EQ(kGF512.Mul(0, a), 0);
        for (uint16_t b : {3, 100, 400}) {
            for (uint16_t c : {5, 300}) {
                EXPECT_EQ(kGF512.Mul(a, b ^ c), kGF512.Mul(a, b) ^ kGF512.Mul(a, c));
            }
        }
    }
}

TEST(GF16, TablesFollowTheFieldPolynomial) {
    const std::vector<uint8_t> powers = {1, 2, 4, 8, 3, 6, 12, 11, 5, 10, 7, 14, 15, 13, 9};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(kGF16.antilog[i], powers[i]);
        EXPECT_EQ(kGF16.antilog[i + 15], powers[i]);
    }
    for (int i = 30; i < 63; ++i)
        EXPECT_EQ(kGF16.antilog[i], 0);
    // In the same way, 31 plus a log of at most 14 or 31 lands in 31 to 62, the zero tail checked
    // above.
    EXPECT_EQ(kGF16.log[0], 31);
    EXPECT_EQ(kGF16.Mul(0, 9), 0);
}

TEST(HeaderCode, GeneratorsHaveTheirRootsAtConsecutivePowers) {
    for (int m : {4, 5, 6}) {
        const auto gen = HeaderGenerator(m);
        ASSERT_EQ(gen.size(), static_cast<size_t>(m + 1));
        for (int r = 0; r < m; ++r) {
            // Evaluate g(alpha^r) over GF(16).
            uint8_t acc = 0;
            for (int k = m; k >= 0; --k)
                acc = kGF16.Mul(acc, kGF16.antilog[r]) ^ gen[k];
            EXPECT_EQ(acc, 0) << "m=" << m << " r=" << r;
        }
    }
}

TEST(HeaderCode, WorkedExampleAndNibblesTakenModulo16) {
    const uint8_t data[5] = {6, 6, 5, 1, 1};
    uint8_t check[4];
    HeaderCode(4, data, check);
    EXPECT_EQ(std::vector<uint8_t>(check, check + 4), (std::vector<uint8_t>{12, 2, 12, 7}));

    // Adding multiples of 16 changes nothing, so only the low four bits of each input count.
    const uint8_t wide[5] = {6 + 16, 6 + 32, 5, 1 + 48, 1};
    uint8_t same[4];
    HeaderCode(4, wide, same);
    EXPECT_EQ(std::vector<uint8_t>(same, same + 4), (std::vector<uint8_t>{12, 2, 12, 7}));
}

TEST(BlockCode, Generators) {
    struct Case {
        int m;
        std::vector<uint16_t> coefficientsFromTop;  // x^m first
    };
    // For m = 1 the root is alpha^256 = 328, giving x + 328. For m = 2 the roots are alpha^255 and
    // alpha^256, whose product alpha^511 = 1 is the constant term.
    const std::vector<Case> cases = {
        {1, {1, 328}},
        {2, {1, 353, 1}},
        {3, {1, 286, 73, 127}},
        {4, {1, 154, 120, 154, 1}},
    };
    for (const auto& c : cases) {
        std::vector<uint16_t> gen(c.m + 1);
        BlockGenerator(c.m, gen.data());
        std::vector<uint16_t> top(gen.rbegin(), gen.rend());
        EXPECT_EQ(top, c.coefficientsFromTop) << "m=" << c.m;
    }
}

// Evaluates the block as a polynomial (block[0] highest) at alpha^e.
uint16_t Evaluate(const std::vector<uint16_t>& block, int e) {
    uint16_t acc = 0;
    for (uint16_t c : block)
        acc = kGF512.Mul(acc, kGF512.Pow(e)) ^ c;
    return acc;
}

TEST(BlockCode, CodewordsVanishAtTheGeneratorRootsForAllLengths) {
    for (auto [n, m] : std::vector<std::pair<int, int>>{{26, 22}, {10, 1}, {300, 150}, {512, 40}}) {
        std::vector<uint16_t> block(n);
        for (int i = 0; i < n - m; ++i)
            block[i] = static_cast<uint16_t>((i * 37 + 11) % 512);
        const std::vector<uint16_t> message(block.begin(), block.begin() + (n - m));
        BlockCode(n, m, block.data());
        EXPECT_TRUE(std::equal(message.begin(), message.end(), block.begin()));
        for (int k = 0; k < m; ++k) {
            // A 512-codeword block wraps the field's cycle; the roots still vanish.
            ASSERT_EQ(Evaluate(block, 256 - m / 2 + k), 0) << "n=" << n << " m=" << m;
        }
    }
}

TEST(BlockCode, NoMessageGivesZerosAndNoChecksLeavesTheMessage) {
    std::vector<uint16_t> block(7, 99);
    // When all 7 positions are checks, the message is empty and the codeword is all zeros,
    // whatever was in the buffer.
    BlockCode(7, 7, block.data());
    EXPECT_EQ(block, std::vector<uint16_t>(7, 0));
    std::vector<uint16_t> plain = {1, 2, 3};
    BlockCode(3, 0, plain.data());
    EXPECT_EQ(plain, (std::vector<uint16_t>{1, 2, 3}));
}

TEST(BlockAssignment, EachBlockSixteenTimes) {
    std::array<int, 8> count{};
    // The table has 128 entries, 16 for each of the 8 blocks.
    for (uint8_t b : kBlockAssignment)
        ++count[b];
    for (int c : count)
        EXPECT_EQ(c, 16);
}

// Each block word holds the block's length in the low 16 bits and its check count above. Blocks
// past the count must stay zero, and the checks must sum to blocks * rslen.
std::vector<int> BlockLengths(int rslen, int blocks, int K) {
    std::vector<uint16_t> stream(K + blocks * rslen, 0);
    std::array<int32_t, kMaxBlocks> words{};
    ProtectStream(rslen, blocks, K, stream.data(), words);
    std::vector<int> lengths;
    int checks = 0;
    for (int b = 0; b < blocks; ++b) {
        lengths.push_back(words[b] & 0xFFFF);
        checks += words[b] >> 16;
    }
    for (int b = blocks; b < kMaxBlocks; ++b)
        EXPECT_EQ(words[b], 0);
    EXPECT_EQ(checks, blocks * rslen);
    return lengths;
}

TEST(ProtectStream, BlockLengths) {
    // 63 x 63: N = 3961 over eight blocks.
    EXPECT_EQ(BlockLengths(300, 8, 3961 - 2400),
              (std::vector<int>{495, 495, 496, 496, 495, 495, 495, 494}));
    // Sizes where one block reaches 512 codewords.
    for (auto [N, B] : std::vector<std::pair<int, int>>{{2044, 4}, {3066, 6}}) {
        // 2044 / 4 and 3066 / 6 both give 511, so one block ends up with 512 codewords.
        const auto lengths = BlockLengths(100, B, N - 100 * B);
        EXPECT_EQ(std::accumulate(lengths.begin(), lengths.end(), 0), N);
        EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), 512) << N;
    }
    // One block takes every position.
    EXPECT_EQ(BlockLengths(22, 1, 4), std::vector<int>{26});
}

TEST(ProtectStream, MessageStaysInFrontAndEachBlockIsACodeword) {
    const int blocks = 3, rslen = 20, K = 900;
    std::vector<uint16_t> stream(K + blocks * rslen);
    for (int i = 0; i < K; ++i)
        stream[i] = static_cast<uint16_t>((i * 7919) % 512);
    const std::vector<uint16_t> message(stream.begin(), stream.begin() + K);
    std::array<int32_t, kMaxBlocks> words{};
    ProtectStream(rslen, blocks, K, stream.data(), words);
    EXPECT_TRUE(std::equal(message.begin(), message.end(), stream.begin()));

    // Gather each block back by the assignment walk and check its roots.
    std::vector<std::vector<uint16_t>> gathered(blocks);
    for (size_t p = 0, t = 0; p < stream.size(); ++p) {
        // Assignment entries for blocks that don't exist are skipped, and the walk wraps every 128
        // entries.
        while (kBlockAssignment[t % 128] >= blocks)
            ++t;
        gathered[kBlockAssignment[t++ % 128]].push_back(stream[p]);
    }
    for (int b = 0; b < blocks; ++b) {
        const int m = words[b] >> 16;
        for (int k = 0; k < m; ++k)
            ASSERT_EQ(Evaluate(gathered[b], 256 - m / 2 + k), 0);
    }
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

// Starting from the degree-1 generator, each ExtendGenerator call raises the degree by one and
// must match BlockGenerator at the new degree, up to 70.
TEST(BlockCode, ExtendedGeneratorsEqualDirectOnes) {
    std::vector<uint16_t> grown(80, 0);
    BlockGenerator(1, grown.data());
    for (int m = 1; m < 70; ++m) {
        ExtendGenerator(m, grown.data());
        std::vector<uint16_t> direct(m + 2);
        BlockGenerator(m + 1, direct.data());
        ASSERT_EQ(std::vector<uint16_t>(grown.begin(), grown.begin() + m + 2), direct) << m + 1;
    }
}

}  // namespace
}  // namespace tavi
