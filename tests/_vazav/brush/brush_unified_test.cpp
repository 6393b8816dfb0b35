/*
 * Checks the unified brush record from its setters up to its stored form. The early tests drive
 * one stroke, then a brush of three strokes, through changes in sequence, so each expectation
 * rests on the state left by the lines before it. The keyword tests write a record out, read it
 * into a fresh one and compare the two, or feed the reader values built by hand to see where they
 * land. The last tests take the finished record to what the drawing code asks of it: sizes under
 * pressure and speed, the walking step and the adjusted texture copy.
 */
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_param.h"
#include "_vazav/brush/brush_unified.h"
#include "tests/_vazav/brush/brush_record_compare.h"

#include <gtest/gtest.h>

using namespace zelk;
using zelk::test::ExpectSameControl;

// A stroke holds between one tip and MAX_TIPS tips, and calls that would leave that range report
// failure and change nothing.
TEST(BrushUnifiedStroke, IntervalAndTipList)
{
    CBrushUnifiedStroke s;
    // Each pair is the value given and the value stored. The range is 0.01 to 10, so 0 and -1 both
    // rise to 0.01, 50 drops to 10 and 0.3 passes unchanged.
    const double intervals[][2] = {{0, 0.01}, {50, 10}, {0.3, 0.3}, {-1, 0.01}};
    for (const auto& c : intervals) {
        s.SetInterval(c[0]);
        EXPECT_DOUBLE_EQ(s.Interval(), c[1]) << c[0];
    }
    // NaN compares false with everything, so a plain std::clamp would hand it through. It has to
    // end at the lower bound like any other unusable interval.
    s.SetInterval(std::nan(""));
    EXPECT_DOUBLE_EQ(s.Interval(), 0.01);
    // The percent form is the same value times 100: 5 is stored as 0.05 and read back as 5.
    s.SetIntervalPer(5);
    EXPECT_DOUBLE_EQ(s.Interval(), 0.05);
    EXPECT_EQ(s.IntervalPer(), 5);

    // A new stroke already has its one tip, and removing the last one is refused, so code that
    // takes tip 0 finds one.
    ASSERT_EQ(s.TipNum(), 1);
    EXPECT_FALSE(s.TipRemove(0));
    EXPECT_EQ(s.TipNum(), 1);
    // 40 marks this tip against the default of 100, so positions can be followed: duplicating
    // gives 40, 40; adding at 0 gives 100, 40, 40; adding at the end gives 100, 40, 40, 100.
    s.Tip(0)->m_mul = 40;
    ASSERT_TRUE(s.TipDuplicate(0));
    ASSERT_TRUE(s.TipAdd(0));          // a default tip in front
    ASSERT_TRUE(s.TipAdd());           // and one at the end
    ASSERT_EQ(s.TipNum(), 4);
    EXPECT_EQ(s.Tip(0)->m_mul, 100);
    EXPECT_EQ(s.Tip(1)->m_mul, 40);
    EXPECT_EQ(s.Tip(2)->m_mul, 40);
    EXPECT_EQ(s.Tip(3)->m_mul, 100);
    // With four tips the last index is 3, so 4 is already one too far to remove, and 9 is no place
    // to insert.
    EXPECT_FALSE(s.TipRemove(4));
    EXPECT_FALSE(s.TipAdd(9));
    // The argument is an index, not a count, so MAX_TIPS itself lies one past the last tip allowed
    // and gives null.
    EXPECT_EQ(s.TipAlloc(CBrushUnifiedStroke::MAX_TIPS), nullptr);
    // Asking for index 5 grows the list from four tips to six, filling in index 4 on the way.
    ASSERT_NE(s.TipAlloc(5), nullptr);
    EXPECT_EQ(s.TipNum(), 6);

    // These settings are moved first so that Clear has something to undo. The enabled flag is the
    // exception: it stands after Clear, while the six tips shrink to one circle without a soft
    // edge.
    s.SetEnabled(true);
    s.Tip(0)->SetType(CBrushUnifiedTip::TypePath_);
    s.Tip(0)->m_path.Set(CStrokePath::PathRect());
    s.Tip(0)->m_softEdge = true;
    s.m_scatterEnabled = true;
    s.Clear();
    EXPECT_TRUE(s.Enabled());
    ASSERT_EQ(s.TipNum(), 1);
    EXPECT_TRUE(s.Tip(0)->TypeCircle());
    EXPECT_FALSE(s.Tip(0)->m_softEdge);
    EXPECT_EQ(s.Tip(0)->m_path.SVGPath(), CStrokePath::PathRect());
    EXPECT_FALSE(s.m_scatterEnabled);
    EXPECT_DOUBLE_EQ(s.Interval(), 0.1);
    EXPECT_DOUBLE_EQ(s.TextureEffect(), 0.5);
    EXPECT_EQ(s.TextureOp(), 1);
    // Pressure drives the size from the start but not the watercolour mix, which has to be
    // switched on.
    EXPECT_TRUE(s.m_sizeControl.Enabled(CBrushInputControl::SourcePressure));
    EXPECT_FALSE(s.m_wcMixControl.Enabled(CBrushInputControl::SourcePressure));
    // The watercolour and texture curves start falling.
    EXPECT_DOUBLE_EQ(s.m_textureEffectControl.Curve(0).Points().front().y, 1.0);
}

