// The 32-bit image's column lines, gradient fill and stretched blits: operations of
// the blend floor on a plain image, built on its formulas and stretch kernels.
#pragma once

#include "zelk/core/blt_info.h"
#include "zelk/core/image.h"

#include <cstdint>

namespace zelk {

// [min(y0, y1), max(y0, y1)] of column x: the normal blend on opaque pixels, the
// destination-alpha blend on the others; false when nothing of the column is drawn.
bool DrawYLine(CImage32& img, int x, int y0, int y1, TBpp32 c, uint8_t op);
// The column span between y0 and y1 with anti-aliased ends.
bool DrawYLineAA(CImage32& img, int x, double y0, double y1, TBpp32 c, uint8_t op);

// Vertical gradient: row y is c1 with c2 blended over it at opacity
// y * 255 / height; the alpha stays c1's.
bool FillGradient(CImage32& img, TBpp32 c1, TBpp32 c2);

// Nearest-neighbour stretch of the source rectangle (sx, sy, sw, sh) onto the
// destination rectangle (dx, dy, dw, dh) of dst; Copy, Normal and NormalDA only.
// False when clipping leaves nothing.
bool BltImageStr(CImage32& dst, const CBltInfo<TBpp32>* info, int dx, int dy, int dw, int dh,
                 const CImage32* src, int sx, int sy, int sw, int sh);
bool BltImageStr(CImage32& dst, const CBltInfo<TBpp32>* info, int dx, int dy, int dw, int dh,
                 const CImage32* src);
bool BltImageStr(CImage32& dst, int dx, int dy, int dw, int dh, const CImage32* src);
// The whole source onto the whole image.
bool BltImageStr(CImage32& dst, const CImage32* src);

} // namespace zelk
