// Layer memory counting and the lossless reduction to a smaller pixel depth.
#include "_vazav/layer/layer.h"
#include "zelk/blend/pixel_sample.h"
#include "tests/_vazav/layer/tile_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

using namespace zelk;
using namespace zelk::test;

namespace {

// Tiles are 128 pixels wide, so 300 splits into 128 + 128 + 44. Coordinates from 256 on fall into
// the last, partial column or row, which still costs a full tile.
constexpr int W = 300; // 3 x 3 tiles, the last ones partial
constexpr int H = 300;

// The constructor uses EXPECT because googletest's ASSERT macros return from the function and
// cannot be used in a constructor.
struct NLayer {
    CVazavLayer layer;
    explicit NLayer(TLayerType kind) { EXPECT_TRUE(layer.Initialize(kind, W, H, nullptr)); }
};

void Set32(CVazavLayer& l, int x, int y, TBpp32 c) { SetPixel(l.Img32(), x, y, c); }

TEST(LayerMemory, MaxSizeImgCountsEveryTileOfTheKindsImage)
{
    const struct {
        TLayerType kind;
        int64_t bytes;
    } cases[] = {
        {Layer1Bpp, 9 * 2048},   {Layer8Bpp, 9 * 16384},   {Layer16Bpp, 9 * 32768},
        {Layer32Bpp, 9 * 65536}, {Layer64Bpp, 9 * 131072}, {LayerPen, 9 * 65536},
        {LayerFolder, 0},        {LayerAdjust, 0},
    };
    for (const auto& c : cases) {
        NLayer d(c.kind);
        SetPixel(d.layer.Img32(), 5, 5, Argb(255, 1, 2, 3)); // painted or not, the same
        EXPECT_EQ(d.layer.MaxSizeImg(), c.bytes) << c.kind;
    }
}

TEST(LayerMemory, SizeCountsAllocatedTilesOfImagesCopiesAndPyramidsOnly)
{
    NLayer d(Layer32Bpp);
    CVazavLayer& l = d.layer;
    // The scratch buffers make the size of an empty layer nonzero, so the checks below compare
    // against this start value.
    const int64_t base = l.Size();
    EXPECT_LT(base, 1024); // scratch buffers only: nothing is painted

    FlatCell(l.Img32(), 1, 1, Argb(255, 9, 9, 9)); // a flat tile costs nothing
    EXPECT_EQ(l.Size(), base);

    // Each pixel goes into a different image and allocates one whole tile there. Images other than
    // the one of the layer's kind count too, as does the 8-bit copy.
    SetPixel(l.Img32(), 0, 0, Argb(255, 1, 2, 3));
    SetPixel(l.Img1(), 200, 0, TBpp1{1});
    SetPixel(l.ImgCopy8(), 0, 200, TBpp8{7});
    SetPixel(l.Img64(), 280, 280, Argb64(1, 2, 3, 4));
    EXPECT_EQ(l.Size(), base + 65536 + 2048 + 16384 + 131072);

    // A pyramid level of the 1-bit image is 8-bit.
    ASSERT_NE(l.Mipmap1().Level(1), nullptr);
    // The added tile therefore costs 16384 bytes and not the 2048 of a 1-bit tile.
    SetPixel(*l.Mipmap1().Level(1), 0, 0, TBpp8{255});
    EXPECT_EQ(l.Size(), base + 65536 + 2048 + 16384 + 131072 + 16384);
}

// The image of the layer's 1-bit kind as a grid of bits, for comparison by value.
bool Bit(const CVazavLayer& l, int x, int y) { return (SourcePixel(l.Img1(), x, y).v & 1) != 0; }

TEST(LayerMemory, OptimizeType32ReducesOnlyWithoutLoss)
{
    const TBpp32 red = Argb(255, 200, 10, 20);
    // Empty: becomes an empty 1-bit layer drawn in black.
    {
        NLayer d(Layer32Bpp);
        ASSERT_TRUE(d.layer.OptimizeType());
        EXPECT_EQ(d.layer.Type(), Layer1Bpp);
        EXPECT_EQ(d.layer.Color().argb, 0xFF000000u);
        EXPECT_EQ(d.layer.Img1().AllocatedTiles(), 0);
        EXPECT_EQ(d.layer.Img32().AllocatedTiles(), 0);
    }
    // One opaque colour, with transparent pixels of other colours: 1-bit in that colour.
    {
        NLayer d(Layer32Bpp);
        // The colour is spread over tiles (0, 0) and (2, 1) and flat cell (2, 2), so the check has
        // to combine allocated and flat tiles before it can call the layer one-coloured.
        Set32(d.layer, 10, 10, red);
        Set32(d.layer, 290, 150, red);
        // Fully transparent, so its different colour must not count as a second one; it becomes an
        // unset bit.
        Set32(d.layer, 11, 10, Argb(0, 1, 2, 3));
        FlatCell(d.layer.Img32(), 2, 2, red);
        ASSERT_TRUE(d.layer.OptimizeType32());
        EXPECT_EQ(d.layer.Type(), Layer1Bpp);
        EXPECT_EQ(d.layer.Color().argb, red.argb);
        EXPECT_TRUE(Bit(d.layer, 10, 10));
        EXPECT_TRUE(Bit(d.layer, 290, 150));
        EXPECT_FALSE(Bit(d.layer, 11, 10));
        EXPECT_FALSE(Bit(d.layer, 100, 100));
        // The flat cell stays flat: set, without a tile.
        EXPECT_EQ(d.layer.Img1().Tile(2, 2), nullptr);
        // Cell (2, 2) starts at pixel 256, so this reads the flat value.
        EXPECT_TRUE(Bit(d.layer, 260, 260));
        EXPECT_EQ(d.layer.Img32().AllocatedTiles(), 0);
    }
    // One colour with soft edges: 8-bit holding the former alphas.
    {
        NLayer d(Layer32Bpp);
        Set32(d.layer, 50, 60, red);
        // The colour channels match and only alpha differs. The colour moves to the layer with
        // full alpha, and each pixel keeps its former alpha as its 8-bit value, down to the
        // smallest nonzero one, 1.
        Set32(d.layer, 51, 60, Argb(128, 200, 10, 20));
        Set32(d.layer, 52, 60, Argb(1, 200, 10, 20));
        ASSERT_TRUE(d.layer.OptimizeType32());
        EXPECT_EQ(d.layer.Type(), Layer8Bpp);
        EXPECT_EQ(d.layer.Color().argb, red.argb);
        EXPECT_EQ(SourcePixel(d.layer.Img8(), 50, 60).v, 255);
        EXPECT_EQ(SourcePixel(d.layer.Img8(), 51, 60).v, 128);
        EXPECT_EQ(SourcePixel(d.layer.Img8(), 52, 60).v, 1);
        EXPECT_EQ(SourcePixel(d.layer.Img8(), 53, 60).v, 0);
        EXPECT_EQ(d.layer.Img8().AllocatedTiles(), 1);
    }
    // Two colours, both opaque: nothing changes.
    {
        NLayer d(Layer32Bpp);
        Set32(d.layer, 1, 1, red);
        // The colours differ by a single step of blue, and this pixel is the very last of the
        // image. The scan has to reach the end of the partial tile and compare exactly.
        Set32(d.layer, 299, 299, Argb(255, 200, 10, 21));
        EXPECT_FALSE(d.layer.OptimizeType32());
        EXPECT_EQ(d.layer.Type(), Layer32Bpp);
        // A refused reduction must leave the pixels and both tiles as they were.
        EXPECT_EQ(SourcePixel(d.layer.Img32(), 1, 1).argb, red.argb);
        EXPECT_EQ(d.layer.Img32().AllocatedTiles(), 2);
    }
    // Other kinds are never reduced by it.
    {
        NLayer d(Layer64Bpp);
        EXPECT_FALSE(d.layer.OptimizeType());
        EXPECT_FALSE(d.layer.OptimizeType32());
        EXPECT_EQ(d.layer.Type(), Layer64Bpp);
    }
}

TEST(LayerMemory, OptimizeType8NeedsOnlyFullAndEmptyValues)
{
    {
        NLayer d(Layer8Bpp);
        // An 8-bit layer already carries its colour apart from the pixels, so the reduction has to
        // keep it.
        d.layer.SetColor(Argb(255, 0, 0, 255));
        SetPixel(d.layer.Img8(), 3, 4, TBpp8{255});
        // Cell (1, 0) covers columns 128 to 255, which is why the bit at (130, 5) must be set
        // afterwards.
        FlatCell(d.layer.Img8(), 1, 0, TBpp8{255});
        ASSERT_TRUE(d.layer.OptimizeType());
        EXPECT_EQ(d.layer.Type(), Layer1Bpp);
        EXPECT_EQ(d.layer.Color().argb, 0xFF0000FFu);
        EXPECT_TRUE(Bit(d.layer, 3, 4));
        EXPECT_FALSE(Bit(d.layer, 4, 4));
        EXPECT_TRUE(Bit(d.layer, 130, 5));
        EXPECT_EQ(d.layer.Img8().AllocatedTiles(), 0);
    }
    {
        NLayer d(Layer8Bpp);
        SetPixel(d.layer.Img8(), 3, 4, TBpp8{255});
        // One value between 0 and 255 is enough to refuse, since a single bit could not hold 128.
        SetPixel(d.layer.Img8(), 299, 299, TBpp8{128});
        EXPECT_FALSE(d.layer.OptimizeType8());
        EXPECT_EQ(d.layer.Type(), Layer8Bpp);
        EXPECT_EQ(SourcePixel(d.layer.Img8(), 299, 299).v, 128);
    }
}

TEST(LayerMemory, OptimizeStoresUniformTilesFlatAndZeroesTransparentPixels)
{
    NLayer d(Layer32Bpp);
    SolidTile(d.layer.Img32(), 0, 0, Argb(255, 4, 5, 6));
    // Uniform but transparent: the leftover colour is dropped, so the flat value is 0 and not
    // merely alpha 0.
    SolidTile(d.layer.Img32(), 1, 0, Argb(0, 4, 5, 6));
    // This pixel and the next share tile (2, 0). They differ, so the tile stays allocated, but the
    // transparent one is still zeroed.
    SetPixel(d.layer.Img32(), 300 - 1, 0, Argb(255, 1, 1, 1));
    SetPixel(d.layer.Img32(), 300 - 2, 0, Argb(0, 9, 9, 9));
    d.layer.Optimize();
    EXPECT_EQ(d.layer.Img32().Tile(0, 0), nullptr);
    EXPECT_EQ(d.layer.Img32().TileColor(0, 0).argb, Argb(255, 4, 5, 6).argb);
    EXPECT_EQ(d.layer.Img32().Tile(1, 0), nullptr);
    EXPECT_EQ(d.layer.Img32().TileColor(1, 0).argb, 0u);
    ASSERT_NE(d.layer.Img32().Tile(2, 0), nullptr);
    EXPECT_EQ(SourcePixel(d.layer.Img32(), 298, 0).argb, 0u);
}

TEST(LayerMemory, ClearUnusedBufferFreesTheDepthsTheKindDoesNotUse)
{
    // One pixel per depth gives each image exactly one tile, so afterwards a count of 1 means kept
    // and 0 means freed.
    const auto paintAll = [](CVazavLayer& l) {
        SetPixel(l.Img1(), 0, 0, TBpp1{1});
        SetPixel(l.Img8(), 0, 0, TBpp8{1});
        SetPixel(l.Img16(), 0, 0, TBpp16{1});
        SetPixel(l.Img32(), 0, 0, Argb(255, 1, 1, 1));
        SetPixel(l.Img64(), 0, 0, Argb64(1, 1, 1, 1));
    };
    const struct {
        TLayerType kind;
        bool kept1, kept8, kept32, kept64;
    } cases[] = {
        {Layer1Bpp, true, false, false, false},  {Layer8Bpp, false, true, false, false},
        {Layer32Bpp, false, false, true, false}, {Layer64Bpp, false, false, false, true},
        {Layer16Bpp, true, true, true, true},    {LayerPen, true, true, true, true},
    };
    // The 1, 8, 32 and 64-bit kinds keep their own image among the four compared; the 16-bit and
    // pen kinds release none of them.
    for (const auto& c : cases) {
        NLayer d(c.kind);
        paintAll(d.layer);
        d.layer.ClearUnusedBuffer();
        EXPECT_EQ(d.layer.Img1().AllocatedTiles() == 1, c.kept1) << c.kind;
        EXPECT_EQ(d.layer.Img8().AllocatedTiles() == 1, c.kept8) << c.kind;
        EXPECT_EQ(d.layer.Img32().AllocatedTiles() == 1, c.kept32) << c.kind;
        EXPECT_EQ(d.layer.Img64().AllocatedTiles() == 1, c.kept64) << c.kind;
        EXPECT_EQ(d.layer.Img16().AllocatedTiles(), 1) << c.kind; // never freed here
    }
}

} // namespace
