// The layer-colour picker of the property dialogs, writing nowhere by itself: every
// colour picked (press, drag, release) goes to the owner's handler, which previews
// it on the layer the dialog was opened for, or only keeps it (the material dialog).
// A resize reloads the dialog's own colour, not the current layer's.
#pragma once

#include "app/shell/widget_color_picker.h"
#include "zelk/core/pixel.h"

#include <functional>

class WidgetColorLayerPick : public WidgetColorLayer {
public:
    explicit WidgetColorLayerPick(QWidget* parent = nullptr);

    // Loads colour into the picker and repaints.
    void Load(zelk::TBpp32 colour);
    zelk::TBpp32 Colour() const { return m_palette.GetColor(); }

    // Each picked colour; may be empty.
    std::function<void(zelk::TBpp32)> m_onPick;
    // After the release of a pick; may be empty.
    std::function<void()> m_onRelease;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Picked();
};
