// The scene a new 3D layer starts with: the stage, then one box standing on it.
#include "_vazav/edit/edit_layer_add.h"

#include "zelk/scene3d/objects3d_list.h"

namespace zelk {

void AddStarterScene3D(CObjects3DList& list)
{
    if (CObject3D* stage = list.Add()) {
        stage->name = L"Stage";
        stage->colour = CObject3D::ColorStage();
        stage->plane.stage = true;
        stage->SetPlaneXZ(364, 273, 1, 1);
        // The stage's grid: four cells along its long side, three along the short.
        stage->divlong = 4;
        stage->divshort = 3;
        stage->SetBottom(0);
    }
    if (CObject3D* box = list.Add()) {
        box->name = L"Box1";
        box->colour = CObject3D::ColorDefault();
        box->SetBox(100, 100, 100);
        box->SetBottom(0);
        // The name counts as the first box, so the editor's next one is not a second Box1.
        int& boxes = list.counters[Primitive3DBox - 1];
        if (boxes < 1) boxes = 1;
    }
}

} // namespace zelk
