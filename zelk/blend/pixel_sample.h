// Single-pixel samplers at fractional source positions: bilinear (PixelGetAA),
// bilinear between lattice values with an eased fraction (PixelGetBL),
// bilinear over a repeating source (PixelGetAALoop) and bicubic (PixelGetBC). The
// texture mapper, the resamplers and the transforms all take their texels here.
//
// Data contract: positions are 16.16 fixed point in a signed 32-bit int; pixel index
// p >> 16 (arithmetic), 8-bit fraction (p >> 8) & 255. Callers that sample at pixel
// centres subtract half a pixel first. Sources are plain images (CImage8, CImage16,
// CImage32 and images derived from it, CImage64) or tiled images of those types; a
// tiled source reads an absent tile as its flat colour, and any source reads 0
// outside itself. Colours are straight (not premultiplied) ARGB.
//
// Bilinear weights (they add up to 255), f and g the 8-bit fractions:
//   w00 = (255 - g)(256 - f) >> 8, w10 = (255 - g)(f + 1) >> 8, w01 = (256 - f) g >> 8,
//   w11 = 255 - w00 - w10 - w01.
// One channel: T = sum w p, result T / 255. Colour: transparent pixels are left
// out; U = sum w a, each channel sum w a c / U, alpha U / 255 (all 0 when U = 0).
// The quotients by 255 are exact floor divisions, so a uniform 16-bit area keeps its
// value (65535 stays 65535) as an 8-bit one does. 8- and 32-bit sources return four
// equal pixels as they are, so a uniform transparent area keeps its colour bits.
//
// Bicubic: the 4 x 4 pixels around (p >> 16) through the cubic of Keys with
// a = -0.75 in single precision, rows first, fractions ((p >> 8) & 255) / 255.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace zelk {

// ---- one source pixel; 0 outside ----

inline TBpp1 SourcePixel(const CImage1& s, int x, int y) { return s.PixelGet(x, y); }
inline TBpp8 SourcePixel(const CImage8& s, int x, int y) { return s.PixelGet(x, y); }
inline TBpp16 SourcePixel(const CImage16& s, int x, int y) { return s.PixelGet(x, y); }
inline TBpp32 SourcePixel(const CImage32& s, int x, int y) { return s.PixelGet(x, y); }
inline TBpp64 SourcePixel(const CImage64& s, int x, int y) { return s.PixelGet(x, y); }

template <class T, int N>
typename CImageTile<T, N>::PixelType SourcePixel(const CImageTile<T, N>& s, int x, int y)
{
    using Tiled = CImageTile<T, N>;
    if (unsigned(x) >= unsigned(s.Width()) || unsigned(y) >= unsigned(s.Height()))
        return typename Tiled::PixelType{};
    const int col = x >> Tiled::TILE_SHIFT, row = y >> Tiled::TILE_SHIFT;
    if (const T* tile = s.Tile(col, row))
        return tile->PixelGet(x & Tiled::TILE_MASK, y & Tiled::TILE_MASK);
    return s.TileColor(col, row);
}

// The pixel type a source yields.
template <class S>
using TSamplePixel = decltype(SourcePixel(std::declval<const S&>(), 0, 0));

// The non-negative remainder of c by size (size > 0).
inline int64_t WrapIndex(int64_t c, int64_t size)
{
    const int64_t r = c % size;
    return r < 0 ? r + size : r;
}

// A tap one source size outside brought back in; taps further out stay outside.
inline int WrapOnce(int c, int size)
{
    if (c < 0) return c + size;
    if (c >= size) return c - size;
    return c;
}