// Walks the string setters and the switches derived from them on one stroke; the order of the
// calls matters, as several checks rely on the previous setting.
TEST(BrushUnifiedStroke, KeywordsAndSwitches)
{
    CBrushUnifiedStroke s;
    s.SetMerge("mask");
    EXPECT_TRUE(s.MergeMask());
    // The merge is mask already, so the capitalised word passes here whether it is matched or
    // ignored. Read from keywords, the same spelling ends as a normal merge.
    s.SetMerge("Mask");
    EXPECT_TRUE(s.MergeMask());
    s.SetMerge("stencil");
    EXPECT_EQ(s.MergeString(), "stencil");
    s.SetDraw("roller");
    EXPECT_TRUE(s.DrawRoller());
    // A roller needs the stroke's direction whatever its tip. With normal drawing the need comes
    // from the tip instead: an image tip that turns along the stroke has it, and loses it once
    // m_rotAlong is off.
    EXPECT_TRUE(s.NeedsDir());
    s.SetDraw("normal");
    EXPECT_FALSE(s.NeedsDir());
    s.Tip(0)->SetType("bmp");
    EXPECT_TRUE(s.NeedsDir());
    EXPECT_TRUE(s.IsSimpleRoller());
    s.Tip(0)->m_rotAlong = false;
    EXPECT_FALSE(s.NeedsDir());
    // This word does not move the tip off the image type set above.
    s.Tip(0)->SetType("square");
    EXPECT_TRUE(s.Tip(0)->TypeBmp());
    s.SetTipIndex("random");
    EXPECT_EQ(s.TipIndexString(), "random");
    // An empty string selects repeat and does not keep the random set before it.
    s.SetTipIndex("");
    EXPECT_EQ(s.TipIndexString(), "repeat");
    // The field is written directly because the empty string given to the setter means repeat;
    // this value is the one whose own name is empty.
    s.m_tipIndex = CBrushUnifiedStroke::TipUnnamed;
    EXPECT_EQ(s.TipIndexString(), "");

    // Mode 1 forces antialiasing on and mode 2 forces it off, both against the application's
    // setting; mode 0 passes that setting through.
    const struct {
        int mode;
        bool app, expected;
    } aa[] = {{1, false, true}, {2, true, false}, {0, true, true}, {0, false, false}};
    for (const auto& c : aa) {
        s.m_aa = c.mode;
        EXPECT_EQ(s.GetAA(c.app), c.expected) << c.mode << c.app;
    }

    // Effect 0.5 at a factor of 1 (curves off): trunc(0.5 * 255) and trunc(0.5 * 65535).
    EXPECT_EQ(s.TextureEffect8(), 127);
    EXPECT_EQ(s.TextureEffect16(), 32767);
    // Until a source is enabled the control's factor is 1, which is why the full 0.5 was seen
    // above. With pressure on, the expected value is 0.5 * 0.75 * 255 = 95.625, cut to 95, and the
    // margin of 1 leaves room for the curve's rounding.
    s.m_textureEffectControl.SetEnabled(CBrushInputControl::SourcePressure, true);
    s.m_textureEffectControl.Activate();
    s.SetInput(0.25, 0);
    // The falling curve at 0.25 gives 0.75.
    EXPECT_NEAR(s.TextureEffect8(), int(0.5 * 0.75 * 255), 1);
}

