/*
 * Turns pointer, wheel, key and frame events into edits of a document and redraws of its view.
 * Presses, moves and releases keep a list of the pointers that are down: a single one is passed to
 * the event context as a mouse drag, two form a pinch that is written to the view for good when
 * one of them lifts. With frame pacing on, moves can be held undrawn until OnFrame or
 * DrawHeldMoves flushes them, so handlers that depend on the finished stroke flush first. Many
 * entry points for the GUI return early when GuiRefused holds, because a worker may then be using
 * the stroke. Changed areas collect in the view until a repaint call takes them.
 */
#include "_vazav/heron/heron_canvas.h"

#include "_vazav/brush/brush_align.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/view/view_gpu.h"
#include "_vazav/view/view_info.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/angle.h"
#include "zelk/core/draw_view.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <QColor>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <cmath>
#include <mutex>
#include <new>

namespace zelk {

namespace {
// Shared by the canvases of the process; the atomic increment in InitViewEvent gives each one its
// own number.
std::atomic<int> g_canvasId{0};
std::atomic<int> g_antsCount{0};
constexpr double PI2 = 6.283185307179586;

// The exact bounding rectangle of every region of the set.
NRECT DirtyBound(const CImageViewDirty& dirty)
{
    NRECT all;
    for (int i = 0; i < dirty.Size(); ++i) {
        const NRECT r = dirty.GetRegion(i)->dirty.GetRectMin();
        all.Add(&r);
    }
    return all;
}
} // namespace

HeronCanvas::HeronCanvas(HeronManager* manager)
    : m_manager(manager), m_data(manager->CreateData()), m_clock(&NTick)
{
    InitViewEvent();
}

// Opens a second canvas on data that already exists. The reference taken here is given back by
// FreeData in the destructor, and ReplaceDocument refuses to work while more than one is held.
HeronCanvas::HeronCanvas(HeronManager* manager, HeronData* data)
    : m_manager(manager), m_data(manager->ReferenceData(data)), m_clock(&NTick)
{
    InitViewEvent();
}

HeronCanvas::~HeronCanvas()
{
    // The context and the view point into the document, so both go first.
    m_event.reset();
    m_view.reset();
    m_manager->FreeData(m_data);
}

void HeronCanvas::InitViewEvent()
{
    m_canvasId = g_canvasId++;
    CVazavEngine* core = Core();
    m_view = std::make_unique<CVazavView>(core);
    m_event = std::make_unique<CVazavEvent>(m_view.get(), m_data ? m_data->Undo() : nullptr, m_manager->Control(),
                                            m_manager->Tablet());
    // The context keeps watching the flag through this address, so it must not outlive the canvas.
    m_event->SetBrushThreadBusy(&m_threadBusy);
    InitMtPos();
    m_pinchAnchorX = m_pinchAnchorY = 0;
    m_pinchActive = false;
    m_mouseBlock = MOUSE_BLOCK_MS;
}

CVazavEngine* HeronCanvas::Core() const { return m_data ? m_data->Core() : nullptr; }

// Unlike Core, this does not test m_data, so it may only be called on a canvas that has a
// document.
const CVazavEngine& HeronCanvas::Engine() const { return *m_data->Core(); }

void HeronCanvas::Initialize(int width, int height, TLayerType type, int dpi)
{
    CVazavEngine* e = Core();
    // Without a document, or with a layer type that is not valid, nothing is changed.
    if (!e || !ValidLayerType(type)) return;
    e->Initialize(width, height, type);
    e->SetDpi(dpi);
    e->SetLC(type);
}

// The data and the view each have to be told of the new document, or the view would go on showing
// the old one.
void HeronCanvas::SetCore(CVazavEngine* core)
{
    if (!m_data) return;
    m_data->SetCore(core);
    m_view->SetCore(core);
}

// ---- touch list ----

HeronCanvas::TouchEvent* HeronCanvas::Touch(int id)
{
    for (TouchEvent& t : m_touches)
        if (t.id == id) return &t;
    return nullptr;
}

const HeronCanvas::TouchEvent* HeronCanvas::FindTouch(int id) const
{
    for (const TouchEvent& t : m_touches)
        if (t.id == id) return &t;
    return nullptr;
}

const HeronCanvas::TouchEvent* HeronCanvas::FindMouse() const
{
    for (const TouchEvent& t : m_touches)
        if (IsMouse(t.kind)) return &t;
    return nullptr;
}

bool HeronCanvas::TouchExistsKind(TouchType kind) const
{
    for (const TouchEvent& t : m_touches)
        if (t.kind == kind) return true;
    return false;
}

int HeronCanvas::TouchIndex(int id) const
{
    for (size_t i = 0; i < m_touches.size(); ++i)
        if (m_touches[i].id == id) return int(i);
    return -1;
}

void HeronCanvas::TouchRemove(int id)
{
    const int i = TouchIndex(id);
    if (i >= 0) m_touches.erase(m_touches.begin() + i);
}

// A finger, or an id without a record, counts as the primary button only when painting with a
// single touch is switched on. Otherwise the result is 0, which the press and release handlers
// take as no button at all.
int HeronCanvas::ButtonOf(const TouchEvent* t) const
{
    const int singleTouch = m_manager->GetSingleTouchPaint() ? ButtonPrimary : 0;
    if (!t) return singleTouch;
    switch (t->kind) {
    case TouchStylus:
    case TouchMouse: return ButtonPrimary;
    case TouchStylusSecondary:
    case TouchMouseSecondary: return ButtonSecondary;
    case TouchMouseMiddle: return ButtonMiddle;
    default: return singleTouch;
    }
}

int HeronCanvas::GetButtonType(int id) const
{
    const TouchEvent* last = nullptr;
    for (const TouchEvent& t : m_touches)
        if (t.id == id) last = &t;
    return ButtonOf(last);
}

// ---- pointer input ----

int32_t HeronCanvas::OnTouchPress(double x, double y, double pressure, int id, TouchType kind)
{
    // Moves held from earlier belong before this press, so they are drawn first.
    DrawHeldMoves();
    if (kind == TouchStylus) m_penHovering = true;
    const uint64_t now = Now();
    // The shared clock starts near 0, so "never released" is its own state.
    const bool blocked = (m_fingerReleased && now - m_lastFingerRelease < m_mouseBlock) ||
                         (m_stylusReleased && now - m_lastStylusRelease < m_mouseBlock);
    // Systems can turn a touch into an extra mouse press shortly after it ends. A mouse press
    // within m_mouseBlock of a finger or pen release is therefore dropped; it leaves no record, so
    // the moves after it only hover.
    if (IsMouse(kind) && blocked) return 0;
    TouchEvent* known = Touch(id);
    // A repeated press of an id that is already down refreshes its record instead of adding a
    // second one, which would look like a pinch. The first position is left as it was.
    if (known) {
        known->x = x;
        known->y = y;
        known->pressure = pressure;
        known->time = int64_t(now);
    }
    if (!m_touches.empty()) {
        // While a pen is down, further presses are ignored, so a hand resting on the surface
        // cannot start a pinch.
        if (TouchExistsKind(TouchStylus)) return 0;
        if (FingerTouching()) {
            if (IsMouse(kind)) {
                ++m_ignoreMouseCount;
                return 0;
            }
            if (IsStylus(kind)) return 0;
        }
    }
    // A finger press gives up the drag in progress, and with it an open stroke. This is what lets
    // a second finger turn a stroke just begun into a pinch without leaving a mark.
    if (IsFinger(kind)) {
        if (Brushing()) ++m_brushCancelCount;
        m_event->OnCancelDrag();
    }
    if (!known) {
        if (!m_touches.empty()) {
            m_event->Mouse()->SetMultiPointer(true);
        }
        TouchEvent t;
        t.x = t.firstX = x;
        t.y = t.firstY = y;
        t.pressure = t.firstPressure = pressure;
        t.time = int64_t(now);
        t.id = id;
        t.kind = kind;
        m_touches.push_back(t);
    }
    if (m_touches.size() == 1) {
        const int button = GetButtonType(id);
        // The finger stays in the list although it paints nothing, so that a second one can still
        // make a pinch with it.
        if (button == 0) return 0;
        // Raised only when a button really goes down; OnTouchRelease or LetGoShort lowers it
        // again.
        ++m_mouseDownCount;
        // A liquify edit ends at the first press with another tool; a press with the
        // liquify tool starts or continues one.
        CVazavAct::EndLiquifyBeforeEdit(*m_event);
        if (CVazavEngine* core = Core(); core && core->Tool() && core->Tool()->IsBrushLiquify())
            core->Liquify().SetPending(true);
        return m_event->OnMouseDown(button, x, y, pressure);
    }
    // Both records start afresh from where the pointers are now. However far the first finger had
    // moved before, the pinch begins at zoom 1 with no offset. A third pointer does not reset
    // anything.
    if (m_touches.size() == 2) {
        for (TouchEvent& t : m_touches) {
            t.firstX = t.x;
            t.firstY = t.y;
            t.firstPressure = t.pressure;
        }
        double cx, cy;
        GetPinchCenterFirst(&cx, &cy);
        m_view->ClientToImage(cx, cy, m_pinchAnchorX, m_pinchAnchorY);
        BeginPinchPreview();
    }
    UpdatePinch();
    m_pinchActive = true;
    return 0;
}

void HeronCanvas::UpdatePinch()
{
    GetPinchOffset(&m_pinchOffsetX, &m_pinchOffsetY);
    GetPinchZoomRot(&m_pinchZoom, &m_pinchRot);
}

int32_t HeronCanvas::OnTouchMove(double x, double y, double pressure, int id, TouchType kind)
{
    if (kind == TouchStylus) m_penHovering = true;
    TouchEvent* t = Touch(id);
    // No record means that the pointer is hovering or that its press was dropped.
    if (!t) {
        DrawHeldMoves();
        return m_event->OnMouseHover(x, y, false);
    }
    // Only the pointer that went down first moves the hover position, so the second finger of a
    // pinch does not make it jump.
    int32_t flags = t == &m_touches.front() ? m_event->OnMouseHover(x, y, true) : 0;
    t->x = x;
    t->y = y;
    t->pressure = pressure;
    t->time = int64_t(Now());
    if (m_touches.size() == 1) {
        CVazavEventBrush* brush = m_event->Brush();
        const bool hold = HoldsMove();
        // The pass is held around this one call only: the move's input is taken in, while its
        // drawing waits for a later flush.
        if (hold) brush->SetPassHeld(true);
        try {
            flags |= m_event->OnMouseMove(GetButtonType(id), x, y, pressure);
        } catch (const std::bad_alloc&) {
            // The next move draws again.
            brush->SetPassHeld(false);
            // The hold has to be lifted on this path as well, or HoldsMove would find the pass
            // already held and the following moves would stay undrawn.
            throw;
        }
        if (hold) {
            brush->SetPassHeld(false);
            // HoldsMove compares this count with MAX_HELD_MOVES, so that the undrawn part of a
            // stroke cannot grow without limit when no frame arrives.
            ++m_heldMoves;
        } else {
            // Its pass drew what the moves before it held, unless it drew none.
            DrawHeldMoves();
        }
    } else {
        DrawHeldMoves();
        UpdatePinch();
        // Two fingers usually report one move each. Redrawing only for the last one in the list
        // gives one redraw with both positions instead of two.
        if (m_touches.back().id == id && m_manager->System()->LiveRedraw()) {
            if (m_manager->GetMipmapTest())
                DrawMultiTouchMoveMipmap();
            else
                DrawMultiTouchMoveCPU();
        }
    }
    m_event->CallModeFilterOrigin();
    return flags;
}

int32_t HeronCanvas::OnTouchRelease(double x, double y, double pressure, int id, TouchType kind)
{
    DrawHeldMoves();
    if (kind == TouchStylus) m_penHovering = false;
    const TouchEvent* t = FindTouch(id);
    if (!t) return 0;
    // The kind recorded at the press decides, not the argument: OnStylus passes TouchStylus for
    // each release, even when the press had another kind.
    if (IsFinger(t->kind)) {
        m_lastFingerRelease = Now();
        m_fingerReleased = true;
    }
    if (IsStylus(t->kind)) {
        m_lastStylusRelease = Now();
        m_stylusReleased = true;
    }
    int32_t flags = 0;
    if (m_touches.size() == 1) {
        m_event->Mouse()->SetMultiPointer(false);
        const int button = GetButtonType(id);
        if (button != 0) {
            try {
                flags = m_event->OnMouseUp(button, x, y, pressure);
            } catch (const std::bad_alloc&) {
                // The rethrow skips the rest of this method, so the record must be removed here.
                // Left in the list, it would make the next press the second pointer of a pinch.
                LetGoShort(id);
                throw;
            }
            --m_mouseDownCount;
        }
    }
    // The pinch ends when one of the last two pointers lifts. Its record is removed only further
    // down, because the centre, zoom and rotation still need both. When one of three lifts, the
    // pinch goes on.
    if (m_pinchActive && m_touches.size() <= 2) {
        double zoom, rot, ix, iy, cx, cy;
        // All values are computed before MtApply changes the view, since the anchor point is found
        // with the zoom and rotation the pinch started from.
        GetMtApply(zoom, rot, ix, iy, cx, cy);
        MtApply(zoom, rot, ix, iy, cx, cy);
        m_view->UpdateView();
        m_pinchActive = false;
        InitMtPos();
    }
    m_event->CallModeFilterPreview();
    TouchRemove(id);
    ViewDrawCommand()->Clear();
    return flags;
}

void HeronCanvas::LetGoShort(int id) noexcept
{
    // A stroke the release had not closed yet keeps what it drew; only then is the
    // drag given up, which would take an open stroke back. Each may run short again;
    // the drag's end puts the button up before anything of its own. A line's or a
    // shape's preview goes with the drag, as a release that ran through clears it.
    CVazavEventBrush* brush = m_event->Brush();
    try {
        if (brush->StrokeActive()) brush->Finish();
    } catch (const std::bad_alloc&) {
    }
    try {
        m_event->OnCancelDrag();
    } catch (const std::bad_alloc&) {
    }
    // The same closing steps that a release which ran through would have taken.
    --m_mouseDownCount;
    TouchRemove(id);
    ViewDrawCommand()->Clear();
}

// Works out press, move and release from the pressure and the touch list. Pressures 0, 0.4, 0.6, 0
// for one id give hover, press, move, release. The press is sent with pressure 0 instead of 0.4,
// so real pressure first arrives with the next move. released becomes true only for the call that
// lifts the pen.
int32_t HeronCanvas::OnStylus(double x, double y, double pressure, int id, TouchType kind, bool* released)
{
    if (released) *released = false;
    const int32_t hover = m_event->OnMouseHover(x, y, false);
    if (FindTouch(id)) {
        if (pressure == 0) {
            if (released) *released = true;
            return OnTouchRelease(x, y, 0, id, TouchStylus);
        }
        return OnTouchMove(x, y, pressure, id, TouchStylus);
    }
    if (pressure == 0) return hover;
    return OnTouchPress(x, y, 0, id, kind);
}

// ---- pinch ----

void HeronCanvas::GetPinchCenterFirst(double* x, double* y) const
{
    *x = *y = 0;
    if (m_touches.empty()) return;
    // Only the first two records count, however many pointers are down; a single pointer is its
    // own centre.
    const size_t n = std::min<size_t>(m_touches.size(), 2);
    for (size_t i = 0; i < n; ++i) {
        *x += m_touches[i].firstX / double(n);
        *y += m_touches[i].firstY / double(n);
    }
}

void HeronCanvas::GetPinchCenterCurrent(double* x, double* y) const
{
    *x = *y = 0;
    if (m_touches.empty()) return;
    const size_t n = std::min<size_t>(m_touches.size(), 2);
    for (size_t i = 0; i < n; ++i) {
        *x += m_touches[i].x / double(n);
        *y += m_touches[i].y / double(n);
    }
}

// The result is in client pixels, measured from the centre at the start of the pinch, not from the
// last move.
void HeronCanvas::GetPinchOffset(double* x, double* y) const
{
    double fx, fy, cx, cy;
    GetPinchCenterFirst(&fx, &fy);
    GetPinchCenterCurrent(&cx, &cy);
    *x = cx - fx;
    *y = cy - fy;
}

// Compares the line between the first two pointers at the start with the line now. Fingers 100
// pixels apart that spread to 150 give a zoom of 1.5. The rotation can lie outside one turn;
// SnapRot brings the sum with the view's angle back into range.
void HeronCanvas::GetPinchZoomRot(double* zoom, double* rot) const
{
    *zoom = 1;
    *rot = 0;
    if (m_touches.size() < 2) return;
    const TouchEvent& a = m_touches[0];
    const TouchEvent& b = m_touches[1];
    const double d0x = a.firstX - b.firstX, d0y = a.firstY - b.firstY;
    const double d1x = a.x - b.x, d1y = a.y - b.y;
    const double l0 = std::hypot(d0x, d0y), l1 = std::hypot(d1x, d1y);
    if (m_manager->GetMultiTouchRotate()) {
        *rot = Atan3(d0y, d0x) - Atan3(d1y, d1x);
        // A mirrored view turns the opposite way for the same finger movement.
        if (m_view->Info()->UseMirror()) *rot = -*rot;
    }
    // Two pointers on the same spot leave the zoom at 1, which avoids a division by zero and a
    // zoom of 0.
    if (l0 > 0 && l1 > 0) *zoom = l1 / l0;
}

// Adds or takes away whole turns until the angle lies between 0 and one full turn. For -7 two
// turns are added, giving about 5.57; for 7 one is taken away, giving about 0.72. The snap then
// tests both ends of the range, because a small turn to the left ends up just below 360 degrees.
void HeronCanvas::SnapRot(double& rot) const
{
    if (rot < 0) rot += (std::trunc(-rot / PI2) + 1) * PI2;
    if (rot > PI2) rot -= (std::trunc((rot - PI2) / PI2) + 1) * PI2;
    if (m_manager->System()->RotateSnap() && (rot < Rad(SNAP_DEGREES) || rot > Rad(360.0 - SNAP_DEGREES)))
        rot = 0;
}

// Gives the zoom, angle and position the view would have if the pinch ended now: the image point
// that lay under the first centre is to lie under the current one. The view must still hold its
// values from before the pinch, or the pinch would be counted twice.
void HeronCanvas::GetMtApply(double& zoom, double& rot, double& imageX, double& imageY, double& clientX,
                             double& clientY)
{
    zoom = m_view->Info()->Zoom() * m_pinchZoom;
    rot = m_view->Info()->Rot() + m_pinchRot;
    SnapRot(rot);
    double fx, fy;
    GetPinchCenterFirst(&fx, &fy);
    m_view->ClientToImage(fx, fy, imageX, imageY);
    GetPinchCenterCurrent(&clientX, &clientY);
}

void HeronCanvas::MtApply(double zoom, double rot, double imageX, double imageY, double clientX, double clientY)
{
    // Zoom and rotation are set first, so that the point is placed using the new values.
    m_view->Info()->SetZoom(zoom);
    m_view->Info()->SetRot(rot);
    m_view->SetViewAt(imageX, imageY, int(clientX), int(clientY));
}

void HeronCanvas::InitMtPos()
{
    m_pinchOffsetX = m_pinchOffsetY = 0;
    m_pinchZoom = 1;
    m_pinchRot = 0;
}

// Draws the pinch with a changed view and then puts the saved one back. The pinch values are
// relative to its start, so a change left in place would add up with each move. The angle is not
// snapped here; that happens in GetMtApply, so the picture turns freely until the release.
void HeronCanvas::DrawMultiTouchMoveCPU()
{
    CVazavViewInfo saved(m_view.get());
    saved.Copy(m_view->Info());
    double fx, fy, cx, cy, ix, iy;
    GetPinchCenterFirst(&fx, &fy);
    m_view->ClientToImage(fx, fy, ix, iy);
    GetPinchCenterCurrent(&cx, &cy);
    m_view->Info()->SetZoom(saved.Zoom() * m_pinchZoom);
    m_view->Info()->SetRot(saved.Rot() + m_pinchRot);
    m_view->SetViewAt(ix, iy, int(cx), int(cy));
    m_view->UpdateView();
    m_view->Info()->Copy(&saved);
}

// Runs f as if the pinch were already applied, then restores the view. Coordinates converted in
// the middle of a pinch thus follow the fingers, while the values the pinch builds on stay
// untouched.
void HeronCanvas::WithPinchApplied(const std::function<void()>& f)
{
    if (!m_pinchActive) {
        f();
        return;
    }
    CVazavViewInfo saved(m_view.get());
    saved.Copy(m_view->Info());
    double zoom, rot, px, py, cx, cy;
    GetMtApply(zoom, rot, px, py, cx, cy);
    MtApply(zoom, rot, px, py, cx, cy);
    f();
    m_view->Info()->Copy(&saved);
}

void HeronCanvas::ImageToClient(double ix, double iy, double* x, double* y)
{
    WithPinchApplied([&] { m_view->ImageToClient(ix, iy, *x, *y); });
}

void HeronCanvas::ClientToImage(double x, double y, double* ix, double* iy)
{
    WithPinchApplied([&] { m_view->ClientToImage(x, y, *ix, *iy); });
}

// ---- other input ----

int32_t HeronCanvas::OnMouseWheel(int delta)
{
    if (GuiRefused()) return 0;
    return OnMouseWheel(m_event->Mouse()->ClientX(), m_event->Mouse()->ClientY(), delta);
}

int32_t HeronCanvas::OnMouseWheel(double x, double y, int delta)
{
    if (GuiRefused()) return 0;
    DrawHeldMoves();
    // Fine wheels report fractions of a step, so these are added up: four quarter steps make one.
    m_wheel += delta;
    int32_t flags = 0;
    if (m_wheel <= -WHEEL_STEP) {
        const int token = BeginWaitCursor();
        flags = m_event->OnWheelDown(int(x), int(y));
        EndWaitCursor(token);
    }
    if (m_wheel >= WHEEL_STEP) {
        const int token = BeginWaitCursor();
        flags |= m_event->OnWheelUp(int(x), int(y));
        EndWaitCursor(token);
    }
    m_event->CallModeFilterPreview();
    // The whole sum is dropped once a step was made, so one call makes at most one step, even for
    // a delta of several.
    if (std::abs(m_wheel) >= WHEEL_STEP) m_wheel = 0;
    return flags;
}

int32_t HeronCanvas::OnMouseWheelCenter(int delta)
{
    return OnMouseWheel(double(m_view->ClientWidth() / 2), double(m_view->ClientHeight() / 2), delta);
}

int32_t HeronCanvas::OnKeyDown(unsigned long code)
{
    if (GuiRefused()) return 0;
    DrawHeldMoves();
    return m_event->OnKeyDown(int(code));
}

int32_t HeronCanvas::OnKeyUp(unsigned long code)
{
    if (GuiRefused()) return 0;
    DrawHeldMoves();
    return m_event->OnKeyUp(int(code));
}

int32_t HeronCanvas::OnDoubleClick()
{
    if (GuiRefused()) return 0;
    DrawHeldMoves();
    return m_event->OnMouseDouble();
}
int32_t HeronCanvas::OnLongHoldCheck() { return GuiRefused() ? 0 : m_event->Mouse()->OnMouseLongHoldCheck(); }

int32_t HeronCanvas::OnTimer(bool& longHold, bool& redrawn)
{
    return GuiRefused() ? 0 : m_event->OnTimer(longHold, redrawn);
}

int32_t HeronCanvas::OnUndo(int* kind)
{
    // A refused call leaves -1 here, which tells the caller that no step was made.
    if (kind) *kind = -1;
    return GuiRefused() ? 0 : UndoStep(false, kind);
}

int32_t HeronCanvas::OnRedo(int* kind)
{
    if (kind) *kind = -1;
    return GuiRefused() ? 0 : UndoStep(true, kind);
}

int32_t HeronCanvas::UndoStep(bool redo, int* kind)
{
    if (!m_data) return 0;
    // The stroke has to be complete on its layer before the history is touched.
    DrawHeldMoves();
    return redo ? CVazavUndoAct::Redo(Core(), m_view.get(), m_data->Undo(), kind)
                : CVazavUndoAct::Undo(Core(), m_view.get(), m_data->Undo(), kind);
}

bool HeronCanvas::CanUndo() const { return m_data && m_data->Undo()->CanUndo(); }
bool HeronCanvas::CanRedo() const { return m_data && m_data->Undo()->CanRedo(); }

// Puts the pointer state back to nothing pressed, without sending a mouse up. A stroke still open
// would stay open, which is why ForgetPointers releases it first.
void HeronCanvas::ClearPointers()
{
    m_event->Mouse()->SetButtonUp();
    m_mouseDownCount = 0;
    m_touches.clear();
    // No pointer is left to lift, so no release would clear these.
    m_event->Mouse()->SetMultiPointer(false);
}

void HeronCanvas::OnActivate()
{
    // Gaining focus clears the pointers only while the tablet reports its pen in proximity; losing
    // it clears them in either case.
    if (!GuiRefused() && m_manager->Tablet()->proximity) ForgetPointers();
}

void HeronCanvas::OnDeactivate()
{
    if (!GuiRefused()) ForgetPointers();
}

void HeronCanvas::ForgetPointers()
{
    // The release of a forgotten pointer finds no record and closes nothing: a stroke
    // in progress is let go where its pointer last was, as that release would have,
    // or the next press would go on with it.
    if (m_touches.size() == 1 && Brushing()) {
        // A copy, because OnTouchRelease erases the record it is called for.
        const TouchEvent t = m_touches.front();
        OnTouchRelease(t.x, t.y, t.pressure, t.id, t.kind);
    }
    ClearPointers();
}

void HeronCanvas::BeginFilterMode(void (*preview)())
{
    if (GuiRefused()) return;
    m_event->SetMode(CVazavEvent::ModeFilter_);
    m_event->SetModeFilterPreviewCallback(preview);
    m_view->Filter()->WorkUpdate(32);
}

void HeronCanvas::EndFilterMode()
{
    if (GuiRefused()) return;
    m_event->SetMode(CVazavEvent::ModeEdit_);
    m_view->Filter()->WorkClear();
}

bool HeronCanvas::HeapSecure()
{
    if (GuiRefused() || !m_data) return false;
    // Only what the display rebuilds on its next paint: the undo history is the user's
    // work and survives a failed save.
    m_view->GPU()->Clear();
    // Empty images replace the caches, and the two markers below keep the old contents from being
    // taken for current.
    m_viewCache = CImage32();
    m_clientCopy = CImage32();
    m_cacheEditId = -1;
    m_pinchCacheReady = false;
    return true;
}

void HeronCanvas::OnResize(int width, int height)
{
    if (GuiRefused()) return;
    m_view->Event()->OnResize(width, height);
    m_view->UpdateView();
}

void HeronCanvas::OnUpdateView()
{
    if (!GuiRefused()) m_view->UpdateView();
}

void HeronCanvas::OnUpdateViewDirty()
{
    if (!GuiRefused()) m_view->UpdateViewDirty();
}

void HeronCanvas::OnDisplay()
{
    if (!GuiRefused()) m_view->DisplayView();
}

bool HeronCanvas::SetFramePaced(bool on)
{
    if (GuiRefused()) return false;
    // Moves held under the old setting are drawn before it changes, since they might otherwise
    // wait for a frame that is no longer asked for.
    DrawHeldMoves();
    m_view->SetFramePaced(on);
    return true;
}

bool HeronCanvas::FramePaced() const { return m_view->FramePaced(); }

bool HeronCanvas::OnFrame()
{
    if (GuiRefused()) {
        // The request is remembered instead of carried out: FrameStep flushes the brush, which the
        // worker may be using at this moment.
        m_frameWanted.store(true, std::memory_order_release);
        return false;
    }
    // Only the GUI thread raises the busy flag, so the worker stays idle meanwhile.
    m_frameWanted.store(false, std::memory_order_release);
    FrameStep();
    return true;
}

void HeronCanvas::FrameStep()
{
    // The flush draws whatever was held, so the count starts again before the frame is shown.
    m_heldMoves = 0;
    m_event->Brush()->FlushPass();
    m_view->ShowBrushFrame();
}

bool HeronCanvas::HoldsMove() const
{
    const CVazavEventBrush* brush = m_event->Brush();
    // A move is held only if a later frame can be expected to draw it: input is not threaded, the
    // view is frame paced and a stroke is open. A pass that is already held is left alone, as
    // OnTouchMove would otherwise end a hold it did not begin.
    return m_heldMoves < MAX_HELD_MOVES && !m_manager->System()->EventThread() && m_view->FramePaced() &&
           brush->StrokeActive() && !brush->PassHeld();
}

void HeronCanvas::DrawHeldMoves()
{
    if (m_heldMoves == 0) return;
    // Cleared before the flush, so a flush that throws does not leave moves counted as held.
    m_heldMoves = 0;
    m_event->Brush()->FlushPass();
}

bool HeronCanvas::OnReceiveLayer(int id, CImage32& image, int x, int y)
{
    CVazavEngine* e = Core();
    if (GuiRefused() || !e) return false;
    CVazavLayer* layer = e->FindLayerByID(id);
    // An unknown id and the active layer are both refused, with no pixel changed.
    if (!layer || layer == e->ActiveLayer()) return false;
    CBltInfo<TBpp32> info;
    BltRect(&info, layer->Img32(), x, y, image, 0, 0, image.Width(), image.Height(), nullptr);
    const NRECT r(x, y, image.Width(), image.Height());
    // The pixels are in place by now, so the layer and then the view refresh from the new content,
    // limited to the pasted rectangle.
    layer->OnUpdate(&r, true);
    // Fast and auto saves write only what is marked edited.
    layer->SetEdited(true);
    e->Edit();
    m_view->AddDirty(&r);
    m_view->UpdateViewPart(&r);
    return true;
}

bool HeronCanvas::AutosaveStep(const std::function<void()>& step)
{
    // False means that step did not run, so the caller has to offer it again later.
    if (GuiRefused()) return false;
    step();
    return true;
}

THeronGuard HeronCanvas::RunEdit(const std::function<void(CVazavEditContext&)>& action)
{
    // Busy first: while the worker holds events the stroke state is its to read.
    if (GuiRefused() || !Core() || Brushing() || MouseDown()) return THeronGuard::Refused;
    // The event context itself is handed over, so the action works on the same document and view
    // as pointer input does.
    action(*m_event);
    return THeronGuard::Done;
}

bool HeronCanvas::ReplaceDocument(CVazavEngine* core)
{
    // Data shared with another canvas is refused, because SetCore below updates only this canvas's
    // view and the other would keep a pointer to the old document. When the result is false,
    // nothing has been changed and core has not been taken over.
    if (!m_data || !core || m_manager->ReferenceCount(m_data) != 1 || m_view->TransformInProgress())
        return false;
    // The history's records point into the old document.
    m_data->Undo()->Clear();
    m_view->GPU()->Clear();
    SetCore(core);
    ClearPointers();
    m_cacheEditId = -1;
    m_view->Event()->OnZoomAdjust();
    m_view->UpdateView();
    return true;
}

bool HeronCanvas::Brushing() const { return m_event->Brush()->StrokeActive(); }
bool HeronCanvas::MouseDown() const { return m_event->Mouse()->ButtonDown(); }

bool HeronCanvas::MultiPointer() const { return m_event->Mouse()->MultiPointer(); }

// ---- repaint ----

std::vector<NRECT> HeronCanvas::TakeRepaintRects()
{
    std::vector<NRECT> out;
    // Held from the first read to Clear, so an area that the brush thread adds in between cannot
    // be wiped without having been returned.
    std::lock_guard<std::mutex> lock(*m_view->DirtyLock());
    CImageViewDirty& dirty = *m_view->Dirty();
    if (dirty.Size() == 0) return out;
    // While the worker holds the stroke, its state must not be read from here; the atomic
    // m_threadBrushing is read in its place.
    const bool brushing = GuiRefused() ? m_threadBrushing.load() : Brushing();
    if (CVazav::UpdateDirty() && brushing) {
        for (int i = 0; i < dirty.Size(); ++i) {
            CDirtyRect& d = dirty.GetRegion(i)->dirty;
            NRECT b;
            d.GetRect(&b);
            // From this size on, one repaint of the bounding rectangle replaces the list of small
            // ones. The product is taken in 64 bits, so large sides cannot overflow it.
            if (int64_t(b.width) * b.height >= REPAINT_WHOLE_AREA) {
                out.push_back(b);
                continue;
            }
            for (const NRECT& r : d.GetRectsMin()) out.push_back(r);
        }
    } else {
        // Outside a stroke a single rectangle around all regions is enough.
        out.push_back(DirtyBound(dirty));
    }
    dirty.Clear();
    return out;
}

bool HeronCanvas::QtCheckRepaint(QWidget* widget)
{
    const std::vector<NRECT> rects = TakeRepaintRects();
    if (rects.empty()) return false;
    // Without a widget nothing is painted, but the regions have been taken all the same and the
    // result is still true.
    if (widget)
        for (const NRECT& r : rects) widget->repaint(r.x, r.y, r.width, r.height);
    return true;
}

void HeronCanvas::CopyViewImage(const NRECT& r, CImage32& out)
{
    std::lock_guard<std::mutex> lock(*m_view->DisplayLock());
    CImageView* v = m_view->View();
    const NRECT all(0, 0, v->Width(), v->Height());
    const NRECT c = NRECT::And(&r, &all);
    // A rectangle outside the view leaves out as it was; QtRepaint sees this as a width of 0 and
    // paints nothing.
    if (c.IsNull() || !out.Resize(c.width, c.height)) return;
    out.Blt(0, 0, v, c.x, c.y, c.width, c.height);
}

void HeronCanvas::QtRepaint(QPainter* painter, QPaintEvent* event)
{
    if (!painter || !event) return;
    const QRect q = event->rect();
    // Qt's right and bottom are the last pixels inside the rectangle, hence the + 1: left 10 and
    // right 19 make a width of 10.
    const NRECT r(q.left(), q.top(), q.right() - q.left() + 1, q.bottom() - q.top() + 1);
    // A copy, so the brush thread may go on drawing while Qt paints.
    CImageView copy;
    CopyViewImage(r, copy);
    if (copy.Width() > 0) copy.Display(painter, r.x, r.y);
}

bool HeronCanvas::NeedRepaint(NRECT* rect, bool clear)
{
    std::lock_guard<std::mutex> lock(*m_view->DirtyLock());
    CImageViewDirty& dirty = *m_view->Dirty();
    if (dirty.Size() == 0) return false;
    if (rect) *rect = DirtyBound(dirty);
    // With clear false the regions stay for a later call, so a caller can look without taking
    // them.
    if (clear) dirty.Clear();
    return true;
}

int HeronCanvas::QtDrawLines(QPainter* painter)
{
    const CViewDrawCommand::Lists lists = ViewDrawCommandTake();
    // Without a painter nothing is drawn, but the number of commands is still returned.
    if (!painter) return int(lists.Size());
    auto pen = [painter](TBpp32 c) {
        const uint32_t v = c.argb;
        // The alpha of the command is ignored and the line drawn opaque: 0x00FF8000 becomes red
        // 255, green 128, blue 0.
        painter->setPen(QPen(QColor(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff), 255)));
    };
    for (const auto& l : lists.lines) {
        pen(l.color);
        painter->drawLine(l.x0, l.y0, l.x1, l.y1);
    }
    for (const auto& e : lists.ellipses) {
        pen(e.color);
        // x1 and y1 lie one past the ellipse, while a QRect built from two points includes both.
        // From 10 to 20 the corners become 10 and 19, a width of 10.
        painter->drawEllipse(QRect(QPoint(e.x0, e.y0), QPoint(e.x1 - 1, e.y1 - 1)));
    }
    for (const auto& p : lists.pixels) {
        pen(p.color);
        painter->drawPoint(p.x, p.y);
    }
    return int(lists.Size());
}

