/*
 * Draws the active document in miniature and turns pointer, button and slider input into changes
 * of that canvas's view. Each control asks NaviActiveCanvas() or NaviIdleCanvas() for its canvas
 * at the moment it acts, so no canvas pointer is kept between events. Painting and refreshing take
 * the active canvas, while changes to the view need the idle one. After a change the dock has to
 * be brought back in step: sliders repaint the picture through DockOf(), and drags in the picture
 * refresh the bars through ShowViewInBars(). The hooks must be installed before use, since they
 * are the only way to the active canvas.
 */
#include "app/docks/widget_navi.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_merged.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "app/canvas/canvas_host.h"
#include "app/canvas/widget_canvas.h"
#include "app/i18n/trans_navi.h"
#include "app/i18n/trans_rotate.h"
#include "app/shell/man.h"
#include "zelk/core/angle.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTimerEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

// The one set of hooks that all navigator code shares, made on first use. InstallNaviHooks()
// replaces the whole set, so a hook left empty in the new one is unset afterwards.
NNaviHooks& Hooks()
{
    static NNaviHooks hooks;
    return hooks;
}

// Accepts null and passes it on, so the refresh code can hand over NaviActiveCanvas() untested and
// let a null view mean "no canvas".
zelk::CVazavView* ViewOf(WidgetCanvas* w) { return w ? w->Canvas()->View() : nullptr; }

// Unlike ViewOf() this needs a canvas that is not null; callers test the result of
// NaviIdleCanvas() first.
zelk::CVazavEngine& EngineOf(WidgetCanvas* w) { return *w->Canvas()->Core(); }

// Runs step on the canvas's edit context through its guarded entry; false when refused.
bool Guarded(WidgetCanvas* w, const std::function<void(zelk::CVazavEvent*)>& step)
{
    // The lambda holds step by reference, which relies on RunEdit() running it before it returns.
    // The cast gives step a null pointer if the context is not a CVazavEvent.
    return w->Canvas()->RunEdit([&step](zelk::CVazavEditContext& context) {
        step(dynamic_cast<zelk::CVazavEvent*>(&context));
    }) == zelk::THeronGuard::Done;
}

// The codes kept in m_button and passed to the navigator. Any button other than right or middle
// counts as left, so a real press never yields 0, which stands for no button held.
int ButtonCode(Qt::MouseButton b)
{
    if (b == Qt::RightButton) return 2;
    if (b == Qt::MiddleButton) return 4;
    return 1;
}

QToolBar* NewBar(QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    const int icon = zelk::CVazav::MagInt(20);
    bar->setIconSize(QSize(icon, icon));
    return bar;
}

// The dock that holds a bar, for the repaint of its picture after an apply.
WidgetNavi* DockOf(QWidget* w)
{
    // The search starts at the widget itself and gives null for a bar or picture used outside a
    // dock, so callers test the result.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* navi = qobject_cast<WidgetNavi*>(p)) return navi;
    return nullptr;
}

} // namespace

void InstallNaviHooks(const NNaviHooks& hooks) { Hooks() = hooks; }

WidgetCanvas* NaviActiveCanvas()
{
    if (!Hooks().activeCanvas) {
        // Paints come often: one line is enough.
        static bool reported = false;
        if (!reported) qWarning("navigator: no active-canvas hook installed");
        reported = true;
        return nullptr;
    }
    WidgetCanvas* w = Hooks().activeCanvas();
    // A window without a document, or whose canvas has no data, counts as no canvas. Callers can
    // therefore use Data() on the result without another test.
    return w && w->HasDocument() && w->Canvas()->Data() ? w : nullptr;
}

WidgetCanvas* NaviIdleCanvas()
{
    WidgetCanvas* w = NaviActiveCanvas();
    if (!w) return nullptr;
    const zelk::HeronCanvasThread* t = w->Thread();
    // Busy means that the canvas refuses GUI work or that its thread is processing. A window
    // without a thread is judged by the first condition alone.
    return w->Canvas()->GuiRefused() || (t && t->Processing()) ? nullptr : w;
}

