// The option bars and the engine's records: applyControl copies every bar control
// into the control record and the shape snap, updateControl enables the bar buttons
// that depend on the active document, and the snap actions follow the snap kind.
//
// Threads: a stroke reads the control record and the snap settings while it is drawn,
// on the canvas's brush thread when brush input is threaded. So the record is written
// only while no canvas draws, holds a pointer button or has queued brush input; a
// skipped write is made by the next refresh tick, 200 ms later. The canvas's busy
// flag goes up on the GUI thread when it queues the first event, so once the test
// below has found every canvas idle no stroke can start before the write is done.
#include "_vazav/brush/brush_align.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_layer_move.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_rules_doc.h"
#include "zelk/panel/vazav_ui.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>

namespace {

// An index below 0 (no entry chosen) counts as the first entry.
int Index(const QComboBox* c) { return std::max(0, c->currentIndex()); }

// The -3 .. 3 combo boxes: the number the entry shows.
int Expansion(const QComboBox* c) { return Index(c) - 3; }

int Gap(const NOptionBars::NArea& a)
{
    return a.leak->isChecked() ? zelk::CVazavControl::LeakIndexToValue(a.leakSize->currentIndex()) : 0;
}

// The corner-roundness text as a fraction; text that is not a number gives 0.
double Roundness(const QComboBox* c) { return c->currentText().toInt() / 100.0; }

// The brush shape kinds of the shape combo's entries: line, polyline, polygon,
// rectangle, square, ellipse, circle, curve.
const int kShapeKinds[] = {zelk::shape_stroke::Line,    zelk::shape_stroke::Polyline,
                           zelk::shape_stroke::Polygon, zelk::shape_stroke::Rect,
                           zelk::shape_stroke::Rect,    zelk::shape_stroke::Ellipse,
                           zelk::shape_stroke::Ellipse, zelk::shape_stroke::Curve};

// A document is there to ask: the canvas has one and no stroke or engine work holds it.
const zelk::HeronCanvas* Document(WidgetCanvas* w)
{
    if (!w || !w->Canvas() || !w->Canvas()->Data()) return nullptr;
    return w->Canvas();
}

} // namespace

bool MainWindow::strokeMayRead() const
{
    for (WidgetCanvas* w : Children()) {
        if (w->BrushQueueBusy()) return true;
        const zelk::HeronCanvas* c = Document(w);
        if (c && (c->Brushing() || c->MouseDown())) return true;
    }
    return false;
}

void MainWindow::applyControl()
{
    const NOptionBars& b = m_bars;
    if (!b.brush.bar) return;
    const bool closed = b.fillLasso.closedArea->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(b.fillLasso.areaKind), static_cast<QWidget*>(b.fillLasso.reference),
          static_cast<QWidget*>(b.fillLasso.tolerance), static_cast<QWidget*>(b.fillLasso.expand),
          static_cast<QWidget*>(b.fillLasso.narrow), static_cast<QWidget*>(b.fillLasso.leak),
          static_cast<QWidget*>(b.fillLasso.leakSize)})
        w->setEnabled(closed);
    const bool canvasReference = b.spoit.reference->currentIndex() == 0;
    for (QCheckBox* c : {b.spoit.ignoreDraft, b.spoit.ignoreLayerColor})
        if (c->isEnabled() != canvasReference) c->setEnabled(canvasReference);

    if (strokeMayRead()) return;
    zelk::HeronManager* hm = zelk::HM();
    const zelk::CVazavTool& tool = *hm->Tool();
    zelk::CVazavControl& c = *hm->Control();

    if (b.brush.shape->isChecked()) {
        const int i = b.brush.shapeType->currentIndex();
        const bool known = i >= 0 && i < int(std::size(kShapeKinds));
        c.shapeStrokeMode = known ? kShapeKinds[i] : zelk::shape_stroke::Freehand;
        c.shapeStrokeVariant = i == 4 || i == 6;
    } else {
        c.shapeStrokeMode = zelk::shape_stroke::Freehand;
    }
    if (tool.IsSelect()) c.shapeStrokeMode = zelk::shape_stroke::Freehand;
    c.brushCorrection = zelk::CVazavUI::BrushLatencyIndexToValue_Global(Index(b.brush.stabiliser));
    c.brushAA = b.brush.antiAlias->isChecked();
    c.brushBothZero = b.brush.bothZero->isChecked();

    c.DotInfo().m_prop.m_dotSize = Index(b.dot.pixel) + 1;
    c.DotInfo().m_opacity = b.dot.opacity->value() / 255.0;
    c.dotAAMode = b.dot.antiAlias->isChecked() ? 1 : 2;
    // The dot pen draws with its own record, whose anti-alias choice goes before the
    // brush bar's global one.
    c.DotInfo().Stroke0().m_aa = c.dotAAMode;
    c.liquifyFixed = b.liquify.fixed->isChecked();
    c.LiquifyInfo().m_prop.m_liquify[1] = b.liquify.strength->value();

    c.selection.antiAlias = b.select.antiAlias->isChecked();
    c.wand.toggle = b.wand.antiAlias->isChecked();
    c.wand.target = Index(b.wand.reference);
    c.wand.densityParam = b.wand.tolerance->value();
    c.wand.step = Expansion(b.wand.expand);
    c.wand.gap = Gap(b.wand);
    c.selection.roundCorners = b.select.roundCorner->isChecked();
    c.selection.roundness = Roundness(b.select.roundness);
    c.selection.dragOption1 = b.select.fromCenter->isChecked();
    c.selection.dragOption2 = b.select.constrain->isChecked();
    c.selectPenAA = b.selectPen.antiAlias->isChecked();

    c.bucket.target = Index(b.bucket.reference);
    c.shapeFill.opacity = b.fill.opacity->value();
    c.shapeFill.antiAlias = b.fill.antiAlias->isChecked();
    c.shapeFill.roundCorners = b.fill.roundCorner->isChecked();
    c.shapeFill.roundness = Roundness(b.fill.roundness);
    c.bucket.antiAlias = b.bucket.antiAlias->isChecked();
    c.bucket.toggle = b.bucket.erase->isChecked();
    c.bucket.densityParam = b.bucket.tolerance->value();
    // The line guard is never offered: it stays off.
    c.bucket.protect = false;
    c.bucket.expand = Expansion(b.bucket.expand);
    c.bucket.gap = Gap(b.bucket);
    c.shapeFill.dragOption1 = b.fill.fromCenter->isChecked();
    c.shapeFill.dragOption2 = b.fill.constrain->isChecked();

    zelk::NClosedFillOptions& a = c.closedFill;
    a.options[1] = Index(b.fillLasso.reference);
    a.opacity = b.fillLasso.opacity->value();
    a.switches[0] = b.fillLasso.antiAlias->isChecked();
    a.on = closed;
    a.options[0] = Index(b.fillLasso.areaKind);
    a.values[2] = Expansion(b.fillLasso.expand);
    a.values[0] = b.fillLasso.tolerance->value();
    a.switches[1] = b.fillLasso.narrow->isChecked();
    a.values[1] = Gap(b.fillLasso);

    c.gradColor = Index(b.grad.type);
    c.gradType = Index(b.grad.shape);
    c.gradSpread = Index(b.grad.spread);
    c.pointer.moveOption = b.move.each->isChecked();
    c.pointer.pickLayer = b.move.pickLayer->isChecked();
    c.frameDivide.gapX = b.divide.kerning->value();
    c.frameDivide.gapY = b.divide.leading->value();
    c.frameDivide.unitX = Index(b.divide.kerningUnit);
    c.frameDivide.unitY = Index(b.divide.leadingUnit);
    c.eyedropper.source = Index(b.spoit.reference);
    c.eyedropper.ignoreLayerColor = b.spoit.ignoreLayerColor->isChecked();
    c.eyedropper.ignoreDraft = b.spoit.ignoreDraft->isChecked();
    c.eyedropper.transparent = b.spoit.transparent->isChecked();
    c.eyedropper.area = Index(b.spoit.averaging);

    zelk::CVazavAlign& align = *hm->Align();
    align.SetShape(zelk::CVazavAlign::ShapeNone_);
    if ((tool.IsFill() && b.fill.snapGrid->isChecked()) ||
        (tool.IsSelect() && b.select.snapGrid->isChecked()) ||
        (tool.IsGrad() && b.grad.snapGrid->isChecked()))
        align.SetShape(zelk::CVazavAlign::ShapeGrid_);
}

