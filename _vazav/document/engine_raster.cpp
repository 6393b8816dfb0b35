// The compositor: one band of the composite, walking the stack bottom to top. A
// folder's contents come before the folder, so each child draws into the buffer of
// its nearest enclosing folder that is not in through mode, and the folder, when
// reached, blends that buffer into its own target. A clipping group is drawn into the
// clip buffer of its base: the base opens it (NormalDA at its opacity), clipping
// members blend into it with their plain blend type, which keeps the buffer's alpha,
// mask members take alpha away, and the last member blends the buffer into the
// group's target with the base's merge type at full opacity.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_overlay.h"
#include "_vazav/document/engine_raster.h"
#include "zelk/blend/blt_rect.h"

#include <climits>
#include <cstdint>
#include <type_traits>

namespace zelk {

namespace {

// Where everything a layer draws goes, with which of its four blit settings.
enum TRoute : int {
    RouteTarget = 0, // its target, merge type
    RouteClip = 1,   // its group's clip buffer, plain type
    RouteMask = 2,   // its group's clip buffer, alpha taken away
    RouteBase = 3,   // its own clip buffer, opened by it: NormalDA
    ROUTE_COUNT = 4
};

TRoute MergeType(bool clipping, bool masking, bool clipStart)
{
    if (clipStart) return RouteBase;
    if (masking) return RouteMask;
    return clipping ? RouteClip : RouteTarget;
}

bool MergeMask(const CVazavLayer& layer) { return layer.Mask() && layer.Mask()->Enabled(); }

// The 32-bit pixels a layer shows: those of its effect while one is on.
CImageTile<CImage32>& Img32View(CVazavLayer& layer)
{
    return layer.UseEffect() ? layer.Effect().Result() : layer.Img32();
}

template <class Img>
struct NDepthTraits;

template <>
struct NDepthTraits<CImage32> {
    using Pixel = TBpp32;
    static CImage32* FolderBuffer(CVazavLayer& l, int slot) { return l.FolderBuffer32(slot); }
    static CImage32* ClipBuffer(CVazavLayer& l, int slot) { return l.ClipBuffer32(slot); }
    static TBpp32 Colour(TBpp32 c) { return c; }
    static TBpp32 Black() { return MakeBpp32(0xFF000000u); }
    static uint8_t Opacity(int a) { return uint8_t(a); }
};

template <>
struct NDepthTraits<CImage64> {
    using Pixel = TBpp64;
    static CImage64* FolderBuffer(CVazavLayer& l, int slot) { return l.FolderBuffer64(slot); }
    static CImage64* ClipBuffer(CVazavLayer& l, int slot) { return l.ClipBuffer64(slot); }
    static TBpp64 Colour(TBpp32 c) { return Bpp64(c); }
    static TBpp64 Black() { return MakeBpp64(0xFFFF000000000000ull); }
    static uint16_t Opacity(int a) { return uint16_t(a * 257); }
};

// One output depth of a band: the output, the target and clip buffer of the layer
// being drawn, its blit setting per route, and the tiled copy of a folder buffer for
// when a mask must act on it (masks act on tiled sources only).
template <class Img>
struct NDepth {
    using Traits = NDepthTraits<Img>;
    using Pixel = typename Traits::Pixel;

    Img* out = nullptr;
    Img* target = nullptr;
    Img* clip = nullptr;
    CBltInfo<Pixel> route[ROUTE_COUNT];
    CImageTile<Img> maskedFolder;

    Img* Destination(int r) const { return r == RouteTarget ? target : clip; }
};

template <class D>
using TraitsOf = typename std::remove_reference_t<D>::Traits;

// Sized like the output and transparent.
template <class Img>
void Open(Img* buffer, const Img* out)
{
    buffer->Resize(out->Width(), out->Height());
    buffer->Fill(typename Img::PixelType{});
}

class CBand {
public:
    CBand(CVazavEngine& engine, const CRasterizeOption& opt, CImage32* out32, CImage64* out64,
          int xoff, int yoff, int slot)
        : m_e(engine), m_opt(opt), m_xoff(xoff), m_yoff(yoff), m_slot(slot),
          m_root(opt.folderID != -1 ? engine.FindLayerIndexByID(opt.folderID) : -1),
          m_groups(engine, m_root)
    {
        m_d32.out = out32;
        m_d64.out = out64;
        m_cur = engine.LayerNum() > 0 ? engine.ActiveLayer() : nullptr;
        m_curIndex = m_cur ? engine.ActiveIndex() : -1;
        m_animation = engine.Animation() && engine.Animation()->Enabled();
    }

