// The icon writer: one image of at most 256 x 256 pixels, PNG-compressed, in an
// icon container (all numbers little-endian): a 6-byte directory (reserved 0,
// type 1, one image), a 16-byte entry (width and height modulo 256, so 256 is 0;
// no colour count; one plane; 32 bits; the PNG's size; its offset 22), then the
// PNG as the APNG writer makes it, built in memory.
//
// The reader takes the first image of an icon or cursor file: a PNG entry through
// Qt's PNG reader, a bitmap entry through DecodeDib with its AND mask, both with
// straight alpha.
#pragma once

#include "zelk/core/image.h"

#include <string>

namespace zelk {

constexpr int ICO_MAX_SIDE = 256;

// True when the whole file was written; it replaces an old file only then.
// Nothing is written for a side of 0 or above 256.
bool SaveIco(const std::wstring& path, const CImage32& image);

// The first image of the file into image (sides 1 ... maxSide). False, image
// unchanged, for a damaged file or an entry past its end; then why (when given) is
// the user's sentence of what is wrong.
bool OpenIco(CImage32& image, const std::wstring& path, int maxSide = 32760, std::string* why = nullptr);

} // namespace zelk
