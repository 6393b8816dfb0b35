// The floating-point colour models of the hue filters, pixel by pixel: HSV and HLS
// with channels in 0..1 and hue in degrees 0 <= H < 360, single precision in a
// fixed order, since the filters store the truncated results. Inline, so that the
// tile workers keep them in their loops.
#pragma once

#include "zelk/blend/colour_space.h"
#include "zelk/core/pixel.h"

#include <cmath>
#include <type_traits>

namespace zelk {

// The full scale of a pixel type's colour channels.
template <class P>
constexpr unsigned HueFullScale()
{
    static_assert(std::is_same<P, TBpp32>::value || std::is_same<P, TBpp64>::value,
                  "colour pixels only");
    return std::is_same<P, TBpp32>::value ? 255u : 65535u;
}

// Hue in degrees of a colour with maximum mx and max - min = delta > 0.
inline float HueOfChroma(float r, float g, float b, float mx, float delta)
{
    float k;
    if (r == mx)
        k = (g - b) / delta;
    else if (g == mx)
        k = (b - r) / delta + 2.0f;
    else
        k = (r - g) / delta + 4.0f;
    float h = 60.0f * k;
    if (h < 0.0f) h += 360.0f;
    return h;
}

inline void MaxMin(float r, float g, float b, float* mx, float* mn)
{
    *mx = r;
    *mn = r;
    if (g > *mx) *mx = g;
    if (b > *mx) *mx = b;
    if (g < *mn) *mn = g;
    if (b < *mn) *mn = b;
}

// A hue moved by a shift of 0..360 degrees, wrapped once.
inline float ShiftHue(float h, float by)
{
    h += by;
    if (h >= 360.0f) h -= 360.0f;
    return h;
}

inline void RGB2HSV(float r, float g, float b, float* h, float* s, float* v)
{
    float mx, mn;
    MaxMin(r, g, b, &mx, &mn);
    *v = mx;
    *h = 0.0f;
    *s = 0.0f;
    if (mx == 0.0f) return;
    const float delta = mx - mn;
    *s = delta / mx;
    if (*s == 0.0f) return;
    *h = HueOfChroma(r, g, b, mx, delta);
}

// Black for a hue outside 0..360.
inline void HSV2RGB(float h, float s, float v, float* r, float* g, float* b)
{
    if (s == 0.0f) {
        *r = *g = *b = v;
        return;
    }
    const float d = h == 360.0f ? 0.0f : h / 60.0f;
    const int i = int(std::floor(d));
    const float f = d - float(i);
    const float p = (1.0f - s) * v;
    const float q = (1.0f - s * f) * v;
    const float t = (1.0f - s * (1.0f - f)) * v;
    switch (i) {
    case 0: *r = v; *g = t; *b = p; break;
    case 1: *r = q; *g = v; *b = p; break;
    case 2: *r = p; *g = v; *b = t; break;
    case 3: *r = p; *g = q; *b = v; break;
    case 4: *r = t; *g = p; *b = v; break;
    case 5: *r = v; *g = p; *b = q; break;
    default: *r = *g = *b = 0.0f; break;
    }
}

inline void RGB2HLS(float r, float g, float b, float* h, float* l, float* s)
{
    float mx, mn;
    MaxMin(r, g, b, &mx, &mn);
    *l = (mx + mn) / 2.0f;
    *h = 0.0f;
    *s = 0.0f;
    if (mx == mn) return;
    const float delta = mx - mn;
    *s = *l <= 0.5f ? delta / (mx + mn) : delta / (2.0f - mx - mn);
    *h = HueOfChroma(r, g, b, mx, delta);
}

// The colour channels of a pixel in 0..1.
template <class P>
inline void PixelToUnit(const P& p, float* r, float* g, float* b)
{
    const float full = float(HueFullScale<P>());
    *r = float(p.r) / full;
    *g = float(p.g) / full;
    *b = float(p.b) / full;
}

// Channels in 0..1 into the pixel, truncated; alpha is left alone.
template <class P>
inline void UnitToPixel(float r, float g, float b, P* out)
{
    using C = decltype(out->r);
    const float full = float(HueFullScale<P>());
    out->r = C(r * full);
    out->g = C(g * full);
    out->b = C(b * full);
}

// Writes R, G and B of *out (TBpp32 or TBpp64) and leaves its alpha alone.
template <class P>
inline bool HLS2RGB(float hue, float lightness, float saturation, P* out)
{
    if (saturation == 0.0f) {
        UnitToPixel(lightness, lightness, lightness, out);
        return true;
    }
    const float m2 = lightness <= 0.5f ? lightness * (1.0f + saturation)
                                       : lightness + saturation - lightness * saturation;
    const float m1 = 2.0f * lightness - m2;
    UnitToPixel(float(HLSValue(m1, m2, hue + 120.0f)), float(HLSValue(m1, m2, hue)),
                float(HLSValue(m1, m2, hue - 120.0f)), out);
    return true;
}

} // namespace zelk
