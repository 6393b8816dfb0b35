#include "zelk/blend/circle_tile_kernels.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/coverage_steps.h"
#include "zelk/blend/dab_span_fill.h"
#include "zelk/blend/pixel_set_inline.h"
#include "zelk/blend/raise_span.h"
#include "zelk/blend/small_dab_coverage.h"
#include "zelk/blend/small_dab_raise.h"
#include "zelk/core/airbrush_table.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

namespace zelk {

namespace {

// What the kernels need to know of a pixel type: the strength's full scale and its
// division (that of the airbrush factors too), and the max blend's per-pixel value.
template <typename P>
struct NTileTraits {
    static constexpr uint32_t FULL = 255;
    static constexpr uint32_t DivFull(uint64_t x) { return uint32_t(D8(uint32_t(x))); }
};
template <>
struct NTileTraits<TBpp16> {
    static constexpr uint32_t FULL = 65535;
    static constexpr uint32_t DivFull(uint64_t x) { return uint32_t(D16(x)); }
};
template <>
struct NTileTraits<TBpp64> : NTileTraits<TBpp16> {};

// The division of v x FULL is v for every value v.
template <typename P>
constexpr bool KeepsWholeMultiples()
{
    for (uint64_t v = 0; v <= NTileTraits<P>::FULL; ++v)
        if (NTileTraits<P>::DivFull(v * NTileTraits<P>::FULL) != v) return false;
    return true;
}

template <typename P>
constexpr bool SINGLE_CHANNEL = std::is_same<P, TBpp8>::value || std::is_same<P, TBpp16>::value;

// The value the 8- and 16-bit max blends compare; colour types have none.
template <typename P>
uint32_t ColourValue(const P& c)
{
    if constexpr (SINGLE_CHANNEL<P>) return c.v;
    else return (void)c, 0;
}

// The value x opacity that the max blends raise pixels to: pixels at it or above stay.
template <typename P>
uint32_t MaxValue(const CCircleInfo<P>& ci)
{
    return uint32_t(uint64_t(ci.opacity) * ColourValue(ci.color) / NTileTraits<P>::FULL);
}

// The part of the job inside the tile image; false when nothing remains. The dab
// renderer hands parts already inside their tile: those need no clipping call.
inline bool JobRect(const CImageBase& tile, const CFillCircleTiledParam& p, TClipFillInfo* rect)
{
    if (!CircleInRange(p.centerX, p.centerY, p.radius)) return false;
    TClipFillInfo r{p.x, p.y, p.width, p.height};
    const TClipSize size = tile.ClipSize();
    const bool inside = r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.width <= size.width - r.x &&
                        r.height <= size.height - r.y;
    if (!inside && !ClipFillInfo(size, r)) return false;
    *rect = r;
    return true;
}

// The paper texture's change of a strength s (FULL-scaled) at image position (x, y).
template <typename P>
uint32_t ApplyTexture(uint32_t s, const CFillCircleTiledParam& p, int x, int y)
{
    const uint32_t t = p.texture->PixelGetLoop(detail::WrapAdd(x, p.textureOffsetX),
                                               detail::WrapAdd(y, p.textureOffsetY))
                           .v;
    const uint32_t k = uint32_t(std::clamp(p.textureStrength, 0, 255));
    const uint32_t textured = detail::ScaleBy255(s, t);
    switch (p.textureMode) {
    case 2:
        return k == 255 ? textured : detail::ScaleBy255(textured, k);
    case 1: {
        uint32_t z = 255 - t;
        if (k != 255) z = D8(z * k);
        if (NTileTraits<P>::FULL == 65535) z *= 257;
        return s > z ? s - z : 0;
    }
    case 0:
        return D8(textured * k + s * (255 - k));
    default:
        return s;
    }
}

// The 64-bit writes need the job and the dab besides the pixel.
struct NWriteContext {
    const CFillCircleTiledParam* job;
    int x, y; // tile-local
    int dirX65536, dirY65536;
};

// 8 and 16 bit: towards the value, or with maxBlend the larger of pixel and value x
// strength.
template <typename P, std::enable_if_t<SINGLE_CHANNEL<P>, int> = 0>
void WriteTilePixel(P* p, const CCircleInfo<P>& ci, uint32_t s, const NWriteContext&)
{
    using Tr = NTileTraits<P>;
    const uint64_t v = ci.color.v;
    if (ci.maxBlend) {
        const uint64_t n = s == Tr::FULL ? v : Tr::DivFull(v * s);
        if (n > p->v) p->v = decltype(p->v)(n);
    } else if (s == Tr::FULL) {
        *p = ci.color;
    } else {
        p->v = decltype(p->v)(Tr::DivFull(v * s + uint64_t(p->v) * (Tr::FULL - s)));
    }
}

void WriteTilePixel(TBpp32* p, const CCircleInfo<TBpp32>& ci, uint32_t s, const NWriteContext&)
{
    PixelSet_Inline(p, ci.color, s);
}

// A pixel of a tiled 64-bit image; its flat colour where the tile is absent, 0 outside.
TBpp64 ReadTiled(const CImageTile<CImage64>& image, int64_t x, int64_t y)
{
    TBpp64 c;
    c.argb = 0;
    if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return c;
    const int col = int(x >> CImageTile<CImage64>::TILE_SHIFT);
    const int row = int(y >> CImageTile<CImage64>::TILE_SHIFT);
    if (const CImage64* tile = image.Tile(col, row))
        return tile->PixelGet(int(x & CImageTile<CImage64>::TILE_MASK),
                              int(y & CImageTile<CImage64>::TILE_MASK));
    return image.TileColor(col, row);
}

// The finger pick-up: the source under the dab, offset from the pick-up point, laid
// over the pixel with a union alpha; the alpha then moves linearly towards the
// source's unless it is kept.
void Smudge(TBpp64* p, const CCircleInfo<TBpp64>& ci, uint64_t s, const NWriteContext& w)
{
    const CImageTile<CImage64>& src = *ci.smudgeSource;
    if (src.Width() <= 0 || src.Height() <= 0) return;
    const CFillCircleTiledParam& job = *w.job;
    const int64_t sx = int64_t(ci.smudgeCenter.x) + job.tileX + w.x - int64_t(job.centerX);
    const int64_t sy = int64_t(ci.smudgeCenter.y) + job.tileY + w.y - int64_t(job.centerY);
    const TBpp64 c = ReadTiled(src, std::clamp<int64_t>(sx, 0, src.Width() - 1),
                               std::clamp<int64_t>(sy, 0, src.Height() - 1));
    const uint64_t a = D16(s * c.a);
    const uint64_t H = p->a;
    const uint64_t h = D16(H * 65535);
    const uint64_t t = s * c.a + H * 65535 + 1 - a * h;
    const uint64_t alpha = (t + (t >> 16)) >> 16;
    if (alpha == 0) return;
    const uint64_t keep = D16(h * (65535 - a));
    const auto channel = [&](uint16_t& d, uint16_t from) {
        if (d != from) d = uint16_t(std::min<uint64_t>((keep * d + a * from) / alpha, 65535));
    };
    channel(p->b, c.b);
    channel(p->g, c.g);
    channel(p->r, c.r);
    if (!ci.smudgeKeepAlpha) {
        const uint64_t q = s * c.a + H * (65535 - s) + 1;
        p->a = uint16_t((q + (q >> 16)) >> 16);
    }
}

void WriteTilePixel(TBpp64* p, const CCircleInfo<TBpp64>& ci, uint32_t s, const NWriteContext& w)
{
    const CFillCircleTiledParam& job = *w.job;
    if (ci.liquifySource) {
        PixelSetLiquify_Inline(ci.liquifySource, p, ci.liquifyType, w.x + job.tileX,
                               int(std::floor(job.centerX)), w.y + job.tileY,
                               int(std::floor(job.centerY)), int(job.radius), int(s),
                               ci.liquifyStrength, w.dirX65536, w.dirY65536);
        return;
    }
    if (ci.smudgeSource) {
        Smudge(p, ci, s, w);
        return;
    }
    const uint16_t alpha = p->a;
    if (ci.mixBlend) {
        PixelSetMix_Inline(p, ci.color, s);
    } else if (ci.maxBlend) {
        if (alpha < s) {
            *p = ci.color;
            p->a = uint16_t(s);
        } else {
            PixelSet_Inline(p, ci.color, s);
            p->a = alpha;
        }
    } else {
        PixelSet_Inline(p, ci.color, s);
    }
    if (ci.keepAlpha) p->a = alpha;
}

// The liquify direction as the kernel hands it on: normalised, in 1/65536.
template <typename P>
void Direction(const CCircleInfo<P>& ci, NWriteContext* w)
{
    w->dirX65536 = w->dirY65536 = 0;
    if constexpr (std::is_same<P, TBpp64>::value) {
        double dx = ci.liquifyDirX, dy = ci.liquifyDirY;
        const double len = std::sqrt(dx * dx + dy * dy);
        if (!std::isfinite(len)) return;
        if (len > 0) {
            dx /= len;
            dy /= len;
        }
        w->dirX65536 = int(dx * 65536);
        w->dirY65536 = int(dy * 65536);
    }
}

// Texture and write: the steps both kernels end with.
template <class TImage>
void Finish(const CCircleInfo<typename TImage::PixelType>& ci, const CFillCircleTiledParam& p,
            typename TImage::PixelType* px, uint32_t s, NWriteContext& w)
{
    using P = typename TImage::PixelType;
    if (p.texture) s = ApplyTexture<P>(s, p, w.x + p.tileX, w.y + p.tileY);
    WriteTilePixel(px, ci, s, w);
}

// The mask's change of a strength; false leaves the pixel untouched. An absent
// mask tile of flat 0 masks out as a mask value of 0 does: a write at strength 0
// would still recolour transparent pixels.
inline bool ApplyMask(const CFillCircleTiledParam& p, int x, int y, uint32_t* s)
{
    const uint32_t m = p.maskTile ? p.maskTile->PixelGet(x, y).v : p.maskFlat;
    if (m == 0) return false;
    if (p.maskTile || m != 255) *s = detail::ScaleBy255(*s, m);
    return true;
}

// ---- the writes, chosen once per job ----
//
// Each plain write holds its own copy of the colour: a byte store into a pixel may
// alias the dab's records, which would otherwise be read again after every store.

// Every step of Finish, reading the records pixel by pixel: the texture, the 64-bit
// smudge, liquify and alpha-keeping writes.
template <class TImage>
struct NFullWrite {
    using P = typename TImage::PixelType;
    const CCircleInfo<P>& ci;
    const CFillCircleTiledParam& p;
    NWriteContext w;
    void operator()(P* px, uint32_t s, int x, int y)
    {
        w.x = x;
        w.y = y;
        Finish<TImage>(ci, p, px, s, w);
    }
    void Run(P* px, uint32_t s, int x, int y) { (*this)(px, s, x, y); }
    // The pixels x0 .. x1 - 1 of row y at strength s; with maxSkip those at maxValue
    // or above stay.
    void Span(P* row, int x0, int x1, uint32_t s, int y, bool maxSkip, uint32_t maxValue)
    {
        for (int x = x0; x < x1; ++x)
            if (!maxSkip || ColourValue(row[x]) < maxValue) Run(&row[x], s, x, y);
    }
};

// The raise of runs this processor runs.
template <typename C>
detail::TRaiseRun<C> RaiseRun()
{
    static const detail::TRaiseRun<C> run = [] {
        if constexpr (sizeof(C) == 1)
            return detail::RaiseLevels8().Pick();
        else
            return detail::RaiseLevels16().Pick();
    }();
    return run;
}

// 8 and 16 bit towards the value, or (Raise) up to value x strength.
template <typename P, bool Raise>
struct NChannelWrite {
    P color;
    void operator()(P* px, uint32_t s, int, int) const
    {
        using Tr = NTileTraits<P>;
        const uint64_t v = color.v;
        if constexpr (Raise) {
            const uint64_t n = s == Tr::FULL ? v : Tr::DivFull(v * s);
            if (n > px->v) px->v = decltype(px->v)(n);
        } else if (s == Tr::FULL) {
            *px = color;
        } else {
            px->v = decltype(px->v)(Tr::DivFull(v * s + uint64_t(px->v) * (Tr::FULL - s)));
        }
    }
    void Run(P* px, uint32_t s, int x, int y) const { (*this)(px, s, x, y); }
    // The raise of operator() after the max skip of the kernels (a pixel at limit or
    // above keeps its value), without a branch: where the strength changes from
    // pixel to pixel, as on small dabs, which pixels rise is not foreseeable. The
    // division of v x FULL is v itself, so a full strength needs no test of its own.
    void RaiseTo(P* px, uint32_t s, uint32_t limit) const
    {
        static_assert(Raise, "the plain write has no raise");
        using Tr = NTileTraits<P>;
        static_assert(KeepsWholeMultiples<P>(), "a full strength raises to the value");
        const uint64_t v = color.v, old = px->v;
        const uint64_t n = Tr::DivFull(v * s);
        px->v = decltype(px->v)(old >= limit || n <= old ? old : n);
    }
    // As NFullWrite::Span. One strength makes every pixel's result a function of the
    // pixel alone: one tight loop without the per-pixel calls.
    void Span(P* row, int x0, int x1, uint32_t s, int, bool maxSkip, uint32_t maxValue) const
    {
        using Tr = NTileTraits<P>;
        using C = decltype(row->v);
        const uint64_t v = color.v;
        if constexpr (Raise) {
            const C n = C(s == Tr::FULL ? v : Tr::DivFull(v * s));
            // A pixel already at n or above (most, where dabs overlap) keeps its value.
            if (x1 > x0) RaiseRun<C>()(reinterpret_cast<C*>(row + x0), x1 - x0, n, maxSkip, C(maxValue));
        } else if (s == Tr::FULL) {
            for (int x = x0; x < x1; ++x)
                if (!maxSkip || row[x].v < maxValue) row[x] = color;
        } else {
            using W = std::conditional_t<Tr::FULL == 255, uint32_t, uint64_t>;
            const W k = W(v) * s, keep = Tr::FULL - s;
            for (int x = x0; x < x1; ++x) {
                const C old = row[x].v;
                const C n = C(Tr::DivFull(k + W(old) * keep));
                row[x].v = maxSkip && old >= maxValue ? old : n;
            }
        }
    }
};

// 32 and 64 bit: the destination-alpha blend (Mix: the colour mixing).
template <typename P, bool Mix>
struct NBlendWrite {
    P color;
    detail::NRepeatLast<P> last;
    explicit NBlendWrite(P c) : color(c) {}
    void operator()(P* px, uint32_t s, int, int) const
    {
        if constexpr (Mix) PixelSetMix_Inline(px, color, s);
        else PixelSet_Inline(px, color, s);
    }
    // One strength along a run of pixels, which often hold one value.
    void Run(P* px, uint32_t s, int x, int y)
    {
        last.Write(px, s, [&](P* q, uint32_t a) { (*this)(q, a, x, y); });
    }
    // As NFullWrite::Span; colour pixels have no max test.
    void Span(P* row, int x0, int x1, uint32_t s, int y, bool, uint32_t)
    {
        if (x1 > x0) last.Run(row + x0, x1 - x0, s, [&](P* q, uint32_t a) { (*this)(q, a, 0, y); });
    }
};

template <class Write>
struct NRaises : std::false_type {
};
template <class P>
struct NRaises<NChannelWrite<P, true>> : std::true_type {
};

// Calls run(write) with the plainest write that gives the job's result.
template <class TImage, class Run>
void WithWrite(const CCircleInfo<typename TImage::PixelType>& ci, const CFillCircleTiledParam& p, Run&& run)
{
    using P = typename TImage::PixelType;
    bool plain = !p.texture;
    if constexpr (std::is_same<P, TBpp64>::value)
        plain = plain && !ci.liquifySource && !ci.smudgeSource && !ci.keepAlpha &&
                (ci.mixBlend || !ci.maxBlend);
    if (!plain) {
        NFullWrite<TImage> write{ci, p, NWriteContext{&p, 0, 0, 0, 0}};
        Direction(ci, &write.w);
        run(write);
    } else if constexpr (SINGLE_CHANNEL<P>) {
        if (ci.maxBlend) {
            NChannelWrite<P, true> write{ci.color};
            run(write);
        } else {
            NChannelWrite<P, false> write{ci.color};
            run(write);
        }
    } else if constexpr (std::is_same<P, TBpp64>::value) {
        if (ci.mixBlend) {
            NBlendWrite<P, true> write(ci.color);
            run(write);
        } else {
            NBlendWrite<P, false> write(ci.color);
            run(write);
        }
    } else {
        NBlendWrite<P, false> write(ci.color);
        run(write);
    }
}

// The values of a small dab's table as its rows read them: row y's start at Row(y),
// column x's lies Column(x) along it (negative steps where the values are read
// mirrored); columns and rows outside the values read zeros.
struct NTableRows {
    const uint8_t* values;
    int64_t x0, y0;
    uint64_t side;
    int64_t columnStep, rowStep;

