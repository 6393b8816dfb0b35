// The canvas-wide edits when memory runs out midway. An Image Size to a size the
// memory left could not hold emptied the layer (the canvas took the new size, the
// pixels were gone) and kept the step, so a save wrote a blank picture. Each edit now
// fails whole: the document and its history as before, and the shortage noted for the
// window's warning.
//
// Memory runs out for real: each case runs in a forked child whose address space is
// limited and then filled, so that only a few blocks are left when the edit starts.
#include "_vazav/edit/edit_canvas.h"
#include "_vazav/edit/edit_layer_flip.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"
#include "tests/zelk/codec/bounded_child.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/tile_pool.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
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
    // What the filled heap leaves, in blocks of 64 KiB.
    int freeBlocks = kFreeBlocks;
};

// Room for the history's pack, not for a copy of the layer's tiles.
constexpr int kNoCopy = 40;

const NMemoryCase kCases[] = {
    {"image size twice as large",
     [](NLayerActionDoc& d) { EventCanvasResample(d, 2 * kSide, 2 * kSide, 600, nullptr); }},
    {"image size twice as large, timed",
     [](NLayerActionDoc& d) {
         unsigned long undoMs = 0, resampleMs = 0;
         EventCanvasResample(d, 2 * kSide, 2 * kSide, 600, undoMs, resampleMs, nullptr, "Resolution");
     }},
    {"canvas size twice as large, outside dropped",
     [](NLayerActionDoc& d) { EventCanvasResize(d, 4, 2 * kSide + 3, 2 * kSide + 3, true, nullptr); },
     kNoCopy},
    {"canvas size twice as large, outside kept",
     [](NLayerActionDoc& d) { EventCanvasResize(d, 4, 2 * kSide + 3, 2 * kSide + 3, false, nullptr); },
     kNoCopy},
    {"layer turned by 30 degrees", [](NLayerActionDoc& d) { EventLayerRotateDeg(d, 30, true, nullptr); },
     kNoCopy},
};

// What the child answers: the bits of the checks that failed.
enum : int { kStateChanged = 1, kHistoryChanged = 2, kNotNoted = 4, kSetUp = 8 };

struct NEditDoc {
    NLayerActionDoc d{kSide, kSide};
    NEditDoc()
    {
        d.Stack("a");
        PaintEveryTile(d.N('a'));
        d.Select("a");
    }
};

// The document after the edit with memory to spare.
std::string EditedWithRoom(const NMemoryCase& c)
{
    NEditDoc doc;
    c.edit(doc.d);
    return test::DocState(doc.d.e);
}

// Short of memory the edit either fails whole (the document and its history as before,
// the shortage noted) or, where it found the room it needed, is done whole (the
// document as with memory to spare, one step more): never half done.
int RunShort(const NMemoryCase& c, const std::string& edited)
{
    NSetMultiThread(false);
    NEditDoc doc;
    NLayerActionDoc& d = doc.d;
    const std::string before = test::DocState(d.e);
    const int steps = d.h.Count();
    // The pool's kept tiles would serve the edit without the heap: they are taken first.
    CImageTile<CImage32> drain;
    if (!test::TakeKeptTiles(drain)) return kSetUp;
    std::vector<void*> balloon;
    if (!test::ShortOfMemory(balloon, int64_t(16) << 20, c.freeBlocks)) return kSetUp;
    const uint64_t noted = MemoryShortNoted();
    int failed = 0;
    bool threw = false;
    try {
        c.edit(d);
    } catch (const std::bad_alloc&) {
        // The window tells a shortage thrown as it tells one noted.
        threw = true;
    }
    const bool told = threw || MemoryShortNoted() != noted;
    test::FreeBalloon(balloon);
    const std::string after = test::DocState(d.e);
    if (after == edited && after != before) return d.h.Count() == steps + 1 ? 0 : kHistoryChanged;
    if (after != before) failed |= kStateChanged;
    if (d.h.Count() != steps) failed |= kHistoryChanged;
    if (!told) failed |= kNotNoted;
    return failed;
}

