// The texture fill (see edit_texture_fill.h).
#include "_vazav/edit/edit_texture_fill.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_paint.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"

#include <type_traits>

namespace zelk {

using namespace edit_detail;

namespace {

// Each given texture drawn into the one destination, in the order 32, 8, 1 bit.
template <class TImage>
void ApplyTextures(CImageTile<TImage>& image, NRECT rect, CImageTile<CImage8>* mask, CImageTile<CImage32>* t32,
                   CImageTile<CImage8>* t8, CImageTile<CImage1>* t1, CFilterTextureInfo& info, CDither& dither)
{
    // Exactly one of the three destinations is set, chosen at compile time from the image type;
    // the other two stay null. The last branch takes whatever is neither 32 nor 8 bit as 1 bit, so
    // another depth needs its own branch here.
    CImageTile<CImage32>* d32 = nullptr;
    CImageTile<CImage8>* d8 = nullptr;
    CImageTile<CImage1>* d1 = nullptr;
    if constexpr (std::is_same_v<TImage, CImage32>) d32 = &image;
    else if constexpr (std::is_same_v<TImage, CImage8>) d8 = &image;
    else d1 = &image;
    // The service widens its rectangle; each one gets the action's own.
    NRECT r = rect;
    if (t32) FilterTexture32(d32, d8, d1, r, mask, t32, t32->Width(), t32->Height(), &info, dither);
    r = rect;
    if (t8) FilterTexture8(d32, d8, d1, r, mask, t8, t8->Width(), t8->Height(), &info, dither);
    r = rect;
    if (t1) FilterTexture1(d32, d8, d1, r, mask, t1, t1->Width(), t1->Height(), &info, dither);
}

} // namespace

// Null textures are skipped one by one. With all three null nothing is drawn, yet the undo step
// and the layer update still happen.
void EventFillTexture(CVazavEditContext& event, CImageTile<CImage32>* texture32, CImageTile<CImage8>* texture8,
                      CImageTile<CImage1>* texture1, CFilterTextureInfo& info)
{
    NEditLock lock(event);
    if (!lock) return;
    // Runs ahead of the layer checks, so it takes effect even when the fill is then refused for a
    // missing, hidden or locked layer.
    CVazavAct::EndLiquify(event);
    CVazavEngine* engine = event.Core();
    CVazavLayer* layer = engine ? engine->ActiveLayer() : nullptr;
    if (!layer || layer->HiddenOrLocked()) return;
    CVazavSelect* select = engine->CurrentSelect();
    CImageTile<CImage8>* mask = nullptr;
    NRECT rect;
    if (SelectionPresent(select)) {
        mask = &select->Mask();
        rect = mask->ColoredRect();
    } else {
        // Here mask stays null, even when a selection object exists but counts as not present;
        // that object then only lends its size.
        rect = select ? NRECT(select->Mask().Width(), select->Mask().Height())
                      : NRECT(engine->Width(), engine->Height());
    }
    // From canvas to layer coordinates: with a layer offset of 10, a span of 0 to 100 becomes -10
    // to 90. The mask itself stays in canvas coordinates, hence the offsets handed over in info,
    // which remain in the caller's object afterwards.
    rect = NRECT(&rect, -layer->OfsX(), -layer->OfsY());
    info.maskOffsetX = layer->OfsX();
    info.maskOffsetY = layer->OfsY();
    const char* name = "Fill (Texture)";
    // A copy: the service reads the dither only, the settings record stays untouched.
    CDither dither = engine->System() ? engine->System()->Dither() : CDither();
    CVazavUndo* undo = event.Undo();
    const int index = engine->ActiveIndex();
    auto fill = [&](auto& image) {
        // The step takes its pixels from the layer's own image, so it must come before the
        // drawing; afterwards it would save the filled pixels.
        if (undo) undo->PushUndoRect(image, &rect, index, name);
        ApplyTextures(image, rect, mask, texture32, texture8, texture1, info, dither);
        CVazavAct::LayerEdit(event.View(), layer, rect);
    };
    switch (layer->Type()) {
    case Layer32Bpp: fill(layer->Img32()); break;
    case Layer8Bpp: fill(layer->Img8()); break;
    case Layer1Bpp: fill(layer->Img1()); break;
    // Nothing is recorded or drawn for other kinds, though info already carries the new offsets.
    default: break;
    }
}

} // namespace zelk
