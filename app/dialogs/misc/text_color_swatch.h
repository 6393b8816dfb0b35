// The text dialog's colour swatch: a small square showing a colour that lives
// elsewhere (the text colour, an edge colour), framed in red. A click of any button
// asks the colour dialog for a new one; an accepted colour is written through the
// bound pointer, the open text dialog applies it at its next preview tick and is
// repainted, so that every swatch of it shows its colour.
#pragma once

#include "zelk/core/image_view.h"
#include "zelk/core/pixel.h"

#include <QWidget>

class WidgetTextColor : public QWidget {
public:
    explicit WidgetTextColor(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The colour shown and edited; null shows no colour and edits nothing.
    zelk::TBpp32* m_color = nullptr;

    const zelk::CImageView& Image() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void Redraw();

    zelk::CImageView m_image;
};
