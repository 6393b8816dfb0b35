#include "zelk/blend/plain_circle_fill.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/circle_fill.h"
#include "zelk/blend/dab_span_fill.h"
#include "zelk/blend/dither_table.h"
#include "zelk/blend/pixel_mix.h"
#include "zelk/blend/small_dab_coverage.h"
#include "zelk/core/clip.h"

#include <algorithm>
#include <cstdint>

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

// Where an image lies in the canvas the dab's coordinates refer to: its origin there
// and the canvas's size. The dab is rasterised in canvas coordinates, so that an image
// that is one tile of the canvas gets exactly the pixels the whole canvas would.
struct NWindow {
    int x = 0, y = 0, width = 0, height = 0;
    static NWindow Whole(const CImageBase& image) { return {0, 0, image.Width(), image.Height()}; }
    int Width() const { return width; }
    int Height() const { return height; }
};

// The dab's pixels in canvas coordinates, cut to the canvas and to the image.
bool ClipToWindow(const CCirclePos& pos, const CImageBase& image, const NWindow& w, TClipFillInfo* clip)
{
    if (!FillCircleClipping(&pos, &w, clip)) return false;
    const int x0 = std::max(clip->x, w.x), y0 = std::max(clip->y, w.y);
    const int x1 = std::min<int64_t>(int64_t(clip->x) + clip->width, int64_t(w.x) + image.Width());
    const int y1 = std::min<int64_t>(int64_t(clip->y) + clip->height, int64_t(w.y) + image.Height());
    if (x1 <= x0 || y1 <= y0) return false;
    *clip = TClipFillInfo{x0, y0, x1 - x0, y1 - y0};
    return true;
}

// The strength of each covered pixel of the dab, handed to write(x, D) row by row in
// canvas coordinates; row(y) is called once per row first.
template <typename P, class Row, class Write>
bool ForEachCovered(const CCircleInfo<P>& info, const CImageBase& image, const NWindow& window,
                    const CCirclePos& pos, Row row, Write write)
{
    TClipFillInfo clip;
    if (!ClipToWindow(pos, image, window, &clip)) return false;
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
bool FillRows(const CCircleInfo<P>& info, TImage* image, const NWindow& window, const CCirclePos& pos,
              Write write)
{
    P* line = nullptr;
    return ForEachCovered(
        info, *image, window, pos,
        [&](int y) {
            line = image->PixelAddress(0, y - window.y);
            return line != nullptr;
        },
        [&](int x, uint32_t d) { write(&line[x - window.x], d); });
}

bool Fill32(const CCircleInfo<TBpp32>* info, CImage32* image, const NWindow& w, const CCirclePos* pos)
{
    if (!info || !image || !pos) return false;
    const TBpp32 c = info->color;
    if (info->destAlpha)
        return FillRows(*info, image, w, *pos, [c](TBpp32* p, uint32_t d) { PixelSet_Inline(p, c, d); });
    return FillRows(*info, image, w, *pos, [c](TBpp32* p, uint32_t d) {
        if (p->a != 0) PixelSet(p, &c, uint8_t(d));
    });
}

bool Fill8(const CCircleInfo<TBpp8>* info, CImage8* image, const NWindow& w, const CCirclePos* pos)
{
    if (!info || !image || !pos) return false;
    const TBpp8 c = info->color;
    return FillRows(*info, image, w, *pos, [c](TBpp8* p, uint32_t d) { PixelSet(p, &c, uint8_t(d)); });
}

bool Fill1(const CCircleInfo<TBpp1>* info, CImage1* image, const NWindow& w, const CCirclePos* pos)
{
    TClipFillInfo clip;
    if (!info || !image || !pos || !ClipToWindow(*pos, *image, w, &clip)) return false;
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
            image->PixelSetNC(x - w.x, y - w.y, info->color);
        }
    return true;
}

} // namespace

bool FillCircle16(const CCircleInfo<TBpp16>* info, CImage16* image, const CCirclePos* pos)
{
    if (!info || !image || !pos) return false;
    const uint64_t v = info->color.v;
    const bool maxBlend = info->maxBlend;
    return FillRows(*info, image, NWindow::Whole(*image), *pos, [v, maxBlend](TBpp16* p, uint32_t d) {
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
    return image && Fill32(info, image, NWindow::Whole(*image), pos);
}

bool FillCircle(const CCircleInfo<TBpp32>* info, CImageView* image, const CCirclePos* pos)
{
    return FillCircle(info, static_cast<CImage32*>(image), pos);
}

bool FillCircle(const CCircleInfo<TBpp8>* info, CImage8* image, const CCirclePos* pos)
{
    return image && Fill8(info, image, NWindow::Whole(*image), pos);
}

bool FillCircle1(const CCircleInfo<TBpp1>* info, CImage1* image, const CCirclePos* pos)
{
    return image && Fill1(info, image, NWindow::Whole(*image), pos);
}

bool FillCircleWindow(const CCircleInfo<TBpp32>* info, CImage32* image, const CCirclePos* pos, int x, int y,
                      int width, int height)
{
    return Fill32(info, image, NWindow{x, y, width, height}, pos);
}

bool FillCircleWindow(const CCircleInfo<TBpp8>* info, CImage8* image, const CCirclePos* pos, int x, int y,
                      int width, int height)
{
    return Fill8(info, image, NWindow{x, y, width, height}, pos);
}

bool FillCircleWindow(const CCircleInfo<TBpp1>* info, CImage1* image, const CCirclePos* pos, int x, int y,
                      int width, int height)
{
    return Fill1(info, image, NWindow{x, y, width, height}, pos);
}

} // namespace zelk
