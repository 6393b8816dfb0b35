// Tool selection on the real main window, offscreen: every tool by its tool action and
// by its Tool menu action, the numbers that remember a tool, the shape bars, the
// selection pen's compaction, the redraws, the points half placed with the old tool, the
// shared symmetry guide and the refusal while the canvas is busy.
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/symmetry.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/event_handlers.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/selection.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/dialog_debug.h"
#include "app/i18n/trans_main.h"
#include "app/mainwindow/mainwindow.h"
#include "tests/app/mainwindow/main_window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tool_selection_test {

namespace {

using zelk::CVazavTool;

// Object names, looked up with findChild. SetUp asserts that each bar exists, so the helpers below
// dereference the lookup unchecked. VisibleBars reports in this order, whatever order the window
// made the bars in.
const char* const kBars[] = {"NullBar",   "BrushBar",     "DotBar",  "FillBar",   "FillLassoBar",
                             "SelectBar", "SelectPenBar", "WandBar", "BucketBar", "GradBar",
                             "MoveBar",   "DivideBar",    "TextBar", "SpoitBar",  "LiquifyBar"};

// Records what the main window asks of the brush list: the view types, each followed
// by -1 when the list was asked to make its brush current.
struct NBrushListRecorder : IBrushListPanel {
    // Grows until a test clears it. Choosing the eraser, for example, appends 1 and then -1, so
    // comparing the whole vector checks the view, the order of the two calls and that neither came
    // twice.
    std::vector<int> viewTypes;
    void InitListBrushNew(std::vector<zelk::CBrushInfo>&, std::vector<zelk::CBrushListGroup>&) override {}
    void InitListEraser(std::vector<zelk::CBrushInfo>&, std::vector<zelk::CBrushListGroup>&) override {}
    void SetBrush(int) override {}
    void OnResize() override {}
    void SetViewType(int type) override { viewTypes.push_back(type); }
    void SetCurrentBrush() override { viewTypes.push_back(-1); }
};

// The shape controls of a bar in its order, as a user meets them.
QComboBox* ShapeCombo(QToolBar* bar)
{
    // An action without a widget gives null here, which qobject_cast passes on as null, so
    // separators and plain actions are skipped. Being not editable is what tells the shape combo
    // from the roundness combo.
    for (QAction* a : bar->actions())
        if (auto* c = qobject_cast<QComboBox*>(bar->widgetForAction(a)))
            if (!c->isEditable()) return c;
    return nullptr;
}
QComboBox* RoundnessCombo(QToolBar* bar)
{
    for (QAction* a : bar->actions())
        if (auto* c = qobject_cast<QComboBox*>(bar->widgetForAction(a)))
            if (c->isEditable()) return c;
    return nullptr;
}
QCheckBox* CheckBox(QToolBar* bar, int textId)
{
    // The box is matched by its translated text, so the bar must have been labelled in the
    // language that is current at the time of the call; otherwise the result is null.
    for (QAction* a : bar->actions())
        if (auto* c = qobject_cast<QCheckBox*>(bar->widgetForAction(a)))
            if (c->text() == Trans_StrMain(textId)) return c;
    return nullptr;
}

// Tool, selection mode, guide and symmetry live in engine records shared by all tests of the
// process, not in the window. The fixture therefore resets them on both sides of a test, and a
// test that changes a further shared record has to put it back itself.
class ToolSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The number is the Language.ini index, which ui_font_test lists as English for 1. It
        // fixes the interface language, and with it the texts by which CheckBox and SoftEdge find
        // their controls.
        f = std::make_unique<NWindow>(1);
        MainWindow* w = f->w.get();
        for (const char* name : kBars) ASSERT_TRUE(w->findChild<QToolBar*>(name)) << name;
        // Attached after construction, so the brush selection made while the window starts is not
        // in the recorder.
        w->SetBrushListPanel(&panel);
        // The debug log is how the tests see redraws and refusals, through LogCount. It is emptied
        // here so that start-up lines are not counted.
        debug = CreateDialogDebug();
        debug->SetAddLog(true);
        debug->onClear(false);
        // With a snap guide on, even a change from brush to hand redraws the canvas, which would
        // spoil the redraw counts.
        zelk::HM()->Align()->SetBrush(0);
        zelk::HM()->Control()->symmetry = zelk::CVazavBrushSymmetry();
        // The view keeps its own symmetry for display, so clearing the control's record alone
        // would leave an old guide showing.
        zelk::CVazavView::SetDisplaySymmetry(zelk::CVazavBrushSymmetry());
    }
    void TearDown() override
    {
        // The canvas goes first, while the window and its area still exist. The pointer doubles as
        // the sign that OpenCanvas was called.
        if (canvas) f->w->Central()->Area()->closeAllSubWindows();
        // The window holds a bare pointer to the recorder, so it is detached before the window is
        // destroyed.
        f->w->SetBrushListPanel(nullptr);
        debug->hide();
        f.reset();
        // With the window gone there is no slot to do this, so the tool and the two selection pen
        // settings are reset one by one in the engine.
        zelk::HM()->Tool()->SetBrushPen();
        zelk::HM()->System()->SetSelectEdit(false);
        zelk::HM()->System()->SetSelectPenMode(0);
        zelk::HM()->Align()->SetBrush(0);
        zelk::HM()->Control()->symmetry = zelk::CVazavBrushSymmetry();
        zelk::CVazavView::SetDisplaySymmetry(zelk::CVazavBrushSymmetry());
    }

    // A 64 x 64 document in the central area, the active canvas.
    void OpenCanvas()
    {
        // Created without a parent; addSubWindow then wraps it in a sub-window owned by the area.
        // The fixture never deletes it and only closes that sub-window.
        canvas = new WidgetCanvas(nullptr, nullptr);
        ASSERT_TRUE(canvas->Initialize(64, 64, 72, zelk::Layer32Bpp));
        QMdiSubWindow* sub = f->w->Central()->Area()->addSubWindow(canvas);
        sub->show();
        // Showing a sub-window is not relied on to make it current; it is activated by hand, and
        // the next check confirms that the main window sees it as its canvas.
        f->w->Central()->Area()->setActiveSubWindow(sub);
        ASSERT_EQ(f->w->AC(), canvas);
    }

    std::vector<QString> VisibleBars() const
    {
        std::vector<QString> out;
        // isHidden asks only for the bar's own state. isVisible would also be false whenever the
        // window around the bar is not shown, and then no bar would ever be listed.
        for (const char* name : kBars)
            if (!f->w->findChild<QToolBar*>(name)->isHidden()) out.push_back(name);
        return out;
    }
    // Gives positions in ToolActions(), not tool numbers: liquify is 3 here although
    // currentToolIndex calls it 0. Comparing with a vector of one element also proves that no
    // second action stayed checked.
    std::vector<int> CheckedTools() const
    {
        std::vector<int> out;
        for (size_t i = 0; i < f->w->ToolActions().size(); ++i)
            if (f->w->ToolActions()[i]->isChecked()) out.push_back(int(i));
        return out;
    }
    QAction* MenuAction(const char* name) const
    {
        // Only the window's own children are searched, so an action of the same name deeper in the
        // tree is not picked up. An unknown name gives null.
        return f->w->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    }
    QToolBar* Bar(const char* name) const { return f->w->findChild<QToolBar*>(name); }
    QCheckBox* SoftEdge() const
    {
        // Searches the whole window rather than one bar, and takes the first box with this text.
        for (QCheckBox* box : f->w->findChildren<QCheckBox*>())
            if (box->text() == Trans_StrMain(71)) return box;
        return nullptr;
    }
    int LogCount(const QString& line) const { return debug->Log().count(line); }

    // Declared before the window so that it is destroyed after it, as members go in reverse order.
    NBrushListRecorder panel;
    std::unique_ptr<NWindow> f;
    // Not owned here: TearDown hides the dialog and does not delete it.
    DialogDebug* debug = nullptr;
    WidgetCanvas* canvas = nullptr;
};

