// Pen-object, material and whole-layer moves of the path and move tools, and the
// cancel of every move.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_layer_move.h"
#include "_vazav/edit/edit_layer_transform.h"
#include "_vazav/edit/edit_material.h"
#include "_vazav/edit/edit_paint.h"
#include "_vazav/event/event_anchor.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_info.h"
#include "_vazav/view/view_overlay.h"
#include "zelk/core/angle.h"
#include "zelk/core/vazav.h"

#include <utility>
#include <vector>

namespace zelk {

namespace {

// What a change of the material list asks the front end to refresh.
constexpr int32_t kMaterialListChanged = update::LAYER | update::NAVI_R | update::CHILD_R;

using TMaterial = CVazavLayerOverlayData;

CVazavLayer* ActiveLayer(const CVazavEvent& owner)
{
    const CVazavEngine* core = owner.Core();
    return core ? core->ActiveLayer() : nullptr;
}

TMaterial* CurrentMaterial(CVazavLayer* layer)
{
    if (!layer) return nullptr;
    CVazavLayerOverlay::TMaterialList& list = layer->Overlay().Materials();
    return list.item(list.current());
}

double Zoom(const CVazavEvent& owner)
{
    const CVazavView* view = owner.View();
    return view ? view->Info()->Zoom() : 1.0;
}

bool FloatingActive(const CVazavEvent& owner)
{
    const CVazavViewFloating* f = owner.Floating();
    return f && f->TransformMode();
}

// The path tool's presses on materials and pen objects: no key held, the layer open.
bool PathPressReady(const CVazavEvent& owner, bool editable)
{
    const CVazavTool* tool = owner.Tool();
    return editable && tool && tool->IsPath() && owner.NoKeydown();
}

void RedrawDirty(const CVazavEvent& owner)
{
    if (CVazavView* view = owner.View()) view->UpdateViewDirty();
}

// Which of x1, y1, x2, y2 a handle of a frame rectangle drags, by handle number.
constexpr int kEdgeX1 = 1, kEdgeY1 = 2, kEdgeX2 = 4, kEdgeY2 = 8;
constexpr int kFrameEdges[8] = {kEdgeX1 | kEdgeY1, kEdgeY1, kEdgeY1 | kEdgeX2, kEdgeX2,
                                kEdgeX2 | kEdgeY2, kEdgeY2, kEdgeX1 | kEdgeY2, kEdgeX1};

void MoveMaterial(TMaterial& m, double dx, double dy)
{
    CVazavLayerOverlayProp& p = m.Prop();
    switch (m.Kind()) {
    case TMaterial::KindImage:
        p.m_cx += dx;
        p.m_cy += dy;
        break;
    case TMaterial::KindFrameRect:
        p.m_x1 += dx;
        p.m_x2 += dx;
        p.m_y1 += dy;
        p.m_y2 += dy;
        break;
    case TMaterial::KindFramePoly:
        for (CVector2<double>& q : p.m_points) q.x += dx, q.y += dy;
        break;
    }
}

// Handle `handle` of m dragged: an image scales so that the handle follows the
// image point (x, y); frames move the edges or vertices of the handle by (dx, dy).
void StretchMaterial(TMaterial& m, int handle, double x, double y, double dx, double dy)
{
    CVazavLayerOverlayProp& p = m.Prop();
    switch (m.Kind()) {
    case TMaterial::KindImage: {
        double mx = p.m_sx, my = p.m_sy;
        m.GetMul(x, y, mx, my);
        if (CAnchorInfo::MaterialAnchorXY(handle)) p.m_sx = p.m_sy = (mx + my) / 2;
        else if (CAnchorInfo::MaterialAnchorY(handle)) p.m_sy = my;
        else if (CAnchorInfo::MaterialAnchorX(handle)) p.m_sx = mx;
        break;
    }
    case TMaterial::KindFrameRect: {
        if (handle < 0 || handle > 7) break;
        const int edges = kFrameEdges[handle];
        if (edges & kEdgeX1) p.m_x1 += dx;
        if (edges & kEdgeY1) p.m_y1 += dy;
        if (edges & kEdgeX2) p.m_x2 += dx;
        if (edges & kEdgeY2) p.m_y2 += dy;
        break;
    }
    case TMaterial::KindFramePoly: {
        std::vector<CVector2<double>>& q = p.m_points;
        const int n = int(q.size());
        if (handle < 0 || handle >= 2 * n) break;
        const int a = handle % n;
        q[size_t(a)].x += dx, q[size_t(a)].y += dy;
        if (handle >= n) {
            const int b = (a + 1) % n;
            q[size_t(b)].x += dx, q[size_t(b)].y += dy;
        }
        break;
    }
    }
}

// The end of a material drag: placement tidied, the overlay drawn in full again
// (the drag drew one level only) and the document marked changed.
int32_t SettleMaterial(const CVazavEvent& owner, CVazavLayer& layer, TMaterial& m)
{
    m.Align();
    layer.Overlay().Update();
    layer.Edit();
    RedrawDirty(owner);
    if (CVazavEngine* core = owner.Core()) core->Edit();
    return update::NAVI_R;
}

// One step for a drag that already changed m: the step captures the material as it
// is when pushed, so the placement of the press is put back for the push.
void PushPlacementStep(const CVazavEvent& owner, CVazavLayer& layer, TMaterial& m,
                       const CVazavLayerOverlayProp& atPress, const char* name)
{
    CVazavUndo* undo = owner.Undo();
    const CVazavEngine* core = owner.Core();
    if (!undo || !core) return;
    CVazavLayerOverlayProp now = m.Prop();
    m.Prop() = atPress;
    undo->PushUndoMatMove(&layer, core->ActiveIndex(), name);
    m.Prop() = std::move(now);
}

void RedrawPenAux(const CVazavEvent& owner, int hover)
{
    CVazavView* view = owner.View();
    if (!view) return;
    CUpdateViewState state;
    state.penHover = hover;
    view->UpdateAux(state);
    view->MergeView();
}

} // namespace

// ---- materials ----

int32_t CVazavEventMouse::MaterialPress(bool editable)
{
    CVazavLayer* layer = ActiveLayer(*m_owner);
    if (!PathPressReady(*m_owner, editable) || !layer || !layer->TypeBitmap() || !layer->Overlay().Exists())
        return 0;
    CAnchorInfo& anchor = m_owner->Anchor();
    anchor.materialAnchor = CVazavEventAnchor::OnMaterial(m_owner, int(m_pressClientX), int(m_pressClientY));
    if (anchor.materialAnchor != -1) {
        if (const TMaterial* m = CurrentMaterial(layer)) {
            anchor.materialAnchorMoving = true;
            m_materialProp = m->Prop();
        }
        return 0;
    }
    CVazavView* view = m_owner->View();
    const NRECT bar = view && view->Aux() ? view->Aux()->MaterialBarRect() : NRECT();
    const int cx = int(m_pressClientX), cy = int(m_pressClientY);
    const bool onBar = bar.Inside(cx, cy);
    CVazavLayerOverlay& overlay = layer->Overlay();
    if (!onBar) {
        int index = -1;
        if (!overlay.IsInside(int(m_pressX), int(m_pressY), &index)) return 0;
        overlay.Materials().select_only(index);
        if (const TMaterial* m = CurrentMaterial(layer)) {
            m_materialMoving = true;
            m_materialProp = m->Prop();
        }
        return 0;
    }
    switch ((cx - bar.x) / bar.height) {
    case CVazavViewAux::MaterialOpRotate: {
        const TMaterial* m = CurrentMaterial(layer);
        if (!m || !m->IsImage()) return 0;
        m_materialRotating = true;
        if (CVazavUndo* undo = m_owner->Undo())
            undo->PushUndoMatMove(layer, m_owner->Core()->ActiveIndex(), "Rot Material");
        return 0;
    }
    case CVazavViewAux::MaterialOpUp: EventUpperMaterial(*m_owner, "Upper"); return kMaterialListChanged;
    case CVazavViewAux::MaterialOpDown: EventLowerMaterial(*m_owner, "Lower"); return kMaterialListChanged;
    case CVazavViewAux::MaterialOpDelete: EventDeleteMaterial(*m_owner); return kMaterialListChanged;
    case CVazavViewAux::MaterialOpProp: m_owner->CallMaterialProp(); return 0;
    default: return 0;
    }
}

void CVazavEventMouse::MaterialDrag(double dx, double dy)
{
    const CAnchorInfo& anchor = m_owner->Anchor();
    if (!m_buttonDown || !(m_materialMoving || m_materialRotating || anchor.materialAnchorMoving)) return;
    CVazavLayer* layer = ActiveLayer(*m_owner);
    TMaterial* m = CurrentMaterial(layer);
    CVazavView* view = m_owner->View();
    if (!m || !view) return;
    if (m_materialMoving) {
        MoveMaterial(*m, dx, dy);
    } else if (m_materialRotating) {
        const CVector2<double> centre = m->GetCenterCoordinate();
        double cx = 0, cy = 0;
        view->ImageToClient(centre.x, centre.y, cx, cy);
        double turn = Atan3(m_clientY - cy, m_clientX - cx) - Atan3(m_prevClientY - cy, m_prevClientX - cx);
        // A mirrored view shows every turn the other way round.
        const CVazavViewInfo* info = view->Info();
        if (info->MirrorX() * info->MirrorY() < 0) turn = -turn;
        m->Prop().m_angle += turn;
    } else {
        StretchMaterial(*m, anchor.materialAnchor, m_imageX, m_imageY, dx, dy);
    }
    layer->Overlay().UpdateMoving(Zoom(*m_owner));
    view->UpdateView();
}

int32_t CVazavEventMouse::DoMaterialMove()
{
    if (!m_materialMoving && !m_materialRotating) return 0;
    const bool moved = m_materialMoving;
    m_materialMoving = m_materialRotating = false;
    CVazavLayer* layer = ActiveLayer(*m_owner);
    TMaterial* m = CurrentMaterial(layer);
    if (!m) return 0;
    // A rotation recorded its step at the press.
    if (moved) PushPlacementStep(*m_owner, *layer, *m, m_materialProp, "Move Material");
    return SettleMaterial(*m_owner, *layer, *m);
}

int32_t CVazavEventMouse::DoMaterialStretch()
{
    CAnchorInfo& anchor = m_owner->Anchor();
    if (!anchor.materialAnchorMoving) return 0;
    anchor.materialAnchorMoving = false;
    CVazavLayer* layer = ActiveLayer(*m_owner);
    TMaterial* m = CurrentMaterial(layer);
    if (!m) return 0;
    PushPlacementStep(*m_owner, *layer, *m, m_materialProp, "Stretch Material");
    return SettleMaterial(*m_owner, *layer, *m);
}

// ---- pen objects ----

int32_t CVazavEventMouse::PenPress(bool editable)
{
    CVazavLayer* layer = ActiveLayer(*m_owner);
    if (!PathPressReady(*m_owner, editable) || !layer || !layer->IsPen() || FloatingActive(*m_owner)) return 0;
    CVazavLayerPen& pen = layer->Pen();
    m_penTransform = pen.AboveTransform(m_pressX, m_pressY, Zoom(*m_owner));
    m_penRect = pen.SelectedRect();
    if (m_penTransform == -1) {
        if (!pen.AboveRect(m_pressX, m_pressY)) return 0;
        m_penMoving = true;
        m_penMoveX = m_penMoveY = 0;
        return 0;
    }
    m_penObjects = pen.Objects();
    if (CVazavUndo* undo = m_owner->Undo()) {
        const int token = BeginWaitCursor();
        undo->PushUndoLayer(layer, m_owner->Core()->ActiveIndex(), "Move Corner");
        EndWaitCursor(token);
    }
    return 0;
}

void CVazavEventMouse::PenDrag(double dx, double dy)
{
    if (!m_buttonDown || (!m_penMoving && m_penTransform == -1)) return;
    CVazavLayer* layer = ActiveLayer(*m_owner);
    if (!layer || !layer->IsPen()) return;
    CVazavLayerPen& pen = layer->Pen();
    if (m_penMoving) {
        m_penMoveX += dx;
        m_penMoveY += dy;
        pen.MoveSelected(dx, dy);
    } else {
        pen.MoveCorner(m_penObjects, m_penRect, m_penTransform, m_imageX, m_imageY);
    }
    layer->OnUpdatePen();
    RedrawPenAux(*m_owner, m_penHover);
}

void CVazavEventMouse::PenHover()
{
    const CVazavTool* tool = m_owner->Tool();
    const CVazavLayer* layer = ActiveLayer(*m_owner);
    if (!tool || !tool->IsPath() || !layer || !layer->IsPen() || m_penMoving || m_penTransform != -1) return;
    m_penHover = layer->Pen().AboveStroke(m_imageX, m_imageY, Zoom(*m_owner));
    if (m_penHover != m_penHoverPrev) RedrawPenAux(*m_owner, m_penHover);
    m_penHoverPrev = m_penHover;
}

void CVazavEventMouse::PenRelease()
{
    m_penTransform = -1;
    m_penObjects.clear();
    if (!m_penMoving) return;
    m_penMoving = false;
    CVazavLayer* layer = ActiveLayer(*m_owner);
    CVazavUndo* undo = m_owner->Undo();
    if (!layer || !layer->IsPen() || !undo || (m_penMoveX == 0 && m_penMoveY == 0)) return;
    undo->PushUndoPenMove(m_owner->Core()->ActiveIndex(), m_penMoveX, m_penMoveY, layer->Pen().SelectedIndexes(), "");
}

// ---- the move tool ----

int32_t CVazavEventMouse::MovePress(int button, bool& editable, bool selectable)
{
    const CVazavTool* tool = m_owner->Tool();
    CVazavEngine* core = m_owner->Core();
    const CVazavControl* control = m_owner->Control();
    const CVazavKeyState* rules = m_owner->KeyRules();
    if (!core || !control || !rules) return 0;
    const bool moveTool = tool && tool->IsMove();
    int32_t result = 0;
    if (moveTool && rules->OnSelectable(tool) && control->pointer.pickLayer && selectable) {
        result |= m_owner->SetLayerActive();
        editable = m_owner->Editable();
    }
    CVazavLayer* layer = core->ActiveLayer();
    if (!moveTool || !editable || !rules->OnMovable(tool) || button != ButtonPrimary || !layer) {
        // The move modifiers are frozen for a move only; a text move took its own.
        if (!m_textMove) {
            core->SetMoveShift(false);
            core->SetMoveCtrl(false);
        }
        return result;
    }
    if (layer->IsVector()) layer->Vector().Center(&m_vectorCentreX, &m_vectorCentreY);
    const bool shift = IsKeydown(key::Shift) || control->pointer.asIfShift;
    const bool ctrl = IsKeydown(key::Control) || control->pointer.asIfCtrl;
    // A pending move was constrained by the old Shift state: it is committed as it was.
    if (core->MoveShift() != shift) result |= OnLayerMoveDone();
    core->SetMoveShift(shift);
    core->SetMoveCtrl(ctrl);
    if (!m_layerMoving && tool->IsMoveMove() && !core->LayerLocked(core->ActiveIndex())) {
        const NRECT rect = core->TransformRect(false);
        const bool overSelection =
            m_owner->SelectPixelExists() && rect.width > 0 && rect.height > 0 && layer->TypeBitmapOrFolder();
        const bool anywhere = control->pointer.moveSelection &&
                              edit_detail::SelectionPresent(core->CurrentSelect()) && layer->TypeBitmap();
        CVazavViewFloating* floating = m_owner->Floating();
        if ((overSelection || anywhere) && floating) {
            const int token = BeginWaitCursor();
            const bool lifted = floating->BeginMovePart(!IsKeydown(key::Control));
            EndWaitCursor(token);
            if (CVazavView* view = m_owner->View()) view->UpdateView();
            // A lift that memory refused left the layers as they were: nothing moves.
            if (lifted) m_owner->TransformState().move = true;
        } else {
            m_layerMoving = true;
        }
    }
    m_owner->SetCaptionOffset();
    return result;
}

namespace {

// The whole-pixel moving offset of every layer, by stack position.
std::vector<std::pair<int, int>> MovingOffsets(const CVazavEngine& e)
{
    std::vector<std::pair<int, int>> out;
    out.reserve(size_t(e.LayerNum()));
    for (int i = 0; i < e.LayerNum(); ++i) {
        const CVazavLayer* l = e.LayerAt(i);
        out.emplace_back(l ? l->MovingX_Int() : 0, l ? l->MovingY_Int() : 0);
    }
    return out;
}

// The view redraws during a drag only what is marked: each layer whose shown place
// changed is marked where it was and where it is now. A raster layer's painted
// tiles bound what it shows; other kinds and layer effects reach further.
void MarkMovedLayers(CVazavView& view, const CVazavEngine& e, const std::vector<std::pair<int, int>>& before)
{
    for (int i = 0; i < e.LayerNum() && size_t(i) < before.size(); ++i) {
        const CVazavLayer* l = e.LayerAt(i);
        if (!l ||
            (l->MovingX_Int() == before[size_t(i)].first && l->MovingY_Int() == before[size_t(i)].second))
            continue;
        if (!l->TypeBitmap() || l->UseEffect()) {
            view.AddDirty();
            return;
        }
        const NRECT painted = l->ColoredRectLayer();
        NRECT was = painted, now = painted;
        was.Move(l->OfsX() + before[size_t(i)].first, l->OfsY() + before[size_t(i)].second);
        now.Move(l->OfsX() + l->MovingX_Int(), l->OfsY() + l->MovingY_Int());
        view.AddDirty(&was);
        view.AddDirty(&now);
    }
}

} // namespace

int32_t CVazavEventMouse::LayerMoveDrag(double dx, double dy, bool editable)
{
    const CVazavTool* tool = m_owner->Tool();
    if (IsKeydown(key::Space) || !tool || !tool->IsMoveMove() || !m_buttonDown || !editable || !m_layerMoving)
        return 0;
    const CVazavEngine* core = m_owner->Core();
    const std::vector<std::pair<int, int>> before =
        core ? MovingOffsets(*core) : std::vector<std::pair<int, int>>();
    EventLayerMove_Moving(*m_owner, dx, dy, false);
    if (CVazavView* view = m_owner->View()) {
        if (core) MarkMovedLayers(*view, *core, before);
        view->UpdateViewFast();
    }
    m_owner->SetCaptionOffset();
    return CVazav::DebugLayerID() ? update::LAYER : 0;
}

int32_t CVazavEventMouse::DoLayerMove()
{
    const CVazavTool* tool = m_owner->Tool();
    CVazavLayer* layer = ActiveLayer(*m_owner);
    if (!tool || !tool->IsMove() || !layer) return 0;
    layer->FixMoving();
    if (m_owner->Control()->pointer.moveOption || layer->IsVector()) return OnLayerMoveDone();
    // Left pending: the next drags add to it and the commit records them as one step.
    if (CVazavView* view = m_owner->View()) view->UpdateView();
    return 0;
}

int32_t CVazavEventMouse::OnLayerMoveDone()
{
    int32_t result = 0;
    if (m_layerMoving) {
        const int token = BeginWaitCursor();
        result |= EventLayerMove(*m_owner, true);
        EndWaitCursor(token);
        m_layerMoving = false;
    }
    CVazavViewFloating* floating = m_owner->Floating();
    if (floating && floating->TransformMode() && floating->MoveOnly()) {
        const CVazavView* view = m_owner->View();
        const int filter = view ? view->Draw()->TransformFilter() : 0;
        const int token = BeginWaitCursor();
        result |= int32_t(EventLayerTransform(*m_owner, filter, true, nullptr));
        EndWaitCursor(token);
    }
    return result;
}

int32_t CVazavEventMouse::OnLayerMoveCancel()
{
    if (!m_layerMoving) return 0;
    EventLayerMove_Reset(*m_owner);
    m_layerMoving = false;
    return update::NAVI_R | update::OBJECT_R | update::CHILD_R;
}

// ---- cancel ----

void CVazavEventMouse::CancelDrag()
{
    const CVazavTool* tool = m_owner->Tool();
    CVazavLayer* layer = ActiveLayer(*m_owner);
    if (tool && tool->IsMoveMove()) {
        bool redraw = false;
        if (m_owner->Control()->pointer.moveOption) {
            redraw = layer && (layer->MovingX() != 0 || layer->MovingY() != 0);
        } else if (m_layerMoving) {
            // The drags before it are committed; the one cut short is dropped.
            OnLayerMoveDone();
            redraw = true;
        }
        EventLayerMove_Reset(*m_owner);
        m_layerMoving = false;
        if (redraw) RedrawDirty(*m_owner);
    }
    CAnchorInfo& anchor = m_owner->Anchor();
    if (m_materialMoving || anchor.materialAnchorMoving) {
        m_materialMoving = anchor.materialAnchorMoving = false;
        if (TMaterial* m = CurrentMaterial(layer)) {
            m->Prop() = m_materialProp;
            layer->Overlay().Update();
        }
        RedrawDirty(*m_owner);
    }
    // The turn recorded its step at the press: it is finished as its release would,
    // so the step, the drawn overlay and the document's changed mark agree.
    if (m_materialRotating) {
        m_materialRotating = false;
        if (TMaterial* m = CurrentMaterial(layer)) SettleMaterial(*m_owner, *layer, *m);
    }
    if (anchor.vertexMoving || anchor.pick) {
        FinishVectorEdit();
        anchor.vertexMoving = anchor.pick = false;
        RedrawDirty(*m_owner);
    }
    if (anchor.objectMoving) {
        anchor.objectMoving = false;
        if (layer) {
            layer->SetMoving(0, 0);
            layer->FixMoving();
            if (layer->IsVector()) layer->OnUpdateVectorMoving();
        }
        RedrawDirty(*m_owner);
    }
    // A pen move records its step only at the release, which a cancel never reaches:
    // the objects go back to where the press found them, as its undo would move them.
    // A corner drag recorded its step at the press and keeps its change.
    if (m_penMoving) {
        m_penMoving = false;
        if (layer && layer->IsPen() && (m_penMoveX != 0 || m_penMoveY != 0)) {
            layer->Pen().Move(layer->Pen().SelectedIndexes(), -m_penMoveX, -m_penMoveY);
            layer->OnUpdatePen();
            RedrawPenAux(*m_owner, m_penHover);
        }
        m_penMoveX = m_penMoveY = 0;
    }
    m_penTransform = -1;
    m_penObjects.clear();
    m_handMoveKey = m_handRotKey = false;
    m_sizeDrag = m_sizeChanged = false;
}

} // namespace zelk
