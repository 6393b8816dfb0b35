// The tool bar, the undo bar and the option bars as the window builds them (against a
// table written down from their description), and the way the bars meet the engine:
// applyControl copies them into the control record, never while a stroke may read it;
// updateControl and the snap buttons follow the active document.
#include "_vazav/brush/brush_align.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_layer_move.h"
#include "_vazav/edit/edit_select.h"
#include "_vazav/edit/edit_select_shape.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/main_misc.h"
#include "app/shell/man.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One control of a bar as the table writes it.
QString Token(QToolBar* bar, QAction* a)
{
    // Asked first because a separator also has a widget of its own in the bar; tested later it
    // would fall through to "W".
    if (a->isSeparator()) return "-";
    QWidget* w = bar->widgetForAction(a);
    // The bar shows a plain action as a tool button of its own.
    if (!w || qobject_cast<QToolButton*>(w)) {
        // "+" marks a checkable action that is off and "*" one that is on, so a checked action
        // with the tip "Undo" reads "A*=Undo" and a plain one "A=Undo". The check state is thus
        // part of what the table pins down.
        const QString mark = a->isCheckable() ? (a->isChecked() ? "*" : "+") : "";
        return "A" + mark + "=" + a->toolTip();
    }
    if (auto* l = qobject_cast<QLabel*>(w)) return "L=" + l->text();
    if (auto* c = qobject_cast<QCheckBox*>(w)) return QString(c->isChecked() ? "C*=" : "C=") + c->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        // An editable box is written by its text, since that need not be one of its entries; a
        // fixed one by its index. Index 2 over the entries 0, 1, 2 gives "X=2=0;1;2".
        const QString head =
            c->isEditable() ? "E=" + c->currentText() : "X=" + QString::number(c->currentIndex());
        return head + "=" + items.join(';');
    }
    // Range and value go into one token: a slider from 0 to 255 standing at 51 reads
    // "S=0..255=51". A spin box has the same form under "N".
    if (auto* s = qobject_cast<QSlider*>(w))
        return QString("S=%1..%2=%3").arg(s->minimum()).arg(s->maximum()).arg(s->value());
    if (auto* s = qobject_cast<QSpinBox*>(w))
        return QString("N=%1..%2=%3").arg(s->minimum()).arg(s->maximum()).arg(s->value());
    if (auto* p = qobject_cast<QPushButton*>(w)) return "P=" + p->text();
    if (qobject_cast<WidgetGrad*>(w)) return "G";
    // Whatever no cast above recognised, such as a plain spacer, still yields a token, so an extra
    // or lost widget shows up as a shift in the list.
    return "W";
}

// Keeps the order of the bar's actions, so comparing two lists checks order and state together.
QStringList Tokens(QToolBar* bar)
{
    QStringList out;
    for (QAction* a : bar->actions()) out << Token(bar, a);
    return out;
}

// One row of the table: the bar's object name, then its tokens from the left in the form Token
// writes them.
struct NBarRow {
    QString name;
    QStringList tokens;
};

// Reads one bar per line with tab separated cells. Blank lines and lines starting with # are
// skipped, and labels with spaces survive because the tab alone separates.
std::vector<NBarRow> BarTable()
{
    QFile file(MH_SOURCE_DIR "/tests/data/app/option_bars.txt");
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. If the
    // file can't be opened the rows stay empty and the caller's size check stops the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<NBarRow> rows;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith('#')) continue;
        QStringList cells = line.split('\t');
        // Relies on braced initialisers being evaluated from left to right: takeFirst removes the
        // name before the remaining cells are copied as the tokens. Written as ordinary function
        // arguments, the order would not be guaranteed.
        rows.push_back({cells.takeFirst(), cells});
    }
    return rows;
}

