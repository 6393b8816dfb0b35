// The motion blur dialog: a round direction control with a needle, a small picture
// of the current layer blurred with the current settings, the intensity (distance in
// pixels) and a Preview box for the canvas. No timer: the canvas and the picture
// follow a released slider or needle and the box.
#pragma once

#include "app/dialogs/filter/filter_dialog_frame.h"

#include <QImage>
#include <QWidget>

class QCheckBox;
class QLabel;
class QSlider;
class DialogFilterMotionBlur;

// The dialog under construction or shown; cleared by its destructor.
extern DialogFilterMotionBlur* g_motionBlurDialog;

// The direction: radians in screen coordinates, 0 to the right, clockwise positive.
class WidgetImageDir : public QWidget {
    Q_OBJECT

public:
    explicit WidgetImageDir(QWidget* parent);
    double Angle() const { return m_angle; }
    QSize sizeHint() const override { return m_image.size(); }

signals:
    // A drag ended (the release position does not change the angle).
    void released();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void updateImage();
    void updateDir(QMouseEvent* e);

    QImage m_image;
    double m_angle = 0;
    bool m_dragging = false;
};

class WidgetMotionBlurPreview : public QWidget {
    Q_OBJECT

public:
    explicit WidgetMotionBlurPreview(QWidget* parent);
    QSize sizeHint() const override { return m_size; }
    // Rebuilds the picture when distance, angle or the canvas differ from the last
    // build; a canvas without a usable layer keeps the old picture.
    void updateImage(zelk::HeronCanvas* canvas, double distance, double angle);
    const QImage& Image() const { return m_image; }
    int BuildCount() const { return m_builds; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSize m_size;
    QImage m_image;
    int m_builds = 0;
    bool m_built = false;
    zelk::HeronCanvas* m_canvas = nullptr;
    double m_distance = 0;
    double m_angle = 0;
};

class DialogFilterMotionBlur : public FilterDialogFrame {
    Q_OBJECT

public:
    static bool gPosInit;
    static int gPosX;
    static int gPosY;
    // The last intensity, pixels at full scale.
    static int gPx;

    DialogFilterMotionBlur(WidgetCanvas* canvas, QWidget* parent);
    ~DialogFilterMotionBlur() override;

    bool Filter() override;
    void UpdateChild() override;
    QSize sizeHint() const override;
    static QString Str(int id);
    // Brings the small picture up to the current settings.
    void updatePreview();

    WidgetImageDir* Direction() const { return m_dir; }
    WidgetMotionBlurPreview* Picture() const { return m_picture; }
    QSlider* Intensity() const { return m_slider; }
    QLabel* IntensityCaption() const { return m_value; }
    QCheckBox* Preview() const { return m_preview; }

protected:
    void AfterShow() override;

private slots:
    void onSliderPx(int value);
    void onSliderRelease();
    void onCheckPreview(bool);
    void onDirReleased();

private:
    void updateControl();

    WidgetImageDir* m_dir = nullptr;
    WidgetMotionBlurPreview* m_picture = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_value = nullptr;
    QCheckBox* m_preview = nullptr;
};
