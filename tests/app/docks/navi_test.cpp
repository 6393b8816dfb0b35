// The navigator dock: the zoom and rotation bars against the view they set (and back),
// their labels, the button bar's enable rules, drags and the wheel on the picture,
// the dirty check, the bars shown on entry, and every control inert while the brush
// thread works or no canvas is active. View changes are compared with a twin canvas
// moved straight through the engine's view calls.
#include "app/docks/widget_navi.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_merged.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "app/canvas/widget_canvas.h"
#include "zelk/core/angle.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QThread>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using zelk::CVazavView;

// A 400 x 200 document in a 400 x 200 window at zoom 1, centred.
std::unique_ptr<WidgetCanvas> NewCanvas()
{
    // Each call gives a separate canvas in exactly the same state, which is what lets a test
    // compare the dock's canvas with a twin number for number.
    auto w = std::make_unique<WidgetCanvas>(nullptr, nullptr);
    EXPECT_TRUE(w->Initialize(400, 200, 72, zelk::Layer32Bpp));
    w->Canvas()->OnResize(400, 200);
    CVazavView* v = w->Canvas()->View();
    v->Info()->SetRot(0.0);
    v->Info()->SetZoom(1.0);
    // Centring comes after rotation, zoom and window size are set, so it works from their final
    // values. With document and window both 400 x 200 at zoom 1, the two coincide.
    v->SetViewCenter();
    w->Canvas()->Core()->SetTransparentBG(false);
    // Opaque black is the known starting colour: the dirty-check test reads 0xFF000000 from the
    // preview until a redraw picks up a new background.
    w->Canvas()->Core()->SetBGColor(zelk::MakeBpp32(0xFF000000u));
    return w;
}

// Sets up a dock driving one canvas, with an untouched twin beside it. A test acts on the dock,
// repeats the expected effect on the twin through engine or canvas calls, then compares the two
// views. The dock reaches its canvas only through the installed hooks, so a test changes what the
// dock sees by changing m_active or m_alwaysRot.
class NaviDock : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_canvas = NewCanvas();
        m_twin = NewCanvas();
        m_active = m_canvas.get();
        // The hooks are installed before the dock is built, so whatever it asks for during
        // construction is already answered from this fixture. They read the members at call time,
        // so later changes to m_active and m_alwaysRot take effect without reinstalling.
        NNaviHooks h;
        h.activeCanvas = [this]() { return m_active; };
        h.endFloating = [this]() { ++m_endFloating; };
        h.alwaysShowRotation = [this]() { return m_alwaysRot; };
        InstallNaviHooks(h);
        m_dock = std::make_unique<WidgetNavi>();
        // The mouse coordinates in the tests rely on this 100 x 100 size: the 400-wide document is
        // shown at a quarter scale.
        m_dock->Main()->resize(100, 100);
        m_dock->Main()->OnResize(true);
        m_dock->updatePanel();
    }
    void TearDown() override
    {
        // A test may end with the flag still set, as the brush thread test does, so it is cleared
        // before the dock goes away.
        m_canvas->Canvas()->ThreadBusy().store(false);
        m_dock.reset();
        // The installed hooks capture this fixture, so they are replaced after the dock is gone
        // and before the fixture itself is destroyed.
        InstallNaviHooks(NNaviHooks());
        // The wheel direction lives in the shared manager, not in the canvas, and would otherwise
        // carry over into the next test.
        zelk::HM()->System()->SetWheel(false);
    }
    CVazavView* View() const { return m_canvas->Canvas()->View(); }
    CVazavView* Twin() const { return m_twin->Canvas()->View(); }
    // The comparison allows only rounding in the last digits, so the twin has to go through the
    // same steps in the same order as the dock's canvas, not merely reach roughly the same place.
    void ExpectSameView() const
    {
        EXPECT_DOUBLE_EQ(View()->Info()->Zoom(), Twin()->Info()->Zoom());
        EXPECT_DOUBLE_EQ(View()->Info()->Rot(), Twin()->Info()->Rot());
        EXPECT_DOUBLE_EQ(View()->Info()->ViewX(), Twin()->Info()->ViewX());
        EXPECT_DOUBLE_EQ(View()->Info()->ViewY(), Twin()->Info()->ViewY());
        EXPECT_EQ(View()->Info()->UseMirror(), Twin()->Info()->UseMirror());
    }
    void SetBusy(bool busy) { m_canvas->Canvas()->ThreadBusy().store(busy); }
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button)
    {
        // Qt reports the buttons held after the event: none on release, the dragged one on press
        // and move. A move also carries no button of its own, hence NoButton in the event below.
        // Passing NoButton with a move therefore makes a plain hover.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(x, y), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(m_dock->Main(), &e);
    }
    void Wheel(int delta)
    {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_dock->Main(), &e);
    }
    void Slide(QSlider* s, int value, bool viaTimer = false)
    {
        // QSlider emits sliderMoved only while its handle is held down, so setValue alone does not
        // look like a user's drag. The signal is emitted by hand, or left out with viaTimer to
        // leave a changed value that only the bar's timer can notice.
        s->setValue(value);
        if (viaTimer) return;
        emit s->sliderMoved(value);
    }

    std::unique_ptr<WidgetCanvas> m_canvas, m_twin;
    // Not owned: it points at m_canvas, or is null to stand for no active canvas.
    WidgetCanvas* m_active = nullptr;
    std::unique_ptr<WidgetNavi> m_dock;
    // Counts the dock's requests to commit floating content. Tests compare it before and after an
    // action.
    int m_endFloating = 0;
    bool m_alwaysRot = false;
};