// The predicates tell which options apply in the current state. Most are checked on both sides of
// the one setting that flips them.
TEST(BrushUnified, ExchangeAndEditorPredicates)
{
    CBrushUnified u;
    EXPECT_EQ(u.StrokeNum(), 1);
    u.Stroke(0).m_opacity = 0.25;
    u.Stroke(2).m_opacity = 0.75;
    // Index 5 is past the last stroke and is taken as stroke 2, as the exchange below shows once
    // that stroke is enabled.
    u.ExchangeStroke(0, 5);
    EXPECT_DOUBLE_EQ(u.Stroke(0).m_opacity, 0.25);   // stroke 2 disabled: nothing
    u.Stroke(2).SetEnabled(true);
    u.ExchangeStroke(0, 5);
    EXPECT_DOUBLE_EQ(u.Stroke(0).m_opacity, 0.75);
    EXPECT_DOUBLE_EQ(u.Stroke(2).m_opacity, 0.25);
    // A negative index does not reach another stroke: stroke 0 keeps 0.75 where an exchange with
    // stroke 2 would bring 0.25 back.
    u.ExchangeStroke(-4, 0);
    EXPECT_DOUBLE_EQ(u.Stroke(0).m_opacity, 0.75);

    u.Stroke(1).SetEnabled(true);
    EXPECT_EQ(u.StrokeNum(), 3);
    // The first stroke has no earlier stroke to merge with, so the merge choice begins at stroke
    // 1.
    EXPECT_FALSE(u.MergeEnabled(0));
    EXPECT_TRUE(u.MergeEnabled(1));
    EXPECT_TRUE(u.BlendEnabled(1));
    // A mask merge leaves no blending to choose, so that option goes while the merge itself stays.
    u.Stroke(1).SetMerge(CBrushUnifiedStroke::MergeMask_);
    EXPECT_FALSE(u.BlendEnabled(1));
    EXPECT_TRUE(u.OrderEnabled());
    // With the layer as destination stroke 1 drops out, and its merge and the order option go with
    // it, though its own enabled flag was set above.
    u.SetDest("layer");
    EXPECT_FALSE(u.MergeEnabled(1));
    EXPECT_FALSE(u.StrokeEnabled(1));
    EXPECT_TRUE(u.StrokeEnabled(0));
    EXPECT_FALSE(u.OrderEnabled());
    EXPECT_TRUE(u.MixEnabled());
    u.Stroke(0).SetMixColor("wc");
    EXPECT_TRUE(u.MixMixEnabled(0));
    EXPECT_TRUE(u.MixWaterEnabled(0));
    // Giving antialiasing priority rules out both the water part of the watercolour mix and
    // automatic opacity.
    u.Stroke(0).m_prioritizeAA = true;
    EXPECT_FALSE(u.MixWaterEnabled(0));
    EXPECT_FALSE(u.AutoOpacityEnabled(0));
    u.SetEraser(true);
    EXPECT_FALSE(u.DestEnabled());

    // Tip predicates; a tip index outside the list gives false.
    EXPECT_TRUE(u.AASoftnessEnabled(0));
    // A soft edge replaces the antialiasing softness, so the two options exclude each other. The
    // tip is still a circle, which has no rotation to set.
    u.Stroke(0).Tip(0)->m_softEdge = true;
    EXPECT_FALSE(u.AASoftnessEnabled(0));
    EXPECT_FALSE(u.TipRotateEnabled(0, 0));
    EXPECT_TRUE(u.TipSoftEdgeEnabled(0, 0));
    EXPECT_FALSE(u.TipSoftEdgeEnabled(0, 1));
    u.Stroke(0).Tip(0)->SetType(CBrushUnifiedTip::TypePath_);
    EXPECT_TRUE(u.TipRotateEnabled(0, 0));
    EXPECT_TRUE(u.TipPathEnabled(0, 0));
    EXPECT_FALSE(u.TipMaterialEnabled(0, 0));
    EXPECT_FALSE(u.TipColorEnabled(0, 0));
    // While a tip draws in the stroke's colour its own colour options mean nothing; they open up
    // once that link is cut.
    u.Stroke(0).Tip(0)->SetDrawColorStroke(false);
    EXPECT_TRUE(u.TipColorEnabled(0, 0));
    EXPECT_FALSE(u.TipIndexOrderEnabled(0));
    // An order among tips needs at least two of them.
    u.Stroke(0).TipAdd();
    EXPECT_TRUE(u.TipIndexOrderEnabled(0));
    EXPECT_FALSE(u.OfsEnabled(0));
    EXPECT_TRUE(u.OfsEnabled(2));
}

