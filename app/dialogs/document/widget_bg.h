// The background swatch of the new-canvas dialog's standard page: the left half of the
// widget shows the background choice, a checkerboard for a transparent background or
// the colour filled, inside a dark one-pixel frame. A click asks for a colour.
#pragma once

#include "zelk/core/pixel.h"

#include <QImage>
#include <QWidget>

#include <functional>

class WidgetBG : public QWidget {
    Q_OBJECT
public:
    // Asks the user for a background colour starting from colour; true with colour
    // replaced when the user accepted one. The background-colour dialog installs it.
    using TColorAsk = std::function<bool(zelk::TBpp32& colour)>;
    // Returns the previous asker.
    static TColorAsk SetColorAsk(TColorAsk ask);

    explicit WidgetBG(QWidget* parent = nullptr);

    // mode 0 transparent (checkerboard), 1 colour.
    void init(int mode, zelk::TBpp32 colour);
    int Mode() const { return m_mode; }
    void SetMode(int mode);
    zelk::TBpp32 Color() const { return m_color; }
    void updateView();
    const QImage& Image() const { return m_image; }

signals:
    // A colour was accepted through a click.
    void colorChosen();

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QImage m_image;
    int m_mode = 0;
    zelk::TBpp32 m_color = zelk::MakeBpp32(0xFFFFFFFFu);
};
