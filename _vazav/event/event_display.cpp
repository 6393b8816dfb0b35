// The rubber bands: outlines of shapes being dragged, queued as overlay lines, and
// the choice of band for the current tool and gesture.
#include "_vazav/event/vazav_event.h"

namespace zelk {

void CVazavEventDisplay::DisplayBrushStraight() {}
void CVazavEventDisplay::DisplayRect() {}
void CVazavEventDisplay::DisplayRectPath() {}
void CVazavEventDisplay::DisplayEllipse() {}
void CVazavEventDisplay::DisplayPolygon(bool) {}
void CVazavEventDisplay::DisplayLine() {}
int CVazavEventDisplay::DisplayCurve() { return 0; }

int32_t CVazavEventMouse::DisplayLines(int) { return 0; }

} // namespace zelk
