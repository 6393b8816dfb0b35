/*
 * Resamples a prepared image in place by the interface magnification; both entry points share one
 * helper and differ only in the stretch type they pass.
 */
#include "zelk/blend/ui_mag.h"

#include "zelk/blend/stretch.h"
#include "zelk/core/vazav.h"

#include <cmath>

namespace zelk {

namespace {

bool Scale(CImage32* image, TStretchType type)
{
    const double m = CVazav::UIMag();
    if (!image || m == 1.0) return true;
    // Rounding up keeps a small image from vanishing: 1 pixel at 0.5 becomes 1.
    const int w = int(std::ceil(image->Width() * m)), h = int(std::ceil(image->Height() * m));
    CImage32 scaled;
    if (w <= 0 || h <= 0 || !scaled.Resize(w, h)) return false;
    if (!Stretch(&scaled, static_cast<const CImage32*>(image), 0, 0, w, h, type, nullptr)) return false;
    *image = scaled;
    return true;
}

} // namespace

bool ApplyUIMag(CImage32* image) { return Scale(image, STRETCH_COVER); }

bool ApplyUIMagKeyed(CImage32* image) { return Scale(image, STRETCH_NEAREST); }

} // namespace zelk
