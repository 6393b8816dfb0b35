#include "zelk/blend/dab_span_fill.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/pixel_set_inline.h"
#include "zelk/filter/dither_table.h"

#include <algorithm>
#include <climits>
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
    NMaskCursor(const CImageTile<CImage8>* mask, int x, int y) : m_mask(mask), m_x(x)
    {
        if (!mask) return;
        m_width = mask->Width();
        m_inside = unsigned(y) < unsigned(mask->Height());
        m_tileRow = y >> CImageTile<CImage8>::TILE_SHIFT;
        m_lineY = y & CImageTile<CImage8>::TILE_MASK;
    }
    // The value under the next pixel of the row.
    uint32_t Next()
    {
        if (!m_mask) return 255;
        const int64_t x = m_x++;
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
    int64_t m_x;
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

void WriteSpanPixel(TBpp32* p, const CCircleInfo<TBpp32>& ci, uint32_t s)
{
    if (ci.destAlpha) PixelSet_Inline(p, ci.color, s);
    else PixelSet(p, &ci.color, uint8_t(s));
}

template <bool MIX>
void WriteSpanPixel(TBpp64* p, const CCircleInfo<TBpp64>& ci, uint32_t s)
{
    if (MIX) PixelSetMix_Inline(p, ci.color, s);
    else if (ci.destAlpha) PixelSet_Inline(p, ci.color, s);
    else PixelSet(p, &ci.color, uint16_t(s));
}

void WriteSpanPixel(TBpp16* p, const CCircleInfo<TBpp16>& ci, uint32_t s)
{
    const uint64_t v = ci.color.v, old = p->v;
    if (ci.maxBlend) {
        if (s > old) p->v = uint16_t(s);
    } else if (s == 65535) {
        *p = ci.color;
    } else if (ci.unionBlend) {
        const uint64_t k = v * s;
        const uint64_t x = k + old * 65535 - D16(k) * D16(old * 65535) + 1;
        p->v = uint16_t((x + (x >> 16)) >> 16);
    } else {
        const uint64_t x = v * s + old * (65535 - s) + 1;
        p->v = uint16_t((x + (x >> 16)) >> 16);
    }
}

void WriteSpanPixel(TBpp8* p, const CCircleInfo<TBpp8>& ci, uint32_t s)
{
    const uint32_t v = ci.color.v, old = p->v;
    if (ci.maxBlend) {
        if (s > old) p->v = uint8_t(s);
    } else if (s == 255) {
        *p = ci.color;
    } else if (ci.unionBlend) {
        const uint32_t k = v * s;
        const uint32_t x = k + old * 255 - D8(k) * D8(old * 255) + 1;
        p->v = uint8_t((x + (x >> 8)) >> 8);
    } else {
        p->v = uint8_t(D8(v * s + old * (255 - s)));
    }
}

template <bool MIX, typename P>
void WriteSpanPixel(P* p, const CCircleInfo<P>& ci, uint32_t s)
{
    if constexpr (std::is_same<P, TBpp64>::value) WriteSpanPixel<MIX>(p, ci, s);
    else WriteSpanPixel(p, ci, s);
}

// How one pixel's coverage was settled before sampling.
enum class NCover { None, Full, Sample };

// The corner test in eighths with the inner circle, for a pixel whose top-left
// corner lies at (dx8, dy8) from the centre.
template <typename P>
NCover CornerCover(const CFillLineInfo<P>& li, int64_t dx8, int64_t dy8)
{
    if (li.small) return NCover::Sample;
    if (dx8 * dx8 + dy8 * dy8 < li.innerR2) return NCover::Full;
    const int n = detail::CornersInside(dx8, dy8, 8, li.outerR2);
    return n == 0 ? NCover::None : (n == 4 ? NCover::Full : NCover::Sample);
}

// The falloff weight at the pixel centre (8x + 4, 8y + 4); 0 outside the dab.
template <typename P>
uint32_t AirbrushWeight(const CFillLineInfo<P>& li, int64_t dx8, int64_t dy8)
{
    const int64_t ex = dx8 + 4, ey = dy8 + 4;
    const int64_t d2 = ex * ex + ey * ey;
    if (d2 >= li.outerR2) return 0;
    int64_t index = 0;
    if (li.small) index = li.falloffScale * d2 / li.outerR2;
    else if ((li.outerR2 >> 8) != 0) index = li.falloffScale * (d2 >> 8) / (li.outerR2 >> 8);
    const uint64_t* table = li.falloff.Table();
    if (!table || index < 0 || index >= li.falloff.TableSize()) return 0;
    return uint32_t(table[index]);
}

// The 1-bit member: no partial coverage; the mask and the dither table are gates.
void SpanFill1(CImageTile<CImage1>* dst, const CImageTile<CImage8>* mask,
               const CFillLineInfo<TBpp1>& li, int y)
{
    const CCircleInfo<TBpp1>& ci = *li.circle;
    const TClipFillInfo& clip = *li.clip;
    NDestCursor<CImage1> out(dst, y, li.allocateTiles);
    NMaskCursor under(mask, li.maskX, li.maskY);
    detail::NCircleSampler sampler;
    sampler.Set(li.sampleScale, li.sampleStepX, li.sampleStepY, li.scaledCenterX,
                li.scaledCenterY, li.scaledRadius2);
    const uint8_t* thresholds = ci.dither ? CDitherTable::Table() + CDitherTable::Index(0, y) : nullptr;
    const bool set = (ci.color.v & 1) != 0;
    int64_t dx8 = li.spanDX8;
    for (int i = 0; i < clip.width; ++i, dx8 += 8) {
        const int x = clip.x + i;
        if (under.Next() < 128) continue;
        const unsigned threshold = thresholds ? thresholds[x & CDitherTable::MASK] : 0;
        if (ci.airbrush) {
            const uint32_t w = AirbrushWeight(li, dx8, li.rowDY8);
            if (w == 0 || w < threshold) continue;
        } else {
            const NCover cover = CornerCover(li, dx8, li.rowDY8);
            if (cover == NCover::None || ci.opacity < threshold) continue;
            if (cover == NCover::Sample && sampler.Coverage(x, y) <= 127) continue;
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
    const CCircleInfo<P>& ci = *li.circle;
    const TClipFillInfo& clip = *li.clip;
    NDestCursor<TImage> out(dst, y, li.allocateTiles);
    NMaskCursor under(mask, li.maskX, li.maskY);
    detail::NCircleSampler sampler;
    sampler.Set(li.sampleScale, li.sampleStepX, li.sampleStepY, li.scaledCenterX,
                li.scaledCenterY, li.scaledRadius2);
    const uint8_t* thresholds =
        ci.dither && !MIX ? CDitherTable::Table() + CDitherTable::Index(0, y) : nullptr;
    const CImage8* paper = Tr::TEXTURE ? texture : nullptr;
    const bool maxSkip = EIGHT && li.maxBlend;
    const uint32_t opacity = maxSkip ? uint32_t(li.maxLevel) : uint32_t(ci.opacity);
    int64_t dx8 = li.spanDX8;
    for (int i = 0; i < clip.width; ++i, dx8 += 8) {
        const int x = clip.x + i;
        const uint32_t m = under.Next();
        if (m == 0) continue;
        out.Seek(x);
        if constexpr (EIGHT)
            if (maxSkip && int(out.Value(x).v) >= li.maxLevel) continue;
        uint32_t s;
        bool sample;
        if (ci.airbrush) {
            s = AirbrushWeight(li, dx8, li.rowDY8);
            if (s == 0) continue;
            sample = li.small;
        } else {
            const NCover cover = CornerCover(li, dx8, li.rowDY8);
            if (cover == NCover::None) continue;
            s = opacity;
            sample = cover == NCover::Sample;
        }
        if (m != 255) s = detail::ScaleBy255(s, m);
        if (sample) {
            uint32_t coverage = sampler.Coverage(x, y);
            if (!ci.antiAlias) {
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
        auto* line = out.Writable();
        if (!line) return;
        WriteSpanPixel<MIX>(&line[x & CImageTile<TImage>::TILE_MASK], ci, s);
    }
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
    falloff.Clear();
    if (info->airbrush)
        falloff.Create(r, int(info->opacity), info->airbrushProfile, info->airbrushPower);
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

void FillLineTile(CImageTile<CImage64>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,
                  const CFillLineInfo<TBpp64>& info, int y)
{
    if (SpanReady(dst, info, y)) SpanFill<CImage64, false>(dst, mask, texture, info, y);
}

void FillLineTile(CImageTile<CImage32>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,
                  const CFillLineInfo<TBpp32>& info, int y)
{
    if (SpanReady(dst, info, y)) SpanFill<CImage32, false>(dst, mask, texture, info, y);
}

void FillLineTile(CImageTile<CImage16>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,
                  const CFillLineInfo<TBpp16>& info, int y)
{
    if (SpanReady(dst, info, y)) SpanFill<CImage16, false>(dst, mask, texture, info, y);
}

void FillLineTile(CImageTile<CImage8>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,
                  const CFillLineInfo<TBpp8>& info, int y)
{
    if (SpanReady(dst, info, y)) SpanFill<CImage8, false>(dst, mask, texture, info, y);
}

void FillLineTile(CImageTile<CImage1>* dst, const CImageTile<CImage8>* mask, const CImage8* texture,
                  const CFillLineInfo<TBpp1>& info, int y)
{
    (void)texture;
    if (SpanReady(dst, info, y)) SpanFill1(dst, mask, info, y);
}

void FillLineTileMix(CImageTile<CImage64>* dst, const CImageTile<CImage8>* mask,
                     const CImage8* texture, const CFillLineInfo<TBpp64>& info, int y)
{
    if (SpanReady(dst, info, y)) SpanFill<CImage64, true>(dst, mask, texture, info, y);
}

} // namespace zelk
