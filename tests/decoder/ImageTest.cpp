// Pictures of symbols read back: scales, turns, tilt, mirror, inversion, blur, noise, uneven
// light, ink spread and a damaged frame.
#include <gtest/gtest.h>

#include "Picture.h"
#include "Support.h"

namespace tavi {
namespace {

using decode::DecodeImage;
using decode::kDecoded;

// A label for SCOPED_TRACE and the scene to render; fields left out keep the defaults of Scene.
struct PictureCase {
    const char* name;
    test::Scene scene;
};

// Each scene applies one distortion, except the last, which combines several; scale 1 with
// supersample 1 gives exactly one pixel per cell with no grey edge pixels.
const PictureCase kScenes[] = {
    {"exact, 1 pixel per cell", {.scale = 1, .supersample = 1}},
    {"exact, 3 pixels per cell", {.scale = 3}},
    {"turned 90", {.scale = 3, .angle = 90}},
    {"turned 180", {.scale = 4, .angle = 180}},
    {"turned 17", {.scale = 4, .angle = 17}},
    {"turned 233", {.scale = 5, .angle = 233}},
    {"mirrored", {.scale = 4, .mirror = true}},
    {"mirrored and turned 61", {.scale = 4, .angle = 61, .mirror = true}},
    {"inverted", {.scale = 4, .invert = true}},
    {"tilted", {.scale = 5, .angle = 8, .tilt = 0.2}},
    {"blurred", {.scale = 4, .angle = 17, .blur = 1.2}},
    {"noisy", {.scale = 4, .angle = 5, .noise = 25}},
    {"uneven light", {.scale = 4, .angle = 30, .shade = 0.6}},
    {"ink spread grown", {.scale = 6, .spread = 0.2}},
    {"ink spread shrunk", {.scale = 6, .spread = -0.2}},
    {"photographed",
     {.scale = 5, .angle = 200, .tilt = 0.12, .blur = 1.0, .noise = 10, .shade = 0.4}},
};

// Every symbol under every scene must decode to its data, report mirroring and inversion as
// rendered, and come with a quality report.
TEST(Image, TransformedPicturesReadBack) {
    std::mt19937 rng(17);
    // An empty initializer list encodes no data bytes.
    const test::Symbol symbols[] = {
        test::Encode(3, 2, {}),   // the smallest, 12 by 9 cells
        test::Encode(14, 2, {}),  // long and thin: counts of a third or a fifth alternate too
        test::Encode(9, 6, test::RandomBytes(rng, 30)),
        test::Encode(21, 21, test::RandomBytes(rng, 200)),
        test::Encode(40, 12, test::RandomBytes(rng, 150)),
    };
    for (const auto& s : symbols) {
        ASSERT_GE(s.status, 0);
        for (const auto& c : kScenes) {
            SCOPED_TRACE(testing::Message() << c.name << ", X " << s.x << " Y " << s.y);
            // Render seeds its noise from Scene::seed, which defaults to 1, so each run draws the
            // same picture.
            const auto img = test::Render(s.matrix, c.scene);
            const auto r = DecodeImage(img);
            ASSERT_EQ(r.status, kDecoded) << r.message;
            EXPECT_EQ(r.data, s.data);
            EXPECT_EQ(r.mirrored, c.scene.mirror);
            EXPECT_EQ(r.inverted, c.scene.invert);
            ASSERT_TRUE(r.quality.has_value());
        }
    }
}

// Parts of the outer ring lost; the clock lines and the corners are left.
TEST(Image, PartlyDamagedFrameReadsBack) {
    std::mt19937 rng(23);
    const auto s = test::Encode(21, 15, test::RandomBytes(rng, 120));
    const int w = s.matrix.width, h = s.matrix.height;
    struct Loss {
        const char* name;
        int x0, y0, x1, y1;  // cells made light, rows from the top, inclusive
    };
    // The third entry repeats the first rectangle; the loop below adds the right-side loss for it
    // separately.
    const Loss losses[] = {
        {"a third of the top side", w / 3, 0, 2 * w / 3, 0},
        {"half the right side", w - 1, h / 4, w - 1, 3 * h / 4},
        {"a third of the top and half the right side", w / 3, 0, 2 * w / 3, 0},
    };
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.name);
        auto m = s.matrix;
        // Rows y0 to y1 and columns x0 to x1 are both inclusive; the matrix is row-major, at index
        // y * w + x.
        for (int y = loss.y0; y <= loss.y1; ++y)
            for (int x = loss.x0; x <= loss.x1; ++x)
                m.dark[static_cast<size_t>(y) * w + x] = 0;
        // This compares pointers, not text: loss refers to an element of losses, so only the third
        // entry matches.
        if (loss.name == losses[2].name) {
            for (int y = h / 4; y <= 3 * h / 4; ++y)
                m.dark[static_cast<size_t>(y) * w + w - 1] = 0;
        }
        const auto r = DecodeImage(test::Render(m, {.scale = 4, .angle = 12}));
        ASSERT_EQ(r.status, kDecoded) << r.message;
        EXPECT_EQ(r.data, s.data);
        ASSERT_TRUE(r.quality.has_value());
        // The lost cells still lower the fixed-pattern grade below 4, even though the symbol
        // decodes.
        EXPECT_LT(r.quality->fixedPatternDamage.value, 4);
    }
}

