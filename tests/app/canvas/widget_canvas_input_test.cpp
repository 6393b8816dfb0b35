// Pen, mouse and key input of the canvas window, sent through the application as the
// window system would deliver it.
#include "_vazav/heron/heron_bench.h"
#include "bench/stroke_file.h"
#include "tests/_vazav/heron/thread/tiled_equal.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "zelk/core/libzelk_sys.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <atomic>
#include <cmath>
#include <limits>

namespace canvas_test {
namespace {

class CanvasInput : public CanvasFixture {};

// A horizontal pen line across a 256-pixel canvas whose pressure ramps from 0.1 to 1:
// the ink is thin where the pen was light and thick where it pressed.
TEST_F(CanvasInput, PenLineWidthFollowsThePressureRamp)
{
    Open(256, 256, 24);
    const int n = 120;
    for (int i = 0; i <= n; ++i) {
        double x, y;
        ImageToClient(20 + 216.0 * i / n, 128, x, y);
        const double p = i == n ? 0.0 : 0.1 + 0.9 * i / (n - 1);
        Tablet(QEvent::TabletMove, x, y, p);
    }
    Drain();
    EXPECT_FALSE(window->StylusDown());
    const int light = InkHeight(Layer().Img32(), 40, 256);
    const int heavy = InkHeight(Layer().Img32(), 220, 256);
    EXPECT_GT(light, 0);
    EXPECT_GT(heavy, light + 8) << "light " << light << " heavy " << heavy;
    EXPECT_EQ(C().Data()->Undo()->Count(), 1);
}

// With pressure switched off in the brush control the same ramp draws one width.
TEST_F(CanvasInput, PressureOffDrawsTheRampAtFullWidth)
{
    Open(256, 256, 24);
    zelk::HM()->Control()->pressure = false;
    const int n = 120;
    for (int i = 0; i <= n; ++i) {
        double x, y;
        ImageToClient(20 + 216.0 * i / n, 128, x, y);
        Tablet(QEvent::TabletMove, x, y, i == n ? 0.0 : 0.1 + 0.9 * i / (n - 1));
    }
    Drain();
    zelk::HM()->Control()->pressure = true;
    const int light = InkHeight(Layer().Img32(), 60, 256);
    const int heavy = InkHeight(Layer().Img32(), 200, 256);
    EXPECT_GT(light, 16);
    EXPECT_NEAR(light, heavy, 1);
}

// The pressure edge detector: (pressures sent, stylus-down state after each).
struct NEdgeCase {
    const char* name;
    std::vector<double> pressures;
    std::vector<bool> down;
    int undoSteps;
};

class CanvasEdge : public CanvasFixture, public ::testing::WithParamInterface<NEdgeCase> {};

TEST_P(CanvasEdge, PressureEdgesStartAndEndTheStroke)
{
    const NEdgeCase& k = GetParam();
    Open(128);
    ASSERT_EQ(k.pressures.size(), k.down.size());
    for (size_t i = 0; i < k.pressures.size(); ++i) {
        const double p = k.pressures[i];
        // A press event always reads as pressure 0, whatever the pen says.
        const bool press = std::isnan(p) ? false : p == -2;
        Tablet(press ? QEvent::TabletPress : QEvent::TabletMove, 30 + 4 * double(i), 60, press ? 0.7 : p);
        EXPECT_EQ(window->StylusDown(), bool(k.down[i])) << k.name << " sample " << i;
    }
    if (window->StylusDown()) Tablet(QEvent::TabletMove, 90, 60, 0.0);
    Drain();
    EXPECT_FALSE(window->StylusDown());
    EXPECT_EQ(C().Data()->Undo()->Count(), k.undoSteps) << k.name;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// -2 stands for a tablet press event (its pressure is read as 0).
INSTANTIATE_TEST_SUITE_P(
    Table, CanvasEdge,
    ::testing::Values(
        NEdgeCase{"PressOnlyMoves", {-2, 0.0, 0.0}, {false, false, false}, 0},
        NEdgeCase{"FirstPressureStarts", {-2, 0.0, 0.5, 0.6, 0.0}, {false, false, true, true, false}, 1},
        NEdgeCase{"ZeroEndsTinyDoesNot", {0.4, 0.001, 1e-9, 0.0}, {true, true, true, false}, 1},
        NEdgeCase{"NegativeAndNaNHover", {-0.5, kNaN, 0.0}, {false, false, false}, 0},
        NEdgeCase{"NaNWhileDownMoves", {0.5, kNaN, 0.5, 0.0}, {true, true, true, false}, 1},
        NEdgeCase{"TwoStrokes", {0.5, 0.0, 0.5, 0.0}, {true, false, true, false}, 2}),
    [](const ::testing::TestParamInfo<NEdgeCase>& i) { return std::string(i.param.name); });

// "Use Mouse Coordinate": pen samples only move the shared tablet state; nothing is
// drawn by them.
TEST_F(CanvasInput, MouseCoordinatesLeavePenSamplesToTheTabletState)
{
    Open(128);
    host.coord = 1;
    for (int i = 0; i < 20; ++i) Tablet(QEvent::TabletMove, 20 + 4 * i, 64, 0.8);
    Tablet(QEvent::TabletMove, 100, 64, 0.0);
    Drain();
    EXPECT_EQ(C().Data()->Undo()->Count(), 0);
    EXPECT_FALSE(window->StylusDown());
    EXPECT_DOUBLE_EQ(zelk::HM()->Tablet()->x, 100);
    EXPECT_DOUBLE_EQ(zelk::HM()->Tablet()->pressure, 0.0);
    EXPECT_TRUE(zelk::HM()->Control()->forcePointerEvents);
    host.coord = 0;
}

// The mouse events Qt makes from pen events add nothing while tablet coordinates
// draw; the same events from a real mouse draw a stroke.
TEST_F(CanvasInput, SynthesizedMouseEventsAddNothing)
{
    for (Qt::MouseEventSource source :
         {Qt::MouseEventSynthesizedBySystem, Qt::MouseEventSynthesizedByQt,
          Qt::MouseEventSynthesizedByApplication, Qt::MouseEventNotSynthesized}) {
        Open(128);
        zelk::CImageTile<zelk::CImage32> before;
        before.Copy(Layer().Img32());
        Mouse(QEvent::MouseButtonPress, 20, 64, source);
        for (int i = 1; i < 20; ++i) Mouse(QEvent::MouseMove, 20 + 4 * i, 64, source);
        Mouse(QEvent::MouseButtonRelease, 100, 64, source);
        Drain();
        const bool real = source == Qt::MouseEventNotSynthesized;
        EXPECT_EQ(C().Data()->Undo()->Count(), real ? 1 : 0) << int(source);
        EXPECT_EQ(zelk::test::TiledEqual(before, Layer().Img32()), !real) << int(source);
        window.reset();
    }
}

// A right-button drag locks: the left release and a second press are dropped until
// the right button comes up; Escape also frees the lock.
TEST_F(CanvasInput, RightButtonLockDropsLeftReleaseAndSecondPress)
{
    Open(128);
    Mouse(QEvent::MouseButtonPress, 40, 40, Qt::MouseEventNotSynthesized, Qt::RightButton);
    EXPECT_TRUE(window->RightLock());
    Mouse(QEvent::MouseButtonPress, 50, 50, Qt::MouseEventNotSynthesized, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, 50, 50, Qt::MouseEventNotSynthesized, Qt::LeftButton);
    EXPECT_TRUE(window->RightLock());
    Mouse(QEvent::MouseButtonRelease, 40, 40, Qt::MouseEventNotSynthesized, Qt::RightButton);
    EXPECT_FALSE(window->RightLock());

    Mouse(QEvent::MouseButtonPress, 40, 40, Qt::MouseEventNotSynthesized, Qt::RightButton);
    ASSERT_TRUE(window->RightLock());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    window->onKeyPress(&esc);
    EXPECT_FALSE(window->RightLock());
    Mouse(QEvent::MouseButtonRelease, 40, 40, Qt::MouseEventNotSynthesized, Qt::RightButton);
    Drain();
}

// Keys: Control with ";" zooms in; ";" alone does not; auto-repeats are dropped.
TEST_F(CanvasInput, ControlSemicolonZoomsInAndSemicolonAloneDoesNot)
{
    Open(512, 128);
    const double z0 = C().View()->Info() ? 0 : 0;
    (void)z0;
    double x0, y0, x1, y1;
    ImageToClient(0, 0, x0, y0);
    ImageToClient(100, 0, x1, y1);
    const double before = x1 - x0;
    QKeyEvent semi(QEvent::KeyPress, Qt::Key_Semicolon, Qt::NoModifier, ";");
    window->onKeyPress(&semi);
    ImageToClient(0, 0, x0, y0);
    ImageToClient(100, 0, x1, y1);
    EXPECT_DOUBLE_EQ(x1 - x0, before);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Semicolon, Qt::NoModifier, ";");
    window->onKeyRelease(&release);

    zelk::KeyEventDown(Qt::Key_Control);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Semicolon, Qt::ControlModifier, ";", true);
    window->onKeyPress(&repeat);
    ImageToClient(0, 0, x0, y0);
    ImageToClient(100, 0, x1, y1);
    EXPECT_DOUBLE_EQ(x1 - x0, before) << "an auto-repeat is dropped";
    QKeyEvent ctrlSemi(QEvent::KeyPress, Qt::Key_Semicolon, Qt::ControlModifier, ";");
    window->onKeyPress(&ctrlSemi);
    zelk::KeyEventUp(Qt::Key_Control);
    ImageToClient(0, 0, x0, y0);
    ImageToClient(100, 0, x1, y1);
    EXPECT_GT(x1 - x0, before);
}

// Wheel: both deltas zero do nothing; with the inversion setting the same turn zooms
// the other way.
TEST_F(CanvasInput, WheelZeroIsNothingAndInversionTurnsTheZoom)
{
    Open(512, 128);
    auto scale = [&] {
        double x0, y0, x1, y1;
        ImageToClient(0, 0, x0, y0);
        ImageToClient(100, 0, x1, y1);
        return x1 - x0;
    };
    auto wheel = [&](int dy) {
        QWheelEvent e(QPointF(60, 60), QPointF(60, 60), QPoint(0, 0), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &e);
    };
    const double s0 = scale();
    wheel(0);
    EXPECT_DOUBLE_EQ(scale(), s0);
    wheel(120);
    const double s1 = scale();
    EXPECT_NE(s1, s0);
    window->onViewZoomAdjust();
    ASSERT_DOUBLE_EQ(scale(), s0);
    zelk::HM()->System()->SetWheel(true);
    wheel(120);
    const double s2 = scale();
    zelk::HM()->System()->SetWheel(false);
    EXPECT_TRUE((s1 > s0 && s2 < s0) || (s1 < s0 && s2 > s0)) << s0 << " " << s1 << " " << s2;
}

// The recorded stroke as pen samples through the window, threaded and on a driven
// clock, leaves the layer the core's own replay of the same events leaves, byte for
// byte; one undo takes it back.
std::atomic<uint64_t> g_driven{1000000};
uint64_t DrivenTick() { return g_driven.load(); }

TEST_F(CanvasInput, RecordedStrokeThroughTheWindowEqualsTheCoreReplay)
{
    const std::vector<zelk::bench::NRecordedEvent> recorded =
        zelk::bench::LoadRecordedStroke(MH_SOURCE_DIR "/tests/data/stroke/stroke-lissajous-3000.txt");
    ASSERT_GE(recorded.size(), 2u);
    const bool multi = zelk::NMultiThread();
    zelk::NSetTickSource(&DrivenTick);
    g_driven = 1000000;

    constexpr int kSide = 4096, kView = 1024;
    Open(kSide, kView, 64);
    window->Thread()->SetPassHook([] { g_driven += 8; });
    zelk::CImageTile<zelk::CImage32> untouched;
    untouched.Copy(Layer().Img32());
    SendRecordedStroke(recorded);
    ASSERT_EQ(C().Data()->Undo()->Count(), 1);

    const std::vector<zelk::NStrokeEvent> events = CoreEvents(recorded);
    g_driven = 1000000;
    zelk::CBrushInfo pen2 = pen;
    zelk::NStrokeRoad road(kSide, kSide, kView, kView, pen2);
    road.SetStepHook([] { g_driven += 8; });
    road.Replay(events, true);

    EXPECT_FALSE(zelk::test::TiledEqual(untouched, Layer().Img32()));
    EXPECT_TRUE(zelk::test::TiledEqual(road.Layer()->Img32(), Layer().Img32()));
    window->onEditUndo();
    EXPECT_TRUE(zelk::test::TiledEqual(untouched, Layer().Img32()));
    zelk::NSetTickSource(nullptr);
    zelk::NSetMultiThread(multi);
}

// A stroke whose release never reached the canvas (a menu opened by its key while the
// button was down took it): what comes next ends that stroke where it was, so the
// pointer moving on draws nothing and the next press starts a stroke of its own.
struct NLostReleaseCase {
    const char* name;
    bool pressAgain; // else the pointer only hovers on
    int undoSteps;
};

class CanvasLostRelease : public CanvasFixture, public ::testing::WithParamInterface<NLostReleaseCase> {
protected:
    void Send(QEvent::Type type, double ix, double iy, Qt::MouseButton button, Qt::MouseButtons held)
    {
        double x, y;
        ImageToClient(ix, iy, x, y);
        QMouseEvent e(type, QPointF(x, y), QPointF(x, y), QPointF(x, y), button, held, Qt::NoModifier,
                      Qt::MouseEventNotSynthesized);
        QCoreApplication::sendEvent(window.get(), &e);
    }
    // Painted pixels in rows [y0, y1) of the layer.
    int InkInRows(int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 128; ++x)
                if (Layer().Img32().PixelGetAverage(x, y, 0).argb >> 24) ++n;
        return n;
    }
};

