// Resizing images: the whole source mapped onto the whole destination, only one
// destination rectangle computed, with one of four filters per call.
//
// Data contract: 16.16 fixed-point positions and steps in signed 32-bit ints (pixel
// index p >> 16, 8-bit weight fraction (p >> 8) & 255); a step is the ratio of sizes
// times 65536, truncated. Colours are straight ARGB; the interpolating filters weight
// colours by alpha. Sources are plain images (CImage8, CImage16, CImage32 and the
// view image, CImage64, CImage1) or tiled images of those types; a tiled source reads
// an absent tile as its flat colour. Sources are only read.
//
// Filters (TStretchType):
//   0 nearest: source pixel ((step / 2 + X step) >> 16, ...), 0 outside;
//   1 bilinear: PixelGetAA at (X step, Y step), pixels outside the source not written;
//   2 bicubic: PixelGetBC at (X step, Y step);
//   3 area coverage: CoveredPixel, the area-weighted mean of the footprint.
// Steps are source / destination for 0 and 3; bilinear and bicubic map the corner
// pixels onto each other, (source - 1) / (destination - 1) (0 below 2 pixels). A
// destination that is a whole multiple of the source both ways (equal sizes
// included) is filled by nearest neighbour whatever filter was asked: that is exact.
//
// Area coverage of destination pixel (X, Y): the footprint [X sx, X sx + sx) x
// [Y sy, Y sy + sy) covers source columns c0 .. c1 and rows r0 .. r1 (a footprint
// running past the last column or row ends on it, whole). An edge column weighs its
// covered fraction (255 - fl, resp. fr), an edge row likewise; an edge pixel weighs
// w = max(wr wc, 255), so a pixel the footprint only touches counts 1/255, and
// contributes F = ((p w + 1) >> 8 + p w + 1) >> 8; an inner pixel weighs 65025 with
// F = 255 p. p is the value, for colour types the alpha (colours add c F). The
// result is 255 L / W of the sums, colours C / L; exactly the first pixel's value
// (alpha) when every covered pixel has it; 0 when L is 0. 1-bit sources give
// 0 .. 255 coverage with F = w for a set bit.
//
// Sizes: every position is a product of a destination coordinate and a step and so
// reaches source side x 65536; source sides above STRETCH_MAX_SOURCE_SIDE, and empty
// sources, are refused (false, nothing written). Every resizer returns false when
// it is refused, when the progress callback answers false (rows or tiles not yet
// reached keep their old pixels) or when a destination tile cannot be allocated.
#pragma once

#include "zelk/blend/pixel_sample.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace zelk {

// 0 nearest, 1 bilinear, 2 bicubic, 3 area coverage.
using TStretchType = int;
constexpr TStretchType STRETCH_NEAREST = 0;
constexpr TStretchType STRETCH_BILINEAR = 1;
constexpr TStretchType STRETCH_BICUBIC = 2;
constexpr TStretchType STRETCH_COVER = 3;

// The largest source side whose 16.16 positions fit a signed 32-bit int.
constexpr int STRETCH_MAX_SOURCE_SIDE = 32767;

