// Hover, guide placement and editing.
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/event_anchor.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_vector.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "_vazav/view/view_overlay.h"
#include "zelk/core/angle.h"
#include "zelk/core/draw_view.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/scene3d/objects3d_list.h"

#include <cmath>

namespace zelk {

namespace {

// Turns pointer hovers and presses into edits of the snap guide, and keeps the hover state of
// anchors, pen strokes and floating content current. A press goes through CheckMouseDownSnap,
// which places guide points or raises drag flags on the engine's shared CVazavAlign; later hovers
// read those flags in HoverGuide and move, turn or stretch the curve. OnMouseHover records the
// movement and tracks the pointer first, because the later steps work from the image position and
// the hover deltas. ShowGuideEdit copies the guide's state to the view's overlay.
constexpr double kPi = 3.14159265358979323846;
// The brush handler's drag direction follows the pointer, damped.
constexpr double kDragDamping = 0.7;

CVazavAlign* AlignOf(const CVazavEvent& owner)
{
    CVazavEngine* core = owner.Core();
    return core ? core->Align() : nullptr;
}

// The parallel guide's angle for a pointer at angle a about its origin: folded into
// (-90, 90] degrees, and with snap to the nearest 15 degrees of its whole degrees
// (7 above a multiple rounds down, 8 above rounds up).
double ParallelAngle(double a, bool snap)
{
    // The order of the two folds keeps exactly 90 degrees: it becomes -90 here and the next line
    // turns it back.
    if (a >= kPi / 2) a -= kPi;
    if (a <= -kPi / 2) a += kPi;
    if (!snap) return a;
    const double d = std::trunc(Deg(a));
    // The 360 keeps the sum positive and the 7 sets the rounding point: 37 gives floor(404 / 15) =
    // 26, so 30 degrees, and 38 gives 27, so 45. At the low end -83 and below snap to -90, the
    // same line as 90.
    return Rad(15.0 * std::floor((d + 367.0) / 15.0) - 360.0);
}

double Distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

} // namespace

void CVazavEventMouse::ShowGuideEdit() const
{
    CVazavView* view = m_owner->View();
    const CVazavAlign* guide = AlignOf(*m_owner);
    if (!view || !view->Aux() || !guide) return;
    const CVazavAlign& align = *guide;
    NGuideEdit& edit = view->Aux()->GuideEdit();
    edit.active = m_owner->GuidePlacing();
    edit.cursor = CVector2<double>(m_imageX, m_imageY);
    edit.anchor = CVector2<double>(align.m_originX, align.m_originY);
    // Outside a placement the four-point guide is shown whole.
    const bool counting = edit.active && align.BrushFour();
    // While four points are being placed, m_vanishSel is the number already set; a value outside 0
    // to 3 counts as none.
    edit.fourPlaced =
        counting ? (align.m_vanishSel >= 0 && align.m_vanishSel < 4 ? align.m_vanishSel : 0) : 4;
}

int32_t CVazavEventMouse::OnMouseHover(double x, double y, bool inside)
{
    if (m_owner->ModeWait()) return 0;
    m_inside = inside;
    if (CVazavView* view = m_owner->View()) view->Event()->SetMousePos(int(x), int(y));
    // The old client point has to be saved before Track moves on to the new one. DragDelta and the
    // curve rotation in HoverGuide depend on this step.
    m_prevClientX = m_clientX;
    m_prevClientY = m_clientY;
    m_hoverDX = x - m_prevClientX;
    m_hoverDY = y - m_prevClientY;
    CVazavEventBrush* brush = m_owner->Brush();
    // Each hover adds its movement and keeps 0.7 of the sum, so steady steps of 10 from rest give
    // 7, then 11.9, and level off near 23.
    brush->SetDrag((brush->DragX() + m_hoverDX) * kDragDamping, (brush->DragY() + m_hoverDY) * kDragDamping);
    Track(x, y);
    if (m_owner->View() && m_owner->ScriptBaseEnabled()) {
        m_owner->SetCurrentBrush();
        CBrushProperty& prop = m_owner->Control()->BrushInfo()->m_prop;
        prop.m_scriptCursorX = m_imageX;
        prop.m_scriptCursorY = m_imageY;
        // With the base lines shown, OnBase takes the whole hover: captions, guide edits and
        // rubber bands below are skipped.
        if (m_owner->BaseLinesShown() && !m_owner->TransformShown()) {
            m_owner->OnBase();
            return 0;
        }
    }
    m_owner->SetCaptionDefault();
    m_owner->SetCaptionTemporary();
    ShowGuideEdit();
    if (HoverGuide(x, y)) return 0;

    const CVazavTool* tool = m_owner->Tool();
    const int keyState = m_owner->KeyState();
    if (tool && (tool->IsViewSpoit() ||
                 ((keyState == CVazavEvent::KeySpoit || keyState == CVazavEvent::KeySpoitShift) &&
                  !tool->IsBrushStamp())))
        m_owner->SetCaptionColor();
    // The handle is looked up only while no operation runs, so a drag keeps the one it started
    // with. The floating transform below follows the same rule.
    if (tool && tool->IsPath() && !m_owner->Anchor().Operating())
        CVazavEventAnchor::OnVector(m_owner, int(x), int(y), m_owner->Anchor());
    const CVazavLayer* active = m_owner->ActiveLayer();
    if (tool && tool->IsPath() && active && active->IsPen() && !m_penMoving && m_penTransform == -1)
        PenHover();
    if (m_owner->TransformShown()) {
        if (!IsKeydown(key::Space)) {
            if (!m_owner->TransformState().Operating())
                CVazavEventAnchor::OnTransform(m_owner, int(x), int(y), m_owner->TransformState(), false);
            if (m_buttonDown) TransformOp(x, y, m_hoverDX, m_hoverDY);
        }
        m_owner->SetCaptionOffset();
    }
    if (m_owner->Editable() && m_owner->Anchor().vertexMoving && m_owner->SelectKeydown()) VectorOp();
    // The flags DisplayLines answers are dropped; a hover answers 0 on every path.
    DisplayLines(0);
    return 0;
}

bool CVazavEventMouse::HoverGuide(double x, double y)
{
    CVazavView* view = m_owner->View();
    CVazavAlign* guide = AlignOf(*m_owner);
    if (!view || !guide) return false;
    CVazavAlign& align = *guide;
    const bool placing = m_owner->GuidePlacing();
    // Placement with any other key held falls through to the test after the switch and leaves the
    // hover to the tool.
    if (placing && (m_owner->NoKeydown() || m_owner->EllipseKeyDown())) {
        switch (align.Brush()) {
        case CVazavAlign::BrushPara_: {
            const double a = Atan3(m_imageY - align.m_originY, m_imageX - align.m_originX);
            align.m_angle = ParallelAngle(a, IsKeydown(key::Control));
            view->UpdateView();
            double ox = 0, oy = 0;
            view->ImageToClient(align.m_originX, align.m_originY, ox, oy);
            // Drawn after the repaint so that it stays visible. It runs to the raw pointer, even
            // when Control has snapped m_angle.
            CViewDraw::Line(int(ox), int(oy), int(x), int(y));
            return true;
        }
        case CVazavAlign::BrushRadial_:
        case CVazavAlign::BrushCircle_:
            align.m_originX = GuideOrigin(m_imageX);
            align.m_originY = GuideOrigin(m_imageY);
            view->UpdateView();
            return true;
        // Nothing in the guide changes here; the repaint only shows the cursor that ShowGuideEdit
        // has just stored.
        case CVazavAlign::BrushFour_: view->UpdateView(); return true;
        case CVazavAlign::BrushCurve_:
            if (m_pressed && m_owner->EllipseKeyDown()) m_owner->SetSnapCurveEllipse(false);
            view->UpdateView();
            return true;
        case CVazavAlign::Brush3D_: return Hover3D();
        default: return false;
        }
    }
    if (placing || !align.BrushCurve()) return false;

    double dx = 0, dy = 0;
    DragDelta(dx, dy);
    // One press can raise a point flag and a bar or stretch flag together, so the order of these
    // tests decides: bar, point, rotation, then stretch.
    if (align.m_dragBar) {
        MoveGuidePoints(align.m_curve, dx, dy);
        view->UpdateView();
        return true;
    }
    if (align.m_dragPoint) {
        if (align.m_dragIndex >= 0 && size_t(align.m_dragIndex) < align.m_curve.size()) {
            // Moved by the step, not set to the pointer, so the vertex keeps its offset from where
            // it was grabbed.
            align.m_curve[size_t(align.m_dragIndex)].x += dx;
            align.m_curve[size_t(align.m_dragIndex)].y += dy;
        }
        view->UpdateView();
        return true;
    }
    const bool stretching = align.m_dragStretch[CVazavAlign::CurveStretchRight] ||
                            align.m_dragStretch[CVazavAlign::CurveStretchBottom] ||
                            align.m_dragStretch[CVazavAlign::CurveStretchCorner];
    if (!align.m_dragRotate && !stretching) return false;
    CVector2<double> c;
    // Without a centre nothing is changed, but the drag still consumes the hover.
    if (!align.CurveEditCentre(c)) return true;
    if (align.m_dragRotate) {
        if (align.m_fixedCenterOn) c = align.m_fixedCenter;
        double cx = 0, cy = 0;
        view->ImageToClient(c.x, c.y, cx, cy);
        // The angle is summed step by step about the centre in client pixels, and RotateCurve gets
        // the running total, to match the scale, which is also measured from the press.
        align.m_rotateAngle += Atan3(y - cy, x - cx) - Atan3(m_prevClientY - cy, m_prevClientX - cx);
        const double from = Distance(m_pressX, m_pressY, c.x, c.y);
        double s = 1.0;
        // Pressed 50 pixels from the centre and now at 75, the curve scales by 1.5. A press
        // exactly on the centre keeps 1 and avoids dividing by zero.
        if (!IsKeydown(key::Control) && !align.m_rotateNoScale && from != 0.0)
            s = Distance(m_imageX, m_imageY, c.x, c.y) / from;
        align.RotateCurve(c, s, align.m_rotateAngle);
    } else {
        const double from = Distance(c.x, c.y, m_pressX, m_pressY);
        // A ratio of distances is not negative, so dragging past the centre cannot mirror the
        // curve.
        const double f = from != 0.0 ? Distance(c.x, c.y, m_imageX, m_imageY) / from : 1.0;
        const bool both = align.m_dragStretch[CVazavAlign::CurveStretchCorner];
        align.StretchCurve(c, f, both || align.m_dragStretch[CVazavAlign::CurveStretchRight],
                           both || align.m_dragStretch[CVazavAlign::CurveStretchBottom]);
    }
    view->UpdateView();
    return true;
}

bool CVazavEventMouse::Hover3D()
{
    CVazavEngine* core = m_owner->Core();
    CVazavView* view = m_owner->View();
    if (!core || !view) return false;
    // Floor, not a plain cast, so that -0.5 becomes pixel -1 and does not count as pixel 0.
    const int px = int(std::floor(m_imageX)), py = int(std::floor(m_imageY));
    for (int i = 0; i < core->LayerNum(); ++i) {
        CVazavLayer* layer = core->Layers().item(i);
        if (!layer || !layer->IsVector()) continue;
        CVazavLayerVector::TObjectList& list = layer->Vector().List();
        for (int k = 0; k < list.count(); ++k) {
            CVazavVector* object = list.item(k);
            if (!object || object->Prop().m_type != Vector3D || !object->Rect().Inside(px, py)) continue;
            CObjects3DList* scene = object->Objects3D();
            if (!scene) continue;
            const NRECT& r = object->Rect();
            const int hit = object->Scene3D().ObjectIndex(r, px - r.x, py - r.y);
            if (hit < 0) continue;
            // The object is already current: the scene is not rendered again, and false lets the
            // ordinary hover go on.
            if (hit == scene->Current()) return false;
            scene->SelectOne(hit);
            const int token = BeginWaitCursor();
            object->Update3D();
            layer->OnUpdate(true);
            view->UpdateViewDirty();
            EndWaitCursor(token);
            return true;
        }
    }
    return false;
}

void CVazavEventMouse::CheckMouseDownSnap(int button, int32_t& flags, bool& handled)
{
    handled = false;
    CVazavView* view = m_owner->View();
    CVazavControl* control = m_owner->Control();
    m_owner->SetCurrentBrush();
    // Setting the script base does not consume the press; the guide checks below still run.
    if (view && control && control->BrushInfo() && m_owner->ScriptBaseShown() &&
        m_owner->Keys().JustKeydown(key::Control) && !m_owner->TransformShown()) {
        CBrushProperty& prop = control->BrushInfo()->m_prop;
        prop.m_scriptBaseX = m_imageX;
        prop.m_scriptBaseY = m_imageY;
        view->UpdateView();
    }
    CVazavAlign* align = AlignOf(*m_owner);
    if (!align || !view) return;

    if (m_owner->GuidePlacing() && (m_owner->NoKeydown() || m_owner->EllipseKeyDown())) {
        const CVector2<double> p(m_imageX, m_imageY);
        if (align->BrushCurve()) {
            CVazavAlign::CPoints& placed = align->m_curve;
            if (m_owner->EllipseKeyDown()) {
                align->m_dragEllipse = true;
            } else if (button == ButtonSecondary) {
                if (!placed.empty()) placed.pop_back();
            } else if (button == ButtonPrimary) {
                // A press at exactly the last point adds nothing, so a repeated click in place
                // leaves no duplicate vertex.
                if (placed.empty() || placed.back().x != p.x || placed.back().y != p.y) placed.push_back(p);
            }
        } else if (align->BrushFour()) {
            int& count = align->m_vanishSel;
            // The count is also the index of the next slot. It stays at 4 once a placement
            // completes, and the next placement's first press restarts it at 0.
            if (count < 0 || count >= 4) count = 0;
            if (button == ButtonSecondary && count > 0) --count;
            if (button == ButtonPrimary) {
                align->m_four[count] = p;
                if (++count == 4) m_owner->SetGuidePlacing(false);
            }
        } else {
            // The other guides already took their origin or angle from the hovers, so a press of
            // any button just ends the placement.
            m_owner->SetGuidePlacing(false);
        }
        ViewDrawCommand()->Clear();
        // Run after the edits above so the overlay sees the new count and whether placement has
        // ended.
        ShowGuideEdit();
        view->UpdateView();
        flags |= update::ALIGN;
        handled = true;
        return;
    }

    if (m_owner->GuidePlacing() || !align->BrushCurve() || IsKeydown(key::Space)) return;
    double qcx = 0, qcy = 0;
    view->ImageToClient(m_imageX, m_imageY, qcx, qcy);
    const int qx = int(qcx), qy = int(qcy);
    const int vertex = m_owner->OnSnapCurveVertex(nullptr);
    // A vertex grab does not set handled by itself; the bar and stretch tests still follow.
    if (vertex >= 0) {
        align->m_dragPoint = true;
        align->m_dragIndex = vertex;
    }
    m_owner->SetSnapCurveHover(m_owner->Brush()->NearestSnapCurveSubdiv() != -1);
    const int bar = align->CurveBarHit(qx, qy);
    if (bar != -1) {
        // Any hit on the bar consumes the press. Close, up-down and mirror act at once, while
        // rotate and grip only raise a flag for HoverGuide.
        handled = true;
        if (bar == CVazavAlign::CurveButtonClose) {
            align->SetBrush(CVazavAlign::BrushNone_);
            flags |= update::ALIGN | update::CHILD;
            m_owner->SetSnapDrag(true);
        } else if (bar == CVazavAlign::CurveButtonUpdown) {
            align->CurveUpdown();
            flags |= update::CHILD;
        } else if (bar == CVazavAlign::CurveButtonMirror) {
            align->CurveMirror();
            flags |= update::CHILD;
        } else if (bar == CVazavAlign::CurveButtonRotate) {
            align->m_dragRotate = true;
            // Rotation and stretch pass totals measured from the press, so both begin an edit
            // first. Bar and point drags add steps straight to m_curve and do not.
            align->BeginCurveEdit();
        } else if (bar == CVazavAlign::CurveBarGrip) {
            align->m_dragBar = true;
        }
        view->UpdateViewBeforeCurveOp();
    }
    if (const int k = align->CurveStretchHit(qx, qy); k != -1) {
        align->m_dragStretch[k] = true;
        align->BeginCurveEdit();
        view->UpdateViewBeforeCurveOp();
        handled = true;
    }
}

} // namespace zelk
