// A free transform that runs out of memory on its way: lifting the layer into the
// floating content, committing it or cancelling it. A lift that erased the layer and
// then could not make the floating copy (or its pyramid, or the refresh) left the
// layer empty with no transform to give it back; a commit that could not draw the
// whole result kept what it drew. Wherever memory runs out, the layer must end either
// as it was, with the history as it was, or transformed whole with one step that
// undoes to it; and a transform that did not happen is reported.
//
// Memory runs out for real: each case runs in a forked child whose address space is
// limited and then filled but for a number of blocks, swept so that the shortage
// meets every step of the road.
#include "_vazav/edit/edit_layer_transform.h"
#include "tests/_vazav/edit/transform_commit_doc.h"
#include "tests/zelk/codec/bounded_child.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/tile_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace zelk::test {
namespace {

constexpr int kSide = 1024;

// Every tile of the layer made, each of its own colour with one pixel apart, so that
// each copy of the layer needs a tile a cell.
void PaintEveryTile(CVazavLayer& l)
{
    CImageTile<CImage32>& img = l.Img32();
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            CImage32* tile = img.TileAlloc(col, row);
            tile->Fill(MakeBpp32(0xFF000000u | (2654435761u * uint32_t(col * 97 + row + 1))));
            *tile->PixelAddress(row % 7, col % 5) = MakeBpp32(0xFF102030u);
        }
    l.OnUpdate(true);
}

// Where the memory runs short.
enum class TStage {
    Lift,   // the lift runs short; the commit that follows has memory again
    Both,   // the lift and the commit run short
    Commit, // after the lift: the commit runs short
    Cancel, // after the lift: putting the layer back runs short
};

// selectAll: the whole canvas selected, whose erase keeps the layer's tiles; without
// a selection the lift clears the layer, and putting it back must make every tile
// again.
struct NDoc : NTransformDoc {
    explicit NDoc(bool selectAll) : NTransformDoc(kSide, kSide)
    {
        Add(Layer32Bpp, L"a", 10);
        PaintEveryTile(*N('a'));
        Select("a");
        if (selectAll) SelectArea(NRECT(0, 0, kSide, kSide), 255);
    }
    bool Lift()
    {
        floating.BeginTransformFree();
        if (!floating.TransformMode()) return false;
        // Scaled up by half about the centre: the result needs more tiles than the
        // source had.
        const double lo = -kSide / 4.0, hi = kSide + kSide / 4.0;
        floating.SetFreeV(0, lo, lo);
        floating.SetFreeV(1, hi, lo);
        floating.SetFreeV(2, hi, hi);
        floating.SetFreeV(3, lo, hi);
        return true;
    }
    void Commit() { EventLayerTransform(*this, 1, true, nullptr); }
    void Cancel() { floating.CancelMovePart(); }
};

// What the child answers: the bits of the checks that failed.
enum : int {
    kLost = 1,    // the layer neither as before nor transformed whole
    kHistory = 2, // a step kept for nothing, or none for the change
    kUndo = 4,    // the step does not give the layer back, or redo the result
    kSilent = 8,  // nothing happened and nothing was told
    kStillFloating = 16,
    kSetUp = 32,
    // Not failures: how the run ended.
    kEndedAsBefore = 64,
    kEndedWhole = 128,
};

int RunShort(TStage stage, bool selectAll, int freeBlocks, const std::string& transformed)
{
    NSetMultiThread(false);
    NDoc d(selectAll);
    const std::string before = d.State('a');
    const int steps = d.h.Count();
    const bool liftShort = stage == TStage::Lift || stage == TStage::Both;
    if (!liftShort && !d.Lift()) return kSetUp;
    CImageTile<CImage32> drain;
    if (!TakeKeptTiles(drain)) return kSetUp;
    std::vector<void*> balloon;
    // The limit leaves room for more blocks than are given back, whatever the heap
    // already had free: 16 MiB alone holds fewer than the sweep's largest step.
    const int64_t margin = std::max(int64_t(16) << 20, int64_t(freeBlocks + 256) << 16);
    if (!ShortOfMemory(balloon, margin, freeBlocks)) return kSetUp;
    const uint64_t noted = MemoryShortNoted();
    bool thrown = false;
    try {
        if (liftShort && d.Lift() && stage == TStage::Both) d.Commit();
        if (stage == TStage::Commit) d.Commit();
        if (stage == TStage::Cancel) d.Cancel();
    } catch (const std::bad_alloc&) {
        thrown = true;
    }
    const bool told = thrown || MemoryShortNoted() != noted;
    FreeBalloon(balloon);
    drain.Resize(0, 0);
    // The user goes on with the transform a lift that went through left open.
    if (stage == TStage::Lift && d.floating.TransformMode()) d.Commit();
    // Whatever was left floating is what the user can still cancel.
    if (d.floating.TransformMode()) {
        d.Cancel();
        if (stage != TStage::Cancel) return kStillFloating | (d.State('a') == before ? 0 : kLost);
    }
    int failed = 0;
    const std::string now = d.State('a');
    if (now == before) {
        failed |= kEndedAsBefore;
        if (d.h.Count() != steps) failed |= kHistory;
        if (stage != TStage::Cancel && !told) failed |= kSilent;
    } else if (now == transformed && stage != TStage::Cancel) {
        failed |= kEndedWhole;
        if (d.h.Count() != steps + 1) failed |= kHistory;
        if (d.UndoOne() <= 0 || d.State('a') != before) failed |= kUndo;
        if (d.RedoOne() <= 0 || d.State('a') != transformed) failed |= kUndo;
    } else {
        failed |= kLost;
    }
    return failed;
}