// One slider position with the zoom it must set and the label it must show.
struct NZoomSlide {
    int value;
    double zoom;
    const char* label;
};

class NaviZoomSlider : public NaviDock, public ::testing::WithParamInterface<NZoomSlide> {};

TEST_P(NaviZoomSlider, SetsTheViewZoomAboutTheCentreAndShowsThePercentage)
{
    const NZoomSlide& k = GetParam();
    Slide(m_dock->ZoomBar()->Slider(), k.value);
    EXPECT_NEAR(View()->Info()->Zoom(), k.zoom, 1e-12);
    EXPECT_EQ(m_dock->ZoomBar()->Label()->text(), k.label);
    // The twin zooms through the view's own call, so the comparison also covers the view position
    // and shows the zoom kept the same centre.
    Twin()->Event()->OnZoom(k.zoom);
    ExpectSameView();
}

INSTANTIATE_TEST_SUITE_P(Values, NaviZoomSlider,
                         ::testing::Values(NZoomSlide{65, 2.0, "200 %"}, NZoomSlide{30, 0.6, "60 %"},
                                           NZoomSlide{10, 0.26, "26 %"}, NZoomSlide{0, 0.1, "10 %"},
                                           NZoomSlide{50, 1.0, "100 %"}, NZoomSlide{100, 8.0, "800 %"}));

TEST_F(NaviDock, ZoomSliderFollowsTheViewAndClampsAtItsEnds)
{
    struct NCase {
        double zoom;
        int value;
    };
    // 0.05 and 16 lie outside the slider's 0.1 to 8, so the handle stops at 0 and 100. The label
    // is not clamped: it shows the view's real zoom, 1600 % for 16.
    for (const NCase& c : {NCase{0.05, 0}, NCase{16, 100}, NCase{2, 65}, NCase{0.5, 25}, NCase{1, 50}}) {
        View()->Info()->SetZoom(c.zoom);
        m_dock->updatePanel();
        EXPECT_EQ(m_dock->ZoomBar()->Slider()->value(), c.value) << c.zoom;
        EXPECT_EQ(m_dock->ZoomBar()->Label()->text(),
                  QString::number(int(View()->Info()->Zoom() * 100)) + " %");
    }
    // The percentage is cut off, not rounded: 99.9 shows as 99.
    View()->Info()->SetZoom(0.999);
    m_dock->updatePanel();
    EXPECT_EQ(m_dock->ZoomBar()->Label()->text(), "99 %");
}

TEST_F(NaviDock, ZoomTimerCatchesAValueChangedWithoutAMoveSignal)
{
    Slide(m_dock->ZoomBar()->Slider(), 65, true);
    // No events have been processed yet, so the timer cannot have run and the view still has its
    // old zoom.
    EXPECT_DOUBLE_EQ(View()->Info()->Zoom(), 1.0);
    // The timer applies only 300 ms after the last apply; the bar never applied yet.
    QElapsedTimer clock;
    clock.start();
    // Processing events lets the timer fire. The two-second limit turns a timer that never applies
    // the value into a failed expectation instead of a hang.
    while (View()->Info()->Zoom() == 1.0 && clock.elapsed() < 2000) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_DOUBLE_EQ(View()->Info()->Zoom(), 2.0);
}

