// The object list of a vector layer: up to 1024 owned objects in drawing order
// (index 0 drawn first), the selection among them, the serial counter for the
// names of new objects, and the drawing of every visible object into the layer's
// 32-bit tiled image in 128-row strips on the shared thread pool.
#pragma once

#include "_vazav/layer/layer_type.h"
#include "_vazav/layer/vector_object.h"
#include "zelk/core/class_array.h"
#include "zelk/core/runner.h"

#include <climits>
#include <vector>

namespace zelk {

class CVazavLayerVector {
public:
    static constexpr int OBJECT_MAX = 1024;
    using TObjectList = class_array_sel<CVazavVector, OBJECT_MAX>;
    // Rows of one strip: one row of target tiles.
    static constexpr int STRIP_ROWS = CImageTile<CImage32>::TILE;

    CVazavLayerVector() = default;
    CVazavLayerVector(const CVazavLayerVector&) = delete;
    CVazavLayerVector& operator=(const CVazavLayerVector&) = delete;

    TObjectList& List() { return m_list; }
    const TObjectList& List() const { return m_list; }

    // The list holds OBJECT_MAX objects: nothing more can be added to it.
    bool Full() const { return m_list.count() >= OBJECT_MAX; }

    int Count() const { return m_count; }
    // The counter read from a document; negative values become 0.
    void SetCount(int n) { m_count = n < 0 ? 0 : n; }
    // The next serial number; it stays at the int maximum once it gets there.
    int IncCount()
    {
        if (m_count < INT_MAX) ++m_count;
        return m_count;
    }

    bool HasVisibleObject() const;
    bool HasTextObject() const;
    // The first object holding a 3D scene; -1 for none.
    int SceneIndex() const;
    // Where a new object goes: above the topmost selected one when several are
    // selected, else above the current one (0 for an empty list).
    int AddIndex() const;
    // Exactly the listed objects selected; indexes outside the list are ignored and
    // with none left the current object is selected.
    void Select(const std::vector<int>& indexes);
    // Whether every selected object is of one kind, the first one's going to kind
    // (left alone when nothing is selected).
    bool SelectedType(TVectorType* kind) const;
    // The mean region centre of the selected (or listed) rotatable objects and
    // their number; (0, 0) and 0 with none.
    int Center(double* x, double* y) const;
    int Center(const std::vector<int>& indexes, double* x, double* y) const;
    // Deletes the selected objects, or the listed ones that are in the list.
    void Delete();
    void Delete(const std::vector<CVazavVector*>& objects);

    // Draws every visible object into target, which the caller has emptied. w x h is
    // the canvas size the objects refer to; a smaller target gets a scaled drawing.
    // Selected objects are drawn moved by (moveX, moveY) canvas pixels. The list
    // and its objects must not change meanwhile.
    void RenderObjects(int w, int h, CImageTile<CImage32>* target, TLayerAA aa, int moveX,
                       int moveY);
    void RenderObjects(int w, int h, CImageTile<CImage32>* target, TLayerAA aa)
    {
        RenderObjects(w, h, target, aa, 0, 0);
    }
    // The same, object by object over the whole target on the calling thread, and
    // never with the frame-gap display.
    void RenderObjectsOld(int w, int h, CImageTile<CImage32>* target, TLayerAA aa, int moveX,
                          int moveY);

    // The top-most visible object that draws a pixel of non-zero alpha at canvas
    // point (x, y) of a w x h canvas, at scale 1; -1 for none or x outside.
    int ObjectAt(int w, int h, int x, int y);

private:
    // Render settings of object i for a drawing at (sx, sy); false when hidden.
    bool Settings(int i, double sx, double sy, TLayerAA aa, int moveX, int moveY,
                  CRenderVectorInfo* out) const;
    int IndexOf(const CVazavVector* object) const;

    TObjectList m_list;
    int m_count = 0;
};

// The strips of one RenderObjects run.
class CRenderObjectsTread {
public:
    // A visible object with the settings its shape cache was built with.
    struct Entry {
        const CVazavVector* object = nullptr;
        CRenderVectorInfo settings;
    };
    struct Param {
        CImageTile<CImage32>* target = nullptr;
        const CVazavLayerVector* layer = nullptr;
        // 0, -128, -256 ...: the strip's first target row is -offset.
        int offset = 0;
        // The run's objects in drawing order, shared read-only by every strip.
        const std::vector<Entry>* entries = nullptr;
    };
    using ParamOnce = TParallelOnceParam<Param>;

    // Draws one strip into a scratch image of its own and ORs it into the target.
    static void Execute(Param* param, int thread);
    static void Func(void* param);
    static void FuncOnce(void* param);
};

} // namespace zelk
