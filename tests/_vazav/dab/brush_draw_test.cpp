// The dab renderer's dispatch, where each circle brush draws on each layer depth,
// the footprint of a fragment and the paper texture of dabs and blits.
#include "_vazav/dab/brush_draw.h"
#include "tests/_vazav/dab/brush_draw_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

using D = CVazavBrushDraw;

TEST(BrushDrawDispatch, EveryTypeHasItsFunctionAndOthersFallBackToThePen)
{
    const TFuncDraw table[] = {
        &D::DrawPen,     &D::DrawAir,     &D::DrawWC,         &D::DrawErase,   &D::DrawDotAA,   &D::DrawEdge,
        &D::DrawEdge2,   &D::DrawBlur,    &D::DrawFinger,     &D::DrawMix,     &D::DrawProgram, &D::DrawBitmap,
        &D::DrawBitmapWC, &D::DrawScatter, &D::DrawScatterWC, &D::DrawScatterMix, &D::DrawStamp, &D::DrawPattern,
        &D::DrawRoller,  &D::DrawUnified, &D::DrawLiquify,
    };
    for (int t = 0; t < 21; ++t) EXPECT_EQ(D::GetFuncDraw(t), table[t]) << "type " << t;
    for (int t : {21, 22, 1000, INT_MAX, -1, -21, INT_MIN}) EXPECT_EQ(D::GetFuncDraw(t), &D::DrawPen) << "type " << t;
}

bool KeepDir(const CBrushInfo*, const CVazavBrush*, int) { return true; }

// The stroke engine finds the pen through the installed service and marks the
// dab's rectangle dirty; entries installed by others stay.
TEST(BrushDrawDispatch, InstalledServiceDrawsThroughTheEngine)
{
    const NBrushDrawService saved = CVazavBrush::DrawService();
    NBrushDrawService other;
    other.needsDir = &KeepDir;
    CVazavBrush::SetDrawService(other);
    D::InstallDrawService();
    EXPECT_EQ(CVazavBrush::DrawService().getFuncDraw, &D::GetFuncDraw);
    EXPECT_EQ(CVazavBrush::DrawService().needsDir, &KeepDir);

    CVazavBrushDensity density(200, 200);
    CImageTile<CImage32> layer, copy;
    layer.Resize(200, 200);
    copy.Resize(200, 200);
    CVazavBrush brush;
    brush.Set32(nullptr, &layer, &copy, nullptr, &density);
    brush.SetType(BrushPen);
    CBrushInfo info;
    CBrushStroke stroke;
    stroke.SetInfo(&info);
    CVazavBrushUpdateInfo update;
    CVazavBrushFragment f(&stroke, &update);
    f.m_x = 150.5;
    f.m_y = 20.5;
    f.m_radius = 4;
    std::vector<CVazavBrushFragment> list{f};
    CDirtyRect dirty(200, 200, 128);
    const bool drawn = brush.Update_Draw(list, &dirty);
    CVazavBrush::SetDrawService(saved);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(Get(density.Density8(), 150, 20).v, 255);
    const NRECT bound = dirty.GetRectMin();
    EXPECT_TRUE(bound.Inside(150, 20)) << bound.x << ", " << bound.y << ", " << bound.width << ", " << bound.height;
}

// ---- the other brush types on a bound layer ----

enum class TOut { None, D8, D16, Colour0 };

struct TypeCase {
    const char* name;
    TBrushType type;
    int kind;
    TOut out; // None: drawn stays false
};

class BrushDrawType : public BrushDrawFixture, public ::testing::WithParamInterface<TypeCase> {};

