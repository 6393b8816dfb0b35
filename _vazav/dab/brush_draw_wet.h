// What the dabs that read the picture before they paint (watercolour, mix, finger,
// liquify) share: the fragment checks, their circle record, pixel reads of tiled
// images and the serial row walk of the finger and liquify cores.
//
// The row walk visits the pixels of the clipped dab box row by row and gives each
// covered pixel a 16-bit weight u, all in integer fixed point (1/8-pixel geometry):
//   outer^2 = trunc(8 r)^2, inner^2 = trunc(8 (r - 2))^2 for r > 2, else 0.
//   Hard edge, r > 3: M = 4 inside inner^2, else the corners inside outer^2 (0 skips).
//   Hard edge, r <= 3: M = 1.  u = the record's opacity.
//   Soft edge: d^2 from the pixel centre; skipped at d^2 >= outer^2 or outer^2 < 256;
//   u = falloff[((d^2 >> 8) trunc(4 r)) / (outer^2 >> 8)], 0 skips; M = 1 (r <= 3) or 4.
//   Selection m (read at the mask offset; a row or column outside leaves it alone,
//   m = 0 skips): the policy's MaskWeight.
//   M != 4: f = supersamples inside x 255 / samples; the policy's CoverWeight.
// Then the policy's Write changes the pixel. No allocation per pixel; target tiles
// are allocated once per tile span of a row, and only when a pixel is written.
#pragma once

