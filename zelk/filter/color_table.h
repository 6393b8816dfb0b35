// Lookup tables for the colour adjustments: each maps a channel value to its
// adjusted value, so a filter over millions of pixels costs one load per channel.
#pragma once

#include "zelk/core/image.h"

namespace zelk {

class CColorTable {
public:
    // Contrast c scales about the middle value by 1 + 3c / 100 for c > 0 and by
    // (c + 100) / 100 below 0; brightness br is then added (times 256 at 16 bits).
    // Entries are clamped to the channel's range.
    static void MakeBright(unsigned char* t, int brightness, int contrast);
    static void MakeBright(unsigned short* t, int brightness, int contrast);
};

// Brightness and contrast of a plain 8-bit image in place, no mask.
void FilterBrightness(CImage8* image, int brightness, int contrast);

} // namespace zelk
