// Rendering a document flat: sizes of the canvas, crop-mark and frame areas, the
// selection's masked box, and the 8-bit and 1-bit conversions of the colour render.
#include "_vazav/edit/edit_rasterize.h"
#include "tests/_vazav/edit/layer_action_test_util.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using test::NLayerActionDoc;
using test::Peek;
using test::Poke;

// Opaque, with three different colour channels, so a swapped channel or a lost alpha fails the
// exact comparisons.
constexpr uint32_t kInk = 0xFF112233u;

// A 1000 x 800 document with one layer and a single ink pixel at (150, 70) on opaque white. Since
// there is just one such pixel, finding it in a result proves the offset at which the canvas was
// placed.
struct NRasterDoc : NLayerActionDoc {
    explicit NRasterDoc(int dpi = 600) : NLayerActionDoc(1000, 800)
    {
        layer = Add(Layer32Bpp, L"a", 10);
        Poke(layer->Img32(), 150, 70, MakeBpp32(kInk));
        e.SetBGColor(MakeBpp32(0xFFFFFFFFu));
        // With an opaque background an empty canvas pixel reads 0xFFFFFFFF, while a pixel outside
        // the canvas reads 0. The area tests rely on this difference to find the canvas edges.
        e.SetTransparentBG(false);
        e.SetDpi(dpi);
        e.SetActive(0);
    }
    CVazavLayer* layer = nullptr;
};

uint32_t At(const CImageTile<CImage32>& img, int x, int y) { return Peek(img, x, y).argb; }

TEST(Rasterize, WholeCanvasWithoutSelection)
{
    NRasterDoc d;
    CRasterizeInfo info;
    ASSERT_TRUE(EventRasterize(d, &info));
    EXPECT_EQ(info.result32.Width(), 1000);
    EXPECT_EQ(info.result32.Height(), 800);
    EXPECT_EQ(At(info.result32, 150, 70), kInk);
    EXPECT_EQ(At(info.result32, 0, 0), 0xFFFFFFFFu);
    // Width 0 shows that the 64-bit image is not made for the default output.
    EXPECT_EQ(info.result64.Width(), 0);
}

TEST(Rasterize, CropMarkAreaAddsTwoCentimetresEachSide)
{
    NRasterDoc d(600);
    CVazavComicGuide& g = d.e.ComicGuide();
    // The frame gets a size here, yet the expected result below depends on the canvas and the
    // resolution alone.
    g.m_outerWidth = 4.0;
    g.m_outerHeight = 3.0;
    CRasterizeInfo info;
    info.area = RasterizeWithTombo;
    ASSERT_TRUE(EventRasterize(d, &info));
    // trunc(600 * 2 / 2.54) = 472.
    EXPECT_EQ(info.result32.Width(), 1000 + 2 * 472);
    EXPECT_EQ(info.result32.Height(), 800 + 2 * 472);
    EXPECT_EQ(At(info.result32, 472, 472), 0xFFFFFFFFu);
    EXPECT_EQ(At(info.result32, 472 + 150, 472 + 70), kInk);
    // Canvas row 400 is checked one column left of the canvas and, next, on the first column right
    // of it: both must be fully transparent, so the white background must not spill into the
    // margin.
    EXPECT_EQ(At(info.result32, 471, 472 + 400), 0u);
    EXPECT_EQ(At(info.result32, 472 + 1000, 472 + 400), 0u);
    // The marks are drawn in opaque black outside the canvas.
    int black = 0;
    // Just the rows above the canvas are scanned, so neither the background nor the ink can add to
    // the count. The marks' place and shape are left open.
    for (int y = 0; y < 472; ++y)
        for (int x = 0; x < info.result32.Width(); x += 1) black += At(info.result32, x, y) == 0xFF000000u;
    EXPECT_GT(black, 0);
}