namespace stretch_detail {

// ---- reading and writing rows ----

// The rows of a plain image as the tiled image addresses its tiles' rows: bytes,
// packed 8 pixels a byte for 1 bit.
template <class Img>
struct NPlainRows {
    using Traits = detail::NTileTraits<Img>;
    using Pixel = typename Traits::Pixel;
    using Row = const uint8_t*;
    using MutableRow = uint8_t*;
    static Row Get(const Img& img, int y) { return Traits::Row(&img, y); }
    static MutableRow Get(Img& img, int y) { return Traits::Row(&img, y); }
    static Pixel At(Row row, int x)
    {
        if constexpr (std::is_same<Pixel, TBpp1>::value)
            return TBpp1{uint8_t((row[x >> 3] >> (x & 7)) & 1u)};
        else
            return reinterpret_cast<const Pixel*>(row)[x];
    }
    static void Set(MutableRow row, int x, Pixel v) { reinterpret_cast<Pixel*>(row)[x] = v; }
};

// Reads a plain source row by row: Select(y), then Get(x), both inside the image.
// The row address is fetched once per row, so a view image's rows cost one call each.
template <class S>
class NSourceReader {
    using Rows = NPlainRows<S>;

public:
    using Pixel = typename Rows::Pixel;
    explicit NSourceReader(const S* src) : m_src(src) {}
    int Width() const { return m_src->Width(); }
    int Height() const { return m_src->Height(); }
    void Select(int y) { m_row = Rows::Get(*m_src, y); }
    Pixel Get(int x) const { return m_row ? Rows::At(m_row, x) : Pixel{}; }

private:
    const S* m_src;
    typename Rows::Row m_row = nullptr;
};

// The same over a tiled source; the tile of the last column read is kept.
template <class T, int N>
class NSourceReader<CImageTile<T, N>> {
    using Tiled = CImageTile<T, N>;
    using Rows = NPlainRows<T>;

public:
    using Pixel = typename Tiled::PixelType;
    explicit NSourceReader(const Tiled* src) : m_src(src) {}
    int Width() const { return m_src->Width(); }
    int Height() const { return m_src->Height(); }
    void Select(int y)
    {
        m_tileRow = y >> Tiled::TILE_SHIFT;
        m_y = y & Tiled::TILE_MASK;
        m_col = -1;
    }
    Pixel Get(int x)
    {
        const int col = x >> Tiled::TILE_SHIFT;
        if (col != m_col) {
            m_col = col;
            const T* tile = m_src->Tile(col, m_tileRow);
            m_row = tile ? Rows::Get(*tile, m_y) : nullptr;
            m_flat = m_src->TileColor(col, m_tileRow);
        }
        return m_row ? Rows::At(m_row, x & Tiled::TILE_MASK) : m_flat;
    }

private:
    const Tiled* m_src;
    int m_tileRow = 0, m_y = 0, m_col = -1;
    typename Rows::Row m_row = nullptr;
    Pixel m_flat{};
};

// Writes a plain destination row by row: Select(y), then Put(x) inside the image.
template <class D>
class NDestWriter {
    static_assert(!std::is_same<D, CImage1>::value, "1-bit images are written tiled");
    using Rows = NPlainRows<D>;

public:
    using Pixel = typename Rows::Pixel;
    explicit NDestWriter(D* dst) : m_dst(dst) {}
    void Select(int y) { m_row = Rows::Get(*m_dst, y); }
    void Put(int x, Pixel v)
    {
        if (m_row) Rows::Set(m_row, x, v);
    }
    bool Failed() const { return false; }

private:
    D* m_dst;
    typename Rows::MutableRow m_row = nullptr;
};

// The same into a tiled destination: an absent tile stays absent while the value
// written equals its flat colour, else it is created filled with that colour.
template <class T, int N>
class NDestWriter<CImageTile<T, N>> {
    using Tiled = CImageTile<T, N>;

public:
    using Pixel = typename Tiled::PixelType;
    explicit NDestWriter(Tiled* dst) : m_dst(dst) {}
    void Select(int y)
    {
        m_tileRow = y >> Tiled::TILE_SHIFT;
        m_y = y & Tiled::TILE_MASK;
        m_col = -1;
    }
    void Put(int x, Pixel v)
    {
        // Once memory refused a tile the result is lost: asking again for every later
        // pixel would keep taking whatever memory the rest of the program frees.
        if (m_failed) return;
        const int col = x >> Tiled::TILE_SHIFT;
        if (col != m_col) {
            m_col = col;
            m_tile = m_dst->Tile(col, m_tileRow);
            m_flat = m_dst->TileColor(col, m_tileRow);
        }
        if (!m_tile) {
            if (v == m_flat) return;
            m_tile = m_dst->TileAllocNC(col, m_tileRow);
            if (!m_tile) {
                m_failed = true;
                return;
            }
        }
        m_tile->PixelSetNC(x & Tiled::TILE_MASK, m_y, v);
    }
    bool Failed() const { return m_failed; }

private:
    Tiled* m_dst;
    int m_tileRow = 0, m_y = 0, m_col = -1;
    T* m_tile = nullptr;
    Pixel m_flat{};
    bool m_failed = false;
};

// ---- area coverage ----

// The source block a destination pixel's footprint covers, with its edge weights.
struct NFootprint {
    int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
    // Weights of the first and last column and row, and of a lone one.
    uint32_t wcFirst = 0, wcLast = 0, wcOnly = 0, wrFirst = 0, wrLast = 0, wrOnly = 0;

