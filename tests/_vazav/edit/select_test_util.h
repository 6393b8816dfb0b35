// A document for the selection actions: an edit context without a view, one
// 32-bit layer and one selection slot, with helpers to paint and read the mask.
#pragma once

#include "_vazav/layer/selection.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk::test {

struct NSelectDoc : NLayerActionDoc {
    explicit NSelectDoc(int w = 300, int h = 260) : NLayerActionDoc(w, h)
    {
        Add(Layer32Bpp, L"a", 10);
        e.SetActive(0);
        if (e.SelectNum() == 0) e.AddSelect(w, h);
    }
    CVazavSelect& S() { return *e.CurrentSelect(); }
    CImageTile<CImage8>& M() { return S().Mask(); }
    int At(int x, int y) { return Peek(M(), x, y).v; }
    // Every pixel of r takes v; the kind says what made it.
    void Set(const NRECT& r, uint8_t v, int kind = CVazavSelect::TypeShape)
    {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) Poke(M(), x, y, TBpp8{v});
        S().SetKind(kind);
    }
    // The mask as one value a pixel, row by row.
    std::vector<uint8_t> Values()
    {
        std::vector<uint8_t> v;
        v.reserve(size_t(M().Width()) * size_t(M().Height()));
        for (int y = 0; y < M().Height(); ++y)
            for (int x = 0; x < M().Width(); ++x) v.push_back(uint8_t(At(x, y)));
        return v;
    }
    int Steps() { return h.Count(); }
};

} // namespace zelk::test
