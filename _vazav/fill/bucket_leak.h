// The gap-closing fill: a fill that keeps to its area as if every break in the line
// art up to about twice the gap size were shut, and fills the pixels of the narrow
// breaks themselves, so that the paint ends at the line.
//
// On canvas-sized 8-bit images: the density (255 where the reference differs from
// the seed colour), the closed image (the density closed by the gap size, with the
// area reachable from the seed added back: 0 only where the closing cut an open
// area off), the bank (what a closing of radius 2 adds to the walls near the seed's
// area) and the two-pass flood fill over the density that stops where the closed
// image forbids and where the bank begins, then fills the bank pixels it met.
#pragma once

#include "_vazav/fill/bucket_fill.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

namespace zelk {

class CVazavEditContext;
class CVazavEngine;
class CVazavLayer;

class CVazavBucketLeak {
public:
    // The whole gap-closing bucket fill (canvas reference, resp. the current layer
    // as reference), painted through CVazavBucket::FillLayer and OR-ed into the
    // press mask. limit: the selection's bounding rectangle or null.
    static void GetCanvas(CVazavEditContext& event, int x, int y, TBpp32 colour, CVazavLayer* layer,
                          const NRECT* limit, CImageTile<CImage8>* pressMask);
    static void GetLayer(CVazavEditContext& event, int x, int y, TBpp32 colour, CVazavLayer* layer,
                         const NRECT* limit, CImageTile<CImage8>* pressMask);
    // The fill mask only, canvas reference.
    static bool GetCanvas(CVazavEditContext& event, int x, int y, CImageTile<CImage8>& mask,
                          const NRECT* limit);

    // The density from the composite, rendered around the area of a plain fill
    // (the whole canvas once that fill's bounds reach 2048 x 2048 pixels). False
    // when the rendering could not be done.
    static bool GetCanvasDensity(CVazavEngine* engine, CImageTile<CImage8>& density, int x, int y,
                                 int tolerance);
    // The density from the layer's pixels or its mask. onCanvas: the density is
    // canvas-sized and the source is placed at its offset (x, y canvas pixels);
    // else it is in the source's own coordinates. A 32-bit layer's materials are
    // blended over it first. False for a layer without a fillable image and when
    // a copy could not be made.
    static bool GetLayerDensity(CVazavLayer* layer, CImageTile<CImage8>& density, int x, int y, int tolerance,
                                bool onCanvas);

    // The walls of one source of the density's size: 255 wherever the source
    // differs from its pixel at (x, y) (see bucket_fill.h for the tests).
    template <class T>
    static bool LayerDif(const CImageTile<T>& source, CImageTile<CImage8>& density, int x, int y,
                         int tolerance);

    // Closed and bank images, the fill into mask, then the density emptied. False
    // for a gap below 1, a seed outside or a pass that could not run.
    static bool Bucket(int x, int y, const NRECT* limit, CImageTile<CImage8>& density,
                       CImageTile<CImage8>& mask, int gapSize);
    static bool Prepare(int x, int y, CImageTile<CImage8>& density, CImageTile<CImage8>& closed,
                        CImageTile<CImage8>& bank, int gapSize);
    // The seed region is emptied.
    static bool GetBank(CImageTile<CImage8>& density, CImageTile<CImage8>& seedRegion,
                        CImageTile<CImage8>& bank, int radius);
    // The lasso fill's gap map: the pixels a closing of the 1-bit walls by g adds.
    static bool PrepareLasso(const CImageTile<CImage1>& wall, CImageTile<CImage1>& gap, int g);
};

// The two-pass fill over the density (see above). False for a seed outside the
// density and when a mask tile cannot be had.
bool FillBucketLeak(const CImageTile<CImage8>& density, CImageTile<CImage8>& mask,
                    const CImageTile<CImage8>& bank, const CImageTile<CImage8>& closed, int x, int y,
                    TBpp8 value, const NRECT* limit, CBucketResult& result);

// The span walk of the gap-closing and lasso fills. Each seed taken from seeds grows
// left, then right, pixel by pixel while fill.Take lets it; a neighbour above or
// below that fill.Side calls open is queued at the start of each of its runs, and
// the first and last row and column set touchedBorder. The fill is a class whose
// members are inlined into the walk:
//   bool Skip(NPOS seed)                 the seed needs no span
//   void BeginPass()                     before the left (0), then the right (1) pass
//   TSpanStep Take(int x, int y, int pass)
//   TSpanSide Side(int x, int ny, int side)  side 0 above, 1 below; ny inside
//   bool Span(NPOS seed, int left, int right)  -1 for a pass that took no pixel
// False when Take fails or Span answers false.
enum class TSpanStep { Stop, Join, Fail };
// NewRun: open, and queued even inside a run (the fill saw its area change there).
enum class TSpanSide { Closed, Open, NewRun };

template <class Fill>
bool WalkSpans(NSeedQueue& seeds, int w, int h, Fill& fill, CBucketResult& result)
{
    while (!seeds.Empty()) {
        const NPOS p = seeds.Take();
        if (fill.Skip(p)) continue;
        int ends[2] = {-1, -1};
        for (int pass = 0; pass < 2; ++pass) {
            const int step = pass == 0 ? -1 : 1;
            bool flags[2] = {true, true};
            fill.BeginPass();
            for (int px = p.x;; px += step) {
                const TSpanStep taken = fill.Take(px, p.y, pass);
                if (taken == TSpanStep::Fail) return false;
                if (taken == TSpanStep::Stop) break;
                ends[pass] = px;
                for (int side = 0; side < 2; ++side) {
                    const int ny = side == 0 ? p.y - 1 : p.y + 1;
                    if (ny < 0 || ny >= h) {
                        result.touchedBorder = true;
                        continue;
                    }
                    bool& flag = flags[side];
                    const TSpanSide n = fill.Side(px, ny, side);
                    if (n == TSpanSide::Closed) {
                        flag = true;
                        continue;
                    }
                    if (flag || n == TSpanSide::NewRun) seeds.Push(px, ny);
                    flag = false;
                }
                if (pass == 0 ? px == 0 : px + 1 >= w) {
                    result.touchedBorder = true;
                    break;
                }
            }
        }
        if (!fill.Span(p, ends[0], ends[1])) return false;
    }
    return true;
}

// Every tile flattened where it became uniform.
template <class T>
void OptimizeTiles(CImageTile<T>& image)
{
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) image.OptimizeTile(col, row, true);
}

// Whether cell (col, row) holds a tile or a non-zero flat colour.
template <class T>
bool CellColored(const CImageTile<T>& image, int col, int row)
{
    return image.Tile(col, row) || !(image.TileColor(col, row) == typename CImageTile<T>::PixelType{});
}

// Some cell of image is coloured.
template <class T>
bool CellsColored(const CImageTile<T>& image)
{
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col)
            if (CellColored(image, col, row)) return true;
    return false;
}

// Cells of image with no coloured cell of near among the 3 x 3 around them become
// flat 0.
void DropFarTiles(CImageTile<CImage8>& image, const CImageTile<CImage8>& near);

} // namespace zelk
