// The touch front end: which layer a property step restores, the level sliders'
// gamma, the depth it reports for each layer kind, the canvas commands and the
// steps they record, and the document it starts with.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/heron/heron_touch.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace zelk {
namespace {

// Each test makes its own manager and front end, so steps and layers start fresh. The manager is
// declared before the front end that is given its address, because members are destroyed in
// reverse order and it must outlive it. The view is sized to 400 by 300 up front, independent of
// the 500 by 700 document.
struct NMobile {
    HeronManager m;
    std::unique_ptr<HeronMobile> h;
    NMobile() { h = std::make_unique<HeronMobile>(nullptr, &m); h->OnResize(400, 300); }
    // Reaches through the front end to its canvas on every call, so a test sees the live engine
    // and can check a command's effect on the document itself instead of by the front end's own
    // getters.
    CVazavEngine& E() const { return *h->Canvas()->Core(); }
    CVazavUndo& U() const { return *h->Canvas()->Event()->Undo(); }
};

TEST(HeronTouch, StartsWithOne32BitLayerAt500By700And350DpiWithoutGridOrRuler)
{
    NMobile f;
    EXPECT_EQ(f.E().Width(), 500);
    EXPECT_EQ(f.E().Height(), 700);
    EXPECT_EQ(f.E().Dpi(), 350);
    EXPECT_EQ(f.E().LayerNum(), 1);
    EXPECT_EQ(f.h->GetLayerBpp(0), 32);
    EXPECT_FALSE(f.m.System()->Grid().Enabled());
    EXPECT_FALSE(f.m.System()->Ruler());
    // The setup of the first document leaves nothing to undo, which is why later tests can count
    // steps from zero.
    EXPECT_FALSE(f.h->CanUndo());
}

// One property setter, applied to the bottom layer while the top one is current:
// set changes it, same tells whether two layers agree on that property.
struct NSnap {
    // Both members are held by value, so a snapshot taken before a setter runs still has the old
    // settings to compare with afterwards.
    CVazavLayerProp prop;
    CVazavLayerEffect::Property eff;
    explicit NSnap(const CVazavLayer& l) : prop(l.Prop()), eff(l.Effect().Prop()) {}
};

// The comparison looks at one property alone, so a case says nothing about side effects on the
// layer's other settings. The value a case sets must differ from a new layer's, as alpha 100 does
// from 255, or the check that the setter changed something fails.
struct NPropCase {
    const char* what;
    std::function<void(HeronMobile&, int)> set;
    std::function<bool(const NSnap&, const NSnap&)> same;
};

class HeronTouchProperty : public ::testing::TestWithParam<NPropCase> {};

// The step has to remember which layer it belongs to. If undo applied the old value to the current
// layer instead, layer 0 would keep the new value and the comparison with its snapshot would fail.
TEST_P(HeronTouchProperty, UndoOfASetOnANonCurrentLayerRestoresThatLayer)
{
    const NPropCase& k = GetParam();
    NMobile f;
    ASSERT_TRUE(f.h->AddLayer32());
    ASSERT_EQ(f.E().ActiveIndex(), 1);
    const NSnap before0(*f.E().LayerAt(0));
    const NSnap before1(*f.E().LayerAt(1));
    // Read after the layer was added, since that add records a step too; the setter must then
    // account for exactly one more.
    const int steps = f.U().Count();

    k.set(*f.h, 0);
    EXPECT_EQ(f.U().Count(), steps + 1) << k.what;
    EXPECT_FALSE(k.same(NSnap(*f.E().LayerAt(0)), before0)) << k.what;
    EXPECT_TRUE(k.same(NSnap(*f.E().LayerAt(1)), before1)) << k.what;

    f.h->OnUndo();
    EXPECT_TRUE(k.same(NSnap(*f.E().LayerAt(0)), before0)) << k.what;
    EXPECT_TRUE(k.same(NSnap(*f.E().LayerAt(1)), before1)) << k.what;
    // Neither the setter nor its undo may move the selection to the layer they touched.
    EXPECT_EQ(f.E().ActiveIndex(), 1) << k.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeronTouchProperty,
    ::testing::Values(
        NPropCase{"alpha", [](HeronMobile& h, int i) { h.SetLayerAlpha(i, 100); },
                  [](const NSnap& a, const NSnap& b) { return a.prop.m_alpha == b.prop.m_alpha; }},
        NPropCase{"blend", [](HeronMobile& h, int i) { h.SetLayerBlend(i, int(BlendMul)); },
                  [](const NSnap& a, const NSnap& b) { return a.prop.m_mode == b.prop.m_mode; }},
        NPropCase{"colour", [](HeronMobile& h, int i) { h.SetLayerColor(i, MakeBpp32(0xFF123456)); },
                  [](const NSnap& a, const NSnap& b) { return a.prop.m_color == b.prop.m_color; }},
        NPropCase{"name", [](HeronMobile& h, int i) { h.SetLayerName(i, L"ink"); },
                  [](const NSnap& a, const NSnap& b) { return a.prop.m_name == b.prop.m_name; }},
        NPropCase{"lock alpha", [](HeronMobile& h, int i) { h.SetLayerLockAlpha(i, true); },
                  [](const NSnap& a, const NSnap& b) { return a.prop.m_protectAlpha == b.prop.m_protectAlpha; }},
        NPropCase{"clipping", [](HeronMobile& h, int i) { h.SetLayerClipping(i, true); },
                  [](const NSnap& a, const NSnap& b) { return a.prop.m_clipping == b.prop.m_clipping; }},
        NPropCase{"effect", [](HeronMobile& h, int i) { h.SetLayerEffect(i, 1, 7); },
                  [](const NSnap& a, const NSnap& b) {
                      // Both fields must match for two layers to agree, so undo has to bring back
                      // the type and the width together; restoring just one of them fails the
                      // case.
                      return a.eff.type == b.eff.type && a.eff.wcPixel == b.eff.wcPixel;
                  }}),
    [](const ::testing::TestParamInfo<NPropCase>& p) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "lock
        // alpha" becomes "lock_alpha". The names must also stay distinct after this replacement.
        std::string s = p.param.what;
        for (char& c : s)
            if (c == ' ') c = '_';
        return s;
    });

