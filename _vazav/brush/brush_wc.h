// The paint a colour-mixing brush carries for one symmetric copy of a stroke.
//
// State: the remaining paint amount 0..1 (the alpha of the mixed colour) and the mixed
// channels as doubles, 0..255 on 32-bit targets, 0..65535 on 64-bit ones; on 8-bit
// targets red alone holds the grey ink level (0 white .. 255 black). The base colour
// is the drawing colour the paint is pulled back toward (its red byte the ink level
// on 8-bit targets; base 64 the drawing colour of 64-bit targets).
//
// The stroke engine sets one per copy at stroke start from the colour picked up
// under the first point (CVazavBrush::InitWC); each mixing dab then calls Mix* with
// the four colours it samples under itself and reads the current colour back with
// Color*. Mixing step, per channel C with sample colour S and weights a, b:
//   C += (S - C) * w,  w = mean sample alpha / full scale * a;   C += (base - C) * b.
#pragma once

#include "zelk/core/pixel.h"

namespace zelk {

class CVazavBrushWC {
public:
    // The state from a picked colour: t = pick alpha / full scale * k; every channel
    // base + (pick - base) * t.
    void Initialize32(TBpp32 pick, TBpp32 base, double k, double amount);
    void Initialize64(TBpp64 pick, TBpp64 base, double k, double amount);
    // Grey ink: ink = 255 - luma of base; grey = ink + (pick's red byte - ink) * k.
    void Initialize8(TBpp32 pick, TBpp32 base, double k, double amount);

    // One mixing step with the four colours sampled under a dab, then water is lost.
    void Mix32(TBpp32 c1, TBpp32 c2, TBpp32 c3, TBpp32 c4, double a, double b, double water);
    void Mix64(TBpp64 c1, TBpp64 c2, TBpp64 c3, TBpp64 c4, double a, double b, double water);
    // Grey from the samples' red bytes, pulled back toward the ink level.
    void Mix8(TBpp32 c1, TBpp32 c2, TBpp32 c3, TBpp32 c4, double a, double b, double water);

    // amount := max(0, amount - clamp(x, 0, 1)); a NaN loses nothing.
    void ApplyWater(double x);

    // The current colour: alpha from the amount, the channels' integer parts, each
    // held inside its channel's range.
    TBpp32 Color32() const;
    TBpp64 Color64() const;
    // The grey weighted by the amount.
    TBpp8 Color8() const;

    double m_amount = 0.0;
    double m_r = 0.0;
    double m_g = 0.0;
    double m_b = 0.0;
    TBpp32 m_base = MakeBpp32(0);
    TBpp64 m_base64 = MakeBpp64(0);
};

} // namespace zelk
