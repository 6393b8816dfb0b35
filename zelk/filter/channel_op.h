// Channel operation: each of the four channels is rebuilt from a chosen source. With
// M the channel maximum (255, or 65535 at 16 bits) and R, G, B, A the input:
//   0 A   1 R   2 G   3 B   4 M - A   5 M - R   6 M - G   7 M - B
//   8 0   9 M   10 (R + G + B) / 3   11 M - (R + G + B) / 3
//   any other selector: the output channel's own input channel
// so (0, 1, 2, 3) is the identity. Every pixel of every present tile or tile flat in a
// colour other than 0 is rebuilt, alpha 0 and the pixels beyond the layer's edge
// included; tiles flat in 0 stay untouched. No mask. Tiles run in parallel.
//
// False, the layer exactly as before, on a cancel from the info's callback or a
// failed allocation.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

struct CFilterInfo;

bool FilterChannelOp(CFilterInfo* info, CImageTile<CImage32>* layer, int a, int r, int g, int b);
bool FilterChannelOp(CFilterInfo* info, CImageTile<CImage64>* layer, int a, int r, int g, int b);

} // namespace zelk
