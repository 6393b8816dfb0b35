// The compositor: one band of the composite, the layer walk (layer_walk.h) deciding
// each layer's full-resolution pixels at the band's offset into a 32- and/or 64-bit
// output, and the band plan (band_plan.h) drawing them a strip of rows at a time.
// The base opens its group at its own opacity; the group closes at full opacity.
#include "_vazav/document/band_plan.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_overlay.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/layer_walk.h"
#include "_vazav/layer/layer_mask.h"
#include "zelk/blend/blt_rect.h"

#include <climits>
#include <cstdint>
#include <type_traits>

namespace zelk {

namespace {

// Maps an image class to its pixel type, its per-slot layer buffers and its conversions of colour
// and opacity, so the drawing code below is written once for both depths. The primary template has
// no body: any other image class fails to compile.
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
    // Multiplying by 257 spreads 0..255 over the full 16-bit range: 255 becomes 65535 and 128
    // becomes 32896 (0x8080).
    static uint16_t Opacity(int a) { return uint16_t(a * 257); }
};

// One output depth of a band: the output, the target and clip buffer of the layer
// being drawn, its blit setting per route, and the band's drawing so far.
template <class Img>
struct NDepth {
    using Traits = NDepthTraits<Img>;
    using Pixel = typename Traits::Pixel;

    // Null when the caller asked for no output of this depth; ForDepths then passes the depth
    // over, so the code it calls may dereference out.
    Img* out = nullptr;
    // Where unclipped drawing goes: the buffer of the enclosing folder, or out itself at the top
    // level.
    Img* target = nullptr;
    Img* clip = nullptr;
    CBltInfo<Pixel> route[LAYER_ROUTES];
    // Blits are recorded here and carried out by Flush at the latest, so a source image has to
    // keep its pixels until then.
    CBandPlan<Pixel> plan;

    Img* Destination(TLayerRoute r) const { return r == TLayerRoute::Target ? target : clip; }
};

template <class D>
using TraitsOf = typename std::remove_reference_t<D>::Traits;

// The document compositor's sink: full-resolution pixels at the band's offset, into
// a 32- and/or 64-bit output.
class CBand final : public CLayerWalkSink {
public:
    // Holds opt by reference, so the options must outlive the band. A folderID that no layer has
    // gives whatever FindLayerIndexByID returns for it; Shown treats a negative index as a filter
    // that matches nothing.
    CBand(CVazavEngine& engine, const CRasterizeOption& opt, CImage32* out32, CImage64* out64,
          int xoff, int yoff, int slot)
        : m_e(engine), m_opt(opt), m_xoff(xoff), m_yoff(yoff), m_slot(slot),
          m_root(opt.folderID != -1 ? engine.FindLayerIndexByID(opt.folderID) : -1)
    {
        m_d32.out = out32;
        m_d64.out = out64;
        m_cur = engine.LayerNum() > 0 ? engine.ActiveLayer() : nullptr;
    }

    // The order matters: the background lies under the layers, the overlays over them, and the
    // plan is flushed before colour management because TransformAuto works on the finished pixels
    // of out32. A 64-bit output gets no colour transform here.
    void Run()
    {
        ForDepths([&](auto& d) { d.plan.Fill(*d.out, TraitsOf<decltype(d)>::Colour(m_opt.bgColor)); });
        CLayerWalk(m_e, Params(), *this).Run();
        DrawOverlays();
        ForDepths([](auto& d) { d.plan.Flush(); });
        if (m_opt.applyCMS && m_d32.out && m_e.CMS()) m_e.CMS()->TransformAuto(m_d32.out);
    }

private:
    // Calls f for each depth that has an output. The lambdas take auto&, since the two depths are
    // different types.
    template <class F>
    void ForDepths(F&& f)
    {
        if (m_d32.out) f(m_d32);
        if (m_d64.out) f(m_d64);
    }

