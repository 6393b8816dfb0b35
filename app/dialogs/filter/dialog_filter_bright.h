// Brightness and contrast: two sliders of -100..100 that preview once they have
// rested for 51 ms, and a "Preview" box. Both start at 0 at every opening.
#pragma once

#include "app/dialogs/filter/filter_dialog_frame.h"

class QLabel;
class QSlider;

class DialogFilterBright : public FilterDialogFrame {
    Q_OBJECT

public:
    static bool gPosInit;
    static int gPosX, gPosY;

    DialogFilterBright(WidgetCanvas* canvas, QWidget* parent);

    bool Filter() override;
    void UpdateChild() override;
    QSize sizeHint() const override;
    QString Str(int id) const;
    // v with "+" before it when positive.
    static QString labelStr(int v);

    QSlider* BrightSlider() const { return m_bright; }
    QSlider* ContrastSlider() const { return m_contrast; }
    QLabel* BrightLabel() const { return m_brightLabel; }
    QLabel* ContrastLabel() const { return m_contrastLabel; }

private slots:
    void onBrightChange(int v);
    void onContrastChange(int v);

private:
    QSlider* m_bright = nullptr;
    QSlider* m_contrast = nullptr;
    QLabel* m_brightLabel = nullptr;
    QLabel* m_contrastLabel = nullptr;
};
