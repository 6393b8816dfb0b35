/*
 * Turns three sliders into one colour balance record that serves both the preview and the final
 * filter. A slider move updates its number at once and marks the dialog changed, which leaves the
 * preview to the frame's settle timer, while a reset draws directly. UpdateChild and Filter both
 * build the record afresh from the sliders, so no second copy of the settings has to be kept in
 * step. Without a canvas from Heron() neither does anything.
 */
#include "app/dialogs/filter/dialog_filter_color_balance.h"

#include "_vazav/heron/heron_filter.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/filter/filter_color_common.h"
#include "app/i18n/trans_wip.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

bool DialogFilterColorBalance::gPosInit = false;
int DialogFilterColorBalance::gPosX = 0;
int DialogFilterColorBalance::gPosY = 0;

DialogFilterColorBalance::DialogFilterColorBalance(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(0));
    auto* box = new QVBoxLayout(this);
    // Left (negative end) and right (positive end) colour of each row.
    static const int kNames[3][2] = {{4, 1}, {5, 2}, {6, 3}};
    // Row k keeps its widgets at index k of the arrays; Changed, the three slots and Balance rely
    // on this order.
    for (int k = 0; k < 3; ++k) {
        m_left[k] = new QLabel(Str(kNames[k][0]), this);
        m_slider[k] = new QSlider(Qt::Horizontal, this);
        m_slider[k]->setRange(-255, 255);
        m_slider[k]->setValue(0);
        m_right[k] = new QLabel(Str(kNames[k][1]), this);
        m_value[k] = new QLabel("0", this);
        auto* row = new QHBoxLayout;
        row->addWidget(m_left[k], 2);
        row->addWidget(m_slider[k], 6);
        row->addWidget(m_right[k], 2);
        row->addWidget(m_value[k], 1);
        box->addLayout(row);
    }
    auto* reset = new QPushButton(Str(7), this);
    auto* resetRow = new QHBoxLayout;
    resetRow->addStretch();
    resetRow->addWidget(reset);
    box->addLayout(resetRow);
    AddButtons(box);
    // Connected after the start values are set, so construction reports no change. Each slider has
    // its own slot because valueChanged carries the value but not the row.
    connect(m_slider[0], &QSlider::valueChanged, this, &DialogFilterColorBalance::onSlider1Change);
    connect(m_slider[1], &QSlider::valueChanged, this, &DialogFilterColorBalance::onSlider2Change);
    connect(m_slider[2], &QSlider::valueChanged, this, &DialogFilterColorBalance::onSlider3Change);
    connect(reset, &QPushButton::clicked, this, &DialogFilterColorBalance::onReset);
    UseSettle(SETTLE_MS, TIMER_MS);
    SetConstructed();
}

QString DialogFilterColorBalance::Str(int id) { return Trans_StrWip(200 + id); }

QSize DialogFilterColorBalance::sizeHint() const { return QSize(zelk::CVazav::MagInt(500), 1); }

zelk::TColorBalance DialogFilterColorBalance::BalanceOf(int redCyan, int greenMagenta, int blueYellow)
{
    // At most one colour of each pair is set, and with a positive amount: (-40, 0, 25) gives cyan
    // 40 and blue 25, while the 0 leaves green and magenta as the new record has them.
    zelk::TColorBalance b;
    if (redCyan > 0) b.red = redCyan;
    if (redCyan < 0) b.cyan = -redCyan;
    if (greenMagenta > 0) b.green = greenMagenta;
    if (greenMagenta < 0) b.magenta = -greenMagenta;
    if (blueYellow > 0) b.blue = blueYellow;
    if (blueYellow < 0) b.yellow = -blueYellow;
    return b;
}

zelk::TColorBalance DialogFilterColorBalance::Balance() const
{
    return BalanceOf(m_slider[0]->value(), m_slider[1]->value(), m_slider[2]->value());
}

void DialogFilterColorBalance::Changed(int k, int v)
{
    m_value[k]->setText(QString::number(v));
    MarkChanged();
}

void DialogFilterColorBalance::onSlider1Change(int v) { Changed(0, v); }
void DialogFilterColorBalance::onSlider2Change(int v) { Changed(1, v); }
void DialogFilterColorBalance::onSlider3Change(int v) { Changed(2, v); }

void DialogFilterColorBalance::onReset(bool)
{
    // Each slider that moves here marks the dialog changed through its slot. ClearDirty therefore
    // has to come last, or the settled preview would repeat the one drawn by UpdateChild.
    for (QSlider* s : m_slider) s->setValue(0);
    UpdateChild();
    ClearDirty();
}

void DialogFilterColorBalance::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    zelk::TColorBalance b = Balance();
    zelk::HeronFilter::Balance_Preview(canvas, b);
    CanvasWindow()->onUpdateDirty();
}

bool DialogFilterColorBalance::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    // The lambda captures this local by reference, so it may only run before Filter returns.
    zelk::TColorBalance b = Balance();
    return RunApply("ColorBalance: ", [&](TProgress p) { zelk::HeronFilter::Balance(canvas, b, p); });
}
