// Merging a layer into the one below: the merged layer shows what the two showed
// (checked against the document's compositor before and after), ink merges by the
// ink formula, the query's rules, and the state the merge leaves.
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/document/composite_model.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/document/merge_test_compare.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace merge_down_test {

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int W = 24;
constexpr int H = 6;

// The composite of the document over transparency, in the depth of P.
template <class P>
auto Composite(NStack& s)
{
    return s.template Render<P>(Background(MakeBpp32(0)));
}

// Renders, merges the layer at index into the one below, renders again; every pixel
// must come out as before, within tolerance steps of P's scale.
template <class P>
void ExpectMergeKeepsTheComposite(NStack& s, int index, int tolerance)
{
    const auto before = Composite<P>(s);
    ASSERT_TRUE(s.e.MergeDownLayer(index));
    ExpectSameComposite(Composite<P>(s), before, W, H, tolerance);
}

// An upper layer's settings, applied to a painted colour layer over a painted base.
// The materials are laid over the upper layer's pixels before the blend, where the
// compositor lays them over the blend: the same but for rounding.
struct NUpper {
    const char* name;
    std::function<void(CVazavLayer&)> setup;
    int tolerance = 0;
};

const NUpper kUppers[] = {
    {"normal", [](CVazavLayer&) {}},
    {"normal at 140", [](CVazavLayer& u) { u.SetAlpha(140); }},
    {"multiply at 128", [](CVazavLayer& u) {
         u.SetMode(BlendMul);
         u.SetAlpha(128);
     }},
    {"clipped multiply at 200", [](CVazavLayer& u) {
         u.SetMode(BlendMul);
         u.SetAlpha(200);
         u.SetClipping(true);
     }},
    {"clipped normal", [](CVazavLayer& u) { u.SetClipping(true); }},
    {"masking", [](CVazavLayer& u) {
         u.SetMasking(true);
         u.SetAlpha(150);
     }},
    {"inverse masking", [](CVazavLayer& u) {
         u.SetMasking(true);
         u.SetMaskingType(1);
     }},
    {"own layer mask", [](CVazavLayer& u) {
         CVazavLayerMask* mask = u.CreateMask(CVazavLayerProp::OpLayer);
         for (int x = 0; x < W; ++x) Poke(mask->Img(), x, x % H, TBpp16{uint16_t(x * 2800)});
         Poke(mask->Img(), 3, 0, TBpp16{65535});
     }},
    {"opaque material", [](CVazavLayer& u) {
         CImage32 red(5, 3);
         red.Fill(Argb(255, 255, 0, 0));
         CVazavLayerOverlayProp p;
         p.SetImg(10, 3, 1, 1, 0);
         ASSERT_NE(u.Overlay().AddImg(red, p, true), nullptr);
     },
     1},
};

template <class P>
class MergeDownComposite : public ::testing::Test {};
using ColourDepths = ::testing::Types<TBpp32, TBpp64>;
TYPED_TEST_SUITE(MergeDownComposite, ColourDepths);

// A colour layer merged onto a colour layer of the same depth at full opacity shows
// exactly what the two showed: the merge blends as the compositor does.
TYPED_TEST(MergeDownComposite, MergedLayerShowsWhatTheTwoShowed)
{
    using P = TypeParam;
    for (const NUpper& c : kUppers) {
        SCOPED_TRACE(c.name);
        NStack s(W, H);
        s.template AddPainted<P>(1);
        CVazavLayer* u = s.template AddPainted<P>(2);
        c.setup(*u);
        u->OnUpdate(true);
        ExpectMergeKeepsTheComposite<P>(s, 1, c.tolerance);
        ASSERT_EQ(s.e.LayerNum(), 1);
        EXPECT_FALSE(s.e.LayerAt(0)->HasMask()) << "the lower layer takes no mask";
    }
}

// Into a 64-bit layer the upper layer's masking, materials and effect count just as
// into a 32-bit one; so do other kinds, converted first. A 32-bit effect and 8-bit
// ink reach 64 bits by widening, which the compositor's blend rounds otherwise.
TYPED_TEST(MergeDownComposite, OtherKindsAndAnEffectMergeAsShown)
{
    using P = TypeParam;
    struct NCase {
        const char* name;
        std::function<CVazavLayer*(NStack&)> upper;
        int tolerance;
    };
    const NCase cases[] = {
        {"32-bit with an effect", [](NStack& s) {
             CVazavLayer* u = s.AddPainted<TBpp32>(3);
             u->Effect().SetType(CVazavLayerEffect::EffectWcEdge);
             return u;
         }, 2},
        {"32-bit masking", [](NStack& s) {
             CVazavLayer* u = s.AddPainted<TBpp32>(4);
             u->SetMasking(true);
             return u;
         }, 0},
        {"1-bit in its colour", [](NStack& s) {
             CVazavLayer* u = s.Add(Layer1Bpp);
             u->SetColor(Argb(255, 200, 30, 60));
             for (int x = 0; x < W; x += 3) Poke(u->Img1(), x, x % H, TBpp1{1});
             return u;
         }, 0},
        {"8-bit ink at 180", [](NStack& s) {
             CVazavLayer* u = s.Add(Layer8Bpp);
             u->SetColor(Argb(255, 20, 90, 160));
             u->SetAlpha(180);
             for (int x = 0; x < W; ++x) Poke(u->Img8(), x, (x * 5) % H, TBpp8{uint8_t(x * 11)});
             return u;
         }, 2},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.name);
        NStack s(W, H);
        s.template AddPainted<P>(1);
        CVazavLayer* u = c.upper(s);
        u->OnUpdate(true);
        const int scale = sizeof(P) == 8 ? 257 : 1;
        ExpectMergeKeepsTheComposite<P>(s, 1, c.tolerance * scale);
        EXPECT_EQ(s.e.LayerAt(0)->Type(), sizeof(P) == 8 ? Layer64Bpp : Layer32Bpp);
    }
}

