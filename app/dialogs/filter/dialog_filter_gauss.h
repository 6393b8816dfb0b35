// The two blur-based filters: the Gaussian blur and the unsharp mask. Their radius
// slider (0..200) runs through a piecewise-linear scale so that its first 40 percent
// covers the small radii; the preview waits until the controls have rested 501 ms
// and follows the preview box.
#pragma once

#include "app/dialogs/filter/filter_dialog_frame.h"
#include "zelk/core/linear_mapper.h"

#include <QString>

class QLabel;
class QSlider;
class QVBoxLayout;

// What the two dialogs share: the radius row and its scale, the preview box.
class DialogFilterRadius : public FilterDialogFrame {
    Q_OBJECT
public:
    static constexpr int SLIDER_MAX = 200;
    static constexpr int SETTLE_MS = 501;
    static constexpr int TIMER_MS = 100;

    double radiusValue() const;
    QSlider* RadiusSlider() const { return m_radius; }
    QLabel* RadiusCaption() const { return m_radiusCaption; }

    void UpdateChild() override;
    virtual void updateCaption();

    QSize sizeHint() const override;

protected:
    // at85 and at100: the radius at 85 % and at the end of the slider.
    DialogFilterRadius(WidgetCanvas* canvas, NFilterDialogPos pos, double at85, double at100,
                       QWidget* parent);
    // The radius row, starting at the last position once the dialog was shown, else at
    // the position of the wanted radius, which then becomes the last one.
    void BuildRadiusRow(const QString& label, int& last, double wanted, bool shownBefore);
    void FinishBuild(const QString& previewLabel);

    virtual void Preview(zelk::HeronCanvas* canvas) = 0;
    // Stores the controls' values in the class's statics.
    virtual void Remember() = 0;
    bool SettleAllowed() const override { return PreviewOn(); }
    void AfterShow() override { UpdateChild(); }

    QVBoxLayout* m_box = nullptr;
    QSlider* m_radius = nullptr;
    QLabel* m_radiusCaption = nullptr;
    zelk::CLinearMapper m_table;

protected slots:
    void onValueChange(int);
};

class DialogFilterGauss : public DialogFilterRadius {
    Q_OBJECT
public:
    explicit DialogFilterGauss(WidgetCanvas* canvas, QWidget* parent = nullptr);

    double gaussValue() const { return radiusValue(); }
    bool Filter() override;
    static QString Str(int id);

    static bool gPosInit;
    static int gPosX, gPosY;
    static int gLastValue;

protected:
    void Preview(zelk::HeronCanvas* canvas) override;
    void Remember() override;
};

class DialogFilterUnsharpMask : public DialogFilterRadius {
    Q_OBJECT
public:
    explicit DialogFilterUnsharpMask(WidgetCanvas* canvas, QWidget* parent = nullptr);

    int amountValue() const;
    QSlider* AmountSlider() const { return m_amount; }
    QLabel* AmountCaption() const { return m_amountCaption; }
    bool Filter() override;
    void updateCaption() override;
    static QString Str(int id);

    static bool gPosInit;
    static int gPosX, gPosY;
    static int gLastValue;
    static int gLastAmount;

protected:
    void Preview(zelk::HeronCanvas* canvas) override;
    void Remember() override;

private:
    QSlider* m_amount = nullptr;
    QLabel* m_amountCaption = nullptr;
};
