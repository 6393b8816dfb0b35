// The rectangle steps that are not plain layer pixels: the selection mask (7), a
// layer's mask (9) and the pixels of a pen layer with the stroke object its stroke
// appended (43, 44). Their pushes record through PushUndoRect, which packs the
// tiles alike for every image, and then name the step's own kind.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo_act.h"
#include "_vazav/layer/undo_document.h"
#include "_vazav/layer/undo_edit.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace zelk {

namespace {

// Records, captures and applies rectangle steps whose pixels sit in a selection mask, a layer mask
// or a pen layer. A push stores packed tiles with the target's index in value 0; CaptureRect packs
// the same rectangle of the live image for the redo, and ApplyRect decodes a record's tiles back
// and refreshes what depends on them. The capture has to run before the undo is applied, or it
// would pack the restored pixels instead of the edited ones. A target that is gone still yields
// the usual flags, with nothing changed.
constexpr int FLAGS_SELECT = UndoUpdateChild;
constexpr int FLAGS_PIXELS = UndoUpdateNavi | UndoUpdateLayer;

// The newest step, just pushed as a plain pixel step, becomes a step of kind.
bool Relabel(CVazavUndo& h, bool pushed, int kind)
{
    // Without this test a failed push would relabel the step before it, which would then be
    // applied as the wrong kind.
    if (!pushed) return false;
    if (CUndoData* r = h.NextUndo()) r->m_kind = kind;
    return true;
}

// A selection mask holds something: a tile of its own or a non-zero cell.
bool SelectHasContent(const CImageTile<CImage8>& mask)
{
    // A tile that exists counts as content without its pixels being read; only cells without a
    // tile are judged by their single colour.
    for (int row = 0; row < mask.TileRows(); ++row)
        for (int col = 0; col < mask.TileCols(); ++col)
            if (mask.Tile(col, row) || mask.TileColor(col, row).v != 0) return true;
    return false;
}

int ApplySelect(CVazavUndoDocument& e, CUndoData& r)
{
    CVazavSelect* s = e.SelectAt(r.m_values[0]);
    if (!s) return FLAGS_SELECT;
    CImageTile<CImage8>& mask = s->Mask();
    s->SetKind(r.m_selectKind);
    switch (r.m_selectKind) {
    case CVazavSelect::TypeAll:
        // The full and the empty selection are rebuilt by filling the whole mask, so the packed
        // tiles of the record are not read for these two kinds.
        mask.Fill(TBpp8{255});
        s->OnUpdateFill();
        s->Ants().GetRegionAll(&mask);
        e.UpdateCopySelect();
        break;
    case CVazavSelect::TypeNone:
        mask.Fill(mask.DefaultColor());
        s->Ants().Clear();
        s->OnUpdateClear();
        e.UpdateCopySelect();
        break;
    default: {
        // A damaged stream leaves the mask as it is.
        if (r.m_packer8) r.m_packer8->Decode(mask);
        const NRECT& rect = r.m_rect;
        // When the step covers the whole mask, the selection is given the bounds of the coloured
        // part rather than the full rectangle; a smaller step reports just its own rectangle.
        if (rect.Same(mask.Width(), mask.Height())) {
            const NRECT c = mask.ColoredRect();
            s->OnUpdateNew(c.x, c.y, c.width, c.height);
        } else {
            s->OnUpdate(&rect);
        }
        s->Ants().GetRegion(&mask);
        e.UpdateCopySelect(rect.x, rect.y, rect.width, rect.height);
        break;
    }
    }
    return FLAGS_SELECT;
}

int ApplyMask(CVazavUndoDocument& e, CUndoData& r)
{
    CVazavLayer* layer = e.LayerAt(r.m_values[0]);
    CVazavLayerMask* mask = layer ? layer->Mask() : nullptr;
    if (!mask || !r.m_packer16) return FLAGS_PIXELS;
    // Works on a copy aligned to the tile size, so the record keeps its exact rectangle. Decoding
    // comes first because Optimize and OnUpdate have to see the restored tiles.
    NRECT a = r.m_rect;
    a.Align(IMAGE_TILE_SIZE);
    r.m_packer16->Decode(mask->Img());
    mask->Img().Optimize(&a);
    mask->OnUpdate(&a);
    layer->Edit();
    e.Edit();
    e.UpdateCopyLM();
    return FLAGS_PIXELS;
}

// f(the pen layer's image of the step's depth, the record's packer of that depth).
template <class F>
void WithPenImage(int kind, CVazavLayer& layer, CUndoData& target, F f)
{
    // Image and packer are picked together from the kind, so the depths cannot be mixed; a kind
    // other than UndoPenRect64 is treated as 32 bit.
    if (kind == UndoPenRect64) f(layer.Img64(), target.m_packer64);
    else f(layer.Img32(), target.m_packer32);
}

int ApplyPen(int dir, CVazavUndoDocument& e, CUndoData& r)
{
    CVazavLayer* layer = e.LayerAt(r.m_values[0]);
    if (!layer || !layer->IsPen()) return FLAGS_PIXELS;
    NRECT a = r.m_rect;
    a.Align(IMAGE_TILE_SIZE);
    WithPenImage(r.m_kind, *layer, r, [&a](auto& image, auto& packer) {
        if (packer) packer->Decode(image);
        image.Optimize(&a);
    });
    std::vector<CPenObject>& objects = layer->Pen().Objects();
    if (dir == 0) {
        // The stroke's object is taken to be the last in the list, which holds as long as steps
        // are undone newest first. The redo appends the copy that CaptureRect kept, unless the
        // layer already has MAX_OBJECTS; the pixels are restored in either case.
        if (!objects.empty()) objects.pop_back();
    } else if (r.m_penObject && objects.size() < size_t(CVazavLayerPen::MAX_OBJECTS)) {
        objects.push_back(*r.m_penObject);
    }
    layer->OnUpdate(&a);
    layer->Edit();
    e.Edit();
    e.UpdateCopy(a.x, a.y, a.width, a.height);
    return FLAGS_PIXELS;
}

template <class TImage>
constexpr int PenKind()
{
    // The kind is settled at compile time from the image type and has to agree with WithPenImage,
    // which later uses it to find the packer that PushUndoRect filled.
    return std::is_same_v<TImage, CImageTile<CImage64>> ? UndoPenRect64 : UndoPenRect32;
}

} // namespace

