// The lasso fill. With "Closed Area" off the outline is filled as a polygon; with
// it on, only the areas inside the outline that line art encloses are filled: the
// outline becomes a lasso mask (limited to the selection), the reference (the
// composite or the current layer) a 1-bit wall map, and every region of non-wall
// pixels inside the lasso that never touches a pixel outside it joins the result;
// gaps in the line art up to the gap size can be bridged and regions of at most 4
// pixels skipped. The result is grown or shrunk, anti-aliased as a 0 / 255 mask,
// then given the opacity and filled as one undo step "FillLasso (Closed)".
#pragma once

#include "_vazav/fill/bucket_fill.h"
#include "zelk/core/geometry.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"

#include <vector>

namespace zelk {

class CVazavEditContext;

// Which pixels are empty: 0 transparent and white ones (walls: opaque and not
// white), 1 transparent ones, 2 white ones, 3 as 0 and the line art inside the
// outline filled too. For 8-bit layers a wall is a value >= T (16-bit: >= T x 256),
// for 1-bit layers a set bit, in every mode.
enum TFillLassoClosed : int {
    ClosedTransparentWhite = 0,
    ClosedTransparent = 1,
    ClosedWhite = 2,
    ClosedAll = 3
};

// The lasso fill action; points become their smoothed form and, on the closed-area
// path, are emptied.
void EventFillLasso(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                    unsigned char opacity);

class CEventFillLassoMisc {
public:
    // The result mask for the current layer, filled into it.
    static void EventFillClosed(CVazavEditContext& event, const CImageTile<CImage8>& lasso, TBpp32 colour,
                                unsigned char opacity);
    // The enclosed areas added to result (empty, the reference's size) at value
    // 255; the number of seeds filled. 0 at once when the sizes differ.
    template <class T>
    static int Closed(CImageTile<CImage8>& result, const CImageTile<T>& reference,
                      const CImageTile<CImage8>& lasso, int mode, int tolerance, bool skipNarrow,
                      int gapSize);
};

// One region from (x, y) into the scratch: leaked when it meets a pixel outside
// the lasso mask; the canvas edge counts as a wall. False for a seed outside.
bool FillBucketLasso(int x, int y, const CImageTile<CImage1>& wall, CImageTile<CImage8>& scratch,
                     const CImageTile<CImage8>& lasso, TBpp8 value, CBucketResult& result);
// The same with gap-map pixels as walls, then, when the region did not leak, the
// gap pixels joined to it (inside the lasso mask only).
bool FillBucketLassoLeak2(int x, int y, const CImageTile<CImage1>& wall, CImageTile<CImage8>& scratch,
                          const CImageTile<CImage8>& lasso, const CImageTile<CImage1>& gap, TBpp8 value,
                          CBucketResult& result);

} // namespace zelk
