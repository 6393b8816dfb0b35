// Colour-model conversions and colour tests. All are pure functions.
//
// Hue-chroma-luminance (HCL): channels in 0..1 as single-precision floats; hue in
// degrees, 0 <= H < 360, or -1 when undefined (grey); chroma = max - min;
// luminance = 0.3 R + 0.59 G + 0.11 B. The arithmetic is single precision in a
// fixed order, since the hue, saturation, colour and luminosity blend modes store
// its truncated results.
//
// Integer HSV: hue in tenths of a degree 0..3599 (3600 accepted as 0), saturation
// 0..1000, value 0..255.
#pragma once

#include "zelk/core/pixel.h"

#include <cmath>
#include <cstdint>

namespace zelk {

inline void RGB2HCL(float r, float g, float b, float* h, float* c, float* l)
{
    // White and black are pinned: the weights need not sum to exactly 1 in floats.
    if (r == 1.0f && g == 1.0f && b == 1.0f) {
        *l = 1.0f; *c = 0.0f; *h = -1.0f;
        return;
    }
    if (r == 0.0f && g == 0.0f && b == 0.0f) {
        *l = 0.0f; *c = 0.0f; *h = -1.0f;
        return;
    }
    *l = 0.11f * b + (0.59f * g + 0.3f * r);
    float mx = r, mn = r;
    if (g > mx) mx = g;
    if (b > mx) mx = b;
    if (g < mn) mn = g;
    if (b < mn) mn = b;
    if (mx == mn) {
        *c = 0.0f; *h = -1.0f;
        return;
    }
    const float chroma = mx - mn;
    float hue;
    if (r == mx)
        hue = ((g - b) * 60.0f) / chroma;
    else if (g == mx)
        hue = ((b - r) * 60.0f) / chroma + 120.0f;
    else
        hue = ((r - g) * 60.0f) / chroma + 240.0f;
    if (hue < 0.0f) {
        hue += 360.0f;
        // A hue a hair below 0 rounds up to 360, which no sector holds.
        if (hue >= 360.0f) hue = 0.0f;
    }
    *c = chroma;
    *h = hue;
}

inline void RGB2HCL(const TBpp32& p, float* h, float* c, float* l)
{
    RGB2HCL(float(p.r) / 255.0f, float(p.g) / 255.0f, float(p.b) / 255.0f, h, c, l);
}

inline void RGB2HCL(const TBpp64& p, float* h, float* c, float* l)
{
    RGB2HCL(float(p.r) / 65535.0f, float(p.g) / 65535.0f, float(p.b) / 65535.0f, h, c, l);
}

// Back to channels scaled to max (255 or 65535), keeping hue and luminance and
// giving up chroma where the colour would leave the unit cube. Outputs are always
// within 0..max, also for arguments outside their ranges.
void HCL2RGB(float h, float c, float l, uint64_t* r, uint64_t* g, uint64_t* b, uint64_t max);

// Alpha is ignored.
void RGB2HSV_INT(TBpp32 c, int* h, int* s, int* v);

// Writes red, green and blue, clamped to 0..255; alpha is left as it was.
void HSV2RGB_INT(int h, int s, int v, TBpp32* c);
// Unclamped channels; (0, 0, 0) for a hue outside 0..3600.
void HSV2RGB_INT(int h, int s, int v, int* r, int* g, int* b);

// One channel of HLS to RGB from the intermediates p and q, the hue in degrees
// brought into range once.
inline double HLSValue(float p, float q, float hue)
{
    if (hue > 360.0f)
        hue -= 360.0f;
    else if (hue < 0.0f)
        hue += 360.0f;
    float v;
    if (hue < 60.0f)
        v = ((q - p) * hue) / 60.0f + p;
    else if (hue < 180.0f)
        v = q;
    else if (hue < 240.0f)
        v = ((240.0f - hue) * (q - p)) / 60.0f + p;
    else
        v = p;
    return v;
}

// OKLab over linear sRGB. The cube root is a real one, odd for negative values,
// so out-of-gamut colours convert and come back instead of turning into NaN.
namespace OKLab {

struct RGB {
    float r, g, b;
};
struct Lab {
    float L, a, b;
};

inline Lab linear_srgb_to_oklab(RGB c)
{
    const float l = 0.4122214708f * c.r + 0.5363325363f * c.g + 0.0514459929f * c.b;
    const float m = 0.2119034982f * c.r + 0.6806995451f * c.g + 0.1073969566f * c.b;
    const float s = 0.0883024619f * c.r + 0.2817188376f * c.g + 0.6299787005f * c.b;
    const float l_ = std::cbrt(l);
    const float m_ = std::cbrt(m);
    const float s_ = std::cbrt(s);
    return {0.2104542553f * l_ + 0.7936177850f * m_ - 0.0040720468f * s_,
            1.9779984951f * l_ - 2.4285922050f * m_ + 0.4505937099f * s_,
            0.0259040371f * l_ + 0.7827717662f * m_ - 0.8086757660f * s_};
}

inline RGB oklab_to_linear_srgb(Lab c)
{
    const float l_ = c.L + 0.3963377774f * c.a + 0.2158037573f * c.b;
    const float m_ = c.L - 0.1055613458f * c.a - 0.0638541728f * c.b;
    const float s_ = c.L - 0.0894841775f * c.a - 1.2914855480f * c.b;
    const float l = l_ * l_ * l_;
    const float m = m_ * m_ * m_;
    const float s = s_ * s_ * s_;
    return {+4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s,
            -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s,
            -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s};
}

} // namespace OKLab

// Colour tests; alpha is ignored.
inline bool IsBlack(TBpp32 c) { return (c.argb & 0x00FFFFFFu) == 0; }
inline bool IsWhite(TBpp32 c) { return (c.argb & 0x00FFFFFFu) == 0x00FFFFFFu; }
inline bool IsBH(TBpp32 c) { return IsBlack(c) || IsWhite(c); }
// True for an empty run.
inline bool IsGrayscale(const TBpp32* p, int count)
{
    for (int i = 0; i < count; ++i)
        if (p[i].r != p[i].g || p[i].g != p[i].b) return false;
    return true;
}

} // namespace zelk
