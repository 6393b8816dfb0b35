// The tool bar, the undo bar, the snap actions and the option bars of the brush, dot
// pen, fill, lasso fill, bucket and magic wand tools; small icons for narrow windows.
#include "app/i18n/trans_main.h"
#include "app/i18n/trans_mh.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/option_bar_parts.h"
#include "app/shell/man.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

// Creates the window's tool bar, undo bar and snap actions and fills m_bars with the option bar
// controls of the painting, fill and wand tools. InitToolbar is the entry and its order matters:
// the snap actions come before initOptionBars, which puts them on the brush bar, and
// connectOptionBars comes after the controls exist. SetToolBarAction refills the tool bar from
// m_toolActions. setSmallIcon later rescales the bars' icons from remembered sizes.
QString T(int id) { return Trans_StrMain(id); }

QSize MagSize(int n) { return QSize(zelk::CVazav::MagInt(n), zelk::CVazav::MagInt(n)); }

struct NSnapAction {
    const char* icon;
    int tip;
};

// A row's position is the snap action's number: InitToolbar stores row i in m_bars.snap[i] and
// connectOptionBars picks the slot by the same index, so a row moved here must move there too.
const NSnapAction kSnapActions[SNAP_ACTIONS] = {
    {":/images/snap_off", 15},     {":/images/snap_para", 16},   {":/images/snap_xy", 17},
    {":/images/snap_four", 54},    {":/images/snap_radial", 18}, {":/images/snap_circle", 57},
    {":/images/snap_curve", 58},   {":/images/snap_3d", 120},    {":/images/snap_grid", 97},
    {":/images/snap_setting", 19},
};

// The symmetry presets' names: bilateral, vertical, rotations 2 .. 5 each plain and
// mirrored, and (brush bar only) the five tile kinds.
QStringList SymmetryItems(bool tiles)
{
    QStringList items = {T(200), T(201)};
    // Rotation n lands at index 2 + 2(n - 2) and its mirrored form one later, so n = 4 gives 6 and
    // 7. The tile kinds follow at 10 to 14, which keeps indexes 0 to 9 the same on both bars.
    for (int n = 2; n <= 5; ++n) {
        const QString rotate = T(202) + " " + QString::number(n);
        items << rotate << rotate + T(203);
    }
    if (tiles)
        items << T(204) + " 2x2" << T(204) + " 3x3" << T(204) + " 4x4"
              << "2x2 " + T(206) << "4x4 " + T(206);
    return items;
}

QStringList ShapeItems() { return {T(111), T(112), T(113), T(114), T(118), T(115), T(119), T(116)}; }

QStringList StabiliserItems()
{
    // Index and level agree only up to 40: index 41 is level 50 and the last, 46, is level 100.
    QStringList items;
    for (int level = 0; level <= 40; ++level) items << QString::number(level);
    for (int level = 50; level <= 100; level += 10) items << QString::number(level);
    return items;
}

QString Global(int id) { return T(id) + " " + Trans_StrMH(2200); }

// The bucket and wand bars: reference, tolerance, the bucket's erase box, anti-aliasing,
// expansion and gap closing.
void AreaBar(const NBarBuilder& p, NOptionBars::NArea& o, QCheckBox** erase)
{
    p.reference(o);
    p.separator();
    p.tolerance(o);
    p.separator();
    // The bucket passes the address of its erase box, the wand a null pointer. The separator sits
    // inside the test so that the wand bar does not get two in a row.
    if (erase) {
        *erase = p.check(T(165), false);
        p.separator();
    }
    o.antiAlias = p.check(T(20), true);
    p.separator();
    p.expansion(o);
    p.separator();
    p.gap(o);
}

} // namespace

