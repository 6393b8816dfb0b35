// A picture drawn about a point into the view image: where its pixels land for a
// plain, turned, scaled and mirrored placement, worked out by hand for a 4 x 2
// picture of distinct pixels, and for odd angles against the placement's inverse.
#include "zelk/blend/texmap_at.h"
#include "zelk/core/image_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zelk {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t BG = 0xff101010u;

// Pixel (x, y) of the picture: a colour that names it.
uint32_t Texel(int x, int y) { return 0xff000000u | uint32_t(x + 1) << 16 | uint32_t(y + 1) << 8 | 0x40u; }

CImage32 Picture(int w, int h)
{
    CImage32 src;
    EXPECT_TRUE(src.Resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src.PixelSetNC(x, y, MakeBpp32(Texel(x, y)));
    return src;
}

struct NPlaced {
    int dx, dy; // destination pixel
    int sx, sy; // picture pixel it shows, or -1 for the untouched background
};

struct NAtCase {
    const char* name;
    double x, y, angle, scale;
    bool mirror;
    double px, py;
    std::vector<NPlaced> pixels;
    int drawn; // destination pixels written
};

void PrintTo(const NAtCase& k, std::ostream* os) { *os << k.name; }

class TexmapAtPlacement : public ::testing::TestWithParam<NAtCase> {};

TEST_P(TexmapAtPlacement, ThePivotLandsOnThePointAndThePictureTurnsAboutIt)
{
    const NAtCase& k = GetParam();
    const CImage32 src = Picture(4, 2);
    CImageView view(24, 24);
    view.Fill(MakeBpp32(BG));
    CTexmapInfo info;
    ASSERT_TRUE(TexmapAt(&info, &view, k.x, k.y, k.angle, k.scale, k.mirror, &src, k.px, k.py));
    for (const NPlaced& p : k.pixels) {
        const uint32_t want = p.sx < 0 ? BG : Texel(p.sx, p.sy);
        EXPECT_EQ(view.PixelGet(p.dx, p.dy).argb, want) << k.name << " at " << p.dx << "," << p.dy;
    }
    int drawn = 0;
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x) drawn += view.PixelGet(x, y).argb != BG;
    EXPECT_EQ(drawn, k.drawn) << k.name;
}

// Worked by hand: a picture pixel [sx, sx + 1] x [sy, sy + 1] has the offset from the
// pivot turned (x right, y down: a quarter turn takes (1, 0) to (0, 1)), scaled and
// added to the point. Mirrored, the pivot counts from the right edge (q = (4 - px,
// py)) and the turn goes the other way.
NAtCase At(const char* name, double x, double y, double angle, double scale, bool mirror, double px,
           double py, int drawn, std::vector<NPlaced> pixels)
{
    return NAtCase{name, x, y, angle, scale, mirror, px, py, std::move(pixels), drawn};
}

INSTANTIATE_TEST_SUITE_P(
    Table, TexmapAtPlacement,
    ::testing::Values(
        At("plain", 10, 10, 0, 1, false, 0, 0, 8,
           {{10, 10, 0, 0},
            {13, 10, 3, 0},
            {13, 11, 3, 1},
            {14, 10, -1, 0},
            {9, 10, -1, 0},
            {10, 12, -1, 0}}),
        // (2.25, 1.25) on (10, 10): the picture's corner lands on (7.75, 8.75)
        At("pivot inside", 10, 10, 0, 1, false, 2.25, 1.25, 8,
           {{8, 9, 0, 0}, {11, 10, 3, 1}, {7, 9, -1, 0}, {8, 8, -1, 0}, {12, 10, -1, 0}}),
        At("quarter turn, twice the size", 10, 10, kPi / 2, 2, false, 1, 1, 32,
           {{10, 8, 0, 0},
            {11, 9, 0, 0},
            {8, 8, 0, 1},
            {9, 9, 0, 1},
            {10, 14, 3, 0},
            {11, 15, 3, 0},
            {8, 14, 3, 1},
            {12, 8, -1, 0},
            {10, 16, -1, 0}}),
        At("half turn", 10, 10, kPi, 1, false, 0, 0, 8,
           {{9, 9, 0, 0}, {6, 9, 3, 0}, {6, 8, 3, 1}, {10, 10, -1, 0}}),
        // q = (3, 0) on (10, 10); the picture keeps its way round
        At("mirrored", 10, 10, 0, 1, true, 1, 0, 8,
           {{10, 10, 3, 0}, {7, 10, 0, 0}, {10, 11, 3, 1}, {11, 10, -1, 0}, {6, 10, -1, 0}}),
        // q = (3, 1), turned by R(-90 degrees): (1, 0) goes to (0, -1)
        At("mirrored quarter turn", 10, 10, kPi / 2, 1, true, 1, 1, 8,
           {{9, 9, 3, 0}, {10, 9, 3, 1}, {9, 12, 0, 0}, {10, 12, 0, 1}, {11, 9, -1, 0}, {9, 8, -1, 0}}),
        // pixel centres (4.5, 4.5) and (5.5, 4.5) read picture points (1, 1) and (3, 1)
        At("half size", 4, 4, 0, 0.5, false, 0, 0, 2,
           {{4, 4, 1, 1}, {5, 4, 3, 1}, {6, 4, -1, 0}, {4, 5, -1, 0}})));