void MainWindow::updateControl()
{
    const NOptionBars& b = m_bars;
    if (!b.brush.bar) return;
    WidgetCanvas* w = AC();
    const zelk::HeronCanvas* doc = Document(w);
    // The document's selection and liquify tiles may be changing under a stroke:
    // those states wait for the next refresh.
    if (doc && strokeMayRead()) return;
    // Whether there is a selection at all, as the Select menu asks it; not whether the
    // pointer is over a selected pixel.
    const bool selected = NMenuDoc(w).SelectionHasTiles();
    for (QPushButton* p : {b.wand.deselect, b.select.deselect, b.selectPen.deselect}) p->setEnabled(selected);
    const bool transform = doc && doc->Engine().CanBeginTransformLayer();
    for (QPushButton* p : {b.select.transform, b.select.transformFree, b.select.transformMesh})
        p->setEnabled(transform);
    const bool grid = doc && zelk::HM()->System()->Grid().Enabled();
    for (QCheckBox* c : {b.fill.snapGrid, b.grad.snapGrid, b.select.snapGrid}) c->setEnabled(grid);
    b.move.determine->setEnabled(doc && zelk::CanLayerMoveDetermine(*doc->Event()));
    const bool move1px = doc && zelk::CanLayerMove1px(*doc->Event());
    for (QAction* a : b.move.move1px) a->setEnabled(move1px);
    b.divide.addKoma->setEnabled(doc != nullptr);
    b.liquify.fix->setEnabled(doc && doc->Engine().Liquify().HasContent());
}

void MainWindow::applySnapButton()
{
    const int kind = zelk::HM()->Align()->Brush();
    for (int i = 0; i < SNAP_SETTING_ACTION; ++i)
        if (QAction* a = m_bars.snap[size_t(i)]) a->setChecked(i == kind);
}

void MainWindow::updateSnapButton()
{
    QAction* setting = m_bars.snap[SNAP_SETTING_ACTION];
    if (!setting) return;
    const zelk::HeronCanvas* doc = Document(AC());
    setting->setEnabled(doc && zelk::HM()->Align()->TypeBrushSettings() && !doc->Event()->GuidePlacing());
}

void MainWindow::onBucketLeakChanged(bool on) { m_bars.bucket.leakSize->setEnabled(on); }

void MainWindow::onWandLeakChanged(bool on) { m_bars.wand.leakSize->setEnabled(on); }

void MainWindow::onFillLassoLeakChanged(bool on) { m_bars.fillLasso.leakSize->setEnabled(on); }