namespace {

// A multi-tip brush away from its defaults in every field its elements carry.
CBrushInfo RichUnified()
{
    CBrushInfo b;
    b.SetUnified();
    CBrushUnified& u = b.m_unified;
    u.SetDest(CBrushUnified::DestMono_);
    u.SetOrder(CBrushUnified::OrderBelow_);
    u.SetEraser(true);
    u.SetEraseThrough(true);
    CBrushUnifiedStroke& s = u.Stroke(0);
    s.SetMerge(CBrushUnifiedStroke::MergeClipping_);
    s.SetInterval(0.37);
    s.m_sizeMul = 1.5;
    s.m_sizeControl.SetEnabled(CBrushInputControl::SourceSpeed, true);
    s.m_opacity = 0.6;
    s.m_opacityByInterval = true;
    s.m_opacityControl.SetEnabled(CBrushInputControl::SourcePressure, false);
    s.m_aa = 2;
    s.m_aaSoftness = 3;
    s.m_prioritizeAA = true;
    s.SetDrawColor(CBrushUnifiedTip::DrawColorSpec_);
    s.m_colorSpec = MakeBpp32(0xFF123456u);
    s.SetMixColor(CBrushUnifiedStroke::MixWC_);
    s.m_wcAround = 11;
    s.m_wcBrush = 12;
    s.m_wcMix = 13;
    s.m_wcWater = 14;
    s.m_wcExt = 15;
    s.m_wcWaterControl.SetEnabled(CBrushInputControl::SourceAzimuth, true);
    s.m_scatterEnabled = true;
    s.m_scatterTimes = 7;
    s.m_scatterSizePer = 160;
    s.m_scatterRandomPer = 25;
    s.m_scatterSpread = 0.4;
    s.m_scatterPoint = true;
    s.m_scatterPointDensityPer = 90;
    s.m_colorJitter.m_hue = 5;
    s.m_colorJitter.m_alpha = 50;
    s.m_ofsXPer = -20;
    s.m_ofsYPer = 35;
    s.m_ofsPressure = true;
    // A name outside ASCII shows that the wide string survives the trip through keyword text; the
    // tip's file name below does the same for a space.
    s.m_textureFile = L"紙.png";
    s.m_textureOp = 2;
    s.m_textureEffect = 0.8;
    s.m_textureEffectControl.SetEnabled(CBrushInputControl::SourcePressure, true);
    s.m_textureSizeMul = 2.5;
    s.m_textureBrightness = -10;
    s.m_textureContrast = 20;
    s.m_textureInvert = true;
    s.m_textureRandomOfs = true;
    s.SetTipIndex("reflect");
    s.SetTipOrder("descend");
    CBrushUnifiedTip& t0 = *s.Tip(0);
    t0.SetType(CBrushUnifiedTip::TypeBmp_);
    t0.SetFile(L"tip one.png");
    t0.m_rotAlong = false;
    t0.m_rotDeg = -54;
    t0.m_rotRandomPer = 30;
    t0.m_mul = 80;
    t0.m_weight = 3;
    t0.SetDrawColorStroke(false);
    t0.SetDrawColor(CBrushUnifiedTip::DrawColorSpec_);
    t0.m_colorSpec = MakeBpp32(0xFFABCDEFu);
    t0.m_colorJitter.m_lightness = 9;
    t0.m_softEdge = true;
    t0.m_softEdgeHardness = 0.8;
    // This call grows the tip list, so the reference to tip 0 is finished with before it and not
    // used again.
    CBrushUnifiedTip& t1 = *s.TipAlloc(1);
    t1.SetType(CBrushUnifiedTip::TypePath_);
    t1.m_path.Set(CStrokePath::PathDiamond());
    t1.m_path.SetRule(CPolygonInfo::NON_ZERO);
    // Stroke 1 stays disabled on purpose, leaving a gap between two enabled strokes for the writer
    // to close.
    CBrushUnifiedStroke& s2 = u.Stroke(2);
    s2.SetEnabled(true);
    s2.SetDraw(CBrushUnifiedStroke::DrawRoller_);
    s2.SetDrawColor(CBrushUnifiedTip::DrawColorTrans_);
    return b;
}


} // namespace

