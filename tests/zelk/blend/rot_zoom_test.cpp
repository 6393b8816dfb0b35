#include "zelk/blend/rot_zoom.h"

#include "zelk/core/image_view.h"
#include "zelk/core/libzelk_sys.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace zelk;

namespace {

// A distinct opaque colour per source pixel, so a wrong lookup shows.
TBpp32 SourceColour(int x, int y)
{
    return MakeBpp32(0xFF000000u | uint32_t(x * 37 + 11) << 16 | uint32_t(y * 53 + 7) << 8 |
                     uint32_t((x * 7 + y * 13) & 0xFF));
}

void Paint(CImage32& img)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) img.PixelSet(x, y, SourceColour(x, y));
}

const TBpp32 kUntouched = MakeBpp32(0x12345678u);

// Where the blit's mapping puts the centre of destination pixel (X, Y), in source
// pixels (edges at integers): the source centre plus the turned and scaled offset
// from the destination's centre (integer halves).
struct NMapping {
    double angle, scale, fx;
    double cx, cy;
    int w, h; // destination size
    void At(int X, int Y, double* u, double* v) const
    {
        const double dx = fx * (X + 0.5 - w / 2), dy = Y + 0.5 - h / 2;
        const double c = std::cos(angle), s = std::sin(angle);
        *u = cx + (c * dx - s * dy) / scale;
        *v = cy + (s * dx + c * dy) / scale;
    }
};

// --- nearest: every case lands pixel centres on quarter or half positions, so the
// floor of the formula is the pixel the blit must take ---

struct NearestCase {
    const char* name;
    int sw, sh, dw, dh;
    double angle, scale, fx;
    double cx, cy;  // may lie between whole pixels
    int x, y, w, h; // the rectangle; w = 0 means the whole destination
};

class RotZoomNearest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(RotZoomNearest, EveryPixelIsItsMappedSourcePixelOrUntouched)
{
    const NearestCase& c = GetParam();
    CImage32 src(c.sw, c.sh), dst(c.dw, c.dh);
    Paint(src);
    dst.Fill(kUntouched);
    const CVector2<double> factor(c.fx, 1.0);
    const CVector2<double>* f = c.fx == 1.0 ? nullptr : &factor;
    if (c.w == 0) BltRotZoom32(&dst, &src, c.angle, c.scale, false, f, c.cx, c.cy);
    else BltRotZoom32(&dst, &src, c.angle, c.scale, false, f, c.x, c.y, c.w, c.h, c.cx, c.cy);

