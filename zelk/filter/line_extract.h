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
#include "zelk/filter/color_table.h"

namespace zelk {

struct CFilterInfo;

void FilterExtractingLines(CFilterInfo* info, const CLevelTableInfo* levels, CImageTile<CImage32>* layer);

} // namespace zelk