    explicit NTableRows(const detail::NSmallCoverage& t)
        : values(t.values), x0(t.x0), y0(t.y0), side(uint64_t(t.side)), columnStep(t.columnStep),
          rowStep(t.rowStep)
    {
    }
    const uint8_t* Row(int y) const
    {
        // Zeros either way along the row.
        static constexpr uint8_t zeros[2 * detail::NSmallCoverage::SIDE] = {};
        const uint64_t j = uint64_t(y - y0);
        return j < side ? values + int64_t(j) * rowStep : zeros + detail::NSmallCoverage::SIDE;
    }
    int64_t Column(int x) const { return (int64_t(x) - x0) * columnStep; }
    // The value of column x, at covered[at] of its row.
    uint32_t At(const uint8_t* covered, int64_t at, int x) const
    {
        return uint64_t(x - x0) < side ? covered[at] : 0;
    }
};

// The anti-aliased small dab without fade, falloff or mask, raised by the max rule,
// as the pen draws nearly every dab of a thin stroke: its strengths come straight
// from the table, and it takes none of the other dabs' set-up. The write is copied,
// as the pixel stores may alias it.
template <class TImage, class Write>
__attribute__((noinline)) void SmallPlainRaise(const CCircleInfo<typename TImage::PixelType>& ci,
                                               TImage* tile, const CFillCircleTiledParam& p,
                                               const TClipFillInfo& rect, const Write write)
{
    using P = typename TImage::PixelType;
    const uint32_t opacity = ci.opacity;
    const uint32_t limit = ci.maxBlend ? MaxValue(ci) : UINT32_MAX;
    detail::NCircleSampler sampler;
    sampler.Init(ci.sampleScale, ci.sampleStepX, ci.sampleStepY, p.centerX - p.tileX, p.centerY - p.tileY,
                 p.radius, true);
    detail::NSmallCoverage table;
    detail::SmallCoverage(sampler, &table);
    const NTableRows values(table);
    if constexpr (std::is_same<P, TBpp8>::value) {
        // Only the pixels of the table's square can rise, and they are raised a row at
        // a time: in registers where the rows lie in whole aligned blocks of 8, else by
        // the same rule pixel by pixel.
        const int xs = int(std::max<int64_t>(rect.x, values.x0)),
                  ys = int(std::max<int64_t>(rect.y, values.y0));
        const int64_t side = int64_t(values.side);
        const int xe = int(std::min<int64_t>(rect.x + rect.width, values.x0 + side));
        const int ye = int(std::min<int64_t>(rect.y + rect.height, values.y0 + side));
        if (xe <= xs || ye <= ys) return;
        P* first = tile->PixelAddress(xs, ys);
        if (!first) return;
        static const detail::TSmallRaise8 picked = detail::SmallRaise8Levels().Pick();
        const bool blocks = tile->Width() % 8 == 0 && (reinterpret_cast<uintptr_t>(first - xs) & 7) == 0;
        detail::NSmallRaise8 job;
        job.pixels = &first->v;
        job.pixelStep = tile->Width();
        job.rows = ye - ys;
        job.width = xe - xs;
        job.cover = values.Row(ys) + values.Column(xs);
        job.coverStep = values.rowStep;
        job.columnStep = int(values.columnStep);
        job.opacity = opacity;
        job.value = write.color.v;
        job.cap = std::min<uint32_t>(limit, 256);
        (blocks ? picked : &detail::SmallRaise8Scalar)(job);
    } else {
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            P* row = tile->PixelAddress(0, y);
            if (!row) continue;
            const uint8_t* covered = values.Row(y);
            int64_t at = values.Column(rect.x);
            for (int x = rect.x; x < rect.x + rect.width; ++x, at += values.columnStep)
                write.RaiseTo(&row[x], detail::ScaleBy255(opacity, values.At(covered, at, x)), limit);
        }
    }
}

// The corner runs (CornerRuns) of a job's rows, asked in order from its first row:
// the corner rows' offsets are found a block of rows at a time.
class NJobRows {
public:
    NJobRows(const TClipFillInfo& rect, int64_t c8x, int64_t c8y, int64_t r8sq)
        : m_rect(rect), m_c8x(c8x), m_c8y(c8y), m_r8sq(r8sq)
    {
    }
    __attribute__((always_inline)) void Runs(int y, int* first, int* last, int* fullFirst, int* fullLast)
    {
        const int k = (y - m_rect.y) % detail::NCornerRows::BLOCK;
        if (k == 0)
            m_corners.Take(8 * int64_t(y) - m_c8y, m_r8sq,
                           std::min(detail::NCornerRows::BLOCK, m_rect.y + m_rect.height - y));
        m_corners.Runs(m_c8x, k, m_rect.x, m_rect.x + m_rect.width, first, last, fullFirst, fullLast);
    }

private:
    TClipFillInfo m_rect;
    int64_t m_c8x, m_c8y, m_r8sq;
    detail::NCornerRows m_corners;
};

// The anti-aliased 8-bit dab without mask, fade or falloff, raised by the max rule,
// as the pen draws its dabs: the inside of each row raised a run at a time as every
// write does, then the rims of all rows at once (RimRaise8). False, with nothing
// drawn, where its sampling or its size is not one the rim kernel takes.
template <class Write>
__attribute__((noinline)) bool PenRimRaise(const CCircleInfo<TBpp8>& ci, CImage8* tile,
                                           const CFillCircleTiledParam& p, const TClipFillInfo& rect,
                                           const Write& write)
{
    constexpr int CAPACITY = 4096, ROWS = 256;
    const double lcx = p.centerX - p.tileX, lcy = p.centerY - p.tileY;
    detail::NCircleSampler sampler;
    sampler.Init(ci.sampleScale, ci.sampleStepX, ci.sampleStepY, lcx, lcy, p.radius, true);
    const int scale = sampler.scale;
    const int columnLines = (scale + sampler.stepX - 1) / sampler.stepX;
    const int rowLines = (scale + sampler.stepY - 1) / sampler.stepY;
    const bool columns = columnLines < rowLines;
    const int lines = columns ? columnLines : rowLines;
    const int step = columns ? sampler.stepX : sampler.stepY;
    const int tileWidth = tile->Width();
    // The window of 8 pixels from the first rim column, up to 8 past the last.
    const int colFirst = std::max(0, std::min(rect.x, tileWidth - 8));
    const int colCount = rect.x + rect.width + 8 - colFirst;
    // Every offset and half-width in 32 bits with room to spare.
    const int64_t reach = int64_t(scale) * (int64_t(tileWidth) + tile->Height() + 16) +
                          std::abs(sampler.centerX) + std::abs(sampler.centerY) + int64_t(scale * p.radius);
    if ((columns ? sampler.stepY : sampler.stepX) != 1 || tileWidth < 8 || rect.height > ROWS ||
        reach >= (int64_t(1) << 28) ||
        (columns ? int64_t(lines) * colCount : int64_t(lines) * rect.height) > CAPACITY)
        return false;
    TBpp8* first = tile->PixelAddress(0, rect.y);
    if (!first) return false;

    const uint32_t opacity = ci.opacity, maxValue = MaxValue(ci);
    const int64_t r8 = int64_t(8 * p.radius), r8sq = r8 * r8;
    const int64_t c8x = int64_t(std::floor(8 * lcx)), c8y = int64_t(std::floor(8 * lcy));
    int32_t runs[4 * ROWS];
    NJobRows corners(rect, c8x, c8y, r8sq);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        int lo, hi, fullFirst, fullLast;
        corners.Runs(y, &lo, &hi, &fullFirst, &fullLast);
        write.Span(tile->PixelAddress(0, y), fullFirst, fullLast, opacity, y, true, maxValue);
        int32_t* run = &runs[4 * (y - rect.y)];
        // An empty inside leaves one rim part.
        const bool split = fullLast > fullFirst;
        run[0] = lo;
        run[1] = split ? fullFirst : hi;
        run[2] = split ? fullLast : hi;
        run[3] = hi;
    }