// Takes the window's direct children in child order and keeps those docked at the top. Hidden bars
// are included, so callers that care about visibility must ask for it themselves.
std::vector<QToolBar*> TopBars(MainWindow& w)
{
    std::vector<QToolBar*> out;
    for (QToolBar* b : w.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (w.toolBarArea(b) == Qt::TopToolBarArea) out.push_back(b);
    return out;
}

// Compares each table row with the bar at the same place, as strings built by Tokens. Fifteen rows
// meet sixteen bars because the undo bar, which comes first, has no row; hence the i + 1 below.
TEST(OptionBars, EveryBarStandsAsTheTableSaysInItsOrder)
{
    NWindow n;
    MainWindow& w = *n.w;
    const std::vector<NBarRow> table = BarTable();
    ASSERT_EQ(table.size(), 15u);
    const std::vector<QToolBar*> top = TopBars(w);
    ASSERT_EQ(top.size(), 16u);
    EXPECT_EQ(top[0]->objectName(), "UndoBar");
    for (size_t i = 0; i < table.size(); ++i) {
        QToolBar* bar = top[i + 1];
        EXPECT_EQ(bar->objectName(), table[i].name);
        // A copy, since the loop below rewrites some tokens to the state of a fresh start.
        QStringList expected = table[i].tokens;
        // A fresh Config.ini brings the stored defaults: stabiliser level 2 and the
        // first gap level.
        for (QString& t : expected) {
            // Replaces just the three characters of the index: "X=0=0;1;2;..." becomes
            // "X=2=0;1;2;...", and the next line turns "X=1=+;..." into "X=0=+;...". The entries
            // after it are still compared as the table has them.
            if (t.startsWith("X=0=0;1;2;")) t.replace(0, 3, "X=2");
            if (t.startsWith("X=1=+;")) t.replace(0, 3, "X=0");
        }
        // Joined into one standard string so that a failure prints both bars as readable text.
        EXPECT_EQ(Tokens(bar).join(" | ").toStdString(), expected.join(" | ").toStdString());
    }
}

TEST(OptionBars, TheToolBarHoldsEighteenToolsInSixGroupsOnTheLeft)
{
    NWindow n;
    MainWindow& w = *n.w;
    QToolBar* bar = w.findChild<QToolBar*>("ToolBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(w.toolBarArea(bar), Qt::LeftToolBarArea);
    EXPECT_EQ(bar->iconSize(), QSize(zelk::CVazav::MagInt(24), zelk::CVazav::MagInt(24)));
    // Tool indices in tool-action order, -1 a separator; liquify (3) is on no bar.
    const std::vector<int> order = {0,  1,  2,  -1, 4,  -1, 7,  8,  5,  6,  -1, 9,
                                    10, 11, 12, 13, -1, 14, 15, 16, -1, 17, 18};
    const QList<QAction*> actions = bar->actions();
    // 23 entries, eighteen tools and five separators. The loop indexes both lists by the same
    // number, so a different size has to end the test here.
    ASSERT_EQ(size_t(actions.size()), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // Compares pointers, not texts: the bar must hold the very actions ToolActions returns, so
        // that their checked and enabled states are shared.
        if (order[i] < 0)
            EXPECT_TRUE(actions[int(i)]->isSeparator()) << i;
        else
            EXPECT_EQ(actions[int(i)], w.ToolActions()[size_t(order[i])]) << i;
    }
    EXPECT_FALSE(actions.contains(w.ToolActions()[3]));
    // Filling it again gives the same bar.
    w.SetToolBarAction();
    EXPECT_EQ(bar->actions().size(), actions.size());
}

TEST(OptionBars, AtStartOnlyTheBrushAndUndoBarsShowAndSnapOffIsChecked)
{
    NWindow n;
    MainWindow& w = *n.w;
    // A child of a window that isn't shown is never visible, so without this the list below would
    // be empty.
    w.show();
    QStringList shown;
    for (QToolBar* b : TopBars(w))
        if (b->isVisible()) shown << b->objectName();
    EXPECT_EQ(shown, QStringList({"UndoBar", "BrushBar"}));
    const NOptionBars& b = w.Bars();
    // Index 0 is the action for no snapping; it must be checked and the others unchecked.
    for (int i = 0; i < SNAP_ACTIONS; ++i) EXPECT_EQ(b.snap[size_t(i)]->isChecked(), i == 0) << i;
    // The two bars share the snap actions themselves.
    int shared = 0;
    for (QAction* a : b.selectPen.bar->actions()) {
        // Picks the entries the bar shows as tool buttons, which leaves out labels, spacers and
        // separators. For those that remain, the brush bar must hold the same QAction object, so
        // checking one shows on both bars.
        if (qobject_cast<QToolButton*>(b.selectPen.bar->widgetForAction(a))) {
            EXPECT_TRUE(b.brush.bar->actions().contains(a));
            ++shared;
        }
    }
    EXPECT_EQ(shared, 9);
    // The grid action is the exception to the sharing: it stands on the brush bar alone.
    EXPECT_FALSE(b.selectPen.bar->actions().contains(b.snap[SNAP_GRID_ACTION]));
    EXPECT_TRUE(b.brush.bar->actions().contains(b.snap[SNAP_GRID_ACTION]));
    EXPECT_EQ(b.undoButton->objectName(), "UndoUndo");
    EXPECT_EQ(b.redoButton->objectName(), "UndoRedo");
    EXPECT_EQ(b.undoButton->toolTip(), "Undo");
    EXPECT_EQ(b.redoButton->toolTip(), "Redo");
    // With 47 entries and room for 50, the whole list opens without scrolling. The last index is
    // therefore 46.
    EXPECT_EQ(b.brush.stabiliser->count(), 47);
    EXPECT_EQ(b.brush.stabiliser->maxVisibleItems(), 50);
    EXPECT_EQ(b.brush.symmetryType->maxVisibleItems(), 20);
    EXPECT_FALSE(b.brush.softEdge->isVisible());
    EXPECT_FALSE(b.brush.softEdge->isEnabled());
}

// The controls that keep the keyboard focus Qt gives them (the gap boxes take it by a
// click); every other bar control takes none.
bool KeepsFocus(QToolBar* bar, QWidget* w, QWidget* previous)
{
    // Check boxes are recognised by their caption, so renaming one of these in the window needs
    // the same change here.
    static const QStringList boxes = {"Shape",
                                      "Symmetry",
                                      "Close the gap",
                                      "Ignore Layer Color",
                                      "Ignore Draft Layer",
                                      "Get Transparent Color"};
    if (auto* c = qobject_cast<QCheckBox*>(w)) return boxes.contains(c->text());
    // A spin box answers by its own policy: ClickFocus counts as keeping the focus. One that also
    // took it by Tab or the wheel would be reported as not keeping it, and the caller's comparison
    // would fail.
    if (qobject_cast<QSpinBox*>(w)) return w->focusPolicy() == Qt::ClickFocus;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // The gap level combo has no caption to know it by, so it is recognised by the "Close the
        // gap" box just before it. The previous widget may be null at the start of a bar, and the
        // cast then gives null as well.
        auto* before = qobject_cast<QCheckBox*>(previous);
        return c->isEditable() || (before && before->text() == "Close the gap");
    }
    if (qobject_cast<QSlider*>(w)) return bar->objectName() == "LiquifyBar";
    // The static_cast is reached only after the qobject_cast has proved the type.
    return qobject_cast<QPushButton*>(w) && static_cast<QPushButton*>(w)->text() == "Fix";
}

TEST(OptionBars, BarControlsLeaveTheKeyboardToTheCanvasAndLabelsKeepTheirMargins)
{
    NWindow n;
    MainWindow& w = *n.w;
    // Labels that must have no margin; the rest get 4 passed through MagInt.
    const QStringList bare = {"Move 1px", "Kerning", "Leading", "Strength", "No Option"};
    for (QToolBar* bar : TopBars(w)) {
        QWidget* previous = nullptr;
        for (QAction* a : bar->actions()) {
            // The skip below compares the class name exactly, because every control would pass a
            // cast to QWidget. Null is covered too, so nothing after it needs to test c.
            QWidget* c = bar->widgetForAction(a);
            // Spacers, action buttons and the gradient preview keep what Qt gives them.
            if (!c || QString(c->metaObject()->className()) == "QWidget" || qobject_cast<QToolButton*>(c) ||
                qobject_cast<WidgetGrad*>(c))
                continue;
            const std::string where = (bar->objectName() + " " + Token(bar, a)).toStdString();
            if (auto* l = qobject_cast<QLabel*>(c)) {
                // The text "50" is exempt on the liquify bar alone; elsewhere a label with that
                // text would need the margin.
                const bool none =
                    bare.contains(l->text()) || (bar->objectName() == "LiquifyBar" && l->text() == "50");
                EXPECT_EQ(l->margin(), none ? 0 : zelk::CVazav::MagInt(4)) << where;
            } else if (bar->objectName() != "UndoBar") {
                // An equality of two conditions, so it fails both ways: for a control that takes
                // the keyboard when it shouldn't and for one that has lost the focus it should
                // keep.
                EXPECT_EQ(c->focusPolicy() == Qt::NoFocus, !KeepsFocus(bar, c, previous)) << where;
            }
            // Skipped widgets never get here, so a spacer doesn't hide the box before it. A label
            // does count, so "Close the gap" must come directly before its combo.
            previous = c;
        }
    }
    const NOptionBars& b = w.Bars();
    for (QWidget* c : {static_cast<QWidget*>(b.brush.bar), static_cast<QWidget*>(b.selectPen.bar),
                       static_cast<QWidget*>(b.undoButton), static_cast<QWidget*>(b.redoButton)})
        EXPECT_EQ(c->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(b.selectPen.bar->iconSize(), QSize(zelk::CVazav::MagInt(18), zelk::CVazav::MagInt(18)));
}

TEST(OptionBars, NarrowWindowsGetThreeQuarterIconsNeverUnderEighteen)
{
    NWindow n;
    MainWindow& w = *n.w;
    // Sizes are noted before anything shrinks, as both the reduced and the restored size are
    // judged against them.
    std::vector<std::pair<QToolBar*, QSize>> normal;
    for (QToolBar* bar : w.findChildren<QToolBar*>()) normal.emplace_back(bar, bar->iconSize());
    w.setSmallIcon(true);
    for (const auto& [bar, size] : normal) {
        QSize small(qRound(size.width() * 0.75), qRound(size.height() * 0.75));
        // The width alone decides, and then both sides become 18. An icon of 24 shrinks to exactly
        // 18 and stays; one of 18 would give 13.5, rounded to 14, and is raised to 18.
        if (small.width() < 18) small = QSize(18, 18);
        EXPECT_EQ(bar->iconSize(), small) << bar->objectName().toStdString();
    }
    // Must give back the noted sizes exactly. Scaling the small size up again would fail for icons
    // that were raised to 18.
    w.setSmallIcon(false);
    for (const auto& [bar, size] : normal)
        EXPECT_EQ(bar->iconSize(), size) << bar->objectName().toStdString();

    // The window's own width decides.
    QToolBar* tools = w.findChild<QToolBar*>("ToolBar");
    const QSize toolsNormal = tools->iconSize();
    // A maximised or full screen window need not follow resize, so the state is made normal first.
    w.setWindowState(Qt::WindowNoState);
    w.show();
    w.resize(700, 500);
    // Lets pending resize events run before the icon size is read.
    QCoreApplication::processEvents();
    // Confirms that the window really became narrow; a minimum size could have held it wider, and
    // the icon check would then mean nothing. 700 and 900 lie on either side of 800.
    ASSERT_LT(w.width(), 800);
    EXPECT_EQ(tools->iconSize().width(), std::max(18, qRound(toolsNormal.width() * 0.75)));
    w.resize(900, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(tools->iconSize(), toolsNormal);
}

// ---- applyControl ----

struct ControlFixture : ::testing::Test {
    NWindow n;
    MainWindow& w = *n.w;
    const NOptionBars& b = w.Bars();
    zelk::CVazavControl& c = *zelk::HM()->Control();
    zelk::CVazavTool& tool = *zelk::HM()->Tool();
    void TearDown() override { tool.SetBrushPen(); }
};

TEST_F(ControlFixture, TheShapeBoxAndComboGiveTheShapeKindAndItsFixedAspect)
{
    b.brush.shape->setChecked(true);
    struct NCase {
        int index, kind;
        bool aspect;
    };
    // Line, polyline, polygon, rectangle, square, ellipse, circle, curve.
    const NCase cases[] = {{0, 1, false}, {1, 2, false}, {2, 3, false}, {3, 4, false},
                           {4, 4, true},  {5, 5, false}, {6, 5, true},  {7, 6, false}};
    // Rectangle and square share kind 4, ellipse and circle share kind 5, and only the aspect flag
    // tells them apart. Index 4 must therefore give 4 with the flag set, and index 3 the same 4
    // without it.
    for (const NCase& k : cases) {
        b.brush.shapeType->setCurrentIndex(k.index);
        w.applyControl();
        EXPECT_EQ(c.shapeStrokeMode, k.kind) << k.index;
        EXPECT_EQ(c.shapeStrokeVariant, k.aspect) << k.index;
    }
    b.brush.shapeType->setCurrentIndex(4);
    w.applyControl();
    // Turning the box off clears the mode but leaves the flag of the square chosen just before.
    // Code reading the record has to look at the mode first.
    b.brush.shape->setChecked(false);
    w.applyControl();
    EXPECT_EQ(c.shapeStrokeMode, 0);
    EXPECT_TRUE(c.shapeStrokeVariant);
    // A selection tool draws no shape.
    b.brush.shape->setChecked(true);
    // The box is checked again, so the mode of 0 now comes from the tool and not from the box.
    tool.SetSelectRect();
    w.applyControl();
    EXPECT_EQ(c.shapeStrokeMode, 0);
}

TEST_F(ControlFixture, StabiliserEntriesGiveTheLevelTheyShow)
{
    // The samples lie on both sides of the place where index and level part, between 40 and 41.
    // The expected value is read from the entry's text.
    for (int index : {0, 2, 40, 41, 46}) {
        b.brush.stabiliser->setCurrentIndex(index);
        w.applyControl();
        EXPECT_EQ(c.brushCorrection, b.brush.stabiliser->currentText().toInt()) << index;
    }
    // Fixed numbers back up the loop above, which would also agree with a wrongly filled list.
    // Index 41 means level 50 and index 46 level 100, so the index can't serve as the level.
    b.brush.stabiliser->setCurrentIndex(41);
    w.applyControl();
    EXPECT_EQ(c.brushCorrection, 50);
    b.brush.stabiliser->setCurrentIndex(46);
    w.applyControl();
    EXPECT_EQ(c.brushCorrection, 100);
}

TEST_F(ControlFixture, GapSizesFollowTheirBoxAndLevel)
{
    const NOptionBars::NArea* areas[] = {&b.bucket, &b.wand, &b.fillLasso};
    // Reads the three gaps in the order of the areas above. The fill lasso keeps its gap in slot 1
    // of a value array, not in a named field.
    auto gaps = [&] { return std::vector<int>{c.bucket.gap, c.wand.gap, c.closedFill.values[1]}; };
    // Levels "+" .. "+++++" close gaps of 2, 4, 8, 12 and 15 pixels.
    const int sizes[] = {2, 4, 8, 12, 15};
    for (int level = 0; level < 5; ++level) {
        for (const NOptionBars::NArea* a : areas) {
            a->leak->setChecked(true);
            a->leakSize->setCurrentIndex(level);
        }
        w.applyControl();
        EXPECT_EQ(gaps(), std::vector<int>(3, sizes[level])) << level;
    }
    // The combos still stand at the last level, which gave 15; the unchecked box alone must bring
    // the gap to 0.
    for (const NOptionBars::NArea* a : areas) a->leak->setChecked(false);
    w.applyControl();
    EXPECT_EQ(gaps(), std::vector<int>(3, 0));
}

TEST_F(ControlFixture, CornerTextIsAPercentageAndAnythingElseIsNoRounding)
{
    const std::pair<QString, double> cases[] = {{"60", 0.6}, {"100", 1.0}, {"x", 0.0}, {"", 0.0}};
    for (const auto& [text, value] : cases) {
        // Typed text and not a chosen entry, which is how a value outside the list, or none at
        // all, gets into the box.
        b.fill.roundness->setEditText(text);
        b.select.roundness->setEditText(text);
        w.applyControl();
        EXPECT_DOUBLE_EQ(c.shapeFill.roundness, value) << text.toStdString();
        EXPECT_DOUBLE_EQ(c.selection.roundness, value) << text.toStdString();
    }
}

TEST_F(ControlFixture, TheOtherControlsReachTheirSettings)
{
    // Values are set that tell the settings apart, then written by a single applyControl, so a
    // control wired to the wrong field shows below.
    b.dot.pixel->setCurrentIndex(2);
    // The slider counts to 255 and the record holds a fraction: 51 / 255 = 0.2.
    b.dot.opacity->setValue(51);
    b.dot.antiAlias->setChecked(true);
    // The expand lists run through negative and positive sizes with 0 at index 3, so indices 0, 6
    // and 4 must arrive as -3, 3 and 1.
    b.bucket.expand->setCurrentIndex(0);
    b.wand.expand->setCurrentIndex(6);
    b.fillLasso.expand->setCurrentIndex(4);
    b.wand.tolerance->setValue(77);
    b.bucket.erase->setChecked(true);
    b.fillLasso.areaKind->setCurrentIndex(3);
    b.spoit.averaging->setCurrentIndex(2);
    b.grad.type->setCurrentIndex(3);
    b.divide.kerning->setValue(9);
    b.divide.leadingUnit->setCurrentIndex(0);
    // Set beforehand so that the check at the end shows applyControl clearing it, not merely
    // leaving it alone.
    c.bucket.protect = true;
    w.applyControl();
    EXPECT_EQ(c.DotInfo().m_prop.m_dotSize, 3);
    EXPECT_DOUBLE_EQ(c.DotInfo().m_opacity, 0.2);
    EXPECT_EQ(c.dotAAMode, 1);
    EXPECT_EQ(c.DotInfo().Stroke0().m_aa, 1) << "the dot pen's own anti-alias choice";
    EXPECT_EQ(c.bucket.expand, -3);
    // The record names the same kind of setting differently for each tool: the wand's expansion is
    // step, the fill lasso's is slot 2 of its values.
    EXPECT_EQ(c.wand.step, 3);
    EXPECT_EQ(c.closedFill.values[2], 1);
    EXPECT_EQ(c.wand.densityParam, 77);
    // The bucket's erase box arrives in the field called toggle.
    EXPECT_TRUE(c.bucket.toggle);
    EXPECT_EQ(c.closedFill.options[0], 3);
    EXPECT_EQ(c.eyedropper.area, 2);
    EXPECT_EQ(c.gradColor, 3);
    // Kerning becomes the horizontal gap, and the leading unit the vertical one's unit.
    EXPECT_EQ(c.frameDivide.gapX, 9);
    EXPECT_EQ(c.frameDivide.unitY, 0);
    // The bucket's line guard is never left on.
    EXPECT_FALSE(c.bucket.protect);
    b.dot.antiAlias->setChecked(false);
    w.applyControl();
    // Off is stored as 2, not 0, both in the mode and in the dot pen's stroke.
    EXPECT_EQ(c.dotAAMode, 2);
    EXPECT_EQ(c.DotInfo().Stroke0().m_aa, 2);
}

TEST_F(ControlFixture, ClosedAreaAndEyedropperReferenceEnableTheirControls)
{
    const NOptionBars::NFillLasso& f = b.fillLasso;
    const std::vector<QWidget*> gated = {f.areaKind, f.reference, f.tolerance, f.expand,
                                         f.narrow,   f.leak,      f.leakSize};
    // Off, on and off again covers both directions, so a control that is enabled once and never
    // disabled again is caught.
    for (bool on : {false, true, false}) {
        f.closedArea->setChecked(on);
        w.applyControl();
        for (QWidget* g : gated) EXPECT_EQ(g->isEnabled(), on);
        // These two stay usable either way, since they are not gated by the closed area box.
        EXPECT_TRUE(f.antiAlias->isEnabled());
        EXPECT_TRUE(f.opacity->isEnabled());
        EXPECT_EQ(c.closedFill.on, on);
    }
    for (int reference : {1, 0}) {
        b.spoit.reference->setCurrentIndex(reference);
        w.applyControl();
        // The two ignore boxes are enabled for reference 0 alone; the transparent box doesn't
        // depend on the reference.
        EXPECT_EQ(b.spoit.ignoreDraft->isEnabled(), reference == 0);
        EXPECT_EQ(b.spoit.ignoreLayerColor->isEnabled(), reference == 0);
        EXPECT_TRUE(b.spoit.transparent->isEnabled());
    }
}

TEST_F(ControlFixture, ShapesSnapToTheGridOnlyForTheCurrentToolsBox)
{
    zelk::CVazavAlign& align = *zelk::HM()->Align();
    // A lambda can't capture a member by name, so the cases capture this local reference. It
    // outlives them, as they are used within this test.
    zelk::CVazavTool& t = tool;
    struct NCase {
        const char* what;
        std::function<void()> set;
        QCheckBox* box;
    };
    const NCase cases[] = {{"fill", [&t] { t.SetFillRect(); }, b.fill.snapGrid},
                           {"select", [&t] { t.SetSelectEllipse(); }, b.select.snapGrid},
                           {"gradient", [&t] { t.SetGrad(); }, b.grad.snapGrid}};
    for (const NCase& k : cases) {
        // Checks the other two boxes and clears the one under test. A snap of 0 then proves that
        // boxes of other tools don't count, and checking the tool's own box has to turn it to 1.
        for (const NCase& other : cases) other.box->setChecked(other.box != k.box);
        k.set();
        w.applyControl();
        EXPECT_EQ(align.Shape(), 0) << k.what;
        k.box->setChecked(true);
        w.applyControl();
        EXPECT_EQ(align.Shape(), 1) << k.what;
    }
    // All three boxes are checked at this point, and still the brush pen must give no shape
    // snapping.
    tool.SetBrushPen();
    w.applyControl();
    EXPECT_EQ(align.Shape(), 0);
    for (const NCase& k : cases) k.box->setChecked(false);
}

// ---- with a document ----

struct DocumentFixture : ControlFixture {
    // A drawn document is closed without saving.
    opentest::NMessages boxes;
    QTemporaryDir dir;
    WidgetCanvas* canvas = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("a.png");
        ASSERT_TRUE(opentest::WritePicture(path, "PNG", 0xFF445566u, 40, 30));
        w.resize(800, 600);
        w.show();
        canvas = MainMisc::OpenImage(path, true);
        ASSERT_NE(canvas, nullptr);
        // updateControl follows the active canvas, so the opened one must be it before a test
        // relies on that.
        ASSERT_EQ(w.AC(), canvas);
        boxes.answer = QMessageBox::No;
    }
    void TearDown() override
    {
        // The document is closed while the message answers are still in place and before the base
        // puts the pen back. The base TearDown must be called by hand because this one overrides
        // it, and the brush snap is reset since it belongs to the shared manager.
        opentest::CloseAll(w);
        zelk::HM()->Align()->SetBrush(0);
        ControlFixture::TearDown();
    }
    // Goes through the canvas, so it is for use only while the document is open.
    zelk::CVazavEvent& event() { return *canvas->Canvas()->Event(); }
};

TEST_F(DocumentFixture, NothingIsWrittenWhileAButtonIsDownOnACanvasAndTheNextTickCatchesUp)
{
    b.brush.antiAlias->setChecked(true);
    b.brush.stabiliser->setCurrentIndex(5);
    w.applyControl();
    ASSERT_TRUE(c.brushAA);
    QTest::keyPress(canvas, Qt::Key_Space);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, canvas->rect().center());
    // Without a press the canvas has registered, the checks below would not be about the waiting
    // at all.
    ASSERT_TRUE(canvas->Canvas()->MouseDown());
    b.brush.antiAlias->setChecked(false);
    b.brush.stabiliser->setCurrentIndex(41);
    b.fillLasso.closedArea->setChecked(true);
    w.applyControl();
    EXPECT_TRUE(c.brushAA);
    // Still the level of index 5, though the combo already stands at 41, whose level is 50.
    EXPECT_EQ(c.brushCorrection, 5);
    // The bars' own states follow at once; only the record waits.
    EXPECT_TRUE(b.fillLasso.areaKind->isEnabled());
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, canvas->rect().center());
    QTest::keyRelease(canvas, Qt::Key_Space);
    // No control is touched after the release. This call alone must bring over what was changed
    // during the press, because applyControl reads the bars afresh.
    w.applyControl();
    EXPECT_FALSE(c.brushAA);
    EXPECT_EQ(c.brushCorrection, 50);
    b.brush.antiAlias->setChecked(true);
    b.fillLasso.closedArea->setChecked(false);
    w.applyControl();
}

