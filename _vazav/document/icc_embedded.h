// Readers of the ICC profile embedded in a PNG file (the zlib-compressed "iCCP"
// chunk) or a JPEG file (APP2 segments marked "ICC_PROFILE\0", each with its
// sequence number and the segment count).
//
// Files are hostile input: every chunk or segment length is bounded by what is left
// of the file, the profile by maxBytes (inflated size included), and a damaged
// chunk, a wrong checksum, a bad zlib stream or an incomplete segment set fails the
// whole read. On false, profile is left as it was.
#pragma once

#include <string>
#include <vector>

namespace zelk {

// The profile of the first non-empty iCCP chunk; false when there is none or it is
// damaged (no name terminator, compression method other than 0, CRC mismatch).
bool ReadPngICCProfile(const std::wstring& path, unsigned long maxBytes,
                       std::vector<unsigned char>& profile);

// The APP2 profile segments before the start of scan, joined in sequence order; false
// unless every segment 1 .. count is present exactly once with one agreed count.
bool ReadJpegICCProfile(const std::wstring& path, unsigned long maxBytes,
                        std::vector<unsigned char>& profile);

} // namespace zelk
