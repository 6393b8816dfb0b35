// A pen that stops moving with its button still down: the window's next frames draw
// and show everything the stroke's points allow, whichever road the stroke takes.
#include "_vazav/event/event_brush.h"
#include "_vazav/event/vazav_event.h"
#include "tests/_vazav/heron/thread/tiled_equal.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "zelk/core/libzelk_sys.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace widget_canvas_pen_rest_test {
namespace {

using canvas_test::CanvasFixture;

// A clock that moves only when told: by step on every reading.
std::atomic<uint64_t> g_clock{1000000};
std::atomic<uint64_t> g_step{0};
uint64_t SteppedTick() { return g_clock.fetch_add(g_step.load()); }

struct NRestCase {
    const char* name;
    bool threaded;
    // The press's pass takes longer than a pass may before later passes are throttled.
    bool slowPass;
    // The brush thread runs the moves only after the window's frames meanwhile passed.
    bool workerBehind;
};

std::string RestName(const ::testing::TestParamInfo<NRestCase>& info) { return info.param.name; }
void PrintTo(const NRestCase& c, std::ostream* os) { *os << c.name; }

class CanvasPenRest : public CanvasFixture, public ::testing::WithParamInterface<NRestCase> {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        g_clock = 1000000;
        g_step = 0;
        zelk::NSetTickSource(&SteppedTick);
    }
    void TearDown() override
    {
        zelk::NSetTickSource(nullptr);
        CanvasFixture::TearDown();
    }

    static constexpr int kSide = 256, kMoves = 12;

    void Press() { Mouse(QEvent::MouseButtonPress, 40, 60, Qt::MouseEventNotSynthesized); }
    void Moves()
    {
        for (int i = 1; i <= kMoves; ++i)
            Mouse(QEvent::MouseMove, 40 + 160.0 * i / kMoves, 60 + 120.0 * i / kMoves,
                  Qt::MouseEventNotSynthesized);
    }
    void Release()
    {
        Mouse(QEvent::MouseButtonRelease, 200, 180, Qt::MouseEventNotSynthesized);
        Drain();
    }

    // The event loop for ms, as a window idles between frames.
    static void Spin(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Until the brush thread has run the first count events to their end, bounded. The
    // queue's index moves past an event only once it ran whole (the count of events
    // begun moves first), and the queue is kept while the button is down.
    void WaitExecuted(uint64_t count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (window->Thread()->QueueIndex() < count && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_GE(window->Thread()->QueueIndex(), count);
    }

    zelk::CImage32 Picture()
    {
        zelk::CImage32 out;
        C().CopyViewImage(zelk::NRECT(0, 0, kSide, kSide), out);
        return out;
    }
};

bool SamePicture(const zelk::CImage32& a, const zelk::CImage32& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Width() == 0) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelGet(x, y).argb != b.PixelGet(x, y).argb) return false;
    return true;
}

// The stroke rests after its moves: within a few frames the layer holds every dab the
// same moves draw with a pass and a redraw per event, and the window shows them.
TEST_P(CanvasPenRest, RestingPenLeavesNoPointUndrawnOrUnshown)
{
    const NRestCase k = GetParam();

    // What the engine draws for these points: the direct road, each move shown at once.
    zelk::HM()->System()->SetEventThread(false);
    Open(kSide);
    ASSERT_TRUE(C().SetFramePaced(false));
    Press();
    Moves();
    zelk::CImageTile<zelk::CImage32> drawn;
    drawn.Copy(Layer().Img32());
    const zelk::CImage32 shown = Picture();
    Release();
    window.reset();

    g_clock = 1000000;
    zelk::HM()->System()->SetEventThread(k.threaded);
    Open(kSide);
    ASSERT_TRUE(C().FramePaced());
    zelk::CImageTile<zelk::CImage32> untouched;
    untouched.Copy(Layer().Img32());
    if (k.slowPass) g_step = 60;
    Press();
    if (k.threaded) WaitExecuted(1);
    g_step = 0;
    if (k.slowPass) ASSERT_TRUE(C().Event()->Brush()->DelayUpdate());
    if (k.workerBehind) window->Thread()->SetPause(true);
    Moves();
    if (k.workerBehind) {
        Spin(50);
        window->Thread()->SetPause(false);
    }
    // No input from here on; a loaded machine gets a few frames' time.
    Spin(80);

    EXPECT_FALSE(zelk::test::TiledEqual(untouched, Layer().Img32()));
    EXPECT_TRUE(zelk::test::TiledEqual(drawn, Layer().Img32()));
    EXPECT_TRUE(SamePicture(shown, Picture()));
    if (k.threaded) EXPECT_TRUE(window->Thread()->Processing());
    Release();
    EXPECT_EQ(C().Data()->Undo()->Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Roads, CanvasPenRest,
                         ::testing::Values(NRestCase{"Direct", false, false, false},
                                           NRestCase{"DirectSlowPass", false, true, false},
                                           NRestCase{"Threaded", true, false, false},
                                           NRestCase{"ThreadedSlowPass", true, true, false},
                                           NRestCase{"ThreadedBehind", true, false, true},
                                           NRestCase{"ThreadedBehindSlowPass", true, true, true}),
                         RestName);

} // namespace
} // namespace widget_canvas_pen_rest_test