// With threaded brush input the canvas's queue holds the stroke: the record waits
// until the worker has run the release, then the next tick writes it.
TEST_F(DocumentFixture, NothingIsWrittenWhileTheBrushQueueHoldsAStroke)
{
    zelk::CVazavSystem& system = *zelk::HM()->System();
    // The setting belongs to the shared system, so it is noted here and put back at the end.
    const bool threaded = system.EventThread();
    system.SetEventThread(true);
    b.brush.bothZero->setChecked(false);
    w.applyControl();
    ASSERT_FALSE(c.brushBothZero);
    // Builds the events by hand to give them the button state Qt defines: a move has no button of
    // its own but the left one held, a release has the left button and none held. sendEvent
    // delivers at once, so the queue can be checked right after.
    auto mouse = [&](QEvent::Type type, QPoint p) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, p, p, p, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier, Qt::MouseEventNotSynthesized);
        QCoreApplication::sendEvent(canvas, &e);
    };
    const QPoint centre = canvas->rect().center();
    mouse(QEvent::MouseButtonPress, centre);
    mouse(QEvent::MouseMove, centre + QPoint(5, 5));
    // The press and the move have no release yet, so the stroke is unfinished and the queue must
    // report itself busy.
    ASSERT_TRUE(canvas->BrushQueueBusy());
    b.brush.bothZero->setChecked(true);
    w.applyControl();
    EXPECT_FALSE(c.brushBothZero);
    mouse(QEvent::MouseButtonRelease, centre + QPoint(8, 8));
    // Waits in steps of a millisecond while events keep running. The limit of 20000 turns a queue
    // that never empties into a failure at the next line instead of a hang.
    for (int i = 0; i < 20000 && canvas->BrushQueueBusy(); ++i) QTest::qWait(1);
    ASSERT_FALSE(canvas->BrushQueueBusy());
    w.applyControl();
    EXPECT_TRUE(c.brushBothZero);
    b.brush.bothZero->setChecked(false);
    w.applyControl();
    system.SetEventThread(threaded);
}

