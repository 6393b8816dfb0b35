// The small pieces every option bar is made of: labels, check boxes, combo boxes,
// sliders, actions, separators and the spacer, with the bars' common focus and margin
// rules. Bar controls take no keyboard focus unless asked, so keys stay with the canvas.
#pragma once

#include "app/mainwindow/option_bars.h"

#include <QString>
#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMainWindow;
class QPushButton;
class QSlider;
class QToolBar;
class QWidget;

enum class TFocus { None, Keep };

struct NBarBuilder {
    QMainWindow* window;
    QToolBar* bar;

    // A new bar of that object name in the top area (hidden unless shown later).
    static QToolBar* NewBar(QMainWindow* window, const char* name);

    QLabel* label(const QString& text, bool margin = true) const;
    QCheckBox* check(const QString& text, bool checked, TFocus focus = TFocus::None) const;
    QComboBox* combo(const QStringList& items, int index, TFocus focus = TFocus::None) const;
    QSlider* slider(int lo, int hi, int value, TFocus focus = TFocus::None) const;
    QPushButton* button(const QString& text, TFocus focus = TFocus::None) const;
    QAction* action(const char* icon, const QString& tip, bool checkable) const;
    void separator() const;
    void spacer() const;
    void add(QWidget* w, TFocus focus) const;

    // The shared combo boxes: canvas or active layer, -3 .. 3 at 0, the gap levels at "++".
    QComboBox* referenceCombo() const;
    QComboBox* expandCombo() const;
    QComboBox* leakCombo() const;
    // The editable corner-roundness box at "60".
    QComboBox* roundnessCombo() const;

    // The rows the bucket, wand and lasso fill bars share: the labelled reference box,
    // the tolerance slider with its value, the labelled expansion box and the gap box
    // with its levels.
    void reference(NOptionBars::NArea& a) const;
    void tolerance(NOptionBars::NArea& a) const;
    void expansion(NOptionBars::NArea& a) const;
    void gap(NOptionBars::NArea& a) const;
    // The fill and selection bars' corner rounding, then from-centre and proportions.
    void corners(QCheckBox*& round, QComboBox*& roundness, QCheckBox*& fromCenter,
                 QCheckBox*& constrain) const;
};
