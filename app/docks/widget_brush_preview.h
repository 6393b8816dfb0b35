// The brush preview dock: on the left the current brush's full and minimum size as
// discs at the active canvas's zoom, on the right a sample stroke drawn with the
// brush. A press resets the brush's size to its saved size.
//
// The sample stroke is drawn from a copy of the record (drawing sets the record's size
// for the sample), so the record a stroke reads is never written. The copy itself is
// not taken while the brush thread works: the stroke is drawn once it is idle again.
#pragma once

#include "app/docks/dock_panel.h"
#include "zelk/core/image.h"
#include "zelk/core/image_view.h"

class WidgetBrushPreview : public DockPanel {
public:
    // Longest side of the size field and of the stroke picture.
    static constexpr int MAX_PART = 512;
    // How often a stroke put off by the brush thread is tried again.
    static constexpr int RETRY_MS = 50;

    explicit WidgetBrushPreview(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Redraws the sample stroke for the current brush (no repaint); while the brush
    // thread works, later, with a repaint.
    void UpdateBrush();
    // Rebuilds the panel picture from the size field and the stroke, and repaints.
    void UpdateView();
    void UpdateAll()
    {
        UpdateBrush();
        UpdateView();
    }

    const zelk::CImageView& Picture() const { return m_picture; }
    const zelk::CImageView& SizeField() const { return m_sizeField; }
    const zelk::CImage32& StrokePicture() const { return m_stroke; }
    // The outer disc's radius UpdateView used last; 0 before.
    double OuterRadius() const { return m_outerRadius; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void DrawSizeField();

    zelk::CImageView m_picture;
    zelk::CImageView m_sizeField;
    zelk::CImage32 m_stroke;
    bool m_retrying = false;
    double m_outerRadius = 0.0;
};
