// What the pointer is over or dragging among the handles of vector objects, materials
// and floating content. The edit context holds one anchor state and one transform
// state; the hit tests (event_anchor.h) fill them on hover and press, the pointer
// dispatcher sets the moving flags on press and ends both operations on every release.
#pragma once

#include "zelk/core/geometry.h"

#include <vector>

namespace zelk {

class CAnchorInfo {
public:
    // The layer of the hit vector object and, when a handle was hit, the vector list's
    // current object index; -1 none.
    int layer = -1;
    int object = -1;
    // The handle or vertex of the hit object.
    int vertex = -1;
    // The handle of the current material under the pointer; -1 none.
    int materialAnchor = -1;
    // An object's points copied at the press of a pick.
    std::vector<CVector2<double>> savedPoints;
    bool vertexHover = false;
    // On the current object's outline, where a vertex can be inserted.
    bool segmentHover = false;
    // Over a movable object: an image or text corner, or inside the selected topmost object.
    bool objectHover = false;
    // The hit vertex is an edge midpoint of a frame.
    bool fourthHover = false;
    bool vertexMoving = false;
    bool pick = false;
    bool objectMoving = false;
    bool materialAnchorMoving = false;
    // The current press has already recorded its undo step.
    bool undoPushed = false;
    // The segment after which a new vertex would go; -1 none.
    int insertIndex = -1;
    CVector2<double> insertPoint{0.0, 0.0};
    // The drags' own: the object's rectangle at the press (x1, y1, x2, y2) and the end
    // points of the polygon vertex or edge being dragged.
    double vertexRect[4] = {0, 0, 0, 0};
    CVector2<int> edgeA{0, 0}, edgeB{0, 0};

    bool Operating() const { return vertexMoving || pick || objectMoving; }
    void EndOperation()
    {
        vertexHover = segmentHover = objectHover = fourthHover = false;
        vertexMoving = pick = objectMoving = false;
        materialAnchorMoving = false;
        undoPushed = false;
        insertIndex = -1;
        insertPoint = CVector2<double>(0.0, 0.0);
    }

    // Material handles 0 .. 7 clockwise from the top left: 3 and 7 move only
    // horizontally, 1 and 5 only vertically, the even ones are corners.
    static bool MaterialAnchorX(int index) { return index == 3 || index == 7; }
    static bool MaterialAnchorY(int index) { return index == 1 || index == 5; }
    static bool MaterialAnchorXY(int index) { return unsigned(index) <= 6u && index % 2 == 0; }
    bool MaterialAnchorX() const { return materialAnchorMoving && MaterialAnchorX(materialAnchor); }
    bool MaterialAnchorY() const { return materialAnchorMoving && MaterialAnchorY(materialAnchor); }
    bool MaterialAnchorXY() const { return materialAnchorMoving && MaterialAnchorXY(materialAnchor); }
};

class CTransformInfo {
public:
    // The handle under the pointer or being dragged; -1 none.
    int handle = -1;
    // Client pointer position at the last handle hit of a rotate-and-zoom transform.
    int hitX = 0, hitY = 0;
    bool handleMoving = false;
    bool move = false;
    bool rotate = false;
    // The result of the last hit test, for the canvas cursor.
    int lastResult = -1;

    bool Operating() const { return handleMoving || move || rotate; }
    void EndOperation()
    {
        handle = -1;
        handleMoving = move = rotate = false;
    }

    // On the handles of a rotate-and-zoom frame (0 top left, clockwise to 7 left).
    bool AnchorIndexX() const { return handle == 3 || handle == 7; }
    bool AnchorIndexY() const { return handle == 1 || handle == 5; }
    bool AnchorIndexSlant() const { return handle != -1 && !AnchorIndexX() && !AnchorIndexY(); }
};

} // namespace zelk
