// The frames of a waiting animation for a given elapsed time, drawn into an image the
// caller lays over the canvas. Each call draws the whole frame and keeps no state.
#pragma once

namespace zelk {

class CImage32;

class HeronLoadingAnimation {
public:
    // dst cleared, then src blitted onto it at (0, 0) (normal blending onto the
    // destination's alpha) at opacity 255 - (ms mod 1000) x 255 / 1000: a fade from
    // opaque to nearly clear once a second.
    static void drawLoading(CImage32* dst, CImage32* src, unsigned long ms);
    // dst cleared, then one anti-aliased disc at its centre: with t = (ms mod 800) / 800,
    // radius 0.48 x width x t, opacity (1 - t) x 255 truncated, and grey 0xff606060 with
    // white mixed in at that weight. A pulse that grows, fades and darkens every 800 ms.
    static void drawLoading2(CImage32* dst, unsigned long ms);
};

} // namespace zelk
