// The colour balance: three two-sided sliders push the selected colour layers toward
// red or cyan, green or magenta, blue or yellow. The sliders start at 0 at every
// opening; the preview waits until they have rested 401 ms.
#pragma once

#include "app/dialogs/filter/filter_dialog_frame.h"
#include "zelk/filter/hue_filters.h"

#include <QString>

class QLabel;
class QSlider;

class DialogFilterColorBalance : public FilterDialogFrame {
    Q_OBJECT
public:
    static constexpr int SETTLE_MS = 401;
    static constexpr int TIMER_MS = 100;

    explicit DialogFilterColorBalance(WidgetCanvas* canvas, QWidget* parent = nullptr);

    // Slider 0 red/cyan, 1 green/magenta, 2 blue/yellow.
    QSlider* Slider(int k) const { return m_slider[k]; }
    QLabel* ValueLabel(int k) const { return m_value[k]; }
    // The record of the three slider values.
    zelk::TColorBalance Balance() const;
    // The record of three slider values: a positive value pulls toward the colour on
    // the right, a negative one toward the colour on the left.
    static zelk::TColorBalance BalanceOf(int redCyan, int greenMagenta, int blueYellow);

    void UpdateChild() override;
    bool Filter() override;
    static QString Str(int id);
    QSize sizeHint() const override;

    static bool gPosInit;
    static int gPosX, gPosY;

private slots:
    void onSlider1Change(int v);
    void onSlider2Change(int v);
    void onSlider3Change(int v);
    void onReset(bool);

private:
    void Changed(int k, int v);

    QSlider* m_slider[3] = {};
    QLabel* m_left[3] = {};
    QLabel* m_right[3] = {};
    QLabel* m_value[3] = {};
};
