/*
 * Edits the input curves, colours and tip choice of the stroke the host currently shows. The
 * widgets and callbacks look up host, stroke and tip anew at each event, except the input
 * controls, which hold the pointer given to Bind. The handlers that write to the brush first wait
 * for the brush thread and give up when that wait fails. The tip list paints from the host's state
 * each time, so a click only has to tell the host the new tip and ask for a repaint.
 */
#include "app/dialogs/brush/page_input_controls.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/dab/brush_preview.h"
#include "app/dialogs/brush/page_host.h"
#include "app/shell/brush_edit_dock.h"
#include "app/shell/widget_brush_input.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The host's current stroke of the edited brush; null without host, brush or stroke.
zelk::CBrushUnifiedStroke* CurrentStroke(IBrushPageHost* host)
{
    zelk::CBrushInfo* brush = host ? host->EditedBrush() : nullptr;
    const int si = host ? host->StrokeIndex() : -1;
    // An index outside 0 to STROKE_COUNT - 1 counts as no stroke, so Stroke() is reached only with
    // a valid one.
    if (!brush || si < 0 || si >= zelk::CBrushUnified::STROKE_COUNT) return nullptr;
    return &brush->m_unified.Stroke(si);
}

int TipCount(IBrushPageHost* host)
{
    const zelk::CBrushUnifiedStroke* stroke = CurrentStroke(host);
    return stroke ? stroke->TipNum() : 0;
}

constexpr uint32_t kMarkColour = 0xFFFF8080u;

} // namespace

// ---- input controls ----

WidgetInputControl::WidgetInputControl(int input, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    m_check = new QCheckBox(this);
    m_input = new WidgetBrushInput(this);
    // The curve index picks which of the control's curves this box switches on and off; it is set
    // once here and read by Bind and onCheck.
    m_input->m_curveIndex = input;
    layout->addWidget(m_check);
    layout->addWidget(m_input);
    setLayout(layout);
    // clicked is sent for the user's clicks only, not for setChecked, so Bind and onCheck can set
    // the box without starting another write.
    connect(m_check, &QCheckBox::clicked, this, &WidgetInputControl::onCheck);
}

// Keeps the bare pointer, so it must be bound anew, or to null, before the control goes away. Null
// clears the tick.
void WidgetInputControl::Bind(zelk::CBrushInputControl* control)
{
    m_input->m_control = control;
    m_check->setChecked(control && control->Enabled(m_input->m_curveIndex));
    m_input->update();
}

void WidgetInputControl::SetLabel(const QString& text) { m_check->setText(text); }

void WidgetInputControl::SetCallback(void (*callback)()) { m_input->m_onChange = callback; }

void WidgetInputControl::onCheck(bool checked)
{
    if (!m_input->m_control || !BrushEditWaitIdle()) {
        // The click has already flipped the box, so a refused change puts it back to what the
        // control holds, or to unticked without a control.
        m_check->setChecked(m_input->m_control && m_input->m_control->Enabled(m_input->m_curveIndex));
        return;
    }
    // The control is changed before the callback runs, so the callback sees the new state.
    m_input->m_control->SetEnabled(m_input->m_curveIndex, checked);
    if (m_input->m_onChange) m_input->m_onChange();
    m_input->repaint();
}

WidgetInputControls::WidgetInputControls(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        // The position in the array is also the curve index, and the number that SetLabel and
        // Checked take.
        m_control[i] = new WidgetInputControl(i, this);
        layout->addWidget(m_control[i]);
    }
    layout->addStretch(1);
    setLayout(layout);
}

void WidgetInputControls::SetBic(zelk::CBrushInputControl* control)
{
    // Both boxes share the one control, each reading its own curve of it.
    for (WidgetInputControl* c : m_control) c->Bind(control);
}

void WidgetInputControls::SetLabel(const QString& text, int index)
{
    if (index == 0 || index == 1) m_control[index]->SetLabel(text);
}

void WidgetInputControls::SetCallback(void (*callback)())
{
    for (WidgetInputControl* c : m_control) c->SetCallback(callback);
}

bool WidgetInputControls::Checked(int index) const
{
    // The range test comes first and guards the array; any other index reads as unchecked.
    return (index == 0 || index == 1) && m_control[index]->m_check->isChecked();
}

// ---- callbacks ----

void OnBrushInputOutputUpdate()
{
    if (IBrushPageHost* host = BrushPageHost()) host->setBrushInfo();
}

void OnTipColorSpec(unsigned colour, void*)
{
    IBrushPageHost* host = BrushPageHost();
    zelk::CBrushUnifiedStroke* stroke = CurrentStroke(host);
    // A stroke is found only through a host, so host is not null where TipIndex() is called.
    zelk::CBrushUnifiedTip* tip = stroke ? stroke->Tip(host->TipIndex()) : nullptr;
    // The wait stands last, so it is skipped when there is no tip to write to.
    if (!tip || !BrushEditWaitIdle()) return;
    tip->m_colorSpec = zelk::MakeBpp32(colour);
    host->updatePreviewAll();
}

