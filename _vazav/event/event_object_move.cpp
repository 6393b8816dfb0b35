// Pen-object, material and whole-layer moves of the path and move tools, and the
// cancel of every move.
#include "_vazav/event/vazav_event.h"

namespace zelk {

int32_t CVazavEventMouse::MaterialPress(bool) { return 0; }
int32_t CVazavEventMouse::PenPress(bool) { return 0; }
int32_t CVazavEventMouse::MovePress(int, bool&, bool) { return 0; }
void CVazavEventMouse::PenDrag(double, double) {}
void CVazavEventMouse::MaterialDrag(double, double) {}
int32_t CVazavEventMouse::LayerMoveDrag(double, double, bool) { return 0; }
void CVazavEventMouse::PenHover() {}
void CVazavEventMouse::PenRelease() {}
int32_t CVazavEventMouse::DoMaterialMove() { return 0; }
int32_t CVazavEventMouse::DoMaterialStretch() { return 0; }
int32_t CVazavEventMouse::DoLayerMove() { return 0; }
int32_t CVazavEventMouse::OnLayerMoveDone()
{
    m_layerMoving = false;
    return 0;
}
int32_t CVazavEventMouse::OnLayerMoveCancel()
{
    m_layerMoving = false;
    return 0;
}
void CVazavEventMouse::CancelDrag() { ClearStates(); }

} // namespace zelk
