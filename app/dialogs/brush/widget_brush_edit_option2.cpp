/*
 * Edits the settings shared by a unified brush's strokes and hosts one stroke page per tab. init()
 * loads the controls from the brush and ends in enableDisable(), which derives what may be used
 * from the brush, not from the controls. User changes therefore run the apply hook first and
 * refresh the enabled states afterwards. The swap works the other way round: it changes the brush
 * and reloads the controls through init().
 */
#include "app/dialogs/brush/widget_brush_edit_option2.h"

#include "_vazav/brush/brush_info.h"
#include "app/dialogs/brush/page_stroke.h"
#include "app/shell/brush_edit_dock.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

// Shared by all pages and kept after a page is destroyed, which is how a new page opens on the
// last tab used.
int WidgetBrushEditOption2::gActiveTab = 0;

namespace {

QString StrokeTitle(int i) { return "Stroke " + QString::number(i); }

// The returned row has no owner until the caller adds it to a layout. Caption, combo and free
// space share the width 2:4:1.
QHBoxLayout* ComboRow(const QString& caption, QComboBox* combo, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, parent), 2);
    row->addWidget(combo, 4);
    row->addStretch(1);
    return row;
}

// The two log lines around a step, as the other editor pages write them.
class NTimedStep {
public:
    // Logs the name on entry and the elapsed time when the scope ends, early returns included.
    // Steps nest: the time for init() contains that of the enableDisable() it calls.
    explicit NTimedStep(const QString& name) : m_name(name), m_start(zelk::NTick()) { BrushEditLog(name); }
    ~NTimedStep() { BrushEditLog("<- " + m_name + " (" + QString::number(zelk::NTick() - m_start) + " ms)"); }

private:
    QString m_name;
    uint64_t m_start;
};

} // namespace

WidgetBrushEditOption2::WidgetBrushEditOption2(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(this);

    m_dest = new QComboBox(this);
    // The row number is the value itself, read by GetDest() and set from Dest(), so the order of
    // these rows must stay as it is. The same holds for m_order below.
    m_dest->addItem(QString::fromUtf8("Aバッファに描画後、レイヤーに合成"));
    m_dest->addItem(QString::fromUtf8("RGBバッファに描画後、レイヤーに合成"));
    m_dest->addItem(QString::fromUtf8("レイヤー直接描画 (ブレンドなし)"));
    layout->addLayout(ComboRow(QString::fromUtf8("描画先"), m_dest, this));

    m_order = new QComboBox(this);
    m_order->addItem(QString::fromUtf8("レイヤーの上から描画"));
    m_order->addItem(QString::fromUtf8("レイヤーの下に描画"));
    layout->addLayout(ComboRow(QString::fromUtf8("描画順"), m_order, this));

    auto* eraserRow = new QHBoxLayout;
    m_eraser = new QCheckBox(QString::fromUtf8("消しゴム"), this);
    m_eraseThrough = new QCheckBox(QString::fromUtf8("貫通消し"), this);
    eraserRow->addWidget(m_eraser);
    eraserRow->addWidget(m_eraseThrough);
    eraserRow->addStretch();
    layout->addLayout(eraserRow);
    layout->addSpacing(zelk::CVazav::MagInt(10));

    auto* strokeRow = new QHBoxLayout;
    for (int i = 0; i < STROKES; ++i) {
        m_stroke[i] = new QCheckBox(StrokeTitle(i), this);
        strokeRow->addWidget(m_stroke[i]);
    }
    m_swap = new QPushButton(QString::fromUtf8(" 右のストロークと交換 "), this);
    strokeRow->addWidget(m_swap);
    strokeRow->addStretch();
    layout->addLayout(strokeRow);

    m_tabs = new QTabWidget(this);
    for (int i = 0; i < STROKES; ++i) {
        m_scroll[i] = new QScrollArea(m_tabs);
        m_scroll[i]->setContentsMargins(0, 0, 0, 0);
        m_scroll[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll[i]->setFrameShape(QFrame::NoFrame);
        // The page follows the width of its scroll area. That matters because the horizontal
        // scroll bar is switched off and could not reach anything cut off.
        m_scroll[i]->setWidgetResizable(true);
        m_page[i] = new WidgetBrushEditStroke(m_scroll[i]);
        m_scroll[i]->setWidget(m_page[i]);
        m_tabs->addTab(m_scroll[i], StrokeTitle(i));
    }
    // Done before onTabIndex() is connected, so restoring the tab does not run the hook. The clamp
    // guards against a stored index without a tab.
    m_tabs->setCurrentIndex(std::clamp(gActiveTab, 0, STROKES - 1));
    layout->addWidget(m_tabs);

    connect(m_swap, &QPushButton::clicked, this, &WidgetBrushEditOption2::onButtonSwap);
    // activated() and clicked() are not emitted by setCurrentIndex() or setChecked(), so init()
    // can fill the controls without running the apply hook.
    connect(m_dest, QOverload<int>::of(&QComboBox::activated), this, &WidgetBrushEditOption2::onCombo);
    connect(m_order, QOverload<int>::of(&QComboBox::activated), this, &WidgetBrushEditOption2::onCombo);
    // The stroke boxes are listed by hand; a larger STROKES would need its new boxes added here.
    for (QCheckBox* box : {m_eraser, m_eraseThrough, m_stroke[0], m_stroke[1], m_stroke[2]})
        connect(box, &QCheckBox::clicked, this, &WidgetBrushEditOption2::onCheck);
    connect(m_tabs, &QTabWidget::currentChanged, this, &WidgetBrushEditOption2::onTabIndex);
}

QSize WidgetBrushEditOption2::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(400), zelk::CVazav::MagInt(300));
}

