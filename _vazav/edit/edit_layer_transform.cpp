#include "_vazav/edit/edit_layer_transform.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_paint.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/layer_mipmap.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/texmap.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/mipmap_tile_path.h"
#include "zelk/core/vazav_bench.h"

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

using edit_detail::SelectionPresent;
using Floating = CVazavViewFloating;
using Backup = Floating::Data::Backup;

// Profiler slots of the commit's phases.
constexpr int kSlotRestore = 57, kSlotUndo = 58, kSlotCut = 59, kSlotDraw = 60, kSlotMove = 61, kSlotEdit = 62;
// Quads along each side of a mesh cell.
constexpr int MESH_SUBDIVISIONS = 40;

// ---- the engines of one depth, by overload ----

#define MH_COMMIT_ENGINES(Bits)                                                                                   \
    bool RotZoomOf(CTexmapInfo& i, CImageTile<CImage##Bits>* d, CImageTile<CImage##Bits>* s, double x, double y, \
                   double a, double zx, double zy, bool flip, TProgressCallback p)                                \
    {                                                                                                             \
        return CVazavAct::RotZoom##Bits(i, d, s, x, y, a, zx, zy, flip, p);                                       \
    }                                                                                                             \
    bool FreeOf(CTexmapInfo& i, CImageTile<CImage##Bits>* d, CImageTile<CImage##Bits>* s, Floating* f,           \
                TProgressCallback p)                                                                              \
    {                                                                                                             \
        return CVazavAct::FreeTransform##Bits(i, d, s, f, p);                                                     \
    }                                                                                                             \
    bool MeshOf(CTexmapInfo& i, CImageTile<CImage##Bits>* d, CImageTile<CImage##Bits>* s, Floating* f,           \
                TProgressCallback p)                                                                              \
    {                                                                                                             \
        return CVazavAct::Mesh##Bits(i, d, s, f, MESH_SUBDIVISIONS, p);                                           \
    }
MH_COMMIT_ENGINES(64)
MH_COMMIT_ENGINES(32)
MH_COMMIT_ENGINES(16)
MH_COMMIT_ENGINES(8)
MH_COMMIT_ENGINES(1)
#undef MH_COMMIT_ENGINES

// The whole of src blitted into dst at (x, y).
template <class T, class S>
void Blt(TBltType type, CImageTile<T>& dst, int x, int y, S& src)
{
    edit_detail::BlitCoverage(dst, x, y, src, NRECT(0, 0, src.Width(), src.Height()), type,
                              typename CImageTile<T>::PixelType{});
}

template <class T>
void ClearRect(CImageTile<T>& image, const NRECT& r)
{
    CBltInfo<typename CImageTile<T>::PixelType> info;
    info.type = TBltType::Copy;
    info.color = typename CImageTile<T>::PixelType{};
    image.Fill(&info, r.x, r.y, r.width, r.height);
}

// The pyramid level for a scale: level k (1/2^k of the size) for a scale in
// (2^-(k+1), 2^-k], k = 1 .. 9; the full image above 1/2 and at 1/1024 or less.
int LevelFor(double scale)
{
    if (!(scale > 1.0 / 1024) || scale > 0.5) return 0;
    int k = 1;
    while (k < 9 && scale <= std::ldexp(1.0, -(k + 1))) ++k;
    return k;
}

// Everything one commit reads once.
struct NCommit {
    CVazavEditContext* event = nullptr;
    CVazavEngine* e = nullptr;
    Floating* f = nullptr;
    CTexmapInfo info;
    TProgressCallback progress = nullptr;
    bool includeHidden = true;
    bool cutSource = true;
    CImageTile<CImage8>* selection = nullptr; // null when none is present
    NRECT rect;                               // the floating rectangle, canvas
    double cx = 0, cy = 0;                    // its centre
    double ax = 0, ay = 0;                    // the aligned offsets
    double angle = 0, zoomX = 1, zoomY = 1;
    bool flip = false;
    bool finished = true;

    bool Skipped(int index) const
    {
        return (!includeHidden && !e->LayerVisible(index)) || e->LayerLocked(index);
    }
    double Scale() const
    {
        if (f->TypeFree()) return f->FreeZoom();
        if (f->TypeMesh()) return f->MeshZoom();
        return (std::fabs(zoomX) + std::fabs(zoomY)) / 2;
    }
};

