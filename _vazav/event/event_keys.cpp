// Key presses and releases of one canvas: the key history, the held-key state the
// cursor and the pointer dispatcher read, and the immediate work a key change asks
// for (clearing clicked points, the straight-line preview, the quick rotation reset).
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"

namespace zelk {

namespace {

// A tap of the no-conversion key shorter than this resets the view rotation.
constexpr uint64_t kQuickTapMs = 200;
constexpr int kRadialGuide = 4;

} // namespace

// The tests run in rising priority and the last one that holds wins, so a path key beats an active
// key, and both beat brush size. The hand and zoom rules only supply the starting value.
// m_keyState is a stored result, so it must be worked out again after a change to m_keys.
void CVazavEvent::ChangeKeyState()
{
    const CVazavKeyState& k = *m_keyRules;
    int s = k.OnHandMove() ? KeyHandMove
            : k.OnHandRot() ? KeyHandRot
            : k.OnZoomIn()  ? KeyZoomIn
            : k.OnZoomOut() ? KeyZoomOut
                            : KeyNone;
    // This comes before the overrides and the early return, so a further call with the zoom key
    // still held restarts the zoom distance at the pointer.
    if (s == KeyZoomIn || s == KeyZoomOut) m_mouse->InitLastZoom();
    const CVazavTool* tool = Tool();
    if (tool && tool->IsBrushStamp()) {
        if (k.OnStampGet()) s = KeyStampGet;
    } else {
        if (k.OnSpoit()) s = KeySpoit;
        if (k.OnSpoitShift()) s = KeySpoitShift;
    }
    // With the pointer outside the view, the state chosen so far stays in force.
    if (m_mouse->CursorInside() && k.OnBrushStraight()) s = KeyBrushStraight;
    if (k.OnBrushSize()) s = KeyBrushSize;
    if (k.OnActive()) s = KeyActive;
    if (k.OnPath()) s = KeyPath;
    if (s == m_keyState) return;

    // The old hand flag is dropped before the new one is set, so going straight from moving to
    // rotating leaves one flag up. CVazavEventMouse::HandMode wants the flag and m_keyState to
    // agree.
    if (m_keyState == KeyHandMove || m_keyState == KeyHandRot) {
        if (m_mouse->ButtonDown()) {
            const int token = BeginWaitCursor();
            RedrawView();
            EndWaitCursor(token);
        }
        (m_keyState == KeyHandMove ? m_mouse->m_handMoveKey : m_mouse->m_handRotKey) = false;
    }
    if (s == KeyHandMove) m_mouse->m_handMoveKey = true;
    if (s == KeyHandRot) m_mouse->m_handRotKey = true;
    m_keyState = s;
}

void CVazavEvent::SetCurrentBrush()
{
    if (m_view && m_control) m_view->SetCurrentBrush(m_control->BrushInfo());
}

bool CVazavEvent::ScriptBaseEnabled() const
{
    const CBrushInfo* brush = m_control ? m_control->BrushInfo() : nullptr;
    return brush && brush->m_prop.ScriptBaseEnabled(brush->Type());
}

bool CVazavEvent::ScriptBaseShown() const
{
    const CVazavTool* tool = Tool();
    return ScriptBaseEnabled() && tool && tool->IsBrushPen();
}

// The recalculation must follow the clearing: it is what takes down a hand flag whose key is gone
// from the history.
void CVazavEvent::ClearKeyState()
{
    m_keys.Clear();
    ChangeKeyState();
}

int32_t CVazavEvent::OnKeyDown(int code)
{
    if (Refused()) return 0;
    CVazavEngine* core = Core();
    if (core) core->UpdateKeyState();
    m_brush->ValidKeyState();
    // A press the history does not accept ends here, before the key state, clicked points or guide
    // placement are touched.
    if (!m_keys.OnKeyDown(code)) return 0;
    ChangeKeyState();
    SetCurrentBrush();
    if (!TransformShown() && ScriptBaseShown()) {
        // Control brings up the base lines, and the next different key takes them down with one
        // redraw; m_baseLines remembers that they are up.
        if (m_keys.JustKeydown(key::Control)) {
            OnBase();
            m_baseLines = true;
        } else if (m_baseLines) {
            RedrawView();
            m_baseLines = false;
        }
    }

    int32_t result = 0;
    // Clearing drops the clicked points in any case, but reverts the guide curve and reports ALIGN
    // only while a guide is being placed.
    if (m_keyRules->AtClearPoints()) {
        m_points.clear();
        if (m_guidePlacing) {
            if (core && core->Align()) core->Align()->RevertCurve();
            m_guidePlacing = false;
            result |= update::ALIGN;
        }
        RedrawView();
    }
    // A key change in mid-stroke is only noted here; OnMouseUp sees the pending flag and calls
    // EndHandUpdate then.
    if (m_brush->StrokeActive()) m_endHandUpdatePending = true;

    const CVazavTool* tool = Tool();
    const CVazavLayer* active = ActiveLayer();
    if (m_control && m_control->shapeStrokeMode == shape_stroke::Freehand && tool && tool->IsBrush() &&
        m_keyState == KeyBrushStraight && active && TypeBitmap(active->Type()) &&
        core->CanBrush(false, tool->IsBrushLiquify()))
        m_display->DisplayBrushStraight();
    if (tool && tool->UIShiftSnap(m_control) && m_mouse->ButtonDown()) m_display->DisplayLine();
    if (core && core->Align() && core->Align()->Brush() == kRadialGuide && m_guidePlacing) RedrawView();
    if ((m_mouse->ButtonDown() && tool && tool->IsMove()) || TransformShown()) RedrawView();
    return result;
}

int32_t CVazavEvent::OnKeyUp(int code)
{
    if (Refused()) return 0;
    CVazavEngine* core = Core();
    if (core) core->UpdateKeyState();
    m_brush->ValidKeyState();
    SetCurrentBrush();
    // These two lines stand before the history check, so even a release that the history rejects
    // takes the base lines down.
    if (ScriptBaseEnabled() && m_baseLines) RedrawView();
    m_baseLines = false;
    if (!m_keys.OnKeyUp(code)) return 0;
    m_captionTemp.clear();

    int32_t result = 0;
    CVazavTool* tool = Tool();
    if (tool && tool->KeepEdge() && !m_brush->StrokeActive() && !m_keys.JustKeydown(key::Control)) {
        if (core) core->Density().ClearEdge();
        tool->SetKeepEdge(false);
    }
    uint64_t tapMs = 0;
    // The limit is exclusive: a tap of 199 ms resets the rotation, one of 200 ms does not.
    if (m_view && m_keys.UniqueDownUp(key::NoConvert, &tapMs) && tapMs < kQuickTapMs) {
        m_view->Event()->OnSetRot(0.0, true);
        m_view->CorrectScrollBar();
        result |= update::NAVI;
    }
    if (m_view && !IsKeydown(key::Space)) {
        const int token = BeginWaitCursor();
        // m_keyState still holds the state from before this release, which is how the end of a
        // hand rotation gets its second pass. Calling ChangeKeyState earlier would lose that.
        for (int pass = m_keyState == KeyHandRot ? 2 : 1; pass > 0; --pass) {
            m_view->Info()->AlignView();
            m_view->UpdateView();
        }
        EndWaitCursor(token);
    }
    CVazavAlign* align = core ? core->Align() : nullptr;
    if (align && align->BrushCurve() && align->m_dragEllipse) {
        align->m_curve.clear();
        align->m_dragEllipse = false;
        RedrawView();
    } else if (align && align->Brush() == kRadialGuide && m_guidePlacing) {
        RedrawView();
    }
    if ((m_mouse->ButtonDown() && tool && tool->IsMove()) || TransformShown()) RedrawView();
    ChangeKeyState();
    // A release lost to another window leaves a key held in the history.
    if (m_keys.NoKeydownRT()) {
        m_keys.Clear();
        ChangeKeyState();
    }
    if (m_view) m_view->DisplayView();
    if (tool && tool->UIShiftSnap(m_control) && m_mouse->ButtonDown()) m_display->DisplayLine();
    return result;
}

} // namespace zelk
