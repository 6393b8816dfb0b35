// The pointer dispatcher: records each press, move and release and hands the
// gesture to the handler of the current tool.
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/libzelk_sys.h"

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
    result |= Spoit(button, int(m_pressX), int(m_pressY));
    if (editable) BeginMove(button);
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
    Stabilise(x, y, pressure);
    if (editable && BrushTool()) {
        CVazavEventBrush* brush = m_owner->Brush();
        if ((m_owner->Control()->shapeStrokeMode == 0 || m_owner->System().SelectEdit()) && brush->StrokeActive())
            m_owner->OnMouseBrushDraw(button, x, y, pressure);
        if (brush->StrokeActive()) return 0;
    }
    int32_t result = 0;
    if (editable && m_layerMoving && !IsKeydown(kKeySpace) && m_owner->Tool() && m_owner->Tool()->IsMoveMove()) {
        if (const auto& move = m_owner->MoveEdits().layerMoveMoving) move(m_imageX - m_lastMoveX, m_imageY - m_lastMoveY);
        m_lastMoveX = m_imageX;
        m_lastMoveY = m_imageY;
    }
    if (m_sizeDrag) result |= SizeDrag(x);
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
    m_owner->SetEndHandUpdatePending(false);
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

void CVazavEventMouse::BeginMove(int button)
{
    const CVazavTool* tool = m_owner->Tool();
    const CVazavEngine* core = m_owner->Core();
    const CVazavLayer* layer = core && core->LayerNum() > 0 ? core->ActiveLayer() : nullptr;
    if (!tool || !tool->IsMoveMove() || button != ButtonPrimary || m_layerMoving || !layer || layer->Locked()) return;
    const NMoveEdits& edits = m_owner->MoveEdits();
    if (m_owner->SelectPixelExists() && edits.beginMovePart) {
        edits.beginMovePart(!IsKeydown(kKeyControl));
        return;
    }
    m_layerMoving = true;
    m_lastMoveX = m_pressX;
    m_lastMoveY = m_pressY;
}

int32_t CVazavEventMouse::StraightLine()
{
    const NPolygonEdits::TBrushFill& fill = m_owner->PolygonEdits().fillBrush;
    if (!fill) return 0;
    const int token = BeginWaitCursor();
    fill({CVector2<double>(m_strokeEndX, m_strokeEndY), CVector2<double>(m_pressX, m_pressY)}, false, true);
    EndWaitCursor(token);
    if (CVazavView* view = m_owner->View()) view->UpdateView();
    SetStrokeEnd(m_pressX, m_pressY);
    return 0;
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