bool HeronCanvas::OnAnts()
{
    CVazavEngine* e = Core();
    // The selection outline moves only while the canvas is at rest: a stroke, a pressed button, a
    // pinch or running work stops it, and so do the held keys and the curve drag tested below.
    if (GuiRefused() || !e || Brushing() || e->Working() || MouseDown() || m_touches.size() >= 2) return false;
    const CVazavEventMouse& mouse = *m_event->Mouse();
    if (mouse.m_handMoveKey || mouse.m_handRotKey || !m_event->NoKeydown()) return false;
    if (e->Align() && e->Align()->CurveDragging()) return false;
    // Rounds to the nearest whole pixel, with halves going up: 2.5 becomes 3 and -2.5 becomes -2.
    // A plain cast would cut both towards 0.
    const int ox = int(std::floor(m_event->SelectMoveX() + 0.5));
    const int oy = int(std::floor(m_event->SelectMoveY() + 0.5));
    ViewDrawCommand()->Clear();
    // Advanced only after the tests above have passed, so a refused call skips no step of the
    // animation. The counter is shared by the canvases.
    const int n = g_antsCount++;
    return m_view->Event()->OnAnts(n, ox, oy, mouse.m_selectMoving);
}

int HeronCanvas::AntsCount() { return g_antsCount.load(); }