TEST(BrushUnifiedKeywords, RichRecordRoundTrips)
{
    const CBrushInfo a = RichUnified();
    CBrushKeywords kw;
    WriteKeywords(a, kw);
    ASSERT_NE(kw.Child("uUnified"), nullptr);
    // Disabled strokes are left out, so stroke 2 comes back as stroke 1.
    ASSERT_EQ(kw.Children("uStroke").size(), 2u);
    EXPECT_FALSE(kw.Has("pressWidth"));

    // The target starts at its defaults, so a key lost in writing or in reading shows as a default
    // value below.
    CBrushInfo b;
    ReadKeywords(kw, b);
    ASSERT_TRUE(b.IsUnified());
    const CBrushUnified& u = b.m_unified;
    EXPECT_EQ(u.Dest(), CBrushUnified::DestMono_);
    EXPECT_TRUE(u.OrderBelow());
    EXPECT_TRUE(u.Eraser());
    EXPECT_TRUE(u.EraseThrough());
    const CBrushUnifiedStroke& x = a.m_unified.Stroke(0);
    const CBrushUnifiedStroke& y = u.Stroke(0);
    EXPECT_TRUE(y.Enabled());
    EXPECT_EQ(y.Merge(), x.Merge());
    // The doubles are compared exactly, without a margin, so the text has to carry enough digits
    // to give 0.37 back bit for bit.
    EXPECT_EQ(y.Interval(), x.Interval());
    EXPECT_EQ(y.m_sizeMul, x.m_sizeMul);
    ExpectSameControl(x.m_sizeControl, y.m_sizeControl);
    EXPECT_EQ(y.m_opacity, x.m_opacity);
    EXPECT_TRUE(y.m_opacityByInterval);
    ExpectSameControl(x.m_opacityControl, y.m_opacityControl);
    EXPECT_EQ(y.m_aa, 2);
    EXPECT_EQ(y.m_aaSoftness, 3);
    EXPECT_TRUE(y.m_prioritizeAA);
    EXPECT_TRUE(y.DrawColorSpec());
    EXPECT_EQ(y.m_colorSpec.argb, 0xFF123456u);
    EXPECT_TRUE(y.MixColorWC());
    EXPECT_EQ(y.m_wcAround, 11);
    EXPECT_EQ(y.m_wcBrush, 12);
    EXPECT_EQ(y.m_wcMix, 13);
    EXPECT_EQ(y.m_wcWater, 14);
    EXPECT_EQ(y.m_wcExt, 15);
    ExpectSameControl(x.m_wcWaterControl, y.m_wcWaterControl);
    EXPECT_TRUE(y.m_scatterEnabled);
    EXPECT_EQ(y.m_scatterTimes, 7);
    EXPECT_EQ(y.m_scatterSizePer, 160);
    EXPECT_EQ(y.m_scatterRandomPer, 25);
    EXPECT_EQ(y.m_scatterSpread, 0.4);
    EXPECT_TRUE(y.m_scatterPoint);
    EXPECT_EQ(y.m_scatterPointDensityPer, 90);
    EXPECT_EQ(y.m_colorJitter.m_hue, 5);
    EXPECT_EQ(y.m_colorJitter.m_alpha, 50);
    EXPECT_EQ(y.m_ofsXPer, -20);
    EXPECT_EQ(y.m_ofsYPer, 35);
    EXPECT_TRUE(y.m_ofsPressure);
    EXPECT_EQ(y.m_textureFile, L"紙.png");
    EXPECT_EQ(y.m_textureOp, 2);
    EXPECT_EQ(y.m_textureEffect, 0.8);
    ExpectSameControl(x.m_textureEffectControl, y.m_textureEffectControl);
    EXPECT_EQ(y.m_textureSizeMul, 2.5);
    EXPECT_EQ(y.m_textureBrightness, -10);
    EXPECT_EQ(y.m_textureContrast, 20);
    EXPECT_TRUE(y.m_textureInvert);
    EXPECT_TRUE(y.m_textureRandomOfs);
    EXPECT_EQ(y.TipIndexString(), "reflect");
    EXPECT_EQ(y.TipOrderString(), "descend");
    ASSERT_EQ(y.TipNum(), 2);
    const CBrushUnifiedTip& t0 = *y.Tip(0);
    EXPECT_TRUE(t0.TypeBmp());
    EXPECT_EQ(t0.File(), L"tip one.png");
    EXPECT_FALSE(t0.m_rotAlong);
    EXPECT_EQ(t0.m_rotDeg, -54);
    EXPECT_EQ(t0.m_rotRandomPer, 30);
    EXPECT_EQ(t0.m_mul, 80);
    EXPECT_EQ(t0.m_weight, 3);
    EXPECT_FALSE(t0.DrawColorStroke());
    EXPECT_EQ(t0.m_colorSpec.argb, 0xFFABCDEFu);
    EXPECT_EQ(t0.m_colorJitter.m_lightness, 9);
    EXPECT_TRUE(t0.m_softEdge);
    EXPECT_EQ(t0.m_softEdgeHardness, 0.8);
    const CBrushUnifiedTip& t1 = *y.Tip(1);
    EXPECT_TRUE(t1.TypePath());
    EXPECT_TRUE(t1.m_path.Enabled());
    EXPECT_EQ(t1.m_path.SVGPath(), CStrokePath::PathDiamond());
    EXPECT_EQ(t1.m_path.Rule(), CPolygonInfo::NON_ZERO);
    EXPECT_TRUE(u.Stroke(1).Enabled());
    EXPECT_TRUE(u.Stroke(1).DrawRoller());
    // A transparent colour source survives the trip.
    EXPECT_TRUE(u.Stroke(1).DrawColorTrans());
    // Two stroke elements were written, so the third slot stays disabled in the record that was
    // read.
    EXPECT_FALSE(u.Stroke(2).Enabled());
}

