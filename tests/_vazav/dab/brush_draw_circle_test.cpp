// The circle brushes' dabs: anti-alias per depth, the maximum rule against
// accumulation, the dithered eraser without texture, the edge discs, and the layer
// offset between layer coordinates and the canvas-sized buffers.
#include "_vazav/dab/brush_draw.h"
#include "tests/_vazav/dab/brush_draw_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

using namespace zelk;
using namespace zelk::test;

namespace {

using D = CVazavBrushDraw;

// Without anti-alias a dab of r > 3 covers a pixel fully when one of its corners,
// in eighths from the centre snapped down to eighths, lies strictly inside the
// radius trunc(8r); otherwise not at all.
bool HardCovered(int x, int y, double cx, double cy, double r)
{
    const int64_t c8x = int64_t(std::floor(8 * cx)), c8y = int64_t(std::floor(8 * cy));
    const int64_t r8 = int64_t(8 * r);
    for (int k = 0; k < 4; ++k) {
        const int64_t dx = 8 * int64_t(x + (k & 1)) - c8x, dy = 8 * int64_t(y + (k >> 1)) - c8y;
        if (dx * dx + dy * dy < r8 * r8) return true;
    }
    return false;
}

struct AntiAliasCase {
    const char* name;
    TFuncDraw func;
    int kind;
    bool edgeBuffer; // the outer edge buffer, else the 8-bit density
    bool antiAliased;
};

class BrushDrawAntiAlias : public BrushDrawFixture, public ::testing::WithParamInterface<AntiAliasCase> {};

// The stroke asks for anti-alias every time; only the pen on a 1-bit layer refuses.
TEST_P(BrushDrawAntiAlias, OneBitPenIsHardEdged)
{
    const AntiAliasCase& c = GetParam();
    Bind(c.kind);
    update.m_aa = true;
    const double cx = 60.3, cy = 70.6, r = 6.3;
    CVazavBrushFragment f = Dab(cx, cy, r);
    ASSERT_TRUE(Draw(c.func, f));
    CImageTile<CImage8>& img = c.edgeBuffer ? density.EdgeA() : D8();
    int partial = 0;
    for (int y = 60; y < 82; ++y)
        for (int x = 50; x < 72; ++x) {
            const int v = Get(img, x, y).v;
            if (v != 0 && v != 255) ++partial;
            if (!c.antiAliased) { EXPECT_EQ(v, HardCovered(x, y, cx, cy, r) ? 255 : 0) << x << ", " << y; }
        }
    if (c.antiAliased) { EXPECT_GT(partial, 8); }
    else { EXPECT_EQ(partial, 0); }
}

const AntiAliasCase kAntiAliasCases[] = {
    {"PenOn1Bit", &D::DrawPen, 1, false, false},
    {"PenOn8Bit", &D::DrawPen, 2, false, true},
    {"PenOn32Bit", &D::DrawPen, 4, false, true},
    {"EdgeOn1Bit", &D::DrawEdge, 1, true, true},
    {"Edge2On1Bit", &D::DrawEdge2, 1, true, true},
};

INSTANTIATE_TEST_SUITE_P(Circles, BrushDrawAntiAlias, ::testing::ValuesIn(kAntiAliasCases),
                         [](const ::testing::TestParamInfo<AntiAliasCase>& p) { return std::string(p.param.name); });

TEST_F(BrushDrawFixture, PenWithoutAntiAliasOnAnEightBitLayerIsHardToo)
{
    Bind(Layer8Bpp);
    update.m_aa = false;
    CVazavBrushFragment f = Dab(60.3, 70.6, 6.3);
    ASSERT_TRUE(Draw(&D::DrawPen, f));
    for (int y = 60; y < 82; ++y)
        for (int x = 50; x < 72; ++x)
            EXPECT_EQ(Get(D8(), x, y).v, HardCovered(x, y, 60.3, 70.6, 6.3) ? 255 : 0) << x << ", " << y;
}

// ---- one stroke's dabs over each other ----

struct OverlapCase {
    const char* name;
    TFuncDraw func;
    int kind;
    bool softTip;
    bool eightBit;   // the 8-bit density, else the 16-bit one
    bool accumulate; // normal blending, else the maximum rule
};

class BrushDrawOverlap : public BrushDrawFixture, public ::testing::WithParamInterface<OverlapCase> {};

// Two dabs at half opacity on one place: the hard brushes stay at one dab's value
// (trunc(0.5 x full)); the soft ones blend the second over the first,
// v + v (full - v) / full.
TEST_P(BrushDrawOverlap, HardDabsKeepTheMaximumSoftDabsBuildUp)
{
    const OverlapCase& c = GetParam();
    Bind(c.kind);
    info.Stroke0().Tip(0)->m_softEdge = c.softTip;
    const double cx = 80.5, cy = 90.5, r = 12.0;
    for (int k = 0; k < 2; ++k) {
        CVazavBrushFragment f = Dab(cx, cy, r);
        f.m_opacity = 0.5;
        f.m_pressOpacity = 0.5;
        ASSERT_TRUE(Draw(c.func, f));
    }
    const uint32_t full = c.eightBit ? 255 : 65535;
    const uint32_t one = full / 2;
    auto value = [&](int x, int y) -> uint32_t {
        return c.eightBit ? uint32_t(Get(D8(), x, y).v) : uint32_t(Get(D16(), x, y).v);
    };
    if (!c.accumulate) {
        // Every pixel well inside the disc.
        for (int y = 81; y <= 99; ++y)
            for (int x = 71; x <= 89; ++x)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) < r - 2) { EXPECT_EQ(value(x, y), one) << x << ", " << y; }
        return;
    }
    // At the centre the falloff is 1, so one dab leaves exactly the opacity.
    const double twice = one + double(one) * (full - one) / full;
    EXPECT_NEAR(double(value(80, 90)), twice, 1.0);
}