    // False when the footprint covers nothing.
    bool Set(int stepX, int stepY, int X, int Y, int sw, int sh)
    {
        return Axis(X, stepX, sw, c0, c1, wcFirst, wcLast, wcOnly) &&
               Axis(Y, stepY, sh, r0, r1, wrFirst, wrLast, wrOnly);
    }
    uint32_t Col(int c) const { return Weight(c, c0, c1, wcFirst, wcLast, wcOnly); }
    uint32_t Row(int r) const { return Weight(r, r0, r1, wrFirst, wrLast, wrOnly); }

private:
    // Positions are formed in 64 bits so that no step can wrap them.
    static bool Axis(int i, int step, int size, int& first, int& last, uint32_t& wFirst,
                     uint32_t& wLast, uint32_t& wOnly)
    {
        const int64_t lo = int64_t(i) * step, hi = lo + step;
        const uint32_t fLo = uint32_t(lo >> 8) & 255u, fHi = uint32_t(hi >> 8) & 255u;
        // Running past the end, the footprint ends on the last pixel, whole.
        const bool pulled = (hi >> 16) >= size;
        if (step < 0 || lo < 0 || (lo >> 16) >= size) return false;
        first = int(lo >> 16);
        last = pulled ? size - 1 : int(hi >> 16);
        wFirst = 255u - fLo;
        wLast = pulled ? 255u : fHi;
        wOnly = pulled ? 255u - fLo : fHi - fLo;
        return first <= last;
    }
    static uint32_t Weight(int i, int first, int last, uint32_t wFirst, uint32_t wLast,
                           uint32_t wOnly)
    {
        if (first == last) return wOnly;
        if (i == first) return wFirst;
        return i == last ? wLast : 255u;
    }
};

// Visits every pixel of the footprint: add(pixel, weight w, inner) with inner true
// for a pixel on no edge of the block (weight 65025).
template <class S, class Add>
void VisitFootprint(const S* src, const NFootprint& f, Add&& add)
{
    NSourceReader<S> reader(src);
    for (int r = f.r0; r <= f.r1; ++r) {
        reader.Select(r);
        const uint64_t wr = f.Row(r);
        const bool edgeRow = r == f.r0 || r == f.r1;
        for (int c = f.c0; c <= f.c1; ++c) {
            const bool inner = !edgeRow && c != f.c0 && c != f.c1;
            const uint64_t w = inner ? 65025u : std::max<uint64_t>(wr * f.Col(c), 255u);
            add(reader.Get(c), w, inner);
        }
    }
}

// The share of one pixel of value p (value or alpha) at weight w.
inline uint64_t Contribution(uint64_t p, uint64_t w, bool inner)
{
    if (inner) return p * 255u;
    const uint64_t pw = p * w;
    return (((pw + 1) >> 8) + pw + 1) >> 8;
}

template <class P>
struct NCoverTraits {
    static constexpr bool COLOUR = false;
    static constexpr uint64_t MAX = sample_detail::NChannels<P>::FULL;
    static uint64_t Value(P p) { return p.v; }
};
template <>
struct NCoverTraits<TBpp32> {
    static constexpr bool COLOUR = true;
    static constexpr uint64_t MAX = 255;
    static uint64_t Value(TBpp32 p) { return p.a; }
    // c F over a whole 32767 x 32767 footprint stays below 2^63.
    using Sum = uint64_t;
};
template <>
struct NCoverTraits<TBpp64> {
    static constexpr bool COLOUR = true;
    static constexpr uint64_t MAX = 65535;
    static uint64_t Value(TBpp64 p) { return p.a; }
    // 16-bit c F sums wrap 64 bits beyond about 2^24 covered pixels.
    using Sum = unsigned __int128;
};

} // namespace stretch_detail

// The source's pixel type.
template <class S>
using TStretchPixel = typename stretch_detail::NSourceReader<S>::Pixel;