// What one tool must look like from outside once selected. Position and index agree in every row
// but liquify, which sits at 3 and reports 0; tests must not use one for the other.
struct NToolRow {
    const char* name;
    int position;     // in ToolActions()
    const char* menu; // the Tool menu's action
    // Asks the engine's tool record, not the window. The selection pen and its eraser are the same
    // tool there, so their two rows also compare the pen mode, 0 against 1.
    std::function<bool(const CVazavTool&)> is;
    int index; // what currentToolIndex gives
    const char* bar;
    int view; // -1: the brush list is left alone
};

const std::vector<NToolRow>& Rows()
{
    // One row for each tool action, ordered by position from 0 to 18. A new tool needs a row here,
    // and the size check in the first test fails until the count is raised with it.
    static const std::vector<NToolRow> rows = {
        {"brush", 0, "action_ToolBrush", [](const CVazavTool& t) { return t.IsBrushPen(); }, 0, "BrushBar",
         0},
        {"eraser", 1, "action_ToolEraser", [](const CVazavTool& t) { return t.IsBrushEraser(); }, 1,
         "BrushBar", 1},
        {"dot", 2, "action_ToolDotBrush", [](const CVazavTool& t) { return t.IsBrushDot(); }, 2, "DotBar", 0},
        {"liquify", 3, "action_ToolLiquify", [](const CVazavTool& t) { return t.IsBrushLiquify(); }, 0,
         "LiquifyBar", 0},
        {"move", 4, "action_ToolMove", [](const CVazavTool& t) { return t.IsMoveMove(); }, 4, "MoveBar", -1},
        {"bucket", 5, "action_ToolBucket", [](const CVazavTool& t) { return t.IsFillBucket(); }, 5,
         "BucketBar", -1},
        {"gradient", 6, "action_ToolGradient", [](const CVazavTool& t) { return t.IsGrad(); }, 6, "GradBar",
         -1},
        {"fill", 7, "action_ToolFill", [](const CVazavTool& t) { return t.IsFillRect(); }, 7, "FillBar", -1},
        {"lasso_fill", 8, "action_ToolFillLasso", [](const CVazavTool& t) { return t.IsFillLasso(); }, 8,
         "FillLassoBar", -1},
        {"select", 9, "action_ToolSelect", [](const CVazavTool& t) { return t.IsSelectRect(); }, 9,
         "SelectBar", -1},
        {"lasso", 10, "action_ToolLasso", [](const CVazavTool& t) { return t.IsSelectLasso(); }, 10,
         "SelectBar", -1},
        {"wand", 11, "action_ToolWand", [](const CVazavTool& t) { return t.IsSelectWand(); }, 11, "WandBar",
         -1},
        {"select_pen", 12, "action_ToolSelectPen",
         [](const CVazavTool& t) { return t.IsSelectPen() && zelk::HM()->System()->SelectPenMode() == 0; },
         12, "SelectPenBar", 0},
        {"select_eraser", 13, "action_ToolSelectErase",
         [](const CVazavTool& t) { return t.IsSelectPen() && zelk::HM()->System()->SelectPenMode() == 1; },
         13, "SelectPenBar", 0},
        {"text", 14, "action_ToolText", [](const CVazavTool& t) { return t.IsText(); }, 14, "TextBar", -1},
        {"operation", 15, "action_ToolObject", [](const CVazavTool& t) { return t.IsPath(); }, 15, "NullBar",
         -1},
        {"divide", 16, "action_toolDivide", [](const CVazavTool& t) { return t.IsDiv(); }, 16, "DivideBar",
         -1},
        {"eyedropper", 17, "action_ToolSpoit", [](const CVazavTool& t) { return t.IsViewSpoit(); }, 17,
         "SpoitBar", -1},
        {"hand", 18, "action_ToolHand", [](const CVazavTool& t) { return t.IsViewMove(); }, 18, "NullBar",
         -1},
    };
    return rows;
}

