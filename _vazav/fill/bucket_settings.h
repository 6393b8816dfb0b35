// The bucket, wand and closed-area lasso settings as the fills read them, from the
// option records of the control (the tool bars write those records).
#pragma once

#include "_vazav/document/brush_control.h"

#include <algorithm>

namespace zelk {

struct NBucketSettings {
    // 0 the composited canvas, 1 the active layer (its mask while that is edited).
    int reference = 0;
    bool dragFill = true;
    // Fill with colour 0 (transparent) instead of the given colour.
    bool erase = false;
    // Without Control held, a click on black does nothing.
    bool skipBlack = true;
    bool antiAlias = false;
    // -3 .. 3: pixels the fill mask grows by (negative shrinks).
    int extend = 0;
    // Gap-closing size in pixels, 0 when off.
    int leak = 0;
    // 1 .. 254.
    int tolerance = 1;
};

inline int ClampTolerance(int t) { return std::clamp(t, 1, 254); }

inline NBucketSettings BucketSettings(const CVazavControl* control)
{
    NBucketSettings s;
    if (!control) return s;
    const NBucketOptions& o = control->bucket;
    s.reference = o.target;
    s.dragFill = o.mobile;
    s.erase = o.toggle;
    s.skipBlack = o.protect;
    s.antiAlias = o.antiAlias;
    s.extend = std::clamp(o.expand, -3, 3);
    s.leak = std::max(o.gap, 0);
    s.tolerance = ClampTolerance(o.densityParam);
    return s;
}

struct NWandSettings {
    int reference = 0;
    int leak = 0;
    int tolerance = 1;
    bool antiAlias = false;
};

inline NWandSettings WandSettings(const CVazavControl* control)
{
    NWandSettings s;
    if (!control) return s;
    const NWandOptions& o = control->wand;
    s.reference = o.target;
    s.leak = std::max(o.gap, 0);
    s.tolerance = ClampTolerance(o.densityParam);
    s.antiAlias = o.toggle;
    return s;
}

// The closed-area lasso fill: the tool bar's choices, check boxes and values.
struct NClosedSettings {
    bool closedArea = false;
    // TFillLassoClosed: 0 transparent or white empty, 1 transparent, 2 white, 3 all.
    int mode = 0;
    int reference = 0;
    bool antiAlias = true;
    bool skipNarrow = true;
    int tolerance = 1;
    int leak = 0;
    int extend = 0;
};

inline NClosedSettings ClosedSettings(const CVazavControl* control)
{
    NClosedSettings s;
    if (!control) return s;
    const NClosedFillOptions& o = control->closedFill;
    s.closedArea = o.on;
    s.mode = std::clamp(o.options[0], 0, 3);
    s.reference = o.options[1];
    s.antiAlias = o.switches[0];
    s.skipNarrow = o.switches[1];
    s.tolerance = ClampTolerance(o.values[0]);
    s.leak = std::max(o.values[1], 0);
    s.extend = std::clamp(o.values[2], -3, 3);
    return s;
}

} // namespace zelk
