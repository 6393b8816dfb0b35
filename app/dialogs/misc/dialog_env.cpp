/*
 * Turns a table of rows into a settings dialog and moves values between its controls and the
 * caller by row name. The constructor copies the table and adds one control and one caption per
 * row, so a row's index in m_rows is also its index in m_controls and m_captions. Control(),
 * CaptionText(), Value() and SetValue() all find that index through RowIndex(). The two concrete
 * dialogs differ only in their table, title and remembered position.
 */
#include "app/dialogs/misc/dialog_env.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_env.h"
#include "app/i18n/trans_main.h"
#include "app/i18n/trans_mh.h"
#include "app/shell/widget_brush_gamma.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using C = TEnvControl;
using T = TEnvTopic;

const std::vector<NEnvRow>& EnvRows()
{
    // Built once, on the first call. A T::None row has an empty caption and so reads as a
    // continuation of the row above it.
    static const std::vector<NEnvRow> rows = {
        {"env/wheel", true, C::Check, T::Env, 0, {1}, {}},
        {"env/rotate", true, C::Combo, T::Env, 2, {}, {90, 45, 30, 15}, true},
        {"env/zoomType", true, C::Combo, T::Env, 6, {7, 8, 11}, {}},
        {"env/zoomDir", true, C::Combo, T::None, 0, {9, 10}, {}},
        {"env/initAA", true, C::Check, T::Main, 20, {19}, {}},
        {"env/showNaviRot", true, C::Check, T::Main, 43, {26}, {}},
        {"env/fullPath", true, C::Check, T::Env, 41, {42}, {}},
        {"env/autoSave", true, C::Check, T::Env, 50, {51}, {}},
        {"env/showHeronButton", true, C::Check, T::Env, 52, {53}, {}},
        {"env/showPixivButton", true, C::Check, T::None, 0, {54}, {}},
        {"env/multiTouchRotate", true, C::Check, T::Env, 80, {81}, {}},
        {"env/singleTouchPaint", true, C::Check, T::None, 0, {82}, {}},
        {"env/rotateSnap", false, C::Check, T::None, 0, {83}, {}},
        {"env/undoLayerVisible", true, C::Check, T::Env, 90, {91}, {}},
        {"env/layerFolderType", true, C::Combo, T::Env, 100, {101, 102}, {}},
        {"env/referenceSync", true, C::Check, T::Env, 120, {121}, {}},
        // Right-handed is the first item: true shows as index 0.
        {"env/rightHanded", true, C::Combo, T::Env, 130, {131, 132}, {1, 0}},
    };
    return rows;
}

const std::vector<NEnvRow>& EnvBrushRows()
{
    // Where values is empty the item's index is the value, so env/tabletAPI yields 0, 1 or 2.
    static const std::vector<NEnvRow> rows = {
        {"env/tabletAPI", false, C::Combo, T::Env, 70, {71, 72, 73}, {}},
        {"env/wintabPressureStart", false, C::Check, T::Env, 45, {46}, {}},
        {"env/brushCoord", true, C::Combo, T::Env, 16, {17, 18}, {}},
        {"env/rightSpoit", true, C::Combo, T::Env, 20, {21, 22}, {0, 1}},
        {"env/huion", true, C::Check, T::Env, 43, {44}, {}},
        {"env/brushPressureGamma", true, C::Gamma, T::Env, 61, {}, {}},
    };
    return rows;
}

namespace {

QString Caption(const NEnvRow& row)
{
    switch (row.captionTopic) {
    case T::None: return QString();
    case T::Main: return Trans_StrMain(row.captionId);
    case T::Env: break;
    }
    QString text = Trans_StrEnv(row.captionId);
    // Only captions from the environment catalogue get here; the other two topics have already
    // returned.
    if (row.control == C::Gamma) text += " " + Trans_StrMH(2200);
    return text;
}

QWidget* MakeControl(const NEnvRow& row, QWidget* parent)
{
    switch (row.control) {
    // A check row must have a text id: at(0) throws on an empty list.
    case C::Check: return new QCheckBox(Trans_StrEnv(row.itemIds.at(0)), parent);
    case C::Combo: {
        auto* combo = new QComboBox(parent);
        // When a row gives both lists, values must be at least as long as itemIds, because
        // values[i] is read unchecked.
        const size_t n = row.itemIds.empty() ? row.values.size() : row.itemIds.size();
        for (size_t i = 0; i < n; ++i) {
            const int value = row.values.empty() ? int(i) : row.values[i];
            // The setting's value travels as the item's data. Value() and SetValue() work with
            // that data, so items can be reordered without changing what a stored value means.
            combo->addItem(row.itemIds.empty() ? QString::number(value) : Trans_StrEnv(row.itemIds[i]),
                           value);
        }
        return combo;
    }
    case C::Gamma: return new WidgetBrushGamma(parent);
    }
    return nullptr;
}

} // namespace

