// The slots the option-bar controls reach: value labels, the paired shape controls of
// the brush and dot bars, the symmetry presets, the selection operations, the liquify
// modes and the move, divide, gradient and liquify buttons.
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/widget_brush_preview.h"
#include "app/i18n/translation_manager.h"
#include "app/mainwindow/command_prompts.h"
#include "app/mainwindow/main_misc_material.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/panel_refresh.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QTimer>

#include <iterator>

namespace {

// How often a control write waits for a stroke to end before it tries again.
constexpr int CONTROL_RETRY_MS = 50;

// A null label is skipped, so a slot may run without checking that its bar has one.
void SetLabel(QLabel* label, const QString& text)
{
    if (label) label->setText(text);
}

} // namespace

// The opacity runs to 255 and the label shows it as a percentage. The bar's values are applied
// before the brush list panel is told, so the panel is called with the new opacity already in the
// control record.
void MainWindow::onBarDotAlphaChange(int value)
{
    SetLabel(m_bars.dot.opacityLabel, CTranslationManager::PercentString255(value));
    applyControl();
    if (m_brushListPanel) m_brushListPanel->SetCurrentBrush();
}

// Only the label follows the slider here; this slot does not apply the control.
void MainWindow::onBarFillAlphaChange(int value)
{
    SetLabel(m_bars.fill.opacityLabel, CTranslationManager::PercentString255(value));
}

void MainWindow::onBarFillLassoAlphaChange(int value)
{
    SetLabel(m_bars.fillLasso.opacityLabel, CTranslationManager::PercentString255(value));
}

void MainWindow::onBarBucketToleranceChange(int value)
{
    SetLabel(m_bars.bucket.toleranceLabel, QString::number(value));
}

void MainWindow::onBarWandToleranceChange(int value)
{
    SetLabel(m_bars.wand.toleranceLabel, QString::number(value));
}

void MainWindow::onBarFillLassoToleranceChange(int value)
{
    SetLabel(m_bars.fillLasso.toleranceLabel, QString::number(value));
}

void MainWindow::onBarLiquifyValueChange(int value)
{
    SetLabel(m_bars.liquify.strengthLabel, QString::number(value));
}

// The new size is not taken from the argument: applyControl reads it from the bar's own control.
void MainWindow::onBarDotPxChange(int)
{
    applyControl();
    if (m_brushListPanel) m_brushListPanel->SetCurrentBrush();
}

void MainWindow::onBarDotAAChange(bool)
{
    applyControl();
    if (m_brushListPanel) m_brushListPanel->SetCurrentBrush();
}

// The bars are copied first, so whoever answers the update finds the new values.
void MainWindow::updateBrushPreview()
{
    applyControl();
    vazavUpdate(UPDATE_BRUSHCONTROLFIXED);
}

void MainWindow::onBarLiquifyValueReleased()
{
    if (m_widgetBrushPreview) m_widgetBrushPreview->UpdateAll();
}

// ---- move, divide, gradient and liquify buttons ----

// The commits below change the document: they wait for a canvas that is not busy.
void MainWindow::onBarMoveEach(bool)
{
    // The new state is ignored: switching the option either way commits the move that is pending.
    if (!isMenuForbidden()) endFloating(true);
}

void MainWindow::onBarMoveDetermin()
{
    if (!isMenuForbidden()) endFloating(true);
}

namespace {

// Moves by whole pixels with y growing downwards, so up is (0, -1). While the option is off, a
// pending move is left open and not committed between nudges.
void Nudge(MainWindow* w, int dx, int dy)
{
    if (w->isMenuForbidden()) return;
    // With each drag committed, a pending move from before is committed first.
    if (zelk::HM()->Control()->pointer.moveOption) w->endFloating(true);
    MainMisc::OnLayerMove1px(dx, dy);
}

} // namespace

void MainWindow::onBarMoveLeft(bool) { Nudge(this, -1, 0); }
void MainWindow::onBarMoveUp(bool) { Nudge(this, 0, -1); }
void MainWindow::onBarMoveDown(bool) { Nudge(this, 0, 1); }
void MainWindow::onBarMoveRight(bool) { Nudge(this, 1, 0); }

void MainWindow::onDivideButton()
{
    if (isMenuForbidden()) return;
    // The floating edit is committed before the command runs, so the division starts from the
    // finished layer.
    endFloating(true);
    MainMisc::OnLayerMaterialAddKoma();
}

void MainWindow::onGradFill(int index)
{
    // The preview belongs to the Filter menu's gradient commands, reached by name.
    if (metaObject()->indexOfMethod("updateGradPreview(int)") >= 0)
        QMetaObject::invokeMethod(this, "updateGradPreview", Q_ARG(int, index));
    // The type combo decides here, not the index passed in: type 3 passes true, and any other type
    // or a missing combo passes false.
    ShowGradientEditor(m_bars.grad.type && m_bars.grad.type->currentIndex() == 3);
}

void MainWindow::onLiquifyDone(bool)
{
    if (isMenuForbidden()) return;
    endFloating(true);
    updateControl();
}

// ---- selection operation and liquify mode ----

void MainWindow::checkOnly(QAction* const* actions, int count, int index)
{
    // Null actions are skipped. An index outside the range leaves every action unchecked.
    for (int i = 0; i < count; ++i)
        if (QAction* a = actions[i]) a->setChecked(i == index);
}

