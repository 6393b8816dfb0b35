// Pointer, tablet and key input of the canvas window, its two timers and the
// floating transform's keys.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_transform.h"
#include "_vazav/event/event_handlers.h"
#include "_vazav/event/key_state.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_lapse.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/undo.h"
#include "_vazav/qvp/qvp_autosave.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/canvas_text_tool.h"
#include "app/canvas/canvas_texts.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_canvas_parts.h"
#include "app/canvas/widget_central.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/pen_tilt.h"
#include "zelk/core/wait_cursor.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabletEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>

#include <cmath>

using namespace canvas_parts;

namespace {

int g_actCount = 0;
int g_tabletEventCount = 0;

zelk::HeronCanvas::TouchType Kind(int kind) { return zelk::HeronCanvas::TouchType(kind); }

zelk::CVazavControl* BrushControl() { return zelk::HM()->Control(); }
zelk::CVazavSystem* System() { return zelk::HM()->System(); }

// The tablet interface choice chooses between two driver kinds of another system;
// here every pen arrives as Qt's tablet events, so Wintab-style input is always on.
bool WintabEnabled() { return true; }

// A double click of the text tool on a text object or a text layer opens its editor
// instead of reaching the controller. Not while the brush thread holds the canvas: the
// search may make the object's layer active.
bool OpenTextUnderPointer(zelk::HeronCanvas& canvas)
{
    if (canvas.GuiRefused()) return false;
    zelk::CVazavEvent* ev = canvas.Event();
    int layer = -1, object = -1;
    if (ev->CanEditTextVector(layer, object, true)) {
        const zelk::CVazavEngine& doc = canvas.Engine();
        if (ICanvasHost* h = Host("text object editor"))
            h->propPopupVector(doc.LayerNum() > 0 ? doc.ActiveIndex() : -1, object);
        return true;
    }
    if (!ev->CanEditTextLayer(layer)) return false;
    if (ICanvasHost* h = Host("text layer editor")) h->propPopup(layer);
    return true;
}

int BrushCoord()
{
    ICanvasHost* h = CanvasHost();
    return h ? h->brushCoord() : 0;
}

void SetTailMode(bool eraser)
{
    if (ICanvasHost* h = Host("eraser end")) h->SetTailMode(eraser);
}

} // namespace

// Set by the ring logic when the pointer crosses an overlay button's edge.
bool gCanvasButtonRepaint = false;

void WidgetCanvas::AfterInput(int32_t flags)
{
    ShowInput();
    updateCanvasCaption();
    updateStatusCaption();
    VazavUpdate(flags);
    updateCursor();
}

void WidgetCanvas::updateCanvasCaption()
{
    if (ICanvasHost* h = Host("window title")) h->updateCanvasTitle(this);
}

void WidgetCanvas::updateStatusCaption()
{
    if (ICanvasHost* h = Host("status bar")) h->updateStatusTitle();
}

namespace {

// The pointer's place on the canvas to a fraction of a pixel. Under a scaled display an
// event's widget position is rounded to whole logical pixels, up to half a logical pixel
// off the device pixel the pointer is on; its screen position keeps that pixel. Where the
// two disagree by more than the rounding (a widget not yet placed), the widget's counts.
// A mouse gives whole device pixels, naming the top-left corner of the one the pointer is
// on; the pointer is that pixel's middle, where the display shows the picture, so that a
// 1-pixel dot fills that one pixel and a pick below 100 % or on a turned view takes the
// colour shown there. A position between device pixels is a pen's own and stays as it is.
QPointF PointerOn(const QWidget& canvas, const QMouseEvent* e)
{
    const QPointF precise = e->screenPos() - QPointF(canvas.mapToGlobal(QPoint(0, 0)));
    const QPointF d = precise - e->localPos();
    const QPointF at = std::abs(d.x()) < 1.0 && std::abs(d.y()) < 1.0 ? precise : e->localPos();
    const double ratio = canvas.devicePixelRatioF();
    const auto whole = [ratio](double v) { return std::abs(v * ratio - std::round(v * ratio)) < 1e-3; };
    if (!whole(at.x()) || !whole(at.y())) return at;
    const double half = 0.5 / ratio;
    return at + QPointF(half, half);
}

} // namespace

