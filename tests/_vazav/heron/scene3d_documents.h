// Documents holding one 3D scene, made as the editor makes them, for the tests that save
// and reopen them.
#pragma once

#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/vector_object.h"
#include "zelk/scene3d/objects3d_list.h"
#include "zelk/scene3d/scene3d.h"

namespace zelk::test {

// The name of the layer that holds the scene.
inline const wchar_t* SceneLayerName() { return L"scene layer"; }

// The side of box i of n: from 100 to 900 units, the camera 600 units from their centre.
inline double BoxSize(int i, int n) { return 100.0 + 800.0 * i / n; }

// A vector layer over the canvas's first layer with one 3D object of side x side: boxes
// nested round one centre, each a little larger than the last, each face divided
// divisions times, all casting shadows; every box covers the picture, so the work grows
// with each. False when the document could not take it.
inline bool AddBoxScene(HeronCanvas& c, int side, int boxes, int divisions)
{
    CVazavEngine& e = *c.Core();
    int index = -1;
    CVazavLayer* layer = e.AddLayerVector(&index, false);
    if (!layer) return false;
    layer->SetName(SceneLayerName());
    CVazavVector* v = e.AddVector(layer, 0);
    if (!v) return false;
    v->Set3D(L"boxes");
    if (!v->Objects3D()) return false;
    v->Rect() = NRECT(0, 0, side, side);
    v->Scene3D().shadowing = true;
    CObjects3DList* list = v->Objects3D();
    for (int i = 0; i < boxes; ++i) {
        CObject3D* box = list->Add();
        if (!box) return false;
        const double size = BoxSize(i, boxes);
        box->SetBox(size, size, size);
        box->divlong = box->divshort = divisions;
    }
    list->counters[Primitive3DBox - 1] = boxes;
    return true;
}

// The one 3D object of the document's second layer; null when there is none.
inline CVazavVector* SceneObject(HeronCanvas& c)
{
    CVazavEngine& e = *c.Core();
    if (e.LayerNum() != 2 || !e.LayerAt(1)->IsVector()) return nullptr;
    CVazavLayer* layer = e.LayerAt(1);
    if (layer->Vector().List().count() != 1) return nullptr;
    CVazavVector* v = layer->Vector().List().item(0);
    return v && v->Objects3D() ? v : nullptr;
}

} // namespace zelk::test
