// The layer stack of one view tile, bottom to top, as the document compositor walks
// it (engine_raster.cpp): a folder's contents lie below the folder and draw into the
// buffer of their nearest folder that is not in through mode; the folder, when
// reached, blends that buffer into its own target. A clipping group forms in its
// base's group buffer: the base opens it plain (NormalDA), clipping members blend
// there with their plain blend type, masking members take alpha away, and the last
// member blends the group's area into the target with the base's merge type.
//
// Every source is the image at the tile's level, placed at its output position, so
// nothing is resampled except the floating transform's preview.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_raster.h"
#include "zelk/core/vazav.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/layer/mipmap_level.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/view/view_floating.h"

#include <cmath>
#include <cstdint>

namespace zelk {

namespace {

enum TRoute : int {
    RouteTarget = 0, // merged into the target
    RouteClip = 1,   // clip blend in the group buffer
    RouteMask = 2,   // alpha taken away in the group buffer
    RouteBase = 3,   // the base, plain into its own group buffer
    ROUTE_COUNT = 4
};

int OutPos(int64_t c, int origin, double scale) { return int(std::floor(double(c - origin) * scale)); }

CImageTile<CImage16>* MaskLevel(CVazavLayerMask& mask, int level)
{
    return MipmapAtLevel(mask.Img(), mask.Mipmap(), level);
}

// Sized like the output and transparent.
void Open(CImage32* buffer, const CImage32* out)
{
    if (!buffer) return;
    buffer->Resize(out->Width(), out->Height());
    buffer->Fill(MakeBpp32(0));
}

} // namespace

class CViewTileLayers {
public:
    CViewTileLayers(CVazavViewDraw& draw, CVazavEngine& e, CImage32* out, const NRECT& rect, int level,
                    double scale, int worker)
        : m_draw(draw), m_e(e), m_out(out), m_rect(rect), m_level(level), m_scale(scale),
          m_slot(worker), m_groups(e, -1), m_scratch(draw.Scratch(worker))
    {
        m_place.rect = rect;
        m_place.scale = scale;
        m_place.level = level;
        m_cur = e.LayerNum() > 0 ? e.ActiveLayer() : nullptr;
        m_curIndex = m_cur ? e.ActiveIndex() : -1;
        m_anim = e.Animation() && e.Animation()->Enabled() ? e.Animation() : nullptr;
        CVazavView* view = draw.m_view;
        m_floating = view ? view->Floating() : nullptr;
        m_transform = m_floating && m_floating->TransformMode();
        m_filter = view && view->Filter() && view->Filter()->Active() ? view->Filter() : nullptr;
    }

    void Run()
    {
        m_e.InitFirstFolder(m_slot);
        for (int i = 0; i < m_e.LayerNum(); ++i) Layer(i);
        MovingMasks();
    }

private:
    // Everything step-by-step about one layer that its drawing steps share.
    struct NLayer {
        CVazavLayer* layer = nullptr;
        int index = -1;
        bool lop = false, mop = false;
        bool visible = false;
        int route = RouteTarget;
        CImage32* target = nullptr;
        CImage32* clip = nullptr;
        NRECT* area = nullptr;
        int ox = 0, oy = 0;         // the layer's output position
        int mx = 0, my = 0;         // its mask's, when the mask is active
        bool maskActive = false;
        bool transforming = false;
        CVazavViewFloating::Data* lifted = nullptr;
        const CVazavViewFilter::Data* work = nullptr;
    };

