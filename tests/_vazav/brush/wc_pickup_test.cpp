// The stroke-start pick-up of mixing brushes: the sample grid, the mean colour under
// it, and the paint each symmetric copy starts with on layers of every depth, over a
// layer whose left and right tiles hold two colours.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/vazav_brush.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelk;
using zelk::test::Argb;
using zelk::test::Argb64;

namespace {

constexpr int kW = 256;
constexpr int kH = 128;

using Points = std::vector<CVector2<double>>;

TEST(WcAveragePos, SeventeenBySeventeenOverTheSquareRowsOuter)
{
    Points p{{-1.0, -1.0}};
    CVazavBrush::SetAveragePos(p, 100.0, 50.0, 32.0);
    ASSERT_EQ(p.size(), 1u + 17u * 17u);
    // Appended after what was there; step w / 16 = 2 from the corner (84, 34).
    EXPECT_DOUBLE_EQ(p[0].x, -1.0);
    EXPECT_DOUBLE_EQ(p[1].x, 84.0);
    EXPECT_DOUBLE_EQ(p[1].y, 34.0);
    EXPECT_DOUBLE_EQ(p[2].x, 86.0);
    EXPECT_DOUBLE_EQ(p[2].y, 34.0);
    EXPECT_DOUBLE_EQ(p[17].x, 116.0);
    EXPECT_DOUBLE_EQ(p[18].x, 84.0);
    EXPECT_DOUBLE_EQ(p[18].y, 36.0);
    EXPECT_DOUBLE_EQ(p.back().x, 116.0);
    EXPECT_DOUBLE_EQ(p.back().y, 66.0);
}

class WcAverage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(img32.Resize(4, 4));
        ASSERT_TRUE(img64.Resize(4, 4));
        ASSERT_TRUE(img8.Resize(4, 4));
    }
    CImageTile<CImage32> img32;
    CImageTile<CImage64> img64;
    CImageTile<CImage8> img8;
};

TEST_F(WcAverage, ColoursWeighByAlphaAndOutsidePointsAreTransparent)
{
    img32.TileAlloc(0, 0)->PixelSet(0, 0, Argb(255, 255, 0, 0));
    img32.TileAlloc(0, 0)->PixelSet(1, 0, Argb(255, 255, 0, 0));
    img32.TileAlloc(0, 0)->PixelSet(2, 0, Argb(128, 0, 0, 255));
    // (-0.5, 0) truncates onto pixel 0; (4, 0) and (0, -1) lie outside.
    const Points points{{-0.5, 0.2}, {1.9, 0.0}, {2.0, 0.99}, {4.0, 0.0}, {0.0, -1.0}};
    // sum alpha 638: red 2 * 255 * 255 / 638 = 203, blue 128 * 255 / 638 = 51, alpha 638 / 5.
    EXPECT_EQ(CVazavBrush::PixelGetAverage(img32, points).argb, Argb(127, 203, 0, 51).argb);

    EXPECT_EQ(CVazavBrush::PixelGetAverage(img32, Points{}).argb, 0u);
    EXPECT_EQ(CVazavBrush::PixelGetAverage(img32, Points{{3.0, 3.0}, {9.0, 9.0}}).argb, 0u);
}

TEST_F(WcAverage, SixteenBitChannelsAndAbsentTilesByTheirFlatColour)
{
    // An absent tile reads as its flat colour.
    img64.Fill(Argb64(65535, 1000, 2000, 3000));
    const Points inside{{0.0, 0.0}, {3.0, 3.0}};
    EXPECT_EQ(CVazavBrush::PixelGetAverage(img64, inside).argb, Argb64(65535, 1000, 2000, 3000).argb);
    img64.TileAlloc(0, 0)->PixelSet(3, 3, Argb64(32768, 60000, 0, 0));
    // Alpha sum 98303: red (1000 * 65535 + 60000 * 32768) / 98303 = 20667.
    const uint64_t red = (1000ull * 65535 + 60000ull * 32768) / 98303;
    const uint64_t green = (2000ull * 65535) / 98303;
    const uint64_t blue = (3000ull * 65535) / 98303;
    EXPECT_EQ(CVazavBrush::PixelGetAverage(img64, inside).argb, Argb64(98303 / 2, red, green, blue).argb);
}

TEST_F(WcAverage, GreyIsThePlainMeanWithOutsideAsZero)
{
    img8.Fill(TBpp8{90});
    img8.TileAlloc(0, 0)->PixelSet(1, 1, TBpp8{255});
    EXPECT_EQ(CVazavBrush::PixelGetAverage(img8, Points{{0, 0}, {1, 1}, {-5, 0}}).v, (90 + 255) / 3);
    EXPECT_EQ(CVazavBrush::PixelGetAverage(img8, Points{}).v, 0);
}

