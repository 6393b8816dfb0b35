// Texture mapping: a source image drawn into a destination through a convex polygon
// of three or four vertices, each pairing a destination point (x, y) with a source
// point (u, v). Every destination pixel whose centre lies inside the polygon takes
// the source sample at the position interpolated linearly along the polygon's sides
// and then along the scan line; free, perspective, rotate-zoom and mesh transforms
// are drawn as many such cells.
//
// Coordinates are doubles in pixels with centres at +0.5, on both sides. Row j is
// scanned at y = j + 0.5 and meets the first side crossing it and the next one at
// another x; a pixel is drawn when xL <= centre < xR (left ends in, right ends out,
// so cells sharing an edge never draw a pixel twice). A row whose source step
// exceeds 1000 source pixels per destination pixel is skipped. Along a row the
// source position runs in 16.16 fixed point, half a pixel back for bilinear and
// bicubic sampling so that the integer part names the upper-left tap.
//
// Sampling (CTexmapInfo::sampling): 0 nearest (0 outside the source, or wrapped),
// 1 bilinear (PixelGetAA, with wrap PixelGetAALoop), 2 bicubic (PixelGetBC, never
// wrapped). A 1-bit source has no mix: it reads its nearest bit at the shifted
// position, wrapped for bilinear with wrap. Any other value samples nearest.
//
// Texel writers (TexelSet), with the strength m * o / 255 for 8-bit strengths and
// m * o (65025 meaning full, 65535) for 16-bit ones, m the mask value and o the
// opacity:
//   32-bit      <- 32: PixelSetDA; <- 64: narrowed, then as 32; <- 16 / 8: the info
//                  colour with alpha texel >> 8 / texel; <- 1: only for m >= 128, the
//                  colour with alpha 255 for a set bit, 0 for a clear one
//   64-bit      <- 64: PixelSetDA at 16 bits; tiled <- 32: widened, then as 64
//   16-bit      <- 16: PixelSet at 16 bits; tiled <- 8: with above the larger of the
//                  pixel and m * texel, else texel * 256 at 16 bits
//   8-bit       <- 8: the pixel moves toward 255 by texel (times o / 255 when o is not
//                  255), times m / 255 when m is not 255
//   1-bit       <- 1: the bit is set where m >= 128 and the texel bit is set
// A tiled destination skips pixels outside it and creates a tile only when the
// write changes the absent tile's flat colour.
//
// Non-finite vertices draw nothing; positions far outside the 16.16 range read as
// outside the source (or wrap exactly), never as wrapped-around integers.
#pragma once

#include "zelk/blend/blend_math.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/pixel_sample.h"
#include "zelk/blend/texmap_vec.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"
#include "zelk/core/simd.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zelk {

struct TTexmapVertex {
    double x, y; // destination point
    double u, v; // source point
};

// Up to four vertices.
class CTexmapVertex {
public:
    static constexpr int MAX = 4;

    void Clear() { num = 0; }
    // False, and nothing stored, when four are present.
    bool Add(double x, double y, double u, double v);
    // False for an index outside 0 .. Num() - 1.
    bool GetDest(double& x, double& y, int i) const;
    bool Get(TTexmapVertex& out, int i) const;
    // Null for an index outside.
    TTexmapVertex* Vertex(int i) { return i >= 0 && i < num ? &vertex[i] : nullptr; }
    const TTexmapVertex* Vertex(int i) const { return i >= 0 && i < num ? &vertex[i] : nullptr; }
    int Num() const { return num; }
    // Every destination point becomes ((x + addX) * scale, (y + addY) * scale).
    void MulAddDest(double scale, double addX, double addY);

    int num = 0;
    TTexmapVertex vertex[MAX] = {};
};

// The sides of one polygon, each a pair of vertices (start, end).
class CTexmapSide {
public:
    static constexpr int MAX = 4;

    // False when four sides are present.
    bool Add(const TTexmapVertex* start, const TTexmapVertex* end);
    bool Get(const TTexmapVertex*& start, const TTexmapVertex*& end, int i) const;
    int Num() const { return num; }
    // The crossing of side i with the scan line y: a side covers [top y, bottom y)
    // and a horizontal side nothing. At y = top y the top vertex's values exactly.
    bool Intersection(int i, double y, double& x, double& u, double& v) const;