    bool Filtered() const { return m_opt.folderID != -1; }
    NLayerWalkParams Params() const
    {
        NLayerWalkParams p;
        p.slot = m_slot;
        p.asBase = m_root;
        p.solo = m_opt.solo;
        p.selectedOnly = m_opt.selectedOnly;
        // With a folder filter the walk runs without animation handling, and drafts are also let
        // in when the rendering is for a transform.
        p.animation = !Filtered();
        p.drafts = m_opt.showDraft || (Filtered() && m_opt.forTransform);
        p.screens = !m_opt.noHalftone;
        p.throughMasks = !ThroughMasksLeftOut();
        p.through = Filtered() ? TThroughList::Direct : TThroughList::All;
        return p;
    }

    // A layer rendered alone shows whatever its own visibility; a folder does not.
    void Seed(NLayerStep& s) override
    {
        const bool isRoot = s.index == m_root;
        s.visible = (isRoot && !s.L().IsFolder()) || s.L().Visible();
        // The root of a transform rendering is taken at 255, so its own opacity is not baked into
        // the pixels; layers inside it keep theirs.
        s.alpha = isRoot && m_opt.forTransform ? 255 : s.L().Alpha();
    }
    // Fetches the clip buffer of the group's base for each depth in use. A clipped layer without a
    // buffer in even one depth reports false for both; a base reports true regardless, as it can
    // do without the group.
    bool Group(const NLayerStep& s) override
    {
        bool grouped = true;
        ForDepths([&](auto& d) {
            d.clip = s.groupBase ? TraitsOf<decltype(d)>::ClipBuffer(*s.groupBase, m_slot) : nullptr;
            if (!d.clip && !s.base) grouped = false;
        });
        return grouped;
    }
    bool Target(const NLayerStep& s) override
    {
        ForDepths([&](auto& d) {
            d.target = s.folder ? TraitsOf<decltype(d)>::FolderBuffer(*s.folder, m_slot) : d.out;
            if (s.openFolder) d.plan.Open(d.target, *d.out);
        });
        return true;
    }
    void OpenGroup(const NLayerStep&) override
    {
        ForDepths([&](auto& d) { d.plan.Open(d.clip, *d.out); });
    }
    // The folder filter tests only layers that are not folders: those must be the root or belong
    // to it. Folders keep the visibility passed in, since what they contain is filtered on its
    // own. If the root was not found, no ordinary layer shows.
    bool Shown(const NLayerStep& s, bool visible) const override
    {
        if (Filtered() && !s.L().IsFolder())
            visible = visible && m_root >= 0 && (s.index == m_root || m_e.BelongFolder(s.index, m_opt.folderID));
        if (Filtered() && m_opt.forTransform && !s.L().TypeBitmapOrFolder()) visible = false;
        return visible;
    }
    void Prepare(const NLayerStep& s) override
    {
        // The opacity comes from the step, not from the layer, so the 255 that Seed may have put
        // there reaches the blit settings.
        ForDepths([&](auto& d) { Settings(d, s.L(), s.alpha); });
    }
    // True only for the active layer itself, when it is a folder that is not in through mode and
    // the rendering is for a transform.
    bool OwnMaskLeftOut(const NLayerStep& s) const override
    {
        return m_opt.forTransform && m_cur && m_cur->IsFolder() && !m_cur->ModeThrough() &&
               s.L().ID() == m_cur->ID();
    }
    void DrawImage(const NLayerStep& s) override;
    void DrawMaterial(const NLayerStep& s) override
    {
        ForDepths([&](auto& d) { Draw(d, s.route, s.L().Overlay().Img(), m_xoff, m_yoff, nullptr); });
    }
    void CloseFolder(const NLayerStep& s) override
    {
        ForDepths([&](auto& d) { CloseFolder(d, s); });
    }
    void CloseGroup(const NLayerStep&, CVazavLayer& base) override
    {
        ForDepths([&](auto& d) { CloseGroup(d, base); });
    }
    // Canvas to band coordinates: with a yoff of -512, canvas row 600 is band row 88.
    int PlaceX(int x) const override { return x + m_xoff; }
    int PlaceY(int y) const override { return y + m_yoff; }
    const CImageTile<CImage16>* ThroughMask(CVazavLayer& folder, int&, int&) override
    {
        return &folder.Mask()->Img();
    }
    const CImageTile<CImage16>* OwnMask(const NLayerStep& s) override { return &s.L().Mask()->Img(); }

