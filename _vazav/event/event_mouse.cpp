// The pointer dispatcher: records each press, move and release and hands the
// gesture to the handler of the current tool.
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/dot_grid.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_select.h"
#include "_vazav/edit/edit_shape_outline.h"
#include "_vazav/event/event_anchor.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/angle.h"
#include "zelk/core/draw_view.h"
#include "zelk/core/libzelk_sys.h"

#include <cmath>
#include <cstdlib>

namespace zelk {

namespace {

// Both codes go to IsKeydown, which reads a key directly, unlike KeyState(), which gives the
// single winning state of the key rules.
constexpr int kKeySpace = 0x20;
constexpr int kKeyControl = 0x01000021;
// Drag samples closer than this (client pixels) to the last one are averaged with
// it, below this zoom.
constexpr double kStabiliseReach = 3.0;
constexpr double kStabiliseZoomBelow = 2.0;
// Brush size per client pixel of a size drag at zoom 1, twice that above the size.
constexpr double kSizeDragScale = 0.25;
constexpr double kSizeDragFast = 100.0;
// A hold this long finishes a polygon or a guide as a double click would; a drag
// turn stays off this long after a double click put the view upright.
constexpr uint64_t kHoldMs = 500;
constexpr uint64_t kRotationPauseMs = 500;
// Client pixels a step zoom drag needs, the first step and each after it; the
// continuous zoom drag's dead zone likewise.
constexpr int kZoomStepFirst = 60;
constexpr int kZoomStepNext = 30;
constexpr int kZoomGlideFirst = 15;
constexpr int kZoomGlideNext = 1;
constexpr int32_t kZoomed = update::BRUSHCONTROL | update::NAVI | update::CHILD_SCROLL;

} // namespace

// Snapping works in image coordinates, so the client point is converted, snapped and converted
// back, giving all three forms from one call. Without a view the outputs are left untouched and
// the caller keeps its previous values.
void CVazavEventMouse::MapPoint(double x, double y, double& ix, double& iy, double& sx, double& sy, double& scx,
                                double& scy) const
{
    const CVazavView* view = m_owner->View();
    if (!view) return;
    view->ClientToImage(x, y, ix, iy);
    SnapPoint(ix, iy, sx, sy);
    view->ImageToClient(sx, sy, scx, scy);
}

void CVazavEventMouse::Track(double x, double y)
{
    m_clientX = x;
    m_clientY = y;
    MapPoint(x, y, m_imageX, m_imageY, m_snapX, m_snapY, m_snapClientX, m_snapClientY);
}

// Covers the flags of a press. The hand-key flags, the size drag and the object drags are reset by
// ClearStates instead, so calling one does not do the work of the other.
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

// ZoomDrag measures its distance from this reference. Moving it to the pointer when a zoom key
// goes down keeps the distance dragged before the key from counting as a zoom.
void CVazavEventMouse::InitLastZoom()
{
    m_zoomRefX = m_clientX;
    m_zoomRefY = m_clientY;
    ++m_lastZoomResets;
}

// Putting the stylus down restarts the clock of the long-hold check, which accepts m_stylusDown as
// well as m_pressed. Lifting it leaves the time alone.
void CVazavEventMouse::SetStylusDown(bool on)
{
    m_stylusDown = on;
    if (on) m_lastPressTime = NTick();
}

bool CVazavEventMouse::ObjectMoving() const { return m_layerMoving || m_owner->Anchor().objectMoving; }

// Returns 0 for no hand drag, 1 for moving the view and 2 for rotating it. Keys are asked before
// the tool, so a held hand key works with whatever tool is selected and also during a transform,
// while the view tools give way to a transform. Since m_buttonDown is required, the answer turns
// to 0 as soon as the release clears it.
int CVazavEventMouse::HandMode() const
{
    if (m_selectMoving || IsKeydown(kKeyControl) || !m_buttonDown) return 0;
    const int keys = m_owner->KeyState();
    if (m_handMoveKey && keys == CVazavEvent::KeyHandMove) return 1;
    if (m_handRotKey && keys == CVazavEvent::KeyHandRot) return 2;
    const CVazavTool* tool = m_owner->Tool();
    if (!tool) return 0;
    if (tool->IsViewMove()) return m_owner->TransformShown() ? 0 : (IsKeydown(key::Shift) ? 2 : 1);
    if (tool->IsViewRot()) return m_owner->TransformShown() ? 0 : 2;
    return 0;
}

bool CVazavEventMouse::CanDisplayLine() const { return !IsKeydown(kKeySpace) && !m_handRotKey && !m_sizeDrag; }

bool CVazavEventMouse::PolygonTool() const
{
    const CVazavTool* tool = m_owner->Tool();
    return tool && (tool->UIPolygon(m_owner->Control()) || tool->UICurve(m_owner->Control())) &&
           m_owner->KeyRules()->OnSelectable(tool);
}

// Besides finishing a polygon or guide, this leaves m_afterDouble set for the next OnMouseDown,
// which uses it to recognise the press that belongs to the double click. OnMouseLongHoldCheck
// borrows the same path for a hold.
int32_t CVazavEventMouse::OnMouseDouble()
{
    m_afterDouble = true;
    const CVazavTool* tool = m_owner->Tool();
    CVazavView* view = m_owner->View();
    CVazavEngine* core = m_owner->Core();
    int32_t result = PolygonTool() ? m_owner->FinishPolygon() : 0;
    CVazavAlign* align = core ? core->Align() : nullptr;
    if (align && m_owner->GuidePlacing() && m_owner->NoKeydown() && align->BrushCurve() && !IsKeydown(kKeyControl)) {
        align->EndCurvePlacement();
        m_owner->SetGuidePlacing(false);
        if (view) view->UpdateView();
        result |= update::ALIGN;
    }
    if (!tool) return result;
    if (tool->IsSelectLasso() && m_owner->KeyRules()->OnSelectable(tool) && !m_owner->TransformShown()) {
        // The points go before the deselection, so those collected by the clicks themselves cannot
        // be closed into a new selection by a later FinishPolygon.
        m_owner->PolygonPoints().clear();
        EventSelectDeselect(*m_owner);
        if (view) view->UpdateView();
    }
    if (view && (tool->IsViewRot() || m_handRotKey || (tool->IsViewMove() && IsKeydown(key::Shift)))) {
        const int token = BeginWaitCursor();
        view->Event()->OnSetRot(0.0, true);
        view->CorrectScrollBar();
        m_owner->EndHandUpdate();
        EndWaitCursor(token);
        // HandDrag compares against this time and ignores rotation for kRotationPauseMs, so a
        // small movement during the second click does not tilt the view again.
        m_rotationResetTime = NTick();
        m_rotationReset = true;
        result |= update::NAVI;
    }
    CVazavLayer* layer = m_owner->ActiveLayer();
    if (layer && layer->IsPen()) {
        layer->Pen().ClearSelect();
        if (view) view->UpdateView();
    }
    return result;
}

// Acts once per press: m_longHoldDone blocks further calls until an accepted press clears it. For
// a press at tick 1000, a call at 1499 does nothing and one at 1500 finishes the shape. Nothing
// happens unless there are points or a guide to finish, and a running brush stroke is left alone.
int32_t CVazavEventMouse::OnMouseLongHoldCheck()
{
    if (m_owner->ModeWait() || m_longHoldDone || (!m_pressed && !m_stylusDown)) return 0;
    const uint64_t now = NTick();
    // The first comparison protects the unsigned subtraction, which would wrap to a huge value and
    // pass for a long hold.
    if (now < m_lastPressTime || now - m_lastPressTime < kHoldMs) return 0;
    const CVazavTool* tool = m_owner->Tool();
    if (!tool || tool->IsSelectLasso()) return 0;
    const CVazavEngine* core = m_owner->Core();
    if (core && core->Align() && core->Align()->m_dragBar) return 0;
    const bool points = !m_owner->PolygonPoints().empty();
    const bool acts = ((tool->IsFill() || tool->IsSelect()) && points) ||
                      (tool->IsBrush() && !m_owner->Brush()->StrokeActive() && (points || m_owner->GuidePlacing()));
    if (!acts) return 0;
    const int32_t result = OnMouseDouble();
    m_longHoldDone = true;
    // OnMouseDouble has just set this flag, but no second click follows a hold. Left set, it could
    // make the next ordinary press vanish in SwallowsSecondClick.
    m_afterDouble = false;
    return result | update::CHILD;
}

// True means the button's callback has run. A button without a callback counts as no hit.
bool CVazavEventMouse::OnOverlayButton(double x, double y)
{
    CVazavView* view = m_owner->View();
    CVazavViewOverlayButton* button = view ? view->OverlayButtons().Inside(int(x), int(y)) : nullptr;
    if (!button || !button->HasCallback()) return false;
    button->DoCallback();
    return true;
}

namespace {

// (x, y) through the shape snapping of the snap guides, or as it is without them.
void SnapShapePoint(const CVazavEvent& owner, double x, double y, double& sx, double& sy)
{
    // The outputs get the plain point first, so they are valid on the early return too.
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

// The press position is kept apart from the one Track updates, so a drag can refer back to where
// it began; ZoomDrag, for instance, uses it as its anchor.
void CVazavEventMouse::SetMouseDownCoord(double x, double y)
{
    m_pressClientX = x;
    m_pressClientY = y;
    MapPoint(x, y, m_pressX, m_pressY, m_snapPressX, m_snapPressY, m_snapPressClientX, m_snapPressClientY);
}

// Turns the pointer's last movement from client pixels into image units by undoing zoom, mirroring
// and rotation in that order. With no mirroring and zoom 2, a movement of (10, 0) gives (5, 0) at
// rotation 0, and (0, 5) at a quarter turn. Without a view the result is zero.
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

// Records the press, then offers it to each handler in turn and merges their update flags.
// m_buttonDown is set only once the press is accepted; a press in wait mode, outside the view,
// swallowed or taken by the snap guides returns before that. OnMouseUp relies on this to tell
// whether there is a gesture to finish.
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
    // Remembered because PolygonPress may remove the last point during this very press.
    // DoRightSpoit would then find an empty list at release and take the click for a colour pick.
    m_polygonAtPress = !m_owner->PolygonPoints().empty();
    m_spaceAtPress = IsKeydown(kKeySpace);
    m_sample = m_prevSample = CStrokePoint(x, y, pressure, 0.0, 0);
    m_stabilizer.Init(x, y, pressure);
    SetMouseDownCoord(x, y);
    // The press tells the hover whether the pointer is over the view, which the
    // straight-line key reads.
    const bool inside = view && x >= 0 && y >= 0 && x < view->ClientWidth() && y < view->ClientHeight();
    OnMouseHover(x, y, inside);
    // The press time and position are already recorded by now, but m_buttonDown is not set, so the
    // drags that ask for it stay idle.
    if (!inside) return 0;
    // Taken before the press is recorded: the button rules of both apply to the drag
    // and the release only.
    bool editable = m_owner->Editable();
    const bool selectable = m_owner->Selectable();
    if (!m_owner->TransformShown()) {
        m_owner->SetCaptionDefault();
        m_owner->SetCaptionTemporary();
    }
    // Tools that place points, text tools and pen layers drop the second press of a double click,
    // which would otherwise start something new right after the first was finished. For the rest
    // the press goes on as a normal one.
    if (m_afterDouble) {
        m_afterDouble = m_pressed = m_buttonDown = false;
        if (SwallowsSecondClick()) return 0;
    }
    int32_t result = 0;
    bool handled = false;
    CheckMouseDownSnap(button, result, handled);
    // A press taken by the guides never sets m_buttonDown; its release is completed by
    // FinishCurveEdit, which OnMouseUp calls before testing that flag.
    if (handled) return result;
    m_buttonDown = true;
    m_button = button;
    m_pressTime = NTick();
    m_longHoldDone = false;
    const CVazavTool* tool = m_owner->Tool();
    CVazavControl* control = m_owner->Control();
    if (m_owner->ModeEdit() && BrushTool()) {
        if (control->shapeStrokeMode == shape_stroke::Freehand && m_owner->Brush()->CanBeginBrush())
            result |= m_owner->OnMouseBrushDraw(button, x, y, pressure);
        const CBrushInfo* brushInfo = control->Brush().Info();
        // The brush size drag begins here but changes nothing yet. m_sizeChanged stays false until
        // SizeDrag sees a movement, which lets the release tell a plain click from a drag.
        if (m_owner->KeyState() == CVazavEvent::KeyBrushSize && brushInfo && brushInfo->Type() != BrushDot) {
            m_sizeDrag = true;
            m_sizeChanged = false;
            m_sizeDragX = int(x);
            m_owner->SetCaptionDefault();
        }
    }
    if (editable) {
        result |= StampPress();
        if (tool && tool->IsBrush() && m_owner->KeyState() == CVazavEvent::KeyBrushStraight &&
            control->shapeStrokeMode == shape_stroke::Freehand && !m_owner->GuidePlacing())
            result |= StraightLine();
    }
    result |= PathPress(editable);
    result |= MaterialPress(editable);
    result |= PenPress(editable);
    result |= TransformPress(x, y);
    // Zoom distances count from the press, so the larger first threshold has to be covered within
    // this drag.
    m_zoomRefX = x;
    m_zoomRefY = y;
    result |= Spoit(button, int(m_pressX), int(m_pressY));
    result |= MovePress(button, editable, selectable);
    // The selection move is tried before the polygon, because PolygonPress reads m_selectMoving
    // and then refuses to start a new polygon.
    BeginSelectMove(button, selectable);
    PolygonPress(button, editable, selectable);
    if (editable) result |= DoBucket(button, 0);
    result |= DisplayLines(button);
    return result;
}

bool CVazavEventMouse::SwallowsSecondClick() const
{
    const CVazavTool* tool = m_owner->Tool();
    if (PolygonTool() || (tool && tool->IsText())) return true;
    const CVazavLayer* layer = m_owner->ActiveLayer();
    return layer && layer->IsPen();
}

// Setting a stamp source takes two presses. One with the stamp key held stores the source; the
// next with no key held fixes the offset, source minus target. Source (100, 80) and target (140,
// 90) give (-40, -10). m_stampPending is then cleared, so later presses keep that offset.
int32_t CVazavEventMouse::StampPress()
{
    const CVazavTool* tool = m_owner->Tool();
    if (!tool || !tool->IsBrushStamp()) return 0;
    if (m_owner->KeyState() == CVazavEvent::KeyStampGet) {
        m_stampFrom = CVector2<int>(int(m_pressX), int(m_pressY));
        m_stampSource = m_stampPending = true;
        return update::TOOL;
    }
    if (m_owner->NoKeydown() && m_stampPending) {
        m_stampTo = CVector2<int>(int(m_pressX), int(m_pressY));
        m_stampPending = false;
        if (CBrushInfo* info = m_owner->Control()->Brush().Info()) {
            info->m_stampOfsX = m_stampFrom.x - m_stampTo.x;
            info->m_stampOfsY = m_stampFrom.y - m_stampTo.y;
        }
    }
    return 0;
}

// The secondary button takes back the last point and the primary button adds one. The key rules
// and the tool's own permission are checked first, so a refused press neither adds nor removes
// anything.
void CVazavEventMouse::PolygonPress(int button, bool editable, bool selectable)
{
    const CVazavTool* tool = m_owner->Tool();
    const CVazavControl* control = m_owner->Control();
    if (!tool) return;
    // Permission depends on the tool: a selection polygon needs selectable and a fill polygon
    // needs editable, while a brush polygon is held back here only by Shift, just below.
    bool polygon = tool->UIPolygon(control) && (selectable || !tool->IsSelect()) && (!tool->IsFill() || editable);
    bool curve = tool->UICurve(control);
    if (tool->IsBrush() && IsKeydown(key::Shift)) polygon = curve = false;
    if (!(polygon || curve) || !m_owner->KeyRules()->OnSelectable(tool)) return;
    std::vector<CVector2<double>>& points = m_owner->PolygonPoints();
    if (button == ButtonSecondary) {
        if (points.empty()) return;
        points.pop_back();
        ViewDrawCommand()->Clear();
        return;
    }
    if (button != ButtonPrimary) return;
    // A selection move only blocks the first point; a polygon already begun goes on receiving
    // points.
    if (m_selectMoving && points.empty()) return;
    if (tool->IsFill() && !m_owner->NoKeydown()) return;
    const CVazavLayer* layer = m_owner->ActiveLayer();
    if (layer && layer->Locked() && !tool->IsSelect()) return;
    // Rounded to the nearest pixel, and the brush's point on the centre of the pixel
    // under the pointer (the dot pen's where its click puts a dot), on either side of
    // the canvas origin.
    CVector2<double> p(std::floor(m_snapPressX + 0.5), std::floor(m_snapPressY + 0.5));
    if (tool->IsBrush()) {
        const int dot = DotGridSize(m_owner->Control()->Brush().Info());
        p = CVector2<double>(BrushPointCoord(dot, m_pressX), BrushPointCoord(dot, m_pressY));
    }
    // The point as it would be stored, so the brush's pixel centres are compared too.
    if (!points.empty() && points.back().x == p.x && points.back().y == p.y) return;
    points.push_back(p);
    if (curve) ViewDrawCommand()->Clear();
}

// Tracks the pointer, smooths the sample, then lets each drag handler decide from its own flags
// whether the move concerns it. The handlers are called without knowing about each other, so a new
// one needs its own guard.
int32_t CVazavEventMouse::OnMouseMove(int button, double x, double y, double pressure)
{
    if (m_owner->ModeWait()) return 0;
    // The hover before it has tracked the pointer already, except for the moves the
    // view commands send during a drag.
    Track(x, y);
    double dx = 0, dy = 0;
    DragDelta(dx, dy);
    const bool editable = m_owner->Editable();
    const bool selectable = m_owner->Selectable();
    // Changes x, y and pressure in place. The handlers below that take them get the smoothed
    // sample, while the members filled by Track keep the raw pointer position.
    Stabilise(x, y, pressure);
    if (editable && BrushTool()) {
        CVazavEventBrush* brush = m_owner->Brush();
        if ((m_owner->Control()->shapeStrokeMode == shape_stroke::Freehand || m_owner->System().SelectEdit()) && brush->StrokeActive())
            m_owner->OnMouseBrushDraw(button, x, y, pressure);
        // A stroke in progress owns the whole move: returning here keeps hand, zoom and layer
        // drags from acting on the same movement.
        if (brush->StrokeActive()) return 0;
    }
    const CVazavTool* tool = m_owner->Tool();
    int32_t result = tool && tool->IsBrushStamp() ? update::TOOL : 0;
    // Must run on moves without a hand drag too, since that is when it keeps its reference point
    // up to date.
    HandDrag(x, y);
    if (editable) PickDrag(editable);
    PenDrag(dx, dy);
    MaterialDrag(dx, dy);
    result |= LayerMoveDrag(dx, dy, editable);
    if (editable && m_buttonDown) ObjectMoveDrag(dx, dy);
    if (m_sizeDrag) result |= SizeDrag(x);
    result |= ZoomDrag(x, y);
    if (m_buttonDown && m_button == ButtonPrimary && tool &&
        ((tool->IsSelectLasso() && selectable) || (tool->IsFillLasso() && editable)) &&
        m_owner->KeyRules()->OnSelectable(tool)) {
        // A lasso adds one point per move, from the smoothed position and without snapping, unlike
        // the clicked points of PolygonPress.
        double ix = x, iy = y;
        if (CVazavView* view = m_owner->View()) view->ClientToImage(x, y, ix, iy);
        m_owner->PolygonPoints().emplace_back(ix, iy);
    }
    SelectMoveDrag();
    if (m_buttonDown && m_owner->Control()->eyedropper.dragPick)
        result |= Spoit(button, int(m_imageX), int(m_imageY));
    // The second argument tells the phase of the gesture: OnMouseDown passes 0, a move 1 and
    // OnMouseUp 2.
    if (editable) result |= DoBucket(button, 1);
    result |= DisplayLines(button);
    return result;
}

// Applies the movement since the last reference point and then advances that point, so the steps
// add up to the whole drag. Leaving the reference behind would apply the same distance again on
// the next move.
void CVazavEventMouse::HandDrag(double x, double y)
{
    CVazavView* view = m_owner->View();
    const int mode = HandMode();
    if (!view || mode == 0) {
        // A hand key pressed later in this drag moves the view from where it went down.
        m_handRefX = x;
        m_handRefY = y;
        return;
    }
    CVazavViewInfo* info = view->Info();
    const uint64_t now = NTick();
    if (mode == 1) {
        m_lastHandTime = now;
        info->AddViewOnWindow(x - m_handRefX, y - m_handRefY);
        m_handRefX = x;
        m_handRefY = y;
        if (m_owner->TransformShown() || m_owner->System().LiveRedraw()) view->Redraw(CVazavView::RedrawInteractive);
        view->CorrectScrollBar();
        return;
    }
    // A double click has just put the view upright: the drag that follows it must not
    // turn it away again at once.
    if (m_rotationReset && now >= m_rotationResetTime && now - m_rotationResetTime < kRotationPauseMs) return;
    // The turn is the change in the pointer's angle about the middle of the view, so the same
    // movement turns the view more when made close to the centre.
    const double cx = view->ClientWidth() / 2, cy = view->ClientHeight() / 2;
    const double turn = Atan3(y - cy, x - cx) - Atan3(m_handRefY - cy, m_handRefX - cx);
    if (turn == 0.0) return;
    m_lastHandTime = now;
    // Mirroring reverses the sense of rotation, so the sign changes to keep the picture following
    // the pointer.
    info->AddRot(info->UseMirror() ? turn : -turn);
    m_handRefX = x;
    m_handRefY = y;
    view->Redraw(CVazavView::RedrawRotating);
    view->CorrectScrollBar();
}

// Offers a stepped zoom (type 0) and a continuous one (type 1). The thresholds are exclusive and
// larger for the first movement: steps need 61 whole pixels and then 31, the continuous zoom 16
// and then 2. This keeps a slightly shaky click from zooming as a drag.
int32_t CVazavEventMouse::ZoomDrag(double x, double y)
{
    const int keys = m_owner->KeyState();
    CVazavView* view = m_owner->View();
    if (!m_buttonDown || !view || (keys != CVazavEvent::KeyZoomIn && keys != CVazavEvent::KeyZoomOut)) return 0;
    const CVazavSystem& settings = m_owner->System();
    // The setting picks the horizontal or the vertical distance. The cast drops fractions, so 60.9
    // pixels count as 60 and do not pass the first threshold.
    int d = settings.ZoomDir() == 1 ? int(x - m_zoomRefX) : int(y - m_zoomRefY);
    if (settings.Wheel()) d = -d;
    bool zoomed = false;
    if (settings.ZoomType() == 0) {
        const int threshold = m_zoomDragged ? kZoomStepNext : kZoomStepFirst;
        if (d < -threshold || d > threshold) {
            const int token = BeginWaitCursor();
            // Each step is given the press position, not the current pointer, so the steps of one
            // drag share the same anchor.
            if (d < 0) view->Event()->OnZoomOut(int(m_pressClientX), int(m_pressClientY));
            else view->Event()->OnZoomIn(int(m_pressClientX), int(m_pressClientY));
            EndWaitCursor(token);
            zoomed = true;
        }
    } else if (settings.ZoomType() == 1) {
        m_lastHandTime = NTick();
        const int threshold = m_zoomDragged ? kZoomGlideNext : kZoomGlideFirst;
        if (std::abs(d) > threshold) {
            m_owner->OnDragZoom(int(m_pressX), int(m_pressY), int(m_pressClientX), int(m_pressClientY), -d);
            zoomed = true;
        }
    }
    // The reference stays put until a zoom happens, which lets a slow drag build up its distance
    // over many moves.
    if (!zoomed) return 0;
    m_zoomRefX = x;
    m_zoomRefY = y;
    // Besides choosing the smaller threshold, this tells DoClickZoom at release that the gesture
    // was a drag and must not zoom once more.
    m_zoomDragged = true;
    return kZoomed;
}

// Smoothing is for zoom below 2 and is skipped in low-latency mode. Tools outside TypeBrush are
// averaged at any distance, while brushes are averaged only within 3 pixels of the last sample, so
// fast strokes keep their shape. Mouse input uses the two-sample average and other input the
// three-sample one.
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
    // Every sample is stored, averaged or not, so the next distance test and average build on what
    // the handlers really received.
    m_stabilizer.Push(x, y, pressure);
}

// Finishes whatever the press began. The finishing calls test their own conditions, and the shared
// press state is cleared only at the end because several of them still read it.
int32_t CVazavEventMouse::OnMouseUp(int button, double x, double y, double pressure)
{
    m_pressed = false;
    m_pressTime = 0;
    m_lastPressTime = NTick();
    if (m_owner->ModeWait()) return 0;
    CVazavView* view = m_owner->View();
    if (view) view->Event()->SetMouseDown(false);
    Track(x, y);
    int32_t result = FinishCurveEdit();
    // No accepted press means there is no gesture to close, so after a possible guide edit only
    // the states are reset.
    if (!m_buttonDown) {
        m_owner->InitStates(false);
        return result;
    }
    const bool editable = m_owner->Editable();
    const bool selectable = m_owner->Selectable();
    const CVazavTool* tool = m_owner->Tool();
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
        // The lasso has no closing click: releasing the button finishes the outline that the moves
        // collected.
        if (tool && tool->IsSelectLasso()) result |= m_owner->FinishPolygon();
        result |= DoWand(button) | DoSelectMove();
    }
    if (editable && tool && tool->IsFillLasso()) result |= m_owner->FinishPolygon();
    // Read once so that the redraw here and the OnTransform call further down go by the same
    // answer.
    const bool floating = m_owner->TransformShown();
    if (floating && view) {
        const int token = BeginWaitCursor();
        view->UpdateViewDirty();
        EndWaitCursor(token);
        // The next Shift-constrained drag of a moved part measures from here.
        if (CVazavViewFloating* f = view->Floating(); f && f->MoveOnly())
            f->SetTransformBaseOfs(f->TransformOfsX(), f->TransformOfsY());
    }
    if (tool && tool->IsViewRuler() && view) view->UpdateView();
    if (editable) result |= DoGrad() | DoBucket(button, 2) | DoLayerMove();
    // HandMode depends on m_buttonDown, so this has to come before the flag is cleared below. With
    // a key still held, the final hand update is left for later.
    if (HandMode() != 0) {
        if (m_owner->NoKeydown()) m_owner->EndHandUpdate();
        result |= update::NAVI;
    }
    if (m_owner->EndHandUpdatePending()) m_owner->EndHandUpdate();
    if (m_sizeDrag) {
        m_sizeDrag = false;
        CBrushInfo* info = m_owner->Control()->Brush().Info();
        // A press of the size key without movement leaves the size as it was saved.
        if (info && !m_sizeChanged) info->SetSize(info->SavedSize(), false);
        result |= update::BRUSHCONTROL | update::BRUSHLIST;
        if (view) view->UpdateView();
    }
    result |= VectorRelease(x, y);
    if (floating) CVazavEventAnchor::OnTransform(m_owner, int(x), int(y), m_owner->TransformState(), false);
    PenRelease();
    m_penTransform = -1;
    result |= DoMaterialMove() | DoMaterialStretch() | DoClickZoom(button) | DoRightSpoit(button);
    // DoClickZoom returns early after a drag and leaves m_zoomDragged false after a click, so this
    // update is for continuous zoom drags alone.
    if (m_zoomDragged && m_owner->System().ZoomType() == 1 && view) view->UpdateView();
    if (m_owner->KeyState() == CVazavEvent::KeyActive && selectable) result |= m_owner->SetLayerActive();
    // A release lost to another window would otherwise leave a key held here.
    if (m_owner->Keys().NoKeydownRT()) m_owner->ClearKeyState();
    // Cleared after all handlers have run, together with the button and the zoom flag, so the next
    // press starts with the larger zoom threshold again.
    m_buttonDown = false;
    m_button = ButtonPrimary;
    m_zoomDragged = false;
    if (CVazavEngine* core = m_owner->Core()) core->SetShowFrameMargin(false, -1);
    m_owner->SetEndHandUpdatePending(false);
    m_owner->Anchor().EndOperation();
    m_owner->TransformState().EndOperation();
    return result;
}