TEST_F(DocumentFixture, DocumentButtonsFollowTheActiveDocumentAndGoOffWithoutOne)
{
    const NOptionBars& o = b;
    // Reads the three deselect buttons anew at each call, so the same lambda serves after every
    // change of the selection.
    auto deselects = [&] {
        return std::vector<bool>{o.wand.deselect->isEnabled(), o.select.deselect->isEnabled(),
                                 o.selectPen.deselect->isEnabled()};
    };
    w.updateControl();
    EXPECT_EQ(deselects(), std::vector<bool>(3, false));
    zelk::EventSelectAll(event());
    w.updateControl();
    w.updateControl();
    EXPECT_EQ(deselects(), std::vector<bool>(3, true));
    // Wherever the pointer was last, it lies outside a selection or outside its inverse:
    // the buttons follow the selection, not the pixel under the pointer.
    zelk::EventSelectRect(event(), 0, 0, 20, 30, 20, 30, zelk::SelectOpNew);
    w.updateControl();
    EXPECT_EQ(deselects(), std::vector<bool>(3, true)) << "the left half selected";
    // The picture is 40 wide and columns 0 to 19 were selected, so the inverse is the other 20.
    // Any fixed point lies in just one of the two, yet the buttons must stay on for both.
    zelk::EventSelectInverse(event());
    w.updateControl();
    EXPECT_EQ(deselects(), std::vector<bool>(3, true)) << "the right half selected";
    zelk::EventSelectDeselect(event());
    w.updateControl();
    EXPECT_EQ(deselects(), std::vector<bool>(3, false));
    zelk::EventSelectAll(event());

    EXPECT_TRUE(o.select.transform->isEnabled());
    EXPECT_TRUE(o.select.transformFree->isEnabled());
    EXPECT_TRUE(o.select.transformMesh->isEnabled());
    zelk::CVazavLayer* layer = event().Core()->ActiveLayer();
    ASSERT_NE(layer, nullptr);
    // A locked layer must turn transform off. The lock is taken away again below so that it
    // doesn't affect the later checks.
    layer->SetLocked(true);
    w.updateControl();
    EXPECT_FALSE(o.select.transform->isEnabled());
    layer->SetLocked(false);

    EXPECT_TRUE(o.divide.addKoma->isEnabled());
    EXPECT_FALSE(o.liquify.fix->isEnabled());
    // A pending liquify result lets "Fix" commit it.
    zelk::TBpp64 shift{};
    // A non-zero value in the whole buffer stands for a pending result; clearing the buffer must
    // disable the button again.
    shift.argb = 1;
    event().Core()->LiquifyBuffer()->Fill(shift);
    w.updateControl();
    EXPECT_TRUE(o.liquify.fix->isEnabled());
    event().Core()->ClearLiquifyBuffer();
    w.updateControl();
    EXPECT_FALSE(o.liquify.fix->isEnabled());
    EXPECT_FALSE(o.move.determine->isEnabled());
    // Compared with the engine's own answer instead of a fixed value, so button and engine can't
    // drift apart.
    EXPECT_EQ(o.move.move1px[0]->isEnabled(), zelk::CanLayerMove1px(event()));

    zelk::CVazavGrid& grid = zelk::HM()->System()->Grid();
    // The grid belongs to the system and not to the document, so its state is kept for the end of
    // the test.
    const bool gridWas = grid.Enabled();
    for (bool on : {true, false}) {
        grid.SetEnabled(on);
        w.updateControl();
        for (QCheckBox* box : {o.fill.snapGrid, o.grad.snapGrid, o.select.snapGrid})
            EXPECT_EQ(box->isEnabled(), on);
    }
    // Turned on before closing, so that the snap boxes found disabled below are off for want of a
    // document and not because of the grid.
    grid.SetEnabled(true);
    w.updateControl();

    opentest::CloseAll(w);
    ASSERT_EQ(w.AC(), nullptr);
    w.updateControl();
    EXPECT_EQ(deselects(), std::vector<bool>(3, false));
    // The casts are needed because a braced list must have one element type, and these are
    // different widget classes.
    for (QWidget* c :
         {static_cast<QWidget*>(o.select.transform), static_cast<QWidget*>(o.select.transformFree),
          static_cast<QWidget*>(o.select.transformMesh), static_cast<QWidget*>(o.fill.snapGrid),
          static_cast<QWidget*>(o.grad.snapGrid), static_cast<QWidget*>(o.select.snapGrid),
          static_cast<QWidget*>(o.move.determine), static_cast<QWidget*>(o.divide.addKoma),
          static_cast<QWidget*>(o.liquify.fix)})
        EXPECT_FALSE(c->isEnabled());
    for (QAction* a : o.move.move1px) EXPECT_FALSE(a->isEnabled());
    grid.SetEnabled(gridWas);
}

