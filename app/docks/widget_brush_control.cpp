/*
 * Lets the user read and change the current brush's size, opacity, smoothing, anti-aliasing and
 * option values. The record from CurrentBrush() is the source of truth: handlers fetch it anew,
 * stop when there is none and ask BrushWritable() before writing. When a write is refused,
 * updateControl() or updateOption() puts the recorded values back on the controls. Option sliders
 * work in two stages: a move changes the caption and starts a rest period, and the value reaches
 * the record on release or once checkOptionChanged() finds that period over. The track bars call
 * static functions, which find the dock through gBrushControl.
 */
#include "app/docks/widget_brush_control.h"

#include "_vazav/brush/brush_info.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/brush_dock_hooks.h"
#include "app/docks/widget_brush_preview.h"
#include "app/i18n/trans_main.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/man.h"
#include "app/shell/track_bar_widgets.h"
#include "zelk/blend/vazav_string.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using zelk::CBrushInfo;
using zelk::CVazav;

WidgetBrushControl* gBrushControl = nullptr;

namespace {

constexpr int STABILIZER_ITEMS = 48;

double ClampSize(double size) { return std::clamp(size, CBrushInfo::MIN_SIZE, CBrushInfo::MAX_SIZE); }

// The field's text as a number; 0 when it is none.
double FieldNumber(const QLineEdit* edit)
{
    bool ok = false;
    const double v = edit->text().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// Sizes from 15 up show whole pixels, smaller ones one decimal.
QString SizeText(double size)
{
    // The cast cuts, so 15.7 shows as 15. Below 15, 3.14159 becomes round(31.4159) * 0.1, and six
    // significant digits hide the binary remainder, giving "3.1".
    if (size >= 15.0) return QString::number(int(size));
    return QString::number(std::round(size * 10.0) * 0.1, 'g', 6);
}

QString Wide(const std::wstring& s) { return QString::fromStdWString(s); }

// A caption beside a combo box, one part to two.
QComboBox* AddComboRow(QVBoxLayout* layout, const QString& caption, int visibleItems, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(caption, parent);
    label->setMinimumWidth(CVazav::MagInt(10));
    auto* combo = new QComboBox(parent);
    combo->setMaxVisibleItems(visibleItems);
    combo->setMinimumWidth(CVazav::MagInt(10));
    row->addWidget(label, 1);
    row->addWidget(combo, 2);
    layout->addLayout(row);
    return combo;
}

} // namespace

WidgetBrushControl::WidgetBrushControl(QWidget* parent) : DockPanel(false, parent)
{
    gBrushControl = this;
    auto* layout = new QVBoxLayout(this);

    auto* sizeRow = new QHBoxLayout;
    m_sizeBar = new WidgetTrackbarSimple2(this);
    InitBrushSizeTrackbarRange(m_sizeBar);
    m_sizeBar->m_onPress = SizeChanged;
    m_sizeBar->m_onMove = SizeChanged;
    m_sizeBar->m_onRelease = SizeReleased;
    m_sizeEdit = new QLineEdit("xxx", this);
    m_sizeEdit->setMaximumWidth(CVazav::MagInt(35));
    m_sizeEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The field's readers take the classic form, so a typed decimal comma becomes the point.
    m_validator = zelk::NewNumberValidator(1.0, 1000.0, 1, this);
    m_sizeEdit->setValidator(m_validator);
    sizeRow->addWidget(m_sizeBar, 100);
    sizeRow->addWidget(m_sizeEdit);
    layout->addLayout(sizeRow);

    auto* opacityRow = new QHBoxLayout;
    m_opacityBar = new WidgetTrackbarSimple(this);
    m_opacityBar->m_bar.InitRange(1, 100, 100);
    m_opacityBar->m_bar.SetPosForce(0, 100);
    m_opacityBar->m_onPress = OpaqueChanged;
    m_opacityBar->m_onMove = OpaqueChanged;
    m_opacityBar->m_onRelease = OpaqueReleased;
    m_opacityLabel = new QLabel("100%", this);
    opacityRow->addWidget(m_opacityBar);
    opacityRow->addWidget(m_opacityLabel);
    layout->addLayout(opacityRow);

    m_stabilizer = AddComboRow(layout, Trans_StrMain(21), 50, this);
    m_stabilizer->addItem(Trans_StrMH(2201));
    for (int i = 1; i < STABILIZER_ITEMS; ++i)
        m_stabilizer->addItem(QString::number(zelk::CVazavUI::BrushLatencyIndexToValue_Local(i)));
    m_aa = AddComboRow(layout, Trans_StrMH(2205), 3, this);
    m_aa->addItems({Trans_StrMH(2201), Trans_StrMH(2206), Trans_StrMH(2207)});

    m_optionArea = new QScrollArea(this);
    m_optionArea->setContentsMargins(0, 0, 0, 0);
    m_optionArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_optionArea->setFrameShape(QFrame::NoFrame);
    m_optionArea->setWidgetResizable(true);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_optionPage = new QWidget;
    m_optionPage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* page = new QVBoxLayout(m_optionPage);
    page->setContentsMargins(2, 2, 2, 2);
    page->setSpacing(0);
    m_baseHint = new QLabel(Wide(zelk::S(zelk::VazavStrHintScriptBase)), m_optionPage);
    m_baseHint->setWordWrap(true);
    m_baseHint->setAlignment(Qt::AlignCenter);
    page->addWidget(m_baseHint);
    for (NOptionRow& row : m_rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        row.name = new QLabel("Option", m_optionPage);
        row.slider = new QSlider(Qt::Horizontal, m_optionPage);
        row.slider->setMinimumHeight(CVazav::MagInt(18));
        row.check = new QCheckBox(m_optionPage);
        row.check->hide();
        row.value = new QLabel("100", m_optionPage);
        line->addWidget(row.name, 3);
        line->addWidget(row.slider, 6);
        line->addWidget(row.check, 6);
        line->addWidget(row.value, 2);
        page->addLayout(line);
        // A move does not write the brush. Release applies it at once, while changes by key or
        // wheel, which send no sliderReleased, are left to checkOptionChanged().
        connect(row.slider, &QSlider::valueChanged, this, &WidgetBrushControl::onSlider);
        connect(row.slider, &QSlider::sliderReleased, this, qOverload<>(&WidgetBrushControl::onOption));
        // clicked, unlike toggled, is not emitted by setChecked(), so updateOption() can set the
        // box without writing the option back.
        connect(row.check, &QCheckBox::clicked, this, qOverload<>(&WidgetBrushControl::onOption));
    }
    page->addStretch();
    m_optionArea->setWidget(m_optionPage);
    layout->addWidget(m_optionArea);
    layout->addStretch();

    setMinimumHeight(CVazav::MagInt(130));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);

