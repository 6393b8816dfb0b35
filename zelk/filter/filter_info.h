// The context handed to every filter: progress, the selection that limits it and
// the rectangle it works on. Built on the caller's stack for one call; it borrows
// everything and owns nothing.
//
// The mask value governing image pixel (x, y) is mask pixel (x + maskOfsX,
// y + maskOfsY); outside the mask counts as unselected. A null mask filters the
// whole rectangle. rect is in image coordinates and not clamped to the image: the
// filter clamps it itself.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"

namespace zelk {

struct CFilterInfo {
    bool (*callback)(CCallbackInfo) = nullptr;
    CImageTile<CImage8>* mask = nullptr;
    int maskOfsX = 0;
    int maskOfsY = 0;
    NRECT rect{0, 0, 0, 0};

    // Bound to an image at (ofsX, ofsY) from the mask's origin: the mask is taken
    // only when some tile of it holds pixels (a mask of flat tiles alone selects
    // everything, as no mask does), and the rectangle is then the mask's coloured
    // tiles moved into image coordinates, else the whole image.
    template <class T>
    void Set(const CImageTile<T>& image, int ofsX, int ofsY, CImageTile<CImage8>& selection,
             bool (*progress)(CCallbackInfo))
    {
        callback = progress;
        maskOfsX = ofsX;
        maskOfsY = ofsY;
        if (selection.AllocatedTiles() > 0) mask = &selection;
        rect = NRECT(0, 0, image.Width(), image.Height());
        if (mask == &selection) {
            const NRECT coloured = selection.ColoredRect();
            rect = NRECT(coloured.x - ofsX, coloured.y - ofsY, coloured.width, coloured.height);
        }
    }
    // The whole image, the mask and offsets as they were.
    template <class I>
    void Set(const I& image, bool (*progress)(CCallbackInfo))
    {
        callback = progress;
        rect = NRECT(0, 0, image.Width(), image.Height());
    }
    // rect narrowed to r (empty when they miss).
    void SetRect(const NRECT* r);
};

// The tiles a tile-wise filter visits for rect: from (tileX, tileY), two more in
// each direction than the size needs; indices outside the grid are the caller's to skip.
void GetFilterRange(const NRECT* rect, int& tileX, int& tileY, int& tileCountX, int& tileCountY);

// dst (the unfiltered image) takes filtered under the context's mask: 0 keeps
// dst, 255 takes filtered, between blends with Div255. For colour pixels a
// transparent dst pixel takes filtered's colour whole, and a channel equal in both
// stays exactly; alpha always blends. Pixels whose mask position lies outside the
// mask, or outside rect, are left alone. Needs a mask; does nothing without one.
template <class T>
void MergeWithMask(const CFilterInfo* info, CImageTile<T>& dst, CImageTile<T>& filtered);

} // namespace zelk