// The frame divide bar's gap boxes take typed numbers: a click gives them the keys,
// which therefore never reach the window's commands (Backspace there clears the
// layer), and Return hands the keys back.
TEST_F(DocumentFixture, TheGapBoxesTakeTypedNumbersAndTheirKeysNeverReachTheDocument)
{
    w.activateWindow();
    // Keyboard focus goes to widgets of the active window, and focusWidget below has to report
    // where the keys would go.
    QApplication::setActiveWindow(&w);
    w.resize(1400, 600);
    w.setDivTool();
    // A hidden box can't take the focus, so the divide bar has to be up first.
    ASSERT_TRUE(b.divide.bar->isVisible());
    canvas->setFocus();
    const struct {
        QSpinBox* box;
        const char* typed;
        int value;
    } rows[] = {{b.divide.kerning, "5", 5}, {b.divide.leading, "12", 12}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        // The line edit inside the spin box is what a user's click hits, so the mouse event is
        // sent there.
        auto* edit = r.box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // A double click both gives the focus and selects the number, so the Backspace that
        // follows clears it before the new digits are typed.
        QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
        // The keys go where the keyboard focus is, as a user's do.
        const auto type = [&](Qt::Key key) {
            // With no focus anywhere the window itself gets the key, so a box that failed to take
            // the focus would let Backspace run as a command and show up in CanUndo.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
            QTest::keyClick(target, key);
        };
        type(Qt::Key_Backspace);
        // Turns each digit into its key: "12" gives Key_0 + 1, then Key_0 + 2.
        for (const char* k = r.typed; *k; ++k) type(Qt::Key(Qt::Key_0 + (*k - '0')));
        type(Qt::Key_Return);
        EXPECT_EQ(r.box->value(), r.value);
        // The picture was just opened and nothing was drawn, so an undo step could only come from
        // a key that went past the box.
        EXPECT_FALSE(canvas->Canvas()->CanUndo()) << "a key reached the document";
        EXPECT_FALSE(edit->hasFocus());
    }
}

