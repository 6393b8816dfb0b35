// FillCircleSimple: whole pixel spans, each row measured at its top edge.
#include "_vazav/dab/circle_dab_core.h"
#include "tests/_vazav/dab/circle_core_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

// The span of row y by the rule, straight from the geometry: x - h .. x + h with
// h = sqrt(r^2 - (y - cy)^2), both ends truncated; false for no span.
bool ExpectedSpan(double cx, double cy, double r, int y, int* x0, int* x1)
{
    const double s = r * r - (y - cy) * (y - cy);
    if (s <= 0) return false;
    *x0 = int(std::trunc(cx - std::sqrt(s)));
    *x1 = int(std::trunc(cx + std::sqrt(s)));
    return true;
}

// The bits set on one row, as the list of their columns.
std::vector<int> RowBits(CImageTile<CImage1>& img, int y)
{
    std::vector<int> xs;
    for (int x = 0; x < img.Width(); ++x)
        if (Get(img, x, y).v) xs.push_back(x);
    return xs;
}

TEST(CircleSimpleFill, HandWorkedSpans)
{
    CImageTile<CImage1> img;
    img.Resize(40, 30);
    CCircleInfo<TBpp1> ci;
    ci.color.v = 1;
    ci.opacity = 0; // not used: 1-bit spans are drawn at 255
    const CCirclePos d{10.5, 10.5, 1};
    ASSERT_TRUE(FillCircleSimple(&ci, &img, &d));
    EXPECT_TRUE(RowBits(img, 9).empty());
    EXPECT_EQ(RowBits(img, 10), (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(RowBits(img, 11), (std::vector<int>{9, 10, 11}));
    EXPECT_TRUE(RowBits(img, 12).empty());

    // Radius 0.5: the one row has s = 0, so nothing, yet the box lies on the image.
    CImageTile<CImage1> none;
    none.Resize(40, 30);
    const CCirclePos tiny{10.5, 10.5, 0.5};
    EXPECT_TRUE(FillCircleSimple(&ci, &none, &tiny));
    for (int y = 0; y < 30; ++y) EXPECT_TRUE(RowBits(none, y).empty()) << y;
}

// Larger dabs, also across tile borders and cut by the image edges.
TEST(CircleSimpleFill, SpansFollowTheRule)
{
    const CCirclePos dabs[] = {{60.3, 50.8, 17.6}, {127.5, 128.2, 40.3}, {3.2, 20.5, 9.4},
                               {195.7, 140.4, 12.2}, {-4.5, 70.3, 8.1}};
    for (const CCirclePos& d : dabs) {
        CImageTile<CImage1> img;
        img.Resize(200, 150);
        CCircleInfo<TBpp1> ci;
        ci.color.v = 1;
        ASSERT_TRUE(FillCircleSimple(&ci, &img, &d));
        for (int y = 0; y < 150; ++y) {
            std::vector<int> want;
            int x0, x1;
            if (y >= std::floor(d.y - d.radius) && y < std::ceil(d.y + d.radius) &&
                ExpectedSpan(d.x, d.y, d.radius, y, &x0, &x1))
                for (int x = std::max(x0, 0); x <= std::min(x1, 199); ++x) want.push_back(x);
            EXPECT_EQ(RowBits(img, y), want) << d.x << ", " << d.y << ", " << d.radius << " row " << y;
        }
    }
}

// 8-bit spans blend at the opacity; with the maximum flag they only raise pixels.
TEST(CircleSimpleFill, OpacityAndMaximumRule)
{
    for (const bool maxBlend : {false, true}) {
        CImageTile<CImage8> img;
        img.Resize(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) Set(img, x, y, TBpp8{uint8_t(x < 32 ? 40 : 220)});
        CCircleInfo<TBpp8> ci = Dab(TBpp8{200}, 128, false);
        ci.maxBlend = maxBlend;
        const CCirclePos d{32, 32, 10};
        ASSERT_TRUE(FillCircleSimple(&ci, &img, &d));
        for (const int x : {25, 40}) {
            const uint32_t old = x < 32 ? 40 : 220;
            const uint32_t want = maxBlend ? std::max(old, Div255(200 * 128))
                                           : Div255(200 * 128 + old * (255 - 128));
            EXPECT_EQ(Get(img, x, 32).v, want) << x << " max " << maxBlend;
        }
        EXPECT_EQ(Get(img, 31, 21).v, 40) << "outside";
    }
}

TEST(CircleSimpleFill, OffTheImageReturnsFalse)
{
    CImageTile<CImage1> img;
    img.Resize(50, 50);
    CCircleInfo<TBpp1> ci;
    ci.color.v = 1;
    const CCirclePos misses[] = {{-20, 10, 5}, {10, 80, 5}, {10, 10, 0}, {10, 10, INFINITY}};
    for (const CCirclePos& d : misses) EXPECT_FALSE(FillCircleSimple(&ci, &img, &d));
    for (int y = 0; y < 50; ++y) EXPECT_TRUE(RowBits(img, y).empty());
}

} // namespace