// The floating content's transform of src (its pixel (0, 0) on the floating
// rectangle's corner) drawn into dst, whose origin lies at (ox, oy) of the canvas;
// the free corners and mesh points are in dst's coordinates already. level: the
// pyramid level src comes from.
template <class T>
void Draw(NCommit& c, const CTexmapInfo& info, CImageTile<T>* dst, CImageTile<T>* src, int level, int ox, int oy)
{
    CVazavBenchScope timed(kSlotDraw);
    CTexmapInfo in = info;
    bool done = true;
    if (c.f->TypeFree()) {
        done = FreeOf(in, dst, src, c.f, c.progress);
    } else if (c.f->TypeMesh()) {
        done = MeshOf(in, dst, src, c.f, c.progress);
    } else {
        const double k = std::ldexp(1.0, level);
        done = RotZoomOf(in, dst, src, c.cx + c.ax - ox, c.cy + c.ay - oy, c.angle, c.zoomX * k, c.zoomY * k, c.flip,
                         c.progress);
    }
    if (!done) c.finished = false;
}

// The level image of the scale from pick(level), or the full image when that level
// is missing.
template <class T, class Pick>
void DrawLevel(NCommit& c, CImageTile<T>* dst, Pick pick, int ox, int oy)
{
    int level = LevelFor(c.Scale());
    CImageTile<T>* src = level ? pick(level) : nullptr;
    if (!src || src->Width() <= 0 || src->Height() <= 0) {
        src = pick(0);
        level = 0;
    }
    if (src) Draw(c, c.info, dst, src, level, ox, oy);
}

// The source area of a lifted image cut: the selection (at minus the image's
// offset), or the floating rectangle without one.
template <class T>
void Cut(NCommit& c, CImageTile<T>& image, TBltType type, int ox, int oy)
{
    CVazavBenchScope timed(kSlotCut);
    if (c.selection) Blt(type, image, -ox, -oy, *c.selection);
    else ClearRect(image, NRECT(c.rect.x - ox, c.rect.y - oy, c.rect.width, c.rect.height));
}

// ---- one lifted layer ----

template <class T>
using Picker = CImageTile<T>* (Floating::Data::*)(int);

template <class T>
bool PixelStep(NCommit& c, CVazavLayer& layer, Floating::Data& d, CImageTile<T>& image, TBltType cutType,
               Picker<T> pick)
{
    if (c.cutSource) Cut(c, image, cutType, layer.OfsX(), layer.OfsY());
    DrawLevel(c, &image, [&](int level) { return (d.*pick)(level); }, layer.OfsX(), layer.OfsY());
    return true;
}

bool OneBitStep(NCommit& c, CVazavLayer& layer, Floating::Data& d)
{
    if (c.cutSource) Cut(c, layer.Img1(), TBltType::Sub, layer.OfsX(), layer.OfsY());
    // A 1-bit image has no tones to mix: always nearest, from the full image.
    CTexmapInfo nearest = c.info;
    nearest.sampling = 0;
    Draw(c, nearest, &layer.Img1(), d.Img1(), 0, layer.OfsX(), layer.OfsY());
    return true;
}

void PenStep(NCommit& c, CVazavLayer& layer)
{
    CVazavLayerPen& pen = layer.Pen();
    const CVazavTool* tool = c.event->Tool();
    const bool all = !(tool && tool->IsPath() && pen.SelectedNum() > 0);
    if (c.f->TypeRotZoom()) {
        CRotZoomParam<double> p;
        p.centerX = c.cx;
        p.centerY = c.cy;
        p.scaleX = c.flip ? -c.zoomX : c.zoomX;
        p.scaleY = c.zoomY;
        p.angle = c.angle;
        p.offsetX = c.ax;
        p.offsetY = c.ay;
        pen.TransformRotZoom(p, all);
    } else if (c.f->TypeFree()) {
        std::vector<CVector2<double>> corners;
        for (int k = 0; k < 4; ++k) corners.push_back(c.f->FreeV(k));
        pen.TransformFree(c.rect, corners, false, all);
    } else {
        pen.TransformMesh();
    }
    layer.OnUpdatePen();
}

// ---- a lifted folder ----

Backup* BackupOf(Floating::Data& d, int id)
{
    for (const std::unique_ptr<Backup>& b : d.backups)
        if (b->id == id) return b.get();
    return nullptr;
}

