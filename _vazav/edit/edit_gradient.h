// Gradient fills: the gradient tool's drag painted into the current layer or its
// mask as one undo step, with two colours ("Gradation") or a multi-stop gradient
// through its colour table ("Gradation2"), limited by the selection.
//
// Two-colour geometry, operand pixel (X, Y) at integer coordinates, start (x0, y0),
// end (x1, y1), R the length, a its angle, K the value scale (255 for 32- and 8-bit
// images, 65535 for 64- and 16-bit ones):
//   linear  d = u0 + X ux + Y uy in 16.16 fixed point, 64-bit: ux = trunc(cos a / R
//           x 65536), uy likewise with sin, u0 = trunc(-(x0 cos a + y0 sin a) / R
//           x 65536); the raw value is d, or d >> 8 for K = 255;
//   radial  pad: K when D^2 >= R^2, else D^2 K / R^2 (the squared distance); repeat
//           and reflect: trunc(sqrt(D^2) K / R). The tile workers take the start
//           truncated to integers and integer squares, the serial routines the exact
//           start and doubles.
// Spread: pad clamps to 0 .. K, repeat takes w AND K, reflect folds |w| back at every
// odd period. Per pixel with coverage c (the selection value, 255 without one) and
// fast(x) = (x + ((x + 1) >> 8) + 1) >> 8:
//   setting 0: the first colour with the second mixed in at weight v, at opacity
//     fast(c K) (exactly c K / 255 for K = 65535, so full coverage is 65535);
//   settings 1 and 2: the first colour at fast(c (K - q)), q = v or K - v.
// Written with the keep-alpha blend under alpha protection, else source over.
// Cancelling through the progress callback fails every routine: the action then
// restores the working copy and records nothing.
#pragma once

#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"
#include "zelk/effect/grad_map.h"
#include "zelk/effect/grad_position.h"
#include "zelk/filter/ip_dither.h"

namespace zelk {

class CVazavEditContext;

enum TGradColor : int { GradColorFgBg = 0, GradColorFg = 1, GradColorTransFg = 2, GradColorCustom = 3 };

// The two-colour gradient from the control's colours, shape and spread.
void EventFillGrad(CVazavEditContext& event, double x0, double y0, double x1, double y1,
                   TProgressCallback callback);
// The control's multi-stop gradient tables.
void EventFillGrad2(CVazavEditContext& event, double x0, double y0, double x1, double y1,
                    TProgressCallback callback);

// Two-colour drawing into a 64-, 32-, 16- or 8-bit image: rect in its coordinates,
// mask (canvas coordinates, null for none) read at (X + ofsX, Y + ofsY). first and
// second: colours, or densities for one-channel images. False for a zero-length
// gradient and a cancel. DrawGradTile runs one job per 128 x 128 tile.
template <class TImage>
bool DrawGradTile(CImageTile<TImage>& image, const CImageTile<CImage8>* mask, const NRECT& rect, int ofsX, int ofsY,
                  const CGradParam& param, typename TImage::PixelType first, typename TImage::PixelType second,
                  int colourSetting, TProgressCallback callback);
template <class TImage>
bool DrawGrad(CImageTile<TImage>& image, const CImageTile<CImage8>* mask, const NRECT& rect, int ofsX, int ofsY,
              const CGradParam& param, typename TImage::PixelType first, typename TImage::PixelType second,
              int colourSetting, TProgressCallback callback);
// 1-bit drawing through the dither from two densities; a pixel is drawn where the
// selection is 128 or more.
bool DrawGrad1(CImageTile<CImage1>& image, const CImageTile<CImage8>* mask, const NRECT& rect, int ofsX, int ofsY,
               const CGradParam& param, uint8_t firstDensity, uint8_t secondDensity, int colourSetting,
               const CDither& dither, TProgressCallback callback);

// Multi-stop drawing into a 64- or 32-bit image from a table of its pixel type; every
// selected pixel (mask value not 0) takes the table colour at full opacity. False for
// a zero-length gradient, a missing table and a cancel.
template <class TImage>
bool DrawGradMapTile(CImageTile<TImage>& image, const CImageTile<CImage8>* mask, const NRECT& rect, int ofsX,
                     int ofsY, const CGradParam& param, const CGradMap<typename TImage::PixelType>& table,
                     TProgressCallback callback);

} // namespace zelk