// Closes each kind of guide drag that is still open, with a view update for each. It also runs for
// presses the guides took over, for which m_buttonDown was never set. The ellipse part applies
// only while a curve guide is being placed with the ellipse key down.
int32_t CVazavEventMouse::FinishCurveEdit()
{
    CVazavEngine* core = m_owner->Core();
    CVazavAlign* align = core ? core->Align() : nullptr;
    CVazavView* view = m_owner->View();
    if (!align) return 0;
    auto done = [view](void (CVazavAlign::*finish)(), CVazavAlign& a) {
        (a.*finish)();
        if (view) view->UpdateView();
    };
    if (align->m_dragBar) done(&CVazavAlign::DoneCurveBar, *align);
    if (align->m_dragRotate) done(&CVazavAlign::DoneCurveRotate, *align);
    if (align->m_dragStretch[0] || align->m_dragStretch[1] || align->m_dragStretch[2])
        done(&CVazavAlign::DoneCurveStretch, *align);
    align->EndCurveDragging();
    if (!m_owner->GuidePlacing() || !m_owner->EllipseKeyDown() || !align->BrushCurve()) return 0;
    if (m_owner->SetSnapCurveEllipse(true)) align->AfterSetCurveEllipse();
    if (view) view->UpdateView();
    return update::ALIGN;
}