// ---- the picture ----

WidgetNaviMain::WidgetNaviMain(QWidget* parent) : QWidget(parent)
{
    // Without tracking Qt sends moves only while a button is held, and the open-hand cursor would
    // not appear on hovering.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Fits the picture to the widget's size now, or notes the request for CheckDirty() when the canvas
// is busy. With no active canvas it goes on with a null view and stamp 0, which is why "busy" is
// tested as active but not idle.
void WidgetNaviMain::OnResize(bool force)
{
    WidgetCanvas* active = NaviActiveCanvas();
    WidgetCanvas* w = NaviIdleCanvas();
    if (active && !w) {
        // The brush thread reads the layers the picture is rendered from: the next
        // dirty check does this once the thread is done.
        m_pendingResize = true;
        // Force is kept once asked for: a forced request followed by a plain one, both while busy,
        // still ends in a forced rendering.
        m_pendingForce = m_pendingForce || force;
        update();
        return;
    }
    m_pendingResize = false;
    m_pendingForce = false;
    const int64_t stamp = w ? w->Canvas()->Data()->Undo()->ChangeCounter() : 0;
    m_navi.OnResize(ViewOf(w), width(), height(), true, stamp, force);
    update();
}

// Does at most one job per call: a postponed resize first, otherwise a refresh from the dirty
// rectangle. When it returns early the pending flags stay as they are, so a later call can do the
// work.
void WidgetNaviMain::CheckDirty()
{
    WidgetCanvas* w = NaviIdleCanvas();
    if (!w) return;
    zelk::CVazavView* view = ViewOf(w);
    // The picture also waits while the engine is working or a floating selection is being
    // transformed.
    if (EngineOf(w).Working() || (view->Floating() && view->Floating()->TransformMode())) return;
    if (m_pendingResize) {
        // The flag is passed by value, so OnResize() can clear both pending flags before it uses
        // force.
        OnResize(m_pendingForce);
        return;
    }
    const zelk::NRECT& dirty = EngineOf(w).Merged()->DirtyRect();
    if (dirty.width <= 0 || dirty.height <= 0) return;
    const uint64_t start = zelk::NTick();
    zelk::CVazavNavigator::Refresh(view);
    update();
    const uint64_t ms = zelk::NTick() - start;
    // Only slow redraws are logged: 100 ms is still silent, 101 ms is written, provided there is a
    // canvas host to take the line.
    if (ms > SLOW_MS)
        if (ICanvasHost* h = CanvasHost())
            h->addDebug("Navi DrawMipmap (Slow): " + QString::number(ms) + " [ms]");
}

void WidgetNaviMain::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    OnResize(false);
}

void WidgetNaviMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Takes the active canvas rather than the idle one, so the picture still gets its view while
    // the brush thread is busy.
    m_navi.UpdateView(&painter, ViewOf(NaviActiveCanvas()));
}

void WidgetNaviMain::mousePressEvent(QMouseEvent* e)
{
    WidgetCanvas* w = NaviIdleCanvas();
    if (!w) return;
    const int button = ButtonCode(e->button());
    const int x = e->pos().x(), y = e->pos().y();
    // m_button is set only after the guard let the press through. After a refused press it stays
    // 0, and the moves that follow count as hovering, not as a drag.
    if (!Guarded(w, [&](zelk::CVazavEvent* context) { m_navi.OnMouseDown(nullptr, context, x, y, button); }))
        return;
    m_button = button;
    update();
    w->checkRepaint();
    setCursor(Qt::ClosedHandCursor);
}

