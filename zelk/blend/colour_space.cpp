#include "zelk/blend/colour_space.h"

#include <cmath>
#include <cstdint>

namespace zelk {

namespace {

// trunc(v * max), held to 0..max: a negative or NaN product (arguments outside
// their ranges) would otherwise be an undefined conversion.
inline uint64_t ToChannel(float v, uint64_t max)
{
    const float fmax = float(max);
    const float s = v * fmax;
    if (!(s > 0.0f)) return 0;
    if (s >= fmax) return max;
    const uint64_t t = uint64_t(s);
    return t < max ? t : max;
}

// Weight of the primary when the colour is clipped at the top: (1 - l) / D, D being
// 1 minus the luminance of the hue's pure colour at x. Each sector keeps the exact
// float expression (and sector 3 its double one) the stored results were made with.
inline float TopClipWeight(int sector, float x, float l)
{
    switch (sector) {
    case 0: return (1.0f - l) / (0.7f - x * 0.59f);
    case 1: return (1.0f - l) / ((1.0f - x * 0.3f) - 0.59f);
    case 2: return (1.0f - l) / ((1.0f - 0.59f) - x * 0.11f);
    case 3: return float((1.0 - double(l)) / ((1.0 - double(x * 0.59f)) - double(0.11f)));
    case 4: return (1.0f - l) / ((1.0f - x * 0.3f) - 0.11f);
    default: return (1.0f - l) / (0.7f - x * 0.11f);
    }
}

} // namespace

void HCL2RGB(float h, float c, float l, uint64_t* r, uint64_t* g, uint64_t* b, uint64_t max)
{
    if (h == -1.0f || c == 0.0f) {
        *r = *g = *b = ToChannel(l, max);
        return;
    }
    const float hp = h / 60.0f;
    // Same as truncating to an int and testing 0..5, without converting a value
    // (huge or NaN) that an int cannot hold.
    if (!(hp > -1.0f && hp < 6.0f)) {
        *r = *g = *b = 0;
        return;
    }
    const int t = int(hp);
    const float x = 1.0f - std::fabs((hp - float(t & ~1)) - 1.0f);

    // Primary, secondary and third channel and the luminance weights of the first two.
    uint64_t* primary;
    uint64_t* secondary;
    uint64_t* third;
    float wp, ws;
    switch (t) {
    case 0: primary = r; secondary = g; third = b; wp = 0.3f; ws = 0.59f; break;
    case 1: primary = g; secondary = r; third = b; wp = 0.59f; ws = 0.3f; break;
    case 2: primary = g; secondary = b; third = r; wp = 0.59f; ws = 0.11f; break;
    case 3: primary = b; secondary = g; third = r; wp = 0.11f; ws = 0.59f; break;
    case 4: primary = b; secondary = r; third = g; wp = 0.11f; ws = 0.3f; break;
    default: primary = r; secondary = b; third = g; wp = 0.3f; ws = 0.11f; break;
    }

    const float u = x * c;
    float m = l - (ws * u + wp * c);
    float vp, vs, vz;
    if (m < 0.0f) {
        // Too dark for this chroma: scale the hue's colour down to the luminance.
        vp = c + m / (ws * x + wp);
        vs = x * vp;
        vz = 0.0f;
    } else if (c + m <= 1.0f) {
        vp = c + m;
        vs = u + m;
        vz = m;
    } else {
        const float w = TopClipWeight(t, x, l);
        m = l - ((x * w) * ws + wp * w);
        vp = w + m;
        vs = x * w + m;
        vz = m;
    }
    *primary = ToChannel(vp, max);
    *secondary = ToChannel(vs, max);
    *third = ToChannel(vz, max);
}

void RGB2HSV_INT(TBpp32 c, int* h, int* s, int* v)
{
    const int R = c.r, G = c.g, B = c.b;
    int mx = R, mn = R;
    if (G > mx) mx = G;
    if (B > mx) mx = B;
    if (G < mn) mn = G;
    if (B < mn) mn = B;
    *v = mx;
    if (mx == 0) {
        *s = 0;
        *h = 0;
        return;
    }
    const int delta = mx - mn;
    *s = delta * 1000 / mx;
    if (*s == 0) {
        *h = 0;
        return;
    }
    int k;
    if (R == mx)
        k = (G - B) * 100 / delta;
    else if (G == mx)
        k = (B - R) * 100 / delta + 200;
    else
        k = (R - G) * 100 / delta + 400;
    *h = 6 * k + (k < 0 ? 3600 : 0);
}

namespace {

// 64-bit so that arguments outside their ranges cannot overflow.
void HsvChannels(int64_t h, int64_t s, int64_t v, int64_t* r, int64_t* g, int64_t* b)
{
    if (s == 0) {
        *r = *g = *b = v;
        return;
    }
    if (h == 3600) h = 0;
    const int64_t sector = h / 600;
    const int64_t f = h / 6 - sector * 100;
    const int64_t p = (1000 - s) * v / 1000;
    const int64_t q = (1000 - (10 * f * s) / 1000) * v / 1000;
    const int64_t t = (1000 - ((1000 - 10 * f) * s) / 1000) * v / 1000;
    switch (sector) {
    case 0: *r = v; *g = t; *b = p; break;
    case 1: *r = q; *g = v; *b = p; break;
    case 2: *r = p; *g = v; *b = t; break;
    case 3: *r = p; *g = q; *b = v; break;
    case 4: *r = t; *g = p; *b = v; break;
    case 5: *r = v; *g = p; *b = q; break;
    default: *r = 0; *g = 0; *b = 0; break;
    }
}

inline uint8_t ClampByte(int64_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

} // namespace

void HSV2RGB_INT(int h, int s, int v, TBpp32* c)
{
    int64_t r, g, b;
    HsvChannels(h, s, v, &r, &g, &b);
    // In range every channel lies in 0..v; outside it a wrapped byte would be noise.
    c->r = ClampByte(r);
    c->g = ClampByte(g);
    c->b = ClampByte(b);
}

void HSV2RGB_INT(int h, int s, int v, int* r, int* g, int* b)
{
    *r = *g = *b = 0;
    int64_t rr, gg, bb;
    HsvChannels(h, s, v, &rr, &gg, &bb);
    *r = int(rr);
    *g = int(gg);
    *b = int(bb);
}

} // namespace zelk