template <class T>
struct NPyramidOf;
template <>
struct NPyramidOf<CImage64> {
    using Type = CLayerMipmap64;
};
template <>
struct NPyramidOf<CImage32> {
    using Type = CLayerMipmap32;
};
template <>
struct NPyramidOf<CImage16> {
    using Type = CLayerMipmap16;
};
template <>
struct NPyramidOf<CImage8> {
    using Type = CLayerMipmap8;
};

// A member's image or mask: its copy from before the lift, cut to the floating
// rectangle (and to the selection when there is one), drawn transformed into live,
// whose origin lies at (ox, oy) of the canvas. cut: the member's live area under
// the selection, or under the floating rectangle, is cleared first.
template <class T>
void MemberImage(NCommit& c, CImageTile<T>& live, CImageTile<T>& copy, int ox, int oy, bool cut,
                 TBltType cutType, TBltType keepType, bool nearest)
{
    CImageTile<T> part;
    if (!part.Resize(c.rect.width, c.rect.height)) return;
    Blt(TBltType::Or, part, ox - c.rect.x, oy - c.rect.y, copy);
    // Only the selected part moves, also when it is copied.
    if (c.selection) Blt(keepType, part, -c.rect.x, -c.rect.y, *c.selection);
    if (cut) Cut(c, live, cutType, ox, oy);
    if constexpr (std::is_same<T, CImage1>::value) {
        (void)nearest;
        CTexmapInfo in = c.info;
        in.sampling = 0;
        Draw(c, in, &live, &part, 0, ox, oy);
    } else {
        typename NPyramidOf<T>::Type pyramid;
        pyramid.Bind(&part);
        pyramid.ResizeLevels();
        CMipmapBoost::UpdateMT(&pyramid);
        DrawLevel(c, &live, [&](int level) { return level == 0 ? &part : pyramid.Level(level); }, ox, oy);
    }
}

void MemberPixels(NCommit& c, CVazavLayer& m, Backup& b)
{
    const int ox = m.OfsX(), oy = m.OfsY();
    const bool cut = c.cutSource;
    switch (m.Type()) {
    case Layer64Bpp:
        MemberImage(c, m.Img64(), b.img64, ox, oy, cut, TBltType::SubAlpha, TBltType::SubAlpha_I, false);
        break;
    case Layer32Bpp:
        MemberImage(c, m.Img32(), b.img32, ox, oy, cut, TBltType::SubAlpha, TBltType::SubAlpha_I, false);
        break;
    case Layer16Bpp:
        MemberImage(c, m.Img16(), b.img16, ox, oy, cut, TBltType::Sub, TBltType::Sub_I, false);
        break;
    case Layer8Bpp: MemberImage(c, m.Img8(), b.img8, ox, oy, cut, TBltType::Sub, TBltType::Sub_I, false); break;
    case Layer1Bpp: MemberImage(c, m.Img1(), b.img1, ox, oy, cut, TBltType::Sub, TBltType::Sub_I, true); break;
    default: break;
    }
}

void FolderStep(NCommit& c, int index, Floating::Data& d)
{
    int first = -1, last = -1;
    if (!c.e->FolderRange(index, &first, &last)) first = last = index;
    for (int i = first; i <= last && c.finished; ++i) {
        CVazavLayer* m = c.e->LayerAt(i);
        if (!m || c.Skipped(i)) continue;
        Backup* b = BackupOf(d, m->ID());
        if (!b) continue;
        bool opLayer = false, opMask = false;
        m->OpLinked(opLayer, opMask);
        const bool raster = m->TypeBitmap();
        if (opLayer && raster && b->type == m->Type()) {
            c.f->MoveOffset(-m->OfsX(), -m->OfsY());
            MemberPixels(c, *m, *b);
            c.f->MoveOffset(m->OfsX(), m->OfsY());
        }
        // The folder's own mask is the item's mask step.
        if (i != index && opMask && m->HasMask() && b->hasMask) {
            CVazavLayerMask* mask = m->Mask();
            c.f->MoveOffset(-mask->OfsX(), -mask->OfsY());
            MemberImage(c, mask->Img(), b->mask, mask->OfsX(), mask->OfsY(), c.cutSource, TBltType::Sub,
                        TBltType::Sub_I, false);
            c.f->MoveOffset(mask->OfsX(), mask->OfsY());
            mask->OnUpdate();
        }
        if (raster) {
            m->Move(0, 0);
            m->OnUpdate(true);
            m->Edit();
        }
    }
}

// ---- one item ----

