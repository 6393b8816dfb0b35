// The path tool's edits of vector objects: vertices added, moved and removed, strokes
// and lines stretched, objects moved.
#include "_vazav/brush/brush_align.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_layer_move.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/event/event_anchor.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/vector_geometry.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/angle.h"

#include <cmath>
#include <cstdlib>

namespace zelk {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

// The active layer when it is a vector layer.
CVazavLayer* ActiveVectorLayer(const CVazavEvent& ev)
{
    CVazavEngine* core = ev.Core();
    CVazavLayer* layer = core ? core->ActiveLayer() : nullptr;
    return layer && layer->IsVector() ? layer : nullptr;
}

// The object the anchor state names; null when its layer or index is gone.
CVazavVector* AnchorObject(const CVazavEvent& ev)
{
    const CVazavEngine* core = ev.Core();
    const CVazavLayer* layer = core ? core->LayerAt(ev.Anchor().layer) : nullptr;
    return layer && layer->IsVector() ? layer->Vector().List().item(ev.Anchor().object) : nullptr;
}

void Record(CVazavEvent& ev, const CVazavVector* object, int layer, int index, const char* name)
{
    if (CVazavUndo* undo = ev.Undo()) undo->PushUndoVector(object, layer, index, name);
}

bool ShapeSnapping(const CVazavEvent& ev)
{
    const CVazavEngine* core = ev.Core();
    const CVazavAlign* align = core ? core->Align() : nullptr;
    return align && !align->ShapeNone();
}

// The pointer as the stroke and pick drags take it: snapped only with shape snapping on.
CVector2<double> DragTarget(const CVazavEvent& ev)
{
    const CVazavEventMouse& mouse = *ev.Mouse();
    if (ShapeSnapping(ev)) return {mouse.SnapX(), mouse.SnapY()};
    return {mouse.ImageX(), mouse.ImageY()};
}

int PointCount(const CVazavVector& object)
{
    return int(object.Prop().m_type == VectorStroke ? object.StrokePoints().size() : object.Points().size());
}

void SetPoint(CVazavVector& object, int i, double x, double y)
{
    if (object.Prop().m_type == VectorStroke) {
        object.StrokePoints()[i].x = VectorCoord(x);
        object.StrokePoints()[i].y = VectorCoord(y);
    } else {
        object.Points()[i] = CVector2<double>(VectorCoord(x), VectorCoord(y));
    }
}

// Whether a vertex can go after vertex `after`: a segment of a polygon-type
// object's outline (the closing one after the last point), or between two stroke
// points.
bool Insertable(const CVazavVector& object, int after)
{
    const CVazavVectorProp& prop = object.Prop();
    if (!prop.TypeVertex()) return false;
    const int n = PointCount(object);
    const int last = prop.m_type == VectorStroke ? n - 2 : n - 1;
    return after >= 0 && after <= last && n < VECTOR_MAX_POINTS;
}

// A new vertex p after vertex `after` (Insertable). A stroke point takes the mean
// width of its two neighbours; after a polygon's last point it is appended.
void InsertVertex(CVazavVector& object, int after, const CVector2<double>& p)
{
    const double x = VectorCoord(p.x), y = VectorCoord(p.y);
    if (object.Prop().m_type == VectorStroke) {
        CVazavVector::TStrokePoints& points = object.StrokePoints();
        const double width = (points[after].value + points[after + 1].value) / 2;
        points.insert(points.begin() + after + 1, CVectorStrokePoint{x, y, width});
        return;
    }
    CVazavVector::TPoints& points = object.Points();
    points.insert(points.begin() + after + 1, CVector2<double>(x, y));
}

// Removal keeps a stroke or a line at two points and a polygon or frame at three.
bool RemovableVertex(const CVazavVector& object, int vertex)
{
    const CVazavVectorProp& prop = object.Prop();
    if (!prop.TypeVertex()) return false;
    const int n = PointCount(object);
    const int minimum = prop.m_type == VectorStroke || prop.m_type == VectorLine ? 2 : 3;
    return n > minimum && vertex >= 0 && vertex < n;
}

void RemoveVertex(CVazavVector& object, int vertex)
{
    if (object.Prop().m_type == VectorStroke) object.StrokePoints().erase(object.StrokePoints().begin() + vertex);
    else object.Points().erase(object.Points().begin() + vertex);
}

// The rectangle of a rectangle-handled object with handle h (0 top left, clockwise)
// at s, the other edges where they were at the press (x1, y1, x2, y2).
NRECT RectFromHandle(const double r[4], int h, double sx, double sy)
{
    const double x1 = r[0], y1 = r[1], x2 = r[2], y2 = r[3];
    double x = x1, y = y1, w = x2 - x1, ht = y2 - y1;
    switch (h) {
    case 0: x = sx, y = sy, w = x2 - sx, ht = y2 - sy; break;
    case 1: y = sy, ht = y2 - sy; break;
    case 2: y = sy, w = sx - x1, ht = y2 - sy; break;
    case 3: w = sx - x1; break;
    case 4: w = sx - x1, ht = sy - y1; break;
    case 5: ht = sy - y1; break;
    case 6: x = sx, w = x2 - sx, ht = sy - y1; break;
    case 7: x = sx, w = x2 - sx; break;
    default: break;
    }
    // Dragged past the opposite edge: the rectangle flips over rather than turning negative.
    NRECT out(VectorTrunc(x), VectorTrunc(y), VectorTrunc(w), VectorTrunc(ht));
    NRECT::Adjust(out.x, out.y, out.width, out.height);
    return out;
}

// One step of the pick stretch of saved points towards b, vertex d dragged.
void Stretch(CVazavVector& object, const std::vector<CVector2<double>>& saved, int d, const CVector2<double>& b)
{
    const int n = int(saved.size());
    const CVector2<double>& a = saved[d];
    if (d == 0 || d == n - 1) {
        // An end turns and stretches the object about the other end, along the
        // pivot-to-end axis only.
        const CVector2<double>& p = saved[d == 0 ? n - 1 : 0];
        const double r0 = std::hypot(a.x - p.x, a.y - p.y), r1 = std::hypot(b.x - p.x, b.y - p.y);
        const double a0 = Atan3(a.y - p.y, a.x - p.x), a1 = Atan3(b.y - p.y, b.x - p.x);
        const double s = r0 != 0.0 ? r1 / r0 : 0.0;
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        for (int i = 0; i < n; ++i) {
            const double qx = saved[i].x - p.x, qy = saved[i].y - p.y;
            const double u = (c0 * qx + s0 * qy) * s, v = -s0 * qx + c0 * qy;
            SetPoint(object, i, p.x + c1 * u - s1 * v, p.y + s1 * u + c1 * v);
        }
        return;
    }
    // An inner vertex pulls its neighbours along, less the farther they are; the ends stay.
    const double dx = b.x - a.x, dy = b.y - a.y;
    for (int i = 1; i < n - 1; ++i) {
        double w = 1.0;
        if (i < d) w = std::sin(double(i) / d * kHalfPi);
        else if (i > d) w = std::sin((1.0 - double(i - d) / (n - d)) * kHalfPi);
        SetPoint(object, i, saved[i].x + w * dx, saved[i].y + w * dy);
    }
}

// The vertex edit on the active layer's current object drawn, its thumbnails and
// the layer's rendering rebuilt and the document marked edited. False without one.
bool CommitVectorEdit(CVazavEvent& ev)
{
    CVazavLayer* layer = ActiveVectorLayer(ev);
    CVazavLayerVector::TObjectList* list = layer ? &layer->Vector().List() : nullptr;
    CVazavVector* object = list ? list->item(list->current()) : nullptr;
    if (!object) return false;
    ev.Core()->SetShowFrameMargin(false, -1);
    CVazavAct::VectorEdit(ev, layer, object);
    if (CVazavView* view = ev.View()) view->UpdateView();
    return true;
}

} // namespace