TEST(HeronTouch, VisibilityAndFolderOpenRecordNoStep)
{
    NMobile f;
    ASSERT_TRUE(f.h->AddLayerFolder());
    // The add makes the new folder current, so the active index is the folder's. The step count is
    // read after it for the same reason: the add has its own step.
    const int folder = f.E().ActiveIndex();
    const int steps = f.U().Count();
    f.h->SetLayerVisible(0, false);
    f.h->SetFolderOpen(folder, !f.h->GetFolderOpen(folder));
    EXPECT_EQ(f.U().Count(), steps);
    EXPECT_FALSE(f.h->GetLayerVisible(0));
}

// The document has one layer, so 0 is the only valid index: 1 and 5 lie past the top and -1 below
// the bottom. The depth for a bad index is -1 and not 0, because 0 is the answer for a folder.
TEST(HeronTouch, SettersOutsideTheStackChangeNothingAndGettersAreNeutral)
{
    NMobile f;
    f.h->SetLayerAlpha(5, 10);
    f.h->SetLayerName(-1, L"x");
    EXPECT_EQ(f.E().LayerAt(0)->Alpha(), 255);
    EXPECT_EQ(f.h->GetLayerAlpha(5), 0);
    EXPECT_EQ(f.h->GetLayerName(-1), std::wstring());
    EXPECT_FALSE(f.h->GetLayerVisible(1));
    EXPECT_EQ(f.h->GetLayerBpp(1), -1);
}

// The expected offset is the centre of the range minus the middle slider: with 0 to 255 the centre
// is 128, so a middle of 64 gives 64 and one of 192 gives -64. The gamma comes from where the
// middle slider lies between the ends.
struct NGammaCase {
    int low, mid, high;
    int offset;
    double gamma;
};

class HeronTouchGamma : public ::testing::TestWithParam<NGammaCase> {};

TEST_P(HeronTouchGamma, SliderPositionsGiveOffsetAndGamma)
{
    const NGammaCase k = GetParam();
    const std::pair<int, double> g = HeronMobile::Gamma(k.low, k.mid, k.high);
    EXPECT_EQ(g.first, k.offset);
    EXPECT_DOUBLE_EQ(g.second, k.gamma);
}