    void Run()
    {
        ForDepths([&](auto& d) { d.out->Fill(TraitsOf<decltype(d)>::Colour(m_opt.bgColor)); });
        m_e.InitFirstFolder(m_slot);
        for (int i = 0; i < m_e.LayerNum(); ++i) Layer(i);
        DrawOverlays();
        if (m_opt.applyCMS && m_d32.out && m_e.CMS()) m_e.CMS()->TransformAuto(m_d32.out);
    }

private:
    template <class F>
    void ForDepths(F&& f)
    {
        if (m_d32.out) f(m_d32);
        if (m_d64.out) f(m_d64);
    }

    void Layer(int i);
    void DrawKind(CVazavLayer& layer, int i, int kind, int route, int x, int y);
    // The masks over a source placed at canvas (px, py): those of the through folders
    // around layer i, then the layer's own.
    void BuildMasks(int i, CVazavLayer& layer, int px, int py);
    void AddMask(const CVazavLayerMask& mask, int px, int py)
    {
        m_masks.Add(&mask.Img(), px - mask.OfsX(), py - mask.OfsY());
    }
    const CBltRectMask* Masks() const { return m_masks.Empty() ? nullptr : &m_masks; }
    bool OwnMaskLeftOut(const CVazavLayer& layer) const
    {
        return m_opt.forTransform && m_cur && m_cur->IsFolder() && !m_cur->ModeThrough() &&
               layer.ID() == m_cur->ID();
    }
    bool ThroughMasksLeftOut() const;
    int Kind(const CVazavLayer& layer) const;

    template <class Img>
    void Settings(NDepth<Img>& d, const CVazavLayer& layer, int alpha);
    template <class Img, class Src>
    void Draw(NDepth<Img>& d, int route, Src& src, int x, int y, const CBltRectMask* masks);
    template <class Img>
    void CloseFolder(NDepth<Img>& d, int route, CVazavLayer& folder);
    template <class Img>
    void CloseGroup(NDepth<Img>& d, const CVazavLayer& base);
    void DrawOverlays();

