// Field-by-field comparison of two brush records over what the brush element
// carries: the record's own values, the older types' share of the first stroke and
// the slot values, the post-processing, and for the multi-tip type every enabled
// stroke (in order) with its tips and curves.
#pragma once

#include "_vazav/brush/brush_info.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk::test {

// Goes through the input sources by index and compares the enabled flag, then, for sources enabled
// in a, the curve points one by one in order. The comparison is exact, with no tolerance, so a
// value that was rounded on its way through a file counts as a difference. The text in what goes
// into the failure trace, because a stroke has several controls that would otherwise report alike.
inline void ExpectSameControl(const CBrushInputControl& a, const CBrushInputControl& b, const char* what = "")
{
    SCOPED_TRACE(what);
    for (int i = 0; i < CBrushInputControl::SOURCE_COUNT; ++i) {
        EXPECT_EQ(a.Enabled(i), b.Enabled(i)) << i;
        // The curve of a source that is off in a is not compared, so the two records may differ
        // there without a failure.
        if (!a.Enabled(i)) continue;
        const CPoints& pa = a.Curve(i).Points();
        const CPoints& pb = b.Curve(i).Points();
        // Stops before the loop below would index pb past its end. An ASSERT leaves only this
        // function, so the remaining sources are skipped while the caller carries on with its next
        // field.
        ASSERT_EQ(pa.size(), pb.size()) << i;
        for (size_t k = 0; k < pa.size(); ++k) {
            EXPECT_EQ(pa[k].x, pb[k].x);
            EXPECT_EQ(pa[k].y, pb[k].y);
        }
    }
}

inline void ExpectSameJitter(const CBrushColorJitter& a, const CBrushColorJitter& b)
{
    EXPECT_EQ(a.m_hue, b.m_hue);
    EXPECT_EQ(a.m_lightness, b.m_lightness);
    EXPECT_EQ(a.m_saturation, b.m_saturation);
    EXPECT_EQ(a.m_alpha, b.m_alpha);
}

// The type of a decides which groups of values are compared. A type mismatch is reported but does
// not stop the function, so the later checks still run by the type of a.
inline void ExpectSameTip(const CBrushUnifiedTip& a, const CBrushUnifiedTip& b)
{
    EXPECT_EQ(a.Type(), b.Type());
    if (a.TypeBmp()) {
        EXPECT_EQ(a.File(), b.File());
    }
    if (a.TypePath()) {
        EXPECT_EQ(a.m_path.SVGPath(), b.m_path.SVGPath());
        EXPECT_EQ(a.m_path.Rule(), b.m_path.Rule());
    }
    // A circle tip may come back with other rotation values; for the other types all three must
    // match.
    if (!a.TypeCircle()) {
        EXPECT_EQ(a.m_rotAlong, b.m_rotAlong);
        EXPECT_EQ(a.m_rotDeg, b.m_rotDeg);
        EXPECT_EQ(a.m_rotRandomPer, b.m_rotRandomPer);
    }
    EXPECT_EQ(a.m_mul, b.m_mul);
    EXPECT_EQ(a.m_weight, b.m_weight);
    EXPECT_EQ(a.DrawColorStroke(), b.DrawColorStroke());
    EXPECT_EQ(a.DrawColor(), b.DrawColor());
    // The colour counts only when a draws with its own specified colour. In the other modes
    // m_colorSpec may differ.
    if (a.DrawColorSpec()) {
        EXPECT_EQ(a.m_colorSpec.argb, b.m_colorSpec.argb);
    }
    ExpectSameJitter(a.m_colorJitter, b.m_colorJitter);
    EXPECT_EQ(a.m_softEdge, b.m_softEdge);
    EXPECT_EQ(a.m_softEdgeHardness, b.m_softEdgeHardness);
}