#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/vazav_brush.h"
#include "zelk/blend/circle_dab.h"
#include "zelk/blend/circle_fill.h"
#include "zelk/blend/mask_texture.h"
#include "zelk/blend/small_dab_coverage.h"
#include "zelk/core/airbrush_table.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zelk {
namespace wet {

// The brush record and drawing context of a fragment, and the engine's layer kind.
struct NWetDab {
    const CBrushInfo* info = nullptr;
    const CVazavBrushUpdateInfo* update = nullptr;
    int kind = 0;
};

// False for a fragment that cannot be drawn: no engine, no brush record, or a centre
// or radius outside the dabs' range (NaN included).
inline bool Prepare(CVazavBrush* brush, CVazavBrushFragment* f, NWetDab* dab)
{
    static const CVazavBrushUpdateInfo defaults;
    if (!brush || !f || !f->m_stroke || !f->m_stroke->Info()) return false;
    if (!std::isfinite(f->m_x) || !std::isfinite(f->m_y) || !std::isfinite(f->m_radius)) return false;
    if (std::fabs(f->m_x) > CIRCLE_MAX_CENTER || std::fabs(f->m_y) > CIRCLE_MAX_CENTER || f->m_radius < 0.0 ||
        f->m_radius > CIRCLE_MAX_RADIUS)
        return false;
    dab->info = f->m_stroke->Info();
    dab->update = f->m_info ? f->m_info : &defaults;
    dab->kind = brush->TargetKind();
    return true;
}

// An opacity 0..1 on a full scale, truncated; out-of-range and NaN values cut.
inline unsigned Scale(double v, unsigned full)
{
    if (!(v > 0.0)) return 0;
    if (v >= 1.0) return full;
    return unsigned(v * full);
}

// The circle record of these dabs: edge fade 0, steps 1, destination alpha on,
// every other switch off unless set here.
template <typename T>
CCircleInfo<T> Record(T colour, unsigned opacity, bool antiAlias, int grid, bool soft, double power, bool dither)
{
    CCircleInfo<T> ci;
    ci.color = colour;
    ci.opacity = typename CCircleInfo<T>::TOpacity(opacity);
    ci.antiAlias = antiAlias;
    ci.edgeFade = 0;
    ci.sampleScale = grid;
    ci.sampleStepX = 1;
    ci.sampleStepY = 1;
    ci.destAlpha = true;
    ci.airbrush = soft;
    ci.airbrushProfile = 0;
    ci.airbrushPower = power;
    ci.dither = dither;
    return ci;
}

inline CCirclePos CanvasPos(const CVazavBrush* brush, const CVazavBrushFragment* f)
{
    return CCirclePos{f->m_x + brush->LayerOfsX(), f->m_y + brush->LayerOfsY(), f->m_radius};
}

// The layer area a mixing dab reads around (x, y): the pixel at the truncated point
// grown by trunc(r + 2) on every side, moved by (dx, dy).
inline NRECT ReadRect(double x, double y, double r, int dx, int dy)
{
    const int g = int(r + 2.0);
    NRECT d(int(x) - g + dx, int(y) - g + dy, 1 + 2 * g, 1 + 2 * g);
    return d;
}

// A pixel of a tiled image: its tile's flat colour where absent, 0 outside.
template <class TTiled>
typename TTiled::PixelType ReadPixel(const TTiled& image, int64_t x, int64_t y)
{
    using P = typename TTiled::PixelType;
    if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return P{};
    const int col = int(x >> TTiled::TILE_SHIFT), row = int(y >> TTiled::TILE_SHIFT);
    if (const auto* tile = image.Tile(col, row))
        return tile->PixelGet(int(x & TTiled::TILE_MASK), int(y & TTiled::TILE_MASK));
    return image.TileColor(col, row);
}

// The stroke's dirty density set 0 sized to a buffer with 128-pixel cells and
// emptied: the first dab of a mixing stroke copies the layer afresh.
template <class TTiled>
void ResetStrokeDirty(CVazavBrush* brush, const TTiled* buffer)
{
    if (CDirtyRect* d = brush->DirtyDensity(0); d && buffer)
        d->Resize(buffer->Width(), buffer->Height(), CVazavBrush::DIRTY_UNIT, true);
}

// The row walk described at the top. Policy: static uint32_t MaskWeight(u, m),
// static bool CoverWeight(bool antiAlias, uint32_t f, uint32_t* u) (false skips) and
// a Write(pixel*, tx, ty, u) member. False when the dab misses the target.
template <class TTiled, class Policy>
bool WalkDab(const CCircleInfo<typename TTiled::PixelType>& ci, TTiled* target, const CCirclePos& pos,
             const CMaskTexture<>& mask, Policy& policy)
{
    TClipFillInfo box;
    if (!target || !FillCircleClipping(&pos, target, &box)) return false;
    const double cx = pos.x, cy = pos.y, r = pos.radius;
    const int64_t outer8 = int64_t(8.0 * r), outer2 = outer8 * outer8;
    const int64_t inner8 = r > 2.0 ? int64_t(8.0 * (r - 2.0)) : 0, inner2 = inner8 * inner8;
    const int64_t c8x = int64_t(8.0 * cx), c8y = int64_t(8.0 * cy);
    const bool soft = ci.airbrush, small = r <= 3.0;
    const uint32_t opacity = ci.opacity;
    // Kept per thread: a stroke's dabs reuse its storage, and its values while the radius stays.
    static thread_local CAirBrushTable table;
    const uint64_t* falloff = nullptr;
    int64_t falloffLast = 0;
    if (soft && table.Create(r, int(opacity), ci.airbrushProfile, ci.airbrushPower)) {
        falloff = table.Table();
        falloffLast = table.TableSize() - 1;
    }
    if (soft && !falloff) return true;
    const int64_t falloffScale = int64_t(4.0 * r);
    detail::NCircleSampler sampler;
    sampler.Init(ci.sampleScale, ci.sampleStepX, ci.sampleStepY, cx, cy, r, false);
    detail::NDabCoverage sampled;
    sampled.Init(sampler, box.x, box.width);
    const CImageTile<CImage8>* sel = mask.mask;
    constexpr int SHIFT = TTiled::TILE_SHIFT;
    for (int ty = box.y; ty < box.y + box.height; ++ty) {
        const int64_t my = int64_t(ty) + mask.maskOffsetY;
        if (sel && (my < 0 || my >= sel->Height())) continue;
        const int64_t dy8 = 8 * int64_t(ty) - c8y;
        int tileCol = -1;
        typename TTiled::ImageType* tile = nullptr;
        for (int tx = box.x; tx < box.x + box.width; ++tx) {
            const int64_t dx8 = 8 * int64_t(tx) - c8x;
            int m4 = 1;
            uint32_t u = opacity;
            if (!soft) {
                if (!small) {
                    m4 = dx8 * dx8 + dy8 * dy8 < inner2 ? 4 : detail::CornersInside(dx8, dy8, 8, outer2);
                    if (m4 == 0) continue;
                }
            } else {
                const int64_t ex = dx8 + 4, ey = dy8 + 4, d2 = ex * ex + ey * ey;
                if (d2 >= outer2 || outer2 < 256) continue;
                const int64_t index = std::min(((d2 >> 8) * falloffScale) / (outer2 >> 8), falloffLast);
                u = uint32_t(std::min<uint64_t>(falloff[index], 65535));
                if (u == 0) continue;
                m4 = small ? 1 : 4;
            }
            if (sel) {
                const int64_t mx = int64_t(tx) + mask.maskOffsetX;
                if (mx < 0 || mx >= sel->Width()) continue;
                const uint32_t m = ReadPixel(*sel, mx, my).v;
                if (m == 0) continue;
                u = Policy::MaskWeight(u, m);
            }
            if (m4 != 4 && !Policy::CoverWeight(ci.antiAlias, sampled.At(tx, ty), &u)) continue;
            if ((tx >> SHIFT) != tileCol) {
                tileCol = tx >> SHIFT;
                tile = target->TileAlloc(tileCol, ty >> SHIFT);
            }
            if (!tile) continue;
            auto* px = tile->PixelAddress(tx & TTiled::TILE_MASK, ty & TTiled::TILE_MASK);
            policy.Write(px, tx, ty, u);
        }
    }
    return true;
}

} // namespace wet
} // namespace zelk
