// The sea-urchin flash: spikes bursting from a ring about the middle of the canvas,
// or of the selection's bounds; the centre is fixed while the dialog is open.
#pragma once

#include "app/dialogs/filter/dialog_filter_line.h"

namespace zelk {
class CFilterLineUrchin;
}

class DialogFilterLineUrchin : public DialogFilterLine {
    Q_OBJECT

public:
    static int gLength, gLenran, gWidth, gDensity, gDensran, gOfsran, gThick, gSeed;
    static bool gPosInit;
    static int gPosX;
    static int gPosY;

    DialogFilterLineUrchin(WidgetCanvas* canvas, QWidget* parent);

    bool Filter() override;
    void UpdateChild() override;
    QSize sizeHint() const override;
    void GetLineInfo(zelk::CFilterLineUrchin& lines) const;
    double CenterX() const { return m_cx; }
    double CenterY() const { return m_cy; }

protected:
    // The centre from the canvas and the selection.
    void BeforeParam() override;

private:
    double m_cx = 0;
    double m_cy = 0;
};