    // The normalised rectangle.
    int rx = c.x, ry = c.y, rw = c.w, rh = c.h;
    if (c.w == 0) rx = 0, ry = 0, rw = c.dw, rh = c.dh;
    if (rw < 0) rx += rw, rw = -rw;
    if (rh < 0) ry += rh, rh = -rh;
    const NMapping map{c.angle, c.scale, c.fx, c.cx, c.cy, c.dw, c.dh};
    for (int Y = 0; Y < c.dh; ++Y)
        for (int X = 0; X < c.dw; ++X) {
            double u, v;
            map.At(X, Y, &u, &v);
            const int i = int(std::floor(u)), j = int(std::floor(v));
            const bool inRect = X >= rx && X < rx + rw && Y >= ry && Y < ry + rh;
            const bool inSource = i >= 0 && j >= 0 && i < c.sw && j < c.sh;
            const TBpp32 want = inRect && inSource ? SourceColour(i, j) : kUntouched;
            ASSERT_EQ(dst.PixelGet(X, Y).argb, want.argb) << c.name << " at " << X << "," << Y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RotZoomNearest,
    ::testing::Values(
        NearestCase{"identity", 6, 4, 6, 4, 0, 1, 1, 3, 2, 0, 0, 0, 0},
        NearestCase{"identity_odd_size", 5, 3, 5, 3, 0, 1, 1, 2, 1, 0, 0, 0, 0},
        NearestCase{"quarter_turn", 6, 6, 6, 6, M_PI / 2, 1, 1, 3, 3, 0, 0, 0, 0},
        NearestCase{"quarter_turn_back", 6, 6, 6, 6, -M_PI / 2, 1, 1, 3, 3, 0, 0, 0, 0},
        NearestCase{"half_turn", 5, 4, 6, 6, M_PI, 1, 1, 2, 2, 0, 0, 0, 0},
        NearestCase{"zoom_2x", 4, 4, 8, 8, 0, 2, 1, 2, 2, 0, 0, 0, 0},
        NearestCase{"zoom_2x_turned", 4, 4, 8, 8, M_PI / 2, 2, 1, 2, 2, 0, 0, 0, 0},
        NearestCase{"zoom_out_half", 8, 8, 8, 8, 0, 0.5, 1, 4, 4, 0, 0, 0, 0},
        NearestCase{"mirror_fx", 6, 3, 6, 3, 0, 1, -1, 3, 1, 0, 0, 0, 0},
        NearestCase{"off_centre", 6, 6, 6, 6, 0, 1, 1, 1, 4, 0, 0, 0, 0},
        NearestCase{"centre_between_pixels", 6, 4, 6, 4, 0, 1, 1, 2.75, 1.25, 0, 0, 0, 0},
        NearestCase{"centre_between_pixels_zoom_2x", 4, 4, 8, 8, 0, 2, 1, 1.625, 2.125, 0, 0, 0, 0},
        NearestCase{"centre_between_pixels_turned", 6, 6, 6, 6, M_PI / 2, 1, 1, 3.25, 2.75, 0, 0, 0, 0},
        NearestCase{"rect", 6, 6, 6, 6, M_PI / 2, 1, 1, 3, 3, 1, 2, 3, 2},
        NearestCase{"rect_given_backwards", 6, 6, 6, 6, 0, 2, 1, 3, 3, 5, 4, -3, -2},
        NearestCase{"rect_clipped", 6, 6, 6, 6, 0, 1, 1, 3, 3, -2, 4, 5, 10}),
    [](const ::testing::TestParamInfo<NearestCase>& info) { return std::string(info.param.name); });

TEST(RotZoomNearest, QuarterTurnByHand)
{
    // A 2 x 2 source turned a quarter about its centre: destination (X, Y) shows
    // source (N - 1 - Y, X).
    CImage32 src(2, 2), dst(2, 2);
    src.PixelSet(0, 0, MakeBpp32(0xFF0000A0u));
    src.PixelSet(1, 0, MakeBpp32(0xFF0000B0u));
    src.PixelSet(0, 1, MakeBpp32(0xFF0000C0u));
    src.PixelSet(1, 1, MakeBpp32(0xFF0000D0u));
    BltRotZoom32(&dst, &src, M_PI / 2, 1, false, nullptr, 1, 1);
    EXPECT_EQ(dst.PixelGet(0, 0).argb, 0xFF0000B0u);
    EXPECT_EQ(dst.PixelGet(1, 0).argb, 0xFF0000D0u);
    EXPECT_EQ(dst.PixelGet(0, 1).argb, 0xFF0000A0u);
    EXPECT_EQ(dst.PixelGet(1, 1).argb, 0xFF0000C0u);
}

TEST(RotZoomNearest, ZoomTwiceShowsEachPixelAsTwoByTwo)
{
    CImage32 src(4, 2), dst(8, 4);
    Paint(src);
    BltRotZoom32(&dst, &src, 0, 2, false, nullptr, 2, 1);
    // Source point (2, 1) lands on the destination's centre (4, 2).
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 8; ++X)
            ASSERT_EQ(dst.PixelGet(X, Y).argb, SourceColour(X / 2, Y / 2).argb) << X << "," << Y;
}

// --- smooth ---

