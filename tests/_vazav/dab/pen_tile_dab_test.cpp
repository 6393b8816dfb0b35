// Pen-layer tile dabs: discs gathered into the coverage tile with the maximum rule,
// laid onto the layer tile in the stroke's colour, tile by tile.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk::pen_tile_dab_test {
namespace {

constexpr int W = 384, H = 256;

TBpp32 Pixel(const CImageTile<CImage32>& img, int x, int y) { return img.PixelGetAverage(x, y, 0); }
int Cover(const CImageTile<CImage16>& img, int x, int y) { return img.PixelGetAverage(x, y, 0).v; }

struct PenTileDab : ::testing::Test {
    PenTileDab()
    {
        density.ResizeDensity(W, H);
        layer.Resize(W, H);
        copy.Resize(W, H);
        engine.SetCanvas(W, H, 600, 0, 1);
        engine.Set32(nullptr, &layer, &copy, nullptr, &density);
        stroke.SetInfo(&info);
        update.m_color = MakeBpp32(0xFF2040C0u);
    }
    CVazavBrushFragment Disc(double x, double y, double r, double opacity)
    {
        CVazavBrushFragment f(&stroke, &update);
        f.m_x = x;
        f.m_y = y;
        f.m_radius = r;
        f.m_opacity = opacity;
        return f;
    }
    CImageTile<CImage16>& Coverage() { return *density.UnifiedDensity(0); }

