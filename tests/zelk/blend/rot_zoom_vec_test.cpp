// The vector forms of the bilinear rotate-zoom walk give the scalar walk's pixels at
// every level the processor has: turns, mirrors, zooms, odd sizes, lookups across the
// source's edges and mappings that leave the 32-bit range.
#include "zelk/blend/rot_zoom.h"

#include "tests/zelk/pixel_test_util.h"
#include "zelk/core/cpu_features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace zelk;

namespace {

// Patches of one colour (the four-equal copy, alpha kept) beside noise of every alpha
// (the mix, alpha 255), so that both sides of a block show.
void Paint(CImage32& img, int seed)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const bool patch = ((x / 5) + (y / 4)) % 3 == 0;
            const TBpp32 p = patch ? MakeBpp32(0x00000000u + uint32_t((x / 5) * 0x010203))
                                   : test::PatternPixel<TBpp32>(seed, x, y);
            img.PixelSet(x, y, p);
        }
}

struct VecCase {
    const char* name;
    int sw, sh, dw, dh;
    double degrees, scale, fx, fy;
    int cx, cy;
};

const VecCase kCases[] = {
    {"Unturned", 37, 23, 41, 29, 0, 1, 1, 1, 18, 11},
    // One source pixel per destination pixel, read in whole blocks: the rows' origin
    // off the pixel grid (fy moves it), the source ending inside a block on either side,
    // and the quarter turn back whose columns step one pixel along the source's rows.
    {"UnturnedOffGrid", 37, 23, 41, 29, 0, 1, 1, 0.7, 18, 11},
    {"UnturnedOffGridWide", 61, 23, 83, 29, 0, 1, 1, 0.7, 27, 11},
    {"QuarterBackOffGrid", 37, 23, 41, 29, -90, 1, 1, 0.7, 18, 11},
    {"Turn30", 37, 23, 41, 29, 30, 1, 1, 1, 18, 11},
    {"Quarter", 37, 23, 41, 29, 90, 1, 1, 1, 18, 11},
    {"Half", 37, 23, 41, 29, 180, 1, 1, 1, 18, 11},
    {"Mirrored", 37, 23, 41, 29, 0, 1, -1, 1, 18, 11},
    {"MirroredTurn30", 37, 23, 41, 29, 30, 2.7, -1, 1, 18, 11},
    {"Shrink03", 53, 47, 33, 31, 30, 0.3, 1, 1, 26, 23},
    {"Shrink03Quarter", 53, 47, 33, 31, 90, 0.3, 1, 1, 26, 23},
    {"Zoom27", 19, 17, 67, 45, 30, 2.7, 1, 1, 9, 8},
    {"Zoom27Half", 19, 17, 67, 45, 180, 2.7, 1, 1, 9, 8},
    {"Stretched", 31, 29, 43, 37, 30, 1, 1.5, 0.75, 15, 14},
    // Shallow runs read from one register of each source row they cross: runs of up
    // to sixteen columns and seven rows, just beyond either (the pair loads), backwards,
    // mirrored, and zoomed in far.
    {"Turn10", 61, 47, 67, 51, 10, 1, 1, 1, 30, 23},
    {"Turn17Zoom11", 61, 47, 67, 51, 17.2, 1.1, 1, 1, 30, 23},
    {"Turn20", 61, 47, 67, 51, 20, 1, 1, 1, 30, 23},
    {"Turn22Zoom11", 61, 47, 67, 51, 22, 1.1, 1, 1, 30, 23},
    {"Turn197Zoom11", 61, 47, 67, 51, 197.2, 1.1, 1, 1, 30, 23},
    {"Turn340Zoom13", 61, 47, 67, 51, 340, 1.3, 1, 1, 30, 23},
    {"MirroredTurn17Zoom11", 61, 47, 67, 51, 17.2, 1.1, -1, 1, 30, 23},
    {"Turn75Zoom5", 61, 47, 67, 51, 75, 5, 1, 1, 30, 23},
    // Runs whose every lookup lies inside crossing an odd and an even number of rows
    // (their own rows and the rows below): five or six at 12 degrees, six or seven at
    // 19.3, forwards, backwards, and up the source; the last line and column leave a
    // part block.
    {"InsideTurn12", 131, 97, 99, 71, 12, 1, 1, 1, 65, 48},
    {"InsideTurn19", 131, 97, 99, 71, 19.3, 1.01, 1, 1, 65, 48},
    {"InsideTurn192", 131, 97, 99, 71, 192, 1, 1, 1, 65, 48},
    {"InsideTurn340", 131, 97, 99, 71, 340.7, 1.01, 1, 1, 65, 48},
    // Zoomed out, unturned or nearly: sixteen lookups of one row pair spread over
    // sixteen to thirty columns (read from two registers of each row), just beyond that
    // (the pair loads), mirrored, off the pixel grid, and a slight turn whose runs
    // cross a row now and then; the centre near an edge leaves some runs partly outside.
    {"Shrink099", 131, 47, 99, 31, 0, 0.99, 1, 1, 65, 23},
    {"Shrink075", 131, 47, 99, 31, 0, 0.75, 1, 1, 65, 23},
    {"Shrink052", 131, 47, 61, 31, 0, 0.52, 1, 1, 65, 23},
    {"Shrink050", 131, 47, 61, 31, 0, 0.5, 1, 1, 65, 23},
    {"Shrink049", 131, 47, 61, 31, 0, 0.49, 1, 1, 65, 23},
    {"MirroredShrink075", 131, 47, 99, 31, 0, 0.75, -1, 1, 65, 23},
    {"Shrink075OffGrid", 131, 47, 99, 31, 0, 0.75, 1, 0.7, 65, 23},
    {"Turn05Shrink08", 131, 47, 99, 31, 0.5, 0.8, 1, 1, 65, 23},
    {"Shrink075NearEdge", 131, 47, 99, 31, 0, 0.75, 1, 1, 20, 3},
    // Steep runs read from the block's source turned over its diagonal: forwards,
    // backwards, up the source and mirrored, and zoomed in so far that the turned box
    // is just under, at and just over sixteen pixels a side.
    {"SteepTurn74", 131, 97, 99, 71, 74.5, 1.1, 1, 1, 65, 48},
    {"SteepTurn106", 131, 97, 99, 71, 105.5, 1.1, 1, 1, 65, 48},
    {"SteepTurn254", 131, 97, 99, 71, 254.5, 1.1, 1, 1, 65, 48},
    {"SteepTurn286", 131, 97, 99, 71, 285.5, 1.1, 1, 1, 65, 48},
    {"MirroredSteepTurn74", 131, 97, 99, 71, 74.5, 1.1, -1, 1, 65, 48},
    {"SteepTurn80Zoom49", 61, 47, 67, 51, 80, 4.9, 1, 1, 30, 23},
    {"SteepTurn80Zoom53", 61, 47, 67, 51, 80, 5.3, 1, 1, 30, 23},
    {"SteepTurn80Zoom57", 61, 47, 67, 51, 80, 5.7, 1, 1, 30, 23},
    // Centres at and beyond the edges: whole blocks and parts of blocks outside.
    {"CornerCentre", 37, 23, 41, 29, 30, 1, 1, 1, 0, 0},
    {"FarCentre", 37, 23, 41, 29, 30, 1, 1, 1, 60, -20},
    {"TwoByTwo", 2, 2, 17, 13, 30, 0.3, 1, 1, 1, 1},
    {"OneRow", 29, 1, 17, 13, 0, 1, 1, 1, 14, 0},
    {"Tall", 7, 131, 131, 9, 89, 1, 1, 1, 3, 65},
    // Positions beyond the 32-bit range: the rows that leave it stay scalar.
    {"TinyScale", 37, 23, 41, 29, 30, 1e-4, 1, 1, 18, 11},
    {"FarOrigin", 37, 23, 41, 29, 30, 1, 1, 1, 40000, 11},
    // Steps of 2^32 and one pixel, the centre 2^31 on: cut to 32 bits, positions would
    // walk across the source.
    {"WrappingSteps", 37, 23, 17, 13, 0, 1.0 / 65537, 1, 1, 32786, 32779},
};

