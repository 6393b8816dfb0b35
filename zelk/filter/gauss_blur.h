// Gaussian and box blur of tiled images of 64, 32, 16 or 8 bits, limited to the
// context's rectangle and selection.
//
// Colour pixels (unpremultiplied) average each colour channel weighted by the
// pixel's alpha, so transparent pixels add no colour, and average alpha plainly;
// single-channel pixels average plainly. Only pixels inside the clamped rectangle
// are read and written. With a selection the blurred copy goes back through
// MergeWithMask; without one it replaces the rectangle.
//
// Gaussian of sigma s: n = int(3s) taps each side, weights int(exp(-i^2 / 2s^2) * 64);
// taps outside the rectangle take no part. Box of half width r: three passes of
// width 2r + 1 across, then three down.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <vector>

namespace zelk {

struct CFilterInfo;

// The weights w[0 .. n] of sigma; n = int(3 sigma).
std::vector<int> GaussTable(double sigma, int& n);

// int(radius) (at least 1) up to 8: the Gaussian of sigma radius; above, the box
// blur of that half width.
template <class T>
void GaussBlurBox(CFilterInfo* info, CImageTile<T>& image, double radius);
template <class T>
void GaussBlur(CFilterInfo* info, CImageTile<T>& image, double sigma);

} // namespace zelk