void MainWindow::InitToolbar()
{
    m_bars.tool = new QToolBar(this);
    m_bars.tool->setObjectName("ToolBar");
    m_bars.tool->setIconSize(MagSize(24));
    addToolBar(Qt::LeftToolBarArea, m_bars.tool);
    SetToolBarAction();

    m_bars.undo = NBarBuilder::NewBar(this, "UndoBar");
    const std::pair<QToolButton**, std::pair<const char*, int>> undo[] = {
        {&m_bars.undoButton, {":/images/icon_undo", 63}}, {&m_bars.redoButton, {":/images/icon_redo", 64}}};
    for (const auto& u : undo) {
        auto* b = new QToolButton;
        b->setObjectName(u.first == &m_bars.undoButton ? "UndoUndo" : "UndoRedo");
        QAction* a = CreateAction(u.second.first, QString(), this, true);
        a->setToolTip(T(u.second.second));
        // The button takes its icon, tool tip and enabled state from this action, so those are
        // changed on the action.
        b->setDefaultAction(a);
        b->setFocusPolicy(Qt::NoFocus);
        m_bars.undo->addWidget(b);
        *u.first = b;
    }

    for (int i = 0; i < SNAP_ACTIONS; ++i) {
        QAction* a = CreateAction(kSnapActions[i].icon, QString(), this, true);
        a->setToolTip(T(kSnapActions[i].tip));
        a->setCheckable(i != SNAP_SETTING_ACTION);
        m_bars.snap[size_t(i)] = a;
    }
    // setChecked does not emit triggered, the signal the snap slots are wired to, so checking an
    // action in code runs no slot.
    m_bars.snap[0]->setChecked(true);

    initOptionBars();
    // Wire skips a null control silently, so the bars have to be built first. Connecting last also
    // keeps the starting values set during building from running the slots.
    connectOptionBars();
    updateControl();
}

void MainWindow::SetToolBarAction()
{
    QToolBar* bar = m_bars.tool;
    // clear() takes the tool actions off the bar without deleting them, so the same ones can be
    // added again.
    bar->clear();
    // Tool order of the actions; -1 a separator. The liquify tool (3) is on no bar.
    static const int order[] = {0,  1,  2,  -1, 4,  -1, 7,  8,  5,  6,  -1, 9,
                                10, 11, 12, 13, -1, 14, 15, 16, -1, 17, 18};
    for (int i : order) {
        // The sign is tested first: cast to size_t, -1 would become a huge number, fail the range
        // test and lose its separator.
        if (i < 0)
            bar->addSeparator();
        else if (size_t(i) < m_toolActions.size())
            bar->addAction(m_toolActions[size_t(i)]);
    }
}

void MainWindow::setSmallIcon(bool small)
{
    if (!m_adjustIconSize || small == m_smallIcon) return;
    const QList<QToolBar*> bars = findChildren<QToolBar*>();
    // Recorded once, before the first change, so that switching back and forth always scales the
    // original sizes and never an already reduced one. A bar created later is not in the list and
    // keeps its size.
    if (m_normalIconSizes.empty())
        for (QToolBar* bar : bars) m_normalIconSizes.emplace_back(bar, bar->iconSize());
    m_smallIcon = small;
    const double f = small ? 0.75 : 1.0;
    for (const auto& [bar, normal] : m_normalIconSizes) {
        QSize s(qRound(normal.width() * f), qRound(normal.height() * f));
        // A 24 pixel icon shrinks to exactly 18 and passes; an 18 pixel one would come to 13.5,
        // rounded to 14, and is set back to 18 by 18.
        if (s.width() < 18) s = QSize(18, 18);
        bar->setIconSize(s);
    }
}