    int32_t halfWidths[CAPACITY];
    detail::NRimRaise8 job;
    job.pixels = &first->v;
    job.pixelStep = tileWidth;
    job.width = tileWidth;
    job.rows = rect.height;
    job.runs = runs;
    job.columns = columns;
    job.lines = lines;
    job.halfWidths = halfWidths;
    job.last = scale - 1;
    job.samples = sampler.samples;
    job.opacity = opacity;
    job.value = write.color.v;
    job.cap = maxValue;
    job.oStep = scale;
    if (columns) {
        // Line e of column x lies at scale x - centre + e step.
        job.lineStep = colCount;
        job.firstColumn = colFirst;
        for (int e = 0; e < lines; ++e)
            detail::HalfWidths(sampler.radius2,
                               int64_t(scale) * colFirst - sampler.centerX + int64_t(e) * step, scale,
                               colCount, &halfWidths[e * colCount]);
        job.o0 = int32_t(int64_t(scale) * rect.y - sampler.centerY);
    } else {
        // Where the lines divide the pixel evenly, every row's lines go on at one step.
        const int64_t t0 = int64_t(scale) * rect.y - sampler.centerY;
        if (lines * step == scale)
            detail::HalfWidths(sampler.radius2, t0, step, rect.height * lines, halfWidths);
        else
            for (int j = 0; j < rect.height; ++j)
                detail::HalfWidths(sampler.radius2, t0 + int64_t(scale) * j, step, lines,
                                   &halfWidths[j * lines]);
        job.o0 = int32_t(-sampler.centerX);
    }
    static const detail::TRimRaise8 picked = detail::RimRaise8Levels().Pick();
    picked(job);
    return true;
}

