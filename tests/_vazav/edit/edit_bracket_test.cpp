// The edit bracket: what the after-edit steps bring up to date, closing a pending
// liquify edit, and the lock flag that keeps two actions from running at once.
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_fill.h"
#include "_vazav/edit/vazav_act.h"
#include "tests/_vazav/edit/edit_test_canvas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zelk::test {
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
    NEditCanvas::Paint(c.Selection(), NRECT(256, 128, 44, 128), TBpp8{255});
    ASSERT_NE(c.Selection().Tile(2, 1), nullptr);
    CVazavAct::SelectEdit(&c.view, c.doc.CurrentSelect(), NRECT(0, 0, 4, 4));
    EXPECT_EQ(c.Selection().Tile(2, 1), nullptr);
    EXPECT_EQ(c.Selection().TileColor(2, 1).v, 255);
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

// A long action whose progress callback lets another action start meanwhile: on
// the brush thread, or from an event loop run by the callback.
std::atomic<int> g_progressCalls{0};
std::atomic<bool> g_inside{false}, g_otherDone{false};

bool WaitForTheOther(CCallbackInfo)
{
    if (g_progressCalls++ == 0) {
        g_inside = true;
        while (!g_otherDone.load()) std::this_thread::yield();
    }
    return true;
}

TEST(EditLock, ASecondActionDuringALongOneRefuses)
{
    NEditCanvas c(Layer32Bpp);
    c.Select(NRECT(100, 100, 30, 30), 255);
    g_progressCalls = 0;
    g_inside = false;
    g_otherDone = false;
    int longResult = -1, otherResult = -1;
    std::thread longAction([&] {
        longResult = EventLayerFillBorder(*c.ev, MakeBpp32(0xFF000000u), FillBorderOutside, 4, false, WaitForTheOther);
    });
    std::thread other([&] {
        while (!g_inside.load() && g_progressCalls.load() == 0) std::this_thread::yield();
        otherResult = EventLayerFill(*c.ev, MakeBpp32(0xFFFFFFFFu));
        g_otherDone = true;
    });
    longAction.join();
    other.join();
    ASSERT_GT(g_progressCalls.load(), 0) << "the grow step reported no progress";
    EXPECT_EQ(longResult, EDIT_LAYER_PIXELS_UPDATE);
    EXPECT_EQ(otherResult, 0);
    EXPECT_EQ(c.undo.Count(), 1);
    EXPECT_EQ(c.LastName(), "Fill (Border)");
}

} // namespace
} // namespace zelk::test