TEST_F(NaviDock, RotationSliderSetsTheOppositeTurnAndReadsBackTheSameValue)
{
    Slide(m_dock->RotBar()->Slider(), 45);
    // The view turns against the slider, and its angle is kept within one positive turn: 45
    // becomes -45, stored as 315.
    EXPECT_NEAR(zelk::Deg(View()->Info()->Rot()), 315.0, 1e-9);
    EXPECT_EQ(m_dock->RotBar()->Label()->text(), "  45 Degree");
    Twin()->Info()->SetRot(-zelk::Rad(45));
    ExpectSameView();
    // Moves the handle away without a sliderMoved signal, so the view keeps its turn and
    // updatePanel has to bring 45 back from it.
    m_dock->RotBar()->Slider()->setValue(0);
    m_dock->updatePanel();
    EXPECT_EQ(m_dock->RotBar()->Slider()->value(), 45);
    EXPECT_EQ(m_dock->RotBar()->Label()->text(), "  45 Degree");
}

TEST_F(NaviDock, MirroredViewTurnsTheSliderWayAndReadsBackTheSame)
{
    View()->Info()->SetUseMirror(true);
    for (int v : {45, -120, 180, -180, 0}) {
        Slide(m_dock->RotBar()->Slider(), v);
        // Mirrored, the view turns with the slider. Adding a full turn before the remainder brings
        // negative values into range: -120 becomes 240 degrees, and 180 and -180 both become 180.
        const double expected = std::fmod(zelk::Rad(v) + 2 * M_PI, 2 * M_PI);
        EXPECT_NEAR(std::fmod(View()->Info()->Rot(), 2 * M_PI), std::fmod(expected, 2 * M_PI), 1e-9) << v;
        m_dock->updatePanel();
        // 180 and -180 are the same turn; mirrored it reads back as 180.
        EXPECT_EQ(m_dock->RotBar()->Slider()->value(), std::abs(v) == 180 ? 180 : v) << v;
    }
}

TEST(NaviRotLabel, PadsTheAngleToFourCharacters)
{
    struct NCase {
        int v;
        const char* text;
    };
    // The number is padded on the left to four places, the width of -120. Followed by the unit, 45
    // reads as "  45 Degree", as on the rotation bar.
    for (const NCase& c : {NCase{5, "   5"}, NCase{-5, "  -5"}, NCase{-120, "-120"}, NCase{0, "   0"},
                           NCase{99, "  99"}, NCase{100, " 100"}, NCase{-10, " -10"}, NCase{180, " 180"}})
        EXPECT_EQ(WidgetNaviRot::Num(c.v), c.text) << c.v;
    EXPECT_EQ(WidgetNaviRot::DegStr(), " Degree");
}

TEST_F(NaviDock, ClearRotationIsEnabledOnceTheViewTurnsAndFlipTracksTheMirror)
{
    WidgetNaviPanel* p = m_dock->Panel();
    EXPECT_FALSE(p->Action(WidgetNaviPanel::NoRot)->isEnabled());
    EXPECT_TRUE(p->Action(WidgetNaviPanel::ZoomIn)->isEnabled());
    Slide(m_dock->RotBar()->Slider(), 30);
    EXPECT_TRUE(p->Action(WidgetNaviPanel::NoRot)->isEnabled());
    p->onNorot();
    p->updatePanel();
    EXPECT_DOUBLE_EQ(View()->Info()->Rot(), 0.0);
    EXPECT_FALSE(p->Action(WidgetNaviPanel::NoRot)->isEnabled());
    // The flip is followed by no updatePanel call, so the button states checked next must have
    // been refreshed by the flip itself.
    p->onFlip();
    EXPECT_TRUE(View()->Info()->UseMirror());
    EXPECT_TRUE(p->Action(WidgetNaviPanel::Flip)->isChecked());
    // The rotation was cleared just above, so it is the mirror that makes the command available:
    // it resets both turn and flip.
    EXPECT_TRUE(p->Action(WidgetNaviPanel::NoRot)->isEnabled());
}

