// Chromatic aberration: red and blue drift apart. Each pixel of alpha other than 0
// takes its red from the source at (x + dx, y + dy) and its blue from
// (x - dx, y + dy), so the red picture moves by (-dx, -dy) and the blue one by
// (+dx, -dy); green and alpha stay. Positions outside the source read 0.
//
// Every result comes from the source, an unchanged copy of the layer of its size,
// so tiles run in parallel in any order. Under a mask value m the two channels mix
// exactly, floor((shifted m + own (255 - m)) / 255); mask 0 or outside the mask
// leaves the pixel alone.
//
// False, the layer exactly as before, on a cancel from the info's callback, a
// failed allocation or a source of another size.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

struct CFilterInfo;

bool FilterChromaticAberration(CFilterInfo* info, CImageTile<CImage32>* destination,
                               const CImageTile<CImage32>* source, int dx, int dy);
bool FilterChromaticAberration(CFilterInfo* info, CImageTile<CImage64>* destination,
                               const CImageTile<CImage64>* source, int dx, int dy);

} // namespace zelk