// The area-coverage value of destination pixel (x, y) for the steps (16.16).
template <class S>
void CoveredPixel(const S* src, int stepX, int stepY, int x, int y, TStretchPixel<S>& out)
{
    using P = TStretchPixel<S>;
    using Tr = stretch_detail::NCoverTraits<P>;
    static_assert(!std::is_same<P, TBpp1>::value, "1-bit sources use CoveredPixel1");
    out = P{};
    stretch_detail::NFootprint f;
    if (!f.Set(stepX, stepY, x, y, src->Width(), src->Height())) return;
    uint64_t sumW = 0, sumL = 0;
    bool same = true, first = true;
    P lead{};
    if constexpr (!Tr::COLOUR) {
        stretch_detail::VisitFootprint(src, f, [&](P p, uint64_t w, bool inner) {
            if (first) lead = p, first = false;
            else same = same && p == lead;
            sumW += w;
            sumL += stretch_detail::Contribution(p.v, w, inner);
        });
        if (sumL == 0) return;
        using V = decltype(out.v);
        out.v = same ? lead.v : V(std::min<uint64_t>(sumL * 255u / sumW, Tr::MAX));
    } else {
        using Sum = typename Tr::Sum;
        Sum sumR = 0, sumG = 0, sumB = 0;
        stretch_detail::VisitFootprint(src, f, [&](P p, uint64_t w, bool inner) {
            if (first) lead = p, first = false;
            else same = same && p.a == lead.a;
            const uint64_t l = stretch_detail::Contribution(p.a, w, inner);
            sumW += w;
            sumL += l;
            sumR += Sum(p.r) * l;
            sumG += Sum(p.g) * l;
            sumB += Sum(p.b) * l;
        });
        if (sumL == 0) return;
        using C = decltype(out.a);
        const auto mean = [&](Sum s) { return C(std::min<Sum>(s / sumL, Tr::MAX)); };
        out.a = same ? lead.a : C(std::min<uint64_t>(sumL * 255u / sumW, Tr::MAX));
        out.r = mean(sumR);
        out.g = mean(sumG);
        out.b = mean(sumB);
    }
}

// The coverage of destination pixel (x, y) by the set bits of a 1-bit source, 0 .. 255.
template <class S>
void CoveredPixel1(const S* src, int stepX, int stepY, int x, int y, TBpp8& out)
{
    static_assert(std::is_same<TStretchPixel<S>, TBpp1>::value, "a 1-bit source");
    out = TBpp8{0};
    stretch_detail::NFootprint f;
    if (!f.Set(stepX, stepY, x, y, src->Width(), src->Height())) return;
    uint64_t sumW = 0, sumL = 0;
    stretch_detail::VisitFootprint(src, f, [&](TBpp1 p, uint64_t w, bool) {
        sumW += w;
        if (p.v & 1u) sumL += w;
    });
    if (sumL != 0) out.v = uint8_t(std::min<uint64_t>(sumL * 255u / sumW, 255u));
}

// ---- preparation ----

// The same for bare sizes: clips (x, y, w, h) to the destination (an empty result
// leaves w or h at 0), turns the type into nearest for whole multiples and gives
// the steps. False, nothing else changed, for an unknown type, a destination side
// below 0 or a source side outside 1 .. STRETCH_MAX_SOURCE_SIDE.
bool StretchPrepareSizes(int dw, int dh, int sw, int sh, int& x, int& y, int& w, int& h,
                         TStretchType& type, int& stepX, int& stepY);

template <class D, class S>
bool StretchPrepare(const D* dst, const S* src, int& x, int& y, int& w, int& h,
                    TStretchType& type, int& stepX, int& stepY)
{
    if (!dst || !src) return false;
    return StretchPrepareSizes(dst->Width(), dst->Height(), src->Width(), src->Height(), x, y, w,
                               h, type, stepX, stepY);
}

