// The rotate-zoom blit of a plain 32-bit image into a view image (the rotate dialog's
// preview): unturned it copies pixel for pixel, a quarter turn moves the corners as a
// hand-drawn turn does, and every pixel of turned, zoomed, scaled and clipped blits
// follows the row walk of its header with the library's own samplers.
#include "zelk/blend/rot_zoom_view.h"

#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/pixel_sample.h"
#include "zelk/blend/rot_zoom_map.h"
#include "zelk/core/angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace rot_zoom_view_test {

using namespace zelk;

namespace {

constexpr int kSW = 61, kSH = 44;
const uint32_t kBackground = 0xFF406080u;

// Opaque areas, a uniform block, half-transparent pixels and transparent black.
TBpp32 SourceColour(int x, int y)
{
    if ((x * 7 + y * 3) % 11 == 0) return MakeBpp32(0);
    if (x < 12 && y < 10) return MakeBpp32(0xFF20C040u);
    const uint32_t rgb = uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFFu;
    return MakeBpp32(((x + y) % 5 == 0 ? 0x80000000u : 0xFF000000u) | rgb);
}

void PaintSource(CImage32& src, int w, int h)
{
    src.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src.PixelSet(x, y, SourceColour(x, y));
}

struct NViewCase {
    double angle, zoom;
    int filter;
    double sx, sy;
    int x, y, w, h;
    double ox, oy;
};

// The header's walk, pixel by pixel, into a plain image.
void Model(CImage32& out, const CImage32& src, const NViewCase& c, double cx, double cy)
{
    const double co = std::cos(c.angle), si = std::sin(c.angle), k = 1.0 / c.zoom;
    const double ccx = cx + 0.5 + co * c.ox - si * c.oy, ccy = cy + 0.5 + si * c.ox + co * c.oy;
    const int stepX = int(co * c.sx * k * 65536.0), stepY = int(si * c.sx * k * 65536.0);
    int x0 = c.x + std::min(c.w, 0), y0 = c.y + std::min(c.h, 0);
    int x1 = x0 + std::abs(c.w), y1 = y0 + std::abs(c.h);
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, out.Width()), y1 = std::min(y1, out.Height());
    for (int Y = y0; Y < y1; ++Y) {
        const double A = double(Y - out.Height() / 2) * c.sy * k;
        const double B = double(x0 - out.Width() / 2) * c.sx * k;
        int64_t px = int64_t((co * B - si * A + ccx) * 65536.0);
        int64_t py = int64_t((si * B + co * A + ccy) * 65536.0);
        for (int X = x0; X < x1; ++X, px += stepX, py += stepY) {
            TBpp32 sample{};
            if (c.filter == 0) {
                if ((px >> 16) < 0 || (py >> 16) < 0 || (px >> 16) >= src.Width() ||
                    (py >> 16) >= src.Height())
                    continue;
                sample = src.PixelGet(int(px >> 16), int(py >> 16));
            } else if (c.filter == 1) {
                PixelGetAA(&src, int(px), int(py), sample);
            } else if (c.filter == 2) {
                PixelGetBC(&src, int(px), int(py), sample, false);
            }
            if (sample.argb != 0) out.PixelSetDA(X, Y, sample, 255);
        }
    }
}

TEST(RotZoomView, UnturnedNearestIsAPixelExactCopyInTheMiddle)
{
    CImage32 src;
    PaintSource(src, kSW, kSH);
    CImageView view(kSW + 20, kSH + 20);
    view.Fill(MakeBpp32(kBackground));
    BltRotZoomTiled(&view, &src, 0.0, 1.0, 0, nullptr, 0, 0, view.Width(), view.Height(), kSW / 2, kSH / 2,
                    0.0, 0.0, nullptr);
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x) {
            const bool inside = x >= 10 && y >= 10 && x < kSW + 10 && y < kSH + 10;
            TBpp32 want = MakeBpp32(kBackground);
            if (inside) PixelStoreDA(&want, SourceColour(x - 10, y - 10), 255);
            ASSERT_EQ(view.PixelAddress(x, y)->argb, want.argb) << x << "," << y;
        }
}

// A square with one red corner pixel block: turned a quarter clockwise on screen (the
// preview passes minus the angle), the block goes from the top left to the top right.
TEST(RotZoomView, QuarterTurnMovesTheTopLeftCornerToTheTopRight)
{
    constexpr int side = 40;
    CImage32 src(side, side);
    src.Fill(MakeBpp32(0xFF0000FFu));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) src.PixelSet(x, y, MakeBpp32(0xFFFF0000u));
    for (int filter : {0, 1}) {
        SCOPED_TRACE(filter);
        CImageView view(side + 20, side + 20);
        view.Fill(MakeBpp32(kBackground));
        BltRotZoomTiled(&view, &src, -Rad(90.0), 1.0, filter, nullptr, 0, 0, view.Width(), view.Height(),
                        side / 2, side / 2, 0.0, 0.0, nullptr);
        // Well inside the quadrants, away from the half-pixel seams.
        EXPECT_EQ(view.PixelAddress(10 + side - 4, 14)->argb, 0xFFFF0000u);
        EXPECT_EQ(view.PixelAddress(14, 14)->argb, 0xFF0000FFu);
        EXPECT_EQ(view.PixelAddress(10 + side - 4, 10 + side - 4)->argb, 0xFF0000FFu);
        EXPECT_EQ(view.PixelAddress(2, 2)->argb, kBackground);
    }
}

