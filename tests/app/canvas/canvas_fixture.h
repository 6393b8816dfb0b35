// A canvas window on the offscreen platform with a host that records what the window
// asks of the main window, and prompts answered from a queue.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_bench.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/canvas_host.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "bench/stroke_file.h"
#include "zelk/core/image_tile.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QStringList>
#include <QTabletEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

namespace canvas_test {

// Runs a real WidgetCanvas on synthetic Qt input and lets a test read back what reached the layer.
// SetUp installs the recording host and the prompt hook before a window exists, Open then builds
// and shows the window, and TearDown destroys it before taking both away. C, Layer, Drain and the
// input helpers dereference that window, so Open must come first. Events go straight to the
// window, while stroke work may finish on its thread; Stroke and SendRecordedStroke therefore end
// in Drain, and a test that calls Tablet or Mouse itself must drain before it reads pixels.
struct NTestHost : ICanvasHost {
    // The host fills bench and debug itself; prompts is filled by the prompt hook that the fixture
    // installs.
    QStringList bench, debug, prompts;
    int cleans = 0, updates = 0, titles = 0, heapSecures = 0;
    int coord = 0;
    bool fast = true;
    QString saveFolder;
    // Borrowed, never deleted here; mainSettings hands out null until a test points this at
    // settings of its own.
    QSettings* settings = nullptr;
    QWidget* widget = nullptr;
    QWidget* hostWidget() override { return widget; }
    void addBench(const QString& line) override { bench << line; }
    void addDebug(const QString& line) override { debug << line; }
    void setDebug(int, const QString&) override {}
    void setDebugFps(int, const QString&, int64_t) override {}
    void updateCanvasTitle(WidgetCanvas*) override { ++titles; }
    void updateStatusTitle() override {}
    void vazavUpdate(int32_t) override { ++updates; }
    void updateSnapButton() override {}
    void updateAllChildTitle() override {}
    void colorHistoryAdd() override {}
    void autoSaveClean(WidgetCanvas*) override { ++cleans; }
    void heapSecure() override { ++heapSecures; }
    bool isWheelForbidden() override { return false; }
    void SetTailMode(bool) override {}
    int brushCoord() override { return coord; }
    bool saveQvpFast() override { return fast; }
    QString getSaveFolder() override { return saveFolder; }
    void setSaveFolder(const QString& f) override { saveFolder = f; }
    QString getOpenLayerFolder() override { return QString(); }
    QSettings* mainSettings() override { return settings; }
    void setOpenLayerFolder(const QString&) override {}
    bool showHeronButton() override { return false; }
    bool showPixivButton() override { return false; }
    bool showBrushSizeSetting() override { return true; }
    bool takeForceRelayout() override { return false; }
    int transformFilter() override { return 0; }
    void hideTransformPanels() override {}
    void updateTransformCaption() override {}
    void execResolutionDialog(WidgetCanvas*) override {}
    void execResizeDialog(WidgetCanvas*) override {}
    void importAsLayer(WidgetCanvas*, const QString&) override {}
    int clipboardChoice() override { return -1; }
    void updateNavigator() override {}
    void updateReference() override {}
    void propPopupVector(int, int) override {}
    void propPopup(int) override {}
    void ShowMaterialProp() override {}
    void AfterUndoRedo() override {}
};

// One window of side x side (view and widget alike, scroll bars beside), a pen of
// the given size, threaded input as asked; host and prompt answers installed.
class CanvasFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCanvasHost(&host);
        // The grid hidden, as the program's defaults have it: the views judged here show
        // the document alone.
        zelk::HM()->System()->Grid().SetEnabled(false);
        // The text is recorded first, then onDialog may work on the dialog, and only then is an
        // answer chosen, so onDialog can still queue one for the same prompt. With answers {a, b},
        // the first prompt gets a, the second b, and the third falls back to the default. The
        // lambda holds this, so TearDown has to remove it before the fixture goes.
        SetCanvasPromptHook([this](const NCanvasPrompt& p) {
            host.prompts << p.text;
            if (p.kind == NCanvasPrompt::Dialog && onDialog) onDialog(p.dialog);
            if (answers.empty())
                return p.kind == NCanvasPrompt::Dialog ? int(QDialog::Accepted) : int(QMessageBox::Ok);
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        // Open gives the shared control this fixture's own pen, so the brush in use before is kept
        // for TearDown to put back.
        brushBefore = zelk::HM()->Control()->Brush().Info();
        // These settings belong to the shared manager and outlive the test. TearDown restores only
        // the brush, so each SetUp sets the rest again.
        zelk::HM()->System()->SetRuler(false);
        zelk::HM()->System()->SetEventThread(true);
        zelk::HM()->Control()->pressure = true;
        zelk::HM()->Control()->forcePointerEvents = false;
        // Strokes draw black on white whatever colour commands earlier tests ran.
        zelk::HM()->Control()->InitColor();
    }
    void TearDown() override
    {
        // The window goes first, while the host and the prompt hook are still there to answer
        // whatever its destruction asks.
        window.reset();
        zelk::HM()->Control()->SetBrushInfo(brushBefore);
        SetCanvasPromptHook(nullptr);
        SetCanvasHost(nullptr);
        // The progress hook and the test save path are static and would otherwise carry over into
        // the next test.
        WidgetCanvas::ProgressHook() = nullptr;
        WidgetCanvas::SetSavePathForTest(QString());
        onDialog = nullptr;
    }

    // A viewSide of 0 means the canvas side: Open(64) makes a window of 84 x 84, Open(256, 100)
    // one of 120 x 120 on a 256 pixel canvas. A failed ASSERT here leaves only Open, not the
    // calling test.
    void Open(int side, int viewSide = 0, double penSize = 20)
    {
        pen.SetPen();
        pen.SetSize(penSize, true);
        zelk::HM()->Control()->SetBrushInfo(&pen);
        window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        ASSERT_TRUE(window->HasDocument());
        ASSERT_TRUE(window->Initialize(side, side, 350, zelk::Layer32Bpp));
        const int view = viewSide ? viewSide : side;
        window->resize(view + 20, view + 20);
        window->SetReadyToPaint(true);
        window->show();
        window->onResize();
        window->onViewZoomAdjust();
    }

    zelk::HeronCanvas& C() { return *window->Canvas(); }
    zelk::CVazavLayer& Layer() { return *C().Core()->LayerAt(0); }

    // Waits for the canvas thread while still running this thread's event loop, so that events
    // posted here during the work get delivered. The two-minute limit turns a stuck thread into a
    // failed assertion instead of a hang.
    void Drain()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (window->Thread()->Processing() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // One more pass for events queued between the loop's last pass and the end of the work.
        QCoreApplication::processEvents();
        ASSERT_FALSE(window->Thread()->Processing());
    }

    // A pen sample at a client point, sent through the application.
    void Tablet(QEvent::Type type, double x, double y, double pressure)
    {
        // A press reports the left button as both changed and held, a move as held only, a release
        // as changed only. A move thus always counts as pen down, whatever its pressure.
        QTabletEvent e(type, QPointF(x, y), QPointF(x, y), QTabletEvent::Stylus, QTabletEvent::Pen, pressure,
                       0, 0, 0, 0, 0, Qt::NoModifier, 1,
                       type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                       type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        // sendEvent is synchronous: the handlers have run when it returns, so an event on the
        // stack is enough.
        QCoreApplication::sendEvent(window.get(), &e);
    }

    void Mouse(QEvent::Type type, double x, double y, Qt::MouseEventSource source,
               Qt::MouseButton button = Qt::LeftButton)
    {
        // A move keeps button in the held set, which makes it a drag; pass Qt::NoButton for a
        // hover.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(x, y), QPointF(x, y), QPointF(x, y),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier, source);
        QCoreApplication::sendEvent(window.get(), &e);
    }

    void ImageToClient(double ix, double iy, double& x, double& y)
    {
        C().View()->ImageToClient(ix, iy, x, y);
    }

    // A mouse stroke from (x0, y0) to (x1, y1) in client pixels, drained.
    void Stroke(double x0, double y0, double x1, double y1)
    {
        // The 15 moves fall on sixteenths of the way and the release lands on the end point: from
        // x 0 to 160 the moves are at 10, 20 and so on to 150, the release at 160.
        Mouse(QEvent::MouseButtonPress, x0, y0, Qt::MouseEventNotSynthesized);
        for (int i = 1; i < 16; ++i)
            Mouse(QEvent::MouseMove, x0 + (x1 - x0) * i / 16, y0 + (y1 - y0) * i / 16,
                  Qt::MouseEventNotSynthesized);
        Mouse(QEvent::MouseButtonRelease, x1, y1, Qt::MouseEventNotSynthesized);
        Drain();
    }

    // The recorded stroke as pen samples through the window (canvas pixels mapped to the
    // client; the last sample at pressure 0 releases), drained.
    void SendRecordedStroke(const std::vector<zelk::bench::NRecordedEvent>& recorded)
    {
        // Only TabletMove events are sent, with no press or release; the pressure alone starts and
        // ends the stroke. An empty recording sends nothing and just drains.
        const size_t n = recorded.size();
        for (size_t i = 0; i < n; ++i) {
            double x, y;
            ImageToClient(recorded[i].x, recorded[i].y, x, y);
            Tablet(QEvent::TabletMove, x, y, i + 1 == n ? 0.0 : recorded[i].pressure);
        }
        Drain();
    }
    // What the window hands on of those samples: the press carries 0, the last sample
    // releases at 0.
    static std::vector<zelk::NStrokeEvent>
    CoreEvents(const std::vector<zelk::bench::NRecordedEvent>& recorded)
    {
        std::vector<zelk::NStrokeEvent> events;
        for (const auto& r : recorded) events.push_back({r.x, r.y, r.pressure});
        // Recorded pressures 0.4, 0.6, 0.5 go to the window as 0.4, 0.6, 0 and are expected here
        // as 0, 0.6, 0. A single sample is both front and back and becomes 0.
        if (!events.empty()) events.front().pressure = events.back().pressure = 0.0;
        return events;
    }

    NTestHost host;
    std::deque<int> answers;
    std::function<void(QDialog*)> onDialog;
    zelk::CBrushInfo pen;
    zelk::CBrushInfo* brushBefore = nullptr;
    // Declared last, so even without TearDown it would be destroyed before the pen, the answers
    // and the host.
    std::unique_ptr<WidgetCanvas> window;
};

// Rows of the layer holding a painted pixel in column x.
inline int InkHeight(const zelk::CImageTile<zelk::CImage32>& img, int x, int height)
{
    int n = 0;
    // The top byte of argb is the alpha, so even the faintest paint counts and colour without
    // alpha does not. Rows need not adjoin: ink in rows 3 to 5 and 9 gives 4.
    for (int y = 0; y < height; ++y)
        if (img.PixelGetAverage(x, y, 0).argb >> 24) ++n;
    return n;
}

} // namespace canvas_test
