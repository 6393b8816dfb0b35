// Shape, fill and selection commits: each turns a finished drag into one edit.
#include "_vazav/event/vazav_event.h"

namespace zelk {

void CVazavEventMouse::GetFillSelectRect(double& x, double& y, double& w, double& h, double& cw, double& ch, bool,
                                         bool) const
{
    x = y = w = h = cw = ch = 0;
}
int32_t CVazavEventMouse::DoFillSelectRect(int, bool, bool) { return 0; }
int32_t CVazavEventMouse::DoFillSelectEllipse(int, bool, bool) { return 0; }
void CVazavEventMouse::GetBrushRect(double& x, double& y, double& w, double& h, bool) const { x = y = w = h = 0; }
int32_t CVazavEventMouse::DoStrokeLine() { return 0; }
int32_t CVazavEventMouse::DoStrokeRect() { return 0; }
int32_t CVazavEventMouse::DoStrokeEllipse() { return 0; }
int32_t CVazavEventMouse::DoDivide() { return 0; }
int32_t CVazavEventMouse::DoWand(int) { return 0; }
int32_t CVazavEventMouse::DoSelectMove() { return 0; }
int32_t CVazavEventMouse::DoGrad() { return 0; }
int32_t CVazavEventMouse::DoBucket(int, int) { return 0; }
void CVazavEventMouse::BeginSelectMove(int, bool) {}
void CVazavEventMouse::SelectMoveDrag() {}

} // namespace zelk
