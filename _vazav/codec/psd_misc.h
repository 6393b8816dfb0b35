// The PSD helpers of the document side: blend keys, resource blocks, layer names,
// CMYK to RGB and the skipping of image data.
#pragma once

#include "zelk/core/file.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/string_merge.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

class CVazavEngine;
class CVazavLayer;

// Returns in *data a malloc'ed encoding of the image (a JPEG file) and its size.
using TPSDThumbEncoder = bool (*)(CImage32* image, void** data, int* size);

class CPSDMisc {
public:
    static const char* ModeString(const CVazavLayer* layer);
    static void SetResolutionResource(CStringMerge& merge, int dpi, bool swap);
    static void SetTargetResource(CStringMerge& merge, int index, bool swap);
    static void SetThumbResource(CStringMerge& merge, CImage32* image, bool swap,
                                 TPSDThumbEncoder encoder);
    static void SetGuideResource(CStringMerge& merge, const CVazavEngine* engine, bool swap);
    static void SetICCResource(CStringMerge& merge, const std::vector<unsigned char>& profile,
                               bool swap);
    static void SetMBLayerNameToSM(CStringMerge& merge, const CVazavLayer* layer);
    static void SetUnicodeLayerNameToSM(CStringMerge& merge, const CVazavLayer* layer, bool swap);
    // The name field for a wide string: at most 255 bytes of Shift-JIS, cut at a
    // character boundary, padded to a multiple of 4 with its length byte.
    static void SetMBNameToSM(CStringMerge& merge, const std::wstring& name);
    static void SetUnicodeNameToSM(CStringMerge& merge, const std::wstring& name, bool swap);

    // ---- reading ----

    // The mode of a four-byte blend key; other keys ("norm" among them) leave it.
    static void KeyToLayerMode(const void* key, CVazavLayer* layer);
    // Stored CMYK is inverted (255 = no ink): the plain formula, one staged pixel
    // (C byte 3, M byte 1, Y byte 0, K byte 2) to blue, green, red; byte 3 stays.
    static void CMYK2RGB(TBpp32* pixel);
    static void CMYK2RGB(CImageTile<CImage32>& tile32, CImageTile<CImage8>& tile8);
    static void CMYK2RGB(const CImage8& c, const CImage8& m, const CImage8& y, const CImage8& k,
                         CImageTile<CImage32>& tile32);
    // Through a Little CMS transform of 8-bit CMYK to 8-bit RGB; null: the formula.
    static void CMYK2RGB_ICC(CImageTile<CImage32>& tile32, CImageTile<CImage8>& tile8,
                             void* transform);
    static void CMYK2RGB_ICC(const CImage8& c, const CImage8& m, const CImage8& y,
                             const CImage8& k, CImageTile<CImage32>& tile32, void* transform);
    static void SetLayerNameByUnicode(CVazavLayer* layer, const uint8_t* bytes, int byteCount);
    // Skips the composite after its compression code, PackBits rows by their row
    // counts (so rows that end in no-op packets are passed whole); false when a row
    // does not decode to its bytes or the data passes the end of the file.
    static bool SeekImageData(CFileSeek& file, int compression, int channels, int width,
                              int height, int kind);
};


} // namespace zelk
