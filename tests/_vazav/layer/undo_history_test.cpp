/*
 * Pushes, undoes and redoes steps on a one-tile 8-bit layer and checks which steps the history
 * keeps, in what order they come back and how many bytes they count for. Push saves the layer
 * before painting it, so undoing a step brings back the state painted before it, and State reads
 * that state's number from pixel (0, 0). The tests that compare sizes turn packing off first, so
 * that the size of a step is known beforehand.
 */
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/layer/tile_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk {
namespace {

// One 8-bit layer of one tile. Step k saves the layer as it is, then makes every
// pixel of it k + x (so that the tile never packs as one colour), the way a fill
// command records its step.
class UndoHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        layer = test::AddKind(doc.e, Layer8Bpp, L"A");
        ASSERT_NE(layer, nullptr);
        Paint(0);
    }
    void Paint(int k)
    {
        CImage8* tile = layer->Img8().TileAlloc(0, 0);
        ASSERT_NE(tile, nullptr);
        // The value wraps at 256. State needs 3k at column 0 to fit a byte, which holds up to k =
        // 85; k = 86 would give 258, stored as 2 and read back as state 0.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) tile->PixelSetNC(x, y, TBpp8{uint8_t(k * 3 + x)});
    }
    // The step that the layer's state tells: pixel (0, 0) is 3k.
    int State() const { return layer->Img8().PixelGetAverage(0, 0, 0).v / 3; }
    bool Push(int k, const std::string& name = "Fill (Selected)")
    {
        const NRECT r(0, 0, 128, 128);
        // The save has to come before Paint, or the record would hold the new pixels and undo
        // would change nothing. A refused push leaves the layer unpainted.
        if (!history.PushUndoRect(layer->Img8(), &r, 0, name)) return false;
        Paint(k);
        return true;
    }
    int Undo() { return CVazavUndoAct::Undo(&doc.e, nullptr, &history, &kind); }
    int Redo() { return CVazavUndoAct::Redo(&doc.e, nullptr, &history, &kind); }
    // Bytes of one raw 8-bit step: the count, one record of 16 bytes head and the
    // tile, in a buffer that grows by 1024 bytes.
    static uint64_t RawStepBytes() { return (4 + 16 + 16384 + 1023) / 1024 * 1024; }

    test::NDoc doc{128, 128};
    // Declared after doc because it takes the address of doc.e: members are built in this order
    // and destroyed in reverse.
    CVazavUndo history{&doc.e};
    CVazavLayer* layer = nullptr;
    int kind = 0;
};

TEST_F(UndoHistory, StartsEmpty)
{
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.Position(), 0);
    EXPECT_EQ(history.ChangeCounter(), 1);
    EXPECT_EQ(history.Compress(), 2);
    EXPECT_EQ(history.CutSize(), 64 * 1024 * 1024);
    EXPECT_EQ(history.NextUndo(), nullptr);
    EXPECT_EQ(history.NextRedo(), nullptr);
    EXPECT_EQ(history.PopUndo(doc.e), nullptr);
    EXPECT_EQ(history.PopRedo(), nullptr);
}

TEST_F(UndoHistory, CountersFollowPushUndoRedoAndClear)
{
    const uint64_t id = doc.e.EditID();
    ASSERT_TRUE(Push(1));
    ASSERT_TRUE(Push(2));
    // The counter starts at 1 and two pushes make it 3. Undo and redo both raise it, to 4 and 5,
    // and Clear leaves it there, whereas StepBalance and EditID go down on undo and up on redo.
    EXPECT_EQ(history.ChangeCounter(), 3);
    EXPECT_EQ(history.StepBalance(), 2);
    EXPECT_EQ(doc.e.EditID(), id + 2);
    EXPECT_EQ(Undo(), 0x11);
    EXPECT_EQ(history.ChangeCounter(), 4);
    EXPECT_EQ(history.StepBalance(), 1);
    EXPECT_EQ(history.Undone(), -1);
    EXPECT_EQ(doc.e.EditID(), id + 1);
    EXPECT_EQ(Redo(), 0x11);
    EXPECT_EQ(history.ChangeCounter(), 5);
    EXPECT_EQ(history.StepBalance(), 2);
    EXPECT_EQ(doc.e.EditID(), id + 2);
    EXPECT_TRUE(doc.e.IsEdit());

    history.Clear();
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.Position(), 0);
    EXPECT_EQ(history.StepBalance(), 0);
    EXPECT_EQ(history.ChangeCounter(), 5);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Size(), 0u);
}

TEST_F(UndoHistory, TheRingKeepsTheNewest128Steps)
{
    // The remainder keeps the states between 1 and 80, which State can read from a byte. The first
    // push paints state 2.
    for (int k = 1; k <= 129; ++k) ASSERT_TRUE(Push(k % 80 + 1));
    EXPECT_EQ(history.Count(), 128);
    EXPECT_EQ(history.Position(), 1);
    int undone = 0;
    while (history.CanUndo()) {
        ASSERT_EQ(Undo(), 0x11);
        ++undone;
    }
    EXPECT_EQ(undone, 128);
    // The first step is gone: the layer stays as that step left it.
    EXPECT_EQ(State(), 1 % 80 + 1);
    // With no step left to undo, the call returns 0 and sets kind to -1.
    EXPECT_EQ(Undo(), 0);
    EXPECT_EQ(kind, -1);
}

