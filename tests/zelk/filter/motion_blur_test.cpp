// Motion blur: a lone pixel drawn out into a line by the weights worked by hand,
// one axis for angles 0 and pi/2, flat and far areas, the selection, a cancel that
// leaves the layer as it was; and the prepared blur job.
#include "zelk/filter/motion_blur.h"

#include "zelk/filter/filter_info.h"
#include "zelk/filter/gauss_blur.h"
#include "tests/zelk/filter/cancel_util.h"
#include "tests/zelk/filter/filter_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zelk::test {
namespace {

constexpr double PI = 3.14159265358979323846;

// The weights w[k] = int(exp(-k^2 / (2 (0.33 n)^2)) x 100).
std::vector<uint64_t> Weights(int n)
{
    std::vector<uint64_t> w(size_t(n) + 1);
    for (int k = 0; k <= n; ++k)
        w[size_t(k)] = uint64_t(std::exp(-double(k) * k / (2 * (0.33 * n) * (0.33 * n))) * 100);
    return w;
}

// A lone opaque pixel becomes a line of 2 distance + 1 pixels of its colour; the
// output d pixels along takes the samples k with floor(k / 2) = -d.
TEST(MotionBlur, ALonePixelBecomesALineWhoseAlphaFallsWithTheWeights)
{
    for (double angle : {0.0, PI / 2}) {
        const double distance = 5;
        const int n = 10;
        const std::vector<uint64_t> w = Weights(n);
        uint64_t total = 0;
        for (int k = -n; k <= n; ++k) total += w[size_t(std::abs(k))];
        CImageTile<CImage32> img;
        ASSERT_TRUE(img.Resize(200, 200));
        Put(img, 100, 100, MakeBpp32(0xff3080c0u));
        CFilterInfo info;
        info.Set(img, nullptr);
        ASSERT_TRUE(MotionBlur(&info, img, distance, angle));
        const bool down = angle != 0;
        for (int d = -8; d <= 8; ++d) {
            uint64_t hit = 0;
            for (int k = -n; k <= n; ++k)
                if (int(std::floor(k / 2.0)) == -d) hit += w[size_t(std::abs(k))];
            const TBpp32 p = down ? Get(img, 100, 100 + d) : Get(img, 100 + d, 100);
            EXPECT_EQ(p.a, 255 * hit / total) << angle << " d " << d;
            // The colour reaches the whole line, even where the alpha truncates to 0.
            EXPECT_EQ((p.argb & 0xffffff) == 0x3080c0u, std::abs(d) <= 5) << angle << " d " << d;
            // Nothing beside the line.
            EXPECT_EQ((down ? Get(img, 101, 100 + d) : Get(img, 100 + d, 101)).argb, 0u);
        }
    }
}

// Angle 0 averages along rows only, pi/2 along columns only: stripes along the
// blur stay as they are, and a flat opaque colour stays, edges included.
TEST(MotionBlur, AnglesZeroAndAQuarterTurnBlurAlongOneAxis)
{
    for (double angle : {0.0, PI / 2}) {
        CImageTile<CImage32> img;
        CImageTile<CImage8> grey;
        ASSERT_TRUE(img.Resize(150, 150) && grey.Resize(150, 150));
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 150; ++x) {
                const int along = angle == 0 ? y : x;
                Put(img, x, y, MakeBpp32(0xff000000u | (uint32_t(along * 1234567) & 0xffffffu)));
                Put(grey, x, y, TBpp8{uint8_t(along * 37)});
            }
        CFilterInfo info;
        info.Set(img, nullptr);
        ASSERT_TRUE(MotionBlur(&info, img, 12, angle));
        ASSERT_TRUE(MotionBlur(&info, grey, 12, angle));
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 150; ++x) {
                const int along = angle == 0 ? y : x;
                ASSERT_EQ(Get(img, x, y).argb, 0xff000000u | (uint32_t(along * 1234567) & 0xffffffu));
                ASSERT_EQ(Get(grey, x, y).v, uint8_t(along * 37));
            }
    }
}

TEST(MotionBlur, FarTilesUnselectedPixelsAndShortDistancesStayUntouched)
{
    CImageTile<CImage8> img, mask;
    ASSERT_TRUE(img.Resize(1024, 256) && mask.Resize(1024, 256));
    for (int x = 0; x < 60; ++x) Put(img, x, 10, TBpp8{200});
    for (int x = 0; x < 30; ++x) Put(mask, x, 0, TBpp8{0});
    for (int x = 30; x < 1024; ++x) Put(mask, x, 0, TBpp8{255});
    CFilterInfo info;
    info.Set(img, nullptr);
    EXPECT_FALSE(MotionBlur(&info, img, 0.4, 1.0));
    EXPECT_FALSE(MotionBlur(&info, img, std::nan(""), 1.0));
    EXPECT_EQ(Get(img, 0, 11).v, 0);
    info.mask = &mask;
    // The mask selects only row 0, from column 30 on.
    ASSERT_TRUE(MotionBlur(&info, img, 12, PI / 2));
    EXPECT_EQ(Get(img, 10, 10).v, 200);
    EXPECT_EQ(Get(img, 10, 11).v, 0);
    EXPECT_EQ(Get(img, 10, 0).v, 0);
    EXPECT_GT(Get(img, 40, 0).v, 0);
    // Tiles more than one tile from content were never made.
    EXPECT_EQ(img.Tile(3, 0), nullptr);
    EXPECT_EQ(img.Tile(7, 1), nullptr);
}

// A cancel after the first batch: false, the layer as before.
TEST(MotionBlur, ACancelLeavesTheLayerAsItWas)
{
    ExpectCancelKeepsLayer(900, 700, [](CFilterInfo* info, CImageTile<CImage32>& img) {
        return MotionBlur(info, img, 3, 0.7);
    });
}

// The job blurs its private copy as the filter blurs the image, and hands tiles of
// one colour back flat.
TEST(FilterBlurSep, ThePreparedJobBlursAPrivateCopy)
{
    CImageTile<CImage32> img, direct, out;
    CImageTile<CImage8> mask, none8;
    ASSERT_TRUE(img.Resize(300, 200) && direct.Resize(300, 200) && mask.Resize(300, 200));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 150; ++x) {
            Put(img, x, y, MakeBpp32(0xff000000u | uint32_t(x * 3 + y * 5)));
            Put(direct, x, y, MakeBpp32(0xff000000u | uint32_t(x * 3 + y * 5)));
        }
    for (int y = 20; y < 120; ++y)
        for (int x = 10; x < 200; ++x) Put(mask, x, y, TBpp8{uint8_t(x)});
    CFilterBlurSep job;
    job.Prepare32(mask, 0, 0, img);
    ASSERT_TRUE(job.Execute(11.0));
    job.Done(none8, out);
    CFilterInfo info;
    info.Set(direct, 0, 0, mask, nullptr);
    ASSERT_TRUE(GaussBlurBox(&info, direct, 11.0));
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 300; x += 3) {
            // Handing back cleans the colour of transparent pixels.
            const TBpp32 want = Get(direct, x, y);
            ASSERT_EQ(Get(out, x, y).argb, want.a ? want.argb : 0u) << x << "," << y;
        }
    EXPECT_EQ(Get(img, 100, 50).argb, 0xff000000u | uint32_t(100 * 3 + 50 * 5));
    EXPECT_EQ(out.Tile(2, 1), nullptr);
    EXPECT_EQ(none8.Width(), 0);
}

} // namespace
} // namespace zelk::test
