// Straight-line snapping for the line, gradient and frame-division tools: the
// end of a segment is turned onto the nearest multiple of 45 degrees, as seen on
// screen, when the segment lies within 5 degrees of it; its length is kept.
#pragma once

namespace zelk {

class CVazavView;

// A segment in client (window) pixels.
void SnapStraightClient(double x0, double y0, double& x1, double& y1);
// A segment in image pixels, snapped as the window shows it (turned, mirrored);
// the start is left as it is.
void SnapStraightImage(CVazavView* view, double x0, double y0, double& x1, double& y1);
// Snaps when shift is held (gradient tool).
void ShiftSnap(bool shift, CVazavView* view, double x0, double y0, double& x1, double& y1);
// Snaps unless shift is held (frame-division tool); the snapped end is
// truncated toward zero.
void NoShiftSnap(bool shift, CVazavView* view, int x0, int y0, int& x1, int& y1);

} // namespace zelk
