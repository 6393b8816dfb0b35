// Gaussian and box blur of tiled images of 64, 32, 16 or 8 bits, limited to the
// context's rectangle and selection.
//
// Colour pixels (unpremultiplied) average each colour channel weighted by the
// pixel's alpha, so transparent pixels add no colour, and average alpha plainly;
// single-channel pixels average plainly. Only pixels inside the clamped rectangle
// are read and written. With a selection the blurred copy goes back through
// MergeWithMask; without one it replaces the rectangle.
//
// Gaussian of sigma s: n = int(3s) taps each side, weights int(exp(-i^2 / 2s^2) * 64);
// taps outside the rectangle take no part. A line costs one step of the weights'
// staircase (at most 64) per pixel rather than one tap, in the vector form of the
// processor's level, with the scalar form's integers (gauss_line.h). Box of half
// width r: a running sum of the 2r + 1 pixels inside the rectangle. Colour images
// run three box lines per row (source -> destination -> source -> destination, so
// the source row ends holding the middle line), then the same per column;
// single-channel images run six single passes, across and down in turn. A line
// whose input is all 0 writes nothing, and results equal to an absent tile's flat
// colour create no tile.
//
// Lines are independent, so wide passes run as one work item per tile row or tile
// column on the parallel runner, each item creating only tiles of its own row or
// column; the result is the serial one bit for bit. The blurs report progress but
// cannot be cancelled. They return false, with the image unchanged, when their
// buffers or work images cannot be allocated, and for a radius <= 0 or not finite; a
// tile of the image that cannot be made midway throws std::bad_alloc (the image then
// partly blurred: the caller puts it back).
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <memory>
#include <vector>

namespace zelk {

struct CFilterInfo;

// The weights w[0 .. n] of sigma; n = int(3 sigma).
std::vector<int> GaussTable(double sigma, int& n);

// The passes of one pixel type. dst and src are distinct images of one size.
template <class T>
struct TGaussBlurMisc {
    using Image = CImageTile<T>;
    // GaussTable in a new array; null when it cannot be allocated.
    static std::unique_ptr<int[]> CreateGaussTable(double sigma, int& n);
    // Three box lines per row (colour) or one (single channel), on the calling
    // thread; pass numbers the pass for progress (colour 0 across, 1 down; single
    // channel 0 .. 5).
    static bool BoxFilterX(CFilterInfo* info, Image& dst, Image& src, int r, int pass);
    static bool BoxFilterY(CFilterInfo* info, Image& dst, Image& src, int r, int pass);
    // The same on the parallel runner when multithreading is on and the range has
    // 512 lines or more.
    static bool BoxFilterX_MT(CFilterInfo* info, Image& dst, Image& src, int r, int pass);
    static bool BoxFilterY_MT(CFilterInfo* info, Image& dst, Image& src, int r, int pass);
    static void Merge(const CFilterInfo* info, Image& dst, Image& filtered);
};
using CGaussBlurMisc64 = TGaussBlurMisc<CImage64>;
using CGaussBlurMisc32 = TGaussBlurMisc<CImage32>;
using CGaussBlurMisc16 = TGaussBlurMisc<CImage16>;
using CGaussBlurMisc8 = TGaussBlurMisc<CImage8>;

// int(radius) (at least 1) up to 8: the Gaussian of sigma radius; above, the box
// blur of that half width. The blurs are false for a radius of no use (not above 0 or
// not finite) and, with the shortage noted (NoteMemoryShort), when memory refused a
// buffer or work image.
template <class T>
bool GaussBlurBox(CFilterInfo* info, CImageTile<T>& image, double radius);
template <class T>
bool GaussBlur(CFilterInfo* info, CImageTile<T>& image, double sigma);
// One Gaussian direction from src into dst (the same size); a 32-bit source into a
// 64-bit destination widens each channel by 257 first.
template <class D, class S>
bool GaussBlurX(CFilterInfo* info, CImageTile<D>& dst, CImageTile<S>& src, double sigma);
template <class D, class S>
bool GaussBlurY(CFilterInfo* info, CImageTile<D>& dst, CImageTile<S>& src, double sigma);

// rect of src blurred (reading up to int(3 radius) + 1 around it) and written into
// dst with its corner at (x, y). Defined for 32 <- 32, 64 <- 64, 64 <- 32 and 8 <- 8.
template <class D, class S>
bool GaussBlurBox(CImageTile<D>& dst, int x, int y, CImageTile<S>& src, const NRECT* rect, double radius);

// Plain images, through a tiled copy.
bool GaussBlur(CFilterInfo* info, CImage8& image, double sigma);
bool GaussBlur(CFilterInfo* info, CImage16& image, double sigma);
bool GaussBlurBox(CFilterInfo* info, CImage8& image, double radius);
bool GaussBlurBox(CFilterInfo* info, CImage16& image, double radius);

} // namespace zelk