bool WidgetCanvas::useMouseEvent() const
{
    if (!m_canvas) return false;
    return !(System()->EventThread() && WintabEnabled() && m_canvas->Event()->HoveringWintab() &&
             (m_canvas->Brushing() || (m_thread && m_thread->Brushing())));
}

double WidgetCanvas::mousePressure(bool release) const
{
    if (WintabEnabled() && m_canvas && m_canvas->Event()->HoveringWintab())
        return release ? 0.0 : zelk::HM()->Tablet()->pressure;
    return 1.0;
}

bool WidgetCanvas::SynthesizedFromPen(const QMouseEvent* e) const
{
    // Qt makes mouse events of the pen events nobody took; while tablet coordinates
    // draw, the tablet events already carried them.
    return e->source() != Qt::MouseEventNotSynthesized && BrushCoord() == 0;
}

void WidgetCanvas::mousePressEvent(QMouseEvent* e)
{
    if (!m_canvas) return;
    const bool use = !SynthesizedFromPen(e) && useMouseEvent();
    // A press of a button still counted as down: its release was lost.
    if (use && (m_mouseHeld & e->button())) endLostRelease(m_mouseHeld & ~e->button());
    m_undoSnapshot = uint64_t(m_canvas->Data()->Undo()->ChangeCounter());
    if (!use) return;
    const uint64_t start = zelk::NTick();
    const int kind = e->button() == Qt::RightButton ? KindRight : KindMouse;
    const QPointF at = PointerOn(*this, e);
    m_lastX = at.x();
    m_lastY = at.y();
    onMouseDown(m_lastX, m_lastY, mousePressure(false), -1, kind);
    m_mouseHeld |= e->button();
    if (ICanvasHost* h = CanvasHost()) h->setDebugFps(0, "mousePress", Ms(start));
    AddDebug("mousePressEvent");
}

void WidgetCanvas::onMouseDown(double x, double y, double pressure, int id, int kind)
{
    zelk::CVazavEventMouse* mouse = m_canvas->Event()->Mouse();
    if ((mouse && mouse->OnOverlayButton(x, y)) || m_rightLock) return;
    if (kind == KindRight) m_rightLock = true;
    const int32_t flags = m_thread->OnTouchPress(x, y, pressure, id, Kind(kind));
    AfterInput(flags);
}

void WidgetCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_canvas) return;
    if (!SynthesizedFromPen(e) && useMouseEvent()) {
        endLostRelease(e->buttons());
        const uint64_t start = zelk::NTick();
        const QPointF at = PointerOn(*this, e);
        onMouseMove(at.x(), at.y(), mousePressure(false), -1, KindMouse);
        if (ICanvasHost* h = CanvasHost()) h->setDebugFps(1, "mouseMove", Ms(start));
    }
    if (ICanvasHost* h = CanvasHost()) h->updateTransformCaption();
}

void WidgetCanvas::onMouseMove(double x, double y, double pressure, int id, int kind)
{
    m_lastX = x;
    m_lastY = y;
    if (gCanvasButtonRepaint) {
        repaint();
        gCanvasButtonRepaint = false;
        AddDebug("Canvas Button transitioned");
    }
    const int32_t flags = m_thread->OnTouchMove(x, y, pressure, id, Kind(kind));
    ShowInput();
    updateCanvasCaption();
    updateStatusCaption();
    // Moves do the least: the panels follow only a change of the brush control.
    if (flags & 0x4) VazavUpdate(flags);
    updateCursor();
    if (showBrushSize()) onBrushSizeForce(0, false);
}

void WidgetCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_canvas) return;
    const bool drop = SynthesizedFromPen(e) || (e->button() == Qt::LeftButton && !useMouseEvent());
    m_mouseHeld &= ~e->button();
    if (!drop) {
        const uint64_t start = zelk::NTick();
        const int kind = e->button() == Qt::RightButton ? KindRight : KindMouse;
        const QPointF at = PointerOn(*this, e);
        onMouseUp(at.x(), at.y(), mousePressure(true), -1, kind);
        if (ICanvasHost* h = CanvasHost()) h->setDebugFps(2, "mouseRelease", Ms(start));
        AddDebug("mouseReleaseEvent");
    }
    if (!zelk::IsKeydown(zelk::key::Space)) {
        const zelk::CVazavTool* tool = zelk::HM()->Tool();
        auto report = [](const char* title, const std::vector<std::wstring>& lines) {
            AddBench(QString());
            AddBench(QString::fromLatin1(title));
            for (const std::wstring& l : lines) AddBench(QString::fromStdWString(l));
        };
        if (tool->TypeBrush()) {
            report("Brush Bench:", m_canvas->GetStrokeBenchResult());
            zelk::HeronCanvas::ClearStrokeBenchResult();
            report("View Bench:", zelk::HeronCanvas::GetViewBenchResult());
            zelk::HeronCanvas::ClearViewBenchResult();
        } else if (tool->IsFillBucket()) {
            report("Bucket Bench:", zelk::HeronCanvas::GetBucketBenchResult());
            zelk::HeronCanvas::ClearBucketBenchResult();
        } else if (tool->IsFillLasso()) {
            report("Lasso Bench:", zelk::HeronCanvas::GetLassoBenchResult());
            zelk::HeronCanvas::ClearLassoBenchResult();
        }
    }
    if (e->button() == Qt::LeftButton && zelk::HM()->Tool()->IsText()) {
        // The press point is the one the engine kept; the release point is this event's.
        double rx = 0, ry = 0;
        const QPointF at = PointerOn(*this, e);
        m_canvas->ClientToImage(at.x(), at.y(), &rx, &ry);
        const zelk::CVazavEventMouse* mouse = m_canvas->Event()->Mouse();
        RunCanvasTextTool(*this, mouse->PressX(), mouse->PressY(), rx, ry);
    }
    if (ICanvasHost* h = CanvasHost()) h->updateTransformCaption();
}

void WidgetCanvas::onMouseUp(double x, double y, double pressure, int id, int kind)
{
    if (kind == KindMouse && m_rightLock) return;
    if (kind == KindRight) m_rightLock = false;
    const int32_t flags = m_thread->OnTouchRelease(x, y, pressure, id, Kind(kind));
    AfterInput(flags);
    if (ICanvasHost* h = CanvasHost()) h->updateSnapButton();
    const zelk::CVazavTool* tool = zelk::HM()->Tool();
    if (uint64_t(m_canvas->Data()->Undo()->ChangeCounter()) != m_undoSnapshot && !tool->IsSelect() &&
        !tool->IsMove() && !tool->IsBrushLiquify()) {
        if (ICanvasHost* h = CanvasHost()) h->colorHistoryAdd();
    }
    if (kind == KindRight) {
        zelk::CTablet* t = zelk::HM()->Tablet();
        t->SetPos(t->x, t->y, t->pressure, 1.0);
        updateCursor();
    }
    m_autoSave->Postponement();
}

void WidgetCanvas::endLostRelease(Qt::MouseButtons held)
{
    const Qt::MouseButtons lost = m_mouseHeld & ~held;
    m_mouseHeld &= held;
    if (lost & Qt::RightButton) onMouseUp(m_lastX, m_lastY, mousePressure(true), -1, KindRight);
    if (lost & ~Qt::RightButton) onMouseUp(m_lastX, m_lastY, mousePressure(true), -1, KindMouse);
}

void WidgetCanvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!m_canvas || SynthesizedFromPen(e)) return;
    if (OpenTextUnderPointer(*m_canvas)) return;
    int32_t flags = e->button() == Qt::LeftButton ? m_canvas->OnDoubleClick() : 0;
    const QPointF at = PointerOn(*this, e);
    flags |= m_canvas->OnTouchPress(at.x(), at.y(), 1.0, -1, Kind(KindMouse));
    VazavUpdate(flags);
    AddDebug("DoubleClickEvent");
}