void WidgetNaviMain::mouseMoveEvent(QMouseEvent* e)
{
    WidgetCanvas* active = NaviActiveCanvas();
    if (!active) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // The cursor is chosen before the idle test, so it follows the pointer even while the canvas
    // is busy. During a drag the closed hand set by the press stays.
    if (m_button == 0) setCursor(Qt::OpenHandCursor);
    WidgetCanvas* w = NaviIdleCanvas();
    if (!w) return;
    const int x = e->pos().x(), y = e->pos().y();
    // Hover moves reach the navigator too, with button 0, but only a drag repaints the canvas and
    // refreshes the bars.
    if (Guarded(w,
                [&](zelk::CVazavEvent* context) { m_navi.OnMouseMove(nullptr, context, x, y, m_button); }) &&
        m_button != 0) {
        update();
        w->checkRepaint();
        ShowViewInBars();
    }
    w->updateStatusCaption();
}

void WidgetNaviMain::mouseReleaseEvent(QMouseEvent*)
{
    WidgetCanvas* w = NaviIdleCanvas();
    // Copied because m_button is cleared below whichever way the release goes. If no idle canvas
    // is there or the guard refuses, the navigator gets the release with a null context, so it
    // does not go on believing that a button is held.
    const int button = m_button;
    // The drag ends whatever the canvas is doing; only the view's settling waits.
    if (!w ||
        !Guarded(w, [&](zelk::CVazavEvent* context) { m_navi.OnMouseUp(nullptr, context, 0, 0, button); }))
        m_navi.OnMouseUp(nullptr, nullptr, 0, 0, button);
    m_button = 0;
    update();
    if (w) {
        w->checkRepaint();
        ShowViewInBars();
    }
    setCursor(Qt::OpenHandCursor);
}

// A zoom drag changes the view behind the bars' backs, and the pointer stays over the
// dock, so nothing else would read the new zoom into them.
void WidgetNaviMain::ShowViewInBars()
{
    if (WidgetNavi* navi = DockOf(this)) navi->updatePanel();
}

void WidgetNaviMain::wheelEvent(QWheelEvent* e)
{
    // Wheel events without any movement must not zoom; the sign test below would otherwise read a
    // zero delta as a turn upwards.
    if (e->angleDelta().isNull() && e->pixelDelta().isNull()) return;
    WidgetCanvas* w = NaviIdleCanvas();
    if (!w) return;
    const bool up = e->angleDelta().y() >= 0;
    // Unless inverted, turning the wheel up zooms out.
    const bool inverted = zelk::HM()->System() && zelk::HM()->System()->Wheel();
    if (up != inverted)
        w->onViewZoomOut();
    else
        w->onViewZoomIn();
    e->accept();
}

// ---- the button bar ----

namespace {

struct NNaviButton {
    const char* icon;
    void (WidgetNaviPanel::*slot)();
    bool checkable;
};

// The rows must stay in the order of TAction: the index picks the slot, the status tip and the
// place in m_actions, and ShowView() finds NoRot and Flip by it.
const NNaviButton kButtons[WidgetNaviPanel::ACTION_COUNT] = {
    {":/images/icon_zoomin", &WidgetNaviPanel::onZoomIn, false},
    {":/images/icon_zoomout", &WidgetNaviPanel::onZoomOut, false},
    {":/images/icon_zoomfit", &WidgetNaviPanel::onZoomInit, false},
    {":/images/icon_rotate_left", &WidgetNaviPanel::onLeft, false},
    {":/images/icon_reset", &WidgetNaviPanel::onNorot, false},
    {":/images/icon_rotate_right", &WidgetNaviPanel::onRight, false},
    {":/images/icon_inversion", &WidgetNaviPanel::onFlip, true},
};

} // namespace