// The channel the blit's formula gives for the exact bilinear mix e: its weights
// add up to 255 and it rounds by 510 / 256 before the shift.
double KernelRounding(double e) { return std::floor((255.0 * e + 510.0) / 256.0); }

TEST(RotZoomSmooth, MatchesTheBilinearMixWithinOne)
{
    // A gentle colour ramp keeps the error of the 8-bit weights below one step.
    const int sw = 24, sh = 20;
    CImage32 src(sw, sh), dst(30, 26);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            src.PixelSet(x, y, test::Argb(uint8_t(90 + x), uint8_t(x * 9 + y), uint8_t(200 - y * 8),
                                          uint8_t(x * 3 + y * 5)));
    dst.Fill(kUntouched);
    const double angle = 0.4, scale = 1.3;
    BltRotZoom32(&dst, &src, angle, scale, true, nullptr, 12, 10);
    const NMapping map{angle, scale, 1.0, 12, 10, dst.Width(), dst.Height()};
    int mixed = 0;
    for (int Y = 0; Y < dst.Height(); ++Y)
        for (int X = 0; X < dst.Width(); ++X) {
            double u, v;
            map.At(X, Y, &u, &v);
            u -= 0.5; // between the pixel centres
            v -= 0.5;
            const TBpp32 got = dst.PixelGet(X, Y);
            const double margin = 0.01;
            // Blocks leaving the source write 0; within a hair of its edge either may be right.
            if (u < -margin || v < -margin || u > sw - 1 + margin || v > sh - 1 + margin) {
                ASSERT_EQ(got.argb, 0u) << "outside at " << X << "," << Y;
                continue;
            }
            if (u < margin || v < margin || u > sw - 1 - margin || v > sh - 1 - margin) continue;
            const int i = int(u), j = int(v);
            const double fu = u - i, fv = v - j;
            const auto mix = [&](uint8_t TBpp32::*ch) {
                const double top = (1 - fu) * (src.PixelGet(i, j).*ch) + fu * (src.PixelGet(i + 1, j).*ch);
                const double bottom =
                    (1 - fu) * (src.PixelGet(i, j + 1).*ch) + fu * (src.PixelGet(i + 1, j + 1).*ch);
                return KernelRounding((1 - fv) * top + fv * bottom);
            };
            EXPECT_NEAR(got.r, mix(&TBpp32::r), 1) << X << "," << Y;
            EXPECT_NEAR(got.g, mix(&TBpp32::g), 1) << X << "," << Y;
            EXPECT_NEAR(got.b, mix(&TBpp32::b), 1) << X << "," << Y;
            EXPECT_EQ(got.a, 255) << X << "," << Y;
            ++mixed;
        }
    EXPECT_GT(mixed, 300);
}

TEST(RotZoomSmooth, HalfWayBetweenTwoPixelsByHand)
{
    // Zoom 2 about source point (1, 1): destination pixel (2, 0) has its centre at
    // source (1.25, 0.75), i.e. 0.75 right of and 0.25 below pixel centre (0, 0):
    // fractions 192 and 64, w00 = 64 * 191 >> 8 = 47, w10 = 193 * 191 >> 8 = 143,
    // w01 = 64 * 64 >> 8 = 16, w11 = 49; red = (200 * (143 + 49) + 510) >> 8 = 151,
    // green (100 * 192 + 510) >> 8 = 76, blue (40 * 192 + 510) >> 8 = 31.
    CImage32 src(2, 2), dst(4, 2);
    src.PixelSet(0, 0, test::Argb(255, 0, 0, 0));
    src.PixelSet(1, 0, test::Argb(255, 200, 100, 40));
    src.PixelSet(0, 1, test::Argb(255, 0, 0, 0));
    src.PixelSet(1, 1, test::Argb(255, 200, 100, 40));
    BltRotZoom32(&dst, &src, 0, 2, true, nullptr, 1, 1);
    const TBpp32 c = dst.PixelGet(2, 0);
    EXPECT_EQ(c.r, 151);
    EXPECT_EQ(c.g, 76);
    EXPECT_EQ(c.b, 31);
    EXPECT_EQ(c.a, 255);
}