void WidgetCanvas::wheelEvent(QWheelEvent* e)
{
    if (!m_canvas) return;
    ICanvasHost* h = CanvasHost();
    if ((h && h->isWheelForbidden()) || BrushQueueBusy()) return;
    if (e->angleDelta().isNull() && e->pixelDelta().isNull()) return;
    int delta = e->angleDelta().y();
    if (System()->Wheel()) delta = -delta;
    const int32_t flags = m_canvas->OnMouseWheel(delta);
    VazavUpdate(flags);
    updateCanvasCaption();
    updateStatusCaption();
}

void WidgetCanvas::tabletEvent(QTabletEvent* e)
{
    // Ignored in every case, so that the system still makes its mouse events.
    e->ignore();
    if (!m_canvas || !WintabEnabled()) return;
    const int coord = BrushCoord();
    BrushControl()->forcePointerEvents = coord != 0;
    SetTailMode(e->pointerType() == QTabletEvent::Eraser);
    const bool edge = e->type() == QEvent::TabletPress || e->type() == QEvent::TabletRelease;
    const double pressure = edge ? 0.0 : e->pressure();
    double azimuth = 0, altitude = 1;
    zelk::TiltToAzimuthAltitude(e->xTilt(), e->yTilt(), azimuth, altitude);
    if (m_rightLock) altitude = -1.0;
    const double x = e->posF().x(), y = e->posF().y();
    zelk::CTablet* tablet = zelk::HM()->Tablet();
    tablet->SetPos(x, y, pressure, altitude);
    tablet->SetAzimuth(azimuth);
    if (coord != 0) return;
    if (e->type() != QEvent::TabletMove && !edge) return;
    zelk::CStrokePoint point(x, y, pressure, altitude, zelk::NTick());
    // The edge detector reads the pressure as the tablet gave it.
    point.pressure = pressure;
    point.azimuth = azimuth;
    onWintab(point);
    if (ICanvasHost* h = CanvasHost())
        h->setDebug(6, "tabletEvent: [" + QString::number(g_tabletEventCount) + "] " +
                           QString::number(x, 'g', 6) + ", " + QString::number(y, 'g', 6) + ", " +
                           QString::number(pressure, 'g', 6));
    ++g_tabletEventCount;
}

void WidgetCanvas::onWintab(const zelk::CStrokePoint& point)
{
    if (!m_stylusDown && point.pressure > 0) m_thread->CanBeginBrushUpdate();
    if (!m_thread->CanBeginBrush()) return;
    if (System()->EventThread()) {
        onStylusThread(point, -1, KindMouse);
        return;
    }
    bool closed = false;
    const int32_t flags = m_canvas->Event()->OnStylus(point, closed);
    if (flags) VazavUpdate(flags);
    ShowInput();
}

void WidgetCanvas::onStylusThread(const zelk::CStrokePoint& point, int id, int kind)
{
    double pressure = point.pressure;
    const bool up = pressure == 0.0;
    // A pen sample from outside may say anything; what the brush gets is a pressure.
    if (!(pressure >= 0.0)) pressure = 0.0;
    if (pressure > 1.0) pressure = 1.0;
    if (!m_stylusDown) {
        if (pressure > 0) {
            m_stylusDown = true;
            onMouseDown(point.x, point.y, 0.0, id, kind);
        } else {
            onMouseMove(point.x, point.y, pressure, id, kind);
        }
        return;
    }
    if (!BrushControl()->pressure) pressure = 1.0;
    if (up) {
        m_stylusDown = false;
        onMouseUp(point.x, point.y, pressure, id, kind);
    } else {
        onMouseMove(point.x, point.y, pressure, id, kind);
    }
}

void WidgetCanvas::onTabletProximity(QTabletEvent* e)
{
    if (!e) return;
    if (e->type() == QEvent::TabletEnterProximity) {
        BrushControl()->forcePointerEvents = BrushCoord() == 1;
        SetTailMode(e->pointerType() == QTabletEvent::Eraser);
        BrushControl()->penState = false;
        AddDebug("QEvent::TabletEnterProximity");
    } else if (e->type() == QEvent::TabletLeaveProximity) {
        m_rightLock = false;
        SetTailMode(false);
        BrushControl()->penState = false;
        AddDebug("QEvent::TabletLeaveProximity");
    }
}