TEST_F(DocumentFixture, TheSnapButtonsFollowTheSnapKind)
{
    zelk::CVazavAlign& align = *zelk::HM()->Align();
    for (int kind = 0; kind <= 8; ++kind) {
        align.SetBrush(kind);
        // applySnapButton sets the checks, while updateSnapButton decides whether the settings
        // action is enabled, so the two are called and tested apart.
        w.applySnapButton();
        for (int i = 0; i < SNAP_ACTIONS; ++i) EXPECT_EQ(b.snap[size_t(i)]->isChecked(), i == kind) << kind;
        w.updateSnapButton();
        // Parallel, vanishing point, radial, circle, curve and 3D have settings.
        const bool settings = kind == 1 || (kind >= 3 && kind <= 7);
        EXPECT_EQ(b.snap[SNAP_SETTING_ACTION]->isEnabled(), settings) << kind;
    }
    // Kind 1 has settings, so the disabled action below is due to the guide being placed and,
    // after closing, to the missing document.
    align.SetBrush(1);
    event().SetGuidePlacing(true);
    w.updateSnapButton();
    EXPECT_FALSE(b.snap[SNAP_SETTING_ACTION]->isEnabled());
    event().SetGuidePlacing(false);
    opentest::CloseAll(w);
    w.updateSnapButton();
    EXPECT_FALSE(b.snap[SNAP_SETTING_ACTION]->isEnabled());
}