TEST_F(UndoHistory, APushAfterUndoGivesUpTheUndoneSteps)
{
    ASSERT_TRUE(Push(1));
    ASSERT_TRUE(Push(2));
    ASSERT_EQ(Undo(), 0x11);
    ASSERT_TRUE(Push(3));
    EXPECT_EQ(history.Count(), 2);
    EXPECT_FALSE(history.CanRedo());
    // Step 3 was pushed while the layer showed state 1, so that is what it saved: the undos go
    // from 3 to 1 to 0.
    EXPECT_EQ(Undo(), 0x11);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(Undo(), 0x11);
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(UndoHistory, RedoReturnsTheStepsInTheOrderTheyWerePushed)
{
    ASSERT_TRUE(Push(1, "A"));
    ASSERT_TRUE(Push(2, "B"));
    ASSERT_EQ(Undo(), 0x11);
    ASSERT_EQ(Undo(), 0x11);
    EXPECT_EQ(State(), 0);
    ASSERT_NE(history.NextRedo(), nullptr);
    EXPECT_EQ(history.NextRedo()->m_name, "A");
    EXPECT_EQ(Redo(), 0x11);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(history.NextRedo()->m_name, "B");
    EXPECT_EQ(Redo(), 0x11);
    EXPECT_EQ(State(), 2);
    EXPECT_FALSE(history.CanRedo());
}

TEST_F(UndoHistory, EmptyAreasRecordNothingAndKeepTheRedo)
{
    ASSERT_TRUE(Push(1));
    ASSERT_EQ(Undo(), 0x11);
    const CDirtyRect clean(128, 128, 128);
    const NRECT empties[] = {NRECT(0, 0, 0, 0), NRECT(5, 5, 0, 10), NRECT(5, 5, 10, -1)};
    for (const NRECT& r : empties) EXPECT_FALSE(history.PushUndoRect(layer->Img8(), &r, 0, "Brush"));
    EXPECT_FALSE(history.PushUndoRect(layer->Img8(), static_cast<const NRECT*>(nullptr), 0, "Brush"));
    EXPECT_FALSE(history.PushUndoRect(layer->Img8(), &clean, 0, "Brush"));
    EXPECT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Position(), 1);
    // The count is 1 at the start plus one push and one undo; the five refused pushes add nothing.
    EXPECT_EQ(history.ChangeCounter(), 3);
    EXPECT_TRUE(history.CanRedo());
    EXPECT_EQ(Redo(), 0x11);
    EXPECT_EQ(State(), 1);
}

TEST_F(UndoHistory, SizeCountsThePackedStreams)
{
    history.SetCompress(0);
    ASSERT_TRUE(Push(1));
    // 17427 / 1024 rounds down to 17, so the step takes 17 * 1024 = 17408 bytes.
    EXPECT_EQ(CVazavUndo::Size(history.NextUndo()), RawStepBytes());
    EXPECT_EQ(history.Size(), RawStepBytes());
    // Undoing saves the same tile again for the redo.
    ASSERT_EQ(Undo(), 0x11);
    EXPECT_EQ(history.Size(), 2 * RawStepBytes());
}

TEST_F(UndoHistory, TheSizeLimitDropsTheOldestSteps)
{
    history.SetCompress(0);
    const uint64_t s = RawStepBytes();
    history.SetCutSize(int(3 * s));
    for (int k = 1; k <= 3; ++k) ASSERT_TRUE(Push(k));
    EXPECT_EQ(history.Count(), 3);
    // Four steps would take 4s against a limit of 3s, so step 1 goes, and the saved state 0 with
    // it.
    ASSERT_TRUE(Push(4));
    EXPECT_EQ(history.Count(), 3);
    EXPECT_EQ(history.Size(), 3 * s);
    while (history.CanUndo()) ASSERT_EQ(Undo(), 0x11);
    EXPECT_EQ(State(), 1);
}

TEST_F(UndoHistory, RedoRecordsCountTowardsTheLimit)
{
    history.SetCompress(0);
    const uint64_t s = RawStepBytes();
    history.SetCutSize(int(3 * s));
    for (int k = 1; k <= 3; ++k) ASSERT_TRUE(Push(k));
    ASSERT_EQ(Undo(), 0x11);
    // Three undo records and one redo record make 4s, so step 1 is cut. The 3s that remain meet
    // the limit exactly and may stay.
    history.CutBySize();
    // The undone step with its redo record and one more fill the limit.
    EXPECT_EQ(history.Count(), 2);
    EXPECT_TRUE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());
    ASSERT_EQ(Undo(), 0x11);
    EXPECT_EQ(State(), 1);
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(UndoHistory, AStepLargerThanTheLimitStaysAlone)
{
    history.SetCompress(0);
    // The limit is 8704 bytes, less than one step. The newest step is kept all the same, and the
    // second push drops the first.
    history.SetCutSize(int(RawStepBytes() / 2));
    ASSERT_TRUE(Push(1));
    EXPECT_EQ(history.Count(), 1);
    ASSERT_TRUE(Push(2));
    EXPECT_EQ(history.Count(), 1);
    ASSERT_EQ(Undo(), 0x11);
    EXPECT_EQ(State(), 1);
    EXPECT_FALSE(history.CanUndo());
}

} // namespace
} // namespace zelk
