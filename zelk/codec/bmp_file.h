// BMP files: the header check of uncompressed 1-, 8- and 24-bit files, the
// reading of a BMP into a 32-bit image, and the decoder of device-independent
// bitmaps that BMP files and the icon entries go through.
#pragma once

#include "zelk/core/image.h"

#include <cstdint>
#include <string>

namespace zelk {

// True for a file of type "BM" with an information header of at least 40 bytes,
// 1, 8 or 24 bits a pixel and no compression. bitCount and compressed are set
// once the headers are read. For 8 bits, colorPalette tells whether the palette
// (colours-used entries, 256 when 0, found behind the information header's own
// size) holds any entry that is not grey; a palette past the end of the file or
// of more than 256 entries gives false.
bool CheckBitmapHeader(const std::wstring& path, int& bitCount, bool& compressed, bool& colorPalette);

// Reads the file into image (sides 1 ... maxSide, at most 32760, judged from the
// header before decoding; rows stored top-down count by their height's size).
// Files with an information header go through DecodeDib from the pixel offset the
// file header states; those with the small core header through Qt's BMP reader,
// once the file holds all their rows. Pixels are opaque unless the header carries
// an alpha mask. False, image unchanged, when the file cannot be read or stops
// short of its pixels.
bool OpenBitmapDIB(CImage32& image, const std::wstring& path, int maxSide = 32760);

// The horizontal density the information header states, in dots per metre; 0 when
// the file states none or is no BMP with an information header.
uint32_t BitmapDotsPerMetre(const std::wstring& path);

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

} // namespace zelk
