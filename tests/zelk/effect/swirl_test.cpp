/*
 * Checks the swirl filter by its geometry: no turn outside the inscribed circle, half the angle at
 * half the radius, and colours weighed by alpha when they are blended. The tests compare the
 * result with a second copy of the same test image or measure where a small dot ends up, using
 * both the in-place and the two-image form of FilterSwirl.
 */
#include "zelk/effect/swirl.h"

#include "tests/zelk/filter/filter_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace zelk;
using zelk::test::At;
using zelk::test::PatternPixel;
using zelk::test::Put;

namespace {

// Opaque pixels of every colour, spread over several tiles.
void Busy(CImageTile<CImage32>& img, int w, int h)
{
    // The tests rely on two calls with the same size giving equal images, so that one can stand
    // for the original after the other is swirled.
    ASSERT_TRUE(img.Resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TBpp32 p = PatternPixel<TBpp32>(3, x, y);
            p.a = 255;
            Put(img, x, y, p);
        }
}

TEST(Swirl, AngleZeroGivesTheImageBack)
{
    CImageTile<CImage32> img, copy;
    Busy(img, 300, 170);
    Busy(copy, 300, 170);
    FilterSwirl(nullptr, img, 0.0);
    for (int y = 0; y < 170; ++y)
        for (int x = 0; x < 300; ++x) {
            const TBpp32 got = At(img, x, y), want = At(copy, x, y);
            ASSERT_EQ(got.a, 255);
            // One level of difference in a colour channel is allowed for rounding in the
            // resampling; alpha gets no such allowance.
            ASSERT_LE(std::abs(got.r - want.r), 1) << x << "," << y;
            ASSERT_LE(std::abs(got.g - want.g), 1) << x << "," << y;
            ASSERT_LE(std::abs(got.b - want.b), 1) << x << "," << y;
        }
}

TEST(Swirl, OutsideTheInscribedCircleNothingMoves)
{
    const int w = 64;
    CImageTile<CImage32> img, copy;
    Busy(img, w, w);
    Busy(copy, w, w);
    FilterSwirl(nullptr, img, 2.0);
    int inside_changed = 0;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            // Measured from (32, 32) with a radius of 32: pixel (0, 32) lies at exactly 32, counts
            // as outside and must match exactly.
            const double d = std::hypot(x - w / 2.0, y - w / 2.0);
            if (d >= w / 2.0) ASSERT_EQ(At(img, x, y).argb, At(copy, x, y).argb) << x << "," << y;
            else inside_changed += At(img, x, y).argb != At(copy, x, y).argb;
        }
    // The circle covers about 3217 of the 4096 pixels, and more than 2048 must change, so a filter
    // that did nothing would fail.
    EXPECT_GT(inside_changed, w * w / 2);
}

// The alpha-weighted centre of a 3 x 3 opaque dot at half the radius right of the
// centre, after the swirl.
template <class T, class P>
void DotCentre(double angle, P ink, double* cx, double* cy)
{
    const int w = 100;
    CImageTile<T> img;
    ASSERT_TRUE(img.Resize(w, w));
    // Columns 74 to 76 and rows 49 to 51 centre the dot on (75, 50), 25 pixels from the middle of
    // a circle of radius 50.
    for (int y = 49; y <= 51; ++y)
        for (int x = 74; x <= 76; ++x) Put(img, x, y, ink);
    CImageTile<T> dst;
    ASSERT_TRUE(dst.Resize(w, w));
    FilterSwirl(nullptr, img, dst, angle);
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            const auto p = At(dst, x, y);
            double a;
            if constexpr (sizeof(p) == 4) a = p.a;
            else a = p.v;
            sum += a;
            sx += a * x;
            sy += a * y;
        }
    // Guards the divisions below. The ASSERT macros need a function that returns void, so the
    // results go out through pointers.
    ASSERT_GT(sum, 0);
    *cx = sx / sum;
    *cy = sy / sum;
}

TEST(Swirl, DotAtHalfRadiusTurnsByHalfTheAngleCounterClockwise)
{
    // For angle 1.0 the dot turns by 0.5 radians, to about (50 + 25 * 0.878, 50 - 25 * 0.479) =
    // (71.9, 38.0).
    for (double angle : {1.0, -1.0, 2.5}) {
        // Radius 50 about (50, 50); the dot sits at (75, 50).
        const double ex = 50 + 25 * std::cos(-angle / 2), ey = 50 + 25 * std::sin(-angle / 2);
        double x, y;
        DotCentre<CImage32>(angle, MakeBpp32(0xFF204080), &x, &y);
        EXPECT_NEAR(x, ex, 1.0) << angle;
        EXPECT_NEAR(y, ey, 1.0) << angle;
        // Counter-clockwise on screen: a positive angle lifts the dot (y down).
        EXPECT_EQ(y < 50, angle > 0) << angle;
        DotCentre<CImage8>(angle, TBpp8{255}, &x, &y);
        EXPECT_NEAR(x, ex, 1.0) << "8-bit " << angle;
        EXPECT_NEAR(y, ey, 1.0) << "8-bit " << angle;
    }
}

TEST(Swirl, TransparentSurroundLendsNoColour)
{
    // A red disc on transparency: swirled pixels are red at whatever alpha.
    const int w = 90;
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(w, w));
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x)
            if (std::hypot(x - 45.0, y - 30.0) < 12) Put(img, x, y, MakeBpp32(0xFFFF0000));
    FilterSwirl(nullptr, img, 1.5);
    int red = 0;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            const TBpp32 p = At(img, x, y);
            if (p.a == 0) continue;
            // Blending without alpha weights would mix in the black of the empty pixels and darken
            // the edge of the disc.
            ASSERT_EQ(p.argb & 0xFFFFFF, 0xFF0000u) << x << "," << y;
            ++red;
        }
    // The disc has about 452 pixels, so more than 300 must remain for the colour check to mean
    // something.
    EXPECT_GT(red, 300);
}

} // namespace
