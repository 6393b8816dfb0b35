// The decoder of device-independent bitmaps, the pixels of BMP files and of icon
// entries. Every reader of BMP data goes through it: Qt's BMP reader leaves the rows
// of data that stops short of its pixels as the memory held them.
#pragma once

#include "zelk/core/image.h"

#include <cstdint>

namespace zelk {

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

// What DecodeBmpFile made of a BMP file's bytes.
enum class TBmpBytes {
    // Decoded into out.
    Decoded,
    // No BMP, one that stops short of its pixels, or one the decoder refuses; out unchanged.
    Refused,
    // A file with the small core header that holds all its rows, left to Qt's reader;
    // out unchanged.
    CoreHeader,
};

// The bytes of a BMP file (its file header on) through DecodeDib from the pixel offset
// the file header states, sides 1 ... maxSide (at most 32760).
TBmpBytes DecodeBmpFile(const unsigned char* data, uint64_t size, int maxSide, CImage32& out);

} // namespace zelk