namespace sample_detail {

template <class P>
struct NChannels;
template <>
struct NChannels<TBpp8> {
    static constexpr bool COLOUR = false;
    static constexpr bool EQUAL_SHORTCUT = true;
    static constexpr int FULL = 255;
};
template <>
struct NChannels<TBpp16> {
    static constexpr bool COLOUR = false;
    static constexpr bool EQUAL_SHORTCUT = false;
    static constexpr int FULL = 65535;
};
template <>
struct NChannels<TBpp32> {
    static constexpr bool COLOUR = true;
    static constexpr bool EQUAL_SHORTCUT = true;
    static constexpr int FULL = 255;
};
template <>
struct NChannels<TBpp64> {
    static constexpr bool COLOUR = true;
    static constexpr bool EQUAL_SHORTCUT = false;
    static constexpr int FULL = 65535;
};

// The four bilinear weights of one position.
struct NWeights {
    uint32_t w00, w10, w01, w11;
    NWeights(int px, int py)
    {
        const uint32_t f = uint32_t(px >> 8) & 255u, g = uint32_t(py >> 8) & 255u;
        w00 = ((255 - g) * (256 - f)) >> 8;
        w10 = ((255 - g) * (f + 1)) >> 8;
        w01 = ((256 - f) * g) >> 8;
        w11 = 255 - w00 - w10 - w01;
    }
};

template <class P>
P Bilinear(const P (&p)[4], const NWeights& w)
{
    using Ch = NChannels<P>;
    if (Ch::EQUAL_SHORTCUT && p[0] == p[1] && p[0] == p[2] && p[0] == p[3]) return p[0];
    const uint64_t weight[4] = {w.w00, w.w10, w.w01, w.w11};
    P out{};
    if constexpr (!Ch::COLOUR) {
        uint64_t t = 0;
        for (int k = 0; k < 4; ++k) t += weight[k] * p[k].v;
        out.v = decltype(out.v)(t / 255);
    } else {
        // 8-bit channels keep every sum below 2^32, where the divisions are cheaper.
        using Sum = std::conditional_t<Ch::FULL == 255, uint32_t, uint64_t>;
        Sum u = 0, b = 0, g = 0, r = 0;
        for (int k = 0; k < 4; ++k) {
            if (p[k].a == 0) continue;
            const Sum wa = Sum(weight[k]) * p[k].a;
            u += wa;
            b += wa * p[k].b;
            g += wa * p[k].g;
            r += wa * p[k].r;
        }
        if (u == 0) return out;
        using C = decltype(out.a);
        out.b = C(b / u);
        out.g = C(g / u);
        out.r = C(r / u);
        out.a = C(u / 255);
    }
    return out;
}

} // namespace sample_detail

// Bilinear value at (px, py); false, with out 0, when the position lies left of or
// above -1 pixel or at or beyond the width or height.
template <class S>
bool PixelGetAA(const S* src, int px, int py, TSamplePixel<S>& out)
{
    using P = TSamplePixel<S>;
    static_assert(!std::is_same<P, TBpp1>::value, "1-bit sources have no bilinear sample");
    out = P{};
    if (px < -65536 || py < -65536 || (px >> 16) >= src->Width() || (py >> 16) >= src->Height())
        return false;
    const int x = px >> 16, y = py >> 16;
    const P p[4] = {SourcePixel(*src, x, y), SourcePixel(*src, x + 1, y),
                    SourcePixel(*src, x, y + 1), SourcePixel(*src, x + 1, y + 1)};
    out = sample_detail::Bilinear(p, sample_detail::NWeights(px, py));
    return true;
}

// The same weights with every tap wrapped into the source, which thus repeats in
// both directions. A 1-bit source gives its nearest bit, wrapped.
template <class S>
void PixelGetAALoop(const S* src, int px, int py, TSamplePixel<S>& out)
{
    using P = TSamplePixel<S>;
    const int64_t w = src->Width(), h = src->Height();
    const int64_t x = px >> 16, y = py >> 16;
    if (w <= 0 || h <= 0) {
        out = P{};
        return;
    }
    if constexpr (std::is_same<P, TBpp1>::value) {
        out = SourcePixel(*src, int(WrapIndex(x, w)), int(WrapIndex(y, h)));
    } else {
        // Taps already inside skip the divisions.
        const auto wrap = [](int64_t c, int64_t size) {
            return int(c >= 0 && c < size ? c : WrapIndex(c, size));
        };
        const int x0 = wrap(x, w), x1 = wrap(x + 1, w);
        const int y0 = wrap(y, h), y1 = wrap(y + 1, h);
        const P p[4] = {SourcePixel(*src, x0, y0), SourcePixel(*src, x1, y0),
                        SourcePixel(*src, x0, y1), SourcePixel(*src, x1, y1)};
        out = sample_detail::Bilinear(p, sample_detail::NWeights(px, py));
    }
}

