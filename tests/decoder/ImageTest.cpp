// Pictures of symbols read back: scales, turns, tilt, mirror, inversion, blur, noise, uneven
// light, ink spread and a damaged frame.
#include <gtest/gtest.h>

#include "Picture.h"
#include "Support.h"

namespace tavi {
namespace {

using decode::DecodeImage;
using decode::kDecoded;

struct PictureCase {
    const char* name;
    test::Scene scene;
};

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
    {"photographed", {.scale = 5, .angle = 200, .tilt = 0.12, .blur = 1.0, .noise = 10, .shade = 0.4}},
};

TEST(Image, TransformedPicturesReadBack) {
    std::mt19937 rng(17);
    const test::Symbol symbols[] = {
        test::Encode(9, 6, test::RandomBytes(rng, 30)),
        test::Encode(21, 21, test::RandomBytes(rng, 200)),
        test::Encode(40, 12, test::RandomBytes(rng, 150)),
    };
    for (const auto& s : symbols) {
        ASSERT_GE(s.status, 0);
        for (const auto& c : kScenes) {
            SCOPED_TRACE(testing::Message() << c.name << ", X " << s.x << " Y " << s.y);
            const auto img = test::Render(s.matrix, c.scene);
            const auto r = DecodeImage(img);
            EXPECT_EQ(r.status, kDecoded) << r.message;
            if (r.status != kDecoded) {
                int wrong = 0;
                if (r.matrix.dark.size() == s.matrix.dark.size())
                    for (size_t i = 0; i < r.matrix.dark.size(); ++i)
                        wrong += r.matrix.dark[i] != s.matrix.dark[i];
                ADD_FAILURE() << "size " << r.matrix.width << "x" << r.matrix.height << " wrong " << wrong;
                continue;
            }
            EXPECT_EQ(r.data, s.data);
            EXPECT_EQ(r.mirrored, c.scene.mirror);
            EXPECT_EQ(r.inverted, c.scene.invert);
            ASSERT_TRUE(r.quality.has_value());
        }
    }
}

}  // namespace
}  // namespace tavi
