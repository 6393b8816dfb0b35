// The gradient-map filter: every pixel's luminance picks a colour from a gradient's
// table; the pixel takes its colour, and its alpha is multiplied by the table's.
//
// Data contract: straight-alpha 32-bit (8-bit channels) or 64-bit (16-bit channels)
// tiled layers; the table has 65536 entries. A 32-bit pixel p reads entry
// ARGB2Y(p) * 257, a 64-bit one entry ARGB2Y(p). Result alpha = D8(p.a * e.a)
// (D16 at 16 bits). Under a partial mask m (1..254) each colour channel becomes
// (e * m + p * (255 - m)) / 255, floored, while the alpha keeps the full product.
// Transparent pixels, unselected ones and mask positions outside the mask stay as
// they are. Every pixel of each tile in the filter's tile range is mapped.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/effect/grad_map_maker.h"
#include "zelk/filter/filter_info.h"

namespace zelk {

// One work item: one tile of the layer mapped into a fresh tile, which replaces the
// layer's only when every item has run, so that a cancel leaves the layer whole.
template <class T>
class CFilterGradmapThread {
public:
    using Pixel = typename CImageTile<T>::PixelType;
    struct Param {
        T* tile = nullptr;           // written whole
        const T* source = nullptr;   // the layer's tile, or null for its flat colour
        Pixel flat{};
        int x = 0, y = 0; // the tile's origin in image coordinates
        const Pixel* table = nullptr;
        const CImageTile<CImage8>* mask = nullptr;
        int maskOfsX = 0, maskOfsY = 0;
    };
    // The runner's work function over one Param.
    static void Func(void* param);
    static void Map(const Param& p);
};
using CFilterGradmapThread32 = CFilterGradmapThread<CImage32>;
using CFilterGradmapThread64 = CFilterGradmapThread<CImage64>;

// The layer recoloured through the gradient made with the two colours. False, and
// the layer as it was, when the table cannot be had, memory runs out or the
// progress callback cancels.
bool FilterGradmap(CFilterInfo* info, CImageTile<CImage32>* image, const CGradMapMaker* gradient,
                   TBpp32 foreground, TBpp32 background);
bool FilterGradmap(CFilterInfo* info, CImageTile<CImage64>* image, const CGradMapMaker* gradient,
                   TBpp32 foreground, TBpp32 background);

} // namespace zelk
