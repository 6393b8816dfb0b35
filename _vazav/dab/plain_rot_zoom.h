// Rotate-zoom of a plain image into a plain image of the same type (8 or 32 bit):
// the rotated, scaled brush tip drawn into a particle image. Every destination
// pixel of the rectangle is overwritten, nothing is blended.
//
// Mapping, with W x H the whole destination, W/2 and H/2 integer halves, c = 1 /
// scale, (sx, sy) the per-axis factors (1, 1 without them), a the angle:
//   u = srcCx + 0.5 + offX cos a - offY sin a + cos a c sx (X - W/2) - sin a c sy (Y - H/2)
//   v = srcCy + 0.5 + offX sin a + offY cos a + sin a c sx (X - W/2) + cos a c sy (Y - H/2)
// in 16.16 fixed point: the position of destination pixel (0, 0) and the steps per
// pixel and per row are each truncated once, and pixel (X, Y) reads
// origin + X step + Y row step. Any part of the rectangle, a band of the parallel
// form included, so reads exactly what the whole would.
//
// Filters: 0 nearest, the source pixel (u >> 16, v >> 16), the destination pixel
// left alone where that lies outside the source; 1 bilinear (PixelGetAA) and
// 2 bicubic (PixelGetBC) at (u, v), 0 outside. A scale of 0 or a non-finite mapping
// draws nothing.
#pragma once

#include "zelk/blend/pixel_sample.h"
#include "zelk/core/clip.h"
#include "zelk/core/image.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"
#include "zelk/core/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zelk {

namespace rot_zoom_detail {

struct NMapping {
    int64_t u0 = 0, v0 = 0;   // destination pixel (0, 0)
    int64_t ux = 0, vx = 0;   // per pixel
    int64_t uy = 0, vy = 0;   // per row
};

// False when the mapping does not fit the fixed-point range.
inline bool Fixed(double v, int64_t* out)
{
    const double f = v * 65536.0;
    if (!(f > -9.0e15 && f < 9.0e15)) return false;
    *out = int64_t(f);
    return true;
}

inline bool Mapping(int width, int height, double angle, double scale, const CVector2<double>* factor,
                    double srcCx, double srcCy, double offX, double offY, NMapping* m)
{
    const double c = 1.0 / scale;
    const double fx = factor ? factor->x : 1.0, fy = factor ? factor->y : 1.0;
    const double cs = std::cos(angle), sn = std::sin(angle);
    const double hx = double(width / 2), hy = double(height / 2);
    const double ux = cs * c * fx, vx = sn * c * fx;
    const double uy = -sn * c * fy, vy = cs * c * fy;
    const double u0 = srcCx + 0.5 + offX * cs - offY * sn - ux * hx - uy * hy;
    const double v0 = srcCy + 0.5 + offX * sn + offY * cs - vx * hx - vy * hy;
    return Fixed(u0, &m->u0) && Fixed(v0, &m->v0) && Fixed(ux, &m->ux) && Fixed(vx, &m->vx) &&
           Fixed(uy, &m->uy) && Fixed(vy, &m->vy);
}

inline bool Fits(int64_t p) { return p >= INT32_MIN && p <= INT32_MAX; }

template <class I>
void Rows(I* dst, const I* src, const NMapping& m, int filter, const TClipFillInfo& r)
{
    using P = typename I::PixelType;
    const int sw = src->Width(), sh = src->Height();
    for (int Y = r.y; Y < r.y + r.height; ++Y) {
        int64_t u = m.u0 + int64_t(r.x) * m.ux + int64_t(Y) * m.uy;
        int64_t v = m.v0 + int64_t(r.x) * m.vx + int64_t(Y) * m.vy;
        P* row = dst->PixelAddress(0, Y);
        if (!row) continue;
        for (int X = r.x; X < r.x + r.width; ++X, u += m.ux, v += m.vx) {
            if (filter == 1 || filter == 2) {
                P out{};
                if (Fits(u) && Fits(v)) {
                    if (filter == 1) PixelGetAA(src, int(u), int(v), out);
                    else PixelGetBC(src, int(u), int(v), out, false);
                }
                row[X] = out;
            } else {
                const int64_t sx = u >> 16, sy = v >> 16;
                if (sx >= 0 && sy >= 0 && sx < sw && sy < sh) row[X] = src->PixelGet(int(sx), int(sy));
            }
        }
    }
}

// The rectangle made positive and clipped to the destination; false when empty.
template <class I>
bool Area(const I* dst, int x, int y, int width, int height, TClipFillInfo* r)
{
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    *r = TClipFillInfo{x, y, width, height};
    const TClipSize size{dst->Width(), dst->Height()};
    return ClipFillInfo(&size, r) && r->width > 0 && r->height > 0;
}

} // namespace rot_zoom_detail

