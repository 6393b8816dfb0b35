// A plain per-pixel model of the round-dab span filler, written straight from its
// rules (corner test, inner circle, sampling, mask, airbrush, dither, texture and the
// per-type writes), one pixel at a time with no span stepping, tile walk or shared
// helpers of the filler. Tests compare the filler's pixels with it, and build their
// images with the small helpers here.
#pragma once

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/circle_dab.h"
#include "zelk/blend/dither_table.h"
#include "zelk/blend/pixel_set_inline.h"
#include "zelk/core/airbrush_table.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "tests/zelk/pixel_test_util.h"

#include <cstdint>
#include <cstdlib>

namespace zelk::test {

inline uint32_t Div255(uint64_t p) { return uint32_t(((p + 1) + ((p + 1) >> 8)) >> 8); }
inline uint64_t Div65535(uint64_t p) { return ((p + 1) + ((p + 1) >> 16)) >> 16; }

// One pixel of a tiled image, absent tiles reading their flat colour.
template <class TImage>
typename TImage::PixelType Get(CImageTile<TImage>& img, int x, int y)
{
    typename TImage::PixelType flat;
    const auto* p = img.PixelAddress(x, y, &flat);
    return p ? *p : flat;
}
inline TBpp1 Get(CImageTile<CImage1>& img, int x, int y)
{
    TBpp1 flat;
    const uint8_t* p = img.PixelAddress(x, y, &flat);
    if (!p) return flat;
    return TBpp1{uint8_t((*p >> (x & 7)) & 1)};
}
template <class TImage>
void Set(CImageTile<TImage>& img, int x, int y, typename TImage::PixelType v)
{
    TImage* tile = img.TileAlloc(x >> 7, y >> 7);
    tile->PixelSet(x & 127, y & 127, v);
}

inline uint64_t Raw(TBpp1 p) { return p.v; }
inline uint64_t Raw(TBpp8 p) { return p.v; }
inline uint64_t Raw(TBpp16 p) { return p.v; }
inline uint64_t Raw(TBpp32 p) { return p.argb; }
inline uint64_t Raw(TBpp64 p) { return p.argb; }

// The record of a dab of one colour; everything else off.
template <typename P>
CCircleInfo<P> Dab(P color, typename CCircleInfo<P>::TOpacity opacity, bool antiAlias)
{
    CCircleInfo<P> ci;
    ci.color = color;
    ci.opacity = opacity;
    ci.antiAlias = antiAlias;
    return ci;
}

// Deterministic varied pixels for backgrounds.
inline uint32_t Hash(int x, int y)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}
inline void Varied(TBpp1& p, uint32_t h) { p.v = uint8_t(h & 1); }
inline void Varied(TBpp8& p, uint32_t h) { p.v = uint8_t(h); }
inline void Varied(TBpp16& p, uint32_t h) { p.v = uint16_t(h); }
// Alphas 0, partial and 255 all occur.
inline void Varied(TBpp32& p, uint32_t h)
{
    p.argb = h;
    const uint32_t k = (h >> 24) % 4;
    p.a = k == 0 ? 0 : (k == 1 ? 255 : uint8_t(h >> 24));
}
inline void Varied(TBpp64& p, uint32_t h)
{
    p.b = uint16_t(h * 7);
    p.g = uint16_t(h >> 3);
    p.r = uint16_t(h >> 11);
    const uint32_t k = (h >> 24) % 4;
    p.a = k == 0 ? 0 : (k == 1 ? 65535 : uint16_t(h >> 8));
}

// How the coverage rule settles one pixel.
struct NModelCover {
    bool touched = false;
    bool full = false;
    uint32_t coverage = 0; // sampled, 0 .. 255, when not full
};

