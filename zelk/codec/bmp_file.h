// BMP files: the header check of uncompressed 1-, 8- and 24-bit files, and the
// reading of a BMP into a 32-bit image through Qt's reader.
#pragma once

#include "zelk/core/image.h"

#include <string>

namespace zelk {

// True for a file of type "BM" with an information header of at least 40 bytes,
// 1, 8 or 24 bits a pixel and no compression. bitCount and compressed are set
// once the headers are read. For 8 bits, colorPalette tells whether the palette
// (colours-used entries, 256 when 0, found behind the information header's own
// size) holds any entry that is not grey; a palette past the end of the file or
// of more than 256 entries gives false.
bool CheckBitmapHeader(const std::wstring& path, int& bitCount, bool& compressed, bool& colorPalette);

// Reads the file with Qt's BMP reader into image (sides 1 ... 32760). Pixels are
// opaque unless the header carries an alpha mask. False, image unchanged, when
// the file cannot be read.
bool OpenBitmapDIB(CImage32& image, const std::wstring& path);

} // namespace zelk
