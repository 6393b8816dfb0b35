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
// (CVazavBrush::Drawable; scripts on 1-bit layers, which ink the layer as they draw,
// need no step); types without a step there must be refused before the stroke, so
// that no stroke reports drawing while nothing reaches the layer.
//
// Functions below that the stroke engine will own as members take the engine first.
#pragma once

#include "zelk/core/blt_info.h"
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

// ---- the blits that are more than a kernel blend of one buffer ----

// The unified brush's blit of rect (layer coordinates) onto a target of depth 5, 4
// or 3 (64, 32, 16 bits): its unified strokes combined by their merges, over or
// under the layer, drawn, erased or erased through; for a layer destination the
// working copy written back. False when nothing could be done (no target bound).
bool UpdateBlt_Unified(CVazavBrush& engine, const CBrushInfo* brush, const CVazavBrushUpdateInfo* info,
                       const NRECT* rect, int depth);
// Erases every eligible layer of the document by density16 over rect (canvas
// coordinates): visible, unlocked layers of 64, 32 and 8 bits (1 bit for the
// eraser type only) whose painted bounds meet rect, limited to the current folder
// or the selected layers by the brush's erase-through type, clipping layers left
// out while the settings say so. Each such layer first saves the tiles rect
// touches into its own stroke-start copy and is restored from it, so the stroke
// erases once, not once per blit. image64 is not read. False without a document
// (the document walks its layers, NBrushDocumentService::eraseThrough).
bool UpdateBlt_EraseThrough(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect,
                            CImageTile<CImage16>* density16, CImageTile<CImage64>* image64);
// The same with the engine's unified density 0.
bool UpdateBlt_EraseThroughOne(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect);
// The blur brush's radius and the margin around a rectangle it reads, from half
// the brush size and property slot 0 (the blur amount, 0 .. 100): the radius runs
// from halfSize / 300 to halfSize / 3 and is at least 0.5; margin = trunc(3 radius + 2).
void BlurParam(const CBrushInfo* brush, double halfSize, double* radius, int* margin);
// The layer inside rect (layer coordinates) becomes the stroke-start copy blended
// toward the blurred image by the density buffer's value at the pixel plus the
// layer offset: d = 0 keeps the copy's pixel, 255 gives the blurred one. On 32-bit
// layers a transparent copy pixel takes the blurred colour, and protected alpha
// keeps the copy's alpha. Images read as 0 outside. False when an image is missing.
bool GaussBlend(const CVazavBrush& engine, const NRECT* rect, CImageTile<CImage32>* layer,
                const CImageTile<CImage32>* blurred, const CImageTile<CImage32>* copy,
                const CImageTile<CImage8>* density);
bool GaussBlend(const CVazavBrush& engine, const NRECT* rect, CImageTile<CImage8>* layer,
                const CImageTile<CImage8>* blurred, const CImageTile<CImage8>* copy,
                const CImageTile<CImage8>* density);
// The blur brush over rect (layer coordinates), in place of the restore (32- and
// 8-bit targets): the stroke-start copy is blurred around rect into the blur
// buffer of the depth, then blended in by GaussBlend.
bool UpdateBlt_Blur32(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect);
bool UpdateBlt_Blur8(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect);
// The stamp brush: every pixel of rect (layer coordinates) with a density d above 0
// at its canvas position blends in the stroke-start copy's pixel from (dx, dy) away
// (transparent outside the copy) at opacity d, destination-alpha.
bool BltStamp(CImageTile<CImage32>* layer, CImageTile<CImage32>* copy, const NRECT* rect,
              CImageTile<CImage8>* density, int dx, int dy, int layerOfsX, int layerOfsY);
// The pattern brush on 32-, 8- and 1-bit layers over rect (layer coordinates): the
// first unified stroke's material, or else the engine's stamp pattern images, tiled
// over the layer and laid in by the density buffer. Without a material and without
// any pattern image there is no ink: nothing is drawn and the answer is false.
bool PatternBlt32(CVazavBrush& engine, const CBrushInfo* brush, const CVazavBrushUpdateInfo* info,
                  const NRECT* rect);
bool PatternBlt8(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect);
bool PatternBlt1(CVazavBrush& engine, const CBrushInfo* brush, const NRECT* rect);

// The document's liquify over rect (NBrushDocumentService::applyLiquify); false
// without a document. The brush is only read.
bool ApplyLiquify(CVazavEngine* document, const CBrushInfo* brush, const NRECT* rect, bool record);
// Seeding of unified colour n from the layer over rect (canvas coordinates), for a
// unified brush that paints on the layer itself (64- and 32-bit targets). True only
// when every cell rect touches holds the layer's pixels, the condition for writing
// the working copy back.
bool AddDirtyDensity64U(CVazavBrush& engine, const NRECT* rect, int n);
bool AddDirtyDensity32U(CVazavBrush& engine, const NRECT* rect, int n);
// The same with each cell blurred from the layer around it (GaussBlurBox of radius),
// for a stroke that mixes by blurring.
bool AddDirtyDensity64UG(CVazavBrush& engine, const NRECT* rect, int n, double radius);
bool AddDirtyDensity32UG(CVazavBrush& engine, const NRECT* rect, int n, double radius);
// Seeding of the mixing brushes' working copy from the layer over rect (canvas
// coordinates): unified colour 0 for 64- and 32-bit targets, unified density 0 for
// 8-bit ones. True only when every cell rect touches holds the layer's pixels, the
// condition for writing the working copy back.
bool AddDirtyDensity64(CVazavBrush& engine, const NRECT* rect);
bool AddDirtyDensity32(CVazavBrush& engine, const NRECT* rect);
bool AddDirtyDensity8(CVazavBrush& engine, const NRECT* rect);

} // namespace zelk
