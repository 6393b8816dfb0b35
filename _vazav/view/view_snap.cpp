/*
 * Turns the end of a segment about its start in window space. Image segments are converted to
 * client pixels, snapped there and converted back, since a turned or mirrored view changes which
 * directions look straight.
 */
#include "_vazav/view/view_snap.h"

#include "_vazav/view/vazav_view.h"

#include "zelk/core/angle.h"

#include <cmath>

namespace zelk {

void SnapStraightClient(double x0, double y0, double& x1, double& y1)
{
    static const double candidates[] = {-360, -315, -270, -225, -180, -135, -90, -45, 0,
                                        45,   90,   135,  180,  225,  270,  315,  360};
    const double dx = x1 - x0, dy = y1 - y0;
    const double phi = Deg(Atan3(dy, dx));
    for (double c : candidates) {
        // Candidates are 45 degrees apart, so at most one is within 5: 47 becomes 45, while 50 is
        // left alone.
        if (std::fabs(phi - c) < 5.0) {
            const double sq = dx * dx + dy * dy;
            const double length = sq > 0.0 ? std::sqrt(sq) : 0.0;
            x1 = x0 + length * std::cos(Rad(c));
            y1 = y0 + length * std::sin(Rad(c));
            return;
        }
    }
}

void SnapStraightImage(CVazavView* view, double x0, double y0, double& x1, double& y1)
{
    double cx0 = 0.0, cy0 = 0.0, cx1 = 0.0, cy1 = 0.0;
    view->ImageToClient(x0, y0, cx0, cy0);
    view->ImageToClient(x1, y1, cx1, cy1);
    SnapStraightClient(cx0, cy0, cx1, cy1);
    view->ClientToImage(cx1, cy1, x1, y1);
}

void ShiftSnap(bool shift, CVazavView* view, double x0, double y0, double& x1, double& y1)
{
    if (shift)
        SnapStraightImage(view, x0, y0, x1, y1);
}

void NoShiftSnap(bool shift, CVazavView* view, int x0, int y0, int& x1, int& y1)
{
    if (shift)
        return;
    // The snap works on doubles, so the integer end goes through copies.
    double ex = x1, ey = y1;
    SnapStraightImage(view, x0, y0, ex, ey);
    x1 = int(ex);
    y1 = int(ey);
}

} // namespace zelk
