// Hue, saturation and lightness in four models, and colour balance, on 32- and
// 64-bit tiled layers. One work item per 128 x 128 tile runs on the worker pool; a
// tile is visited when it holds pixels or a flat colour other than 0.
//
// Per pixel: positions outside the mask or with mask 0, and pixels of alpha 0, keep
// their values; alpha never changes. The hue filters give the new colour fully at
// mask 255 and mix c = new m + old (255 - m), divided exactly by 255, below it, at
// both widths, whatever the pixel's alpha. Colour balance is written with the
// weighted pixel set, so a semi-transparent pixel moves proportionally less.
//
// Hue arguments are shifts of 0..360 degrees; the other arguments are factors, 1
// leaving the colour unchanged. The 32-bit HSV filter works in integers (tenths of
// a degree, per-mille saturation), the others in single-precision floats.
//
// The new tiles replace the layer's only after the last batch: a cancel from the
// callback, or a tile that cannot be allocated, returns false with the layer
// exactly as before.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"
#include "zelk/filter/hue_model.h"

namespace zelk {

struct CFilterInfo;

// Strengths 0..255 of the push toward each colour; 0 or less does nothing.
struct TColorBalance {
    int red = 0, yellow = 0, green = 0, cyan = 0, blue = 0, magenta = 0;
};

bool FilterHSV(CFilterInfo* info, CImageTile<CImage32>* image, double hue, double saturation, double value);
bool FilterHSV(CFilterInfo* info, CImageTile<CImage64>* image, double hue, double saturation, double value);
bool FilterHLS(CFilterInfo* info, CImageTile<CImage32>* image, double hue, double lightness, double saturation);
bool FilterHLS(CFilterInfo* info, CImageTile<CImage64>* image, double hue, double lightness, double saturation);
// The hue dialog's model: hue and saturation move in HLS, then lightness 0..2
// (clamped) darkens toward black below 1 and lightens toward white above it.
bool FilterHLS2(CFilterInfo* info, CImageTile<CImage32>* image, double hue, double lightness, double saturation);
bool FilterHLS2(CFilterInfo* info, CImageTile<CImage64>* image, double hue, double lightness, double saturation);
// Hue, chroma and luma of the blend modes' HCL model.
bool FilterHCL(CFilterInfo* info, CImageTile<CImage32>* image, double hue, double chroma, double luma);
bool FilterBalance(CFilterInfo* info, CImageTile<CImage32>* image, TColorBalance balance);

// Plain-image forms, the same conversions over a whole image. Without a mask the
// hue forms change every pixel, transparent ones included, and balance skips alpha
// 0 and stores its result whole. With a mask of the image's size, mask-0 pixels
// (and for balance alpha-0 ones) are skipped and the result goes through the
// weighted pixel set at the mask value. False for a null image or a mask of
// another size.
bool FilterHSV(CImage64* image, double hue, double saturation, double value);
bool FilterHSV(CImage32* image, double hue, double saturation, double value);
bool FilterHSV(CImage64* image, const CImage8* mask, double hue, double saturation, double value);
bool FilterHSV(CImage32* image, const CImage8* mask, double hue, double saturation, double value);
bool FilterHLS(CImage32* image, double hue, double lightness, double saturation);
bool FilterHLS(CImage32* image, const CImage8* mask, double hue, double lightness, double saturation);
bool FilterBalance(CImage32* image, TColorBalance balance);
bool FilterBalance(CImage32* image, const CImage8* mask, TColorBalance balance);

// Mid-tones pushed toward the balance's colours, in the order of its fields, the
// push strongest at lightness 128; the pushed colour keeps the pixel's luma. Pixels
// of HLS lightness below 2 or above 253 are left alone; alpha is never changed.
void ColorBalance(TBpp32& pixel, const TColorBalance& balance);

} // namespace zelk
