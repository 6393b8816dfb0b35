#include "zelk/blend/plain_circle_fill.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/circle_fill.h"
#include "zelk/blend/dab_span_fill.h"
#include "zelk/blend/dither_table.h"
#include "zelk/blend/pixel_mix.h"
#include "zelk/blend/small_dab_coverage.h"
#include "zelk/core/clip.h"

namespace zelk {

namespace {

// The corner grid of the plain fillers: unit u per pixel side, optionally with the
// inner circle of radius r - 2 whose pixels need no corner test.
struct NPlainCorners {
    int64_t unit;
    int64_t centerX, centerY;
    int64_t outer2, inner2;
    bool small;

    NPlainCorners(int u, bool inner, const CCirclePos& pos)
        : unit(u), centerX(int64_t(u * pos.x)), centerY(int64_t(u * pos.y)), small(pos.radius <= 3.0)
    {
        const int64_t r = int64_t(u * pos.radius);
        outer2 = r * r;
        const int64_t ri = inner && pos.radius > 2 ? int64_t(u * (pos.radius - 2)) : 0;
        inner2 = ri * ri;
    }
    // 4 for a pixel the corner test settles as full, 0 for one it leaves out, else the
    // number of corners inside (1 .. 3, or 0 with sampling for small dabs: -1).
    int Corners(int x, int y) const
    {
        if (small) return -1;
        const int64_t dx = unit * x - centerX, dy = unit * y - centerY;
        if (dx * dx + dy * dy < inner2) return 4;
        return detail::CornersInside(dx, dy, unit, outer2);
    }
};

// The strength of each covered pixel of the dab, handed to write(x, y, D) row by row;
// row(y) is called once per row first.
template <typename P, class Row, class Write>
bool ForEachCovered(const CCircleInfo<P>& info, const CImageBase& image, const CCirclePos& pos,
                    Row row, Write write)
{
    TClipFillInfo clip;
    if (!FillCircleClipping(&pos, &image, &clip)) return false;
    const NPlainCorners corners(32, false, pos);
    detail::NCircleSampler sampler;
    sampler.Init(info.sampleScale, info.sampleStepX, info.sampleStepY, pos.x, pos.y, pos.radius,
                 false);
    detail::NDabCoverage sampled;
    sampled.Init(sampler, clip.x, clip.width);
    for (int y = clip.y; y < clip.y + clip.height; ++y) {
        if (!row(y)) continue;
        for (int x = clip.x; x < clip.x + clip.width; ++x) {
            const int n = corners.Corners(x, y);
            if (n == 0) continue;
            uint32_t d = info.opacity;
            if (n != 4) {
                uint32_t coverage = sampled.At(x, y);
                if (!info.antiAlias) {
                    if (coverage < 128) continue;
                    coverage = 255;
                }
                d = detail::ScaleBy255(d, coverage);
            }
            write(x, d);
        }
    }
    return true;
}

// The plain classes whose rows are contiguous pixels: one address per row.
template <typename P, class TImage, class Write>
bool FillRows(const CCircleInfo<P>& info, TImage* image, const CCirclePos& pos, Write write)
{
    P* line = nullptr;
    return ForEachCovered(
        info, *image, pos,
        [&](int y) {
            line = image->PixelAddress(0, y);
            return line != nullptr;
        },
        [&](int x, uint32_t d) { write(&line[x], d); });
}

} // namespace

bool FillCircle16(const CCircleInfo<TBpp16>* info, CImage16* image, const CCirclePos* pos)
{
    if (!info || !image || !pos) return false;
    const uint64_t v = info->color.v;
    const bool maxBlend = info->maxBlend;
    return FillRows(*info, image, *pos, [v, maxBlend](TBpp16* p, uint32_t d) {
        if (maxBlend) {
            const uint64_t n = D16(v * d);
            if (n > p->v) p->v = uint16_t(n);
        } else {
            p->v = uint16_t(D16(v * d + (65535 - uint64_t(d)) * p->v));
        }
    });
}

bool FillCircle(const CCircleInfo<TBpp32>* info, CImage32* image, const CCirclePos* pos)
{
    if (!info || !image || !pos) return false;
    const TBpp32 c = info->color;
    if (info->destAlpha)
        return FillRows(*info, image, *pos, [c](TBpp32* p, uint32_t d) { PixelSet_Inline(p, c, d); });
    return FillRows(*info, image, *pos, [c](TBpp32* p, uint32_t d) {
        if (p->a != 0) PixelSet(p, &c, uint8_t(d));
    });
}

bool FillCircle(const CCircleInfo<TBpp32>* info, CImageView* image, const CCirclePos* pos)
{
    return FillCircle(info, static_cast<CImage32*>(image), pos);
}

bool FillCircle(const CCircleInfo<TBpp8>* info, CImage8* image, const CCirclePos* pos)
{
    if (!info || !image || !pos) return false;
    const TBpp8 c = info->color;
    return FillRows(*info, image, *pos, [c](TBpp8* p, uint32_t d) { PixelSet(p, &c, uint8_t(d)); });
}

bool FillCircle1(const CCircleInfo<TBpp1>* info, CImage1* image, const CCirclePos* pos)
{
    TClipFillInfo clip;
    if (!info || !FillCircleClipping(pos, image, &clip)) return false;
    const NPlainCorners corners(8, true, *pos);
    detail::NCircleSampler sampler;
    sampler.Init(info->sampleScale, info->sampleStepX, info->sampleStepY, pos->x, pos->y,
                 pos->radius, false);
    detail::NDabCoverage sampled;
    sampled.Init(sampler, clip.x, clip.width);
    const uint8_t* thresholds = info->dither ? CDitherTable::Table() : nullptr;
    for (int y = clip.y; y < clip.y + clip.height; ++y)
        for (int x = clip.x; x < clip.x + clip.width; ++x) {
            const int n = corners.Corners(x, y);
            if (n == 0) continue;
            if (thresholds && info->opacity < thresholds[CDitherTable::Index(x, y)]) continue;
            if (n != 4 && sampled.At(x, y) < 128) continue;
            image->PixelSetNC(x, y, info->color);
        }
    return true;
}

} // namespace zelk
