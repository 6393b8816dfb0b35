// A canvas with an undo history for the edit actions: one layer of a chosen kind,
// current and selected, a selection slot, and helpers to paint the selection and a
// fill mask (canvas coordinates) and to read pixels.
#pragma once

#include "_vazav/document/engine_merged.h"
#include "_vazav/edit/vazav_act.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/event/stroke_fixture.h"

#include <string>

namespace zelk::test {

struct NEditCanvas : NStrokeCanvas {
    static constexpr int W = 300, H = 260;

    explicit NEditCanvas(TLayerType kind, int w = W, int h = H) : NStrokeCanvas(kind, w, h)
    {
        if (doc.SelectNum() == 0) doc.AddSelect(w, h);
        doc.Merged()->DirtyRect().SetNull();
    }

    CImageTile<CImage8>& Selection() { return doc.CurrentSelect()->Mask(); }
    // Every pixel of r in image takes v.
    template <class T>
    static void Paint(CImageTile<T>& image, const NRECT& r, typename CImageTile<T>::PixelType v)
    {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) Poke(image, x, y, v);
    }
    void Select(const NRECT& r, uint8_t v) { Paint(Selection(), r, TBpp8{v}); }
    // A canvas-sized fill mask covering r with coverage v.
    static void FillMask(CImageTile<CImage8>& m, const NRECT& r, uint8_t v)
    {
        m.Resize(W, H);
        Paint(m, r, TBpp8{v});
    }
    std::string LastName()
    {
        const CUndoData* step = undo.NextUndo();
        return step ? step->m_name : std::string();
    }
};

} // namespace zelk::test
