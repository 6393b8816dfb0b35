// The status readouts the pointer gestures refresh.
#include "_vazav/event/vazav_event.h"

namespace zelk {

void CVazavEvent::SetCaptionDefault() {}
void CVazavEvent::SetCaptionOffset() {}
void CVazavEvent::SetCaptionRect(double, double, double, double) {}
void CVazavEvent::SetCaptionRuler() {}
void CVazavEvent::SetCaptionColor() {}

} // namespace zelk
