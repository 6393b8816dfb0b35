// The layer stack walked bottom to top as the view's tile compositor walks it
// (folder buffers, clipping groups, masks of through folders, materials), but over
// the whole canvas at one mip level into one plain image.
#include "_vazav/view/view_mipmap.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/engine_settings.h"
#include "zelk/core/vazav.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "zelk/blend/stretch.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/layer/mipmap_level.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/view/view_info.h"
#include "zelk/blend/blt_rect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelk {

namespace {

enum TRoute : int { RouteTarget = 0, RouteClip = 1, RouteMask = 2, RouteBase = 3, ROUTE_COUNT = 4 };

constexpr uint32_t THUMB_WHITE = 0xffffffffu;
constexpr uint32_t CACHE_GREY = 0xfff0f0f0u;

int Place(int c, double scale) { return int(std::floor(double(c) * scale)); }

void Open(CImage32* buffer, const CImage32& like)
{
    if (!buffer) return;
    buffer->Resize(like.Width(), like.Height());
    buffer->Fill(MakeBpp32(0));
}

// What a render draws: the whole stack, or one layer (or folder) as its preview.
struct NScope {
    int layer = -1; // -1: every layer
    bool folder = false;
    int folderID = -1;
};

class CMipmapComposite {
public:
    CMipmapComposite(CVazavEngine& e, CImage32& img, int level, double scale, int slot, int dy,
                     const NScope& scope)
        : m_e(e), m_img(img), m_level(level), m_scale(scale), m_slot(slot), m_dy(dy), m_scope(scope),
          m_groups(e, scope.layer)
    {
        m_anim = e.Animation() && e.Animation()->Enabled() ? e.Animation() : nullptr;
    }

    void Run()
    {
        m_e.InitFirstFolder(m_slot);
        const int last = m_scope.layer >= 0 ? m_scope.layer : m_e.LayerNum() - 1;
        for (int i = 0; i <= last && i < m_e.LayerNum(); ++i) Layer(i);
    }

private:
    struct NLayer {
        CVazavLayer* layer = nullptr;
        int route = RouteTarget;
        CImage32* target = nullptr;
        CImage32* clip = nullptr;
        NRECT* area = nullptr;
        int x = 0, y = 0;   // the layer's destination position
        int mx = 0, my = 0; // its mask's
        bool visible = false;
        bool maskActive = false;
    };

    bool Preview() const { return m_scope.layer >= 0; }
    bool Shown(int i, const CVazavLayer& L, bool visible) const
    {
        if (!Preview()) return visible;
        if (i == m_scope.layer) return true;
        if (!m_scope.folder) return false;
        return L.IsFolder() ? visible : visible && m_e.BelongFolder(i, m_scope.folderID);
    }
    int Pos(int c) const { return Place(c, m_scale); }
    CImage32* Destination(const NLayer& l) const { return l.route == RouteTarget ? l.target : l.clip; }

    void Settings(const CVazavLayer& L, int alpha)
    {
        const bool gamma = CVazav::BlendGamma();
        const TBltType types[ROUTE_COUNT] = {
            L.MergeOp(), L.ClipOp(), L.MaskingType() == 1 ? TBltType::SubAlpha_I : TBltType::SubAlpha,
            TBltType::NormalDA};
        for (int r = 0; r < ROUTE_COUNT; ++r) {
            CBltInfo<TBpp32>& info = m_info[r];
            info = CBltInfo<TBpp32>();
            info.cacheIndex = m_slot;
            info.type = types[r];
            info.opacity = uint8_t(r == RouteMask ? L.Alpha() : alpha);
            info.gamma = uint8_t(gamma && (r == RouteTarget || r == RouteClip) ? 1 : 0);
            info.color = L.Color();
        }
    }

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

    void Layer(int i);
    void DrawImage(NLayer& l, const CBltRectMask* masks);
    void CloseFolder(NLayer& l);
    void CloseGroup(NLayer& l, CVazavLayer& base);

