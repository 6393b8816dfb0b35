// Expectations for the resizer tests: a grid of source pixels read from any image,
// and the area-coverage value of one destination pixel written out straight from
// its definition (per-pixel column and row weights, 64-bit sums), to compare the
// resizers against.
#pragma once

#include "tests/zelk/blend/line_polygon_test_util.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zelk::test {

// A source's pixels in row order.
template <class P>
struct Grid {
    int w = 0, h = 0;
    std::vector<P> px;
    P At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

template <class Img>
auto GridOf(const Img& img)
{
    Grid<decltype(PixelAt(img, 0, 0))> g;
    g.w = img.Width();
    g.h = img.Height();
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) g.px.push_back(PixelAt(img, x, y));
    return g;
}

// What the coverage weighs of a pixel, and its full scale.
inline uint64_t Weighed(TBpp1 p) { return p.v & 1u; }
inline uint64_t Weighed(TBpp8 p) { return p.v; }
inline uint64_t Weighed(TBpp16 p) { return p.v; }
inline uint64_t Weighed(TBpp32 p) { return p.a; }
inline uint64_t Weighed(TBpp64 p) { return p.a; }

// One destination pixel of the whole source scaled onto dw x dh by area coverage.
// For a 1-bit source the 0 .. 255 coverage as an 8-bit pixel.
template <class P>
auto ExpectCover(const Grid<P>& s, int dw, int dh, int X, int Y)
{
    constexpr bool BIT = std::is_same<P, TBpp1>::value;
    constexpr bool COLOUR = std::is_same<P, TBpp32>::value || std::is_same<P, TBpp64>::value;
    constexpr uint64_t MAX = (std::is_same<P, TBpp16>::value || std::is_same<P, TBpp64>::value) ? 65535 : 255;
    using Out = std::conditional_t<BIT, TBpp8, P>;
    const int64_t sx = int64_t(double(s.w) / dw * 65536.0), sy = int64_t(double(s.h) / dh * 65536.0);
    const int64_t left = X * sx, right = left + sx, top = Y * sy, bottom = top + sy;
    const int64_t c0 = left >> 16, c1 = std::min<int64_t>(right >> 16, s.w - 1);
    const int64_t r0 = top >> 16, r1 = std::min<int64_t>(bottom >> 16, s.h - 1);
    Out out{};
    if (r0 > r1 || c0 > c1) return out;
    const int64_t fl = (left >> 8) & 255, fr = (right >> 8) & 255;
    const int64_t ft = (top >> 8) & 255, fb = (bottom >> 8) & 255;
    uint64_t W = 0, L = 0, cr = 0, cg = 0, cb = 0;
    bool same = true;
    const uint64_t first = Weighed(s.At(int(c0), int(r0)));
    for (int64_t r = r0; r <= r1; ++r)
        for (int64_t c = c0; c <= c1; ++c) {
            const int64_t wc = (c == c0 ? 255 - fl : 255) - (c == c1 && (right >> 16) < s.w ? 255 - fr : 0);
            const int64_t wr = (r == r0 ? 255 - ft : 255) - (r == r1 && (bottom >> 16) < s.h ? 255 - fb : 0);
            const P pixel = s.At(int(c), int(r));
            const uint64_t p = Weighed(pixel);
            same = same && p == first;
            const bool inner = r != r0 && r != r1 && c != c0 && c != c1;
            const uint64_t w = inner ? 65025 : std::max<uint64_t>(uint64_t(wr * wc), 255);
            uint64_t f;
            if (BIT) f = p ? w : 0;
            else f = inner ? p * 255 : (((p * w + 1) >> 8) + p * w + 1) >> 8;
            W += w;
            L += f;
            if constexpr (COLOUR) {
                cr += pixel.r * f;
                cg += pixel.g * f;
                cb += pixel.b * f;
            }
        }
    if (L == 0) return out;
    const uint64_t mean = std::min<uint64_t>(L * 255 / W, MAX);
    if constexpr (BIT) {
        out.v = uint8_t(mean);
    } else if constexpr (COLOUR) {
        using C = decltype(out.a);
        out.a = C(same ? first : mean);
        out.r = C(cr / L);
        out.g = C(cg / L);
        out.b = C(cb / L);
    } else {
        out.v = decltype(out.v)(same ? first : mean);
    }
    return out;
}

} // namespace zelk::test
