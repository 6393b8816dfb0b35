// The drag of floating content: move, turn and reshape by the handle the press took.
#include "_vazav/event/vazav_event.h"

namespace zelk {

int32_t CVazavEventMouse::TransformPress(double, double) { return 0; }
void CVazavEventMouse::TransformOp(double, double, double, double) {}

} // namespace zelk
