// Writing a document as a PSD file: layered (one record per layer, folders with
// divider records, user masks, names in Shift-JIS and UTF-16, the composite as image
// data), flat from a single plain layer, or flat CMYK through the document's
// RGB-to-CMYK transform.
//
// Export never changes the document: the background record ("BG") is written from a
// temporary 1-bit image, not from a layer added to the stack; it is the file's target
// layer. A layer's materials are drawn into its record (folders, vector and text
// layers keep their own pixels) and its rectangle takes them in. A layered file whose
// layer section would pass the format's 4 GiB is refused before anything is written. Every file is written
// to a temporary file beside the target and renamed over it only when complete.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/libzelk_sys.h"
#include "_vazav/codec/psd_misc.h"

#include <string>
#include <vector>

namespace zelk {

struct CSavePSDInfo {
    bool rle = true;
    // 8- and 1-bit layers in black or white by the luminance of their colour.
    bool monoColor = false;
    // Screened 8-bit layers from their grey values instead of their dots.
    bool halftoneAsGrey = false;
    // A flat file of a 32-bit layer without its alpha channel.
    bool noAlpha = false;
};

// Largest side a PSD file may have.
constexpr int kPSDSaveMaxSide = 30000;

bool CheckSaveAsLayerIncludedPSD(const CVazavEngine* engine);
bool SavePSD(const std::wstring& path, CVazavEngine* engine, const CSavePSDInfo* info,
             CImage32* thumbnail, TPSDThumbEncoder encoder, TProgressCallback progress);
bool SavePSD_CMYK(const std::wstring& path, CVazavEngine* engine, CImage32* thumbnail,
                  TPSDThumbEncoder encoder, TProgressCallback progress);

} // namespace zelk