// The rule for pixel (x, y) with corner unit u (inner: the r - 2 circle counts as
// full) and the sampling grid of info.
template <typename P>
NModelCover ModelCover(const CCircleInfo<P>& info, const CCirclePos& pos, int u, bool inner, int x,
                       int y)
{
    NModelCover out;
    const double r = pos.radius;
    if (r > 3.0) {
        const long long cx = (long long)(u * pos.x), cy = (long long)(u * pos.y);
        const long long dx = (long long)u * x - cx, dy = (long long)u * y - cy;
        const long long ro = (long long)(u * r);
        if (inner && r > 2) {
            const long long ri = (long long)(u * (r - 2));
            if (dx * dx + dy * dy < ri * ri) {
                out.touched = out.full = true;
                return out;
            }
        }
        int n = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const long long ex = dx + i * u, ey = dy + j * u;
                n += ex * ex + ey * ey < ro * ro;
            }
        if (n == 0) return out;
        out.touched = true;
        if (n == 4) {
            out.full = true;
            return out;
        }
    }
    out.touched = true;
    const int m = info.sampleScale;
    const long long cx = (long long)(m * pos.x), cy = (long long)(m * pos.y);
    const long long rm = (long long)(m * r);
    int inside = 0, count = 0;
    for (int j = 0; j * info.sampleStepY < m; ++j)
        for (int i = 0; i * info.sampleStepX < m; ++i) {
            const long long px = (long long)m * x + i * info.sampleStepX - cx;
            const long long py = (long long)m * y + j * info.sampleStepY - cy;
            ++count;
            inside += px * px + py * py < rm * rm;
        }
    out.coverage = uint32_t(inside * 255 / count);
    return out;
}

// ---- the span filler's writes, as stated per pixel type ----

// The 32-bit destination-alpha blend, step by step.
inline void ModelInline32(TBpp32& d, TBpp32 s, uint32_t a)
{
    if (d.a == 0) {
        d = s;
        if (a != 255) d.a = uint8_t(Div255(uint32_t(s.a) * a));
        return;
    }
    if (a == 255 && s.a == 255) {
        d = s;
        return;
    }
    const uint32_t p = uint32_t(s.a) * a, w = Div255(p);
    uint8_t* dc[3] = {&d.b, &d.g, &d.r};
    const uint8_t sc[3] = {s.b, s.g, s.r};
    if (d.a == 255) {
        for (int i = 0; i < 3; ++i) *dc[i] = uint8_t(Div255(*dc[i] * (255 - w) + sc[i] * w));
        return;
    }
    const uint32_t f = uint32_t(d.a) * 255, g = Div255(f), t = p + f - w * g;
    if (t == 0) return;
    for (int i = 0; i < 3; ++i)
        if (*dc[i] != sc[i]) *dc[i] = uint8_t((*dc[i] * (255 - w) * g + sc[i] * p) / t);
    d.a = uint8_t(Div255(t));
}

// The normal blend that keeps the destination alpha.
inline void ModelKeepAlpha32(TBpp32& d, TBpp32 s, uint32_t a)
{
    const uint32_t w = Div255(uint32_t(s.a) * a);
    d.b = uint8_t(Div255(d.b * (255 - w) + s.b * w));
    d.g = uint8_t(Div255(d.g * (255 - w) + s.g * w));
    d.r = uint8_t(Div255(d.r * (255 - w) + s.r * w));
}

inline void ModelWrite(TBpp32& d, const CCircleInfo<TBpp32>& ci, uint32_t s)
{
    if (ci.destAlpha) ModelInline32(d, ci.color, s);
    else ModelKeepAlpha32(d, ci.color, s);
}

inline void ModelWrite(TBpp64& d, const CCircleInfo<TBpp64>& ci, uint32_t s)
{
    if (ci.destAlpha) PixelSet_Inline(&d, ci.color, s);
    else PixelSet(&d, &ci.color, uint16_t(s));
}

inline void ModelWrite(TBpp16& d, const CCircleInfo<TBpp16>& ci, uint32_t s)
{
    const uint64_t v = ci.color.v, old = d.v;
    if (ci.maxBlend) {
        if (s > old) d.v = uint16_t(s);
    } else if (s == 65535) {
        d = ci.color;
    } else if (ci.unionBlend) {
        const uint64_t k = v * s;
        const uint64_t x = k + old * 65535 - Div65535(k) * Div65535(old * 65535) + 1;
        d.v = uint16_t((x + (x >> 16)) >> 16);
    } else {
        const uint64_t x = v * s + old * (65535 - s) + 1;
        d.v = uint16_t((x + (x >> 16)) >> 16);
    }
}

inline void ModelWrite(TBpp8& d, const CCircleInfo<TBpp8>& ci, uint32_t s)
{
    const uint32_t v = ci.color.v, old = d.v;
    if (ci.maxBlend) {
        if (s > old) d.v = uint8_t(s);
    } else if (s == 255) {
        d = ci.color;
    } else if (ci.unionBlend) {
        const uint32_t k = v * s;
        const uint32_t x = k + old * 255 - Div255(k) * Div255(old * 255) + 1;
        d.v = uint8_t((x + (x >> 8)) >> 8);
    } else {
        d.v = uint8_t(Div255(v * s + old * (255 - s)));
    }
}

