// Layer pixels for the benchmarks: smooth gradients with a little grain, which
// compresses about as well as painted art. seed varies the grain.
#pragma once

#include "zelk/core/image_tile.h"

#include <cstdint>

namespace zelk::bench {

inline void PaintArt(CImageTile<CImage32>& image, uint32_t seed)
{
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) {
            CImage32* t = image.TileAlloc(col, row);
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const uint32_t gx = uint32_t(col * 128 + x) >> 4, gy = uint32_t(row * 128 + y) >> 4;
                    t->PixelSetNC(x, y, MakeBpp32(0xFF000000u | (gx & 0xFF) << 16 | (gy & 0xFF) << 8 |
                                                  ((gx + gy + (seed >> 30)) & 0xFF)));
                }
        }
}

} // namespace zelk::bench