    int num = 0;
    const TTexmapVertex* side[MAX][2] = {};
};

struct CTexmapInfo {
    // Colour of a one-channel source drawn into a 32-bit destination (its RGB).
    TBpp32 color = MakeBpp32(0xFF000000u);
    int sampling = 0; // 0 nearest, 1 bilinear, 2 bicubic
    bool wrap = false;
    // 16-bit destination with an 8-bit texel: keep the larger value.
    bool above = false;
    int opacity = 255; // 0 .. 255
};

using CTexmapMask = CImageTile<CImage8>;
using CTexmapTile1 = CImageTile<CImage1>;
using CTexmapTile8 = CImageTile<CImage8>;
using CTexmapTile16 = CImageTile<CImage16>;
using CTexmapTile32 = CImageTile<CImage32>;
using CTexmapTile64 = CImageTile<CImage64>;

namespace texmap_detail {

inline uint32_t Clamp255(int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); }
inline uint8_t Strength8(int mask, int opacity)
{
    return uint8_t(D8(Clamp255(mask) * Clamp255(opacity)));
}
inline uint16_t Strength16(int mask, int opacity)
{
    const uint32_t p = Clamp255(mask) * Clamp255(opacity);
    return uint16_t(p == 65025 ? 65535 : p);
}
inline TBpp32 Tinted(const CTexmapInfo& info, uint8_t alpha)
{
    TBpp32 c = info.color;
    c.a = alpha;
    return c;
}

// The writes on a plain image (a tile of a tiled one); outside it they do nothing.
inline void Write(const CTexmapInfo& info, CImage32& d, int x, int y, TBpp32 t, int m)
{
    d.PixelSetDA(x, y, t, Strength8(m, info.opacity));
}
inline void Write(const CTexmapInfo& info, CImage32& d, int x, int y, TBpp64 t, int m)
{
    Write(info, d, x, y, Bpp32(t), m);
}
inline void Write(const CTexmapInfo& info, CImage32& d, int x, int y, TBpp16 t, int m)
{
    Write(info, d, x, y, Tinted(info, uint8_t(t.v >> 8)), m);
}
inline void Write(const CTexmapInfo& info, CImage32& d, int x, int y, TBpp8 t, int m)
{
    Write(info, d, x, y, Tinted(info, t.v), m);
}
inline void Write(const CTexmapInfo& info, CImage32& d, int x, int y, TBpp1 t, int m)
{
    if (m >= 128) Write(info, d, x, y, Tinted(info, (t.v & 1) ? 255 : 0), m);
}
inline void Write(const CTexmapInfo& info, CImage64& d, int x, int y, TBpp64 t, int m)
{
    d.PixelSetDA(x, y, t, Strength16(m, info.opacity));
}
inline void Write(const CTexmapInfo& info, CImage64& d, int x, int y, TBpp32 t, int m)
{
    Write(info, d, x, y, Bpp64(t), m);
}
inline void Write(const CTexmapInfo& info, CImage16& d, int x, int y, TBpp16 t, int m)
{
    d.PixelSet(x, y, t, Strength16(m, info.opacity));
}
inline void Write(const CTexmapInfo& info, CImage16& d, int x, int y, TBpp8 t, int m)
{
    if (info.above) d.PixelSetAbove(x, y, TBpp16{uint16_t(Clamp255(m) * t.v)});
    else d.PixelSet(x, y, TBpp16{uint16_t(t.v * 256u)}, Strength16(m, info.opacity));
}
inline void Write(const CTexmapInfo& info, CImage8& d, int x, int y, TBpp8 t, int m)
{
    uint32_t k = t.v;
    const uint32_t o = Clamp255(info.opacity), mask = Clamp255(m);
    if (o != 255) k = D8(k * o);
    const uint32_t strength = mask == 255 ? k : D8(mask * k);
    d.PixelSet(x, y, TBpp8{255}, uint8_t(strength));
}
inline void Write(const CTexmapInfo& info, CImage1& d, int x, int y, TBpp1 t, int m)
{
    (void)info;
    if (m >= 128 && (t.v & 1)) d.PixelSet(x, y, TBpp1{1});
}