WidgetNaviPanel::WidgetNaviPanel(QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_toolBar = NewBar(this);
    box->addWidget(m_toolBar);
    for (int i = 0; i < ACTION_COUNT; ++i) {
        // The separators split the bar into three groups: zoom, rotation and mirroring.
        if (i == Left || i == Flip) m_toolBar->addSeparator();
        QAction* a = CreateAction(kButtons[i].icon, QString(), this, true);
        a->setStatusTip(Str(i));
        a->setCheckable(kButtons[i].checkable);
        connect(a, &QAction::triggered, this, kButtons[i].slot);
        m_toolBar->addAction(a);
        m_actions[i] = a;
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    ShowView(nullptr);
}

QString WidgetNaviPanel::Str(int id) { return Trans_StrNavi(id); }

// The canvas is tested before the commit as well, so that a click on a busy canvas leaves the
// floating selection alone instead of committing it for a command that will not run.
WidgetCanvas* WidgetNaviPanel::Target(bool commitFloating) const
{
    if (!NaviIdleCanvas()) return nullptr;
    if (commitFloating) {
        if (Hooks().endFloating)
            Hooks().endFloating();
        else
            qWarning("navigator: no floating-selection hook installed");
    }
    // Committing may have started work on the canvas.
    return NaviIdleCanvas();
}

void WidgetNaviPanel::onZoomIn()
{
    if (WidgetCanvas* w = Target(true)) w->onViewZoomIn();
}

void WidgetNaviPanel::onZoomOut()
{
    if (WidgetCanvas* w = Target(true)) w->onViewZoomOut();
}

void WidgetNaviPanel::onZoomInit()
{
    if (WidgetCanvas* w = Target(true)) w->onViewZoomAdjust();
}

// Turning left keeps a floating selection floating.
void WidgetNaviPanel::onLeft()
{
    if (WidgetCanvas* w = Target(false)) w->onViewLeft();
}

void WidgetNaviPanel::onNorot()
{
    if (WidgetCanvas* w = Target(true)) w->onViewFlipInit();
}

void WidgetNaviPanel::onRight()
{
    if (WidgetCanvas* w = Target(true)) w->onViewRight();
}

void WidgetNaviPanel::onFlip()
{
    // Qt has already toggled the checkable action when this slot runs. The refresh below sets the
    // mark from the view again, which also undoes the toggle when Target() gave no canvas.
    if (WidgetCanvas* w = Target(true)) w->onViewFlip();
    // The check mark follows the view, not the click.
    updatePanel();
}

void WidgetNaviPanel::updatePanel() { ShowView(ViewOf(NaviActiveCanvas())); }

void WidgetNaviPanel::ShowView(const zelk::CVazavView* view)
{
    const zelk::CVazavViewInfo* info = view ? view->Info() : nullptr;
    // All buttons follow the presence of a view first; the next line then narrows NoRot to a view
    // whose UseRM() is true, so the order matters.
    for (int i = 0; i < ACTION_COUNT; ++i) m_actions[i]->setEnabled(info != nullptr);
    m_actions[NoRot]->setEnabled(info && info->UseRM());
    // setChecked() emits toggled, not triggered, so this does not run onFlip() again.
    m_actions[Flip]->setChecked(info && info->UseMirror());
}

// ---- the slider bars ----

WidgetNaviSliderBar::WidgetNaviSliderBar(int min, int max, QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_toolBar = NewBar(this);
    box->addWidget(m_toolBar);
    m_slider = new QSlider(Qt::Horizontal, m_toolBar);
    m_slider->setRange(min, max);
    m_label = new QLabel(m_toolBar);
    m_toolBar->addWidget(m_slider);
    m_toolBar->addWidget(m_label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(m_slider, &QSlider::sliderMoved, this, &WidgetNaviSliderBar::onSlider);
    connect(m_slider, &QSlider::sliderReleased, this, &WidgetNaviSliderBar::onSlider2);
    // The timer cannot reach the pure virtual applySlider() during construction, because timer
    // events arrive through the event loop.
    m_timer = startTimer(100, Qt::CoarseTimer);
}

uint64_t WidgetNaviSliderBar::NowMs() { return zelk::NTick(); }

void WidgetNaviSliderBar::onSlider(int) { applySlider(); }
void WidgetNaviSliderBar::onSlider2() { applySlider(); }

// Catches values that changed without a slider signal. After a groove click from 50 to 60,
// m_lastValue is still 50, so the next tick applies 60 if the last apply is at least 300 ms old.
// Code that sets the slider from the view must also set m_lastValue, or the tick would write the
// rounded value back into the view.
void WidgetNaviSliderBar::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timer) return;
    if (NowMs() - m_lastApply >= 300 && m_slider->value() != m_lastValue) applySlider();
}