int32_t CVazavEventMouse::PathPress(bool editable)
{
    m_textMove = false;
    PressObjectHover();
    int32_t result = PressTextLayer();
    if (editable) result |= PressVertexEdit();
    return result | PressTextObject();
}

void CVazavEventMouse::PressObjectHover()
{
    // The hover flags are the path tool's; after a switch to another tool they may
    // still be up from its last hover and must not start a move.
    const CVazavTool* tool = m_owner->Tool();
    CAnchorInfo& anchor = m_owner->Anchor();
    if (tool && tool->IsPath() && anchor.objectHover && !IsKeydown(key::Space)) anchor.objectMoving = true;
}

int32_t CVazavEventMouse::PressTextLayer()
{
    int index = -1;
    if (!m_owner->CanEditTextLayer(index)) return 0;
    CVazavEngine* core = m_owner->Core();
    const CVazavControl* control = m_owner->Control();
    core->SetMoveShift(IsKeydown(key::Shift) || (control && control->pointer.asIfShift));
    m_owner->Anchor().objectMoving = true;
    core->SetActive(index);
    m_textMove = true;
    return update::LAYER | update::OBJECT | update::CHILD;
}

int32_t CVazavEventMouse::PressTextObject()
{
    int layerIndex = -1, objectIndex = -1;
    if (!m_owner->CanEditTextVector(layerIndex, objectIndex, true)) return 0;
    if (CVazavLayer* layer = ActiveVectorLayer(*m_owner)) layer->Vector().List().select_only(objectIndex);
    m_owner->Anchor().objectMoving = true;
    return update::OBJECT_R | update::CHILD | update::LAYER_R;
}

