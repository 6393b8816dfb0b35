// The post-processing page: the stroke post-process of the edited brush (pressure
// multipliers, forced fade in and out, ink pools) and three presets. The page writes
// nothing by itself: the editor's apply calls setPP, loading calls getPP. Each user
// change asks for that apply: a slider's drag at its release, any other slider step
// (keys, the wheel) at once.
//
// Sliders stand for fractions v / 100. They are loaded rounded, and a slider still at
// untouched since the load writes the loaded fraction back, so a load and an apply change
// nothing.
//
// GUI thread only.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace zelk {
class CStrokePP;
}

class WidgetBrushEditPP : public QWidget {
    Q_OBJECT
public:
    enum TSlider : int {
        StylusMul = 0,
        FingerMul,
        FadeIn,
        FadeOut,
        InkInLen,
        InkOutLen,
        InkInAdd,
        InkOutAdd,
        SliderCount
    };

    explicit WidgetBrushEditPP(QWidget* parent);

    QSize sizeHint() const override;

    void getPP(const zelk::CStrokePP& pp, bool allowed);
    // Writes the page into pp; a value pp keeps other than the page's is shown back.
    void setPP(zelk::CStrokePP& pp);
    void enableDisable();
    void updateCaption();
    static void initSlider(QSlider* slider);

    QCheckBox* m_check = nullptr;
    QComboBox* m_comboPreset = nullptr;
    QSlider* m_slider[SliderCount] = {};
    QLabel* m_caption[SliderCount] = {};
    QComboBox* m_comboFade = nullptr;
    QComboBox* m_comboInk = nullptr;

public slots:
    void onSlider(int value);
    void onSliderReleased();
    void onClick(bool checked);
    void onCombo(int index);
    void onComboPreset(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The fraction a slider stands for: the loaded one until the slider moved.
    double Fraction(int slider) const;
    // Shows kept on the slider, untouched, where it differs from the slider's fraction.
    void showKept(int slider, double kept);

    bool m_updating = false;
    bool m_loading = false;
    bool m_presetting = false;
    double m_loaded[SliderCount] = {};
    bool m_touched[SliderCount] = {};
};
