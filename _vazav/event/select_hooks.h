// What the shape selections need of the canvas: the closed polygon and lasso
// handed to them.
#pragma once

namespace zelk {

class CVazavEvent;

// The context's finished polygons and lassos of the selection tools select.
void InstallSelectPolygonEdits(CVazavEvent& event);

} // namespace zelk