// The colour a destination pixel's centre should read: the placement inverted, or -1
// when the centre falls within a hair of a picture pixel's edge (either side is right).
int64_t Expected(double cx, double cy, double x, double y, double angle, double scale, bool mirror, int w,
                 int h, double px, double py)
{
    const double turn = mirror ? -angle : angle;
    const double qx = mirror ? w - px : px;
    const double ox = (cx - x) / scale, oy = (cy - y) / scale;
    // R(turn) inverted is R(-turn).
    const double c = std::cos(turn), s = std::sin(turn);
    const double u = qx + c * ox + s * oy, v = py - s * ox + c * oy;
    const double eps = 1e-3;
    if (std::fabs(u - std::round(u)) < eps || std::fabs(v - std::round(v)) < eps) return -1;
    if (u < 0 || v < 0 || u >= w || v >= h) return BG;
    return Texel(int(u), int(v));
}

TEST(TexmapAt, OddAnglesMatchTheInversePlacementPixelForPixel)
{
    const CImage32 src = Picture(7, 5);
    struct Case {
        double x, y, angle, scale;
        bool mirror;
        double px, py;
    };
    for (const Case& k : {Case{20.3, 17.1, 0.4, 2.5, false, 3.5, 2.5},
                          Case{20.3, 17.1, 0.4, 2.5, true, 3.5, 2.5}, Case{12, 30, -2.2, 1.7, false, 0, 5},
                          Case{12, 30, -2.2, 1.7, true, 0, 5}, Case{25, 25, 4.0, 3.0, true, 6.2, 0.3}}) {
        CImageView view(48, 48);
        view.Fill(MakeBpp32(BG));
        CTexmapInfo info;
        ASSERT_TRUE(TexmapAt(&info, &view, k.x, k.y, k.angle, k.scale, k.mirror, &src, k.px, k.py));
        int wrong = 0, checked = 0;
        for (int y = 0; y < view.Height(); ++y)
            for (int x = 0; x < view.Width(); ++x) {
                const int64_t want =
                    Expected(x + 0.5, y + 0.5, k.x, k.y, k.angle, k.scale, k.mirror, 7, 5, k.px, k.py);
                if (want < 0) continue;
                ++checked;
                wrong += view.PixelGet(x, y).argb != uint32_t(want);
            }
        EXPECT_EQ(wrong, 0) << "angle " << k.angle << (k.mirror ? " mirrored" : "");
        EXPECT_GT(checked, 2000);
    }
}

TEST(TexmapAt, MissingPartsDrawNothing)
{
    const CImage32 src = Picture(4, 2);
    CImageView view(8, 8);
    view.Fill(MakeBpp32(BG));
    CTexmapInfo info;
    EXPECT_FALSE(TexmapAt(nullptr, &view, 2, 2, 0, 1, false, &src, 0, 0));
    EXPECT_FALSE(TexmapAt(&info, nullptr, 2, 2, 0, 1, false, &src, 0, 0));
    EXPECT_FALSE(TexmapAt(&info, &view, 2, 2, 0, 1, false, nullptr, 0, 0));
    // Places that are no numbers draw nothing either.
    EXPECT_TRUE(TexmapAt(&info, &view, std::nan(""), 2, 0, 1, false, &src, 0, 0));
    EXPECT_TRUE(TexmapAt(&info, &view, 2, 2, 0, HUGE_VAL, false, &src, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(view.PixelGet(x, y).argb, BG);
}

} // namespace
} // namespace zelk
