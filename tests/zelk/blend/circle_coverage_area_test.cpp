// The total coverage of an anti-aliased dab is its area.
//
// A white dab at full opacity into an empty 8-bit image leaves each pixel's coverage
// (0 .. 255) as its value, so the sum of the values / 255 measures the area. The
// rule loses area in two known ways: the sampled radius is trunc(m r) / m, up to one
// sample unit less than r, and each sampled coverage is floored to a 255th. So:
//   |area - pi r'^2| <= 1.25 + 0.05 r     with r' = trunc(m r) / m, and
//   |area - pi r^2|  <= 2 pi r / m + 1.25 + 0.05 r.
// Both hold for the tiled span path (corners in eighths) and the plain-image filler
// (corners in 32nds), for sub-pixel centres and radii from half a pixel to 1000.
#include "zelk/blend/circle_fill.h"
#include "zelk/blend/plain_circle_fill.h"

#include "tests/zelk/blend/circle_dab_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct AreaCase {
    double radius;
    int sampleScale;
};

// Sub-pixel offsets of the centre from a pixel corner.
const double kOffsets[][2] = {{0.0, 0.0}, {0.5, 0.5}, {0.3, 0.7}, {0.125, 0.875}, {0.93, 0.06}};

// The summed coverage of a white dab at full opacity, through the tiled span path or
// the plain-image filler.
double Area(bool tiled, double r, int m, double fx, double fy)
{
    const int side = int(2 * r) + 8;
    CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 255, true);
    ci.sampleScale = m;
    const CCirclePos pos{side / 2 + fx, side / 2 + fy, r};
    double sum = 0;
    if (tiled) {
        CImageTile<CImage8> img;
        img.Resize(side, side);
        EXPECT_TRUE(FillCircle_Auto(&ci, &img, &pos, nullptr));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) sum += Get(img, x, y).v;
    } else {
        CImage8 img(side, side);
        img.Fill(TBpp8{0});
        EXPECT_TRUE(FillCircle(&ci, &img, &pos));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) sum += img.PixelGet(x, y).v;
    }
    return sum / 255;
}

class CircleCoverageArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(CircleCoverageArea, SumOfCoverageIsTheDiscArea)
{
    const double r = GetParam().radius;
    const int m = GetParam().sampleScale;
    const double sampled = std::trunc(m * r) / m;
    const double tight = 1.25 + 0.05 * r;
    const double loose = 2 * kPi * r / m + tight;
    for (const auto& o : kOffsets) {
        for (const bool tiled : {true, false}) {
            // The largest plain images are left to the tiled path.
            if (!tiled && r > 300) continue;
            const double area = Area(tiled, r, m, o[0], o[1]);
            EXPECT_NEAR(area, kPi * sampled * sampled, tight)
                << "r " << r << " m " << m << " offset " << o[0] << ", " << o[1] << " tiled " << tiled;
            EXPECT_NEAR(area, kPi * r * r, loose) << "r " << r << " m " << m;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Radii, CircleCoverageArea,
    ::testing::Values(AreaCase{0.5, 4}, AreaCase{0.75, 5}, AreaCase{1.0, 4}, AreaCase{1.5, 5},
                      AreaCase{2.0, 4}, AreaCase{2.5, 5}, AreaCase{3.0, 4}, AreaCase{3.01, 4},
                      AreaCase{4.7, 4}, AreaCase{7.3, 5}, AreaCase{10.0, 4}, AreaCase{31.4, 4},
                      AreaCase{64.0, 5}, AreaCase{100.0, 4}, AreaCase{255.99, 4},
                      AreaCase{256.0, 5}, AreaCase{500.0, 4}, AreaCase{1000.0, 5}));

// A hard-edged dab writes whole pixels only, and about as many as the disc covers.
TEST(CircleCoverageArea, HardEdgedDabWritesWholePixels)
{
    for (const double r : {5.3, 40.0, 333.3}) {
        const int side = int(2 * r) + 8;
        CImageTile<CImage8> img;
        img.Resize(side, side);
        CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 255, false);
        const CCirclePos pos{side / 2 + 0.37, side / 2 + 0.81, r};
        ASSERT_TRUE(FillCircle_Auto(&ci, &img, &pos, nullptr));
        int count = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int v = Get(img, x, y).v;
                ASSERT_TRUE(v == 0 || v == 255);
                count += v == 255;
            }
        EXPECT_NEAR(count, kPi * r * r, 2 * kPi * r / 4 + 1.25 + 0.05 * r) << r;
    }
}

} // namespace