// Numbers out of range are pulled to the nearest bound, while choices that do not exist fall back
// to a default.
TEST(BrushUnifiedKeywords, HostileValuesAreBounded)
{
    CBrushKeywords kw;
    kw.Set("type", "unified");
    // This reference and the one to the tips are used up before more strokes are added to the same
    // parent, so neither has to outlive a growing list of children.
    CBrushKeywords& s = kw.AddChild("uStroke");
    s.Set("uEnabled", "true");
    s.Set("uInterval", "0");
    s.Set("uSizeMul", "1e300");
    s.Set("uOpacity", "-4");
    s.Set("uScatterEnabled", "true");
    // The exponent form reaches a whole-number field, and its size has to be cut to the limit
    // before it can set a loop count.
    s.Set("uScatterTimes", "1e9");
    s.Set("uScatterSizePer", "-50");
    s.Set("uTextureFile", "t.png");
    s.Set("uTextureSizeMul", "1000000");
    s.Set("uTextureBrightness", "999");
    // An operation is a choice and not an amount, so 7 becomes the default 1 instead of the
    // highest valid number.
    s.Set("uTextureOp", "7");
    s.Set("uMerge", "Mask");
    CBrushKeywords& tips = s.AddChild("uTips");
    // The tips past MAX_TIPS are dropped. Each one kept is bounded as well: multiplier 0 becomes
    // 1, weight -3 becomes 0 and hardness 0 becomes 0.01.
    for (int i = 0; i < 100; ++i) {
        CBrushKeywords& t = tips.AddChild("uTip");
        t.Set("uMul", "0");
        t.Set("uWeight", "-3");
        t.Set("uSoftEdgeHardness", "0");
    }
    for (int i = 0; i < 4; ++i) kw.AddChild("uStroke").Set("uEnabled", "true");
    CBrushInfo b;
    ReadKeywords(kw, b);
    const CBrushUnifiedStroke& y = b.m_unified.Stroke(0);
    EXPECT_EQ(y.Interval(), 0.01);
    EXPECT_EQ(y.m_sizeMul, 10.0);
    EXPECT_EQ(y.m_opacity, 0.0);
    EXPECT_EQ(y.m_scatterTimes, CBrushUnifiedStroke::MAX_SCATTER_TIMES);
    EXPECT_EQ(y.m_scatterSizePer, 0.0);
    EXPECT_EQ(y.m_textureSizeMul, CBrushUnifiedStroke::MAX_TEXTURE_SIZE_MUL);
    EXPECT_EQ(y.m_textureBrightness, 100);
    EXPECT_EQ(y.m_textureOp, 1);
    EXPECT_TRUE(y.MergeNormal());
    EXPECT_EQ(y.TipNum(), CBrushUnifiedStroke::MAX_TIPS);
    EXPECT_EQ(y.Tip(0)->m_mul, 1);
    EXPECT_EQ(y.Tip(0)->m_weight, 0);
    EXPECT_EQ(y.Tip(0)->m_softEdgeHardness, 0.01);
    // A step of 0 would not carry the walk along a stroke forward, so the lower bound on the
    // interval has to hold for records read from keywords too.
    EXPECT_GT(CBrushInfo::GetUpdateStep(&b, BrushUnified, 0), 0.0);
    // A fourth and fifth stroke element are ignored.
    EXPECT_EQ(b.m_unified.StrokeNum(), 3);

    // A number that does not parse gives that key's default; the rest is still read.
    CBrushKeywords bad;
    bad.Set("type", "unified");
    CBrushKeywords& bs = bad.AddChild("uStroke");
    bs.Set("uEnabled", "true");
    bs.Set("uInterval", "0.5");
    bs.Set("uSizeMul", "abc");
    bs.Set("uOpacity", "0.3");
    CBrushInfo c;
    // A false result does not mean an untouched record: the keys on both sides of the unreadable
    // one have been stored.
    EXPECT_FALSE(ReadKeywords(bad, c));
    EXPECT_EQ(c.m_unified.Stroke(0).Interval(), 0.5);
    EXPECT_EQ(c.m_unified.Stroke(0).m_sizeMul, 1.0);
    EXPECT_EQ(c.m_unified.Stroke(0).m_opacity, 0.3);
}

