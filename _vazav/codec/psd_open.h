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

// The error of a file that asks for more memory than its data can fill; the same
// code as the package open's, so that both are reported alike.
constexpr int kPSDErrorMemory = 600;

struct COpenPSDInfo {
    bool optimizeType = false;
    // Each layer becomes black with its alpha scaled by darkness.
    bool lumaToAlpha = false;
    // Bit 0: 8-bit CMYK without an embedded profile (plain formula); bit 1: the
    // embedded CMYK profile was converted for sRGB (no display profile set).
    int cmykNotes = 0;
    // The reading ended exactly at the end of the file.
    bool endMatched = false;
    // kPSDErrorMemory when the layers asked for more than the open allows, else 0.
    int errorCode = 0;
    // Why a well-formed file was refused (its depth, colour mode or channel
    // compression), a sentence for the user; empty otherwise.
    std::string refusal;
};

// False, with the document untouched, for a file that cannot be opened or whose
// header is refused; false for damaged data after the document was replaced (it
// then keeps the layers read so far).
//
// What the layers may take is bounded like the package open: a base of 1 GiB, the
// tables of a few layers of the canvas, and 64 bytes (PackBits' best ratio) for
// every byte of the file. Each record is charged its layer's tables before the
// layer is made, and the pixels of its rectangle and mask before they are read; a
// file that passes the limit stops with errorCode kPSDErrorMemory.
bool OpenPSD(const std::wstring& path, CVazavEngine* engine, COpenPSDInfo* info,
             TProgressCallback progress);
// Whether the image data ends exactly at the end of the file; messages "open file
// failed", "Unpack RLE failed", "File size error" are appended as found, and for a
// well-formed file the readers refuse the sentence that says why instead.
bool IsValidPSD(const std::wstring& path, std::vector<std::string>& messages);

} // namespace zelk
