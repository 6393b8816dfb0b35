// The line width and colour of an existing panel frame. The colour picker only picks:
// nothing reaches the document until the command applies the answer as one step.
#pragma once

#include "zelk/core/pixel.h"

#include "app/dialogs/misc/dialog_material_caption.h"

class QHideEvent;
class QLabel;
class QShowEvent;
class QSpinBox;
class WidgetColorLayerPick;

class DialogMaterialProp : public DialogMaterialWidth {
    Q_OBJECT
public:
    explicit DialogMaterialProp(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The width (clamped to 1 .. 100) and the anti-aliasing flag, which is kept as
    // given: the dialog shows no control for it.
    void SetMatProp(int width, bool antialias);
    int GetWidth() const;
    bool GetAA() const { return m_antialias; }
    // The picker's colour; before the dialog was shown, the stored one.
    zelk::TBpp32 GetColor() const;
    // Loaded into the picker when the dialog is shown.
    void SetColor(zelk::TBpp32 colour);

    WidgetColorLayerPick* m_picker = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    zelk::TBpp32 m_colour = zelk::MakeBpp32(0xFF000000u);
    bool m_loaded = false;
    bool m_antialias = false;
};
