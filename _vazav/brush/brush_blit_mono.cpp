// The blit tables of the single-channel layers: the 16-bit layer mask being edited,
// 8-bit ink densities (0 white .. 255 black) and 1-bit layers. They have no blend
// mode and no protected alpha; colours become densities through the brush record.
#include "_vazav/brush/brush_blit_steps.h"

namespace zelk {

using namespace brush_blit_detail;

namespace {

// 1-bit drawing sets the bits for a dark colour and clears them for a light one or
// under the temporary eraser.
TBltType SetClear(TBpp32 colour, bool tmpEraser)
{
    // Both conditions must hold for Or: a dark colour under the temporary eraser gives Sub, just
    // as a light colour does.
    return CBrushInfo::Color1(colour) && !tmpEraser ? TBltType::Or : TBltType::Sub;
}

// Builds the blit record for a single-channel layer with a fixed ink value. No conversion between
// depths happens here: the cast only narrows to the pixel's own field, so the caller must pass a
// value already on that depth's scale, from Color16 for a mask and from Color8 for an 8-bit layer.
template <typename D>
CBltInfo<D> Coloured(TBltType type, int colour)
{
    CBltInfo<D> i = Info<D>(type);
    i.color.v = decltype(i.color.v)(colour);
    return i;
}

} // namespace

// Handles only the pen, the erasers, the edge types and the airbrush. A type without a branch
// makes no change to the mask after CommonStart.
void CVazavBrush::UpdateBlt16(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT* rect)
{
    if (!brush || !info || !rect || CommonStart(*this, brush, info, rect, 3)) return;
    CVazavBrushBuffer& b = m_buffer;
    CImageTile<CImage16>* layer = b.m_layer16;
    const CImageTile<CImage16>* copy = b.m_copy16;
    if (!layer) return;
    const NBlitArea a = Area(*this, *rect);
    const bool tmp = m_tmpEraser;
    // Shared by the pen and the edge types. The airbrush does not use it and erases by another
    // route.
    const TBltType paint = tmp ? TBltType::Sub : TBltType::Normal;
    const int fore = CBrushInfo::Color16(info->m_color);
    const int type = m_type;

    if (type == BrushPen || BsPen(*this)) {
        Restore(layer, copy, a.layer);
        CBltInfo<TBpp16> i = Coloured<TBpp16>(paint, fore);
        i.opacity = uint16_t(info->Alpha16());
        Tiled(TRun::Serial, i, layer, a, b.m_density16[0]);
    } else if (type == BrushEraser || BsEraser(*this)) {
        // When the erase through several layers has been done, the mask bound here must not be
        // restored or erased again, hence the return ahead of Restore.
        if (EraseThrough(*this, brush, a)) return;
        Restore(layer, copy, a.layer);
        const CBltInfo<TBpp16> i = Info<TBpp16>(TBltType::Sub);
        // The density's depth depends on who drew it: 16 bits from the built-in eraser, 8 bits
        // from a script eraser.
        if (type == BrushEraser) Tiled(TRun::Parallel, i, layer, a, b.m_density16[0]);
        else Tiled(TRun::Parallel, i, layer, a, b.m_density8);
    } else if (type == BrushEdge || type == BrushEdge2) {
        Restore(layer, copy, a.layer);
        // The two edge densities are laid down one after the other, the main colour through
        // m_edgeA and then the background colour through m_edgeB on top of it. The single restore
        // must stay ahead of both, since one between them would wipe the first pass.
        Tiled(TRun::Parallel, Coloured<TBpp16>(paint, fore), layer, a, b.m_edgeA);
        Tiled(TRun::Parallel, Coloured<TBpp16>(paint, CBrushInfo::Color16(info->m_colorBG)), layer, a, b.m_edgeB);
    } else if (type == BrushAir) {
        Restore(layer, copy, a.layer);
        // The temporary eraser is not a Sub here: the airbrush keeps its blend type and paints
        // with value 0 instead, pulling the mask towards 0 where the density is strong.
        Tiled(TRun::Parallel, Coloured<TBpp16>(TBltType::NormalDA, tmp ? 0 : fore), layer, a, b.m_density16[0]);
    }
}

// Covers more types than the mask table, among them script colours, dot, mixing, blur, pattern and
// roller. Apart from mixing and blur, each branch restores the area before it blends, so a
// repeated update starts again from the stroke-start ink.
void CVazavBrush::UpdateBlt8(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT* rect)
{
    if (!brush || !info || !rect || CommonStart(*this, brush, info, rect, 2)) return;
    CVazavBrushBuffer& b = m_buffer;
    CImageTile<CImage8>* layer = b.m_layer8;
    const CImageTile<CImage8>* copy = b.m_copy8;
    if (!layer) return;
    const NBlitArea a = Area(*this, *rect);
    const bool tmp = m_tmpEraser;
    const TBltType paint = tmp ? TBltType::Sub : TBltType::Normal;
    const int fore = CBrushInfo::Color8(info->m_color);
    const int type = m_type;

    if (type == BrushPen || BsPen(*this)) {
        Restore(layer, copy, a.layer);
        CBltInfo<TBpp8> i = Coloured<TBpp8>(paint, fore);
        i.opacity = uint8_t(info->Alpha8());
        Tiled(TRun::Serial, i, layer, a, b.m_density8);
    } else if (type == BrushEraser || BsEraser(*this)) {
        if (EraseThrough(*this, brush, a)) return;
        Restore(layer, copy, a.layer);
        const CBltInfo<TBpp8> i = Info<TBpp8>(TBltType::Sub2);
        if (type == BrushEraser) Tiled(TRun::Parallel, i, layer, a, b.m_density16[0]);
        else Tiled(TRun::Parallel, i, layer, a, b.m_density8);
    } else if (BsColorDensity(*this)) {
        // The script's colours as ink: 255 - luminance, weighted by their alpha.
        Restore(layer, copy, a.layer);
        Tiled(TRun::Parallel, Info<TBpp8>(paint), layer, a, b.m_color32);
    } else if (type == BrushDot) {
        Restore(layer, copy, a.layer);
        // Antialiasing decides first: with m_aa set the dot uses paint, that is Normal or Sub.
        // With it clear, the temporary eraser gives DotErase and ordinary drawing gives Dot. There
        // is no variant for unprotected alpha as on 32-bit layers, because ink has no alpha.
        const TBltType t = info->m_aa ? paint : tmp ? TBltType::DotErase : TBltType::Dot;
        CBltInfo<TBpp8> i = Coloured<TBpp8>(t, fore);
        i.opacity = uint8_t(info->Alpha8());
        Tiled(TRun::Parallel, i, layer, a, b.m_density8);
    } else if (type == BrushEdge || type == BrushEdge2) {
        Restore(layer, copy, a.layer);
        Tiled(TRun::Parallel, Coloured<TBpp8>(paint, fore), layer, a, b.m_edgeA);
        Tiled(TRun::Parallel, Coloured<TBpp8>(paint, CBrushInfo::Color8(info->m_colorBG)), layer, a, b.m_edgeB);
    } else if (type == BrushAir) {
        Restore(layer, copy, a.layer);
        // As on the mask, erasing with the airbrush means painting value 0, which is white on an
        // ink layer.
        Tiled(TRun::Parallel, Coloured<TBpp8>(TBltType::Normal, tmp ? 0 : fore), layer, a, b.m_density16[0]);
    } else if (TypeMixing(type)) {
        NRECT source = a.source;
        // Here 16-bit density 0 is not a stroke density but the working copy, holding the layer's
        // ink widened to 16 bits. It must be seeded for the whole area before the Copy writes it
        // back, and a false answer leaves the layer as it is.
        if (!AddDirtyDensity8(*this, &source)) return;
        Tiled(TRun::Parallel, Info<TBpp8>(TBltType::Copy), layer, a, b.m_density16[0]);
    } else if (type == BrushBlur) {
        // Takes the caller's rect unmapped, and the branch itself makes no restore.
        UpdateBlt_Blur8(*this, brush, rect);
    } else if (type == BrushPattern) {
        Restore(layer, copy, a.layer);
        PatternBlt8(*this, brush, rect);
    } else if (type == BrushRoller) {
        Restore(layer, copy, a.layer);
        AnyOffset(Coloured<TBpp8>(paint, fore), layer, a, b.m_density8);
    }
}

// On 1-bit layers colour and erasing come down to the choice of operation: the blits set or clear
// bits where the density says so, and no colour or opacity is put in the record.
void CVazavBrush::UpdateBlt1(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT* rect)
{
    // CommonStart comes before the early return for the airbrush and scripts, so it still runs for
    // them.
    if (!brush || !info || !rect || CommonStart(*this, brush, info, rect, 1)) return;
    // Scripts ink 1-bit layers as they draw, and so does the airbrush, whose dithered
    // dabs go straight into the layer's bits: restoring the stroke-start copy here
    // would wipe them.
    if (m_type == BrushAir || (m_type == BrushProgram && CVazavBrushProgram::m_mode == 1)) return;
    CVazavBrushBuffer& b = m_buffer;
    CImageTile<CImage1>* layer = b.m_layer1;
    const CImageTile<CImage1>* copy = b.m_copy1;
    if (!layer) return;
    const NBlitArea a = Area(*this, *rect);
    const bool tmp = m_tmpEraser;
    // Despite its name this is an operation, not a colour value as in the two tables above: Or to
    // set bits, Sub to clear them.
    const TBltType fore = SetClear(info->m_color, tmp);
    const int type = m_type;

    if (type == BrushPen) {
        Restore(layer, copy, a.layer);
        Tiled(TRun::Serial, Info<TBpp1>(fore), layer, a, b.m_density8);
    } else if (type == BrushEraser) {
        if (EraseThrough(*this, brush, a)) return;
        Restore(layer, copy, a.layer);
        Tiled(TRun::Parallel, Info<TBpp1>(TBltType::Sub), layer, a, b.m_density16[0]);
    } else if (type == BrushDot) {
        Restore(layer, copy, a.layer);
        // Reuses the choice made by SetClear: Or becomes Dot and Sub becomes DotErase. A dark
        // colour under the temporary eraser is Sub, so it ends as DotErase.
        AnyOffset(Info<TBpp1>(fore == TBltType::Or ? TBltType::Dot : TBltType::DotErase), layer, a, b.m_density8);
    } else if (type == BrushEdge || type == BrushEdge2) {
        Restore(layer, copy, a.layer);
        AnyOffset(Info<TBpp1>(fore), layer, a, b.m_edgeA);
        // Each edge picks its operation from its own colour. With a dark main colour and a light
        // background colour, m_edgeA sets bits and m_edgeB then clears them, so the background
        // wins where both cover a pixel. Under the temporary eraser both passes clear.
        AnyOffset(Info<TBpp1>(SetClear(info->m_colorBG, tmp)), layer, a, b.m_edgeB);
    } else if (type == BrushPattern) {
        Restore(layer, copy, a.layer);
        // The pattern step maps the caller's rect itself, while the restore before it uses the
        // layer area already worked out.
        PatternBlt1(*this, brush, rect);
    } else if (type == BrushRoller) {
        Restore(layer, copy, a.layer);
        AnyOffset(Info<TBpp1>(fore), layer, a, b.m_density8);
    }
}

} // namespace zelk
