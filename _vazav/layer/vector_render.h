// Drawing vector objects into 32-bit tiled images: the helpers that the object
// kinds and the comic page templates share. The objects' own drawing
// (GetVectorCache, RenderObject and one routine per kind) is declared with the
// object in vector_object.h.
#pragma once

#include "_vazav/layer/layer_host.h"
#include "_vazav/layer/vector_object.h"

#include <cstdint>
#include <vector>

namespace zelk {

// One-pixel lines from (x0, y0) to (x1, y1) with copies one pixel beside them:
// X2 at 0 and -1 in y, X3 at +1, 0 and -1 in y; Y2 and Y3 the same in x. The X
// forms thicken horizontal lines, the Y forms vertical ones.
void DrawLineX2(CImageTile<CImage32>* target, int x0, int y0, int x1, int y1, TBpp32 colour,
                uint8_t opacity);
void DrawLineX3(CImageTile<CImage32>* target, int x0, int y0, int x1, int y1, TBpp32 colour,
                uint8_t opacity);
void DrawLineY2(CImageTile<CImage32>* target, int x0, int y0, int x1, int y1, TBpp32 colour,
                uint8_t opacity);
void DrawLineY3(CImageTile<CImage32>* target, int x0, int y0, int x1, int y1, TBpp32 colour,
                uint8_t opacity);

// Whether four points form an axis-aligned rectangle, either starting along the
// top edge or down the left one (the latter read wins when both hold); its corner
// and its positive size go to the outputs that are not null.
bool IsRect(const std::vector<CVector2<double>>& points, double* x, double* y, double* w,
            double* h);

// The gaps the document's settings give; the defaults without a document.
NFrameGap VectorFrameGap(const CVazavLayerHost* core);
// The gaps in pixels at dpi: millimetres become trunc(pixels) + 1. Gaps are taken
// into 0 .. 10000 and dpi into the object limits first.
void FrameGapPixels(const NFrameGap& gap, int dpi, int* mx, int* my);

// A target coordinate as an int: not-a-number as 0, bounded to +-2^24.
inline int RenderInt(double v) { return VectorTrunc(v); }

} // namespace zelk
