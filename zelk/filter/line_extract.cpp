#include "zelk/filter/line_extract.h"

#include "zelk/filter/filter_info.h"
#include "zelk/filter/tile_walk.h"

#include <algorithm>
#include <cmath>

namespace zelk {

void MakeLineLevels(unsigned char* t, const CLevelTableInfo* levels)
{
    const CLevelTableInfo info = levels ? *levels : CLevelTableInfo();
    const double b = info.inBlack, w = info.inWhite;
    const double gamma = info.gamma > 0.0 ? info.gamma : 1.0;
    for (int i = 0; i < 256; ++i) {
        const double x = i / 255.0;
        double u = 0.0;
        if (w > b) u = std::pow((std::min(std::max(x, b), w) - b) / (w - b), 1.0 / gamma);
        else u = x >= b ? 1.0 : 0.0;
        const double v = ((info.outWhite - info.outBlack) * u + info.outBlack) * 255.0;
        // NaN settings fall to 0 with the clamp's first test.
        t[i] = static_cast<unsigned char>(v > 0.0 ? (v < 255.0 ? int(v) : 255) : 0);
    }
}

void FilterExtractingLines(CFilterInfo* info, const CLevelTableInfo* levels, CImageTile<CImage32>* layer)
{
    if (!info || !layer) return;
    unsigned char t[256];
    MakeLineLevels(t, levels);
    VisitColouredTiles(*layer, &info->rect, [&](int col, int row, int, int) {
        CImage32* tile = layer->TileAlloc(col, row);
        if (!tile) return;
        const int x0 = col * IMAGE_TILE_SIZE, y0 = row * IMAGE_TILE_SIZE;
        const int w = std::min(IMAGE_TILE_SIZE, layer->Width() - x0);
        const int h = std::min(IMAGE_TILE_SIZE, layer->Height() - y0);
        int m[IMAGE_TILE_SIZE];
        for (int y = 0; y < h; ++y) {
            if (info->mask) ReadMaskRow(*info, x0, y0 + y, w, m);
            TBpp32* p = tile->PixelAddress(0, y);
            for (int x = 0; x < w; ++x) {
                if (p[x].a != 255 || (info->mask && m[x] < 128)) continue;
                TBpp32 q = p[x];
                q.r = t[q.r];
                q.g = t[q.g];
                q.b = t[q.b];
                p[x].argb = uint32_t(255u - ARGB2Y(q)) << 24;
            }
        }
    });
}

} // namespace zelk