// The two gamma rules meet at 1.0 in the centre. The case at 127 pins the dead zone around it: the
// lower rule would give 2 x 127/256, about 0.992, yet 1.0 is expected, while 126 already follows
// the rule. The offset has no such zone and is 1 there.
INSTANTIATE_TEST_SUITE_P(Table, HeronTouchGamma,
                         ::testing::Values(NGammaCase{0, 128, 255, 0, 1.0},      // centred
                                           NGammaCase{0, 64, 255, 64, 0.5},      // 2 x 64/256
                                           NGammaCase{0, 192, 255, -64, 3.0},    // (0.75 - 0.5) x 8 + 1
                                           NGammaCase{0, 127, 255, 1, 1.0},      // one step off: unchanged
                                           NGammaCase{0, 126, 255, 2, 0.984375}, // 2 x 126/256
                                           NGammaCase{10, 60, 109, 0, 1.0}));    // centre of 10 .. 109

TEST(HeronTouch, LayerDepthsByKind)
{
    NMobile f;
    struct NKind {
        TLayerAddType add;
        int bpp;
    };
    // The 64 and 16 bit layers are really added, yet their depth reads -1, the same answer as for
    // an index outside the stack. A caller can't take -1 to mean that no layer is there.
    const NKind kinds[] = {{LayerAdd1Bpp, 1},  {LayerAdd8Bpp, 8},    {LayerAdd32Bpp, 32},
                           {LayerAddFolder, 0}, {LayerAdd64Bpp, -1}, {LayerAdd16Bpp, -1}};
    for (const NKind& k : kinds) {
        ASSERT_TRUE(EventLayerAdd(*f.h->Canvas()->Event(), k.add)) << int(k.add);
        EXPECT_EQ(f.h->GetLayerBpp(f.E().ActiveIndex()), k.bpp) << int(k.add);
    }
}

TEST(HeronTouch, AddCommandsMakeTheirKindWithOneStepEach)
{
    NMobile f;
    struct NAdd {
        bool (HeronMobile::*add)();
        TLayerType type;
    };
    // Plain 8 bit, mask and stencil layers share one type, so the loop can't tell them apart; the
    // masking checks after it do.
    const NAdd adds[] = {{&HeronMobile::AddLayer32, Layer32Bpp},  {&HeronMobile::AddLayer1, Layer1Bpp},
                         {&HeronMobile::AddLayer8, Layer8Bpp},    {&HeronMobile::AddLayerMask, Layer8Bpp},
                         {&HeronMobile::AddLayerStencil, Layer8Bpp}, {&HeronMobile::AddLayerFolder, LayerFolder},
                         {&HeronMobile::AddLayerText, LayerText}};
    int layers = 1;
    for (const NAdd& a : adds) {
        const int steps = f.U().Count();
        ASSERT_TRUE(((*f.h).*a.add)());
        EXPECT_EQ(f.E().LayerNum(), ++layers);
        EXPECT_EQ(f.E().ActiveLayer()->Type(), a.type);
        EXPECT_EQ(f.U().Count(), steps + 1);
    }
    // These indices follow from the order of the table: the starting layer is 0, then the 32, 1
    // and 8 bit layers take 1 to 3, the mask 4 and the stencil 5. The folder and text layers come
    // later and go above them. Reordering the table means changing these numbers.
    const int mask = 4, stencil = 5;
    EXPECT_TRUE(f.h->GetLayerMasking(mask));
    EXPECT_EQ(f.h->GetLayerMaskingType(mask), 0);
    EXPECT_EQ(f.h->GetLayerMaskingType(stencil), 1);
}

// Kinds 0 and 1 swap the sides, 2 and 3 keep them, and values outside 0 to 3 must leave both the
// size and the history alone. Only sizes are compared, so the table does not tell 0 from 1 or 2
// from 3.
struct NRotCase {
    int kind;
    int width, height;
    int steps;
};

class HeronTouchRotate : public ::testing::TestWithParam<NRotCase> {};

