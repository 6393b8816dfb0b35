// Row access shared by the blits that work pixel by pixel (blur, stamp, pattern):
// gathering a row span of any tiled image at any position, and rewriting the pixels
// of a rectangle of a tiled image in place, tile row by tile row. Used by
// brush_blit*.cpp only.
//
// Both work at any offset between the images, as the layer offset of these brush
// types need not lie on the tile grid. Per row one span of at most one tile's width
// is handed to the caller's row function, so kernels gather what they read once per
// span and run their per-pixel loop on plain arrays.
#pragma once

#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace zelk {
namespace brush_blit_detail {

constexpr int SPAN = IMAGE_TILE_SIZE;

// out[0 .. w) := the pixels (x .. x + w - 1, y) of img, 0 where they lie outside it.
// Positions are 64-bit so that callers may add any offsets.
template <class T>
void GatherRow(const CImageTile<T>& img, int64_t x, int64_t y, int w, typename T::PixelType* out)
{
    using P = typename T::PixelType;
    constexpr int N = CImageTile<T>::TILE;
    std::fill(out, out + w, P{});
    if (y < 0 || y >= img.Height()) return;
    const int64_t first = std::max<int64_t>(x, 0);
    const int64_t end = std::min<int64_t>(x + w, img.Width());
    const int row = int(y / N), ly = int(y % N);
    for (int64_t px = first; px < end;) {
        const int col = int(px / N), lx = int(px % N);
        const int n = int(std::min<int64_t>(N - lx, end - px));
        P* to = out + (px - x);
        const T* tile = img.Tile(col, row);
        if (!tile) {
            std::fill(to, to + n, img.TileColor(col, row));
        } else if constexpr (std::is_same<T, CImage1>::value) {
            for (int i = 0; i < n; ++i) to[i] = tile->PixelGet(lx + i, ly);
        } else {
            std::memcpy(to, tile->PixelAddress(lx, ly), size_t(n) * sizeof(P));
        }
        px += n;
    }
}

// fn(x, y, count, row) for every row span of r inside img, row[i] being pixel
// (x + i, y), to be changed in place. An absent tile is made present only when some
// pixel of it comes back changed from its flat colour. False when r misses img.
template <class T, class RowFn>
bool RewriteRows(CImageTile<T>& img, const NRECT& r, RowFn fn)
{
    using P = typename T::PixelType;
    constexpr int N = CImageTile<T>::TILE;
    const NRECT whole(img.Width(), img.Height());
    const NRECT part = NRECT::And(&r, &whole);
    if (part.width <= 0 || part.height <= 0) return false;
    P scratch[N];
    for (int y = part.y; y < part.y + part.height; ++y) {
        const int row = y / N, ly = y % N;
        for (int x = part.x; x < part.x + part.width;) {
            const int col = x / N, lx = x % N;
            const int n = std::min(N - lx, part.x + part.width - x);
            T* tile = img.Tile(col, row);
            if constexpr (!std::is_same<T, CImage1>::value) {
                if (tile) {
                    fn(x, y, n, tile->PixelAddress(lx, ly));
                    x += n;
                    continue;
                }
            }
            const P flat = img.TileColor(col, row);
            for (int i = 0; i < n; ++i) scratch[i] = tile ? tile->PixelGet(lx + i, ly) : flat;
            fn(x, y, n, scratch);
            bool changed = tile != nullptr;
            for (int i = 0; i < n && !changed; ++i) changed = scratch[i] != flat;
            if (changed && !tile) tile = img.TileAllocNC(col, row);
            if (changed && tile) {
                if constexpr (std::is_same<T, CImage1>::value) {
                    for (int i = 0; i < n; ++i) tile->PixelSetNC(lx + i, ly, scratch[i]);
                } else {
                    std::memcpy(tile->PixelAddress(lx, ly), scratch, size_t(n) * sizeof(P));
                }
            }
            x += n;
        }
    }
    return true;
}

} // namespace brush_blit_detail
} // namespace zelk