template <typename P>
struct NModelFull {
    static constexpr uint32_t value = 255;
};
template <>
struct NModelFull<TBpp16> {
    static constexpr uint32_t value = 65535;
};
template <>
struct NModelFull<TBpp64> {
    static constexpr uint32_t value = 65535;
};

// The airbrush table value at the centre of pixel (x, y), or false outside the dab.
template <typename P>
bool ModelAirbrush(const CCircleInfo<P>& ci, const CCirclePos& pos, int x, int y, uint32_t* w)
{
    const long long r8 = (long long)(8 * pos.radius), outer = r8 * r8;
    const long long ex = (long long)(8 * pos.x) - (8LL * x + 4);
    const long long ey = (long long)(8 * pos.y) - (8LL * y + 4);
    const long long d2 = ex * ex + ey * ey;
    if (d2 >= outer) return false;
    const long long scale = (long long)(4 * pos.radius);
    const long long index = pos.radius <= 3.0 ? scale * d2 / outer
                                              : ((outer >> 8) ? scale * (d2 >> 8) / (outer >> 8) : 0);
    CAirBrushTable table;
    table.Create(pos.radius, int(ci.opacity), ci.airbrushProfile, ci.airbrushPower);
    *w = uint32_t(table.Table()[index]);
    return true;
}

// What the span filler does to pixel (x, y) of a destination holding old; mask is
// the mask value under the pixel (255 without a mask), texture the texture value (or
// -1 without one). Returns false when the pixel stays untouched.
template <typename P>
bool ModelSpanPixel(const CCircleInfo<P>& ci, const CCirclePos& pos, int x, int y, uint32_t mask,
                    int texture, P* pixel)
{
    constexpr bool is8 = std::is_same<P, TBpp8>::value;
    constexpr bool is32 = std::is_same<P, TBpp32>::value;
    constexpr uint32_t full = NModelFull<P>::value;
    if (mask == 0) return false;
    const uint32_t maxLevel = is8 ? uint32_t(Raw(ci.color)) * ci.opacity / 255 : 0;
    if (is8 && ci.maxBlend && Raw(*pixel) >= maxLevel) return false;
    const bool small = pos.radius <= 3.0;
    const NModelCover cover = ModelCover(ci, pos, 8, true, x, y);
    uint32_t s;
    bool sample;
    if (ci.airbrush) {
        if (!ModelAirbrush(ci, pos, x, y, &s)) return false;
        if (s == 0) return false;
        sample = small;
    } else {
        if (!cover.touched) return false;
        s = is8 && ci.maxBlend ? maxLevel : ci.opacity;
        sample = !cover.full;
    }
    if (mask != 255) s = Div255(uint64_t(s) * mask);
    if (sample) {
        // Not full: sampled by the corner test, or a small dab that samples every pixel.
        uint32_t c = cover.coverage;
        if (!ci.antiAlias) {
            if (c < 128) return false;
            c = 255;
        }
        s = Div255(uint64_t(s) * c);
    }
    if (ci.dither) {
        const uint32_t level = full == 255 ? s : s >> 8;
        if (level < uint32_t(CDitherTable::Get(x, y))) return false;
        s = full;
    }
    if (!is32 && texture >= 0) s = Div255(uint64_t(s) * uint32_t(texture));
    ModelWrite(*pixel, ci, s);
    return true;
}

// The 1-bit member: gates only, the colour bit where covered by more than half.
inline bool ModelSpanBit(const CCircleInfo<TBpp1>& ci, const CCirclePos& pos, int x, int y,
                         uint32_t mask, TBpp1* pixel)
{
    if (mask < 128) return false;
    const int threshold = ci.dither ? CDitherTable::Get(x, y) : 0;
    if (ci.airbrush) {
        uint32_t w;
        if (!ModelAirbrush(ci, pos, x, y, &w)) return false;
        if (w == 0 || int(w) < threshold) return false;
    } else {
        const NModelCover cover = ModelCover(ci, pos, 8, true, x, y);
        if (!cover.touched || int(ci.opacity) < threshold) return false;
        if (!cover.full && cover.coverage <= 127) return false;
    }
    pixel->v = ci.color.v & 1;
    return true;
}

} // namespace zelk::test