void MainWindow::initOptionBars()
{
    NOptionBars& b = m_bars;
    {
        NOptionBars::NBrush& o = b.brush;
        o.bar = NBarBuilder::NewBar(this, "BrushBar");
        o.bar->setIconSize(MagSize(18));
        o.bar->setFocusPolicy(Qt::NoFocus);
        const NBarBuilder p{this, o.bar};
        p.label(T(65));
        for (QAction* a : b.snap) o.bar->addAction(a);
        p.separator();
        o.shape = p.check(T(117), false, TFocus::Keep);
        o.shapeType = p.combo(ShapeItems(), 0);
        o.shapeType->setEnabled(false);
        p.separator();
        o.symmetry = p.check(T(205), false, TFocus::Keep);
        o.symmetryType = p.combo(SymmetryItems(true), 0);
        o.symmetryType->setMaxVisibleItems(20);
        o.symmetryType->setEnabled(false);
        p.separator();
        o.antiAlias = p.check(Global(20), true);
        p.separator();
        p.label(Global(21));
        o.stabiliser = p.combo(StabiliserItems(), 0);
        o.stabiliser->setMaxVisibleItems(50);
        p.separator();
        o.bothZero = p.check(T(172), false);
        // This box is on no bar, only a child of the window. Without hide() it would appear in the
        // window's top left corner; it still has to exist because selectTool enables it for the
        // eraser and its click is connected.
        o.softEdge = new QCheckBox(T(71), this);
        o.softEdge->setEnabled(false);
        o.softEdge->setFocusPolicy(Qt::NoFocus);
        o.softEdge->hide();
    }
    {
        NOptionBars::NDot& o = b.dot;
        o.bar = NBarBuilder::NewBar(this, "DotBar");
        const NBarBuilder p{this, o.bar};
        o.shape = p.check(T(117), false, TFocus::Keep);
        QStringList shapes;
        // The names are copied from the brush bar's list, so the brush block has to run before
        // this one and both lists share their indexes.
        for (int i = 0; i < b.brush.shapeType->count(); ++i) shapes << b.brush.shapeType->itemText(i);
        o.shapeType = p.combo(shapes, 0);
        o.shapeType->setEnabled(false);
        p.separator();
        o.pixel = p.combo({"1", "2", "3"}, 0);
        p.label("pixel");
        p.separator();
        p.label(T(23));
        o.opacity = p.slider(3, 255, 255);
        o.opacityLabel = p.label("100%");
        p.separator();
        o.antiAlias = p.check(T(20), false);
        o.bar->hide();
    }
    {
        NOptionBars::NFill& o = b.fill;
        o.bar = NBarBuilder::NewBar(this, "FillBar");
        const NBarBuilder p{this, o.bar};
        o.shapeType = p.combo({}, 0);
        // SetShapeTool reads the index as 0 rectangle, 1 ellipse, 2 polygon, so the order is
        // fixed. The items go in before connectOptionBars ties index changes to setFillTool();
        // afterwards, a change of index here would switch the tool.
        o.shapeType->addItem(UIIcon(":/images/tool_fill"), T(34));
        o.shapeType->addItem(UIIcon(":/images/tool_fill_ellipse"), T(35));
        o.shapeType->addItem(UIIcon(":/images/tool_fill_polygon"), T(36));
        o.shapeType->setCurrentIndex(0);
        p.separator();
        o.snapGrid = p.check(T(123), false);
        p.separator();
        o.symmetry = p.check(T(205), false, TFocus::Keep);
        o.symmetryType = p.combo(SymmetryItems(false), 0);
        o.symmetryType->setMaxVisibleItems(20);
        o.symmetryType->setEnabled(false);
        p.separator();
        o.antiAlias = p.check(T(20), true);
        p.separator();
        p.corners(o.roundCorner, o.roundness, o.fromCenter, o.constrain);
        p.separator();
        p.label(T(23));
        o.opacity = p.slider(3, 255, 255);
        o.opacityLabel = p.label("100%");
        p.spacer();
        o.bar->hide();
    }
    {
        NOptionBars::NFillLasso& o = b.fillLasso;
        o.bar = NBarBuilder::NewBar(this, "FillLassoBar");
        const NBarBuilder p{this, o.bar};
        o.closedArea = p.check(T(211), false);
        o.areaKind = p.combo({T(212), T(213), T(214), T(215)}, 0);
        p.separator();
        // Written out instead of calling AreaBar because opacity and the narrow box stand between
        // expansion and gap closing here.
        p.reference(o);
        p.separator();
        p.tolerance(o);
        p.separator();
        o.antiAlias = p.check(T(20), true);
        p.separator();
        p.expansion(o);
        p.separator();
        p.label(T(23));
        o.opacity = p.slider(3, 255, 255);
        o.opacityLabel = p.label("100%");
        p.separator();
        o.narrow = p.check(T(219), true);
        p.separator();
        p.gap(o);
        p.spacer();
        o.bar->hide();
    }
    {
        NOptionBars::NBucket& o = b.bucket;
        o.bar = NBarBuilder::NewBar(this, "BucketBar");
        AreaBar(NBarBuilder{this, o.bar}, o, &o.erase);
        o.bar->hide();
    }
    {
        NOptionBars::NWand& o = b.wand;
        o.bar = NBarBuilder::NewBar(this, "WandBar");
        const NBarBuilder p{this, o.bar};
        AreaBar(p, o, nullptr);
        p.separator();
        o.deselect = p.button(T(122));
        o.bar->hide();
    }
    initOptionBarsMore();
}
