// Merging a layer into the layer directly below it.
//
// The upper layer U is converted to the lower layer B's kind and its pixels are
// blended into B's image with the blit kernels, as the compositor would lay them
// on B: onto a colour layer with U's merge type (its clip type when U clips onto
// B, SubAlpha / SubAlpha_I when U masks) at U's opacity, its enabled layer mask
// lowering it, its materials laid over it and its effect shown; onto an ink layer
// its density blended as ink. B keeps all its own settings.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/layer_convert_pixels.h"
#include "_vazav/document/layer_tree.h"
#include "zelk/core/vazav.h"
#include "zelk/blend/blt_rect.h"

namespace zelk {

namespace {

// The compositor shows a layer's effect result instead of its pixels for every
// kind but the 16- and 64-bit ones.
bool EffectShown(const CVazavLayer& layer)
{
    return layer.UseEffect() && !layer.Is16Bpp() && !layer.Is64Bpp() && layer.TypeBitmap();
}

// U's enabled mask, as the compositor lowers U's pixels with it.
CBltRectMask OwnMask(const CVazavLayer& u)
{
    CBltRectMask masks;
    if (u.MergeMask()) masks.Add(&u.Mask()->Img(), u.OfsX() - u.Mask()->OfsX(), u.OfsY() - u.Mask()->OfsY());
    return masks;
}

// src with U's materials laid over it (they cover the canvas from its origin), in
// scratch unless it is there already; src itself without materials. Null when
// memory ran out.
template <class Img>
CImageTile<Img>* WithMaterials(CVazavLayer& u, CImageTile<Img>& src, CImageTile<Img>& scratch)
{
    if (!u.Overlay().Exists()) return &src;
    if (&src != &scratch && !scratch.Copy(src)) return nullptr;
    CBltInfo<typename Img::PixelType> info;
    info.type = TBltType::NormalDA;
    CImageTile<CImage32>& materials = u.Overlay().Img();
    BltRect(&info, scratch, -u.OfsX(), -u.OfsY(), materials, 0, 0, materials.Width(), materials.Height());
    return &scratch;
}

// U's pixels as they are blended onto a colour layer.
CImageTile<CImage32>* ColourSource(CVazavEngine& e, CVazavLayer& u, const CVazavLayer& b,
                                   CImageTile<CImage32>& scratch)
{
    if (!u.Is32Bpp() && !e.ConvertLayerTo32bpp(&u, nullptr)) return nullptr;
    // A lower layer with an effect of its own makes one from the merged pixels.
    CImageTile<CImage32>& src = u.UseEffect() && !b.UseEffect() ? u.Effect().Result() : u.Img32();
    return WithMaterials(u, src, scratch);
}

CImageTile<CImage64>* ColourSource(CVazavEngine& e, CVazavLayer& u, const CVazavLayer&,
                                   CImageTile<CImage64>& scratch)
{
    if ((u.IsText() || u.IsVector()) && !e.ConvertLayerTo32bpp(&u, nullptr)) return nullptr;
    if (EffectShown(u)) {
        // The effect is drawn in 32 bits; its result is widened.
        CImageTile<CImage32>& result = u.Effect().Result();
        if (!scratch.Resize(result.Width(), result.Height()) ||
            !convert::ConvertPixels(scratch, result, convert::NColour32To64{}, nullptr))
            return nullptr;
        return WithMaterials(u, scratch, scratch);
    }
    if (!u.Is64Bpp() && !e.ConvertLayerTo64bpp(&u, nullptr)) return nullptr;
    return WithMaterials(u, u.Img64(), scratch);
}

// Every tile of dst that src's coloured cells fall on, src placed at (dx, dy) (with
// everywhere, every tile under src's whole area: a blend that changes dst where src
// is empty), made before anything is drawn. The blend makes an absent tile it
// changes as it goes and leaves its rows out when memory runs out, and the upper
// layer goes with the merge: its pixels there would be lost. Throws std::bad_alloc,
// dst's pixels unchanged, when memory runs out.
template <class Dst, class Src>
void MakeTilesUnder(Dst& dst, int dx, int dy, const Src& src, bool everywhere)
{
    if (everywhere) {
        dst.TilesNeeded(NRECT(dx, dy, src.Width(), src.Height()));
        return;
    }
    for (const NPOS& p : src.ColoredTilePos())
        dst.TilesNeeded(NRECT(dx + p.x * Src::TILE, dy + p.y * Src::TILE, Src::TILE, Src::TILE));
}

template <class P>
struct NColour;
template <>
struct NColour<TBpp32> {
    using Tile = CImageTile<CImage32>;
    static Tile& Image(CVazavLayer& l) { return l.Img32(); }
};
template <>
struct NColour<TBpp64> {
    using Tile = CImageTile<CImage64>;
    static Tile& Image(CVazavLayer& l) { return l.Img64(); }
};

template <class P>
bool MergeColour(CVazavEngine& e, CVazavLayer& u, CVazavLayer& b, int dx, int dy, bool clipOnto)
{
    typename NColour<P>::Tile scratch;
    typename NColour<P>::Tile* src = ColourSource(e, u, b, scratch);
    if (!src) return false;
    CBltInfo<P> info;
    info.type = clipOnto ? u.ClipOp() : u.MergeOp();
    if (u.Masking()) info.type = u.MaskingType() == 0 ? TBltType::SubAlpha : TBltType::SubAlpha_I;
    info.opacity = typename CBltInfo<P>::TOpacity(sizeof(P) == 8 ? u.Alpha16() : u.Alpha());
    info.gamma = CVazav::BlendGamma() ? 1 : 0;
    const CBltRectMask masks = OwnMask(u);
    MakeTilesUnder(NColour<P>::Image(b), dx, dy, *src, info.type == TBltType::SubAlpha_I);
    BltRect(&info, NColour<P>::Image(b), dx, dy, *src, 0, 0, src->Width(), src->Height(), &masks);
    return true;
}

// A density scaled by an opacity: the 16-bit Normal kernel blends its source at
// full opacity.
struct NScaleInk16 : convert::NPlainRule {
    uint64_t opacity;
    TBpp16 operator()(TBpp16 s, int, int) const { return TBpp16{uint16_t(D16(s.v * opacity))}; }
};

// The ink depths: U's density (converted keeping its tone) blended in as ink at
// U's opacity, a 1-bit U or'ed in. Prepare readies U's converted image.
struct NInkNoPrepare {
    static void Prepare(CVazavLayer&) {}
};
struct NInk1 : NInkNoPrepare {
    using Img = CImage1;
    static CImageTile<Img>& Image(CVazavLayer& l) { return l.Img1(); }
    static bool Convert(CVazavEngine& e, CVazavLayer& u)
    {
        return u.Is1Bpp() || e.ConvertLayerTo1bpp(&u, nullptr);
    }
    static CBltInfo<TBpp1> Record(CVazavLayer&)
    {
        CBltInfo<TBpp1> info;
        info.type = TBltType::Or;
        return info;
    }
};
struct NInk8 : NInkNoPrepare {
    using Img = CImage8;
    static CImageTile<Img>& Image(CVazavLayer& l) { return l.Img8(); }
    static bool Convert(CVazavEngine& e, CVazavLayer& u)
    {
        return u.Is8Bpp() || e.ConvertLayerTo8bpp(&u, true, nullptr);
    }
    static CBltInfo<TBpp8> Record(CVazavLayer& u)
    {
        CBltInfo<TBpp8> info;
        info.type = TBltType::Normal;
        info.opacity = u.Alpha();
        info.color = TBpp8{255};
        return info;
    }
};
struct NInk16 {
    using Img = CImage16;
    static CImageTile<Img>& Image(CVazavLayer& l) { return l.Img16(); }
    static bool Convert(CVazavEngine& e, CVazavLayer& u)
    {
        return u.Is16Bpp() || e.ConvertLayerTo16bpp(&u, true, nullptr);
    }
    // U goes with the merge: its values take the opacity themselves.
    static void Prepare(CVazavLayer& u)
    {
        if (u.Alpha() == 255) return;
        convert::ConvertPixels(u.Img16(), u.Img16(), NScaleInk16{{}, uint64_t(u.Alpha16())}, nullptr);
    }
    static CBltInfo<TBpp16> Record(CVazavLayer&)
    {
        CBltInfo<TBpp16> info;
        info.type = TBltType::Normal;
        info.color = TBpp16{65535};
        return info;
    }
};

template <class Ink>
bool MergeInk(CVazavEngine& e, CVazavLayer& u, CVazavLayer& b, int dx, int dy)
{
    if (!Ink::Convert(e, u)) return false;
    CImageTile<typename Ink::Img>& src = Ink::Image(u);
    MakeTilesUnder(Ink::Image(b), dx, dy, src, false);
    Ink::Prepare(u);
    CBltInfo<typename CImageTile<typename Ink::Img>::PixelType> info = Ink::Record(u);
    const CBltRectMask masks = OwnMask(u);
    BltRect(&info, Ink::Image(b), dx, dy, src, 0, 0, src.Width(), src.Height(), &masks);
    return true;
}

// The pairs with a pixel rule: a raster lower layer, and an upper layer that is
// one or renders into one.
bool HasPixelRule(const CVazavLayer& u, const CVazavLayer& b)
{
    return b.TypeBitmap() && (u.TypeBitmap() || u.IsText() || u.IsVector());
}

// The layer at index and every folder around it.
} // namespace

bool CVazavEngine::CanMergeDownLayer() const
{
    const int current = ActiveIndex();
    if (LayerNum() == 0 || current < 1) return false;
    const CVazavLayer* u = LayerAt(current);
    const CVazavLayer* b = LayerAt(current - 1);
    if (!u || !b || !u->Visible() || u->ParentID() != b->ParentID()) return false;
    if (u->Locked() || b->Locked() || u->IsFolder() || b->IsFolder()) return false;
    if (!HasPixelRule(*u, *b)) return false;
    if (b->TypeARGB()) return true;
    // Ink is blended as ink: it knows neither other modes nor clipping groups.
    return u->Mode() == b->Mode() && !u->ClippingOrMasking();
}

bool CVazavEngine::MergeDownLayer(int index)
{
    CVazavLayer* u = LayerAt(index);
    CVazavLayer* b = LayerAt(index - 1);
    if (index < 1 || !u || !b || !u->Visible() || !HasPixelRule(*u, *b)) return false;
    const int dx = u->OfsX() - b->OfsX();
    const int dy = u->OfsY() - b->OfsY();
    const bool clipOnto = u->Clipping() && !b->Clipping();
    bool merged = false;
    switch (b->Type()) {
    case Layer64Bpp: merged = MergeColour<TBpp64>(*this, *u, *b, dx, dy, clipOnto); break;
    case Layer32Bpp: merged = MergeColour<TBpp32>(*this, *u, *b, dx, dy, clipOnto); break;
    case Layer16Bpp: merged = MergeInk<NInk16>(*this, *u, *b, dx, dy); break;
    case Layer8Bpp: merged = MergeInk<NInk8>(*this, *u, *b, dx, dy); break;
    case Layer1Bpp: merged = MergeInk<NInk1>(*this, *u, *b, dx, dy); break;
    default: break;
    }
    // Without the blend the upper layer stays, converted at most.
    if (!merged) return false;
    b->OnUpdate(true);
    SetLayerEdit(LayerAt(index - 1));
    m_layers.erase(index);
    if (LayerNum() > 0) SetActive(index - 1);
    Edit();
    return true;
}

bool CVazavEngine::MergeDownLayer() { return MergeDownLayer(LayerNum() > 0 ? ActiveIndex() : -1); }

} // namespace zelk