// The older brush types share the first stroke's fields with the unified brush but store them
// under their own keys, with words for the texture operation and the colour source.
TEST(BrushUnifiedKeywords, OlderTypesKeepTheirFirstStrokeShare)
{
    CBrushInfo a;
    a.SetWC();
    CBrushUnifiedStroke& s = a.Stroke0();
    // False is the value worth storing here: a watercolour brush defaults to a soft edge, so a
    // lost key would bring true back.
    s.Tip(0)->m_softEdge = false;
    s.m_textureFile = L"canvas.png";
    s.m_textureOp = 2;
    s.m_textureEffect = 0.25;
    s.m_textureRandomOfs = true;
    s.SetDrawColor(CBrushUnifiedTip::DrawColorSpec_);
    s.m_colorSpec = MakeBpp32(0xFF0A0B0Cu);
    s.m_aa = 1;
    CBrushKeywords kw;
    WriteKeywords(a, kw);
    EXPECT_EQ(*kw.Find("texOp"), "mul2");
    EXPECT_EQ(*kw.Find("drawColor"), "spec");
    CBrushInfo b;
    ReadKeywords(kw, b);
    const CBrushUnifiedStroke& y = b.Stroke0();
    EXPECT_FALSE(y.Tip(0)->m_softEdge);
    EXPECT_EQ(y.m_textureFile, L"canvas.png");
    EXPECT_EQ(y.m_textureOp, 2);
    EXPECT_EQ(y.m_textureEffect, 0.25);
    EXPECT_TRUE(y.m_textureRandomOfs);
    EXPECT_EQ(y.m_colorSpec.argb, 0xFF0A0B0Cu);
    EXPECT_EQ(y.m_aa, 1);

    // Soft edge defaults to on for watercolour only; an unknown texOp is "sub";
    // the low eight bits of a colour channel count.
    CBrushKeywords old;
    old.Set("type", "wc");
    old.Set("texFile", "p.png");
    old.Set("texOp", "add");
    old.Set("drawColor", "spec");
    // 300 is 256 + 44, so 44 is what remains of it, not the 255 that a clamp would give.
    old.SetInt("drawColorFixedR", 300);
    CBrushInfo c;
    ReadKeywords(old, c);
    EXPECT_TRUE(c.Stroke0().Tip(0)->m_softEdge);
    EXPECT_EQ(c.Stroke0().m_textureOp, 1);
    EXPECT_EQ(c.Stroke0().m_colorSpec.r, 44);
}

