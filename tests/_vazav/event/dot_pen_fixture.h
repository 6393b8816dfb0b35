// What the dot pen's tests share: the pen set up on a stroke canvas, the pixels it
// inked, whether they hang together, and the views where its grid is easily missed.
#pragma once

#include "tests/_vazav/event/stroke_fixture.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace zelk::test::dot_pen {

using TPixels = std::set<std::pair<int, int>>;

inline void UseDotPen(NStrokeCanvas& c, int size, bool aa)
{
    c.tool.SetBrushDot();
    c.control.DotInfo().m_prop.m_dotSize = size;
    c.control.DotInfo().Stroke0().m_aa = aa ? 1 : 2;
    c.control.SetBrushInfo(&c.control.DotInfo());
    c.control.SetColor(MakeBpp32(0xFF000000u));
}

// Pixels holding any ink, and how many of them are not fully covered.
inline TPixels Inked(const NStrokeCanvas& c, int* partial)
{
    TPixels p;
    *partial = 0;
    for (int y = 0; y < c.doc.Height(); ++y)
        for (int x = 0; x < c.doc.Width(); ++x) {
            const uint8_t a = c.layer->Img32().PixelGetAverage(x, y, 0).a;
            if (a == 0) continue;
            p.insert({x, y});
            *partial += a != 255;
        }
    return p;
}

// Whether every pixel of p can be reached from any other through pixels of p that
// touch at a side or a corner.
inline bool Connected(const TPixels& p)
{
    if (p.empty()) return true;
    TPixels seen{*p.begin()};
    std::vector<std::pair<int, int>> todo{*p.begin()};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (p.count({x + dx, y + dy}) && seen.insert({x + dx, y + dy}).second)
                    todo.push_back({x + dx, y + dy});
    }
    return seen.size() == p.size();
}

struct NView {
    const char* what;
    double zoom, rot;
};
// Zooms where the middle of a screen pixel is a pixel's corner (50 %), a quarter into
// a pixel (200 %), off any simple fraction (66 %, a turned view), or deep inside it.
inline const NView kViews[] = {
    {"100 %", 1.0, 0.0},         {"50 %", 0.5, 0.0},  {"66 %", 2.0 / 3.0, 0.0},
    {"200 %", 2.0, 0.0},         {"800 %", 8.0, 0.0}, {"turned 30 degrees", 1.0, std::acos(-1.0) / 6},
    {"150 %, turned", 1.5, 0.4},
};

// A stroke canvas with the dot pen, in that view.
inline void ShowDotPen(NStrokeCanvas& c, const NView& v, int size, bool aa)
{
    UseDotPen(c, size, aa);
    c.geo().SetZoom(v.zoom);
    c.geo().SetRot(v.rot);
}

} // namespace zelk::test::dot_pen
