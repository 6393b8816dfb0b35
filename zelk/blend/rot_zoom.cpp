#include "zelk/blend/rot_zoom.h"

#include "zelk/core/runner.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelk {

namespace {

// Beyond this a 16.16 value is more than 2^30 source pixels away; with at most
// 32760 steps per row and per column the sums stay far inside 64 bits.
constexpr double kFixedLimit = 70368744177664.0; // 2^46

// The clipped rectangle and the fixed-point mapping of one blit.
struct NRotZoomMap {
    int x = 0, y = 0, width = 0, height = 0;
    int64_t u0 = 0, v0 = 0;
    int64_t ux = 0, vx = 0, uy = 0, vy = 0;
    // The mapping leaves the 16.16 range: every pixel lies outside the source.
    bool outside = false;
};

bool ToFixed(double d, int64_t* out, bool* outside)
{
    if (!std::isfinite(d)) return false;
    if (std::fabs(d) > kFixedLimit) {
        *outside = true;
        return true;
    }
    *out = int64_t(d);
    return true;
}

// False when nothing is drawn: a scale of 0, nothing left after clipping, or a
// mapping that is not a number.
bool Prepare(const CImage32* dst, double angle, double scale, const CVector2<double>* factor,
             int x, int y, int width, int height, int cx, int cy, NRotZoomMap* m)
{
    if (scale == 0 || !dst) return false;
    int64_t x0 = x, y0 = y, w = width, h = height;
    if (w < 0) { x0 += w; w = -w; }
    if (h < 0) { y0 += h; h = -h; }
    const int64_t left = std::max<int64_t>(x0, 0), top = std::max<int64_t>(y0, 0);
    const int64_t right = std::min<int64_t>(x0 + w, dst->Width());
    const int64_t bottom = std::min<int64_t>(y0 + h, dst->Height());
    if (right <= left || bottom <= top) return false;
    m->x = int(left);
    m->y = int(top);
    m->width = int(right - left);
    m->height = int(bottom - top);

    const double fx = factor ? factor->x : 1.0, fy = factor ? factor->y : 1.0;
    const double inv = 1.0 / scale;
    const double c = std::cos(angle), s = std::sin(angle);
    const double c2 = std::cos(angle + M_PI / 2), s2 = std::sin(angle + M_PI / 2);
    const double hw = -(dst->Width() / 2) * fx, hh = -(dst->Height() / 2) * fy;
    bool outside = false;
    const bool finite = ToFixed(65536.0 * fx * inv * c, &m->ux, &outside) &&
                        ToFixed(65536.0 * fx * inv * s, &m->vx, &outside) &&
                        ToFixed(65536.0 * inv * c2, &m->uy, &outside) &&
                        ToFixed(65536.0 * inv * s2, &m->vy, &outside) &&
                        ToFixed(65536.0 * (cx + inv * (c * hw - s * hh)), &m->u0, &outside) &&
                        ToFixed(65536.0 * (cy + inv * (hh * c + hw * s)), &m->v0, &outside);
    m->outside = outside;
    return finite;
}

// Source rows: straight from the block, or through the image's own row lookup.
struct NBlockRows {
    const TBpp32* base;
    ptrdiff_t stride;
    const TBpp32* Row(int64_t j) const { return base + ptrdiff_t(j) * stride; }
};
struct NImageRows {
    const CImage32* image;
    const TBpp32* Row(int64_t j) const { return image->PixelAddressNC(0, int(j)); }
};

// Blue and red (or green and alpha, shifted down) side by side in 16-bit lanes: with
// weights adding up to 255 a lane's sum stays below 65536 even with the 510.
inline uint32_t MixLanes(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t w00,
                         uint32_t w10, uint32_t w01, uint32_t w11)
{
    constexpr uint32_t lanes = 0x00FF00FFu;
    const uint32_t sum = (a & lanes) * w00 + (b & lanes) * w10 + (c & lanes) * w01 +
                         (d & lanes) * w11 + 0x01FE01FEu;
    return (sum >> 8) & lanes;
}

template <bool SMOOTH, class Rows>
void FillRows(CImage32* dst, const Rows& rows, int sw, int sh, const NRotZoomMap& m, int first,
              int last)
{
    for (int Y = first; Y < last; ++Y) {
        TBpp32* out = dst->PixelAddress(m.x, Y);
        if (!out) continue;
        int64_t u = m.u0 + int64_t(m.x) * m.ux + int64_t(Y) * m.uy + m.ux / 2 + m.uy / 2;
        int64_t v = m.v0 + int64_t(m.x) * m.vx + int64_t(Y) * m.vy + m.vx / 2 + m.vy / 2;
        for (int k = 0; k < m.width; ++k, u += m.ux, v += m.vx) {
            if (!SMOOTH) {
                const int64_t i = u >> 16, j = v >> 16;
                if (uint64_t(i) < uint64_t(sw) && uint64_t(j) < uint64_t(sh)) out[k] = rows.Row(j)[i];
                continue;
            }
            const int64_t su = u - 32768, sv = v - 32768;
            const int64_t i = su >> 16, j = sv >> 16;
            if (i < 0 || j < 0 || i >= sw - 1 || j >= sh - 1) {
                out[k].argb = 0;
                continue;
            }
            const TBpp32* r0 = rows.Row(j) + i;
            const TBpp32* r1 = rows.Row(j + 1) + i;
            const TBpp32 p00 = r0[0], p10 = r0[1], p01 = r1[0], p11 = r1[1];
            if (p00 == p10 && p00 == p01 && p00 == p11) {
                out[k] = p00;
                continue;
            }
            const uint32_t f = uint32_t(su >> 8) & 255u, g = uint32_t(sv >> 8) & 255u;
            const uint32_t w00 = ((256 - f) * (255 - g)) >> 8;
            const uint32_t w10 = ((f + 1) * (255 - g)) >> 8;
            const uint32_t w01 = ((256 - f) * g) >> 8;
            const uint32_t w11 = 255 - w00 - w10 - w01;
            const uint32_t rb = MixLanes(p00.argb, p10.argb, p01.argb, p11.argb, w00, w10, w01, w11);
            const uint32_t ga = MixLanes(p00.argb >> 8, p10.argb >> 8, p01.argb >> 8, p11.argb >> 8,
                                         w00, w10, w01, w11);
            out[k].argb = 0xFF000000u | rb | (ga & 0xFFu) << 8;
        }
    }
}

// Rows first .. last - 1 of the prepared rectangle.
void Draw(CImage32* dst, const CImage32* src, bool smooth, const NRotZoomMap& m, int first,
          int last)
{
    if (first >= last || !src) return;
    if (m.outside) {
        // Nearest leaves pixels outside the source alone; smooth clears them.
        if (!smooth) return;
        for (int Y = first; Y < last; ++Y)
            if (TBpp32* out = dst->PixelAddress(m.x, Y)) std::fill_n(out, m.width, TBpp32{0});
        return;
    }
    const int sw = src->Width(), sh = src->Height();
    if (src->ConsecutiveMemory()) {
        const NBlockRows rows{src->PixelAddressNC(0, 0), sw};
        if (smooth) FillRows<true>(dst, rows, sw, sh, m, first, last);
        else FillRows<false>(dst, rows, sw, sh, m, first, last);
    } else {
        const NImageRows rows{src};
        if (smooth) FillRows<true>(dst, rows, sw, sh, m, first, last);
        else FillRows<false>(dst, rows, sw, sh, m, first, last);
    }
}

} // namespace

