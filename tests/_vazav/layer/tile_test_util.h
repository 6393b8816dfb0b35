// Builders and exact comparisons of tiled images for the packing and undo tests.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace zelk::test {

// The five tiled image types, for typed tests.
using TiledTypes = ::testing::Types<CImageTile<CImage1>, CImageTile<CImage8>, CImageTile<CImage16>,
                                    CImageTile<CImage32>, CImageTile<CImage64>>;

// A distinct pixel for each k; never 0 except the 1-bit one for even k. Colours
// are opaque so that no clean-up of transparent pixels touches them.
inline TBpp1 Px(TBpp1*, unsigned k) { return TBpp1{uint8_t(k & 1)}; }
inline TBpp8 Px(TBpp8*, unsigned k) { return TBpp8{uint8_t(1 + k % 255)}; }
inline TBpp16 Px(TBpp16*, unsigned k) { return TBpp16{uint16_t(1 + (k * 257u) % 65535)}; }
inline TBpp32 Px(TBpp32*, unsigned k)
{
    return MakeBpp32(0xFF000000u | ((k * 2654435761u) & 0xFFFFFFu));
}
inline TBpp64 Px(TBpp64*, unsigned k)
{
    TBpp64 p;
    p.a = 0xFFFF;
    p.r = uint16_t(k * 40503u);
    p.g = uint16_t(k * 7u + 1);
    p.b = uint16_t(k ^ 0x5A5Au);
    return p;
}
template <class TImage>
typename TImage::PixelType PixOf(unsigned k)
{
    return Px(static_cast<typename TImage::PixelType*>(nullptr), k);
}

// Cell (col, row) present with a pattern that differs from pixel to pixel.
template <class TImage>
void PatternTile(TImage& img, int col, int row, unsigned seed)
{
    auto* tile = img.TileAlloc(col, row);
    ASSERT_NE(tile, nullptr);
    for (int y = 0; y < TImage::TILE; ++y)
        for (int x = 0; x < TImage::TILE; ++x)
            tile->PixelSetNC(x, y, PixOf<TImage>(unsigned(x) * 7 + unsigned(y) * 13 + seed));
}

// Cell (col, row) present with every pixel c.
template <class TImage>
void SolidTile(TImage& img, int col, int row, typename TImage::PixelType c)
{
    auto* tile = img.TileAlloc(col, row);
    ASSERT_NE(tile, nullptr);
    for (int y = 0; y < TImage::TILE; ++y)
        for (int x = 0; x < TImage::TILE; ++x) tile->PixelSetNC(x, y, c);
}

// Cell (col, row) absent with flat colour c.
template <class TImage>
void FlatCell(TImage& img, int col, int row, typename TImage::PixelType c)
{
    SolidTile(img, col, row, c);
    img.OptimizeTile(col, row, false);
    ASSERT_EQ(img.Tile(col, row), nullptr);
}

template <class TImage>
void SetPixel(TImage& img, int x, int y, typename TImage::PixelType c)
{
    auto* tile = img.TileAlloc(x / TImage::TILE, y / TImage::TILE);
    ASSERT_NE(tile, nullptr);
    tile->PixelSetNC(x % TImage::TILE, y % TImage::TILE, c);
}

// Same size, and cell for cell the same presence and tile bytes or flat colour.
template <class TImage>
::testing::AssertionResult SameImage(const TImage& a, const TImage& b)
{
    using Traits = detail::NTileTraits<typename TImage::ImageType>;
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int row = 0; row < a.TileRows(); ++row)
        for (int col = 0; col < a.TileCols(); ++col) {
            const auto* ta = a.Tile(col, row);
            const auto* tb = b.Tile(col, row);
            if (!ta != !tb)
                return ::testing::AssertionFailure()
                       << "cell " << col << "," << row << ": present " << !!ta << " vs " << !!tb;
            // A present tile is what the cell reads; its flat colour is hidden under it.
            if (!ta) {
                if (!(a.TileColor(col, row) == b.TileColor(col, row)))
                    return ::testing::AssertionFailure()
                           << "cell " << col << "," << row << ": flat colours differ";
                continue;
            }
            for (int y = 0; y < TImage::TILE; ++y)
                if (std::memcmp(Traits::Row(ta, y), Traits::Row(tb, y), TImage::TILE_ROW_BYTES) != 0)
                    return ::testing::AssertionFailure()
                           << "cell " << col << "," << row << ": row " << y << " differs";
        }
    return ::testing::AssertionSuccess();
}

// A tile-for-tile copy to compare against later.
template <class TImage>
void Snapshot(const TImage& src, TImage& out)
{
    ASSERT_TRUE(out.Copy(src));
}

} // namespace zelk::test