TEST_F(ControlFixture, TheGapBoxesEnableTheirLevels)
{
    const NOptionBars::NArea* areas[] = {&b.bucket, &b.wand, &b.fillLasso};
    for (bool on : {true, false})
        for (const NOptionBars::NArea* a : areas) {
            // The fill lasso's gap box is disabled while its closed area is off, and click does
            // nothing on a disabled box.
            a->leak->setEnabled(true);
            // Uses click to go the way a user does, and only if the state differs, since a click
            // on a box that is already right would flip it the wrong way.
            if (a->leak->isChecked() != on) a->leak->click();
            EXPECT_EQ(a->leakSize->isEnabled(), on) << a->bar->objectName().toStdString();
        }
}

// ---- symmetry presets ----

TEST(SymmetryPresets, TheBrushAndShapeTablesHoldTheirPresets)
{
    NWindow n;
    QFile file(MH_SOURCE_DIR "/tests/data/app/symmetry_presets.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    int rows = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        // Runs of spaces count as one, so the columns of the file may be aligned.
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        // The fields are read up to f[8], so a short row has to stop the test before it is
        // indexed.
        ASSERT_EQ(f.size(), 9) << line.toStdString();
        const bool brush = f[0] == "brush";
        const int i = f[1].toInt();
        const zelk::CVazavBrushSymmetry& s =
            brush ? n.w->BrushSymmetryPresets()[i] : n.w->ShapeSymmetryPresets()[i];
        const std::string where = line.toStdString();
        EXPECT_EQ(s.Type(), f[2].toInt()) << where;
        // Line, rotation and tile columns are compared only where the preset's type uses them;
        // type and half drop are compared for each row.
        if (s.TypeLine()) {
            EXPECT_EQ(s.LineType(), f[3].toInt()) << where;
        }
        if (s.TypeRotate()) {
            EXPECT_EQ(s.RotateType(), 0) << where;
            EXPECT_EQ(s.RotateNum(), f[4].toInt()) << where;
            EXPECT_EQ(s.RotateMirror(), f[5] == "1") << where;
        }
        if (s.TypeTile()) {
            EXPECT_EQ(s.TileNumX(), f[6].toInt()) << where;
            EXPECT_EQ(s.TileNumY(), f[7].toInt()) << where;
        }
        EXPECT_EQ(s.HalfDrop(), f[8] == "1") << where;
        ++rows;
    }
    // Guards against a file that is empty or cut short, which the loop alone would let pass.
    EXPECT_EQ(rows, 27);
}

} // namespace
