// An independent reference for the HLS and HSV models: Python's colorsys formulas
// ported line by line, in double precision, with hue as a fraction of a turn.
#pragma once

#include <algorithm>
#include <cmath>

namespace zelk::test::colorsys {

// Python's float modulo: the result takes the divisor's sign.
inline double Mod1(double x) { return x - std::floor(x); }

// Expects channels in 0..1 and returns the hue in turns, with 0 for red.
inline void rgb_to_hls(double r, double g, double b, double& h, double& l, double& s)
{
    const double maxc = std::max({r, g, b}), minc = std::min({r, g, b});
    const double sumc = maxc + minc, rangec = maxc - minc;
    l = sumc / 2.0;
    // Greys leave early, since the range of 0 would be a divisor below.
    if (minc == maxc) {
        h = 0.0;
        s = 0.0;
        return;
    }
    s = l <= 0.5 ? rangec / sumc : rangec / (2.0 - maxc - minc);
    const double rc = (maxc - r) / rangec, gc = (maxc - g) / rangec, bc = (maxc - b) / rangec;
    if (r == maxc) h = bc - gc;
    else if (g == maxc) h = 2.0 + rc - bc;
    else h = 4.0 + gc - rc;
    // Hue is negative here when red is largest and blue exceeds green. For (1, 0, 0.5) it is -0.5
    // / 6, which wraps to about 0.917, or 330 degrees.
    h = Mod1(h / 6.0);
}

// One channel's level by hue: it climbs from m1 to m2 over the first sixth of a turn, holds until
// one half, falls back by two thirds, then stays at m1.
inline double _v(double m1, double m2, double hue)
{
    hue = Mod1(hue);
    if (hue < 1.0 / 6.0) return m1 + (m2 - m1) * hue * 6.0;
    if (hue < 0.5) return m2;
    if (hue < 2.0 / 3.0) return m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6.0;
    return m1;
}

inline void hls_to_rgb(double h, double l, double s, double& r, double& g, double& b)
{
    if (s == 0.0) {
        r = g = b = l;
        return;
    }
    // m1 and m2 are the lowest and highest channel levels, centred on l. Pure red, with l 0.5 and
    // s 1, gives 0 and 1.
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    r = _v(m1, m2, h + 1.0 / 3.0);
    g = _v(m1, m2, h);
    b = _v(m1, m2, h - 1.0 / 3.0);
}

inline void rgb_to_hsv(double r, double g, double b, double& h, double& s, double& v)
{
    const double maxc = std::max({r, g, b}), minc = std::min({r, g, b});
    v = maxc;
    if (minc == maxc) {
        h = s = 0.0;
        return;
    }
    const double rangec = maxc - minc;
    // The largest channel is above 0 here, because black has already left as a grey.
    s = rangec / maxc;
    const double rc = (maxc - r) / rangec, gc = (maxc - g) / rangec, bc = (maxc - b) / rangec;
    if (r == maxc) h = bc - gc;
    else if (g == maxc) h = 2.0 + rc - bc;
    else h = 4.0 + gc - rc;
    h = Mod1(h / 6.0);
}

inline void hsv_to_rgb(double h, double s, double v, double& r, double& g, double& b)
{
    if (s == 0.0) {
        r = g = b = v;
        return;
    }
    // The whole part picks one of six sectors and f is the position inside it. The remainder in
    // the switch folds a hue of exactly 1 back to red.
    const int i = int(h * 6.0);
    const double f = h * 6.0 - i;
    const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
    switch (i % 6) {
    case 0: r = v; g = t; b = p; return;
    case 1: r = q; g = v; b = p; return;
    case 2: r = p; g = v; b = t; return;
    case 3: r = p; g = q; b = v; return;
    case 4: r = t; g = p; b = v; return;
    default: r = v; g = p; b = q; return;
    }
}

// The HLS filter's adjustment of one colour (channels in 0..1): hue shifted by
// shift degrees, lightness and saturation scaled and capped at 1.
inline void AdjustHLS(double& r, double& g, double& b, double shift, double lf, double sf)
{
    double h, l, s;
    rgb_to_hls(r, g, b, h, l, s);
    hls_to_rgb(Mod1(h + shift / 360.0), std::min(1.0, l * lf), std::min(1.0, s * sf), r, g, b);
}

// Takes the saturation factor before the value factor, whereas AdjustHLS takes lightness first. A
// grey has saturation 0, so it stays grey whatever the shift or saturation factor.
inline void AdjustHSV(double& r, double& g, double& b, double shift, double sf, double vf)
{
    double h, s, v;
    rgb_to_hsv(r, g, b, h, s, v);
    hsv_to_rgb(Mod1(h + shift / 360.0), std::min(1.0, s * sf), std::min(1.0, v * vf), r, g, b);
}

} // namespace zelk::test::colorsys