// A tiled destination: the write on the tile holding (x, y), tried first on the
// flat colour when the tile is absent so that a write that changes nothing creates
// nothing.
template <class T, class Texel>
void WriteTiled(const CTexmapInfo& info, CImageTile<T>& d, int x, int y, Texel t, int m)
{
    using Tiled = CImageTile<T>;
    if (unsigned(x) >= unsigned(d.Width()) || unsigned(y) >= unsigned(d.Height())) return;
    const int col = x >> Tiled::TILE_SHIFT, row = y >> Tiled::TILE_SHIFT;
    T* tile = d.Tile(col, row);
    if (!tile) {
        const typename Tiled::PixelType flat = d.TileColor(col, row);
        T probe; // 1 x 1, on the image's own built-in pixel
        probe.PixelSetNC(0, 0, flat);
        Write(info, probe, 0, 0, t, m);
        if (probe.PixelGet(0, 0) == flat) return;
        tile = d.TileAllocNC(col, row);
        if (!tile) return;
    }
    Write(info, *tile, x & Tiled::TILE_MASK, y & Tiled::TILE_MASK, t, m);
}

} // namespace texmap_detail

// ---- texel writers: (x, y) of the destination, texel, mask value 0 .. 255 ----

#define MH_TEXEL_SET(Dest, Texel)                                                                 \
    inline void TexelSet(const CTexmapInfo* info, Dest* dst, int x, int y, Texel t, int mask)     \
    {                                                                                             \
        texmap_detail::Write(*info, *dst, x, y, t, mask);                                         \
    }
#define MH_TEXEL_SET_TILED(Dest, Texel)                                                           \
    inline void TexelSet(const CTexmapInfo* info, Dest* dst, int x, int y, Texel t, int mask)     \
    {                                                                                             \
        texmap_detail::WriteTiled(*info, *dst, x, y, t, mask);                                    \
    }
#define MH_TEXEL_SET_BOTH(Plain, Tiled, Texel)                                                    \
    MH_TEXEL_SET(Plain, Texel)                                                                    \
    MH_TEXEL_SET_TILED(Tiled, Texel)

MH_TEXEL_SET_BOTH(CImage32, CTexmapTile32, TBpp32)
MH_TEXEL_SET_BOTH(CImage32, CTexmapTile32, TBpp64)
MH_TEXEL_SET_BOTH(CImage32, CTexmapTile32, TBpp16)
MH_TEXEL_SET_BOTH(CImage32, CTexmapTile32, TBpp8)
MH_TEXEL_SET_BOTH(CImage32, CTexmapTile32, TBpp1)
MH_TEXEL_SET_BOTH(CImage64, CTexmapTile64, TBpp64)
MH_TEXEL_SET_TILED(CTexmapTile64, TBpp32)
MH_TEXEL_SET_BOTH(CImage16, CTexmapTile16, TBpp16)
MH_TEXEL_SET_TILED(CTexmapTile16, TBpp8)
MH_TEXEL_SET_BOTH(CImage8, CTexmapTile8, TBpp8)
MH_TEXEL_SET_BOTH(CImage1, CTexmapTile1, TBpp1)

#undef MH_TEXEL_SET_BOTH
#undef MH_TEXEL_SET_TILED
#undef MH_TEXEL_SET

// ---- the rasteriser ----

