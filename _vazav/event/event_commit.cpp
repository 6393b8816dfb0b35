// Shape, fill and selection commits: each turns a finished drag into one edit. The
// edits record their own undo steps; these only pick the edit, its geometry and its
// colour from the gesture, and refresh the view.
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/dot_grid.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_frame_divide.h"
#include "_vazav/edit/edit_gradient.h"
#include "_vazav/edit/edit_path_pick.h"
#include "_vazav/edit/edit_select.h"
#include "_vazav/edit/edit_select_shape.h"
#include "_vazav/edit/edit_shape_fill.h"
#include "_vazav/edit/edit_shape_outline.h"
#include "_vazav/event/drag_switches.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/fill/bucket_action.h"
#include "_vazav/fill/bucket_settings.h"
#include "_vazav/fill/select_wand.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "_vazav/view/view_snap.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/outline_shape.h"
#include "zelk/core/progress_hooks.h"
#include "zelk/core/vazav.h"

#include <cmath>
#include <vector>

namespace zelk {

namespace {

// The multi-stop gradient among the gradient colour choices.
constexpr int kGradMultiStop = GradColorCustom;
// Client pixels the pointer must travel from the press before a bucket drag fills.
constexpr double kBucketDragReach = 10.0;

using TPoints = std::vector<CVector2<double>>;

// A curve-guide vertex is being dragged: the release belongs to the guide.
bool CurveVertexDragged(const CVazavEngine* core)
{
    const CVazavAlign* align = core ? core->Align() : nullptr;
    // With no engine or no guide nothing can be dragged, and the commit goes ahead.
    return align && align->m_dragPoint;
}

double ViewZoom(const CVazavView& view) { return view.Info()->Zoom(); }
double ViewRot(const CVazavView& view) { return view.Info()->Rot(); }

// The client point of image point a and the client vector from it to image point b.
void ClientDrag(const CVazavView& view, double ax, double ay, double bx, double by, double& px, double& py,
                double& dx, double& dy)
{
    view.ImageToClient(ax, ay, px, py);
    // Until the subtraction, dx and dy hold the client position of b. Going through client space
    // gives the drag as it looks on screen, with the view's zoom and rotation in it.
    view.ImageToClient(bx, by, dx, dy);
    dx -= px;
    dy -= py;
}

// The centre of the pixel a point is on, for the brush and the gradient; floor, so
// that a point left of or above the picture goes to its own pixel, not the next one in.
double PixelCentre(double v) { return std::floor(v) + 0.5; }

void UpdateView(CVazavEvent& owner)
{
    if (CVazavView* view = owner.View()) view->UpdateView();
}

void DisplayView(CVazavEvent& owner)
{
    if (CVazavView* view = owner.View()) view->DisplayView();
}

// A stroke of the current brush through the points, under the wait cursor.
void BrushShape(CVazavEvent& owner, const TPoints& points, bool curve)
{
    // The token from the start must be handed back at the end, so nothing between the two calls
    // may return early. The same holds for the other commits that show the wait cursor.
    const int token = BeginWaitCursor();
    EventFillBrush(owner, points, false, curve);
    EndWaitCursor(token);
    UpdateView(owner);
}

} // namespace

// Gives the dragged shape in two forms: x, y, w, h in the image, and cw, ch as the lengths of its
// sides seen along the screen axes. Without a view the plain snapped drag is returned and cw and
// ch are 0.
void CVazavEventMouse::GetFillSelectRect(double& x, double& y, double& w, double& h, double& cw, double& ch,
                                         bool aspect, bool centre) const
{
    x = m_snapPressX;
    y = m_snapPressY;
    w = m_snapX - m_snapPressX;
    h = m_snapY - m_snapPressY;
    cw = ch = 0;
    const CVazavView* view = m_owner->View();
    if (!view) return;
    const double zoom = ViewZoom(*view);
    double px = 0, py = 0, dx = 0, dy = 0;
    ClientDrag(*view, m_snapPressX, m_snapPressY, m_snapX, m_snapY, px, py, dx, dy);
    if (aspect) {
        // Both vectors are constrained, since the image size and the screen size are returned side
        // by side.
        CVazav::FixAspect(w, h);
        CVazav::FixAspect(dx, dy);
    }
    // Dividing by the zoom turns screen lengths into image lengths: 100 by 60 client pixels at
    // zoom 2 give 50 by 30. These are never negative, while w and h keep the direction of the
    // drag.
    cw = std::fabs(dx) / zoom;
    ch = std::fabs(dy) / zoom;
    // In a turned view a box that is upright on screen is not upright in the image, so the two
    // corners do not describe it. The middle of the drag is mapped back instead, and a box of cw
    // by ch is laid around it.
    if (ViewRot(*view) != 0.0) {
        double mx = 0, my = 0;
        view->ClientToImage(px + dx / 2, py + dy / 2, mx, my);
        x = mx - cw / 2;
        y = my - ch / 2;
        w = cw;
        h = ch;
    }
    // Comes last because it replaces the position set above. With the press at x 50 and cw 20, the
    // width becomes 40 and x becomes 30, so the press stays in the middle.
    if (centre) {
        cw *= 2;
        ch *= 2;
        x = m_snapPressX - cw / 2;
        y = m_snapPressY - ch / 2;
        w = cw;
        h = ch;
    }
}

bool CVazavEventMouse::SelectDragged() const
{
    // The casts cut off fractions, so a shift of less than one client pixel on both axes still
    // counts as a click.
    return m_selectMoving && (int(m_clientX - m_pressClientX) != 0 || int(m_clientY - m_pressClientY) != 0);
}

int32_t CVazavEventMouse::CommitRectOrEllipse(int button, bool editable, bool selectable, bool ellipse)
{
    const CVazavTool* tool = m_owner->Tool();
    const CVazavControl* control = m_owner->Control();
    if (!tool || !control) return 0;
    // The fill or selection tool must match the released shape, so calling both the rectangle and
    // the ellipse entry on one release commits at most one of them.
    const bool fill = ellipse ? tool->IsFillEllipse() : tool->IsFillRect() || tool->IsFillFrameRect();
    const bool select = ellipse ? tool->IsSelectEllipse() : tool->IsSelectRect();
    const bool path = !ellipse && tool->IsPath();
    if (!fill && !select && !path) return 0;
    // Fills accept the other buttons, because the secondary one picks the background colour below;
    // a selection takes the primary button alone.
    if (select && button != ButtonPrimary) return 0;
    if (CurveVertexDragged(m_owner->Core())) return 0;
    // All refusals come before BeginWaitCursor, so none of them leaves the wait cursor on.
    if (!m_owner->SelectKeydown() || !m_owner->RectEllipseEnabled()) return 0;
    const int token = BeginWaitCursor();
    int32_t result = 0;
    if (path) {
        result = PathRect(selectable);
    } else {
        const TBpp32 colour = button == ButtonSecondary ? control->ColorBG() : control->FillColor();
        const auto opacity = static_cast<unsigned char>(control->shapeFill.opacity);
        const NDragSwitches s = DragSwitches(*tool, *control);
        double x, y, w, h, cw, ch;
        GetFillSelectRect(x, y, w, h, cw, ch, s.aspect, s.centre);
        // A plain click has no area in either form and fills nothing.
        if (fill && editable && (w * h != 0 || cw * ch != 0)) {
            if (ellipse) EventFillEllipse(*m_owner, x, y, w, h, cw, ch, colour, opacity);
            else if (tool->IsFillFrameRect()) EventFillFrameRect(*m_owner, x, y, w, h, cw, ch, colour, opacity);
            else EventFillRect(*m_owner, x, y, w, h, cw, ch, colour, opacity);
            UpdateView(*m_owner);
            result = update::LAYER | update::OBJECT_R;
        }
        // A drag that moved the selection must not also replace it. DoSelectMove clears
        // m_selectMoving, which SelectDragged reads, so on a release this has to run before
        // DoSelectMove.
        if (selectable && select && !SelectDragged()) {
            const TSelectOp op = TSelectOp(m_owner->SelectOp());
            if (ellipse) EventSelectEllipse(*m_owner, x, y, w, h, cw, ch, op);
            else EventSelectRect(*m_owner, x, y, w, h, cw, ch, op);
            UpdateView(*m_owner);
        } else {
            // No selection was made, so the view is just shown again. A fill has already updated
            // it above.
            DisplayView(*m_owner);
        }
    }
    EndWaitCursor(token);
    return result;
}

int32_t CVazavEventMouse::PathRect(bool selectable)
{
    CVazavLayer* layer = m_owner->ActiveLayer();
    if (!layer) return 0;
    const CVazavKeyState* keys = m_owner->KeyRules();
    const CVazavTool* tool = m_owner->Tool();
    // The subtract keys are asked first and win if both match. They toggle the picked items
    // instead of only removing them.
    const int op = keys->OnSelectSub(tool) ? PathPickToggle : keys->OnSelectAdd(tool) ? PathPickAdd : PathPickReplace;
    const int x = int(m_pressX), y = int(m_pressY);
    // The size keeps its sign, so a drag to the left or up gives a negative width or height. The
    // pointer's own positions are used here, not the snapped ones.
    const int w = int(m_imageX - m_pressX), h = int(m_imageY - m_pressY);
    int32_t result = 0;
    const CAnchorInfo& anchor = m_owner->Anchor();
    if (layer->IsVector()) {
        // A release that ends work on an anchor must not also pick by rectangle, so both signs of
        // such work are tested.
        if (!anchor.Operating() && selectable && !anchor.undoPushed) {
            EventPathRect(*m_owner, x, y, w, h, op);
            result = update::OBJECT_R;
        }
    } else if (layer->IsPen()) {
        // The same rule for a pen layer: the rectangle selects only if no pen move is running and
        // m_penTransform is negative.
        if (!m_penMoving && m_penTransform < 0 && selectable) layer->Pen().Select(x, y, w, h, op);
    }
    UpdateView(*m_owner);
    return result;
}

int32_t CVazavEventMouse::DoFillSelectRect(int button, bool editable, bool selectable)
{
    return CommitRectOrEllipse(button, editable, selectable, false);
}

int32_t CVazavEventMouse::DoFillSelectEllipse(int button, bool editable, bool selectable)
{
    return CommitRectOrEllipse(button, editable, selectable, true);
}

void CVazavEventMouse::GetBrushRect(double& x, double& y, double& w, double& h, bool aspect) const
{
    const CVazavView* view = m_owner->View();
    // In a turned view the box is worked out on screen, where the user sees it upright, and from
    // the unsnapped points. Otherwise the snapped points are used directly in the image.
    if (view && ViewRot(*view) != 0.0) {
        const double zoom = ViewZoom(*view);
        double px = 0, py = 0, dx = 0, dy = 0;
        ClientDrag(*view, m_pressX, m_pressY, m_imageX, m_imageY, px, py, dx, dy);
        // Adjusts the drag while it is still in client pixels, so this must come before the
        // division by the zoom.
        CVazav::AlignDragBrush(px, py, dx, dy, aspect);
        // The sign is kept: a client drag of (80, -40) at zoom 2 gives w 40 and h -20. Taking half
        // of each from the middle then works for every direction.
        w = dx / zoom;
        h = dy / zoom;
        double mx = 0, my = 0;
        view->ClientToImage(px + dx / 2, py + dy / 2, mx, my);
        x = mx - w / 2;
        y = my - h / 2;
        return;
    }
    x = m_snapPressX;
    y = m_snapPressY;
    w = m_snapX - m_snapPressX;
    h = m_snapY - m_snapPressY;
    CVazav::AlignDragBrush(x, y, w, h, aspect);
}

// The test that each stroke commit starts with: the brush tool and exactly this shape mode. A mode
// that does not match means that the release belongs to another commit.
bool CVazavEventMouse::BrushShapeMode(int mode) const
{
    const CVazavTool* tool = m_owner->Tool();
    const CVazavControl* control = m_owner->Control();
    return tool && tool->IsBrush() && control && control->shapeStrokeMode == mode;
}

int32_t CVazavEventMouse::DoStrokeLine()
{
    if (!BrushShapeMode(shape_stroke::Line)) return 0;
    // The dot pen's ends go where its click puts a dot, before any straightening, so
    // that a straightened line keeps its ends on that grid.
    const int dot = DotGridSize(m_owner->Control()->Brush().Info());
    const auto end = [dot](double v) { return BrushPointCoord(dot, v); };
    const double x0 = end(m_pressX), y0 = end(m_pressY);
    double x1 = end(m_imageX), y1 = end(m_imageY);
    // The start is fixed and only the end moves.
    if (IsKeydown(key::Shift)) SnapStraightImage(m_owner->View(), x0, y0, x1, y1);
    BrushShape(*m_owner, {CVector2<double>(x0, y0), CVector2<double>(x1, y1)}, true);
    return 0;
}

int32_t CVazavEventMouse::DoStrokeRect()
{
    if (!BrushShapeMode(shape_stroke::Rect)) return 0;
    const CVazavControl* control = m_owner->Control();
    double x, y, w, h;
    // Shift and the tool's variant setting do the same thing, so either one asks for the
    // constrained shape.
    GetBrushRect(x, y, w, h, IsKeydown(key::Shift) || control->shapeStrokeVariant);
    double x1 = x, y1 = y, x2 = x + w, y2 = y + h;
    if (m_owner->Tool()->IsBrushDot()) {
        // Whole pixels, and the dots drawn inside the dragged outline.
        const int inset = m_owner->Control()->DotInfo().m_prop.m_dotSize / 2;
        // A drag to the left or up gives reversed corners; they are put in order first, because
        // the inset has to go inward on both sides. With dot size 5 the inset is 2, and 10.4 to
        // 30.6 becomes 12 to 29.
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        x1 = std::round(x1) + inset;
        y1 = std::round(y1) + inset;
        x2 = std::round(x2) - inset;
        y2 = std::round(y2) - inset;
    }
    // The first corner is repeated as a fifth point, so that the stroke closes.
    TPoints points = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    const double rot = m_owner->View() ? ViewRot(*m_owner->View()) : 0.0;
    // GetBrushRect returned an upright box around the right centre; turning the corners about that
    // centre by the view's angle, in radians, gives the shape its tilt. At a quarter turn the
    // offset (10, 5) becomes (-5, 10).
    if (rot != 0.0) {
        const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, c = std::cos(rot), s = std::sin(rot);
        for (CVector2<double>& p : points) {
            const double dx = p.x - cx, dy = p.y - cy;
            p = CVector2<double>(cx + c * dx - s * dy, cy + s * dx + c * dy);
        }
    }
    BrushShape(*m_owner, points, false);
    return 0;
}

int32_t CVazavEventMouse::DoStrokeEllipse()
{
    if (!BrushShapeMode(shape_stroke::Ellipse)) return 0;
    double x, y, w, h;
    GetBrushRect(x, y, w, h, IsKeydown(key::Shift) || m_owner->Control()->shapeStrokeVariant);
    CShape shape;
    // The shape takes the rotation itself, so its points need no turning afterwards as the
    // rectangle's do. The centre is right for negative sizes too.
    shape.Ellipse(x + w / 2, y + h / 2, w - 1, h - 1, m_owner->View() ? ViewRot(*m_owner->View()) : 0.0);
    shape.CloseVertex();
    BrushShape(*m_owner, shape.m_vertex, false);
    return 0;
}

int32_t CVazavEventMouse::DoDivide()
{
    const CVazavTool* tool = m_owner->Tool();
    if (!tool || !tool->IsDiv() || CurveVertexDragged(m_owner->Core())) return 0;
    const int token = BeginWaitCursor();
    // The division works on whole pixels, so the press and the end are cut to integers before any
    // snapping.
    const int x0 = int(m_pressX), y0 = int(m_pressY);
    int x1 = int(m_imageX), y1 = int(m_imageY);
    NoShiftSnap(IsKeydown(key::Shift), m_owner->View(), x0, y0, x1, y1);
    EventDivFrame(*m_owner, x0, y0, x1, y1, IsKeydown(key::Control));
    UpdateView(*m_owner);
    EndWaitCursor(token);
    return update::LAYER | update::NAVI_R | update::OBJECT_R;
}

int32_t CVazavEventMouse::DoWand(int button)
{
    const CVazavTool* tool = m_owner->Tool();
    // A press that began a selection move is not a wand click. The flag must still be set for this
    // test, so DoWand has to run before DoSelectMove clears it.
    if (!tool || !tool->IsSelectWand() || !m_owner->SelectKeydown() || button != ButtonPrimary || m_spaceAtPress ||
        m_selectMoving)
        return 0;
    // The press point is used, so a small slip before the release does not change which region is
    // picked.
    EventSelectWand(*m_owner, int(m_pressX), int(m_pressY), TSelectOp(m_owner->SelectOp()),
                    m_owner->Control()->wand.step, VazavCallback());
    UpdateView(*m_owner);
    return 0;
}

// Rounds to whole pixels with halves going up: 2.5 gives 3 and -2.5 gives -2. The preview and the
// commit both use it, so the selection lands where its outline was shown.
void CVazavEventMouse::SelectMoveOffset(int& dx, int& dy) const
{
    dx = int(std::floor(m_owner->SelectMoveX() + 0.5));
    dy = int(std::floor(m_owner->SelectMoveY() + 0.5));
}

int32_t CVazavEventMouse::DoSelectMove()
{
    const CVazavTool* tool = m_owner->Tool();
    if (!tool || !tool->IsSelect() || !m_selectMoving) return 0;
    int dx = 0, dy = 0;
    // Has to come before the flag is cleared: without it SelectMoveX and SelectMoveY return 0.
    SelectMoveOffset(dx, dy);
    if (dx != 0 || dy != 0) {
        EventSelectMove(*m_owner, dx, dy);
        UpdateView(*m_owner);
    }
    // Cleared for a move of zero as well; otherwise the next drag would start as a move.
    m_selectMoving = false;
    return 0;
}

int32_t CVazavEventMouse::DoGrad()
{
    const CVazavTool* tool = m_owner->Tool();
    if (!tool || !tool->IsGrad()) return 0;
    const int32_t result = update::LAYER | update::NAVI | update::OBJECT_R | update::CHILD_R;
    // For the gradient tool the same update flags are returned whether or not something is drawn.
    if (!m_buttonDown || !m_owner->SelectKeydown() || m_spaceAtPress) return result;
    const double x0 = PixelCentre(m_snapPressX), y0 = PixelCentre(m_snapPressY);
    double x1 = PixelCentre(m_snapX), y1 = PixelCentre(m_snapY);
    ShiftSnap(IsKeydown(key::Shift), m_owner->View(), x0, y0, x1, y1);
    // Cleared before the fill, so a further call for the same press stops at the test above and
    // the gradient is not laid twice.
    m_buttonDown = false;
    if (m_owner->Control()->gradColor == kGradMultiStop) EventFillGrad2(*m_owner, x0, y0, x1, y1, VazavCallback());
    else EventFillGrad(*m_owner, x0, y0, x1, y1, VazavCallback());
    UpdateView(*m_owner);
    return result;
}

int32_t CVazavEventMouse::BucketFill(int x, int y)
{
    // The mask goes along with the fill, and DoBucket reads it during a drag to leave out pixels
    // that are already covered.
    EventFillBucket(*m_owner, x, y, m_owner->Control()->FillColor(), &m_bucketMask);
    UpdateView(*m_owner);
    return update::LAYER | update::OBJECT | update::NAVI_R;
}

int32_t CVazavEventMouse::DoBucket(int button, int phase)
{
    // Nothing while a second pointer is down: a two-finger gesture must not fill.
    const CVazavTool* tool = m_owner->Tool();
    if (m_multiPointer || !tool || !tool->IsFillBucket() || button != ButtonPrimary || !m_owner->SelectKeydown() ||
        m_spaceAtPress)
        return 0;
    // A drag or release without an accepted press has no region of its own: a press
    // outside the view must not let the drag refill the same spot on every move.
    CVazavEngine* core = m_owner->Core();
    if (!core || (phase != 0 && !m_buttonDown)) return 0;
    // Phase 0 is the press, 1 the move, and anything else the release. The press fills nothing: it
    // prepares a mask of the canvas size and notes the colour that the drag may replace.
    if (phase == 0) {
        m_bucketMask.Resize(core->Width(), core->Height());
        m_bucketColour = core->PixelGet(int(m_imageX), int(m_imageY));
        m_bucketDrag = false;
        return 0;
    }
    if (phase == 1) {
        int qx = int(m_imageX), qy = int(m_imageY);
        if (!m_bucketDrag) {
            // Measured in client pixels from the press: (6, 7) is about 9.2 and waits, (6, 8) is
            // exactly 10 and starts the drag.
            if (std::hypot(m_clientX - m_pressClientX, m_clientY - m_pressClientY) < kBucketDragReach) return 0;
            // The drag begins with the region under the press.
            m_bucketDrag = BucketSettings(m_owner->Control()).dragFill;
            // With drag filling off the flag stays false, and the release fills once at the press
            // point like a click.
            if (!m_bucketDrag) return 0;
            qx = int(m_pressX);
            qy = int(m_pressY);
        } else if (m_bucketMask.PixelGetAverage(qx, qy, 0).v != 0 || !(core->PixelGet(qx, qy) == m_bucketColour)) {
            // Pixels already in the mask, or of another colour than the one pressed on, are passed
            // over, so a drag fills only further regions of that same colour.
            return 0;
        }
        return BucketFill(qx, qy);
    }
    int32_t result = 0;
    // A drag has done its filling on the way; just a click still has to fill, at the point of the
    // press.
    if (!m_bucketDrag) result = BucketFill(int(m_pressX), int(m_pressY));
    m_bucketDrag = false;
    // Released after the fill, which still needs the mask at full size.
    m_bucketMask.Resize(0, 0);
    core->ClearCache();
    return result;
}

void CVazavEventMouse::BeginSelectMove(int button, bool selectable)
{
    const CVazavTool* tool = m_owner->Tool();
    const CVazavControl* control = m_owner->Control();
    // A move starts only with the plain replace setting (operation 0), no key held, no polygon
    // under construction and the pointer on a selected pixel. In all other cases the drag is left
    // to the tool.
    if (!selectable || !tool || !tool->IsSelect() || !control || button != ButtonPrimary || !m_owner->NoKeydown() ||
        control->selection.operation != 0 || m_owner->System().SelectEdit() || !m_owner->SelectPixelExists() ||
        !m_owner->PolygonPoints().empty() || control->pointer.selectionDrag)
        return;
    // Set before the caption is written, because the offset readout checks this flag.
    m_selectMoving = true;
    m_owner->SetCaptionOffset();
}

void CVazavEventMouse::SelectMoveDrag()
{
    if (!m_selectMoving || !m_buttonDown) return;
    m_owner->SetCaptionOffset();
    int dx = 0, dy = 0;
    SelectMoveOffset(dx, dy);
    // Only the outline is shown at the new offset here; the selection itself is not edited until
    // DoSelectMove runs on release.
    if (CVazavView* view = m_owner->View()) view->Event()->OnAnts(0, dx, dy, true);
}

} // namespace zelk