bool CVazavUndo::PushUndoSelectRect(const CImageTile<CImage8>& mask, const NRECT* rect, int index,
                                    int selectKind, std::string name)
{
    bool pushed = false;
    if (rect && rect->width > 0 && rect->height > 0) {
        pushed = PushUndoRect(mask, rect, index, std::move(name));
    } else {
        // An empty change is a step of its own: its undo restores the kind.
        const NRECT empty;
        auto packer = std::make_unique<CTilePacker8>(m_compress);
        // Encoded before BeforePush, so a failure returns with the history untouched. The
        // rectangle is empty, so the step carries no pixels of the mask, only its index and kind.
        if (!packer->Encode(mask, &empty)) return false;
        CUndoData* r = BeforePush();
        r->m_name = std::move(name);
        r->m_rect = rect ? *rect : NRECT();
        r->m_values[0] = index;
        r->m_packer8 = std::move(packer);
        AfterPush();
        pushed = true;
    }
    if (!Relabel(*this, pushed, UndoSelectRect)) return false;
    // This is the kind that ApplySelect sets again on undo, so the caller passes the one from
    // before the change.
    NextUndo()->m_selectKind = selectKind;
    return true;
}

bool CVazavUndo::PushUndoSelectRect(const CImageTile<CImage8>& mask, const CDirtyRect* dirty,
                                    int index, int selectKind, std::string name)
{
    // No dirty area goes the way of an empty rectangle, so a change of kind alone still becomes a
    // step.
    if (!dirty || dirty->IsNull()) {
        const NRECT empty;
        return PushUndoSelectRect(mask, &empty, index, selectKind, std::move(name));
    }
    if (!Relabel(*this, PushUndoRect(mask, dirty, index, std::move(name)), UndoSelectRect))
        return false;
    NextUndo()->m_selectKind = selectKind;
    return true;
}

