// Documents built as animations by the tests and their helper programs: one raster
// layer per frame.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer.h"
#include "zelk/core/image_tile.h"

namespace canvas_test {

// The layer of frame k while the frames are made in order: the document's first layer
// for k 0, else a new 32-bit layer of the document's size on top; null when none can be
// made.
inline zelk::CVazavLayer* FrameLayer(zelk::CVazavEngine& core, int k)
{
    if (k == 0) return core.LayerAt(0);
    const int id = core.NextLayerID();
    int index = -1;
    zelk::CVazavLayer* layer = core.AppendLayer(&index);
    if (!layer) return nullptr;
    layer->Initialize(zelk::Layer32Bpp, core.Width(), core.Height(), &core);
    layer->SetID(id);
    return layer;
}

// One pixel of a tiled layer image, its tile made when missing.
inline void Poke(zelk::CImageTile<zelk::CImage32>& img, int x, int y, uint32_t c)
{
    zelk::CImage32* tile = img.TileAlloc(x / zelk::IMAGE_TILE_SIZE, y / zelk::IMAGE_TILE_SIZE);
    if (tile) tile->PixelSetNC(x % zelk::IMAGE_TILE_SIZE, y % zelk::IMAGE_TILE_SIZE, zelk::MakeBpp32(c));
}

} // namespace canvas_test
