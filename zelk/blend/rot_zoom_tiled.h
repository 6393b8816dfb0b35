// Drawing a tiled image turned by any angle and zoomed into another tiled image of
// the same pixel type. The destination centre shows the source point (cx, cy)
// moved by (ox, oy); the offset turns with the image and is not zoomed (TurnedCentre
// of rot_zoom_map.h). Positions step 16.16 along each row, saturated into an int,
// the row start computed in doubles once per row.
//
// Sampling: filter 0 the nearest pixel when inside the source, 1 bilinear
// (PixelGetAA), 2 bicubic (PixelGetBC without wrap); 1-bit sources always take the
// nearest pixel; any other filter draws nothing. A sample of value 0 (transparent
// black) is not written; others are put at full opacity with PixelSetDA, which
// stores 1-, 8- and 16-bit samples and lays 32- and 64-bit ones over the
// destination. An absent destination tile is allocated only for a value other than
// its flat colour.
#pragma once

#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/pixel_sample.h"
#include "zelk/blend/rot_zoom_map.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

namespace zelk {

namespace rot_zoom_detail {

template <class P>
bool IsZero(const P& p)
{
    return p == P{};
}

template <class TImage>
constexpr auto FullOpacity()
{
    using P = typename CImageTile<TImage>::PixelType;
    if constexpr (std::is_same<P, TBpp16>::value || std::is_same<P, TBpp64>::value)
        return uint16_t(65535);
    else
        return uint8_t(255);
}

} // namespace rot_zoom_detail

template <class TImage>
void BltRotZoomTiled(CImageTile<TImage>* dst, const CImageTile<TImage>* src, double angle, double zoom,
                     TPixelGetFilter filter, const CVector2<double>* scale, int x, int y, int w, int h,
                     double cx, double cy, double ox, double oy, TProgressCallback callback)
{
    using namespace rot_zoom_detail;
    using Tiled = CImageTile<TImage>;
    using P = typename Tiled::PixelType;
    constexpr bool oneBit = std::is_same<P, TBpp1>::value;
    if (!dst || !src || zoom == 0.0 || !std::isfinite(zoom) || !std::isfinite(angle)) return;
    if (filter < 0 || filter > 2) return;
    if (oneBit) filter = 0;
    const double sxv = scale ? scale->x : 1.0, syv = scale ? scale->y : 1.0;
    if (!std::isfinite(sxv) || !std::isfinite(syv) || !std::isfinite(cx) || !std::isfinite(cy) ||
        !std::isfinite(ox) || !std::isfinite(oy))
        return;

    TClipFillInfo area;
    if (!RotZoomArea(dst->Width(), dst->Height(), x, y, w, h, &area)) return;
    const int64_t x0 = area.x, y0 = area.y;
    const int64_t x1 = x0 + area.width, y1 = y0 + area.height;

    const double c = std::cos(angle), s = std::sin(angle);
    double originX = 0, originY = 0;
    TurnedCentre(c, s, cx, cy, ox, oy, &originX, &originY);
    const int stepX = ToFixed16Saturated(c * sxv / zoom), stepY = ToFixed16Saturated(s * sxv / zoom);
    const int halfW = dst->Width() / 2, halfH = dst->Height() / 2;
    const auto full = FullOpacity<TImage>();

    // Bands of rows. A row that runs mostly along the source's rows reads them in order
    // and is walked whole; a steeper one reads a new source row at nearly every pixel and
    // is walked in blocks of columns, which keep the source tiles read few. Each row
    // starts where the row walk does and a block goes on from there in whole steps, so
    // every pixel reads the position the walk of the whole row gives it.
    constexpr int64_t band = 64;
    const bool steep = std::abs(stepY) > std::abs(stepX);
    const int64_t across = steep ? band : x1 - x0;
    int64_t startX[band], startY[band];
    for (int64_t top = y0; top < y1; top += band) {
        const int64_t rows = std::min(band, y1 - top);
        for (int64_t r = 0; r < rows; ++r) {
            const double u = double(x0 - halfW) * sxv / zoom;
            const double v = double(top + r - halfH) * syv / zoom;
            // 64-bit positions: a long row may step beyond an int.
            startX[r] = ToFixed16Saturated(c * u - s * v + originX);
            startY[r] = ToFixed16Saturated(s * u + c * v + originY);
        }
        for (int64_t left = x0; left < x1; left += across) {
            const int64_t right = std::min(x1, left + across);
            for (int64_t r = 0; r < rows; ++r) {
                const int64_t Y = top + r;
                int64_t px = startX[r] + (left - x0) * stepX;
                int64_t py = startY[r] + (left - x0) * stepY;
                for (int64_t X = left; X < right; ++X, px += stepX, py += stepY) {
                    P sample{};
                    const int64_t sx = px >> 16, sy = py >> 16;
                    if (filter == 0) {
                        if (sx < 0 || sy < 0 || sx >= src->Width() || sy >= src->Height()) continue;
                        sample = SourcePixel(*src, int(sx), int(sy));
                    } else if constexpr (!oneBit) {
                        if (px < INT32_MIN || px > INT32_MAX || py < INT32_MIN || py > INT32_MAX) continue;
                        if (filter == 1)
                            PixelGetAA(src, int(px), int(py), sample);
                        else
                            PixelGetBC(src, int(px), int(py), sample, false);
                    }
                    if (IsZero(sample)) continue;
                    const int col = int(X) >> Tiled::TILE_SHIFT, row = int(Y) >> Tiled::TILE_SHIFT;
                    TImage* tile = dst->Tile(col, row);
                    if (!tile) {
                        if (sample == dst->TileColor(col, row)) continue;
                        if (!(tile = dst->TileAlloc(col, row))) continue;
                    }
                    tile->PixelSetDA(int(X) & Tiled::TILE_MASK, int(Y) & Tiled::TILE_MASK, sample, full);
                }
            }
        }
        if (callback)
            for (int64_t r = 0; r < rows; ++r) CallbackPercent(callback, int(top + r - y0), int(y1 - y0));
    }
}

} // namespace zelk
