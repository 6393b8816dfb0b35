/*
 * Offers a scrollable set of preset brush sizes to pick from with the mouse, to step through, or
 * to edit. Mouse moves set the active entry in m_view, and presses and releases act on that entry
 * instead of looking up the position again. Chosen sizes go through gBrushControl->setBrushSize(),
 * which clamps them and checks that the brush may be written. The list itself lives behind
 * BrushDockSizes(), and OnResize() must run after it changes so that rows and scroll bar fit
 * again.
 */
#include "app/docks/widget_brush_size.h"

#include "_vazav/brush/brush_info.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/brush_dock_hooks.h"
#include "app/docks/widget_brush_control.h"
#include "app/i18n/trans_mh.h"
#include "app/settings/list_files.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

using zelk::CVazav;

namespace {

QPoint Pixel(const QMouseEvent* e) { return e->localPos().toPoint(); }

} // namespace

WidgetBrushSize::WidgetBrushSize(QWidget* parent) : DockPanel(false, parent)
{
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_view.Initialize(m_bar);
    connect(m_bar, &QScrollBar::valueChanged, this, &WidgetBrushSize::onScroll);
    m_edit = new QAction(Str(0) + "...", this);
    connect(m_edit, &QAction::triggered, this, &WidgetBrushSize::onMenuEdit);
    // Without tracking, moves arrive only while a button is held, and there would be no active
    // entry to press.
    setAttribute(Qt::WA_MouseTracking);
    setMinimumHeight(CVazav::MagInt(50));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

std::vector<double> WidgetBrushSize::DefaultBrushSizeList() { return DefaultBrushSizes(); }

QString WidgetBrushSize::Str(int id) { return Trans_StrMH(900 + id); }

QSize WidgetBrushSize::sizeHint() const { return QSize(CVazav::MagInt(260), CVazav::MagInt(200)); }

void WidgetBrushSize::OnResize()
{
    const int w = width(), h = height(), b = CVazav::MagInt(20);
    m_bar->setGeometry(w - b, 0, b, h);
    // Laid out before FitScrollBar(), which needs the row count that results from this width.
    m_view.DoResize(BrushDockSizes(), w - b, h);
    update();
    zelk::FitScrollBar(m_bar, m_view.Rows(), zelk::CVazavBrushSizeView::SH(), h);
}

void WidgetBrushSize::resizeEvent(QResizeEvent* e)
{
    DockPanel::resizeEvent(e);
    OnResize();
}

void WidgetBrushSize::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_view.UpdateView(&painter, BrushDockSizes());
}

// Returns 0.0 for "no entry", which callers test for. The upper bound matters because the active
// index may date from a longer list.
double WidgetBrushSize::hoveringBrushSize() const
{
    const std::vector<double>& sizes = BrushDockSizes();
    const int i = m_view.Act();
    return i >= 0 && i < int(sizes.size()) ? sizes[size_t(i)] : 0.0;
}

void WidgetBrushSize::applyBrushSize()
{
    const double size = hoveringBrushSize();
    if (size == 0.0) return;
    if (gBrushControl) gBrushControl->setBrushSize(size);
    BrushListClearCache();
}

// Relies on ascending order: it takes the first entry not below the current size, or the one after
// it on an exact match. With 10, 20, 30, a size of 12 goes to 20, 20 goes to 30, and 30 stays.
// Above the last entry nothing happens.
void WidgetBrushSize::nextSize()
{
    const std::vector<double>& list = BrushDockSizes();
    const zelk::CBrushInfo* brush = CurrentBrush();
    if (!brush || !gBrushControl) return;
    const double c = brush->Size();
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (list[i] < c) continue;
        if (list[i] == c && i + 1 < n) ++i;
        gBrushControl->setBrushSize(list[i]);
        return;
    }
}

// The mirror of nextSize(), searching from the end: with 10, 20, 30, a size of 25 goes to 20 and
// 20 goes to 10. The loop test also copes with an empty list, as i is compared before it is
// decremented.
void WidgetBrushSize::prevSize()
{
    const std::vector<double>& list = BrushDockSizes();
    const zelk::CBrushInfo* brush = CurrentBrush();
    if (!brush || !gBrushControl) return;
    const double c = brush->Size();
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] > c) continue;
        if (list[i] == c && i > 0) --i;
        gBrushControl->setBrushSize(list[i]);
        return;
    }
}

void WidgetBrushSize::mousePressEvent(QMouseEvent* e)
{
    if (BrushThreadBusy() || e->button() != Qt::LeftButton) return;
    m_view.SetPressed(true);
    applyBrushSize();
    update();
}

void WidgetBrushSize::mouseReleaseEvent(QMouseEvent* e)
{
    if (BrushThreadBusy()) return;
    if (e->button() == Qt::LeftButton) {
        // Applied again on release, because the active entry may have changed while the button was
        // held.
        applyBrushSize();
        m_view.SetPressed(false);
        update();
    } else if (e->button() == Qt::RightButton) {
        QMenu menu;
        // The menu does not take ownership of the action, so m_edit outlives this local menu.
        menu.addAction(m_edit);
        menu.exec(mapToGlobal(Pixel(e)));
    }
}

void WidgetBrushSize::mouseMoveEvent(QMouseEvent* e)
{
    if (BrushThreadBusy()) return;
    const QPoint p = Pixel(e);
    if (!m_view.SetAct(p.x(), p.y())) return;
    update();
    const double size = hoveringBrushSize();
    WidgetCanvas* canvas = BrushDockActiveCanvas();
    // Hovering passes the size to the canvas alone; the brush record is not written until a press.
    if (canvas && size != 0.0) canvas->onBrushSizeForce(size, true);
}

void WidgetBrushSize::leaveEvent(QEvent* e)
{
    DockPanel::leaveEvent(e);
    // A point outside the view, so that no entry stays active once the mouse is gone.
    if (!m_view.SetAct(-1, -1)) return;
    update();
    if (WidgetCanvas* canvas = BrushDockActiveCanvas()) canvas->onUpdate();
}

void WidgetBrushSize::wheelEvent(QWheelEvent* e)
{
    if (e->angleDelta().isNull() && e->pixelDelta().isNull()) return;
    m_wheelDelta += e->angleDelta().y();
    if (std::abs(m_wheelDelta) < 120) return;
    // Half a row per 120 units of wheel turn; QScrollBar keeps the new value within its range.
    const int step = zelk::CVazavBrushSizeView::SH() / 2;
    m_bar->setValue(m_wheelDelta > 0 ? m_bar->value() - step : m_bar->value() + step);
    m_wheelDelta = 0;
    update();
}

void WidgetBrushSize::onScroll(int) { update(); }

void WidgetBrushSize::onMenuEdit()
{
    // Edited as a copy, so a cancelled edit leaves the shared list as it was.
    std::vector<double> sizes = BrushDockSizes();
    if (!BrushEditSizes(sizes)) return;
    BrushDockSizes() = sizes;
    OnResize();
}
