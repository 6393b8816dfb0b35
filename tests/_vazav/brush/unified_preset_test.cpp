/*
 * Converts brushes of the older types into unified ones, fills brushes from the named presets, and
 * compares the resulting fields with literal values. Conversion works in place: CUnifiedConvert
 * reads the type, opacity, tip and property slots already on the brush, so a test changes those
 * first and converts afterwards. CUnifiedPreset writes its settings onto whatever brush it is
 * given, and one brush is passed through several presets in a row. The presets taking a tip image
 * also touch state outside the brush, a material set shared between brushes, so their order of
 * calls shows in the results.
 */
#include "_vazav/brush/brush_param.h"
#include "_vazav/brush/unified_preset.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zelk;

namespace {

// Liquify is set up through its own setter; the other types go through SetType. The conversion
// therefore starts from the defaults that setter leaves.
CBrushInfo Brush(TBrushType type)
{
    CBrushInfo b;
    if (type == BrushLiquify) b.SetLiquify();
    else b.SetType(type);
    return b;
}

// The image is uniform, so a check may sample whichever pixel it likes.
CImage8 Tip(int w, int h, uint8_t v)
{
    CImage8 img(w, h);
    img.Fill(TBpp8{v});
    return img;
}

} // namespace

TEST(UnifiedConvert, EveryOlderTypeGetsItsDestinationAndInterval)
{
    // In these rows anti-alias priority goes together with destination 0: pen, air and eraser have
    // both, the other types neither.
    const struct {
        TBrushType type;
        int dest;
        double interval;
        int mix;
        bool aa;
    } cases[] = {
        {BrushPen, 0, 0.05, 0, true},        {BrushAir, 0, 0.075, 0, true},
        {BrushWC, 2, 0.075, 1, false},       {BrushEraser, 0, 0.05, 0, true},
        {BrushDot, 1, 0.05, 0, false},       {BrushEdge, 1, 0.05, 0, false},
        {BrushBlur, 1, 0.1, 0, false},       {BrushFinger, 2, 0.025, 2, false},
        {BrushMix, 2, 0.05, 1, false},       {BrushBitmap, 2, 0.5, 0, false},
        {BrushBitmapWC, 2, 0.25, 0, false},  {BrushScatter, 2, 0.01, 0, false},
        {BrushScatterWC, 2, 0.01, 1, false}, {BrushScatterMix, 2, 0.05, 1, false},
        {BrushStamp, 1, 0.075, 0, false},    {BrushLiquify, 1, 0.025, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type));
        CBrushInfo b = Brush(c.type);
        CUnifiedConvert::Convert(&b);
        // A failure here leaves the whole test, not just this row, because the checks below make
        // sense only on a unified brush.
        ASSERT_TRUE(b.IsUnified());
        // The old property slots are dropped, so a setting that must survive has to reach a
        // unified field during the conversion.
        EXPECT_EQ(b.m_prop.m_count, 0);
        EXPECT_EQ(b.m_unified.Dest(), c.dest);
        EXPECT_NEAR(b.Stroke0().Interval(), c.interval, 1e-12);
        EXPECT_EQ(b.Stroke0().MixColor(), c.mix);
        EXPECT_EQ(b.Stroke0().m_prioritizeAA, c.aa);
    }

    // A soft tip edge, set before converting, widens the eraser's interval from the 0.05 in the
    // table to 0.075.
    CBrushInfo eraser = Brush(BrushEraser);
    eraser.Stroke0().Tip(0)->m_softEdge = true;
    CUnifiedConvert::Convert(&eraser);
    EXPECT_TRUE(eraser.m_unified.Eraser());
    EXPECT_NEAR(eraser.Stroke0().Interval(), 0.075, 1e-12);

    // Slot 0 holds the bitmap interval in percent: 2 becomes 0.02, in place of the 0.5 a fresh
    // bitmap brush gets.
    CBrushInfo bitmap = Brush(BrushBitmap);
    bitmap.m_prop.m_value[0] = 2;
    CUnifiedConvert::Convert(&bitmap);
    EXPECT_NEAR(bitmap.Stroke0().Interval(), 0.02, 1e-12);
    EXPECT_TRUE(bitmap.Stroke0().Tip(0)->TypeBmp());
}