void BltRotZoom32(CImage32* dst, const CImage32* src, double angle, double scale, bool smooth,
                  const CVector2<double>* factor, int x, int y, int width, int height, int cx,
                  int cy)
{
    NRotZoomMap m;
    if (!Prepare(dst, angle, scale, factor, x, y, width, height, cx, cy, &m)) return;
    Draw(dst, src, smooth, m, m.y, m.y + m.height);
}

void BltRotZoom32(CImage32* dst, const CImage32* src, double angle, double scale, bool smooth,
                  const CVector2<double>* factor, int cx, int cy)
{
    if (!dst) return;
    BltRotZoom32(dst, src, angle, scale, smooth, factor, 0, 0, dst->Width(), dst->Height(), cx, cy);
}

void CBltRotZoom32Thread::Func(void* param)
{
    int thread, threads, id;
    Param* p = static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
    NRotZoomMap m;
    if (!Prepare(p->dst, p->angle, p->scale, p->factor, p->x, p->y, p->width, p->height, p->cx,
                 p->cy, &m))
        return;
    const int64_t end = int64_t(m.y) + m.height;
    const int64_t first = std::min<int64_t>(m.y + int64_t(p->index) * p->band, end);
    const int64_t last = std::min<int64_t>(first + p->band, end);
    Draw(p->dst, p->src, p->smooth, m, int(first), int(last));
}

void BltRotZoom32MT(CImage32* dst, const CImage32* src, double angle, double scale, bool smooth,
                    const CVector2<double>* factor, int x, int y, int width, int height, int cx,
                    int cy)
{
    NRotZoomMap m;
    if (!src || !Prepare(dst, angle, scale, factor, x, y, width, height, cx, cy, &m)) return;
    const int threads = NMaxThread();
    // Bands follow the rectangle's height as passed, but unsigned: a rectangle given
    // upwards draws the same rows as the serial blit does.
    const int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
    const int band = int(std::min<int64_t>((rows + threads - 1) / threads, INT32_MAX));
    std::vector<CBltRotZoom32Thread::Param> params(static_cast<size_t>(threads));
    for (int k = 0; k < threads; ++k) {
        CBltRotZoom32Thread::Param& p = params[size_t(k)];
        p.dst = dst;
        p.src = src;
        p.band = band;
        p.index = k;
        p.angle = angle;
        p.scale = scale;
        p.smooth = smooth;
        p.factor = factor;
        p.x = x;
        p.y = y;
        p.width = width;
        p.height = height;
        p.cx = cx;
        p.cy = cy;
    }
    NRun<CBltRotZoom32Thread>(params);
}

void BltRotZoom32MT(CImage32* dst, const CImage32* src, double angle, double scale, bool smooth,
                    const CVector2<double>* factor, int cx, int cy)
{
    if (!dst) return;
    BltRotZoom32MT(dst, src, angle, scale, smooth, factor, 0, 0, dst->Width(), dst->Height(), cx,
                   cy);
}

} // namespace zelk
