// Four effect dialogs: mosaic (square cells, previewed at once), noise (strength and
// kind, previewed once the controls have rested 501 ms), swirl (a twist by an angle,
// previewed at its opening only) and wave (no filter behind it).
#pragma once

#include "app/dialogs/filter/filter_dialog_frame.h"

#include <QString>

class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

class DialogMosaic : public FilterDialogFrame {
    Q_OBJECT
public:
    explicit DialogMosaic(WidgetCanvas* canvas, QWidget* parent = nullptr);

    QSpinBox* SizeBox() const { return m_size; }
    void UpdateChild() override;
    bool Filter() override;
    static QString Str(int id);

    static bool gPosInit;
    static int gPosX, gPosY;
    static int gValue;

protected:
    void AfterShow() override { UpdateChild(); }
    // The size is remembered when the dialog closes, by OK or Cancel alike.
    void hideEvent(QHideEvent* e) override;

private slots:
    void onSpinChange(int);

private:
    QSpinBox* m_size = nullptr;
    // Whole cells inside a selection.
    int m_mode = 1;
};

class DialogFilterNoise : public FilterDialogFrame {
    Q_OBJECT
public:
    static constexpr int SETTLE_MS = 501;
    static constexpr int TIMER_MS = 100;

    explicit DialogFilterNoise(WidgetCanvas* canvas, QWidget* parent = nullptr);

    QSlider* StrengthSlider() const { return m_slider; }
    QLabel* Caption() const { return m_caption; }
    QComboBox* TypeBox() const { return m_type; }
    // The strength the engine receives, in (0, 1].
    double Strength() const;
    void UpdateChild() override;
    void updateCaption();
    bool Filter() override;
    static QString Str(int id);
    QSize sizeHint() const override;

    static bool gPosInit;
    static int gPosX, gPosY;
    static int gLastValue;

protected:
    void AfterShow() override { UpdateChild(); }

private slots:
    void onValueChange(int);
    void onCombo(int);

private:
    QSlider* m_slider = nullptr;
    QLabel* m_caption = nullptr;
    QComboBox* m_type = nullptr;
};

class DialogFilterSwirl : public FilterDialogFrame {
    Q_OBJECT
public:
    explicit DialogFilterSwirl(WidgetCanvas* canvas, QWidget* parent = nullptr);

    QSlider* AngleSlider() const { return m_slider; }
    QLabel* Caption() const { return m_caption; }
    // The preview of the slider's angle; the dialog renders it when shown only.
    void UpdateChild() override;
    void updateCaption();
    bool Filter() override;
    static QString Str(int id);
    QSize sizeHint() const override;

    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void AfterShow() override { UpdateChild(); }

private slots:
    void onSliderMoved(int);
    void onSliderReleased();

private:
    QSlider* m_slider = nullptr;
    QLabel* m_caption = nullptr;
};

class DialogFilterWave : public FilterDialogFrame {
    Q_OBJECT
public:
    explicit DialogFilterWave(WidgetCanvas* canvas, QWidget* parent = nullptr);

    // Redraws the whole canvas view.
    void UpdateChild() override;
    void updateCaption() {}
    // Applies nothing: no wave filter exists behind the dialog.
    bool Filter() override { return false; }
    static QString Str(int id);
    QSize sizeHint() const override;

    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void AfterShow() override { UpdateChild(); }
};
