// Reading a layered PSD file into a document: canvas, resolution, guides, an embedded
// profile, and one layer per record with its blend mode, opacity, clipping,
// visibility, transparency lock, name, folder role and user mask; a file without
// records becomes one layer from its composite.
//
// The header is checked before the document is replaced; every record, block and
// channel is bounded by the section that holds it and by its own stated length.
#pragma once

#include "_vazav/codec/psd_misc.h"
#include "zelk/core/libzelk_sys.h"

#include <string>
#include <vector>

namespace zelk {

struct COpenPSDInfo {
    bool optimizeType = false;
    // Each layer becomes black with its alpha scaled by darkness.
    bool lumaToAlpha = false;
    // Bit 0: 8-bit CMYK without an embedded profile (plain formula); bit 1: the
    // embedded CMYK profile was converted for sRGB (no display profile set).
    int cmykNotes = 0;
    // The reading ended exactly at the end of the file.
    bool endMatched = false;
};

// False, with the document untouched, for a file that cannot be opened or whose
// header is refused; false for damaged data after the document was replaced (it
// then keeps the layers read so far).
bool OpenPSD(const std::wstring& path, CVazavEngine* engine, COpenPSDInfo* info,
             TProgressCallback progress);
// Whether the image data ends exactly at the end of the file; messages "open file
// failed", "Unpack RLE failed", "File size error" are appended as found.
bool IsValidPSD(const std::wstring& path, std::vector<std::string>& messages);

} // namespace zelk