// ---- pick-up through the engine ----

// A layer of each depth, its left tile one colour and its right tile another.
class WcPickup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(density.ResizeDensity(kW, kH));
        l64.Resize(kW, kH);
        l32.Resize(kW, kH);
        l16.Resize(kW, kH);
        l8.Resize(kW, kH);
        c64.Resize(kW, kH);
        c32.Resize(kW, kH);
        c16.Resize(kW, kH);
        c8.Resize(kW, kH);
        brush.SetType(BrushWC);
        brush.SetSize(32.0, true);
        brush.m_prop.m_value[1] = 0;
        stroke.SetInfo(&brush);
        info = CVazavBrushUpdateInfo(&brush);
        info.m_color = Argb(255, 0, 0, 0);
    }
    void Halves(TBpp32 left, TBpp32 right)
    {
        l32.TileAlloc(0, 0)->Fill(left);
        l32.TileAlloc(1, 0)->Fill(right);
        l64.TileAlloc(0, 0)->Fill(Bpp64(left));
        l64.TileAlloc(1, 0)->Fill(Bpp64(right));
    }
    void Bind(int bits)
    {
        switch (bits) {
        case 64: engine.Set64(nullptr, &l64, &c64, nullptr, &density); break;
        case 32: engine.Set32(nullptr, &l32, &c32, nullptr, &density); break;
        case 16: engine.Set16(nullptr, &l16, &c16, nullptr, &density); break;
        default: engine.Set8(nullptr, &l8, &c8, nullptr, &density); break;
        }
        engine.SetCanvas(kW, kH, 350, 0.0, 1.0);
        engine.SetType(brush.Type());
    }
    // The stroke start of the engine for a first point at (x, y).
    const CVazavBrushWC& Start(double x, double y, int copy = 0)
    {
        engine.ResizeStrokeBuffer(&stroke, &info, CStrokePoint(x, y, 1.0));
        const CVazavBrushWC* wc = engine.WC(copy);
        EXPECT_NE(wc, nullptr);
        static const CVazavBrushWC none;
        return wc ? *wc : none;
    }

    CVazavBrushDensity density;
    CImageTile<CImage64> l64, c64;
    CImageTile<CImage32> l32, c32;
    CImageTile<CImage16> l16, c16;
    CImageTile<CImage8> l8, c8;
    CBrushInfo brush;
    CBrushStroke stroke;
    CVazavBrushUpdateInfo info;
    CVazavBrush engine;
};

struct NColourCase {
    const char* name;
    double x, y;
    int slot;           // the watercolour's dilution
    double r, g, b;     // 8-bit scale; 64-bit targets expect the 16-bit equivalents
};

// Red left of x = 128, blue right of it, a black drawing colour, size 32: the
// sample square is 16 wide, points one pixel apart.
const NColourCase kColourCases[] = {
    {"inside one colour", 64, 64, 0, 255, 0, 0},
    // Columns 120..127 red, 128..136 blue: red 8 * 255 / 17, blue 9 * 255 / 17.
    {"across the boundary", 128, 64, 0, 120, 0, 135},
    // k = 0.5 brings the picked red half way into the black.
    {"half the strength", 64, 64, 50, 127.5, 0, 0},
    // Columns -8..-1 outside: mean alpha 9 * 255 / 17 = 135, so t = 135 / 255.
    {"half outside the canvas", 0, 64, 0, 135, 0, 0},
};

TEST_F(WcPickup, ColourUnderTheFirstPointEntersThePaint)
{
    Halves(Argb(255, 255, 0, 0), Argb(255, 0, 0, 255));
    for (const NColourCase& c : kColourCases) {
        SCOPED_TRACE(c.name);
        brush.m_prop.m_value[1] = c.slot;
        Bind(32);
        const CVazavBrushWC& wc = Start(c.x, c.y);
        EXPECT_NEAR(wc.m_r, c.r, 1e-9);
        EXPECT_NEAR(wc.m_g, c.g, 1e-9);
        EXPECT_NEAR(wc.m_b, c.b, 1e-9);
        EXPECT_DOUBLE_EQ(wc.m_amount, 1.0);
        EXPECT_EQ(wc.m_base.argb, info.m_color.argb);
    }
}