// Writes straight into the stroke, as OnTipColorSpec does into the tip, and redraws only the
// previews instead of going through setBrushInfo.
void OnStrokeColorSpec(unsigned colour, void*)
{
    IBrushPageHost* host = BrushPageHost();
    zelk::CBrushUnifiedStroke* stroke = CurrentStroke(host);
    if (!stroke || !BrushEditWaitIdle()) return;
    stroke->m_colorSpec = zelk::MakeBpp32(colour);
    host->updatePreviewAll();
}

// ---- tip list ----

WidgetBrushTipList::WidgetBrushTipList(QWidget* parent) : QWidget(parent)
{
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &WidgetBrushTipList::onSliderChanged);
}

QSize WidgetBrushTipList::sizeHint() const
{
    // The height is one 40 cell plus the 20 scroll bar, before scaling.
    return QSize(zelk::CVazav::MagInt(100), zelk::CVazav::MagInt(60));
}

// The range depends on the number of tips as well as on the width, so it has to be called when
// tips are added or removed, not only on a resize.
void WidgetBrushTipList::updateScrollBar()
{
    const int s = zelk::CVazav::MagInt(40);
    const int barHeight = zelk::CVazav::MagInt(20);
    m_scrollBar->setGeometry(0, height() - barHeight, width(), barHeight);
    zelk::FitScrollBar(m_scrollBar, TipCount(BrushPageHost()), s, width());
}

void WidgetBrushTipList::onSliderChanged(int) { update(); }

void WidgetBrushTipList::render()
{
    IBrushPageHost* host = BrushPageHost();
    const int s = zelk::CVazav::MagInt(40);
    const int v = zelk::ScrollBarPos(m_scrollBar);
    const int n = TipCount(host);
    // The brush may be null here, but n is then 0 and the loop that uses it does not run.
    const zelk::CBrushInfo* brush = host ? host->EditedBrush() : nullptr;
    const int si = host ? host->StrokeIndex() : 0;
    const zelk::TBpp32 fore = zelk::CVazavUI::BrushColorFore();

    // A resize of a hidden widget arrives only when it is shown.
    if (m_view.Width() != width() || m_view.Height() != height()) m_view.Resize(width(), height());
    m_view.Fill(zelk::MakeBpp32(0xFF808080u));
    zelk::CImage32 cell(s, s);
    for (int i = 0; i < n; ++i) {
        // One cell image serves all tips, so it is cleared before each to remove the previous one.
        cell.Fill(zelk::CVazavUI::BrushColorBG());
        zelk::CBrushPreview::DrawUnifiedTip(brush, &cell, si, i, fore);
        const int left = i * s - v;
        // Neighbours share a border column; only the last cell closes inside its own width. With s
        // 40, three tips and no scrolling, the first cell spans 0 to 40, the second starts at 40,
        // and the last spans 80 to 119.
        const int right = i == n - 1 ? left + s - 1 : left + s;
        m_view.Blt(left, 0, &cell);
        zelk::DrawLine(&m_view, left, 0, right, 0, fore, 255);
        zelk::DrawLine(&m_view, left, s - 1, right, s - 1, fore, 255);
        zelk::DrawLine(&m_view, left, 1, left, s - 2, fore, 255);
        zelk::DrawLine(&m_view, right, 1, right, s - 2, fore, 255);
    }
    const int t = host ? host->TipIndex() : -1;
    const zelk::TBpp32 mark = zelk::MakeBpp32(kMarkColour);
    // Two nested frames make a mark two pixels thick, drawn after the cells so that their borders
    // do not cover it. For tip 1 with s 40 and no scrolling they span 40 to 80 and 41 to 79
    // across, 0 to 39 and 1 to 38 down.
    for (int ring = 0; ring < 2; ++ring) {
        const int x0 = t * s - v + ring;
        const int x1 = t * s - v + s - ring;
        const int y0 = ring;
        const int y1 = s - 1 - ring;
        zelk::DrawLine(&m_view, x0, y0, x1, y0, mark, 255);
        zelk::DrawLine(&m_view, x0, y1, x1, y1, mark, 255);
        zelk::DrawLine(&m_view, x0, y0 + 1, x0, y1 - 1, mark, 255);
        zelk::DrawLine(&m_view, x1, y0 + 1, x1, y1 - 1, mark, 255);
    }
}

void WidgetBrushTipList::paintEvent(QPaintEvent*)
{
    // Nothing is cached between paints, so update() is enough to show a changed brush, colour or
    // tip.
    render();
    QPainter painter(this);
    m_view.Display(&painter, 0, 0);
}

void WidgetBrushTipList::resizeEvent(QResizeEvent*)
{
    m_view.Resize(width(), height());
    updateScrollBar();
}

void WidgetBrushTipList::mousePressEvent(QMouseEvent* event)
{
    IBrushPageHost* host = BrushPageHost();
    const int s = zelk::CVazav::MagInt(40);
    const int x = int(std::lround(event->localPos().x()));
    // Undoes the offset render uses: with s 40, scrolled by 30, a press at 55 gives 85 / 40, tip
    // 2. A press beyond the last tip is ignored.
    const int t = (x + zelk::ScrollBarPos(m_scrollBar)) / s;
    if (!host || t < 0 || t >= TipCount(host)) return;
    host->SetTipIndex(t);
    update();
}
