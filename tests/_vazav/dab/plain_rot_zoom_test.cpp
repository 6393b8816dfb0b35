/*
 * Checks BltRotZoom, which draws a turned, scaled and shifted source into a rectangle of a
 * destination, and BltRotZoomMT, which has to give the same pixels. Filter 0 is compared pixel by
 * pixel with a mapping worked out in the test. It leaves pixels that map outside the source, while
 * filters 1 and 2 write 0 there. Destinations are filled with a marker value first, so that a
 * pixel left alone can be told from a written one.
 */
#include "_vazav/dab/plain_rot_zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

using namespace zelk;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The two multipliers differ, so swapped axes show up: (1, 0) gives 8 and (0, 1) gives 14.
uint8_t Id8(int x, int y) { return uint8_t((x * 7 + y * 13 + 1) & 0xFF); }

void FillIds(CImage8& img)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) img.PixelSetNC(x, y, TBpp8{Id8(x, y)});
}

struct NTurnCase {
    const char* name;
    int quarter; // angle in quarter turns, so that cos and sin are exact
    double scale;
    // The factors multiply the source step, as 1 / scale does: an fx of 2 moves two source columns
    // for each destination column.
    double fx, fy;
    double cx, cy, offX, offY;
};

// Nearest sampling against the mapping in exact arithmetic: destination (X, Y) of
// a 50 x 40 image reads source floor(u), floor(v), or keeps its 77 outside.
const NTurnCase kTurns[] = {
    {"Identity", 0, 1, 1, 1, 25, 20, 0, 0},
    {"Shifted", 0, 1, 1, 1, 20, 14, 3, -2},
    {"QuarterTurn", 1, 1, 1, 1, 15, 12, 0, 0},
    {"HalfTurnDoubled", 2, 2, 1, 1, 16, 16, 1, 1},
    {"ThreeQuartersHalved", 3, 0.5, 1, 1, 10, 10, 0, 0},
    {"StretchedAcross", 0, 1, 2, 0.5, 12, 12, 0, 0},
};

TEST(PlainRotZoomTest, NearestFollowsTheMapping)
{
    CImage8 src;
    ASSERT_TRUE(src.Resize(32, 24));
    FillIds(src);
    const int W = 50, H = 40;
    for (const NTurnCase& c : kTurns) {
        SCOPED_TRACE(c.name);
        CImage8 dst;
        ASSERT_TRUE(dst.Resize(W, H));
        dst.Fill(TBpp8{77});
        const CVector2<double> factor(c.fx, c.fy);
        BltRotZoom(&dst, &src, c.quarter * kPi / 2, c.scale, 0, &factor, 0, 0, W, H, c.cx, c.cy, c.offX,
                   c.offY);
        // Indexed by quarter: the blit gets a rounded multiple of pi, while the expected side uses
        // whole cosines and sines, 0 and -1 for three quarters.
        const int cs[] = {1, 0, -1, 0}, sn[] = {0, 1, 0, -1};
        const double co = cs[c.quarter], si = sn[c.quarter], k = 1 / c.scale;
        for (int Y = 0; Y < H; ++Y) {
            for (int X = 0; X < W; ++X) {
                // The rectangle's middle, (25, 20), lands on the centre of source pixel (cx, cy),
                // moved by the offset, which turns with the angle but is not scaled. In
                // HalfTurnDoubled the offset (1, 1) becomes (-1, -1), so the middle reads 15.5,
                // 15.5.
                const double u = c.cx + 0.5 + c.offX * co - c.offY * si + co * k * c.fx * (X - W / 2) -
                                 si * k * c.fy * (Y - H / 2);
                const double v = c.cy + 0.5 + c.offX * si + c.offY * co + si * k * c.fx * (X - W / 2) +
                                 co * k * c.fy * (Y - H / 2);
                // A plain cast would turn -0.5 into 0 and count it as inside; floor gives -1.
                // QuarterTurn reaches this at row 36, where u is 15.5 - 16.
                const int sx = int(std::floor(u)), sy = int(std::floor(v));
                const bool in = sx >= 0 && sy >= 0 && sx < 32 && sy < 24;
                ASSERT_EQ(dst.PixelGet(X, Y).v, in ? Id8(sx, sy) : 77) << X << ", " << Y;
            }
        }
    }
}