class ResampleMemory : public ::testing::TestWithParam<NMemoryCase> {};

TEST_P(ResampleMemory, FailsWholeWithTheDocumentAndHistoryAsBefore)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    const std::string edited = EditedWithRoom(GetParam());
    detail::NTileZeroer::WaitIdle(2000);
    const test::NChildOutcome r =
        test::RunBoundedChild([&] { return RunShort(GetParam(), edited); }, uint64_t(1) << 40);
    ASSERT_TRUE(r.finished) << "the child died";
    EXPECT_EQ(r.answer & kSetUp, 0) << "the heap could not be filled";
    EXPECT_EQ(r.answer & kStateChanged, 0) << "the canvas or its pixels were left half edited";
    EXPECT_EQ(r.answer & kHistoryChanged, 0) << "the history does not match the document";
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
        NEditDoc doc;
        const std::string before = test::DocState(doc.d.e);
        c.edit(doc.d);
        EXPECT_NE(test::DocState(doc.d.e), before);
        EXPECT_EQ(doc.d.h.Count(), 1);
    }
}

// A layer's own trims, turn and move when memory refuses every allocation: each made its
// result in the place of the layer's image (a copy of it first, which memory refused),
// so the layer was left empty. Each now makes its result beside the image and leaves
// the image as it was, saying so.
struct NLayerCase {
    const char* what;
    std::function<bool(CVazavLayer&)> run;
};

const NLayerCase kLayerCases[] = {
    {"trim, outside dropped",
     [](CVazavLayer& l) {
         const NRECT r(3, 5, kSide + 7, kSide + 9);
         return l.Trim(&r, true);
     }},
    {"trim, outside kept",
     [](CVazavLayer& l) {
         const NRECT r(3, 5, kSide + 7, kSide + 9);
         return l.Trim(&r, false);
     }},
    {"turn by 30 degrees", [](CVazavLayer& l) { return l.Rotate(M_PI / 6, 0, nullptr); }},
    {"move by (5, 3)", [](CVazavLayer& l) { return l.Move(5, 3); }},
};

int RunLayerShort(const NLayerCase& c)
{
    NSetMultiThread(false);
    NEditDoc doc;
    CVazavLayer& layer = *doc.d.N('a');
    const std::string before = test::DocState(doc.d.e);
    CImageTile<CImage32> drain;
    std::vector<void*> balloon;
    if (!test::NoMemoryLeft(drain, balloon)) return kSetUp;
    const uint64_t noted = MemoryShortNoted();
    bool done = true, threw = false;
    try {
        done = c.run(layer);
    } catch (const std::bad_alloc&) {
        // The window tells a shortage thrown as it tells one noted.
        done = false;
        threw = true;
    }
    const bool told = threw || MemoryShortNoted() != noted;
    test::FreeBalloon(balloon);
    int failed = 0;
    if (test::DocState(doc.d.e) != before) failed |= kStateChanged;
    if (done) failed |= kHistoryChanged; // said done without its image
    if (!told) failed |= kNotNoted;
    return failed;
}

TEST(LayerGeometryMemory, ALayerWhoseResultMemoryRefusesKeepsItsPixelsAndSaysSo)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    for (const NLayerCase& c : kLayerCases) {
        SCOPED_TRACE(c.what);
        detail::NTileZeroer::WaitIdle(2000);
        const test::NChildOutcome r =
            test::RunBoundedChild([&] { return RunLayerShort(c); }, uint64_t(1) << 40);
        ASSERT_TRUE(r.finished) << "the child died";
        EXPECT_EQ(r.answer & kSetUp, 0) << "the heap could not be filled";
        EXPECT_EQ(r.answer & kStateChanged, 0) << "the layer's pixels changed";
        EXPECT_EQ(r.answer & kHistoryChanged, 0) << "it said it was done";
        EXPECT_EQ(r.answer & kNotNoted, 0) << "the shortage was not noted for the warning";
    }
}

} // namespace
} // namespace zelk