// From a tool of another bar and no brush-list view, so that every change shows.
void StartAway(MainWindow* w, const NToolRow& row)
{
    // The operation tool and the hand both show NullBar, so starting those rows from the hand
    // would leave the bar check with no change to see. The bucket has a bar of its own. Every
    // other row can start from the hand.
    if (QString(row.bar) == "NullBar")
        w->setBucketTool();
    else
        w->setHandTool();
}

TEST_F(ToolSelection, EveryToolByItsToolActionAndByItsMenuActionWithoutACanvas)
{
    MainWindow* w = f->w.get();
    // Guards the indexing by row.position below, whose largest value is 18.
    ASSERT_EQ(w->ToolActions().size(), 19u);
    for (const NToolRow& row : Rows()) {
        for (bool byMenu : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (byMenu ? " by the menu" : " by the tool action"));
            StartAway(w, row);
            // Cleared after StartAway, so only what the tested action asks of the brush list is
            // compared.
            panel.viewTypes.clear();
            QAction* a = byMenu ? MenuAction(row.menu) : w->ToolActions()[size_t(row.position)];
            ASSERT_NE(a, nullptr);
            a->trigger();
            EXPECT_TRUE(row.is(*zelk::HM()->Tool()));
            EXPECT_EQ(w->currentToolIndex(), row.index);
            EXPECT_EQ(CheckedTools(), std::vector<int>{row.position});
            EXPECT_EQ(VisibleBars(), std::vector<QString>{row.bar});
            // A brush-like tool must set the view before making its brush current: the eraser
            // gives {1, -1}. A row with view -1 expects an empty list, not a recorded -1.
            EXPECT_EQ(panel.viewTypes, (row.view < 0 ? std::vector<int>{} : std::vector<int>{row.view, -1}));
            // Checked for every tool, so this covers switching selection editing off as well as
            // on: only numbers 12 and 13 may leave it set.
            EXPECT_EQ(zelk::HM()->System()->SelectEdit(), row.index == 12 || row.index == 13);
        }
    }
}

