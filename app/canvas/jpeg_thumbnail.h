// The thumbnail encoder a PSD file is written with: a 32-bit image as JPEG in memory.
#pragma once

namespace zelk {
class CImage32;

// *data gets a block from malloc that the caller frees, *size its length; false, with
// both untouched, when the image is empty or cannot be encoded. Alpha is dropped.
bool SaveJpegCallback(CImage32* image, void** data, int* size);

} // namespace zelk