    // Connected after the combo boxes are filled: adding the first item to an empty QComboBox
    // moves its index from -1 to 0 and emits currentIndexChanged, which would otherwise write into
    // the current brush.
    connect(m_sizeEdit, &QLineEdit::textEdited, this, &WidgetBrushControl::onEditChange);
    connect(m_stabilizer, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &WidgetBrushControl::onStabilizer);
    connect(m_aa, qOverload<int>(&QComboBox::currentIndexChanged), this, &WidgetBrushControl::onAA);
}

WidgetBrushControl::~WidgetBrushControl()
{
    // If another dock was built before this one goes, the pointer already belongs to it and must
    // stay.
    if (gBrushControl == this) gBrushControl = nullptr;
}

QSize WidgetBrushControl::sizeHint() const { return QSize(CVazav::MagInt(240), 1); }

void WidgetBrushControl::InitBrushSizeTrackbarRange(WidgetTrackbarSimple2* bar)
{
    zelk::CSingleTrackBar& b = bar->m_bar;
    b.ClearPosValue();
    // Pairs of bar position and size, where 1.0 is the right end. The left half covers sizes up to
    // 25 and the next quarter goes to 50, so small brushes get finer control than large ones.
    static const double kScale[][2] = {{0.0, CBrushInfo::MIN_SIZE},
                                       {0.5, 25.0},
                                       {0.75, 50.0},
                                       {1.0, 150.0},
                                       {1.5, 500.0},
                                       {1.75, 1000.0},
                                       {2.0, 2000.0}};
    for (const auto& p : kScale) b.AddPosValue(p[0], p[1]);
    b.SetMinValue(CBrushInfo::MIN_SIZE);
}

// ---------------------------------------------------------------- showing

void WidgetBrushControl::ShowSize(double size)
{
    m_sizeBar->m_bar.SetValue(size);
    m_sizeBar->update();
}

