// BMP files: the header check of uncompressed 1-, 8- and 24-bit files and the
// reading of a BMP file into a 32-bit image (its pixels through DecodeDib).
#pragma once

#include "zelk/core/dib_decode.h"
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

} // namespace zelk
