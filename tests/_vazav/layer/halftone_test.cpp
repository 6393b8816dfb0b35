// Screen tones: the cells of each kind, the per-pixel answer, the phase that keeps
// the screen fixed to the canvas, and the 1-bit picture of an 8-bit layer.
#include "_vazav/layer/halftone_data.h"
#include "_vazav/layer/layer.h"
#include "tests/_vazav/document/composite_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zelk;
using namespace zelk::test;

namespace {

int Ink(const CImage1& cell)
{
    int n = 0;
    for (int y = 0; y < cell.Height(); ++y)
        for (int x = 0; x < cell.Width(); ++x) n += cell.PixelGet(x, y).v;
    return n;
}

// Ink of the screen over a rectangle of screen positions at one level.
int Ink(const CHalftoneData& screen, int x0, int y0, int w, int h, int level)
{
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += screen.DitherPixel(x, y, level);
    return n;
}

// ---------------------------------------------------------------- cells

TEST(HalftoneCells, CellSideIsTheRoundedPitch)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        THalftoneType kind;
        double lines;
        int dpi, side;
    } rows[] = {
        {HalftoneCircle, 60, 600, 7},      // 10 / sqrt 2 = 7.07
        {HalftoneXLine, 60, 600, 10},      //
        {HalftoneYLine, 60, 600, 10},      //
        {HalftoneCircle, 10, 600, 42},     // 42.43, rasterised circles
        {HalftoneXLine, 80, 600, 8},       // 7.5: a half goes up
        {HalftoneYLine, 400, 1000, 3},     // 2.5
        {HalftoneXLine, 1000, 600, 2},     // below 2 pixels: still 2 x 2
        {HalftoneCircle, 1e6, 600, 2},     //
        {HalftoneXLine, nan, 600, 2},      // no ruling at all
        {HalftoneYLine, 0, 600, 256},      // an endless pitch is held at the cap
        {HalftoneXLine, 5, 1000000, 256},  // so is an absurd resolution
    };
    for (const auto& row : rows) {
        CHalftoneData screen;
        ASSERT_TRUE(screen.Create(row.kind, row.lines, row.dpi)) << row.lines;
        EXPECT_EQ(screen.Type(), row.kind);
        EXPECT_EQ(screen.CellWidth(), row.side) << row.kind << " " << row.lines << " " << row.dpi;
        EXPECT_EQ(screen.CellHeight(), row.side) << row.kind << " " << row.lines << " " << row.dpi;
        ASSERT_NE(screen.Cell(200), nullptr);
        EXPECT_EQ(screen.Cell(200)->Width(), row.side);
        EXPECT_EQ(screen.PeriodX(), row.kind == HalftoneCircle ? 2 * row.side : row.side);
    }
    CHalftoneData none;
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(none.CellWidth(), 1);
    EXPECT_TRUE(none.Create(HalftoneNone, 60, 600));
    EXPECT_TRUE(none.Empty());
    // A kind from outside builds nothing and answers by the level alone.
    EXPECT_TRUE(none.Create(THalftoneType(9), 60, 600));
    EXPECT_EQ(none.Type(), HalftoneNone);
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(none.DitherPixel(3, 4, 127), 0);
    EXPECT_EQ(none.DitherPixel(3, 4, 128), 1);
}

// Line cells fill row by row (x lines) or column by column (y lines): level i holds
// the pixels c with floor(100 c / N) <= floor(100 i / 256), the first c of the order.
TEST(HalftoneCells, LineCellsFillRowsOrColumnsFirst)
{
    for (THalftoneType kind : {HalftoneXLine, HalftoneYLine}) {
        CHalftoneData screen;
        ASSERT_TRUE(screen.Create(kind, 60, 600));
        const int s = 10;
        for (int level : {1, 2, 3, 100, 128, 200, 254}) {
            const int t = 100 * level / 256;
            int count = 0;
            while (count < s * s && 100 * count / (s * s) <= t) ++count;
            const CImage1* cell = screen.Cell(level);
            ASSERT_NE(cell, nullptr);
            for (int c = 0; c < s * s; ++c) {
                const int x = kind == HalftoneXLine ? c % s : c / s;
                const int y = kind == HalftoneXLine ? c / s : c % s;
                ASSERT_EQ(cell->PixelGet(x, y).v, c < count ? 1 : 0) << kind << " level " << level << " pixel " << c;
            }
        }
        EXPECT_EQ(Ink(*screen.Cell(1)), 1);
        EXPECT_EQ(Ink(*screen.Cell(128)), 51);
        EXPECT_EQ(Ink(*screen.Cell(254)), 100);
        EXPECT_EQ(Ink(*screen.Cell(0)), 0);
        EXPECT_EQ(Ink(*screen.Cell(255)), 100);
    }
}

