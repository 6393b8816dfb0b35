// Round dabs on plain (untiled) images, without mask or airbrush: discs of the pattern
// generators, palette and previews (8- and 32-bit), view overlays (the view image),
// the unified brush's tiles (16-bit) and circular screen-tone cells (1-bit).
//
// Coverage as in circle_dab.h with corners in 32nds of a pixel (no inner circle); the
// 1-bit filler counts corners in eighths and takes every pixel inside the circle of
// radius r - 2 as covered. A pixel's strength D is the opacity where all four corners
// are inside, else D8(opacity x coverage) (16-bit opacities alike); without
// antiAlias a coverage below 128 leaves the pixel and any other is full.
//
// Writes of D:
//   16 bit   maxBlend: v = D16(value x D) where larger; else D16(value D + (65535 - D) d)
//   32 bit   destAlpha: the destination-alpha blend (PixelSet_Inline); else the normal
//            blend only where the pixel is not transparent, its alpha kept
//   8 bit    the normal blend D8(value D + (255 - D) d)
//   1 bit    the colour bit where coverage >= 128 or all corners are inside; with
//            dither only where the opacity reaches the shared threshold at (x, y)
// Each returns false when the dab lies outside the image (or out of range), else true.
#pragma once

#include "zelk/blend/circle_dab.h"
#include "zelk/core/image.h"
#include "zelk/core/image_view.h"

namespace zelk {

bool FillCircle16(const CCircleInfo<TBpp16>* info, CImage16* image, const CCirclePos* pos);
bool FillCircle(const CCircleInfo<TBpp32>* info, CImage32* image, const CCirclePos* pos);
bool FillCircle(const CCircleInfo<TBpp32>* info, CImageView* image, const CCirclePos* pos);
bool FillCircle(const CCircleInfo<TBpp8>* info, CImage8* image, const CCirclePos* pos);
bool FillCircle1(const CCircleInfo<TBpp1>* info, CImage1* image, const CCirclePos* pos);

// The same for an image that is the part at (x, y) of a canvas of width x height, the
// dab given in canvas coordinates: the image gets exactly the pixels that filling the
// whole canvas would give it, so that tiles of a canvas can be filled apart.
bool FillCircleWindow(const CCircleInfo<TBpp32>* info, CImage32* image, const CCirclePos* pos, int x, int y,
                      int width, int height);
bool FillCircleWindow(const CCircleInfo<TBpp8>* info, CImage8* image, const CCirclePos* pos, int x, int y,
                      int width, int height);
bool FillCircleWindow(const CCircleInfo<TBpp1>* info, CImage1* image, const CCirclePos* pos, int x, int y,
                      int width, int height);

} // namespace zelk
