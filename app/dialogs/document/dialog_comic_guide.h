// The comic guide dialog: the finish line (the trimmed page), the safe line, the bleed
// and whether the canvas is a two-page spread with a spine. Sizes are in the unit of
// their unit box (pixel, cm, inch), bleed and spine in millimetres while the record
// holds centimetres. The dialog only collects the values; the command that opens it
// records the step and stores them.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QHideEvent;
class QLineEdit;
class QShowEvent;
class WidgetCanvas;

namespace zelk {
class CVazavComicGuide;
class CVazavEngine;
} // namespace zelk

class DialogComicGuide : public QDialog {
    Q_OBJECT
public:
    explicit DialogComicGuide(QWidget* parent = nullptr);

    // The controls from the document's guide when it has one; otherwise a proposal for
    // the canvas: the canvas is taken as the page with 3 mm of bleed on each side and a
    // safe margin of 1 cm inside the finish line (negative for a very small canvas).
    void Init(const zelk::CVazavEngine& document);
    // The controls into guide (text that is no number as 0); the guide then exists and
    // is shown.
    void GetParams(zelk::CVazavComicGuide& guide) const;
    // The command's dialog on canvas: 1 with guide holding the values chosen, 0 when
    // cancelled (guide untouched).
    static int Run(WidgetCanvas* canvas, zelk::CVazavComicGuide& guide);

    static QString Str(int id);
    QSize sizeHint() const override;

    QLineEdit* editOuterWidth = nullptr;
    QLineEdit* editOuterHeight = nullptr;
    QLineEdit* editInnerWidth = nullptr;
    QLineEdit* editInnerHeight = nullptr;
    QComboBox* comboOuterWidthUnit = nullptr;
    QComboBox* comboOuterHeightUnit = nullptr;
    QComboBox* comboInnerWidthUnit = nullptr;
    QComboBox* comboInnerHeightUnit = nullptr;
    QLineEdit* editNuritashi = nullptr;
    QCheckBox* checkSpread = nullptr;
    QLineEdit* editSpineWidth = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // The four sizes, outer width and height then inner width and height.
    QLineEdit* Edit(int i) const;
    QComboBox* Unit(int i) const;
    // The unit each size's text is in, and the document's resolution that pixels take.
    int m_units[4] = {1, 1, 1, 1};
    int m_dpi = 350;
};