// ---- the zoom bar ----

WidgetNaviZoom::WidgetNaviZoom(QWidget* parent) : WidgetNaviSliderBar(0, 100, parent)
{
    // Pairs of slider position (0 to 1) and zoom factor. The middle of the slider is 100 %; value
    // 75 lies halfway between 0.65 and 0.85 and so gives 3, that is 300 %.
    const double points[][2] = {{0, 0.1}, {0.25, 0.5}, {0.5, 1}, {0.65, 2}, {0.85, 4}, {1, 8}};
    for (const auto& p : points) m_mapper.Add(p[0], p[1]);
    // Matches the 50 that ShowView(nullptr) puts on the slider, so the timer sees no change to
    // apply.
    m_lastValue = 50;
    ShowView(nullptr);
}

double WidgetNaviZoom::ZoomOf(int value) const { return m_mapper.GetValue(value, m_slider->maximum()); }

int WidgetNaviZoom::ValueOf(double zoom) const
{
    // The fraction is cut off, so the slider is coarser than the view: a zoom of 0.3 sits at 12.5
    // and shows as 12, which maps back to about 0.29. Reading a zoom must therefore not lead to
    // applying it.
    const int v = int(m_mapper.GetPos(zoom, m_slider->maximum()));
    return std::max(m_slider->minimum(), std::min(v, m_slider->maximum()));
}

void WidgetNaviZoom::applySlider()
{
    WidgetCanvas* w = NaviIdleCanvas();
    // Leaving before m_lastValue is set keeps the difference visible to the timer, which tries
    // again on later ticks until the canvas is idle.
    if (!w) return;
    m_lastValue = m_slider->value();
    const double zoom = ZoomOf(m_lastValue);
    zelk::CVazavView* view = ViewOf(w);
    view->Event()->OnZoom(zoom);
    w->checkRepaint();
    if (WidgetNavi* navi = DockOf(this)) navi->Main()->UpdateView();
    updateLabel(zoom);
    view->InitScrollBar();
    MarkApplied();
}

void WidgetNaviZoom::updatePanel() { ShowView(ViewOf(NaviActiveCanvas())); }

void WidgetNaviZoom::ShowView(const zelk::CVazavView* view)
{
    if (!view) {
        m_slider->setValue(50);
        m_slider->setEnabled(false);
        m_label->setEnabled(false);
        updateLabel(1.0);
        return;
    }
    const double zoom = view->Info()->Zoom();
    m_slider->setValue(ValueOf(zoom));
    m_slider->setEnabled(true);
    m_lastValue = m_slider->value();
    m_label->setEnabled(true);
    updateLabel(zoom);
}

// The percentage is cut, not rounded: 0.666 shows as 66 %.
void WidgetNaviZoom::updateLabel(double zoom) { m_label->setText(QString::number(int(zoom * 100)) + " %"); }

// ---- the rotation bar ----

WidgetNaviRot::WidgetNaviRot(QWidget* parent) : WidgetNaviSliderBar(-180, 180, parent) { ShowView(nullptr); }

// Four characters hold the longest value, -180, so every value of the slider gives a text of equal
// length.
QString WidgetNaviRot::Num(int value) { return QString::number(value).rightJustified(4, ' '); }

QString WidgetNaviRot::DegStr() { return " " + Trans_StrRotate(2); }

