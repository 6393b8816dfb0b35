// The dot pen's grid: where a point goes so that the dot of n whole pixels drawn there
// is the n x n block around the pixel the point is on (that pixel's centre for odd n,
// the nearer pixel corner for even n). Every way the dot pen draws (a click, a drag,
// a straight line, a shape) puts its points here, so their dots are the same pixels.
#pragma once

#include "_vazav/brush/stroke_point.h"

namespace zelk {

class CBrushInfo;

// The dot size of the dot pen's grid for a brush; 0 for a brush of another type.
int DotGridSize(const CBrushInfo* brush);

// One coordinate (image pixels) on the grid of dots n pixels wide.
double DotGridCoord(int n, double v);

void SnapToDotGrid(int n, CStrokePoint& p);

// Where a brush's clicked shape point goes on one axis: the dot pen's grid (dot > 0),
// else the centre of the pixel the point is on.
double BrushPointCoord(int dot, double v);

} // namespace zelk
