// A resize into a tiled image that memory refuses a tile. The serial resize went on
// through every row and asked for a tile again at every pixel of its colour, and the
// area-coverage resize asked for every other tile of the rectangle, so that an Image
// Size the memory could not hold kept its worker running for minutes after the
// shortage, taking whatever the window freed for its progress and its warning. Each now
// stops at the first tile refused and says it failed.
//
// Memory runs out for real: each case runs in a forked child whose address space is
// limited and then filled but for a block or two.
#include "tests/zelk/codec/bounded_child.h"
#include "tests/zelk/core/image_sample_util.h"
#include "zelk/blend/stretch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

namespace stretch_memory_test {

using namespace zelk;

namespace {

constexpr int kSource = 128;

struct NStretchCase {
    const char* what;
    TStretchType type;
    // The destination's side; a whole multiple of the source turns coverage into the
    // serial nearest resize.
    int side;
};

const NStretchCase kCases[] = {
    {"nearest, serial", STRETCH_NEAREST, 1024},
    {"bilinear, serial", STRETCH_BILINEAR, 1000},
    {"coverage by a whole multiple, serial", STRETCH_COVER, 1024},
    {"coverage, one tile at a time", STRETCH_COVER, 1000},
};

// What the filled heap leaves, in blocks of 64 KiB: fewer than the tiles of one row of
// the destination's tiles.
constexpr int kFreeBlocks = 2;

// Rows reported through the progress.
std::atomic<int> gRows{0};

bool CountRows(CCallbackInfo)
{
    gRows.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// What the child answers: the bits of the checks that failed.
enum : int { kSaidDone = 1, kAskedAgain = 2, kWentOn = 4, kSetUp = 8 };

int RunShort(const NStretchCase& c)
{
    NSetMultiThread(false);
    CImage32 plain;
    test::FillPattern(plain, kSource, kSource, 7);
    CImageTile<CImage32> src, dst;
    if (!src.Copy(&plain) || !dst.Resize(c.side, c.side)) return kSetUp;
    // The pool's kept tiles would serve the resize without the heap: they are taken
    // first. The heap keeps room for a first tile or two and the resize's own lists.
    CImageTile<CImage32> drain;
    if (!test::TakeKeptTiles(drain)) return kSetUp;
    std::vector<void*> balloon;
    if (!test::ShortOfMemory(balloon, int64_t(16) << 20, kFreeBlocks)) return kSetUp;
    gRows.store(0);
    bool done = false;
    try {
        done = Stretch32Tile(&dst, &src, 0, 0, c.side, c.side, c.type, &CountRows);
    } catch (const std::bad_alloc&) {
        // A shortage thrown is told by the window as one noted.
    }
    const uint64_t refused = dst.TilesRefused();
    test::FreeBalloon(balloon);
    int failed = 0;
    if (done) failed |= kSaidDone;
    if (refused > 1) failed |= kAskedAgain;
    if (gRows.load() > 1) failed |= kWentOn;
    return failed;
}

TEST(StretchMemory, AResizeStopsAtTheFirstTileMemoryRefuses)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    for (const NStretchCase& c : kCases) {
        SCOPED_TRACE(c.what);
        detail::NTileZeroer::WaitIdle(2000);
        const test::NChildOutcome r = test::RunBoundedChild([&] { return RunShort(c); }, uint64_t(1) << 40);
        ASSERT_TRUE(r.finished) << "the child died";
        EXPECT_EQ(r.answer & kSetUp, 0) << "the heap could not be filled";
        EXPECT_EQ(r.answer & kSaidDone, 0) << "it said a resize short of tiles was done";
        EXPECT_EQ(r.answer & kAskedAgain, 0) << "it asked for tiles again after one was refused";
        EXPECT_EQ(r.answer & kWentOn, 0) << "it went on through the rows after the shortage";
    }
}

// With memory to spare the same resizes are done whole, so that the case above fails
// for the shortage and not for its set-up.
TEST(StretchMemoryControl, TheResizesAreDoneWithMemoryToSpare)
{
    for (const NStretchCase& c : kCases) {
        SCOPED_TRACE(c.what);
        CImage32 plain;
        test::FillPattern(plain, kSource, kSource, 7);
        CImageTile<CImage32> src, dst;
        ASSERT_TRUE(src.Copy(&plain));
        ASSERT_TRUE(dst.Resize(c.side, c.side));
        EXPECT_TRUE(Stretch32Tile(&dst, &src, 0, 0, c.side, c.side, c.type, nullptr));
        EXPECT_EQ(dst.TilesRefused(), 0u);
    }
}

} // namespace
} // namespace stretch_memory_test