    CVazavBrushDensity density;
    CImageTile<CImage32> layer, copy;
    CVazavBrush engine;
    CBrushInfo info;
    CBrushStroke stroke;
    CVazavBrushUpdateInfo update;
};

TEST_F(PenTileDab, OverlappingDiscsKeepTheLargerCoverage)
{
    const NRECT tile(128, 0, 128, 128);
    CVazavBrushFragment a = Disc(180, 60, 20, 0.5), b = Disc(200, 60, 20, 0.5), c = Disc(190, 60, 6, 0.8);
    CVazavBrushDraw::DrawUnifiedTile(&engine, &a, tile);
    CVazavBrushDraw::DrawUnifiedTile(&engine, &b, tile);
    // The overlap of the two halves stays at half, where a sum would pass it.
    EXPECT_EQ(Cover(Coverage(), 195, 60), 32767);
    EXPECT_EQ(Cover(Coverage(), 172, 60), 32767);
    EXPECT_EQ(Cover(Coverage(), 215, 60), 32767);
    EXPECT_EQ(Cover(Coverage(), 240, 60), 0);
    // A stronger disc inside raises its pixels to its own value.
    CVazavBrushDraw::DrawUnifiedTile(&engine, &c, tile);
    EXPECT_EQ(Cover(Coverage(), 190, 60), int(0.8 * 65535));
    EXPECT_EQ(Cover(Coverage(), 178, 60), 32767);
}

TEST_F(PenTileDab, DiscCoverageFollowsTheCircle)
{
    const NRECT tile(0, 128, 128, 128);
    const double cx = 60.3, cy = 190.6, r = 17.5;
    CVazavBrushFragment f = Disc(cx, cy, r, 1.0);
    CVazavBrushDraw::DrawUnifiedTile(&engine, &f, tile);
    for (int y = 128; y < 256; ++y)
        for (int x = 0; x < 128; ++x) {
            // Distances of the pixel's nearest and farthest points from the centre.
            const double nx = std::fmax(x - cx, std::fmax(0.0, cx - (x + 1)));
            const double ny = std::fmax(y - cy, std::fmax(0.0, cy - (y + 1)));
            const double fx = std::fmax(std::fabs(x - cx), std::fabs(x + 1 - cx));
            const double fy = std::fmax(std::fabs(y - cy), std::fabs(y + 1 - cy));
            const int v = Cover(Coverage(), x, y);
            if (std::hypot(fx, fy) <= r) {
                ASSERT_EQ(v, 65535) << x << "," << y;
            } else if (std::hypot(nx, ny) >= r) {
                ASSERT_EQ(v, 0) << x << "," << y;
            }
        }
}

TEST_F(PenTileDab, MergePaintsTheColourThroughTheCoverageAndEmptiesIt)
{
    const NRECT tile(0, 0, 128, 128);
    CVazavBrushFragment f = Disc(64, 64, 30, 1.0);
    CVazavBrushDraw::DrawUnifiedTile(&engine, &f, tile);
    CVazavBrushDraw::MergeUnifiedTile(&engine, &f, tile);
    EXPECT_EQ(Pixel(layer, 64, 64).argb, 0xFF2040C0u);
    EXPECT_EQ(Pixel(layer, 120, 120).a, 0);
    EXPECT_EQ(Coverage().Tile(0, 0), nullptr);

    // A second stroke lies over the first; where it is half strong the first shows through.
    update.m_color = MakeBpp32(0xFFFFFFFFu);
    CVazavBrushFragment g = Disc(64, 64, 10, 0.5);
    CVazavBrushDraw::DrawUnifiedTile(&engine, &g, tile);
    CVazavBrushDraw::MergeUnifiedTile(&engine, &g, tile);
    const TBpp32 mixed = Pixel(layer, 64, 64);
    EXPECT_EQ(mixed.a, 255);
    // Half of white over (32, 64, 192): the coverage's high byte 127 as weight.
    EXPECT_NEAR(mixed.r, 32 + (255 - 32) * 127 / 255, 1);
    EXPECT_NEAR(mixed.b, 192 + (255 - 192) * 127 / 255, 1);
    EXPECT_EQ(Pixel(layer, 64, 90).argb, 0xFF2040C0u);

    CVazavBrushDraw::ClearUnifiedTile(&engine, tile);
    EXPECT_EQ(layer.Tile(0, 0), nullptr);
    EXPECT_EQ(layer.TileColor(0, 0).argb, 0u);
}

TEST_F(PenTileDab, EraserStrokesTakeAwayInsteadOfPainting)
{
    const NRECT tile(0, 0, 128, 128);
    CVazavBrushFragment f = Disc(64, 64, 40, 1.0);
    CVazavBrushDraw::DrawUnifiedTile(&engine, &f, tile);
    CVazavBrushDraw::MergeUnifiedTile(&engine, &f, tile);
    for (bool byBrush : {true, false}) {
        CBrushInfo eraser;
        eraser.SetType(byBrush ? BrushEraser : BrushPen);
        CBrushStroke s;
        s.SetInfo(&eraser);
        CVazavBrushUpdateInfo u = update;
        u.m_eraser = !byBrush;
        CVazavBrushFragment e(&s, &u);
        e.m_x = byBrush ? 50 : 80;
        e.m_y = 64;
        e.m_radius = 8;
        CVazavBrushDraw::DrawUnifiedTile(&engine, &e, tile);
        CVazavBrushDraw::MergeUnifiedTile(&engine, &e, tile);
        EXPECT_EQ(Pixel(layer, int(e.m_x), 64).a, 0) << byBrush;
    }
    EXPECT_EQ(Pixel(layer, 64, 64).argb, 0xFF2040C0u);
    EXPECT_EQ(Pixel(layer, 64, 90).argb, 0xFF2040C0u);
}

TEST_F(PenTileDab, TilesOutsideTheGridsAndEmptyCoverageLeaveEverythingAlone)
{
    // Paint one tile so that a clear or a merge that went wrong would show.
    CVazavBrushFragment f = Disc(64, 64, 30, 1.0);
    CVazavBrushDraw::DrawUnifiedTile(&engine, &f, NRECT(0, 0, 128, 128));
    CVazavBrushDraw::MergeUnifiedTile(&engine, &f, NRECT(0, 0, 128, 128));
    const uint32_t painted = Pixel(layer, 64, 64).argb;

    const NRECT outside[] = {NRECT(-128, 0, 128, 128), NRECT(0, -128, 128, 128), NRECT(W, 0, 128, 128),
                             NRECT(0, H + 128, 128, 128)};
    for (const NRECT& t : outside) {
        CVazavBrushFragment g = Disc(t.x + 64, t.y + 64, 30, 1.0);
        CVazavBrushDraw::DrawUnifiedTile(&engine, &g, t);
        CVazavBrushDraw::MergeUnifiedTile(&engine, &g, t);
        CVazavBrushDraw::ClearUnifiedTile(&engine, t);
    }
    EXPECT_EQ(Pixel(layer, 64, 64).argb, painted);
    EXPECT_EQ(layer.Tile(1, 0), nullptr);
    EXPECT_EQ(layer.Tile(0, 1), nullptr);

    // A stroke none of whose discs reached the tile: the merge finds nothing.
    CVazavBrushFragment far = Disc(300, 200, 5, 1.0);
    CVazavBrushDraw::MergeUnifiedTile(&engine, &far, NRECT(0, 0, 128, 128));
    EXPECT_EQ(Pixel(layer, 64, 64).argb, painted);
    EXPECT_EQ(Pixel(layer, 10, 10).argb, 0u);

    // Fragments the disc filler cannot take draw nothing.
    CVazavBrushFragment bad = Disc(NAN, 64, 5, 1.0);
    CVazavBrushDraw::DrawUnifiedTile(&engine, &bad, NRECT(128, 0, 128, 128));
    CVazavBrushFragment huge = Disc(200, 64, 1e12, 1.0);
    CVazavBrushDraw::DrawUnifiedTile(&engine, &huge, NRECT(128, 0, 128, 128));
    EXPECT_EQ(Cover(Coverage(), 200, 64), 0);
}

} // namespace
} // namespace zelk::pen_tile_dab_test
