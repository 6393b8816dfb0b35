// What the shape selections need of the canvas: the view's turn, so that a
// rectangle or an ellipse is drawn the way the user sees it, and the closed polygon
// and lasso handed to them.
#pragma once

namespace zelk {

class CVazavEvent;

// Installs the view's turn for the shape selections; safe from any thread and
// idempotent.
void InstallSelectViewRotation();
// The context's finished polygons and lassos of the selection tools select.
void InstallSelectPolygonEdits(CVazavEvent& event);

} // namespace zelk