namespace stretch_detail {

// Per-filter samplers of one destination pixel: Row(Y) once per destination row,
// then Pixel(X, out), false when the pixel is not to be written.

template <class S, class Out = TStretchPixel<S>>
struct NNearest {
    NSourceReader<S> reader;
    int stepX, stepY;
    bool inside = false;
    NNearest(const S* src, int sx, int sy) : reader(src), stepX(sx), stepY(sy) {}
    void Row(int Y)
    {
        const int64_t r = (int64_t(stepY / 2) + int64_t(Y) * stepY) >> 16;
        inside = r >= 0 && r < reader.Height();
        if (inside) reader.Select(int(r));
    }
    bool Pixel(int X, Out& out)
    {
        const int64_t c = (int64_t(stepX / 2) + int64_t(X) * stepX) >> 16;
        if (!inside || c < 0 || c >= reader.Width()) {
            out = Out{};
            return true;
        }
        const TStretchPixel<S> p = reader.Get(int(c));
        if constexpr (std::is_same<Out, TStretchPixel<S>>::value) out = p;
        else out = Out{uint8_t((p.v & 1u) ? 255 : 0)};
        return true;
    }
};

template <class S>
struct NBilinear {
    const S* src;
    int stepX, stepY, py = 0;
    void Row(int Y) { py = Y * stepY; }
    bool Pixel(int X, TStretchPixel<S>& out) { return PixelGetAA(src, X * stepX, py, out); }
};

template <class S>
struct NBicubic {
    const S* src;
    int stepX, stepY, py = 0;
    void Row(int Y) { py = Y * stepY; }
    bool Pixel(int X, TStretchPixel<S>& out) { return PixelGetBC(src, X * stepX, py, out, false); }
};

template <class S>
struct NCover {
    const S* src;
    int stepX, stepY, y = 0;
    void Row(int Y) { y = Y; }
    bool Pixel(int X, TStretchPixel<S>& out)
    {
        CoveredPixel(src, stepX, stepY, X, y, out);
        return true;
    }
};

template <class S>
struct NCover1 {
    const S* src;
    int stepX, stepY, y = 0;
    void Row(int Y) { y = Y; }
    bool Pixel(int X, TBpp8& out)
    {
        CoveredPixel1(src, stepX, stepY, X, y, out);
        return true;
    }
};

// The rows y .. y + h - 1 (already clipped) in order, progress after each; false
// after the row where memory refused a tile.
template <class D, class F>
bool StretchRows(D* dst, int x, int y, int w, int h, F sampler, TProgressCallback callback)
{
    NDestWriter<D> out(dst);
    typename NDestWriter<D>::Pixel v{};
    for (int Y = y; Y < y + h; ++Y) {
        sampler.Row(Y);
        out.Select(Y);
        for (int X = x; X < x + w; ++X)
            if (sampler.Pixel(X, v)) out.Put(X, v);
        if (out.Failed() || !CallbackPercent(callback, Y - y, h)) return false;
    }
    return true;
}

template <class D, class S>
bool SameImage(const D* dst, const S* src)
{
    return static_cast<const void*>(dst) == static_cast<const void*>(src);
}

// The serial resize after preparation.
template <class D, class S>
bool StretchPrepared(D* dst, const S* src, int x, int y, int w, int h, TStretchType type,
                     int stepX, int stepY, TProgressCallback callback)
{
    if (w <= 0 || h <= 0) return true;
    switch (type) {
    case STRETCH_BILINEAR:
        return StretchRows(dst, x, y, w, h, NBilinear<S>{src, stepX, stepY}, callback);
    case STRETCH_BICUBIC:
        return StretchRows(dst, x, y, w, h, NBicubic<S>{src, stepX, stepY}, callback);
    case STRETCH_COVER:
        return StretchRows(dst, x, y, w, h, NCover<S>{src, stepX, stepY}, callback);
    default:
        return StretchRows(dst, x, y, w, h, NNearest<S>(src, stepX, stepY), callback);
    }
}

} // namespace stretch_detail

// Destination pixels x .. x + w - 1, y .. y + h - 1 of the whole source scaled onto
// the whole destination, serially, row by row. D and S of one pixel type: plain or
// tiled images of 8, 16, 32 or 64 bits, the view image as a source.
template <class D, class S>
bool Stretch(D* dst, const S* src, int x, int y, int w, int h, TStretchType type,
             TProgressCallback callback)
{
    static_assert(std::is_same<typename stretch_detail::NDestWriter<D>::Pixel, TStretchPixel<S>>::value,
                  "source and destination of one pixel type");
    static_assert(!std::is_same<TStretchPixel<S>, TBpp1>::value, "1-bit images use Stretch1");
    int stepX, stepY;
    if (stretch_detail::SameImage(dst, src) ||
        !StretchPrepare(dst, src, x, y, w, h, type, stepX, stepY))
        return false;
    return stretch_detail::StretchPrepared(dst, src, x, y, w, h, type, stepX, stepY, callback);
}

