// Gaussian and box blur: the weight table, the separable Gaussian of an impulse
// worked out by hand, alpha-weighted colour, the selection and the rectangle, and
// the radius rule between Gaussian and box.
#include "zelk/filter/gauss_blur.h"

#include "zelk/filter/filter_info.h"
#include "tests/zelk/filter/filter_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zelk::test {
namespace {

CFilterInfo Whole(int w, int h)
{
    CFilterInfo info;
    info.rect = NRECT(0, 0, w, h);
    return info;
}

TEST(GaussBlur, WeightsFollowTheGaussianTimes64Truncated)
{
    int n = 0;
    const std::vector<int> w = GaussTable(1.0, n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(w, (std::vector<int>{64, 38, 8, 0}));
    GaussTable(2.5, n);
    EXPECT_EQ(n, 7);
}

// One 8-bit impulse of 255 with sigma 1, all taps inside: across, 255 * w / 156
// truncated; down, that times w / 156 truncated.
TEST(GaussBlur, AnImpulseSpreadsByTheSeparableKernel)
{
    CImageTile<CImage8> img;
    ASSERT_TRUE(img.Resize(21, 21));
    Put(img, 10, 10, TBpp8{255});
    CFilterInfo info = Whole(21, 21);
    GaussBlur(&info, img, 1.0);
    const int w[] = {64, 38, 8, 0};
    const int sum = 64 + 2 * 38 + 2 * 8;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const int across = std::abs(dx) <= 3 ? 255 * w[std::abs(dx)] / sum : 0;
            const int want = std::abs(dy) <= 3 ? across * w[std::abs(dy)] / sum : 0;
            EXPECT_EQ(Get(img, 10 + dx, 10 + dy).v, want) << dx << "," << dy;
        }
}

TEST(GaussBlur, TransparentPixelsAddNoColourAndAlphaAveragesPlainly)
{
    for (double radius : {2.0, 12.0}) {
        CImageTile<CImage32> img;
        ASSERT_TRUE(img.Resize(64, 8));
        for (int y = 0; y < 8; ++y)
            for (int x = 32; x < 64; ++x) Put(img, x, y, MakeBpp32(0xffff0000u));
        CFilterInfo info = Whole(64, 8);
        GaussBlurBox(&info, img, radius);
        bool ramp = false;
        for (int x = 0; x < 64; ++x) {
            const TBpp32 p = Get(img, x, 4);
            if (p.a == 0) continue;
            EXPECT_EQ(p.argb & 0xffffffu, 0xff0000u) << radius << " x " << x;
            ramp = ramp || (p.a > 0 && p.a < 255);
        }
        EXPECT_TRUE(ramp) << radius;
        if (radius < 8) {
            EXPECT_EQ(Get(img, 63, 4).a, 255) << radius;
        }
    }
}

// Outside the rectangle, and where the selection is 0, nothing changes; a fully
// selected pixel takes the blur whole.
TEST(GaussBlur, TheSelectionAndTheRectangleLimitTheBlur)
{
    CImageTile<CImage8> img, plain, mask;
    ASSERT_TRUE(img.Resize(40, 40) && plain.Resize(40, 40) && mask.Resize(40, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const TBpp8 v{uint8_t((x * 37 + y * 11) & 255)};
            Put(img, x, y, v);
            Put(plain, x, y, v);
            Put(mask, x, y, TBpp8{uint8_t(x < 20 ? 255 : 0)});
        }
    CFilterInfo all = Whole(40, 40);
    GaussBlur(&all, plain, 1.5);

    CFilterInfo info = Whole(40, 40);
    info.mask = &mask;
    GaussBlur(&info, img, 1.5);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint8_t before = uint8_t((x * 37 + y * 11) & 255);
            ASSERT_EQ(Get(img, x, y).v, x < 20 ? Get(plain, x, y).v : before) << x << "," << y;
        }

    CImageTile<CImage8> part;
    ASSERT_TRUE(part.Resize(40, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) Put(part, x, y, TBpp8{uint8_t((x * 37 + y * 11) & 255)});
    CFilterInfo box = Whole(40, 40);
    box.rect = NRECT(-5, 10, 20, 100);
    GaussBlurBox(&box, part, 3.0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (x >= 15 || y < 10) {
                ASSERT_EQ(Get(part, x, y).v, uint8_t((x * 37 + y * 11) & 255)) << x << "," << y;
            }
}

TEST(GaussBlur, RadiiUpToEightAreGaussianAndAboveThatBoxes)
{
    auto blurred = [](double radius, bool box) {
        CImageTile<CImage16> img;
        EXPECT_TRUE(img.Resize(90, 3));
        for (int x = 45; x < 90; ++x)
            for (int y = 0; y < 3; ++y) Put(img, x, y, TBpp16{60000});
        CFilterInfo info = Whole(90, 3);
        if (box) GaussBlurBox(&info, img, radius);
        else GaussBlur(&info, img, radius);
        std::vector<int> row;
        for (int x = 0; x < 90; ++x) row.push_back(Get(img, x, 1).v);
        return row;
    };
    EXPECT_EQ(blurred(8.99, true), blurred(8.99, false));
    EXPECT_NE(blurred(9.0, true), blurred(9.0, false));
    // Three boxes of half width 9 reach 27 pixels: beyond that the step is untouched.
    const std::vector<int> box = blurred(9.0, true);
    EXPECT_EQ(box[45 - 28], 0);
    EXPECT_EQ(box[45 + 27], 60000);
    EXPECT_GT(box[44], 0);
    EXPECT_LT(box[45], 60000);
}

} // namespace
} // namespace zelk::test