// With a layer's buffers bound, the types whose first dab reads only the record and
// the layer draw into the buffer of their depth: finger and mix seed unified colour
// 0 from colour layers and work in unified density 0 on ink layers, the stamp and
// the pattern lay coverage into the 8-bit density, the unified brush paints its
// colour into unified colour 0 or inks unified density 0. The others need what a
// stroke brings (the watercolour state, the script, a tip picture, a roller tip
// set, the document's displacement field); without it nothing is drawn anywhere.
TEST_P(BrushDrawType, DrawsIntoItsBufferOrNothingWithoutWhatItNeeds)
{
    const TypeCase& c = GetParam();
    Bind(c.kind);
    info.SetType(c.type);
    brush.SetType(c.type);
    // The unified tip paints the foreground rather than the stroke's start colour.
    CBrushUnifiedTip* tip = info.m_unified.Stroke(0).Tip(0);
    ASSERT_NE(tip, nullptr);
    tip->SetDrawColorStroke(false);
    tip->SetDrawColor(CBrushUnifiedTip::DrawColorFore_);
    layer32.Fill(MakeBpp32(0xFF808080u));
    copy32.Fill(MakeBpp32(0xFF808080u));
    layer8.Fill(TBpp8{100});
    copy8.Fill(TBpp8{100});
    CVazavBrushFragment f = Dab(120.5, 90.5, 5.2);
    // The finger smudges from the previous dab.
    f.m_prevX = 117.5;
    f.m_prevY = 90.5;
    EXPECT_EQ(Draw(D::GetFuncDraw(c.type), f), c.out != TOut::None);
    EXPECT_EQ(AnyPainted(D8()), c.out == TOut::D8);
    EXPECT_EQ(AnyPainted(D16()), c.out == TOut::D16);
    EXPECT_EQ(AnyPainted(*density.UnifiedColor(0)), c.out == TOut::Colour0);
    EXPECT_FALSE(AnyPainted(density.Color32()));
    EXPECT_FALSE(AnyPainted(density.EdgeA()));
    EXPECT_EQ(Raw(Get(layer32, 120, 90)), 0xFF808080u);
    EXPECT_EQ(Raw(Get(layer8, 120, 90)), 100u);
}

std::string TypeName(const ::testing::TestParamInfo<TypeCase>& p)
{
    return std::string(p.param.name) + "_" + std::to_string(p.param.kind);
}

// Kinds: 2 = 8 bits, 4 = 32 bits.
const TypeCase kTypeCases[] = {
    {"Finger", BrushFinger, 4, TOut::Colour0},     {"Finger", BrushFinger, 2, TOut::D16},
    {"Mix", BrushMix, 4, TOut::Colour0},           {"Mix", BrushMix, 2, TOut::D16},
    {"Stamp", BrushStamp, 4, TOut::D8},            {"Pattern", BrushPattern, 4, TOut::D8},
    {"Pattern", BrushPattern, 2, TOut::D8},        {"Unified", BrushUnified, 4, TOut::Colour0},
    {"Unified", BrushUnified, 2, TOut::D16},       {"WC", BrushWC, 4, TOut::None},
    {"WC", BrushWC, 2, TOut::None},                {"Program", BrushProgram, 4, TOut::None},
    {"Program", BrushProgram, 2, TOut::None},      {"Bitmap", BrushBitmap, 4, TOut::None},
    {"BitmapWC", BrushBitmapWC, 4, TOut::None},    {"Scatter", BrushScatter, 4, TOut::None},
    {"ScatterWC", BrushScatterWC, 4, TOut::None},  {"ScatterMix", BrushScatterMix, 4, TOut::None},
    {"ScatterMix", BrushScatterMix, 2, TOut::None}, {"Roller", BrushRoller, 4, TOut::None},
    {"Roller", BrushRoller, 2, TOut::None},        {"Liquify", BrushLiquify, 4, TOut::None},
    {"Liquify", BrushLiquify, 2, TOut::None},
};

INSTANTIATE_TEST_SUITE_P(Types, BrushDrawType, ::testing::ValuesIn(kTypeCases), TypeName);

// An engine with no buffers bound gives every type nothing to draw into.
TEST(BrushDrawDispatch, UnboundEngineDrawsNothing)
{
    CVazavBrush brush;
    CBrushInfo info;
    CBrushStroke stroke;
    stroke.SetInfo(&info);
    CVazavBrushUpdateInfo update;
    for (int t = 0; t < kBrushTypeCount; ++t) {
        info.SetType(TBrushType(t));
        brush.SetType(t);
        CVazavBrushFragment f(&stroke, &update);
        f.m_x = 20.5;
        f.m_y = 20.5;
        f.m_radius = 3;
        f.m_prevX = 18.5;
        f.m_prevY = 20.5;
        bool drawn = false;
        D::GetFuncDraw(t)(&brush, &f, drawn);
        EXPECT_FALSE(drawn) << "type " << t;
    }
}

// ---- where each circle brush draws on each depth ----

