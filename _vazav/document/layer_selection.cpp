// The selected layers as each kind of command sees them: what a filter, a
// conversion, a copy, a transform or an erase-through stroke acts on.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/layer_tree.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"

#include <algorithm>

namespace zelk {

namespace {

bool Meets(const NRECT& a, const NRECT& b)
{
    const NRECT r = NRECT::And(&a, &b);
    return r.width > 0 && r.height > 0;
}

// The tiled mask holds a tile that is allocated or of a non-zero flat value.
bool MaskHasContent(const CImageTile<CImage8>& mask) { return !mask.ColoredRect().IsNull(); }

} // namespace

bool CVazavEngine::ParentSelected(int i) const
{
    bool selected = false;
    WalkFolders(*this, i, [&](int p) {
        selected = m_layers.selected(p);
        return !selected;
    });
    return selected;
}

bool CVazavEngine::Selected(int i) const { return m_layers.selected(i) || ParentSelected(i); }

std::vector<int> CVazavEngine::SelectedIndex() const { return AffectedLayerIndex(); }

std::vector<int> CVazavEngine::SelectedIndexBitmap() const
{
    std::vector<int> list;
    for (int i : SelectedIndex()) {
        const CVazavLayer* layer = LayerAt(i);
        if (!layer->HiddenOrLocked() && layer->TypeBitmap()) list.push_back(i);
    }
    return list;
}

std::vector<int> CVazavEngine::SelectedIndexConvert(TLayerType t) const
{
    std::vector<int> list;
    for (int i : SelectedIndex()) {
        const CVazavLayer* layer = LayerAt(i);
        if (layer->Type() == t || layer->HiddenOrLocked()) continue;
        // Text converts only into a 32-bit layer.
        if (layer->TypeBitmap() || (layer->IsText() && t == Layer32Bpp)) list.push_back(i);
    }
    return list;
}

std::vector<int> CVazavEngine::SelectedIndexFilter() const
{
    const CVazavLayer* active = ActiveLayer();
    if (active && active->IsFolder() && active->OpMask()) return {ActiveIndex()};
    std::vector<int> list;
    for (int i : SelectedIndex()) {
        const CVazavLayer* layer = LayerAt(i);
        if (layer->HiddenOrLocked()) continue;
        if (layer->TypeBitmap() || (layer->IsFolder() && layer->OpMask())) list.push_back(i);
    }
    return list;
}

std::vector<int> CVazavEngine::SelectedIndexCopy() const
{
    // A listed layer stays unless its chain reaches another listed layer: a
    // selected folder stands for its contents.
    const std::vector<int> all = SelectedIndex();
    const int n = LayerNum();
    std::vector<uint8_t> listed(size_t(n), 0);
    for (int i : all) listed[i] = 1;
    const CLayerIDIndex ids(m_layers);
    const std::vector<int> parents = ParentIndices(m_layers, ids);
    const std::vector<uint8_t> reaches = ReachesMarked(parents, listed);
    std::vector<int> list;
    for (int i : all)
        if (parents[i] < 0 || !reaches[parents[i]]) list.push_back(i);
    return list;
}

std::vector<int> CVazavEngine::TransformIndex(bool maskAware)
{
    std::vector<int> list;
    for (int i : SelectedIndex()) {
        const CVazavLayer* layer = LayerAt(i);
        if (!maskAware || layer->TypeBrush() || layer->HasMask()) list.push_back(i);
    }
    return list;
}

std::vector<int> CVazavEngine::ThroughBrushIndex(const NRECT* rect, bool selectedOnly,
                                                 bool honourClipSetting) const
{
    std::vector<int> list;
    if (!rect) return list;
    const bool skipClipping = honourClipSetting && System() && System()->ClippingExclusion();
    for (int i = 0; i < LayerNum(); ++i) {
        const CVazavLayer* layer = LayerAt(i);
        if (!layer || layer->IsFolder()) continue;
        if (selectedOnly && !LayerSelected(i)) continue;
        if (!LayerVisible(i) || LayerLocked(i)) continue;
        if (skipClipping && layer->Clipping()) continue;
        const NRECT r(rect, -layer->OfsX(), -layer->OfsY());
        if (Meets(r, layer->BoundRect())) list.push_back(i);
    }
    return list;
}

int CVazavEngine::SelectedMaxBpp() const
{
    int bpp = 0;
    for (int i : SelectedIndexBitmap()) {
        const CVazavLayer* layer = LayerAt(i);
        if (layer->Is32Bpp() || layer->Is64Bpp()) return 32;
        bpp = std::max(bpp, layer->Is8Bpp() || layer->Is16Bpp() ? 8 : 1);
    }
    return bpp;
}

NRECT CVazavEngine::TransformRect(bool detail)
{
    if (const CVazavSelect* select = CurrentSelect(); select && MaskHasContent(select->Mask())) {
        if (!detail) return select->Mask().ColoredRect();
        NRECT r = select->Mask().ColoredRectDetail();
        r.Extend(1, 1);
        return r;
    }
    NRECT rect;
    const bool pathTool = Tool() && Tool()->IsPath();
    for (int i = 0; i < LayerNum(); ++i) {
        CVazavLayer* layer = LayerAt(i);
        if (!layer || !m_layers.selected(i)) continue;
        bool layerOn = false;
        bool maskOn = false;
        layer->OpLinked(layerOn, maskOn);
        if (layerOn && layer->IsFolder()) {
            const NRECT r = FolderRect(i, detail);
            rect.Add(&r);
        } else if (layerOn && layer->IsPen()) {
            const NRECT r = pathTool && layer->Pen().SelectedNum() > 0 ? layer->Pen().SelectedRectEx()
                                                                       : layer->ColoredRectDetail();
            rect.Add(&r);
        } else if (layerOn && layer->TypeBrush()) {
            NRECT r = detail ? layer->ColoredRectDetail() : layer->ColoredRectLayer();
            r.Move(layer->OfsX(), layer->OfsY());
            rect.Add(&r);
        }
        if (maskOn && layer->HasMask()) {
            const CVazavLayerMask* mask = layer->Mask();
            NRECT r = detail ? mask->Img().ColoredRectDetail() : mask->Img().ColoredRect();
            r.Move(mask->OfsX(), mask->OfsY());
            rect.Add(&r);
        }
    }
    rect.Extend(1, 1);
    return rect;
}

void CVazavEngine::AddSelected(const std::vector<int>& list)
{
    for (int i : list) {
        if (i < 0 || i >= LayerNum() || i == ActiveIndex()) continue;
        m_layers.set_selected(i, true);
        m_layers.select_adjust();
    }
}

int CVazavEngine::LayerNumWithoutFolder() const
{
    int n = 0;
    for (int i = 0; i < LayerNum(); ++i)
        if (const CVazavLayer* layer = LayerAt(i); layer && !layer->IsFolder()) ++n;
    return n;
}

bool CVazavEngine::CanAddText(int i) const
{
    const CVazavLayer* layer = LayerAt(i);
    if (!layer) return false;
    if (layer->IsVector()) return LayerVisible(i) && !LayerLocked(i);
    if (layer->IsFolder() && layer->HiddenOrLocked()) return false;
    bool blocked = false;
    WalkFolders(*this, i, [&](int p) {
        blocked = LayerAt(p)->HiddenOrLocked();
        return !blocked;
    });
    return !blocked;
}

CVazavLayer* CVazavEngine::GetPsdLayerMask(const CVazavLayer* layer, int* type)
{
    *type = 0;
    if (!layer) return nullptr;
    const int k = FindLayerIndexByID(layer->ID());
    if (k < 0) return nullptr;
    CVazavLayer* above = LayerAt(k + 1);
    if (!above || !above->Masking() || !above->Is8Bpp()) return nullptr;
    if (above->MaskingType() == 1) *type = 1;
    return above;
}

void CVazavEngine::OnUpdateBrush(const NRECT* rect)
{
    if (!rect) return;
    for (int i = 0; i < LayerNum(); ++i) {
        CVazavLayer* layer = LayerAt(i);
        if (!layer) continue;
        NRECT r(rect, -layer->OfsX(), -layer->OfsY());
        if (Meets(r, layer->BoundRect())) layer->OnUpdateBrush(&r);
    }
}

} // namespace zelk
