/*
 * Connects Qt events to the gradient list panel and the gradient bar, and paints and edits the
 * active anchor's colour. The widgets reach each other through the owning dialog: a press in the
 * list changes the current maker, from which the bar and the swatch then draw. The selected index
 * and the news of a finished edit leave through the optional GradEditHost callbacks, which are
 * tested before each call. State that a mouse release may reset is read before the panel receives
 * that release.
 */
#include "app/dialogs/misc/grad_widgets.h"

#include "_vazav/heron/heron_manager.h"
#include "app/dialogs/misc/dialog_grad_edit.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/vazav.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

const zelk::CVazavControl* Control() { return zelk::HM()->Control(); }

int Row() { return zelk::CVazavGradList::RowHeight(); }

QPoint At(const QMouseEvent* e) { return e->localPos().toPoint(); }

bool AskColorDialog(QColor& colour)
{
    QColorDialog dialog(colour);
    if (dialog.exec() != QDialog::Accepted) return false;
    colour = dialog.currentColor();
    return true;
}

// Returns a reference to the one stored function, so SetColorAsk replaces it by assignment and the
// next swatch click uses the replacement.
WidgetGradColor::TAskColor& ColorAsk()
{
    static WidgetGradColor::TAskColor ask = &AskColorDialog;
    return ask;
}

} // namespace

// ---- list ----

int WidgetGradList::gScrollPos = 0;

WidgetGradList::WidgetGradList(QWidget* parent, DialogGradEdit* owner)
    : QWidget(parent), m_owner(owner), m_bar(new QScrollBar(Qt::Vertical, this))
{
    m_bar->setFocusPolicy(Qt::NoFocus);
    const NGradEditHost& host = GradEditHost();
    m_panel.Init(host.grads ? host.grads() : nullptr, m_bar);
    // Set on the panel directly and before the signals are connected, so building the widget
    // neither writes an index back to the host nor runs the slider slots.
    m_panel.SetIndex(host.index ? host.index() : 0);
    connect(m_bar, SIGNAL(valueChanged(int)), this, SLOT(onSliderChanged(int)));
    connect(m_bar, SIGNAL(sliderReleased()), this, SLOT(onSliderReleased()));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QSize WidgetGradList::sizeHint() const { return QSize(1, zelk::CVazav::MagInt(320)); }

void WidgetGradList::doResize()
{
    const int bar = zelk::CVazav::MagInt(20);
    m_bar->setGeometry(width() - bar, 0, bar, height());
    // The panel gets what the bar leaves. If MagInt gives 20, a widget 200 wide has its bar at 180
    // and a panel 180 wide; the lower limit of 1 keeps the size positive when the widget is
    // narrower than the bar.
    m_panel.OnResize(std::max(1, width() - bar), std::max(1, height()));
}

void WidgetGradList::resizeEvent(QResizeEvent*)
{
    doResize();
    repaint();
}

void WidgetGradList::SetIndex(int i)
{
    m_panel.SetIndex(i);
    // The host receives the index the panel reports afterwards, not the argument.
    if (const auto& set = GradEditHost().setIndex) set(m_panel.GetIndex());
}

void WidgetGradList::showEvent(QShowEvent*)
{
    // Layout comes first because QScrollBar clamps a value to its current range, and the panel
    // that was given the bar is resized here.
    doResize();
    m_bar->setValue(gScrollPos);
}

void WidgetGradList::hideEvent(QHideEvent*) { gScrollPos = m_bar->value(); }

void WidgetGradList::paintEvent(QPaintEvent*)
{
    m_panel.UpdateView(Control());
    QPainter painter(this);
    m_panel.Display(&painter, 0, 0);
}

void WidgetGradList::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = At(e);
    m_panel.OnMouseDown(p.x(), p.y());
    const int i = m_panel.GetIndex();
    // With no row selected, neither the host nor the editor is touched.
    if (i == -1) return;
    SetIndex(i);
    WidgetGradProp* prop = m_owner->Prop();
    if (const zelk::CGradMapMaker* g = m_owner->Maker(); g && prop) {
        WidgetGradEdit* bar = prop->StopBar();
        // The stop selected in the previous gradient may not exist in this one. With stop 4 active
        // and three anchors in the new gradient, min(4, 2) selects stop 2; a gradient without
        // anchors gives an upper limit of 0. This precedes updateControl, so the controls are
        // refreshed with the corrected stop.
        bar->SetActiveIndex(std::min(bar->ActiveIndex(), std::max(0, g->AnchorNum() - 1)));
    }
    if (prop) prop->updateControl();
    m_owner->repaintAll();
    m_owner->UpdateChild();
}

