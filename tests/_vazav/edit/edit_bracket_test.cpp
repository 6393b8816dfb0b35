// The edit bracket: what the after-edit steps bring up to date, closing a pending
// liquify edit, and the lock flag that keeps two actions from running at once.
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_fill.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/vazav_act.h"
#include "tests/_vazav/edit/edit_test_canvas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zelk::test::edit_bracket_test {
namespace {

TEST(EditBracket, LayerEditRefreshesAtTheLayerRectAndDirtiesTheCanvasRect)
{
    NEditCanvas c(Layer32Bpp);
    c.layer->SetOffset(10, 20);
    c.doc.SetActive(0);
    c.doc.UpdateCopy();
    NEditCanvas::Paint(c.layer->Img32(), NRECT(30, 40, 5, 5), MakeBpp32(0xFF112233u));
    const uint64_t before = c.layer->EditID();
    CVazavAct::LayerEdit(&c.view, c.layer, NRECT(30, 40, 5, 5));
    const NRECT dirty = c.doc.Merged()->DirtyRect();
    EXPECT_EQ(dirty.x, 40);
    EXPECT_EQ(dirty.y, 60);
    EXPECT_EQ(dirty.width, 5);
    EXPECT_EQ(dirty.height, 5);
    // The working copy follows the layer at the unmoved rectangle.
    EXPECT_EQ(Peek(c.doc.CopyImg32(), 32, 42).argb, 0xFF112233u);
    EXPECT_TRUE(c.doc.IsEdit());
    EXPECT_TRUE(c.layer->IsEdited());
    EXPECT_EQ(c.layer->EditID(), before + 1);
}

TEST(EditBracket, EditedMarksReachEveryEnclosingFolder)
{
    NEditCanvas c(Layer32Bpp);
    CVazavLayer* inner = c.AddLayer(LayerFolder);
    CVazavLayer* outer = c.AddLayer(LayerFolder);
    ASSERT_TRUE(inner && outer);
    ASSERT_TRUE(c.layer->SetParentID(inner->ID()));
    ASSERT_TRUE(inner->SetParentID(outer->ID()));
    inner->SetEdited(false);
    outer->SetEdited(false);
    CVazavAct::LayerEdit(&c.view, c.layer, NRECT(0, 0, 8, 8));
    EXPECT_TRUE(inner->IsEdited());
    EXPECT_TRUE(outer->IsEdited());
}

TEST(EditBracket, LayerEditWithoutActiveLeavesTheWorkingCopy)
{
    NEditCanvas c(Layer32Bpp);
    NEditCanvas::Paint(c.layer->Img32(), NRECT(0, 0, 4, 4), MakeBpp32(0xFF0000FFu));
    CVazavAct::LayerEdit(&c.view, c.layer, false);
    EXPECT_EQ(Peek(c.doc.CopyImg32(), 1, 1).argb, 0u);
    CVazavAct::LayerEdit(&c.view, c.layer, true);
    EXPECT_EQ(Peek(c.doc.CopyImg32(), 1, 1).argb, 0xFF0000FFu);
}

TEST(EditBracket, SelectionStepsFlattenTheWholeMaskAndLeaveTheDocumentUnedited)
{
    NEditCanvas c(Layer32Bpp);
    c.doc.Save();
    // A far tile made uniform by hand must come back flat after a small edit.
    NEditCanvas::Paint(c.Selection(), NRECT(128, 128, 128, 128), TBpp8{255});
    ASSERT_NE(c.Selection().Tile(1, 1), nullptr);
    CVazavAct::SelectEdit(&c.view, c.doc.CurrentSelect(), NRECT(0, 0, 4, 4));
    EXPECT_EQ(c.Selection().Tile(1, 1), nullptr);
    EXPECT_EQ(c.Selection().TileColor(1, 1).v, 255);
    EXPECT_FALSE(c.doc.IsEdit());
    // The whole view is dirty.
    EXPECT_EQ(c.doc.Merged()->DirtyRect().width, NEditCanvas::W);
}

// A displacement left in the liquify field, as a drawn stroke leaves it.
void PendLiquify(NEditCanvas& c)
{
    CImageTile<CImage64>* field = c.doc.LiquifyBuffer();
    ASSERT_NE(field, nullptr);
    Poke(*field, 40, 40, MakeBpp64(0x0001000000010000ull));
    c.doc.Liquify().SetPending(true);
}

TEST(EditBracket, EndLiquifyTwiceRecordsOneStep)
{
    NEditCanvas c(Layer32Bpp);
    NEditCanvas::Paint(c.layer->Img32(), NRECT(30, 30, 20, 20), MakeBpp32(0xFF00FF00u));
    PendLiquify(c);
    CVazavAct::EndLiquify(*c.ev);
    CVazavAct::EndLiquify(*c.ev);
    EXPECT_EQ(c.undo.Count(), 1);
    EXPECT_EQ(c.LastName(), "Liquify Done");
    EXPECT_TRUE(c.doc.LiquifyBuffer()->ColoredRect().IsNull());
    // Only the edit-before-step clears the pending flag.
    EXPECT_TRUE(c.doc.Liquify().Pending());
}

TEST(EditBracket, EndLiquifyBeforeEditWaitsWhileTheLiquifyToolIsCurrent)
{
    NEditCanvas c(Layer32Bpp);
    PendLiquify(c);
    c.tool.SetBrushLiquify();
    CVazavAct::EndLiquifyBeforeEdit(*c.ev);
    EXPECT_FALSE(c.doc.LiquifyBuffer()->ColoredRect().IsNull());
    EXPECT_TRUE(c.doc.Liquify().Pending());
    c.tool.SetBrushPen();
    CVazavAct::EndLiquifyBeforeEdit(*c.ev);
    EXPECT_TRUE(c.doc.LiquifyBuffer()->ColoredRect().IsNull());
    EXPECT_FALSE(c.doc.Liquify().Pending());
    EXPECT_EQ(c.LastName(), "Liquify Done");
}

TEST(EditBracket, AFillClosesAPendingLiquifyFirst)
{
    NEditCanvas c(Layer32Bpp);
    PendLiquify(c);
    ASSERT_EQ(EventLayerFill(*c.ev, MakeBpp32(0xFF000000u)), EDIT_LAYER_PIXELS_UPDATE);
    EXPECT_EQ(c.undo.Count(), 2);
    EXPECT_EQ(c.LastName(), "Fill (Selected)");
}

TEST(EditBracket, UndoOfAPixelStepRefreshesTheView)
{
    NEditCanvas c(Layer32Bpp);
    c.Select(NRECT(130, 10, 20, 20), 255);
    ASSERT_NE(EventLayerFill(*c.ev, MakeBpp32(0xFFFF0000u)), 0);
    c.doc.Merged()->DirtyRect().SetNull();
    ASSERT_NE(c.Undo(), 0);
    const NRECT dirty = c.doc.Merged()->DirtyRect();
    // The step's tile, in canvas coordinates.
    EXPECT_EQ(dirty.x, 128);
    EXPECT_EQ(dirty.width, 128);
    EXPECT_EQ(Peek(c.layer->Img32(), 135, 15).argb, 0u);
    EXPECT_EQ(Peek(c.doc.CopyImg32(), 135, 15).argb, 0u);
}

TEST(EditBracket, UndoOfAMaskStepRefreshesTheWholeView)
{
    NEditCanvas c(Layer32Bpp);
    ASSERT_NE(c.layer->CreateMask(CVazavLayerProp::OpMask), nullptr);
    c.Select(NRECT(10, 10, 20, 20), 255);
    ASSERT_NE(EventLayerFill(*c.ev, MakeBpp32(0xFF000000u)), 0);
    ASSERT_EQ(Peek(c.layer->Mask()->Img(), 15, 15).v, 65535);
    c.doc.Merged()->DirtyRect().SetNull();
    ASSERT_NE(c.Undo(), 0);
    EXPECT_EQ(Peek(c.layer->Mask()->Img(), 15, 15).v, 0);
    EXPECT_EQ(c.doc.Merged()->DirtyRect().width, NEditCanvas::W);
    EXPECT_EQ(c.doc.Merged()->DirtyRect().height, NEditCanvas::H);
}

// The whole-view repaint goes to the installed view service when there is a view
// and the service has the call; else the document's composite is dirtied whole.
TEST(EditBracket, TheWholeViewRepaintTakesTheServiceOrTheComposite)
{
    static CVazavView* told = nullptr;
    static int calls = 0;
    const NEditViewService installed = EditViewService();
    struct NRestore {
        NEditViewService service;
        ~NRestore() { SetEditViewService(service); }
    } restore{installed};
    NEditViewService counting = installed;
    counting.addDirtyAll = [](CVazavView* view) { told = view, ++calls; };
    NEditViewService without = installed;
    without.addDirtyAll = nullptr;

    struct {
        bool view, engine, service;
        int calls;
        bool composite;
    } cases[] = {
        {true, true, true, 1, false},   {true, true, false, 0, true}, {false, true, true, 0, true},
        {false, true, false, 0, true},  {true, false, true, 1, false}, {true, false, false, 0, false},
        {false, false, true, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.view << k.engine << k.service);
        NEditCanvas c(Layer32Bpp);
        SetEditViewService(k.service ? counting : without);
        told = nullptr, calls = 0;
        CVazavAct::DirtyAll(k.view ? &c.view : nullptr, k.engine ? &c.doc : nullptr);
        EXPECT_EQ(calls, k.calls);
        EXPECT_EQ(told, k.calls ? &c.view : nullptr);
        const NRECT dirty = c.doc.Merged()->DirtyRect();
        EXPECT_EQ(dirty.width, k.composite ? NEditCanvas::W : 0);
        EXPECT_EQ(dirty.height, k.composite ? NEditCanvas::H : 0);
    }

    // A layer-stack run repaints the same way for its context's view and document.
    for (const bool service : {true, false}) {
        NEditCanvas c(Layer32Bpp);
        SetEditViewService(service ? counting : without);
        told = nullptr, calls = 0;
        {
            NLayerRun run(*c.ev);
            ASSERT_TRUE(run);
            run.DirtyAll();
        }
        EXPECT_EQ(calls, service ? 1 : 0);
        EXPECT_EQ(c.doc.Merged()->DirtyRect().width, service ? 0 : NEditCanvas::W);
    }
}

TEST(FilterBracket, RecordsTheSelectionsTilesOrTheWholeLayer)
{
    struct {
        const char* name;
        TLayerType kind;
        bool select;
        NRECT expected;
    } const cases[] = {
        {"selection reaching past the layer", Layer32Bpp, true, NRECT(128, 128, 172, 132)},
        {"nothing selected", Layer32Bpp, false, NRECT(0, 0, NEditCanvas::W, NEditCanvas::H)},
        {"16-bit layer by the 8-bit rule", Layer16Bpp, false, NRECT(0, 0, NEditCanvas::W, NEditCanvas::H)},
    };
    for (const auto& t : cases) {
        NEditCanvas c(t.kind);
        if (t.select) c.Select(NRECT(200, 200, 100, 60), 200);
        ASSERT_TRUE(EventFilterBefore(*c.ev, "Blur")) << t.name;
        const CUndoData* step = c.undo.NextUndo();
        ASSERT_NE(step, nullptr) << t.name;
        EXPECT_EQ(step->m_name, "Blur");
        EXPECT_EQ(step->m_rect.x, t.expected.x) << t.name;
        EXPECT_EQ(step->m_rect.y, t.expected.y) << t.name;
        EXPECT_EQ(step->m_rect.width, t.expected.width) << t.name;
        EXPECT_EQ(step->m_rect.height, t.expected.height) << t.name;
    }
}

TEST(FilterBracket, AfterTheFilterTheUndoRestoresThePixels)
{
    NEditCanvas c(Layer16Bpp);
    ASSERT_TRUE(EventFilterBefore(*c.ev, "Levels"));
    NEditCanvas::Paint(c.layer->Img16(), NRECT(0, 0, 128, 128), TBpp16{777});
    EventFilterAfter(*c.ev);
    EXPECT_EQ(c.layer->Img16().Tile(0, 0), nullptr); // flattened
    EXPECT_EQ(Peek(c.doc.CopyImg16(), 5, 5).v, 777);
    ASSERT_NE(c.Undo(), 0);
    EXPECT_EQ(Peek(c.layer->Img16(), 5, 5).v, 0);
    // An empty list touches nothing.
    c.doc.Save();
    EventFilterAfter(*c.ev, std::vector<int>{});
    EXPECT_FALSE(c.doc.IsEdit());
}

// ---- the lock flag ----

TEST(EditLock, WhileHeldEveryActionRefusesAndRecordsNothing)
{
    NEditCanvas c(Layer32Bpp);
    c.Select(NRECT(0, 0, 10, 10), 255);
    NEditLock held(*c.ev);
    ASSERT_TRUE(held);
    EXPECT_EQ(EventLayerFill(*c.ev, MakeBpp32(0xFF000000u)), 0);
    EXPECT_EQ(EventLayerFillBorder(*c.ev, MakeBpp32(0xFF000000u), FillBorderOutside, 2, false, nullptr), 0);
    EXPECT_EQ(EventLayerClear(*c.ev), 0);
    EXPECT_EQ(EventLayerClear_One(*c.ev), 0);
    EXPECT_EQ(c.undo.Count(), 0);
    EXPECT_EQ(Peek(c.layer->Img32(), 1, 1).argb, 0u);
}

TEST(EditLock, OfManyThreadsEnteringAtOnceExactlyOneRuns)
{
    NEditCanvas c(Layer32Bpp);
    constexpr int N = 8;
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ready{0}, tried{0}, ran{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < N; ++i)
            threads.emplace_back([&] {
                ++ready;
                while (ready.load() < N) std::this_thread::yield();
                NEditLock lock(*c.ev);
                ++tried;
                if (!lock) return;
                ++ran;
                // Held until every other thread has tried.
                while (tried.load() < N) std::this_thread::yield();
            });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(ran.load(), 1) << "round " << round;
        EXPECT_FALSE(c.ev->Locked());
    }
}

TEST(EditLock, AnActionOnAnotherThreadRefusesUntilTheHoldEnds)
{
    NEditCanvas c(Layer32Bpp);
    c.Select(NRECT(100, 100, 30, 30), 255);
    std::atomic<int> phase{0};
    int during = -1, after = -1;
    std::thread brush([&] {
        while (phase.load() != 1) std::this_thread::yield();
        during = EventLayerFill(*c.ev, MakeBpp32(0xFF000000u));
        phase = 2;
        while (phase.load() != 3) std::this_thread::yield();
        after = EventLayerFill(*c.ev, MakeBpp32(0xFF000000u));
    });
    {
        // What a long action holds for its whole run.
        NEditLock longAction(*c.ev);
        ASSERT_TRUE(longAction);
        phase = 1;
        while (phase.load() != 2) std::this_thread::yield();
    }
    phase = 3;
    brush.join();
    EXPECT_EQ(during, 0);
    EXPECT_EQ(after, EDIT_LAYER_PIXELS_UPDATE);
    EXPECT_EQ(c.undo.Count(), 1);
}

} // namespace
} // namespace zelk::test::edit_bracket_test
