// Whether two tiled images hold the same pixels, byte for byte: cell by cell, a
// flat cell counting as its colour everywhere.
#pragma once

#include "zelk/core/image_tile.h"

#include <cstring>

namespace zelk::test {

template <class TImage>
bool CellPixelsEqual(const TImage& a, const TImage& b, int col, int row)
{
    using Pixel = typename TImage::PixelType;
    const auto* ta = a.Tile(col, row);
    const auto* tb = b.Tile(col, row);
    const Pixel fa = a.TileColor(col, row), fb = b.TileColor(col, row);
    if (!ta && !tb) return std::memcmp(&fa, &fb, sizeof(Pixel)) == 0;
    constexpr int N = TImage::TILE;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const Pixel pa = ta ? ta->PixelGet(x, y) : fa;
            const Pixel pb = tb ? tb->PixelGet(x, y) : fb;
            if (std::memcmp(&pa, &pb, sizeof(Pixel)) != 0) return false;
        }
    return true;
}

template <class TImage>
bool TiledEqual(const TImage& a, const TImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int row = 0; row < a.TileRows(); ++row)
        for (int col = 0; col < a.TileCols(); ++col)
            if (!CellPixelsEqual(a, b, col, row)) return false;
    return true;
}

} // namespace zelk::test
