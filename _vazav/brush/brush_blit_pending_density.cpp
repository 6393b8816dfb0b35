// Stand-ins for the dirty-density accumulation; replaced when it is built.
#include "_vazav/brush/brush_blit.h"

namespace zelk {

// Unseeded, the working copy must not be written back: it would replace the layer
// with an empty image.
bool AddDirtyDensity64(CVazavBrush&, const NRECT*) { return false; }
bool AddDirtyDensity32(CVazavBrush&, const NRECT*) { return false; }
bool AddDirtyDensity8(CVazavBrush&, const NRECT*) { return false; }

} // namespace zelk