TEST(UnifiedConvert, CarriedSettings)
{
    // The brush opacity moves into the tip as a percentage, 0.6 to 60, and the brush and stroke
    // opacities become 1.0 so that it is not applied a second time.
    CBrushInfo wc = Brush(BrushWC);
    wc.m_opacity = 0.6;
    CUnifiedConvert::Convert(&wc);
    EXPECT_EQ(wc.m_opacity, 1.0);
    EXPECT_EQ(wc.Stroke0().m_opacity, 1.0);
    EXPECT_EQ(wc.Stroke0().Tip(0)->m_opacityPer, 60);
    EXPECT_EQ(wc.Stroke0().m_wcMix, 50);
    EXPECT_EQ(wc.Stroke0().m_wcWater, 0);
    EXPECT_EQ(wc.Stroke0().m_wcExt, 20);

    // Scatter: particles from slots 0..2; no foreground colour means the material's.
    CBrushInfo scatter = Brush(BrushScatter);
    // Three different numbers, so that slots swapped on their way to times, size and random would
    // fail.
    scatter.m_prop.m_value[0] = 33;
    scatter.m_prop.m_value[1] = 44;
    scatter.m_prop.m_value[2] = 55;
    scatter.m_prop.m_value[6] = 0;
    CUnifiedConvert::Convert(&scatter);
    const CBrushUnifiedStroke& s = scatter.Stroke0();
    EXPECT_TRUE(s.m_scatterEnabled);
    EXPECT_EQ(s.m_scatterTimes, 33);
    EXPECT_EQ(s.m_scatterSizePer, 44);
    EXPECT_EQ(s.m_scatterRandomPer, 55);
    EXPECT_EQ(s.m_scatterSpread, 1.0);
    EXPECT_TRUE(s.DrawColorMat());

    // Program and multi-tip brushes are left as they are.
    for (TBrushType t : {BrushProgram, BrushUnified}) {
        // No row of the conversion table has the interval 0.77, so a conversion that touched the
        // brush would show up here.
        CBrushInfo b = Brush(t);
        b.Stroke0().SetInterval(0.77);
        CUnifiedConvert::Convert(&b);
        EXPECT_EQ(b.Type(), t);
        EXPECT_EQ(b.Stroke0().Interval(), 0.77);
    }
    // A null brush is accepted; the call only has to return.
    CUnifiedConvert::Convert(nullptr);
}

// The same brush passes through the presets without a reset in between, so each expectation also
// covers fields the preset before it may have set.
TEST(UnifiedPreset, PresetsSetTheirFields)
{
    CBrushInfo b;
    b.m_name = L"x";
    CUnifiedPreset::SetGPen(&b);
    EXPECT_TRUE(b.IsUnified());
    EXPECT_EQ(b.m_name, L"NONAME");
    EXPECT_TRUE(b.m_unified.DestMono());
    EXPECT_EQ(b.Stroke0().Interval(), 0.025);
    EXPECT_TRUE(b.Stroke0().m_prioritizeAA);
    EXPECT_EQ(b.m_control, 0.8);

    CUnifiedPreset::SetSmudge2(&b);
    EXPECT_EQ(b.Size(), 100);
    EXPECT_EQ(b.SavedSize(), 100);
    EXPECT_TRUE(b.Stroke0().MixColorSmudge());
    EXPECT_EQ(b.Stroke0().Tip(0)->m_softEdgeHardness, 2.0);

    CUnifiedPreset::SetEraserHard(&b);
    EXPECT_TRUE(b.m_unified.Eraser());
    EXPECT_EQ(b.Stroke0().m_pressureMul, 1.5);
    EXPECT_FALSE(b.PressureToOpacity());

    CUnifiedPreset::SetIriNuki(&b);
    EXPECT_TRUE(b.m_postProcess.m_enabled);
    CUnifiedPreset::SetInkPool(&b);
    EXPECT_TRUE(b.m_postProcess.m_enabled);
    // The expected length comes from the ink pool preset itself, applied to a cleared record, so
    // this check follows any change of that preset's numbers.
    CStrokePP inkPool;
    inkPool.Clear();
    inkPool.SetInkPoolPreset();
    EXPECT_EQ(b.m_postProcess.m_inkInLen, inkPool.m_inkInLen);

    CUnifiedPreset::SetSaiMarkerMix(&b);
    EXPECT_TRUE(b.m_unified.DestLayer());
    EXPECT_TRUE(b.Stroke0().MixColorWC());
    const CPoints& curve = b.Stroke0().m_opacityControl.Curve(CBrushInputControl::SourcePressure).Points();
    // Asserted because the next line indexes the middle one of the three points.
    ASSERT_EQ(curve.size(), 3u);
    EXPECT_EQ(curve[1].y, 0.2);

    // The brush keeps the address of the caller's texture, so the texture must live as long as the
    // brush uses it. The scaled image starts empty and is filled by the call.
    CImage8 texture = Tip(8, 8, 100), scaled;
    CUnifiedPreset::SetPencil_Soft(&b, &texture, &scaled);
    EXPECT_EQ(b.Stroke0().TextureOp(), 2);
    EXPECT_EQ(b.Stroke0().TextureEffect(), 0.8);
    EXPECT_EQ(b.Stroke0().Texture(), &texture);
    EXPECT_EQ(scaled.Width(), 8);

    // SetSample ignores its number: the same record as SetDefault.
    CBrushInfo d, s;
    CUnifiedPreset::SetDefault(&d);
    CUnifiedPreset::SetSample(&s, 7);
    CBrushKeywords kd, ks;
    // The brushes are compared through their written keywords. The stroke's values sit in a child
    // record, which is compared separately from the top-level items.
    WriteKeywords(d, kd);
    WriteKeywords(s, ks);
    EXPECT_EQ(kd.Items(), ks.Items());
    ASSERT_EQ(kd.Children("uStroke").size(), 1u);
    ASSERT_EQ(ks.Children("uStroke").size(), 1u);
    EXPECT_EQ(kd.Children("uStroke")[0]->Items(), ks.Children("uStroke")[0]->Items());
}

