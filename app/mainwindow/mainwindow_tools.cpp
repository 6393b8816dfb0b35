// Tool selection: one slot per tool makes it current in the shared tool record, checks
// its tool action, shows its option bar alone and brings the brush list, the canvas and
// the symmetry guide in step. The window keeps no tool state of its own: the tool
// record says which tool is current.
#include "_vazav/brush/brush_align.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/selection.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QToolBar>

#include <array>

namespace {

// No brush-list view: the list is left as it is.
constexpr int NO_VIEW = -1;

struct NToolRow {
    const char* bar; // the option bar's object name
    int view;        // the brush list's view: 0 brushes, 1 erasers
};

// By tool action position, which is the tool number with liquify in the free place 3.
const NToolRow kToolRows[TOOL_INDEX_COUNT] = {
    {"BrushBar", 0},           {"BrushBar", 1},        {"DotBar", 0},          {"LiquifyBar", 0},
    {"MoveBar", NO_VIEW},      {"BucketBar", NO_VIEW}, {"GradBar", NO_VIEW},   {"FillBar", NO_VIEW},
    {"FillLassoBar", NO_VIEW}, {"SelectBar", NO_VIEW}, {"SelectBar", NO_VIEW}, {"WandBar", NO_VIEW},
    {"SelectPenBar", 0},       {"SelectPenBar", 0},    {"TextBar", NO_VIEW},   {"NullBar", NO_VIEW},
    {"DivideBar", NO_VIEW},    {"SpoitBar", NO_VIEW},  {"NullBar", NO_VIEW},
};
constexpr int LIQUIFY_POSITION = 3;

// Hidden by the reset, in this order.
const char* const kOptionBars[] = {"NullBar",   "BrushBar",     "DotBar",  "FillBar",   "FillLassoBar",
                                   "SelectBar", "SelectPenBar", "WandBar", "BucketBar", "GradBar",
                                   "MoveBar",   "DivideBar",    "TextBar", "SpoitBar",  "LiquifyBar"};

// The controls of the fill or selection bar that follow the shape.
struct NShapeControls {
    QComboBox* shape = nullptr;
    QCheckBox* round = nullptr;
    QComboBox* roundness = nullptr;
    QCheckBox* center = nullptr;
    QCheckBox* aspect = nullptr;

    template <class Bar>
    explicit NShapeControls(const Bar& b)
        : shape(b.shapeType), round(b.roundCorner), roundness(b.roundness), center(b.fromCenter),
          aspect(b.constrain)
    {
    }
    int Shape() const { return shape ? shape->currentIndex() : 0; }
    // The shape choice offered or not; the others as the current tool takes them.
    void Enable(bool shapeChoice, const zelk::CVazavTool& tool) const
    {
        const bool rounded = shapeChoice && tool.TypeRound();
        if (shape) shape->setEnabled(shapeChoice);
        if (round) round->setEnabled(rounded);
        if (roundness) roundness->setEnabled(rounded);
        if (center) center->setEnabled(shapeChoice && tool.TypeCenter());
        if (aspect) aspect->setEnabled(shapeChoice && tool.TypeAspect());
    }
};

// The shape the bar's combo box names (0 rectangle, 1 ellipse, 2 polygon) made current,
// then the bar's controls offered as that shape takes them.
void SetShapeTool(const NShapeControls& controls, const std::array<void (zelk::CVazavTool::*)(), 3>& setters)
{
    const int shape = controls.Shape();
    zelk::CVazavTool& t = *zelk::HM()->Tool();
    (t.*setters[size_t(shape == 1 || shape == 2 ? shape : 0)])();
    controls.Enable(true, t);
}

// Step 4 of a tool slot: the tool of a position made current in the tool record.
void MakeToolCurrent(MainWindow& w, int position)
{
    zelk::CVazavTool& t = *zelk::HM()->Tool();
    zelk::CVazavSystem& system = *zelk::HM()->System();
    switch (position) {
    case ToolIndexBrush: t.SetBrushPen(); break;
    case ToolIndexEraser: t.SetBrushEraser(); break;
    case ToolIndexDot: t.SetBrushDot(); break;
    case LIQUIFY_POSITION: t.SetBrushLiquify(); break;
    case ToolIndexMove: t.SetMove(); break;
    case ToolIndexBucket: t.SetFillBucket(); break;
    case ToolIndexGrad: t.SetGrad(); break;
    case ToolIndexFill:
        SetShapeTool(NShapeControls(w.Bars().fill),
                     {&zelk::CVazavTool::SetFillRect, &zelk::CVazavTool::SetFillEllipse,
                      &zelk::CVazavTool::SetFillPolygon});
        break;
    case ToolIndexFillLasso: t.SetFillLasso(); break;
    case ToolIndexSelect:
        SetShapeTool(NShapeControls(w.Bars().select),
                     {&zelk::CVazavTool::SetSelectRect, &zelk::CVazavTool::SetSelectEllipse,
                      &zelk::CVazavTool::SetSelectPolygon});
        break;
    case ToolIndexLasso:
        t.SetSelectLasso();
        NShapeControls(w.Bars().select).Enable(false, t);
        break;
    case ToolIndexWand: t.SetSelectWand(); break;
    case ToolIndexSelectPen:
    case ToolIndexSelectErase:
        system.SetSelectPenMode(position == ToolIndexSelectPen ? 0 : 1);
        t.SetSelectPen();
        break;
    case ToolIndexText: t.SetText(); break;
    case ToolIndexPath: t.SetPath(); break;
    case ToolIndexDiv: t.SetDiv(); break;
    case ToolIndexSpoit: t.SetViewSpoit(); break;
    case ToolIndexHand: t.SetViewMove(); break;
    default: break;
    }
}

// The current selection's mask with uniform tiles collapsed and its outline taken
// again: what the selection pen drew leaves many tiles of one value.
void CompactSelection(zelk::HeronCanvas& canvas)
{
    canvas.RunEdit([](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine* core = e.Core();
        zelk::CVazavSelect* select = core ? core->CurrentSelect() : nullptr;
        if (!select) return;
        zelk::CImageTile<zelk::CImage8>& mask = select->Mask();
        for (int row = 0; row < mask.TileRows(); ++row)
            for (int col = 0; col < mask.TileCols(); ++col) mask.OptimizeTile(col, row, true);
        select->Ants().GetRegion(&mask);
    });
}

void RedrawBusy(WidgetCanvas* w)
{
    const int cursor = zelk::BeginWaitCursor();
    w->onUpdateDirty();
    zelk::EndWaitCursor(cursor);
}

} // namespace

