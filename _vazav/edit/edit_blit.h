// Inside the edit actions only: one whole image blended into another at full
// opacity through line cache 0, for the actions that lay a render, an overlay or a
// mask over a layer or a result image.
#pragma once

#include "zelk/blend/blt_rect.h"
#include "zelk/core/blt_info.h"

namespace zelk::edit_detail {

template <class Dst, class Src>
void BlitWhole(Dst& dst, int dx, int dy, Src& src, TBltType type)
{
    using P = typename Dst::PixelType;
    CBltInfo<P> info;
    info.cacheIndex = 0;
    info.type = type;
    info.opacity = typename CBltInfo<P>::TOpacity(TBltOpacity<P>::FULL);
    BltRect(&info, dst, dx, dy, src, 0, 0, src.Width(), src.Height());
}

} // namespace zelk::edit_detail