// The cubic interpolation between p1 and p2 at t in [0, 1], one overload per type.
// The result never leaves the range of the four inputs, channel by channel.
class CBicubicFloat {
public:
    static TBpp8 Get4(TBpp8 p0, TBpp8 p1, TBpp8 p2, TBpp8 p3, float t) { return One(p0, p1, p2, p3, t); }
    static TBpp16 Get4(TBpp16 p0, TBpp16 p1, TBpp16 p2, TBpp16 p3, float t)
    {
        return One(p0, p1, p2, p3, t);
    }
    static TBpp32 Get4(TBpp32 p0, TBpp32 p1, TBpp32 p2, TBpp32 p3, float t)
    {
        return Colour(p0, p1, p2, p3, t);
    }
    static TBpp64 Get4(TBpp64 p0, TBpp64 p1, TBpp64 p2, TBpp64 p3, float t)
    {
        return Colour(p0, p1, p2, p3, t);
    }

private:
    static float Kernel(float s)
    {
        const float a = std::fabs(s);
        if (a <= 1.0f) return 1.25f * a * a * a - 2.25f * a * a + 1.0f;
        if (a <= 2.0f) return -0.75f * a * a * a + 3.75f * a * a - 6.0f * a + 3.0f;
        return 0.0f;
    }
    struct NKernel {
        float k[4];
        explicit NKernel(float t) : k{Kernel(t + 1.0f), Kernel(t), Kernel(1.0f - t), Kernel(2.0f - t)} {}
    };
    // 64-bit: alpha-weighted 16-bit sums reach beyond an int.
    static int64_t Clamp4(int64_t v, int64_t a, int64_t b, int64_t c, int64_t d)
    {
        return std::clamp(v, std::min({a, b, c, d}), std::max({a, b, c, d}));
    }
    static int64_t Sum(int64_t a, int64_t b, int64_t c, int64_t d, const NKernel& k)
    {
        return int64_t(float(a) * k.k[0] + float(b) * k.k[1] + float(c) * k.k[2] +
                       float(d) * k.k[3] + 0.45f);
    }

    template <class P>
    static P One(P p0, P p1, P p2, P p3, float t)
    {
        if (p0 == p1 && p0 == p2 && p0 == p3) return p0;
        const NKernel k(t);
        P out;
        out.v = decltype(out.v)(Clamp4(Sum(p0.v, p1.v, p2.v, p3.v, k), p0.v, p1.v, p2.v, p3.v));
        return out;
    }

    template <class P>
    static P Colour(P p0, P p1, P p2, P p3, float t)
    {
        using C = decltype(p0.a);
        if (p0 == p1 && p0 == p2 && p0 == p3) return p0;
        const NKernel k(t);
        const int full = sample_detail::NChannels<P>::FULL;
        P out;
        const auto channel = [&](C P::*c, int64_t value) {
            return C(Clamp4(value, p0.*c, p1.*c, p2.*c, p3.*c));
        };
        if (int64_t(p0.a) + p1.a + p2.a + p3.a == 4 * int64_t(full)) {
            out.b = channel(&P::b, Sum(p0.b, p1.b, p2.b, p3.b, k));
            out.g = channel(&P::g, Sum(p0.g, p1.g, p2.g, p3.g, k));
            out.r = channel(&P::r, Sum(p0.r, p1.r, p2.r, p3.r, k));
            out.a = C(full);
            return out;
        }
        // Colours weighted by their alpha, so transparent pixels lend no colour.
        const int64_t a = Sum(p0.a, p1.a, p2.a, p3.a, k);
        const auto weighted = [&](C P::*c) {
            const int64_t v = int64_t(float(p0.*c) * k.k[0] * float(p0.a) +
                                      float(p1.*c) * k.k[1] * float(p1.a) +
                                      float(p2.*c) * k.k[2] * float(p2.a) +
                                      float(p3.*c) * k.k[3] * float(p3.a) + 0.45f);
            return channel(c, a != 0 ? v / a : v);
        };
        out.b = weighted(&P::b);
        out.g = weighted(&P::g);
        out.r = weighted(&P::r);
        out.a = channel(&P::a, a);
        return out;
    }
};

