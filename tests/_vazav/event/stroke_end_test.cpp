// How a stroke ends: the step it records (or, cancelled, the target it restores)
// for each kind of stroke and target.
#include "tests/_vazav/event/stroke_fixture.h"

#include "tests/_vazav/document/document_test_util.h"

#include "_vazav/brush/brush_density.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_liquify.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zelk::test {

namespace {

const TBpp32 kInk = MakeBpp32(0xff3060c0u);

void Paint(CVazavLayer* layer)
{
    layer->Img32().Fill(kInk);
    layer->UpdateBoundRect();
}

} // namespace

// Whatever stops the stroke being drawable mid-way, its release still ends it with
// the step of what it drew, and the next stroke starts afresh.
TEST(StrokeEnd, ALayerLockedOrHiddenOrAToolChangeMidStrokeStillEndsItWithItsStep)
{
    struct Case {
        const char* what;
        std::function<void(NStrokeCanvas&)> interrupt;
    };
    const Case cases[] = {
        {"locked", [](NStrokeCanvas& c) { c.layer->SetLocked(true); }},
        {"hidden", [](NStrokeCanvas& c) { c.layer->SetVisible(false); }},
        {"tool changed", [](NStrokeCanvas& c) { c.tool.SetFillRect(); }},
        // The main window resets the edit context when the tool or document changes.
        {"states reset",
         [](NStrokeCanvas& c) {
             c.tool.SetFillRect();
             c.ev->InitStates(false);
         }},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        CImageTile<CImage32> before;
        before.Copy(c.layer->Img32());
        c.Down(20, 40);
        c.Moves(NStrokeCanvas::Segment(20, 40, 70, 40));
        k.interrupt(c);
        c.Moves(NStrokeCanvas::Segment(70, 40, 120, 40));
        c.Up(120, 40);
        EXPECT_FALSE(c.ev->Brush()->StrokeActive()) << k.what;
        EXPECT_TRUE(c.control.Brush().Data().empty()) << k.what;
        EXPECT_EQ(c.undo.Count(), 1) << k.what;
        EXPECT_STREQ(c.LastStepName(), "Brush") << k.what;
        // Drawn before the interruption, and nothing after it.
        EXPECT_EQ(c.layer->Img32().PixelGetAverage(40, 40, 0).argb, 0xff000000u) << k.what;
        EXPECT_EQ(c.layer->Img32().PixelGetAverage(110, 40, 0).argb, 0u) << k.what;
        c.Undo();
        EXPECT_EQ(Differ(c.layer->Img32(), before), 0) << k.what;
    }
}

// A cancelled stroke leaves its target as it was, records nothing, and empties the
// brush density so the next stroke does not build on it.
TEST(StrokeEnd, CancelDragRestoresLayerMaskAndSelection)
{
    struct Case {
        const char* what;
        std::function<void(NStrokeCanvas&)> setUp;
        std::function<int(NStrokeCanvas&, const NStrokeCanvas&)> differ;
    };
    auto snapshot = [](NStrokeCanvas& c) { c.layer->UpdateBoundRect(); };
    const Case cases[] = {
        {"layer", snapshot, nullptr},
        {"mask",
         [](NStrokeCanvas& c) {
             c.layer->CreateMask();
             c.doc.UpdateCopyLM();
         },
         nullptr},
        {"selection",
         [](NStrokeCanvas& c) {
             c.doc.AddSelect(c.doc.Width(), c.doc.Height());
             c.doc.UpdateCopySelect();
             c.settings.SetSelectEdit(true);
             c.tool.SetSelectPen();
         },
         nullptr},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        Paint(c.layer);
        c.doc.UpdateCopy();
        k.setUp(c);
        CImageTile<CImage32> layer;
        layer.Copy(c.layer->Img32());
        CImageTile<CImage16> mask;
        if (c.layer->Mask()) mask.Copy(c.layer->Mask()->Img());
        CImageTile<CImage8> select;
        if (c.doc.CurrentSelect()) select.Copy(c.doc.CurrentSelect()->Mask());
        c.Down(20, 40);
        c.Moves(NStrokeCanvas::Segment(20, 40, 100, 70));
        int changed = Differ(c.layer->Img32(), layer);
        if (c.layer->Mask()) changed += Differ(c.layer->Mask()->Img(), mask);
        if (c.doc.CurrentSelect()) changed += Differ(c.doc.CurrentSelect()->Mask(), select);
        ASSERT_GT(changed, 0) << k.what;
        c.ev->OnCancelDrag();
        EXPECT_FALSE(c.ev->Brush()->StrokeActive()) << k.what;
        EXPECT_EQ(Differ(c.layer->Img32(), layer), 0) << k.what;
        if (c.layer->Mask()) {
            EXPECT_EQ(Differ(c.layer->Mask()->Img(), mask), 0) << k.what;
        }
        if (c.doc.CurrentSelect()) {
            EXPECT_EQ(Differ(c.doc.CurrentSelect()->Mask(), select), 0) << k.what;
        }
        EXPECT_EQ(c.undo.Count(), 0) << k.what;
        EXPECT_FALSE(c.doc.Density().Density8().AllocatedTiles() > 0) << k.what;
        // The release after the cancel records nothing either.
        c.Up(100, 70);
        EXPECT_EQ(c.undo.Count(), 0) << k.what;
    }
}