// rimRaise false keeps the pen's dabs on the pixel-by-pixel rim, which the rim raise
// must equal.
template <class TImage, class Write>
void KernelSmall(const CCircleInfo<typename TImage::PixelType>& ci, TImage* tile,
                 const CFillCircleTiledParam& p, Write& write, bool rimRaise = true)
{
    using P = typename TImage::PixelType;
    using Tr = NTileTraits<P>;
    TClipFillInfo rect;
    if (!JobRect(*tile, p, &rect)) return;
    const double radius = p.radius;
    const bool small = CFillCircleTiledUtil::UseFloat(radius);
    if constexpr (NRaises<Write>::value) {
        if (small && ci.antiAlias && ci.edgeFade <= 0 && !ci.airbrush && !p.maskTile && p.maskFlat == 255) {
            SmallPlainRaise(ci, tile, p, rect, write);
            return;
        }
    }
    if constexpr (NRaises<Write>::value && std::is_same<P, TBpp8>::value) {
        if (rimRaise && !small && ci.antiAlias && ci.edgeFade <= 0 && !ci.airbrush && !p.maskTile &&
            p.maskFlat == 255 && PenRimRaise(ci, tile, p, rect, write))
            return;
    }
    const double lcx = p.centerX - p.tileX, lcy = p.centerY - p.tileY;
    const int64_t r8 = int64_t(8 * radius), r8sq = r8 * r8;
    const int64_t c8x = int64_t(std::floor(8 * lcx)), c8y = int64_t(std::floor(8 * lcy));
    // Copies: a byte store into a pixel may alias the dab's records.
    const uint32_t opacity = ci.opacity;
    const bool antiAlias = ci.antiAlias, airbrush = ci.airbrush;
    const double power = ci.airbrushPower;
    const bool maxSkip = SINGLE_CHANNEL<P> && ci.maxBlend;
    const uint32_t maxValue = MaxValue(ci);
    // The rim fade: E lowered to the radius, its start S from the unlowered width.
    const bool fade = antiAlias && ci.edgeFade > 0;
    const int64_t whole = int64_t(radius);
    const int64_t fadeWidth = whole < ci.edgeFade ? whole + 1 : ci.edgeFade;
    const int64_t fadeStart = std::max<int64_t>(0, r8 - 8 * int64_t(ci.edgeFade) - 8);
    const int64_t fadeStart2 = fadeStart * fadeStart;
    const float radiusF = float(radius);
    const float fadeSpan = float(fadeWidth + 1);
    const int falloffScale = int(4 * radius);
    const auto faded = [&](int x, int y, int64_t dx8, int64_t dy8, uint32_t s) {
        if (!fade || dx8 * dx8 + dy8 * dy8 <= fadeStart2) return s;
        // The offset is exact in double, so every tile rounds it alike.
        const float fx = float(x + 0.5 - lcx), fy = float(y + 0.5 - lcy);
        const float d = std::sqrt(fx * fx + fy * fy);
        if (d >= radiusF) return 0u;
        if (radiusF - d < fadeSpan) return uint32_t(float(s) * (radiusF - d) / fadeSpan);
        return s;
    };
    detail::NCircleSampler sampler;
    sampler.Init(ci.sampleScale, ci.sampleStepX, ci.sampleStepY, lcx, lcy, radius, true);
    // A hard dab always covers the pixel its centre is on: a dab of one pixel placed
    // off that pixel's centre covers less than half of every pixel it touches.
    const int64_t centreX = int64_t(std::floor(lcx)), centreY = int64_t(std::floor(lcy));

    if (small) {
        // Every pixel of the box is sampled, its coverage read from the table; the
        // table and the mask are read through copies, as the pixel stores may alias.
        detail::NSmallCoverage table;
        detail::SmallCoverage(sampler, &table);
        const NTableRows values(table);
        const CImage8* maskTile = p.maskTile;
        const uint32_t maskFlat = p.maskFlat;
        if (!maskTile && maskFlat == 0) return;
        // The anti-aliased dab without mask, fade and falloff takes its strengths
        // straight from the coverages (SmallPlainRaise where the write raises).
        const bool plain = antiAlias && !fade && !airbrush && !maskTile && maskFlat == 255;
        const auto rows = [&](auto plainDab) {
            constexpr bool PLAIN = decltype(plainDab)::value;
            for (int y = rect.y; y < rect.y + rect.height; ++y) {
                P* row = tile->PixelAddress(0, y);
                if (!row) continue;
                const int64_t dy8 = 8 * int64_t(y) - c8y;
                const uint8_t* covered = values.Row(y);
                const TBpp8* maskRow = maskTile ? maskTile->PixelAddress(0, y) : nullptr;
                // The value of column x lies at covered[at], stepped along with x.
                int64_t at = values.Column(rect.x);
                for (int x = rect.x; x < rect.x + rect.width; ++x, at += values.columnStep) {
                    P* px = &row[x];
                    if (maxSkip && ColourValue(*px) >= maxValue) continue;
                    uint32_t s = detail::ScaleBy255(opacity, values.At(covered, at, x));
                    if constexpr (!PLAIN) {
                        s = faded(x, y, 8 * int64_t(x) - c8x, dy8, s);
                        if (!antiAlias) s = s < opacity / 2 && (x != centreX || y != centreY) ? 0 : opacity;
                        const uint32_t m = maskRow    ? maskRow[x].v
                                           : maskTile ? maskTile->PixelGet(x, y).v
                                                      : maskFlat;
                        if (m == 0) continue;
                        if (m != 255 || maskRow) s = detail::ScaleBy255(s, m);
                        if (airbrush) {
                            const double t = std::hypot(x + 0.5 - lcx, y + 0.5 - lcy) / radius;
                            s = t >= 1 ? 0 : uint32_t(s * CDistanceTable::Gauss(t, power));
                        }
                    }
                    write(px, s, x, y);
                }
            }
        };
        if (plain) rows(std::true_type{});
        else rows(std::false_type{});
        return;
    }

    // Pixels with all four corners inside take the opacity as it is (through a mask
    // that is not flat full).
    const bool plainInside = !fade && !airbrush;
    const bool unmasked = !p.maskTile && p.maskFlat == 255;
    detail::NSampledCoverage coverage;
    if (antiAlias) coverage.Init(sampler, rect.x, rect.width);
    NJobRows corners(rect, c8x, c8y, r8sq);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        int first, last, fullFirst, fullLast;
        corners.Runs(y, &first, &last, &fullFirst, &fullLast);
        P* row = tile->PixelAddress(0, y);
        if (!row) continue;
        const int64_t dy8 = 8 * int64_t(y) - c8y;
        if (plainInside && unmasked) {
            write.Span(row, fullFirst, fullLast, opacity, y, maxSkip, maxValue);
        } else if (plainInside) {
            for (int x = fullFirst; x < fullLast; ++x) {
                if (maxSkip && ColourValue(row[x]) >= maxValue) continue;
                uint32_t s = opacity;
                if (ApplyMask(p, x, y, &s)) write.Run(&row[x], s, x, y);
            }
        }
        for (int x = first; x < last; ++x) {
            const bool inside = x >= fullFirst && x < fullLast;
            if (plainInside && inside) {
                x = fullLast - 1;
                continue;
            }
            P* px = &row[x];
            if (maxSkip && ColourValue(*px) >= maxValue) continue;
            const int64_t dx8 = 8 * int64_t(x) - c8x;
            uint32_t s = opacity;
            if (!inside && antiAlias) s = detail::ScaleBy255(opacity, coverage.Coverage(x, y));
            s = faded(x, y, dx8, dy8, s);
            // Without a mask the strength stays; the job is read again after every store.
            if (!unmasked && !ApplyMask(p, x, y, &s)) continue;
            if (airbrush) {
                const int64_t ex = dx8 + 4, ey = dy8 + 4;
                const int64_t v = ex * ex + ey * ey;
                if (v >= r8sq || !p.falloffTable) continue;
                s = Tr::DivFull(uint64_t(s) * uint32_t(p.falloffTable[falloffScale * v / r8sq]));
            }
            write(px, s, x, y);
        }
    }
}

