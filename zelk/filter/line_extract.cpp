/*
 * Walks the coloured tiles that the rectangle selects and rewrites their pixels in place as black,
 * with an alpha taken from the darkness left after the levels table.
 */
#include "zelk/filter/line_extract.h"

#include "zelk/filter/filter_info.h"
#include "zelk/filter/tile_walk.h"

#include <algorithm>
#include <cmath>

namespace zelk {

void FilterExtractingLines(CFilterInfo* info, const CLevelTableInfo* levels, CImageTile<CImage32>* layer)
{
    if (!info || !layer) return;
    unsigned char t[256];
    const CLevelTableInfo identity;
    CColorTable::MakeLevel(t, levels ? levels : &identity);
    VisitColouredTiles(*layer, &info->rect, [&](int col, int row, int, int) {
        CImage32* tile = layer->TileNeeded(col, row);
        if (!tile) return;
        const int x0 = col * IMAGE_TILE_SIZE, y0 = row * IMAGE_TILE_SIZE;
        const int w = std::min(IMAGE_TILE_SIZE, layer->Width() - x0);
        const int h = std::min(IMAGE_TILE_SIZE, layer->Height() - y0);
        int m[IMAGE_TILE_SIZE];
        for (int y = 0; y < h; ++y) {
            if (info->mask) ReadMaskRow(*info, x0, y0 + y, w, m);
            TBpp32* p = tile->PixelAddress(0, y);
            for (int x = 0; x < w; ++x) {
                // m is filled only when there is a mask, so the pointer is tested before m[x] is
                // read.
                if (p[x].a != 255 || (info->mask && m[x] < 128)) continue;
                TBpp32 q = p[x];
                q.r = t[q.r];
                q.g = t[q.g];
                q.b = t[q.b];
                // Only the alpha byte is set: white (Y 255) gives 0, Y 100 gives 155.
                p[x].argb = uint32_t(255u - ARGB2Y(q)) << 24;
            }
        }
    });
}

} // namespace zelk