TEST_F(NaviDock, ButtonsRunTheCanvasCommandsAndAllButRotateLeftCommitFloating)
{
    WidgetNaviPanel* p = m_dock->Panel();
    // Pairs a panel slot with the canvas command it must match and the number of commit requests
    // it must make.
    struct NCase {
        void (WidgetNaviPanel::*slot)();
        void (WidgetCanvas::*twin)();
        int commits;
    };
    const NCase cases[] = {
        {&WidgetNaviPanel::onZoomIn, &WidgetCanvas::onViewZoomIn, 1},
        {&WidgetNaviPanel::onZoomOut, &WidgetCanvas::onViewZoomOut, 1},
        {&WidgetNaviPanel::onLeft, &WidgetCanvas::onViewLeft, 0},
        {&WidgetNaviPanel::onRight, &WidgetCanvas::onViewRight, 1},
        {&WidgetNaviPanel::onFlip, &WidgetCanvas::onViewFlip, 1},
        {&WidgetNaviPanel::onNorot, &WidgetCanvas::onViewFlipInit, 1},
        {&WidgetNaviPanel::onZoomInit, &WidgetCanvas::onViewZoomAdjust, 1},
    };
    // The cases share both canvases, so each one starts from the view the previous one left. That
    // is why onNorot comes after a flip and has something to undo.
    for (const NCase& c : cases) {
        const int before = m_endFloating;
        (p->*c.slot)();
        ((*m_twin).*c.twin)();
        EXPECT_EQ(m_endFloating - before, c.commits);
        ExpectSameView();
    }
}

TEST_F(NaviDock, ALeftPressCentresTheViewAndARightDragUpZoomsOut)
{
    // The 400 x 200 canvas fills the 100 x 100 picture's width, 25 rows down.
    Mouse(QEvent::MouseButtonPress, 75, 50, Qt::LeftButton);
    EXPECT_EQ(m_dock->Main()->HeldButton(), 1);
    Mouse(QEvent::MouseButtonRelease, 75, 50, Qt::LeftButton);
    EXPECT_EQ(m_dock->Main()->HeldButton(), 0);
    // The picture is a quarter of the document's size and starts 25 rows down, so the press at 75,
    // 50 means x = 75 x 4 = 300 and y = (50 - 25) x 4 = 100.
    Twin()->Event()->OnViewCenter(300, 100);
    m_twin->Canvas()->Event()->OnNaviMouseUp();
    ExpectSameView();

    Mouse(QEvent::MouseButtonPress, 50, 50, Qt::RightButton);
    Mouse(QEvent::MouseMove, 50, 40, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, 50, 40, Qt::RightButton);
    // Each pixel of vertical drag changes the zoom by 0.01, upwards being smaller: 10 pixels up
    // take 1.0 to 0.9.
    EXPECT_NEAR(View()->Info()->Zoom(), 0.9, 1e-12);
    // The zoom keeps the centre set by the earlier left press, 300, 100. The point pressed this
    // time, which maps to 200, 100, does not move the view.
    m_twin->Canvas()->Event()->OnNaviZoom(300, 100, 10);
    m_twin->Canvas()->Event()->OnNaviMouseUp();
    ExpectSameView();
    EXPECT_FALSE(m_dock->Main()->Navigator().Dragging());
}

// One drag: the button, the vertical distance with positive meaning down, and what the zoom bar
// must show afterwards.
struct NZoomDrag {
    Qt::MouseButton button;
    int dy;
    int slider;
    const char* label;
};

class NaviZoomDrag : public NaviDock, public ::testing::WithParamInterface<NZoomDrag> {};

// The zoom bar reads the zoom a drag on the picture set, while the drag goes on and
// after its release, without the pointer leaving the dock first.
TEST_P(NaviZoomDrag, ZoomBarFollowsTheDrag)
{
    const NZoomDrag& c = GetParam();
    QSlider* slider = m_dock->ZoomBar()->Slider();
    QLabel* label = m_dock->ZoomBar()->Label();
    ASSERT_EQ(label->text(), QString("100 %"));
    Mouse(QEvent::MouseButtonPress, 50, 50, c.button);
    Mouse(QEvent::MouseMove, 50, 50 + c.dy, c.button);
    // Checked before the release and without calling updatePanel, so the drag itself has to
    // refresh the bar. At 120 % the handle stands at 50 + 0.2 x 15 = 53; at 80 % it stands at 25 +
    // 0.3/0.5 x 25 = 40.
    EXPECT_EQ(label->text(), QString(c.label));
    EXPECT_EQ(slider->value(), c.slider);
    Mouse(QEvent::MouseButtonRelease, 50, 50 + c.dy, c.button);
    EXPECT_EQ(label->text(), QString(c.label));
    EXPECT_EQ(slider->value(), c.slider);
}

