// Screen tones on layers: the phase that keeps the screen fixed to the canvas, and
// the 1-bit picture of an 8-bit layer.
#include "zelk/filter/halftone_data.h"
#include "_vazav/layer/layer.h"
#include "tests/_vazav/document/composite_model.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zelk;
using namespace zelk::test;

namespace {

// ---------------------------------------------------------------- phase

TEST(HalftonePhase, TheLayerOffsetKeepsTheScreenOnTheCanvas)
{
    // A screen of 60 lines at 600 dpi has cells of 600 / 60 = 10 pixels.
    CHalftoneData lines, dots;
    ASSERT_TRUE(lines.Create(HalftoneXLine, 60, 600));
    // For the dot screen the line count is divided by the square root of two, so its spacing is
    // 14.14 pixels along the diagonal and the asserted cell is again 10 wide.
    ASSERT_TRUE(dots.Create(HalftoneCircle, 600 / (10 * std::sqrt(2.0)), 600));
    ASSERT_EQ(lines.CellWidth(), 10);
    ASSERT_EQ(dots.CellWidth(), 10);
    const struct {
        const CHalftoneData* screen;
        int ofs, phase;
    } rows[] = {{&lines, -256, 4}, {&dots, -256, 4}, {&lines, -20, 0}, {&dots, -30, 10},
                {&lines, -3, 7},   {&lines, 0, 0},   {&lines, 256, 0}, {&dots, -128, 12}};
    // The expected phase is the offset brought up to zero or above by whole periods. The line
    // screen repeats after one cell of 10, so -256 + 260 = 4 and -3 + 10 = 7. The dot screen
    // repeats after two cells, so -30 + 40 = 10 and -128 + 140 = 12, where a period of 10 would
    // give 0 and 2. A positive offset gives phase 0: 256 does not become 6.
    for (const auto& row : rows) {
        int px = -1, py = -1;
        CVazavLayer::GetHalftoneOffset(*row.screen, row.ofs, row.ofs, &px, &py);
        EXPECT_EQ(px, row.phase) << row.ofs;
        EXPECT_EQ(py, row.phase) << row.ofs;
    }
    int px = -1;
    // Either output may be left out: a null y pointer is accepted and x is still worked out.
    CVazavLayer::GetHalftoneOffset(lines, -256, 5, &px, nullptr);
    EXPECT_EQ(px, 4);
}

// ---------------------------------------------------------------- the layer

class HalftoneLayer : public ::testing::Test {
protected:
    static constexpr int W = 300;
    static constexpr int H = 200;

    void SetUp() override
    {
        ASSERT_TRUE(layer.Initialize(Layer8Bpp, W, H, nullptr));
        // The offset is not a multiple of the cell, so a screen drawn without the phase would be
        // shifted by 4 pixels and Mismatches would count it.
        layer.SetOffset(-256, 0);
        layer.SetHalftone(HalftoneXLine, 60, true);
        ASSERT_EQ(layer.Halftone().CellWidth(), 10);
        // Tile (0, 0) painted, (1, 0) flat grey, (2, 0) empty, (0, 1) flat full.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) Poke(layer.Img8(), x, y, TBpp8{uint8_t(Value(x, y))});
        FlatTile(1, 0, 128);
        FlatTile(0, 1, 255);
        // A stale picture in the empty tile's place.
        Poke(layer.Img1(), 260, 5, TBpp1{1});
    }

    // The density SetUp gives each pixel, restated by position so that Mismatches need not read
    // the 8-bit image it is checking against. Tiles that were never painted count as 0.
    static int Value(int x, int y)
    {
        if (x < 128 && y < 128) return (x * 7 + y * 13) % 256;
        if (y < 128 && x < 256) return 128;
        if (y >= 128 && x < 128) return 255;
        return 0;
    }

    void FlatTile(int col, int row, uint8_t v)
    {
        layer.Img8().TileAlloc(col, row)->Fill(TBpp8{v});
        layer.Img8().OptimizeTile(col, row, false);
    }

    // Layer pixel (x, y) shows the screen at (x + 4, y): canvas x - 256 + 260.
    int Mismatches()
    {
        int bad = 0;
        const CHalftoneData& screen = layer.Halftone();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                bad += Peek(layer.Img1(), x, y).v != screen.DitherPixel(x + 4, y, Value(x, y));
        return bad;
    }