    CVazavEngine& m_e;
    CImage32& m_img;
    const int m_level;
    const double m_scale;
    const int m_slot;
    const int m_dy;
    const NScope m_scope;
    const CRasterGroups m_groups;
    CVazavEngineAnimation* m_anim = nullptr;
    CBltInfo<TBpp32> m_info[ROUTE_COUNT];
    CBltRectMask m_masks;
    CImageTile<CImage32> m_folderCopy;
};

void CMipmapComposite::Layer(int i)
{
    CVazavLayer* layer = m_e.LayerAt(i);
    if (!layer) return;
    CVazavLayer& L = *layer;
    NLayer l;
    l.layer = layer;
    bool visible = L.Visible();
    int alpha = L.Alpha();

    const int baseIndex = m_groups.GroupBase(i);
    CVazavLayer* groupBase = baseIndex >= 0 ? m_e.LayerAt(baseIndex) : nullptr;
    l.clip = groupBase ? groupBase->ClipBuffer32(m_slot) : nullptr;
    l.area = groupBase ? groupBase->DirtyRect(m_slot) : nullptr;
    const bool base = m_groups.Base(i);
    if (!l.clip && !base) return;

    // A previewed pass-through folder's own switches do not act on its contents.
    const int f = m_e.FolderIndexThrough(i, &visible, &alpha, Preview() ? m_scope.layer : -1);
    CVazavLayer* folder = f >= 0 ? m_e.LayerAt(f) : nullptr;
    // A preview ends at its layer, so a folder around it would never blend its
    // buffer anywhere: the previewed layer draws into the picture itself, and so
    // does anything whose folder lies outside the previewed one.
    if (folder && Preview() &&
        (i == m_scope.layer || !m_scope.folder || (f != m_scope.layer && !m_e.BelongFolder(f, m_scope.folderID))))
        folder = nullptr;
    l.target = folder ? folder->FolderBuffer32(m_slot) : &m_img;
    if (folder && folder->FirstFolder(m_slot)) {
        Open(l.target, m_img);
        folder->SetFirstFolder(false, m_slot);
    }
    if (!l.target) return;
    if (m_anim && !m_anim->LayerVisible(i)) visible = false;
    l.visible = Shown(i, L, visible);
    Settings(L, alpha);

    bool clipStart = false;
    if (base && m_groups.ClipStart(i)) {
        Open(l.clip, m_img);
        if (l.area) l.area->SetNull();
        L.SetFirstClip(false, m_slot);
        clipStart = true;
    }

    int px = L.OfsX(), py = L.OfsY();
    if (L.IsText()) {
        px += L.Text().OfsX();
        py += L.Text().OfsY();
    }
    if (Preview()) {
        px += L.MovingX_Int();
        py += L.MovingY_Int();
    }
    l.x = Pos(px);
    l.y = Pos(py) + m_dy;
    l.maskActive = !Preview() && L.MergeMask();
    if (l.maskActive) {
        l.mx = Pos(L.Mask()->OfsX());
        l.my = Pos(L.Mask()->OfsY()) + m_dy;
    }

    // The previewed layer (or folder) merges straight into the picture: a group it
    // would open is never closed within the preview.
    const bool alone = Preview() && (!m_scope.folder || i == m_scope.layer);
    l.route = alone ? RouteTarget : CVazav::MergeType(m_groups.Clipping(i), m_groups.Masking(i), clipStart);
    const bool groupOpen = groupBase && !groupBase->FirstClip(m_slot);
    const bool routeOpen = l.route == RouteTarget || l.route == RouteBase || groupOpen;

    m_masks.entries.clear();
    if (!Preview()) {
        for (CVazavLayer* through : m_e.GetThroughFolder(i, false)) {
            if (!through || !through->MergeMask()) continue;
            CImageTile<CImage16>* mask = MipmapAtLevel(through->Mask()->Img(), through->Mask()->Mipmap(), m_level);
            if (mask)
                m_masks.Add(mask, l.x - Pos(through->Mask()->OfsX()), l.y - (Pos(through->Mask()->OfsY()) + m_dy));
        }
        if (l.maskActive)
            if (CImageTile<CImage16>* own = MipmapAtLevel(L.Mask()->Img(), L.Mask()->Mipmap(), m_level))
                m_masks.Add(own, l.x - l.mx, l.y - l.my);
    }

    if (routeOpen && l.visible) {
        DrawImage(l, m_masks.Empty() ? nullptr : &m_masks);
        if (L.Overlay().Exists())
            if (CImageTile<CImage32>* material = MipmapAtLevel(L.Overlay().Img(), L.Overlay().Mipmap(), m_level))
                Blit(l, *material, Pos(0), Pos(0) + m_dy, nullptr);
    }
    if (L.IsFolder() && l.visible && routeOpen && !L.FirstFolder(m_slot)) CloseFolder(l);

    const int closes = m_groups.MergeClippingIndex(i);
    if (closes >= 0 && groupOpen)
        if (CVazavLayer* closed = m_e.LayerAt(closes)) CloseGroup(l, *closed);
}

void CMipmapComposite::DrawImage(NLayer& l, const CBltRectMask* masks)
{
    CVazavLayer& L = *l.layer;
    if (L.IsFolder()) return;
    if (L.Type32() || L.IsVector() || (L.UseEffect() && !L.Is16Bpp() && !L.Is64Bpp())) {
        if (CImageTile<CImage32>* src = L.Img32View(m_level)) Blit(l, *src, l.x, l.y, masks);
    } else if (L.Is64Bpp()) {
        if (CImageTile<CImage64>* src = L.Img64View(m_level)) Blit(l, *src, l.x, l.y, masks);
    } else if (L.Is8Bpp()) {
        if (CImageTile<CImage8>* src = MipmapAtLevel(L.Img8(), L.Mipmap8(), m_level)) Blit(l, *src, l.x, l.y, masks);
    } else if (L.Is16Bpp()) {
        // Ink at finer steps: drawn like the 8-bit kind, not left out.
        if (CImageTile<CImage16>* src = MipmapAtLevel(L.Img16(), L.Mipmap16(), m_level)) Blit(l, *src, l.x, l.y, masks);
    } else if (L.Is1Bpp()) {
        CImageTile<CImage8>* reduced = m_level >= 1 ? L.Mipmap1().Level(m_level) : nullptr;
        if (reduced) Blit(l, *reduced, l.x, l.y, masks);
        else Blit(l, L.Img1(), l.x, l.y, masks);
    }
}

void CMipmapComposite::CloseFolder(NLayer& l)
{
    CVazavLayer& folder = *l.layer;
    CImage32* buffer = folder.FolderBuffer32(m_slot);
    if (!buffer) return;
    CImageTile<CImage16>* mask =
        l.maskActive ? MipmapAtLevel(folder.Mask()->Img(), folder.Mask()->Mipmap(), m_level) : nullptr;
    if (!mask) {
        Blit(l, *buffer, 0, 0, nullptr);
        return;
    }
    // Masks act on tiled sources only.
    if (!m_folderCopy.Copy(buffer)) return;
    m_masks.entries.clear();
    m_masks.Add(mask, -l.mx, -l.my);
    Blit(l, m_folderCopy, 0, 0, &m_masks);
}

void CMipmapComposite::CloseGroup(NLayer& l, CVazavLayer& base)
{
    CImage32* clip = base.ClipBuffer32(m_slot);
    const NRECT* area = base.DirtyRect(m_slot);
    if (!clip || !area || area->IsNull() || !l.target) return;
    CBltInfo<TBpp32> info;
    info.cacheIndex = m_slot;
    info.type = base.MergeOp();
    BltRect(&info, *l.target, area->x, area->y, *clip, area->x, area->y, area->width, area->height);
}

// Layer images only where the zoom is exactly a level's scale.
bool LevelOf(double zoom, int& level, double& scale)
{
    const NMipInfo mip = CVazavViewInfo::MipInfoOf(zoom);
    level = mip.level;
    scale = mip.scale;
    return mip.level >= 0 && mip.residual == 1.0;
}

void DrawSelection(CVazavEngine& e, CImage32& img, int level, int slot, int dy)
{
    CVazavSelect* sel = e.CurrentSelect();
    if (!sel || !MaskSelectsAny(sel->Mask())) return;
    static const CVazavSystem defaults;
    const CVazavSystem& set = e.System() ? *e.System() : defaults;
    const bool edit = set.SelectEdit();
    const int mode = set.SelectDisplayMode();
    const bool highlight = (mode == 2 || mode == 3) && !edit;
    if (!edit && !highlight) return;
    CImageTile<CImage8>* image = MipmapAtLevel(sel->Mask(), sel->Mipmap(), level);
    if (!image) return;
    CBltInfo<TBpp32> info;
    info.cacheIndex = slot;
    info.type = highlight ? TBltType::Normal_I : TBltType::Normal;
    info.color = MakeBpp32(highlight ? set.HighlightColor() : set.SelectEditColor());
    info.opacity = uint8_t(std::clamp(highlight ? set.HighlightAlpha() : set.SelectEditAlpha(), 0, 255));
    BltRect(&info, img, 0, dy, *image, 0, 0, image->Width(), image->Height());
}

void Composite(CVazavEngine* e, CImage32* img, double zoom, TBpp32 bg, bool showSelection, int slot, int dy,
               const NScope& scope)
{
    if (!e || !img || img->Width() <= 0 || img->Height() <= 0) return;
    if (slot < -1 || slot >= 16) slot = -1;
    const bool transparent = e->TransparentBG();
    img->Fill(transparent ? MakeBpp32(0) : bg);
    int level = -1;
    double scale = 1.0;
    const bool layers = LevelOf(zoom, level, scale);
    if (layers) CMipmapComposite(*e, *img, level, scale, slot, dy, scope).Run();
    if (transparent) img->MergeColor(bg);
    if (showSelection && level >= 0) DrawSelection(*e, *img, level, slot, dy);
}

// Mirrored left to right in place.
void FlipRows(CImage32& img)
{
    const int w = img.Width();
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < w / 2; ++x) {
            const TBpp32 left = img.PixelGetNC(x, y);
            img.PixelSetNC(x, y, img.PixelGetNC(w - 1 - x, y));
            img.PixelSetNC(w - 1 - x, y, left);
        }
}

