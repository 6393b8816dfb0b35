// The built-in gradients: each factory returns a finished gradient, its anchors
// pinned to 0 and 1 and saved as its default (Changed() is false). Every fixed
// colour is opaque; every anchor of one preset shares one easing. The caller
// passes the display name.
#pragma once

#include "zelk/effect/grad_map_maker.h"

#include <string>

namespace zelk {

class CGradMapPreset {
public:
    // first, second, third at 0, 0.5 and 1, linear.
    static CGradMapMaker Linear3(std::wstring name, TBpp32 first, TBpp32 second, TBpp32 third);
    // Three colours from the shared generator, sorted dark to light by luminance
    // (equal ones in drawing order), linear.
    static CGradMapMaker Random(std::wstring name);

    // Foreground to background and back, linear or half smooth step (the "2"s).
    static CGradMapMaker ForeBG(std::wstring name);
    static CGradMapMaker ForeBG2(std::wstring name);
    static CGradMapMaker BGFore(std::wstring name);
    static CGradMapMaker BGFore2(std::wstring name);
    // The foreground fading out.
    static CGradMapMaker ForeTrans(std::wstring name);
    // Red, white, blue, white quarters, repeating; the white transparent in the "2".
    static CGradMapMaker BarberPole(std::wstring name);
    static CGradMapMaker BarberPole2(std::wstring name);
    // Hard foreground / background stripes, the background 50, 34, 25, 10 % of each
    // period; the B forms have transparent foreground in place of the background.
    static CGradMapMaker Stripe(std::wstring name);
    static CGradMapMaker Stripe2(std::wstring name);
    static CGradMapMaker Stripe3(std::wstring name);
    static CGradMapMaker Stripe4(std::wstring name);
    static CGradMapMaker StripeB(std::wstring name);
    static CGradMapMaker StripeB2(std::wstring name);
    static CGradMapMaker StripeB3(std::wstring name);
    static CGradMapMaker StripeB4(std::wstring name);
    // Magenta, blue, cyan, green, yellow, red: smooth, or hard repeating bands.
    static CGradMapMaker Spectrum(std::wstring name);
    static CGradMapMaker Spectrum2(std::wstring name);
    // The foreground fading in and out again (half smooth step, linear).
    static CGradMapMaker TransForeTrans(std::wstring name);
    static CGradMapMaker TransForeTrans2(std::wstring name);
    // Fixed-colour skies, linear.
    static CGradMapMaker Sky(std::wstring name);
    static CGradMapMaker Sky2(std::wstring name);
    static CGradMapMaker Sky3(std::wstring name);
    static CGradMapMaker Sky4(std::wstring name);
    static CGradMapMaker Sky5(std::wstring name);
    static CGradMapMaker Sky6(std::wstring name);
    static CGradMapMaker Sky7(std::wstring name);
    // Lavender, pink, cyan, yellow bands: linear, radial, conic ten times a turn, and
    // conic eased (quintic) five times a turn.
    static CGradMapMaker FourTone(std::wstring name);
    static CGradMapMaker FourTone2(std::wstring name);
    static CGradMapMaker FourTone3(std::wstring name);
    static CGradMapMaker FourTone4(std::wstring name);
};

} // namespace zelk
