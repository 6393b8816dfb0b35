// The Japanese pattern fill: one of nineteen repeating patterns in two colours at a
// chosen size and angle, picked from a list or from a strip of thumbnails, previewed
// on the canvas (the sliders once they have rested 501 ms, everything else at once).
#pragma once

#include "app/dialogs/filter/filter_dialog_frame.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/image_view.h"
#include "zelk/core/pixel.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollBar;
class QSlider;

// The strip of the nineteen pattern thumbnails, one cell each, the chosen cell framed.
class WidgetWagara : public QWidget {
    Q_OBJECT
public:
    explicit WidgetWagara(QWidget* parent = nullptr);

    // The cell side.
    static int Height();
    void Generate();
    const zelk::CImageView& Strip() const { return m_strip; }
    QScrollBar* ScrollBar() const { return m_scroll; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private slots:
    void onScroll(int);

private:
    zelk::CImageView m_strip;
    zelk::CImageView m_view;
    QScrollBar* m_scroll = nullptr;
};

class DialogFilterWagara : public FilterDialogFrame {
    Q_OBJECT
public:
    static constexpr int SETTLE_MS = 501;
    static constexpr int TIMER_MS = 100;
    static constexpr int TYPE_COUNT = 19;

    explicit DialogFilterWagara(WidgetCanvas* canvas, QWidget* parent = nullptr);
    ~DialogFilterWagara() override;

    // One repeat unit of pattern type at size into out, the ground 0 when transparent;
    // an unknown type leaves out empty.
    static void Generate(zelk::CImageTile<zelk::CImage32, 128>& out, int type, int size, zelk::TBpp32 fg,
                         zelk::TBpp32 bg, int density, bool transparent);
    static bool densityEnabled(int type) { return type == 9; }

    void Select(int type);
    void UpdateChild() override;
    bool Filter() override;
    double getAngle() const;
    void updateCaption();
    static QString Str(int id);
    QSize sizeHint() const override;

    QComboBox* TypeBox() const { return m_type; }
    WidgetWagara* Strip() const { return m_strip; }
    QSlider* SizeSlider() const { return m_size; }
    QSlider* AngleSlider() const { return m_rot; }
    QSlider* DensitySlider() const { return m_density; }
    QLabel* DensityLabel() const { return m_densityLabel; }
    QLabel* DensityValue() const { return m_densityValue; }
    QLabel* SizeValue() const { return m_sizeValue; }
    QLabel* AngleValue() const { return m_rotValue; }
    QCheckBox* TransparentBox() const { return m_transparent; }
    zelk::TBpp32 PatternColor() const { return m_fg; }
    zelk::TBpp32 GroundColor() const { return m_bg; }

    static bool gPosInit;
    static int gPosX, gPosY;
    static int gIndex, gSize, gRot, gDensity;

protected:
    // The colours of the opening: the current main and background colours.
    void AfterShow() override;

private slots:
    void onComboType(int i);
    void onSizeChange(int v);
    void onRotChange(int v);
    void onDensityChange(int v);
    void onCheckTransparent(bool);
    void onButtonExchange(bool);
    void onButtonRandom(bool);

private:
    void Changed();
    void Pattern(zelk::CImageTile<zelk::CImage32, 128>& out) const;

    QComboBox* m_type = nullptr;
    WidgetWagara* m_strip = nullptr;
    QSlider* m_size = nullptr;
    QSlider* m_rot = nullptr;
    QSlider* m_density = nullptr;
    QLabel* m_sizeValue = nullptr;
    QLabel* m_rotValue = nullptr;
    QLabel* m_densityLabel = nullptr;
    QLabel* m_densityValue = nullptr;
    QCheckBox* m_transparent = nullptr;
    zelk::TBpp32 m_fg = zelk::MakeBpp32(0xFF000000u);
    zelk::TBpp32 m_bg = zelk::MakeBpp32(0xFFFFFFFFu);
};

// The dialog under construction or shown, which the thumbnail strip tells of a click.
extern DialogFilterWagara* gDialogFilterWagara;