// Setting a tip image preset on one brush replaces the image of a brush set earlier, since both
// point at the same material.
TEST(UnifiedPreset, TipImagePresetsShareOneMaterialSet)
{
    // Size and value both differ, so width 16 or 32 tells which image the shared material holds.
    const CImage8 first = Tip(16, 8, 255), second = Tip(32, 4, 128);
    CBrushInfo a, b;
    CUnifiedPreset::SetFeltPen(&a, &first, nullptr, nullptr);
    const CStrokeMaterial* m = a.Stroke0().SM(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Image().Width(), 16);
    // Coverage as opaque black: value 255 gives an opaque black pixel.
    EXPECT_EQ(m->Image().PixelGet(3, 3).argb, 0xFF000000u);
    EXPECT_EQ(m->Density().PixelGet(3, 3).v, 255);
    EXPECT_TRUE(a.Stroke0().Tip(0)->TypeBmp());
    EXPECT_FALSE(a.Stroke0().Tip(0)->m_rotAlong);

    CUnifiedPreset::SetOilPastel(&b, &second, nullptr, nullptr);
    // Both brushes now draw the later image.
    EXPECT_EQ(a.Stroke0().SM(0)->Image().Width(), 32);
    EXPECT_EQ(b.Stroke0().SM(0), a.Stroke0().SM(0));
    // Coverage goes into alpha unscaled: 128 in the tip gives alpha 128.
    EXPECT_EQ(b.Stroke0().SM(0)->Image().PixelGet(0, 0).a, 128);
    EXPECT_EQ(b.Stroke0().Tip(0)->m_rotDeg, -180);

    CBrushInfo c;
    CUnifiedPreset::SetOldPencil(&c, &first, nullptr, nullptr);
    EXPECT_TRUE(c.Stroke0().DrawNormalScatter());
    EXPECT_EQ(c.Stroke0().m_scatterTimes, 7);
    EXPECT_EQ(c.Stroke0().m_scatterSpread, 0.4);
    EXPECT_EQ(c.Stroke0().Tip(0)->m_colorJitter.m_alpha, 100);

    // This preset leaves a brush of the older bitmap type, with its settings in the property slots
    // instead of the unified stroke.
    CBrushInfo old;
    CUnifiedPreset::SetOldFlat_Old(&old, &first, nullptr, nullptr);
    EXPECT_EQ(old.Type(), BrushBitmap);
    EXPECT_EQ(old.m_prop.m_value[2], 35);
    EXPECT_EQ(old.SizeMin(), 0.8);
}