void WidgetCanvas::enterEvent(QEvent*)
{
    if (!m_canvas) return;
    m_pointerInside = true;
    if (!BrushQueueBusy()) repaint();
    updateCursorPos();
}

void WidgetCanvas::leaveEvent(QEvent*)
{
    if (!m_canvas) return;
    m_pointerInside = false;
    if (!BrushQueueBusy()) repaint();
    updateCursorPos();
}

void WidgetCanvas::updateCursorPos()
{
    m_cursorPos = mapFromGlobal(QCursor::pos());
    const int w = width() - (m_scrollV ? m_scrollV->width() : 0);
    const int h = height() - (m_scrollH ? m_scrollH->height() : 0);
    const bool inside =
        m_cursorPos.x() >= 0 && m_cursorPos.x() < w && m_cursorPos.y() >= 0 && m_cursorPos.y() < h;
    if (m_cursorInCanvas && !inside) {
        setCursor(Qt::ArrowCursor);
        m_cursorName.clear();
    }
    m_cursorInCanvas = inside;
}

void WidgetCanvas::onKeyPress(QKeyEvent* e)
{
    if (!m_canvas || !e) return;
    const int key = e->key();
    if (BrushQueueBusy() || e->isAutoRepeat() || m_canvas->Brushing()) {
        // The queue holds the canvas while a button is down, yet Escape still frees
        // what only the window holds: the right-button lock and the eraser end.
        if (key == Qt::Key_Escape && !e->isAutoRepeat()) {
            m_rightLock = false;
            SetTailMode(false);
            BrushControl()->tempEraser = false;
        }
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ApplyTransform();
        if (zelk::CVazavEventMouse* mouse = m_canvas->Event()->Mouse()) mouse->OnLayerMoveDone();
        onResize();
    } else if (key == Qt::Key_Escape) {
        if (m_canvas->View()->Floating() && m_canvas->View()->Floating()->TransformMode()) {
            CancelTransform();
        } else {
            if (zelk::CVazavEventMouse* mouse = m_canvas->Event()->Mouse()) mouse->OnLayerMoveCancel();
            VazavUpdate(0x220);
            m_rightLock = false;
            SetTailMode(false);
            BrushControl()->tempEraser = false;
            zelk::CVazavEventMouse* mouse = m_canvas->Event()->Mouse();
            if (mouse && mouse->ButtonDown()) m_canvas->Event()->OnMouseUp(mouse->MouseButton(), 0, 0, 0);
            m_canvas->Event()->OnCancelDrag();
        }
    } else if (zelk::IsKeydown(zelk::key::Control) && key == Qt::Key_Semicolon) {
        onViewZoomIn();
        return;
    }
    const int32_t flags = m_canvas->OnKeyDown((unsigned long)key);
    VazavUpdate(flags);
    updateCursor();
    updateCanvasCaption();
    updateStatusCaption();
}

void WidgetCanvas::onKeyRelease(QKeyEvent* e)
{
    if (!m_canvas || !e) return;
    if (BrushQueueBusy() || e->isAutoRepeat()) return;
    const int32_t flags = m_canvas->OnKeyUp((unsigned long)e->key());
    VazavUpdate(flags);
    if (ICanvasHost* h = CanvasHost()) h->updateSnapButton();
    updateCursor();
    updateCanvasCaption();
    updateStatusCaption();
}

bool WidgetCanvas::ApplyTransform()
{
    if (!m_canvas) return false;
    zelk::CVazavViewFloating* floating = m_canvas->View()->Floating();
    if (!floating || !floating->TransformMode()) return false;
    const zelk::CVazavEngine& engine = m_canvas->Engine();
    const int current = engine.LayerNum() > 0 ? engine.ActiveIndex() : -1;
    bool includeHidden = true;
    if (current >= 0 && engine.IncludeHiddenLayer(current)) {
        QWidget* parent = CanvasHost() ? CanvasHost()->hostWidget() : this;
        includeHidden = CanvasQuestion(parent, Trans_StrChild(14), QMessageBox::Yes | QMessageBox::No) ==
                        QMessageBox::Yes;
    }
    const zelk::NWaitCursor wait;
    const int filter = CanvasHost() ? CanvasHost()->transformFilter() : 0;
    NQtProgressBracket progress;
    const uint64_t start = zelk::NTick();
    unsigned flags = 0;
    m_canvas->RunEdit([&](zelk::CVazavEditContext& ctx) {
        flags = zelk::EventLayerTransform(ctx, filter, includeHidden, &QtProgress);
    });
    AddDebug("Transform: " + QString::number(Ms(start)) + " [ms]");
    VazavUpdate(int32_t(flags));
    for (const std::wstring& l : zelk::HeronCanvas::GetTransBenchResult())
        AddBench(QString::fromStdWString(l));
    zelk::HeronCanvas::ClearTransBenchResult();
    progress.Close();
    HideTransformWidget();
    return true;
}

