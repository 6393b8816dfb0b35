#include "zelk/blend/dab_span_fill.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/dither_table.h"
#include "zelk/blend/pixel_set_inline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

namespace zelk {

namespace {

int ClampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// What differs between the pixel types of the span: the strength's full scale, the
// shift that brings it to the dither table's 8 bits, and whether the paper texture
// applies.
template <typename P>
struct NSpanTraits {
    static constexpr uint32_t FULL = 255;
    static constexpr int DITHER_SHIFT = 0;
    static constexpr bool TEXTURE = true;
};
template <>
struct NSpanTraits<TBpp32> {
    static constexpr uint32_t FULL = 255;
    static constexpr int DITHER_SHIFT = 0;
    static constexpr bool TEXTURE = false;
};
template <>
struct NSpanTraits<TBpp16> {
    static constexpr uint32_t FULL = 65535;
    static constexpr int DITHER_SHIFT = 8;
    static constexpr bool TEXTURE = true;
};
template <>
struct NSpanTraits<TBpp64> : NSpanTraits<TBpp16> {};

// The mask along one row: 255 without a mask, 0 outside it; one tile lookup per
// 128 mask pixels.
class NMaskCursor {
public:
    NMaskCursor(const CImageTile<CImage8>* mask, int x, int y) : m_mask(mask), m_x0(x)
    {
        if (!mask) return;
        m_width = mask->Width();
        m_inside = unsigned(y) < unsigned(mask->Height());
        m_tileRow = y >> CImageTile<CImage8>::TILE_SHIFT;
        m_lineY = y & CImageTile<CImage8>::TILE_MASK;
    }
    // The value under pixel i of the span.
    uint32_t At(int i)
    {
        if (!m_mask) return 255;
        const int64_t x = m_x0 + i;
        if (!m_inside || x < 0 || x >= m_width) return 0;
        const int col = int(x >> CImageTile<CImage8>::TILE_SHIFT);
        if (col != m_col) {
            m_col = col;
            const CImage8* tile = m_mask->Tile(col, m_tileRow);
            m_row = tile ? tile->PixelAddress(0, m_lineY) : nullptr;
            m_flat = m_mask->TileColor(col, m_tileRow).v;
        }
        return m_row ? m_row[x & CImageTile<CImage8>::TILE_MASK].v : m_flat;
    }

private:
    const CImageTile<CImage8>* m_mask;
    int64_t m_x0;
    int m_width = 0;
    bool m_inside = false;
    int m_tileRow = 0;
    int m_lineY = 0;
    int m_col = -1;
    const TBpp8* m_row = nullptr;
    uint32_t m_flat = 0;
};

// The destination along one row: the tile under the current pixel, created only when
// a pixel of it is written.
template <class TImage>
class NDestCursor {
    using Tiled = CImageTile<TImage>;
    using P = typename TImage::PixelType;
    using Line = typename Tiled::LineType;

public:
    NDestCursor(Tiled* dst, int y, bool allocate)
        : m_dst(dst), m_row(y >> Tiled::TILE_SHIFT), m_lineY(y & Tiled::TILE_MASK),
          m_allocate(allocate)
    {
    }
    void Seek(int x)
    {
        const int col = x >> Tiled::TILE_SHIFT;
        if (col == m_col) return;
        m_col = col;
        TImage* tile = m_dst->Tile(col, m_row);
        m_line = tile ? Row(tile) : nullptr;
        m_flat = m_dst->TileColor(col, m_row);
    }
    P Value(int x) const
    {
        return m_line ? reinterpret_cast<const P*>(m_line)[x & Tiled::TILE_MASK] : m_flat;
    }
    // The tile row to write; null when the tile cannot be had.
    Line* Writable()
    {
        if (m_line) return m_line;
        TImage* tile = m_allocate ? m_dst->TileAlloc(m_col, m_row) : m_dst->Tile(m_col, m_row);
        if (tile) m_line = Row(tile);
        return m_line;
    }

private:
    Line* Row(TImage* tile) const
    {
        if constexpr (std::is_same<TImage, CImage1>::value) return tile->PixelAddressY(m_lineY);
        else return tile->PixelAddress(0, m_lineY);
    }