void MaskStep(NCommit& c, CVazavLayer& layer, Floating::Data& d)
{
    CVazavLayerMask* mask = layer.Mask();
    const int mx = mask->OfsX(), my = mask->OfsY();
    c.f->MoveOffset(-mx, -my);
    // A copied part leaves the mask it came from as it was, like the pixels.
    if (c.cutSource) Cut(c, mask->Img(), TBltType::Sub, mx, my);
    DrawLevel(c, &mask->Img(), [&](int level) { return d.Mask(level); }, mx, my);
    c.f->MoveOffset(mx, my);
}

void CommitItem(NCommit& c, int index, Floating::Data& d)
{
    CVazavLayer* layer = c.e->LayerAt(index);
    if (!layer) return;
    bool opLayer = false, opMask = false;
    layer->OpLinked(opLayer, opMask);
    const bool folder = layer->IsFolder();
    // The record's image of the layer's own depth, when its pixels were lifted.
    const bool lifted = opLayer && d.imageType == layer->Type();
    bool drawn = false;
    if (lifted && !folder) c.f->MoveOffset(-layer->OfsX(), -layer->OfsY());
    if (lifted) {
        switch (layer->Type()) {
        case Layer1Bpp: drawn = OneBitStep(c, *layer, d); break;
        case Layer8Bpp: drawn = PixelStep(c, *layer, d, layer->Img8(), TBltType::Sub, &Floating::Data::Img8); break;
        case Layer16Bpp:
            drawn = PixelStep(c, *layer, d, layer->Img16(), TBltType::Sub, &Floating::Data::Img16);
            break;
        case Layer32Bpp:
            drawn = PixelStep(c, *layer, d, layer->Img32(), TBltType::SubAlpha, &Floating::Data::Img32);
            break;
        case Layer64Bpp:
            drawn = PixelStep(c, *layer, d, layer->Img64(), TBltType::SubAlpha, &Floating::Data::Img64);
            break;
        case LayerPen: PenStep(c, *layer); break;
        case LayerFolder: FolderStep(c, index, d); break;
        default: break;
        }
    }
    if (lifted && !folder) c.f->MoveOffset(layer->OfsX(), layer->OfsY());
    if (opMask && layer->HasMask() && d.maskLifted && c.finished) {
        MaskStep(c, *layer, d);
        drawn = true;
    }
    if (drawn) {
        CVazavBenchScope timed(kSlotMove);
        layer->Move(0, 0);
    }
    CVazavBenchScope timed(kSlotEdit);
    if (opLayer) CVazavAct::LayerEdit(c.event->View(), layer);
    if (opMask) CVazavAct::LayerMaskEdit(c.event->View(), layer);
}

// The step an item records on its own, when it is the only thing the commit
// changes.
bool PushOwn(CVazavUndo& undo, CVazavEngine& e, int index)
{
    const CVazavLayer* layer = e.LayerAt(index);
    if (!layer) return false;
    switch (layer->Type()) {
    case Layer1Bpp: return undo.PushUndoLayer(layer, index, "Transform 1");
    case Layer8Bpp: return undo.PushUndoLayer(layer, index, "Transform 8");
    case Layer16Bpp: return undo.PushUndoLayer(layer, index, "Transform 16");
    case Layer32Bpp: return undo.PushUndoLayer(layer, index, "Transform 32");
    case Layer64Bpp: return undo.PushUndoLayer(layer, index, "Transform 64");
    case LayerPen: return undo.PushUndoLayer(layer, index, "Transform Pen");
    case LayerFolder: {
        int first = -1, last = -1;
        if (!e.FolderRange(index, &first, &last)) first = last = index;
        return undo.PushUndoLayerRange(e, first, last, "Transform F");
    }
    default: return undo.PushUndoLayer(layer, index, "Transform");
    }
}

// The selection moved by the whole-pixel offsets of the dragged part.
void MoveSelection(NCommit& c, CVazavSelect* select)
{
    CImageTile<CImage8>& mask = select->Mask();
    CImageTile<CImage8> moved;
    if (!moved.Copy(mask)) return;
    mask.Clear();
    Blt(TBltType::Add, mask, int(c.ax), int(c.ay), moved);
    select->Ants().GetRegion(&mask);
    CVazavAct::SelectEdit(c.event->View(), select);
}

// A layer that was put back as it was before the lift, refreshed whole.
void Refresh(NCommit& c, int index)
{
    CVazavLayer* layer = c.e->LayerAt(index);
    if (!layer) return;
    CVazavAct::LayerEdit(c.event->View(), layer);
    if (layer->HasMask()) CVazavAct::LayerMaskEdit(c.event->View(), layer);
}

