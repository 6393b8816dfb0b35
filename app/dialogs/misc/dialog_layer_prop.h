// The properties of one layer: name, draft flag, the layer colour of 1- and 8-bit
// layers, the screen tone of 8-bit layers, the edge effect of 32-bit layers and the
// frame count of a top-level layer in an animation. Colour and effect edits preview
// live through the handlers the opener gives, which act on the layer the dialog was
// opened for; the rest is read back by the opener on OK.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/pixel.h"

#include <QDialog>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QHideEvent;
class QLabel;
class QLineEdit;
class QShowEvent;
class QSpinBox;
class WidgetColorLayerPick;
class WidgetTrackbarStep;

// Which rows the layer has.
struct NLayerPropRows {
    // 1- and 8-bit layers.
    bool colour = false;
    // 8-bit layers.
    bool halftone = false;
    // 32-bit layers.
    bool effect = false;
    // A top-level layer of a document in animation mode.
    bool frames = false;
};

// The live previews; each may be empty.
struct NLayerPropPreview {
    std::function<void(zelk::TBpp32 colour)> colour;
    std::function<void(int type)> effect;
    std::function<void(int pixels)> wcPixel;
};

class DialogLayerProp : public QDialog {
    Q_OBJECT
public:
    DialogLayerProp(const zelk::CImage32& preview, const NLayerPropRows& rows, NLayerPropPreview live,
                    QWidget* parent = nullptr);
    ~DialogLayerProp() override;
    QSize sizeHint() const override;

    // Kind 0 unchecks the box; 1 circle, 2 horizontal, 3 vertical lines.
    void setHalftone(int type, int lines);
    // The effect kind and the layer's stored edge width (1 .. 10).
    void setEffect(int type, int wcPixel);
    // The layer's own colour, shown in the colour row when there is one.
    void InitColor(zelk::TBpp32 colour);

    // The picker's colour; without a colour row the layer's own colour.
    zelk::TBpp32 ForeColor() const;
    int HalftoneType() const;
    int HalftoneLine() const;
    int EffectType() const;
    int EffectWcPixel() const;

    // The edits' and the picker's live colour handling.
    void onEditR(const QString& text);
    void onEditG(const QString& text);
    void onEditB(const QString& text);
    void afterEditRGB(zelk::TBpp32 colour);
    void onComboEffect();
    void onCheckHalftone(bool);
    void updateWcPxControl();
    void updateHalftoneControl();
    // The edge-width bar pressed or dragged, and released.
    void effectPxMove();
    void effectPxRelease();

    QLineEdit* m_name = nullptr;
    QCheckBox* m_draft = nullptr;
    QLineEdit* m_r = nullptr;
    QLineEdit* m_g = nullptr;
    QLineEdit* m_b = nullptr;
    WidgetColorLayerPick* m_picker = nullptr;
    QCheckBox* m_halftone = nullptr;
    QComboBox* m_halftoneType = nullptr;
    QComboBox* m_halftoneLine = nullptr;
    QLabel* m_halftoneLabel = nullptr;
    QComboBox* m_effect = nullptr;
    WidgetTrackbarStep* m_wcBar = nullptr;
    QLabel* m_wcLabel = nullptr;
    QSpinBox* m_frames = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void BuildColourRow(QBoxLayout* box);
    void BuildHalftoneRows(QBoxLayout* box);
    void BuildEffectRows(QBoxLayout* box);
    void EditChannel(const QString& text, int shift);
    // The picked colour's bytes into the edits (without previewing again).
    void ShowRGB(zelk::TBpp32 colour);

    NLayerPropPreview m_live;
    zelk::TBpp32 m_colour = zelk::MakeBpp32(0xFF000000u);
    int m_wcPixel = 1;
};

// The dialog shown; the edge-width bar's plain callbacks reach it through this, and
// it is cleared when that dialog goes.
extern DialogLayerProp* gDialogLayerProp;
void gEffectPxMove();
void gEffectPxRelease();
