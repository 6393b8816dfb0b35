// Rotate-zoom of a plain image into a plain image of the same type (8 or 32 bit):
// the rotated, scaled brush tip drawn into a particle image. Every destination
// pixel of the rectangle is overwritten, nothing is blended.
//
// Mapping, with W x H the whole destination, W/2 and H/2 integer halves, c = 1 /
// scale, (sx, sy) the per-axis factors (1, 1 without them), a the angle:
//   u = srcCx + 0.5 + offX cos a - offY sin a + cos a c sx (X - W/2) - sin a c sy (Y - H/2)
//   v = srcCy + 0.5 + offX sin a + offY cos a + sin a c sx (X - W/2) + cos a c sy (Y - H/2)
// in the 16.16 mapping of rot_zoom_map.h: the position of destination pixel (0, 0)
// and the steps per pixel and per row are each truncated once, and pixel (X, Y) reads
// origin + X step + Y row step. Any part of the rectangle, a band of the parallel
// form included, so reads exactly what the whole would.
//
// Filters: 0 nearest, the source pixel (u >> 16, v >> 16), the destination pixel
// left alone where that lies outside the source; 1 bilinear (PixelGetAA) and
// 2 bicubic (PixelGetBC) at (u, v), 0 outside. A scale of 0 or a non-finite mapping
// draws nothing.
#pragma once

#include "zelk/blend/blt_worker.h"
#include "zelk/blend/pixel_sample.h"
#include "zelk/blend/rot_zoom_map.h"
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

// False when the mapping does not fit the fixed-point range.
inline bool Mapping(int width, int height, double angle, double scale, const CVector2<double>* factor,
                    double srcCx, double srcCy, double offX, double offY, NRotZoomMap* m)
{
    constexpr double limit = 9.0e15;
    const double c = 1.0 / scale;
    const double fx = factor ? factor->x : 1.0, fy = factor ? factor->y : 1.0;
    const double cs = std::cos(angle), sn = std::sin(angle);
    const double hx = double(width / 2), hy = double(height / 2);
    const double ux = cs * c * fx, vx = sn * c * fx;
    const double uy = -sn * c * fy, vy = cs * c * fy;
    double cu = 0, cv = 0;
    TurnedCentre(cs, sn, srcCx, srcCy, offX, offY, &cu, &cv);
    const double u0 = cu - ux * hx - uy * hy;
    const double v0 = cv - vx * hx - vy * hy;
    return ToFixed16(u0, limit, &m->u0) && ToFixed16(v0, limit, &m->v0) &&
           ToFixed16(ux, limit, &m->ux) && ToFixed16(vx, limit, &m->vx) &&
           ToFixed16(uy, limit, &m->uy) && ToFixed16(vy, limit, &m->vy);
}

inline bool Fits(int64_t p) { return p >= INT32_MIN && p <= INT32_MAX; }

template <class I>
void Rows(I* dst, const I* src, const NRotZoomMap& m, int filter, const TClipFillInfo& r)
{
    using P = typename I::PixelType;
    const int sw = src->Width(), sh = src->Height();
    for (int Y = r.y; Y < r.y + r.height; ++Y) {
        int64_t u = m.U(r.x, Y);
        int64_t v = m.V(r.x, Y);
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

// The clipped rectangle and the mapping of one blit; false when nothing is drawn.
template <class I>
bool Prepare(const I* dst, const I* src, double angle, double scale, const CVector2<double>* factor,
             int x, int y, int width, int height, double srcCx, double srcCy, double offX,
             double offY, TClipFillInfo* r, NRotZoomMap* m)
{
    if (!dst || !src || scale == 0.0) return false;
    if (!RotZoomArea(dst->Width(), dst->Height(), x, y, width, height, r)) return false;
    return Mapping(dst->Width(), dst->Height(), angle, scale, factor, srcCx, srcCy, offX, offY, m);
}

} // namespace rot_zoom_detail

template <class I>
void BltRotZoom(I* dst, const I* src, double angle, double scale, TPixelGetFilter filter,
                const CVector2<double>* scaleXY, int x, int y, int width, int height, double srcCx,
                double srcCy, double offX, double offY)
{
    TClipFillInfo r;
    NRotZoomMap m;
    if (!rot_zoom_detail::Prepare(dst, src, angle, scale, scaleXY, x, y, width, height, srcCx, srcCy,
                                  offX, offY, &r, &m))
        return;
    rot_zoom_detail::Rows(dst, src, m, filter, r);
}

// The worker of BltRotZoomMT: one band of rows of the one mapping per item.
template <class I>
class CBltRotZoomThread : public CBltWorker<CBltRotZoomThread<I>> {
public:
    struct Param {
        I* dst = nullptr;
        const I* src = nullptr;
        NRotZoomMap map;
        TPixelGetFilter filter = 0;
        TClipFillInfo band{};
    };
    static void Execute(const Param* p, int)
    {
        rot_zoom_detail::Rows(p->dst, p->src, p->map, p->filter, p->band);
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
    TClipFillInfo r;
    NRotZoomMap m;
    if (!rot_zoom_detail::Prepare(dst, src, angle, scale, scaleXY, x, y, width, height, srcCx, srcCy,
                                  offX, offY, &r, &m))
        return;
    const int bands = std::min(std::max(1, r.height / 128), NMaxThread());
    if (bands <= 1) {
        rot_zoom_detail::Rows(dst, src, m, filter, r);
        return;
    }
    const int bandHeight = (bands + r.height - 1) / bands;
    std::vector<typename Worker::Param> items;
    items.reserve(size_t(bands));
    for (int top = r.y; top < r.y + r.height; top += bandHeight) {
        const int rows = std::min(bandHeight, r.y + r.height - top);
        items.push_back(typename Worker::Param{dst, src, m, filter, TClipFillInfo{r.x, top, r.width, rows}});
    }
    NRun<Worker>(items);
}

} // namespace zelk
