// Erasing through the document: one eraser stroke removes its density from every
// eligible layer, not only the one it is bound to. Each layer keeps its own
// stroke-start copy of the tiles the stroke has reached, so every blit restores the
// layer from that copy before it erases, exactly as the single-layer blits restore
// from the document's copy of the current layer.
#include "_vazav/brush/brush_blit_steps.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"

namespace zelk {

using namespace brush_blit_detail;

namespace {

bool Meets(const NRECT& a, const NRECT& b)
{
    const NRECT r = NRECT::And(&a, &b);
    return r.width > 0 && r.height > 0;
}

// The layer's image of one depth restored inside r from its own copy, then erased
// by density (canvas rectangle source, placed at the negated layer offset).
template <class T>
bool EraseOne(CImageTile<T>& image, const CImageTile<T>& copy, const NRECT& r, TBltType type,
              typename CBltInfo<typename T::PixelType>::TOpacity opacity, const CImageTile<CImage16>& density,
              const NRECT& source, const CVazavLayer& layer)
{
    Restore(&image, &copy, r);
    CBltInfo<typename T::PixelType> info = Info<typename T::PixelType>(type);
    info.opacity = opacity;
    return BltRectTiledMT(&info, image, -layer.OfsX(), -layer.OfsY(), density, &source);
}

// Whether the layer at i takes part by the brush's erase-through type.
bool Eligible(const CVazavEngine& doc, int i, int throughType, int folder)
{
    const CVazavLayer* layer = doc.LayerAt(i);
    if (!layer || !doc.LayerVisible(i) || doc.LayerLocked(i)) return false;
    if (layer->Clipping() && doc.System() && doc.System()->ClippingExclusion()) return false;
    switch (throughType) {
    case CBrushUnified::EraseThroughFolder: return layer->ParentID() == folder;
    case CBrushUnified::EraseThroughSelected: return doc.LayerSelected(i);
    default: return true;
    }
}

} // namespace

bool UpdateBlt_EraseThrough(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect,
                            CImageTile<CImage16>* density16, CImageTile<CImage64>*)
{
    CVazavEngine* doc = engine.Engine();
    if (!doc || !brush || !rect || !density16) return false;
    // Only erasers and unified brushes erase through; 1-bit layers only for erasers,
    // whose dabs are drawn for them.
    const bool eraser = brush->Type() == BrushEraser;
    if (!eraser && brush->Type() != BrushUnified) return false;
    const CVazavLayer* current = doc->ActiveLayer();
    const int folder = !current ? LAYER_PARENT_NONE : current->IsFolder() ? current->ID() : current->ParentID();
    const int throughType = brush->m_unified.EraseThroughType();
    const auto op8 = uint8_t(brush->Opacity8());
    const auto op16 = uint16_t(brush->Opacity16());

    bool erased = false;
    for (int i = 0; i < doc->LayerNum(); ++i) {
        CVazavLayer* layer = doc->LayerAt(i);
        if (!Eligible(*doc, i, throughType, folder)) continue;
        const bool depth = layer->Is64Bpp() || layer->Is32Bpp() || layer->Is8Bpp() || (eraser && layer->Is1Bpp());
        if (!depth) continue;
        const NRECT r(rect, -layer->OfsX(), -layer->OfsY());
        if (!Meets(r, layer->BoundRect())) continue;
        layer->CopyAdd(r);
        if (layer->Is64Bpp())
            erased |= EraseOne(layer->Img64(), layer->ImgCopy64(), r, TBltType::SubAlpha2, op16, *density16, *rect,
                               *layer);
        else if (layer->Is32Bpp())
            erased |= EraseOne(layer->Img32(), layer->ImgCopy32(), r, TBltType::SubAlpha2, op8, *density16, *rect,
                               *layer);
        else if (layer->Is8Bpp())
            erased |= EraseOne(layer->Img8(), layer->ImgCopy8(), r, TBltType::Sub, op8, *density16, *rect, *layer);
        else
            erased |= EraseOne(layer->Img1(), layer->ImgCopy1(), r, TBltType::Sub, op8, *density16, *rect, *layer);
    }
    return erased;
}

bool UpdateBlt_EraseThroughOne(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect)
{
    return UpdateBlt_EraseThrough(engine, brush, rect, engine.Buffer().m_density16[0], nullptr);
}

} // namespace zelk