// Also the undo for a refused change, since it reloads the controls from the record. Through
// updateOption() it replaces slider moves that have not been applied yet as well.
void WidgetBrushControl::updateControl()
{
    const CBrushInfo* brush = CurrentBrush();
    if (!brush) return;
    m_sizeBar->m_bar.SetValue(brush->Size());
    m_opacityBar->m_bar.SetPos(0, brush->m_opacity * 100.0);
    m_sizeBar->update();
    m_opacityBar->update();
    m_sizeEdit->setText(SizeText(brush->Size()));
    // Rounded before the cast, as 0.29 * 100.0 lands just below 29 and would be cut to 28.
    m_opacityLabel->setText(QString::number(int(std::round(brush->m_opacity * 100.0))) + " %");
    {
        // Showing a brush must not write its (possibly unlisted) values back.
        const QSignalBlocker a(m_stabilizer), b(m_aa);
        m_stabilizer->setCurrentIndex(std::clamp(
            zelk::CVazavUI::BrushLatencyValueToIndex_Local(brush->m_correction), 0, STABILIZER_ITEMS - 1));
        m_aa->setCurrentIndex(std::clamp(brush->Stroke0().m_aa, 0, 2));
    }
    updateOption();
}

void WidgetBrushControl::updateOption()
{
    const CBrushInfo* brush = CurrentBrush();
    if (!brush) return;
    const zelk::CBrushProperty& prop = brush->m_prop;
    // The count is limited to the rows that exist, because it bounds the access to m_rows and to
    // the brush's arrays.
    const int n = std::clamp(prop.m_count, 0, OPTION_ROWS);
    const bool materials = brush->Stroke0().MaterialNum() > 1;
    for (int i = 0; i < OPTION_ROWS; ++i) {
        NOptionRow& row = m_rows[size_t(i)];
        row.name->setVisible(i < n);
        row.value->setVisible(i < n);
        if (i >= n) {
            row.slider->hide();
            row.check->hide();
            row.value->hide();
            continue;
        }
        const int max = prop.m_max[i];
        // A maximum of 1 marks an on/off option, shown as a check box without a number; other
        // options get the slider.
        row.slider->setVisible(max != 1);
        row.check->setVisible(max == 1);
        // The range goes in before the value because QSlider clamps setValue() to its current
        // range: with an old maximum of 10, a value of 50 would become 10.
        row.slider->setMaximum(max);
        row.slider->setMinimum(prop.m_min[i]);
        row.slider->setValue(prop.m_value[i]);
        row.check->setChecked(prop.m_value[i] == 1);
        row.name->setText(Wide(prop.m_label[i]));
        row.name->setToolTip(Wide(prop.m_tooltip[i]));
        row.value->setVisible(max != 1);
        // The caption adds the offset to the stored value: 4 with an offset of 1 shows 5, while
        // the record keeps 4.
        row.value->setText(QString::number(prop.m_value[i] + prop.m_offset[i]));
        const bool enabled = !prop.m_needMaterials[i] || materials;
        row.name->setEnabled(enabled);
        row.check->setEnabled(enabled);
        row.slider->setEnabled(enabled);
    }
    m_baseHint->setVisible(prop.ScriptBaseEnabled(brush->Type()));
    if (BrushDockHooks().translateOptionNames) {
        QLabel* names[OPTION_ROWS];
        for (int i = 0; i < OPTION_ROWS; ++i) names[i] = m_rows[size_t(i)].name;
        BrushDockHooks().translateOptionNames(*brush, names, OPTION_ROWS);
    }
    // The slider setters above can emit valueChanged and so reach onSlider(). Without this reset
    // the timer would apply a change the user did not make.
    m_optionChanged = false;
    m_optionPage->setVisible(n > 0);
    m_optionArea->setVisible(n > 0);
    m_optionPage->adjustSize();
}

// Reads the sliders, not the record, because a value being dragged has not been written yet.
void WidgetBrushControl::updateOptionValueCaption()
{
    const CBrushInfo* brush = CurrentBrush();
    if (!brush) return;
    const zelk::CBrushProperty& prop = brush->m_prop;
    const int n = std::clamp(prop.m_count, 0, OPTION_ROWS);
    for (int i = 0; i < n; ++i)
        m_rows[size_t(i)].value->setText(
            QString::number(m_rows[size_t(i)].slider->value() + prop.m_offset[i]));
}

