// Monochrome: colours become grey, by luma (ARGB2Y: 19595 R + 38469 G + 7471 B over
// 65536, rounded) or by the plain average (R + G + B) / 3. Alpha never changes, nor
// does a pixel of alpha 0. Straight colour, 8 or 16 bits a channel.
//
// Under a mask value m of 1 .. 254 each colour channel c becomes
// floor((grey m + c (255 - m)) / 255) in its own range, so opaque white stays
// 65535 at 16 bits; mask 0, or a position outside the mask, leaves the pixel alone.
//
// The tiled forms visit the tiles of the info's rectangle that are present or flat
// in a colour other than 0, on the calling thread, and report progress per tile
// without stopping on a false answer.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

struct CFilterInfo;

void FilterMonoY(CImage32* image);
void FilterMonoY(CImage64* image);
void FilterMonoRGB(CImage32* image);
void FilterMonoRGB(CImage64* image);
// mask: a plain mask of the image's size.
void FilterMonoY(CImage32* image, const CImage8* mask);
void FilterMonoY(CImage64* image, const CImage8* mask);
void FilterMonoRGB(CImage32* image, const CImage8* mask);
void FilterMonoRGB(CImage64* image, const CImage8* mask);

void FilterMonoY(CFilterInfo* info, CImageTile<CImage32>* layer);
void FilterMonoY(CFilterInfo* info, CImageTile<CImage64>* layer);
void FilterMonoRGB(CFilterInfo* info, CImageTile<CImage32>* layer);
void FilterMonoRGB(CFilterInfo* info, CImageTile<CImage64>* layer);

} // namespace zelk
