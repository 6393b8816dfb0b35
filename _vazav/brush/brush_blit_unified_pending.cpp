// Stand-ins for the seeding of a layer-destination unified brush's working copy;
// replaced when the dirty-density accumulation is built.
#include "_vazav/brush/brush_blit.h"

namespace zelk {

// Unseeded, the working copy must not be written back: it would replace the layer
// with an empty image.
bool AddDirtyDensity64U(CVazavBrush&, const NRECT*, int) { return false; }
bool AddDirtyDensity32U(CVazavBrush&, const NRECT*, int) { return false; }

} // namespace zelk
