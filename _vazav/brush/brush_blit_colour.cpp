// The blit tables of the colour layers (64 and 32 bits). Each brush type meets at
// most one step; a type without one leaves the layer alone (CVazavBrush::Drawable keeps
// such strokes off the depth).
#include "_vazav/brush/brush_blit_steps.h"

namespace zelk {

using namespace brush_blit_detail;

// Most branches rebuild the layer inside rect on each call: the area goes back to its stroke-start
// pixels, then the stroke's density or colour buffer is blended over it once. Updates that overlap
// within a stroke therefore do not build up on each other. Skipping the restore in such a branch
// would blend the stroke onto its own earlier result.
void CVazavBrush::UpdateBlt64(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT* rect)
{
    // A true answer from CommonStart ends the blit before any branch runs. Because || stops at the
    // first true operand, CommonStart is not reached with a null brush, info or rect. Its last
    // argument follows the layer depth: 5 here, 4 for 32 bits, then 3, 2 and 1 for 16, 8 and 1
    // bits.
    if (!brush || !info || !rect || CommonStart(*this, brush, info, rect, 5)) return;
    CVazavBrushBuffer& b = m_buffer;
    CImageTile<CImage64>* layer = b.m_layer64;
    const CImageTile<CImage64>* copy = b.m_copy64;
    if (!layer) return;
    const NBlitArea a = Area(*this, *rect);
    // Only the pen and the airbrush use this colour; the edge types pass both colours themselves
    // and the remaining painting branches find theirs in a colour buffer.
    const TBpp64 colour = DrawsBackground(brush) ? info->ColorBG64() : info->ColorFore64();
    const bool tmp = m_tmpEraser;
    const int type = m_type;

    if (type == BrushPen || BsPen(*this)) {
        Restore(layer, copy, a.layer);
        // The temporary eraser overrides the brush's own blend mode, so the same density takes
        // paint away instead of adding it.
        CBltInfo<TBpp64> i = InfoGamma<TBpp64>(tmp ? TBltType::SubAlpha : BltType(*this, brush));
        i.color = colour;
        i.opacity = uint16_t(info->Alpha16());
        Tiled(TRun::Serial, i, layer, a, b.m_density16[0]);
    } else if (type == BrushEraser || BsEraser(*this)) {
        // This has to come before Restore: on true the bound layer is neither restored nor erased
        // here, and on false the eraser goes on with this single layer.
        if (EraseThrough(*this, brush, a)) return;
        Restore(layer, copy, a.layer);
        Tiled(TRun::Parallel, Info<TBpp64>(TBltType::SubAlpha2), layer, a, b.m_density16[0]);
    } else if (BsColorDensity(*this)) {
        // As on 32-bit layers: the script's colour buffer, widened by the kernels.
        Restore(layer, copy, a.layer);
        const CBltInfo<TBpp64> i = InfoGamma<TBpp64>(tmp ? TBltType::SubAlpha2 : BltType(*this, brush));
        Tiled(TRun::Parallel, i, layer, a, b.m_color32);
    } else if (type == BrushEdge || type == BrushEdge2) {
        // EdgeColour receives the stroke-start copy along with the layer, which is why this branch
        // has no Restore of its own.
        EdgeColour(*this, brush, layer, copy, b.m_color64[0], info->ColorFore64(), info->ColorBG64(), a);
    } else if (type == BrushAir) {
        Restore(layer, copy, a.layer);
        CBltInfo<TBpp64> i = InfoGamma<TBpp64>(tmp ? TBltType::SubAlpha2 : BltType(*this, brush));
        i.color = colour;
        Tiled(TRun::Parallel, i, layer, a, b.m_density16[0]);
    } else if (type == BrushWC || type == BrushBitmapWC || type == BrushScatterWC || type == BrushBitmap ||
               type == BrushScatter) {
        // Bitmap and scatter dabs are colour dabs in unified colour 0, as the
        // watercolour types' (and as on 32-bit layers).
        Restore(layer, copy, a.layer);
        const CBltInfo<TBpp64> i = InfoGamma<TBpp64>(tmp ? TBltType::SubAlpha2 : BltType(*this, brush));
        Tiled(TRun::Parallel, i, layer, a, b.m_color64[0]);
    } else if (TypeMixing(type)) {
        NRECT source = a.source;
        // For mixing types colour buffer 0 holds the layer's own smudged pixels, not dabs to
        // blend, so the blit is a plain Copy without a restore. Cells that no dab has reached must
        // be seeded first, or their old contents would replace the layer; on false nothing is
        // written.
        if (!AddDirtyDensity64(*this, &source)) return;
        Tiled(TRun::Parallel, Info<TBpp64>(TBltType::Copy), layer, a, b.m_color64[0]);
    } else if (type == BrushRoller) {
        // As on 32-bit layers, the opacity on the 16-bit scale.
        Restore(layer, copy, a.layer);
        CBltInfo<TBpp64> i = Info<TBpp64>(tmp ? TBltType::SubAlpha : BltType(*this, brush));
        i.opacity = uint16_t(info->Alpha16());
        AnyOffset(i, layer, a, b.m_color32);
    }
}

// Follows the same course as the 64-bit table, but the pen, the script eraser and the dot read the
// 8-bit density, and opacities are on the 8-bit scale.
void CVazavBrush::UpdateBlt32(const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, const NRECT* rect)
{
    if (!brush || !info || !rect || CommonStart(*this, brush, info, rect, 4)) return;
    CVazavBrushBuffer& b = m_buffer;
    CImageTile<CImage32>* layer = b.m_layer32;
    const CImageTile<CImage32>* copy = b.m_copy32;
    if (!layer) return;
    const NBlitArea a = Area(*this, *rect);
    const TBpp32 colour = DrawsBackground(brush) ? info->m_colorBG : info->m_color;
    const bool tmp = m_tmpEraser;
    const int type = m_type;

    if (type == BrushPen || BsPen(*this)) {
        Restore(layer, copy, a.layer);
        CBltInfo<TBpp32> i = InfoGamma<TBpp32>(tmp ? TBltType::SubAlpha : BltType(*this, brush));
        i.color = colour;
        i.opacity = uint8_t(info->Alpha8());
        Tiled(TRun::Serial, i, layer, a, b.m_density8);
    } else if (type == BrushEraser || BsEraser(*this)) {
        if (EraseThrough(*this, brush, a)) return;
        Restore(layer, copy, a.layer);
        const CBltInfo<TBpp32> i = Info<TBpp32>(TBltType::SubAlpha2);
        // The branch serves two erasers with different buffers: the built-in one leaves its
        // density in 16 bits, the script one in 8 bits.
        if (type == BrushEraser) Tiled(TRun::Parallel, i, layer, a, b.m_density16[0]);
        else Tiled(TRun::Parallel, i, layer, a, b.m_density8);
    } else if (BsColorDensity(*this)) {
        Restore(layer, copy, a.layer);
        const CBltInfo<TBpp32> i = InfoGamma<TBpp32>(tmp ? TBltType::SubAlpha2 : BltType(*this, brush));
        Tiled(TRun::Parallel, i, layer, a, b.m_color32);
    } else if (type == BrushDot) {
        Restore(layer, copy, a.layer);
        TBltType t;
        // With antialiasing the dot blends like other brushes. Without it the temporary eraser is
        // tested first, so protected alpha matters only when painting: m_aa and tmp false with
        // m_protectAlpha true gives Dot, and with m_protectAlpha false gives DotDA.
        if (info->m_aa) t = tmp ? TBltType::SubAlpha2 : BltType(*this, brush);
        else t = tmp ? TBltType::DotErase : m_protectAlpha ? TBltType::Dot : TBltType::DotDA;
        CBltInfo<TBpp32> i = Info<TBpp32>(t);
        i.color = colour;
        i.opacity = uint8_t(info->Alpha8());
        AnyOffset(i, layer, a, b.m_density8);
    } else if (type == BrushEdge || type == BrushEdge2) {
        // A value of 1 in this property exchanges the two edge colours: the background colour is
        // then passed first and the main colour second.
        const bool swap = brush->m_prop.Value(1) == 1;
        EdgeColour(*this, brush, layer, copy, b.m_color32, swap ? info->m_colorBG : info->m_color,
                   swap ? info->m_color : info->m_colorBG, a);
    } else if (type == BrushAir) {
        Restore(layer, copy, a.layer);
        CBltInfo<TBpp32> i = InfoGamma<TBpp32>(tmp ? TBltType::SubAlpha2 : BltType(*this, brush));
        i.color = colour;
        Tiled(TRun::Parallel, i, layer, a, b.m_density16[0]);
    } else if (type == BrushWC || type == BrushBitmap || type == BrushBitmapWC || type == BrushScatter ||
               type == BrushScatterWC) {
        Restore(layer, copy, a.layer);
        const CBltInfo<TBpp32> i = InfoGamma<TBpp32>(tmp ? TBltType::SubAlpha2 : BltType(*this, brush));
        // The dabs are kept at 16 bits per channel even for this 32-bit layer; the narrowing
        // happens in the blit.
        Tiled(TRun::Parallel, i, layer, a, b.m_color64[0]);
    } else if (type == BrushStamp) {
        Restore(layer, copy, a.layer);
        NRECT r = a.layer;
        // The stamp is handed the stroke-start copy next to the layer, so pixels it has already
        // painted in this stroke are not in what it reads from there.
        BltStamp(layer, b.m_copy32, &r, b.m_density8, brush->m_stampOfsX, brush->m_stampOfsY, m_layerOfsX,
                 m_layerOfsY);
    } else if (TypeMixing(type)) {
        NRECT source = a.source;
        // As in the 64-bit table, seeding must succeed before the working copy may overwrite the
        // layer.
        if (!AddDirtyDensity32(*this, &source)) return;
        Tiled(TRun::Parallel, Info<TBpp32>(TBltType::Copy), layer, a, b.m_color64[0]);
    } else if (type == BrushBlur) {
        // The blur gets the caller's rect, not the mapped area, and no restore is made for it
        // here.
        UpdateBlt_Blur32(*this, brush, rect);
    } else if (type == BrushPattern) {
        Restore(layer, copy, a.layer);
        PatternBlt32(*this, brush, info, rect);
    } else if (type == BrushRoller) {
        Restore(layer, copy, a.layer);
        CBltInfo<TBpp32> i = Info<TBpp32>(tmp ? TBltType::SubAlpha : BltType(*this, brush));
        i.opacity = uint8_t(info->Alpha8());
        // Blt takes the colour buffer by reference, so the pointer is tested first. Without a
        // buffer the area simply stays at its stroke-start pixels.
        if (b.m_color32)
            layer->Blt(&i, a.layer.x, a.layer.y, *b.m_color32, a.source.x, a.source.y, a.layer.width,
                       a.layer.height);
    }
}

} // namespace zelk