class RotZoomVecLevels : public ::testing::TestWithParam<VecCase> {};

TEST_P(RotZoomVecLevels, EveryLevelDrawsTheScalarPixels)
{
    const VecCase& c = GetParam();
    CImage32 src(c.sw, c.sh);
    Paint(src, c.sw * 31 + c.sh);
    const CVector2<double> factor{c.fx, c.fy};
    const double angle = c.degrees * M_PI / 180.0;
    // The whole destination and a part given upwards and leftwards from inside.
    const int rects[][4] = {{0, 0, c.dw, c.dh}, {c.dw - 2, c.dh - 1, -(c.dw - 5), -(c.dh - 4)}};
    for (const auto& r : rects) {
        CImage32 expected(c.dw, c.dh);
        expected.Fill(MakeBpp32(0x12345678u));
        detail::BltRotZoom32AtLevel(TCpuLevel::Scalar, &expected, &src, angle, c.scale, true, &factor, r[0],
                                    r[1], r[2], r[3], c.cx, c.cy);
        for (TCpuLevel level : {TCpuLevel::Sse41, TCpuLevel::Avx2, TCpuLevel::Avx512}) {
            if (int(level) > int(DetectedCpuLevel())) continue;
            CImage32 got(c.dw, c.dh);
            got.Fill(MakeBpp32(0x12345678u));
            detail::BltRotZoom32AtLevel(level, &got, &src, angle, c.scale, true, &factor, r[0], r[1], r[2],
                                        r[3], c.cx, c.cy);
            int wrong = 0;
            for (int y = 0; y < c.dh; ++y)
                for (int x = 0; x < c.dw; ++x)
                    if (got.PixelGet(x, y).argb != expected.PixelGet(x, y).argb && wrong++ < 3)
                        ADD_FAILURE() << CpuLevelName(level) << " at " << x << "," << y << ": " << std::hex
                                      << got.PixelGet(x, y).argb << " not " << expected.PixelGet(x, y).argb;
            EXPECT_EQ(wrong, 0) << CpuLevelName(level) << " rect " << r[0] << "," << r[1];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RotZoomVecLevels, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Long rows at many turns: every block position and every fraction pair occurs, and
// the blit through the chosen level matches the scalar one.
TEST(RotZoomVecLevels, ManyTurnsOfALargeImage)
{
    CImage32 src(203, 157);
    Paint(src, 7);
    for (int step = 0; step < 24; ++step) {
        const double angle = step * (2 * M_PI / 24) + 0.01;
        const double scale = 0.45 + 0.2 * (step % 7);
        CImage32 expected(211, 149), got(211, 149);
        expected.Fill(TBpp32{0});
        got.Fill(TBpp32{0});
        detail::BltRotZoom32AtLevel(TCpuLevel::Scalar, &expected, &src, angle, scale, true, nullptr, 0, 0,
                                    211, 149, 101, 78);
        BltRotZoom32(&got, &src, angle, scale, true, nullptr, 101, 78);
        int wrong = 0;
        for (int y = 0; y < 149; ++y)
            for (int x = 0; x < 211; ++x) wrong += got.PixelGet(x, y).argb != expected.PixelGet(x, y).argb;
        EXPECT_EQ(wrong, 0) << "step " << step << " at " << CpuLevelName(CpuLevel());
    }
}

} // namespace

// Parts narrower than a block and parts a few pixels past whole blocks, as a stroke's
// small repairs of the view ask for: the narrower levels' blocks and the last block
// drawn back over filled pixels give the scalar walk's pixels, and no pixel beside
// the part changes.
TEST(RotZoomVecLevels, NarrowPartsDrawTheScalarPixels)
{
    CImage32 src(97, 89);
    Paint(src, 11);
    const struct {
        double degrees, scale;
    } views[] = {{0, 0.96}, {0, 1}, {0, 3.1}, {30, 0.96}, {-90, 1.2}};
    for (const auto& view : views) {
        const double angle = view.degrees * M_PI / 180.0;
        for (int width = 1; width <= 37; ++width) {
            const int x = 5 + width % 3, y = 3, height = 1 + width % 7;
            CImage32 expected(61, 23);
            expected.Fill(MakeBpp32(0x12345678u));
            detail::BltRotZoom32AtLevel(TCpuLevel::Scalar, &expected, &src, angle, view.scale, true, nullptr,
                                        x, y, width, height, 48, 44);
            for (TCpuLevel level : {TCpuLevel::Sse41, TCpuLevel::Avx2, TCpuLevel::Avx512}) {
                if (int(level) > int(DetectedCpuLevel())) continue;
                CImage32 got(61, 23);
                got.Fill(MakeBpp32(0x12345678u));
                detail::BltRotZoom32AtLevel(level, &got, &src, angle, view.scale, true, nullptr, x, y, width,
                                            height, 48, 44);
                int wrong = 0;
                for (int py = 0; py < 23; ++py)
                    for (int px = 0; px < 61; ++px)
                        wrong += got.PixelGet(px, py).argb != expected.PixelGet(px, py).argb;
                EXPECT_EQ(wrong, 0) << CpuLevelName(level) << " width " << width << " turn " << view.degrees
                                    << " scale " << view.scale;
            }
        }
    }
}