TEST_F(ToolSelection, ANumberSelectsItsToolAndThreeOrOutOfRangeChangeNothing)
{
    MainWindow* w = f->w.get();
    for (const NToolRow& row : Rows()) {
        // Liquify has no number of its own. Its index is 0, and setTool(0) selects the brush, so
        // the row's check would fail.
        if (row.position == 3) continue;
        SCOPED_TRACE(row.name);
        StartAway(w, row);
        w->setTool(row.index);
        EXPECT_TRUE(row.is(*zelk::HM()->Tool()));
        EXPECT_EQ(w->currentToolIndex(), row.index);
        EXPECT_EQ(CheckedTools(), std::vector<int>{row.position});
    }
    // A known tool to fall back on. The lasso fill is neither the brush nor the last tool, so a
    // bad number that was clamped or sent to a default would show.
    w->setTool(8);
    EXPECT_TRUE(zelk::HM()->Tool()->IsFillLasso());
    // 3 is the gap left by liquify, 19 is the first number past the hand's 18, and -1 and 1000 lie
    // well outside.
    for (int index : {3, -1, 19, 1000}) {
        SCOPED_TRACE(index);
        panel.viewTypes.clear();
        w->setTool(index);
        EXPECT_TRUE(zelk::HM()->Tool()->IsFillLasso());
        EXPECT_EQ(CheckedTools(), std::vector<int>{8});
        EXPECT_EQ(VisibleBars(), std::vector<QString>{"FillLassoBar"});
        EXPECT_TRUE(panel.viewTypes.empty());
    }
}

TEST_F(ToolSelection, LiquifyIsRememberedAsTheBrushAndASelectionPenOfAnotherModeFallsThrough)
{
    MainWindow* w = f->w.get();
    w->setLiquifyTool();
    EXPECT_EQ(w->currentToolIndex(), 0);
    // The round trip loses the liquify tool: 0 went in, so the pen comes out.
    w->setTool(w->currentToolIndex());
    EXPECT_TRUE(zelk::HM()->Tool()->IsBrushPen());
    EXPECT_EQ(CheckedTools(), std::vector<int>{0});

    w->setSelectPenTool();
    // Set directly in the engine, since the window's two slots give only modes 0 and 1. The tool
    // is still the selection pen, yet neither 12 nor 13 fits, and the answer is 0.
    zelk::HM()->System()->SetSelectPenMode(2);
    EXPECT_EQ(w->currentToolIndex(), 0);
}