// The layer transformed with memory to spare.
std::string Transformed(bool selectAll)
{
    NSetMultiThread(false);
    NDoc d(selectAll);
    if (!d.Lift()) return "";
    d.Commit();
    return d.State('a');
}

struct NShortCase {
    const char* what;
    TStage stage;
    bool selectAll;
};

class TransformMemory : public ::testing::TestWithParam<NShortCase> {
protected:
    bool was = NMultiThread();
    void TearDown() override { NSetMultiThread(was); }
};

TEST_P(TransformMemory, TheLayerEndsAsItWasOrTransformedWhole)
{
    if (!kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    const NShortCase& c = GetParam();
    const std::string transformed = Transformed(c.selectAll);
    ASSERT_FALSE(transformed.empty());
    // From nothing free to room for every copy of the layer the road makes: one tile
    // takes one block.
    int ended = 0;
    for (int freeBlocks : {0, 8, 24, 40, 56, 64, 72, 88, 104, 120, 136, 160, 200, 260, 330}) {
        SCOPED_TRACE("free blocks " + std::to_string(freeBlocks));
        detail::NTileZeroer::WaitIdle(2000);
        const NChildOutcome r = RunBoundedChild(
            [&] { return RunShort(c.stage, c.selectAll, freeBlocks, transformed); }, uint64_t(1) << 40);
        ASSERT_TRUE(r.finished) << "the child died";
        ended |= r.answer;
        EXPECT_EQ(r.answer & kSetUp, 0) << "the heap could not be filled";
        EXPECT_EQ(r.answer & kLost, 0) << "the layer's pixels were lost";
        EXPECT_EQ(r.answer & kHistory, 0) << "the history does not match the layer";
        EXPECT_EQ(r.answer & kUndo, 0) << "undo or redo of the step is wrong";
        EXPECT_EQ(r.answer & kSilent, 0) << "the transform did not happen and nothing was told";
        EXPECT_EQ(r.answer & kStillFloating, 0) << "the transform was left open";
    }
    // The sweep must meet the shortage and get past it, or it tested nothing.
    EXPECT_NE(ended & kEndedAsBefore, 0) << "no run ran short";
    if (c.stage != TStage::Cancel) EXPECT_NE(ended & kEndedWhole, 0) << "no run had room";
}

INSTANTIATE_TEST_SUITE_P(Stages, TransformMemory,
                         ::testing::Values(NShortCase{"Lift", TStage::Lift, true},
                                           NShortCase{"Both", TStage::Both, true},
                                           NShortCase{"Commit", TStage::Commit, true},
                                           NShortCase{"Cancel", TStage::Cancel, true},
                                           NShortCase{"LiftWithoutSelection", TStage::Lift, false},
                                           NShortCase{"CommitWithoutSelection", TStage::Commit, false},
                                           NShortCase{"CancelWithoutSelection", TStage::Cancel, false}),
                         [](const ::testing::TestParamInfo<NShortCase>& info) { return info.param.what; });

// With memory to spare the transform changes the layer, so that the cases above fail
// for the shortage and not for their set-up.
TEST(TransformMemoryControl, TheTransformChangesTheLayerWithMemoryToSpare)
{
    for (bool selectAll : {true, false}) {
        NDoc d(selectAll);
        EXPECT_NE(Transformed(selectAll), d.State('a')) << selectAll;
    }
}

} // namespace
} // namespace zelk::test