TEST(PlainRotZoomTest, RectangleScaleZeroAndNegativeSizes)
{
    CImage8 src;
    ASSERT_TRUE(src.Resize(64, 64));
    src.Fill(TBpp8{200});
    CImage8 dst;
    ASSERT_TRUE(dst.Resize(64, 64));
    dst.Fill(TBpp8{5});
    // A scale of 0 has no inverse to step by, so neither form may write. Filter 1 stores 0 outside
    // the source, so finding 5 everywhere rules out even that.
    BltRotZoom(&dst, &src, 0.4, 0.0, 1, nullptr, 0, 0, 64, 64, 32, 32, 0, 0);
    BltRotZoomMT(&dst, &src, 0.4, 0.0, 1, nullptr, 0, 0, 64, 64, 32, 32, 0, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(dst.PixelGet(x, y).v, 5);
    // (30, 20, -10, -5) is the rectangle (20, 15) .. (29, 19).
    BltRotZoom(&dst, &src, 0.0, 1.0, 0, nullptr, 30, 20, -10, -5, 32, 32, 0, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool in = x >= 20 && x < 30 && y >= 15 && y < 20;
            ASSERT_EQ(dst.PixelGet(x, y).v, in ? 200 : 5) << x << ", " << y;
        }
}

TEST(PlainRotZoomTest, SmoothFiltersKeepAUniformInsideAndWriteZeroOutside)
{
    CImage32 src;
    ASSERT_TRUE(src.Resize(64, 64));
    src.Fill(MakeBpp32(0xC0336699u));
    for (const int filter : {1, 2}) {
        CImage32 dst;
        ASSERT_TRUE(dst.Resize(64, 64));
        dst.Fill(MakeBpp32(0xFFFFFFFFu));
        // Centred and unscaled: the middle reads well inside the source.
        BltRotZoom(&dst, &src, 0.0, 1.0, filter, nullptr, 16, 16, 32, 32, 32, 32, 0, 0);
        EXPECT_EQ(dst.PixelGet(30, 30).argb, 0xC0336699u) << "filter " << filter;
        // Moved far off the source: every pixel is written 0.
        BltRotZoom(&dst, &src, 0.0, 1.0, filter, nullptr, 0, 0, 8, 8, 32, 32, 1000, 0);
        EXPECT_EQ(dst.PixelGet(3, 3).argb, 0u) << "filter " << filter;
        // The first pixel past the corner of the 8 x 8 rectangle; the earlier call began at 16, so
        // the white fill must still be here.
        EXPECT_EQ(dst.PixelGet(8, 8).argb, 0xFFFFFFFFu) << "filter " << filter;
    }
}

template <class I>
void ExpectBandsMatchSerial(int filter)
{
    I src;
    ASSERT_TRUE(src.Resize(90, 70));
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x) {
            typename I::PixelType p{};
            if constexpr (std::is_same<I, CImage8>::value) p.v = Id8(x, y);
            else p = MakeBpp32(0xFF000000u | uint32_t(Id8(x, y)) << 16 | uint32_t(Id8(y, x)));
            src.PixelSetNC(x, y, p);
        }
    // Resize leaves the pixels undefined: both sides start from one known value, which
    // also marks what neither form wrote.
    typename I::PixelType before{};
    if constexpr (std::is_same<I, CImage8>::value) before.v = 0x5A;
    else before = MakeBpp32(0x5A5A5A5Au);
    I a, b;
    ASSERT_TRUE(a.Resize(280, 600));
    ASSERT_TRUE(b.Resize(280, 600));
    a.Fill(before);
    b.Fill(before);
    const CVector2<double> factor(1.2, 0.9);
    BltRotZoom(&a, &src, 0.3, 1.7, filter, &factor, 10, 5, 250, 590, 45.25, 35.5, 2.25, -1.5);
    BltRotZoomMT(&b, &src, 0.3, 1.7, filter, &factor, 10, 5, 250, 590, 45.25, 35.5, 2.25, -1.5);
    int written = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 280; ++x) {
            ASSERT_TRUE(a.PixelGet(x, y) == b.PixelGet(x, y))
                << "filter " << filter << " at " << x << ", " << y;
            const bool inside = x >= 10 && x < 260 && y >= 5 && y < 595;
            if (!inside) {
                // Checking a is enough, since b has just been found equal.
                ASSERT_TRUE(a.PixelGet(x, y) == before) << x << ", " << y;
            }
            if (!(a.PixelGet(x, y) == before)) ++written;
        }
    // Two untouched images would also match, so a fair number of pixels must have changed.
    EXPECT_GT(written, 1000);
}

TEST(PlainRotZoomTest, BandsMatchTheSerialForm)
{
    for (const int filter : {0, 1, 2}) {
        ExpectBandsMatchSerial<CImage8>(filter);
        ExpectBandsMatchSerial<CImage32>(filter);
    }
}

} // namespace