// Converts movement since the last call into a size change, divided by zoom so that the brush
// outline keeps pace on screen. At zoom 1, ten pixels take size 50 to 52.5 and size 200 to 205; at
// zoom 2 the changes are half that.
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
    // The new size already includes this movement, so the reference must advance or the distance
    // would count twice.
    m_sizeDragX = int(x);
    return update::BRUSHCONTROL;
}

// Draws from the end of the last stroke to the press, then makes the press the new end. Repeated
// clicks with the key held therefore form a connected chain.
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

// Used for the press and, with dragPick on, for each move. Outside the canvas it picks only if the
// eyedropper allows transparent. The keys are not consulted for stamp tools, whose own key sets
// the source instead.
int32_t CVazavEventMouse::Spoit(int button, int ix, int iy)
{
    const CVazavTool* tool = m_owner->Tool();
    if (!tool || button != ButtonPrimary) return 0;
    if (!m_owner->CursorIsInsideCanvas() && !m_owner->Control()->eyedropper.transparent) return 0;
    const bool byTool = tool->IsViewSpoit() && m_owner->KeyRules()->CanToolSpoit();
    const int keys = m_owner->KeyState();
    const bool byKeys = !byTool && (keys == CVazavEvent::KeySpoit || keys == CVazavEvent::KeySpoitShift) &&
                        !tool->IsBrushStamp();
    if (!byTool && !byKeys) return 0;
    return AskPick(ix, iy);
}

