// The built-in presets write exactly their settings: every preset against its
// row of expected values, on a record whose fields carry markers so that a field
// a preset must leave alone shows when it was written.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_preset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace zelk::brush_preset_test {
namespace {

using TPreset = void (*)(CBrushInfo*, const std::wstring&);

// Markers a preset cannot produce by accident.
constexpr double kOpacityMark = 0.33;
// Each marker differs from the values in the table below, so finding it after the call means that
// the field was not written.
constexpr double kTexEffectMark = 0.66;
constexpr double kStrokeOpacityMark = 0.44;
const wchar_t* const kTexFileMark = L"marker.png";

// -1 for "left as it was"; soft: -1 untouched, 0 hard, 1 soft.
struct NPlainRow {
    const char* op;
    TPreset preset;
    TBrushType type;
    double size;
    // These are both the expected result and, turned round by Mark, the starting state.
    bool toSize, toOpacity;
    double minRatio;
    double opacity;
    int soft;
    const wchar_t* texFile; // null: untouched
    double texEffect;
    double strokeOpacity;
};

// A -1 or a null is a promise as well: SetEraserCanvas, for one, sets the texture file but must
// leave the opacity and the texture effect alone. SetPen and SetPenFade have equal rows here; what
// separates them is the post-processing, tested further down.
const NPlainRow kPlain[] = {
    {"SetPen", &CVazavBrushPreset::SetPen, BrushPen, 15, true, false, 0, 1, -1, nullptr, -1, -1},
    {"SetPenFade", &CVazavBrushPreset::SetPenFade, BrushPen, 15, true, false, 0, 1, -1, nullptr, -1, -1},
    {"SetPencil", &CVazavBrushPreset::SetPencil, BrushPen, 10, true, true, 0.3, 1, -1, nullptr, -1, -1},
    {"SetPencil2", &CVazavBrushPreset::SetPencil2, BrushAir, 12, true, true, 0.1, 0.75, -1, L"preset_canvas.qvp", 0.25, -1},
    {"SetPencil3", &CVazavBrushPreset::SetPencil3, BrushAir, 12, true, true, 0.1, 0.75, -1, L"preset_sketch.qvp", 0.25, -1},
    {"SetEraser", &CVazavBrushPreset::SetEraser, BrushEraser, 8.5, true, true, 0.6, 1, 0, nullptr, -1, -1},
    {"SetEraserCanvas", &CVazavBrushPreset::SetEraserCanvas, BrushEraser, 50, true, true, 0.6, -1, 1, L"preset_canvas.qvp", -1, -1},
    {"SetEraserSketch", &CVazavBrushPreset::SetEraserSketch, BrushEraser, 50, true, true, 0.6, -1, 1, L"preset_sketch.qvp", -1, -1},
    {"SetAir", &CVazavBrushPreset::SetAir, BrushAir, 50, true, true, 0.8, 0.2, -1, nullptr, -1, -1},
    {"SetAir2", &CVazavBrushPreset::SetAir2, BrushAir, 100, true, true, 0.8, 0.2, -1, nullptr, -1, -1},
    {"SetWater", &CVazavBrushPreset::SetWater, BrushWC, 80, true, true, 0.5, 0.7, 1, nullptr, -1, -1},
    {"SetWater2", &CVazavBrushPreset::SetWater2, BrushWC, 80, true, true, 0.5, 0.75, 1, L"preset_noise.qvp", 0.25, -1},
    {"SetBlur", &CVazavBrushPreset::SetBlur, BrushBlur, 80, true, true, 0.8, 1, -1, nullptr, -1, -1},
    {"SetFinger", &CVazavBrushPreset::SetFinger, BrushFinger, 50, true, false, 0.6, -1, -1, nullptr, -1, 0.2},
    {"SetMix", &CVazavBrushPreset::SetMix, BrushMix, 100, true, true, 0.7, 0.3, 1, nullptr, -1, -1},
    {"SetMix2", &CVazavBrushPreset::SetMix2, BrushMix, 70, true, true, 0.7, 0.2, 0, nullptr, -1, -1},
    {"SetEdge", &CVazavBrushPreset::SetEdge, BrushEdge, 15, true, false, 0.2, 1, -1, nullptr, -1, -1},
    {"SetEdge2", &CVazavBrushPreset::SetEdge2, BrushEdge2, 15, true, false, 0.2, 1, -1, nullptr, -1, -1},
};

// A record of another type than every preset's, with every marker set. The
// pressure switches start opposite to what the preset writes.
void Mark(CBrushInfo& b, TBrushType notThis, bool toSize, bool toOpacity, int softBefore)
{
    // Stamp is the starting type unless the preset itself makes a stamp, and then it is dot.
    // Starting from the preset's own type would let the type check pass without anything being
    // written.
    b.SetType(notThis == BrushStamp ? BrushDot : BrushStamp);
    // Neither 333 nor the ratio 0.95 below occurs in the table, so a size or ratio the preset
    // forgot to set cannot match its row.
    b.SetSize(333, true);
    b.SetSizeMin(0.95);
    b.m_opacity = kOpacityMark;
    b.SetPressureToSize(!toSize);
    b.SetPressureToOpacity(!toOpacity);
    b.Stroke0().TipAlloc(0)->m_softEdge = softBefore != 0;
    b.Stroke0().m_textureFile = kTexFileMark;
    b.Stroke0().SetTextureEffect(kTexEffectMark);
    b.Stroke0().m_opacity = kStrokeOpacityMark;
}

TEST(BrushPreset, PlainPresetsWriteTheirRow)
{
    for (const NPlainRow& r : kPlain) {
        SCOPED_TRACE(r.op);
        // Each soft-edge expectation is checked from both starting states.
        for (int softBefore = 0; softBefore < 2; ++softBefore) {
            // A fresh record for each pass, so nothing written by the previous preset can satisfy
            // the next check.
            CBrushInfo b;
            Mark(b, r.type, r.toSize, r.toOpacity, softBefore);
            r.preset(&b, L"name");
            EXPECT_EQ(b.Type(), r.type);
            EXPECT_EQ(b.Size(), r.size);
            EXPECT_EQ(b.SavedSize(), r.size);
            EXPECT_EQ(b.PressureToSize(), r.toSize);
            EXPECT_EQ(b.PressureToOpacity(), r.toOpacity);
            EXPECT_DOUBLE_EQ(b.SizeMin(), r.minRatio);
            EXPECT_DOUBLE_EQ(b.m_opacity, r.opacity < 0 ? kOpacityMark : r.opacity);
            // With -1 the flag must equal its starting state, otherwise the value in the row. One
            // starting state would not do: a preset that writes "soft" over a soft tip looks the
            // same as one that leaves it alone.
            EXPECT_EQ(b.Stroke0().Tip(0)->m_softEdge, r.soft < 0 ? softBefore != 0 : r.soft == 1);
            EXPECT_EQ(b.Stroke0().m_textureFile, r.texFile ? r.texFile : kTexFileMark);
            EXPECT_DOUBLE_EQ(b.Stroke0().TextureEffect(), r.texEffect < 0 ? kTexEffectMark : r.texEffect);
            EXPECT_DOUBLE_EQ(b.Stroke0().m_opacity, r.strokeOpacity < 0 ? kStrokeOpacityMark : r.strokeOpacity);
            EXPECT_EQ(b.m_name, L"name");
        }
    }
}

TEST(BrushPreset, OnlyPenFadeSwitchesOnAFadeOfHalfAndHalf)
{
    CBrushInfo b;
    // Multipliers and ink pool are filled beforehand, because on a fresh record the checks below
    // could not tell clearing from doing nothing.
    b.m_postProcess.SetMul(2.0, 3.0);
    b.m_postProcess.SetInkPool(0.2, 0.3, 0.1, 0.2, 0.3, 0.1, CStrokePP::InkLinear);
    CVazavBrushPreset::SetPenFade(&b, L"fade");
    const CStrokePP& pp = b.m_postProcess;
    EXPECT_TRUE(pp.m_enabled);
    // Cleared first: no multiplier and no ink pool survive.
    EXPECT_EQ(pp.m_stylusMul, 1.0);
    EXPECT_EQ(pp.m_fingerMul, 1.0);
    EXPECT_EQ(pp.m_inkInLen, 0.0);
    EXPECT_EQ(pp.m_inkOutLen, 0.0);
    EXPECT_DOUBLE_EQ(pp.m_fadeIn, 0.5);
    EXPECT_DOUBLE_EQ(pp.m_fadeOut, 0.5);
    EXPECT_EQ(pp.m_fadeFunction, CStrokePP::FadeSmooth);

    CBrushInfo plain;
    CVazavBrushPreset::SetPen(&plain, L"pen");
    // The plain pen shares its other settings with the fading one, so this switch is the
    // difference between them.
    EXPECT_FALSE(plain.m_postProcess.m_enabled);
}

// For presets that paint with a picture. The row lists only the slots the preset changes; the
// others are expected at the defaults of the type.
struct NPictureRow {
    const char* op;
    TPreset preset;
    TBrushType type;
    double size;
    // Slot number (from 1) and value; 0 ends the list.
    std::pair<int, int> slotValues[5];
};

// Slot numbers count from 1 here, so {1, 10} means m_value[0] is 10. A value of 0, as in {4, 0},
// is a real setting; only a slot number of 0 marks unused space, which is what the language fills
// short lists with.
const NPictureRow kPicture[] = {
    {"SetBitmapHira", &CVazavBrushPreset::SetBitmapHira, BrushBitmapWC, 80, {{1, 10}, {2, 1}, {4, 0}}},
    {"SetBitmapLeaf", &CVazavBrushPreset::SetBitmapLeaf, BrushScatterWC, 100, {{2, 30}, {3, 40}, {1, 80}}},
    {"SetBitmapLeaf2", &CVazavBrushPreset::SetBitmapLeaf2, BrushScatterWC, 100, {{2, 30}, {3, 40}}},
    {"SetBitmapFlower", &CVazavBrushPreset::SetBitmapFlower, BrushScatter, 150, {{3, 50}, {8, 30}}},
    {"SetBitmapParticle", &CVazavBrushPreset::SetBitmapParticle, BrushScatter, 150, {{2, 20}, {3, 100}, {8, 40}}},
    {"SetBitmapStar", &CVazavBrushPreset::SetBitmapStar, BrushScatter, 100, {{1, 15}, {2, 30}, {3, 70}, {8, 70}}},
    {"SetBitmapStar2", &CVazavBrushPreset::SetBitmapStar2, BrushScatter, 100, {{1, 15}, {2, 30}, {3, 70}, {8, 70}}},
    {"SetBitmapStar3", &CVazavBrushPreset::SetBitmapStar3, BrushScatter, 100, {{1, 15}, {2, 30}, {3, 70}, {8, 70}}},
    {"SetBitmapStalk", &CVazavBrushPreset::SetBitmapStalk, BrushRoller, 60, {}},
    {"SetBitmapStalk2", &CVazavBrushPreset::SetBitmapStalk2, BrushRoller, 60, {}},
    {"SetBitmapStalk3", &CVazavBrushPreset::SetBitmapStalk3, BrushRoller, 60, {}},
    {"SetBitmapArrow", &CVazavBrushPreset::SetBitmapArrow, BrushRoller, 30, {}},
    {"SetBitmapRamen", &CVazavBrushPreset::SetBitmapRamen, BrushRoller, 80, {}},
    {"SetBitmapHeron", &CVazavBrushPreset::SetBitmapHeron, BrushBitmap, 80, {{1, 60}, {5, 0}}},
    {"SetBitmapHeron2", &CVazavBrushPreset::SetBitmapHeron2, BrushPattern, 80, {}},
    {"SetBitmapHeron3", &CVazavBrushPreset::SetBitmapHeron3, BrushRoller, 80, {{1, 0}, {3, 100}}},
};

TEST(BrushPreset, PicturePresetsSetTypeSizeRatioAndSlots)
{
    for (const NPictureRow& r : kPicture) {
        SCOPED_TRACE(r.op);
        CBrushInfo b;
        // Larger than any size in the table, so a preset that did not set the size would be
        // noticed. Opacity and the pressure switch are set to show that they are left as they
        // were.
        b.SetSize(2000, true);
        b.m_opacity = kOpacityMark;
        b.SetPressureToSize(true);
        r.preset(&b, L"picture");
        // The type setter on a fresh record gives the reference slot defaults.
        CBrushInfo reference;
        reference.SetType(r.type);

        EXPECT_EQ(b.Type(), r.type);
        EXPECT_EQ(b.Size(), r.size);
        EXPECT_EQ(b.SavedSize(), r.size);
        EXPECT_DOUBLE_EQ(b.SizeMin(), 0.8);
        EXPECT_DOUBLE_EQ(b.m_opacity, kOpacityMark);
        EXPECT_TRUE(b.PressureToSize());
        EXPECT_EQ(b.m_name, L"picture");
        EXPECT_EQ(b.m_prop.m_count, reference.m_prop.m_count);
        std::map<int, int> expected;
        // Starts from the type's defaults and then lays the row's slots over them, so a slot the
        // preset changed without its being listed fails too.
        for (int i = 0; i < reference.m_prop.m_count; ++i) expected[i] = reference.m_prop.Value(i);
        for (const auto& s : r.slotValues)
            if (s.first > 0) expected[s.first - 1] = s.second;
        // The index is turned back into the 1-based number used in the table.
        for (const auto& [slot, value] : expected) EXPECT_EQ(b.m_prop.Value(slot), value) << "slot " << slot + 1;
    }
}

// A preset goes through the type setter, which fills the slots only when the type really changes.
// Applying a preset to a brush already of that type therefore does not restore its slot defaults.
TEST(BrushPreset, TypeSetterKeepsSlotsOfTheSameTypeOnly)
{
    // Already an edge brush: the edited slot survives the preset.
    CBrushInfo edge;
    edge.SetEdge();
    // 60 differs from the default 25 checked at the end, so a reset would be visible.
    edge.m_prop.m_value[0] = 60;
    CVazavBrushPreset::SetEdge(&edge, L"e");
    EXPECT_EQ(edge.m_prop.Value(0), 60);

    // A watercolour record becomes a pen: its slots are gone.
    CBrushInfo wc;
    wc.SetWC();
    // Without slots to begin with, the count of 0 further down would prove nothing.
    ASSERT_GT(wc.m_prop.m_count, 0);
    CVazavBrushPreset::SetPen(&wc, L"p");
    EXPECT_EQ(wc.Type(), BrushPen);
    EXPECT_EQ(wc.m_prop.m_count, 0);

    // From another type the edge brush gets its type's default width back.
    CBrushInfo pen;
    CVazavBrushPreset::SetEdge(&pen, L"e");
    EXPECT_EQ(pen.m_prop.Value(0), 25);
}

// This preset does not write the opacity, so the 1.0 comes from the fresh record; on an edited
// record the earlier opacity would stay.
TEST(BrushPreset, EraserCanvasOnAFreshRecordKeepsOpacityOne)
{
    CBrushInfo b;
    CVazavBrushPreset::SetEraserCanvas(&b, L"x");
    EXPECT_EQ(b.m_opacity, 1.0);
}

} // namespace
} // namespace zelk::brush_preset_test
