// Where a pixel lies on a multi-stop gradient: its 16-bit table position for the
// linear, radial and conic shapes with the three spreads, and the anti-aliased
// colour of a pixel from a colour table (grad_map.h).
//
// Positions (x, y in the target's pixels; (x0, y0) start, (x1, y1) end, R the length):
//   linear  w = trunc((x cos a + y sin a - x0 cos a - y0 sin a) / R x 65535), a the drag's angle
//   radial  w = trunc(sqrt((x - x0)^2 + (y - y0)^2) x 65535 / R), linear in the distance
//   conic   w = trunc(alpha x 65535 / 2 pi), alpha the angle about the start from the
//           drag's direction in 0 .. 2 pi, growing clockwise on screen (y down)
// then the spread: pad clamps to 0 .. 65535, repeat takes w AND 65535, reflect folds
// |w| back at every odd period. Any other shape is position 0.
//
// The anti-aliased colour compares the table colours at the pixel's four corners; when
// they agree to 16 units per channel (summed over the three differences from the first
// corner, in the table's channel unit) the corner's colour is taken, else the
// alpha-weighted mean of a 10 x 10 grid of samples at (x + i / 10, y + j / 10).
#pragma once

#include "zelk/core/pixel.h"
#include "zelk/effect/grad_map.h"

#include <cstdint>

namespace zelk {

// The precomputed geometry of one gradient drawing.
struct CGradMapIterator {
    double startX = 0, startY = 0, endX = 0, endY = 0;
    // position fraction = x perColumn + y perRow + constant: 0 at the start, 1 at the end.
    double perColumn = 0, perRow = 0, constant = 0;
    double length2 = 0, length = 0, inverse = 0;
    // Radians, -pi .. pi.
    double angle = 0;

    // False for a zero-length gradient.
    bool Set(const CGradParam& param);
};

// The table position 0 .. 65535 of integer pixel (x, y) and of the point (x, y).
int GetGradMapValue(const CGradParam& param, const CGradMapIterator& it, int x, int y);
int GetGradMapValueF(const CGradParam& param, const CGradMapIterator& it, double x, double y);
// GetGradMapValue of the n pixels (x .. x + n - 1, y), into out.
void GetGradMapValues(const CGradParam& param, const CGradMapIterator& it, int x, int y, int n, uint16_t* out);

// The spread applied to a raw position.
int GradMapSpread(TGradSpread spread, int64_t w);

template <class T>
T GetGradMapColorAA(const CGradParam& param, const CGradMapIterator& it, const CGradMap<T>& table, int x, int y);

} // namespace zelk