int32_t CVazavEventMouse::AskPick(int ix, int iy)
{
    return m_owner->DoSpoit(ix, iy, IsKeydown(key::Shift));
}

// Zooms on a release that was not a zoom drag. With a zoom key the step goes to the pointer
// position; with a zoom tool it is called without a position, and needs the primary button, no
// held key and no transform.
int32_t CVazavEventMouse::DoClickZoom(int button)
{
    CVazavView* view = m_owner->View();
    if (m_zoomDragged || !view) return 0;
    CVazavViewEvent& e = *view->Event();
    bool stepped = false;
    const int token = BeginWaitCursor();
    const int keys = m_owner->KeyState();
    if (keys == CVazavEvent::KeyZoomOut || keys == CVazavEvent::KeyZoomIn) {
        if (keys == CVazavEvent::KeyZoomOut) e.OnZoomOut(int(m_clientX), int(m_clientY));
        else e.OnZoomIn(int(m_clientX), int(m_clientY));
        stepped = true;
    }
    const CVazavTool* tool = m_owner->Tool();
    if (tool && (tool->IsViewZoomIn() || tool->IsViewZoomOut()) && button == ButtonPrimary && m_owner->NoKeydown() &&
        !m_owner->TransformShown()) {
        if (tool->IsViewZoomIn()) e.OnZoomIn();
        else e.OnZoomOut();
        stepped = true;
    }
    EndWaitCursor(token);
    if (!stepped) return 0;
    m_zoomRefX = m_clientX;
    m_zoomRefY = m_clientY;
    m_zoomDragged = false;
    return kZoomed;
}

// The secondary button also removes polygon points, so a pick requires that no points exist now
// and that none existed at the press. Removing the last point therefore does not pick a colour as
// well.
int32_t CVazavEventMouse::DoRightSpoit(int button)
{
    if (!m_owner->System().RightSpoit() || button != ButtonSecondary || !m_owner->PolygonPoints().empty() ||
        m_owner->Brush()->StrokeActive() || m_polygonAtPress)
        return 0;
    return AskPick(int(m_imageX), int(m_imageY));
}

} // namespace zelk