    CVazavLayer layer;
};

TEST_F(HalftoneLayer, TheRectangleFormDrawsThePaintedTilesAndDropsTheEmpty)
{
    layer.UpdateHalftone(0, 0, W, H);
    EXPECT_EQ(Mismatches(), 0);
    // Density 255 sets the bit and density 0 leaves it clear, at these positions of the screen.
    EXPECT_EQ(Peek(layer.Img1(), 0, 150).v, 1);
    EXPECT_EQ(Peek(layer.Img1(), 0, 0).v, 0);
    // The stale bit at (260, 5) must go together with its tile, and the cell must read as 0
    // afterwards.
    EXPECT_EQ(layer.Img1().Tile(2, 0), nullptr);
    EXPECT_EQ(layer.Img1().TileColor(2, 0).v, 0);
    EXPECT_NE(layer.Img1().Tile(1, 0), nullptr);
    // The pyramid follows: a full tile gives full coverage, an empty one none.
    EXPECT_EQ(layer.Mipmap1().Level(1)->PixelGetAverage(10, 70, 0).v, 255);
    // Level 1 halves the coordinates: (140, 10) covers layer pixels from (280, 20) in the empty
    // tile (2, 0), while (10, 70) covers those from (20, 140) in the full tile (0, 1).
    EXPECT_EQ(layer.Mipmap1().Level(1)->PixelGetAverage(140, 10, 0).v, 0);

    // The whole-layer form draws the same picture.
    layer.Img1().Clear();
    layer.UpdateHalftone();
    EXPECT_EQ(Mismatches(), 0);
}

TEST_F(HalftoneLayer, OnlyTheTilesTheRectangleMeetsAreDrawn)
{
    // Columns 130 to 134 and rows 10 to 14 lie inside tile (1, 0), so its neighbours keep what
    // they had: tile (0, 0) stays absent and the stale bit in tile (2, 0) survives.
    layer.UpdateHalftone(130, 10, 5, 5);
    EXPECT_EQ(layer.Img1().Tile(0, 0), nullptr);
    EXPECT_NE(layer.Img1().Tile(1, 0), nullptr);
    EXPECT_EQ(Peek(layer.Img1(), 260, 5).v, 1);
    // Outside the layer: nothing at all.
    layer.UpdateHalftone(400, 0, 50, 50);
    layer.UpdateHalftone(-60, 0, 50, 50);
    EXPECT_EQ(layer.Img1().Tile(0, 0), nullptr);
    EXPECT_EQ(Peek(layer.Img1(), 260, 5).v, 1);
}

TEST_F(HalftoneLayer, OtherKindsAndLayersWithoutAScreenAreNotTouched)
{
    // Without a screen the update returns with the 1-bit image as it was, so even the stale bit
    // stays.
    layer.SetHalftone(HalftoneNone, 60, true);
    layer.UpdateHalftone(0, 0, W, H);
    EXPECT_EQ(layer.Img1().Tile(0, 0), nullptr);
    EXPECT_EQ(Peek(layer.Img1(), 260, 5).v, 1);

    CVazavLayer colour;
    ASSERT_TRUE(colour.Initialize(Layer32Bpp, W, H, nullptr));
    Poke(colour.Img1(), 3, 3, TBpp1{1});
    colour.UpdateHalftone(0, 0, W, H);
    EXPECT_EQ(Peek(colour.Img1(), 3, 3).v, 1);
    EXPECT_EQ(colour.Img1().Tile(1, 0), nullptr);
}

// The composite draws the layer from its screen: the layer colour where a dot is.
TEST(HalftoneComposite, TheLayerShowsItsScreen)
{
    NStack s(40, 20);
    CVazavLayer* layer = s.Add(Layer8Bpp);
    layer->SetColor(Argb(255, 10, 20, 30));
    layer->SetHalftone(HalftoneCircle, 60, true);
    layer->Img8().Fill(TBpp8{90});
    layer->OnUpdate(true);
    const TBpp32 bg = Argb(255, 250, 250, 250);
    const CImage32 out = s.Render32(Background(bg));
    int dots = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // The layer was not moved, so the screen is asked at the canvas position itself, with
            // no phase added.
            const bool dot = layer->Halftone().DitherPixel(x, y, 90) != 0;
            dots += dot;
            ASSERT_EQ(out.PixelGet(x, y).argb, (dot ? layer->Color() : bg).argb) << x << ", " << y;
        }
    // Both dots and gaps must occur, or one side of the comparison above would never have been
    // tried.
    EXPECT_GT(dots, 0);
    EXPECT_LT(dots, 40 * 20);
}

} // namespace