// Tiled 1-bit to tiled 1-bit by nearest neighbour.
template <class T>
bool Stretch1(T* dst, const T* src, int x, int y, int w, int h, TProgressCallback callback)
{
    static_assert(std::is_same<TStretchPixel<T>, TBpp1>::value, "1-bit images");
    TStretchType type = STRETCH_NEAREST;
    int stepX, stepY;
    if (stretch_detail::SameImage(dst, src) ||
        !StretchPrepare(dst, src, x, y, w, h, type, stepX, stepY))
        return false;
    if (w <= 0 || h <= 0) return true;
    return stretch_detail::StretchRows(dst, x, y, w, h, stretch_detail::NNearest<T>(src, stepX, stepY),
                                       callback);
}

// A plain or tiled 1-bit image into a plain 8-bit one: area coverage as grey levels
// (type 3), else the nearest bit as 255 or 0. A 1-bit source has no bilinear or
// bicubic form; those types take the nearest bit at the source / destination step.
template <class S>
bool Stretch1to8(CImage8* dst, const S* src, int x, int y, int w, int h, TStretchType type,
                 TProgressCallback callback)
{
    static_assert(std::is_same<TStretchPixel<S>, TBpp1>::value, "a 1-bit source");
    if (type == STRETCH_BILINEAR || type == STRETCH_BICUBIC) type = STRETCH_NEAREST;
    int stepX, stepY;
    if (!StretchPrepare(dst, src, x, y, w, h, type, stepX, stepY)) return false;
    if (w <= 0 || h <= 0) return true;
    if (type == STRETCH_COVER)
        return stretch_detail::StretchRows(dst, x, y, w, h,
                                           stretch_detail::NCover1<S>{src, stepX, stepY}, callback);
    return stretch_detail::StretchRows(dst, x, y, w, h,
                                       stretch_detail::NNearest<S, TBpp8>(src, stepX, stepY),
                                       callback);
}

// ---- tile-parallel resizes of tiled images ----

// One destination tile of a tile-parallel area-coverage resize.
template <class TTiled>
class CStretchCoverThread {
public:
    using Image = typename TTiled::ImageType;
    struct Param {
        Image* tile = nullptr;
        // The tile's first pixel, in destination pixels.
        int originX = 0, originY = 0;
        const TTiled* src = nullptr;
        // The clipped destination rectangle.
        int x = 0, y = 0, w = 0, h = 0;
        int stepX = 0, stepY = 0;
    };
    // Fills the part of the tile inside the rectangle; runs on a pool thread.
    static void Func(void* param);
};

// Tiled to tiled of one pixel type. Area coverage runs one work item per destination
// tile on the runner, every tile the rectangle touches allocated first (filled with
// its flat colour) on the calling thread; a cancel leaves the tiles not yet reached
// as they were allocated, and a tile memory refuses ends it, false, before any is
// computed. Every other type, and coverage turned into nearest by a
// whole multiple, runs as Stretch does.
bool Stretch8Tile(CImageTile<CImage8>* dst, const CImageTile<CImage8>* src, int x, int y, int w,
                  int h, TStretchType type, TProgressCallback callback);
bool Stretch16Tile(CImageTile<CImage16>* dst, const CImageTile<CImage16>* src, int x, int y, int w,
                   int h, TStretchType type, TProgressCallback callback);
bool Stretch32Tile(CImageTile<CImage32>* dst, const CImageTile<CImage32>* src, int x, int y, int w,
                   int h, TStretchType type, TProgressCallback callback);
bool Stretch64Tile(CImageTile<CImage64>* dst, const CImageTile<CImage64>* src, int x, int y, int w,
                   int h, TStretchType type, TProgressCallback callback);

} // namespace zelk