    void Layer(int i);
    int Kind(const CVazavLayer& layer, bool visible) const;
    void Settings(const CVazavLayer& layer, int alpha);
    CImage32* Destination(const NLayer& l) const { return l.route == RouteTarget ? l.target : l.clip; }
    bool Transforming(int i) const
    {
        return m_transform && m_e.LayerSelected(i) && !m_e.ParentSelected(i);
    }
    const CVazavViewFilter::Data* Work(int i) const
    {
        return m_filter ? m_filter->WorkAt(m_filter->WorkIndex(i)) : nullptr;
    }
    // The mask at the level, or the preview's working mask when it works on it.
    CImageTile<CImage16>* MaskOf(CVazavLayer& layer, const CVazavViewFilter::Data* work) const
    {
        if (work && layer.OpMask() && work->mask16) return work->mask16.get();
        return layer.Mask() ? MaskLevel(*layer.Mask(), m_level) : nullptr;
    }
    // The masks of the through folders around layer i, for a source whose pixel
    // (0, 0) lies at output (sx, sy).
    void AddFolderMasks(CBltRectMask& list, int i, int sx, int sy) const;
    void DrawImage(NLayer& l, int kind, const CBltRectMask* masks);
    void DrawTransformed(NLayer& l, CImageTile<CImage16>* prepared);
    void CloseFolder(NLayer& l);
    void CloseGroup(NLayer& l, CVazavLayer& base);
    // Blits src whole at (x, y) into the destination of l's route.
    template <class Src>
    void Blit(NLayer& l, Src& src, int x, int y, const CBltRectMask* masks)
    {
        CImage32* dst = Destination(l);
        if (!dst) return;
        CBltInfo<TBpp32>& info = m_info[l.route];
        info.changed.SetNull();
        BltRect(&info, *dst, x, y, src, 0, 0, src.Width(), src.Height(), masks);
        if (l.route == RouteBase && l.area) l.area->Add(&info.changed);
    }
    void MovingMasks();

