// Stand-ins for the unified, erase-through, blur, stamp and pattern blits; replaced
// when those blits are built.
#include "_vazav/brush/brush_blit.h"

namespace zelk {

// Every function here ignores its arguments, changes no layer or buffer, and returns false.
bool UpdateBlt_Unified(CVazavBrush&, const CBrushInfo*, const CVazavBrushUpdateInfo*, const NRECT*, int)
{
    return false;
}

// EraseThroughComposite and Unified ignore this result, so false does not make them fall back to
// another way of erasing.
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

// False is also what the pattern blits return for a missing brush, layer, density or image, so the
// result alone does not tell these cases apart.
bool PatternBlt32(CVazavBrush&, const CBrushInfo*, const CVazavBrushUpdateInfo*, const NRECT*) { return false; }
bool PatternBlt8(CVazavBrush&, const CBrushInfo*, const NRECT*) { return false; }
bool PatternBlt1(CVazavBrush&, const CBrushInfo*, const NRECT*) { return false; }

} // namespace zelk