// The lower layer keeps its own settings; the upper one's offset places its pixels.
TEST(MergeDown, TheLowerLayerKeepsItsSettingsAndBecomesCurrent)
{
    NStack s(300, 40);
    CVazavLayer* b = s.Add(Layer32Bpp);
    CVazavLayer* u = s.Add(Layer32Bpp);
    CVazavLayer* folder = s.Add(LayerFolder);
    b->SetParentID(folder->ID());
    u->SetParentID(folder->ID());
    b->SetName(L"Base");
    b->SetAlpha(77);
    b->SetMode(BlendScreen);
    u->SetMode(BlendMul);
    u->SetOffset(128, 0);
    Poke(u->Img32(), 4, 5, Argb(255, 9, 8, 7));
    s.e.SetActive(1);
    folder->SetEdited(false);
    ASSERT_TRUE(s.e.CanMergeDownLayer());
    ASSERT_TRUE(s.e.MergeDownLayer());
    ASSERT_EQ(s.e.LayerNum(), 2);
    EXPECT_EQ(s.e.LayerAt(0), b);
    EXPECT_EQ(s.e.ActiveIndex(), 0);
    EXPECT_EQ(Selected(s.e), std::vector<int>{0});
    EXPECT_EQ(b->Name(), L"Base");
    EXPECT_EQ(b->Alpha(), 77);
    EXPECT_EQ(b->Mode(), BlendScreen);
    EXPECT_EQ(Peek(b->Img32(), 132, 5).argb, Argb(255, 9, 8, 7).argb);
    EXPECT_TRUE(b->IsEdited());
    EXPECT_TRUE(folder->IsEdited());
    EXPECT_TRUE(s.e.IsEdit());
}

// Ink lower layers blend the upper layer's density as ink: d becomes
// (255 w + d (255 - w)) / 255 with w = v x opacity / 255, and the same on the 16-bit
// scale; a 1-bit layer is or'ed in.
TEST(MergeDown, InkMergesByTheInkFormula)
{
    NStack s(W, H);
    CVazavLayer* b8 = s.Add(Layer8Bpp);
    CVazavLayer* u8 = s.Add(Layer8Bpp);
    u8->SetAlpha(128);
    for (int x = 0; x < W; ++x) {
        Poke(b8->Img8(), x, 1, TBpp8{uint8_t(x * 10)});
        Poke(u8->Img8(), x, 1, TBpp8{uint8_t(255 - x * 9)});
    }
    ASSERT_TRUE(s.e.MergeDownLayer(1));
    for (int x = 0; x < W; ++x) {
        const unsigned d = x * 10, w = (255 - x * 9) * 128 / 255;
        EXPECT_EQ(Peek(b8->Img8(), x, 1).v, (255 * w + d * (255 - w)) / 255) << x;
    }

    NStack t(W, H);
    CVazavLayer* b16 = t.Add(Layer16Bpp);
    CVazavLayer* u16 = t.Add(Layer16Bpp);
    u16->SetAlpha(100);
    for (int x = 0; x < W; ++x) {
        Poke(b16->Img16(), x, 2, TBpp16{uint16_t(x * 2700)});
        Poke(u16->Img16(), x, 2, TBpp16{uint16_t(65535 - x * 2500)});
    }
    ASSERT_TRUE(t.e.MergeDownLayer(1));
    for (int x = 0; x < W; ++x) {
        const uint64_t d = x * 2700, w = (65535 - x * 2500) * uint64_t(100 * 257) / 65535;
        EXPECT_EQ(Peek(b16->Img16(), x, 2).v, (65535 * w + d * (65535 - w)) / 65535) << x;
    }

    NStack o(W, H);
    CVazavLayer* b1 = o.Add(Layer1Bpp);
    CVazavLayer* u1 = o.Add(Layer1Bpp);
    Poke(b1->Img1(), 2, 2, TBpp1{1});
    Poke(u1->Img1(), 5, 2, TBpp1{1});
    ASSERT_TRUE(o.e.MergeDownLayer(1));
    for (int x = 0; x < W; ++x) EXPECT_EQ(Peek(b1->Img1(), x, 2).v, x == 2 || x == 5) << x;
}