void WidgetBrushEditOption2::init(zelk::CBrushInfo& brush)
{
    NTimedStep step("WidgetBrushEditOption2::init");
    zelk::CBrushUnified& unified = brush.m_unified;
    m_dest->setCurrentIndex(unified.Dest());
    m_order->setCurrentIndex(unified.Order());
    m_eraser->setChecked(unified.Eraser());
    m_eraseThrough->setChecked(unified.EraseThrough());
    for (int i = 0; i < STROKES; ++i) {
        m_stroke[i]->setChecked(unified.Stroke(i).Enabled());
        // Each page is loaded with tip 0, so a reload through init() does not keep the tip chosen
        // before.
        m_page[i]->getBrushUnified(unified, i, 0);
    }
    enableDisable(brush);
}

void WidgetBrushEditOption2::enableDisable(const zelk::CBrushInfo& brush)
{
    NTimedStep step("WidgetBrushEditOption2::enableDisable");
    const zelk::CBrushUnified& unified = brush.m_unified;
    // The last tab has no stroke to its right: with three strokes the button is off on tab 2.
    m_swap->setEnabled(m_tabs->currentIndex() != STROKES - 1);
    m_dest->setEnabled(unified.DestEnabled());
    m_order->setEnabled(unified.OrderEnabled());
    m_eraser->setEnabled(unified.EraserEnabled());
    // Erase-through depends on the eraser being both available and switched on.
    m_eraseThrough->setEnabled(unified.EraserEnabled() && unified.Eraser());
    for (int i = 0; i < STROKES; ++i) {
        m_stroke[i]->setEnabled(unified.StrokeEnabled(i));
        // A stroke's page needs the stroke to be available and ticked, while its check box needs
        // only the former; otherwise a stroke switched off could not be switched on again.
        m_page[i]->setEnabled(unified.StrokeEnabled(i) && unified.Stroke(i).Enabled());
        m_page[i]->enableDisable(unified, i);
    }
}

int WidgetBrushEditOption2::GetDest() const { return m_dest->currentIndex(); }
int WidgetBrushEditOption2::GetOrder() const { return m_order->currentIndex(); }
bool WidgetBrushEditOption2::GetEraser() const { return m_eraser->isChecked(); }
bool WidgetBrushEditOption2::GetEraseThrough() const { return m_eraseThrough->isChecked(); }

bool WidgetBrushEditOption2::GetEnabled(int stroke) const
{
    // An index outside the tabs counts as a stroke that is off.
    return stroke >= 0 && stroke < STROKES && m_stroke[stroke]->isChecked();
}

WidgetBrushEditStroke* WidgetBrushEditOption2::Stroke(int index) const
{
    // Always gives a page: an index of 5 ends at page 2, a negative one at page 0.
    return m_page[std::clamp(index, 0, STROKES - 1)];
}

WidgetBrushEditStroke* WidgetBrushEditOption2::Stroke() const { return Stroke(CurrentStroke()); }
int WidgetBrushEditOption2::CurrentStroke() const { return m_tabs->currentIndex(); }
void WidgetBrushEditOption2::SetCurrentStroke(int index)
{
    m_tabs->setCurrentIndex(std::clamp(index, 0, STROKES - 1));
}

void WidgetBrushEditOption2::onCombo(int)
{
    // The apply comes first because enableDisable() reads the brush, which would still hold the
    // old setting. Without a brush hook, or when it returns null, the enabled states stay as they
    // are.
    if (m_hooks.apply) m_hooks.apply();
    if (zelk::CBrushInfo* brush = m_hooks.brush ? m_hooks.brush() : nullptr) enableDisable(*brush);
}

void WidgetBrushEditOption2::onCheck(bool)
{
    if (m_hooks.apply) m_hooks.apply();
    if (zelk::CBrushInfo* brush = m_hooks.brush ? m_hooks.brush() : nullptr) enableDisable(*brush);
    // Runs for the eraser boxes as well, since all five check boxes share this slot.
    if (m_hooks.strokesChanged) m_hooks.strokesChanged();
}

void WidgetBrushEditOption2::onTabIndex(int index)
{
    // Stored before the hook runs, so the hook already finds the new tab here.
    gActiveTab = index;
    if (m_hooks.tabChanged) m_hooks.tabChanged();
}

void WidgetBrushEditOption2::onButtonSwap(bool)
{
    zelk::CBrushInfo* brush = m_hooks.brush ? m_hooks.brush() : nullptr;
    if (!brush) return;
    // The swap moves the strokes a running stroke draws with.
    if (m_hooks.writable && !m_hooks.writable()) return;
    const int c = CurrentStroke();
    // On tab 0 this exchanges strokes 0 and 1. The apply hook is not called, as the controls still
    // show the old order and would write it back.
    brush->m_unified.ExchangeStroke(c, c + 1);
    // Reloads every control and all stroke pages, so the page matches the brush before the swapped
    // hook runs.
    init(*brush);
    if (m_hooks.swapped) m_hooks.swapped();
}