int32_t CVazavEventMouse::PressVertexEdit()
{
    const CVazavTool* tool = m_owner->Tool();
    CVazavView* view = m_owner->View();
    CVazavLayer* layer = ActiveVectorLayer(*m_owner);
    if (!tool || !tool->IsPath() || !view || !layer) return 0;
    CVazavEngine* core = m_owner->Core();
    const int layerIndex = core->ActiveIndex();
    CVazavLayerVector::TObjectList& list = layer->Vector().List();
    CAnchorInfo& anchor = m_owner->Anchor();
    const CVazavKeyState& keys = *m_owner->KeyRules();

    const bool addMode = tool->IsPathAdd() || (keys.OnSelectAdd(tool) && !view->Info()->UseRM());
    if (addMode && anchor.segmentHover) {
        CVazavVector* object = list.item(list.current());
        if (object && anchor.insertIndex != -1 && Insertable(*object, anchor.insertIndex)) {
            Record(*m_owner, object, layerIndex, list.current(), "Anchor (Add)");
            InsertVertex(*object, anchor.insertIndex, anchor.insertPoint);
            // Drawn and marked edited now: no release step finishes an added vertex.
            CVazavAct::VectorEdit(*m_owner, layer, object);
            anchor.undoPushed = true;
        }
        anchor.vertexHover = anchor.segmentHover = false;
        view->UpdateView();
    }

    if (!anchor.vertexHover || anchor.object != list.current()) return 0;
    CVazavVector* object = list.item(anchor.object);
    if (!object) return 0;
    const CVazavVectorProp& prop = object->Prop();
    const int vertex = anchor.vertex;

    // Control asks for removal with every path sub-kind; it must not also start a
    // move of the vertex it removes.
    if (tool->IsPathDelete() || keys.OnSelectSub(tool)) {
        if (!RemovableVertex(*object, vertex)) return 0;
        Record(*m_owner, object, layerIndex, anchor.object, "Remove Vertex");
        RemoveVertex(*object, vertex);
        CVazavAct::VectorEdit(*m_owner, layer, object);
        view->UpdateView();
        anchor.undoPushed = true;
        return 0;
    }

    if (tool->IsPathVertex() && m_owner->SelectKeydown()) {
        anchor.vertexMoving = true;
        const char* name = "Anchor (Move)";
        if (prop.MovableVertexRect()) {
            const NRECT& r = object->Rect();
            anchor.vertexRect[0] = r.x;
            anchor.vertexRect[1] = r.y;
            anchor.vertexRect[2] = double(r.x) + r.width;
            anchor.vertexRect[3] = double(r.y) + r.height;
            name = "Anchor (Rect)";
        }
        if (prop.TypePolygon()) {
            const CVazavVector::TPoints& points = object->Points();
            const int n = int(points.size());
            const auto point = [&](int i) { return CVector2<int>(VectorTrunc(points[i].x), VectorTrunc(points[i].y)); };
            if (vertex >= 0 && vertex < n) {
                anchor.edgeA = point(vertex);
            } else if (vertex >= n && vertex < 2 * n) {
                anchor.edgeA = point(vertex % n);
                anchor.edgeB = point((vertex + 1) % n);
            }
        }
        core->SetShowFrameMargin(true, vertex);
        layer->UpdateVectorBuffer();
        view->AddDirty();
        view->UpdateView();
        Record(*m_owner, object, layerIndex, anchor.object, name);
        anchor.undoPushed = true;
        return 0;
    }

    if (tool->IsPathPick() && (prop.m_type == VectorStroke || prop.m_type == VectorLine)) {
        anchor.pick = true;
        Record(*m_owner, object, layerIndex, anchor.object,
               prop.m_type == VectorStroke ? "Transform (Stroke)" : "Transform (Line)");
        anchor.savedPoints.clear();
        if (prop.m_type == VectorStroke) {
            for (const CVectorStrokePoint& p : object->StrokePoints()) anchor.savedPoints.emplace_back(p.x, p.y);
        } else {
            anchor.savedPoints = object->Points();
        }
        anchor.undoPushed = true;
    }
    return 0;
}