void WidgetBrushControl::updateListPreview() { BrushRefreshSet(); }

// ---------------------------------------------------------------- writing

void WidgetBrushControl::applyOption()
{
    CBrushInfo* brush = CurrentBrush();
    if (!brush || !BrushWritable()) return;
    zelk::CBrushProperty& prop = brush->m_prop;
    const int n = std::clamp(prop.m_count, 0, OPTION_ROWS);
    for (int i = 0; i < n; ++i) {
        const NOptionRow& row = m_rows[size_t(i)];
        // Hidden, not visible: the dock itself may be closed.
        if (!row.slider->isHidden()) prop.m_value[i] = row.slider->value();
        if (!row.check->isHidden()) prop.m_value[i] = row.check->isChecked() ? 1 : 0;
    }
}

void WidgetBrushControl::setBrushSize(double size)
{
    CBrushInfo* brush = CurrentBrush();
    if (!brush) return;
    if (!BrushWritable()) {
        updateControl();
        return;
    }
    size = ClampSize(std::isfinite(size) ? size : CBrushInfo::MIN_SIZE);
    // Keeps up to six digits, so a listed size of 12.34 shows in full, where updateControl() would
    // show 12.3.
    m_sizeEdit->setText(QString::number(size, 'g', 6));
    brush->SetSize(size, false);
    ShowSize(size);
    updateListPreview();
}

double WidgetBrushControl::getBrushSize() const
{
    bool ok = false;
    const double v = m_sizeEdit->text().toDouble(&ok);
    return ok ? v : -1.0;
}

void WidgetBrushControl::setBrushOpaque(double percent)
{
    CBrushInfo* brush = CurrentBrush();
    if (!brush) return;
    if (!BrushWritable()) {
        updateControl();
        return;
    }
    percent = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
    m_opacityBar->m_bar.SetPos(0, percent);
    m_opacityBar->update();
    // Read back from the bar instead of using percent, so the bar's lower bound applies: a request
    // for 0 is held at 1 and stored as 0.01.
    brush->m_opacity = m_opacityBar->m_bar.Pos(0) / 100.0;
    updateControl();
    updateListPreview();
}

double WidgetBrushControl::getBrushOpaque() const { return m_opacityBar->m_bar.Pos(0); }

void WidgetBrushControl::onWheel(bool down)
{
    CBrushInfo* brush = CurrentBrush();
    if (!brush) return;
    if (!BrushWritable()) {
        updateControl();
        return;
    }
    const double s = FieldNumber(m_sizeEdit);
    // The limits are inclusive going down and exclusive going up, so a step can be reversed at
    // them: 15 goes down by 0.5 to 14.5 and back up to 15, and 1 goes down to 0.9 and back to 1.
    double step;
    if (down)
        step = s <= 1.0 ? 0.1 : s <= 15.0 ? 0.5 : 1.0;
    else
        step = s < 1.0 ? 0.1 : s < 15.0 ? 0.5 : 1.0;
    brush->SetSize(ClampSize(down ? s - step : s + step), false);
    updateControl();
    updateListPreview();
}

// Runs on textEdited, which setText() does not emit, so correcting the field here does not call it
// again.
void WidgetBrushControl::onEditChange()
{
    CBrushInfo* brush = CurrentBrush();
    if (!brush) return;
    if (!BrushWritable()) {
        updateControl();
        return;
    }
    bool ok = false;
    double v = m_sizeEdit->text().toDouble(&ok);
    if (!ok) {
        QString t = m_sizeEdit->text();
        t.replace(",", ".").replace("..", ".");
        v = t.toDouble(&ok);
        if (!ok) v = 0.0;
    }
    if (!std::isfinite(v)) v = 0.0;
    // "3000" is replaced by 2000 and "0.05" by 0.1. A lone "0" stays in the field while the brush
    // gets 0.1, so "0.5" can still be typed.
    double c = v > CBrushInfo::MAX_SIZE ? CBrushInfo::MAX_SIZE : v;
    if (c < CBrushInfo::MIN_SIZE) c = CBrushInfo::MIN_SIZE;
    // An unlisted value stays as typed so that typing on can reach a valid one.
    if (v != 0.0 && c != v) m_sizeEdit->setText(QString::number(c, 'g', 6));
    brush->SetSize(c, false);
    ShowSize(c);
    updateListPreview();
}

