// Shared pieces of the overlay tests: a view over a document and searches of a
// command list.
#pragma once

#include "_vazav/view/view_overlay.h"
#include "tests/_vazav/view/view_test_util.h"

#include <cmath>
#include <vector>

namespace zelk::test {

struct NSeg {
    double x0, y0, x1, y1;
};

inline bool SameSeg(const NOverlayCmd& c, const NSeg& s, double tol = 1e-6)
{
    return std::fabs(c.x0 - s.x0) <= tol && std::fabs(c.y0 - s.y0) <= tol && std::fabs(c.x1 - s.x1) <= tol &&
           std::fabs(c.y1 - s.y1) <= tol;
}

// The line commands of one colour, in list order.
inline std::vector<NOverlayCmd> LinesOf(const COverlayList& list, uint32_t colour)
{
    std::vector<NOverlayCmd> out;
    for (const NOverlayCmd& c : list.Cmds())
        if (c.kind == NOverlayCmd::Line && c.colour == colour) out.push_back(c);
    return out;
}

// How many line commands of the colour run from (x0, y0) to (x1, y1).
inline int CountSeg(const COverlayList& list, uint32_t colour, const NSeg& s, double tol = 1e-6)
{
    int n = 0;
    for (const NOverlayCmd& c : LinesOf(list, colour))
        if (SameSeg(c, s, tol)) ++n;
    return n;
}

} // namespace zelk::test
