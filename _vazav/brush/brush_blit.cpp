#include "_vazav/brush/brush_blit.h"

#include "_vazav/brush/brush_blit_steps.h"
#include "_vazav/brush/brush_lua.h"

namespace zelk {

TBltType BltType(const CVazavBrush& engine, const CBrushInfo* brush)
{
    return GetBltType(TBlendMode(brush->m_blend), engine.ProtectAlpha());
}

bool BsPen(const CVazavBrush& engine)
{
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
        if (depth >= 3) UpdateBlt_Unified(engine, brush, info, rect, depth);
        return true;
    }
    return false;
}

bool EraseThrough(CVazavBrush& engine, const CBrushInfo* brush, const NBlitArea& a)
{
    if (!brush->TypeEraseThrough()) return false;
    NRECT source = a.source;
    UpdateBlt_EraseThrough(engine, brush, &source, engine.Buffer().m_density16[0], nullptr);
    return true;
}

} // namespace brush_blit_detail

// ---- stand-ins for the steps built with their own parts ----

bool ApplyLiquify(CVazavEngine*, const CBrushInfo*, const NRECT*, bool) { return false; }

bool UpdateBlt_Unified(CVazavBrush&, const CBrushInfo*, const CVazavBrushUpdateInfo*, const NRECT*, int)
{
    return false;
}

bool UpdateBlt_EraseThrough(CVazavBrush&, const CBrushInfo*, const NRECT*, CImageTile<CImage16>*,
                            CImageTile<CImage64>*)
{
    return false;
}

bool UpdateBlt_Blur32(CVazavBrush&, const CBrushInfo*, const NRECT*) { return false; }
bool UpdateBlt_Blur8(CVazavBrush&, const CBrushInfo*, const NRECT*) { return false; }

bool BltStamp(CImageTile<CImage32>*, CImageTile<CImage32>*, const NRECT*, CImageTile<CImage8>*, int, int, int,
              int)
{
    return false;
}

bool PatternBlt32(CVazavBrush&, const CBrushInfo*, const CVazavBrushUpdateInfo*, const NRECT*) { return false; }
bool PatternBlt8(CVazavBrush&, const CBrushInfo*, const NRECT*) { return false; }
bool PatternBlt1(CVazavBrush&, const CBrushInfo*, const NRECT*) { return false; }

// Unseeded, the working copy must not be written back: it would replace the layer
// with an empty image.
bool AddDirtyDensity64(CVazavBrush&, const NRECT*) { return false; }
bool AddDirtyDensity32(CVazavBrush&, const NRECT*) { return false; }
bool AddDirtyDensity8(CVazavBrush&, const NRECT*) { return false; }

} // namespace zelk
