// The stamp brush: the stroke-start copy, read from a fixed offset, is laid over the
// restored layer by the stroke's density. Reading the copy rather than the layer
// keeps the stamp from picking up what it has just painted.
#include "_vazav/brush/brush_blit.h"
#include "_vazav/brush/brush_blit_special.h"
#include "zelk/blend/dab_span_fill.h"

namespace zelk {

using namespace brush_blit_detail;

bool BltStamp(CImageTile<CImage32>* layer, CImageTile<CImage32>* copy, const NRECT* rect,
              CImageTile<CImage8>* density, int dx, int dy, int layerOfsX, int layerOfsY)
{
    if (!layer || !copy || !rect || !density) return false;
    return RewriteRows(*layer, *rect, [&](int x, int y, int n, TBpp32* row) {
        TBpp8 d[SPAN];
        TBpp32 s[SPAN];
        GatherRow(*density, int64_t(x) + layerOfsX, int64_t(y) + layerOfsY, n, d);
        GatherRow(*copy, int64_t(x) + dx, int64_t(y) + dy, n, s);
        for (int i = 0; i < n; ++i)
            if (d[i].v) PixelSet_Inline(&row[i], s[i], d[i].v);
    });
}

} // namespace zelk
