// The unified brush's blit: its up to three unified strokes, each drawn into buffers
// of its own, are combined with the layer inside one changed rectangle. One stroke
// goes straight onto the restored layer with the brush's blend mode and opacity;
// several are first combined in the composite buffer of the depth by their own blend
// modes and merges at full opacity, and the composite then goes onto the layer
// (above it, or under the stroke-start pixels for the below order). A brush that
// paints on the layer itself writes its working copy back instead.
//
// One template serves the three target depths; the depth decides the buffers, the
// opacity scale, the colours and the erasing blit types.
#include "_vazav/brush/brush_blit_steps.h"

#include <type_traits>

namespace zelk {

using namespace brush_blit_detail;

namespace {

template <class L>
struct NDepth;

// The layer mask being edited: densities only. Its kernels know no blend modes, so
// a blend mode draws as Normal there; Copy would overwrite the mask.
template <>
struct NDepth<CImage16> {
    static constexpr bool MONO = true;
    static constexpr TBltType MASK = TBltType::Sub;
    static constexpr TBltType STENCIL = TBltType::Sub_I;
    static constexpr TBltType ERASE = TBltType::Sub;
    static CImageTile<CImage16>* Layer(CVazavBrushBuffer& b) { return b.m_layer16; }
    static CImageTile<CImage16>* Copy(CVazavBrushBuffer& b) { return b.m_copy16; }
    static CImageTile<CImage16>* Composite(CVazavBrushBuffer& b) { return b.m_extra16; }
    static uint16_t Opacity(const CBrushInfo* brush) { return uint16_t(brush->Opacity16()); }
    static TBltType Draw(TBltType t)
    {
        return t == TBltType::Sub || t == TBltType::Sub_I || t == TBltType::SubAlpha2 ? t : TBltType::Normal;
    }
    static TBpp16 Fore(const CVazavBrushUpdateInfo* info) { return TBpp16{uint16_t(info->ColorFore16())}; }
    static TBpp16 Back(const CVazavBrushUpdateInfo* info) { return TBpp16{uint16_t(info->ColorBG16())}; }
    static TBpp16 Own(const CBrushUnifiedStroke&) { return TBpp16{65535}; }
    static bool Seed(CVazavBrush&, const NRECT*) { return false; }
};

// The colour targets: alpha is what merges and erasers take away.
struct NColourDepth {
    static constexpr bool MONO = false;
    static constexpr TBltType MASK = TBltType::SubAlpha2;
    static constexpr TBltType STENCIL = TBltType::SubAlpha2_I;
    static constexpr TBltType ERASE = TBltType::SubAlpha2;
    static TBltType Draw(TBltType t) { return t; }
};

template <>
struct NDepth<CImage32> : NColourDepth {
    static CImageTile<CImage32>* Layer(CVazavBrushBuffer& b) { return b.m_layer32; }
    static CImageTile<CImage32>* Copy(CVazavBrushBuffer& b) { return b.m_copy32; }
    static CImageTile<CImage32>* Composite(CVazavBrushBuffer& b) { return b.m_extra32; }
    static uint8_t Opacity(const CBrushInfo* brush) { return uint8_t(brush->Opacity8()); }
    static TBpp32 Fore(const CVazavBrushUpdateInfo* info) { return info->m_color; }
    static TBpp32 Back(const CVazavBrushUpdateInfo* info) { return info->m_colorBG; }
    static TBpp32 Own(const CBrushUnifiedStroke& s) { return s.m_colorSpec; }
    static bool Seed(CVazavBrush& engine, const NRECT* r) { return AddDirtyDensity32U(engine, r, 0); }
};

template <>
struct NDepth<CImage64> : NColourDepth {
    static CImageTile<CImage64>* Layer(CVazavBrushBuffer& b) { return b.m_layer64; }
    static CImageTile<CImage64>* Copy(CVazavBrushBuffer& b) { return b.m_copy64; }
    static CImageTile<CImage64>* Composite(CVazavBrushBuffer& b) { return b.m_extra64; }
    static uint16_t Opacity(const CBrushInfo* brush) { return uint16_t(brush->Opacity16()); }
    static TBpp64 Fore(const CVazavBrushUpdateInfo* info) { return info->ColorFore64(); }
    static TBpp64 Back(const CVazavBrushUpdateInfo* info) { return info->ColorBG64(); }
    static TBpp64 Own(const CBrushUnifiedStroke& s) { return Bpp64(s.m_colorSpec); }
    static bool Seed(CVazavBrush& engine, const NRECT* r) { return AddDirtyDensity64U(engine, r, 0); }
};

// Every pixel of r becomes 0.
template <class T>
void FillZero(CImageTile<T>& image, const NRECT& r)
{
    CBltInfo<typename T::PixelType> info = Info<typename T::PixelType>(TBltType::Copy);
    info.color = typename T::PixelType{};
    image.Fill(&info, r.x, r.y, r.width, r.height);
}

// The same area with the buffers' own origin as the destination position: the blits
// into a composite, which is canvas-sized like the stroke buffers.
NBlitArea AtOrigin(const NBlitArea& a)
{
    NBlitArea o = a;
    o.dx = 0;
    o.dy = 0;
    return o;
}

// The blit type a unified stroke merges with inside a composite of the depth.
template <class L>
TBltType MergeType(const CBrushUnifiedStroke& s, TBltType type, bool first)
{
    using D = NDepth<L>;
    if (first) return type;
    if (s.MergeMask()) type = D::MASK;
    if (s.MergeStencil()) type = D::STENCIL;
    return type;
}

// Several unified strokes erasing through the document: their densities combined by
// their merges into the 16-bit composite, which then erases every eligible layer as
// one stroke's density does.
void EraseThroughComposite(CVazavBrush& engine, const CBrushInfo* brush, const NBlitArea& a)
{
    CVazavBrushBuffer& b = engine.Buffer();
    if (!b.m_extra16) return;
    FillZero(*b.m_extra16, a.source);
    bool first = true;
    for (int n = 0; n < CBrushUnified::STROKE_COUNT; ++n) {
        const CBrushUnifiedStroke& s = brush->m_unified.Stroke(n);
        if (!s.Enabled()) continue;
        CBltInfo<TBpp16> info = Info<TBpp16>(MergeType<CImage16>(s, TBltType::Normal, first));
        info.color = TBpp16{65535};
        Tiled(TRun::Parallel, info, b.m_extra16, AtOrigin(a), b.m_density16[n]);
        first = false;
    }
    NRECT source = a.source;
    UpdateBlt_EraseThrough(engine, brush, &source, b.m_extra16, nullptr);
}

// The working copy of a layer-destination brush (unified colour 0) back onto the
// layer, directly or mixed with the stroke-start copy at the brush opacity through
// unified colour 1. Nothing when the working copy is not seeded: it would replace
// the layer with empty pixels.
template <class L>
void WriteBack(CVazavBrush& engine, const CBrushInfo* brush, const NBlitArea& a)
{
    using D = NDepth<L>;
    using P = typename L::PixelType;
    CVazavBrushBuffer& b = engine.Buffer();
    NRECT source = a.source;
    if (!D::Seed(engine, &source)) return;
    CImageTile<L>* layer = D::Layer(b);
    CImageTile<CImage64>* work = b.m_color64[0];
    const CBrushUnifiedStroke& s0 = brush->m_unified.Stroke(0);
    if (s0.MixColorBlur() || s0.MixColorSmudge() || brush->m_opacity == 1.0) {
        AnyOffset(Info<P>(TBltType::Copy), layer, a, work);
        return;
    }
    CImageTile<CImage64>* scratch = b.m_color64[1];
    CImageTile<L>* copy = D::Copy(b);
    if (!scratch || !copy || !work) return;
    const NRECT& r = a.layer;
    CBltInfo<TBpp64> c = Info<TBpp64>(TBltType::Copy);
    BltRect(&c, *scratch, a.source.x, a.source.y, *copy, r.x, r.y, r.width, r.height);
    CBltInfo<TBpp64> mix = Info<TBpp64>(TBltType::Mix);
    mix.opacity = uint16_t(brush->Opacity16());
    BltRect(&mix, *scratch, a.source.x, a.source.y, *work, a.source.x, a.source.y, r.width, r.height);
    AnyOffset(Info<P>(TBltType::Copy), layer, a, scratch);
}

template <class L>
bool Unified(CVazavBrush& engine, const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT& rect)
{
    using D = NDepth<L>;
    using P = typename L::PixelType;
    CVazavBrushBuffer& b = engine.Buffer();
    CImageTile<L>* layer = D::Layer(b);
    CImageTile<L>* copy = D::Copy(b);
    if (!layer) return false;
    const NBlitArea a = Area(engine, rect);
    const CBrushUnified& u = brush->m_unified;
    const bool tmp = engine.TmpEraser();
    const bool er = u.Eraser();
    const bool draw = !tmp && !er;
    const bool through = !draw && u.EraseThrough() && engine.Engine();
    // Single-channel targets have no colours and no pixels to mix.
    const bool monoTarget = D::MONO && !u.DestMono();
    const bool toLayer = u.DestLayer() && !monoTarget && !er;
    const bool toColour = u.DestColor() && !monoTarget && !er;
    const bool mono = u.DestMono() || monoTarget || er;
    if constexpr (!D::MONO) {
        if (toLayer) WriteBack<L>(engine, brush, a);
    }
    if (!mono && !toColour) return true;

    // Any erasing, the temporary eraser's too, erases from above: under the old
    // pixels it would paint, or leave the layer cleared.
    const bool erasing = !draw;
    const bool over = u.OrderAbove() || erasing;
    const bool under = !over;
    const int num = u.StrokeNum();
    const bool single = num == 1 && (!u.OrderBelow() || erasing);
    CImageTile<L>* composite = D::Composite(b);
    if (!single && !composite) return false;
    if (!single) FillZero(*composite, a.source);
    CImageTile<L>* target = single ? layer : composite;
    const NBlitArea at = single ? a : AtOrigin(a);

    if (over) Restore(layer, copy, a.layer);
    if (under) FillZero(*layer, a.layer);
    if (through && num > 1) {
        EraseThroughComposite(engine, brush, a);
        return true;
    }
    const bool mergeAware = under || num != 1;
    const bool eraseStrokes = !draw && single;
    bool first = true;
    for (int n = 0; n < CBrushUnified::STROKE_COUNT; ++n) {
        const CBrushUnifiedStroke& s = u.Stroke(n);
        if (!s.Enabled()) continue;
        const bool isFirst = first;
        first = false;
        if (through) {
            NRECT source = a.source;
            UpdateBlt_EraseThrough(engine, brush, &source, b.m_density16[n], nullptr);
            continue;
        }
        const bool plain = (engine.ProtectAlpha() && single) || (!isFirst && s.MergeClipping() && mergeAware);
        const TBlendMode blend = TBlendMode(single ? brush->m_blend : s.Blend());
        TBltType type = MergeType<L>(s, D::Draw(GetBltType(blend, plain)), isFirst);
        if (eraseStrokes) type = D::ERASE;
        CBltInfo<P> i = InfoGamma<P>(type);
        if (single) i.opacity = D::Opacity(brush);
        if (mono) {
            i.color = s.DrawColorSpec() ? D::Own(s) : s.DrawColorBG() ? D::Back(info) : D::Fore(info);
            Tiled(TRun::Parallel, i, target, at, b.m_density16[n]);
        } else if constexpr (!D::MONO) {
            Tiled(TRun::Parallel, i, target, at, b.m_color64[n]);
        }
    }
    if (through || single) return true;

    const TBltType blend = D::Draw(GetBltType(TBlendMode(brush->m_blend), engine.ProtectAlpha()));
    CBltInfo<P> commit = InfoGamma<P>(over && !draw ? TBltType::SubAlpha2 : blend);
    commit.opacity = D::Opacity(brush);
    Tiled(TRun::Parallel, commit, layer, a, composite);
    if (under && copy) {
        // The old pixels over the stroke; both lie in layer coordinates, so this also
        // gives them back where the layer offset keeps the composite off the layer.
        NBlitArea same = a;
        same.source = a.layer;
        same.dx = 0;
        same.dy = 0;
        Tiled(TRun::Parallel, Info<P>(TBltType::NormalDA), layer, same, copy);
    }
    return true;
}

} // namespace

bool UpdateBlt_Unified(CVazavBrush& engine, const CBrushInfo* brush, const CVazavBrushUpdateInfo* info,
                       const NRECT* rect, int depth)
{
    if (!brush || !info || !rect) return false;
    switch (depth) {
    case 5: return Unified<CImage64>(engine, brush, info, *rect);
    case 4: return Unified<CImage32>(engine, brush, info, *rect);
    case 3: return Unified<CImage16>(engine, brush, info, *rect);
    default: return false;
    }
}

} // namespace zelk
