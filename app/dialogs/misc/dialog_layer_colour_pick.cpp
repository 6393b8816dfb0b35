/*
 * Passes mouse input to the base colour widget and reports the resulting palette colour to the
 * owner on press, drag and release.
 */
#include "app/dialogs/misc/dialog_layer_colour_pick.h"

WidgetColorLayerPick::WidgetColorLayerPick(QWidget* parent) : WidgetColorLayer(parent) {}

void WidgetColorLayerPick::Load(zelk::TBpp32 colour)
{
    m_palette.OnSpoit(colour);
    repaint();
}

void WidgetColorLayerPick::Picked()
{
    if (m_onPick) m_onPick(m_palette.GetColor());
}

void WidgetColorLayerPick::mousePressEvent(QMouseEvent* e)
{
    ForwardPress(e);
    // A press beside the square and the hue bar picks nothing.
    if (Dragging()) Picked();
}

void WidgetColorLayerPick::mouseMoveEvent(QMouseEvent* e)
{
    // Moves without a drag only hover.
    const bool dragging = Dragging();
    // The drag state is read before this call, so the move is judged by the state it arrived in.
    ForwardMove(e);
    if (dragging) Picked();
}

void WidgetColorLayerPick::mouseReleaseEvent(QMouseEvent*)
{
    if (!ForwardRelease()) return;
    Picked();
    if (m_onRelease) m_onRelease();
}

void WidgetColorLayerPick::resizeEvent(QResizeEvent*)
{
    // Read before ForwardResize, so the colour held until now is the one loaded again.
    const zelk::TBpp32 colour = m_palette.GetColor();
    ForwardResize();
    if (m_palette.Touched()) Load(colour);
}
