// The option bars of the gradient, move, divide, selection, selection pen, text,
// eyedropper and liquify tools and the bar of the tools without options; the
// connections of every bar control.
#include "app/i18n/trans_main.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/option_bar_parts.h"
#include "app/shell/man.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

namespace {

// Builds the option bars of the remaining tools and connects the controls of the bars to the
// window's slots. initOptionBarsMore runs as the last step of initOptionBars, stores its controls
// in m_bars and leaves its bars hidden, to be shown when a tool is selected. connectOptionBars
// then copies the control pointers from m_bars into a table and hands each row to Wire. Slots are
// looked up by name at run time, so renaming one without changing its row here gives no compile
// error: the control just stops responding.
QString T(int id) { return Trans_StrMain(id); }

QSpinBox* Spin(const NBarBuilder& p, int value)
{
    auto* s = new QSpinBox;
    // The range goes before the value: a new spin box is limited to 0 to 99, so 100 set first
    // would be cut to 99.
    s->setRange(1, 100);
    s->setSingleStep(1);
    s->setValue(value);
    // A number is typed here: a click gives the box the keys, which would otherwise
    // reach the window's commands (Backspace clears the layer); Return hands them back,
    // as in every field of the window.
    p.add(s, TFocus::Keep);
    // Set after the box is added, so that this policy is the one that stays. ClickFocus also keeps
    // the box out of the Tab order.
    s->setFocusPolicy(Qt::ClickFocus);
    return s;
}

// Connects by signal and slot signature; a slot the window does not have yet (a
// command of a later part of the front end) is left unconnected.
void Wire(QObject* sender, const char* signal, QObject* window, const char* slot)
{
    // A table row may name a control that was not built; it is passed over and the other rows
    // still connect.
    if (!sender) return;
    // indexOfSlot compares text, and the meta-object holds signatures in normalized form, so stray
    // spaces or a const reference in a row would otherwise make an existing slot look absent.
    const QByteArray s = QMetaObject::normalizedSignature(slot);
    if (window->metaObject()->indexOfSlot(s.constData()) < 0) return;
    // The string form of connect expects what the SIGNAL and SLOT macros produce, a code digit
    // before the signature. Those macros only work on text written in the source, so the digit is
    // added by hand: "clicked(bool)" becomes "2clicked(bool)", and a slot gets a 1. The temporary
    // byte arrays live until the call ends, long enough for connect to read them.
    QObject::connect(sender, QByteArray(QByteArray::number(QSIGNAL_CODE) + signal).constData(), window,
                     QByteArray(QByteArray::number(QSLOT_CODE) + s).constData());
}

} // namespace

