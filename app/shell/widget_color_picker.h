// The Qt hosts of the engine's colour picker model: the widget forwards size, paint
// and pointer input to the model, which lays itself out, hit-tests and draws, and then
// writes the picked colour where it belongs. Also the colour swatch that opens the
// system colour dialog. Changes are reported through plain function pointers.
#pragma once

#include "zelk/core/image_view.h"
#include "zelk/panel/color_palette.h"

#include <QWidget>

class WidgetCanvas;

// The shared forwarding of the three picker hosts.
class WidgetColorPaletteHost : public QWidget {
public:
    explicit WidgetColorPaletteHost(QWidget* parent);
    QSize sizeHint() const override;
    zelk::CColorPalette& Palette() { return m_palette; }

protected:
    void ForwardPress(QMouseEvent* e);
    void ForwardMove(QMouseEvent* e);
    // Answers whether a drag was under way before the model cleared it.
    bool ForwardRelease();
    void ForwardResize();
    // Redraws the model's image over the widget's window colour.
    void RedrawModel();
    bool Dragging() const { return m_palette.DraggingSquare() || m_palette.DraggingHue(); }

    zelk::CColorPalette m_palette;
};

// The colour dock's picker; edits the current drawing colour.
class WidgetColorPicker : public WidgetColorPaletteHost {
public:
    explicit WidgetColorPicker(QWidget* parent = nullptr);
    void SetType(int type);
    void OnSpoit();
    void UpdateView();
    void OnResize();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void WriteColor();
};

// The background-colour dialog's picker; edits one document's background colour.
class WidgetColorBG : public WidgetColorPaletteHost {
public:
    explicit WidgetColorBG(WidgetCanvas* canvas, QWidget* parent = nullptr);
    void UpdateView();
    void OnSpoit();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    WidgetCanvas* m_canvas = nullptr;
};

// The layer and material property dialogs' picker; edits the current layer's colour.
class WidgetColorLayer : public WidgetColorPaletteHost {
public:
    explicit WidgetColorLayer(QWidget* parent = nullptr);
    void UpdateView();
    void OnSpoit();
    void SetCallback(void (*callback)()) { m_callback = callback; }

    void (*m_callback)() = nullptr;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void WriteLayerColor();
};

// A colour swatch; a click opens the system colour dialog.
class WidgetColorSelector : public QWidget {
public:
    explicit WidgetColorSelector(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    bool m_enabled = false;
    unsigned m_color = 0xff000000u;
    void (*m_callback)(unsigned colour, void* user) = nullptr;
    void* m_user = nullptr;
    // The modal colour run, replaceable by tests: answers whether a colour was
    // accepted and then leaves it in colour.
    static bool (*s_runDialog)(unsigned* colour);

    const zelk::CImageView& Image() const { return m_image; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Redraw();
    zelk::CImageView m_image;
};