namespace texmap_detail {

// One scan line's pixels first .. end - 1 and their source positions.
struct NTexmapSpan {
    int first = 0, end = 0;
    int64_t u = 0, v = 0;   // 16.16 at the first pixel
    int64_t du = 0, dv = 0; // 16.16 per pixel
};

// Rows to scan, clamped to 0 .. height - 1; false when the vertices are not all
// finite or the destination has no rows.
bool TexmapRows(const CTexmapVertex& vertices, int height, int* first, int* last);
// The span of row j in a destination of the given width; false when the row draws
// nothing. shift moves the source position half a pixel back.
bool TexmapSpan(const CTexmapSide& sides, int j, int width, bool shift, NTexmapSpan* span);
void TexmapSides(const CTexmapVertex& vertices, CTexmapSide* sides);

// A 16.16 value as the 32-bit samplers take it, or false when it lies beyond them.
inline bool Fits(int64_t p) { return p >= INT32_MIN && p <= INT32_MAX; }

template <class S>
struct NNearest {
    const S* src;
    bool wrap;
    TSamplePixel<S> operator()(int64_t u, int64_t v) const
    {
        int64_t x = u >> 16, y = v >> 16;
        if (wrap) {
            if (src->Width() <= 0 || src->Height() <= 0) return TSamplePixel<S>{};
            x = WrapIndex(x, src->Width());
            y = WrapIndex(y, src->Height());
        }
        if (!Fits(x) || !Fits(y)) return TSamplePixel<S>{};
        return SourcePixel(*src, int(x), int(y));
    }
};

template <class S>
struct NBilinear {
    const S* src;
    TSamplePixel<S> operator()(int64_t u, int64_t v) const
    {
        TSamplePixel<S> out{};
        if (Fits(u) && Fits(v)) PixelGetAA(src, int(u), int(v), out);
        return out;
    }
};

template <class S>
struct NBilinearLoop {
    const S* src;
    TSamplePixel<S> operator()(int64_t u, int64_t v) const
    {
        if (src->Width() <= 0 || src->Height() <= 0) return TSamplePixel<S>{};
        // Whole periods change nothing; they only have to go where the sampler's
        // 16.16 ints reach.
        if (!Fits(u)) u = WrapIndex(u, int64_t(src->Width()) << 16);
        if (!Fits(v)) v = WrapIndex(v, int64_t(src->Height()) << 16);
        TSamplePixel<S> out{};
        PixelGetAALoop(src, int(u), int(v), out);
        return out;
    }
};

template <class S>
struct NBicubic {
    const S* src;
    TSamplePixel<S> operator()(int64_t u, int64_t v) const
    {
        TSamplePixel<S> out{};
        if (Fits(u) && Fits(v)) PixelGetBC(src, int(u), int(v), out, false);
        return out;
    }
};

// The bilinear mix of four taps as PixelGetAA mixes them. Taps all at full alpha
// need no division by their alpha sum: with the weights adding up to 255 it is
// 255 * full, and each channel comes out as sum w c / 255.
template <class P>
ZELK_SIMD_INLINE P MixTaps(const P (&p)[4], const sample_detail::NWeights& w)
{
    using Ch = sample_detail::NChannels<P>;
    if constexpr (Ch::COLOUR) {
        if (p[0].a == Ch::FULL && p[1].a == Ch::FULL && p[2].a == Ch::FULL && p[3].a == Ch::FULL) {
            using Sum = std::conditional_t<Ch::FULL == 255, uint32_t, uint64_t>;
            using C = decltype(p[0].a);
            const auto mix = [&](C P::*c) {
                return C((Sum(w.w00) * (p[0].*c) + Sum(w.w10) * (p[1].*c) + Sum(w.w01) * (p[2].*c) +
                          Sum(w.w11) * (p[3].*c)) / 255u);
            };
            P out;
            out.b = mix(&P::b);
            out.g = mix(&P::g);
            out.r = mix(&P::r);
            out.a = C(Ch::FULL);
            return out;
        }
    }
    return sample_detail::Bilinear(p, w);
}

// The 2 x 2 taps of a tiled source read from the tile of the last read while they
// stay inside it, so a row of samples looks a tile up only when it crosses into
// another. An absent tile reads from a row of its flat colour.
template <class T, int N>
class CTileTaps {
public:
    using Tiled = CImageTile<T, N>;
    using P = typename Tiled::PixelType;

    explicit CTileTaps(const Tiled* src) : m_src(src), m_w(src->Width()), m_h(src->Height()) {}
    CTileTaps(const CTileTaps& other) : CTileTaps(other.m_src) {}
    CTileTaps& operator=(const CTileTaps&) = delete;