enum class TBuf { None, D8, D16, EdgeA, Layer1 };

struct DepthCase {
    const char* name;
    TFuncDraw func;
    int kind;
    TBuf buffer; // None: nothing drawn, drawn stays false
};

std::string Name(const ::testing::TestParamInfo<DepthCase>& p)
{
    return std::string(p.param.name) + "_" + std::to_string(p.param.kind);
}

class BrushDrawDepth : public BrushDrawFixture, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(BrushDrawDepth, DrawsIntoItsBufferOnly)
{
    const DepthCase& c = GetParam();
    Bind(c.kind);
    CVazavBrushFragment f = Dab(120.5, 90.5, 5.2);
    f.m_opacity = 0.8;
    f.m_pressOpacity = 0.8;
    EXPECT_EQ(Draw(c.func, f), c.buffer != TBuf::None);
    EXPECT_EQ(Raw(Get(D8(), 120, 90)) != 0, c.buffer == TBuf::D8);
    EXPECT_EQ(Raw(Get(D16(), 120, 90)) != 0, c.buffer == TBuf::D16);
    EXPECT_EQ(Raw(Get(density.EdgeA(), 120, 90)) != 0, c.buffer == TBuf::EdgeA);
    // Dithered at 0.8: some pixels of the 1-bit dab, not necessarily the centre.
    EXPECT_EQ(AnyPainted(layer1), c.buffer == TBuf::Layer1);
    if (c.buffer != TBuf::D8) { EXPECT_FALSE(AnyPainted(D8())); }
    if (c.buffer != TBuf::D16) { EXPECT_FALSE(AnyPainted(D16())); }
    if (c.buffer != TBuf::EdgeA) { EXPECT_FALSE(AnyPainted(density.EdgeA())); }
    EXPECT_FALSE(AnyPainted(density.Color32()));
    // Every circle dab first grows its rectangle by the 2-pixel margin:
    // (trunc(x - r - 2), trunc(y - r - 2), trunc(2r + 4)) = (113, 83, 14).
    EXPECT_LE(f.m_rect.x, 113);
    EXPECT_LE(f.m_rect.y, 83);
    EXPECT_GE(int64_t(f.m_rect.x) + f.m_rect.width, 127);
    EXPECT_GE(int64_t(f.m_rect.y) + f.m_rect.height, 97);
}

// Kinds: 1, 2, 3, 4, 5 bits = 1, 8, 16, 32, 64.
const DepthCase kDepthCases[] = {
    {"Pen", &D::DrawPen, 1, TBuf::D8},        {"Pen", &D::DrawPen, 2, TBuf::D8},
    {"Pen", &D::DrawPen, 3, TBuf::D16},       {"Pen", &D::DrawPen, 4, TBuf::D8},
    {"Pen", &D::DrawPen, 5, TBuf::D16},       {"Erase", &D::DrawErase, 1, TBuf::D16},
    {"Erase", &D::DrawErase, 2, TBuf::D16},   {"Erase", &D::DrawErase, 3, TBuf::D16},
    {"Erase", &D::DrawErase, 4, TBuf::D16},   {"Erase", &D::DrawErase, 5, TBuf::D16},
    {"Air", &D::DrawAir, 1, TBuf::Layer1},    {"Air", &D::DrawAir, 2, TBuf::D16},
    {"Air", &D::DrawAir, 3, TBuf::D16},       {"Air", &D::DrawAir, 4, TBuf::D16},
    {"Air", &D::DrawAir, 5, TBuf::D16},       {"Edge", &D::DrawEdge, 1, TBuf::EdgeA},
    {"Edge", &D::DrawEdge, 3, TBuf::EdgeA},   {"Edge", &D::DrawEdge, 5, TBuf::EdgeA},
    {"Edge2", &D::DrawEdge2, 2, TBuf::EdgeA}, {"Edge2", &D::DrawEdge2, 4, TBuf::EdgeA},
    {"Blur", &D::DrawBlur, 1, TBuf::None},    {"Blur", &D::DrawBlur, 2, TBuf::D8},
    {"Blur", &D::DrawBlur, 3, TBuf::None},    {"Blur", &D::DrawBlur, 4, TBuf::D8},
    {"Blur", &D::DrawBlur, 5, TBuf::None},    {"Dot", &D::DrawDotAA, 1, TBuf::D8},
    {"Dot", &D::DrawDotAA, 2, TBuf::D8},      {"Dot", &D::DrawDotAA, 3, TBuf::None},
    {"Dot", &D::DrawDotAA, 4, TBuf::D8},      {"Dot", &D::DrawDotAA, 5, TBuf::None},
};

