// The disc growth of a plain 8-bit image (the text outlines use it) on small images:
// smaller than a tile, some smaller than the disc, with grey values and pixels on
// the border, against a brute-force disc dilation.
#include "zelk/blend/disc_ops.h"
#include "tests/zelk/blend/mask_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

CImage8 ToImage(const Grid& g)
{
    CImage8 image(g.w, g.h);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) image.PixelSet(x, y, TBpp8{uint8_t(g.at(x, y))});
    return image;
}

Grid ToGrid(const CImage8& image)
{
    Grid g(image.Width(), image.Height());
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) g.at(x, y) = image.PixelGet(x, y).v;
    return g;
}

struct Dot {
    int x, y, v;
};

struct Case {
    const char* name;
    int w, h, r;
    std::vector<Dot> dots;
};

class PlainExtendRound : public ::testing::TestWithParam<Case> {
protected:
    RunnerSettings m_settings;
};

TEST_P(PlainExtendRound, MatchesBruteForceDisc)
{
    const Case& c = GetParam();
    Grid g(c.w, c.h);
    for (const Dot& d : c.dots) g.at(d.x, d.y) = d.v;
    CImage8 image = ToImage(g);
    ExtendRound(&image, c.r);
    ASSERT_EQ(image.Width(), c.w);
    ASSERT_EQ(image.Height(), c.h);
    EXPECT_EQ(FirstDifference(ToGrid(image), DiscRef(g, c.r, true)), "");
}

const Case kCases[] = {
    {"Radius0", 7, 5, 0, {{3, 2, 200}, {0, 0, 9}}},
    {"LoneGrey", 9, 9, 3, {{4, 4, 128}}},
    {"GreyNextToFull", 11, 8, 2, {{5, 4, 128}, {6, 4, 255}, {1, 1, 60}}},
    {"Corners", 10, 7, 4, {{0, 0, 255}, {9, 6, 90}, {9, 0, 30}}},
    {"DiscLargerThanImage", 3, 2, 5, {{0, 1, 77}, {2, 0, 140}}},
    {"OnePixelImage", 1, 1, 3, {{0, 0, 5}}},
    {"ThinRow", 17, 1, 6, {{8, 0, 255}, {2, 0, 100}}},
    {"Empty", 6, 6, 2, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlainExtendRound, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A single full pixel grows into the disc whose row dy spans +-floor(sqrt(r^2 - dy^2)):
// 5, 13 and 29 pixels for radii 1, 2 and 3 (counted by hand).
TEST(PlainExtendRoundShape, SinglePixelDiscSizes)
{
    RunnerSettings settings;
    const int sizes[] = {1, 5, 13, 29};
    for (int r = 0; r <= 3; ++r) {
        CImage8 image(9, 9);
        image.Fill(TBpp8{0});
        image.PixelSet(4, 4, TBpp8{255});
        ExtendRound(&image, r);
        int count = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const int v = image.PixelGet(x, y).v;
                ASSERT_TRUE(v == 0 || v == 255) << x << "," << y;
                count += v == 255;
            }
        EXPECT_EQ(count, sizes[r]) << "r=" << r;
    }
}

} // namespace
