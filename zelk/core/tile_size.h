// The side of every tile, defined once: the tile grid of tiled images, their
// line-buffer layout, the dirty-grid unit and the tile alignment of layer offsets all
// derive from it. Pixel x lies in tile x >> IMAGE_TILE_SHIFT at x & IMAGE_TILE_MASK.
#pragma once

namespace zelk {

constexpr int IMAGE_TILE_SIZE = 128;
static_assert(IMAGE_TILE_SIZE > 0 && (IMAGE_TILE_SIZE & (IMAGE_TILE_SIZE - 1)) == 0,
              "the tile side is a power of two");
constexpr int IMAGE_TILE_SHIFT = __builtin_ctz(IMAGE_TILE_SIZE);
constexpr int IMAGE_TILE_MASK = IMAGE_TILE_SIZE - 1;

} // namespace zelk
