// The paint a colour-mixing brush carries for one symmetric copy of a stroke: the
// mixed colour (one grey channel on 8-bit layers) and the remaining paint amount.
// The stroke engine resets one per copy at stroke start; the mixing dabs update it.
#pragma once

#include "zelk/core/pixel.h"

namespace zelk {

class CVazavBrushWC {
public:
    // Full paint of the drawing colour.
    void Init(TBpp32 colour)
    {
        m_amount = 1.0;
        m_r = colour.r;
        m_g = colour.g;
        m_b = colour.b;
        m_base = colour;
        m_base64 = Bpp64(colour);
    }

    // Remaining paint 0..1, the alpha of the mixed colour.
    double m_amount = 0.0;
    // Mixed channels, 0..255 (0..65535 on 64-bit targets); red holds the grey of
    // 8-bit targets.
    double m_r = 0.0;
    double m_g = 0.0;
    double m_b = 0.0;
    TBpp32 m_base = MakeBpp32(0);
    TBpp64 m_base64 = MakeBpp64(0);
};

} // namespace zelk
