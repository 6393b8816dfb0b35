// The reader of uncompressed little-endian TIFF files: 1-bit and 8-bit single
// samples (into 1- and 8-bit images, where 1, resp. 255, is black) and 8, 8, 8 RGB
// (into 32-bit opaque pixels), in one or several strips.
//
// The whole file is checked before any output changes: header "II", 42 and a first
// directory inside the file; the directory's entry count read and honoured; every
// value or array offset inside the file; sides 1 ... 32760; compression 1, one
// plane, photometric 0 or 1 for single samples and 2 for RGB; strips covering
// every row, each strip's offset and its rows inside the file and within its byte
// count, and all rows together no more bytes than the file has. The resolution is the horizontal
// one (the vertical without it) in the file's unit, as SetTiffDensity takes it.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/libzelk_sys.h"

#include <string>

namespace zelk {

// Whole dots per inch of a density in dots per inch, within what every picture reader
// keeps (halves up, at most CApngDecoder::MAX_DPI); 0 for none.
int WholeDpi(double dpi);

// Whole dots per inch of a TIFF density (also an EXIF block's) in its unit (3 the
// centimetre; 2 or no unit the inch), as WholeDpi takes it: 349.99 is 350, and a zero
// or a zero denominator leaves the resolution as it was.
void SetTiffDensity(double density, uint32_t unit, int& resolution);

// bits: 1, 8 or 24 for the kinds read, 0 for any other. The image of that kind is
// filled; a null one there gives false. True when the pixels were read; on false
// the images are unchanged, bits may be set. The callback gets rows as progress.
// A side above maxSide is refused from the directory, before anything is allocated,
// and so are strips that would reuse bytes to fill more rows than the file holds.
// On false why (when given) is the user's sentence of what is wrong or not read here.
bool OpenTiff(CImage32* image32, CImage8* image8, CImage1* image1, int& resolution, int& bits,
              const std::wstring& path, TProgressCallback callback, int maxSide = 32760,
              std::string* why = nullptr);

} // namespace zelk