// Compares one multi-tip stroke. Values that depend on a mode or a file are checked only when a
// uses that mode or file, while the mode or file name itself is compared before each such block,
// so losing it is still reported.
inline void ExpectSameStroke(const CBrushUnifiedStroke& a, const CBrushUnifiedStroke& b)
{
    EXPECT_EQ(a.Enabled(), b.Enabled());
    EXPECT_EQ(a.Merge(), b.Merge());
    EXPECT_EQ(a.Draw(), b.Draw());
    EXPECT_EQ(a.Interval(), b.Interval());
    EXPECT_EQ(a.m_sizeMul, b.m_sizeMul);
    ExpectSameControl(a.m_sizeControl, b.m_sizeControl, "size");
    EXPECT_EQ(a.m_opacity, b.m_opacity);
    EXPECT_EQ(a.m_opacityByInterval, b.m_opacityByInterval);
    ExpectSameControl(a.m_opacityControl, b.m_opacityControl, "opacity");
    EXPECT_EQ(a.m_aa, b.m_aa);
    EXPECT_EQ(a.m_aaSoftness, b.m_aaSoftness);
    EXPECT_EQ(a.m_prioritizeAA, b.m_prioritizeAA);
    EXPECT_EQ(a.DrawColor(), b.DrawColor());
    if (a.DrawColorSpec()) {
        EXPECT_EQ(a.m_colorSpec.argb, b.m_colorSpec.argb);
    }
    EXPECT_EQ(a.MixColor(), b.MixColor());
    // The water colour values and their three control curves matter only in this mixing mode; the
    // mode itself has just been compared.
    if (a.MixColorWC()) {
        EXPECT_EQ(a.m_wcAround, b.m_wcAround);
        EXPECT_EQ(a.m_wcBrush, b.m_wcBrush);
        EXPECT_EQ(a.m_wcMix, b.m_wcMix);
        EXPECT_EQ(a.m_wcWater, b.m_wcWater);
        EXPECT_EQ(a.m_wcExt, b.m_wcExt);
        ExpectSameControl(a.m_wcMixControl, b.m_wcMixControl, "wc mix");
        ExpectSameControl(a.m_wcWaterControl, b.m_wcWaterControl, "wc water");
        ExpectSameControl(a.m_wcExtControl, b.m_wcExtControl, "wc ext");
    }
    EXPECT_EQ(a.DrawNormalScatter(), b.DrawNormalScatter());
    if (a.DrawNormalScatter()) {
        EXPECT_EQ(a.m_scatterTimes, b.m_scatterTimes);
        EXPECT_EQ(a.m_scatterSizePer, b.m_scatterSizePer);
        EXPECT_EQ(a.m_scatterRandomPer, b.m_scatterRandomPer);
        EXPECT_EQ(a.m_scatterSpread, b.m_scatterSpread);
        EXPECT_EQ(a.m_scatterPoint, b.m_scatterPoint);
        EXPECT_EQ(a.m_scatterPointDensityPer, b.m_scatterPointDensityPer);
    }
    ExpectSameJitter(a.m_colorJitter, b.m_colorJitter);
    EXPECT_EQ(a.m_ofsXPer, b.m_ofsXPer);
    EXPECT_EQ(a.m_ofsYPer, b.m_ofsYPer);
    EXPECT_EQ(a.m_ofsPressure, b.m_ofsPressure);
    EXPECT_EQ(a.m_textureFile, b.m_textureFile);
    // Without a texture file the remaining texture settings are left out of the comparison.
    if (!a.m_textureFile.empty()) {
        EXPECT_EQ(a.m_textureOp, b.m_textureOp);
        EXPECT_EQ(a.m_textureEffect, b.m_textureEffect);
        ExpectSameControl(a.m_textureEffectControl, b.m_textureEffectControl, "texture effect");
        EXPECT_EQ(a.m_textureSizeMul, b.m_textureSizeMul);
        EXPECT_EQ(a.m_textureBrightness, b.m_textureBrightness);
        EXPECT_EQ(a.m_textureContrast, b.m_textureContrast);
        EXPECT_EQ(a.m_textureInvert, b.m_textureInvert);
        EXPECT_EQ(a.m_textureRandomOfs, b.m_textureRandomOfs);
    }
    EXPECT_EQ(a.TipIndexString(), b.TipIndexString());
    EXPECT_EQ(a.TipOrderString(), b.TipOrderString());
    // The loop fetches tips from both strokes by the same index and dereferences them, so the
    // counts must agree first.
    ASSERT_EQ(a.TipNum(), b.TipNum());
    for (int t = 0; t < a.TipNum(); ++t) {
        // This trace nests inside the caller's stroke trace, so a failure names both the stroke
        // and the tip.
        SCOPED_TRACE(testing::Message() << "tip " << t);
        ExpectSameTip(*a.Tip(t), *b.Tip(t));
    }
}

