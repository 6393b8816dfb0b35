// The frame of a new comic panel: where it goes (unspecified, or the comic guide's
// inner or outer frame), its line width and whether its border is black or the
// foreground colour.
#pragma once

#include "app/dialogs/misc/dialog_material_caption.h"

class QComboBox;
class QHideEvent;
class QLabel;
class QShowEvent;
class QSpinBox;

class DialogMaterialKoma : public DialogMaterialWidth {
    Q_OBJECT
public:
    explicit DialogMaterialKoma(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // With a usable guide the position is offered, starting at the inner frame;
    // without one it is greyed at "Unspecified".
    void initControl(bool useGuide);
    // Clamped to 1 .. 100 by the spin box.
    void setLineWidth(int width);
    // The spin box's value, so never below 1 (an emptied text keeps the last value).
    int getLineWidth() const;
    bool useFGColor() const;

    QComboBox* m_position = nullptr;
    QComboBox* m_colour = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};