INSTANTIATE_TEST_SUITE_P(Circles, BrushDrawDepth, ::testing::ValuesIn(kDepthCases), Name);

// A fragment that is not a number draws nothing and leaves its rectangle alone.
TEST_F(BrushDrawFixture, UnusableFragmentDrawsNothing)
{
    Bind(Layer32Bpp);
    for (TFuncDraw func : {&D::DrawPen, &D::DrawAir, &D::DrawErase, &D::DrawDotAA, &D::DrawEdge, &D::DrawEdge2,
                           &D::DrawBlur}) {
        for (double bad : {std::nan(""), 1e300}) {
            CVazavBrushFragment f = Dab(bad, 10, 3);
            EXPECT_FALSE(Draw(func, f));
            EXPECT_TRUE(f.m_rect.IsNull());
        }
        CVazavBrushFragment g = Dab(10, 10, std::nan(""));
        EXPECT_FALSE(Draw(func, g));
        CVazavBrushFragment orphan(nullptr, &update);
        orphan.m_radius = 3;
        EXPECT_FALSE(Draw(func, orphan));
    }
    EXPECT_FALSE(AnyPainted(D8()));
    EXPECT_FALSE(AnyPainted(D16()));
}

// ---- footprint ----

struct RectCase {
    double x, y, r;
    NRECT expect;
};

TEST(BrushDrawFragmentRect, SquareOfTheDiameterAroundTheCentrePixel)
{
    // c = ceil(2r); (trunc(x) - c / 2, trunc(y) - c / 2, c, c) grown by 2.
    const RectCase cases[] = {
        {10.7, 20.2, 3.2, NRECT(5, 15, 11, 11)},  // c = 7
        {10.0, 20.0, 3.0, NRECT(5, 15, 10, 10)},  // c = 6
        {-0.5, -3.7, 1.0, NRECT(-3, -6, 6, 6)},   // trunc toward zero: 0, -3
        {50.9, 0.1, 0.0, NRECT(48, -2, 4, 4)},    // c = 0
        {7.0, 7.0, 0.01, NRECT(5, 5, 5, 5)},      // c = 1, 1 / 2 = 0
    };
    CBrushInfo info;
    CBrushStroke stroke;
    stroke.SetInfo(&info);
    CVazavBrushUpdateInfo update;
    CVazavBrush brush;
    for (const RectCase& c : cases) {
        CVazavBrushFragment f(&stroke, &update);
        f.m_x = c.x;
        f.m_y = c.y;
        f.m_radius = c.r;
        const NRECT r = D::FragmentRect(&brush, &f, 0);
        EXPECT_TRUE(r.Same(&c.expect)) << c.x << ", " << c.y << ", " << c.r << " -> " << r.x << ", " << r.y << ", "
                                        << r.width << ", " << r.height;
    }
    CVazavBrushFragment bad(&stroke, &update);
    bad.m_x = std::nan("");
    EXPECT_TRUE(D::FragmentRect(&brush, &bad, 0).IsNull());
    EXPECT_TRUE(D::FragmentRect(&brush, nullptr, 0).IsNull());
}

// ---- paper texture ----

class BrushDrawTexture : public ::testing::Test {
protected:
    BrushDrawTexture()
    {
        texture.Resize(16, 8);
        texture.Fill(TBpp8{77});
        CBrushUnifiedStroke& s = info.m_unified.Stroke(1);
        s.SetTexture(&texture, &scaled);
        s.SetTextureOp(CBrushUnifiedStroke::TextureMul2);
        s.SetTextureEffect(1.0);
        select.Resize(40, 40);
    }
    CImage8 texture, scaled;
    CBrushInfo info;
    CImageTile<CImage8> select;
    CVazavBrush brush;
};