    // False when the block reaches outside the image or across a tile edge.
    ZELK_SIMD_INLINE bool Get(int x, int y, P (&p)[4])
    {
        if (x < 0 || y < 0 || x >= m_w - 1 || y >= m_h - 1) return false;
        if (((x + 1) & Tiled::TILE_MASK) == 0 || ((y + 1) & Tiled::TILE_MASK) == 0) return false;
        const int col = x >> Tiled::TILE_SHIFT, row = y >> Tiled::TILE_SHIFT;
        if (col != m_col || row != m_row) Load(col, row);
        if (!m_base) return false;
        const P* a = m_base + ptrdiff_t(y & Tiled::TILE_MASK) * m_stride + (x & Tiled::TILE_MASK);
        const P* b = a + m_stride;
        p[0] = a[0];
        p[1] = a[1];
        p[2] = b[0];
        p[3] = b[1];
        return true;
    }

private:
    void Load(int col, int row)
    {
        m_col = col;
        m_row = row;
        if (const T* tile = m_src->Tile(col, row)) {
            // A tile resized behind the image's back is left to the plain reads.
            const bool whole = tile->Width() == N && tile->Height() == N;
            m_base = whole ? tile->PixelAddress(0, 0) : nullptr;
            m_stride = N;
            return;
        }
        const P flat = m_src->TileColor(col, row);
        for (P& q : m_flat) q = flat;
        m_base = m_flat;
        m_stride = 0;
    }

