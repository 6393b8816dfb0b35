// A canvas window on an animation built through the engine as a document would hold it:
// count root layers of one size, a grey background colour, 24 frames a second; the
// test paints each frame layer.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "zelk/core/image_tile.h"

#include <functional>
#include <memory>

namespace canvas_test {

inline void PokeTile(zelk::CImageTile<zelk::CImage32>& img, int x, int y, uint32_t c)
{
    zelk::CImage32* tile = img.TileAlloc(x / zelk::IMAGE_TILE_SIZE, y / zelk::IMAGE_TILE_SIZE);
    if (tile) tile->PixelSetNC(x % zelk::IMAGE_TILE_SIZE, y % zelk::IMAGE_TILE_SIZE, zelk::MakeBpp32(c));
}

// Frame k (bottom layer first) is painted by paint(k, its layer). False when the window
// or the engine refused.
inline bool OpenAnimation(std::unique_ptr<WidgetCanvas>& window, int count, int width, int height,
                          bool transparentBG, const std::function<void(int, zelk::CVazavLayer&)>& paint)
{
    window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
    zelk::CImage32 image;
    if (!image.Resize(width, height)) return false;
    image.Fill(zelk::MakeBpp32(0));
    if (!window->Initialize(&image)) return false;
    zelk::HeronCanvas& canvas = *window->Canvas();
    if (canvas.RunEdit([&](zelk::CVazavEditContext& e) {
            zelk::CVazavEngine& core = *e.Core();
            core.SetTransparentBG(transparentBG);
            core.SetBGColor(zelk::MakeBpp32(0xFF808080u));
            for (int k = 0; k < count; ++k) {
                zelk::CVazavLayer* layer = core.LayerAt(0);
                if (k > 0) {
                    const int id = core.NextLayerID();
                    int index = -1;
                    layer = core.AppendLayer(&index);
                    layer->Initialize(zelk::Layer32Bpp, width, height, &core);
                    layer->SetID(id);
                }
                paint(k, *layer);
            }
            core.Animation()->SetFps(24);
        }) != zelk::THeronGuard::Done ||
        canvas.Core()->LayerNum() != count)
        return false;
    window->resize(200, 200);
    window->SetReadyToPaint(true);
    window->show();
    return true;
}

} // namespace canvas_test