template <class I>
void BltRotZoom(I* dst, const I* src, double angle, double scale, TPixelGetFilter filter,
                const CVector2<double>* scaleXY, int x, int y, int width, int height, double srcCx,
                double srcCy, double offX, double offY)
{
    using namespace rot_zoom_detail;
    if (!dst || !src || scale == 0.0) return;
    TClipFillInfo r;
    if (!Area(dst, x, y, width, height, &r)) return;
    NMapping m;
    if (!Mapping(dst->Width(), dst->Height(), angle, scale, scaleXY, srcCx, srcCy, offX, offY, &m)) return;
    Rows(dst, src, m, filter, r);
}

// The worker of BltRotZoomMT: one band of rows per item.
template <class I>
class CBltRotZoomThread {
public:
    struct Param {
        I* dst = nullptr;
        const I* src = nullptr;
        int band = 0;  // rows per band (for information)
        int index = 0; // band number (for information)
        double angle = 0.0;
        double scale = 1.0;
        TPixelGetFilter filter = 0;
        const CVector2<double>* scaleXY = nullptr;
        int x = 0, y = 0, width = 0, height = 0; // the band
        double srcCx = 0.0, srcCy = 0.0, offX = 0.0, offY = 0.0;
    };
    static void Func(void* item)
    {
        int thread, threads, id;
        const Param* p = static_cast<const Param*>(GetParallelFuncParam(item, thread, threads, id));
        BltRotZoom(p->dst, p->src, p->angle, p->scale, p->filter, p->scaleXY, p->x, p->y, p->width,
                   p->height, p->srcCx, p->srcCy, p->offX, p->offY);
    }
};

// The same result in bands of at least 128 rows on the worker pool; a rectangle
// under 256 rows runs on the calling thread.
template <class I>
void BltRotZoomMT(I* dst, const I* src, double angle, double scale, TPixelGetFilter filter,
                  const CVector2<double>* scaleXY, int x, int y, int width, int height, double srcCx,
                  double srcCy, double offX, double offY)
{
    using Worker = CBltRotZoomThread<I>;
    if (!dst || !src || scale == 0.0) return;
    TClipFillInfo r;
    if (!rot_zoom_detail::Area(dst, x, y, width, height, &r)) return;
    const int bands = std::min(std::max(1, r.height / 128), NMaxThread());
    if (bands <= 1) {
        BltRotZoom(dst, src, angle, scale, filter, scaleXY, r.x, r.y, r.width, r.height, srcCx, srcCy,
                   offX, offY);
        return;
    }
    const int bandHeight = (bands + r.height - 1) / bands;
    std::vector<typename Worker::Param> items;
    items.reserve(size_t(bands));
    for (int i = 0; i < bands; ++i) {
        const int top = r.y + i * bandHeight;
        const int rows = std::min(bandHeight, r.y + r.height - top);
        if (rows <= 0) break;
        typename Worker::Param p;
        p.dst = dst;
        p.src = src;
        p.band = bandHeight;
        p.index = i;
        p.angle = angle;
        p.scale = scale;
        p.filter = filter;
        p.scaleXY = scaleXY;
        p.x = r.x;
        p.y = top;
        p.width = r.width;
        p.height = rows;
        p.srcCx = srcCx;
        p.srcCy = srcCy;
        p.offX = offX;
        p.offY = offY;
        items.push_back(p);
    }
    NRun<Worker>(items);
}

} // namespace zelk