    const Tiled* m_src;
    int m_w, m_h;
    int m_col = -1, m_row = -1;
    const P* m_base = nullptr;
    ptrdiff_t m_stride = 0;
    P m_flat[N];
};

// Bilinear sampling of a tiled source through CTileTaps, and PixelGetAA itself
// where the block leaves one tile.
template <class T, int N>
struct NBilinearTiled {
    using Tiled = CImageTile<T, N>;
    const Tiled* src;
    CTileTaps<T, N> taps;
    TOpaqueMix mix = OpaqueMixLevels().Pick();
    explicit NBilinearTiled(const Tiled* s) : src(s), taps(s) {}
    ZELK_SIMD_INLINE TSamplePixel<Tiled> operator()(int64_t u, int64_t v)
    {
        TSamplePixel<Tiled> out{};
        if (!Fits(u) || !Fits(v)) return out;
        TSamplePixel<Tiled> p[4];
        if (taps.Get(int(u >> 16), int(v >> 16), p)) return MixTaps(p, sample_detail::NWeights(int(u), int(v)));
        PixelGetAA(src, int(u), int(v), out);
        return out;
    }
};

// A run of pixels x .. stop - 1 of one destination tile row from a 32-bit tiled
// source: eight samples at a time, those whose taps are all opaque and inside one
// tile mixed together, the others sampled one by one. An opaque texel at full
// strength replaces the pixel whatever it held, so such a group is simply stored.
template <int N, int M>
void OpaqueRun(NBilinearTiled<CImage32, N>& sample, TBpp32* line, int x, int stop, int64_t& u, int64_t& v,
               int64_t du, int64_t dv, uint8_t strength)
{
    constexpr int K = OPAQUE_MIX_PIXELS;
    NOpaqueTaps t;
    uint32_t out[K];
    TBpp32 single[K];
    unsigned singles = 0;
    // Lane i takes the next pixel, or leaves it to be sampled on its own.
    const auto gather = [&](int i) ZELK_SIMD_LAMBDA {
        TBpp32 p[4];
        if (Fits(u) && Fits(v) && sample.taps.Get(int(u >> 16), int(v >> 16), p) &&
            (p[0].argb & p[1].argb & p[2].argb & p[3].argb) >= 0xFF000000u) {
            for (int k = 0; k < 4; ++k) t.taps[k][i] = p[k].argb;
            t.f[i] = Spread(uint32_t(u >> 8) & 255u);
            t.g[i] = Spread(uint32_t(v >> 8) & 255u);
        } else {
            singles |= 1u << i;
            single[i] = sample(u, v);
            for (int k = 0; k < 4; ++k) t.taps[k][i] = 0;
            t.f[i] = t.g[i] = 0;
        }
        u += du;
        v += dv;
    };
    const auto put = [&](int n) ZELK_SIMD_LAMBDA {
        sample.mix(t, out);
        TBpp32* d = line + (x & (M - 1));
        if (singles == 0 && strength == 255) {
            std::memcpy(static_cast<void*>(d), out, sizeof(uint32_t) * size_t(n));
            return;
        }
        for (int i = 0; i < n; ++i) {
            TBpp32 c;
            if (singles >> i & 1) c = single[i];
            else c.argb = out[i];
            PixelStoreDA(d + i, c, strength);
        }
    };
    for (; x + K <= stop; x += K) {
        singles = 0;
        for (int i = 0; i < K; ++i) gather(i);
        put(K);
    }
    if (x < stop) {
        // The short last group, its spare lanes left at 0.
        const int n = stop - x;
        singles = 0;
        for (int i = 0; i < n; ++i) gather(i);
        for (int i = n; i < K; ++i) {
            for (int k = 0; k < 4; ++k) t.taps[k][i] = 0;
            t.f[i] = t.g[i] = 0;
        }
        put(n);
    }
}

template <class S>
struct NIsBilinear32 : std::false_type {};
template <int N>
struct NIsBilinear32<NBilinearTiled<CImage32, N>> : std::true_type {};

template <class S>
struct NIsTiled : std::false_type {};
template <class T, int N>
struct NIsTiled<CImageTile<T, N>> : std::true_type {};

// One span's pixels from .. to - 1 of row y in dst's coordinates, unmasked, the
// source position starting at (u, v).
template <class D, class Sample>
void SpanPixels(const CTexmapInfo& info, D* dst, int y, int from, int to, int64_t u, int64_t v, int64_t du,
                int64_t dv, Sample& sample)
{
    for (int x = from; x < to; ++x, u += du, v += dv) TexelSet(&info, dst, x, y, sample(u, v), 255);
}

// A tiled destination: the tile is looked up once per run of pixels inside it. While
// it is absent each write goes the way of TexelSet, which creates it on the first
// change.
template <class T, int N, class Sample>
void SpanPixels(const CTexmapInfo& info, CImageTile<T, N>* dst, int y, int from, int to, int64_t u, int64_t v,
                int64_t du, int64_t dv, Sample& sample)
{
    using Tiled = CImageTile<T, N>;
    using Texel = decltype(sample(u, v));
    if (unsigned(y) >= unsigned(dst->Height())) return;
    if (from < 0) {
        u += int64_t(-from) * du;
        v += int64_t(-from) * dv;
        from = 0;
    }
    to = std::min(to, dst->Width());
    constexpr bool STORE_DA = std::is_same<T, CImage32>::value && std::is_same<Texel, TBpp32>::value;
    const uint8_t strength = Strength8(255, info.opacity);
    const int row = y >> Tiled::TILE_SHIFT, ty = y & Tiled::TILE_MASK;
    for (int x = from; x < to;) {
        const int col = x >> Tiled::TILE_SHIFT;
        const int stop = std::min(to, (col + 1) << Tiled::TILE_SHIFT);
        T* tile = dst->Tile(col, row);
        for (; x < stop && !tile; ++x, u += du, v += dv) {
            WriteTiled(info, *dst, x, y, sample(u, v), 255);
            tile = dst->Tile(col, row);
        }
        if (x >= stop) continue;
        if constexpr (STORE_DA) {
            TBpp32* line = tile->Width() == N && tile->Height() == N ? tile->PixelAddress(0, ty) : nullptr;
            if (line) {
                if constexpr (NIsBilinear32<Sample>::value) {
                    OpaqueRun<Sample::Tiled::TILE, N>(sample, line, x, stop, u, v, du, dv, strength);
                    x = stop;
                } else {
                    for (; x < stop; ++x, u += du, v += dv)
                        PixelStoreDA(line + (x & Tiled::TILE_MASK), sample(u, v), strength);
                }
                continue;
            }
        }
        for (; x < stop; ++x, u += du, v += dv) Write(info, *tile, x & Tiled::TILE_MASK, ty, sample(u, v), 255);
    }
}

// The destination window: columns x0 .. x0 + width - 1 and rows y0 .. y0 + height -
// 1 of a destination fullW wide, held by dst at (0, 0).
struct NTexmapWindow {
    int x0 = 0, y0 = 0, fullW = 0;
};

template <class D, class Sample>
void Scan(const CTexmapInfo& info, D* dst, const CTexmapMask* mask, const CTexmapSide& sides,
          int first, int last, bool shift, Sample sample, const NTexmapWindow& w)
{
    const int right = w.x0 + dst->Width();
    NTexmapSpan span;
    for (int j = first; j <= last; ++j) {
        if (!TexmapSpan(sides, j, w.fullW, shift, &span)) continue;
        const int from = span.first > w.x0 ? span.first : w.x0;
        const int to = span.end < right ? span.end : right;
        if (from >= to) continue;
        int64_t u = span.u + (from - span.first) * span.du, v = span.v + (from - span.first) * span.dv;
        if (!mask) {
            SpanPixels(info, dst, j - w.y0, from - w.x0, to - w.x0, u, v, span.du, span.dv, sample);
            continue;
        }
        for (int m = from; m < to; ++m, u += span.du, v += span.dv) {
            // Outside the mask reads 0: nothing is written there.
            const int coverage = SourcePixel(*mask, m - w.x0, j - w.y0).v;
            if (coverage == 0) continue;
            TexelSet(&info, dst, m - w.x0, j - w.y0, sample(u, v), coverage);
        }
    }
}

} // namespace texmap_detail