// Slider values from the scale's points: 100 % .. 200 % spans 50 .. 65, 50 % .. 100 % 25 .. 50.
INSTANTIATE_TEST_SUITE_P(Buttons, NaviZoomDrag,
                         ::testing::Values(NZoomDrag{Qt::RightButton, 20, 53, "120 %"},
                                           NZoomDrag{Qt::MiddleButton, -20, 40, "80 %"}));

TEST_F(NaviDock, WheelUpZoomsOutUnlessInverted)
{
    Wheel(120);
    m_twin->onViewZoomOut();
    ExpectSameView();
    Wheel(-120);
    m_twin->onViewZoomIn();
    ExpectSameView();
    // The dock already exists at this point, so the setting has to be honoured when a wheel event
    // arrives, not just when the dock is built.
    zelk::HM()->System()->SetWheel(true);
    Wheel(120);
    m_twin->onViewZoomIn();
    ExpectSameView();
    // A wheel event without any turn is ignored.
    QWheelEvent none(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_dock->Main(), &none);
    ExpectSameView();
}

TEST_F(NaviDock, NothingMovesWhileTheBrushThreadWorks)
{
    SetBusy(true);
    Slide(m_dock->ZoomBar()->Slider(), 65);
    Slide(m_dock->RotBar()->Slider(), 45);
    m_dock->Panel()->onZoomIn();
    m_dock->Panel()->onRight();
    m_dock->Panel()->onFlip();
    Mouse(QEvent::MouseButtonPress, 75, 50, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 10, 50, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, 10, 50, Qt::LeftButton);
    Wheel(120);
    EXPECT_EQ(m_endFloating, 0);
    // The twin was never touched, so equality here means the dock's view is still exactly where it
    // started.
    ExpectSameView();
    // The press was refused outright. Had it been recorded, a drag would be pending once the
    // thread finished.
    EXPECT_EQ(m_dock->Main()->HeldButton(), 0);
}

TEST_F(NaviDock, APressAcceptedBeforeTheThreadStartsStillEndsItsDrag)
{
    Mouse(QEvent::MouseButtonPress, 75, 50, Qt::LeftButton);
    // The press has already centred the view on 300, 100. From here the move must not shift it,
    // but the release still has to end the drag.
    SetBusy(true);
    Mouse(QEvent::MouseMove, 10, 50, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, 10, 50, Qt::LeftButton);
    EXPECT_FALSE(m_dock->Main()->Navigator().Dragging());
    SetBusy(false);
    // Hovering afterwards moves nothing.
    Twin()->Event()->OnViewCenter(300, 100);
    // If the drag were still open, this hover would centre the view near x = 40 instead of leaving
    // it at 300.
    Mouse(QEvent::MouseMove, 10, 50, Qt::NoButton);
    EXPECT_NEAR(View()->Info()->ViewX(), Twin()->Info()->ViewX(), 1e-9);
}

TEST_F(NaviDock, WithoutACanvasEveryControlIsDisabled)
{
    m_active = nullptr;
    m_dock->updatePanel();
    for (int a = 0; a < WidgetNaviPanel::ACTION_COUNT; ++a)
        EXPECT_FALSE(m_dock->Panel()->Action(WidgetNaviPanel::TAction(a))->isEnabled()) << a;
    // With no view to read, the bar falls back to its neutral position, 100 %.
    EXPECT_EQ(m_dock->ZoomBar()->Slider()->value(), 50);
    EXPECT_FALSE(m_dock->ZoomBar()->Slider()->isEnabled());
    EXPECT_EQ(m_dock->ZoomBar()->Label()->text(), "100 %");
    EXPECT_FALSE(m_dock->RotBar()->Slider()->isEnabled());
    // The fallback text is unpadded, unlike the "   0" that Num gives for a real view at zero.
    EXPECT_EQ(m_dock->RotBar()->Label()->text(), "0 Degree");
    // Resize, dirty check and press must all cope with a null active canvas, and the press must
    // not start a drag.
    m_dock->Main()->OnResize(true);
    m_dock->Main()->CheckDirty();
    Mouse(QEvent::MouseButtonPress, 75, 50, Qt::LeftButton);
    EXPECT_EQ(m_dock->Main()->HeldButton(), 0);
    // With nothing to draw, the whole picture is expected in the colour used outside lists; the
    // middle pixel stands for it.
    m_dock->Main()->Navigator().UpdateView(nullptr, nullptr);
    EXPECT_EQ(m_dock->Main()->Navigator().Image().PixelGetNC(50, 50).argb,
              zelk::CVazavUI::ListOutside().argb);
}