void WidgetBrushControl::onSlider(int)
{
    m_optionChanged = true;
    m_lastSlider = m_clock ? m_clock() : zelk::NTick();
    updateOptionValueCaption();
}

// The order matters: the record is written, the previews are refreshed from it, and the rows are
// reloaded last, which also resets them after a refused write.
void WidgetBrushControl::onOption()
{
    const int cursor = zelk::BeginWaitCursor();
    applyOption();
    updateListPreview();
    updateOption();
    zelk::EndWaitCursor(cursor);
    // updateOption() returns before its own reset when there is no brush; a flag left set would
    // bring the timer back here on every tick.
    m_optionChanged = false;
}

void WidgetBrushControl::onOption(int) { onOption(); }

// Must use the same clock as onSlider(). With the last move at 1000, a call at 1499 does nothing
// and one at 1500 applies the value, even if the slider is still held down.
void WidgetBrushControl::checkOptionChanged()
{
    const uint64_t now = m_clock ? m_clock() : zelk::NTick();
    if (m_optionChanged && now - m_lastSlider >= OPTION_REST_MS) onOption(0);
}

void WidgetBrushControl::onStabilizer(int index)
{
    CBrushInfo* brush = CurrentBrush();
    if (!brush) return;
    if (!BrushWritable()) {
        updateControl();
        return;
    }
    brush->m_correction = std::clamp(zelk::CVazavUI::BrushLatencyIndexToValue_Local(index), -1, 100);
}

void WidgetBrushControl::onAA(int index)
{
    CBrushInfo* brush = CurrentBrush();
    if (!brush) return;
    if (!BrushWritable()) {
        updateControl();
        return;
    }
    brush->Stroke0().m_aa = std::clamp(index, 0, 2);
}

// Adds up turns until they reach 120, one notch of a common wheel, so a fine wheel sending 40 at a
// time steps once per three events. The sum then restarts at zero, so a single event of 240 is
// also one step.
void WidgetBrushControl::wheelEvent(QWheelEvent* e)
{
    if (e->angleDelta().isNull() && e->pixelDelta().isNull()) return;
    m_wheelDelta += e->angleDelta().y();
    if (std::abs(m_wheelDelta) < 120) return;
    const bool down = m_wheelDelta < 0;
    m_wheelDelta = 0;
    onWheel(down);
}

// ---------------------------------------------------------------- track-bar callbacks

void WidgetBrushControl::SizeChanged()
{
    WidgetBrushControl* self = gBrushControl;
    // A null brush also stands for a missing dock, so the one test below covers both.
    CBrushInfo* brush = self ? CurrentBrush() : nullptr;
    if (!brush) return;
    if (!BrushWritable()) {
        self->updateControl();
        return;
    }
    const double size = self->m_sizeBar->m_bar.GetValue();
    // Written before updateControl(), which reloads the bar from the record and would otherwise
    // move it back during the drag.
    brush->SetSize(size, false);
    self->updateControl();
    if (WidgetCanvas* canvas = BrushDockActiveCanvas()) canvas->onBrushSizeForce(brush->Size(), true);
    BrushListUpdateView();
    // Redraws the size discs during the drag; the sample stroke waits for UpdateAll() in
    // SizeReleased().
    if (WidgetBrushPreview* preview = Man()->m_brushPreview) preview->UpdateView();
}

void WidgetBrushControl::SizeReleased()
{
    if (!gBrushControl) return;
    if (WidgetCanvas* canvas = BrushDockActiveCanvas()) canvas->onUpdate();
    if (WidgetBrushPreview* preview = Man()->m_brushPreview) preview->UpdateAll();
    BrushListClearCache();
}

void WidgetBrushControl::OpaqueChanged()
{
    WidgetBrushControl* self = gBrushControl;
    CBrushInfo* brush = self ? CurrentBrush() : nullptr;
    if (!brush) return;
    if (BrushWritable()) brush->m_opacity = self->m_opacityBar->m_bar.Pos(0) / 100.0;
    self->updateControl();
}

void WidgetBrushControl::OpaqueReleased()
{
    if (!gBrushControl) return;
    if (WidgetBrushPreview* preview = Man()->m_brushPreview) preview->UpdateAll();
    BrushEditorOpacityChanged();
    BrushListClearCache();
}