// The part of the drawing into a destination of fullW x fullH that falls into the
// window at (x0, y0) of it, which dst holds at its (0, 0) and of its size: rows and
// spans are found in the whole destination's coordinates and the source position
// steps from the span's first pixel, so a polygon drawn window by window (a tile at a
// time) writes exactly the pixels and samples of one whole drawing. mask, if any, is
// in dst's coordinates. False, drawing nothing, for fewer than three vertices or a
// missing argument.
template <class D, class S>
bool TexmapWindow(const CTexmapInfo* info, D* dst, const S* src, const CTexmapMask* mask,
                  const CTexmapVertex* vertices, int x0, int y0, int fullW, int fullH)
{
    using namespace texmap_detail;
    if (!vertices || vertices->Num() < 3 || !info || !dst || !src) return false;
    int first, last;
    if (!TexmapRows(*vertices, fullH, &first, &last)) return true;
    if (first < y0) first = y0;
    if (last > y0 + dst->Height() - 1) last = y0 + dst->Height() - 1;
    if (first > last) return true;
    CTexmapSide sides;
    TexmapSides(*vertices, &sides);
    const NTexmapWindow w{x0, y0, fullW};
    const bool mixes = info->sampling == 1 || info->sampling == 2;
    if constexpr (std::is_same<TSamplePixel<S>, TBpp1>::value) {
        const NNearest<S> nearest{src, info->wrap && info->sampling != 2};
        Scan(*info, dst, mask, sides, first, last, mixes, nearest, w);
    } else if (info->sampling == 1 && info->wrap) {
        Scan(*info, dst, mask, sides, first, last, true, NBilinearLoop<S>{src}, w);
    } else if (info->sampling == 1) {
        // A source that is also the destination may gain tiles under the reads.
        if constexpr (NIsTiled<S>::value) {
            if (static_cast<const void*>(dst) != static_cast<const void*>(src)) {
                Scan(*info, dst, mask, sides, first, last, true, NBilinearTiled(src), w);
                return true;
            }
        }
        Scan(*info, dst, mask, sides, first, last, true, NBilinear<S>{src}, w);
    } else if (info->sampling == 2) {
        Scan(*info, dst, mask, sides, first, last, true, NBicubic<S>{src}, w);
    } else {
        Scan(*info, dst, mask, sides, first, last, false, NNearest<S>{src, info->wrap}, w);
    }
    return true;
}

// Draws the polygon; false, drawing nothing, for fewer than three vertices (or a
// missing argument), true otherwise, also when no pixel is written. mask, in
// destination coordinates, may be null (full coverage everywhere).
template <class D, class S>
bool Texmap(const CTexmapInfo* info, D* dst, const S* src, const CTexmapMask* mask,
            const CTexmapVertex* vertices)
{
    return dst && TexmapWindow(info, dst, src, mask, vertices, 0, 0, dst->Width(), dst->Height());
}

} // namespace zelk
