// The layers a stroke changes beyond the one it is bound to: the liquify re-render
// (CVazavEngine::ApplyLiquify) and the layers an erase-through stroke reaches.
#include "_vazav/document/engine_brush_service.h"

#include "_vazav/brush/brush_document.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"

namespace zelk {

namespace {

bool Meets(const NRECT& a, const NRECT& b)
{
    const NRECT r = NRECT::And(&a, &b);
    return r.width > 0 && r.height > 0;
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

bool ApplyLiquify(CVazavEngine* doc, const CBrushInfo* brush, const NRECT* rect, bool record)
{
    return doc->ApplyLiquify(brush, rect, record);
}

// 64-, 32- and 8-bit layers, and 1-bit ones for the eraser type only, whose dabs
// are drawn for them.
bool EraseThrough(CVazavEngine* doc, const CBrushInfo* brush, const NRECT& rect,
                  const CImageTile<CImage16>& density)
{
    const bool eraser = brush->Type() == BrushEraser;
    const CVazavLayer* current = doc->ActiveLayer();
    const int folder = !current ? LAYER_PARENT_NONE : current->IsFolder() ? current->ID() : current->ParentID();
    const int throughType = brush->m_unified.EraseThroughType();

    bool erased = false;
    for (int i = 0; i < doc->LayerNum(); ++i) {
        CVazavLayer* layer = doc->LayerAt(i);
        if (!Eligible(*doc, i, throughType, folder)) continue;
        const bool depth = layer->Is64Bpp() || layer->Is32Bpp() || layer->Is8Bpp() || (eraser && layer->Is1Bpp());
        if (!depth) continue;
        const NRECT r(&rect, -layer->OfsX(), -layer->OfsY());
        if (!Meets(r, layer->BoundRect())) continue;
        layer->CopyAdd(r);
        // The erase restores the layer from its copy first: where memory refused the
        // copy a cell, the restore would blank it. Such a layer is left alone from
        // then on (the window tells of the shortage).
        if (layer->CopyShort()) continue;
        const int x = layer->OfsX(), y = layer->OfsY();
        if (layer->Is64Bpp())
            erased |= EraseThroughImage(layer->Img64(), layer->ImgCopy64(), r, x, y, *brush, density, rect);
        else if (layer->Is32Bpp())
            erased |= EraseThroughImage(layer->Img32(), layer->ImgCopy32(), r, x, y, *brush, density, rect);
        else if (layer->Is8Bpp())
            erased |= EraseThroughImage(layer->Img8(), layer->ImgCopy8(), r, x, y, *brush, density, rect);
        else
            erased |= EraseThroughImage(layer->Img1(), layer->ImgCopy1(), r, x, y, *brush, density, rect);
    }
    return erased;
}

} // namespace

void InstallBrushDocumentService()
{
    NBrushDocumentService service;
    service.applyLiquify = &ApplyLiquify;
    service.eraseThrough = &EraseThrough;
    CVazavBrush::SetDocumentService(service);
}

} // namespace zelk