TToolIndex MainWindow::currentToolIndex() const
{
    const zelk::CVazavTool& t = *zelk::HM()->Tool();
    const int penMode = zelk::HM()->System()->SelectPenMode();
    if (t.IsBrushPen()) return ToolIndexBrush;
    if (t.IsBrushEraser()) return ToolIndexEraser;
    if (t.IsBrushDot()) return ToolIndexDot;
    if (t.IsMoveMove()) return ToolIndexMove;
    if (t.IsFillBucket()) return ToolIndexBucket;
    if (t.IsGrad()) return ToolIndexGrad;
    if (t.IsFillRect() || t.IsFillEllipse() || t.IsFillPolygon()) return ToolIndexFill;
    if (t.IsFillLasso()) return ToolIndexFillLasso;
    if (t.IsSelectRect() || t.IsSelectEllipse() || t.IsSelectPolygon()) return ToolIndexSelect;
    if (t.IsSelectLasso()) return ToolIndexLasso;
    if (t.IsSelectWand()) return ToolIndexWand;
    if (t.IsSelectPen() && penMode == 0) return ToolIndexSelectPen;
    if (t.IsSelectPen() && penMode == 1) return ToolIndexSelectErase;
    if (t.IsText()) return ToolIndexText;
    if (t.IsPath()) return ToolIndexPath;
    if (t.IsDiv()) return ToolIndexDiv;
    if (t.IsViewSpoit()) return ToolIndexSpoit;
    if (t.IsViewMove()) return ToolIndexHand;
    return ToolIndexBrush;
}

void MainWindow::setTool(int index)
{
    if (index < 0 || index >= TOOL_INDEX_COUNT || index == ToolIndexNone) return;
    selectTool(index);
}

void MainWindow::setBrushTool() { selectTool(ToolIndexBrush); }
void MainWindow::setEraserTool() { selectTool(ToolIndexEraser); }
void MainWindow::setDotTool() { selectTool(ToolIndexDot); }
void MainWindow::setLiquifyTool() { selectTool(LIQUIFY_POSITION); }
void MainWindow::setMoveTool() { selectTool(ToolIndexMove); }
void MainWindow::setBucketTool() { selectTool(ToolIndexBucket); }
void MainWindow::setGradTool() { selectTool(ToolIndexGrad); }
void MainWindow::setFillTool() { selectTool(ToolIndexFill); }
void MainWindow::setFillLassoTool() { selectTool(ToolIndexFillLasso); }
void MainWindow::setSelectTool() { selectTool(ToolIndexSelect); }
void MainWindow::setLassoTool() { selectTool(ToolIndexLasso); }
void MainWindow::setWandTool() { selectTool(ToolIndexWand); }
void MainWindow::setSelectPenTool() { selectTool(ToolIndexSelectPen); }
void MainWindow::setSelectEraseTool() { selectTool(ToolIndexSelectErase); }
void MainWindow::setTextTool() { selectTool(ToolIndexText); }
void MainWindow::setPathTool() { selectTool(ToolIndexPath); }
void MainWindow::setDivTool() { selectTool(ToolIndexDiv); }
void MainWindow::setSpoitTool() { selectTool(ToolIndexSpoit); }
void MainWindow::setHandTool() { selectTool(ToolIndexHand); }

