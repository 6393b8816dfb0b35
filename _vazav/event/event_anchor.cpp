// The hit tests of the handles of vector objects.
#include "_vazav/event/event_anchor.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "zelk/core/geometry.h"

#include <cmath>

namespace zelk {

namespace {

// Farther than any handle can be.
constexpr double kFar = 99999999.0;

bool ContentBox(const CVazavVectorProp& prop)
{
    return prop.m_type == VectorImage || prop.m_type == VectorText;
}

int SelectedCount(const CVazavLayerVector::TObjectList& list)
{
    int n = 0;
    for (int i = 0; i < list.count(); ++i) n += list.selected(i);
    return n;
}

// The nearest point of the object's outline to client (x, y), in client pixels:
// the segment it lies on (-1 none), its distance and the point in canvas pixels.
int NearestSegment(const CVazavView& view, const CVazavVector& object, int x, int y, double& distance,
                   CVector2<double>& at)
{
    // Kept between hovers: once grown, a hover allocates nothing.
    thread_local CPoints client;
    client.clear();
    const auto push = [&](double ix, double iy) {
        CVector2<double> c(0.0, 0.0);
        view.ImageToClient(ix, iy, c.x, c.y);
        client.push_back(c);
    };
    if (object.Prop().m_type == VectorStroke) {
        for (const CVectorStrokePoint& p : object.StrokePoints()) push(p.x, p.y);
    } else {
        for (const CVector2<double>& p : object.Points()) push(p.x, p.y);
    }
    const TVectorType t = object.Prop().m_type;
    const bool closed = t == VectorFrame || t == VectorPoly;
    int segment = -1;
    double fx = 0, fy = 0;
    distance = NearestPos(client, closed, x, y, &segment, &fx, &fy);
    if (segment != -1) view.ClientToImage(fx, fy, at.x, at.y);
    return segment;
}

// Whether canvas point (ix, iy) lies inside the object, for the kinds that have an
// inside; rectangles are tested at the truncated point.
bool Contains(const CVazavVector& object, double ix, double iy)
{
    const CVazavVectorProp& prop = object.Prop();
    const int px = int(ix), py = int(iy);
    if (prop.MovableVertexRect()) return object.Rect().Inside(px, py);
    if (ContentBox(prop)) return object.RectVertexRect().Inside(px, py);
    if (prop.m_type == VectorFrame || prop.m_type == VectorPoly) return InsideOutside(object.Points(), ix, iy) == 1;
    return false;
}

} // namespace

bool CVazavEventAnchor::NearToAnchor(CVazavEvent* context, double x, double y, double ax, double ay,
                                     double& distance)
{
    distance = 0;
    const CVazavView* view = context ? context->View() : nullptr;
    if (!view) return false;
    double cx = 0, cy = 0;
    view->ImageToClient(ax, ay, cx, cy);
    const double d2 = (cx - x) * (cx - x) + (cy - y) * (cy - y);
    distance = d2 > 0 ? std::sqrt(d2) : 0.0;
    return distance < context->System().AnchorSize();
}

bool CVazavEventAnchor::OnVector(CVazavEvent* context, int x, int y, CAnchorInfo& info)
{
    info.vertexHover = info.segmentHover = info.objectHover = info.fourthHover = false;
    info.layer = info.object = -1;
    CVazavEngine* core = context ? context->Core() : nullptr;
    const CVazavView* view = context ? context->View() : nullptr;
    const CVazavLayer* layer = core ? core->ActiveLayer() : nullptr;
    if (!view || !layer || !layer->IsVector()) return false;
    const int layerIndex = core->ActiveIndex();
    const CVazavLayerVector::TObjectList& list = layer->Vector().List();
    // A hit records the current object, which the press edits, whichever selected
    // object the handle belongs to.
    const int current = list.current();
    const double reach = context->System().AnchorSize();
    double best = kFar;
    bool hit = false;
    const auto take = [&](double ax, double ay, int vertex, bool& flag) {
        double d = 0;
        if (!NearToAnchor(context, x, y, ax, ay, d) || !(d < best)) return false;
        SetAnchorInfo(&info, layerIndex, current, vertex);
        flag = true;
        best = d;
        hit = true;
        return true;
    };

    for (int i = list.count() - 1; i >= 0; --i) {
        const CVazavVector* object = list[i];
        if (!object || !object->Visible() || !list.selected(i)) continue;
        const CVazavVectorProp& prop = object->Prop();
        if (prop.MovableVertexRect() || ContentBox(prop)) {
            bool& flag = ContentBox(prop) ? info.objectHover : info.vertexHover;
            for (int k = 0; k < CVazavVector::RectVertexMax(); ++k) {
                const CVector2<double> p = object->RectVertex(k);
                take(p.x, p.y, k, flag);
            }
        } else if (prop.TypePolygon()) {
            const CPoints& points = object->Points();
            const int n = int(points.size());
            for (int k = 0; k < n; ++k) take(points[k].x, points[k].y, k, info.vertexHover);
            if (prop.m_type == VectorFrame) {
                for (int k = 0; k < n; ++k) {
                    const CVector2<double>& a = points[k];
                    const CVector2<double>& b = points[(k + 1) % n];
                    if (take((a.x + b.x) / 2, (a.y + b.y) / 2, n + k, info.vertexHover)) info.fourthHover = true;
                }
            }
        } else if (prop.m_type == VectorStroke) {
            const CVazavVector::TStrokePoints& points = object->StrokePoints();
            for (int k = 0; k < int(points.size()); ++k) take(points[k].x, points[k].y, k, info.vertexHover);
        }
        if (i == current && prop.TypeVertex()) {
            double d = 0;
            CVector2<double> at(0.0, 0.0);
            const int segment = NearestSegment(*view, *object, x, y, d, at);
            if (segment != -1 && d < reach) {
                info.segmentHover = true;
                info.insertIndex = segment;
                info.insertPoint = at;
            }
        }
    }

    if (!info.vertexHover) {
        double ix = 0, iy = 0;
        view->ClientToImage(x, y, ix, iy);
        // Only the topmost object under the pointer counts: one that is not selected
        // hides the selected ones below it.
        for (int i = list.count() - 1; i >= 0; --i) {
            const CVazavVector* object = list[i];
            if (!object || !object->Visible() || !Contains(*object, ix, iy)) continue;
            if (!list.selected(i)) break;
            info.objectHover = true;
            return true;
        }
    }
    if (info.vertexHover) info.segmentHover = false;
    // With several objects selected a handle drags the whole selection.
    if (info.vertexHover && SelectedCount(list) > 1) {
        info.vertexHover = false;
        info.objectHover = true;
    }
    return hit;
}

} // namespace zelk
