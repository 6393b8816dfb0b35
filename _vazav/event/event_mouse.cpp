// The pointer dispatcher: records each press, move and release and hands the
// gesture to the handler of the current tool.
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_shape_outline.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/libzelk_sys.h"

#include <cmath>

namespace zelk {

namespace {

constexpr int kKeySpace = 0x20;
constexpr int kKeyControl = 0x01000021;
// Drag samples closer than this (client pixels) to the last one are averaged with
// it, below this zoom.
constexpr double kStabiliseReach = 3.0;
constexpr double kStabiliseZoomBelow = 2.0;
// Brush size per client pixel of a size drag at zoom 1, twice that above the size.
constexpr double kSizeDragScale = 0.25;
constexpr double kSizeDragFast = 100.0;

} // namespace

void CVazavEventMouse::Track(double x, double y)
{
    m_clientX = x;
    m_clientY = y;
    CVazavView* view = m_owner->View();
    if (!view) return;
    view->ClientToImage(x, y, m_imageX, m_imageY);
    SnapPoint(m_imageX, m_imageY, m_snapX, m_snapY);
    view->ImageToClient(m_snapX, m_snapY, m_snapClientX, m_snapClientY);
}

void CVazavEventMouse::InitStates()
{
    m_pressed = m_buttonDown = m_stylusDown = false;
    m_longHoldDone = m_selectMoving = m_afterDouble = m_stampSource = false;
    m_button = ButtonPrimary;
}

void CVazavEventMouse::ClearStates()
{
    m_handMoveKey = m_handRotKey = false;
    m_layerMoving = false;
    m_vectorCentreX = m_vectorCentreY = 0;
    m_materialMoving = m_materialRotating = m_penMoving = false;
    m_sizeDrag = m_sizeChanged = false;
    m_penTransform = m_penHover = m_penHoverPrev = -1;
}

void CVazavEventMouse::InitLastZoom()
{
    m_zoomRefX = m_clientX;
    m_zoomRefY = m_clientY;
    ++m_lastZoomResets;
}

void CVazavEventMouse::SetStylusDown(bool on)
{
    m_stylusDown = on;
    if (on) m_lastPressTime = NTick();
}

bool CVazavEventMouse::ObjectMoving() const { return m_layerMoving || m_owner->Anchor().objectMoving; }

int CVazavEventMouse::HandMode() const { return 0; }

bool CVazavEventMouse::CanDisplayLine() const { return !IsKeydown(kKeySpace) && !m_handRotKey && !m_sizeDrag; }

int32_t CVazavEventMouse::OnMouseDouble() { return 0; }
int32_t CVazavEventMouse::OnMouseLongHoldCheck() { return 0; }
bool CVazavEventMouse::OnOverlayButton(double, double) { return false; }

namespace {

// (x, y) through the shape snapping of the snap guides, or as it is without them.
void SnapShapePoint(const CVazavEvent& owner, double x, double y, double& sx, double& sy)
{
    sx = x;
    sy = y;
    const CVazavEngine* core = owner.Core();
    const CVazavView* view = owner.View();
    const CVazavAlign* align = core ? core->Align() : nullptr;
    if (!align || !view) return;
    align->SnapShape(&owner.System().Grid(), view->Info()->Zoom(), core->Width(), core->Height(), core->Dpi(), x, y,
                     &sx, &sy);
}

} // namespace

void CVazavEventMouse::SnapPoint(double x, double y, double& sx, double& sy) const
{
    SnapShapePoint(*m_owner, x, y, sx, sy);
}

void CVazavEventMouse::SetMouseDownCoord(double x, double y)
{
    m_pressClientX = x;
    m_pressClientY = y;
    CVazavView* view = m_owner->View();
    if (!view) return;
    view->ClientToImage(x, y, m_pressX, m_pressY);
    SnapShapePoint(*m_owner, m_pressX, m_pressY, m_snapPressX, m_snapPressY);
    view->ImageToClient(m_snapPressX, m_snapPressY, m_snapPressClientX, m_snapPressClientY);
}

void CVazavEventMouse::DragDelta(double& dx, double& dy) const
{
    dx = dy = 0;
    const CVazavView* view = m_owner->View();
    if (!view) return;
    const CVazavViewInfo* info = view->Info();
    const double a = m_hoverDX / info->Zoom() * info->MirrorX(), b = m_hoverDY / info->Zoom() * info->MirrorY();
    const double c = std::cos(info->Rot()), s = std::sin(info->Rot());
    dx = c * a - s * b;
    dy = c * b + s * a;
}

bool CVazavEventMouse::BrushTool() const
{
    const CVazavTool* tool = m_owner->Tool();
    return (tool && tool->IsBrush()) || m_owner->System().SelectEdit();
}

int32_t CVazavEventMouse::OnMouseDown(int button, double x, double y, double pressure)
{
    m_pressed = true;
    m_autoScrollX = m_autoScrollY = 0;
    m_handRefX = x;
    m_handRefY = y;
    m_lastPressTime = NTick();
    if (m_owner->ModeWait()) return 0;
    CVazavView* view = m_owner->View();
    if (view) view->Event()->SetMouseDown(true);
    m_polygonAtPress = !m_owner->PolygonPoints().empty();
    m_spaceAtPress = IsKeydown(kKeySpace);
    m_sample = m_prevSample = CStrokePoint(x, y, pressure, 0.0, 0);
    m_stabilizer.Init(x, y, pressure);
    SetMouseDownCoord(x, y);
    OnMouseHover(x, y, false);
    if (!view || x < 0 || y < 0 || x >= view->ClientWidth() || y >= view->ClientHeight()) return 0;
    bool editable = m_owner->Editable();
    const bool selectable = m_owner->Selectable();
    int32_t result = 0;
    bool handled = false;
    CheckMouseDownSnap(button, result, handled);
    if (handled) return result;
    m_buttonDown = true;
    m_button = button;
    m_pressTime = NTick();
    m_longHoldDone = false;
    if (m_owner->ModeEdit() && BrushTool() && m_owner->Control()->shapeStrokeMode == 0 &&
        m_owner->Brush()->CanBeginBrush())
        result |= m_owner->OnMouseBrushDraw(button, x, y, pressure);
    const CBrushInfo* brushInfo = m_owner->Control()->Brush().Info();
    if (m_owner->ModeEdit() && BrushTool() && m_owner->KeyState() == CVazavEvent::KeyBrushSize && brushInfo &&
        brushInfo->Type() != BrushDot) {
        m_sizeDrag = true;
        m_sizeChanged = false;
        m_sizeDragX = int(x);
    }
    if (editable && m_owner->Tool() && m_owner->Tool()->IsBrush() &&
        m_owner->KeyState() == CVazavEvent::KeyBrushStraight && m_owner->Control()->shapeStrokeMode == 0 &&
        !m_owner->GuidePlacing())
        result |= StraightLine();
    result |= PathPress(editable);
    result |= MaterialPress(editable);
    result |= PenPress(editable);
    result |= TransformPress(x, y);
    m_zoomRefX = x;
    m_zoomRefY = y;
    result |= Spoit(button, int(m_pressX), int(m_pressY));
    result |= MovePress(button, editable, selectable);
    BeginSelectMove(button, selectable);
    if (editable) result |= DoBucket(button, 0);
    result |= DisplayLines(button);
    return result;
}

int32_t CVazavEventMouse::OnMouseMove(int button, double x, double y, double pressure)
{
    if (m_owner->ModeWait()) return 0;
    // The hover before it has tracked the pointer already, except for the moves the
    // view commands send during a drag.
    Track(x, y);
    double dx = 0, dy = 0;
    DragDelta(dx, dy);
    const bool editable = m_owner->Editable();
    Stabilise(x, y, pressure);
    if (editable && BrushTool()) {
        CVazavEventBrush* brush = m_owner->Brush();
        if ((m_owner->Control()->shapeStrokeMode == 0 || m_owner->System().SelectEdit()) && brush->StrokeActive())
            m_owner->OnMouseBrushDraw(button, x, y, pressure);
        if (brush->StrokeActive()) return 0;
    }
    int32_t result = 0;
    if (editable) PickDrag(editable);
    PenDrag(dx, dy);
    MaterialDrag(dx, dy);
    result |= LayerMoveDrag(dx, dy, editable);
    if (editable && m_buttonDown) ObjectMoveDrag(dx, dy);
    if (m_sizeDrag) result |= SizeDrag(x);
    SelectMoveDrag();
    if (editable) result |= DoBucket(button, 1);
    result |= DisplayLines(button);
    return result;
}

void CVazavEventMouse::Stabilise(double& x, double& y, double& pressure)
{
    const CVazavTool* tool = m_owner->Tool();
    const CVazavView* view = m_owner->View();
    if (tool && tool->TypeStabilizer() && !m_owner->LowBrushLatency() && view &&
        view->Info()->Zoom() < kStabiliseZoomBelow) {
        if (!tool->TypeBrush()) {
            m_stabilizer.ApplyAve3(x, y, pressure);
        } else if (m_stabilizer.LastDistance(x, y) <= kStabiliseReach) {
            const int points = m_owner->Control()->Brush().Num();
            const bool mouse = m_owner->UseMouseEvent();
            if (!mouse && points > 1) m_stabilizer.ApplyAve3(x, y, pressure);
            else if (mouse && points >= 1) m_stabilizer.ApplyAve2(x, y, pressure);
        }
    }
    m_stabilizer.Push(x, y, pressure);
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
    result |= VectorRelease(x, y);
    PenRelease();
    result |= DoMaterialMove() | DoMaterialStretch() | DoClickZoom(button) | DoRightSpoit(button);
    if (m_sizeDrag) {
        m_sizeDrag = false;
        CBrushInfo* info = m_owner->Control()->Brush().Info();
        // A press of the size key without movement leaves the size as it was saved.
        if (info && !m_sizeChanged) info->SetSize(info->SavedSize(), false);
        result |= update::BRUSHCONTROL | update::BRUSHLIST;
        if (view) view->UpdateView();
    }
    if (m_owner->KeyState() == CVazavEvent::KeyActive && selectable) result |= m_owner->SetLayerActive();
    m_buttonDown = false;
    m_button = ButtonPrimary;
    m_zoomDragged = false;
    m_owner->SetEndHandUpdatePending(false);
    m_owner->Anchor().EndOperation();
    m_owner->TransformState().EndOperation();
    return result;
}

int32_t CVazavEventMouse::SizeDrag(double x)
{
    CBrushInfo* info = m_owner->Control()->Brush().Info();
    const CVazavView* view = m_owner->View();
    if (!info || !view) return 0;
    const int d = int(x) - m_sizeDragX;
    if (d != 0) m_sizeChanged = true;
    double step = d * kSizeDragScale / view->Info()->Zoom();
    if (info->Size() > kSizeDragFast) step *= 2.0;
    info->SetSizeTemp(info->Size() + step);
    m_sizeDragX = int(x);
    return update::BRUSHCONTROL;
}

int32_t CVazavEventMouse::StraightLine()
{
    const int token = BeginWaitCursor();
    EventFillBrush(*m_owner, {CVector2<double>(m_strokeEndX, m_strokeEndY), CVector2<double>(m_pressX, m_pressY)},
                   false, true);
    EndWaitCursor(token);
    if (CVazavView* view = m_owner->View()) view->UpdateView();
    SetStrokeEnd(m_pressX, m_pressY);
    return 0;
}

int32_t CVazavEventMouse::Spoit(int, int, int) { return 0; }
int32_t CVazavEventMouse::DoClickZoom(int) { return 0; }
int32_t CVazavEventMouse::DoRightSpoit(int) { return 0; }

int32_t CVazavEvent::DoSpoit(int, int, bool) { return 0; }

} // namespace zelk
