// How many panels a comic panel is divided into across and down; starts at 2 and 2
// on every use.
#pragma once

#include <QDialog>

class QHideEvent;
class QShowEvent;
class QSpinBox;

class DialogMaterialDivide : public QDialog {
    Q_OBJECT
public:
    explicit DialogMaterialDivide(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The first row's count (across) and the second's (down).
    void getParam(int* horizontal, int* vertical) const;

    QSpinBox* m_horizontal = nullptr;
    QSpinBox* m_vertical = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};
