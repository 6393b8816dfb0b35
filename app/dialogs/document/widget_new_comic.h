// The comic page of the new-canvas dialog: a printed page described by its finish line
// (where the book is trimmed), its safe line, the bleed beyond the finish line, an
// optional two-page spread with a spine, the resolution and the background. The page
// gives the canvas size; afterInit writes the comic guide into the new document and,
// for the two four-panel templates, places the panel frames.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace zelk {
class CVazavEngine;
}

class WidgetNewComic : public QWidget {
    Q_OBJECT
public:
    enum TTemplate : int {
        TemplateFree = 0,
        TemplateA4,
        TemplateA5,
        TemplateB4,
        TemplateB5,
        TemplateYonkoma,
        TemplateYonkomaTitle
    };

    explicit WidgetNewComic(QWidget* parent = nullptr);

    int getDpi() const;
    // The canvas size at the resolution getDpi gives; not capped (the dialog caps it).
    int getWidthPx() const;
    int getHeightPx() const;
    int getBgIndex() const;
    void setBgIndex(int i);
    void updateControl();
    void updateCaption();
    void updateOuterInner();
    // The document made at getWidthPx x getHeightPx and getDpi: its background, its
    // comic guide and, for the four-panel templates, the frames on its first layer.
    void afterInit(zelk::CVazavEngine* core);

    // Restores one unit box and the unit its field is stored in, without converting
    // the field's text; which is 0 outer width, 1 outer height, 2 inner width, 3 inner
    // height.
    void restoreUnit(int which, int unit);

    QComboBox* comboTemplate = nullptr;
    QComboBox* comboDpi = nullptr;
    QComboBox* comboBG = nullptr;
    QLineEdit* editOuterWidth = nullptr;
    QLineEdit* editOuterHeight = nullptr;
    QLineEdit* editInnerWidth = nullptr;
    QLineEdit* editInnerHeight = nullptr;
    QComboBox* comboOuterWidthUnit = nullptr;
    QComboBox* comboOuterHeightUnit = nullptr;
    QComboBox* comboInnerWidthUnit = nullptr;
    QComboBox* comboInnerHeightUnit = nullptr;
    QLineEdit* editNuritashi = nullptr;
    QSpinBox* spinFrameWidth = nullptr;
    QLabel* labelFrameWidthMm = nullptr;
    QCheckBox* checkSpread = nullptr;
    QLineEdit* editSpineWidth = nullptr;

    static QString Str(int id);

public slots:
    void onTemplateSelect(int index);
    void onCheckSpread();
    void onSpin(int value);
    void onDpiEdited();
    void onKeyUp(const QString& text);
    void onWidthKeyUp();
    void onHeightKeyUp();
    void onWidthKeyUp2();
    void onHeightKeyUp2();
    void onUnitXChanged(int u);
    void onUnitYChanged(int u);
    void onUnitXChanged2(int u);
    void onUnitYChanged2(int u);

private:
    struct NField {
        QLineEdit* edit;
        QComboBox* unitBox;
        int* px;
        int* unit;
    };
    NField Field(int which);
    void UnitChanged(int which, int u);
    void KeyUp(int which);
    // One side of the page in pixels at the resolution, before the bleed.
    double SidePx(QLineEdit* edit, QComboBox* unitBox, int dpi) const;
    int SizePx(bool width) const;
    void AddPanels(zelk::CVazavEngine* core);

    int pxOuterWidth = 0, unitOuterWidth = 1;
    int pxOuterHeight = 0, unitOuterHeight = 1;
    int pxInnerWidth = 0, unitInnerWidth = 1;
    int pxInnerHeight = 0, unitInnerHeight = 1;
};