// Levels 1 and 2 hold one pixel a cell and share a run ending at 3; at level 2 the
// cells whose Bayer value is at most 32 already show the two pixels of level 3.
TEST(HalftoneCells, RunsLetFewPixelsShowEveryLevel)
{
    CHalftoneData screen;
    ASSERT_TRUE(screen.Create(HalftoneXLine, 60, 600));
    EXPECT_EQ(screen.RunStart(2), 1);
    EXPECT_EQ(screen.RunEnd(2), 3);
    EXPECT_EQ(screen.StepFraction(1), 0);
    EXPECT_EQ(screen.StepFraction(2), 32);
    EXPECT_EQ(screen.StepFraction(0), -1);
    int twos = 0;
    for (int cy = 0; cy < 8; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            const int ink = Ink(screen, cx * 10, cy * 10, 10, 10, 2);
            ASSERT_TRUE(ink == 1 || ink == 2) << cx << ", " << cy;
            EXPECT_EQ(ink == 2, CHalftoneData::Bayer(cx, cy) <= 32) << cx << ", " << cy;
            twos += ink == 2;
        }
    EXPECT_EQ(twos, 33);
}

// ---------------------------------------------------------------- answers

struct NScreenCase {
    THalftoneType kind;
    double lines;
};
const NScreenCase kScreens[] = {
    {HalftoneCircle, 60}, {HalftoneCircle, 10}, {HalftoneXLine, 60}, {HalftoneYLine, 45}};

// Level 0 never inks and 255 always does; in between, the share of ink over a whole
// period of the Bayer order is the level's share.
TEST(HalftoneAnswer, InkFollowsTheLevel)
{
    for (const NScreenCase& c : kScreens) {
        CHalftoneData screen;
        ASSERT_TRUE(screen.Create(c.kind, c.lines, 600));
        const int pw = 16 * screen.CellWidth(), ph = 16 * screen.CellHeight();
        EXPECT_EQ(Ink(screen, -7, 3, pw, ph, 0), 0) << c.kind;
        EXPECT_EQ(Ink(screen, -7, 3, pw, ph, 255), pw * ph) << c.kind;
        int last = 0;
        for (int level = 8; level < 255; level += 8) {
            const int ink = Ink(screen, 0, 0, pw, ph, level);
            EXPECT_NEAR(double(ink) / (pw * ph), level / 255.0, 0.03) << c.kind << " level " << level;
            EXPECT_GE(ink, last) << c.kind << " level " << level;
            last = ink;
        }
    }
}

// The circle checkerboard: below 128 no ink in a hole cell, from 128 on no paper in
// a dot cell.
TEST(HalftoneAnswer, CircleCellsAlternateDotsAndHoles)
{
    for (double lines : {60.0, 10.0}) {
        CHalftoneData screen;
        ASSERT_TRUE(screen.Create(HalftoneCircle, lines, 600));
        const int s = screen.CellWidth();
        for (int level = 1; level < 255; ++level) {
            const int dot = Ink(screen, 0, 0, s, s, level), hole = Ink(screen, s, 0, s, s, level);
            if (level < 128) {
                ASSERT_EQ(hole, 0) << lines << " level " << level;
            } else {
                ASSERT_EQ(dot, s * s) << lines << " level " << level;
            }
        }
    }
    // Large cells: full dots and empty holes meet at 127 and 128; the next level
    // puts the first ink into the holes' corners.
    CHalftoneData screen;
    ASSERT_TRUE(screen.Create(HalftoneCircle, 10, 600));
    const int s = screen.CellWidth();
    for (int level : {127, 128}) {
        EXPECT_EQ(Ink(screen, 0, 0, s, s, level), s * s) << level;
        EXPECT_EQ(Ink(screen, s, 0, s, s, level), 0) << level;
    }
    EXPECT_GT(Ink(screen, s, 0, s, s, 129), 0);
    EXPECT_EQ(screen.DitherPixel(s, 0, 129), 1);
    EXPECT_EQ(screen.DitherPixel(s + s / 2, s / 2, 129), 0);
}