TEST_F(ToolSelection, TheShapeBarsChooseTheSubKindAndOfferWhatItTakes)
{
    MainWindow* w = f->w.get();
    // round covers the check box 22 and the roundness combo, center the boxes 85 and 86. A
    // rectangle takes both, an ellipse has no corners to round, and a polygon has no use for the
    // centre options.
    struct NCase {
        const char* bar;
        std::function<void()> slot;
        int shape;
        std::function<bool(const CVazavTool&)> is;
        bool round, center;
    };
    const NCase cases[] = {
        {"FillBar", [w] { w->setFillTool(); }, 0, [](const CVazavTool& t) { return t.IsFillRect(); }, true,
         true},
        {"FillBar", [w] { w->setFillTool(); }, 1, [](const CVazavTool& t) { return t.IsFillEllipse(); },
         false, true},
        {"FillBar", [w] { w->setFillTool(); }, 2, [](const CVazavTool& t) { return t.IsFillPolygon(); }, true,
         false},
        {"SelectBar", [w] { w->setSelectTool(); }, 0, [](const CVazavTool& t) { return t.IsSelectRect(); },
         true, true},
        {"SelectBar", [w] { w->setSelectTool(); }, 1, [](const CVazavTool& t) { return t.IsSelectEllipse(); },
         false, true},
        {"SelectBar", [w] { w->setSelectTool(); }, 2, [](const CVazavTool& t) { return t.IsSelectPolygon(); },
         true, false},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(std::string(c.bar) + " " + std::to_string(c.shape));
        QToolBar* bar = Bar(c.bar);
        QComboBox* shape = ShapeCombo(bar);
        ASSERT_NE(shape, nullptr);
        // Switched off first so that finding it enabled afterwards proves the tool change did it.
        shape->setEnabled(false);
        // The slot is the same for all three shapes of a bar, so this index alone decides the
        // sub-kind; it has to be set before the slot runs.
        shape->setCurrentIndex(c.shape);
        c.slot();
        EXPECT_TRUE(c.is(*zelk::HM()->Tool()));
        // The number names the bar's tool and not its shape: rectangle, ellipse and polygon fill
        // all give 7.
        EXPECT_EQ(w->currentToolIndex(), QString(c.bar) == "FillBar" ? 7 : 9);
        EXPECT_TRUE(shape->isEnabled());
        EXPECT_EQ(CheckBox(bar, 22)->isEnabled(), c.round);
        EXPECT_EQ(RoundnessCombo(bar)->isEnabled(), c.round);
        EXPECT_EQ(CheckBox(bar, 85)->isEnabled(), c.center);
        EXPECT_EQ(CheckBox(bar, 86)->isEnabled(), c.center);
        shape->setCurrentIndex(0);
    }
    // The lasso offers no shape at all.
    w->setLassoTool();
    // The lasso shares this bar with the shape selection, so it must switch off what setSelectTool
    // had enabled just before.
    QToolBar* bar = Bar("SelectBar");
    EXPECT_FALSE(ShapeCombo(bar)->isEnabled());
    for (int id : {22, 85, 86}) EXPECT_FALSE(CheckBox(bar, id)->isEnabled()) << id;
    EXPECT_FALSE(RoundnessCombo(bar)->isEnabled());
}

TEST_F(ToolSelection, TheSoftEdgeIsOfferedToTheEraserOnly)
{
    MainWindow* w = f->w.get();
    ASSERT_NE(SoftEdge(), nullptr);
    w->setEraserTool();
    EXPECT_TRUE(SoftEdge()->isEnabled());
    w->setBrushTool();
    EXPECT_FALSE(SoftEdge()->isEnabled());
    w->setEraserTool();
    w->setHandTool();
    // The hand leaves the box as the last brush tool set it. Going to the hand from the eraser
    // therefore keeps it enabled.
    EXPECT_TRUE(SoftEdge()->isEnabled());
}

TEST_F(ToolSelection, LeavingTheSelectionPenCompactsTheMaskOnceAndPenAndEraserDoNot)
{
    MainWindow* w = f->w.get();
    OpenCanvas();
    zelk::CVazavSelect* select = canvas->Canvas()->Core()->CurrentSelect();
    ASSERT_NE(select, nullptr);
    // A tile of one value, as the selection pen leaves them.
    auto uniformTile = [&] { return select->Mask().TileAlloc(0, 0) != nullptr; };
    // Tile only looks, while TileAlloc creates. Using the allocating call for the check would
    // always find a tile.
    auto tilePresent = [&] { return select->Mask().Tile(0, 0) != nullptr; };

    ASSERT_TRUE(uniformTile());
    w->setSelectPenTool();
    EXPECT_TRUE(tilePresent());
    // Pen and eraser are two modes of one tool, so going back and forth does not count as leaving
    // it, and the tile must survive.
    w->setSelectEraseTool();
    EXPECT_TRUE(tilePresent());
    w->setSelectPenTool();
    EXPECT_TRUE(tilePresent());
    w->setBrushTool();
    // Compaction drops a tile whose pixels all have one value, so a missing tile is the sign that
    // it ran.
    EXPECT_FALSE(tilePresent());
    EXPECT_FALSE(zelk::HM()->System()->SelectEdit());

    // Between other tools the mask stays as it is.
    ASSERT_TRUE(uniformTile());
    // Compaction belongs to leaving the selection pen. Even entering another selection tool must
    // not trigger it.
    w->setHandTool();
    w->setSelectTool();
    EXPECT_TRUE(tilePresent());
}

