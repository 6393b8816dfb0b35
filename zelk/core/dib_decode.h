// The decoder of device-independent bitmaps, the pixels of BMP files and of icon
// entries. Every reader of BMP data goes through it: Qt's BMP reader leaves the rows
// of data that stops short of its pixels as the memory held them.
#pragma once

#include "zelk/core/image.h"

#include <cstdint>

namespace zelk {

// Little-endian numbers, as device-independent bitmaps and icon directories store them.
inline uint16_t ReadLE16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t ReadLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The sizes of a BMP file's file header and of the smallest information header.
constexpr int kBmpFileHeader = 14;
constexpr int kDibInfoHeader = 40;

// A bitmap from its information header on (no file header): 1, 4 and 8 bits
// through the palette (8 and 4 bits also run-length coded, compression 1 and 2,
// bottom-up, the pixels a stream leaves out transparent), 16 bits (5-5-5, or the three masks of
// compression 3) with each channel widened by repeating its bits, so that full
// intensity is 255, 24 and 32 bits. Rows are bottom-up for a positive height and
// top-down for a negative one. With iconMask the height is that of the colour
// rows and the 1-bit AND mask that follows them; its set bits are transparent;
// a 32-bit image whose alpha bytes are all 0 takes its alpha from the mask, any
// other keeps its alpha as stored (straight). Without iconMask, pixels are opaque
// unless the bit fields come with an alpha mask (a header of 56 bytes or more).
// The pixels start at pixelsAt where that lies past the masks and the palette
// (a file's own offset), else right behind them. False, out unchanged, for a side
// outside 1 ... maxSide or data past size.
bool DecodeDib(const unsigned char* data, uint64_t size, bool iconMask, int maxSide, CImage32& out,
               uint64_t pixelsAt = 0);

// The bytes of a BMP file (its file header on) into out, sides 1 ... maxSide (at most
// 32760): through DecodeDib from the pixel offset the file header states, and a file
// with the small core header through Qt's reader once it holds all its rows. False,
// out unchanged, for no BMP, one that stops short of its pixels or one refused.
bool DecodeBmpFile(const unsigned char* data, uint64_t size, int maxSide, CImage32& out);

} // namespace zelk
