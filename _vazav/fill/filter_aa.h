// Anti-aliasing of a two-valued fill mask (8-bit tiled, 255 filled, 0 empty): along
// every step of the filled region's staircase edge, the run of empty pixels beside
// the step gets a ramp of partial coverage. No value ever decreases and a pixel at
// 255 stays 255, so the region only gains a soft fringe one pixel deep.
//
// Runs: a horizontal run lies in an empty row y beside the filled row N (y + 1 or
// y - 1) and is measured while (x + n, y) is 0 and (x + n, N) is 255; it starts at
//   A/C  a rising step: the corner (x - 1, N) is 0, (x, N) is 255; ends at a pixel
//        of row y at 255 (rising, type 0) or at a pair 0 / 0 (peak, type 1);
//   B/D  a continuing step: the corner (x - 1, N) is 255, (x, N) is 255; ends at
//        0 / 0 (falling, type 2) or at a pixel of row y at 255 (valley, type 3).
// Any other pair lengthens the run; pixels outside the image read 0. Vertical runs
// are the transpose. Ramp of a run of n, j = 0 .. n - 1, f(k) = 255 (k + 1) / (n + 2)
// rounded down, h = n / 2: rising f(j); peak 2 f(j) then 255 - 2 f(j - h); falling
// 255 - f(j); valley 255 - 2 f(j) then 2 f(j - h). A pixel reached twice keeps the
// union (v 255 + (255 - v) old) / 255 of the two coverages.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

namespace zelk {

template <class TMask>
class CFilterAA {
public:
    // Runs starting inside rect (they may run on to the image edge) into ramp.
    static void FilterAA_X(const NRECT* rect, const TMask& mask, TMask& ramp);
    static void FilterAA_Y(const NRECT* rect, const TMask& mask, TMask& ramp);
    // The ramp of type (0 .. 3) over n pixels from start; start advances by n. A
    // type outside 0 .. 3 writes nothing and leaves start alone.
    static void FilterAAInterpolateX(TMask& ramp, const TMask& mask, int type, int& start, int y, int n);
    static void FilterAAInterpolateY(TMask& ramp, const TMask& mask, int type, int x, int& start, int n);
};

// The mask anti-aliased in place over runs starting inside rect; its uniform tiles
// become flat. Always true.
bool FilterAA(CImageTile<CImage8>* mask, const NRECT* rect);

} // namespace zelk