TEST_F(ToolSelection, TheCanvasIsRedrawnWhereTheToolChangeShowsOnIt)
{
    MainWindow* w = f->w.get();
    OpenCanvas();
    struct NStep {
        const char* name;
        std::function<void()> slot;
        int redraws;
    };
    // The steps form a chain: each starts from the tool the one before it left, the first from the
    // brush. Moving or adding a step changes the counts of those after it. The divide tool redraws
    // on entry only, the operation tool on entry and on leaving.
    const NStep steps[] = {
        {"brush to hand", [w] { w->setHandTool(); }, 0},
        {"to the operation tool", [w] { w->setPathTool(); }, 1},
        {"away from the operation tool", [w] { w->setHandTool(); }, 1},
        {"to the divide tool", [w] { w->setDivTool(); }, 1},
        {"divide to hand", [w] { w->setHandTool(); }, 0},
        {"to the selection pen", [w] { w->setSelectPenTool(); }, 1},
        {"pen to eraser", [w] { w->setSelectEraseTool(); }, 0},
        {"away from the selection pen", [w] { w->setBrushTool(); }, 1},
        {"with a snap guide on",
         [w] {
             // Repeats the first step's change, which cost no redraw, and now expects one. The
             // guide stays on for the next step too.
             zelk::HM()->Align()->SetBrush(1);
             w->setHandTool();
         },
         1},
        {"pen to eraser with a snap guide on",
         [w] {
             // Two changes, two redraws: one on entering the pen and one for pen to eraser, which
             // without the guide costs none.
             w->setSelectPenTool();
             w->setSelectEraseTool();
         },
         2},
    };
    w->setBrushTool();
    for (const NStep& s : steps) {
        SCOPED_TRACE(s.name);
        debug->onClear(false);
        s.slot();
        EXPECT_EQ(LogCount("onUpdateDirty()"), s.redraws);
    }
}

// Points clicked for a polyline, curve, polygon or lasso belong to the tool that placed
// them: kept over a tool change, the next tool's outline began at them (an eraser
// polyline erased from where the pen's polyline had been started).
TEST_F(ToolSelection, AToolChangeDropsTheHalfPlacedPointsAndTheirPreview)
{
    MainWindow* w = f->w.get();
    OpenCanvas();
    struct NStep {
        const char* name;
        std::function<void()> from, to;
    };
    // No step involves the operation tool, the divide tool, the selection pen or a snap guide, the
    // cases in which the redraw test counts a redraw. The one redraw expected below is thus due to
    // the dropped points.
    const NStep steps[] = {
        {"pen to eraser", [w] { w->setBrushTool(); }, [w] { w->setEraserTool(); }},
        {"pen to shape selection", [w] { w->setBrushTool(); }, [w] { w->setSelectTool(); }},
        {"lasso fill to pen", [w] { w->setFillLassoTool(); }, [w] { w->setBrushTool(); }},
        {"shape fill to hand", [w] { w->setFillTool(); }, [w] { w->setHandTool(); }},
    };
    for (const NStep& s : steps) {
        SCOPED_TRACE(s.name);
        s.from();
        // A reference into the canvas's event handler, so the check after the change looks at the
        // live list and not at a copy.
        auto& points = canvas->Canvas()->Event()->PolygonPoints();
        points = {{10.5, 10.5}, {40.5, 20.5}};
        // Cleared after the starting tool is chosen, so its own redraws are left out.
        debug->onClear(false);
        s.to();
        EXPECT_TRUE(points.empty());
        // The outline drawn to the pointer goes with them.
        EXPECT_EQ(LogCount("onUpdateDirty()"), 1);
    }
}

