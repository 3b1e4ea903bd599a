// The encoder entry and the encode front: the complete worked example, failures, the cipher
// switch and concurrent encodes.
#include <gtest/gtest.h>

#include <thread>

#include "TestSupport.h"
#include "encoder/Message.h"
#include "encoder/ReedSolomon.h"

namespace tavi {
namespace {

// 6 x 5 characters, "AB", CL 8, no options: rows from row 0 (bottom of the picture).
const std::vector<std::string> kExampleRowsFromBottom = {
    "111111111111111111111", "101010101010101010101", "110100001001110000001",
    "100101011110111111111", "110101110110010111001", "101010001001010100101",
    "110111000010011100101", "101100101001111101001", "110110010000100101001",
    "100100110110011001011", "110101111110110010111", "101010111011000010101",
    "110011001001010101111", "100100000010011000001", "111001010010010000001",
    "100101011000100100001", "111001111101101101011", "101111111111111111111",
};

// Runs the encoder end to end on the two-byte "AB" worked example at 6 x 5 characters. It first
// checks each stage by hand: ComputeCapacity, the parameter count codeword, the parameter
// codewords, PackData, ScrambleData and ProtectStream. It then runs EncoderEntry and EncodeFront
// and compares their output with the expected statistics and cells. EncParameter owns the data and
// matrix buffers, and ToEncoderParams lends them to EncodeFront, which writes the picture
// row-major from the bottom row. EncoderEntry instead fills a column-major WorkMatrix and the
// statistics words. Further tests cover refused input, the cipher switch, and parallel encodes
// compared with serial ones.
TEST(WorkedExample, CapacityHeaderAndProtectedStream) {
    SymbolParams s;
    s.X = 6;
    s.Y = 5;
    s.C = 2;
    Capacity c;
    ASSERT_EQ(ComputeCapacity(s, c), 0);
    EXPECT_EQ(c.PrSI, 1);
    EXPECT_EQ(c.ninemsglen, 2);
    // 6 * 5 = 30 characters minus the 4 used by the small header leaves N = 26 codewords; K = 4 is
    // the count word, one parameter codeword and D = 2 data codewords, so rslen = 26 - 4 = 22
    // checks.
    EXPECT_EQ(c.N, 26);
    EXPECT_EQ(c.numRScdwds, 1);
    EXPECT_EQ(c.rslen, 22);
    EXPECT_EQ(c.K, 4);
    EXPECT_EQ(c.D, 2);

    std::vector<uint16_t> stream(26);
    // PrSI 1 gives the count codeword 5, which becomes stream[0].
    stream[0] = ParameterCountCodeword(c.PrSI);
    ASSERT_EQ(BuildParameterCodewords(s, c, stream.data() + 1), 1);
    const uint8_t data[] = {0x41, 0x42};
    // At CL 8, "AB" packs to 65 and 33, and scrambling with Z absent turns these into 86 and 102,
    // after the 5 and the parameter codeword 22.
    PackData(data, 2, 8, 2, stream.data() + 2);
    ScrambleData(kAbsent, 2, stream.data() + 2);
    EXPECT_EQ((std::vector<uint16_t>(stream.begin(), stream.begin() + 4)),
              (std::vector<uint16_t>{5, 22, 86, 102}));
    std::array<int32_t, kMaxBlocks> words{};
    // With one block, the first K = 4 codewords stay in front and the remaining 22 positions are
    // filled with checks.
    ProtectStream(c.rslen, 1, c.K, stream.data(), words);
    EXPECT_EQ(stream, (std::vector<uint16_t>{5,   22,  86,  102, 367, 276, 330, 224, 353,
                                             297, 84,  184, 299, 161, 139, 31,  95,  210,
                                             268, 335, 182, 148, 60,  59,  473, 315}));
}

TEST(WorkedExample, StatisticsWordsAndOutputMatrix) {
    const auto data = test::Bytes("AB");
    EncParameter rec(6, 5, 2, data.data(), OptParameter{});
    EncoderParams p = rec.ToEncoderParams();

    WorkMatrix work;
    StatisticsWords stats;
    // The entry writes the work matrix column-major, at index x * kMaxCells + y, and fills the
    // statistics words; absent fields keep kAbsent.
    EXPECT_EQ(EncoderEntry(ToSymbolParams(p), data.data(), work, stats), 0);
    StatisticsWords expected;
    expected.fill(kAbsent);
    expected[0] = 65537;
    expected[7] = 2;
    expected[10] = 1;
    expected[11] = 6;
    expected[12] = 5;
    expected[13] = 22;
    expected[14] = 1;
    expected[19] = 1;
    // This word uses the same packing as ProtectStream's block words: the length 26 in the low 16
    // bits and the 22 checks from bit 16 up.
    expected[20] = 26 + 22 * 65536;
    for (int i = 21; i <= 27; ++i)
        expected[i] = 0;
    EXPECT_EQ(stats, expected);

    // The front writes rec.Matrix row-major at y * 21 + x, where 21 = 3 * 6 + 3 is the width and
    // 18 = 3 * 5 + 3 the height. Row 0 is the bottom of the picture.
    EXPECT_EQ(EncodeFront(p), 0);
    ASSERT_EQ(rec.Matrix.size(), 21u * 18u);
    for (int y = 0; y < 18; ++y) {
        std::string row;
        for (int x = 0; x < 21; ++x)
            row += rec.Matrix[y * 21 + x] ? '1' : '0';
        EXPECT_EQ(row, kExampleRowsFromBottom[y]) << "row " << y;
    }
    // The cells outside the symbol in the work matrix stay light.
    for (int x = 0; x < kMaxCells; ++x) {
        for (int y = 0; y < kMaxCells; ++y) {
            if (x >= 21 || y >= 18) {
                ASSERT_EQ(work[x * kMaxCells + y], 0);
            }
        }
    }
}

TEST(EncodeFront, FailuresLeaveAnAllLightMatrix) {
    struct Case {
        int32_t x, y;
        OptParameter o;
        int32_t expected;
    };
    OptParameter z64;
    z64.ZEnabled = 1;
    z64.Z = 64;
    OptParameter z64Off = z64;
    z64Off.ZEnabled = 0;
    OptParameter g0;
    g0.GEnabled = 1;
    g0.G = 0;
    OptParameter xyr2;
    xyr2.XYR = 2;
    // With ZEnabled 0, Z = 64 is ignored and the encode succeeds. The transposed 5 x 6 symbol
    // fails with -40 for the same two bytes that 6 x 5 accepts.
    const std::vector<Case> cases = {
        {2, 5, {}, -10}, {6, 5, z64, -13},  {6, 5, z64Off, 0},
        {6, 5, g0, -15}, {6, 5, xyr2, -12}, {5, 6, {}, -40},
    };
    const auto data = test::Bytes("AB");
    for (const auto& c : cases) {
        EncParameter rec(c.x, c.y, 2, data.data(), c.o);
        // Pre-filling with 7 makes it visible whether a failing encode really clears the matrix.
        std::fill(rec.Matrix.begin(), rec.Matrix.end(), 7);
        EXPECT_EQ(EncodeFront(rec.ToEncoderParams()), c.expected);
        if (c.expected < 0) {
            EXPECT_EQ(rec.Matrix, std::vector<uint8_t>(rec.Matrix.size(), 0));
        }
    }
}

TEST(EncodeFront, NeverWritesOutsideTheCallersMatrix) {
    // Sizes the validation refuses still get a matrix of their own size, all light.
    const auto data = test::Bytes("AB");
    // Each of these sizes is refused, but the record still sizes its matrix from X and Y, and that
    // matrix must remain zero.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{64, 63}, {70, 80}, {0, 0}, {-1, 2}}) {
        EncParameter rec(x, y, 2, data.data(), OptParameter{});
        EXPECT_LT(EncodeFront(rec.ToEncoderParams()), 0);
        EXPECT_EQ(rec.Matrix, std::vector<uint8_t>(rec.Matrix.size(), 0));
    }
    // The largest symbol fills all 192 x 192 cells.
    std::vector<uint8_t> big(1500, 'x');
    EncParameter rec(63, 63, 1500, big.data(), OptParameter{});
    EXPECT_EQ(EncodeFront(rec.ToEncoderParams()), 0);
    EXPECT_EQ(rec.Matrix.size(), 192u * 192u);
    // Index 192 * 192 - 1 is row 191, column 191: the top row, right end.
    EXPECT_EQ(rec.Matrix[192 * 192 - 1], 1);  // the top-right corner of the frame
}

TEST(EncodeFront, LengthsBeyondTheLimitAreRefusedWithoutReadingTheData) {
    // A record claiming more bytes than the encoder takes: -19, with or without the cipher.
    EncParameter rec(10, 10, 0, nullptr, OptParameter{});
    // The length is raised after construction, far past the one-byte buffer the record holds.
    rec.DataLength = 1 << 30;
    for (bool enciphered : {false, true}) {
        // The same status comes back with or without a password.
        EXPECT_EQ(EncodeFront(rec.ToEncoderParams(), {enciphered, "pw"}), kStatusBadC);
    }
}

TEST(EncodeFront, CipherEnciphersAPrivateCopy) {
    const auto plain = test::Bytes("Hello, world");
    EncParameter rec(9, 9, static_cast<int32_t>(plain.size()), plain.data(), OptParameter{});
    const EncParameter before = rec;
    EXPECT_EQ(EncodeFront(rec.ToEncoderParams(), {true, "secret"}), 0);
    // The record's own bytes still equal the plain text after an enciphered encode.
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), rec.Data.begin()));
    const auto enciphered = rec.Matrix;

    // The same symbol as encoding the enciphered bytes directly; differs from the plain one.
    auto bytes = plain;
    ASSERT_EQ(Encipher(bytes.data(), static_cast<int32_t>(bytes.size()), "secret"), 0);
    EncParameter direct(9, 9, static_cast<int32_t>(bytes.size()), bytes.data(), OptParameter{});
    EncodeFront(direct.ToEncoderParams());
    EXPECT_EQ(direct.Matrix, enciphered);
    // The plain encode starts from the same all-light matrix the enciphered one had.
    rec.Matrix = before.Matrix;
    EncodeFront(rec.ToEncoderParams());
    EXPECT_NE(rec.Matrix, enciphered);

    // Cipher switched off: the password is ignored.
    EncodeFront(rec.ToEncoderParams(), {false, "secret"});
    EXPECT_NE(rec.Matrix, enciphered);
}

