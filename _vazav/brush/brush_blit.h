// The stroke's blit onto its layer, one changed rectangle at a time: the layer is
// restored inside the rectangle from the stroke-start copy, then the stroke's whole
// accumulated work buffer is blended over it. Since every blit starts again from
// the stroke-start pixels, dabs of one stroke never build up beyond what the work
// buffer holds, and the same rectangle may be blitted again with the same result.
//
// Per target depth and brush type one step runs (CVazavBrush::UpdateBlt64 ...
// UpdateBlt1, brush_blit*.cpp): which work buffer is the source, which blit type,
// colour and opacity, serially or over the worker pool. Rectangles are in layer
// coordinates; the work buffers are canvas-sized, so their source rectangle is the
// layer rectangle moved by the layer offset and the layer lies at the negated offset
// (a multiple of the tile side for the tiled blits; at any other offset those draw
// nothing and the layer keeps only the restored pixels).
//
// What the blits can draw decides which brush types a layer depth accepts
// (CVazavBrush::Drawable); types without a step there must be refused before the stroke,
// so that no stroke reports drawing while nothing reaches the layer.
//
// Functions below that the stroke engine will own as members take the engine first.
#pragma once

#include "zelk/blend/blt_info.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

namespace zelk {

class CBrushInfo;
class CVazavBrush;
class CVazavBrushUpdateInfo;
class CVazavEngine;

// The kernel type of the brush's blend mode: the plain form under protected alpha,
// the destination-alpha form otherwise.
TBltType BltType(const CVazavBrush& engine, const CBrushInfo* brush);
// Script brush drawing densities (script mode 1) like a pen, or like an eraser under
// the temporary eraser; script brush drawing colours (script mode 0).
bool BsPen(const CVazavBrush& engine);
bool BsEraser(const CVazavBrush& engine);
bool BsColorDensity(const CVazavBrush& engine);

// The liquify step: the engine's displacement applied to the document's layers
// around rect (layer coordinates). Nothing without an engine. False when nothing
// was applied.
bool UpdateBlt_Liquify(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect);

// ---- steps built with their own parts; until then each leaves every image as it
// is and answers false ----

// The document engine's liquify over rect: CVazavEngine::ApplyLiquify(brush, rect,
// record) once the engine has it. The brush is only read.
bool ApplyLiquify(CVazavEngine* document, const CBrushInfo* brush, const NRECT* rect, bool record);
// The unified brush's blit onto a target of depth 5, 4 or 3 (64, 32, 16 bits).
bool UpdateBlt_Unified(CVazavBrush& engine, const CBrushInfo* brush, const CVazavBrushUpdateInfo* info,
                       const NRECT* rect, int depth);
// Erasing every eligible layer of the document by density16 over rect (canvas
// coordinates); image64 is not read.
bool UpdateBlt_EraseThrough(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect,
                            CImageTile<CImage16>* density16, CImageTile<CImage64>* image64);
// The blur brush over rect, in place of the restore (32- and 8-bit targets).
bool UpdateBlt_Blur32(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect);
bool UpdateBlt_Blur8(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect);
// The stamp brush: the stroke-start copy from (dx, dy) away blended in by density.
bool BltStamp(CImageTile<CImage32>* layer, CImageTile<CImage32>* copy, const NRECT* rect,
              CImageTile<CImage8>* density, int dx, int dy, int layerOfsX, int layerOfsY);
// The pattern brush on 32-, 8- and 1-bit layers.
bool PatternBlt32(CVazavBrush& engine, const CBrushInfo* brush, const CVazavBrushUpdateInfo* info,
                  const NRECT* rect);
bool PatternBlt8(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect);
bool PatternBlt1(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect);
// Seeding of the mixing brushes' working copy from the layer over rect (canvas
// coordinates): unified colour 0 for 64- and 32-bit targets, unified density 0 for
// 8-bit ones. True only when every cell rect touches holds the layer's pixels, the
// condition for writing the working copy back.
bool AddDirtyDensity64(CVazavBrush& engine, const NRECT* rect);
bool AddDirtyDensity32(CVazavBrush& engine, const NRECT* rect);
bool AddDirtyDensity8(CVazavBrush& engine, const NRECT* rect);

} // namespace zelk