template <class TImage, class Write>
void KernelLarge(const CCircleInfo<typename TImage::PixelType>& ci, TImage* tile,
                 const CFillCircleTiledParam& p, Write& write)
{
    using P = typename TImage::PixelType;
    using Tr = NTileTraits<P>;
    TClipFillInfo rect;
    if (!JobRect(*tile, p, &rect)) return;
    const int64_t cx = int64_t(std::floor(p.centerX - p.tileX));
    const int64_t cy = int64_t(std::floor(p.centerY - p.tileY));
    const int64_t r = int64_t(p.radius), r2 = r * r;
    const int64_t band = (r2 - (r - 1) * (r - 1)) * (int64_t(ci.edgeFade) + 1);
    const uint32_t opacity = ci.opacity;
    const bool antiAlias = ci.antiAlias, airbrush = ci.airbrush;
    // Inside r2 - band the ramp leaves the strength alone.
    const int64_t ramp = antiAlias && band > 0 ? band : 0;
    const auto clampX = [&](int64_t x) { return int(std::clamp<int64_t>(x, rect.x, rect.x + rect.width)); };
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        P* row = tile->PixelAddress(0, y);
        if (!row) continue;
        const int64_t dy2 = (y - cy) * (y - cy);
        if (r2 - dy2 <= 0) continue;
        // The pixels with d2 < r2, and of them those outside the ramp.
        const int64_t w = detail::FloorSqrt(r2 - dy2 - 1);
        const int first = clampX(cx - w), last = clampX(cx + w + 1);
        const int64_t room = r2 - ramp - dy2;
        const int64_t wi = room >= 0 ? detail::FloorSqrt(room) : -1;
        const int innerFirst = std::max(clampX(cx - wi), first);
        const int innerLast = std::max(std::min(clampX(cx + wi + 1), last), innerFirst);
        for (int x = first; x < last; ++x) {
            if (!airbrush && x >= innerFirst && x < innerLast) {
                uint32_t s = opacity;
                if (!p.maskTile) {
                    // A flat mask gives the whole run one strength.
                    if (ApplyMask(p, x, y, &s)) write.Span(row, x, innerLast, s, y, false, 0);
                    x = innerLast;
                }
                for (; x < innerLast; ++x) {
                    s = opacity;
                    if (ApplyMask(p, x, y, &s)) write.Run(&row[x], s, x, y);
                }
                --x;
                continue;
            }
            const int64_t d2 = (x - cx) * (x - cx) + dy2;
            uint32_t s = opacity;
            if (!ApplyMask(p, x, y, &s)) continue;
            if (airbrush) {
                if (!p.falloffTable) continue;
                s = Tr::DivFull(uint64_t(s) * uint32_t(p.falloffTable[4 * d2 / r]));
            }
            if (antiAlias && r2 - d2 < band) s = uint32_t(int64_t(s) * (r2 - d2) / band);
            write(&row[x], s, x, y);
        }
    }
}

