// Helpers of the circle dab core tests: images of a known content, the pixel-by-pixel
// reference (every tile of the dab's box handed to the per-tile filler as a partial
// tile, so no tile is made flat or blended whole), and image comparison that reads
// absent tiles as their flat value.
#pragma once

#include "_vazav/dab/circle_dab_core.h"
#include "tests/zelk/blend/circle_dab_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zelk::test {

template <typename P>
struct NFullOf {
    static constexpr uint32_t value = TBltOpacity<P>::FULL;
};

// Every pixel of the image set to a varied value (all tiles present).
template <class TImage>
void FillVaried(CImageTile<TImage>& img, uint32_t salt)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            typename TImage::PixelType p;
            Varied(p, Hash(x + int(salt), y));
            Set(img, x, y, p);
        }
}

// The dab pixel by pixel: each tile of its box through the per-tile filler, with the
// mask tile as FillCircleTiled would hand it on, but nothing settled per tile.
template <class TImage>
void ReferenceFill(const CCircleInfo<typename TImage::PixelType>& ci, CImageTile<TImage>& img,
                   const CCirclePos& pos, const CMaskTexture<>* mt)
{
    TClipFillInfo box;
    ASSERT_TRUE(FillCircleClipping(&pos, &img, &box));
    CAirBrushTable table;
    if (ci.airbrush) table.Create(pos.radius, int(NFullOf<typename TImage::PixelType>::value),
                                  ci.airbrushProfile, ci.airbrushPower);
    for (int row = box.y >> 7; row <= (box.y + box.height - 1) >> 7; ++row)
        for (int col = box.x >> 7; col <= (box.x + box.width - 1) >> 7; ++col) {
            CFillCircleTiledParam p;
            p.tileX = col * 128;
            p.tileY = row * 128;
            p.centerX = pos.x;
            p.centerY = pos.y;
            p.radius = pos.radius;
            p.x = std::max(box.x - p.tileX, 0);
            p.y = std::max(box.y - p.tileY, 0);
            p.width = std::min(box.x + box.width - p.tileX, 128) - p.x;
            p.height = std::min(box.y + box.height - p.tileY, 128) - p.y;
            p.falloffTable = ci.airbrush ? table.Table() : nullptr;
            if (mt && mt->mask) {
                p.maskTile = mt->mask->Tile(col, row);
                p.maskFlat = mt->mask->TileColor(col, row).v;
            }
            if (mt && mt->texture) {
                p.texture = mt->texture;
                p.textureOffsetX = mt->textureOffsetX;
                p.textureOffsetY = mt->textureOffsetY;
                p.textureMode = mt->textureMode;
                p.textureStrength = mt->textureStrength;
            }
            CFillCircleTiledUtil::Fill(&ci, img.TileAlloc(col, row), &p);
        }
}

// The first differing pixel, or an empty text when the images read alike.
template <class TImage>
std::string FirstDifference(CImageTile<TImage>& a, CImageTile<TImage>& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (Raw(Get(a, x, y)) != Raw(Get(b, x, y)))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                       std::to_string(Raw(Get(a, x, y))) + " vs " + std::to_string(Raw(Get(b, x, y)));
    return {};
}

} // namespace zelk::test
