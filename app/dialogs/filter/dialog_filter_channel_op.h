// The two dialogs that rearrange the channels of colour layers: the channel operation
// (each output channel chosen from a source, previewed at once on every choice) and the
// chromatic aberration (red and blue moved against each other, previewed once the
// offsets have rested 51 ms).
#pragma once

#include "app/dialogs/filter/filter_dialog_frame.h"

#include <QString>

class QComboBox;
class QLabel;
class QSlider;

class DialogFilterChannelOp : public FilterDialogFrame {
    Q_OBJECT
public:
    explicit DialogFilterChannelOp(WidgetCanvas* canvas, QWidget* parent = nullptr);

    void setA(int code);
    void setR(int code);
    void setG(int code);
    void setB(int code);
    // Channel 0 alpha, 1 red, 2 green, 3 blue.
    QComboBox* Source(int channel) const { return m_source[channel]; }
    QComboBox* Preset() const { return m_preset; }

    void UpdateChild() override;
    bool Filter() override;
    static QString Str(int id);
    QSize sizeHint() const override;

    static bool gPosInit;
    static int gPosX, gPosY;
    static int gIndexA, gIndexR, gIndexG, gIndexB;

protected:
    void AfterShow() override { UpdateChild(); }

private slots:
    void onComboChanged(int);
    void onComboPreset(int index);
    void onReset(bool);

private:
    void Set(int channel, int code);

    QComboBox* m_source[4] = {};
    QComboBox* m_preset = nullptr;
};

class DialogFilterChromaticAbe : public FilterDialogFrame {
    Q_OBJECT
public:
    static constexpr int SETTLE_MS = 51;
    static constexpr int TIMER_MS = 100;

    explicit DialogFilterChromaticAbe(WidgetCanvas* canvas, QWidget* parent = nullptr);

    QSlider* SliderX() const { return m_x; }
    QSlider* SliderY() const { return m_y; }
    QLabel* CaptionX() const { return m_xCaption; }
    QLabel* CaptionY() const { return m_yCaption; }

    void UpdateChild() override;
    void UpdateCaption();
    // Applies nothing (no step) while both offsets are 0.
    bool Filter() override;
    static QString Str(int id);
    QSize sizeHint() const override;

    static bool gPosInit;
    static int gPosX, gPosY;
    static int gX, gY;

protected:
    void AfterShow() override;

private slots:
    void onValueChange(int);

private:
    QSlider* m_x = nullptr;
    QSlider* m_y = nullptr;
    QLabel* m_xCaption = nullptr;
    QLabel* m_yCaption = nullptr;
};