// The screen repeats every 16 cells both ways, negative positions included.
TEST(HalftoneAnswer, TheScreenRepeatsOverSixteenCells)
{
    for (const NScreenCase& c : kScreens) {
        CHalftoneData screen;
        ASSERT_TRUE(screen.Create(c.kind, c.lines, 600));
        const int px = 16 * screen.CellWidth(), py = 16 * screen.CellHeight();
        for (int level = 1; level < 255; level += 23)
            for (int y = 0; y < 40; y += 3)
                for (int x = 0; x < 90; x += 7) {
                    const uint8_t a = screen.DitherPixel(x, y, level);
                    ASSERT_EQ(screen.DitherPixel(x + px, y + py, level), a) << c.kind << " " << level;
                    ASSERT_EQ(screen.DitherPixel(x - 3 * px, y - py, level), a) << c.kind << " " << level;
                }
    }
}

// ---------------------------------------------------------------- phase

TEST(HalftonePhase, TheLayerOffsetKeepsTheScreenOnTheCanvas)
{
    CHalftoneData lines, dots;
    ASSERT_TRUE(lines.Create(HalftoneXLine, 60, 600));
    ASSERT_TRUE(dots.Create(HalftoneCircle, 600 / (10 * std::sqrt(2.0)), 600));
    ASSERT_EQ(lines.CellWidth(), 10);
    ASSERT_EQ(dots.CellWidth(), 10);
    const struct {
        const CHalftoneData* screen;
        int ofs, phase;
    } rows[] = {{&lines, -256, 4}, {&dots, -256, 4}, {&lines, -20, 0}, {&dots, -30, 10},
                {&lines, -3, 7},   {&lines, 0, 0},   {&lines, 256, 0}, {&dots, -128, 12}};
    for (const auto& row : rows) {
        int px = -1, py = -1;
        CVazavLayer::GetHalftoneOffset(*row.screen, row.ofs, row.ofs, &px, &py);
        EXPECT_EQ(px, row.phase) << row.ofs;
        EXPECT_EQ(py, row.phase) << row.ofs;
    }
    int px = -1;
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
    EXPECT_EQ(Peek(layer.Img1(), 0, 150).v, 1);
    EXPECT_EQ(Peek(layer.Img1(), 0, 0).v, 0);
    EXPECT_EQ(layer.Img1().Tile(2, 0), nullptr);
    EXPECT_EQ(layer.Img1().TileColor(2, 0).v, 0);
    EXPECT_NE(layer.Img1().Tile(1, 0), nullptr);
    // The pyramid follows: a full tile gives full coverage, an empty one none.
    EXPECT_EQ(layer.Mipmap1().Level(1)->PixelGetAverage(10, 70, 0).v, 255);
    EXPECT_EQ(layer.Mipmap1().Level(1)->PixelGetAverage(140, 10, 0).v, 0);

    // The whole-layer form draws the same picture.
    layer.Img1().Clear();
    layer.UpdateHalftone();
    EXPECT_EQ(Mismatches(), 0);
}

TEST_F(HalftoneLayer, OnlyTheTilesTheRectangleMeetsAreDrawn)
{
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
            const bool dot = layer->Halftone().DitherPixel(x, y, 90) != 0;
            dots += dot;
            ASSERT_EQ(out.PixelGet(x, y).argb, (dot ? layer->Color() : bg).argb) << x << ", " << y;
        }
    EXPECT_GT(dots, 0);
    EXPECT_LT(dots, 40 * 20);
}

} // namespace