    Tiled* m_dst;
    int m_row;
    int m_lineY;
    bool m_allocate;
    int m_col = -1;
    Line* m_line = nullptr;
    P m_flat{};
};

// ---- the writes of one pixel at strength s ----
//
// Each writer holds its own copies of the colour and flags: a byte store into a
// pixel may alias any other memory, so values read through the dab's records would
// be reloaded after every write.

// The destination-alpha blend of each colour type; the 32-bit one divides once.
inline void SetDestAlpha(TBpp32* p, const TBpp32& c, uint32_t s) { PixelSet_InlineOneDivision(p, c, s); }
inline void SetDestAlpha(TBpp64* p, const TBpp64& c, uint32_t s) { PixelSet_Inline(p, c, s); }

// 32 and 64 bit: the destination-alpha blend or the normal blend keeping alpha; the
// 64-bit mix member mixes.
template <typename P, bool MIX>
struct NSpanWriter {
    P color;
    bool destAlpha;
    detail::NRepeatLast<P> last;
    detail::NStrengthMemo<P>* memo = nullptr;
    explicit NSpanWriter(const CCircleInfo<P>& ci) : color(ci.color), destAlpha(ci.destAlpha) {}
    void operator()(P* p, uint32_t s) const
    {
        if constexpr (MIX) PixelSetMix_Inline(p, color, s);
        else if (destAlpha)
            SetDestAlpha(p, color, s);
        else PixelSet(p, &color, typename CCircleInfo<P>::TOpacity(s));
    }
    // One strength along a run of pixels, which often hold one value.
    void Run(P* p, int count, uint32_t s)
    {
        last.Run(p, count, s, [this](P* q, uint32_t a) { (*this)(q, a); });
    }
    // One pixel of the rim, through the record's memo.
    void Rim(P* p, uint32_t s)
    {
        memo->Write(p, s, [this](P* q, uint32_t a) { (*this)(q, a); });
    }
};

// 8 and 16 bit: max, union or a linear move towards the value.
template <typename P, uint32_t FULL>
struct NChannelWriter {
    P color;
    bool maxBlend, unionBlend;
    explicit NChannelWriter(const CCircleInfo<P>& ci)
        : color(ci.color), maxBlend(ci.maxBlend), unionBlend(ci.unionBlend)
    {
    }
    void operator()(P* p, uint32_t s) const
    {
        constexpr int SHIFT = FULL == 255 ? 8 : 16;
        const uint64_t v = color.v, old = p->v;
        uint64_t x;
        if (maxBlend) {
            if (s > old) p->v = decltype(p->v)(s);
            return;
        }
        if (s == FULL) {
            *p = color;
            return;
        }
        if (unionBlend) {
            const uint64_t k = v * s;
            x = k + old * FULL - Div(k) * Div(old * FULL) + 1;
        } else {
            x = v * s + old * (FULL - s) + 1;
        }
        p->v = decltype(p->v)((x + (x >> SHIFT)) >> SHIFT);
    }
    void Run(P* p, int count, uint32_t s) const
    {
        for (int i = 0; i < count; ++i) (*this)(p + i, s);
    }
    static uint64_t Div(uint64_t x) { return FULL == 255 ? D8(uint32_t(x)) : D16(x); }
};

template <>
struct NSpanWriter<TBpp16, false> : NChannelWriter<TBpp16, 65535> {
    using NChannelWriter::NChannelWriter;
};
template <>
struct NSpanWriter<TBpp8, false> : NChannelWriter<TBpp8, 255> {
    using NChannelWriter::NChannelWriter;
};

// How one pixel's coverage was settled before sampling.
enum class NCover { None, Full, Sample };

// The dab geometry of the span path in eighths, copied out of the per-dab record.
struct NSpanGeometry {
    int64_t outerR2, innerR2;
    bool small;
    int falloffScale;
    const uint64_t* table;
    int tableSize;

    template <typename P>
    explicit NSpanGeometry(const CFillLineInfo<P>& li)
        : outerR2(li.outerR2), innerR2(li.innerR2), small(li.small), falloffScale(li.falloffScale),
          table(li.falloff.Table()), tableSize(li.falloff.TableSize())
    {
    }

    // The corner test with the inner circle for the pixel whose top-left corner lies
    // at (dx8, dy8) from the centre.
    NCover Corners(int64_t dx8, int64_t dy8) const
    {
        if (small) return NCover::Sample;
        if (dx8 * dx8 + dy8 * dy8 < innerR2) return NCover::Full;
        const int n = detail::CornersInside(dx8, dy8, 8, outerR2);
        return n == 0 ? NCover::None : (n == 4 ? NCover::Full : NCover::Sample);
    }

