// The path tool's edits of vector objects: vertices added, moved and removed, strokes
// and lines stretched, objects moved.
#include "_vazav/event/vazav_event.h"

namespace zelk {

int32_t CVazavEventMouse::PathPress(bool) { return 0; }
void CVazavEventMouse::PickDrag(bool) {}
void CVazavEventMouse::ObjectMoveDrag(double, double) {}
void CVazavEventMouse::VectorOp() {}
int32_t CVazavEventMouse::VectorRelease(double, double) { return 0; }
void CVazavEventMouse::FinishVectorEdit() {}

} // namespace zelk