// Mouse tracking is not turned on in this class, so Qt sends moves only while a button is held.
void WidgetGradList::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = At(e);
    m_panel.OnMouseMove(p.x(), p.y());
    update();
}

void WidgetGradList::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = At(e);
    // Read before OnMouseUp, since the release ends the drag and the answer decides whether an
    // edit is reported.
    const bool dragged = m_panel.Dragging();
    m_panel.OnMouseUp(p.x(), p.y());
    if (const auto& set = GradEditHost().setIndex) set(m_panel.GetIndex());
    if (dragged)
        if (const auto& edited = GradEditHost().edited) edited();
    update();
}

void WidgetGradList::mouseDoubleClickEvent(QMouseEvent*)
{
    // In filter mode a double click confirms the dialog; otherwise the editor is only hidden and
    // no result is set.
    if (m_owner->FilterMode())
        m_owner->accept();
    else
        m_owner->hide();
}

void WidgetGradList::wheelEvent(QWheelEvent* e)
{
    // One row per wheel event, whatever the size of the delta. The bar clamps at both ends.
    m_bar->setValue(m_bar->value() + (e->angleDelta().y() < 0 ? Row() : -Row()));
    update();
}

void WidgetGradList::onSliderChanged(int) { update(); }

void WidgetGradList::onSliderReleased() { m_owner->repaintAll(); }

// ---- stop bar ----

