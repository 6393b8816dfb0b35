// The distances the selection commands ask for: how far Expand and Contract grow or
// shrink the selection, and the border drawn along its edge. The dialogs only collect
// the values; the commands apply them.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QHideEvent;
class QShowEvent;
class QSpinBox;

// Expand and Contract share it (the caller sets the title). The distance and the corner
// switch offered are the ones of the last close in the run, OK or Cancel.
class DialogExpand : public QDialog {
    Q_OBJECT
public:
    explicit DialogExpand(QWidget* parent = nullptr);

    // 1 .. 100 pixels.
    QSpinBox* m_value = nullptr;
    QCheckBox* m_round = nullptr;

    static int gValue;
    static bool gRound;
    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};

// Where the border lies (0 inside, 1 outside, 2 on the boundary), its width and its
// corners. It offers the choices of the last border drawn in the run.
class DialogBorder : public QDialog {
    Q_OBJECT
public:
    explicit DialogBorder(QWidget* parent = nullptr);
    static QString Str(int id);

    QComboBox* m_type = nullptr;
    // 1 .. 128 pixels.
    QSpinBox* m_pixel = nullptr;
    QCheckBox* m_round = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};

// What the next border dialog offers: "On Boundary", 2 pixels, round at first.
extern int gDialogBorderType;
extern int gDialogBorderPixel;
extern bool gDialogBorderRound;
void SetDialogBorderDefault(int type, int pixel, bool round);
