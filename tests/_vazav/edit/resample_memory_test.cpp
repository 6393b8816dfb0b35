// The canvas-wide edits when memory runs out midway. An Image Size to a size the
// memory left could not hold emptied the layer (the canvas took the new size, the
// pixels were gone) and kept the step, so a save wrote a blank picture. Each edit now
// fails whole: the document and its history as before, and the shortage noted for the
// window's warning.
//
// Memory runs out for real: each case runs in a forked child whose address space is
// limited and then filled, so that only a few blocks are left when the edit starts.
#include "_vazav/edit/edit_canvas.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"
#include "tests/zelk/codec/bounded_child.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/tile_pool.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace zelk {
namespace {

using test::NLayerActionDoc;

constexpr int kSide = 1024;
// What the filled heap leaves: room for the history's pack of the layer (one colour a
// tile) and the new tables, not for the tiles of a canvas four times as large.
constexpr int kFreeBlocks = 160;

// Every tile made, each of its own colour with one pixel apart, so that the edit must
// make as many tiles as its result has cells.
void PaintEveryTile(CVazavLayer* l)
{
    CImageTile<CImage32>& img = l->Img32();
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            CImage32* tile = img.TileAlloc(col, row);
            tile->Fill(MakeBpp32(0xFF000000u | (2654435761u * uint32_t(col * 97 + row + 1))));
            *tile->PixelAddress(row % 7, col % 5) = MakeBpp32(0xFF102030u);
        }
    l->OnUpdate(true);
}

struct NMemoryCase {
    const char* what;
    std::function<void(NLayerActionDoc&)> edit;
};

const NMemoryCase kCases[] = {
    {"image size twice as large",
     [](NLayerActionDoc& d) { EventCanvasResample(d, 2 * kSide, 2 * kSide, 600, nullptr); }},
    {"image size twice as large, timed",
     [](NLayerActionDoc& d) {
         unsigned long undoMs = 0, resampleMs = 0;
         EventCanvasResample(d, 2 * kSide, 2 * kSide, 600, undoMs, resampleMs, nullptr, "Resolution");
     }},
};

// What the child answers: the bits of the checks that failed.
enum : int { kStateChanged = 1, kHistoryChanged = 2, kNotNoted = 4, kSetUp = 8 };

int RunShort(const NMemoryCase& c)
{
    NSetMultiThread(false);
    NLayerActionDoc d(kSide, kSide);
    d.Stack("a");
    PaintEveryTile(d.N('a'));
    d.Select("a");
    const std::string before = test::DocState(d.e);
    const int steps = d.h.Count();
    // The pool's kept tiles would serve the edit without the heap: they are taken first.
    CImageTile<CImage32> drain;
    if (!test::TakeKeptTiles(drain)) return kSetUp;
    std::vector<void*> balloon;
    if (!test::ShortOfMemory(balloon, int64_t(16) << 20, kFreeBlocks)) return kSetUp;
    const uint64_t noted = MemoryShortNoted();
    int failed = 0;
    try {
        c.edit(d);
    } catch (const std::bad_alloc&) {
        // Told through the window's warning as well.
    }
    const bool told = MemoryShortNoted() != noted;
    test::FreeBalloon(balloon);
    if (test::DocState(d.e) != before) failed |= kStateChanged;
    if (d.h.Count() != steps) failed |= kHistoryChanged;
    if (!told) failed |= kNotNoted;
    return failed;
}

class ResampleMemory : public ::testing::TestWithParam<NMemoryCase> {};

TEST_P(ResampleMemory, FailsWholeWithTheDocumentAndHistoryAsBefore)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    detail::NTileZeroer::WaitIdle(2000);
    const test::NChildOutcome r =
        test::RunBoundedChild([&] { return RunShort(GetParam()); }, uint64_t(1) << 40);
    ASSERT_TRUE(r.finished) << "the child died";
    EXPECT_EQ(r.answer & kSetUp, 0) << "the heap could not be filled";
    EXPECT_EQ(r.answer & kStateChanged, 0) << "the canvas or its pixels changed";
    EXPECT_EQ(r.answer & kHistoryChanged, 0) << "a step was left";
    EXPECT_EQ(r.answer & kNotNoted, 0) << "the shortage was not noted for the warning";
}

INSTANTIATE_TEST_SUITE_P(Edits, ResampleMemory, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NMemoryCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// The same edits with memory to spare change the document, so that the cases above
// fail for the shortage and not for their set-up.
TEST(ResampleMemoryControl, TheEditsChangeTheDocumentWithMemoryToSpare)
{
    for (const NMemoryCase& c : kCases) {
        SCOPED_TRACE(c.what);
        NLayerActionDoc d(kSide, kSide);
        d.Stack("a");
        PaintEveryTile(d.N('a'));
        d.Select("a");
        const std::string before = test::DocState(d.e);
        c.edit(d);
        EXPECT_NE(test::DocState(d.e), before);
        EXPECT_EQ(d.h.Count(), 1);
    }
}

} // namespace
} // namespace zelk
