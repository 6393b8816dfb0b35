/*
 * Answers which kind of script stroke is running and routes the liquify, unified and erase-through
 * brushes to their own blits. CommonStart and EraseThrough return true when they have taken the
 * blit over, whether or not anything was drawn.
 */
#include "_vazav/brush/brush_blit.h"

#include "_vazav/brush/brush_blit_steps.h"
#include "_vazav/brush/brush_document.h"
#include "_vazav/brush/brush_lua.h"

namespace zelk {

TBltType BltType(const CVazavBrush& engine, const CBrushInfo* brush)
{
    return GetBltType(TBlendMode(brush->m_blend), engine.ProtectAlpha());
}

bool BsPen(const CVazavBrush& engine)
{
    // m_mode is a static of CVazavBrushProgram, shared by all engines, while the type and the
    // temporary eraser belong to this one.
    return engine.Type() == BrushProgram && CVazavBrushProgram::m_mode == 1 && !engine.TmpEraser();
}

bool BsEraser(const CVazavBrush& engine)
{
    return engine.Type() == BrushProgram && CVazavBrushProgram::m_mode == 1 && engine.TmpEraser();
}

bool BsColorDensity(const CVazavBrush& engine)
{
    return engine.Type() == BrushProgram && CVazavBrushProgram::m_mode == 0;
}

bool UpdateBlt_Liquify(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect)
{
    if (!engine.Engine()) return false;
    return ApplyLiquify(engine.Engine(), brush, rect, true);
}

namespace brush_blit_detail {

bool CommonStart(CVazavBrush& engine, const CBrushInfo* brush, const CVazavBrushUpdateInfo* info,
                 const NRECT* rect, int depth)
{
    if (engine.Type() == BrushLiquify) {
        UpdateBlt_Liquify(engine, brush, rect);
        return true;
    }
    if (engine.Type() == BrushUnified) {
        // Below depth 3 nothing is drawn for the unified brush, yet the answer is still true.
        if (depth >= 3) UpdateBlt_Unified(engine, brush, info, rect, depth);
        return true;
    }
    return false;
}

bool EraseThrough(CVazavBrush& engine, const CBrushInfo* brush, const NBlitArea& a)
{
    if (!brush->TypeEraseThrough()) return false;
    NRECT source = a.source;
    // The source rectangle is in canvas coordinates, which this call expects; the image may be
    // null because it is not read.
    UpdateBlt_EraseThrough(engine, brush, &source, engine.Buffer().m_density16[0], nullptr);
    return true;
}

} // namespace brush_blit_detail

bool ApplyLiquify(CVazavEngine* document, const CBrushInfo* brush, const NRECT* rect, bool record)
{
    const auto apply = CVazavBrush::DocumentService().applyLiquify;
    // The service entry is a callable that may be unset; then, as without a document, nothing is
    // applied.
    return document && apply && apply(document, brush, rect, record);
}

} // namespace zelk
