// Liquify on layers: the stroke-start copy resampled through a 16.16 displacement
// field, checked against the copy's pixels at the displaced positions.
#include "_vazav/layer/layer.h"
#include "zelk/blend/pixel_sample.h"
#include "tests/_vazav/layer/tile_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int W = 256; // 2 x 2 tiles
constexpr int H = 256;
constexpr int FIX = 65536;

// A displacement field of the canvas with every pixel (dx, dy) in 16.16, every tile
// allocated (an absent tile means no displacement).
struct NField {
    CImageTile<CImage64> img;
    NField(int64_t dx, int64_t dy)
    {
        EXPECT_TRUE(img.Resize(W, H));
        TBpp64 d;
        d.argb = (uint64_t(uint32_t(int32_t(dy))) << 32) | uint32_t(int32_t(dx));
        img.Fill(d);
        for (int row = 0; row < img.TileRows(); ++row)
            for (int col = 0; col < img.TileCols(); ++col) EXPECT_NE(img.TileAlloc(col, row), nullptr);
    }
};

TBpp32 Colour(int x, int y) { return Argb(255, uint8_t(x), uint8_t(y), uint8_t(x ^ y)); }

// A 32-bit layer whose every pixel differs, its copy taken for the whole layer.
struct NLayer32 {
    CVazavLayer layer;
    std::vector<NRECT> cells;
    explicit NLayer32(TLayerType kind = Layer32Bpp)
    {
        EXPECT_TRUE(layer.Initialize(kind, W, H, nullptr));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (kind == Layer32Bpp) SetPixel(layer.Img32(), x, y, Colour(x, y));
                if (kind == Layer8Bpp) SetPixel(layer.Img8(), x, y, TBpp8{uint8_t(x + y)});
                if (kind == Layer1Bpp) SetPixel(layer.Img1(), x, y, TBpp1{uint8_t((x / 3 + y) & 1)});
            }
        cells = layer.CopyAdd(NRECT(0, 0, W, H));
    }
};

TEST(LayerLiquify, NoDisplacementReproducesTheCopyWithEveryFilter)
{
    for (int filter = 0; filter <= 2; ++filter) {
        NLayer32 d;
        NField zero(0, 0);
        d.layer.OnUpdateLiquify(d.cells, &zero.img, filter, NRECT(0, 0, W, H));
        // Paint over the image: the next dab must read the copy, not the image.
        d.layer.Img32().Fill(Argb(255, 1, 1, 1));
        d.layer.OnUpdateLiquify({}, &zero.img, filter, NRECT(0, 0, W, H));
        int bad = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) bad += SourcePixel(d.layer.Img32(), x, y).argb != Colour(x, y).argb;
        EXPECT_EQ(bad, 0) << "filter " << filter;
    }
}

TEST(LayerLiquify, DisplacementReadsTheCopyAtTheShiftedPosition)
{
    const struct {
        int64_t dx, dy;
        int filter;
        int sx, sy; // whole-pixel source offset expected
    } cases[] = {
        {-FIX / 2, 0, 0, -1, 0}, // the shift rounds toward minus infinity
        {3 * FIX, 0, 0, 3, 0},   {0, -2 * FIX, 1, 0, -2}, {5 * FIX, 7 * FIX, 2, 5, 7},
        {FIX / 2, FIX / 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        NLayer32 d;
        NField field(c.dx, c.dy);
        d.layer.OnUpdateLiquify(d.cells, &field.img, c.filter, NRECT(0, 0, W, H));
        int bad = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int sx = x + c.sx, sy = y + c.sy;
                const bool inside = sx >= 0 && sy >= 0 && sx < W && sy < H;
                const uint32_t want = inside ? Colour(sx, sy).argb : 0u;
                bad += SourcePixel(d.layer.Img32(), x, y).argb != want;
            }
        EXPECT_EQ(bad, 0) << c.dx << "," << c.dy << " filter " << c.filter;
    }
}

TEST(LayerLiquify, FlatFieldTilesDisplaceLikeAllocatedOnes)
{
    // A field stored back from the undo history keeps uniform tiles flat.
    NLayer32 a, b;
    NField allocated(3 * FIX, 0);
    CImageTile<CImage64> flat;
    ASSERT_TRUE(flat.Resize(W, H));
    flat.Fill(SourcePixel(allocated.img, 0, 0));
    ASSERT_EQ(flat.AllocatedTiles(), 0);
    a.layer.OnUpdateLiquify(a.cells, &allocated.img, 1, NRECT(0, 0, W, H));
    b.layer.OnUpdateLiquify(b.cells, &flat, 1, NRECT(0, 0, W, H));
    for (int y = 0; y < H; y += 5)
        for (int x = 0; x < W; x += 5)
            ASSERT_EQ(SourcePixel(b.layer.Img32(), x, y).argb, SourcePixel(a.layer.Img32(), x, y).argb) << x;
    EXPECT_EQ(SourcePixel(b.layer.Img32(), 10, 10).argb, Colour(13, 10).argb);
}