WidgetGradEdit::WidgetGradEdit(QWidget* parent, DialogGradEdit* owner) : QWidget(parent), m_owner(owner)
{
    // Moves are needed without a pressed button too, so that the cursor can change over an anchor.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QSize WidgetGradEdit::sizeHint() const { return QSize(1, zelk::CVazav::MagInt(60)); }

void WidgetGradEdit::resizeEvent(QResizeEvent*) { m_panel.OnResize(width(), height()); }

void WidgetGradEdit::showEvent(QShowEvent*) {}

void WidgetGradEdit::paintEvent(QPaintEvent*)
{
    zelk::CGradMapMaker* g = m_owner->Maker();
    if (!g) return;
    const QColor window = palette().brush(QPalette::Current, QPalette::Window).color();
    QPainter painter(this);
    m_panel.UpdateView(&painter, Control(), *g, zelk::MakeBpp32(window.rgba()), 0, 0);
}

void WidgetGradEdit::mousePressEvent(QMouseEvent* e)
{
    zelk::CGradMapMaker* g = m_owner->Maker();
    if (!g) return;
    const QPoint p = At(e);
    m_panel.OnMouseDown(*g, p.x(), p.y());
    if (WidgetGradProp* prop = m_owner->Prop()) {
        prop->repaint();
        prop->updateControl();
    }
}

void WidgetGradEdit::mouseMoveEvent(QMouseEvent* e)
{
    zelk::CGradMapMaker* g = m_owner->Maker();
    if (!g) return;
    const QPoint p = At(e);
    m_panel.OnMouseMove(*g, p.x(), p.y());
    // Only a dragged stop calls for an immediate redraw; plain hovering changes just the cursor
    // and the position caption.
    if (m_panel.Dragged() >= 0) repaint();
    int index = -1;
    setCursor(m_panel.UponAnchor(*g, p.x(), p.y(), index) ? Qt::SizeHorCursor : Qt::ArrowCursor);
    if (WidgetGradProp* prop = m_owner->Prop()) prop->updatePosCaption();
}

void WidgetGradEdit::mouseReleaseEvent(QMouseEvent* e)
{
    zelk::CGradMapMaker* g = m_owner->Maker();
    if (!g) return;
    const QPoint p = At(e);
    // Taken before OnMouseUp for the same reason as in the list. A release without a drag still
    // refreshes the editor, but does not report an edit.
    const bool dragged = m_panel.Dragged() >= 0;
    m_panel.OnMouseUp(*g, p.x(), p.y());
    m_owner->repaintAll();
    if (WidgetGradProp* prop = m_owner->Prop()) prop->updateControl();
    m_owner->UpdateChild();
    if (dragged)
        if (const auto& edited = GradEditHost().edited) edited();
}

// ---- colour swatch ----

WidgetGradColor::WidgetGradColor(QWidget* parent, DialogGradEdit* owner) : QWidget(parent), m_owner(owner)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize WidgetGradColor::sizeHint() const { return QSize(zelk::CVazav::MagInt(24), zelk::CVazav::MagInt(24)); }

// A null function restores the standard dialog, so ColorAsk never holds null.
void WidgetGradColor::SetColorAsk(TAskColor ask) { ColorAsk() = ask ? ask : &AskColorDialog; }

zelk::TBpp32 WidgetGradColor::AnchorColor(const zelk::CGradMapMaker::Anchor& a)
{
    // Only COLOR_SPEC uses the colour stored in the anchor. The other types look up the control's
    // current colours at the time of the call.
    switch (a.colorType) {
    case zelk::CGradMapMaker::COLOR_SPEC: return a.color;
    case zelk::CGradMapMaker::COLOR_BG: return Control()->ColorBG();
    default: return Control()->Color();
    }
}

void WidgetGradColor::paintEvent(QPaintEvent*)
{
    const zelk::CGradMapMaker::Anchor* a = m_owner->Prop() ? m_owner->Prop()->ActiveAnchor() : nullptr;
    if (!a) return;
    zelk::CImageView image(width(), height());
    image.Fill(AnchorColor(*a));
    const int r = image.Width() - 1, b = image.Height() - 1;
    const zelk::TBpp32 colours[2] = {zelk::UIColorHighlight3(), zelk::MakeBpp32(0xFFFFFFFFu)};
    // Two nested frames, highlight outside and white inside. On a 24 pixel square the first runs
    // from 0 to 23 and the second from 1 to 22; the vertical lines begin and end one pixel further
    // in, so no corner is drawn twice.
    for (int i = 0; i < 2; ++i) {
        zelk::DrawLine(&image, i, i, r - i, i, colours[i], 255);
        zelk::DrawLine(&image, i, b - i, r - i, b - i, colours[i], 255);
        zelk::DrawLine(&image, i, i + 1, i, b - i - 1, colours[i], 255);
        zelk::DrawLine(&image, r - i, i + 1, r - i, b - i - 1, colours[i], 255);
    }
    QPainter painter(this);
    image.Display(&painter, 0, 0);
}

void WidgetGradColor::mousePressEvent(QMouseEvent*)
{
    zelk::CGradMapMaker::Anchor* a = m_owner->Prop() ? m_owner->Prop()->ActiveAnchor() : nullptr;
    // Anchors that follow the current colours have no colour of their own to edit, so a click on
    // them does nothing.
    if (!a || a->colorType != zelk::CGradMapMaker::COLOR_SPEC) return;
    QColor colour;
    colour.setRgba(a->color.argb);
    // The dialog works on a local colour, so cancelling leaves the anchor as it was.
    if (!ColorAsk()(colour)) return;
    a->color = zelk::MakeBpp32(colour.rgba());
    m_owner->repaintAll();
    m_owner->UpdateChild();
    if (const auto& edited = GradEditHost().edited) edited();
}

void WidgetGradColor::resizeEvent(QResizeEvent*) {}

void WidgetGradColor::showEvent(QShowEvent*) {}
