// Strokes under a shortage of memory. A stroke whose release runs out of memory, on
// the calling thread and on the brush input thread: the release still lets go of the
// canvas (no button left down, no stroke left open, the worker's queue handed back),
// what the stroke drew stays in the layer, no preview is left to be drawn over the
// canvas, the shortage is told, and once memory is back the next stroke draws and
// records its step as any other. And strokes over the
// working copies a shortage left behind (a release that ran out before it synced
// them, a layer chosen while memory refused cells of its copy): drawn once memory is
// back they keep the ink before them and their undo takes back only themselves;
// while memory still refuses the copies, none begins.
//
// Memory runs out for real: each case runs in a forked child whose address space is
// limited and then filled; on the brush thread the heap is filled from the worker
// itself, whose allocations would otherwise come from an arena of its own.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_gradient.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "tests/_vazav/heron/thread/heron_thread_fixture.h"
#include "tests/zelk/codec/bounded_child.h"
#include "zelk/core/draw_view.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/tile_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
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
    kPreviewLeft = 64,
};

// A long pen line back and forth across the canvas from height y down, its release
// not sent: its points are many, so that the release's own copies of them are large.
void PressAndDraw(test::NThreadCanvas& f, double y, int moves = 3200)
{
    f.t.OnTouchPress(100, y, 1, -1, HeronCanvas::TouchMouse);
    for (int i = 1; i <= moves; ++i) {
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
    // A preview queued over the canvas, as a straight line's is while it is dragged.
    CViewDraw::Line(100, 300, 900, 300);

    // The tiles the pool keeps would serve without the heap: they are taken first.
    CImageTile<CImage32> drain;
    if (!test::TakeKeptTiles(drain)) return kSetUp;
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
    if (ViewDrawCommand()->Size() != 0) failed |= kPreviewLeft;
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

// Strokes over copies that memory left behind, drawn once memory is back: the
// copies are the next stroke's base and its step's source, and still held cells as
// they were before the last stroke, or empty ones.
enum : int {
    kCopySetUp = 1,
    kNoCopyShortage = 2,
    kFirstStrokeLost = 4,
    kUndoWrong = 8,
    kShortStrokeDrew = 16
};

// How the copies fell behind.
enum TShortEnd : int {
    // A long stroke's release ran out of memory before it synced the copy.
    ShortEndThrown,
    // The layer was chosen again while memory refused cells of its copy.
    ShortLayerChosen,
};

// What is drawn over the first stroke once memory is back.
enum TNextEdit : int { NextStroke, NextGradient };

int StrokeAfterShortCopy(TShortEnd how, TNextEdit next)
{
    NSetMultiThread(false);
    test::NThreadCanvas f(kSide, kSide, false);
    f.PrimeBrush();
    f.m.System()->SetEventThread(false);
    CVazavEngine& core = *f.c->Core();
    CVazavLayer* layer = core.ActiveLayer();
    if (!layer || layer->Type() != Layer32Bpp) return kCopySetUp;
    CVazavLayer* other = nullptr;
    if (how == ShortLayerChosen) {
        int index = -1;
        other = core.AppendLayer(&index);
        if (!other) return kCopySetUp;
        other->Initialize(Layer32Bpp, kSide, kSide, &core);
        other->SetID(42);
        core.SetActiveByID(layer->ID());
        if (core.ActiveLayer() != layer) return kCopySetUp;
    }
    PressAndDraw(f, 100);
    if (how == ShortLayerChosen) {
        f.t.OnTouchRelease(900, 100, 0, -1, HeronCanvas::TouchMouse);
        core.SetActiveByID(other->ID());
        if (core.ActiveLayer() != other) return kCopySetUp;
    }
    CImageTile<CImage32> drain;
    if (!test::TakeKeptTiles(drain)) return kCopySetUp;
    const std::vector<uint8_t> held = Alpha(layer->Img32());
    // Less than a tile, in one piece once freed.
    std::vector<void*> room;
    for (int k = 0; k < 96; ++k) room.push_back(std::malloc(512));
    std::vector<void*> balloon;
    const bool filled = test::ShortOfMemory(balloon, int64_t(16) << 20, 0);
    try {
        if (how == ShortEndThrown)
            f.t.OnTouchRelease(900, 100, 0, -1, HeronCanvas::TouchMouse);
        else
            core.SetActiveByID(layer->ID());
    } catch (const std::bad_alloc&) {
        // Told by the window; the stroke is over all the same.
    }
    const bool whole = core.CopyWhole();
    bool began = false;
    if (how == ShortLayerChosen) {
        // A stroke while memory still refuses the copies does not begin. Room for the
        // press's small allocations, none for a tile.
        test::FillCrumbs(balloon);
        test::FreeBalloon(room);
        f.now += HeronCanvas::MOUSE_BLOCK_MS;
        try {
            f.t.OnTouchPress(120, 60, 1, -1, HeronCanvas::TouchMouse);
            began = f.c->Brushing();
            for (int i = 1; i <= 50; ++i)
                f.t.OnTouchMove(120 + 8 * i, 60 + 3 * i, 1, -1, HeronCanvas::TouchMouse);
            f.t.OnTouchRelease(520, 210, 0, -1, HeronCanvas::TouchMouse);
        } catch (const std::bad_alloc&) {
        }
    }
    test::FreeBalloon(balloon);
    test::FreeBalloon(room);
    if (!filled || f.c->MouseDown() || core.ActiveLayer() != layer) return kCopySetUp;
    if (whole) return kNoCopyShortage;
    int failed = 0;
    if (how == ShortLayerChosen && (began || Alpha(layer->Img32()) != held)) failed |= kShortStrokeDrew;

    const std::vector<uint8_t> first = Alpha(layer->Img32());
    f.now += HeronCanvas::MOUSE_BLOCK_MS;
    const int steps = f.c->Data()->Undo()->Count();
    if (next == NextStroke) {
        // Over the first stroke's lines, where its cells have tiles the copy lacks.
        f.t.OnTouchPress(120, 60, 1, -1, HeronCanvas::TouchMouse);
        for (int i = 1; i <= 400; ++i)
            f.t.OnTouchMove(120 + 2 * i, 60 + (i % 100) * 1.5, 1, -1, HeronCanvas::TouchMouse);
        f.t.OnTouchRelease(920, 200, 0, -1, HeronCanvas::TouchMouse);
    } else {
        // From the colour to transparent across the whole layer: it only adds ink.
        f.m.Control()->gradColor = GradColorTransFg;
        f.c->RunEdit([](CVazavEditContext& e) { EventFillGrad(e, 0.5, 0.5, kSide - 0.5, 0.5, nullptr); });
    }
    const std::vector<uint8_t> second = Alpha(layer->Img32());
    for (size_t i = 0; i < second.size(); ++i)
        if (second[i] < first[i]) {
            failed |= kFirstStrokeLost;
            break;
        }
    if (f.c->Data()->Undo()->Count() == steps + 1) {
        f.now += HeronCanvas::MOUSE_BLOCK_MS;
        f.c->OnUndo();
        if (Alpha(layer->Img32()) != first) failed |= kUndoWrong;
    } else {
        failed |= kUndoWrong;
    }
    return failed;
}

struct NShortEndCase {
    const char* name;
    TShortEnd how;
    TNextEdit next;
};

void PrintTo(const NShortEndCase& c, std::ostream* os) { *os << c.name; }

class StrokeAfterShortEnd : public ::testing::TestWithParam<NShortEndCase> {};

TEST_P(StrokeAfterShortEnd, KeepsTheStrokeBeforeAndItsUndoTakesOnlyItself)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    detail::NTileZeroer::WaitIdle(2000);
    const NShortEndCase k = GetParam();
    const test::NChildOutcome r =
        test::RunBoundedChild([k] { return StrokeAfterShortCopy(k.how, k.next); }, uint64_t(1) << 40);
    ASSERT_TRUE(r.finished) << "the child died";
    EXPECT_EQ(r.answer & kCopySetUp, 0) << "the canvas, the stroke or the heap could not be set up";
    EXPECT_EQ(r.answer & kNoCopyShortage, 0) << "the copies came out whole: memory ran short too late";
    EXPECT_EQ(r.answer & kFirstStrokeLost, 0) << "the edit over the first stroke wiped ink of it";
    EXPECT_EQ(r.answer & kUndoWrong, 0)
        << "undoing the edit did not give the layer back as the first stroke left it";
    EXPECT_EQ(r.answer & kShortStrokeDrew, 0) << "a stroke began over copies memory still refused";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, StrokeAfterShortEnd,
    ::testing::Values(NShortEndCase{"EndThrown", ShortEndThrown, NextStroke},
                      NShortEndCase{"LayerChosen", ShortLayerChosen, NextStroke},
                      NShortEndCase{"LayerChosenThenGradient", ShortLayerChosen, NextGradient}),
    [](const ::testing::TestParamInfo<NShortEndCase>& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(r.answer & kPreviewLeft, 0) << "the release left its preview to be drawn over the canvas";
}

INSTANTIATE_TEST_SUITE_P(Roads, StrokeMemory,
                         ::testing::Values(NReleaseCase{"CallingThread", false},
                                           NReleaseCase{"BrushThread", true}),
                         [](const ::testing::TestParamInfo<NReleaseCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace zelk