TEST_F(NaviDock, DirtyCheckRedrawsOnlyAfterAChangeAndNotWhileBusy)
{
    zelk::CVazavEngine& e = *m_canvas->Canvas()->Core();
    // Fetches the preview image anew on each call, so it reads the current picture and not one
    // held from before a redraw.
    const auto previewAt = [&e]() { return e.PreviewImage().PixelGetNC(50, 25).argb; };
    EXPECT_EQ(previewAt(), 0xFF000000u);
    e.SetBGColor(zelk::MakeBpp32(0xFF0000FFu));
    m_dock->Main()->CheckDirty();
    EXPECT_EQ(previewAt(), 0xFF000000u) << "no dirty rectangle";

    // The rectangle is small and far from the sampled pixel, which lies at x = 200 in the
    // document, so the redraw at the end must reach beyond the dirty area. It is added once and
    // has to survive both refused checks below.
    e.Merged()->AddDirty(0, 0, 10, 10);
    e.SetWorking(true);
    m_dock->Main()->CheckDirty();
    e.SetWorking(false);
    EXPECT_EQ(previewAt(), 0xFF000000u) << "document busy";

    SetBusy(true);
    m_dock->Main()->CheckDirty();
    SetBusy(false);
    EXPECT_EQ(previewAt(), 0xFF000000u) << "brush thread busy";

    m_dock->Main()->CheckDirty();
    EXPECT_EQ(previewAt(), 0xFF0000FFu);
    // A completed redraw consumes the dirty area, so the next check has nothing to do.
    EXPECT_TRUE(e.Merged()->DirtyRect().IsNull());
}

TEST_F(NaviDock, AResizeDuringAStrokeWaitsForTheNextDirtyCheck)
{
    zelk::CVazavEngine& e = *m_canvas->Canvas()->Core();
    SetBusy(true);
    m_dock->Main()->resize(200, 200);
    m_dock->Main()->OnResize(true);
    // The preview image belongs to the engine, which the brush thread may be using, so it keeps
    // its old size while the thread is busy.
    EXPECT_EQ(e.PreviewImage().Width(), 100);
    SetBusy(false);
    // The test marks nothing dirty, so the postponed resize alone has to make this check rebuild
    // the preview.
    m_dock->Main()->CheckDirty();
    EXPECT_EQ(e.PreviewImage().Width(), 200);
    EXPECT_EQ(m_dock->Main()->Navigator().Image().Width(), 200);
}

TEST_F(NaviDock, BarsShowWhileThePointerIsOverTheDockUnlessTheRotationBarIsKept)
{
    // The dock is never shown here, so isVisible would be false throughout. isHidden reports what
    // the dock asked for on the bar itself.
    EXPECT_TRUE(m_dock->ZoomBar()->isHidden());
    EXPECT_TRUE(m_dock->RotBar()->isHidden());
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(m_dock.get(), &enter);
    EXPECT_FALSE(m_dock->ZoomBar()->isHidden());
    EXPECT_FALSE(m_dock->RotBar()->isHidden());
    EXPECT_TRUE(m_dock->ZoomBar()->isEnabled());
    QApplication::sendEvent(m_dock.get(), &leave);
    EXPECT_TRUE(m_dock->ZoomBar()->isHidden());
    EXPECT_TRUE(m_dock->RotBar()->isHidden());

    m_alwaysRot = true;
    // The setting is read through the hook, so the dock learns of a change only when asked to look
    // again.
    m_dock->refreshRotBar();
    EXPECT_FALSE(m_dock->RotBar()->isHidden());
    QApplication::sendEvent(m_dock.get(), &enter);
    QApplication::sendEvent(m_dock.get(), &leave);
    EXPECT_FALSE(m_dock->RotBar()->isHidden());
    // While the rotation bar is kept, leaving the dock does not hide the zoom bar either.
    EXPECT_FALSE(m_dock->ZoomBar()->isHidden());
    m_alwaysRot = false;
    m_dock->refreshRotBar();
    EXPECT_TRUE(m_dock->RotBar()->isHidden());
}

TEST_F(NaviDock, SizeHintIsTwoHundredSixtyByOneHundredSixtyUnits)
{
    // The expected size goes through MagInt as well, so the test follows the interface scale
    // instead of fixing a pixel count.
    EXPECT_EQ(m_dock->sizeHint(), QSize(zelk::CVazav::MagInt(260), zelk::CVazav::MagInt(160)));
}

} // namespace
