// Source-over of one pixel onto a destination pixel of partial alpha, plain or in
// linear light, for the colour kernels whose gamma flag is chosen once per line.
#pragma once

#include "zelk/blend/blt32.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/pixel_blend.h"

namespace zelk {
namespace detail {

template <bool Gamma>
inline void SetPartialAlpha(TBpp64* dst, const TBpp64& s, uint32_t o,
                            const NBltGamma<TBpp64>& g)
{
    if (Gamma)
        PixelSetDA_Inline_Gamma(dst, s, o, g.toLinear, g.fromLinear);
    else
        PixelSetDA(dst, &s, uint16_t(o));
}

template <bool Gamma>
inline void SetPartialAlpha(TBpp32* dst, const TBpp32& s, uint32_t o,
                            const NBltGamma<TBpp32>& g)
{
    if (Gamma)
        PixelSetDA_Inline_Gamma(dst, s, int(o), g.toLinear, g.fromLinear);
    else
        PixelSetDA(dst, &s, uint8_t(o));
}

} // namespace detail
} // namespace zelk