// An eraser that erases through every layer records one "Brushes" step that holds
// every layer it met.
TEST(StrokeEnd, EraseThroughGivesOneBrushesStepOverEveryLayerItMet)
{
    NStrokeCanvas c(Layer32Bpp);
    CVazavLayer* lower = c.layer;
    CVazavLayer* upper = c.AddLayer(Layer32Bpp);
    Paint(lower);
    Paint(upper);
    c.doc.SetActive(1);
    c.doc.UpdateCopy();
    c.tool.SetBrushEraser();
    CBrushInfo eraser;
    eraser.SetType(BrushEraser);
    eraser.m_prop.m_value[0] = 1;
    eraser.SetSize(10, true);
    c.control.SetBrushInfo(&eraser);
    ASSERT_TRUE(eraser.TypeEraseThrough());
    c.Line(20, 60, 120, 60);
    EXPECT_EQ(c.undo.Count(), 1);
    EXPECT_STREQ(c.LastStepName(), "Brushes");
    for (CVazavLayer* l : {lower, upper}) {
        EXPECT_EQ(l->Img32().PixelGetAverage(70, 60, 0).argb >> 24, 0u);
        EXPECT_EQ(l->Img32().PixelGetAverage(70, 20, 0).argb, kInk.argb);
    }
    c.Undo();
    for (CVazavLayer* l : {lower, upper}) EXPECT_EQ(l->Img32().PixelGetAverage(70, 60, 0).argb, kInk.argb);
}

// A liquify stroke records "Liquify" and keeps the displacement for the pending
// liquify, which its own finishing edit commits.
TEST(StrokeEnd, LiquifyRecordsLiquifyAndKeepsTheFieldPending)
{
    NStrokeCanvas c(Layer32Bpp);
    for (int y = 0; y < c.doc.Height(); ++y)
        for (int x = 0; x < c.doc.Width(); x += 8) Poke(c.layer->Img32(), x, y, kInk);
    c.layer->UpdateBoundRect();
    c.doc.UpdateCopy();
    CImageTile<CImage32> before;
    before.Copy(c.layer->Img32());
    c.tool.SetBrushLiquify();
    c.control.SetBrushInfo(&c.control.LiquifyInfo());
    c.Line(30, 60, 110, 60);
    EXPECT_EQ(c.undo.Count(), 1);
    EXPECT_STREQ(c.LastStepName(), "Liquify");
    EXPECT_GT(Differ(c.layer->Img32(), before), 0);
    EXPECT_TRUE(c.doc.Liquify().HasContent());
    c.Undo();
    EXPECT_EQ(Differ(c.layer->Img32(), before), 0);
}

// The selection pen adds to the selection with a "SelectPen" step (the selection
// eraser "SelectErase") and leaves a free-form selection.
TEST(StrokeEnd, SelectionPenGivesSelectPenAndAFreeFormSelection)
{
    for (int mode : {0, 1}) {
        NStrokeCanvas c(Layer32Bpp);
        CVazavSelect* select = c.doc.AddSelect(c.doc.Width(), c.doc.Height());
        ASSERT_NE(select, nullptr);
        if (mode == 1) {
            select->Mask().Fill(TBpp8{255});
            select->SetKind(CVazavSelect::TypeAll);
        }
        c.doc.UpdateCopySelect();
        c.settings.SetSelectEdit(true);
        c.settings.SetSelectPenMode(mode);
        c.tool.SetSelectPen();
        CImageTile<CImage32> layer;
        layer.Copy(c.layer->Img32());
        c.Line(30, 60, 110, 60);
        EXPECT_EQ(c.undo.Count(), 1) << mode;
        EXPECT_STREQ(c.LastStepName(), mode == 1 ? "SelectErase" : "SelectPen") << mode;
        EXPECT_EQ(select->Kind(), int(CVazavSelect::TypeShape)) << mode;
        EXPECT_EQ(select->Mask().PixelGetAverage(70, 60, 0).v, mode == 1 ? 0 : 255) << mode;
        EXPECT_EQ(select->Mask().PixelGetAverage(70, 20, 0).v, mode == 1 ? 255 : 0) << mode;
        EXPECT_EQ(Differ(c.layer->Img32(), layer), 0) << mode;
        c.Undo();
        EXPECT_EQ(select->Mask().PixelGetAverage(70, 60, 0).v, mode == 1 ? 255 : 0) << mode;
    }
}