template <class TImage>
void KernelFill(const CCircleInfo<typename TImage::PixelType>& ci, TImage* tile,
                const CFillCircleTiledParam& p)
{
    using P = typename TImage::PixelType;
    if (p.wholeTile) {
        CBltInfo<P> flat;
        if constexpr (SINGLE_CHANNEL<P>) flat.type = ci.maxBlend ? TBltType::Above : TBltType::Normal;
        else flat.type = TBltType::NormalDA;
        flat.color = ci.color;
        flat.opacity = ci.opacity;
        tile->Fill(&flat);
    } else if (p.radius >= 50.0) {
        WithWrite<TImage>(ci, p, [&](auto& write) { KernelLarge(ci, tile, p, write); });
    } else {
        WithWrite<TImage>(ci, p, [&](auto& write) { KernelSmall(ci, tile, p, write); });
    }
}

template <typename P>
void ScaleAlpha(P* c, typename TBltOpacity<P>::Type op)
{
    if constexpr (std::is_same<P, TBpp32>::value) c->a = uint8_t(D8(uint32_t(c->a) * op));
    else if constexpr (std::is_same<P, TBpp64>::value) c->a = uint16_t(D16(uint64_t(c->a) * op));
    else if constexpr (std::is_same<P, TBpp16>::value) c->v = uint16_t(D16(uint64_t(c->v) * op));
    else if constexpr (std::is_same<P, TBpp8>::value) c->v = uint8_t(D8(uint32_t(c->v) * op));
}

} // namespace

