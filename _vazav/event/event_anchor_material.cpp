// The hit test of the current material's handles.
#include "_vazav/event/event_anchor.h"

#include "_vazav/event/vazav_event.h"

namespace zelk {

int CVazavEventAnchor::OnMaterial(CVazavEvent*, int, int) { return -1; }

} // namespace zelk