TEST(Image, PicturesWithoutASymbolAreRefusedWithAReason) {
    std::mt19937 rng(29);
    decode::GreyImage blank{64, 48, std::vector<uint8_t>(64 * 48, 240)};
    decode::GreyImage noise{200, 150, test::RandomBytes(rng, 200 * 150)};
    // A 10 by 10 picture needs 100 pixels but holds 99.
    decode::GreyImage tooShort{10, 10, std::vector<uint8_t>(99, 0)};
    decode::GreyImage empty{};
    decode::GreyImage negative{-5, 4, {}};
    // Half a symbol: the frame is cut off.
    const auto s = test::Encode(12, 9, test::RandomBytes(rng, 40));
    // Keeps the left half of each row in a contiguous buffer, so the pixels match the halved
    // width.
    auto half = test::Render(s.matrix, {.scale = 3});
    half.width /= 2;
    std::vector<uint8_t> cut;
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            cut.push_back(half.pixels[static_cast<size_t>(y) * half.width * 2 + x]);
    half.pixels = cut;
    // Each picture must be refused with a non-empty reason and no data.
    for (const auto* img : {&blank, &noise, &tooShort, &empty, &negative, &half}) {
        const auto r = DecodeImage(*img);
        EXPECT_NE(r.status, kDecoded);
        EXPECT_FALSE(r.message.empty());
        EXPECT_TRUE(r.data.empty());
    }
}

// Printed pages read back whole, every cell as printed: the corners found on a large, mostly
// white page; cells shrunk to a small square in their middle, separate or joined; cells grown
// until the light ones are a small square.
TEST(Image, PrintedPagesReadEveryCell) {
    std::mt19937 rng(37);
    const auto s = test::Encode(6, 6, test::RandomBytes(rng, 11));
    const auto l = test::Encode(21, 15, test::RandomBytes(rng, 120));
    struct PageCase {
        const char* name;
        const test::Symbol& symbol;
        test::PrintedPage page;
    };
    // left and top place the symbol on the page; the large pages test that the corners are found
    // far from the edges, in mostly white space.
    const PageCase cases[] = {
        {"small page, 12 dots, shrunk by 3",
         s,
         {.width = 330, .height = 330, .left = 33, .top = 33, .spread = 3}},
        {"small page, 12 dots, shrunk by 3, joined",
         s,
         {.width = 330, .height = 330, .left = 36, .top = 36, .spread = 3, .joined = true}},
        {"small page, 24 dots, shrunk by 5",
         s,
         {.width = 650, .height = 650, .left = 70, .top = 70, .dots = 24, .spread = 5}},
        {"small page, 16 dots, shrunk by 5, joined",
         s,
         {.width = 432,
          .height = 432,
          .left = 48,
          .top = 48,
          .dots = 16,
          .spread = 5,
          .joined = true}},
        {"small page, 12 dots, grown by 4",
         s,
         {.width = 330, .height = 330, .left = 36, .top = 36, .spread = -4}},
        {"small page, 8 dots, grown by 2",
         s,
         {.width = 220, .height = 220, .left = 24, .top = 24, .dots = 8, .spread = -2}},
        {"large page, 12 dots", s, {.width = 2480, .height = 3508, .left = 300, .top = 400}},
        {"large page, 12 dots, shrunk by 3, joined",
         s,
         {.width = 2480, .height = 3508, .left = 1301, .top = 2203, .spread = 3, .joined = true}},
        {"large page, 6 dots, grown by 1",
         l,
         {.width = 2480, .height = 3508, .left = 150, .top = 150, .dots = 6, .spread = -1}},
    };
    // unusedErrorCorrection of exactly 1.0 means that no codeword needed correcting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = DecodeImage(test::Print(c.symbol.matrix, c.page));
        EXPECT_EQ(r.status, kDecoded) << r.message;
        EXPECT_EQ(r.data, c.symbol.data);
        // A perfect print: no cell read wrong.
        EXPECT_EQ(r.unusedErrorCorrection, 1.0);
    }
}