// Writes the pending choices into the control record, or waits while a stroke may read it. Each
// field holds only its latest value: choosing add (1) and then subtract (2) during one stroke
// queues one timer and writes 2.
void MainWindow::writeControlBetweenStrokes()
{
    NPendingControl& p = m_pendingControl;
    if (strokeMayRead()) {
        if (!p.retryQueued) {
            p.retryQueued = true;
            QTimer::singleShot(CONTROL_RETRY_MS, this, [this] {
                // Cleared before the new attempt, so that a stroke still running can queue the
                // next one. The timer is bound to the window and does not fire once that is gone.
                m_pendingControl.retryQueued = false;
                writeControlBetweenStrokes();
            });
        }
        return;
    }
    zelk::CVazavControl& c = *zelk::HM()->Control();
    // A negative number means nothing is pending, since 0 is a real operation and a real mode.
    if (p.selectOp >= 0) c.selection.operation = p.selectOp;
    if (p.liquifyMode >= 0) c.LiquifyInfo().m_prop.m_liquify[0] = p.liquifyMode;
    if (p.brush) c.symmetry = p.brushSymmetry;
    if (p.shape) c.shapeSymmetry = p.shapeSymmetry;
    // What was written is remembered in locals and the pending record emptied before the calls
    // below, so a slot they reach finds nothing old to write again.
    const bool symmetry = p.brush || p.shape;
    const bool liquify = p.liquifyMode >= 0;
    p.selectOp = p.liquifyMode = -1;
    p.brush = p.shape = false;
    if (liquify && m_brushListPanel) m_brushListPanel->SetCurrentBrush();
    if (symmetry) applySymmetry(true);
}

// Only marks the button; the control record is written by setSelectOperation.
void MainWindow::onSelectOp(int type)
{
    const auto& ops = m_bars.select.operation;
    checkOnly(ops.data(), int(ops.size()), type);
}

// The button changes at once, even during a stroke, while the record may follow later.
void MainWindow::setSelectOperation(int op)
{
    onSelectOp(op);
    m_pendingControl.selectOp = op;
    writeControlBetweenStrokes();
}

void MainWindow::onSelectNew() { setSelectOperation(0); }
void MainWindow::onSelectAdd() { setSelectOperation(1); }
void MainWindow::onSelectSub() { setSelectOperation(2); }
void MainWindow::onSelectAnd() { setSelectOperation(3); }

void MainWindow::onLiquifyType(int type)
{
    const auto& modes = m_bars.liquify.mode;
    checkOnly(modes.data(), int(modes.size()), type);
}

void MainWindow::setLiquifyMode(int mode)
{
    onLiquifyType(mode);
    m_pendingControl.liquifyMode = mode;
    writeControlBetweenStrokes();
}

void MainWindow::onLiquify0() { setLiquifyMode(0); }
void MainWindow::onLiquify1() { setLiquifyMode(1); }
void MainWindow::onLiquify2() { setLiquifyMode(2); }
void MainWindow::onLiquify3() { setLiquifyMode(3); }
void MainWindow::onLiquify4() { setLiquifyMode(4); }

// ---- shape and symmetry ----

namespace {

// A box already in the wanted state is left alone. This lets the brush and dot boxes set each
// other without going round in circles.
void SetChecked(QCheckBox* box, bool on)
{
    if (box && box->isChecked() != on) box->setChecked(on);
}

void SetIndex(QComboBox* combo, int index)
{
    if (combo && combo->currentIndex() != index) combo->setCurrentIndex(index);
}

void EnableShapeCombos(const NOptionBars& b, bool on)
{
    for (QComboBox* c : {b.brush.shapeType, b.dot.shapeType})
        if (c) c->setEnabled(on);
}

} // namespace

// The brush and dot bars show one shared shape setting, so both type combos are enabled or
// disabled together.
void MainWindow::onBrushShape(bool checked)
{
    SetChecked(m_bars.dot.shape, checked);
    EnableShapeCombos(m_bars, checked);
}

void MainWindow::onDotShape(bool checked)
{
    SetChecked(m_bars.brush.shape, checked);
    EnableShapeCombos(m_bars, checked);
}

void MainWindow::onBrushTypeIndex(int index) { SetIndex(m_bars.dot.shapeType, index); }

void MainWindow::onDotTypeIndex(int index) { SetIndex(m_bars.brush.shapeType, index); }

// Any index outside the list selects the last preset: in a list of five, both -1 and 7 become 4.
// The preset is copied now, so a delayed write uses the one chosen at this moment.
void MainWindow::setSymmetry(bool shape, int index)
{
    // The last preset of each list is "none".
    const int none = shape ? int(std::size(m_shapeSymmetry)) - 1 : int(std::size(m_brushSymmetry)) - 1;
    if (index < 0 || index > none) index = none;
    if (shape) {
        m_pendingControl.shape = true;
        m_pendingControl.shapeSymmetry = m_shapeSymmetry[index];
    } else {
        m_pendingControl.brush = true;
        m_pendingControl.brushSymmetry = m_brushSymmetry[index];
    }
    writeControlBetweenStrokes();
}

void MainWindow::onBrushSymmetry(bool checked)
{
    QComboBox* combo = m_bars.brush.symmetryType;
    if (combo) combo->setEnabled(checked);
    // Unchecking passes -1, which setSymmetry turns into "none"; the combo keeps its index for the
    // next time the box is checked.
    setSymmetry(false, checked && combo ? combo->currentIndex() : -1);
}

void MainWindow::onBrushSymmetryIndex(int index) { setSymmetry(false, index); }

// The shape symmetry is chosen on the fill bar and kept apart from the brush's, so one can be on
// without the other.
void MainWindow::onShapeSymmetry(bool checked)
{
    QComboBox* combo = m_bars.fill.symmetryType;
    if (combo) combo->setEnabled(checked);
    setSymmetry(true, checked && combo ? combo->currentIndex() : -1);
}

void MainWindow::onShapeSymmetryIndex(int index) { setSymmetry(true, index); }