TEST(LayerLiquify, OffsetLayersMapCanvasTilesToTheirOwnTiles)
{
    // A layer at -128, -128 of 384 x 384: canvas tile (0, 0) is layer tile (1, 1).
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer8Bpp, 384, 384, nullptr));
    layer.SetOffset(-128, -128);
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 384; ++x) SetPixel(layer.Img8(), x, y, TBpp8{uint8_t(x * 7 + y)});
    const std::vector<NRECT> cells = layer.CopyAdd(NRECT(0, 0, 384, 384));
    NField field(FIX, 0); // one pixel to the right, canvas coordinates
    layer.OnUpdateLiquify(cells, &field.img, 0, NRECT(0, 0, W, H));
    // Canvas (x, y) is layer (x + 128, y + 128), which now shows layer (x + 129, y + 128).
    for (int y = 0; y < H; y += 17)
        for (int x = 0; x < W; x += 13)
            ASSERT_EQ(SourcePixel(layer.Img8(), x + 128, y + 128).v, uint8_t((x + 129) * 7 + y + 128))
                << x << "," << y;
    // Layer tiles outside the canvas area were not redrawn.
    EXPECT_EQ(SourcePixel(layer.Img8(), 5, 5).v, uint8_t(5 * 7 + 5));
}

TEST(LayerLiquify, EmptyCopyTilesAreLeftAlone)
{
    NLayer32 d;
    // Cell (1, 0) of the copy: absent with flat 0, the image there painted.
    d.layer.ImgCopy32().SetTileColor(1, 0, MakeBpp32(0));
    NField field(10 * FIX, 0); // its neighbour reads across into it
    d.layer.OnUpdateLiquify({}, &field.img, 1, NRECT(0, 0, W, H));
    EXPECT_EQ(SourcePixel(d.layer.Img32(), 200, 20).argb, Colour(200, 20).argb);
    // Its neighbour was redrawn, reading transparent pixels from the empty cell.
    EXPECT_EQ(SourcePixel(d.layer.Img32(), 120, 20).argb, 0u);
    EXPECT_EQ(SourcePixel(d.layer.Img32(), 100, 20).argb, Colour(110, 20).argb);
}

TEST(LayerLiquify, OneBitLayersAlwaysTakeTheNearestPixel)
{
    NLayer32 d(Layer1Bpp);
    NField field(FIX + FIX / 2, 0); // 1.5 pixels: a bilinear sample would blend
    d.layer.OnUpdateLiquify(d.cells, &field.img, 2, NRECT(0, 0, W, H));
    for (int y = 0; y < H; y += 7)
        for (int x = 0; x + 1 < W; x += 5)
            ASSERT_EQ(SourcePixel(d.layer.Img1(), x, y).v & 1, ((x + 1) / 3 + y) & 1) << x << "," << y;
}

TEST(LayerLiquify, ExtremeDisplacementsReadNothingAndStayDefined)
{
    const int64_t extremes[] = {INT32_MIN, INT32_MAX, INT32_MIN + 1};
    for (int filter = 0; filter <= 2; ++filter)
        for (int64_t e : extremes) {
            NLayer32 d;
            NField field(e, -e - 1);
            d.layer.OnUpdateLiquify(d.cells, &field.img, filter, NRECT(0, 0, W, H));
            EXPECT_EQ(SourcePixel(d.layer.Img32(), 128, 128).argb, 0u) << e << " filter " << filter;
        }
}

TEST(LayerLiquify, DeepLayersAreResampledToo)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer64Bpp, W, H, nullptr));
    for (int x = 0; x < W; ++x) SetPixel(layer.Img64(), x, 9, Argb64(0xFFFF, uint16_t(x * 200), 0, 0));
    const std::vector<NRECT> cells = layer.CopyAdd(NRECT(0, 0, W, H));
    NField field(2 * FIX, 0);
    layer.OnUpdateLiquify(cells, &field.img, 1, NRECT(0, 0, W, H));
    EXPECT_EQ(SourcePixel(layer.Img64(), 10, 9).r, uint16_t(12 * 200));
}

} // namespace