// Grades follow what was done to the print.
TEST(Image, GradesFollowThePrint) {
    std::mt19937 rng(31);
    const auto s = test::Encode(18, 18, test::RandomBytes(rng, 150));
    // On failure it records the expectation and returns a default QualityReport, so the caller's
    // checks still run.
    const auto grade = [&](const decode::CellMatrix& m, const test::Scene& scene) {
        const auto r = DecodeImage(test::Render(m, scene));
        EXPECT_EQ(r.status, kDecoded) << r.message;
        EXPECT_TRUE(r.quality.has_value());
        return r.quality.value_or(decode::QualityReport{});
    };
    const auto clean = grade(s.matrix, {.scale = 5});
    EXPECT_EQ(clean.overall, 4);
    EXPECT_EQ(clean.unusedErrorCorrection.value, 4);
    // With the default greys, 20 and 235, the contrast is (235 - 20) / 255 = about 84.3 %.
    EXPECT_NEAR(clean.contrast.measured, 215.0 / 255 * 100, 2.0);

    // (210 - 130) / 255 is about 31.4 %.
    const auto faint = grade(s.matrix, {.scale = 5, .darkGrey = 130, .lightGrey = 210});
    EXPECT_EQ(faint.contrast.value, 1);  // about 31 %
    EXPECT_EQ(faint.overall, 1);

    // Tilt shows in the grid nonuniformity grade, but the decode grade stays 4.
    const auto tilted = grade(s.matrix, {.scale = 5, .tilt = 0.25});
    EXPECT_LT(tilted.gridNonuniformity.value, 4);
    EXPECT_EQ(tilted.decode.value, 4);

    // Errors using about 56 % of the check capacity leave 0.44 unused, grade C; the modulation
    // cannot grade above what the error correction leaves.
    auto damaged = s.matrix;
    const auto l = test::LayoutOf(damaged, 18, 18);
    const auto read = decode::DecodeMatrix(s.matrix);
    // Each error uses two check codewords; with 50 checks, e = 14 and the unused share is 1 - 28 /
    // 50 = 0.44.
    const int e = read.blocks[0].checks * 28 / 100;
    for (int k = 0; k < e; ++k)
        test::Garble(damaged, l, l.positions[0][static_cast<size_t>(k) * 3], rng);
    const auto worn = grade(damaged, {.scale = 5});
    // Measured exactly, as 1 - 2e / checks, not graded.
    EXPECT_NEAR(worn.unusedErrorCorrection.measured, 1.0 - 2.0 * e / read.blocks[0].checks, 1e-9);
    EXPECT_EQ(worn.unusedErrorCorrection.value, 2);
    EXPECT_LE(worn.modulation.value, 2);
    EXPECT_EQ(worn.overall, 2);
}

}  // namespace
}  // namespace tavi