const OverlapCase kOverlapCases[] = {
    {"PenOn32Bit", &D::DrawPen, 4, false, true, false},
    {"PenOn1Bit", &D::DrawPen, 1, false, true, false},
    {"PenOn64Bit", &D::DrawPen, 5, false, false, false},
    {"PenOn16Bit", &D::DrawPen, 3, false, false, false},
    {"HardEraser", &D::DrawErase, 4, false, false, false},
    {"SoftEraser", &D::DrawErase, 4, true, false, true},
    {"AirOn32Bit", &D::DrawAir, 4, false, false, true},
    {"AirOn64Bit", &D::DrawAir, 5, false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Circles, BrushDrawOverlap, ::testing::ValuesIn(kOverlapCases),
                         [](const ::testing::TestParamInfo<OverlapCase>& p) { return std::string(p.param.name); });

// The pen's opacity is the pressure's alone; the air's is the whole dab opacity.
TEST_F(BrushDrawFixture, PenTakesThePressureOpacityAirTheDabOpacity)
{
    Bind(Layer32Bpp);
    CVazavBrushFragment pen = Dab(40.5, 40.5, 8);
    pen.m_opacity = 0.2;
    pen.m_pressOpacity = 0.6;
    ASSERT_TRUE(Draw(&D::DrawPen, pen));
    EXPECT_EQ(Get(D8(), 40, 40).v, 153); // trunc(0.6 x 255)
    CVazavBrushFragment air = Dab(140.5, 40.5, 8);
    air.m_opacity = 0.2;
    air.m_pressOpacity = 0.6;
    ASSERT_TRUE(Draw(&D::DrawAir, air));
    EXPECT_EQ(Get(D16(), 140, 40).v, 13107); // trunc(0.2 x 65535)
}

// ---- the dithered eraser ----

struct EraserCase {
    int kind;
    bool dither;
    uint16_t centre;
};

class BrushDrawEraserTexture : public BrushDrawFixture, public ::testing::WithParamInterface<EraserCase> {
protected:
    CImage8 texture, scaled;
};

// A paper texture of zeros multiplies every textured dab away. The dithered eraser
// of the 1-, 8- and 32-bit layers does not read it and erases fully at full opacity.
TEST_P(BrushDrawEraserTexture, DitheredEraserOnEightBitDensityDepthsTakesNoTexture)
{
    const EraserCase& c = GetParam();
    texture.Resize(32, 32);
    texture.Fill(TBpp8{0});
    CBrushUnifiedStroke& s = info.Stroke0();
    s.SetTexture(&texture, &scaled);
    s.SetTextureOp(CBrushUnifiedStroke::TextureMul2);
    s.SetTextureEffect(1.0);
    ASSERT_EQ(s.Texture2(), &scaled);
    ASSERT_EQ(scaled.PixelGet(5, 5).v, 0);
    info.m_prop.m_dither = c.dither;
    Bind(c.kind);
    CVazavBrushFragment f = Dab(100.5, 100.5, 10);
    EXPECT_TRUE(Draw(&D::DrawErase, f));
    EXPECT_EQ(Get(D16(), 100, 100).v, c.centre);
}

INSTANTIATE_TEST_SUITE_P(Circles, BrushDrawEraserTexture,
                         ::testing::Values(EraserCase{4, false, 0}, EraserCase{4, true, 65535},
                                           EraserCase{2, true, 65535}, EraserCase{1, true, 65535},
                                           EraserCase{2, false, 0}, EraserCase{3, true, 0},
                                           EraserCase{5, true, 0}));

// ---- edges ----

struct EdgeCase {
    const char* name;
    TFuncDraw func;
    int width;
    double inner; // 0: no inner disc
};

class BrushDrawEdge : public BrushDrawFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(BrushDrawEdge, OuterDiscAndInnerDisc)
{
    const EdgeCase& c = GetParam();
    Bind(Layer32Bpp);
    info.m_prop.m_value[0] = c.width;
    const double cx = 150.5, cy = 120.5, r = 10.0;
    CVazavBrushFragment f = Dab(cx, cy, r);
    ASSERT_TRUE(Draw(c.func, f));
    for (int y = 105; y < 136; ++y)
        for (int x = 135; x < 166; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const int a = Get(density.EdgeA(), x, y).v, b = Get(density.EdgeB(), x, y).v;
            if (d < r - 1.5) { EXPECT_EQ(a, 255) << x << ", " << y; }
            if (d > r + 1.5) { EXPECT_EQ(a, 0) << x << ", " << y; }
            if (d < c.inner - 1.5) { EXPECT_EQ(b, 255) << x << ", " << y; }
            if (d > c.inner + 1.5) { EXPECT_EQ(b, 0) << x << ", " << y; }
        }
    if (c.inner == 0) {
        EXPECT_EQ(density.EdgeB().Tile(1, 0), nullptr);
        EXPECT_FALSE(AnyPainted(density.EdgeB()));
    }
}

INSTANTIATE_TEST_SUITE_P(Circles, BrushDrawEdge,
                         ::testing::Values(EdgeCase{"PercentHalf", &D::DrawEdge, 50, 5.0},
                                           EdgeCase{"PercentWhole", &D::DrawEdge, 100, 0.0},
                                           EdgeCase{"PixelsThree", &D::DrawEdge2, 3, 7.0},
                                           EdgeCase{"PixelsRadius", &D::DrawEdge2, 10, 0.0},
                                           EdgeCase{"PixelsBeyond", &D::DrawEdge2, 15, 0.0}),
                         [](const ::testing::TestParamInfo<EdgeCase>& p) { return std::string(p.param.name); });

// ---- layer offset ----

struct OffsetCase {
    const char* name;
    TFuncDraw func;
    int kind;
    bool selectAtCanvas; // the selection covers the dab's canvas place, else its layer place
    bool painted;
};

class BrushDrawOffset : public BrushDrawFixture, public ::testing::WithParamInterface<OffsetCase> {};

// A dab at layer (20.5, 30.5) on a layer placed at (100, 50): the canvas-sized
// buffers and the selection take it at (120.5, 80.5); the 1-bit air brush paints
// the layer itself at (20.5, 30.5), reading the selection at the canvas place.
TEST_P(BrushDrawOffset, DabsLandAtTheLayerOffset)
{
    const OffsetCase& c = GetParam();
    CImageTile<CImage8> select;
    select.Resize(W, H);
    select.Fill(TBpp8{0});
    const int sx = c.selectAtCanvas ? 110 : 10, sy = c.selectAtCanvas ? 70 : 20;
    for (int y = sy; y < sy + 20; ++y)
        for (int x = sx; x < sx + 20; ++x) Set(select, x, y, TBpp8{255});
    Bind(c.kind, &select);
    brush.SetLayerOfs(100, 50);
    CVazavBrushFragment f = Dab(20.5, 30.5, 4.0);
    ASSERT_TRUE(Draw(c.func, f));
    if (c.kind == Layer1Bpp && c.func == &D::DrawAir) {
        EXPECT_EQ(Get(layer1, 20, 30).v, c.painted ? 1 : 0);
        EXPECT_FALSE(AnyPainted(D16()));
    } else {
        EXPECT_EQ(Get(D8(), 120, 80).v, c.painted ? 255 : 0);
        EXPECT_EQ(Get(D8(), 20, 30).v, 0);
    }
    // The update rectangle stays in layer coordinates.
    EXPECT_TRUE(f.m_rect.Inside(20, 30));
    EXPECT_FALSE(f.m_rect.Inside(120, 80));
}

INSTANTIATE_TEST_SUITE_P(Circles, BrushDrawOffset,
                         ::testing::Values(OffsetCase{"Pen", &D::DrawPen, 4, true, true},
                                           OffsetCase{"PenLayerPlaceSelected", &D::DrawPen, 4, false, false},
                                           OffsetCase{"Blur", &D::DrawBlur, 2, true, true},
                                           OffsetCase{"OneBitAir", &D::DrawAir, 1, true, true},
                                           OffsetCase{"OneBitAirLayerPlaceSelected", &D::DrawAir, 1, false, false}),
                         [](const ::testing::TestParamInfo<OffsetCase>& p) { return std::string(p.param.name); });

// The engine's eraser switch turns the 1-bit airbrush's bit into 0.
TEST_F(BrushDrawFixture, OneBitAirErasesWithTheEraserSwitch)
{
    layer1.Fill(TBpp1{1});
    Bind(Layer1Bpp);
    brush.SetTmpEraser(true);
    CVazavBrushFragment f = Dab(50.5, 50.5, 6.0);
    ASSERT_TRUE(Draw(&D::DrawAir, f));
    EXPECT_EQ(Get(layer1, 50, 50).v, 0);
    EXPECT_EQ(Get(layer1, 70, 50).v, 1);

    brush.SetTmpEraser(false);
    update.m_color = MakeBpp32(0xFFFFFFFFu); // white is no ink on a 1-bit layer
    layer1.Fill(TBpp1{1});
    CVazavBrushFragment g = Dab(50.5, 50.5, 6.0);
    ASSERT_TRUE(Draw(&D::DrawAir, g));
    EXPECT_EQ(Get(layer1, 50, 50).v, 0);
}

} // namespace
