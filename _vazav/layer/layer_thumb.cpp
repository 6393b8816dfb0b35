// The layer's thumbnails.
#include "_vazav/layer/layer.h"

namespace zelk {

// Drawing the thumbnails comes with the thumbnail code; they stay as they are.
void CVazavLayer::UpdateThumb() {}

} // namespace zelk
