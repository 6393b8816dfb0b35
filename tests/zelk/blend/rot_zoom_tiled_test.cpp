// The tiled rotate-zoom blit over a destination of many tiles and walking blocks,
// against the contract of its header followed pixel by pixel along each row.
#include "zelk/blend/rot_zoom_tiled.h"

#include "zelk/blend/image_pixel_blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace zelk;

namespace {

constexpr int kSW = 220, kSH = 180, kDW = 300, kDH = 260;
const uint32_t kBackground = 0x80402010u;

// Transparent black now and then, which the blit never writes.
TBpp32 SourceColour(int x, int y)
{
    if ((x * 7 + y * 3) % 11 == 0) return MakeBpp32(0);
    return MakeBpp32(0xFF000000u | (uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFFu));
}

struct TiledCase {
    double angle, zoom;
    int filter;
    int x, y, w, h;
};

// Each row starts where the header says, in doubles, and steps in whole 16.16 steps;
// a sample of 0 leaves the pixel, any other is laid over it at full opacity.
void Model(CImage32& out, const CImageTile<CImage32>& src, const TiledCase& c, double cx, double cy)
{
    const double co = std::cos(c.angle), si = std::sin(c.angle);
    double originX = 0, originY = 0;
    TurnedCentre(co, si, cx, cy, 0.0, 0.0, &originX, &originY);
    const int stepX = ToFixed16Saturated(co / c.zoom), stepY = ToFixed16Saturated(si / c.zoom);
    for (int Y = c.y; Y < c.y + c.h; ++Y) {
        const double u = double(c.x - kDW / 2) / c.zoom, v = double(Y - kDH / 2) / c.zoom;
        int64_t px = ToFixed16Saturated(co * u - si * v + originX);
        int64_t py = ToFixed16Saturated(si * u + co * v + originY);
        for (int X = c.x; X < c.x + c.w; ++X, px += stepX, py += stepY) {
            TBpp32 sample{};
            if (c.filter == 0) {
                const int64_t i = px >> 16, j = py >> 16;
                if (i < 0 || j < 0 || i >= kSW || j >= kSH) continue;
                sample = SourcePixel(src, int(i), int(j));
            } else if (c.filter == 1) {
                PixelGetAA(&src, int(px), int(py), sample);
            } else {
                PixelGetBC(&src, int(px), int(py), sample, false);
            }
            if (sample.argb == 0) continue;
            out.PixelSetDA(X, Y, sample, 255);
        }
    }
}

TEST(RotZoomTiled, EveryPixelAcrossTilesAndBlocksFollowsTheRowWalk)
{
    CImage32 plain(kSW, kSH);
    for (int y = 0; y < kSH; ++y)
        for (int x = 0; x < kSW; ++x) plain.PixelSet(x, y, SourceColour(x, y));
    CImageTile<CImage32> src;
    ASSERT_TRUE(src.Copy(&plain));
    const TiledCase cases[] = {
        {0.4, 1.3, 0, 0, 0, kDW, kDH},  {0.4, 1.3, 1, 0, 0, kDW, kDH},    {0.4, 1.3, 2, 0, 0, kDW, kDH},
        {1.5, 0.8, 1, 30, 7, 250, 240}, {-2.2, 2.1, 0, 63, 65, 130, 129}, {0.0, 1.0, 1, 10, 10, 280, 200},
        {3.0, 1.0, 2, 127, 0, 1, kDH},
    };
    for (const TiledCase& c : cases) {
        CImageTile<CImage32> dst;
        ASSERT_TRUE(dst.Resize(kDW, kDH));
        dst.Fill(MakeBpp32(kBackground));
        CImage32 want(kDW, kDH);
        want.Fill(MakeBpp32(kBackground));
        BltRotZoomTiled(&dst, &src, c.angle, c.zoom, c.filter, nullptr, c.x, c.y, c.w, c.h, kSW / 2.0,
                        kSH / 2.0, 0.0, 0.0, nullptr);
        Model(want, src, c, kSW / 2.0, kSH / 2.0);
        for (int Y = 0; Y < kDH; ++Y)
            for (int X = 0; X < kDW; ++X)
                ASSERT_EQ(SourcePixel(dst, X, Y).argb, want.PixelAddress(X, Y)->argb)
                    << "angle " << c.angle << " filter " << c.filter << " at " << X << "," << Y;
    }
}

} // namespace
