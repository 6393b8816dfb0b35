/*
 * Checks the numbered property slots that brush types install in CBrushInfo's m_prop. One table
 * holds the expected label, range, default, offset and link of each slot, and the first test
 * switches a brush to every type in the table and compares slot by slot. The remaining tests build
 * small brushes or bare CBrushProperty objects and cover switching, clamping, clearing, the script
 * base point, installers called at chosen indexes, and conversion of older value arrays. No test
 * shares mutable state with another, so they can run in any order.
 */
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_slot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace brush_slot_test {

using namespace zelk;

namespace {

// An aggregate filled by position, so reordering the fields silently changes the meaning of every
// row in the table below. Rows that stop after the default get offset 0, no link and no materials.
struct NSlot {
    const wchar_t* label;
    int min, max, def;
    int offset = 0;
    // Index of another slot in the same layout, or -1 for none. In the BrushBitmap row both
    // jitters hold 4, the index of 前景色の適用; inserting a slot before it means renumbering the links.
    int link = -1;
    bool materials = false;
};

struct NTypeSlots {
    TBrushType type;
    // Position is the slot index, and the size must equal the m_count that the type installs.
    std::vector<NSlot> slotList;
};

// The layouts as the brush editor and the dab renderer expect them.
const std::vector<NTypeSlots>& Layouts()
{
    static const std::vector<NTypeSlots> layouts = {
        {BrushPen, {}},
        {BrushAir, {}},
        {BrushWC, {{L"混ざりやすさ", 0, 100, 70}, {L"色補充", 0, 100, 30}}},
        {BrushEraser, {{L"貫通消し", 0, 1, 0}}},
        {BrushDot, {}},
        {BrushEdge, {{L"ふち幅 (%)", 5, 80, 25}, {L"色の入れ替え", 0, 1, 0}}},
        {BrushEdge2, {{L"ふち幅 (px)", 1, 100, 2}, {L"色の入れ替え", 0, 1, 0}}},
        {BrushBlur, {{L"ぼかし量", 0, 100, 40}}},
        {BrushFinger, {{L"柔らかさ", 0, 100, 50}}},
        {BrushMix, {}},
        {BrushProgram, {}},
        {BrushBitmap,
         {{L"描画間隔", 2, 100, 50},
          {L"沿って回転", 0, 1, 1},
          {L"回転角", 0, 100, 50, -50},
          {L"ランダム回転", 0, 100, 0},
          {L"前景色の適用", 0, 1, 1},
          {L"色ジッター", 0, 100, 0, 0, 4},
          {L"色相ジッター", 0, 100, 0, 0, 4},
          {L"ランダム回転2", 0, 100, 0},
          {L"ランダム素材", 0, 1, 0, 0, -1, true}}},
        {BrushBitmapWC,
         {{L"描画間隔", 2, 100, 25},
          {L"沿って回転", 0, 1, 1},
          {L"回転角", 0, 100, 50, -50},
          {L"ランダム回転", 0, 100, 0},
          {L"混ざりやすさ", 0, 100, 70},
          {L"色補充", 0, 100, 30},
          {L"ランダム回転2", 0, 100, 0},
          {L"ランダム素材", 0, 1, 0, 0, -1, true}}},
        {BrushScatter,
         {{L"散布強さ", 1, 100, 20},
          {L"粒子サイズ", 5, 100, 30},
          {L"粒子ランダム", 0, 100, 20},
          {L"沿って回転", 0, 1, 1},
          {L"回転角", 0, 100, 50, -50},
          {L"ランダム回転", 0, 100, 100},
          {L"前景色の適用", 0, 1, 1},
          {L"色ジッター", 0, 100, 40, 0, 6},
          {L"色相ジッター", 0, 100, 0, 0, 6}}},
        {BrushScatterWC,
         {{L"散布強さ", 1, 100, 80},
          {L"粒子サイズ", 5, 100, 50},
          {L"粒子ランダム", 0, 100, 20},
          {L"沿って回転", 0, 1, 1},
          {L"回転角", 0, 100, 50, -50},
          {L"ランダム回転", 0, 100, 100},
          {L"混ざりやすさ", 0, 100, 70},
          {L"色補充", 0, 100, 30}}},
        {BrushScatterMix,
         {{L"散布強さ", 1, 100, 80},
          {L"粒子サイズ", 5, 100, 50},
          {L"粒子ランダム", 0, 100, 20},
          {L"沿って回転", 0, 1, 1},
          {L"回転角", 0, 100, 50, -50},
          {L"ランダム回転", 0, 100, 100}}},
        {BrushStamp, {}},
        {BrushPattern, {{L"前景色の適用", 0, 1, 0}, {L"トーン化する", 0, 1, 0}}},
        {BrushRoller,
         {{L"前景色の適用", 0, 1, 1},
          {L"色相", 0, 100, 0},
          {L"色相ジッター", 0, 100, 0},
          {L"一巡だけ描画", 0, 1, 0},
          {L"繰り返し描画", 0, 1, 1, 0, -1, true},
          {L"ランダム描画", 0, 1, 0, 0, -1, true}}},
        {BrushUnified, {}},
        {BrushLiquify, {}},
    };
    return layouts;
}

// SetType ignores BrushLiquify and would leave the previous type in place, so that type needs its
// own call.
void SwitchTo(CBrushInfo& info, TBrushType type)
{
    if (type == BrushLiquify)
        info.SetLiquify();
    else
        info.SetType(type);
}

TEST(BrushPropertySlots, EveryTypeInstallsItsLayout)
{
    // A type added to the enum count without a row here fails at once instead of going untested.
    ASSERT_EQ(Layouts().size(), size_t(kBrushTypeCount));
    for (const NTypeSlots& layout : Layouts()) {
        // From a type with slots of its own, so leftovers would show.
        CBrushInfo info;
        info.SetScatter();
        // Setting the type a brush already has reinstalls nothing, so the scatter row has to start
        // from another type to exercise the switch.
        if (layout.type == BrushScatter) info.SetPen();
        SwitchTo(info, layout.type);
        const CBrushProperty& p = info.m_prop;
        ASSERT_EQ(info.Type(), layout.type);
        // Fatal on mismatch, because the loop below indexes the slots by the expected size.
        ASSERT_EQ(p.m_count, int(layout.slotList.size())) << layout.type;
        for (size_t i = 0; i < layout.slotList.size(); ++i) {
            const NSlot& s = layout.slotList[i];
            SCOPED_TRACE(testing::Message() << "type " << layout.type << " slot " << i);
            EXPECT_EQ(p.m_label[i], s.label);
            EXPECT_EQ(p.m_min[i], s.min);
            EXPECT_EQ(p.m_max[i], s.max);
            EXPECT_EQ(p.m_default[i], s.def);
            EXPECT_EQ(p.m_value[i], s.def);
            EXPECT_EQ(p.m_offset[i], s.offset);
            EXPECT_EQ(p.m_link[i], s.link);
            EXPECT_EQ(p.m_needMaterials[i], s.materials);
            // A slot counts as a checkbox purely by its range: 0..1 passes, while 5..80 or 0..100
            // does not.
            EXPECT_EQ(p.TypeCheck(int(i)), s.min == 0 && s.max == 1);
        }
    }
}

TEST(BrushPropertySlots, SwitchesKeepTheirOwnTypeAndSetPressure)
{
    CBrushInfo info;
    info.SetBitmap();
    // Differs from the slot's default of 50, so a reinstall by the same-type call below would be
    // visible.
    info.m_prop.m_value[0] = 77;
    info.SetType(BrushBitmap);
    EXPECT_EQ(info.m_prop.m_value[0], 77);
    // The liquify type is reached only through its own switch.
    info.SetType(BrushLiquify);
    EXPECT_EQ(info.Type(), BrushBitmap);
    EXPECT_EQ(info.m_prop.m_value[0], 77);
    info.SetType(TBrushType(-1));
    EXPECT_EQ(info.Type(), BrushBitmap);

    // Switching to these types turns pressure-to-opacity back on even when it was off before;
    // SetBlur, checked afterwards, leaves the setting alone.
    for (TBrushType t : {BrushBitmapWC, BrushScatter, BrushScatterWC, BrushScatterMix}) {
        CBrushInfo b;
        b.SetPressureToOpacity(false);
        b.SetType(t);
        EXPECT_TRUE(b.PressureToOpacity()) << t;
    }
    CBrushInfo blur;
    blur.SetPressureToOpacity(false);
    blur.SetBlur();
    EXPECT_FALSE(blur.PressureToOpacity());

    CBrushInfo liquify;
    liquify.SetLiquify();
    EXPECT_EQ(liquify.m_prop.m_liquify[0], 0);
    EXPECT_EQ(liquify.m_prop.m_liquify[1], 10);
    EXPECT_EQ(liquify.m_prop.m_liquify[2], 100);
    EXPECT_EQ(liquify.m_prop.m_liquify[3], 1);
    EXPECT_FALSE(liquify.m_prop.m_liquifyThrough);
}

TEST(BrushPropertySlots, ForceValueClampsIntoEachRange)
{
    // The INT_MIN and INT_MAX rows demand a clamp by comparison: computing value - min first would
    // overflow for INT_MIN with min 1.
    struct {
        int min, max, value, expected;
    } const cases[] = {
        {0, 100, 150, 100}, {1, 100, -3, 1}, {2, 100, 0, 2},   {5, 80, 81, 80},
        {0, 1, 7, 1},       {0, 1, -1, 0},   {0, 100, 42, 42}, {1, 100, INT_MIN, 1},
        {0, 100, INT_MAX, 100},
    };
    CBrushProperty p;
    int i = 0;
    for (const auto& t : cases) {
        // Wraps around, so the table may grow past the number of slots.
        const int slot = i++ % CBrushProperty::SLOT_COUNT;
        // Init also sets the value to the default, so the test value has to be written after it.
        p.Init(slot, t.min, t.max, t.min);
        p.m_value[slot] = t.value;
        p.ForceValue();
        EXPECT_EQ(p.m_value[slot], t.expected) << t.min << ".." << t.max << " " << t.value;
    }
}

TEST(BrushPropertySlots, ClearInitAndChecks)
{
    CBrushProperty p;
    p.m_fileName = L"tip.png";
    p.m_liquify[1] = 10;
    p.m_count = 3;
    p.m_dotSize = 4;
    p.m_dither = true;
    p.m_scriptBaseX = 20;
    p.Init(0, 0, 1, 1);
    p.m_label[0] = L"x";
    p.Init(12, 0, 1, 1); // ignored
    EXPECT_TRUE(p.TypeCheck(0));
    EXPECT_TRUE(p.IsChecked(0));
    // Checked means exactly 1, not merely nonzero.
    p.m_value[0] = 2;
    EXPECT_FALSE(p.IsChecked(0));
    EXPECT_FALSE(p.TypeCheck(1));
    EXPECT_FALSE(p.TypeCheck(-1));
    EXPECT_FALSE(p.TypeCheck(10));
    EXPECT_EQ(p.m_label[0], L"x");

    // Clearing one slot restores its placeholder label, value and range but leaves the slot count
    // alone.
    p.Clear(0);
    EXPECT_EQ(p.m_count, 3);
    EXPECT_EQ(p.m_label[0], L"name");
    EXPECT_EQ(p.m_value[0], 50);
    EXPECT_EQ(p.m_max[0], 100);

    // The full clear resets the count, dot size, dither and script base, yet the file name and the
    // liquify values survive it.
    p.Clear();
    EXPECT_EQ(p.m_count, 0);
    EXPECT_EQ(p.m_dotSize, 1);
    EXPECT_FALSE(p.m_dither);
    EXPECT_EQ(p.m_scriptBaseX, -1.0);
    EXPECT_EQ(p.m_fileName, L"tip.png");
    EXPECT_EQ(p.m_liquify[1], 10);
}

TEST(BrushPropertySlots, ScriptBaseOnlyForScriptBrushes)
{
    CBrushProperty p;
    p.m_scriptBase = true;
    EXPECT_TRUE(p.ScriptBaseEnabled(BrushProgram));
    EXPECT_FALSE(p.ScriptBaseSet(BrushProgram));
    // One coordinate is enough: X is still untouched here and the base already counts as set.
    p.m_scriptBaseY = 0.5;
    EXPECT_TRUE(p.ScriptBaseSet(BrushProgram));
    p.m_scriptBaseX = 12;
    EXPECT_FALSE(p.ScriptBaseSet(BrushPen));
    EXPECT_FALSE(p.ScriptBaseEnabled(BrushBitmap));
    // The flag overrides the coordinates, which both still hold values.
    p.m_scriptBase = false;
    EXPECT_FALSE(p.ScriptBaseSet(BrushProgram));
}

TEST(BrushPropertySlots, InstallersAtGivenIndexes)
{
    CBrushInfo info;
    // Installers fill only the slots they are given, leaving the count and type for the caller.
    // The defaults expected below match the scatter row: 100 for random rotation, 40 for the first
    // jitter, 20 and 30 for the particles.
    info.SetDefaultPropRot(0, 1, 2, true);
    info.SetDefaultPropJitter(4, 5, true);
    info.SetDefaultPropParticle(6, 7, 8, false);
    info.SetDefaultPropWc(9, 10); // 10 is skipped
    const CBrushProperty& p = info.m_prop;
    EXPECT_EQ(p.m_count, 0);
    EXPECT_EQ(info.Type(), BrushPen);
    EXPECT_EQ(p.m_label[1], L"回転角");
    EXPECT_EQ(p.m_offset[1], -50);
    EXPECT_EQ(p.m_default[2], 100);
    EXPECT_EQ(p.m_default[4], 40);
    // Both jitters link to the slot just before the first jitter index: 4 - 1 = 3.
    EXPECT_EQ(p.m_link[4], 3);
    EXPECT_EQ(p.m_link[5], 3);
    EXPECT_EQ(p.m_min[6], 1);
    EXPECT_EQ(p.m_default[6], 20);
    EXPECT_EQ(p.m_default[7], 30);
    EXPECT_EQ(p.m_label[9], L"混ざりやすさ");
}

TEST(BrushPropertySlots, OldLayoutsAreConverted)
{
    struct {
        void (*convert)(CBrushProperty&);
        std::vector<int> expected;
    } const cases[] = {
        {ConvertBrushPropBitmap, {11, 12, 50, 100, 1, 14, 15, 17, 18, 19}},
        {ConvertBrushPropBitmapWc, {11, 12, 50, 100, 1, 14, 16, 17, 18, 19}},
        {ConvertBrushPropScatter, {11, 12, 1, 0, 50, 100, 14, 15, 16, 19}},
        {ConvertBrushPropScatterWc, {11, 12, 1, 0, 50, 100, 14, 15, 18, 19}},
    };
    // Apart from the two 1s the values are distinct, so each result shows where it came from. For
    // the bitmap case, 14 and 15 move from slots 4 and 5 to 5 and 6, 16 is dropped, 50 is inserted
    // at slot 2, and the 1 from slot 2 becomes 100 in slot 3.
    const int old[] = {11, 12, 1, 1, 14, 15, 16, 17, 18, 19};
    for (const auto& t : cases) {
        CBrushProperty p;
        std::copy(old, old + 10, p.m_value);
        t.convert(p);
        EXPECT_EQ(std::vector<int>(p.m_value, p.m_value + 10), t.expected);
    }
    // A hostile old value cannot overflow on the way to the new layout.
    CBrushProperty p;
    // This slot is multiplied by 100 on its way to slot 3, so the result has to saturate at
    // INT_MAX rather than wrap.
    p.m_value[2] = INT_MAX;
    ConvertBrushPropBitmap(p);
    EXPECT_EQ(p.m_value[3], INT_MAX);
}

} // namespace

} // namespace brush_slot_test
