// The 16.16 fixed-point mapping of the rotate-zoom blits (the view's 32-bit blit, the
// plain dab blit and the tiled blit): every destination pixel of a rectangle looks up
// its source position by inverse mapping.
//
// Data contract: destination pixel (X, Y) reads the source position
//   u = u0 + X ux + Y uy,  v = v0 + X vx + Y vy
// in 16.16 fixed point, kept in 64 bits so that an extreme zoom steps past the source
// instead of wrapping around onto it; a row adds (ux, vx) per pixel. Each of the six
// terms is a double truncated toward zero once, so any part of a rectangle (a band of
// a parallel form) reads exactly what the whole would. What the terms are made of is
// each blit's own contract, stated in its header.
#pragma once

#include "zelk/core/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zelk {

struct NRotZoomMap {
    int64_t u0 = 0, v0 = 0; // destination pixel (0, 0)
    int64_t ux = 0, vx = 0; // per pixel
    int64_t uy = 0, vy = 0; // per row

    int64_t U(int64_t X, int64_t Y) const { return u0 + X * ux + Y * uy; }
    int64_t V(int64_t X, int64_t Y) const { return v0 + X * vx + Y * vy; }
};

// v in 16.16, truncated toward zero; false, *out untouched, unless |v| in 16.16 lies
// below limit (so never for a value that is not a number).
inline bool ToFixed16(double v, double limit, int64_t* out)
{
    const double f = v * 65536.0;
    if (!(std::fabs(f) < limit)) return false;
    *out = int64_t(f);
    return true;
}

// v in 16.16 saturated into an int: a position that far out lies outside every
// source. Not a number gives INT32_MIN.
inline int ToFixed16Saturated(double v)
{
    int64_t f = 0;
    if (ToFixed16(v, 2147483648.0, &f)) return int(f);
    return v > 0 ? INT32_MAX : INT32_MIN;
}

// The source position the destination centre shows in the dab and tiled blits: the
// source point (cx, cy) moved by the offset (ox, oy) turned by the angle (cosine c,
// sine s), half a pixel on, so that truncating a position picks the pixel it lies in.
inline void TurnedCentre(double c, double s, double cx, double cy, double ox, double oy, double* u,
                         double* v)
{
    *u = cx + 0.5 + ox * c - oy * s;
    *v = cy + 0.5 + ox * s + oy * c;
}

// The rectangle (x, y, width, height) of a width x height destination, a negative
// width or height reaching left of x, resp. above y, clipped to the destination in
// 64 bits; false when nothing is left.
inline bool RotZoomArea(int dstWidth, int dstHeight, int x, int y, int width, int height,
                        TClipFillInfo* area)
{
    int64_t x0 = x, y0 = y, w = width, h = height;
    if (w < 0) {
        x0 += w;
        w = -w;
    }
    if (h < 0) {
        y0 += h;
        h = -h;
    }
    const int64_t left = std::max<int64_t>(x0, 0), top = std::max<int64_t>(y0, 0);
    const int64_t right = std::min<int64_t>(x0 + w, dstWidth);
    const int64_t bottom = std::min<int64_t>(y0 + h, dstHeight);
    if (right <= left || bottom <= top) return false;
    *area = TClipFillInfo{int(left), int(top), int(right - left), int(bottom - top)};
    return true;
}

} // namespace zelk