TEST(Rasterize, FrameAreasCentreTheCanvas)
{
    struct {
        int area;
        double w, h;
        int unit;
        // A spread makes the frame size irrelevant: the last case expects the canvas size although
        // its frame is much larger.
        bool spread;
        int rw, rh;
    } const cases[] = {
        // trunc(18.2 * 350 / 2.54) = 2507, trunc(25.7 * 350 / 2.54) = 3541.
        {RasterizeOuterFrame, 18.2, 25.7, CVazavComicGuide::UNIT_CM, false, 2507, 3541},
        {RasterizeOuterFrame, 1500, 900, CVazavComicGuide::UNIT_PX, false, 1500, 900},
        // Smaller than the canvas: cut evenly; 2 inches at 350 dpi = 700.
        {RasterizeInnerFrame, 2.0, 2.0, CVazavComicGuide::UNIT_INCH, false, 700, 700},
        {RasterizeOuterFrame, 18.2, 25.7, CVazavComicGuide::UNIT_CM, true, 1000, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rw);
        NRasterDoc d(350);
        CVazavComicGuide& g = d.e.ComicGuide();
        g.m_spread = c.spread;
        g.m_outerWidth = g.m_innerWidth = c.w;
        g.m_outerHeight = g.m_innerHeight = c.h;
        g.m_outerWidthUnit = g.m_outerHeightUnit = g.m_innerWidthUnit = g.m_innerHeightUnit = c.unit;
        CRasterizeInfo info;
        info.area = c.area;
        ASSERT_TRUE(EventRasterize(d, &info));
        ASSERT_EQ(info.result32.Width(), c.rw);
        ASSERT_EQ(info.result32.Height(), c.rh);
        // Each half is an integer division: 2507 / 2 - 500 = 753 and 3541 / 2 - 400 = 1370. For
        // the 700 x 700 frame the offsets are negative, -150 and -50, so the ink lands at (0, 20),
        // in the first column that survives the cut.
        const int ox = c.rw / 2 - 500, oy = c.rh / 2 - 400;
        if (ox + 150 >= 0 && oy + 70 >= 0) {
            EXPECT_EQ(At(info.result32, ox + 150, oy + 70), kInk);
        }
        // With an offset of zero or less there is no margin on the left to look at.
        if (ox > 0) {
            EXPECT_EQ(At(info.result32, ox - 1, oy + 400), 0u);
            EXPECT_EQ(At(info.result32, ox, oy + 400), 0xFFFFFFFFu);
        }
    }
}

TEST(Rasterize, SelectionGivesItsMaskedBoxAndIgnoresTheArea)
{
    NRasterDoc d;
    CVazavSelect* sel = d.e.AddSelect(1000, 800);
    // The box covers x 140 to 169 and y 60 to 79, hence the 30 x 20 result, and the ink at (150,
    // 70) moves to (10, 10).
    for (int y = 60; y < 80; ++y)
        for (int x = 140; x < 170; ++x) Poke(sel->Mask(), x, y, TBpp8{255});
    // This hole and the half-selected pixel after it lie inside the box, so they change alpha at
    // (1, 1) and (2, 1) but not the box's size.
    Poke(sel->Mask(), 141, 61, TBpp8{0});
    Poke(sel->Mask(), 142, 61, TBpp8{128});
    for (int output : {RasterizeColour, RasterizeColour64}) {
        SCOPED_TRACE(output);
        CRasterizeInfo info;
        info.area = RasterizeWithTombo;
        info.output = output;
        ASSERT_TRUE(EventRasterize(d, &info));
        if (output == RasterizeColour) {
            ASSERT_EQ(info.result32.Width(), 30);
            ASSERT_EQ(info.result32.Height(), 20);
            EXPECT_EQ(At(info.result32, 10, 10), kInk);
            // Alpha alone is compared, which leaves the colour of a fully masked pixel open.
            EXPECT_EQ(Peek(info.result32, 1, 1).a, 0);
            EXPECT_NEAR(Peek(info.result32, 2, 1).a, 128, 1);
            EXPECT_EQ(At(info.result32, 0, 0), 0xFFFFFFFFu);
        } else {
            ASSERT_EQ(info.result64.Width(), 30);
            ASSERT_EQ(info.result64.Height(), 20);
            EXPECT_EQ(Peek(info.result64, 1, 1).a, 0);
            EXPECT_EQ(Peek(info.result64, 0, 0).a, 65535);
            // An 8-bit value widens to 16 bits by 257, as 255 * 257 = 65535, so the tolerance is
            // one 8-bit step.
            EXPECT_NEAR(Peek(info.result64, 2, 1).a, 128 * 257, 257);
        }
    }
}

TEST(Rasterize, SixtyFourBitsCoverTheCanvasOnly)
{
    NRasterDoc d;
    CRasterizeInfo info;
    info.output = RasterizeColour64;
    // Crop marks are asked for, but the 64-bit result must still have the plain canvas size,
    // without margins.
    info.area = RasterizeWithTombo;
    ASSERT_TRUE(EventRasterize(d, &info));
    EXPECT_EQ(info.result64.Width(), 1000);
    EXPECT_EQ(info.result64.Height(), 800);
    // The high byte is enough to identify the 8-bit ink value and leaves the low byte free.
    EXPECT_EQ(Peek(info.result64, 150, 70).r >> 8, 0x11);
    EXPECT_EQ(info.result32.Width(), 0);
}

