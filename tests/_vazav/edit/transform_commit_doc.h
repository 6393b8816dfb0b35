// A document with its history and floating content behind an edit context, for the
// tests of the transform commit: layers of any kind painted with a pattern, the
// selection, and the layers' states to compare.
#pragma once

#include "_vazav/document/floating_content.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/edit/transform_test_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <string>

namespace zelk::test {

class NTransformDoc : public NLayerActionDoc {
public:
    explicit NTransformDoc(int w = 200, int h = 160) : NLayerActionDoc(w, h)
    {
        if (e.SelectNum() == 0) e.AddSelect(w, h);
    }
    CVazavViewFloating* Floating() const override { return const_cast<CVazavViewFloating*>(&floating); }

    CImageTile<CImage8>& Selection() { return e.CurrentSelect()->Mask(); }
    void SelectArea(const NRECT& r, uint8_t v) { Fill(Selection(), r, TBpp8{v}); }

    template <class T>
    static void Fill(CImageTile<T>& img, const NRECT& r, typename CImageTile<T>::PixelType v)
    {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) Poke(img, x, y, v);
    }
    // The rectangle of the layer's own image painted with the pattern of seed.
    static void PaintPattern(CVazavLayer& l, const NRECT& r, int seed)
    {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) switch (l.Type()) {
                case Layer1Bpp: Poke(l.Img1(), x, y, Opaque<TBpp1>(seed, x, y)); break;
                case Layer8Bpp: Poke(l.Img8(), x, y, Opaque<TBpp8>(seed, x, y)); break;
                case Layer16Bpp: Poke(l.Img16(), x, y, Opaque<TBpp16>(seed, x, y)); break;
                case Layer32Bpp: Poke(l.Img32(), x, y, Opaque<TBpp32>(seed, x, y)); break;
                case Layer64Bpp: Poke(l.Img64(), x, y, Opaque<TBpp64>(seed, x, y)); break;
                default: break;
                }
    }
    // The named layer's pixel at canvas (x, y), as a number.
    uint64_t Pixel(char name, int x, int y) const
    {
        const CVazavLayer* l = N(name);
        x -= l->OfsX();
        y -= l->OfsY();
        switch (l->Type()) {
        case Layer1Bpp: return Raw(At(l->Img1(), x, y));
        case Layer8Bpp: return Raw(At(l->Img8(), x, y));
        case Layer16Bpp: return Raw(At(l->Img16(), x, y));
        case Layer64Bpp: return Raw(At(l->Img64(), x, y));
        default: return Raw(At(l->Img32(), x, y));
        }
    }
    std::string State(char name) const { return LayerState(*N(name)); }
    std::string Doc() const { return DocState(e); }

    CVazavViewFloating floating{&e};
};

} // namespace zelk::test
