// Drawing a plain 32-bit image turned and zoomed into a view image, as the rotate
// dialog shows a layer's preview over a checkerboard. The member of the rotate-zoom
// family (rot_zoom_tiled.h) for a plain source and a view destination.
//
// Data contract: 0xAARRGGBB straight-alpha pixels on both sides. With c, s the cosine
// and sine of angle, k = 1 / zoom, (sx, sy) the scale ((1, 1) when null), W x H the
// whole view and W / 2, H / 2 integer halves:
//   per pixel to the right the source position steps (c sx k, s sx k), each truncated
//   to 16.16 once;
//   centre cx' = cx + 0.5 + c ox - s oy, cy' = cy + 0.5 + s ox + c oy;
//   row yy starts at X = c B - s A + cx', Y = s B + c A + cy' (16.16, truncated) with
//   A = (yy - H / 2) sy k, B = (left - W / 2) sx k.
// Sampling: filter 0 the pixel (X >> 16, Y >> 16), 1 bilinear (PixelGetAA), 2 bicubic
// (PixelGetBC without wrap); outside the source the nearest and bilinear samples are 0.
// Any other filter draws nothing. A sample of 0 leaves the pixel alone; any other is
// laid over it by destination alpha at full opacity (CImage32::PixelSetDA). The
// rectangle (x, y, w, h), a negative w or h reaching left of x, resp. above y, is
// clipped to the view. After each row the callback, when given, hears the row's
// index within the rectangle; its answer is ignored.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_view.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

namespace zelk {

template <class TDst, class TSrc>
void BltRotZoomTiled(TDst* dst, const TSrc* src, double angle, double zoom, TPixelGetFilter filter,
                     const CVector2<double>* scale, int x, int y, int w, int h, double cx, double cy,
                     double ox, double oy, TProgressCallback callback);

template <>
void BltRotZoomTiled<CImageView, CImage32>(CImageView* dst, const CImage32* src, double angle, double zoom,
                                           TPixelGetFilter filter, const CVector2<double>* scale, int x,
                                           int y, int w, int h, double cx, double cy, double ox, double oy,
                                           TProgressCallback callback);

} // namespace zelk
