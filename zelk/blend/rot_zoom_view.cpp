#include "zelk/blend/rot_zoom_view.h"

#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/pixel_sample.h"
#include "zelk/blend/rot_zoom_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zelk {

namespace {

// The bilinear mix of PixelGetAA for taps of any alpha (pixel_sample.h): U = sum w a,
// each channel floor(sum w a c / U). The three quotients share one reciprocal: every
// numerator lies below 2^25 and U at most 65025, so n / U is either a whole number or
// at least 1 / U away from one, while the product's error stays below 1e-12; with
// 1e-9 added the truncation is the floor division's.
inline TBpp32 MixedBilinear(const TBpp32 (&p)[4], const sample_detail::NWeights& wt)
{
    const uint32_t weight[4] = {wt.w00, wt.w10, wt.w01, wt.w11};
    uint32_t u = 0, b = 0, g = 0, r = 0;
    for (int k = 0; k < 4; ++k) {
        const uint32_t wa = weight[k] * p[k].a;
        u += wa;
        b += wa * p[k].b;
        g += wa * p[k].g;
        r += wa * p[k].r;
    }
    TBpp32 out;
    out.argb = 0;
    if (u == 0) return out;
    const double inv = 1.0 / double(u);
    out.b = uint8_t(double(b) * inv + 1e-9);
    out.g = uint8_t(double(g) * inv + 1e-9);
    out.r = uint8_t(double(r) * inv + 1e-9);
    out.a = uint8_t(u / 255);
    return out;
}

// The bilinear sample of four taps wholly inside the source. Four opaque taps give
// sum w c / 255 per channel, which is what the general mix gives them (its weights
// add up to 255), with divisions by a constant.
inline TBpp32 InnerBilinear(const TBpp32* row0, const TBpp32* row1, int ix, int px, int py)
{
    const TBpp32 p[4] = {row0[ix], row0[ix + 1], row1[ix], row1[ix + 1]};
    if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3]) return p[0];
    const sample_detail::NWeights wt(px, py);
    if ((p[0].a & p[1].a & p[2].a & p[3].a) != 255) return MixedBilinear(p, wt);
    const uint32_t b = wt.w00 * p[0].b + wt.w10 * p[1].b + wt.w01 * p[2].b + wt.w11 * p[3].b;
    const uint32_t g = wt.w00 * p[0].g + wt.w10 * p[1].g + wt.w01 * p[2].g + wt.w11 * p[3].g;
    const uint32_t r = wt.w00 * p[0].r + wt.w10 * p[1].r + wt.w01 * p[2].r + wt.w11 * p[3].r;
    TBpp32 out;
    out.b = uint8_t(b / 255);
    out.g = uint8_t(g / 255);
    out.r = uint8_t(r / 255);
    out.a = 255;
    return out;
}

inline bool IsZero(const TBpp32& p) { return p.argb == 0; }

// One destination row of the bilinear walk; the taps of rows are read straight.
void BilinearRow(TBpp32* out, int64_t count, int64_t px, int64_t py, int stepX, int stepY,
                 const CImage32& src, const std::vector<const TBpp32*>& rows)
{
    const int64_t innerW = int64_t(src.Width()) - 1, innerH = int64_t(src.Height()) - 1;
    for (int64_t i = 0; i < count; ++i, px += stepX, py += stepY) {
        const int64_t ix = px >> 16, iy = py >> 16;
        TBpp32 sample;
        if (ix >= 0 && iy >= 0 && ix < innerW && iy < innerH) {
            sample = InnerBilinear(rows[size_t(iy)], rows[size_t(iy) + 1], int(ix), int(px), int(py));
        } else {
            if (px < INT32_MIN || px > INT32_MAX || py < INT32_MIN || py > INT32_MAX) continue;
            PixelGetAA(&src, int(px), int(py), sample);
        }
        if (!IsZero(sample)) PixelStoreDA(out + i, sample, 255);
    }
}

} // namespace

template <>
void BltRotZoomTiled<CImageView, CImage32>(CImageView* dst, const CImage32* src, double angle, double zoom,
                                           TPixelGetFilter filter, const CVector2<double>* scale, int x,
                                           int y, int w, int h, double cx, double cy, double ox, double oy,
                                           TProgressCallback callback)
{
    if (!dst || !src || zoom == 0.0 || filter < 0 || filter > 2) return;
    const double sxv = scale ? scale->x : 1.0, syv = scale ? scale->y : 1.0;
    for (double v : {angle, zoom, sxv, syv, cx, cy, ox, oy})
        if (!std::isfinite(v)) return;
    TClipFillInfo area;
    if (!RotZoomArea(dst->Width(), dst->Height(), x, y, w, h, &area)) return;

    const double c = std::cos(angle), s = std::sin(angle), k = 1.0 / zoom;
    double originX = 0, originY = 0;
    TurnedCentre(c, s, cx, cy, ox, oy, &originX, &originY);
    const int stepX = ToFixed16Saturated(c * sxv * k), stepY = ToFixed16Saturated(s * sxv * k);
    const int halfW = dst->Width() / 2, halfH = dst->Height() / 2;
    const double B = double(area.x - halfW) * sxv * k;

    std::vector<const TBpp32*> rows;
    if (filter == 1) {
        rows.resize(size_t(std::max(0, src->Height())));
        for (int r = 0; r < src->Height(); ++r) rows[size_t(r)] = src->PixelAddress(0, r);
        for (const TBpp32* r : rows)
            if (!r) return;
    }
    for (int row = 0; row < area.height; ++row) {
        const int yy = area.y + row;
        const double A = double(yy - halfH) * syv * k;
        int64_t px = ToFixed16Saturated(c * B - s * A + originX);
        int64_t py = ToFixed16Saturated(s * B + c * A + originY);
        TBpp32* out = dst->PixelAddressNC(area.x, yy);
        if (!out) return;
        if (filter == 1) {
            BilinearRow(out, area.width, px, py, stepX, stepY, *src, rows);
        } else {
            for (int i = 0; i < area.width; ++i, px += stepX, py += stepY) {
                TBpp32 sample{};
                if (filter == 0) {
                    const int64_t ix = px >> 16, iy = py >> 16;
                    if (ix < 0 || iy < 0 || ix >= src->Width() || iy >= src->Height()) continue;
                    sample = src->PixelGet(int(ix), int(iy));
                } else {
                    if (px < INT32_MIN || px > INT32_MAX || py < INT32_MIN || py > INT32_MAX) continue;
                    PixelGetBC(src, int(px), int(py), sample, false);
                }
                if (!IsZero(sample)) PixelStoreDA(out + i, sample, 255);
            }
        }
        if (callback) CallbackPercent(callback, row, area.height);
    }
}

} // namespace zelk
