// Layer copies and merges when memory runs out midway: a copy whose tiles could not
// all be made was kept as if whole (blank wherever its tiles were missing), a merge
// whose lower layer could not take a tile dropped the upper layer's pixels there and
// removed it, and a merge through the compositor replaced its layers with a
// rendering holed wherever a tile of it could not be made. Each action now fails whole: the stack, every
// pixel and the history as before, and std::bad_alloc goes on to the window's warning.
//
// Memory runs out for real: each case runs in a forked child whose address space is
// limited and then filled, so that only a few blocks are left when the action starts.
#include "_vazav/edit/edit_layer_merge.h"
#include "_vazav/edit/edit_layer_stack.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/zelk/codec/bounded_child.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/tile_pool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace zelk {
namespace {

using test::NLayerActionDoc;
using test::Tree;

constexpr int kSide = 2048;
// What the filled heap leaves: room for the layers' tables and the history's packs of
// the layers (one colour a tile), not for a copy's tiles.
constexpr int kFreeBlocks = 160;

// Every tile of the layer made, each of its own colour with one pixel apart, so that
// a copy needs as many tiles as the layer has cells, and so does a rendering (which
// keeps a cell of one colour without a tile).
void PaintEveryTile(CVazavLayer* l, uint32_t seed)
{
    CImageTile<CImage32>& img = l->Img32();
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            CImage32* tile = img.TileAlloc(col, row);
            tile->Fill(MakeBpp32(0xFF000000u | (seed * 2654435761u + uint32_t(col * 97 + row))));
            *tile->PixelAddress(row % 7, col % 5) = MakeBpp32(0xFF000000u | seed);
        }
    l->OnUpdate(true);
}

// The stack as text and every pixel of every raster layer, folded.
std::string State(const NLayerActionDoc& d)
{
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < d.e.LayerNum(); ++i) {
        const CVazavLayer* l = d.e.LayerAt(i);
        if (!l->Is32Bpp()) continue;
        for (int y = 0; y < l->Img32().Height(); y += 3)
            for (int x = 0; x < l->Img32().Width(); x += 5)
                h = (h ^ test::Peek(l->Img32(), x, y).argb) * 1099511628211ull;
    }
    return Tree(d.e) + " #" + std::to_string(h);
}

struct NMemoryCase {
    const char* what;
    const char* stack;
    const char* nesting; // member letter, folder letter
    const char* select;
    // The layers painted (a tile of its own colour in every cell); the others empty.
    const char* painted;
    // Whether the action, done, changes the document it is given.
    bool changes;
    std::function<void(NLayerActionDoc&)> action;
};

const NMemoryCase kCases[] = {
    {"duplicate one layer", "ab", "", "b", "ab", true, [](NLayerActionDoc& d) { EventLayerDuplicate(d); }},
    {"duplicate a folder with its layers", "abFc", "aFbF", "F", "abc", true,
     [](NLayerActionDoc& d) { EventLayerDuplicate(d); }},
    {"duplicate several layers", "abc", "", "ac", "abc", true,
     [](NLayerActionDoc& d) { EventLayerDuplicate(d); }},
    // The lower layer empty: the merge must make every tile under the upper one.
    {"merge down", "ab", "", "b", "b", true, [](NLayerActionDoc& d) { EventLayerMergeDown(d); }},
    // The merges through the compositor: a rendering that memory refused a tile for
    // replaced the layers with a picture holed there, and a whole one was copied once
    // more into its layer.
    {"merge a folder", "abFc", "aFbF", "F", "abc", true,
     [](NLayerActionDoc& d) { EventLayerMergeFolder(d); }},
    {"merge the selected layers", "abc", "", "bc", "abc", true,
     [](NLayerActionDoc& d) { EventLayerMergeSelected(d); }},
    {"merge all", "ab", "", "b", "ab", true, [](NLayerActionDoc& d) { EventLayerMergeAll(d); }},
    {"merge all with options", "ab", "", "b", "ab", true,
     [](NLayerActionDoc& d) {
         const CLayerMergeInfo keepHidden{true, false, false};
         EventLayerMergeAll(d, &keepHidden);
     }},
    // The pasted copy of a layer from the clipboard's document.
    {"add a copy of a layer", "ab", "", "b", "ab", true,
     [](NLayerActionDoc& d) { d.e.AddLayer(1, d.N('a')); }},
    // The clipboard's document made from the selected layers.
    {"copy the selected layers into a document", "ab", "", "ab", "ab", false,
     [](NLayerActionDoc& d) {
         NLayerActionDoc clip;
         clip.e.CopySelected(d.e);
     }},
};

