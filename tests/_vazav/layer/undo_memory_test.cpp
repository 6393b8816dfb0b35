// An undo step that memory cannot take back: the step's redo side, the present state of
// what it changed, is saved before it is undone, and without it the step is refused.
// Refused without a word, Ctrl+Z did nothing and the history looked as if it had
// worked; the shortage is now noted for the window's warning, the document and the
// history stay as they were, and once memory is back the same step undoes.
//
// Memory runs out for real: the case runs in a forked child whose address space is
// limited and then filled, leaving a few blocks for the packer but not its stream.
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/codec/bounded_child.h"
#include "zelk/core/memory_short.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zelk {
namespace {

constexpr int kSide = 512;

// Every pixel of the 8-bit layer from a seed, noisy enough that no tile packs small.
void Paint(CVazavLayer& layer, uint32_t seed)
{
    CImageTile<CImage8>& img = layer.Img8();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            CImage8* tile = img.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
            if (!tile) return;
            const uint32_t v = (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ seed) * 2246822519u;
            tile->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, TBpp8{uint8_t(v >> 24)});
        }
}

uint64_t Fold(const CVazavLayer& layer)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < kSide; y += 3)
        for (int x = 0; x < kSide; x += 7) h = (h ^ test::Peek(layer.Img8(), x, y).v) * 1099511628211ull;
    return h;
}

// What the child answers: the bits of the checks that failed.
enum : int { kSetUp = 1, kUndone = 2, kUntold = 4, kHistoryChanged = 8, kNotUndoneLater = 16 };

TEST(UndoUnderShortage, AStepWhoseRedoCannotBeSavedIsRefusedAndTold)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    const test::NChildOutcome r = test::RunBoundedChild(
        [] {
            test::NDoc doc{kSide, kSide};
            CVazavLayer* layer = test::AddKind(doc.e, Layer8Bpp, L"A");
            if (!layer) return int(kSetUp);
            CVazavUndo history{&doc.e};
            Paint(*layer, 1);
            const uint64_t before = Fold(*layer);
            const NRECT whole(0, 0, kSide, kSide);
            if (!history.PushUndoRect(layer->Img8(), &whole, 0, "Fill")) return int(kSetUp);
            Paint(*layer, 2);
            const uint64_t after = Fold(*layer);
            const int position = history.Position();
            std::vector<void*> balloon;
            if (!test::ShortOfMemory(balloon, int64_t(8) << 20, 3)) return int(kSetUp);
            const uint64_t noted = MemoryShortNoted();
            int kind = 0;
            CVazavUndoAct::Undo(&doc.e, nullptr, &history, &kind);
            int failed = 0;
            if (Fold(*layer) != after) failed |= kUndone;
            if (MemoryShortNoted() == noted) failed |= kUntold;
            if (!history.CanUndo() || history.CanRedo() || history.Position() != position)
                failed |= kHistoryChanged;
            test::FreeBalloon(balloon);
            CVazavUndoAct::Undo(&doc.e, nullptr, &history, &kind);
            if (Fold(*layer) != before) failed |= kNotUndoneLater;
            return failed;
        },
        uint64_t(1) << 40);
    ASSERT_TRUE(r.finished) << "the child died";
    EXPECT_EQ(r.answer & kSetUp, 0) << "the heap could not be filled";
    EXPECT_EQ(r.answer & kUndone, 0) << "the step was undone although its redo could not be saved";
    EXPECT_EQ(r.answer & kUntold, 0) << "the refusal was not noted as a shortage";
    EXPECT_EQ(r.answer & kHistoryChanged, 0) << "the history moved";
    EXPECT_EQ(r.answer & kNotUndoneLater, 0) << "with memory back the step did not undo";
}

} // namespace
} // namespace zelk