// One set of entry points per tile type; the 1-bit set does nothing.
#define ZELK_TILE_KERNELS(P, IMAGE)                                                              \
    void CFillCircleTiledUtil::Fill(const CCircleInfo<P>* info, IMAGE* tile,                     \
                                    const CFillCircleTiledParam* p)                              \
    {                                                                                            \
        if (info && tile && p) KernelFill(*info, tile, *p);                                      \
    }                                                                                            \
    void CFillCircleTiledUtil::FillSmall(const CCircleInfo<P>* info, IMAGE* tile,                \
                                         const CFillCircleTiledParam* p)                         \
    {                                                                                            \
        if (info && tile && p)                                                                   \
            WithWrite<IMAGE>(*info, *p, [&](auto& w) { KernelSmall(*info, tile, *p, w); });      \
    }                                                                                            \
    void CFillCircleTiledUtil::FillLarge(const CCircleInfo<P>* info, IMAGE* tile,                \
                                         const CFillCircleTiledParam* p)                         \
    {                                                                                            \
        if (info && tile && p)                                                                   \
            WithWrite<IMAGE>(*info, *p, [&](auto& w) { KernelLarge(*info, tile, *p, w); });      \
    }                                                                                            \
    void CFillCircleTiledUtil::ApplyAlpha(P* c, const CCircleInfo<P>* info)                      \
    {                                                                                            \
        if (c && info) ScaleAlpha(c, info->opacity);                                             \
    }