TEST(BrushUnified, RecordUsesTheStrokesCurvesAndSizes)
{
    CBrushInfo b;
    b.SetUnified();
    b.SetSize(100, true);
    CBrushUnifiedStroke& s1 = b.m_unified.Stroke(1);
    s1.SetEnabled(true);
    s1.m_sizeControl.SetEnabled(CBrushInputControl::SourceSpeed, true);
    b.Activate();
    // Stroke 2 is disabled and still gets its tables, so enabling decides nothing about which
    // strokes are prepared.
    for (const CBrushUnifiedStroke& s : b.m_unified.m_strokes) {
        EXPECT_TRUE(s.m_sizeControl.TableBuilt(CBrushInputControl::SourcePressure));
        EXPECT_TRUE(s.m_opacityControl.TableBuilt(CBrushInputControl::SourcePressure));
        // The tip-selection curves are not part of the record's tables.
        EXPECT_FALSE(s.m_tipControl.TableBuilt(CBrushInputControl::SourcePressure));
    }
    EXPECT_TRUE(s1.m_sizeControl.TableBuilt(CBrushInputControl::SourceSpeed));
    // Pressure 0.5 and a real speed of 0.25 on the identity curves.
    EXPECT_DOUBLE_EQ(b.SizeU(1, 100, 0.5, 0.25), 12.5);
    // Stroke 1 multiplies its two factors, 100 * 0.5 * 0.25 = 12.5. Stroke 0 has no speed source,
    // so the same input gives 100 * 0.5 = 50.
    EXPECT_DOUBLE_EQ(b.SizeU(0, 100, 0.5, 0.25), 50);
    // Speed outside 0..1 leaves the pressure factor alone.
    EXPECT_DOUBLE_EQ(b.SizeU(1, 100, 0.5, 2.0), 50);
    // The short form fills in pressure 1 and speed 0.5, so stroke 1 gives 100 * 1 * 0.5 and stroke
    // 0 the whole size.
    EXPECT_DOUBLE_EQ(b.SizeU(1), 50);   // full pressure, middle speed
    EXPECT_DOUBLE_EQ(b.SizeU(0), 100);
    b.Deactivate();
    EXPECT_FALSE(s1.m_sizeControl.TableBuilt(CBrushInputControl::SourceSpeed));

    // The step: twice the interval, 0.01 under scattering, 0.1 for rollers.
    b.m_unified.Stroke(0).SetInterval(0.3);
    // The interval counts in brush sizes and the step in radii, hence 2 * 0.3 = 0.6. Scattering
    // puts 0.01 in the interval's place, which gives 0.02.
    EXPECT_DOUBLE_EQ(CBrushInfo::GetUpdateStep(&b, BrushUnified, 0), 0.6);
    b.m_unified.Stroke(0).m_scatterEnabled = true;
    EXPECT_DOUBLE_EQ(CBrushInfo::GetUpdateStep(&b, BrushUnified, 0), 0.02);
    // Scattering is still on here, so the roller's fixed step takes precedence over it.
    b.m_unified.Stroke(0).SetDraw(CBrushUnifiedStroke::DrawRoller_);
    EXPECT_DOUBLE_EQ(CBrushInfo::GetUpdateStep(&b, BrushUnified, 0), 0.1);

    // Three different letters show the order of joining: tip image, texture, then the brush's own
    // file.
    b.Stroke0().Tip(0)->SetFile(L"a");
    b.Stroke0().m_textureFile = L"b";
    b.m_prop.m_fileName = L"c";
    EXPECT_EQ(b.FileNameString(), L"abc");
    // Erasing through needs both flags; the eraser alone is not enough.
    b.m_unified.SetEraser(true);
    EXPECT_FALSE(b.TypeEraseThrough());
    b.m_unified.SetEraseThrough(true);
    EXPECT_TRUE(b.TypeEraseThrough());
    // The soft edge counts here together with mode 0, and it is asked per stroke: stroke 1 has no
    // soft edge set and gives false.
    b.Stroke0().Tip(0)->m_softEdge = true;
    b.Stroke0().Tip(0)->m_softEdgeMode = 0;
    EXPECT_TRUE(b.ExtendType(0));
    EXPECT_FALSE(b.ExtendType(1));
}

// The stroke keeps the pointers to both images and UpdateTexture works from them later, so the
// images must outlive their use by the stroke; here they are declared before it.
TEST(BrushUnifiedStroke, TextureCopyIsAdjusted)
{
    CImage8 texture(4, 1), scaled;
    const uint8_t v[] = {0, 100, 128, 255};
    for (int i = 0; i < 4; ++i) texture.PixelSet(i, 0, TBpp8{v[i]});
    CBrushUnifiedStroke s;
    s.m_textureBrightness = 10;  // subtracted: the texture darkens as brightness rises
    s.m_textureInvert = true;
    s.SetTexture(&texture, &scaled);
    ASSERT_EQ(scaled.Width(), 4);
    // Brightness is taken off and clamped first, then the result is inverted. Value 100 gives 90
    // and then 165; value 0 clamps to 0 and gives 255, where inverting first would give 245.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(scaled.PixelGet(i, 0).v, 255 - std::clamp(v[i] - 10, 0, 255)) << i;

    s.SetTextureSizeMul(0.5);
    s.m_textureInvert = false;
    s.m_textureBrightness = 0;
    // The copy is rebuilt from the source and not from the earlier copy, so the inversion is gone.
    // The height would be half a pixel and is held at 1.
    s.UpdateTexture();
    ASSERT_EQ(scaled.Width(), 2);
    EXPECT_EQ(scaled.Height(), 1);
    // Halving by area: each pixel the mean of the two it covers.
    EXPECT_NEAR(scaled.PixelGet(0, 0).v, 50, 1);
    // The true mean is 191.5 and the whole-number division gives 191, so the margin accepts either
    // way of rounding.
    EXPECT_NEAR(scaled.PixelGet(1, 0).v, (128 + 255) / 2, 1);

    // Doubling: the ends keep the source values.
    s.SetTextureSizeMul(2.0);
    s.UpdateTexture();
    ASSERT_EQ(scaled.Width(), 8);
    EXPECT_EQ(scaled.PixelGet(0, 0).v, 0);
    EXPECT_EQ(scaled.PixelGet(7, 0).v, 255);

    // Without both images nothing happens.
    CBrushUnifiedStroke none;
    // With no image to write to, the source must not be adjusted in its place, so its pixel still
    // reads 100.
    none.SetTexture(&texture, nullptr);
    EXPECT_EQ(texture.PixelGet(1, 0).v, 100);
}
