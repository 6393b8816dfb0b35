// Small documents for the tests of the layer flips, moves and ink edits: a layer
// of a chosen kind painted at a few known places, and selections of a given shape
// painted straight into the current selection mask.
#pragma once

#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/layer/layer_kind_test_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace zelk::test {

// A selection of any shape: value(x, y) at every canvas pixel of r.
inline void SelectShape(CVazavEngine& e, const NRECT& r, const std::function<uint8_t(int, int)>& value,
                        int kind = CVazavSelect::TypeShape)
{
    if (e.SelectNum() == 0) e.AddSelect(e.Width(), e.Height());
    CVazavSelect* sel = e.CurrentSelect();
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (const uint8_t v = value(x, y)) Poke(sel->Mask(), x, y, TBpp8{v});
    sel->SetKind(kind);
}

// A soft ellipse inside r: 255 in its inner part, falling to 0 at its edge.
inline uint8_t EllipseValue(const NRECT& r, int x, int y)
{
    const double cx = r.x + (r.width - 1) / 2.0, cy = r.y + (r.height - 1) / 2.0;
    const double u = (x - cx) / (r.width / 2.0), v = (y - cy) / (r.height / 2.0);
    const double d = std::sqrt(u * u + v * v);
    if (d >= 1.0) return 0;
    return uint8_t(d < 0.7 ? 255 : std::lround(255 * (1.0 - d) / 0.3));
}

// Canvas pixels painted by Paint, with the value each got.
using TPixels = std::map<std::pair<int, int>, uint64_t>;

inline TPixels PaintSome(CVazavLayer& l, const std::vector<std::pair<int, int>>& at)
{
    TPixels p;
    unsigned k = 3;
    for (const auto& xy : at) {
        Paint(l, xy.first, xy.second, k += 37);
        p[xy] = Raw(l, xy.first, xy.second);
    }
    return p;
}

inline void SelectEllipse(CVazavEngine& e, const NRECT& r)
{
    SelectShape(e, r, [r](int x, int y) { return EllipseValue(r, x, y); });
}

} // namespace zelk::test
