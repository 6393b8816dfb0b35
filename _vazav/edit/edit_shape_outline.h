// The shape outline: a point sequence drawn as one stroke of the current brush onto
// the current layer's pixels, as a hand stroke would draw it, recorded as one undo
// step "Brush (Shape)". It serves the brush tool's line, polyline, polygon,
// rectangle, ellipse and curve modes and the tracing of the curve guide.
//
// Two points are drawn at full pressure (coinciding ones as a single stroke point).
// More points are taken as they are or, with curve, replaced by the Catmull-Rom curve
// through them; with fade and n points, f = trunc(0.4 n) > 0, point i gets pressure
// i / f below f, (n - 1 - i) / f above n - f, else 1. Drawn on 64-, 32-, 16-, 8- and
// 1-bit layers (the 16-bit density as a hand stroke draws it), always into the
// pixels, limited by the selection. Refused, recording nothing, while the lock flag
// is held, with fewer than two points, without brush settings, and on a hidden or
// locked layer or one without pixels.
//
// The stroke set-up that a shape stroke shares with hand strokes (the brush engine's
// tool settings, the update information, the density bookkeeping) lives on the
// canvas floor, which installs it as NShapeStrokeService; without it the action
// draws nothing.
#pragma once

#include "zelk/core/geometry.h"

#include <vector>

namespace zelk {

class CBrushStroke;
class CVazavBrush;
class CVazavBrushUpdateInfo;
class CVazavEditContext;

struct NShapeStrokeService {
    // Sets the engine (canvas with the view's rotation and zoom, tool settings) and
    // the update information for the current brush and tools, and begins the stroke's density bookkeeping; false when the brush may not draw
    // here (nothing is drawn, the step is still recorded, end still runs).
    bool (*begin)(CVazavEditContext& event, CVazavBrush& engine, CVazavBrushUpdateInfo& info) = nullptr;
    // Ends the density bookkeeping begun by begin.
    void (*end)(CVazavEditContext& event) = nullptr;
};

void SetShapeStrokeService(const NShapeStrokeService& service);

// The stroke pressures of n points (see above).
std::vector<double> ShapeStrokePressures(int n, bool fade);

void EventFillBrush(CVazavEditContext& event, const std::vector<CVector2<double>>& points, bool fade, bool curve);

// A diagnostic plot of the curve EventFillBrush draws: on a 32-bit layer every point
// of the Catmull-Rom curve through the points sets its pixel (layer coordinates,
// truncated) to opaque black, straight into the tiles and ignoring the selection; no
// undo step. Refused while the lock flag is held or with fewer than two points.
void EventFillBrush_Debug(CVazavEditContext& event, const std::vector<CVector2<double>>& points);

} // namespace zelk