// One colour under every alpha: each mix of taps is that colour exactly, the case
// where a quotient lands on a whole number.
void PaintOneColourManyAlphas(CImage32& src, int w, int h)
{
    src.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src.PixelSet(x, y, MakeBpp32(uint32_t((x * 37 + y * 11) % 256) << 24 | 0xC86432u));
}

TEST(RotZoomView, EveryPixelFollowsTheRowWalk)
{
    for (auto paint : {&PaintSource, &PaintOneColourManyAlphas}) {
        CImage32 src;
        paint(src, kSW, kSH);
        const int W = kSW + 20, H = kSH + 20;
        const NViewCase cases[] = {
            {0.0, 1.0, 0, 1, 1, 0, 0, W, H, 0, 0},         {0.0, 1.0, 1, 1, 1, 0, 0, W, H, 0, 0},
            {-0.7, 1.0, 1, 1, 1, 0, 0, W, H, 0, 0},        {2.4, 1.0, 1, 1, 1, 0, 0, W, H, 0, 0},
            {0.3, 1.7, 1, 1.5, 0.75, 0, 0, W, H, 3, -2},   {-1.2, 0.6, 2, 1, 1, 5, 4, 50, 40, 0, 0},
            {1.0, 1.0, 0, 1, 1, W, H, -30, -20, 0, 0},     {0.5, 1.0, 1, 1, 1, -10, -10, 40, 30, 0, 0},
            {-Rad(540.0), 1.0, 1, 1, 1, 0, 0, W, H, 0, 0},
        };
        for (const NViewCase& c : cases) {
            CImageView view(W, H);
            view.Fill(MakeBpp32(kBackground));
            CImage32 want(W, H);
            want.Fill(MakeBpp32(kBackground));
            const CVector2<double> scale{c.sx, c.sy};
            BltRotZoomTiled(&view, &src, c.angle, c.zoom, c.filter, &scale, c.x, c.y, c.w, c.h, kSW / 2,
                            kSH / 2, c.ox, c.oy, nullptr);
            Model(want, src, c, kSW / 2, kSH / 2);
            for (int Y = 0; Y < H; ++Y)
                for (int X = 0; X < W; ++X)
                    ASSERT_EQ(view.PixelAddress(X, Y)->argb, want.PixelAddress(X, Y)->argb)
                        << "angle " << c.angle << " filter " << c.filter << " at " << X << "," << Y;
        }
    }
}

bool Refuse(CCallbackInfo) { return false; }

TEST(RotZoomView, DegenerateArgumentsDrawNothingAndTheCallbackCannotStopIt)
{
    CImage32 src;
    PaintSource(src, kSW, kSH);
    struct NNothing {
        double zoom;
        int filter, x, y, w, h;
    } const nothing[] = {{0.0, 1, 0, 0, 80, 60},
                         {1.0, 3, 0, 0, 80, 60},
                         {1.0, -1, 0, 0, 80, 60},
                         {1.0, 1, 90, 0, 10, 10},
                         {1.0, 1, 0, 0, 0, 60}};
    for (const NNothing& n : nothing) {
        CImageView view(kSW + 20, kSH + 20);
        view.Fill(MakeBpp32(kBackground));
        BltRotZoomTiled(&view, &src, 0.2, n.zoom, n.filter, nullptr, n.x, n.y, n.w, n.h, kSW / 2, kSH / 2,
                        0.0, 0.0, nullptr);
        for (int y = 0; y < view.Height(); ++y)
            for (int x = 0; x < view.Width(); ++x) ASSERT_EQ(view.PixelAddress(x, y)->argb, kBackground);
    }
    // A callback that answers false does not stop the blit.
    CImageView quiet(kSW + 20, kSH + 20), told(kSW + 20, kSH + 20);
    BltRotZoomTiled(&quiet, &src, 0.2, 1.0, 1, nullptr, 0, 0, 80, 60, kSW / 2, kSH / 2, 0.0, 0.0, nullptr);
    BltRotZoomTiled(&told, &src, 0.2, 1.0, 1, nullptr, 0, 0, 80, 60, kSW / 2, kSH / 2, 0.0, 0.0, &Refuse);
    for (int y = 0; y < quiet.Height(); ++y)
        for (int x = 0; x < quiet.Width(); ++x)
            ASSERT_EQ(told.PixelAddress(x, y)->argb, quiet.PixelAddress(x, y)->argb);
    CImageView view(8, 8);
    CImage32 empty;
    BltRotZoomTiled(&view, &empty, 0.2, 1.0, 1, nullptr, 0, 0, 10, 10, 0, 0, 0.0, 0.0, nullptr);
}

} // namespace

} // namespace rot_zoom_view_test