TEST(RotZoomSmooth, UniformAreaStaysBitIdenticalAndEdgesClear)
{
    // Alpha too: four equal pixels are copied, not mixed.
    CImage32 src(8, 8), dst(8, 8);
    src.Fill(MakeBpp32(0x80123456u));
    dst.Fill(kUntouched);
    BltRotZoom32(&dst, &src, 0, 1, true, nullptr, 4, 4);
    for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 8; ++X) {
            // Identity at pixel centres: destination X reads the block (X, X + 1), which
            // leaves the source at the last column and row.
            const uint32_t want = X == 7 || Y == 7 ? 0u : 0x80123456u;
            ASSERT_EQ(dst.PixelGet(X, Y).argb, want) << X << "," << Y;
        }
}

TEST(RotZoomSmooth, NearestLeavesOutsideAloneWhereSmoothClears)
{
    CImage32 src(4, 4), a(10, 10), b(10, 10);
    Paint(src);
    a.Fill(kUntouched);
    b.Fill(kUntouched);
    BltRotZoom32(&a, &src, 0.3, 1, false, nullptr, 2, 2);
    BltRotZoom32(&b, &src, 0.3, 1, true, nullptr, 2, 2);
    EXPECT_EQ(a.PixelGet(0, 0).argb, kUntouched.argb);
    EXPECT_EQ(b.PixelGet(0, 0).argb, 0u);
    EXPECT_EQ(a.PixelGet(9, 9).argb, kUntouched.argb);
    EXPECT_EQ(b.PixelGet(9, 9).argb, 0u);
}

// --- degenerate mappings ---

TEST(RotZoom, DegenerateMappingsDrawNothingOrOnePoint)
{
    CImage32 src(5, 5);
    Paint(src);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // What every destination pixel becomes.
    enum Want { UNTOUCHED, ZERO, CENTRE, ONE_VALUE };
    struct Case {
        const char* name;
        double angle, scale;
        Want nearest, smooth;
    };
    const Case cases[] = {
        {"scale_zero", 0, 0, UNTOUCHED, UNTOUCHED},
        {"scale_nan", 0, nan, UNTOUCHED, UNTOUCHED},
        {"angle_nan", nan, 1, UNTOUCHED, UNTOUCHED},
        {"angle_inf", inf, 1, UNTOUCHED, UNTOUCHED},
        // Every destination pixel maps onto source point (2, 2): the pixel there, or
        // the mix of the four around that corner.
        {"scale_inf", 0.2, inf, CENTRE, ONE_VALUE},
        {"scale_huge", 0.2, 1e300, CENTRE, ONE_VALUE},
        // Every pixel maps far outside: no wrap-around onto the source.
        {"scale_tiny", 0.2, 1e-300, UNTOUCHED, ZERO},
        {"scale_tiny_negative", 0, -1e-12, UNTOUCHED, ZERO},
    };
    for (const Case& c : cases)
        for (bool smooth : {false, true}) {
            CImage32 dst(7, 6);
            dst.Fill(kUntouched);
            BltRotZoom32(&dst, &src, c.angle, c.scale, smooth, nullptr, 2, 2);
            const Want want = smooth ? c.smooth : c.nearest;
            const TBpp32 first = dst.PixelGet(0, 0);
            if (want == ONE_VALUE) {
                EXPECT_EQ(first.a, 255) << c.name;
                EXPECT_NE(first.argb, SourceColour(2, 2).argb) << c.name;
            }
            for (int Y = 0; Y < 6; ++Y)
                for (int X = 0; X < 7; ++X) {
                    const uint32_t expected = want == UNTOUCHED ? kUntouched.argb
                                              : want == ZERO    ? 0u
                                              : want == CENTRE  ? SourceColour(2, 2).argb
                                                                : first.argb;
                    ASSERT_EQ(dst.PixelGet(X, Y).argb, expected)
                        << c.name << (smooth ? " smooth" : " nearest") << " at " << X << "," << Y;
                }
        }
}

