// The option and encoding records.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace tavi {
namespace {

// Checks the option record's defaults, and that EncParameter holds its own copy of the data plus a
// trailing zero byte and a light matrix of (3X + 3) by (3Y + 3) cells. Copies are checked to be
// deep, and ToEncoderParams is checked to lend the record's buffers without handing on a length
// they cannot back.
TEST(OptParameter, Defaults) {
    const OptParameter o;
    EXPECT_EQ(o.G, 1);
    EXPECT_EQ(o.CL, 8);
    EXPECT_EQ(o.XYR + o.ZEnabled + o.LEnabled + o.GEnabled + o.TnEnabled + o.TtEnabled, 0);
    EXPECT_EQ(o.Z + o.L + o.Tn + o.Tt, 0);
}

TEST(EncParameter, SetAllocatesDataWithZeroByteAndALightMatrix) {
    EncParameter empty;
    EXPECT_TRUE(empty.Data.empty());
    EXPECT_TRUE(empty.Matrix.empty());

    EncParameter r(3, 3, 0, nullptr, OptParameter{});
    // Even a null, zero-length input yields one stored byte, the trailing zero.
    EXPECT_EQ(r.Data, std::vector<uint8_t>{0});
    // 3 x 3 characters give 12 * 12 = 144 cells.
    EXPECT_EQ(r.Matrix.size(), 144u);

    const auto text = test::Bytes("abc");
    r.Set(63, 63, 3, text.data(), OptParameter{});
    EXPECT_EQ(r.Data, (std::vector<uint8_t>{'a', 'b', 'c', 0}));
    EXPECT_EQ(r.Matrix, std::vector<uint8_t>(192 * 192, 0));
    EXPECT_EQ(r.MatrixWidth(), 192);
}

TEST(EncParameter, CopiesAreDeepAndSelfAssignmentKeepsTheRecord) {
    const auto text = test::Bytes("hello");
    OptParameter o;
    o.ZEnabled = 1;
    o.Z = 9;
    EncParameter a(4, 3, 5, text.data(), o);
    a.Matrix[7] = 1;
    auto* self = &a;
    // Self-assignment through a pointer must not release the record's own buffers.
    a = *self;
    EXPECT_EQ(a.Matrix[7], 1);
    EXPECT_EQ(a.DataLength, 5);

    EncParameter b;
    b = a;
    EXPECT_EQ(a, b);
    // The copy has its own matrix storage, so changing and releasing b leaves a untouched.
    EXPECT_NE(a.Matrix.data(), b.Matrix.data());
    b.Matrix[7] = 0;
    b.Release();
    EXPECT_EQ(a.Matrix[7], 1);
    EXPECT_EQ(a.Options.Z, 9);
}

TEST(EncParameter, ConversionBorrowsTheBuffers) {
    const auto text = test::Bytes("xyz");
    // The options are passed in the order XYR, ZEnabled, Z, LEnabled, L, GEnabled, G, TnEnabled,
    // Tn, TtEnabled, Tt, CL.
    EncParameter r(6, 5, 3, text.data(), 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 7);
    const EncoderParams p = r.ToEncoderParams();
    EXPECT_EQ(p.Matrix, r.Matrix.data());
    EXPECT_EQ(p.Data, r.Data.data());
    EXPECT_EQ(p.DataLength, 3);
    EXPECT_EQ(std::vector<int32_t>({p.XYR, p.ZEnabled, p.Z, p.LEnabled, p.L, p.GEnabled, p.G,
                                    p.TnEnabled, p.Tn, p.TtEnabled, p.Tt, p.CL}),
              std::vector<int32_t>({1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 7}));
    // A length the buffer cannot back is never handed on as readable.
    r.DataLength = 100;
    // The length handed on stays at the 3 bytes actually copied, not the 100 written into the
    // record.
    EXPECT_EQ(r.ToEncoderParams().DataLength, 3);
}

}  // namespace
}  // namespace tavi