TEST_P(HeronTouchRotate, TurnsRecordOneStepAndOtherKindsNothing)
{
    const NRotCase k = GetParam();
    NMobile f;
    double cx = 0, cy = 0, ax = 0, ay = 0;
    f.h->Canvas()->View()->GetViewCenter(&cx, &cy);
    f.h->CanvasRotate(k.kind);
    EXPECT_EQ(f.E().Width(), k.width);
    EXPECT_EQ(f.E().Height(), k.height);
    EXPECT_EQ(f.U().Count(), k.steps);
    // The view centre has to hold still even when the page under it goes from 500 by 700 to 700 by
    // 500, and also when the kind is refused.
    f.h->Canvas()->View()->GetViewCenter(&ax, &ay);
    EXPECT_NEAR(ax, cx, 1e-6);
    EXPECT_NEAR(ay, cy, 1e-6);
    if (k.steps) {
        f.h->OnUndo();
        EXPECT_EQ(f.E().Width(), 500);
        EXPECT_EQ(f.E().Height(), 700);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HeronTouchRotate,
                         ::testing::Values(NRotCase{0, 700, 500, 1}, NRotCase{1, 700, 500, 1},
                                           NRotCase{2, 500, 700, 1}, NRotCase{3, 500, 700, 1},
                                           NRotCase{5, 500, 700, 0}, NRotCase{-1, 500, 700, 0}));

TEST(HeronTouch, NewCanvasClearsHistoryKeepsSizesInRangeAndResetsTheView)
{
    NMobile f;
    // Gives the history a step and the stack a second layer, so that the later checks for no undo
    // and a single layer have something to prove. The mirror and rotation are set for the same
    // purpose.
    ASSERT_TRUE(f.h->AddLayer8());
    CVazavViewInfo* info = f.h->Canvas()->View()->Info();
    info->SetUseMirror(true);
    info->SetRot(0.5);
    // Both sizes are out of range on purpose: 0 is raised to 1 and 40000 is lowered to 32760,
    // where a refusal would have kept 500 by 700.
    f.h->CanvasNew(0, 40000, 72);
    EXPECT_EQ(f.E().Width(), 1);
    EXPECT_EQ(f.E().Height(), 32760);
    EXPECT_EQ(f.E().Dpi(), 72);
    EXPECT_EQ(f.E().LayerNum(), 1);
    EXPECT_EQ(f.h->GetLayerBpp(0), 32);
    EXPECT_FALSE(f.h->CanUndo());
    EXPECT_FALSE(info->UseMirror());
    EXPECT_DOUBLE_EQ(info->Rot(), 0.0);

    // This call takes no resolution, so the new document keeps the 72 of the one before it and
    // does not go back to the 350 of the start.
    f.h->CanvasNew1(64, 32);
    EXPECT_EQ(f.h->GetLayerBpp(0), 1);
    EXPECT_EQ(f.E().Dpi(), 72);
    f.h->CanvasNew8(64, 32);
    EXPECT_EQ(f.h->GetLayerBpp(0), 8);
    EXPECT_EQ(f.E().Width(), 64);
}

TEST(HeronTouch, NewCanvasFromAnImageTakesItsSizeAndPixels)
{
    NMobile f;
    ASSERT_TRUE(f.h->AddLayer32());
    CImage32 image;
    ASSERT_TRUE(image.Resize(4, 3));
    image.Fill(MakeBpp32(0xFF000000u));
    // One pixel unlike the black around it shows that the image's pixels arrive at their own
    // positions; a flat image would prove only the colour. The sides differ so that swapped ones
    // would be noticed.
    image.PixelSet(1, 1, MakeBpp32(0xFF402010u));
    f.h->CanvasNew(image);
    EXPECT_EQ(f.E().Width(), 4);
    EXPECT_EQ(f.E().Height(), 3);
    EXPECT_EQ(f.E().LayerNum(), 1);
    EXPECT_FALSE(f.h->CanUndo());
    ASSERT_TRUE(f.E().LayerAt(0)->Is32Bpp());
    EXPECT_EQ(f.E().LayerAt(0)->Img32().PixelGetAverage(1, 1, 0).argb, 0xFF402010u);
}

TEST(HeronTouch, DuplicateDeleteAndMergeAllEachOneStep)
{
    NMobile f;
    ASSERT_TRUE(f.h->LayerDuplicate());
    EXPECT_EQ(f.E().LayerNum(), 2);
    ASSERT_TRUE(f.h->AddLayer8());
    EXPECT_EQ(f.E().LayerNum(), 3);
    ASSERT_TRUE(f.h->DeleteLayer());
    EXPECT_EQ(f.E().LayerNum(), 2);
    ASSERT_TRUE(f.h->CanvasMerge());
    EXPECT_EQ(f.E().LayerNum(), 1);
    // The four steps are the duplicate, the add, the delete and the merge, with the layer count
    // going 2, 3, 2, 1. Undo therefore takes back just the merge and returns to two layers.
    EXPECT_EQ(f.U().Count(), 4);
    f.h->OnUndo();
    EXPECT_EQ(f.E().LayerNum(), 2);
    EXPECT_TRUE(f.h->CanRedo());
    f.h->OnRedo();
    EXPECT_EQ(f.E().LayerNum(), 1);
}

TEST(HeronTouch, MergeDownAtTheBottomRecordsNothingAndAboveMergesWithOneStep)
{
    NMobile f;
    // The only layer has nothing beneath it, so the command does nothing, in agreement with what
    // CanLayerMerge answers.
    f.h->LayerMergeDown();
    EXPECT_EQ(f.U().Count(), 0);
    EXPECT_FALSE(f.h->CanLayerMerge());
    ASSERT_TRUE(f.h->AddLayer32());
    EXPECT_TRUE(f.h->CanLayerMerge());
    const int steps = f.U().Count();
    f.h->LayerMergeDown();
    EXPECT_EQ(f.E().LayerNum(), 1);
    EXPECT_EQ(f.U().Count(), steps + 1);
    f.h->OnUndo();
    EXPECT_EQ(f.E().LayerNum(), 2);
}

TEST(HeronTouch, ResizeByAnchorAndCropWithoutSelectionRefused)
{
    NMobile f;
    EXPECT_TRUE(f.h->CanvasResize(600, 800, 4));
    EXPECT_EQ(f.E().Width(), 600);
    EXPECT_EQ(f.E().Height(), 800);
    const int steps = f.U().Count();
    EXPECT_EQ(steps, 1);
    // Nothing is selected, so the crop must leave no step. The undo below relies on that: it has
    // to take back the resize and return to a width of 500.
    f.h->CanvasCrop();
    EXPECT_EQ(f.U().Count(), steps);
    EXPECT_EQ(f.E().Width(), 600);
    f.h->OnUndo();
    EXPECT_EQ(f.E().Width(), 500);
    EXPECT_TRUE(f.h->CanRedo());
}

TEST(HeronTouch, ResolutionScalesAndSetsTheDpi)
{
    NMobile f;
    // Half the pixels at half the resolution keep the printed size. A single undo restores both,
    // so the scaling and the resolution belong to one step.
    f.h->CanvasResolution(250, 350, 175);
    EXPECT_EQ(f.E().Width(), 250);
    EXPECT_EQ(f.E().Height(), 350);
    EXPECT_EQ(f.E().Dpi(), 175);
    f.h->OnUndo();
    EXPECT_EQ(f.E().Width(), 500);
    EXPECT_EQ(f.E().Dpi(), 350);
}

// The current layer of one kind, flat-filled, then one simple filter.
struct NSimpleCase {
    TLayerAddType add;
    int kind;
    int steps;    // recorded by the filter
    bool changes; // the layer's pixel changes
};

class HeronTouchSimple : public ::testing::TestWithParam<NSimpleCase> {};

TEST_P(HeronTouchSimple, RecordsOnlyForItsDepthsAndUndoPutsThePixelBack)
{
    const NSimpleCase k = GetParam();
    NMobile f;
    ASSERT_TRUE(EventLayerAdd(*f.h->Canvas()->Event(), k.add));
    CVazavLayer& layer = *f.E().ActiveLayer();
    // Reads the live layer on each call, so it serves before the filter, after it and after the
    // undo. A kind with none of these three depths gives 0 every time, so for the 64 and 16 bit
    // cases the step count carries the check.
    auto pixel = [&]() -> uint64_t {
        if (layer.Is32Bpp()) return layer.Img32().PixelGetAverage(7, 9, 0).argb;
        if (layer.Is8Bpp()) return layer.Img8().PixelGetAverage(7, 9, 0).v;
        if (layer.Is1Bpp()) return layer.Img1().PixelGetAverage(7, 9, 0).v;
        return 0;
    };
    // The fill is flat so that one pixel can stand for the layer, and its channels differ so that
    // turning it grey shows. A 1 bit layer is not filled and starts at 0.
    if (layer.Is32Bpp()) layer.Img32().Fill(MakeBpp32(0xFF102030));
    if (layer.Is8Bpp()) layer.Img8().Fill(TBpp8{0x40});
    const uint64_t before = pixel();
    const int steps = f.U().Count();
    // The result is 0 even for depths the filter leaves alone, so it does not tell whether
    // anything was done; the step count does.
    EXPECT_EQ(f.h->FilterSimple(k.kind), 0);
    EXPECT_EQ(f.U().Count(), steps + k.steps);
    EXPECT_EQ(pixel() != before, k.changes);
    if (k.steps) {
        f.h->OnUndo();
        EXPECT_EQ(pixel(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HeronTouchSimple,
                         ::testing::Values(NSimpleCase{LayerAdd32Bpp, 0, 1, true},  // grey
                                           NSimpleCase{LayerAdd32Bpp, 3, 1, true},  // negative
                                           NSimpleCase{LayerAdd8Bpp, 0, 1, false},  // no grey of ink
                                           NSimpleCase{LayerAdd8Bpp, 3, 1, true},
                                           NSimpleCase{LayerAdd1Bpp, 1, 1, false},  // no cloud of 1 bit
                                           NSimpleCase{LayerAdd1Bpp, 3, 1, true},   // 0 becomes 1
                                           NSimpleCase{LayerAdd64Bpp, 3, 0, false}, // other depths: nothing
                                           NSimpleCase{LayerAdd16Bpp, 3, 0, false}));

TEST(HeronTouch, NegativeOfAnOpaque32BitPixelAndOfAn8BitValue)
{
    NMobile f;
    f.E().ActiveLayer()->Img32().Fill(MakeBpp32(0xFF102030));
    f.h->FilterSimple(3);
    // Each colour channel is taken from 0xFF: 10, 20 and 30 become EF, DF and CF, while the alpha
    // stays FF. The 8 bit value below follows the same rule, 40 becoming BF.
    EXPECT_EQ(f.E().ActiveLayer()->Img32().PixelGetAverage(0, 0, 0).argb, 0xFFEFDFCFu);
    ASSERT_TRUE(f.h->AddLayer8());
    f.E().ActiveLayer()->Img8().Fill(TBpp8{0x40});
    f.h->FilterSimple(3);
    EXPECT_EQ(f.E().ActiveLayer()->Img8().PixelGetAverage(0, 0, 0).v, 0xBF);
}

TEST(HeronTouch, LineExtractionOnlyOn32BitLayersAndItsPreviewLeavesTheDocument)
{
    NMobile f;
    f.E().ActiveLayer()->Img32().Fill(MakeBpp32(0xFF808080));
    EXPECT_EQ(f.h->FilterLinesPreview(0, 128, 255), 0);
    EXPECT_EQ(f.E().ActiveLayer()->Img32().PixelGetAverage(3, 3, 0).argb, 0xFF808080u);
    EXPECT_EQ(f.U().Count(), 0);
    EXPECT_EQ(f.h->FilterLines(0, 128, 255), 0);
    EXPECT_EQ(f.U().Count(), 1);
    ASSERT_TRUE(f.h->AddLayer8());
    const int steps = f.U().Count();
    // A refusal is reported as the type of the layer that could not be used, and 0 means done. The
    // preview answers in the same way, and neither adds a step.
    EXPECT_EQ(f.h->FilterLines(0, 128, 255), int(Layer8Bpp));
    EXPECT_EQ(f.h->FilterLinesPreview(0, 128, 255), int(Layer8Bpp));
    EXPECT_EQ(f.U().Count(), steps);
}

TEST(HeronTouch, SelectTransformIsRefusedOnEmptyAndVectorLayersAndWhileOneFloats)
{
    NMobile f;
    CVazavViewFloating& fl = *f.h->Canvas()->View()->Floating();
    f.h->BeginSelectTransform(0);
    EXPECT_FALSE(fl.TransformMode()); // nothing drawn yet
    EXPECT_FALSE(f.h->CancelSelectTransform());
    EXPECT_FALSE(f.h->DoneSelectTransform(1));

    ASSERT_TRUE(EventLayerAdd(*f.h->Canvas()->Event(), LayerAddVector));
    f.h->BeginSelectTransform(0);
    EXPECT_FALSE(fl.TransformMode());
    // Makes the 32 bit layer current again, so that the next refusal can't be blamed on the vector
    // layer.
    ASSERT_TRUE(f.h->DeleteLayer());

    f.E().ActiveLayer()->Img32().Fill(MakeBpp32(0xFF102030));
    // The layer now has content, so the unknown kind 9 is the one reason left for refusing.
    f.h->BeginSelectTransform(9);
    EXPECT_FALSE(fl.TransformMode());
    f.h->BeginSelectTransform(2);
    ASSERT_TRUE(fl.TransformMode());
    EXPECT_TRUE(fl.TypeFree());
    EXPECT_TRUE(fl.Perspective());
    // The second begin must not replace the transform in progress: its type stays the free one
    // chosen by kind 2.
    f.h->BeginSelectTransform(3); // one floats already
    EXPECT_TRUE(fl.TypeFree());
    EXPECT_TRUE(f.h->CancelSelectTransform());
    EXPECT_FALSE(fl.TransformMode());
    EXPECT_EQ(f.E().ActiveLayer()->Img32().PixelGetAverage(40, 40, 0).argb, 0xFF102030u);
}

TEST(HeronTouch, ACommittedCornerTransformIsOneStepAndLeavesNothingFloating)
{
    NMobile f;
    f.E().ActiveLayer()->Img32().Fill(MakeBpp32(0xFF102030));
    const int steps = f.U().Count();
    f.h->BeginSelectTransform(1);
    ASSERT_TRUE(f.h->Canvas()->View()->Floating()->TransformMode());
    EXPECT_FALSE(f.h->Canvas()->View()->Floating()->Perspective());
    // Beginning and committing together make one step, counted from before the begin.
    EXPECT_TRUE(f.h->DoneSelectTransform(1));
    EXPECT_EQ(f.U().Count(), steps + 1);
    EXPECT_FALSE(f.h->Canvas()->View()->Floating()->TransformMode());
    // The corners were not dragged: the pixels stay where they were.
    EXPECT_EQ(f.E().ActiveLayer()->Img32().PixelGetAverage(40, 40, 0).argb, 0xFF102030u);
    // With nothing floating any more, a second commit reports false.
    EXPECT_FALSE(f.h->DoneSelectTransform(1));
}

TEST(HeronTouch, AntsStepOnlyWithASelection)
{
    NMobile f;
    // The counter is static and so shared by all tests in the process; it is compared with its
    // earlier value and not with zero.
    const int before = HeronMobile::AntsCount();
    f.h->OnAnts();
    EXPECT_EQ(HeronMobile::AntsCount(), before);
}

TEST(HeronTouch, ToolSwitchesAndColoursOfTheGlobalControlRecord)
{
    // This works on the global manager and not on a fixture, so its changes outlast the test. That
    // is why the two colours are saved and put back at the end, and the checks between use EXPECT,
    // which carries on after a failure and still reaches the restore.
    CVazavTool* tool = HM()->Tool();
    HeronUtil::SetToolHand(tool);
    EXPECT_TRUE(HeronUtil::IsToolHand(tool));
    EXPECT_FALSE(HeronUtil::IsToolBrushPen(tool));
    HeronUtil::SetToolBrushPen(tool);
    EXPECT_TRUE(HeronUtil::IsToolBrushPen(tool));
    EXPECT_FALSE(HeronUtil::IsToolHand(tool));
    const TBpp32 fore = HeronUtil::ForeColor(), back = HeronUtil::BGColor();
    HeronUtil::SetForeColor(MakeBpp32(0xFF102030));
    HeronUtil::SetBGColor(MakeBpp32(0xFF405060));
    EXPECT_EQ(HeronUtil::ForeColor(), MakeBpp32(0xFF102030));
    EXPECT_EQ(HeronUtil::BGColor(), MakeBpp32(0xFF405060));
    HeronUtil::SetForeColor(fore);
    HeronUtil::SetBGColor(back);
}

} // namespace
} // namespace zelk