// ---- transform handles ----

bool HeronCanvas::GetTransformAnchorRotate(std::vector<CVector2<double>>& out) const
{
    // The points are converted to client pixels and appended; out is not emptied first. On false
    // it is left untouched.
    const CVazavViewFloating* f = m_view->Floating();
    if (!f || !f->TransformMode() || !f->TypeRotZoom()) return false;
    std::vector<CVector2<double>> anchors;
    f->GetTransformAnchor8(anchors);
    for (const CVector2<double>& a : anchors) {
        CVector2<double> c;
        m_view->ImageToClient(a.x, a.y, c.x, c.y);
        out.push_back(c);
    }
    return true;
}

bool HeronCanvas::GetTransformAnchorFree(std::vector<CVector2<double>>& out) const
{
    CVazavViewFloating* f = m_view->Floating();
    if (!f || !f->TransformMode() || !f->TypeFree()) return false;
    // The free transform has four corners, converted and appended in the same way as the anchors
    // above.
    for (int k = 0; k < 4; ++k) {
        CVector2<double> c;
        m_view->ImageToClient(f->FreeV(k).x, f->FreeV(k).y, c.x, c.y);
        out.push_back(c);
    }
    return true;
}

// ---- StylusState ----

void StylusState::SetPressure(double p)
{
    // Pressures 0, 0.5, 0.7, 0, 0 give Move, Press, Move, Release, Move. A hovering pen reports
    // Move too, so the state alone does not tell whether it touches; m_touching does.
    if (p > 0 && m_touching) {
        m_state = Move;
    } else if (p > 0) {
        m_state = Press;
        m_touching = true;
    } else if (m_touching) {
        m_state = Release;
        m_touching = false;
    } else {
        m_state = Move;
    }
}

} // namespace zelk
