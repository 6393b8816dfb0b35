// The hit tests of the handles of vector objects.
#include "_vazav/event/event_anchor.h"

#include "_vazav/document/engine_settings.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/view/vazav_view.h"

#include <cmath>

namespace zelk {

bool CVazavEventAnchor::NearToAnchor(CVazavEvent* context, double x, double y, double ax, double ay,
                                     double& distance)
{
    distance = 0;
    const CVazavView* view = context ? context->View() : nullptr;
    if (!view) return false;
    double cx = 0, cy = 0;
    view->ImageToClient(ax, ay, cx, cy);
    const double d2 = (cx - x) * (cx - x) + (cy - y) * (cy - y);
    distance = d2 > 0 ? std::sqrt(d2) : 0.0;
    return distance < context->System().AnchorSize();
}

bool CVazavEventAnchor::OnVector(CVazavEvent*, int, int, CAnchorInfo&) { return false; }

} // namespace zelk
