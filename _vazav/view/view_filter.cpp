/*
 * Fills the working copies of a filter preview with the shown part of each listed layer or mask,
 * at the mipmap level of the current zoom. WorkUpdate empties the old list and AddLayerWork builds
 * one entry per index, asking ShownMipmapRect where the window falls in that operand.
 * ShownMipmapRect also stores the scale, the offset and the selection image of its latest call, so
 * code reading them must first call it for the right operand. SetFilterInfoPreview does so to hand
 * a filter its region and mask.
 */
#include "_vazav/view/view_filter.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/layer/mipmap_level.h"
#include "_vazav/view/view_info.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/filter/filter_info.h"

namespace zelk {

namespace {

NRECT Grown(NRECT r, int margin)
{
    // The margin counts pixels of the level, not of the canvas: 32 at scale 1/2 reaches 64 canvas
    // pixels further on each side. The result may start below zero.
    return NRECT(r.x - margin, r.y - margin, r.width + 2 * margin, r.height + 2 * margin);
}

// A new empty image of src's size holding only rectangle r of src. Or onto the
// empty copy leaves the tiles that are empty in src unallocated.
template <class Tiled>
std::unique_ptr<Tiled> CopyShown(Tiled* src, const NRECT& r)
{
    if (!src || src->Width() <= 0 || src->Height() <= 0) return nullptr;
    auto copy = std::make_unique<Tiled>();
    if (!copy->Resize(src->Width(), src->Height())) return nullptr;
    CBltInfo<typename Tiled::PixelType> info;
    info.type = TBltType::Or;
    BltRect(&info, *copy, r.x, r.y, *src, r.x, r.y, r.width, r.height);
    return copy;
}

template <class Tiled>
int64_t Bytes(const std::unique_ptr<Tiled>& image)
{
    return image ? image->AllocatedBytes() : 0;
}

} // namespace

// The canvas rectangle is moved by the operand's offset, then scaled. With the window at x 300 and
// 1000 wide, an offset of 100 and scale 1/2, x is (300 - 100) / 2 = 100 and the width (1000 + 128)
// / 2 = 564.
NRECT CVazavViewFilter::ShownMipmapRect(CVazavLayer* layer, int which)
{
    const NMipInfo mip = CVazavViewInfo::MipInfoOf(m_view->Info()->Zoom());
    const double scale = mip.level < 0 ? 1.0 : mip.scale;
    int ox = 0, oy = 0;
    if (layer) {
        const bool mask = which == OperandMask || (which == OperandEdit && layer->OpMask());
        // A mask operand on a layer that has no mask falls back to the layer's offset.
        ox = mask && layer->Mask() ? layer->Mask()->OfsX() : layer->OfsX();
        oy = mask && layer->Mask() ? layer->Mask()->OfsY() : layer->OfsY();
    }
    const NRECT shown = m_view->ShownCanvasRect();

    CVazavEngine* e = m_view->Core();
    CVazavSelect* select = e ? e->CurrentSelect() : nullptr;
    m_selectionImage = select ? MipmapAtLevel(select->Mask(), select->Mipmap(), mip.level) : nullptr;
    m_scale = scale;
    m_maskOfsX = int(ox * scale);
    m_maskOfsY = int(oy * scale);
    return NRECT(int((shown.x - ox) * scale), int((shown.y - oy) * scale),
                 int((shown.width + 128) * scale), int((shown.height + 128) * scale));
}

void CVazavViewFilter::WorkUpdate(std::vector<int> layers, int margin)
{
    m_active = true;
    const int level = CVazavViewInfo::MipInfoOf(m_view->Info()->Zoom()).level;
    ClearData();
    m_work.reserve(layers.size());
    for (int index : layers) AddLayerWork(index, margin, level);
}

void CVazavViewFilter::WorkUpdate(int margin)
{
    CVazavEngine* e = m_view->Core();
    WorkUpdate({e && e->LayerNum() > 0 ? e->ActiveIndex() : -1}, margin);
}

// One entry can hold both a layer copy and a mask copy. The mask is measured last, so the stored
// offset is then the mask's.
void CVazavViewFilter::AddLayerWork(int index, int margin, int level)
{
    CVazavEngine* e = m_view->Core();
    CVazavLayer* layer = e && index >= 0 && index < e->LayerNum() ? e->LayerAt(index) : nullptr;
    Data data;
    data.layerIndex = index;
    const bool bitmap = layer && layer->TypeBitmap();
    if (bitmap && layer->OpLayer()) {
        const NRECT r = Grown(ShownMipmapRect(layer, OperandLayer), margin);
        if (layer->Is64Bpp()) data.image64 = CopyShown(MipmapAtLevel(layer->Img64(), layer->Mipmap64(), level), r);
        else if (layer->Is32Bpp()) data.image32 = CopyShown(MipmapAtLevel(layer->Img32(), layer->Mipmap32(), level), r);
        else if (layer->Is8Bpp()) data.image8 = CopyShown(MipmapAtLevel(layer->Img8(), layer->Mipmap8(), level), r);
        else if (layer->Is16Bpp())
            data.image16 = CopyShown(MipmapAtLevel(layer->Img16(), layer->Mipmap16(), level), r);
        else if (CImageTile<CImage8>* reduced = level >= 1 ? layer->Mipmap1().Level(level) : nullptr) {
            data.image8 = CopyShown(reduced, r);
        } else {
            // The full-size bits: the region is taken at full size too, or the copy
            // would hold the wrong part of the layer.
            const double s = m_scale > 0 ? m_scale : 1.0;
            // r is in level pixels; dividing by the scale that ShownMipmapRect just stored undoes
            // the reduction: at 1/4, x 10 and width 300 become 40 and 1200.
            const NRECT full(int(r.x / s), int(r.y / s), int(r.width / s), int(r.height / s));
            data.image1 = CopyShown(&layer->Img1(), full);
        }
    }
    if (layer && layer->Mask() && layer->OpMask()) {
        const NRECT r = Grown(ShownMipmapRect(layer, OperandMask), margin);
        data.mask16 = CopyShown(MipmapAtLevel(layer->Mask()->Img(), layer->Mask()->Mipmap(), level), r);
    }
    // Pushed even without images, so entry k matches the k-th listed index.
    m_work.push_back(std::move(data));
}

int64_t CVazavViewFilter::WorkBytes() const
{
    int64_t n = 0;
    for (const Data& d : m_work)
        n += Bytes(d.image64) + Bytes(d.image32) + Bytes(d.image8) + Bytes(d.image1) + Bytes(d.image16) +
             Bytes(d.mask16);
    return n;
}

void SetFilterInfoPreview(CVazavView* view, CVazavLayer* layer, CFilterInfo* info)
{
    if (!view || !view->Filter() || !info) return;
    CVazavViewFilter& filter = *view->Filter();
    // Must come first: it stores the selection image and the offset read below.
    info->rect = filter.ShownMipmapRect(layer, CVazavViewFilter::OperandEdit);
    CImageTile<CImage8>* selection = filter.SelectionImage();
    CVazavEngine* e = view->Core();
    CVazavSelect* select = e ? e->CurrentSelect() : nullptr;
    // A selection that selects nothing gives a null mask, just as no selection does.
    info->mask = selection && select && MaskSelectsAny(select->Mask()) ? selection : nullptr;
    filter.MaskOfs(&info->maskOfsX, &info->maskOfsY);
}

} // namespace zelk
