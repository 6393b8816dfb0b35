// The cached geometry of vector objects (outlines, handles, frame shapes) that hit
// tests and overlays read between renders. An edit that changes objects refreshes
// it here, so a pick right after the edit sees the objects where they now are.
#pragma once

namespace zelk {

class CVazavEngine;

// Rebuilds the caches of the vector layer at index, or of every layer for -1. A
// hidden layer's objects, and hidden objects, are left with empty caches. Objects
// being dragged (the layer's selected objects, or every object when several layers
// are selected or the current folder holds the layer) are cached at the layer's
// move offset.
void UpdateVectorCaches(CVazavEngine& e, int index);

} // namespace zelk
