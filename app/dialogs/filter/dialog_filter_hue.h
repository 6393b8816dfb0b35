// Hue, saturation and brightness: three sliders (hue -180..180, the other two
// 0..200 around 100) that preview once they have rested for 51 ms. They start
// neutral at every opening.
#pragma once

#include "app/dialogs/filter/filter_dialog_frame.h"

class QLabel;
class QSlider;

class DialogFilterHue : public FilterDialogFrame {
    Q_OBJECT

public:
    static bool gPosInit;
    static int gPosX, gPosY;

    DialogFilterHue(WidgetCanvas* canvas, QWidget* parent);

    bool Filter() override;
    void UpdateChild() override;
    QSize sizeHint() const override;
    QString Str(int id) const;
    // v - 100 with "+" before it when positive.
    static QString labelStr(int v);
    // The hue slider as an angle 0..359.
    int hueValue() const;

    QSlider* HueSlider() const { return m_hue; }
    QSlider* SSlider() const { return m_s; }
    QSlider* VSlider() const { return m_v; }
    QLabel* HueLabel() const { return m_hueLabel; }
    QLabel* SLabel() const { return m_sLabel; }
    QLabel* VLabel() const { return m_vLabel; }

private slots:
    void onHueChange(int v);
    void onSChange(int v);
    void onVChange(int v);

private:
    QSlider* m_hue = nullptr;
    QSlider* m_s = nullptr;
    QSlider* m_v = nullptr;
    QLabel* m_hueLabel = nullptr;
    QLabel* m_sLabel = nullptr;
    QLabel* m_vLabel = nullptr;
};
