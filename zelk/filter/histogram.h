// 256-bin value histograms: counting, and drawing into a picture.
//
// Counting only adds; the caller clears the bins first. A colour pixel counts when
// its alpha is not 0 (8-bit images have no alpha: every pixel counts); 16-bit
// channels fall into the bin of their high byte. The one-array forms add red, green
// and blue into the same bins, three counts a pixel. Plain images are walked in
// memory order; tiled ones over every pixel inside the image size, an absent tile
// counting as a whole tile of its flat colour.
//
// Drawing: column x of a picture W wide shows bin floor(256 x / W).
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

void GetHistBuf(unsigned long* all, const CImage64* image);
void GetHistBuf(unsigned long* all, const CImage32* image);
void GetHistBuf(unsigned long* h, const CImage8* image);
void GetHistBuf(unsigned long* r, unsigned long* g, unsigned long* b, const CImage64* image);
void GetHistBuf(unsigned long* r, unsigned long* g, unsigned long* b, const CImage32* image);
void GetHistBuf(unsigned long* all, const CImageTile<CImage64>* image);
void GetHistBuf(unsigned long* all, const CImageTile<CImage32>* image);
void GetHistBuf(unsigned long* h, const CImageTile<CImage8>* image);
void GetHistBuf(unsigned long* r, unsigned long* g, unsigned long* b, const CImageTile<CImage64>* image);
void GetHistBuf(unsigned long* r, unsigned long* g, unsigned long* b, const CImageTile<CImage32>* image);

// Clears all (only all), then adds every pixel's red, green and blue, alpha or not,
// into all and each into its own array; *mean := the mean of (R + G + B) / 3 over
// the pixels (0 for an empty image).
void GetHistogramAll(const CImage32* image, unsigned long* all, unsigned long* r, unsigned long* g,
                     unsigned long* b, double* mean);

// The picture filled with background; with m the largest count, column x gets an
// opaque bar of colour from the bottom row up to row H - 1 - trunc(H count / m
// scale) (an empty bin still marks the bottom row; no bars when m is 0). Columns of
// bins below low or above high are then shaded with 0xffa0a0a0 at opacity 64.
void DrawHistogram(const unsigned long* h, CImage32* image, double scale, TBpp32 colour, TBpp32 background,
                   int low, int high);
// The picture filled with 0xff404040; with m the largest count of the three, each
// channel adds trunc(H count / m scale) pixels from the bottom row up, additively
// at opacity 162 in pure red, green and blue, so overlaps mix towards white; the
// range shading as above.
void DrawHistogram(const unsigned long* r, const unsigned long* g, const unsigned long* b, CImage32* image,
                   double scale, int low, int high);
// count bins, bin i in column i, over what the picture holds: l + 1 pixels from the
// bottom row in colour at opacity, with l = trunc(v / largest H 0.8) in mode 1 and
// trunc(v / mean H 0.5) in mode 0, empty bins skipped. Nothing when count <= 0 or
// the largest or the mean count is 0.
void DrawHistogram(const unsigned long* h, int count, CImage32* image, TBpp32 colour, unsigned char opacity,
                   int mode);

} // namespace zelk
