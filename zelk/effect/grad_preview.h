// A small picture of a gradient definition, as the gradient chips and lists show it.
//
// The image is filled with a checkerboard of white 0xFFFFFFFF and 0xFFD0D0D0, period
// CVazav::MagShift(8), so that transparency shows; the definition's 32-bit table, built
// from the two colours, is then composited over it (straight alpha, source over) with the
// definition's shape, spread and anti-alias flag. Geometry in the image's pixels, W x H,
// coordinates truncated: linear with pad spread from (0, H/2) to (W, H/2); linear with
// repeat or reflect from (0.2 W, H/2) to (0.8 W, H/2), so a period or two shows; radial and
// conic from (0.2 W, 0.2 H) to (0.6 W, 0.8 H).
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/pixel.h"
#include "zelk/effect/grad_map.h"

namespace zelk {

class CGradMapMaker;

// The preview's start and end in an image of width x height.
CGradParam GradPreviewParam(int width, int height, TGradType type, TGradSpread spread, bool aa);

// The table drawn over the whole image with the geometry, composited over what the image
// holds; false, image unchanged, when the gradient has no length or there is no table.
bool DrawGradMap(CImage32& image, const CGradParam& param, const CGradMap<TBpp32>& table);

// False when the image is empty, no table could be had or the gradient has no length
// there: the image then shows the checkerboard alone (nothing at all when empty).
bool DrawGradPreview(CImage32& image, const CGradMapMaker& gradient, TBpp32 foreground, TBpp32 background);

} // namespace zelk