ZELK_TILE_KERNELS(TBpp64, CImage64)
ZELK_TILE_KERNELS(TBpp32, CImage32)
ZELK_TILE_KERNELS(TBpp16, CImage16)
ZELK_TILE_KERNELS(TBpp8, CImage8)
#undef ZELK_TILE_KERNELS

void CFillCircleTiledUtil::Fill(const CCircleInfo<TBpp1>*, CImage1*, const CFillCircleTiledParam*) {}
void CFillCircleTiledUtil::FillSmall(const CCircleInfo<TBpp1>*, CImage1*, const CFillCircleTiledParam*) {}
void CFillCircleTiledUtil::FillLarge(const CCircleInfo<TBpp1>*, CImage1*, const CFillCircleTiledParam*) {}
void CFillCircleTiledUtil::ApplyAlpha(TBpp1*, const CCircleInfo<TBpp1>*) {}

namespace detail {
void FillSmallPixelRims(const CCircleInfo<TBpp8>& info, CImage8* tile, const CFillCircleTiledParam& p)
{
    WithWrite<CImage8>(info, p, [&](auto& w) { KernelSmall(info, tile, p, w, false); });
}
} // namespace detail

void PixelSetLiquify_Inline(const CImageTile<CImage64>* source, TBpp64* pixel, TLiquifyType type,
                            int x, int cx, int y, int cy, int radius, int strength,
                            int liquifyStrength, int dirX65536, int dirY65536)
{
    if (!source || !pixel) return;
    const int64_t g = std::clamp(liquifyStrength, 0, 100);
    const int64_t X = x, Y = y, CX = cx, CY = cy, U = strength;
    int64_t u, v, divisor;
    const int64_t d = (g * -1984 / 100) * 2000 + 4096000;
    switch (type) {
    case TLiquifyType::Inward:
        u = X + (CX - X) * 12 / 10;
        v = Y + (CY - Y) * 12 / 10;
        divisor = d;
        break;
    case TLiquifyType::Outward:
        u = X + (X - CX) * 12 / 10;
        v = Y + (Y - CY) * 12 / 10;
        divisor = 5 * d;
        break;
    case TLiquifyType::Push:
        u = X - (dirX65536 >> 15);
        v = Y - (dirY65536 >> 15);
        divisor = std::max<int64_t>(5 * d / std::max(radius, 1), U);
        break;
    case TLiquifyType::RotateBack:
    case TLiquifyType::RotateForward: {
        const double theta = type == TLiquifyType::RotateBack ? -0.5 : 0.5;
        const double c = std::cos(theta), s = std::sin(theta);
        u = CX + int64_t(double(X - CX) * c - double(Y - CY) * s);
        v = CY + int64_t(double(Y - CY) * c + double(X - CX) * s);
        divisor = (g * -1792 / 100) * 2000 + 4096000;
        break;
    }
    default:
        return;
    }
    const TBpp64 sample = ReadTiled(*source, u, v);
    const int64_t sx = int32_t(uint32_t(sample.argb)), sy = int32_t(uint32_t(sample.argb >> 32));
    int64_t dx = int32_t(uint32_t(pixel->argb)), dy = int32_t(uint32_t(pixel->argb >> 32));
    dx += ((u * 65536 + sx) - (X * 65536 + dx)) * U / divisor;
    dy += ((v * 65536 + sy) - (Y * 65536 + dy)) * U / divisor;
    dx = std::clamp<int64_t>(dx, INT32_MIN, INT32_MAX);
    dy = std::clamp<int64_t>(dy, INT32_MIN, INT32_MAX);
    pixel->argb = uint64_t(uint32_t(int32_t(dx))) | (uint64_t(uint32_t(int32_t(dy))) << 32);
}

} // namespace zelk
