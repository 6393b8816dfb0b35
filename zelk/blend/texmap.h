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
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"

#include <cstdint>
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

// The destination window: columns x0 .. x0 + width - 1 and rows y0 .. y0 + height -
// 1 of a destination fullW wide, held by dst at (0, 0).
struct NTexmapWindow {
    int x0 = 0, y0 = 0, fullW = 0;
};

template <class D, class Sample>
void Scan(const CTexmapInfo& info, D* dst, const CTexmapMask* mask, const CTexmapSide& sides,
          int first, int last, bool shift, const Sample& sample, const NTexmapWindow& w)
{
    const int right = w.x0 + dst->Width();
    NTexmapSpan span;
    for (int j = first; j <= last; ++j) {
        if (!TexmapSpan(sides, j, w.fullW, shift, &span)) continue;
        const int from = span.first > w.x0 ? span.first : w.x0;
        const int to = span.end < right ? span.end : right;
        if (from >= to) continue;
        int64_t u = span.u + (from - span.first) * span.du, v = span.v + (from - span.first) * span.dv;
        for (int m = from; m < to; ++m, u += span.du, v += span.dv) {
            int coverage = 255;
            if (mask) {
                // Outside the mask reads 0: nothing is written there.
                coverage = SourcePixel(*mask, m - w.x0, j - w.y0).v;
                if (coverage == 0) continue;
            }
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