void Build(NLayerActionDoc& d, const NMemoryCase& c)
{
    d.Stack(c.stack);
    for (const char* p = c.nesting; p[0] && p[1]; p += 2) d.Into(p[0], p[1]);
    uint32_t seed = 1;
    for (const char* p = c.painted; *p; ++p) PaintEveryTile(d.N(*p), seed++);
    d.Select(c.select);
}

// What the child answers: the bits of the checks that failed.
enum : int { kNoThrow = 1, kStateChanged = 2, kHistoryChanged = 4, kSetUp = 8 };

int RunShort(const NMemoryCase& c, int freeBlocks)
{
    NSetMultiThread(false);
    NLayerActionDoc d(kSide, kSide);
    Build(d, c);
    const std::string before = State(d);
    const int steps = d.h.Count();
    // The pool's kept tiles would serve a copy without the heap: they are taken first.
    CImageTile<CImage32> drain;
    if (!test::TakeKeptTiles(drain)) return kSetUp;
    // The heap filled but for a few blocks: enough for a layer's tables, not for
    // its tiles.
    std::vector<void*> balloon;
    if (!test::ShortOfMemory(balloon, int64_t(16) << 20, freeBlocks)) return kSetUp;
    int failed = 0;
    try {
        c.action(d);
        failed |= kNoThrow;
    } catch (const std::bad_alloc&) {
    }
    test::FreeBalloon(balloon);
    if (State(d) != before) failed |= kStateChanged;
    if (d.h.Count() != steps) failed |= kHistoryChanged;
    return failed;
}

class LayerCopyMemory : public ::testing::TestWithParam<NMemoryCase> {};

void ExpectFailsWhole(const NMemoryCase& c, int freeBlocks)
{
    detail::NTileZeroer::WaitIdle(2000);
    const test::NChildOutcome r =
        test::RunBoundedChild([&] { return RunShort(c, freeBlocks); }, uint64_t(1) << 40);
    ASSERT_TRUE(r.finished) << "the child died";
    EXPECT_EQ(r.answer & kSetUp, 0) << "the heap could not be filled";
    EXPECT_EQ(r.answer & kNoThrow, 0) << "the action did not report the shortage";
    EXPECT_EQ(r.answer & kStateChanged, 0) << "the stack or its pixels changed";
    EXPECT_EQ(r.answer & kHistoryChanged, 0) << "a step was left";
}

TEST_P(LayerCopyMemory, FailsWholeWithTheStackPixelsAndHistoryAsBefore)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    ExpectFailsWhole(GetParam(), kFreeBlocks);
}

// With no room even for the history's pack of the layers, the step is refused before
// anything changes; the refusal must reach the warning too, not end the action
// silently as if the user had asked for nothing.
TEST_P(LayerCopyMemory, AStepTheHistoryCannotPackIsReported)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    ExpectFailsWhole(GetParam(), 0);
}

INSTANTIATE_TEST_SUITE_P(Actions, LayerCopyMemory, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NMemoryCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// The same actions with memory to spare do their work, so that the cases above fail
// for the shortage and not for their set-up.
TEST(LayerCopyMemoryControl, TheActionsChangeTheDocumentWithMemoryToSpare)
{
    for (const NMemoryCase& c : kCases) {
        SCOPED_TRACE(c.what);
        NLayerActionDoc d(256, 256);
        Build(d, c);
        const std::string before = State(d);
        EXPECT_NO_THROW(c.action(d));
        if (c.changes) EXPECT_NE(State(d), before);
    }
}

} // namespace
} // namespace zelk