// b read back from a; the dot, stamp and liquify types come back as the pen.
inline void ExpectSameBrush(const CBrushInfo& a, const CBrushInfo& b, bool withGroup, bool withName)
{
    const TBrushType t = a.Type();
    // These three types must come back as BrushPen, and only the values common to all types are
    // compared for them, up to the early return below.
    const bool unnamed = t == BrushDot || t == BrushStamp || t == BrushLiquify;
    EXPECT_EQ(b.Type(), unnamed ? BrushPen : t);
    // When the name or group is left out, b must hold an empty name or group -1, whatever a holds.
    EXPECT_EQ(b.m_name, withName ? a.m_name : std::wstring());
    EXPECT_EQ(b.m_group, withGroup ? a.m_group : -1);
    EXPECT_EQ(a.m_blend, b.m_blend);
    EXPECT_EQ(a.Size(), b.Size());
    // The current and the saved size are compared separately, since a record can hold a different
    // value in each.
    EXPECT_EQ(a.SavedSize(), b.SavedSize());
    EXPECT_EQ(a.SizeMin(), b.SizeMin());
    EXPECT_EQ(a.m_opacity, b.m_opacity);
    EXPECT_EQ(a.m_control, b.m_control);
    EXPECT_EQ(a.m_correction, b.m_correction);
    const CStrokePP& p = a.m_postProcess;
    const CStrokePP& q = b.m_postProcess;
    EXPECT_EQ(p.m_enabled, q.m_enabled);
    // With post-processing off only the flag has to match; its parameters may differ.
    if (p.m_enabled) {
        EXPECT_EQ(p.m_stylusMul, q.m_stylusMul);
        EXPECT_EQ(p.m_fingerMul, q.m_fingerMul);
        EXPECT_EQ(p.m_fadeIn, q.m_fadeIn);
        EXPECT_EQ(p.m_fadeOut, q.m_fadeOut);
        EXPECT_EQ(p.m_fadeFunction, q.m_fadeFunction);
        EXPECT_EQ(p.m_inkInLen, q.m_inkInLen);
        EXPECT_EQ(p.m_inkOutLen, q.m_inkOutLen);
        EXPECT_EQ(p.m_inkInAdd, q.m_inkInAdd);
        EXPECT_EQ(p.m_inkOutAdd, q.m_inkOutAdd);
        EXPECT_EQ(p.m_inkFunction, q.m_inkFunction);
    }
    if (unnamed) return;
    if (!a.IsUnified()) {
        EXPECT_EQ(a.PressureToSize(), b.PressureToSize());
        EXPECT_EQ(a.PressureToOpacity(), b.PressureToOpacity());
        // Both value arrays are read up to the count of a, so a differing count ends the
        // comparison here.
        ASSERT_EQ(a.m_prop.m_count, b.m_prop.m_count);
        for (int i = 0; i < a.m_prop.m_count; ++i) EXPECT_EQ(a.m_prop.m_value[i], b.m_prop.m_value[i]) << i;
        if (a.IsProgram()) {
            EXPECT_EQ(a.m_prop.m_fileName, b.m_prop.m_fileName);
        }
        // The older types keep their file names, colour and edge settings in the first stroke and
        // its first tip. Only the parts that a's type uses are compared, not the whole stroke as
        // for the multi-tip type.
        const CBrushUnifiedStroke& s = a.Stroke0();
        const CBrushUnifiedStroke& r = b.Stroke0();
        if (a.UseBitmapFile()) {
            EXPECT_EQ(s.Tip(0)->File(), r.Tip(0)->File());
        }
        if (a.UseTextureFile()) {
            EXPECT_EQ(s.m_textureFile, r.m_textureFile);
            if (!s.m_textureFile.empty()) {
                EXPECT_EQ(s.m_textureOp, r.m_textureOp);
                EXPECT_EQ(s.m_textureEffect, r.m_textureEffect);
                EXPECT_EQ(s.m_textureRandomOfs, r.m_textureRandomOfs);
            }
        }
        if (a.SoftEdgeEnabled()) {
            EXPECT_EQ(s.Tip(0)->m_softEdge, r.Tip(0)->m_softEdge);
        }
        EXPECT_EQ(s.DrawColor(), r.DrawColor());
        if (s.DrawColorSpec()) {
            EXPECT_EQ(s.m_colorSpec.argb, r.m_colorSpec.argb);
        }
        EXPECT_EQ(s.m_aa, r.m_aa);
        // The older types end here; the multi-tip part below does not apply to them.
        return;
    }
    const CBrushUnified& u = a.m_unified;
    const CBrushUnified& v = b.m_unified;
    EXPECT_EQ(u.Dest(), v.Dest());
    EXPECT_EQ(u.Order(), v.Order());
    EXPECT_EQ(u.Eraser(), v.Eraser());
    // The erase-through flag counts only together with the eraser flag. If a has erase-through on
    // but the eraser off, b must come back with it off.
    EXPECT_EQ(u.Eraser() && u.EraseThrough(), v.EraseThrough());
    // The enabled strokes, in order, come back as the leading strokes.
    std::vector<int> enabled;
    for (int i = 0; i < CBrushUnified::STROKE_COUNT; ++i)
        if (u.Stroke(i).Enabled()) enabled.push_back(i);
    // Disabled strokes are dropped, which closes the gaps. With strokes 0 and 2 enabled in a, b
    // must hold exactly two, and stroke 2 of a is compared with stroke 1 of b.
    ASSERT_EQ(v.StrokeNum(), int(enabled.size()));
    for (size_t k = 0; k < enabled.size(); ++k) {
        // The trace gives the stroke's index in a, which can be higher than its index in b.
        SCOPED_TRACE(testing::Message() << "stroke " << enabled[k]);
        ExpectSameStroke(u.Stroke(enabled[k]), v.Stroke(int(k)));
    }
}

} // namespace zelk::test
