// The watercolour edge: along the rims of the painted areas of a 32-bit layer the
// colours are made more saturated and darker, as pigment gathers at the edge of a
// wet wash. The rims are where the alpha changes. Three steps over tiled images:
//
//   Get          an edge strength 0 .. 255 per pixel into an 8-bit edge map
//   ExtendBlur8  the map widened by a separable grey dilation with a fall-off
//   Apply        the colours of a copy of the layer changed under the map
//
// Data contract: 0xAARRGGBB straight-alpha pixels; pixels outside the image read as
// transparent. The strength of a pixel with alpha a(x, y) != 0 is
//   d = |a(x-1, y) - a(x+1, y)| + |a(x, y-1) - a(x, y+1)|, 0 when d = 0,
//   d + 255 when any of the four neighbours is transparent,
//   T[min(d, 255)] with T[i] = int(255 * (i / 255)^2.5),
// so soft alpha slopes give weak edges and a rim against full transparency is 255.
// Apply, per map value e > 0: e scaled by the opacity (D8(e * opacity)), the HSV
// saturation raised by 0.25 * e / 255 (at most 1, in floats; grey keeps its colour),
// then opaque black blended over the colour at e / 10 (mode 0) or e / 3 (mode 1),
// the alpha kept.
//
// A map tile is created only where a write changes its flat value; uniform map
// tiles are never spread or applied, and uniform image tiles are not changed by
// Apply. Runs on the caller's thread.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

namespace zelk {

class CWcEdge {
public:
    using TImage = CImageTile<CImage32, IMAGE_TILE_SIZE>;
    using TMap = CImageTile<CImage8, IMAGE_TILE_SIZE>;

    // The widest spread ExtendBlur8 takes.
    static constexpr int MAX_RADIUS = 10;

    // table[0 .. 255] := the strength curve T.
    static void MakeTable(int* table);

    // The strength of pixel (x, y) of a tiled image through its tiles.
    static int Detect(const TImage* image, int x, int y, const int* table);
    // The same on one tile, neighbours read straight from its rows. (x, y) must lie
    // off the tile's border.
    static int DetectFast(const CImage32* tile, int x, int y, const int* table);

    // Strengths above threshold written into edges at the same positions, over
    // rect (null: the whole layer); lower ones are not written. Absent layer tiles of
    // flat colour 0 are skipped, absent ones of another colour are allocated in the
    // layer and scanned.
    static void Get(TImage* layer, TMap* edges, const NRECT* rect, int threshold);

    // Each map value v reaches the pixels up to radius away as K[d] * v / 255
    // (weighted) or v, rows first into a scratch map, then columns back into edges;
    // every pixel keeps the largest value that reaches it. False, and nothing done,
    // for a radius above MAX_RADIUS or below 0.
    static bool ExtendBlur8(TMap* edges, int radius, bool weighted, const NRECT* rect);

    // The image changed under the map over rect (null: the map's whole size).
    static void Apply(TMap* edges, TImage* image, int mode, int opacity, const NRECT* rect);
    // One tile of Apply: the map tile whose origin is (tileX, tileY), the pixels of
    // [x0, x1) x [y0, y1) in image coordinates.
    static void ApplyTile(const CImage8* edgeTile, TImage* image, int tileX, int tileY, int x0,
                          int y0, int x1, int y1, int mode, int opacity);

    // The fall-off weights K[0 .. radius] of a radius 1 .. MAX_RADIUS; null otherwise.
    static const int* FalloffTable(int radius);
    // One pixel of Apply at map value e, without the opacity.
    static TBpp32 ApplyPixel(TBpp32 p, int e, int mode);
};

} // namespace zelk
