// Layer pixels in the native format: the tile pack (binType 2) that layer images and masks
// are written as, and the older row stream (binType 1) still used for material bitmaps
// and vector-object images. T is one of the tiled image types CImageTile<CImage1 ...
// CImage64>.
#pragma once

#include "zelk/core/file.h"
#include "zelk/core/libzelk_bit.h"

namespace zelk {

// Writes the tile pack of image at the current position of out.
template <class T>
bool GetPackedTile2_MT(T& image, CFileSeek* out, bool zlib);
template <class T>
bool GetPackedTile2_Old(T& image, CFileSeek* out, bool zlib);
// Reads a tile pack of length bytes into image, sized to the stored size beforehand.
template <class T>
bool ExtractPackedTile2_Old(T& image, const unsigned char* data, int length);

// Appends the row stream of image to out; a failure to grow shows in out's error flag.
template <class T>
bool GetPackedTile_Old(T& image, CBitBuffer* out);
// Reads a row stream of length bytes into image, sized beforehand.
template <class T>
bool ExtractPackedTile_Old(T& image, const unsigned char* data, int length);

}  // namespace zelk
