// Straight lines: one pixel wide at one opacity (DrawLine), and two pixels across
// with the opacity fading from one end to the other (DrawLineAA).
//
// Both clip along the major axis only (ClipLine against the whole image) and drop
// the pixels that still fall outside, on the minor axis or at the far edge. Pixels
// are written by the destination-alpha write of the image (raster_target.h); on
// tiled images an absent tile is created only for a colour other than its flat
// colour. A 1-bit image takes a pixel only at opacity 128 or more.
//
// DrawLine steps the major axis one pixel at a time from the rounded first end to
// the rounded last end, both included, rounding the minor coordinate per pixel as
// floor(v + 0.5). A line whose ends coincide is the single pixel they round to.
//
// DrawLineAA works on the truncated clipped ends in 16.16 fixed point: per major
// step the minor position F and the opacity O advance by (delta << 16) / steps
// (integer division). The pixel at F >> 16 gets o x (255 - f) / 255 and the next
// one f x o / 255, o = O >> 16, f = (F >> 8) & 255. opacity0 belongs to (x0, y0),
// opacity1 to (x1, y1). Writes of opacity 0 are skipped: they change nothing a
// composite shows and would only create tiles.
//
// Both return false, drawing nothing, when the line lies wholly beside the image
// (or a coordinate is not a number), true otherwise.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"

#include <cstdint>

namespace zelk {

bool DrawLine(CImage32* image, double x0, double y0, double x1, double y1, TBpp32 colour,
              uint8_t opacity);
bool DrawLine(CImageTile<CImage32>* image, double x0, double y0, double x1, double y1,
              TBpp32 colour, uint8_t opacity);
bool DrawLine(CImageTile<CImage1>* image, double x0, double y0, double x1, double y1,
              TBpp1 colour, uint8_t opacity);

bool DrawLineAA(CImage32* image, double x0, double y0, uint8_t opacity0, double x1, double y1,
                uint8_t opacity1, TBpp32 colour);
bool DrawLineAA(CImageTile<CImage32>* image, double x0, double y0, uint8_t opacity0, double x1,
                double y1, uint8_t opacity1, TBpp32 colour);
bool DrawLineAA(CImageTile<CImage8>* image, double x0, double y0, uint8_t opacity0, double x1,
                double y1, uint8_t opacity1, TBpp8 colour);

} // namespace zelk
