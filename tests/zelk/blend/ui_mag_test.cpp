// Interface images brought to the interface magnification.
#include "zelk/blend/ui_mag.h"
#include "zelk/core/vazav.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zelk;

namespace {

// Each test sets the interface magnification, runs ApplyUIMag or ApplyUIMagKeyed in place on a
// small image, and checks the new size and pixels. The magnification is state shared through
// CVazav, so this guard sets it back to 1.0 when its scope ends, also when a failed ASSERT returns
// early.
struct NMagGuard {
    explicit NMagGuard(double m) { CVazav::SetUIMag(m); }
    ~NMagGuard() { CVazav::SetUIMag(1.0); }
};

CImage32 Quadrants()
{
    CImage32 img(2, 2);
    const uint32_t c[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) *img.PixelAddress(x, y) = MakeBpp32(c[y * 2 + x]);
    return img;
}

} // namespace

TEST(UIMag, SizesFollowTheMagnificationRoundedUp)
{
    struct Case {
        double mag;
        int w, h, outW, outH;
    };
    // Each side is the product rounded up: 3 by 5 at 1.5 is 4.5 by 7.5 and becomes 5 by 8. At 0.1
    // a side of 5 comes to 0.5 and still yields one pixel, so an image does not vanish.
    const Case cases[] = {
        {1.25, 16, 16, 20, 20}, {1.5, 3, 5, 5, 8}, {0.5, 16, 10, 8, 5}, {3.0, 4, 1, 12, 3}, {0.1, 5, 5, 1, 1},
    };
    for (const Case& k : cases) {
        NMagGuard guard(k.mag);
        CImage32 img(k.w, k.h);
        img.Fill(MakeBpp32(0xFF336699u));
        ASSERT_TRUE(ApplyUIMag(&img)) << k.mag;
        EXPECT_EQ(img.Width(), k.outW) << k.mag;
        EXPECT_EQ(img.Height(), k.outH) << k.mag;
        // A flat image stays flat under an area-coverage resample.
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x)
                ASSERT_EQ(img.PixelAddress(x, y)->argb, 0xFF336699u) << k.mag << " at " << x << "," << y;
    }
}

TEST(UIMag, DoublingRepeatsEachPixelAndOneLeavesTheImage)
{
    {
        NMagGuard guard(2.0);
        CImage32 img = Quadrants();
        ASSERT_TRUE(ApplyUIMag(&img));
        ASSERT_EQ(img.Width(), 4);
        ASSERT_EQ(img.Height(), 4);
        const CImage32 src = Quadrants();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(img.PixelAddress(x, y)->argb, const_cast<CImage32&>(src).PixelAddress(x / 2, y / 2)->argb)
                    << x << "," << y;
    }
    CVazav::SetUIMag(1.0);
    CImage32 same = Quadrants();
    // An unchanged pixel address shows that a magnification of 1 keeps the same buffer instead of
    // copying the image.
    const TBpp32* before = same.PixelAddress(0, 0);
    EXPECT_TRUE(ApplyUIMag(&same));
    EXPECT_EQ(same.Width(), 2);
    EXPECT_EQ(same.PixelAddress(0, 0), before);
    EXPECT_EQ(same.PixelAddress(1, 1)->argb, 0xFFFFFFFFu);
    // A null image counts as nothing to do, not as a failure.
    EXPECT_TRUE(ApplyUIMag(nullptr));
}

// A key-coloured picture at an odd magnification keeps only its own colours: no pixel
// becomes a blend of the key and the picture.
TEST(UIMag, KeyedPicturesKeepTheirExactColours)
{
    for (double mag : {1.1, 1.25, 1.5, 2.0, 0.75}) {
        NMagGuard guard(mag);
        CImage32 img = Quadrants();
        ASSERT_TRUE(ApplyUIMagKeyed(&img)) << mag;
        // The keyed form rounds up too: at 1.1 a side of 2 becomes 3, at 0.75 it stays 2.
        EXPECT_EQ(img.Width(), int(std::ceil(2 * mag))) << mag;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                const uint32_t c = img.PixelAddress(x, y)->argb;
                EXPECT_TRUE(c == 0xFFFF0000u || c == 0xFF00FF00u || c == 0xFF0000FFu || c == 0xFFFFFFFFu)
                    << mag << " at " << x << "," << y << ": " << std::hex << c;
            }
    }
}
