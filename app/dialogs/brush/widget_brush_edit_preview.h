// The brush editor's preview strips and its pressure page.
//
// WidgetBrushEditPreview renders the sample stroke of a whole brush (previewIndex
// -1) or of one stroke of a unified brush (0, 1, 2) when its owner asks for it, and
// paints the last rendering with a frame: the stroke preview of the stroke shown on
// the unified options page gets a two-pixel highlight frame, every other one a faint
// black line. Painting never renders.
//
// GUI thread only.
#pragma once

#include "zelk/core/image_view.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class WidgetBrushGamma;

namespace zelk {
class CBrushInfo;
}

class WidgetBrushEditPreview : public QWidget {
public:
    // The render image's size in interface units; the strip below it stays background.
    static constexpr int IMAGE_W = 350;
    static constexpr int IMAGE_H = 100;
    static constexpr int HINT_H = 120;

    explicit WidgetBrushEditPreview(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Renders the sample into the render image and repaints.
    void updateBrushPreview(zelk::CBrushInfo* brush);
    // The two halves of it, so that an owner can render several strips at once: the
    // sample alone, drawn from a private copy of the brush (safe on any thread, one
    // strip per thread), then on the GUI thread the label, the repaint and the log
    // line (start is the NTick of the render's start).
    void RenderSample(const zelk::CBrushInfo& brush);
    void FinishRender(const zelk::CBrushInfo& brush, uint64_t start);
    // The label of a stroke preview: "Stroke n" and the merge mode's name.
    static QString StrokeLabel(int stroke, int merge);

    int previewIndex = -1;
    // Set by the owner: the stroke shown on the unified options page, and what a
    // click on a stroke preview does. Without them no stroke is current and a click
    // does nothing.
    std::function<int()> m_currentStroke;
    std::function<void(int stroke)> m_strokeClicked;

    const zelk::CImageView& RenderImage() const { return m_render; }
    // The render image with its frame into the display image, as painting shows it.
    void ComposeDisplay();
    const zelk::CImageView& DisplayImage() const { return m_display; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    zelk::CImageView m_render;
    zelk::CImageView m_display;
};

// The "Pen Pressure Correction" page: the pressure-curve editor over a stretch.
class WidgetBrushEditPressure : public QWidget {
public:
    explicit WidgetBrushEditPressure(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    WidgetBrushGamma* gamma = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
};
