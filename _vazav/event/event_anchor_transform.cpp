// The hit test of floating content: its handles, inside or outside.
#include "_vazav/event/event_anchor.h"

#include "_vazav/event/vazav_event.h"

namespace zelk {

int CVazavEventAnchor::OnTransform(CVazavEvent*, int, int, CTransformInfo& info, bool)
{
    info.lastResult = -1;
    return -1;
}

} // namespace zelk