// pos is kept by reference and written on hide, so it must outlive the dialog; the concrete
// classes pass their static gPos.
DialogEnvSettings::DialogEnvSettings(const std::vector<NEnvRow>& rows, int titleId, NPos& pos,
                                     QWidget* parent)
    : QDialog(parent), m_rows(rows), m_pos(pos)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Trans_StrEnv(titleId));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);
    for (const NEnvRow& row : m_rows) {
        auto* line = new QHBoxLayout;
        auto* caption = new QLabel(Caption(row), this);
        QWidget* control = MakeControl(row, this);
        // Both lists grow by one for each row, even when the caption is empty; otherwise the
        // shared index would slip.
        m_controls.push_back(control);
        m_captions.push_back(caption);
        if (row.control == C::Gamma) {
            caption->setAlignment(Qt::AlignTop);
            line->addWidget(caption, 10);
            auto* column = new QVBoxLayout;
            column->addWidget(control);
            // The stretch below takes the spare height, which keeps the curve level with its
            // top-aligned caption.
            column->addStretch(10);
            line->addLayout(column, 20);
        } else if (row.name == QLatin1String("env/rotate")) {
            // The step's unit follows the box.
            line->addWidget(caption, 10);
            // 5 and 15 add up to the 20 that other controls get, so the captions keep the same
            // share of the width.
            line->addWidget(control, 5);
            line->addWidget(new QLabel(Trans_StrEnv(3), this), 15);
        } else {
            line->addWidget(caption, 10);
            line->addWidget(control, 20);
        }
        box->addLayout(line);
    }
    box->addStretch();
    AddOkCancelRow(this, box);
}

// The height of 1 is nominal: the layout's minimum size sets the real height.
QSize DialogEnvSettings::sizeHint() const { return QSize(zelk::CVazav::MagInt(500), 1); }

int DialogEnvSettings::RowIndex(const QString& name) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (name == QLatin1String(m_rows[i].name)) return int(i);
    return -1;
}

QWidget* DialogEnvSettings::Control(const QString& name) const
{
    const int i = RowIndex(name);
    return i < 0 ? nullptr : m_controls[size_t(i)];
}

QString DialogEnvSettings::CaptionText(const QString& name) const
{
    const int i = RowIndex(name);
    return i < 0 ? QString() : m_captions[size_t(i)]->text();
}

QVariant DialogEnvSettings::Value(const QString& name) const
{
    const int i = RowIndex(name);
    if (i < 0) return QVariant();
    QWidget* control = m_controls[size_t(i)];
    // The casts rely on MakeControl() having chosen the widget class from this same control field.
    switch (m_rows[size_t(i)].control) {
    case C::Check: return static_cast<QCheckBox*>(control)->isChecked();
    case C::Combo: return static_cast<QComboBox*>(control)->currentData().toInt();
    case C::Gamma: return static_cast<WidgetBrushGamma*>(control)->m_gamma;
    }
    return QVariant();
}

void DialogEnvSettings::SetValue(const QString& name, const QVariant& value)
{
    const int i = RowIndex(name);
    if (i < 0) return;
    const NEnvRow& row = m_rows[size_t(i)];
    QWidget* control = m_controls[size_t(i)];
    switch (row.control) {
    case C::Check: static_cast<QCheckBox*>(control)->setChecked(value.toBool()); return;
    case C::Combo: {
        auto* combo = static_cast<QComboBox*>(control);
        // A bool is looked up as 1 or 0. For env/rightHanded, with values 1 and 0, true finds
        // index 0 and false finds index 1.
        const int v = value.type() == QVariant::Bool ? int(value.toBool()) : value.toInt();
        int index = combo->findData(v);
        // For env/rotate a value of 60 matches none of 90, 45, 30 and 15, so it becomes a fifth
        // item at index 4 and Value() returns 60. The item stays in the combo afterwards.
        if (index < 0 && row.keepsOther) {
            combo->addItem(QString::number(v), v);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index < 0 ? 0 : index);
        return;
    }
    case C::Gamma: {
        auto* gamma = static_cast<WidgetBrushGamma*>(control);
        gamma->m_gamma = value.toDouble();
        gamma->updateView();
        gamma->update();
        return;
    }
    }
}

void DialogEnvSettings::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // m_pos belongs to the dialog's class, not to this instance, so a newly made dialog can open
    // where the previous one was closed.
    RestoreDialogPos(this, m_pos.init, m_pos.x, m_pos.y);
}

void DialogEnvSettings::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, m_pos.init, m_pos.x, m_pos.y);
    QDialog::hideEvent(e);
}

// One position per class, so the two dialogs do not move each other.
DialogEnvSettings::NPos DialogEnv::gPos;
DialogEnvSettings::NPos DialogEnvBrush::gPos;

DialogEnv::DialogEnv(QWidget* parent) : DialogEnvSettings(EnvRows(), 4, gPos, parent) {}
QString DialogEnv::Str(int id) { return Trans_StrEnv(id); }

DialogEnvBrush::DialogEnvBrush(QWidget* parent) : DialogEnvSettings(EnvBrushRows(), 60, gPos, parent) {}
QString DialogEnvBrush::Str(int id) { return Trans_StrEnv(id); }