TEST_F(ToolSelection, WithoutACanvasNothingIsRedrawn)
{
    MainWindow* w = f->w.get();
    for (const NToolRow& row : Rows()) {
        w->ToolActions()[size_t(row.position)]->trigger();
        // Going back to the hand each time tests leaving a tool as well as entering it, including
        // the operation tool and the selection pen, which do redraw when there is a canvas.
        w->setHandTool();
    }
    EXPECT_EQ(LogCount("onUpdateDirty()"), 0);
}

TEST_F(ToolSelection, TheGuideShowsTheBrushOrShapeSymmetryAndOtherToolsKeepTheLast)
{
    MainWindow* w = f->w.get();
    OpenCanvas();
    zelk::CVazavBrushSymmetry& control = zelk::HM()->Control()->symmetry;
    control.SetType(zelk::CVazavBrushSymmetry::KIND_ROTATE);
    control.RotateNum() = 4;
    w->setBrushTool();
    EXPECT_TRUE(zelk::CVazavView::DisplaySymmetry().TypeRotate());
    EXPECT_EQ(zelk::CVazavView::DisplaySymmetry().RotateNum(), 4);

    // The shape fills show their own symmetry, not the brush's.
    zelk::CVazavBrushSymmetry& shape = zelk::HM()->Control()->shapeSymmetry;
    // Emptying the brush's record does not touch the display, which still shows the rotation. The
    // tools below must neither copy this empty record nor the shape's line.
    control = zelk::CVazavBrushSymmetry();
    shape = zelk::CVazavBrushSymmetry();
    shape.SetType(zelk::CVazavBrushSymmetry::KIND_LINE);
    for (auto slot : {&MainWindow::setHandTool, &MainWindow::setBucketTool, &MainWindow::setFillLassoTool,
                      &MainWindow::setSelectTool, &MainWindow::setTextTool}) {
        (w->*slot)();
        EXPECT_TRUE(zelk::CVazavView::DisplaySymmetry().TypeRotate());
    }
    // Any shape would do for the symmetry; the ellipse shows it is not tied to the rectangle. The
    // combo is put back afterwards.
    ShapeCombo(Bar("FillBar"))->setCurrentIndex(1);
    w->setFillTool();
    EXPECT_TRUE(zelk::CVazavView::DisplaySymmetry().TypeLine());
    ShapeCombo(Bar("FillBar"))->setCurrentIndex(0);

    // Changing the record alone shows nothing; applySymmetry carries it to the view. It also
    // leaves the shape's symmetry empty for later tests, as TearDown resets only the brush's.
    shape = zelk::CVazavBrushSymmetry();
    w->applySymmetry(true);
    EXPECT_TRUE(zelk::CVazavView::DisplaySymmetry().TypeNone());
}

TEST_F(ToolSelection, TheLayoutResetSelectsTheBrush)
{
    MainWindow* w = f->w.get();
    w->setHandTool();
    panel.viewTypes.clear();
    w->initSettings();
    EXPECT_TRUE(zelk::HM()->Tool()->IsBrushPen());
    EXPECT_EQ(CheckedTools(), std::vector<int>{0});
    EXPECT_EQ(VisibleBars(), std::vector<QString>{"BrushBar"});
    EXPECT_EQ(panel.viewTypes, (std::vector<int>{0, -1}));
}

// The tool record outlives a window; the settings loader of a new one selects the brush.
TEST(ToolSelectionStart, ANewWindowStartsWithTheBrushWhateverToolWasCurrent)
{
    // Set in the engine before any window exists, which is why this test does without the fixture:
    // SetUp would already have made one.
    zelk::HM()->Tool()->SetViewMove();
    NWindow f(1);
    EXPECT_TRUE(zelk::HM()->Tool()->IsBrushPen());
    EXPECT_EQ(f.w->currentToolIndex(), 0);
    std::vector<int> checked;
    for (size_t i = 0; i < f.w->ToolActions().size(); ++i)
        if (f.w->ToolActions()[i]->isChecked()) checked.push_back(int(i));
    EXPECT_EQ(checked, std::vector<int>{0});
}