bool CVazavUndo::PushUndoMaskRect(const CImageTile<CImage16>& mask, const NRECT* rect, int layer,
                                  std::string name)
{
    return Relabel(*this, PushUndoRect(mask, rect, layer, std::move(name)), UndoMaskRect);
}

bool CVazavUndo::PushUndoMaskRect(const CImageTile<CImage16>& mask, const CDirtyRect* dirty,
                                  int layer, std::string name)
{
    return Relabel(*this, PushUndoRect(mask, dirty, layer, std::move(name)), UndoMaskRect);
}

template <class TImage>
bool CVazavUndo::PushUndoPenRect(const TImage& image, const NRECT* rect, int layer,
                                 std::string name)
{
    constexpr int kind = PenKind<TImage>();
    return Relabel(*this, PushUndoRect(image, rect, layer, std::move(name)), kind);
}

template <class TImage>
bool CVazavUndo::PushUndoPenRect(const TImage& image, const CDirtyRect* dirty, int layer,
                                 std::string name)
{
    constexpr int kind = PenKind<TImage>();
    return Relabel(*this, PushUndoRect(image, dirty, layer, std::move(name)), kind);
}

// The template bodies are in this file, so other files can link only against the pixel types
// instantiated here; a new depth needs its own pair of lines, one for each rectangle type.
template bool CVazavUndo::PushUndoPenRect(const CImageTile<CImage64>&, const NRECT*, int,
                                          std::string);
template bool CVazavUndo::PushUndoPenRect(const CImageTile<CImage32>&, const NRECT*, int,
                                          std::string);
template bool CVazavUndo::PushUndoPenRect(const CImageTile<CImage64>&, const CDirtyRect*, int,
                                          std::string);
template bool CVazavUndo::PushUndoPenRect(const CImageTile<CImage32>&, const CDirtyRect*, int,
                                          std::string);

namespace undo_edit {

bool CaptureRect(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& e, int compress)
{
    const NRECT* rect = &undo.m_rect;
    switch (undo.m_kind) {
    case UndoSelectRect: {
        CVazavSelect* s = e.SelectAt(undo.m_values[0]);
        if (!s) return true;
        // The redo kind is derived from the mask, not copied. A mask filled by select all comes
        // back as TypeShape, so its redo decodes the packed tiles instead of filling; an empty
        // mask gives TypeNone and is cleared by a fill.
        redo.m_selectKind = SelectHasContent(s->Mask()) ? CVazavSelect::TypeShape
                                                        : CVazavSelect::TypeNone;
        redo.m_packer8 = std::make_unique<CTilePacker8>(compress);
        return redo.m_packer8->Encode(s->Mask(), rect);
    }
    case UndoMaskRect: {
        CVazavLayer* layer = e.LayerAt(undo.m_values[0]);
        if (!layer || !layer->Mask()) return true;
        redo.m_packer16 = std::make_unique<CTilePacker16>(compress);
        return redo.m_packer16->Encode(layer->Mask()->Img(), rect);
    }
    default: {
        CVazavLayer* layer = e.LayerAt(undo.m_values[0]);
        if (!layer || !layer->IsPen()) return true;
        const std::vector<CPenObject>& objects = layer->Pen().Objects();
        // Copied while the stroke's object is still the last one, since ApplyPen removes it on
        // undo and the redo has no other source for it.
        if (!objects.empty()) redo.m_penObject = std::make_unique<CPenObject>(objects.back());
        bool ok = true;
        WithPenImage(undo.m_kind, *layer, redo, [&](auto& image, auto& packer) {
            using Packer = typename std::decay_t<decltype(packer)>::element_type;
            // The packer's type follows from the record's field, so one lambda serves both depths.
            packer = std::make_unique<Packer>(compress);
            ok = packer->Encode(image, rect);
        });
        return ok;
    }
    }
}

int ApplyRect(int dir, CVazavUndoDocument& e, CUndoData& record)
{
    switch (record.m_kind) {
    case UndoSelectRect: return ApplySelect(e, record);
    case UndoMaskRect: return ApplyMask(e, record);
    default: return ApplyPen(dir, e, record);
    }
}

} // namespace undo_edit
} // namespace zelk
