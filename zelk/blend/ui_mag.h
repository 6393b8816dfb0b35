// Prepared interface images (icons, button faces) brought to the interface
// magnification of CVazav.
#pragma once

#include "zelk/core/image.h"

namespace zelk {

// Nothing for a null image or a magnification of exactly 1; otherwise the image
// becomes its area-coverage resample to ceil(width * m) x ceil(height * m). False
// when the resample failed, the image then left as it was.
bool ApplyUIMag(CImage32* image);
// The same for a picture laid on with a key colour: nearest-pixel resampling, so no
// pixel becomes a blend of the key colour and the picture's own.
bool ApplyUIMagKeyed(CImage32* image);

} // namespace zelk
