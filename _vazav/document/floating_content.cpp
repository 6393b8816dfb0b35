/*
 * Lifts the selected layers' pixels out of the document so that they can be moved, turned or bent,
 * and keeps what is needed to put them back. A Begin call runs CreateFloating, which fixes the
 * source rectangle m_src and makes one record in m_data per lifted layer: a whole backup first,
 * then a masked copy with its pyramid, then the erase if cutting. RestoreFloating copies the
 * backups into the layers, while GiveBackFloating swaps them in when memory ran out;
 * ClearFloatingData drops the records. The rest keeps the geometry, as offset, turn and zoom, as
 * four free corners or as a mesh, the latter two derived from the first.
 */
#include "_vazav/document/floating_content.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/mipmap_tile_path.h"
#include "zelk/core/vazav_bench.h"

#include <algorithm>
#include <new>
#include <type_traits>

namespace zelk {

namespace {

constexpr double TWO_PI = 2.0 * 3.14159265358979323846;

// Draws the whole of src with its top-left corner at (x, y) of dst. Negative positions are normal
// here: they shift a canvas-sized source so that the wanted part falls on dst.
template <class D, class S>
void Blt(TBltType type, D& dst, int x, int y, S& src)
{
    CBltInfo<typename D::PixelType> info;
    info.type = type;
    BltRect(&info, dst, x, y, src, 0, 0, src.Width(), src.Height());
}

template <class M>
void Rebuild(M& pyramid)
{
    // The levels are sized before the update fills them from the bound image.
    pyramid.ResizeLevels();
    CMipmapBoost::UpdateMT(&pyramid);
}
// Chosen over the template for 1-bit pyramids, which go through Update on their base class instead
// of UpdateMT.
void Rebuild(CLayerMipmap1& pyramid)
{
    pyramid.ResizeLevels();
    CMipmapBoost::Update(static_cast<CMipmapTile1*>(&pyramid));
}

// A missing mask and an empty one both mean no selection, and the callers then take the whole
// image.
bool HasContent(const CImageTile<CImage8>* mask) { return mask && !mask->ColoredRect().IsNull(); }

using Backup = CVazavViewFloating::Data::Backup;

// The image of the layer's depth with its backup slot and the erasing blit type;
// nothing for a kind without its own pixels.
template <class F>
void WithImage(int type, CVazavLayer& layer, Backup& b, F&& f)
{
    // The kind is known only at run time, so f has to be a generic lambda that compiles for every
    // depth. Pen layers share the 32-bit slot; for a folder f is not called at all.
    switch (type) {
    case Layer64Bpp: f(layer.Img64(), b.img64, TBltType::SubAlpha); break;
    case Layer32Bpp:
    case LayerPen: f(layer.Img32(), b.img32, TBltType::SubAlpha); break;
    case Layer16Bpp: f(layer.Img16(), b.img16, TBltType::Sub); break;
    case Layer8Bpp: f(layer.Img8(), b.img8, TBltType::Sub); break;
    case Layer1Bpp: f(layer.Img1(), b.img1, TBltType::Sub); break;
    default: break;
    }
}

// Profiler slots of the lift's steps.
constexpr int kSlotRectangle = 50, kSlotMasking = 52, kSlotMipmaps = 53, kSlotErasing = 54,
              kSlotRefresh = 55, kSlotFolder = 56;

// The record's masked copy of a depth, its pyramid and its masking blit type.
template <class F>
void WithMasked(int type, CVazavViewFloating::Data& d, F&& f)
{
    // Has to pair kinds with depths just as WithImage does, because Lift nests the two and acts
    // only where both give the same image type.
    switch (type) {
    case Layer64Bpp: f(d.img64, d.mm64, TBltType::SubAlpha_I); break;
    case Layer32Bpp:
    case LayerPen: f(d.img32, d.mm32, TBltType::SubAlpha_I); break;
    case Layer16Bpp: f(d.img16, d.mm16, TBltType::Sub_I); break;
    case Layer8Bpp: f(d.img8, d.mm8, TBltType::Sub_I); break;
    case Layer1Bpp: f(d.img1, d.mm1, TBltType::Sub_I); break;
    default: break;
    }
}

// masked = the image's pixels under r (image coordinates) with what lies outside
// the selection removed (sel at (sx, sy) of masked), then its pyramid.
template <class I, class P>
bool Mask(I& image, I& masked, P& pyramid, const NRECT& r, CImageTile<CImage8>* sel, int sx, int sy,
          TBltType maskType)
{
    {
        // The inner block ends this timing before the pyramid's begins, so the two steps are
        // measured apart.
        CVazavBenchScope timed(kSlotMasking);
        if (!masked.Resize(r.width, r.height)) return false;
        // Shifts the image so that r's corner lands on the copy's origin: with r.x = 70, image
        // column 70 becomes column 0 of the copy.
        Blt(TBltType::Or, masked, -r.x, -r.y, image);
        if (HasContent(sel)) Blt(maskType, masked, sx, sy, *sel);
    }
    CVazavBenchScope timed(kSlotMipmaps);
    Rebuild(pyramid);
    return true;
}

// Erases what the selection covers (sel at (sx, sy) of the image), or everything
// without a selection.
template <class I>
void Erase(I& image, CImageTile<CImage8>* sel, int sx, int sy, TBltType eraseType)
{
    CVazavBenchScope timed(kSlotErasing);
    if (HasContent(sel)) Blt(eraseType, image, sx, sy, *sel);
    else image.Clear();
}

// The layer's image of its depth (and its mask, with mask) copied whole.
bool Save(CVazavLayer& layer, bool mask, Backup& b)
{
    b.id = layer.ID();
    bool ok = true;
    WithImage(layer.Type(), layer, b, [&](auto& img, auto& copy, TBltType) { ok = copy.Copy(img); });
    // The type is recorded only after a complete copy. Load and Trade compare it with the layer's,
    // so a copy that failed is not put back as if it were whole.
    if (ok) b.type = layer.Type();
    if (mask && layer.HasMask()) b.hasMask = b.mask.Copy(layer.Mask()->Img());
    return ok;
}

// The backed-up images back into the layer, which must still be of the kind they
// were copied from; refreshed whole. False when a tile of the copy was refused.
bool Load(const Backup& b, CVazavLayer& layer)
{
    bool ok = true;
    if (b.type != 0 && layer.Type() == b.type) {
        // The cast is needed because WithImage takes a writable backup for Trade's sake; this
        // lambda only reads from it.
        WithImage(b.type, layer, const_cast<Backup&>(b),
                  [&](auto& img, auto& copy, TBltType) { ok = img.Copy(copy); });
        layer.OnUpdate(true);
    }
    if (b.hasMask && layer.HasMask()) {
        // The copy stands before ok so that the mask is still restored when the image has failed.
        ok = layer.Mask()->Img().Copy(b.mask) && ok;
        layer.Mask()->OnUpdate();
    }
    return ok;
}

// As Load, but the backup's images are traded for the layer's, which nothing can
// refuse; the backup then holds what the layer held.
void Trade(Backup& b, CVazavLayer& layer)
{
    // The slot is picked by the recorded kind, so a layer whose kind has changed since is left
    // alone. Trading twice undoes the first trade.
    if (b.type != 0 && layer.Type() == b.type)
        WithImage(b.type, layer, b, [](auto& img, auto& copy, TBltType) { img.Swap(copy); });
    if (b.hasMask && layer.HasMask()) layer.Mask()->Img().Swap(b.mask);
}

// The layer's display made again after a trade. Its pixels are right already: a
// shortage here leaves only the picture behind, and is told.
void RefreshTraded(const Backup& b, CVazavLayer& layer) noexcept
{
    try {
        if (b.type != 0 && layer.Type() == b.type) layer.OnUpdate(true);
        if (b.hasMask && layer.HasMask()) layer.Mask()->OnUpdate();
    } catch (const std::bad_alloc&) {
        NoteMemoryShort();
    }
}

} // namespace

CVazavViewFloating::Data::Data()
{
    // Each pyramid is bound to the address of an image in the same record. AddData therefore keeps
    // records behind unique_ptr, so that growth of m_data does not move them.
    mm64.Bind(&img64);
    mm32.Bind(&img32);
    mm16.Bind(&img16);
    mm8.Bind(&img8);
    mm1.Bind(&img1);
    mmMask.Bind(&mask);
}

CVazavViewFloating::Data::~Data() = default;

CVazavViewFloating::CVazavViewFloating(CVazavEngine* engine) : m_engine(engine) {}

CVazavViewFloating::~CVazavViewFloating() = default;

// ---- floating mode ----

bool CVazavViewFloating::CreateFloating(bool cut)
{
    // Everything but the free corners and the mesh starts from the neutral transform, whatever the
    // last one left. m_data is not emptied here: records of an earlier lift have to be cleared
    // before, or the new ones join them.
    m_cut = cut;
    m_type = TypeRotZoomKind;
    m_flip = false;
    m_rot = 0.0;
    m_ofsX = m_ofsY = 0.0;
    m_zoomX = m_zoomY = 1.0;
    m_symmX = m_symmY = false;
    m_meshSymmX = m_meshSymmY = false;
    m_moveStart = CVector2<double>();
    m_ctrlMode = 0;
    CVazavEngine* e = m_engine;
    if (!e) return true;
    {
        CVazavBenchScope timed(kSlotRectangle);
        // Set before any lifting, because Lift and LiftFolder place every copy relative to this
        // rectangle.
        m_src = e->TransformRect(true);
    }
    // Without layers the call still succeeds, with no records, and the Begin methods enter the
    // mode.
    if (e->LayerNum() <= 0) return true;
    CVazavSelect* select = e->CurrentSelect();
    CImageTile<CImage8>* selection = select ? &select->Mask() : nullptr;
    // A copy that memory cut short would be drawn as the layer's content, and the
    // erased layer keeps nothing of it: the lift goes through whole or not at all.
    const uint64_t noted = MemoryShortNoted();
    bool lifted = false;
    // A failed allocation leaves lifted false and so takes the same way out as a lift that
    // returned false.
    try {
        lifted = LiftAll(selection);
    } catch (const std::bad_alloc&) {
    }
    // The counter catches a shortage that was noted on the way although every call reported
    // success.
    if (lifted && MemoryShortNoted() == noted) return true;
    // The order matters: the backups live in the records, so they are given back before these are
    // cleared. Swapping needs no copy of the pixels, which suits a moment when memory has just run
    // out.
    GiveBackFloating();
    ClearFloatingData();
    NoteMemoryShort();
    return false;
}

bool CVazavViewFloating::LiftAll(CImageTile<CImage8>* selection)
{
    CVazavEngine* e = m_engine;
    for (int i = 0; i < e->LayerNum(); ++i) {
        CVazavLayer* layer = e->LayerAt(i);
        // A layer under a selected folder is passed over, because LiftFolder already takes it with
        // the folder. Lifting it again would back up pixels that are already erased.
        if (!layer || !e->Layers().selected(i) || e->ParentSelected(i) || !layer->TypeTransform()) continue;
        if (!Lift(i, *layer, selection)) return false;
    }
    return true;
}

bool CVazavViewFloating::Lift(int index, CVazavLayer& layer, CImageTile<CImage8>* selection)
{
    bool image = false, maskOn = false;
    layer.OpLinked(image, maskOn);
    // The record joins m_data before anything is lifted, so that GiveBackFloating finds it even if
    // a later step fails.
    Data& d = AddData(layer.ID());
    const int ox = layer.OfsX(), oy = layer.OfsY();
    // The source rectangle in the layer's own pixels: with m_src.x = 100 and a layer offset of 30,
    // r.x is 70.
    const NRECT r(m_src.x - ox, m_src.y - oy, m_src.width, m_src.height);
    if (image && layer.IsFolder()) {
        if (!LiftFolder(index, layer, selection, d)) return false;
    } else if (image) {
        // The backup has to come before the erase below, since it is the only whole copy of the
        // layer.
        if (!Save(layer, false, d.lifted)) return false;
        // A pen layer moves by the selection's bounding box, not its shape.
        CImageTile<CImage8> box;
        CImageTile<CImage8>* sel = selection;
        if (layer.IsPen() && box.Resize(m_engine->Width(), m_engine->Height())) {
            // The box is a canvas-sized mask with 255 inside the transform rectangle; it then
            // stands in for the selection both in masking and in erasing.
            CBltInfo<TBpp8> fill;
            fill.type = TBltType::Copy;
            fill.color = TBpp8{255};
            const NRECT b = m_engine->TransformRect(true);
            box.Fill(&fill, b.x, b.y, b.width, b.height);
            sel = &box;
        }
        bool masked = true;
        WithImage(layer.Type(), layer, d.lifted, [&](auto& img, auto&, TBltType eraseType) {
            WithMasked(layer.Type(), d, [&](auto& copy, auto& pyramid, TBltType maskType) {
                // The nested switches compile this body for every pairing of depths, and Mask
                // needs both images of one type. At run time both switch on the same layer kind,
                // so the pair that runs is a matching one.
                if constexpr (std::is_same<std::decay_t<decltype(img)>, std::decay_t<decltype(copy)>>::value)
                    masked = Mask(img, copy, pyramid, r, sel, -m_src.x, -m_src.y, maskType);
            });
            // Leaves before the erase, so a copy that could not be made does not cost the layer
            // its pixels.
            if (!masked) return;
            d.imageType = layer.Type();
            // A copying lift leaves the layer untouched and has nothing to refresh.
            if (!m_cut) return;
            // The selection is in canvas coordinates, so it is drawn at the negative layer offset
            // here, but at the negative corner of m_src in the masked copy.
            Erase(img, sel, -ox, -oy, eraseType);
            CVazavBenchScope timed(kSlotRefresh);
            layer.OnUpdate(r.x, r.y, r.width, r.height, !layer.Is32Bpp());
        });
        if (!masked) return false;
    }
    if (maskOn && layer.HasMask()) {
        CVazavLayerMask* mask = layer.Mask();
        // Save has not run for this record when only the mask is linked or the layer is a folder,
        // so the id is set here as well.
        d.lifted.id = layer.ID();
        d.lifted.hasMask = d.lifted.mask.Copy(mask->Img());
        // A mask has an offset of its own, which can differ from the layer's, so its rectangle is
        // worked out separately.
        const NRECT mr(m_src.x - mask->OfsX(), m_src.y - mask->OfsY(), m_src.width, m_src.height);
        // The masked copy is attempted only once the backup holds. The layer's mask is not erased,
        // even on a cut.
        d.maskLifted = d.lifted.hasMask && Mask(mask->Img(), d.mask, d.mmMask, mr, selection, -m_src.x,
                                                -m_src.y, TBltType::Sub_I);
        if (!d.maskLifted) return false;
    }
    return true;
}

bool CVazavViewFloating::LiftFolder(int index, CVazavLayer& folder, CImageTile<CImage8>* selection, Data& d)
{
    CVazavEngine* e = m_engine;
    const NRECT r(m_src.x - folder.OfsX(), m_src.y - folder.OfsY(), m_src.width, m_src.height);
    CImageTile<CImage32> rendered;
    {
        CVazavBenchScope timed(kSlotFolder);
        // The folder is drawn into one picture while its children are still whole; after the
        // erasing below, the lifted part would be missing from it.
        if (!RasterizeFolderForTransformFast(index, &rendered, nullptr, e, nullptr)) return false;
    }
    if (!Mask(rendered, d.img32, d.mm32, r, selection, -m_src.x, -m_src.y, TBltType::SubAlpha_I))
        return false;
    // Marks a folder's record, although its picture lies in the 32-bit image.
    d.imageType = LayerFolder;
    int first = -1, last = -1;
    // Without a range the loop still runs once, on the folder itself.
    if (!e->FolderRange(index, &first, &last)) first = last = index;
    for (int i = first; i <= last; ++i) {
        CVazavLayer* child = e->LayerAt(i);
        if (!child) continue;
        auto b = std::make_unique<Backup>();
        // Children's masks are backed up too: the commit draws them.
        if (!Save(*child, true, *b)) return false;
        // Kept before the erase, so that a lift given up puts this child back too.
        d.backups.push_back(std::move(b));
        // b was emptied by the move, so the backup is reached through the list from here on. The
        // reference is to the heap object and does not depend on the list's storage.
        Backup& kept = *d.backups.back();
        // A pen layer is backed up, never erased.
        if (m_cut && !child->IsPen())
            WithImage(child->Type(), *child, kept, [&](auto& img, auto&, TBltType eraseType) {
                // Each child has its own offset, so the same selection is placed anew: a child at
                // OfsX 20 gets it from column -20.
                Erase(img, selection, -child->OfsX(), -child->OfsY(), eraseType);
            });
        const NRECT cr(m_src.x - child->OfsX(), m_src.y - child->OfsY(), m_src.width, m_src.height);
        CVazavBenchScope timed(kSlotRefresh);
        child->OnUpdate(cr.x, cr.y, cr.width, cr.height, false);
    }
    return true;
}

bool CVazavViewFloating::BeginTransform()
{
    // On failure CreateFloating has already put the layers back and cleared the records, so
    // returning is enough and the mode stays off.
    if (!CreateFloating(true)) return false;
    m_mode = true;
    return true;
}

bool CVazavViewFloating::BeginTransformFree()
{
    if (!CreateFloating(true)) return false;
    m_mode = true;
    m_type = TypeFreeKind;
    // Has to follow CreateFloating, which sets m_src and the neutral transform: the corners then
    // start exactly on the source rectangle.
    StoreVertexFree();
    return true;
}

bool CVazavViewFloating::BeginTransformMesh()
{
    if (!CreateFloating(true)) return false;
    m_mode = true;
    m_type = TypeMeshKind;
    // Lays the existing grid over the source rectangle. With fewer than two columns or rows only
    // the free corners are set, and the mesh waits for MeshResize or ResetMesh.
    StoreVertexMesh();
    return true;
}

bool CVazavViewFloating::BeginMovePart(bool cut)
{
    if (!CreateFloating(cut)) return false;
    m_mode = true;
    // The type stays rotate-zoom, so Transformed judges a moved part by its offset.
    m_movePart = true;
    return true;
}

bool CVazavViewFloating::RestoreFloating()
{
    bool ok = true;
    // Restore stands before ok so that one failed layer does not keep the others from being
    // restored. The backups are copied, not used up, so this can be repeated while the records
    // last.
    for (const std::unique_ptr<Data>& d : m_data) ok = Restore(*d) && ok;
    return ok;
}

bool CVazavViewFloating::Restore(Data& d)
{
    CVazavEngine* e = m_engine;
    if (!e) return true;
    bool ok = true;
    for (const std::unique_ptr<Backup>& b : d.backups)
        if (CVazavLayer* child = e->FindLayerByID(b->id)) ok = Load(*b, *child) && ok;
    // Layers are looked up by id, since indices may have shifted; one that no longer exists is
    // passed over and does not count as a failure.
    if (CVazavLayer* layer = e->FindLayerByID(d.layerId)) ok = Load(d.lifted, *layer) && ok;
    return ok;
}

void CVazavViewFloating::GiveBackFloating()
{
    CVazavEngine* e = m_engine;
    if (!e) return;
    for (const std::unique_ptr<Data>& d : m_data) {
        for (const std::unique_ptr<Backup>& b : d->backups)
            if (CVazavLayer* child = e->FindLayerByID(b->id)) {
                // After the trade the backup holds the erased pixels, so a second call would bring
                // these back. CreateFloating therefore clears the records right after this.
                Trade(*b, *child);
                RefreshTraded(*b, *child);
            }
        if (CVazavLayer* layer = e->FindLayerByID(d->layerId)) {
            Trade(d->lifted, *layer);
            RefreshTraded(d->lifted, *layer);
        }
    }
}

void CVazavViewFloating::ClearFloatingData()
{
    // The transform's type and values are left as they are; the next CreateFloating resets them.
    m_data.clear();
    m_mode = false;
    m_movePart = false;
}

bool CVazavViewFloating::Transformed() const
{
    // Free and mesh modes count as transformed even before a point is moved. For rotate-zoom the
    // exact comparisons work because CreateFloating sets these very values.
    if (m_type != TypeRotZoomKind) return true;
    return m_ofsX != 0.0 || m_ofsY != 0.0 || m_rot != 0.0 || m_zoomX != 1.0 || m_zoomY != 1.0 || m_flip;
}

// ---- records ----

CVazavViewFloating::Data& CVazavViewFloating::AddData(int layerId)
{
    m_data.push_back(std::make_unique<Data>());
    m_data.back()->layerId = layerId;
    return *m_data.back();
}

int CVazavViewFloating::LayerIndex(int k) const
{
    // Turns a record number into the layer's present index, or -1 when the number is out of range.
    return m_engine && k >= 0 && k < Num() ? m_engine->FindLayerIndexByID(LayerID(k)) : -1;
}

int CVazavViewFloating::IndexByLayerID(int id) const
{
    for (int k = 0; k < Num(); ++k)
        if (m_data[size_t(k)]->layerId == id) return k;
    return -1;
}

int CVazavViewFloating::IndexByLayerIndex(int index) const
{
    const CVazavLayer* layer = m_engine ? m_engine->LayerAt(index) : nullptr;
    return layer && index >= 0 && index < m_engine->LayerNum() ? IndexByLayerID(layer->ID()) : -1;
}

// ---- rotate-zoom ----

void CVazavViewFloating::SetTransformRot(double r)
{
    // Brings the angle into 0 .. 2 pi, both ends allowed. NaN and infinity become 0 first, as no
    // number of turns would bring them into range.
    if (!std::isfinite(r)) r = 0.0;
    // Whole turns are added in one step, not in a loop: for -7, trunc(7 / 6.283) + 1 = 2 turns
    // give about 5.566. The next line does the same downwards, taking 13 to about 0.434.
    if (r < 0) r += (std::trunc(-r / TWO_PI) + 1) * TWO_PI;
    if (r > TWO_PI) r -= (std::trunc((r - TWO_PI) / TWO_PI) + 1) * TWO_PI;
    m_rot = r;
}

CRotZoomTransform CVazavViewFloating::RotZoom() const
{
    CRotZoomTransform t;
    // The transform turns about the centre of the source rectangle, moved by the aligned offset.
    t.cx = m_src.x + m_src.width * 0.5 + TransformOfsX_Align();
    t.cy = m_src.y + m_src.height * 0.5 + TransformOfsY_Align();
    t.angle = m_rot;
    t.sx = m_zoomX;
    t.sy = m_zoomY;
    t.flip = m_flip;
    return t;
}

// ---- free ----

int CVazavViewFloating::FreeIndexSymmX(int k)
{
    // Corners run top-left, top-right, bottom-right, bottom-left, so a left-right mirror swaps 0
    // with 1 and 2 with 3.
    static const int mirror[4] = {1, 0, 3, 2};
    return mirror[Corner(k)];
}

// The top-bottom mirror swaps 0 with 3 and 1 with 2. Numbers outside 0 .. 3 count as the nearest
// corner.
int CVazavViewFloating::FreeIndexSymmY(int k) { return k < 0 ? 3 : 3 - std::min(k, 3); }

double CVazavViewFloating::FreeZoom() const
{
    const double w = m_src.width, h = m_src.height;
    const double d = w * w + h * h == 0 ? 0.0 : double(int(std::sqrt(w * w + h * h)));
    // The mean length of the quad's two diagonals, compared with the source's, whose length is cut
    // to a whole number. A 30 x 40 source has 50, so a mean of 75 gives a zoom of 1.5; an empty
    // source or a collapsed quad gives 1.
    const double a = (std::hypot(m_free[0].x - m_free[2].x, m_free[0].y - m_free[2].y) +
                      std::hypot(m_free[1].x - m_free[3].x, m_free[1].y - m_free[3].y)) /
                     2;
    return d == 0 || a == 0 ? 1.0 : a / d;
}

namespace {

void Mean(const CVector2<double>* p, size_t n, double* x, double* y)
{
    double sx = 0, sy = 0;
    for (size_t k = 0; k < n; ++k) {
        sx += p[k].x;
        sy += p[k].y;
    }
    *x = n ? sx / double(n) : 0.0;
    *y = n ? sy / double(n) : 0.0;
}

void Turn(CVector2<double>* p, size_t n, double cx, double cy, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (size_t k = 0; k < n; ++k) {
        // Both differences are taken before the point is overwritten. A point 10 to the right of
        // the centre, turned by pi / 2, ends 10 below it, as y grows downwards.
        const double dx = p[k].x - cx, dy = p[k].y - cy;
        p[k] = CVector2<double>(cx + dx * c - dy * s, cy + dy * c + dx * s);
    }
}

} // namespace

void CVazavViewFloating::FreeCenter(double* x, double* y) const { Mean(m_free, 4, x, y); }

void CVazavViewFloating::FreeRotate(double cx, double cy, double angle) { Turn(m_free, 4, cx, cy, angle); }

void CVazavViewFloating::StoreVertexFree()
{
    const double w = m_src.width, h = m_src.height;
    const double px[4] = {-w / 2, w / 2, w / 2, -w / 2}, py[4] = {-h / 2, -h / 2, h / 2, h / 2};
    const double c = std::cos(m_rot), s = std::sin(m_rot);
    const double ox = m_src.x + w / 2 + m_ofsX, oy = m_src.y + h / 2 + m_ofsY;
    for (int k = 0; k < 4; ++k) {
        // Zoom is applied about the centre before the turn, so it stretches along the picture's
        // own axes. With a neutral transform, a source at (10, 20) sized 100 x 50 puts corner 0
        // back at (10, 20).
        const double x = px[k] * m_zoomX, y = py[k] * m_zoomY;
        m_free[k] = CVector2<double>(x * c - y * s + ox, y * c + x * s + oy);
    }
}

// ---- mesh ----

size_t CVazavViewFloating::MeshCell(int c, int r) const
{
    // Nodes are stored row by row: with 4 columns, column 1 of row 2 is 2 * 4 + 1 = 9. Positions
    // outside the grid give the nearest edge node; the inner max keeps the upper limit from
    // falling below 0.
    c = std::clamp(c, 0, std::max(m_cols - 1, 0));
    r = std::clamp(r, 0, std::max(m_rows - 1, 0));
    return size_t(r) * size_t(m_cols) + size_t(c);
}

// Spreads the nodes evenly over the quad q by bilinear weights, with corners in the order of
// m_free. Both counts must be at least 2, as the steps divide by count - 1; the callers see to
// that. The middle node of a 3 x 3 mesh has a = b = 0.5 and takes a quarter of each corner.
void CVazavViewFloating::MeshOver(const CVector2<double> q[4])
{
    for (int r = 0; r < m_rows; ++r) {
        const double b = double(r) / (m_rows - 1);
        for (int c = 0; c < m_cols; ++c) {
            const double a = double(c) / (m_cols - 1);
            const double w0 = (1 - a) * (1 - b), w1 = a * (1 - b), w2 = a * b, w3 = (1 - a) * b;
            SetMesh(c, r, w0 * q[0].x + w1 * q[1].x + w2 * q[2].x + w3 * q[3].x,
                    w0 * q[0].y + w1 * q[1].y + w2 * q[2].y + w3 * q[3].y);
        }
    }
}

// Switches to mesh mode and lays the new grid over the current offset, turn and zoom. Nodes moved
// by hand are lost, and the free corners are rewritten too.
void CVazavViewFloating::MeshResize(int cols, int rows)
{
    if (cols < 2 || rows < 2) return;
    m_cols = cols;
    m_rows = rows;
    m_mesh.assign(size_t(cols) * size_t(rows), CVector2<double>());
    m_type = TypeMeshKind;
    StoreVertexMesh();
}

// Unlike MeshResize, this lays the grid over the plain source rectangle, ignoring the transform,
// and leaves the mode and the free corners alone.
void CVazavViewFloating::ResetMesh(int cols, int rows)
{
    if (cols < 2 || rows < 2) return;
    m_cols = cols;
    m_rows = rows;
    m_mesh.assign(size_t(cols) * size_t(rows), CVector2<double>());
    const double x0 = m_src.x, y0 = m_src.y, x1 = x0 + m_src.width, y1 = y0 + m_src.height;
    const CVector2<double> q[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    MeshOver(q);
}

void CVazavViewFloating::StoreVertexMesh()
{
    StoreVertexFree();
    if (m_cols < 2 || m_rows < 2) return;
    MeshOver(m_free);
}

void CVazavViewFloating::MeshMove(double dx, double dy)
{
    for (CVector2<double>& p : m_mesh) p = CVector2<double>(p.x + dx, p.y + dy);
}

void CVazavViewFloating::MeshCenter(double* x, double* y) const { Mean(m_mesh.data(), m_mesh.size(), x, y); }

void CVazavViewFloating::MeshRotate(double cx, double cy, double angle)
{
    Turn(m_mesh.data(), m_mesh.size(), cx, cy, angle);
}

// Moves the free corners and the mesh together so that they stay in step. m_ofsX and m_ofsY do not
// change, so a later StoreVertexFree or StoreVertexMesh discards the move.
void CVazavViewFloating::MoveOffset(double dx, double dy)
{
    for (CVector2<double>& p : m_free) p = CVector2<double>(p.x + dx, p.y + dy);
    MeshMove(dx, dy);
}

void CVazavViewFloating::GetTransformAnchor8(std::vector<CVector2<double>>& out) const
{
    out.clear();
    const double cx = m_src.x + m_src.width / 2.0 + TransformOfsX_Align();
    const double cy = m_src.y + m_src.height / 2.0 + TransformOfsY_Align();
    const double hw = m_src.width * m_zoomX / 2, hh = m_src.height * m_zoomY / 2;
    // Handles run round the box from the top-left corner: even numbers are corners, odd ones edge
    // middles, so 3 is the middle of the right side. They are laid out unturned and then turned
    // together about the centre.
    const double px[8] = {-hw, 0, hw, hw, hw, 0, -hw, -hw}, py[8] = {-hh, -hh, -hh, 0, hh, hh, hh, 0};
    for (int k = 0; k < 8; ++k) out.emplace_back(cx + px[k], cy + py[k]);
    Turn(out.data(), out.size(), cx, cy, m_rot);
}

void CVazavViewFloating::GetTransformAnchor4(std::vector<CVector2<double>>& out) const
{
    out.assign(m_free, m_free + 4);
}

} // namespace zelk