// The canvas at scale s into a temporary image of the fitted size, area-resampled
// into img; false when the fitted size is under 2 pixels.
template <class Draw>
bool Fitted(const CVazavEngine& e, CImage32* img, TBpp32 bg, Draw draw)
{
    if (!img || img->Width() <= 0 || img->Height() <= 0) return false;
    const double s = CVazavViewMisc::GetSuitableMipmapZoom(&e, img->Width(), img->Height());
    const int w = int(e.Width() * s), h = int(e.Height() * s);
    if (w < 2 || h < 2) {
        img->Fill(bg);
        return false;
    }
    CImage32 temp;
    if (!temp.Resize(w, h)) return false;
    draw(&temp, s);
    return Stretch(img, &temp, 0, 0, img->Width(), img->Height(), STRETCH_COVER, nullptr);
}

} // namespace

double CVazavViewMisc::GetSuitableMipmapZoom(const CVazavEngine* e, int w, int h)
{
    if (!e) return 1.0;
    const double cw = e->Width(), ch = e->Height();
    double s = 1.0;
    // Bounded: at 1/2^15 any canvas is under one pixel.
    for (int n = 0; n < 15 && (cw * s > w || ch * s > h); ++n) s *= 0.5;
    return std::min(2 * s, 1.0);
}

