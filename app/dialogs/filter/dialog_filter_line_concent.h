// Concentrated lines: tapered strokes converging on a centre picked on a small map
// of the canvas (or of the selection's bounds).
#pragma once

#include "app/dialogs/filter/dialog_filter_line.h"

namespace zelk {
class CFilterLineRadial;
}

// The centre as fractions of the reference rectangle (the selection's exact bounds
// when the selection holds a tile, else the canvas).
class WidgetLineConcentCenter : public WidgetLinePointPicker {
    Q_OBJECT

public:
    static double mMx;
    static double mMy;

    explicit WidgetLineConcentCenter(QWidget* parent) : WidgetLinePointPicker(parent, mMx, mMy) {}

protected:
    void paintEvent(QPaintEvent*) override;
};

class DialogFilterLineConcent;
// The dialog while it exists; cleared by its destructor.
extern DialogFilterLineConcent* gDialogFilterLineConcent;

class DialogFilterLineConcent : public DialogFilterLine {
    Q_OBJECT

public:
    static int gLength, gLenran, gWidth, gDensity, gDensran, gAspect, gSeed;
    static bool gPosInit;
    static int gPosX;
    static int gPosY;

    DialogFilterLineConcent(WidgetCanvas* canvas, QWidget* parent);
    ~DialogFilterLineConcent() override;

    bool Filter() override;
    void UpdateChild() override;
    QSize sizeHint() const override;
    // The record's fields from the sliders; the centre from the canvas.
    void GetLineInfo(zelk::CFilterLineRadial& lines);
    double CenterX() const { return m_cx; }
    double CenterY() const { return m_cy; }
    WidgetLineConcentCenter* CenterMap() const { return m_map; }

protected:
    void ResetExtra() override;
    QString CaptionText(int i, int value) const override;

private:
    WidgetLineConcentCenter* m_map = nullptr;
    double m_cx = 0;
    double m_cy = 0;
};
