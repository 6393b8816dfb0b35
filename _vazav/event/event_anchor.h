// The hit tests of the handles on the canvas: vertices and handles of vector objects,
// the handles of the current material, and the handles of floating content being
// moved or transformed. Distances are in client pixels against the settings record's
// anchor size; a handle is hit when strictly nearer than that.
#pragma once

#include "_vazav/event/anchor_info.h"

namespace zelk {

class CVazavEvent;

class CVazavEventAnchor {
public:
    // True when canvas point (ax, ay) lies within the anchor size of client point
    // (x, y); the client distance is stored.
    static bool NearToAnchor(CVazavEvent* context, double x, double y, double ax, double ay, double& distance);
    // The hover test over the active vector layer's objects; fills info. True when a
    // handle was hit, or the pointer is inside the selected topmost object.
    static bool OnVector(CVazavEvent* context, int x, int y, CAnchorInfo& info);
    // The handle of the active layer's current material under client (x, y), or -1.
    static int OnMaterial(CVazavEvent* context, int x, int y);
    // The floating content under client (x, y): -1 none, 0 a handle (index in info),
    // 1 inside (move), 2 outside (rotate). collect: store the rotate-and-zoom frame's
    // eight handle points in the floating content.
    static int OnTransform(CVazavEvent* context, int x, int y, CTransformInfo& info, bool collect);
    static void SetAnchorInfo(CAnchorInfo* info, int layer, int object, int vertex)
    {
        info->layer = layer;
        info->object = object;
        info->vertex = vertex;
    }
};

} // namespace zelk
