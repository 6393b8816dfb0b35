// An image drawn turned and scaled about a point by the texture mapper: the whole
// source rectangle mapped onto the rectangle of its size times (sx, sy), turned by
// the angle (given as its cosine and sine; clockwise on screen, y pointing down)
// about its centre, which lands on (px, py). Text balloons turn their block with it
// and layer materials place their images with it. Destination and source are any
// pair the texture mapper takes (zelk/blend/texmap.h), plain or tiled.
#pragma once

#include "zelk/blend/texmap.h"

namespace zelk {

template <class D, class S>
bool TexmapTurned(D& dst, const S& src, double px, double py, double cosA, double sinA, double sx,
                  double sy, int sampling)
{
    const double w = src.Width(), h = src.Height();
    if (w <= 0 || h <= 0) return false;
    const double hw = w / 2 * sx, hh = h / 2 * sy;
    const double corners[4][4] = {{-hw, -hh, 0, 0}, {hw, -hh, w, 0}, {hw, hh, w, h}, {-hw, hh, 0, h}};
    CTexmapVertex quad;
    for (const auto& k : corners)
        quad.Add(px + cosA * k[0] - sinA * k[1], py + sinA * k[0] + cosA * k[1], k[2], k[3]);
    CTexmapInfo info;
    info.sampling = sampling;
    info.opacity = 255;
    return Texmap(&info, &dst, &src, nullptr, &quad);
}

} // namespace zelk