TEST_F(WcPickup, SixteenBitLayersPickOnTheirOwnScale)
{
    Halves(Argb(255, 255, 0, 0), Argb(255, 0, 0, 255));
    Bind(64);
    const CVazavBrushWC& wc = Start(128, 64);
    EXPECT_NEAR(wc.m_r, double(8 * 65535 / 17), 1e-9);
    EXPECT_NEAR(wc.m_b, double(9 * 65535 / 17), 1e-9);
    EXPECT_EQ(wc.m_base64.argb, Bpp64(info.m_color).argb);
    EXPECT_EQ(wc.Color64().a, 65535);
}

TEST_F(WcPickup, GreyLayersPickTheInkDensity)
{
    l8.TileAlloc(0, 0)->Fill(TBpp8{200});
    Bind(8);
    // Black draws ink 255; the mean under the boundary is 8 * 17 * 200 / 289 = 94.
    EXPECT_NEAR(Start(128, 64).m_r, 94.0, 1e-9);
    EXPECT_NEAR(Start(64, 64).m_r, 200.0, 1e-9);
    info.m_color = Argb(255, 255, 255, 255);
    brush.m_prop.m_value[1] = 75;
    // Ink 0 of white, a quarter of the way to 200.
    EXPECT_NEAR(Start(64, 64).m_r, 50.0, 1e-9);
}

TEST_F(WcPickup, EmptyLayerKeepsTheDrawingColourWithFullPaint)
{
    info.m_color = Argb(255, 10, 20, 30);
    for (int bits : {64, 32}) {
        SCOPED_TRACE(bits);
        Bind(bits);
        const CVazavBrushWC& wc = Start(64, 64);
        const double scale = bits == 64 ? 257.0 : 1.0;
        EXPECT_DOUBLE_EQ(wc.m_r, 10 * scale);
        EXPECT_DOUBLE_EQ(wc.m_g, 20 * scale);
        EXPECT_DOUBLE_EQ(wc.m_b, 30 * scale);
        EXPECT_DOUBLE_EQ(wc.m_amount, 1.0);
    }
}

TEST_F(WcPickup, StrengthComesFromEachWatercolourTypesOwnSlot)
{
    Halves(Argb(255, 200, 0, 0), Argb(255, 200, 0, 0));
    struct NCase {
        TBrushType type;
        int slot;
    };
    for (const NCase& c : {NCase{BrushWC, 1}, NCase{BrushBitmapWC, 5}, NCase{BrushScatterWC, 7}}) {
        SCOPED_TRACE(int(c.type));
        brush.SetType(c.type);
        for (int& v : brush.m_prop.m_value) v = 0;
        brush.m_prop.m_value[c.slot] = 25;
        Bind(32);
        EXPECT_NEAR(Start(64, 64).m_r, 150.0, 1e-9);
    }
    // The unified brush mixes at full strength whatever its slots hold.
    brush.SetType(BrushUnified);
    for (int& v : brush.m_prop.m_value) v = 90;
    Bind(32);
    EXPECT_NEAR(Start(64, 64).m_r, 200.0, 1e-9);
}

TEST_F(WcPickup, EachSymmetricCopyPicksUnderItsOwnPoint)
{
    Halves(Argb(255, 255, 0, 0), Argb(255, 0, 0, 255));
    Bind(32);
    CVazavBrushSymmetry s;
    s.SetType(CVazavBrushSymmetry::KIND_LINE);
    s.LineType() = CVazavBrushSymmetry::LINE_VERTICAL_AXIS;
    engine.SetSymmetry(s);
    // Mirrored about the canvas middle, (60, 64) has its copy at (196, 64).
    engine.ResizeStrokeBuffer(&stroke, &info, CStrokePoint(60, 64, 1.0));
    ASSERT_NE(engine.WC(1), nullptr);
    EXPECT_DOUBLE_EQ(engine.WC(0)->m_r, 255.0);
    EXPECT_DOUBLE_EQ(engine.WC(0)->m_b, 0.0);
    EXPECT_DOUBLE_EQ(engine.WC(1)->m_r, 0.0);
    EXPECT_DOUBLE_EQ(engine.WC(1)->m_b, 255.0);
}

TEST_F(WcPickup, MasksAndUnboundLayersCarryNoPickedColour)
{
    Bind(16);
    const CVazavBrushWC& wc = Start(64, 64);
    EXPECT_EQ(wc.m_amount, 0.0);
    // A 32-bit target without tiles picks nothing: the drawing colour at full paint.
    engine.ClearSet(4, &density);
    info.m_color = Argb(255, 1, 2, 3);
    const CVazavBrushWC& unbound = Start(64, 64);
    EXPECT_DOUBLE_EQ(unbound.m_r, 1.0);
    EXPECT_DOUBLE_EQ(unbound.m_amount, 1.0);
}

} // namespace
