// A rendered band laid into a tiled target and its cells compacted, as BltRectRuns of
// the band followed by Optimize of its rows leaves them, but cell by cell: a 32-bit
// cell the band covers whole is copied row by row and compacted while it is still in
// cache, where the blit would run every row of the band through the line kernel and
// the compaction read the band's tiles back from memory afterwards.
#pragma once

#include "zelk/blend/blt_rect.h"
#include "zelk/blend/rect_runs.h"
#include "zelk/core/image_plain.h"
#include "zelk/core/image_tile.h"

namespace zelk {

// image (w x 128, w its width) into tile at (x, top), top a multiple of 128; info's
// type is Copy or Or (onto the target as it is), or any type the blit takes, which
// goes the general way.
void LayBand(CImageTile<CImage32>& tile, CBltInfo<TBpp32>& info, CImage32& image, int x, int top);

// Every other target or band: the blit, then the compaction of the band's rows.
template <class Tile, class Img>
void LayBand(Tile& tile, CBltInfo<typename Tile::PixelType>& info, Img& image, int x, int top)
{
    BltRectRuns(&info, tile, x, top, image, 0, 0, image.Width(), image.Height());
    const NRECT rows(x, top, image.Width(), image.Height());
    tile.Optimize(&rows);
}

} // namespace zelk
