// The small document the undo property tests of the edit actions start from:
// painted 1-, 8-, 16-, 32- and 64-bit layers, a vector layer with a rectangle and a
// text object, a text and a pen layer; folder F holds the 8- and 16-bit layers and
// the 32-bit layer has a mask. Each test adds what its actions need.
#pragma once

#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/vector_object.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

namespace zelk::test {

inline void BuildEveryKind(NLayerActionDoc& d)
{
    const TLayerType kinds[] = {Layer1Bpp, Layer8Bpp, Layer16Bpp, LayerFolder, Layer32Bpp,
                                Layer64Bpp, LayerVector, LayerText, LayerPen};
    const wchar_t* names[] = {L"a", L"b", L"c", L"F", L"d", L"e", L"v", L"t", L"p"};
    for (int i = 0; i < 9; ++i) {
        CVazavLayer* l = d.Add(kinds[i], names[i], 10 + i);
        if (l->TypeBitmap()) Scribble(*l, 8 + 9 * i, 6 + 5 * i, 50u + unsigned(i));
    }
    d.Into('b', 'F');
    d.Into('c', 'F');
    CVazavLayerMask* mask = d.N('d')->CreateMask(CVazavLayerProp::OpLayer);
    Dots(mask->Img(), 10, 12, TBpp16{30000});
    if (CVazavVector* o = d.e.AddVector(d.N('v'), 0)) o->SetRect(5, 5, 20, 10);
    if (CVazavVector* o = d.e.AddVector(d.N('v'), 1)) o->SetText(L"hi");
}

} // namespace zelk::test