// Every lifted layer as it was before the lift, from the lift's own copies, which
// nothing can refuse; the transform mode ends. shortage: memory ran out on the way,
// for the window to tell.
void PutBack(NCommit& c, bool shortage)
{
    c.f->GiveBackFloating();
    for (int k = 0; k < c.f->Num(); ++k) {
        try {
            Refresh(c, c.f->LayerIndex(k));
        } catch (const std::bad_alloc&) {
            // The pixels are back; only their picture may lag.
            shortage = true;
        }
    }
    c.f->EndTransform();
    if (shortage) NoteMemoryShort();
}

// The lifted layers' steps drawn: false when progress stopped them, or when memory
// refused anything on the way, which would leave a layer cut short.
bool CommitItems(NCommit& c, const std::vector<int>& items, bool& shortage)
{
    const uint64_t noted = MemoryShortNoted();
    try {
        for (int k = 0; k < c.f->Num() && c.finished; ++k) {
            Floating::Data* d = c.f->DataAt(k);
            const int index = items[size_t(k)];
            if (!d || index < 0) continue;
            if (c.Skipped(index))
                Refresh(c, index);
            else
                CommitItem(c, index, *d);
        }
    } catch (const std::bad_alloc&) {
        shortage = true;
    }
    if (MemoryShortNoted() != noted) shortage = true;
    return c.finished && !shortage;
}

} // namespace

unsigned EventLayerTransform(CVazavEditContext& event, int filter, bool includeHidden, TProgressCallback progress)
{
    NEditLock lock(event);
    if (!lock) return 0;
    CVazavEngine* e = event.Core();
    Floating* f = event.Floating();
    if (!e || !f || !f->TransformMode()) return 0;
    CVazavAct::EndLiquify(event);

    NCommit c;
    c.event = &event;
    c.e = e;
    c.f = f;
    c.progress = progress;
    c.includeHidden = includeHidden;
    c.angle = f->TransformRot();
    c.flip = f->TransformFlip();
    c.zoomX = f->TransformZoomX();
    c.zoomY = f->TransformZoomY();
    c.rect = f->SourceRect();
    c.cx = c.rect.x + c.rect.width / 2.0;
    c.cy = c.rect.y + c.rect.height / 2.0;
    c.ax = f->TransformOfsX_Align();
    c.ay = f->TransformOfsY_Align();
    c.info.color = MakeBpp32(0xff000000u);
    c.info.sampling = filter;
    c.info.wrap = false;
    c.info.above = false;
    c.info.opacity = 255;

    bool restored = false;
    {
        CVazavBenchScope timed(kSlotRestore);
        restored = f->RestoreFloating();
    }
    if (!restored) {
        PutBack(c, true);
        return 0;
    }
    if (!f->Transformed()) {
        f->EndTransform();
        return 0;
    }

    const bool movePart = f->TransformMode() && f->MoveOnly();
    const bool moveSelection = movePart && f->Cut();
    c.cutSource = movePart ? f->Cut() : true;
    CVazavSelect* select = e->CurrentSelect();
    if (SelectionPresent(select)) c.selection = &select->Mask();
    const CVazavLayer* current = e->ActiveLayer();
    const bool groupUndo = f->Num() > 1 || (current && current->HasMask()) || moveSelection;

    // The items' layers, found now: every index below is of the stack as it is.
    std::vector<int> items;
    for (int k = 0; k < f->Num(); ++k) items.push_back(f->LayerIndex(k));

    CVazavUndo* undo = event.Undo();
    bool recorded = false;
    bool shortage = false;
    try {
        CVazavBenchScope timed(kSlotUndo);
        if (undo && groupUndo) recorded = undo->PushUndoLayerIndex(*e, e->TransformIndex(true), moveSelection, "Transform M");
        else if (undo && !items.empty()) recorded = PushOwn(*undo, *e, items[0]);
    } catch (const std::bad_alloc&) {
        shortage = true;
    }
    if (undo && !recorded) {
        // No step could be kept: nothing may change.
        PutBack(c, shortage);
        return 0;
    }

    if (!CommitItems(c, items, shortage)) {
        if (undo) undo->DropNewest();
        PutBack(c, shortage);
        return 0;
    }
    if (moveSelection && select) MoveSelection(c, select);
    f->EndTransform();
    return EDIT_LAYER_TRANSFORM_UPDATE;
}

} // namespace zelk