TEST(RotZoom, RectangleOutsideOrEmptyDrawsNothing)
{
    CImage32 src(4, 4), dst(6, 6);
    Paint(src);
    dst.Fill(kUntouched);
    const int rects[][4] = {{6, 0, 3, 3}, {0, -5, 6, 5}, {2, 2, 0, 3}, {2, 2, 3, 0}, {-1, 0, 1, 6},
                            {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}};
    for (const auto& r : rects) {
        BltRotZoom32(&dst, &src, 0, 1, true, nullptr, r[0], r[1], r[2], r[3], 3, 3);
        BltRotZoom32MT(&dst, &src, 0, 1, true, nullptr, r[0], r[1], r[2], r[3], 3, 3);
    }
    for (int Y = 0; Y < 6; ++Y)
        for (int X = 0; X < 6; ++X) ASSERT_EQ(dst.PixelGet(X, Y).argb, kUntouched.argb);
}

// --- parallel ---

class RotZoomParallel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_multi = NMultiThread();
        NSetMultiThread(true);
    }
    void TearDown() override
    {
        NSetMaxThread(0);
        NSetMultiThread(m_multi);
    }
    bool m_multi = true;
};

TEST_F(RotZoomParallel, EqualsSerialForEveryWorkerCountAndRectangle)
{
    CImage32 src(97, 61);
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x)
            src.PixelSet(x, y, MakeBpp32(uint32_t(x * 2654435761u ^ y * 40503u)));
    const CVector2<double> factor(0.8, 1.25);
    struct Rect {
        int x, y, w, h;
    };
    const Rect rects[] = {{0, 0, 83, 77}, {5, 9, 40, 31}, {70, 60, -50, -45}, {-10, 70, 200, 30}};
    for (int workers : {1, 3, 16})
        for (bool smooth : {false, true})
            for (const Rect& r : rects) {
                NSetMaxThread(workers);
                CImage32 serial(83, 77), parallel(83, 77);
                serial.Fill(kUntouched);
                parallel.Fill(kUntouched);
                BltRotZoom32(&serial, &src, 0.7, 1.3, smooth, &factor, r.x, r.y, r.w, r.h, 48, 30);
                BltRotZoom32MT(&parallel, &src, 0.7, 1.3, smooth, &factor, r.x, r.y, r.w, r.h, 48, 30);
                ASSERT_TRUE(parallel.IsSame(&serial))
                    << workers << " workers, smooth " << smooth << ", rect " << r.x << "," << r.y;
            }
    // The whole-destination forms.
    NSetMaxThread(5);
    CImage32 serial(83, 77), parallel(83, 77);
    BltRotZoom32(&serial, &src, -2.1, 0.6, true, nullptr, 40, 20);
    BltRotZoom32MT(&parallel, &src, -2.1, 0.6, true, nullptr, 40, 20);
    EXPECT_TRUE(parallel.IsSame(&serial));
}

TEST(RotZoom, ViewImageSourceReadsLikeAPlainOne)
{
    // The view image's rows are not one block: the blit reads them row by row.
    CImage32 plain(20, 14);
    CImageView view(20, 14);
    Paint(plain);
    Paint(view);
    for (bool smooth : {false, true}) {
        CImage32 a(25, 25), b(25, 25);
        a.Fill(kUntouched);
        b.Fill(kUntouched);
        BltRotZoom32(&a, &plain, 1.1, 0.9, smooth, nullptr, 10, 7);
        BltRotZoom32(&b, &view, 1.1, 0.9, smooth, nullptr, 10, 7);
        EXPECT_TRUE(a.IsSame(&b)) << smooth;
    }
}

} // namespace