// On a pen layer each stroke becomes one stroke object, kept by its step.
TEST(StrokeEnd, APenLayerStrokeIsOneObject)
{
    NStrokeCanvas c(LayerPen);
    c.Line(30, 60, 110, 60);
    EXPECT_EQ(c.layer->Pen().Num(), 1);
    EXPECT_EQ(c.undo.Count(), 1);
    EXPECT_STREQ(c.LastStepName(), "Brush");
    EXPECT_EQ(c.layer->Img32().PixelGetAverage(70, 60, 0).argb, 0xff000000u);
    c.Line(30, 90, 110, 90);
    EXPECT_EQ(c.layer->Pen().Num(), 2);
    c.Undo();
    EXPECT_EQ(c.layer->Pen().Num(), 1);
}

} // namespace zelk::test

namespace zelk::test {

// A brush with a fade in and out redraws its stroke at the release with the faded
// pressures, still as one "Brush" step: the ends taper, the middle keeps its width.
TEST(StrokeEnd, APostProcessedStrokeIsRedrawnFadedAsOneStep)
{
    NStrokeCanvas c(Layer32Bpp);
    CBrushInfo& pen = c.control.PenInfo();
    pen.SetSize(21, true);
    pen.SetPressureToSize(true);
    pen.m_postProcess.m_enabled = true;
    pen.m_postProcess.SetFadeInOut(0.3, 0.3, CStrokePP::FadeSmooth);
    c.Line(20, 60, 140, 60);
    EXPECT_EQ(c.undo.Count(), 1);
    EXPECT_STREQ(c.LastStepName(), "Brush");
    auto alpha = [&](int x, int y) { return c.layer->Img32().PixelGetAverage(x, y, 0).argb >> 24; };
    EXPECT_EQ(alpha(80, 60), 255u);
    EXPECT_EQ(alpha(80, 67), 255u);
    EXPECT_EQ(alpha(24, 67), 0u);
    EXPECT_EQ(alpha(136, 67), 0u);
    c.Undo();
    EXPECT_EQ(alpha(80, 60), 0u);
    EXPECT_TRUE(c.control.Brush().Data().empty());
}

// A stroke undone or redone on the frame next to the current one shows in that
// frame's onion skin at once, not only after the user changes frames.
TEST(StrokeEnd, UndoAndRedoOnANeighbourFrameRedrawItsOnionSkin)
{
    NStrokeCanvas c(Layer32Bpp);
    c.AddLayer(Layer32Bpp);
    c.AddLayer(Layer32Bpp); // three root layers: three frames
    CVazavEngineAnimation& anime = *c.doc.Animation();
    anime.SetEnabled(true);
    const auto inked = [](const CImageTile<CImage8>& onion) {
        int n = 0;
        for (int y = 0; y < onion.Height(); ++y)
            for (int x = 0; x < onion.Width(); ++x) n += Peek(onion, x, y).v != 0;
        return n;
    };
    c.control.SetColor(MakeBpp32(0xFF000000u));
    c.doc.SetActive(0);
    c.Line(20, 60, 140, 60);
    c.doc.SetActive(1); // the stroke now lies on the previous frame
    ASSERT_GT(inked(anime.Prev()), 0);
    const struct {
        const char* step;
        bool ink;
    } steps[] = {{"undo", false}, {"redo", true}, {"undo again", false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.ink)
            CVazavUndoAct::Redo(&c.doc, &c.view, &c.undo, nullptr);
        else
            c.Undo();
        EXPECT_EQ(inked(anime.Prev()) > 0, s.ink);
        EXPECT_EQ(c.doc.ActiveIndex(), 1);
    }
}

} // namespace zelk::test
