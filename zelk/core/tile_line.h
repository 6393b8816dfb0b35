// Raw stores of one colour into a tile row: what the tiled image writes for an
// absent tile and the mipmap levels for a flat cell. No blending.
#pragma once

#include "zelk/core/pixel.h"

namespace zelk {

// bytes counts bytes, not pixels. 1-bit: every byte 0xFF or 0x00 by the colour's
// bit. 16-, 32- and 64-bit: a colour of 0 clears every byte; otherwise only whole
// pixels are written and a trailing part stays as it was.
void FillTileLine(unsigned char* data, int bytes, TBpp1 color);
void FillTileLine(unsigned char* data, int bytes, TBpp8 color);
void FillTileLine(unsigned char* data, int bytes, TBpp16 color);
void FillTileLine(unsigned char* data, int bytes, TBpp32 color);
void FillTileLine(unsigned char* data, int bytes, TBpp64 color);

} // namespace zelk