    // Refills the one shared mask list, so the returned pointer describes this step only until the
    // next call. Null stands for no masks at all.
    const CBltRectMask* Masks(const NLayerStep& s, int sx, int sy)
    {
        Walk().Masks(s, m_masks, sx, sy);
        return m_masks.Empty() ? nullptr : &m_masks;
    }
    bool ThroughMasksLeftOut() const;

    template <class Img>
    void Settings(NDepth<Img>& d, const CVazavLayer& layer, int alpha);
    template <class Img, class Src>
    void Draw(NDepth<Img>& d, TLayerRoute route, Src& src, int x, int y, const CBltRectMask* masks);
    template <class Img>
    void CloseFolder(NDepth<Img>& d, const NLayerStep& s);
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
    const CVazavLayer* m_cur = nullptr;
    NDepth<CImage32> m_d32;
    NDepth<CImage64> m_d64;
    CBltRectMask m_masks;
    // The band's rendering of a vector layer.
    CImageTile<CImage32> m_vector;
};

// Picks the source image by the step's draw kind. The mask list is built once per layer and serves
// both depths, which share the same band position.
void CBand::DrawImage(const NLayerStep& s)
{
    CVazavLayer& L = s.L();
    const int x = PlaceX(s.x), y = PlaceY(s.y);
    auto draw = [&](auto& src) {
        const CBltRectMask* masks = Masks(s, x, y);
        ForDepths([&](auto& d) { Draw(d, s.route, src, x, y, masks); });
    };
    switch (s.draw) {
    case TLayerDraw::Bit32:
        if (!L.IsText() || !m_opt.hideText) draw(*L.Img32View(0));
        break;
    case TLayerDraw::Bit64: draw(L.Img64()); break;
    case TLayerDraw::Bit16: draw(L.Img16()); break;
    case TLayerDraw::Bit8: draw(L.Img8()); break;
    case TLayerDraw::Bit1: draw(L.Img1()); break;
    case TLayerDraw::Vector: {
        const int w = m_d64.out ? m_d64.out->Width() : m_d32.out->Width();
        const int h = m_d64.out ? m_d64.out->Height() : m_d32.out->Height();
        // The band's one vector image is drawn into anew: what was recorded from it is drawn first.
        ForDepths([](auto& d) { d.plan.Flush(); });
        // If the image cannot be sized, only this layer is left out; the walk goes on with the
        // next one.
        if (!m_vector.Resize(w, h)) return;
        // The image is reused between vector layers, so the previous one's strokes have to go
        // first.
        m_vector.Clear();
        RasterVectorObjects(L, m_vector, m_opt, m_xoff, m_yoff, m_slot);
        // The band-sized image sits at the band's canvas position.
        const CBltRectMask* masks = Masks(s, 0, 0);
        ForDepths([&](auto& d) { Draw(d, s.route, m_vector, 0, 0, masks); });
        break;
    }
    case TLayerDraw::None: break;
    }
}

// Leaves out the masks of through folders when the active layer is a through folder and OpLinked
// reports its layer without its mask. With both reported, or only the mask, they stay in.
bool CBand::ThroughMasksLeftOut() const
{
    if (!m_opt.forTransform || !m_cur || !m_cur->IsFolder() || !m_cur->ModeThrough()) return false;
    bool layer = false, mask = false;
    m_cur->OpLinked(layer, mask);
    return layer && !mask;
}

template <class Img>
void CBand::Settings(NDepth<Img>& d, const CVazavLayer& layer, int alpha)
{
    using Traits = typename NDepth<Img>::Traits;
    auto colour = Traits::Colour(layer.Color());
    if (m_opt.ignoreColor) colour = IgnoredColor(colour);
    // Set last, so blackInk wins when ignoreColor is on as well.
    if (m_opt.blackInk) colour = Traits::Black();
    NRouteBlit r;
    r.slot = m_slot;
    r.alpha = alpha;
    r.maskAlpha = alpha;
    r.maskColour = false;
    RouteBlits(d.route, layer, colour, r, [](int a) { return Traits::Opacity(a); });
}

template <class Img, class Src>
void CBand::Draw(NDepth<Img>& d, TLayerRoute route, Src& src, int x, int y, const CBltRectMask* masks)
{
    Img* dst = d.Destination(route);
    // A layer routed to the clip buffer has no destination when its group has none, and is then
    // not drawn in this depth.
    if (!dst) return;
    d.plan.Blit(d.route[int(route)], *dst, x, y, src, masks);
}

// The folder's buffer is the source, at the band's canvas position.
template <class Img>
void CBand::CloseFolder(NDepth<Img>& d, const NLayerStep& s)
{
    Img* buffer = NDepth<Img>::Traits::FolderBuffer(s.L(), m_slot);
    if (!buffer) return;
    // No through folder's mask is in a folder's list, only its own.
    if (!s.ownMask) {
        Draw(d, s.route, *buffer, 0, 0, nullptr);
        return;
    }
    Img* dst = d.Destination(s.route);
    if (!dst) return;
    // The list still holds the masks of the layer drawn before; only the folder's own mask may
    // apply to its buffer.
    m_masks.entries.clear();
    AddOwnMask(m_masks, OwnMask(s), s, 0, 0);
    d.plan.BlitMasked(d.route[int(s.route)], *dst, *buffer, m_masks);
}

template <class Img>
void CBand::CloseGroup(NDepth<Img>& d, const CVazavLayer& base)
{
    // Needs both ends: the clip buffer holds the group's pixels, and the base's merge operation
    // lays them over the target.
    if (!d.clip || !d.target) return;
    CBltInfo<typename NDepth<Img>::Pixel> info;
    info.cacheIndex = m_slot;
    info.type = base.MergeOp();
    d.plan.Blit(info, *d.target, 0, 0, *d.clip, nullptr);
}

// Records the overlays in the same plan as the layers, straight onto out, so they follow
// everything the walk drew. An overlay at canvas row 600 in a band with yoff -512 starts at band
// row 88.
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
            d.plan.Blit(info, *d.out, overlay->OfsX() + m_xoff, overlay->OfsY() + m_yoff, overlay->Img(),
                        nullptr);
        });
    }
}

} // namespace

// Renders band number band, counted in heights of the output: with 256 rows, band 3 has a yoff of
// -768 and begins at canvas row 768. When both outputs are given, the 64-bit one sets the height.
void CVazavEngineRaster::RasterizeSlice(CImage32* out32, CImage64* out64, const CRasterizeOption* opt,
                                        int band, int xoff, int slot) const
{
    if (!m_engine || (!out32 && !out64)) return;
    const CRasterizeOption defaults;
    const CRasterizeOption& o = opt ? *opt : defaults;
    const int h = out64 ? out64->Height() : out32->Height();
    // Multiplied in 64 bits, because band times height can exceed an int.
    const int64_t yoff = -int64_t(band) * h;
    // Half the int range leaves room for adding layer positions to the offset. A slot or band out
    // of range still gives a defined result, the plain background colour.
    if (slot < -1 || slot >= CVazavLayer::RENDER_SLOTS || yoff < INT_MIN / 2 || yoff > INT_MAX / 2) {
        if (out32) out32->Fill(o.bgColor);
        if (out64) out64->Fill(Bpp64(o.bgColor));
        return;
    }
    CBand(*m_engine, o, out32, out64, xoff, int(yoff), slot).Run();
}

} // namespace zelk