    CVazavViewDraw& m_draw;
    CVazavEngine& m_e;
    CImage32* m_out;
    const NRECT m_rect;
    const int m_level;
    const double m_scale;
    const int m_slot;
    const CRasterGroups m_groups;
    CVazavViewDraw::NScratch& m_scratch;
    CVazavViewDraw::NPlace m_place;
    const CVazavLayer* m_cur = nullptr;
    int m_curIndex = -1;
    CVazavEngineAnimation* m_anim = nullptr;
    CVazavViewFloating* m_floating = nullptr;
    bool m_transform = false;
    const CVazavViewFilter* m_filter = nullptr;
    CBltInfo<TBpp32> m_info[ROUTE_COUNT];
};

void CViewTileLayers::Layer(int i)
{
    CVazavLayer* layer = m_e.LayerAt(i);
    if (!layer) return;
    CVazavLayer& L = *layer;
    NLayer l;
    l.layer = layer;
    l.index = i;
    L.OpLinked(l.lop, l.mop);
    l.visible = L.Visible();
    int alpha = L.Alpha();

    // The group buffer of the layer's base; a member of no group draws nothing.
    const int groupBaseIndex = m_groups.GroupBase(i);
    CVazavLayer* groupBase = groupBaseIndex >= 0 ? m_e.LayerAt(groupBaseIndex) : nullptr;
    l.clip = groupBase ? groupBase->ClipBuffer32(m_slot) : nullptr;
    l.area = groupBase ? groupBase->DirtyRect(m_slot) : nullptr;
    const bool base = m_groups.Base(i);
    if (!l.clip && !base) return;

    const int f = m_e.FolderIndexThrough(i, &l.visible, &alpha, -1);
    CVazavLayer* folder = f >= 0 ? m_e.LayerAt(f) : nullptr;
    l.target = folder ? folder->FolderBuffer32(m_slot) : m_out;
    if (folder && folder->FirstFolder(m_slot)) {
        Open(l.target, m_out);
        folder->SetFirstFolder(false, m_slot);
    }
    if (!l.target) return;

    l.transforming = Transforming(i);
    Settings(L, alpha);
    if (m_anim && !m_anim->LayerVisible(i)) l.visible = false;

    // A base opens its group whether or not it is shown, so a hidden base gives its
    // members nothing to draw on.
    bool clipStart = false;
    if (base && m_groups.ClipStart(i)) {
        Open(l.clip, m_out);
        if (l.area) l.area->SetNull();
        L.SetFirstClip(false, m_slot);
        clipStart = true;
    }

    int px = L.OfsX(), py = L.OfsY();
    if (L.IsText()) {
        px += L.Text().OfsX();
        py += L.Text().OfsY();
    }
    if (l.lop && !L.IsVector()) {
        px += L.MovingX_Int();
        py += L.MovingY_Int();
    }
    l.ox = OutPos(px, m_rect.x, m_scale);
    l.oy = OutPos(py, m_rect.y, m_scale);
    l.maskActive = L.MergeMask();
    if (l.maskActive) {
        int qx = L.Mask()->OfsX(), qy = L.Mask()->OfsY();
        if (l.mop && !L.IsVector()) {
            qx += L.MovingX_Int();
            qy += L.MovingY_Int();
        }
        l.mx = OutPos(qx, m_rect.x, m_scale);
        l.my = OutPos(qy, m_rect.y, m_scale);
    }

    l.route = m_e.SoloMode() ? RouteTarget
                             : CVazav::MergeType(m_groups.Clipping(i), m_groups.Masking(i), clipStart);
    // A group buffer its base did not open in this render holds an older tile.
    const bool groupOpen = groupBase && !groupBase->FirstClip(m_slot);
    const bool routeOpen = l.route == RouteTarget || l.route == RouteBase || groupOpen;
    l.work = Work(i);
    if (l.transforming) l.lifted = m_floating->DataAt(m_floating->IndexByLayerIndex(i));
    const bool maskOnlyTransform = l.transforming && l.mop && !l.lop;

    // The mask a transformed image is drawn through: the moving mask transformed
    // like the image, in output coordinates.
    CImageTile<CImage16>* prepared = nullptr;
    if (l.transforming && l.maskActive && l.lop && l.mop && l.lifted &&
        m_draw.TransformMask(m_scratch.mask, *l.lifted, m_place, m_out->Width(), m_out->Height()))
        prepared = &m_scratch.mask;

    CBltRectMask& masks = m_scratch.masks;
    masks.entries.clear();
    AddFolderMasks(masks, i, l.ox, l.oy);
    if (l.maskActive && !maskOnlyTransform)
        if (CImageTile<CImage16>* own = MaskOf(L, l.work)) masks.Add(own, l.ox - l.mx, l.oy - l.my);

    const bool skip = m_e.SoloMode() && i != m_curIndex;
    const int kind = Kind(L, l.visible);
    if (!skip && routeOpen) {
        if (kind != 0) DrawImage(l, kind, masks.Empty() ? nullptr : &masks);
        if (l.transforming && l.lop && l.visible && l.lifted) DrawTransformed(l, prepared);
        if (l.visible && L.Overlay().Exists())
            if (CImageTile<CImage32>* material = MipmapAtLevel(L.Overlay().Img(), L.Overlay().Mipmap(), m_level))
                Blit(l, *material, OutPos(0, m_rect.x, m_scale), OutPos(0, m_rect.y, m_scale), nullptr);
    }
    if (L.IsFolder() && l.visible && routeOpen && !L.FirstFolder(m_slot)) CloseFolder(l);

    const int closes = m_groups.MergeClippingIndex(i);
    if (closes >= 0 && groupOpen)
        if (CVazavLayer* closed = m_e.LayerAt(closes)) CloseGroup(l, *closed);
}

// 4: the 32-bit image (an effect's result, a vector, text or pen layer's cache), 5:
// 64-bit, 3: 16-bit, 2: 8-bit, 1: 1-bit or a screen tone; 0: nothing of its own.
// A 16-bit layer is an 8-bit ink layer of finer steps and is shown alike, in its
// colour with each value as coverage, as the document compositor draws it.
int CViewTileLayers::Kind(const CVazavLayer& layer, bool visible) const
{
    if (!visible) return 0;
    int kind = 0;
    if (layer.Type32() || layer.IsVector()) kind = 4;
    else if (layer.Is64Bpp()) kind = 5;
    else if (layer.Is8Bpp()) kind = 2;
    else if (layer.Is16Bpp()) kind = 3;
    else if (layer.Is1Bpp()) kind = 1;
    if (layer.Is8Bpp() && layer.HalftoneType() != HalftoneNone) kind = 1;
    // The screen is made from the layer's own pixels, which neither a filter preview
    // nor a transform shows yet.
    if (layer.Is8Bpp() && (m_filter || m_transform)) kind = 2;
    // No effect is computed from 16- or 64-bit pixels: those layers keep their own.
    if (layer.UseEffect() && kind != 0 && kind != 3 && kind != 5) kind = 4;
    return kind;
}

void CViewTileLayers::Settings(const CVazavLayer& layer, int alpha)
{
    const bool gamma = CVazav::BlendGamma();
    const bool maskPlain = m_transform && m_cur == &layer && layer.MaskingType() == 1;
    const TBltType types[ROUTE_COUNT] = {
        layer.MergeOp(), layer.ClipOp(),
        maskPlain ? TBltType::NormalDA
                  : layer.MaskingType() == 1 ? TBltType::SubAlpha_I : TBltType::SubAlpha,
        TBltType::NormalDA};
    for (int r = 0; r < ROUTE_COUNT; ++r) {
        CBltInfo<TBpp32>& info = m_info[r];
        info = CBltInfo<TBpp32>();
        info.cacheIndex = m_slot;
        info.type = types[r];
        info.opacity = uint8_t(r == RouteMask ? layer.Alpha() : alpha);
        info.gamma = uint8_t(gamma && (r == RouteTarget || r == RouteClip) ? 1 : 0);
        info.color = layer.Color();
    }
}

void CViewTileLayers::AddFolderMasks(CBltRectMask& list, int i, int sx, int sy) const
{
    const CVazavLayer* layer = m_e.LayerAt(i);
    if (!layer) return;
    for (CVazavLayer* through : layer->ThroughFolders()) {
        if (!through || !through->MergeMask()) continue;
        const int fi = m_filter || (m_cur && m_cur->IsFolder()) ? m_e.FindLayerIndexByID(through->ID()) : -1;
        CImageTile<CImage16>* mask = MaskOf(*through, fi >= 0 ? Work(fi) : nullptr);
        if (!mask) continue;
        int qx = through->Mask()->OfsX(), qy = through->Mask()->OfsY();
        // A folder's mask moves with the current folder's move when it takes part.
        bool fl = false, fm = false;
        through->OpLinked(fl, fm);
        if (fi >= 0 && m_cur && m_cur->IsFolder() && m_e.LayerSelected(fi) && fm &&
            (m_cur == through || !m_cur->OpMask())) {
            qx += m_cur->MovingX_Int();
            qy += m_cur->MovingY_Int();
        }
        list.Add(mask, sx - OutPos(qx, m_rect.x, m_scale), sy - OutPos(qy, m_rect.y, m_scale));
    }
}

void CViewTileLayers::DrawImage(NLayer& l, int kind, const CBltRectMask* masks)
{
    CVazavLayer& L = *l.layer;
    // The preview's copy stands in for the layer's image it works on.
    const CVazavViewFilter::Data* work = l.work && L.OpLayer() ? l.work : nullptr;
    switch (kind) {
    case 4:
        if (work && work->image32) Blit(l, *work->image32, l.ox, l.oy, masks);
        else if (CImageTile<CImage32>* src = L.Img32View(m_level)) Blit(l, *src, l.ox, l.oy, masks);
        break;
    case 5:
        if (work && work->image64) Blit(l, *work->image64, l.ox, l.oy, masks);
        else if (CImageTile<CImage64>* src = L.Img64View(m_level)) Blit(l, *src, l.ox, l.oy, masks);
        break;
    case 3:
        if (CImageTile<CImage16>* src = MipmapAtLevel(L.Img16(), L.Mipmap16(), m_level))
            Blit(l, *src, l.ox, l.oy, masks);
        break;
    case 2:
        if (work && work->image8) Blit(l, *work->image8, l.ox, l.oy, masks);
        else if (CImageTile<CImage8>* src = MipmapAtLevel(L.Img8(), L.Mipmap8(), m_level))
            Blit(l, *src, l.ox, l.oy, masks);
        break;
    case 1:
        // Below level 0 the 1-bit image's 8-bit reduction; crisp bits at level 0.
        if (work && work->image8) Blit(l, *work->image8, l.ox, l.oy, masks);
        else if (work && work->image1) Blit(l, *work->image1, l.ox, l.oy, masks);
        else if (CImageTile<CImage8>* reduced = m_level >= 1 ? L.Mipmap1().Level(m_level) : nullptr)
            Blit(l, *reduced, l.ox, l.oy, masks);
        else
            Blit(l, L.Img1(), l.ox, l.oy, masks);
        break;
    default: break;
    }
}

void CViewTileLayers::DrawTransformed(NLayer& l, CImageTile<CImage16>* prepared)
{
    CVazavLayer& L = *l.layer;
    CImageTile<CImage32>& image = m_scratch.transformed;
    if (!m_draw.TransformLayer(image, *l.lifted, L.Type(), L.Color(), m_place, m_out->Width(),
                               m_out->Height()))
        return;
    // The transformed image is output-aligned: each mask sits at minus its position.
    CBltRectMask& masks = m_scratch.folderMasks;
    masks.entries.clear();
    AddFolderMasks(masks, l.index, 0, 0);
    if (l.maskActive) {
        if (prepared) masks.Add(prepared, 0, 0);
        else if (CImageTile<CImage16>* own = MaskOf(L, l.work)) masks.Add(own, -l.mx, -l.my);
    }
    Blit(l, image, 0, 0, masks.Empty() ? nullptr : &masks);
    if (l.route == RouteBase && l.area && l.clip) l.area->Set(0, 0, l.clip->Width(), l.clip->Height());
}

void CViewTileLayers::CloseFolder(NLayer& l)
{
    CVazavLayer& folder = *l.layer;
    CImage32* buffer = folder.FolderBuffer32(m_slot);
    if (!buffer) return;
    // The masks of the through folders around it are on every layer inside already.
    const bool maskOnly = l.transforming && l.mop && !l.lop;
    CImageTile<CImage16>* mask = l.maskActive && !maskOnly ? MaskOf(folder, l.work) : nullptr;
    if (!mask) {
        Blit(l, *buffer, 0, 0, nullptr);
        return;
    }
    // Masks act on tiled sources only.
    if (!m_scratch.folder.Copy(buffer)) return;
    CBltRectMask& masks = m_scratch.folderMasks;
    masks.entries.clear();
    masks.Add(mask, -l.mx, -l.my);
    Blit(l, m_scratch.folder, 0, 0, &masks);
}

void CViewTileLayers::CloseGroup(NLayer& l, CVazavLayer& base)
{
    CImage32* clip = base.ClipBuffer32(m_slot);
    const NRECT* area = base.DirtyRect(m_slot);
    if (!clip || !area || area->IsNull() || !l.target) return;
    CBltInfo<TBpp32> info;
    info.cacheIndex = m_slot;
    info.type = base.MergeOp();
    BltRect(&info, *l.target, area->x, area->y, *clip, area->x, area->y, area->width, area->height);
}

// While only a layer's mask is transformed the layer shows without it, and the
// moving mask shows as a grey shape over everything.
void CViewTileLayers::MovingMasks()
{
    if (!m_transform) return;
    for (int i = 0; i < m_e.LayerNum(); ++i) {
        CVazavLayer* layer = m_e.LayerAt(i);
        if (!layer || !layer->MergeMask() || !Transforming(i)) continue;
        bool lop = false, mop = false;
        layer->OpLinked(lop, mop);
        if (!mop || lop) continue;
        CVazavViewFloating::Data* lifted = m_floating->DataAt(m_floating->IndexByLayerIndex(i));
        if (!lifted || !m_draw.TransformMaskPreview(m_scratch.transformed, *lifted, m_place,
                                                    m_out->Width(), m_out->Height()))
            continue;
        CBltInfo<TBpp32> info;
        info.cacheIndex = m_slot;
        info.type = TBltType::NormalDA;
        BltRect(&info, *m_out, 0, 0, m_scratch.transformed, 0, 0, m_out->Width(), m_out->Height());
    }
}

void CVazavViewDraw::DrawLayers(CImage32* out, const NRECT& rect, int level, double scale, int worker)
{
    CVazavEngine* e = Core();
    if (!out || !e || level < 0 || level > CLayerMipmap32::LEVELS || worker < -1 || worker >= WORKERS)
        return;
    DrawOnion(out, rect, level, scale, worker);
    CViewTileLayers(*this, *e, out, rect, level, scale, worker).Run();
}

} // namespace zelk
