/*
 * Picks vector objects in up to three steps: those with an anchor inside the rectangle, then the
 * one under its (x, y) corner, then the one with the nearest anchor. The first step also notes
 * that nearest anchor, so the last needs no second walk. Both walks run from the highest index
 * down, and the edit lock is held from before the list is read until the return.
 */
#include "_vazav/edit/edit_path_pick.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/vector_geometry.h"
#include "_vazav/layer/vector_object_cache.h"
#include "zelk/core/geometry.h"

#include <cmath>

namespace zelk {

namespace {

using TList = CVazavLayerVector::TObjectList;

bool AnySelected(const TList& list)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.selected(i)) return true;
    return false;
}

// Whether a click at (x, y) lands on the object; strokes, lines and page templates
// are never hit by a point.
bool ContainsPoint(const CVazavVector& o, int x, int y)
{
    switch (o.Prop().m_type) {
    case VectorRect:
    case VectorEllipse:
    case VectorFrameRect:
    case Vector3D: return o.Rect().Inside(x, y);
    case VectorImage:
    case VectorText: return o.RectVertexRect().Inside(x, y);
    case VectorPoly:
    case VectorFrame: return InsideOutside(o.Points(), x, y) == 1;
    default: return false;
    }
}

// The object's anchors as they are now at scale 1: the shared cache may be stale
// or, for a hidden object, empty, and hidden objects are picked too.
std::vector<CVector2<double>> Anchors(const CVazavVector& o)
{
    CVazavVectorCache cache;
    o.GetVectorCache(cache);
    return VectorAnchors(cache.Handles());
}

void Choose(TList& list, int i)
{
    list.set_selected(i, true);
    list.set_current(i);
    list.select_adjust();
}

} // namespace

bool EventPathRect(CVazavEditContext& event, int x, int y, int w, int h, int mode)
{
    CVazavAct::EndLiquify(event);
    NEditLock lock(event);
    CVazavEngine* e = event.Core();
    if (!lock || !e) return false;
    NRECT::Adjust(x, y, w, h);
    const NRECT r(x, y, w, h);
    CVazavLayer* layer = e->ActiveLayer();
    if (!layer || !layer->IsVector()) return false;
    TList& list = layer->Vector().List();
    if (list.count() == 0) return false;
    if (mode == PathPickReplace) {
        // Tested before the flags are cleared, so that a refused pick keeps the old selection.
        if (!layer->Vector().HasVisibleObject()) return false;
        for (int i = 0; i < list.count(); ++i) list.set_selected(i, false);
    }

    const double cx = x + w / 2.0, cy = y + h / 2.0;
    double nearest = 999999.0;
    // The strict comparison below keeps the higher object on a tie; index 0 stands when no anchor
    // is nearer than the start value.
    int candidate = 0;
    for (int i = list.count() - 1; i >= 0; --i) {
        const CVazavVector* o = list.item(i);
        if (!o) continue;
        for (const CVector2<double>& a : Anchors(*o)) {
            const double d = std::hypot(a.x - cx, a.y - cy);
            if (d < nearest) {
                nearest = d;
                candidate = i;
            }
            // The first anchor inside settles the object, and the break keeps a second one from
            // toggling it back. Coordinates are cut towards zero, so 12.9 is tested as 12.
            if (!r.Inside(int(std::trunc(a.x)), int(std::trunc(a.y)))) continue;
            const bool on = mode == PathPickToggle ? !list.selected(i) : true;
            list.set_selected(i, on);
            if (on) list.set_current(i);
            list.select_adjust();
            break;
        }
    }
    // Add mode goes on to the corner test even after an anchor hit: objects selected beforehand
    // would make AnySelected true and end a plain click here.
    if (mode != PathPickAdd && AnySelected(list)) return true;

    for (int i = list.count() - 1; i >= 0; --i) {
        const CVazavVector* o = list.item(i);
        if (o && ContainsPoint(*o, x, y)) {
            Choose(list, i);
            break;
        }
    }
    if (!AnySelected(list)) list.select_only(candidate);
    return true;
}

} // namespace zelk