// The object names given to NewBar are keys: selectTool finds the bar to show by the name in
// kToolRows, and ClearToolSelect hides those listed in kOptionBars. A bar renamed here has to be
// renamed in both tables, or it is no longer found.
void MainWindow::initOptionBarsMore()
{
    NOptionBars& b = m_bars;
    {
        NOptionBars::NGrad& o = b.grad;
        o.bar = NBarBuilder::NewBar(this, "GradBar");
        const NBarBuilder p{this, o.bar};
        p.label(T(29));
        o.type = p.combo({T(32), T(33), T(163), T(164)}, 0);
        p.separator();
        p.label(T(28));
        o.shape = p.combo({T(30), T(31)}, 0);
        p.separator();
        p.label(T(136));
        o.spread = p.combo({T(137), T(138), T(139)}, 0);
        p.separator();
        // The shape and spread lists before it are wired to updateGradPreview(int), while the type
        // list goes to onGradFill(int).
        o.preview = new WidgetGrad;
        p.add(o.preview, TFocus::Keep);
        p.separator();
        o.snapGrid = p.check(T(123), false);
        o.bar->hide();
    }
    {
        NOptionBars::NMove& o = b.move;
        o.bar = NBarBuilder::NewBar(this, "MoveBar");
        const NBarBuilder p{this, o.bar};
        o.each = p.check(T(170), false);
        o.determine = p.button(T(171));
        o.determine->setEnabled(false);
        p.separator();
        o.pickLayer = p.check(T(73), false);
        p.separator();
        p.label(T(173), false);
        // The order is left, up, down, right, and connectOptionBars relies on it: index 2 is down,
        // not right.
        o.move1px[0] = p.action(":/images/move_left", T(174), false);
        o.move1px[1] = p.action(":/images/move_up", T(175), false);
        o.move1px[2] = p.action(":/images/move_down", T(176), false);
        o.move1px[3] = p.action(":/images/move_right", T(177), false);
        o.bar->hide();
    }
    {
        NOptionBars::NDivide& o = b.divide;
        o.bar = NBarBuilder::NewBar(this, "DivideBar");
        const NBarBuilder p{this, o.bar};
        p.label(T(82), false);
        o.kerning = Spin(p, 2);
        // Index 1 selects mm, so the bar starts with a kerning of 2 mm and, below, a leading of 6
        // mm. The number and its unit are separate controls and have to be read together.
        o.kerningUnit = p.combo({"pixel", "mm"}, 1);
        p.separator();
        p.label(T(83), false);
        o.leading = Spin(p, 6);
        o.leadingUnit = p.combo({"pixel", "mm"}, 1);
        p.separator();
        o.addKoma = p.button(T(84));
        o.addKoma->setEnabled(false);
        o.bar->hide();
    }
    {
        NOptionBars::NSelect& o = b.select;
        o.bar = NBarBuilder::NewBar(this, "SelectBar");
        const NBarBuilder p{this, o.bar};
        o.shapeType = p.combo({}, 0);
        // Same index order as the fill bar's list, since SetShapeTool serves both: 0 rectangle, 1
        // ellipse, 2 polygon. A change of index is later wired to setSelectTool().
        o.shapeType->addItem(UIIcon(":/images/tool_select"), T(34));
        o.shapeType->addItem(UIIcon(":/images/tool_select_ellipse"), T(35));
        o.shapeType->addItem(UIIcon(":/images/tool_select_polygon"), T(36));
        o.shapeType->setCurrentIndex(0);
        p.separator();
        const char* icons[] = {":/images/select_new", ":/images/select_add", ":/images/select_sub",
                               ":/images/select_and"};
        // Icon, tool tip and slot share the index: i = 2 takes the select_sub icon and text 223,
        // and is wired to onSelectSub(). A new operation needs all three in the same place.
        for (int i = 0; i < 4; ++i) o.operation[size_t(i)] = p.action(icons[i], T(221 + i), true);
        o.operation[0]->setChecked(true);
        p.separator();
        o.snapGrid = p.check(T(123), false);
        o.antiAlias = p.check(T(20), true);
        p.separator();
        // These four members carry the same names as on the fill bar because the NShapeControls
        // template reads either bar through them and enables them as the chosen shape allows.
        p.corners(o.roundCorner, o.roundness, o.fromCenter, o.constrain);
        p.separator();
        o.deselect = p.button(T(122));
        p.separator();
        o.transform = p.button(T(190));
        o.transformFree = p.button(T(191));
        o.transformMesh = p.button(T(192));
        o.bar->hide();
    }
    {
        NOptionBars::NSelectPen& o = b.selectPen;
        o.bar = NBarBuilder::NewBar(this, "SelectPenBar");
        o.bar->setIconSize(QSize(zelk::CVazav::MagInt(18), zelk::CVazav::MagInt(18)));
        o.bar->setFocusPolicy(Qt::NoFocus);
        const NBarBuilder p{this, o.bar};
        p.label(T(65));
        // These are the same action objects as on the brush bar, not copies, so a snap checked on
        // one bar shows as checked on the other. Only the grid snap is left out.
        for (int i = 0; i < SNAP_ACTIONS; ++i)
            if (i != SNAP_GRID_ACTION) o.bar->addAction(b.snap[size_t(i)]);
        p.separator();
        o.antiAlias = p.check(T(20), true);
        p.separator();
        o.deselect = p.button(T(122));
        o.bar->hide();
    }
    {
        b.text.bar = NBarBuilder::NewBar(this, "TextBar");
        b.text.antiAlias = NBarBuilder{this, b.text.bar}.check(T(20), true);
        b.text.bar->hide();
    }
    {
        NOptionBars::NSpoit& o = b.spoit;
        o.bar = NBarBuilder::NewBar(this, "SpoitBar");
        const NBarBuilder p{this, o.bar};
        p.label(T(24));
        o.reference = p.referenceCombo();
        p.separator();
        o.ignoreLayerColor = p.check(T(124), false, TFocus::Keep);
        p.separator();
        o.ignoreDraft = p.check(T(125), false, TFocus::Keep);
        p.separator();
        o.transparent = p.check(T(300), false, TFocus::Keep);
        p.separator();
        p.label(T(126));
        o.averaging = p.combo({T(127), T(128), T(129)}, 0);
        o.bar->hide();
    }
    {
        NOptionBars::NLiquify& o = b.liquify;
        o.bar = NBarBuilder::NewBar(this, "LiquifyBar");
        const NBarBuilder p{this, o.bar};
        const char* icons[] = {":/images/tool_liquify_expansion", ":/images/tool_liquify",
                               ":/images/tool_liquify_push", ":/images/tool_liquify_right",
                               ":/images/tool_liquify_left"};
        // Mode i takes text 240 + i and is wired to the slot of the same number: i = 3 has the
        // tool_liquify_right icon, text 243 and onLiquify3().
        for (int i = 0; i < 5; ++i) o.mode[size_t(i)] = p.action(icons[i], T(240 + i), true);
        o.mode[0]->setChecked(true);
        p.separator();
        p.label(T(230), false);
        o.strength = p.slider(1, 100, 50, TFocus::Keep);
        // The text is written by hand to match the slider's starting value of 50, so the two have
        // to be changed together.
        o.strengthLabel = p.label("50", false);
        p.separator();
        o.fixed = p.check(T(231), false);
        o.fix = p.button(T(232), TFocus::Keep);
        o.bar->hide();
    }
    // Holds just one line of text, with no control to read or connect, so m_bars keeps only the
    // bar itself. Two rows of kToolRows name it.
    b.nullBar = NBarBuilder::NewBar(this, "NullBar");
    NBarBuilder{this, b.nullBar}.label(T(37), false);
    b.nullBar->hide();
}