// Another kind onto ink is converted keeping its tone: a red 1-bit layer gives ink
// 255 - 76 onto an 8-bit layer, a colour layer its darkness onto a 16-bit one.
TEST(MergeDown, OtherKindsOntoInkKeepTheirTone)
{
    NStack s(W, H);
    CVazavLayer* b = s.Add(Layer8Bpp);
    CVazavLayer* u = s.Add(Layer1Bpp);
    u->SetColor(Argb(255, 255, 0, 0));
    Poke(b->Img8(), 3, 3, TBpp8{100});
    Poke(u->Img1(), 3, 3, TBpp1{1});
    Poke(u->Img1(), 4, 3, TBpp1{1});
    ASSERT_TRUE(s.e.MergeDownLayer(1));
    EXPECT_EQ(Peek(b->Img8(), 4, 3).v, 179);
    EXPECT_EQ(Peek(b->Img8(), 3, 3).v, (255 * 179 + 100 * 76) / 255);

    NStack t(W, H);
    CVazavLayer* b16 = t.Add(Layer16Bpp);
    CVazavLayer* u32 = t.Add(Layer32Bpp);
    Poke(u32->Img32(), 1, 1, Argb(255, 0, 0, 0));
    Poke(u32->Img32(), 2, 1, Argb(255, 255, 255, 255));
    Poke(b16->Img16(), 2, 1, TBpp16{1234});
    ASSERT_TRUE(t.e.MergeDownLayer(1));
    EXPECT_EQ(Peek(b16->Img16(), 1, 1).v, 65535);
    EXPECT_EQ(Peek(b16->Img16(), 2, 1).v, 1234);
}

