// Selections made from the document's content: from a layer's opacity (mode 0),
// its opacity weighted by darkness (mode 1) or its mask, and from the canvas pixels
// of the foreground colour.
//
// CVazavSelectImport writes a tiled source image into the 8-bit selection mask
// tile by tile. The value v of a source pixel: 64-bit colour alpha / 256, 32-bit
// colour alpha, 16-bit value / 256, 8-bit the value, 1-bit 255 where set. Without
// add the mask takes v, with add the larger of the two; mode 1 on colour sources
// then scales the result by (full - Y) / full, Y the pixel's luminance (16 bits
// for 64-bit colours). Divisions truncate.
//
// Placement: mask tile (c, r) takes source tile (c - tx, r - ty); outside the
// source's grid the source reads 0. A mask tile is touched (and allocated) only
// where its source is present or flat and non-zero, so a sparse source allocates
// only what it covers. The pixel-offset form places the source at any canvas
// offset, reading up to four source tiles per mask tile.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

class CVazavEditContext;

class CVazavSelectImport {
public:
    CVazavSelectImport() = delete;

    using TMask = CImageTile<CImage8>;

    static void Import(TMask& mask, CImageTile<CImage64>& source, int tx, int ty, bool add, int mode);
    static void Import(TMask& mask, CImageTile<CImage32>& source, int tx, int ty, bool add, int mode);
    static void Import(TMask& mask, CImageTile<CImage16>& source, int tx, int ty, bool add);
    static void Import(TMask& mask, CImageTile<CImage8>& source, int tx, int ty, bool add);
    static void Import(TMask& mask, CImageTile<CImage1>& source, int tx, int ty, bool add);

    // The source's pixel (0, 0) at canvas pixel (x, y).
    static void ImportAt(TMask& mask, CImageTile<CImage64>& source, int x, int y, bool add, int mode);
    static void ImportAt(TMask& mask, CImageTile<CImage32>& source, int x, int y, bool add, int mode);
    static void ImportAt(TMask& mask, CImageTile<CImage16>& source, int x, int y, bool add);
    static void ImportAt(TMask& mask, CImageTile<CImage8>& source, int x, int y, bool add);
    static void ImportAt(TMask& mask, CImageTile<CImage1>& source, int x, int y, bool add);
};

// The selection from the layer at stack index index: its edit operand's pixels
// (a folder composited with its members, a vector layer's objects rendered, a
// raster layer's image at its offset) or its mask. Nothing for an index outside
// the stack; a kind without pixels records its step and contributes nothing.
// Refused while the lock flag is set: a grow in progress would write its result
// back over the imported mask.
void EventSelectImportLayer(CVazavEditContext& event, int index, int mode, bool add);
// Every canvas pixel whose composited colour is opaque and has the foreground
// colour's red, green and blue; refused while the lock flag is set.
void EventSelectForeColor(CVazavEditContext& event);
// Kept for the menu's table; selects nothing.
void EventSelectColorGamut(CVazavEditContext& event, int, int, int);

} // namespace zelk
