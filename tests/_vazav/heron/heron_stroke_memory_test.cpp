// A stroke whose release runs out of memory, on the calling thread and on the brush
// input thread: the release still lets go of the canvas (no button left down, no
// stroke left open, the worker's queue handed back), what the stroke drew stays in
// the layer, the shortage is told, and once memory is back the next stroke draws and
// records its step as any other.
//
// Memory runs out for real: each case runs in a forked child whose address space is
// limited and then filled, just before the release reaches the canvas; on the brush
// thread the heap is filled from the worker itself, whose allocations would otherwise
// come from an arena of its own.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "tests/_vazav/heron/thread/heron_thread_fixture.h"
#include "tests/zelk/codec/bounded_child.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/tile_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <new>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace zelk {
namespace {

constexpr int kSide = 1024;

// The alpha of every pixel of the layer's image, row by row.
std::vector<uint8_t> Alpha(const CImageTile<CImage32>& img)
{
    std::vector<uint8_t> out(size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int col = x / IMAGE_TILE_SIZE, row = y / IMAGE_TILE_SIZE;
            const CImage32* tile = img.Tile(col, row);
            const uint32_t v = tile ? tile->PixelAddress(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE)->argb
                                    : img.TileColor(col, row).argb;
            out[size_t(y) * kSide + size_t(x)] = uint8_t(v >> 24);
        }
    return out;
}

// What the child answers: the bits of the checks that failed.
enum : int {
    kSetUp = 1,
    kNoShortage = 2,
    kStillPressed = 4,
    kQueueKept = 8,
    kInkLost = 16,
    kNextStrokeWrong = 32,
};

// A long pen line back and forth across the canvas from height y down, its release
// not sent: its points are many, so that the release's own copies of them are large.
void PressAndDraw(test::NThreadCanvas& f, double y)
{
    f.t.OnTouchPress(100, y, 1, -1, HeronCanvas::TouchMouse);
    for (int i = 1; i <= 3200; ++i) {
        const int along = i % 800, run = i / 800;
        const double x = run % 2 ? 900 - along : 100 + along;
        f.t.OnTouchMove(x, y + 20 * run + (along % 40) * 0.25, 1, -1, HeronCanvas::TouchMouse);
    }
}

// Every queued event run (a pressed stroke keeps its queue, so Drain would not end).
bool AllRun(test::NThreadCanvas& f)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (f.t.QueueIndex() < f.t.QueueSize())
        if (std::chrono::steady_clock::now() > end)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

int ReleaseShort(bool threaded)
{
    NSetMultiThread(false);
    test::NThreadCanvas f(kSide, kSide, threaded);
    f.PrimeBrush();
    if (!threaded) f.m.System()->SetEventThread(false);
    CVazavLayer* layer = f.c->Core()->ActiveLayer();
    if (!layer || layer->Type() != Layer32Bpp) return kSetUp;
    PressAndDraw(f, 100);
    f.t.OnTouchRelease(900, 100, 0, -1, HeronCanvas::TouchMouse);
    if (!f.Drain()) return kSetUp;
    f.now += HeronCanvas::MOUSE_BLOCK_MS;
    PressAndDraw(f, 300);
    if (threaded && !AllRun(f)) return kSetUp;
    const std::vector<uint8_t> before = Alpha(layer->Img32());
    if (before == std::vector<uint8_t>(before.size(), 0)) return kSetUp;
    const uint64_t told = MemoryShortNoted();

    // The tiles the pool keeps would serve without the heap: they are taken first.
    CImageTile<CImage32> drain;
    if (!drain.Resize(4096, 4096)) return kSetUp;
    const NRECT all(0, 0, 4096, 4096);
    drain.TileAllocRect(&all);
    std::vector<void*> balloon;
    bool filled = false, thrown = false;
    if (threaded) {
        f.t.SetPassHook([&] {
            if (filled) return;
            filled = test::ShortOfMemory(balloon, int64_t(16) << 20, 0);
            test::FillCrumbs(balloon);
        });
        f.t.OnTouchRelease(900, 300, 0, -1, HeronCanvas::TouchMouse);
        if (!f.Drain()) {
            test::FreeBalloon(balloon);
            return kQueueKept;
        }
        f.t.SetPassHook(nullptr);
    } else {
        filled = test::ShortOfMemory(balloon, int64_t(16) << 20, 0);
        test::FillCrumbs(balloon);
        try {
            f.t.OnTouchRelease(900, 300, 0, -1, HeronCanvas::TouchMouse);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
    }
    test::FreeBalloon(balloon);
    if (!filled) return kSetUp;

    int failed = 0;
    if (!thrown && MemoryShortNoted() == told) failed |= kNoShortage;
    if (f.c->MouseDown() || f.c->Brushing() || f.t.Brushing()) failed |= kStillPressed;
    if (f.c->GuiRefused() || f.t.Processing()) failed |= kQueueKept;
    const std::vector<uint8_t> after = Alpha(layer->Img32());
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] < before[i]) {
            failed |= kInkLost;
            break;
        }

    // Memory back: a stroke of its own, drawn and recorded.
    f.now += HeronCanvas::MOUSE_BLOCK_MS;
    const int stepsBefore = f.c->Data()->Undo()->Count();
    PressAndDraw(f, 600);
    f.t.OnTouchRelease(900, 600, 0, -1, HeronCanvas::TouchMouse);
    if (!f.Drain()) return failed | kQueueKept;
    const std::vector<uint8_t> next = Alpha(layer->Img32());
    bool drew = false, kept = true;
    for (size_t i = 0; i < next.size(); ++i) {
        drew = drew || (i / kSide >= 550 && next[i] > after[i]);
        kept = kept && (i / kSide >= 550 || next[i] == after[i]);
    }
    if (!drew || !kept || f.c->MouseDown() || f.c->Brushing() ||
        f.c->Data()->Undo()->Count() != stepsBefore + 1)
        failed |= kNextStrokeWrong;
    return failed;
}

struct NReleaseCase {
    const char* name;
    bool threaded;
};

void PrintTo(const NReleaseCase& c, std::ostream* os) { *os << c.name; }

class StrokeMemory : public ::testing::TestWithParam<NReleaseCase> {};

TEST_P(StrokeMemory, AReleaseThatRunsOutOfMemoryLetsGoOfTheCanvasAndKeepsTheInk)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    detail::NTileZeroer::WaitIdle(2000);
    const bool threaded = GetParam().threaded;
    const test::NChildOutcome r =
        test::RunBoundedChild([threaded] { return ReleaseShort(threaded); }, uint64_t(1) << 40);
    ASSERT_TRUE(r.finished) << "the child died";
    EXPECT_EQ(r.answer & kSetUp, 0) << "the canvas, the strokes or the heap could not be set up";
    EXPECT_EQ(r.answer & kNoShortage, 0) << "the release met no shortage, or it went untold";
    EXPECT_EQ(r.answer & kStillPressed, 0) << "a button or the stroke stayed down after the release";
    EXPECT_EQ(r.answer & kQueueKept, 0) << "the brush thread kept the canvas";
    EXPECT_EQ(r.answer & kInkLost, 0) << "the release took back ink the stroke had drawn";
    EXPECT_EQ(r.answer & kNextStrokeWrong, 0) << "the next stroke did not draw, or left no step of its own";
}

INSTANTIATE_TEST_SUITE_P(Roads, StrokeMemory,
                         ::testing::Values(NReleaseCase{"CallingThread", false},
                                           NReleaseCase{"BrushThread", true}),
                         [](const ::testing::TestParamInfo<NReleaseCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace zelk