TEST_F(BrushDrawTexture, CircleMaskTextureCarriesTheSlotsTexture)
{
    const CMaskTexture<> mt = D::GetCircleMaskTexture(&info, 1, &select, 7, -3, &brush);
    EXPECT_EQ(mt.mask, &select);
    EXPECT_EQ(mt.maskOffsetX, 7);
    EXPECT_EQ(mt.maskOffsetY, -3);
    EXPECT_EQ(mt.texture, &scaled);
    EXPECT_EQ(mt.textureMode, 2);
    EXPECT_EQ(mt.textureStrength, 255);
    EXPECT_EQ(mt.textureOffsetX, brush.TextureOfsX(1));
    EXPECT_EQ(mt.textureOffsetY, brush.TextureOfsY(1));

    // Slot 0 has no texture; the short form has no mask offset.
    const CMaskTexture<> plain = D::GetCircleMaskTexture(&info, 0, &select, &brush);
    EXPECT_EQ(plain.texture, nullptr);
    EXPECT_EQ(plain.maskOffsetX, 0);
    EXPECT_EQ(plain.maskOffsetY, 0);

    // Without a brush record: the mask alone, operation 0 at strength 255.
    const CMaskTexture<> only = D::GetCircleMaskTexture(nullptr, 1, &select, 2, 3, nullptr);
    EXPECT_EQ(only.mask, &select);
    EXPECT_EQ(only.texture, nullptr);
    EXPECT_EQ(only.textureMode, 0);
    EXPECT_EQ(only.textureStrength, 255);
    EXPECT_EQ(only.maskOffsetX, 2);
}

// The tiled dab core reads the operation, strength and offset only with a texture,
// so its short form asks for the strength only where there is one: with a texture
// it is the full form, without one the strength stays 255.
TEST_F(BrushDrawTexture, TiledMaskTextureIsTheFullFormWhereATextureIsRead)
{
    info.m_unified.Stroke(1).SetTextureEffect(0.5);
    info.m_unified.Stroke(0).SetTextureEffect(0.5);
    const CMaskTexture<> full = D::GetCircleMaskTexture(&info, 1, &select, &brush);
    const CMaskTexture<> tiled = D::TiledMaskTexture(&info, 1, &select, &brush);
    EXPECT_EQ(tiled.mask, &select);
    EXPECT_EQ(tiled.texture, &scaled);
    EXPECT_EQ(tiled.textureMode, full.textureMode);
    EXPECT_EQ(tiled.textureStrength, full.textureStrength);
    EXPECT_EQ(tiled.textureStrength, 127);
    EXPECT_EQ(tiled.textureOffsetX, full.textureOffsetX);
    EXPECT_EQ(tiled.textureOffsetY, full.textureOffsetY);

    const CMaskTexture<> bare = D::TiledMaskTexture(&info, 0, &select, &brush);
    EXPECT_EQ(bare.mask, &select);
    EXPECT_EQ(bare.texture, nullptr);
    EXPECT_EQ(bare.textureStrength, 255);
    EXPECT_EQ(D::GetCircleMaskTexture(&info, 0, &select, &brush).textureStrength, 127);
    EXPECT_EQ(D::TiledMaskTexture(nullptr, 1, &select, &brush).texture, nullptr);
}

template <typename P>
class BrushDrawApplyTexture : public BrushDrawTexture {};
using BltPixels = ::testing::Types<TBpp64, TBpp32, TBpp16, TBpp8>;
TYPED_TEST_SUITE(BrushDrawApplyTexture, BltPixels);

TYPED_TEST(BrushDrawApplyTexture, BlitRecordIsTexturedAsTheDabs)
{
    CBltInfo<TypeParam> blt;
    this->info.m_unified.Stroke(1).SetTextureEffect(0.5);
    D::ApplyTexture(&blt, &this->info, 1, &this->brush);
    EXPECT_EQ(blt.texture, &this->scaled);
    EXPECT_EQ(blt.textureMode, 2);
    EXPECT_EQ(blt.textureStrength, 127);
    EXPECT_EQ(blt.textureOffset.x, this->brush.TextureOfsX(1));
    EXPECT_EQ(blt.textureOffset.y, this->brush.TextureOfsY(1));
    const CMaskTexture<> mt = D::GetCircleMaskTexture(&this->info, 1, nullptr, &this->brush);
    EXPECT_EQ(blt.textureStrength, mt.textureStrength);

    D::ApplyTexture(&blt, &this->info, 0, &this->brush);
    EXPECT_EQ(blt.texture, nullptr);
}

} // namespace