TEST(EncodeFront, PasswordTooLongIsRefusedNotEncodedPlain) {
    const auto plain = test::Bytes("data");
    EncParameter rec(9, 9, 4, plain.data(), OptParameter{});
    // 256 password characters are refused with no symbol drawn; 255 still encode.
    EXPECT_EQ(EncodeFront(rec.ToEncoderParams(), {true, std::string(256, 'p')}),
              kStatusPasswordTooLong);
    EXPECT_EQ(rec.Matrix, std::vector<uint8_t>(rec.Matrix.size(), 0));
    EXPECT_EQ(EncodeFront(rec.ToEncoderParams(), {true, std::string(255, 'p')}), 0);
}

TEST(EncodeFront, ConcurrentEncodesGiveTheSameSymbols) {
    std::vector<std::vector<uint8_t>> inputs;
    std::vector<std::vector<uint8_t>> expected;
    for (int i = 0; i < 4; ++i) {
        // The four inputs are 300, 500, 700 and 900 copies of one letter, encoded at 40, 45, 50
        // and 55 by 40 characters.
        inputs.emplace_back(300 + 200 * i, static_cast<uint8_t>('a' + i));
        EncParameter rec(40 + i * 5, 40, static_cast<int32_t>(inputs[i].size()), inputs[i].data(),
                         OptParameter{});
        ASSERT_GE(EncodeFront(rec.ToEncoderParams()), 0);
        expected.push_back(rec.Matrix);
    }
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counters need no lock.
    std::vector<int> mismatches(4, 0);
    for (int i = 0; i < 4; ++i) {
        // inputs and expected are captured by reference, but neither changes once the threads
        // start.
        threads.emplace_back([&, i] {
            for (int round = 0; round < 30; ++round) {
                EncParameter rec(40 + i * 5, 40, static_cast<int32_t>(inputs[i].size()),
                                 inputs[i].data(), OptParameter{});
                EncodeFront(rec.ToEncoderParams());
                if (rec.Matrix != expected[i])
                    ++mismatches[i];
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(EncoderVersion, NamesTheVersion) {
    EXPECT_NE(std::string(EncoderVersion()).find("3.3.1"), std::string::npos);
}

}  // namespace
}  // namespace tavi
