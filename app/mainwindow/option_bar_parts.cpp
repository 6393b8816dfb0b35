/*
 * Assembles option bars from small pieces, appending each to the bar, so the order of calls is the
 * order on screen. Labels, boxes, sliders and buttons are made without a parent, given their
 * starting state and passed to add, which applies the focus rule and lets the toolbar take
 * ownership. The shared rows are built from these pieces and store the pointers in the caller's
 * record, which owns nothing.
 */
#include "app/mainwindow/option_bar_parts.h"

#include "app/i18n/trans_main.h"
#include "app/shell/man.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>

QToolBar* NBarBuilder::NewBar(QMainWindow* window, const char* name)
{
    auto* bar = new QToolBar(window);
    // QMainWindow's saveState and restoreState match bars by object name, so a changed name loses
    // the bar's saved place.
    bar->setObjectName(name);
    window->addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

void NBarBuilder::add(QWidget* w, TFocus focus) const
{
    // Keep leaves the widget's own Qt policy, which a box needs if the user is to type in it.
    if (focus == TFocus::None) w->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(w);
}

QLabel* NBarBuilder::label(const QString& text, bool margin) const
{
    auto* l = new QLabel(text);
    if (margin) l->setMargin(zelk::CVazav::MagInt(4));
    add(l, TFocus::None);
    return l;
}

QCheckBox* NBarBuilder::check(const QString& text, bool checked, TFocus focus) const
{
    auto* c = new QCheckBox(text);
    c->setChecked(checked);
    add(c, focus);
    return c;
}

QComboBox* NBarBuilder::combo(const QStringList& items, int index, TFocus focus) const
{
    auto* c = new QComboBox;
    c->addItems(items);
    c->setCurrentIndex(index);
    add(c, focus);
    return c;
}

QSlider* NBarBuilder::slider(int lo, int hi, int value, TFocus focus) const
{
    auto* s = new QSliderAlpha;
    s->setOrientation(Qt::Horizontal);
    // The range must come before the value: a new slider spans 0 to 99, so a start of 200 set
    // first would be cut to 99.
    s->setRange(lo, hi);
    s->setValue(value);
    add(s, focus);
    return s;
}

QPushButton* NBarBuilder::button(const QString& text, TFocus focus) const
{
    auto* b = new QPushButton(text);
    add(b, focus);
    return b;
}

QAction* NBarBuilder::action(const char* icon, const QString& tip, bool checkable) const
{
    QAction* a = CreateAction(icon, QString(), window, true);
    a->setToolTip(tip);
    a->setCheckable(checkable);
    bar->addAction(a);
    return a;
}

void NBarBuilder::separator() const { bar->addSeparator(); }

// Takes up the free room, pushing whatever is added after it to the far end of the bar.
void NBarBuilder::spacer() const
{
    auto* w = new QWidget;
    w->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    bar->addWidget(w);
}

QComboBox* NBarBuilder::referenceCombo() const { return combo({Trans_StrMain(25), Trans_StrMain(26)}, 0); }

// Index 3 is the entry "0", so the pixel amount is the index minus 3.
QComboBox* NBarBuilder::expandCombo() const { return combo({"-3", "-2", "-1", "0", "1", "2", "3"}, 3); }

QComboBox* NBarBuilder::leakCombo() const
{
    return combo({"+", "++", "+++", "++++", "+++++"}, 1, TFocus::Keep);
}

QComboBox* NBarBuilder::roundnessCombo() const
{
    QComboBox* c = combo({"100", "80", "60", "40", "20"}, 0, TFocus::Keep);
    c->setEditable(true);
    // Works only once the box is editable, as the line edit holds the completer. With the default
    // one, typing "6" would be filled in to "60".
    c->setCompleter(nullptr);
    // Changes only the text: the current index stays at 0, the entry "100", so the value has to be
    // read from the text.
    c->setEditText("60");
    return c;
}

void NBarBuilder::reference(NOptionBars::NArea& a) const
{
    label(Trans_StrMain(24));
    a.reference = referenceCombo();
}

void NBarBuilder::tolerance(NOptionBars::NArea& a) const
{
    label(Trans_StrMain(162));
    a.tolerance = slider(1, 254, 1);
    // Repeats the slider's starting value as text, so the two must be changed together.
    a.toleranceLabel = label("1");
}

void NBarBuilder::expansion(NOptionBars::NArea& a) const
{
    label(Trans_StrMain(27));
    a.expand = expandCombo();
    label("pixel");
}

void NBarBuilder::gap(NOptionBars::NArea& a) const
{
    a.leak = check(Trans_StrMain(160), false, TFocus::Keep);
    a.leakSize = leakCombo();
}

void NBarBuilder::corners(QCheckBox*& round, QComboBox*& roundness, QCheckBox*& fromCenter,
                          QCheckBox*& constrain) const
{
    round = check(Trans_StrMain(22), false);
    roundness = roundnessCombo();
    label("%");
    separator();
    fromCenter = check(Trans_StrMain(85), false);
    constrain = check(Trans_StrMain(86), false);
}