    CVazavEngine& m_e;
    const CRasterizeOption& m_opt;
    const int m_xoff;
    const int m_yoff;
    const int m_slot;
    // The layer the folder filter names, -1 for none.
    const int m_root;
    const CRasterGroups m_groups;
    const CVazavLayer* m_cur = nullptr;
    int m_curIndex = -1;
    bool m_animation = false;
    NDepth<CImage32> m_d32;
    NDepth<CImage64> m_d64;
    CBltRectMask m_masks;
    // The band's rendering of a vector layer.
    CImageTile<CImage32> m_vector;
};

void CBand::Layer(int i)
{
    CVazavLayer* layer = m_e.LayerAt(i);
    if (!layer) return;
    CVazavLayer& L = *layer;
    const bool filtered = m_opt.folderID != -1;
    const bool isRoot = i == m_root;

    // A layer rendered alone shows whatever its own visibility; a folder does not.
    bool visible = (isRoot && !L.IsFolder()) || L.Visible();
    int alpha = isRoot && m_opt.forTransform ? 255 : L.Alpha();

    // The clip buffer of the layer's group; a member of no group draws nothing.
    const int groupBaseIndex = m_groups.GroupBase(i);
    CVazavLayer* groupBase = groupBaseIndex >= 0 ? m_e.LayerAt(groupBaseIndex) : nullptr;
    const bool base = m_groups.Base(i);
    bool grouped = true;
    ForDepths([&](auto& d) {
        d.clip = groupBase ? TraitsOf<decltype(d)>::ClipBuffer(*groupBase, m_slot) : nullptr;
        if (!d.clip && !base) grouped = false;
    });
    if (!grouped) return;

    // Target: the buffer of the nearest enclosing folder with one, opened on first use.
    const int f = m_e.FolderIndexThrough(i, &visible, &alpha, -1);
    CVazavLayer* folder = f >= 0 ? m_e.LayerAt(f) : nullptr;
    const bool openFolder = folder && folder->FirstFolder(m_slot);
    ForDepths([&](auto& d) {
        d.target = folder ? TraitsOf<decltype(d)>::FolderBuffer(*folder, m_slot) : d.out;
        if (openFolder && d.target) Open(d.target, d.out);
    });
    if (openFolder) folder->SetFirstFolder(false, m_slot);

    ForDepths([&](auto& d) { Settings(d, L, alpha); });

    // A base opens its group whether or not it is shown itself, so a hidden base gives
    // its members nothing to draw on.
    bool clipStart = false;
    if (base && m_groups.ClipStart(i)) {
        ForDepths([&](auto& d) {
            if (d.clip) Open(d.clip, d.out);
        });
        L.SetFirstClip(false, m_slot);
        clipStart = true;
    }

    if (filtered && !L.IsFolder())
        visible = visible && m_root >= 0 && (isRoot || m_e.BelongFolder(i, m_opt.folderID));
    bool draftOK = m_opt.showDraft || !m_groups.Draft(i);
    if (filtered && m_opt.forTransform) {
        draftOK = true;
        if (!L.TypeBitmapOrFolder()) visible = false;
    }
    if (!filtered && m_animation) visible = visible && m_e.Animation()->LayerVisible(i);
    const bool shown = visible && draftOK;

    const int route =
        m_opt.solo ? RouteTarget : MergeType(m_groups.Clipping(i), m_groups.Masking(i), clipStart);
    // A clip buffer that its base did not open in this rendering holds nothing of this
    // rendering: drawing into it or blending it could only bring back stale pixels.
    const bool groupOpen = groupBase && !groupBase->FirstClip(m_slot);
    const bool routeOpen = route == RouteTarget || route == RouteBase || groupOpen;

    int x = L.OfsX() + m_xoff;
    int y = L.OfsY() + m_yoff;
    if (L.IsText()) {
        x += L.Text().OfsX();
        y += L.Text().OfsY();
    }

    const int kind = shown ? Kind(L) : 0;
    const bool pass = (!m_opt.solo || i == m_curIndex) && (!m_opt.selectedOnly || m_e.LayerSelected(i));
    if (pass && kind != 0 && routeOpen) DrawKind(L, i, kind, route, x, y);

    if (pass && shown && routeOpen && L.Overlay().Exists())
        ForDepths([&](auto& d) { Draw(d, route, L.Overlay().Img(), m_xoff, m_yoff, nullptr); });

    if (L.IsFolder() && shown && routeOpen && !L.FirstFolder(m_slot))
        ForDepths([&](auto& d) { CloseFolder(d, route, L); });

    const int closes = m_groups.MergeClippingIndex(i);
    if (closes >= 0 && groupOpen)
        if (const CVazavLayer* closed = m_e.LayerAt(closes))
            ForDepths([&](auto& d) { CloseGroup(d, *closed); });
}

// 4: the 32-bit image (or the effect's), 5: 64-bit, 3: 16-bit, 2: 8-bit, 1: 1-bit,
// 7: vector objects; 0: nothing of its own. A 16-bit layer is an 8-bit ink layer of
// finer steps and is drawn alike, in its colour with each value as coverage.
int CBand::Kind(const CVazavLayer& layer) const
{
    int kind = 0;
    if (layer.Type32()) kind = 4;
    else if (layer.Type64()) kind = 5;
    else if (layer.Is8Bpp()) kind = 2;
    else if (layer.Is16Bpp()) kind = 3;
    else if (layer.Is1Bpp()) kind = 1;
    else if (layer.IsVector()) kind = 7;
    if (kind == 2 && layer.HalftoneType() != HalftoneNone && !m_opt.noHalftone) kind = 1;
    // No effect is computed from 16- or 64-bit pixels: those layers keep their own.
    if (layer.UseEffect() && kind != 3 && kind != 5 && kind != 0) kind = 4;
    return kind;
}

void CBand::DrawKind(CVazavLayer& L, int i, int kind, int route, int x, int y)
{
    BuildMasks(i, L, x - m_xoff, y - m_yoff);
    const CBltRectMask* masks = Masks();
    switch (kind) {
    case 4:
        if (L.IsText() && m_opt.hideText) return;
        ForDepths([&](auto& d) { Draw(d, route, Img32View(L), x, y, masks); });
        break;
    case 5: ForDepths([&](auto& d) { Draw(d, route, L.Img64(), x, y, masks); }); break;
    case 3: ForDepths([&](auto& d) { Draw(d, route, L.Img16(), x, y, masks); }); break;
    case 2: ForDepths([&](auto& d) { Draw(d, route, L.Img8(), x, y, masks); }); break;
    case 1: ForDepths([&](auto& d) { Draw(d, route, L.Img1(), x, y, masks); }); break;
    case 7: {
        const int w = m_d64.out ? m_d64.out->Width() : m_d32.out->Width();
        const int h = m_d64.out ? m_d64.out->Height() : m_d32.out->Height();
        if (!m_vector.Resize(w, h)) return;
        m_vector.Clear();
        RasterVectorObjects(L, m_vector, m_opt, m_xoff, m_yoff, m_slot);
        // The band-sized image sits at the band's canvas position.
        BuildMasks(i, L, -m_xoff, -m_yoff);
        const CBltRectMask* bandMasks = Masks();
        ForDepths([&](auto& d) { Draw(d, route, m_vector, 0, 0, bandMasks); });
        break;
    }
    default: break;
    }
}

bool CBand::ThroughMasksLeftOut() const
{
    if (!m_opt.forTransform || !m_cur || !m_cur->IsFolder() || !m_cur->ModeThrough()) return false;
    bool layer = false, mask = false;
    m_cur->OpLinked(layer, mask);
    return layer && !mask;
}

void CBand::BuildMasks(int i, CVazavLayer& layer, int px, int py)
{
    m_masks.entries.clear();
    if (!ThroughMasksLeftOut())
        for (const CVazavLayer* through : m_e.GetThroughFolder(i, m_opt.folderID != -1))
            if (through && MergeMask(*through)) AddMask(*through->Mask(), px, py);
    if (MergeMask(layer) && !OwnMaskLeftOut(layer)) AddMask(*layer.Mask(), px, py);
}

template <class Img>
void CBand::Settings(NDepth<Img>& d, const CVazavLayer& layer, int alpha)
{
    using Traits = typename NDepth<Img>::Traits;
    auto colour = Traits::Colour(layer.Color());
    if (m_opt.ignoreColor) colour = IgnoredColor(colour);
    if (m_opt.blackInk) colour = Traits::Black();
    const TBltType types[ROUTE_COUNT] = {
        layer.MergeOp(), layer.ClipOp(),
        layer.MaskingType() == 1 ? TBltType::SubAlpha_I : TBltType::SubAlpha, TBltType::NormalDA};
    for (int r = 0; r < ROUTE_COUNT; ++r) {
        CBltInfo<typename Traits::Pixel>& info = d.route[r];
        info = CBltInfo<typename Traits::Pixel>();
        info.cacheIndex = m_slot;
        info.type = types[r];
        info.opacity = Traits::Opacity(alpha);
        if (r != RouteMask) info.color = colour;
    }
}

template <class Img, class Src>
void CBand::Draw(NDepth<Img>& d, int route, Src& src, int x, int y, const CBltRectMask* masks)
{
    Img* dst = d.Destination(route);
    if (!dst) return;
    BltRect(&d.route[route], *dst, x, y, src, 0, 0, src.Width(), src.Height(), masks);
}

// The folder's buffer is the source; with the folder's own mask in force it is first
// copied into a tiled image, which sits at the band's canvas position.
template <class Img>
void CBand::CloseFolder(NDepth<Img>& d, int route, CVazavLayer& folder)
{
    Img* buffer = NDepth<Img>::Traits::FolderBuffer(folder, m_slot);
    if (!buffer) return;
    // No through folder's mask is in a folder's list, only its own.
    if (!MergeMask(folder) || OwnMaskLeftOut(folder)) {
        Draw(d, route, *buffer, 0, 0, nullptr);
        return;
    }
    if (!d.maskedFolder.Copy(buffer)) return;
    m_masks.entries.clear();
    AddMask(*folder.Mask(), -m_xoff, -m_yoff);
    Draw(d, route, d.maskedFolder, 0, 0, &m_masks);
}

template <class Img>
void CBand::CloseGroup(NDepth<Img>& d, const CVazavLayer& base)
{
    if (!d.clip || !d.target) return;
    CBltInfo<typename NDepth<Img>::Pixel> info;
    info.cacheIndex = m_slot;
    info.type = base.MergeOp();
    d.target->Blt(&info, 0, 0, d.clip);
}

void CBand::DrawOverlays()
{
    const CVazavEngineOverlay* overlays = m_e.Overlay();
    if (!overlays) return;
    for (int k = 0; k < overlays->OverlayNum(); ++k) {
        COverlayImage* overlay = overlays->Overlay(k);
        if (!overlay) continue;
        ForDepths([&](auto& d) {
            CBltInfo<typename TraitsOf<decltype(d)>::Pixel> info;
            info.cacheIndex = m_slot;
            info.type = TBltType::NormalDA;
            BltRect(&info, *d.out, overlay->OfsX() + m_xoff, overlay->OfsY() + m_yoff, overlay->Img(),
                    0, 0, overlay->Img().Width(), overlay->Img().Height());
        });
    }
}

} // namespace

void CVazavEngineRaster::RasterizeSlice(CImage32* out32, CImage64* out64, const CRasterizeOption* opt,
                                        int band, int xoff, int slot) const
{
    if (!m_engine || (!out32 && !out64)) return;
    const CRasterizeOption defaults;
    const CRasterizeOption& o = opt ? *opt : defaults;
    const int h = out64 ? out64->Height() : out32->Height();
    const int64_t yoff = -int64_t(band) * h;
    if (slot < -1 || slot >= CVazavLayer::RENDER_SLOTS || yoff < INT_MIN / 2 || yoff > INT_MAX / 2) {
        if (out32) out32->Fill(o.bgColor);
        if (out64) out64->Fill(Bpp64(o.bgColor));
        return;
    }
    CBand(*m_engine, o, out32, out64, xoff, int(yoff), slot).Run();
}

} // namespace zelk
