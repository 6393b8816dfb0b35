// The bilinear rotate-zoom commit against an outside judge: ImageMagick's scale-
// rotate-translate distortion with point filtering and bilinear interpolation of
// the same opaque image, the source centre put on the same destination point.
// Inside the content (every destination pixel whose source point lies at least 1.5
// pixels inside the source) the two agree within 2 in 255 on every channel.
#include "_vazav/edit/vazav_act.h"
#include "tests/zelk/filter/magick_util.h"
#include "zelk/blend/texmap.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace zelk::test {
namespace {

constexpr double PI = 3.14159265358979323846;

TEST(RotZoomReference, ABilinearTurnAgreesWithTheOutsideDistortion)
{
    if (!HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    CMagickDir dir;
    ASSERT_TRUE(dir.Ok());
    const int w = 120, h = 90, side = 200;
    const double cx = 100, cy = 104;
    // Smooth ramps with a few sharp steps, so that both the mixing and its position
    // show.
    NRgbImage img = MakeRgb(w, h, 255);
    CImageTile<CImage32> src;
    ASSERT_TRUE(src.Resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int r = x * 255 / (w - 1), g = y * 255 / (h - 1), b = ((x / 9 + y / 13) % 2) ? 220 : 30;
            img.At(x, y, 0) = uint16_t(r);
            img.At(x, y, 1) = uint16_t(g);
            img.At(x, y, 2) = uint16_t(b);
            TBpp32 p;
            p.a = 255;
            p.r = uint8_t(r);
            p.g = uint8_t(g);
            p.b = uint8_t(b);
            CImage32* tile = src.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
            ASSERT_NE(tile, nullptr);
            tile->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, p);
        }
    ASSERT_TRUE(dir.Write("in.ppm", img));
    const double degrees = 30;
    const std::string args = "-background black -virtual-pixel background -filter point -interpolate bilinear "
                             "-define distort:viewport=" +
                             std::to_string(side) + "x" + std::to_string(side) + "+0+0 -distort SRT '" +
                             std::to_string(w / 2.0) + "," + std::to_string(h / 2.0) + " 1 " +
                             std::to_string(degrees) + " " + std::to_string(cx) + "," + std::to_string(cy) + "'";
    ASSERT_TRUE(dir.Run("in.ppm", args, "out.ppm"));
    NRgbImage want;
    ASSERT_TRUE(dir.Read("out.ppm", want));
    ASSERT_EQ(want.w, side);
    ASSERT_EQ(want.h, side);

    const bool was = NMultiThread();
    CImageTile<CImage32> dst;
    ASSERT_TRUE(dst.Resize(side, side));
    CTexmapInfo info;
    info.sampling = 1;
    CVazavAct::RotZoom32(info, &dst, &src, cx, cy, degrees * PI / 180, 1, 1, false, nullptr);
    NSetMultiThread(was);

    const double c = std::cos(degrees * PI / 180), s = std::sin(degrees * PI / 180);
    int compared = 0, worst = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The source point under the pixel's centre: the inverse turn.
            const double px = x + 0.5 - cx, py = y + 0.5 - cy;
            const double u = c * px + s * py + w / 2.0, v = -s * px + c * py + h / 2.0;
            if (u < 1.5 || v < 1.5 || u > w - 1.5 || v > h - 1.5) continue;
            const TBpp32 got = dst.PixelGetAverage(x, y, 0);
            ASSERT_EQ(got.a, 255) << x << "," << y;
            const int ours[3] = {got.r, got.g, got.b};
            for (int k = 0; k < 3; ++k) {
                const int theirs = int(std::lround(want.At(x, y, k) / 257.0));
                worst = std::max(worst, std::abs(ours[k] - theirs));
            }
            ++compared;
        }
    EXPECT_GT(compared, w * h / 2);
    EXPECT_LE(worst, 2);
}

} // namespace
} // namespace zelk::test