double CVazavViewMisc::GetSuitableMipmapZoom(CVazavView* view, int w, int h)
{
    return GetSuitableMipmapZoom(view ? view->Core() : nullptr, w, h);
}

void CVazavViewMisc::DrawMipmap(CVazavView* view, CImage32* img, double zoom, TBpp32 bg, bool showSelection,
                                int slot, int dy)
{
    Composite(view ? view->Core() : nullptr, img, zoom, bg, showSelection, slot, dy, NScope());
}

void CVazavViewMisc::DrawMipmap(CVazavView* view, CImage32* img, double zoom, TBpp32 bg)
{
    DrawMipmap(view, img, zoom, bg, false, -1, 0);
}

void CDrawMipmapTread::Execute(const Param& p, int thread)
{
    CVazavViewMisc::DrawMipmap(p.view, p.image, p.zoom, p.bg, p.showSelection, thread, p.offset);
}

void CDrawMipmapTread::Func(void* param)
{
    int thread, threads, id;
    auto* p = static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
    if (p) Execute(*p, thread);
}

void CDrawMipmapTread::FuncOnce(void* param)
{
    int thread, threads, id;
    auto* bundle = static_cast<ParamOnce*>(GetParallelFuncParam(param, thread, threads, id));
    if (!bundle || !bundle->params) return;
    for (const size_t i : bundle->indexes) Execute((*bundle->params)[i], thread);
}

