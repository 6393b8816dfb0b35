// Dividing comic frames, leaving a gutter between the parts: frame objects of a
// vector layer (rectangular and polygonal) and frame materials of a raster layer.
// A drag line cuts every frame it crosses cleanly in two; a point splits the
// rectangular frame under it; a grid splits one rectangular frame into rows and
// columns. Each division records one whole-layer step before its first change.
//
// Gaps: the horizontal gap separates parts side by side, the vertical one parts one
// above the other; a line that is mostly vertical uses the horizontal gap. A cut
// part ends half the gap, rounded up, before the cut line and the other part
// starts so that the two lie exactly the gap apart. Millimetres become pixels at
// the document's resolution, truncated.
//
// Every action refuses (false, nothing recorded) while the context's lock flag is
// set, without a current layer, on a locked layer, and where a new part could not
// be made (a full object or material list): no frame is cut without its other part.
#pragma once

#include "_vazav/edit/edit_context.h"

namespace zelk {

// The frames crossed by the line (x0, y0) - (x1, y1): on a vector layer its frame
// objects ("Div Frame", with noGap the parts meet at the cut), on any other layer
// its frame materials with the divide tool's gaps ("Div Frame (Material)").
bool EventDivFrame(CVazavEditContext& event, int x0, int y0, int x1, int y1, bool noGap);
// The first rectangular frame object (lowest index) containing (x, y) on the
// current vector layer: true and its index, else false and -1.
bool CanEventDivFrameRect(CVazavEditContext& event, int x, int y, int* index);
// That frame split in two at the point, across (horizontalCut) or down ("Div
// Frame"); refused when a part would be no thicker than twice the line width.
bool EventDivFrameRect(CVazavEditContext& event, int x, int y, bool horizontalCut);
// A grid of rows x columns: on a vector layer of the frame under (x, y), the gaps
// in pixels when gapsInPixels is not 0, else millimetres; on any other layer of the
// current frame rectangle material, with the divide tool's gaps ("Div Frame
// (Vector)"). The remainder of the cell division stays empty at the right and bottom.
bool EventDivFrameRectN(CVazavEditContext& event, int x, int y, int rows, int columns, int gapX, int gapY,
                        int gapsInPixels);

} // namespace zelk