// line is the text logged for each refusal, and set puts the canvas into that busy state or takes
// it out again through its real flag or lock.
struct NBusyCase {
    const char* line;
    std::function<void(zelk::HeronCanvas&, bool)> set;
};

TEST_F(ToolSelection, WhileTheCanvasIsBusyAToolChangesNothingAndLogsOneLine)
{
    MainWindow* w = f->w.get();
    OpenCanvas();
    const NBusyCase cases[] = {
        {"isMenuForbidden Brushing",
         [](zelk::HeronCanvas& c, bool on) { c.Event()->Brush()->SetStrokeActive(on); }},
        {"isMenuForbidden MouseDown",
         [](zelk::HeronCanvas& c, bool on) { c.Event()->Mouse()->SetMouseDown(on); }},
        {"isMenuForbidden Working", [](zelk::HeronCanvas& c, bool on) { c.Core()->SetWorking(on); }},
        {"isMenuForbidden EventLocked",
         [](zelk::HeronCanvas& c, bool on) {
             // The lock must be free to be taken, and each take is paired with one release by the
             // second call of set.
             if (on)
                 ASSERT_TRUE(c.Event()->TryLock());
             else
                 c.Event()->Unlock();
         }},
    };
    zelk::CVazavBrushSymmetry& control = zelk::HM()->Control()->symmetry;
    for (const NBusyCase& c : cases) {
        SCOPED_TRACE(c.line);
        // The selection pen has the most to lose by a change that slips through: its edit mode,
        // its bar and its uncompacted tile.
        w->setSelectPenTool();
        // Set after the pen is chosen, so the view has not shown it. A brush or liquify selection
        // that got through would put the line on display, and the TypeNone check would fail.
        control.SetType(zelk::CVazavBrushSymmetry::KIND_LINE);
        // Needed anew in each pass, because choosing the brush at the end of the previous one
        // compacted the mask.
        ASSERT_TRUE(canvas->Canvas()->Core()->CurrentSelect()->Mask().TileAlloc(0, 0));
        debug->onClear(false);
        panel.viewTypes.clear();
        c.set(*canvas->Canvas(), true);
        int refusals = 0;
        for (const NToolRow& row : Rows()) {
            // The selection pen is already current, so its row could not show a wrong change. The
            // other 18 rows give 36 refusals by action and menu, and setTool makes it 37.
            if (row.index == 12) continue;
            w->ToolActions()[size_t(row.position)]->trigger();
            MenuAction(row.menu)->trigger();
            refusals += 2;
        }
        w->setTool(0);
        ++refusals;
        EXPECT_TRUE(zelk::HM()->Tool()->IsSelectPen());
        EXPECT_EQ(zelk::HM()->System()->SelectPenMode(), 0);
        EXPECT_TRUE(zelk::HM()->System()->SelectEdit());
        // Triggering a checkable action toggles its mark before the slot runs, so a refusal also
        // has to put the marks back.
        EXPECT_EQ(CheckedTools(), std::vector<int>{12});
        EXPECT_EQ(VisibleBars(), std::vector<QString>{"SelectPenBar"});
        EXPECT_TRUE(panel.viewTypes.empty());
        EXPECT_TRUE(zelk::CVazavView::DisplaySymmetry().TypeNone());
        EXPECT_TRUE(canvas->Canvas()->Core()->CurrentSelect()->Mask().Tile(0, 0) != nullptr);
        EXPECT_EQ(LogCount(c.line), refusals);
        // The bare prefix counts refusals for any reason. Being equal to the count of the full
        // line, it shows that no other reason was logged.
        EXPECT_EQ(LogCount("isMenuForbidden"), refusals);
        EXPECT_EQ(LogCount("onUpdateDirty()"), 0);

        // The order matters: the canvas is freed first or the brush would be refused, and the
        // symmetry is emptied before the brush is chosen, or the line would go to the display and
        // fail the next pass.
        c.set(*canvas->Canvas(), false);
        control = zelk::CVazavBrushSymmetry();
        w->setBrushTool();
        EXPECT_TRUE(zelk::HM()->Tool()->IsBrushPen());
        EXPECT_EQ(CheckedTools(), std::vector<int>{0});
    }
}

} // namespace

} // namespace tool_selection_test