void CVazavViewMisc::DrawMipmapViewCacheMT(CVazavView* view, CImage32* img, double zoom, TBpp32 bg,
                                           bool showSelection)
{
    if (!view || !img || img->Width() <= 0 || img->Height() <= 0) return;
    const int n = std::clamp(NMaxThread(), 1, 16);
    const int h = (img->Height() + n - 1) / n;
    const size_t count = size_t(n);
    std::vector<CImage32> bands(count);
    std::vector<CDrawMipmapTread::Param> params;
    for (int i = 0; i < n && i * h < img->Height(); ++i) {
        if (!bands[size_t(i)].Resize(img->Width(), h)) return;
        CDrawMipmapTread::Param p;
        p.view = view;
        p.image = &bands[size_t(i)];
        p.zoom = zoom;
        p.bg = bg;
        p.showSelection = showSelection;
        p.offset = -i * h;
        params.push_back(p);
    }
    NRun<CDrawMipmapTread>(params);
    CBltInfo<TBpp32> copy;
    copy.type = TBltType::Copy;
    for (size_t i = 0; i < params.size(); ++i)
        BltRect(&copy, *img, 0, int(i) * h, bands[i], 0, 0, img->Width(), h);
}

bool CVazavViewMisc::GetViewCache(CVazavView* view, CImage32* img, int w, int h, bool mirror, double* scale)
{
    CVazavEngine* e = view ? view->Core() : nullptr;
    if (!e || !img) return false;
    double s = 1.0;
    for (int n = 0; n < 15 && (e->Width() * s > w || e->Height() * s > h); ++n) s *= 0.5;
    if (scale) *scale = s;
    const int cw = int(e->Width() * s), ch = int(e->Height() * s);
    if (cw < 2 || ch < 2) return false;
    if (!img->Resize(cw, ch)) return false;
    const TBpp32 bg = e->TransparentBG() ? MakeBpp32(CACHE_GREY) : e->BGColor();
    DrawMipmapViewCacheMT(view, img, s, bg, !view->TransformInProgress());
    if (mirror && view->Info()->UseMirror()) FlipRows(*img);
    return true;
}

bool CVazavViewMisc::DrawThumbnail(CVazavEngine* e, CImage32* img)
{
    if (!e) return false;
    const TBpp32 bg = e->TransparentBG() ? MakeBpp32(THUMB_WHITE) : e->BGColor();
    return Fitted(*e, img, bg, [&](CImage32* temp, double s) {
        Composite(e, temp, s, bg, false, -1, 0, NScope());
    });
}

void CVazavViewMisc::DrawMipmapLayer(CVazavView* view, CImage32* img, int layerIndex, double zoom, TBpp32 bg)
{
    CVazavEngine* e = view ? view->Core() : nullptr;
    if (!e || !img) return;
    CVazavLayer* layer = layerIndex >= 0 && layerIndex < e->LayerNum() ? e->LayerAt(layerIndex) : nullptr;
    if (!layer) {
        // Nothing of a layer that is not there: the background alone.
        img->Fill(e->TransparentBG() ? MakeBpp32(0) : bg);
        if (e->TransparentBG()) img->MergeColor(bg);
        return;
    }
    NScope scope;
    scope.layer = layerIndex;
    scope.folder = layer->IsFolder();
    scope.folderID = layer->ID();
    Composite(e, img, zoom, bg, false, -1, 0, scope);
}

bool CVazavViewMisc::DrawMipmapLayer(CVazavView* view, CImage32* img, int layerIndex)
{
    CVazavEngine* e = view ? view->Core() : nullptr;
    if (!e) return false;
    return Fitted(*e, img, MakeBpp32(THUMB_WHITE), [&](CImage32* temp, double s) {
        DrawMipmapLayer(view, temp, layerIndex, s, MakeBpp32(THUMB_WHITE));
    });
}

} // namespace zelk
