// Line extraction: a drawing on paper becomes line art on a clear layer. Every fully
// opaque pixel of a 32-bit layer goes through the levels table of the settings and
// becomes black with alpha 255 - ARGB2Y(levels(R, G, B)): white paper turns clear,
// black lines stay opaque, mid-tones keep part of their opacity. Pixels with alpha
// below 255 keep their values.
//
// The mask is a threshold here: a pixel is converted where its mask value is at
// least 128 and left alone below or outside the mask. Tiles present or flat in a
// colour other than 0 are visited on the calling thread; no progress is reported.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/filter/level_table_info.h"

namespace zelk {

struct CFilterInfo;

// t[i] for i = 0 .. 255: x = i / 255 held to [in black, in white], then
// u = ((x - black) / (white - black))^(1 / gamma) and t = trunc((out black +
// (out white - out black) u) 255) clamped to 0 .. 255. A white at or below the black
// makes a hard step at the black; a gamma that is not above 0 counts as 1.
void MakeLineLevels(unsigned char* t, const CLevelTableInfo* levels);

void FilterExtractingLines(CFilterInfo* info, const CLevelTableInfo* levels, CImageTile<CImage32>* layer);

} // namespace zelk