TEST_P(CanvasLostRelease, NextInputEndsTheStrokeWhereItWas)
{
    const NLostReleaseCase& k = GetParam();
    Open(128, 0, 8);
    Send(QEvent::MouseButtonPress, 20, 30, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i) Send(QEvent::MouseMove, 20 + 4 * i, 30, Qt::NoButton, Qt::LeftButton);
    // No release: the next events already say no button is down.
    if (k.pressAgain) {
        Send(QEvent::MouseButtonPress, 20, 100, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 10; ++i) Send(QEvent::MouseMove, 20 + 4 * i, 100, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, 60, 100, Qt::LeftButton, Qt::NoButton);
    } else {
        for (int i = 1; i <= 10; ++i)
            Send(QEvent::MouseMove, 60 + 5 * i, 30 + 7 * i, Qt::NoButton, Qt::NoButton);
    }
    Drain();
    EXPECT_GT(InkInRows(25, 36), 0) << k.name;
    EXPECT_EQ(InkInRows(45, 90), 0) << k.name << ": ink joins the lost stroke to what came next";
    EXPECT_EQ(InkInRows(95, 106) > 0, k.pressAgain) << k.name;
    EXPECT_EQ(C().Data()->Undo()->Count(), k.undoSteps) << k.name;
    // The tool still draws a whole stroke of its own afterwards.
    double x0, y0, x1, y1;
    ImageToClient(20, 120, x0, y0);
    ImageToClient(100, 120, x1, y1);
    Stroke(x0, y0, x1, y1);
    EXPECT_EQ(C().Data()->Undo()->Count(), k.undoSteps + 1) << k.name;
    EXPECT_EQ(InkInRows(45, 90), 0) << k.name;
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasLostRelease,
                         ::testing::Values(NLostReleaseCase{"HoverOn", false, 1},
                                           NLostReleaseCase{"PressAgain", true, 2}),
                         [](const ::testing::TestParamInfo<NLostReleaseCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
} // namespace canvas_test