bool WidgetCanvas::EndTransform()
{
    zelk::CVazavViewFloating* floating = m_canvas ? m_canvas->View()->Floating() : nullptr;
    if (!floating || !floating->TransformMode()) return false;
    if (floating->Transformed()) return ApplyTransform();
    CancelTransform();
    return false;
}

bool WidgetCanvas::CancelTransform()
{
    if (!m_canvas) return false;
    zelk::CVazavViewFloating* floating = m_canvas->View()->Floating();
    if (!floating || !floating->TransformMode()) return false;
    const int cursor = zelk::BeginWaitCursor();
    floating->CancelMovePart();
    VazavUpdate(0x21);
    HideTransformWidget();
    zelk::EndWaitCursor(cursor);
    return true;
}

namespace {
// A display frame: strokes drawn faster than this are shown once a frame.
constexpr int64_t FRAME_MS = 16;

int64_t FrameClockMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}
} // namespace

void WidgetCanvas::ShowInput()
{
    if (!m_canvas) return;
    if (!m_canvas->FramePaced()) {
        m_canvas->QtCheckRepaint(this);
        return;
    }
    const int64_t since = FrameClockMs() - m_lastFrameMs;
    if (since >= FRAME_MS) {
        ShowFrame();
    } else if (!m_frameTimer->isActive()) {
        m_frameTimer->start(int(FRAME_MS - since));
    }
}

void WidgetCanvas::ShowFrame()
{
    if (!m_canvas || !m_thread) return;
    m_lastFrameMs = FrameClockMs();
    // While the brush thread works it shows the frame itself; its rectangles are taken
    // here or at the next poll. It may have taken this frame before the last events
    // ran, and a resting pen sends no more: frames go on while it holds the canvas.
    if (!m_thread->OnFrame() && m_thread->Processing()) m_frameTimer->start(int(FRAME_MS));
    m_canvas->QtCheckRepaint(this);
}

void WidgetCanvas::timerBrush()
{
    if (!m_canvas || !m_thread || !System()->EventThread()) return;
    if (m_thread->Done()) {
        AddDebug("[" + QString::number(g_actCount++) + "] ACT Timer Done");
        AddDebug(QString());
        m_thread->SetDone(false);
        m_canvas->QtCheckRepaint(this);
        VazavUpdate(m_thread->VazavUpdate());
    } else if (m_thread->Brushing()) {
        m_canvas->QtCheckRepaint(this);
        AddDebug("[" + QString::number(g_actCount++) + "] ACT Timer -> " +
                 QString::number(m_thread->QueueIndex()) + "/" + QString::number(m_thread->QueueSize()));
    }
}

void WidgetCanvas::timerEvent(QTimerEvent* e)
{
    if (!m_canvas || e->timerId() != m_timerId) return;
    bool longHold = false, redraw = false;
    const int32_t flags = m_canvas->OnTimer(longHold, redraw);
    if (longHold) AddDebug("Long Hold");
    if (flags) VazavUpdate(flags);
    if (redraw) m_canvas->QtCheckRepaint(this);
    if (m_lapse->Recording()) {
        const uint64_t start = zelk::NTick();
        if (m_lapse->Add(m_canvas.get())) AddDebug("Timelapse " + QString::number(Ms(start)) + " [ms]");
        else if (m_lapse->Failed())
            LapseWriteFailed();
    }
}
