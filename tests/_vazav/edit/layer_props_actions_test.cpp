/*
 * Checks the actions that change layer properties (flags, opacity, blend mode, mask operand and
 * link, visibility), convert layers to another pixel format or give them the foreground colour.
 * Each test selects layers in a small document, runs an action and compares the layer state,
 * mostly together with the name or kind of the undo step. Many actions treat one selected layer
 * and several differently, and some return true and record a step although no layer changes, so
 * the return value alone does not prove a change.
 */
#include "_vazav/edit/edit_layer_props.h"
#include "tests/_vazav/edit/layer_action_test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelk {
namespace {

using test::Argb;
using test::NLayerActionDoc;
using test::Peek;
using test::Poke;

// One row per flag, so that a single test body serves all the toggles. The name has two uses: it
// is the expected undo step name, with "2" appended for several layers, and the suffix of the
// generated test name, where GoogleTest accepts only letters, digits and underscores.
struct NToggleCase {
    const char* name;
    bool (*action)(CVazavEditContext&);
    std::function<bool(const CVazavLayer&)> get;
    std::function<void(CVazavLayer&, bool)> set;
    // Several layers: a layer in a closed folder keeps its flag.
    bool shownRowsOnly;
};

// Clipping is the only row that spares layers in a closed folder; the other three flags also reach
// c inside the closed F.
const NToggleCase kToggles[] = {
    {"Clipping", EventLayerClipping, [](const CVazavLayer& l) { return l.Clipping(); },
     [](CVazavLayer& l, bool v) { l.SetClipping(v); }, true},
    {"ProtectAlpha", EventLayerProtectAlpha, [](const CVazavLayer& l) { return l.ProtectAlpha(); },
     [](CVazavLayer& l, bool v) { l.SetProtectAlpha(v); }, false},
    {"Locked", EventLayerLocked, [](const CVazavLayer& l) { return l.Locked(); },
     [](CVazavLayer& l, bool v) { l.SetLocked(v); }, false},
    {"Draft", EventLayerDraft, [](const CVazavLayer& l) { return l.Draft(); },
     [](CVazavLayer& l, bool v) { l.SetDraft(v); }, false},
};

class LayerToggles : public ::testing::TestWithParam<NToggleCase> {};

// The new value is the negation of the current layer's flag, applied to all, not a flip of each
// layer. With a set, b clear and c set, the result is clear for a and b; flipping each would have
// set b.
TEST_P(LayerToggles, OneLayerThenSeveralTakeTheCurrentLayersNegation)
{
    const NToggleCase& c = GetParam();
    NLayerActionDoc d;
    d.Stack("abcF");
    d.Into('c', 'F');
    d.N('F')->SetOpenFolder(false);

    d.Select("a");
    ASSERT_TRUE(c.action(d));
    EXPECT_TRUE(c.get(*d.N('a')));
    EXPECT_EQ(d.LastStep(), c.name);
    EXPECT_EQ(d.LastKind(), UndoLayerProp);

    // a (current, set) decides: every flagged layer is cleared, b was clear already.
    d.Select("cba");
    // Set directly on the layer, so no undo step is made. It has to precede the action, so that
    // the recorded state holds c as set and undo can bring that back.
    c.set(*d.N('c'), true);
    ASSERT_TRUE(c.action(d));
    EXPECT_FALSE(c.get(*d.N('a')));
    EXPECT_FALSE(c.get(*d.N('b')));
    // Reads as two cases: for Clipping c keeps its true, for the other flags it is cleared to
    // false.
    EXPECT_EQ(c.get(*d.N('c')), c.shownRowsOnly);
    EXPECT_EQ(d.LastStep(), std::string(c.name) + "2");
    EXPECT_EQ(d.LastKind(), UndoLayerProps);
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_TRUE(c.get(*d.N('a')));
    EXPECT_TRUE(c.get(*d.N('c')));
}

INSTANTIATE_TEST_SUITE_P(Toggles, LayerToggles, ::testing::ValuesIn(kToggles),
                         [](const auto& info) { return std::string(info.param.name); });

// Values above 255 are cut to their low byte, not clamped: 0x1C8 (456) gives 0xC8 (200), and 0x100
// (256) gives 0, fully transparent instead of opaque.
TEST(LayerOpacity, LowEightBitsForOneAndForSeveral)
{
    NLayerActionDoc d;
    d.Stack("abc");
    d.Select("b");
    ASSERT_TRUE(EventLayerAlpha(d, 0x1C8));
    EXPECT_EQ(d.N('b')->Alpha(), 0xC8);
    EXPECT_EQ(d.LastStep(), "Opacity");
    d.Select("ac");
    ASSERT_TRUE(EventLayerAlpha(d, 0x100));
    EXPECT_EQ(d.N('a')->Alpha(), 0);
    EXPECT_EQ(d.N('c')->Alpha(), 0);
    EXPECT_EQ(d.N('b')->Alpha(), 0xC8);
    EXPECT_EQ(d.LastStep(), "Opacity2");
}

// Both layers are selected, but b, the last letter given to Select, is the current one and alone
// takes the new mode.
TEST(LayerBlend, OnlyTheCurrentLayer)
{
    NLayerActionDoc d;
    d.Stack("ab");
    d.Select("ab");
    ASSERT_TRUE(EventLayerBlend(d, BlendMul));
    EXPECT_EQ(d.N('b')->Mode(), BlendMul);
    EXPECT_EQ(d.N('a')->Mode(), BlendNormal);
    EXPECT_EQ(d.LastStep(), "Layer Property (Blend)");
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(d.N('b')->Mode(), BlendNormal);
}

// Covers three refusals that must not record: switching to a mask that does not exist, choosing
// the operand already in use, and an index beyond the two layers.
TEST(LayerOperand, SwitchesRecordOnlyRealChanges)
{
    NLayerActionDoc d;
    d.Stack("ab");
    d.Select("a");
    EXPECT_FALSE(EventLayerOp(d, 0, CVazavLayerProp::OpMask, "Mask Activated"));
    // The mask is created with the layer still as operand, so the next call asks for what is
    // already set.
    d.N('a')->CreateMask(CVazavLayerProp::OpLayer);
    EXPECT_FALSE(EventLayerOp(d, 0, CVazavLayerProp::OpLayer, "Layer Activated"));
    EXPECT_FALSE(EventLayerOp(d, 5, CVazavLayerProp::OpMask, "Mask Activated"));
    EXPECT_FALSE(d.h.CanUndo());
    ASSERT_TRUE(EventLayerOp(d, 0, CVazavLayerProp::OpMask, "Mask Activated"));
    EXPECT_TRUE(d.N('a')->OpMask());
    EXPECT_EQ(d.LastStep(), "Mask Activated");
    ASSERT_TRUE(EventLayerOp(d, 0, CVazavLayerProp::OpLayer, "Layer Activated"));
    EXPECT_TRUE(d.N('a')->OpLayer());

    // b has no mask, so there is no link to change.
    EXPECT_FALSE(EventLayerMaskLink(d, 1, "LayerMask Link Changed"));
    // The starting value is read rather than assumed; the action flips it and undo must return to
    // it.
    const bool linked = d.N('a')->MaskLinked();
    ASSERT_TRUE(EventLayerMaskLink(d, 0, "LayerMask Link Changed"));
    EXPECT_EQ(d.N('a')->MaskLinked(), !linked);
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(d.N('a')->MaskLinked(), linked);
}

// The action only saves the state and changes no layer. It must run before SetVisible: called
// afterwards, it would record a as hidden and undo could not show it again.
TEST(LayerVisibility, RecordedBeforeTheFrontEndChangesIt)
{
    NLayerActionDoc d;
    d.Stack("ab");
    ASSERT_TRUE(EventBeforeChangeLayerVisible(&d.e, &d.h));
    EXPECT_EQ(d.LastStep(), "Layer Visible");
    d.N('a')->SetVisible(false);
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_TRUE(d.N('a')->Visible());
}

// ---- conversions ----

TEST(LayerConvert, ToOneBitByLuminanceOverWhite)
{
    // The threshold lies between 127 and 128: darker pixels become ink (1), lighter ones paper
    // (0).
    NLayerActionDoc d;
    d.Stack("a");
    CVazavLayer* a = d.N('a');
    // Greys have their own value as luminance whatever the weights.
    Poke(a->Img32(), 1, 1, Argb(255, 127, 127, 127));
    Poke(a->Img32(), 2, 1, Argb(255, 128, 128, 128));
    // Its colour channels are black, but with alpha 0 the white below shows through, so it becomes
    // 0. Without the white it would count as ink.
    Poke(a->Img32(), 3, 1, Argb(0, 0, 0, 0));
    d.Select("a");
    ASSERT_TRUE(EventLayerConvert1(d));
    ASSERT_TRUE(a->Is1Bpp());
    EXPECT_EQ(Peek(a->Img1(), 1, 1).v & 1, 1);
    EXPECT_EQ(Peek(a->Img1(), 2, 1).v & 1, 0);
    EXPECT_EQ(Peek(a->Img1(), 3, 1).v & 1, 0);
    EXPECT_EQ(d.LastStep(), "Layer (to 1bpp)");
    EXPECT_EQ(d.LastKind(), UndoLayerIndex);
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_TRUE(d.N('a')->Is32Bpp());
    EXPECT_EQ(Peek(d.N('a')->Img32(), 2, 1).argb, Argb(255, 128, 128, 128).argb);
}

TEST(LayerConvert, OneBitToEightBitKeepsOrBakesTheColour)
{
    // Without useColor a set bit becomes full ink, 255, and the layer keeps its grey. With it the
    // grey moves into the pixels as darkness, 255 - 100 = 155, and the layer colour becomes opaque
    // black, so the tone is not applied twice.
    for (bool useColor : {false, true}) {
        NLayerActionDoc d;
        d.Stack("a");
        CVazavLayer* a = d.N('a');
        a->Initialize(Layer1Bpp, d.e.Width(), d.e.Height(), &d.e);
        const TBpp32 grey = Argb(255, 100, 100, 100);
        a->SetColor(grey);
        Poke(a->Img1(), 4, 4, TBpp1{1});
        d.Select("a");
        ASSERT_TRUE(EventLayerConvert8(d, useColor));
        ASSERT_TRUE(a->Is8Bpp());
        EXPECT_EQ(Peek(a->Img8(), 4, 4).v, useColor ? 155 : 255);
        EXPECT_EQ(Peek(a->Img8(), 5, 4).v, 0);
        EXPECT_EQ(a->Color().argb, useColor ? 0xFF000000u : grey.argb);
    }
}

// The 8-bit conversion skips the text layer but still converts a beside it; the 32-bit one takes
// both.
TEST(LayerConvert, TextOnlyToColourAndEmptyListStillRecords)
{
    NLayerActionDoc d;
    d.Stack("a");
    CVazavLayer* t = d.Add(LayerText, L"t", 20);
    d.Select("at");
    ASSERT_TRUE(EventLayerConvert8(d, false));
    EXPECT_TRUE(t->IsText());
    EXPECT_TRUE(d.N('a')->Is8Bpp());
    ASSERT_TRUE(EventLayerConvert32(d));
    EXPECT_TRUE(t->Is32Bpp());
    EXPECT_TRUE(d.N('a')->Is32Bpp());
    // Nothing left to convert: the step is still there.
    const int steps = d.h.Count();
    ASSERT_TRUE(EventLayerConvert32(d));
    EXPECT_EQ(d.h.Count(), steps + 1);
    EXPECT_EQ(d.LastStep(), "Layer (to 32bpp)");
    // Hidden and locked layers never convert.
    d.N('a')->SetLocked(true);
    t->SetVisible(false);
    // Returns true although a is locked and t hidden, so both keep their format.
    ASSERT_TRUE(EventLayerConvert64(d));
    EXPECT_TRUE(d.N('a')->Is32Bpp());
    EXPECT_TRUE(t->Is32Bpp());
}

// A folder alone is refused without a step. A 32bpp layer alone is accepted and recorded, yet
// keeps its colour. In a mixed selection the 8-bit and 16-bit layers take the foreground colour.
TEST(LayerApplyForeColor, InkLayersTakeItColourLayersAreOnlyRecorded)
{
    NLayerActionDoc d;
    d.Add(Layer8Bpp, L"g", 1);
    d.Add(Layer16Bpp, L"h", 2);
    d.Add(Layer32Bpp, L"c", 3);
    d.Add(LayerFolder, L"F", 4);
    const TBpp32 fore = Argb(255, 12, 34, 56);
    d.control.SetColor(fore);

    d.Select("F");
    EXPECT_FALSE(EventLayerApplyForeColor(d));
    EXPECT_FALSE(d.h.CanUndo());

    d.Select("c");
    const uint32_t before = d.N('c')->Color().argb;
    ASSERT_TRUE(EventLayerApplyForeColor(d));
    EXPECT_EQ(d.LastStep(), "LayerColor");
    EXPECT_EQ(d.N('c')->Color().argb, before);

    d.Select("ghc");
    ASSERT_TRUE(EventLayerApplyForeColor(d));
    EXPECT_EQ(d.N('g')->Color().argb, fore.argb);
    EXPECT_EQ(d.N('h')->Color().argb, fore.argb);
    ASSERT_NE(d.UndoOne(), 0);
    // Meaningful only because fore differs from the colour a new 8-bit layer starts with.
    EXPECT_NE(d.N('g')->Color().argb, fore.argb);
}

} // namespace
} // namespace zelk
