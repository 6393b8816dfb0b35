// The pixel steps of a layer image (kinds 8, 4, 5, 6 for 64, 32, 8 and 1 bits):
// the push, the redo capture and the application for undo and redo. A 16-bit
// layer's step is the 8-bit kind holding 16-bit tiles, so that its strokes can be
// taken back like the others.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "_vazav/layer/undo_document.h"
#include "_vazav/layer/undo_refresh.h"
#include "zelk/core/libzelk_sys.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace zelk {

namespace {

// The record's packer of the image's depth.
auto& PackerOf(CUndoData& r, const CImageTile<CImage64>&) { return r.m_packer64; }
auto& PackerOf(CUndoData& r, const CImageTile<CImage32>&) { return r.m_packer32; }
auto& PackerOf(CUndoData& r, const CImageTile<CImage16>&) { return r.m_packer16; }
auto& PackerOf(CUndoData& r, const CImageTile<CImage8>&) { return r.m_packer8; }
auto& PackerOf(CUndoData& r, const CImageTile<CImage1>&) { return r.m_packer1; }

constexpr int KindOf(const CImageTile<CImage64>&) { return UndoRect64; }
constexpr int KindOf(const CImageTile<CImage32>&) { return UndoRect32; }
constexpr int KindOf(const CImageTile<CImage16>&) { return UndoRect8; }
constexpr int KindOf(const CImageTile<CImage8>&) { return UndoRect8; }
constexpr int KindOf(const CImageTile<CImage1>&) { return UndoRect1; }

// f(the layer's image of the step's depth, target's packer of that depth), the
// depth told by the kind of step and, for the 8-bit kind, by which packer step
// holds; false for a kind that is no pixel step of a layer image.
template <class F>
bool WithKindImage(const CUndoData& step, CVazavLayer& layer, CUndoData& target, F f)
{
    switch (step.m_kind) {
    case UndoRect64: f(layer.Img64(), target.m_packer64); return true;
    case UndoRect32: f(layer.Img32(), target.m_packer32); return true;
    case UndoRect8:
        if (step.m_packer16) f(layer.Img16(), target.m_packer16);
        else f(layer.Img8(), target.m_packer8);
        return true;
    case UndoRect1: f(layer.Img1(), target.m_packer1); return true;
    default: return false;
    }
}

// The bound of what changed in the marked cells. A cell marked without an area of
// its own counts whole, so that the redo of the step covers every tile the undo
// restores.
NRECT DirtyBound(const CDirtyRect& dirty)
{
    NRECT bound = dirty.GetRectMin();
    const NRECT map(0, 0, dirty.Width(), dirty.Height());
    const int unit = dirty.Unit();
    for (int row = 0; row < dirty.TileHeight(); ++row)
        for (int col = 0; col < dirty.TileWidth(); ++col) {
            const CDirtyRect::DirtyInfo* cell = dirty.Tile(col, row);
            if (!cell || !cell->dirty || !cell->area.IsNull()) continue;
            const NRECT square(col * unit, row * unit, unit, unit);
            const NRECT part = NRECT::And(&square, &map);
            bound.Add(&part);
        }
    return bound;
}

} // namespace

template <class TImage, class TArea>
bool CVazavUndo::PushPixels(int kind, const TImage& image, const TArea& area, const NRECT& rect,
                            int layer, std::string name)
{
    const int64_t start = int64_t(NTick());
    // Packed first: a step that could not be packed leaves the history as it was.
    auto packer = std::make_unique<CTilePacker<TImage>>(m_compress);
    if (!packer->Encode(image, area)) return false;
    CUndoData* record = BeforePush();
    m_pushStart = m_pushDuration = start;
    record->m_kind = kind;
    record->m_name = std::move(name);
    record->m_rect = rect;
    record->m_values[0] = layer;
    PackerOf(*record, image) = std::move(packer);
    AfterPush();
    return true;
}

template <class TImage>
bool CVazavUndo::PushUndoRect(const TImage& image, const NRECT* rect, int layer, std::string name)
{
    if (!rect || rect->width <= 0 || rect->height <= 0) return false;
    return PushPixels(KindOf(image), image, rect, *rect, layer, std::move(name));
}

template <class TImage>
bool CVazavUndo::PushUndoRect(const TImage& image, const CDirtyRect* dirty, int layer,
                              std::string name)
{
    if (!dirty || dirty->IsNull()) return false;
    return PushPixels(KindOf(image), image, *dirty, DirtyBound(*dirty), layer, std::move(name));
}

template bool CVazavUndo::PushUndoRect(const CImageTile<CImage64>&, const NRECT*, int, std::string);
template bool CVazavUndo::PushUndoRect(const CImageTile<CImage32>&, const NRECT*, int, std::string);
template bool CVazavUndo::PushUndoRect(const CImageTile<CImage16>&, const NRECT*, int, std::string);
template bool CVazavUndo::PushUndoRect(const CImageTile<CImage8>&, const NRECT*, int, std::string);
template bool CVazavUndo::PushUndoRect(const CImageTile<CImage1>&, const NRECT*, int, std::string);
template bool CVazavUndo::PushUndoRect(const CImageTile<CImage64>&, const CDirtyRect*, int,
                                       std::string);
template bool CVazavUndo::PushUndoRect(const CImageTile<CImage32>&, const CDirtyRect*, int,
                                       std::string);
template bool CVazavUndo::PushUndoRect(const CImageTile<CImage16>&, const CDirtyRect*, int,
                                       std::string);
template bool CVazavUndo::PushUndoRect(const CImageTile<CImage8>&, const CDirtyRect*, int,
                                       std::string);
template bool CVazavUndo::PushUndoRect(const CImageTile<CImage1>&, const CDirtyRect*, int,
                                       std::string);

bool CVazavUndo::CaptureRedoPixels(const CUndoData& undo, CUndoData& redo,
                                   CVazavUndoDocument& engine) const
{
    CVazavLayer* layer = engine.LayerAt(undo.m_values[0]);
    // Without the layer the step applies nothing either way.
    if (!layer) return true;
    bool ok = true;
    WithKindImage(undo, *layer, redo, [&](auto& image, auto& packer) {
        using Packer = typename std::decay_t<decltype(packer)>::element_type;
        packer = std::make_unique<Packer>(m_compress);
        ok = packer->Encode(image, &undo.m_rect);
    });
    return ok;
}

int CVazavUndoAct::ApplyPixels(CVazavUndoDocument* e, CVazavView* v, CUndoData& record)
{
    const int flags = UndoUpdateNavi | UndoUpdateLayer;
    CVazavLayer* layer = e->LayerAt(record.m_values[0]);
    if (!layer) return flags;
    NRECT r = record.m_rect;
    r.Align(IMAGE_TILE_SIZE);
    WithKindImage(record, *layer, record, [&r](auto& image, auto& packer) {
        if (packer) packer->Decode(image);
        image.Optimize(&r);
    });
    const NUndoRefreshService refresh = UndoRefreshService();
    if (refresh.layerEdit) {
        refresh.layerEdit(v, layer, r);
        return flags;
    }
    layer->OnUpdate(&r);
    e->UpdateCopy(r.x, r.y, r.width, r.height);
    e->Edit();
    layer->Edit();
    return flags;
}

} // namespace zelk
