// Parallel speed lines: tapered strokes in one direction, picked on a round control.
#pragma once

#include "app/dialogs/filter/dialog_filter_line.h"

namespace zelk {
class CFilterLineParallel;
}

// The last point picked, as fractions of the control; the direction points from the
// middle toward it (the middle itself gives 0, to the right).
class WidgetLineRyusenDir : public WidgetLinePointPicker {
    Q_OBJECT

public:
    static double mMx;
    static double mMy;
    static double Angle();

    explicit WidgetLineRyusenDir(QWidget* parent) : WidgetLinePointPicker(parent, mMx, mMy) {}

protected:
    void paintEvent(QPaintEvent*) override;
};

class DialogFilterLineRyusen;
// The dialog while it exists; cleared by its destructor.
extern DialogFilterLineRyusen* gDialogFilterLineRyusen;

class DialogFilterLineRyusen : public DialogFilterLine {
    Q_OBJECT

public:
    static int gLength, gLenran, gWidth, gDensity, gDensran, gSeed;
    static bool gPosInit;
    static int gPosX;
    static int gPosY;

    DialogFilterLineRyusen(WidgetCanvas* canvas, QWidget* parent);
    ~DialogFilterLineRyusen() override;

    bool Filter() override;
    void UpdateChild() override;
    QSize sizeHint() const override;
    void GetLineInfo(zelk::CFilterLineParallel& lines) const;
    WidgetLineRyusenDir* DirControl() const { return m_dir; }

protected:
    void ResetExtra() override;

private:
    WidgetLineRyusenDir* m_dir = nullptr;
};