// Meant to run once: these are plain connections, so a second call would add them again and each
// slot would run twice per signal.
void MainWindow::connectOptionBars()
{
    const NOptionBars& b = m_bars;
    struct NWire {
        QObject* sender;
        const char* signal;
        const char* slot;
    };
    // The choice of signal decides whether changes made in code count. currentIndexChanged and
    // valueChanged also fire when the program sets a new value, so setting the fill shape from
    // code runs setFillTool(). activated, clicked and triggered do not fire on setCurrentIndex or
    // setChecked. A slot may take fewer arguments than its signal sends: triggered(bool) reaches
    // onSnapOff() with the bool dropped.
    const NWire wires[] = {
        {b.brush.shape, "clicked(bool)", "onBrushShape(bool)"},
        {b.brush.shapeType, "currentIndexChanged(int)", "onBrushTypeIndex(int)"},
        {b.brush.symmetry, "clicked(bool)", "onBrushSymmetry(bool)"},
        {b.brush.symmetryType, "currentIndexChanged(int)", "onBrushSymmetryIndex(int)"},
        {b.dot.shape, "clicked(bool)", "onDotShape(bool)"},
        {b.dot.shapeType, "currentIndexChanged(int)", "onDotTypeIndex(int)"},
        {b.fill.symmetry, "clicked(bool)", "onShapeSymmetry(bool)"},
        {b.fill.symmetryType, "currentIndexChanged(int)", "onShapeSymmetryIndex(int)"},
        {b.grad.type, "activated(int)", "onGradFill(int)"},
        {b.grad.shape, "activated(int)", "updateGradPreview(int)"},
        {b.grad.spread, "activated(int)", "updateGradPreview(int)"},
        {b.move.each, "clicked(bool)", "onBarMoveEach(bool)"},
        {b.move.determine, "pressed()", "onBarMoveDetermin()"},
        {b.move.move1px[0], "triggered(bool)", "onBarMoveLeft(bool)"},
        {b.move.move1px[1], "triggered(bool)", "onBarMoveUp(bool)"},
        {b.move.move1px[2], "triggered(bool)", "onBarMoveDown(bool)"},
        {b.move.move1px[3], "triggered(bool)", "onBarMoveRight(bool)"},
        {b.divide.addKoma, "pressed()", "onDivideButton()"},
        {b.wand.deselect, "pressed()", "onSelectDeselect()"},
        {b.select.deselect, "pressed()", "onSelectDeselect()"},
        {b.selectPen.deselect, "pressed()", "onSelectDeselect()"},
        {b.select.transform, "pressed()", "onSelectTransformTransform()"},
        {b.select.transformFree, "pressed()", "onSelectTransformFree()"},
        {b.select.transformMesh, "pressed()", "onSelectTransformMesh()"},
        // Those of the start-up wiring.
        {b.brush.softEdge, "clicked()", "updateBrushPreview()"},
        {b.dot.pixel, "currentIndexChanged(int)", "onBarDotPxChange(int)"},
        {b.dot.opacity, "valueChanged(int)", "onBarDotAlphaChange(int)"},
        {b.dot.antiAlias, "clicked(bool)", "onBarDotAAChange(bool)"},
        {b.fill.opacity, "valueChanged(int)", "onBarFillAlphaChange(int)"},
        {b.fillLasso.opacity, "valueChanged(int)", "onBarFillLassoAlphaChange(int)"},
        {b.fill.shapeType, "currentIndexChanged(int)", "setFillTool()"},
        {b.select.shapeType, "currentIndexChanged(int)", "setSelectTool()"},
        {b.bucket.tolerance, "valueChanged(int)", "onBarBucketToleranceChange(int)"},
        {b.wand.tolerance, "valueChanged(int)", "onBarWandToleranceChange(int)"},
        {b.fillLasso.tolerance, "valueChanged(int)", "onBarFillLassoToleranceChange(int)"},
        {b.liquify.strength, "valueChanged(int)", "onBarLiquifyValueChange(int)"},
        {b.liquify.strength, "sliderReleased()", "onBarLiquifyValueReleased()"},
        {b.undoButton, "clicked()", "onEditUndo()"},
        {b.redoButton, "clicked()", "onEditRedo()"},
        {b.snap[0], "triggered(bool)", "onSnapOff()"},
        {b.snap[1], "triggered(bool)", "onSnapParaButton()"},
        {b.snap[2], "triggered(bool)", "onSnapXY()"},
        {b.snap[3], "triggered(bool)", "onSnapFour()"},
        {b.snap[4], "triggered(bool)", "onSnapRadial()"},
        {b.snap[5], "triggered(bool)", "onSnapCircle()"},
        {b.snap[6], "triggered(bool)", "onSnapCurve()"},
        {b.snap[7], "triggered(bool)", "onSnap3D()"},
        {b.snap[8], "triggered(bool)", "onSnapGrid()"},
        {b.snap[9], "triggered(bool)", "onSnapSettingButton()"},
        {b.select.operation[0], "triggered(bool)", "onSelectNew()"},
        {b.select.operation[1], "triggered(bool)", "onSelectAdd()"},
        {b.select.operation[2], "triggered(bool)", "onSelectSub()"},
        {b.select.operation[3], "triggered(bool)", "onSelectAnd()"},
        {b.liquify.mode[0], "triggered(bool)", "onLiquify0()"},
        {b.liquify.mode[1], "triggered(bool)", "onLiquify1()"},
        {b.liquify.mode[2], "triggered(bool)", "onLiquify2()"},
        {b.liquify.mode[3], "triggered(bool)", "onLiquify3()"},
        {b.liquify.mode[4], "triggered(bool)", "onLiquify4()"},
        {b.liquify.fix, "clicked(bool)", "onLiquifyDone(bool)"},
        {b.bucket.leak, "clicked(bool)", "onBucketLeakChanged(bool)"},
        {b.wand.leak, "clicked(bool)", "onWandLeakChanged(bool)"},
        {b.fillLasso.leak, "clicked(bool)", "onFillLassoLeakChanged(bool)"},
    };
    // One control may have several rows, each making its own connection: the liquify strength
    // slider reports both its value changes and its release.
    for (const NWire& w : wires) Wire(w.sender, w.signal, this, w.slot);
}
