// Rotate-zoom blit of one 32-bit image into another, by inverse mapping: every
// destination pixel of a rectangle looks up its source position and takes the
// nearest source pixel or a bilinear mix of the four around it. The canvas view
// shows the document image turned and zoomed with it.
//
// Data contract: 0xAARRGGBB pixels (straight alpha) on both sides. Positions are the
// 16.16 mapping of rot_zoom_map.h. With inv = 1 / scale, (fx, fy) the factor pair (1, 1 when
// null), W x H the whole destination and W / 2, H / 2 integer halves:
//   step along x  (ux, vx) = 65536 * fx * inv * (cos a, sin a)
//   step along y  (uy, vy) = 65536 * inv * (cos(a + pi/2), sin(a + pi/2))
//   origin u0 = 65536 * (cx + inv * (cos a * (-W/2 * fx) - sin a * (-H/2 * fy)))
//          v0 = 65536 * (cy + inv * ((-H/2 * fy) * cos a + (-W/2 * fx) * sin a))
// each truncated toward zero, and destination pixel (X, Y) reads
//   u = u0 + X * ux + Y * uy + ux / 2 + uy / 2,  v likewise,
// so the lookup is taken at the pixel's centre; a row adds (ux, vx) per pixel.
// fy only moves the origin: it is the view's horizontal stretch that the steps carry.
// The source point (cx, cy) that the destination's centre shows may lie between whole
// pixels: a picture placed on whole source pixels still lands where its mapping says.
//
// Nearest: source pixel (u >> 16, v >> 16) is copied when inside; the destination
// pixel is left alone otherwise. Smooth: u' = u - 0.5 px, (i, j) = (u' >> 16, v' >> 16);
// a 2 x 2 block not wholly inside writes 0; four equal pixels are copied as they are;
// else with 8-bit fractions f, g the weights are
//   w00 = (256 - f)(255 - g) >> 8, w10 = (f + 1)(255 - g) >> 8, w01 = (256 - f) g >> 8,
//   w11 = 255 - w00 - w10 - w01
// and each colour channel is (sum p * w + 510) >> 8 with alpha 255 (the view is opaque).
//
// A destination row that runs more across the source's rows than along them (a turn
// nearer a quarter than not) is filled in square blocks, so that the source rows it
// reads stay few and near; other rows are filled whole. Each pixel's position is the
// exact sum above, whatever the order. At one source pixel per destination pixel,
// unturned and unmirrored, nearest copies whole runs of rows.
//
// Positions are kept in 64 bits, so an extreme zoom steps past the source instead of
// wrapping around onto it; inside the 16.16 range the results are those of 32-bit
// arithmetic. A scale of 0 or a non-finite mapping draws nothing.
#pragma once

#include "zelk/core/cpu_features.h"
#include "zelk/core/image.h"
#include "zelk/core/rect.h"

namespace zelk {

// The rectangle (x, y, width, height) of the destination; a negative width or
// height reaches left of x, resp. above y. Clipped to the destination.
void BltRotZoom32(CImage32* dst, const CImage32* src, double angle, double scale, bool smooth,
                  const CVector2<double>* factor, int x, int y, int width, int height, double cx, double cy);
// The whole destination.
void BltRotZoom32(CImage32* dst, const CImage32* src, double angle, double scale, bool smooth,
                  const CVector2<double>* factor, double cx, double cy);

// The same result from NMaxThread() workers, each filling one band of rows of the
// normalised, clipped rectangle with the one mapping prepared on the calling thread.
// The source is only read; the destination rows of different bands are disjoint.
void BltRotZoom32MT(CImage32* dst, const CImage32* src, double angle, double scale, bool smooth,
                    const CVector2<double>* factor, int x, int y, int width, int height, double cx,
                    double cy);
void BltRotZoom32MT(CImage32* dst, const CImage32* src, double angle, double scale, bool smooth,
                    const CVector2<double>* factor, double cx, double cy);

// The destination pixels whose lookup, nearest or smooth, can read a pixel of source
// rectangle r in the blit of the whole destination with these arguments: a bound
// with pixels to spare, clipped to the destination; null when no pixel can.
NRECT BltRotZoom32Reach(const CImage32* dst, double angle, double scale, const CVector2<double>* factor,
                        double cx, double cy, const NRECT& r);

namespace detail {
// BltRotZoom32 with the bilinear walk of the given level (not above DetectedCpuLevel());
// every level gives the scalar level's pixels.
void BltRotZoom32AtLevel(TCpuLevel level, CImage32* dst, const CImage32* src, double angle, double scale,
                         bool smooth, const CVector2<double>* factor, int x, int y, int width, int height,
                         double cx, double cy);
} // namespace detail

} // namespace zelk