// The query, case by case: each changes one thing of a mergeable pair.
TEST(MergeDown, WhatTheQueryAllows)
{
    struct NCase {
        const char* what;
        TLayerType lower, upper;
        std::function<void(CVazavLayer& b, CVazavLayer& u)> setup;
        bool allowed;
    };
    const auto none = [](CVazavLayer&, CVazavLayer&) {};
    const NCase cases[] = {
        {"two colour layers", Layer32Bpp, Layer32Bpp, none, true},
        {"any raster pair", Layer1Bpp, Layer64Bpp, none, true},
        {"16-bit onto 16-bit", Layer16Bpp, Layer16Bpp, none, true},
        {"8-bit onto 16-bit", Layer16Bpp, Layer8Bpp, none, true},
        {"vector onto colour", Layer32Bpp, LayerVector, none, true},
        {"text onto 1-bit", Layer1Bpp, LayerText, none, true},
        {"hidden upper layer", Layer32Bpp, Layer32Bpp, [](CVazavLayer&, CVazavLayer& u) { u.SetVisible(false); }, false},
        {"hidden lower layer", Layer32Bpp, Layer32Bpp, [](CVazavLayer& b, CVazavLayer&) { b.SetVisible(false); }, true},
        {"locked upper", Layer32Bpp, Layer32Bpp, [](CVazavLayer&, CVazavLayer& u) { u.SetLocked(true); }, false},
        {"locked lower", Layer32Bpp, Layer32Bpp, [](CVazavLayer& b, CVazavLayer&) { b.SetLocked(true); }, false},
        {"other parents", Layer32Bpp, Layer32Bpp, [](CVazavLayer& b, CVazavLayer&) { b.SetParentID(40); }, false},
        {"onto text", LayerText, Layer32Bpp, none, false},
        {"onto vector", LayerVector, Layer32Bpp, none, false},
        {"a folder", Layer32Bpp, LayerFolder, none, false},
        {"pen onto colour", Layer32Bpp, LayerPen, none, false},
        {"pen onto pen", LayerPen, LayerPen, none, false},
        {"adjustment onto adjustment", LayerAdjust, LayerAdjust, none, false},
        {"text onto pen", LayerPen, LayerText, none, false},
        {"ink with other modes", Layer8Bpp, Layer1Bpp, [](CVazavLayer&, CVazavLayer& u) { u.SetMode(BlendMul); }, false},
        {"ink with the same mode", Layer8Bpp, Layer1Bpp,
         [](CVazavLayer& b, CVazavLayer& u) {
             b.SetMode(BlendMul);
             u.SetMode(BlendMul);
         }, true},
        {"colour with other modes", Layer64Bpp, Layer8Bpp, [](CVazavLayer&, CVazavLayer& u) { u.SetMode(BlendMul); }, true},
        {"mask layer onto ink", Layer8Bpp, Layer8Bpp, [](CVazavLayer&, CVazavLayer& u) { u.SetMasking(true); }, false},
        {"colour mask onto ink", Layer8Bpp, Layer32Bpp, [](CVazavLayer&, CVazavLayer& u) { u.SetMasking(true); }, false},
        {"clipping onto ink", Layer1Bpp, Layer32Bpp, [](CVazavLayer&, CVazavLayer& u) { u.SetClipping(true); }, false},
        {"mask layer onto 32-bit", Layer32Bpp, Layer8Bpp, [](CVazavLayer&, CVazavLayer& u) { u.SetMasking(true); }, true},
        {"mask layer onto 64-bit", Layer64Bpp, Layer8Bpp, [](CVazavLayer&, CVazavLayer& u) { u.SetMasking(true); }, true},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.what);
        NStack s(W, H);
        CVazavLayer* b = s.Add(c.lower);
        CVazavLayer* u = s.Add(c.upper);
        c.setup(*b, *u);
        s.e.SetActive(1);
        EXPECT_EQ(s.e.CanMergeDownLayer(), c.allowed);
    }
    NStack s(W, H);
    s.Add(Layer32Bpp);
    s.Add(Layer32Bpp);
    s.e.SetActive(0);
    EXPECT_FALSE(s.e.CanMergeDownLayer()) << "the bottom layer";
}

// Where the merge has no pixels to put anywhere it changes nothing: a hidden upper
// layer, a pair without a pixel rule, the bottom layer, an index past the stack.
TEST(MergeDown, RefusedMergesChangeNothing)
{
    struct NCase {
        const char* what;
        TLayerType lower, upper;
        bool hideUpper;
        int index;
    };
    const NCase cases[] = {
        {"hidden upper layer", Layer32Bpp, Layer32Bpp, true, 1},
        {"pen onto pen", LayerPen, LayerPen, false, 1},
        {"adjustment onto adjustment", LayerAdjust, LayerAdjust, false, 1},
        {"pen onto colour", Layer32Bpp, LayerPen, false, 1},
        {"the bottom layer", Layer32Bpp, Layer32Bpp, false, 0},
        {"past the stack", Layer32Bpp, Layer32Bpp, false, 2},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.what);
        NStack s(W, H);
        Paint(*s.Add(c.lower), 1, 1, 5);
        CVazavLayer* u = s.Add(c.upper);
        Paint(*u, 2, 2, 9);
        Poke(u->Img32(), 3, 3, Argb(255, 1, 2, 3));
        u->SetVisible(!c.hideUpper);
        const std::string before = DocState(s.e);
        EXPECT_FALSE(s.e.MergeDownLayer(c.index));
        EXPECT_EQ(DocState(s.e), before);
    }
}

// The edit action's bracket: the merge-down step taken before the merge brings both
// layers back, and redo gives the merged layer again.
TEST(MergeDown, UndoBracketRestoresAndRedoes)
{
    NStack s(W, H);
    s.AddPainted<TBpp32>(1);
    CVazavLayer* u = s.AddPainted<TBpp32>(2);
    u->SetMode(BlendMul);
    s.e.SetActive(1);
    CVazavUndo history(&s.e);
    const std::string before = DocState(s.e);
    ASSERT_TRUE(history.PushUndoLayerMerge(s.e.LayerAt(1), 1, s.e.LayerAt(0), 0, true, "Merge Down"));
    ASSERT_TRUE(s.e.MergeDownLayer());
    const std::string after = DocState(s.e);
    int kind = -1;
    CVazavUndoAct::Undo(&s.e, nullptr, &history, &kind);
    EXPECT_EQ(DocState(s.e), before);
    CVazavUndoAct::Redo(&s.e, nullptr, &history, &kind);
    EXPECT_EQ(DocState(s.e), after);
}

} // namespace

} // namespace merge_down_test
