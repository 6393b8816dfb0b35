// The pointer dispatcher: records each press, move and release and hands the
// gesture to the handler of the current tool.
#include "_vazav/brush/brush_align.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/libzelk_sys.h"

namespace zelk {

namespace {

constexpr int kKeySpace = 0x20;

} // namespace

void CVazavEventMouse::Track(double x, double y)
{
    m_clientX = x;
    m_clientY = y;
    if (CVazavView* view = m_owner->View()) view->ClientToImage(x, y, m_imageX, m_imageY);
}

void CVazavEventMouse::InitStates()
{
    m_pressed = m_buttonDown = false;
    m_selectMoving = false;
    m_layerMoving = false;
    m_button = ButtonPrimary;
}

void CVazavEventMouse::SetMouseDownCoord(double x, double y)
{
    if (CVazavView* view = m_owner->View()) view->ClientToImage(x, y, m_pressX, m_pressY);
}

bool CVazavEventMouse::BrushTool() const
{
    const CVazavTool* tool = m_owner->Tool();
    return (tool && tool->IsBrush()) || m_owner->System().SelectEdit();
}

int32_t CVazavEventMouse::OnMouseHover(double x, double y, bool inside)
{
    Track(x, y);
    m_inside = inside;
    return 0;
}

int32_t CVazavEventMouse::OnMouseDown(int button, double x, double y, double pressure)
{
    m_pressed = true;
    m_lastPressTime = NTick();
    if (m_owner->ModeWait()) return 0;
    CVazavView* view = m_owner->View();
    if (view) view->Event()->SetMouseDown(true);
    m_stabilizer.Init(x, y, pressure);
    SetMouseDownCoord(x, y);
    OnMouseHover(x, y, true);
    if (!view || x < 0 || y < 0 || x >= view->ClientWidth() || y >= view->ClientHeight()) return 0;
    const bool editable = m_owner->Editable();
    const bool selectable = m_owner->Selectable();
    CVazavEngine* core = m_owner->Core();
    const CVazavAlign* align = core ? core->Align() : nullptr;
    if (align && align->BrushCurve() && !IsKeydown(kKeySpace))
        m_owner->SetSnapCurveHover(m_owner->Brush()->NearestSnapCurveSubdiv() != -1);
    m_buttonDown = true;
    m_button = button;
    m_pressTime = NTick();
    int32_t result = 0;
    if (m_owner->ModeEdit() && BrushTool() && m_owner->Control()->shapeStrokeMode == 0 &&
        m_owner->Brush()->CanBeginBrush())
        result |= m_owner->OnMouseBrushDraw(button, x, y, pressure);
    result |= Spoit(button, int(m_pressX), int(m_pressY));
    if (editable) result |= DoBucket(button, 0);
    (void)selectable;
    result |= DisplayLines(button);
    return result;
}

int32_t CVazavEventMouse::OnMouseMove(int button, double x, double y, double pressure)
{
    if (m_owner->ModeWait()) return 0;
    // The hover before it has tracked the pointer already, except for the moves the
    // view commands send during a drag.
    Track(x, y);
    const bool editable = m_owner->Editable();
    m_stabilizer.Push(x, y, pressure);
    if (editable && BrushTool()) {
        CVazavEventBrush* brush = m_owner->Brush();
        if ((m_owner->Control()->shapeStrokeMode == 0 || m_owner->System().SelectEdit()) && brush->StrokeActive())
            m_owner->OnMouseBrushDraw(button, x, y, pressure);
        if (brush->StrokeActive()) return 0;
    }
    int32_t result = 0;
    if (editable) result |= DoBucket(button, 1);
    result |= DisplayLines(button);
    return result;
}

int32_t CVazavEventMouse::OnMouseUp(int button, double x, double y, double pressure)
{
    m_pressed = false;
    m_pressTime = 0;
    m_lastPressTime = NTick();
    if (m_owner->ModeWait()) return 0;
    CVazavView* view = m_owner->View();
    if (view) view->Event()->SetMouseDown(false);
    Track(x, y);
    if (!m_buttonDown) {
        m_owner->InitStates(false);
        return 0;
    }
    const bool editable = m_owner->Editable();
    const bool selectable = m_owner->Selectable();
    int32_t result = 0;
    CVazavEventBrush* brush = m_owner->Brush();
    // A stroke always closes on release, whatever happened to its layer or tool
    // meanwhile: what it drew keeps its undo step.
    if (brush->StrokeActive()) {
        double ix = x, iy = y;
        if (view) view->ClientToImage(x, y, ix, iy);
        const CStrokePoint point(ix, iy, pressure, button == ButtonSecondary ? -1.0 : 0.0, NTick());
        result |= m_owner->OnBrushClose(point);
    }
    result |= DoFillSelectRect(button, editable, selectable);
    result |= DoDivide();
    result |= DoFillSelectEllipse(button, editable, selectable);
    if (editable && brush->ValidKeyState()) result |= DoStrokeLine() | DoStrokeRect() | DoStrokeEllipse();
    if (selectable) {
        const CVazavTool* tool = m_owner->Tool();
        if (tool && tool->IsSelectLasso()) result |= m_owner->FinishPolygon();
        result |= DoWand(button) | DoSelectMove();
    }
    if (editable) {
        const CVazavTool* tool = m_owner->Tool();
        if (tool && tool->IsFillLasso()) result |= m_owner->FinishPolygon();
        result |= DoGrad() | DoBucket(button, 2) | DoLayerMove();
    }
    result |= DoMaterialMove() | DoMaterialStretch() | DoClickZoom(button) | DoRightSpoit(button);
    if (m_owner->KeyState() == CVazavEvent::KeyActive && selectable) result |= m_owner->SetLayerActive();
    m_buttonDown = false;
    m_button = ButtonPrimary;
    m_owner->SetEndHandUpdatePending(false);
    return result;
}

// ---- the other tools' handlers: nothing handled yet ----

int32_t CVazavEventMouse::Spoit(int, int, int) { return 0; }
int32_t CVazavEventMouse::DoBucket(int, int) { return 0; }
int32_t CVazavEventMouse::DoFillSelectRect(int, bool, bool) { return 0; }
int32_t CVazavEventMouse::DoFillSelectEllipse(int, bool, bool) { return 0; }
int32_t CVazavEventMouse::DoDivide() { return 0; }
int32_t CVazavEventMouse::DoStrokeLine() { return 0; }
int32_t CVazavEventMouse::DoStrokeRect() { return 0; }
int32_t CVazavEventMouse::DoStrokeEllipse() { return 0; }
int32_t CVazavEventMouse::DoWand(int) { return 0; }
int32_t CVazavEventMouse::DoSelectMove() { return 0; }
int32_t CVazavEventMouse::DoGrad() { return 0; }
int32_t CVazavEventMouse::DoLayerMove() { return 0; }
int32_t CVazavEventMouse::DoMaterialMove() { return 0; }
int32_t CVazavEventMouse::DoMaterialStretch() { return 0; }
int32_t CVazavEventMouse::DoClickZoom(int) { return 0; }
int32_t CVazavEventMouse::DoRightSpoit(int) { return 0; }
int32_t CVazavEventMouse::DisplayLines(int) { return 0; }

int32_t CVazavEvent::DoSpoit(int, int, bool) { return 0; }

} // namespace zelk