void WidgetNaviRot::applySlider()
{
    WidgetCanvas* w = NaviIdleCanvas();
    if (!w) return;
    constexpr double pi = 3.14159265358979323846;
    m_lastValue = m_slider->value();
    double r = zelk::Rad(m_lastValue);
    // These two lines bring an angle beyond half a turn back into -pi to pi by whole turns: 270
    // degrees would become -90.
    if (r < -pi) r += 2 * pi * (int((-pi - r) / (2 * pi)) + 1);
    if (r > pi) r -= 2 * pi * (int((r - pi) / (2 * pi)) + 1);
    zelk::CVazavView* view = ViewOf(w);
    // The slider's sign is opposite to the view's unless the view is mirrored: 90 on the slider
    // stores -90 degrees, or +90 when mirrored. ShowView() applies the same rule backwards, and
    // the two must change together.
    view->Info()->SetRot(view->Info()->UseMirror() ? r : -r);
    w->onUpdate();
    WidgetNavi* navi = DockOf(this);
    if (navi) navi->Main()->UpdateView();
    m_label->setText(Num(m_lastValue) + DegStr());
    // The button that clears the rotation depends on the view's state, so the button bar is read
    // again after each turn.
    if (navi) navi->Panel()->updatePanel();
    view->InitScrollBar();
    MarkApplied();
}

void WidgetNaviRot::updatePanel() { ShowView(ViewOf(NaviActiveCanvas())); }

void WidgetNaviRot::ShowView(const zelk::CVazavView* view)
{
    if (!view) {
        if (m_slider->value() != 0) m_slider->setValue(0);
        m_slider->setEnabled(false);
        m_label->setText("0" + DegStr());
        m_label->setEnabled(false);
        return;
    }
    // Halves away from zero, as std::lround does.
    int d = int(std::lround(zelk::Deg(view->Info()->Rot())));
    // One turn is added or taken to fit the slider's range: a stored 200 degrees becomes -160 and
    // shows as 160 in an unmirrored view.
    if (d < -180) d += 360;
    if (d > 180) d -= 360;
    const int value = view->Info()->UseMirror() ? d : -d;
    m_slider->setEnabled(true);
    if (m_slider->value() != value) m_slider->setValue(value);
    m_lastValue = value;
    m_label->setEnabled(true);
    m_label->setText(Num(value) + DegStr());
}

// ---- the dock ----

WidgetNavi::WidgetNavi(QWidget* parent) : DockPanel(false, parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_panel = new WidgetNaviPanel(this);
    m_zoom = new WidgetNaviZoom(this);
    m_rot = new WidgetNaviRot(this);
    m_main = new WidgetNaviMain(this);
    box->addWidget(m_panel, 1);
    box->addWidget(m_zoom, 1);
    box->addWidget(m_rot, 1);
    // The large stretch factor gives the picture nearly all spare height; the bars share the rest.
    box->addWidget(m_main, 100);
    // Both bars start hidden and appear when the pointer enters the dock, or for the rotation bar
    // through refreshRotBar().
    m_zoom->hide();
    m_rot->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize WidgetNavi::sizeHint() const { return QSize(zelk::CVazav::MagInt(260), zelk::CVazav::MagInt(160)); }

void WidgetNavi::updatePanel()
{
    m_panel->updatePanel();
    m_zoom->updatePanel();
    m_rot->updatePanel();
}

void WidgetNavi::refreshRotBar()
{
    // A missing hook counts as the option being off.
    const bool on = Hooks().alwaysShowRotation && Hooks().alwaysShowRotation();
    m_rot->setEnabled(on);
    m_rot->setVisible(on);
}

void WidgetNavi::enterEvent(QEvent* e)
{
    DockPanel::enterEvent(e);
    // Enabling a bar does not enable a slider that ShowView() disabled itself, so without a canvas
    // the slider stays grey. The zoom is read again because it may have changed while the bar was
    // hidden.
    m_zoom->setEnabled(true);
    m_zoom->show();
    m_zoom->updatePanel();
    m_rot->setEnabled(true);
    m_rot->show();
}

void WidgetNavi::leaveEvent(QEvent* e)
{
    DockPanel::leaveEvent(e);
    if (Hooks().alwaysShowRotation && Hooks().alwaysShowRotation()) return;
    m_zoom->setEnabled(false);
    m_zoom->hide();
    m_rot->setEnabled(false);
    m_rot->hide();
}