void MainWindow::selectTool(int position)
{
    // The busy test comes first: committing the floating content while the brush
    // thread may still work on the canvas would meet that thread in the document.
    if (isMenuForbidden()) {
        // A triggered tool action has already toggled itself.
        checkCurrentToolAction();
        return;
    }
    endFloating(true);
    const int previous = currentToolIndex();
    MakeToolCurrent(*this, position);
    const bool selectPen = position == ToolIndexSelectPen || position == ToolIndexSelectErase;
    afterToolSelect(selectPen, previous, position == ToolIndexPath || position == ToolIndexDiv);

    const NToolRow& row = kToolRows[position];
    if (size_t(position) < m_toolActions.size()) m_toolActions[size_t(position)]->setChecked(true);
    if (QToolBar* bar = findChild<QToolBar*>(row.bar)) bar->setVisible(true);
    // The soft edge applies to erasers only.
    if ((position == ToolIndexBrush || position == ToolIndexEraser) && m_bars.brush.softEdge)
        m_bars.brush.softEdge->setEnabled(position == ToolIndexEraser);
    // The list shows brushes or erasers, and its active one is what the tool draws with.
    if (row.view != NO_VIEW && m_brushListPanel) {
        m_brushListPanel->SetViewType(row.view);
        m_brushListPanel->SetCurrentBrush();
    }
}

void MainWindow::afterToolSelect(bool selectPen, int previousIndex, bool redraw)
{
    WidgetCanvas* w = AC();
    zelk::HeronCanvas* canvas = w && w->HasDocument() && w->Canvas()->Data() ? w->Canvas() : nullptr;
    if (canvas) w->CancelTransform();
    bool needRedraw = false;
    if (canvas) {
        canvas->Event()->SetCaptionDefault();
        zelk::HQ()->updateStatusTitle();
        needRedraw = redraw || previousIndex == ToolIndexPath || zelk::HM()->Align()->Brush() != 0;
        applySymmetry(false);
        canvas->EndFloating(true);
        // Points half placed for a polyline, curve, polygon or lasso belong to the old
        // tool: kept, the new tool's outline would start at them.
        if (!canvas->Event()->PolygonPoints().empty()) needRedraw = true;
        canvas->Event()->InitStates(false);
    }
    zelk::CVazavSystem& system = *zelk::HM()->System();
    const bool wasSelectPen = system.SelectEdit();
    system.SetSelectEdit(selectPen);
    if (canvas && wasSelectPen != selectPen) {
        if (!selectPen) {
            const int cursor = zelk::BeginWaitCursor();
            CompactSelection(*canvas);
            zelk::EndWaitCursor(cursor);
        }
        RedrawBusy(w);
    } else if (canvas && needRedraw) {
        RedrawBusy(w);
    }
    ClearToolSelect();
}

void MainWindow::checkCurrentToolAction()
{
    const int current = zelk::HM()->Tool()->IsBrushLiquify() ? LIQUIFY_POSITION : currentToolIndex();
    for (size_t i = 0; i < m_toolActions.size(); ++i) m_toolActions[i]->setChecked(int(i) == current);
}

void MainWindow::ClearToolSelect()
{
    for (QAction* a : m_toolActions) a->setChecked(false);
    for (const char* name : kOptionBars)
        if (QToolBar* bar = findChild<QToolBar*>(name)) bar->setVisible(false);
}

void MainWindow::applySymmetry(bool refresh)
{
    const zelk::CVazavTool& tool = *zelk::HM()->Tool();
    const zelk::CVazavControl& control = *zelk::HM()->Control();
    // The strokes draw their copies from the brush symmetry, the shape fills from their
    // own; another tool leaves the guide as it was.
    if (tool.IsBrush())
        zelk::CVazavView::SetDisplaySymmetry(control.symmetry);
    else if (tool.TypeShapeSymmetry())
        zelk::CVazavView::SetDisplaySymmetry(control.shapeSymmetry);
    if (!refresh) return;
    if (WidgetCanvas* w = AC()) w->onUpdate();
}
