// What a stroke asks of the document it paints in, beyond the layer it is bound to:
// the liquify re-render of the document's layers and erasing through them. The
// stroke engine holds the document only as a handle (CVazavBrush::Engine) and calls
// these entries; the document fills the record and installs it
// (CVazavBrush::SetDocumentService) before its first engine is made, so a stroke
// bound to a document always finds them. Without an entry nothing is changed.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

namespace zelk {

class CBrushInfo;
class CVazavEngine;

struct NBrushDocumentService {
    // The displacement field applied to the document's layers around rect (current
    // layer's coordinates); with record the area joins each layer's copy region.
    // False when no layer was re-rendered.
    bool (*applyLiquify)(CVazavEngine* document, const CBrushInfo* brush, const NRECT* rect, bool record) = nullptr;
    // The canvas-sized density over rect (canvas coordinates) erased from every layer
    // the brush's erase-through type reaches (EraseThroughImage does one layer). False
    // when no layer was erased.
    bool (*eraseThrough)(CVazavEngine* document, const CBrushInfo* brush, const NRECT& rect,
                         const CImageTile<CImage16>& density) = nullptr;
};

// One layer image erased through: restored inside r (layer coordinates) from its
// stroke-start copy, then erased by density over source (canvas coordinates; the
// layer lies at ofsX, ofsY) at the brush's opacity, by alpha on 64 and 32 bits and
// by value on 8 and 1 bits. Built for the 64-, 32-, 8- and 1-bit tiled images.
template <class T>
bool EraseThroughImage(CImageTile<T>& image, const CImageTile<T>& copy, const NRECT& r, int ofsX, int ofsY,
                       const CBrushInfo& brush, const CImageTile<CImage16>& density, const NRECT& source);

} // namespace zelk
