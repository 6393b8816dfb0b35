// Cutting a layer down to the document's selection, as copying to the clipboard
// document does.
//
// The selection is 8-bit coverage in canvas coordinates (255 selected). It is
// blitted onto the image of the layer's kind at minus the layer offset with the
// inverse subtracting kernels, so that what the selection leaves out loses coverage
// by 255 - s:
//   64-bit  SubAlpha_I  s = 0 clears the alpha, else alpha16 - 256 (255 - s), at 0
//   32-bit  SubAlpha_I  b = 255 - s: b = 255 or b >= alpha clears the pixel, else
//                       alpha - b
//   16-bit  Sub_I       value - 257 (255 - s), at least 0: the 8-bit rule at 16 bits,
//                       so a copy of a 16-bit layer is cut like the other kinds
//   8-bit   Sub_I       value - D8((255 - s) * 255), at least 0
//   1-bit   Sub_I       the pixel is cleared where s < 128
// Colour channels are left as they are except where a pixel is cleared.
#include "_vazav/layer/layer.h"
#include "zelk/blend/blt_rect.h"

namespace zelk {

namespace {

template <class TTile>
void CutBySelection(TTile& image, CImageTile<CImage8>& sel, int dx, int dy, TBltType type)
{
    CBltInfo<typename TTile::PixelType> info;
    info.type = type;
    BltRect(&info, image, dx, dy, sel, 0, 0, sel.Width(), sel.Height());
}

} // namespace

void CVazavLayer::ApplySelect(CImageTile<CImage8>* sel)
{
    if (!sel || sel->ColoredRect().IsNull()) return;
    const int dx = -OfsX(), dy = -OfsY();
    switch (Type()) {
    case Layer64Bpp: CutBySelection(m_img64, *sel, dx, dy, TBltType::SubAlpha_I); break;
    case Layer32Bpp: CutBySelection(m_img32, *sel, dx, dy, TBltType::SubAlpha_I); break;
    case Layer16Bpp: CutBySelection(m_img16, *sel, dx, dy, TBltType::Sub_I); break;
    case Layer8Bpp: CutBySelection(m_img8, *sel, dx, dy, TBltType::Sub_I); break;
    case Layer1Bpp: CutBySelection(m_img1, *sel, dx, dy, TBltType::Sub_I); break;
    default: return;
    }
    OnUpdate(true);
}

} // namespace zelk