    // The falloff weight at the pixel centre (8x + 4, 8y + 4); 0 outside the dab.
    uint32_t Airbrush(int64_t dx8, int64_t dy8) const
    {
        const int64_t ex = dx8 + 4, ey = dy8 + 4;
        const int64_t d2 = ex * ex + ey * ey;
        if (d2 >= outerR2) return 0;
        int64_t index = 0;
        if (small) index = falloffScale * d2 / outerR2;
        else if ((outerR2 >> 8) != 0) index = falloffScale * (d2 >> 8) / (outerR2 >> 8);
        if (!table || index < 0 || index >= tableSize) return 0;
        return uint32_t(table[index]);
    }

    // The pixels [*first, *last) of a span of n pixels starting at dx8 in row dy8 that
    // the dab can touch: outside them no corner (airbrush: no pixel centre) lies
    // inside the circle. Every pixel of a small dab is sampled.
    void Reach(int64_t dx8, int64_t dy8, int n, bool airbrush, int* first, int* last) const
    {
        *first = 0;
        *last = n;
        if (small && !airbrush) return;
        // What the squared distance leaves along x at the row's corner (airbrush:
        // centre) nearest the centre.
        const int64_t room = airbrush ? outerR2 - (dy8 + 4) * (dy8 + 4)
                                      : outerR2 - std::min(dy8 * dy8, (dy8 + 8) * (dy8 + 8));
        int64_t lo, hi; // the range dx8 may take
        if (room <= 0) {
            *last = 0;
            return;
        }
        // w: the largest offset with w^2 < room.
        int64_t w = int64_t(std::sqrt(double(room - 1)));
        while (w * w >= room) --w;
        while ((w + 1) * (w + 1) < room) ++w;
        if (airbrush) {
            lo = -w - 4;
            hi = w - 4;
        } else {
            lo = -w - 8;
            hi = w;
        }
        // dx8 + 8 i within [lo, hi].
        const int64_t i0 = lo - dx8 <= 0 ? 0 : (lo - dx8 + 7) / 8;
        const int64_t i1 = hi - dx8 < 0 ? -1 : (hi - dx8) / 8;
        *first = int(std::clamp<int64_t>(i0, 0, n));
        *last = int(std::clamp<int64_t>(i1 + 1, *first, n));
    }
};

// Row y of the dither table, or null without dithering.
const uint8_t* RowThresholds(bool dither, int y)
{
    return dither ? CDitherTable::Table() + CDitherTable::Index(0, y) : nullptr;
}

// The 1-bit member: no partial coverage; the mask and the dither table are gates.
void SpanFill1(CImageTile<CImage1>* dst, const CImageTile<CImage8>* mask,
               const CFillLineInfo<TBpp1>& li, int y)
{
    const CCircleInfo<TBpp1>& ci = *li.circle;
    const int x0 = li.clip->x, n = li.clip->width;
    const NSpanGeometry geo(li);
    const bool airbrush = ci.airbrush;
    const uint32_t opacity = ci.opacity;
    const bool set = (ci.color.v & 1) != 0;
    NDestCursor<CImage1> out(dst, y, li.allocateTiles);
    NMaskCursor under(mask, li.maskX, li.maskY);
    const uint8_t* thresholds = RowThresholds(ci.dither, y);
    const int64_t dy8 = li.rowDY8;
    int first, last;
    geo.Reach(li.spanDX8, dy8, n, airbrush, &first, &last);
    for (int i = first; i < last; ++i) {
        const int x = x0 + i;
        const int64_t dx8 = li.spanDX8 + 8 * int64_t(i);
        if (under.At(i) < 128) continue;
        const unsigned threshold = thresholds ? thresholds[x & CDitherTable::MASK] : 0;
        if (airbrush) {
            const uint32_t w = geo.Airbrush(dx8, dy8);
            if (w == 0 || w < threshold) continue;
        } else {
            const NCover cover = geo.Corners(dx8, dy8);
            if (cover == NCover::None || opacity < threshold) continue;
            if (cover == NCover::Sample && li.Coverage(x, y) <= 127) continue;
        }
        out.Seek(x);
        uint8_t* line = out.Writable();
        if (!line) return;
        const int lx = x & CImageTile<CImage1>::TILE_MASK;
        const uint8_t bit = uint8_t(1u << (lx & 7));
        line[lx >> 3] = set ? uint8_t(line[lx >> 3] | bit) : uint8_t(line[lx >> 3] & ~bit);
    }
}

// Every other member: one loop over the pixel type.
template <class TImage, bool MIX>
void SpanFill(CImageTile<TImage>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,
              const CFillLineInfo<typename TImage::PixelType>& li, int y)
{
    using P = typename TImage::PixelType;
    using Tr = NSpanTraits<P>;
    constexpr bool EIGHT = std::is_same<P, TBpp8>::value;
    constexpr bool SINGLE = EIGHT || std::is_same<P, TBpp16>::value;
    constexpr int TILE_MASK = CImageTile<TImage>::TILE_MASK;
    const CCircleInfo<P>& ci = *li.circle;
    const int x0 = li.clip->x, n = li.clip->width;
    const NSpanGeometry geo(li);
    NSpanWriter<P, MIX> write(ci);
    if constexpr (NSpanMemo<P>::USED)
        write.memo = &li.rimMemo.For(ci.color, (MIX ? 2 : 0) | (ci.destAlpha ? 1 : 0));
    const bool airbrush = ci.airbrush, antiAlias = ci.antiAlias;
    const bool maxSkip = EIGHT && li.maxBlend;
    const int maxLevel = li.maxLevel;
    const uint32_t opacity = maxSkip ? uint32_t(maxLevel) : uint32_t(ci.opacity);
    NDestCursor<TImage> out(dst, y, li.allocateTiles);
    NMaskCursor under(mask, li.maskX, li.maskY);
    const uint8_t* thresholds = RowThresholds(ci.dither && !MIX, y);
    const CImage8* paper = Tr::TEXTURE ? texture : nullptr;
    const int64_t dy8 = li.rowDY8;
    int first, last;
    // The pixels whose four corners are inside: [fullFirst, fullLast).
    int fullFirst, fullLast;
    if (!geo.small && !airbrush) {
        // The corner runs give the reach as well: the pixels with a corner inside.
        detail::CornerRuns(li.centerX8, dy8, li.outerR2, x0, x0 + n, &first, &last, &fullFirst, &fullLast);
        first -= x0;
        last -= x0;
        fullFirst -= x0;
        fullLast -= x0;
    } else {
        geo.Reach(li.spanDX8, dy8, n, airbrush, &first, &last);
        fullFirst = fullLast = first;
    }
    // Without a mask, dither, texture or max test every pixel's strength is the
    // opacity scaled by its coverage alone, and the full ones take the opacity.
    const bool plainRun = !mask && !thresholds && !paper && !maxSkip;
    const auto pixels = [&](auto simpleDab) {
        constexpr bool SIMPLE = decltype(simpleDab)::value;
        for (int i = first; i < last; ++i) {
            if (plainRun && i == fullFirst && fullFirst < fullLast) {
                if (!(SINGLE && opacity == 0)) {
                    for (int k = fullFirst; k < fullLast;) {
                        const int x = x0 + k;
                        out.Seek(x);
                        auto* line = out.Writable();
                        if (!line) return;
                        const int end = std::min(fullLast, k + (TILE_MASK + 1 - (x & TILE_MASK)));
                        write.Run(&line[x & TILE_MASK], end - k, opacity);
                        k = end;
                    }
                }
                i = fullLast - 1;
                continue;
            }
            const int x = x0 + i;
            const int64_t dx8 = li.spanDX8 + 8 * int64_t(i);
            uint32_t s;
            if constexpr (SIMPLE) {
                // Outside the full run a pixel of the reach has some corners inside
                // and some not: the corner test would say Sample.
                const NCover cover = i >= fullFirst && i < fullLast ? NCover::Full
                                     : geo.small                    ? geo.Corners(dx8, dy8)
                                                                    : NCover::Sample;
                if (cover == NCover::None) continue;
                s = opacity;
                if (cover == NCover::Sample) {
                    uint32_t coverage = li.Coverage(x, y);
                    if (!antiAlias) {
                        if (coverage < 128) continue;
                        coverage = 255;
                    }
                    s = detail::ScaleBy255(s, coverage);
                }
                out.Seek(x);
            } else {
                const uint32_t m = under.At(i);
                if (m == 0) continue;
                out.Seek(x);
                if constexpr (EIGHT)
                    if (maxSkip && int(out.Value(x).v) >= maxLevel) continue;
                bool sample;
                if (airbrush) {
                    s = geo.Airbrush(dx8, dy8);
                    if (s == 0) continue;
                    sample = geo.small;
                } else {
                    const NCover cover =
                        i >= fullFirst && i < fullLast ? NCover::Full : geo.Corners(dx8, dy8);
                    if (cover == NCover::None) continue;
                    s = opacity;
                    sample = cover == NCover::Sample;
                }
                if (m != 255) s = detail::ScaleBy255(s, m);
                if (sample) {
                    uint32_t coverage = li.Coverage(x, y);
                    if (!antiAlias) {
                        if (coverage < 128) continue;
                        coverage = 255;
                    }
                    s = detail::ScaleBy255(s, coverage);
                }
                if (thresholds) {
                    if ((s >> Tr::DITHER_SHIFT) < thresholds[x & CDitherTable::MASK]) continue;
                    s = Tr::FULL;
                }
                if (paper) s = detail::ScaleBy255(s, paper->PixelGetLoop(x, y).v);
            }
            // A value moved by nothing stays: no need to create its tile.
            if (SINGLE && s == 0) continue;
            auto* line = out.Writable();
            if (!line) return;
            if constexpr (NSpanMemo<P>::USED)
                write.Rim(&line[x & TILE_MASK], s);
            else
                write(&line[x & TILE_MASK], s);
        }
    };
    if (plainRun && !airbrush) pixels(std::true_type{});
    else pixels(std::false_type{});
}

// The checks every member makes before its loop.
template <class TImage, typename P>
bool SpanReady(const CImageTile<TImage>* dst, const CFillLineInfo<P>& li, int y)
{
    return dst && li.circle && li.clip && li.clip->width > 0 && unsigned(y) < unsigned(dst->Height());
}

} // namespace

template <typename T>
void CFillLineInfo<T>::Init(const CCircleInfo<T>* info, const TClipFillInfo* rect, double x,
                            double y, double r)
{
    circle = info;
    clip = rect;
    centerX = x;
    centerY = y;
    radius = r;
    centerX8 = int(8 * x);
    centerY8 = int(8 * y);
    const int64_t r8 = int64_t(8 * r);
    outerR2 = r8 * r8;
    const int64_t inner = r > 2 ? int64_t(8 * (r - 2)) : 0;
    innerR2 = inner * inner;
    sampleScale = detail::ClampSampling(info->sampleScale);
    sampleStepX = detail::ClampSampling(info->sampleStepX);
    sampleStepY = detail::ClampSampling(info->sampleStepY);
    scaledRadius = int(sampleScale * r);
    scaledRadius2 = int64_t(scaledRadius) * scaledRadius;
    scaledCenterX = int(sampleScale * x);
    scaledCenterY = int(sampleScale * y);
    maxBlend = info->maxBlend;
    if constexpr (std::is_same<T, TBpp8>::value) maxLevel = int(info->color.v) * info->opacity / 255;
    small = r <= 3.0;
    color = info->color;
    falloffScale = int(4 * r);
    // A table from an earlier dab is kept, and read only by airbrush dabs.
    if (info->airbrush)
        falloff.Create(r, int(info->opacity), info->airbrushProfile, info->airbrushPower);
    detail::NCircleSampler sampler;
    sampler.Set(sampleScale, sampleStepX, sampleStepY, scaledCenterX, scaledCenterY, scaledRadius2);
    coverage.Init(sampler, rect->x, rect->width);
}

template <typename T>
void CFillLineInfo<T>::SetRow(int y, const CMaskTexture<>* mt)
{
    spanDX8 = 8 * int64_t(clip->x) - centerX8;
    rowDY8 = 8 * int64_t(y) - centerY8;
    maskX = ClampToInt(int64_t(clip->x) + (mt ? mt->maskOffsetX : 0));
    maskY = ClampToInt(int64_t(y) + (mt ? mt->maskOffsetY : 0));
}

template struct CFillLineInfo<TBpp64>;
template struct CFillLineInfo<TBpp32>;
template struct CFillLineInfo<TBpp16>;
template struct CFillLineInfo<TBpp8>;
template struct CFillLineInfo<TBpp1>;

#define ZELK_SPAN_MEMBER(NAME, IMAGE, MIX)                                                    \
    void NAME(CImageTile<IMAGE>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,   \
              const CFillLineInfo<IMAGE::PixelType>& info, int y)                                \
    {                                                                                          \
        if (SpanReady(dst, info, y)) SpanFill<IMAGE, MIX>(dst, mask, texture, info, y);        \
    }

ZELK_SPAN_MEMBER(FillLineTile, CImage64, false)
ZELK_SPAN_MEMBER(FillLineTile, CImage32, false)
ZELK_SPAN_MEMBER(FillLineTile, CImage16, false)
ZELK_SPAN_MEMBER(FillLineTile, CImage8, false)
ZELK_SPAN_MEMBER(FillLineTileMix, CImage64, true)
#undef ZELK_SPAN_MEMBER

void FillLineTile(CImageTile<CImage1>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,
                  const CFillLineInfo<TBpp1>& info, int y)
{
    (void)texture;
    if (SpanReady(dst, info, y)) SpanFill1(dst, mask, info, y);
}

} // namespace zelk
