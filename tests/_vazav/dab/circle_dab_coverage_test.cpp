// A tiled dab covers the disc it is given: its total coverage is the disc's area,
// pixels well inside are full, pixels well outside untouched, and rim pixels carry
// the fraction of the pixel that the disc covers.
#include "_vazav/dab/circle_dab_core.h"
#include "tests/_vazav/dab/circle_core_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The area of pixel (x, y) inside the disc, by a 64 x 64 lattice of pixel-centred
// sample points: exact to within 1/64 of a pixel side along the rim.
double PixelArea(double cx, double cy, double r, int x, int y)
{
    int inside = 0;
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i) {
            const double dx = x + (i + 0.5) / 64 - cx, dy = y + (j + 0.5) / 64 - cy;
            inside += dx * dx + dy * dy < r * r;
        }
    return inside / 4096.0;
}

// The dab at full strength into an empty 16-bit image: each pixel then holds its
// coverage x 65535.
void Coverage(CImageTile<CImage16>& img, const CCirclePos& pos, int grid, bool antiAlias,
              int w = 640, int h = 640)
{
    img.Resize(w, h);
    CCircleInfo<TBpp16> ci = Dab(TBpp16{65535}, 65535, antiAlias);
    ci.sampleScale = grid;
    EXPECT_TRUE(FillCircleTiled(&ci, &img, &pos, nullptr, nullptr));
}

struct AreaCase {
    double x, y, r;
    // Allowed error, as the width of a ring at the rim in pixels.
    double ring;
};

// Small dabs sample a 4 x 4 grid about a centre snapped to quarter pixels; dabs of
// radius 50 and more test whole pixels against the truncated radius and ramp the
// last pixel, so they may lose up to one and a half pixel rings.
TEST(CircleDabCoverage, AreaIsPiRSquared)
{
    const AreaCase cases[] = {
        {100.37, 90.81, 5.3, 0.3},   {130.5, 127.2, 20.7, 0.3}, {255.9, 256.1, 49.5, 0.3},
        {300.25, 310.6, 75.25, 1.5}, {320.3, 300.7, 180.6, 1.5}, {333.3, 318.2, 299.9, 1.5},
    };
    for (const AreaCase& c : cases) {
        CImageTile<CImage16> img;
        Coverage(img, {c.x, c.y, c.r}, 4, true);
        double area = 0;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) area += Get(img, x, y).v / 65535.0;
        const double want = kPi * c.r * c.r;
        EXPECT_NEAR(area, want, 2 * kPi * c.r * c.ring) << "r = " << c.r;
    }
}

// With a 16 x 16 grid and a centre and radius on eighths nothing is snapped: every
// pixel's coverage is the sampled share of the true disc, within a sixteenth plus
// rounding.
TEST(CircleDabCoverage, RimPixelsCarryTheirCoveredShare)
{
    const CCirclePos dabs[] = {{60.375, 70.625, 7.375}, {200.5, 130.125, 33.75}};
    for (const CCirclePos& d : dabs) {
        CImageTile<CImage16> img;
        Coverage(img, d, 16, true, 400, 300);
        int rim = 0;
        for (int y = int(d.y - d.radius) - 2; y <= int(d.y + d.radius) + 2; ++y)
            for (int x = int(d.x - d.radius) - 2; x <= int(d.x + d.radius) + 2; ++x) {
                const double want = PixelArea(d.x, d.y, d.radius, x, y);
                const double got = Get(img, x, y).v / 65535.0;
                EXPECT_NEAR(got, want, 0.08) << x << ", " << y << " r = " << d.radius;
                rim += want > 0 && want < 1;
            }
        EXPECT_GT(rim, 20);
    }
}

// Large dabs: two pixels inside the rim everything is full, two pixels outside
// nothing is touched, and the coverage falls as the distance grows.
TEST(CircleDabCoverage, LargeDabRimIsFullInsideAndEmptyOutside)
{
    const CCirclePos d{310.4, 290.7, 240.3};
    CImageTile<CImage16> img;
    Coverage(img, d, 4, true);
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const double dist = std::hypot(x + 0.5 - d.x, y + 0.5 - d.y);
            const uint32_t v = Get(img, x, y).v;
            if (dist < d.radius - 2) {
                ASSERT_EQ(v, 65535u) << x << ", " << y;
            } else if (dist > d.radius + 2) {
                ASSERT_EQ(v, 0u) << x << ", " << y;
            }
        }
    // Along a ray to the right the values never rise.
    uint32_t last = 65535;
    for (int x = int(d.x); x < 640; ++x) {
        const uint32_t v = Get(img, x, int(d.y)).v;
        EXPECT_LE(v, last) << x;
        last = v;
    }
}

// Without anti-aliasing a large dab is hard: every pixel is full or untouched.
TEST(CircleDabCoverage, HardDabHasNoPartialPixels)
{
    for (const double r : {20.3, 150.6}) {
        const CCirclePos d{300.3, 310.8, r};
        CImageTile<CImage16> img;
        Coverage(img, d, 4, false);
        double area = 0;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                const uint32_t v = Get(img, x, y).v;
                ASSERT_TRUE(v == 0 || v == 65535) << x << ", " << y;
                area += v / 65535.0;
            }
        EXPECT_NEAR(area, kPi * r * r, 2 * kPi * r * 1.0) << r;
    }
}

} // namespace