void CVazavEventMouse::PickDrag(bool editable)
{
    CAnchorInfo& anchor = m_owner->Anchor();
    if (!editable || !anchor.pick || !m_owner->NoKeydown()) return;
    CVazavVector* object = AnchorObject(*m_owner);
    const int n = int(anchor.savedPoints.size());
    const int d = anchor.vertex;
    // The object must still be the one whose points were saved.
    if (!object || n < 2 || PointCount(*object) != n || d < 0 || d >= n) return;
    Stretch(*object, anchor.savedPoints, d, DragTarget(*m_owner));
    if (CVazavView* view = m_owner->View()) view->UpdateViewDirty();
}

void CVazavEventMouse::ObjectMoveDrag(double dx, double dy)
{
    const CAnchorInfo& anchor = m_owner->Anchor();
    if (!anchor.objectMoving && !anchor.vertexMoving) return;
    CVazavEngine* core = m_owner->Core();
    CVazavLayer* layer = core ? core->ActiveLayer() : nullptr;
    CVazavView* view = m_owner->View();
    if (!layer || !view) return;
    if (anchor.objectMoving) layer->AddMoving(dx, dy);
    layer->OnUpdateVectorMoving();
    view->AddDirty();
    view->UpdateView();
    m_owner->SetCaptionOffset();
}

void CVazavEventMouse::VectorOp()
{
    const CAnchorInfo& anchor = m_owner->Anchor();
    CVazavVector* object = AnchorObject(*m_owner);
    if (!object) return;
    const CVazavVectorProp& prop = object->Prop();
    const int k = anchor.vertex;
    const double sx = m_snapX, sy = m_snapY;
    int dx = int(m_snapX) - int(m_snapPressX), dy = int(m_snapY) - int(m_snapPressY);
    const bool shift = IsKeydown(key::Shift);
    if (shift) {
        if (std::abs(dx) > std::abs(dy)) dy = 0;
        else dx = 0;
    }
    if (prop.MovableVertexRect()) {
        if (k >= 0 && k < CVazavVector::RectVertexMax()) object->Rect() = RectFromHandle(anchor.vertexRect, k, sx, sy);
    } else if (prop.TypePolygon()) {
        const int n = int(object->Points().size());
        const auto moved = [&](const CVector2<int>& p) { return CVector2<double>(p.x + dx, p.y + dy); };
        if (k >= 0 && k < n) {
            const CVector2<double> to = shift ? moved(anchor.edgeA) : CVector2<double>(sx, sy);
            SetPoint(*object, k, to.x, to.y);
        } else if (k >= n && k < 2 * n) {
            const CVector2<double> a = moved(anchor.edgeA), b = moved(anchor.edgeB);
            SetPoint(*object, k % n, a.x, a.y);
            SetPoint(*object, (k + 1) % n, b.x, b.y);
        }
    } else if (prop.m_type == VectorStroke) {
        if (k >= 0 && k < PointCount(*object)) {
            const CVector2<double> to = DragTarget(*m_owner);
            SetPoint(*object, k, to.x, to.y);
        }
    }
    if (CVazavView* view = m_owner->View()) view->UpdateViewDirty();
}

int32_t CVazavEventMouse::VectorRelease(double x, double y)
{
    CAnchorInfo& anchor = m_owner->Anchor();
    int32_t result = 0;
    if ((anchor.vertexMoving || anchor.pick) && CommitVectorEdit(*m_owner)) {
        result |= update::LAYER | update::OBJECT | update::NAVI;
        CVazavEventAnchor::OnVector(m_owner, int(x), int(y), anchor);
    }
    if (anchor.objectMoving) {
        CVazavEngine* core = m_owner->Core();
        if (CVazavLayer* layer = core ? core->ActiveLayer() : nullptr) {
            const int token = BeginWaitCursor();
            layer->FixMoving();
            result |= EventLayerMove(*m_owner, true);
            EndWaitCursor(token);
        }
        CVazavEventAnchor::OnVector(m_owner, int(x), int(y), anchor);
    }
    return result;
}

void CVazavEventMouse::FinishVectorEdit()
{
    CAnchorInfo& anchor = m_owner->Anchor();
    if (!anchor.vertexMoving && !anchor.pick) return;
    // The change and its undo step stay: finished as a release finishes them, so
    // it is drawn and the layer is saved with it.
    CommitVectorEdit(*m_owner);
    anchor.vertexMoving = anchor.pick = false;
    if (CVazavView* view = m_owner->View()) view->UpdateView();
}

} // namespace zelk
