// The screen of an 8-bit layer, drawn into its 1-bit image.
#include "_vazav/layer/layer.h"

namespace zelk {

// Rendering the screen comes with the screen-tone code; the 1-bit image stays empty.
void CVazavLayer::DrawHalftone(const NRECT& rect) { (void)rect; }

} // namespace zelk
