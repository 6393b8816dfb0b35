// The texture page of a brush that is not unified: its texture lives in the first
// stroke of the brush's unified part. The page writes the texture file, operation and
// random offset there itself and then asks the host to apply; the effect bar's value
// is stored by the editor's caption refresh (storeEffect).
//
// GUI thread only.
#pragma once

#include "app/shell/track_bar_widgets.h"

#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

namespace zelk {
class CBrushInfo;
}

class WidgetBrushEditTexture : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBrushEditTexture(QWidget* parent);

    QSize sizeHint() const override;

    // Refills the texture combo and its file list from the host's texture folder.
    void initTextureCombo();
    // Loads the controls from the brush's first stroke, as the editor does for a
    // brush that is not unified, then updateControl.
    void getTexture(const zelk::CBrushInfo& brush);
    // The effect bar into the first stroke's texture effect and the caption. A bar
    // still at its loaded value keeps the loaded effect.
    void storeEffect(zelk::CBrushInfo& brush);
    void updateControl();

    static QString Str(int id);

    QComboBox* m_comboTexture = nullptr;
    std::vector<QString> m_textureFiles;
    QComboBox* m_comboOp = nullptr;
    WidgetTrackbarSimple2* m_effectBar = nullptr;
    QLabel* m_effectLabel = nullptr;
    QCheckBox* m_checkRandom = nullptr;

public slots:
    void onComboTexture(int index);
    void onComboOp(int index);
    void onCheckRandom(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_loadedEffect = -1.0;
    double m_loadedBar = -1.0;
};

// The effect bar's release: the host applies.
void gBrushEditTextureEffectUp();