// The 256-entry curve PixelGetBL bends its 8-bit fractions through.
class CEaseFunction {
public:
    // The straight line: entry i is i.
    CEaseFunction()
    {
        for (int i = 0; i < 256; ++i) m_table[i] = uint8_t(i);
    }
    // Half a cosine wave, so lattice values blend without a kink at the lattice
    // points: trunc((1 - cos(pi i / 255)) / 2 * 255 + 0.5) in single precision.
    static CEaseFunction Cosine()
    {
        CEaseFunction e;
        for (int i = 0; i < 256; ++i)
            e.m_table[i] = uint8_t((1.0f - std::cos(3.14159265f * float(i) / 255.0f)) * 0.5f * 255.0f + 0.5f);
        return e;
    }
    uint8_t operator[](int i) const { return m_table[i & 255]; }

private:
    uint8_t m_table[256];
};

// Bilinear value of a one-channel source between the pixels (X - 1, Y - 1) and
// (X, Y), X = px >> 16, Y = py >> 16: the fractions f = (px >> 8) & 255 and g likewise,
// through ease when given, weigh (X - 1) by 255 - f and X by f, then the two rows the
// same way by g, each sum divided by 255 with truncation; so fraction 0 gives the
// pixel at (X - 1, Y - 1). With wrap a tap one size outside comes back in, else it
// reads 0.
template <class S>
void PixelGetBL(const S* src, int px, int py, TSamplePixel<S>& out, const CEaseFunction* ease, bool wrap)
{
    using P = TSamplePixel<S>;
    static_assert(!sample_detail::NChannels<P>::COLOUR, "PixelGetBL samples one-channel sources");
    const int w = src->Width(), h = src->Height();
    const int x = px >> 16, y = py >> 16;
    uint32_t f = uint32_t(px >> 8) & 255u, g = uint32_t(py >> 8) & 255u;
    if (ease) {
        f = (*ease)[int(f)];
        g = (*ease)[int(g)];
    }
    const int x0 = wrap ? WrapOnce(x - 1, w) : x - 1, x1 = wrap ? WrapOnce(x, w) : x;
    const int y0 = wrap ? WrapOnce(y - 1, h) : y - 1, y1 = wrap ? WrapOnce(y, h) : y;
    // 64 bits: 16-bit sources reach past 32 bits in the second sum.
    const auto mix = [](uint64_t a, uint64_t b, uint64_t t) { return (a * (255 - t) + b * t) / 255; };
    const uint64_t top = mix(SourcePixel(*src, x0, y0).v, SourcePixel(*src, x1, y0).v, f);
    const uint64_t bottom = mix(SourcePixel(*src, x0, y1).v, SourcePixel(*src, x1, y1).v, f);
    out.v = decltype(out.v)(mix(top, bottom, g));
}

// Bicubic value at (px, py); with wrap the taps outside are brought in by one source
// size, else they read 0. Always true.
template <class S>
bool PixelGetBC(const S* src, int px, int py, TSamplePixel<S>& out, bool wrap)
{
    using P = TSamplePixel<S>;
    static_assert(!std::is_same<P, TBpp1>::value, "1-bit sources have no bicubic sample");
    const int w = src->Width(), h = src->Height();
    const int x0 = px >> 16, y0 = py >> 16;
    const float fx = float((px >> 8) & 255) / 255.0f, fy = float((py >> 8) & 255) / 255.0f;
    const auto bring = [wrap](int c, int size) { return wrap ? WrapOnce(c, size) : c; };
    int cols[4];
    for (int i = 0; i < 4; ++i) cols[i] = bring(x0 - 1 + i, w);
    P rows[4];
    for (int j = 0; j < 4; ++j) {
        const int y = bring(y0 - 1 + j, h);
        rows[j] = CBicubicFloat::Get4(SourcePixel(*src, cols[0], y), SourcePixel(*src, cols[1], y),
                                      SourcePixel(*src, cols[2], y), SourcePixel(*src, cols[3], y), fx);
    }
    out = CBicubicFloat::Get4(rows[0], rows[1], rows[2], rows[3], fy);
    return true;
}

} // namespace zelk