TEST(Rasterize, GreyIsInkDensityAndTheColourRenderIsReleased)
{
    NRasterDoc d;
    // Black beside the ink gives the upper end of the scale, 255, as the white background gives 0.
    Poke(d.layer->Img32(), 151, 70, MakeBpp32(0xFF000000u));
    CRasterizeInfo info;
    info.output = RasterizeGrey;
    ASSERT_TRUE(EventRasterize(d, &info));
    ASSERT_EQ(info.result8.Width(), 1000);
    EXPECT_EQ(Peek(info.result8, 0, 0).v, 0);
    EXPECT_EQ(Peek(info.result8, 151, 70).v, 255);
    // 255 - Y of (0x11, 0x22, 0x33) by the Rec. 601 weights.
    const double y = 0.299 * 0x11 + 0.587 * 0x22 + 0.114 * 0x33;
    // Y is about 30.86, so the density is about 224.14 and either 224 or 225 passes.
    EXPECT_NEAR(Peek(info.result8, 150, 70).v, 255 - y, 1.0);
    // Releasing the render drops its tiles and resets the cell colours to 0 but keeps the
    // dimensions, so a width above 0 does not mean that pixels are present.
    EXPECT_EQ(info.result32.Width(), 1000);
    for (int row = 0; row < info.result32.TileRows(); ++row)
        for (int col = 0; col < info.result32.TileCols(); ++col) {
            EXPECT_EQ(info.result32.Tile(col, row), nullptr);
            EXPECT_EQ(info.result32.TileColor(col, row).argb, 0u);
        }
}

TEST(Rasterize, MonochromeThresholdsSumAndAlpha)
{
    NRasterDoc d;
    // The layer's own alpha must reach the conversion. Over the opaque white background the alpha
    // cases would arrive as opaque greys.
    d.e.SetTransparentBG(true);
    // A set bit needs both a channel sum below 384 and an alpha of at least 128. The third case
    // has sum 0 and fails on alpha alone.
    struct {
        uint32_t argb;
        int bit;
    } const cases[] = {
        {0xFF808080u, 0}, // sum 384
        {0xFF7F8080u, 1}, // sum 383
        {0x7F000000u, 0}, // alpha 127
        {0x80000000u, 1}, // alpha 128
        {0xFFFFFFFFu, 0},
    };
    for (int i = 0; i < 5; ++i) Poke(d.layer->Img32(), 10 + i, 10, MakeBpp32(cases[i].argb));
    CRasterizeInfo info;
    info.output = RasterizeMono;
    ASSERT_TRUE(EventRasterize(d, &info));
    ASSERT_EQ(info.result1.Width(), 1000);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Peek(info.result1, 10 + i, 10).v & 1, cases[i].bit) << i;
    // An untouched pixel also has sum 0, so its alpha of 0 is what keeps it from turning black.
    EXPECT_EQ(Peek(info.result1, 0, 0).v & 1, 0);
}

TEST(Rasterize, FinalizeCopiesResolutionAndHiddenGuide)
{
    // A resolution other than the fixture's default of 600.
    NRasterDoc d(350);
    CVazavComicGuide& g = d.e.ComicGuide();
    g.m_visible = true;
    g.m_enabled = true;
    g.m_outerWidth = 18.2;
    g.m_innerHeight = 21.9;
    g.m_spineWidth = 1.5;
    NLayerActionDoc target(300, 200);
    // The guide's sizes and enabled flag carry over, while visibility is forced off in the target.
    EventRasterizeFinalize(d, &target.e);
    EXPECT_EQ(target.e.Dpi(), 350);
    EXPECT_FALSE(target.e.ComicGuide().m_visible);
    EXPECT_TRUE(target.e.ComicGuide().m_enabled);
    EXPECT_DOUBLE_EQ(target.e.ComicGuide().m_outerWidth, 18.2);
    EXPECT_DOUBLE_EQ(target.e.ComicGuide().m_innerHeight, 21.9);
    EXPECT_DOUBLE_EQ(target.e.ComicGuide().m_spineWidth, 1.5);
    // Hiding applies to the target's guide; the source document must keep its own visible.
    EXPECT_TRUE(d.e.ComicGuide().m_visible);
}

} // namespace
} // namespace zelk
