// The swirl: inside the ellipse inscribed in a tiled image each pixel is sampled
// from a point turned further about the centre, by the full angle at the centre and
// by nothing at the rim; pixels on or outside the rim stay.
//
// With a = W / 2, b = H / 2 and (dx, dy) = (x - a, y - b): theta = Atan3(dy, dx),
// R(theta) = a b / sqrt(b^2 cos^2 theta + a^2 sin^2 theta), rho = |(dx, dy)|. For
// rho < R: theta' = theta + (1 - rho / R) angle, rho' = R(theta') rho / R, and the
// value is the bilinear sample (PixelGetAA) at int((cos theta' rho' + a) x 65536),
// int((sin theta' rho' + b) x 65536). A positive angle samples toward increasing
// angles, clockwise on screen (y down), so the content turns counter-clockwise.
// 8-bit images follow the same law with the 8-bit sampler.
//
// The filter context is accepted and not consulted: the whole image is swirled
// whatever the selection. Runs on the calling thread.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/filter/filter_info.h"

namespace zelk {

// In place: the image is copied first, since samples come from anywhere inside the
// ellipse, and every pixel is rewritten.
void FilterSwirl(CFilterInfo* info, CImageTile<CImage32>& image, double angle);
void FilterSwirl(CFilterInfo* info, CImageTile<CImage8>& image, double angle);
// src swirled into dst; dst pixels outside src are not written, and a dst tile
// without pixels of its own is made only where a value differs from its flat value.
void FilterSwirl(CFilterInfo* info, CImageTile<CImage32>& src, CImageTile<CImage32>& dst,
                 double angle);
void FilterSwirl(CFilterInfo* info, CImageTile<CImage8>& src, CImageTile<CImage8>& dst,
                 double angle);

} // namespace zelk
