/*
 * Checks how the engine turns layer flags, folders, locks, masks and offsets into lists of layer
 * indices, and into the rectangle a transform works on. Most tests build the five-layer stack of
 * NSelectionDoc, flag layers through Flag and compare the lists the queries return. A flag stays
 * on the layer it was set on, and the queries work out folder contents, locks and visibility when
 * called, so a test may change those between two queries without flagging again. The last test
 * follows a brush update into the layers' pyramids instead.
 */
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelk;
using zelk::test::Argb;
using zelk::test::Argb64;
using zelk::test::AddKind;
using zelk::test::NDoc;
using zelk::test::Poke;

namespace {

using List = std::vector<int>;

// 0, 1 inside folder 2 (id 10); 3 at the root; 4 at the root.
struct NSelectionDoc {
    NDoc doc;
    // Refers into doc, so doc has to stay declared above it.
    CVazavEngine& e = doc.e;
    NSelectionDoc()
    {
        AddKind(e, Layer32Bpp, L"a")->SetParentID(10);
        AddKind(e, Layer8Bpp, L"b")->SetParentID(10);
        CVazavLayer* folder = AddKind(e, LayerFolder, L"F");
        folder->SetID(10);
        AddKind(e, Layer64Bpp, L"c");
        AddKind(e, LayerText, L"t");
        // The folder keeps ID 10, which its contents name as their parent; the rest get 20, 21, 23
        // and 24, clear of it.
        for (int i = 0; i < e.LayerNum(); ++i)
            if (i != 2) e.LayerAt(i)->SetID(20 + i);
    }
    // Flags exactly the listed layers, the last one current.
    void Flag(const List& list)
    {
        // SetActive comes first because it drops the flags of an earlier call; AddSelected then
        // only adds to what is there. In the other order the list would be lost. The list must not
        // be empty, since back() needs an element.
        e.SetActive(list.back());
        e.AddSelected(list);
    }
};

TEST(LayerSelection, FolderFlagSelectsItsContents)
{
    NSelectionDoc d;
    d.Flag({2, 3});
    EXPECT_EQ(d.e.SelectedIndex(), (List{0, 1, 2, 3}));
    EXPECT_EQ(d.e.SelectedIndexCopy(), (List{2, 3}));
    EXPECT_TRUE(d.e.Selected(0));
    EXPECT_FALSE(d.e.Layers().selected(0));
    EXPECT_TRUE(d.e.ParentSelected(1));
    EXPECT_FALSE(d.e.ParentSelected(3));
    EXPECT_FALSE(d.e.Selected(4));
    EXPECT_FALSE(d.e.LayerSelected(-1));
    // The folder has no pixels of its own, so it drops out while its contents stay.
    EXPECT_EQ(d.e.SelectedIndexBitmap(), (List{0, 1, 3}));
    EXPECT_EQ(d.e.TransformIndex(false), (List{0, 1, 2, 3}));
    EXPECT_EQ(d.e.TransformIndex(true), (List{0, 1, 3}));
    EXPECT_EQ(d.e.LayerNumWithoutFolder(), 4);

    // A flagged layer inside a flagged folder is copied once, with the folder.
    d.Flag({0, 2});
    EXPECT_EQ(d.e.SelectedIndexCopy(), (List{2}));
}

TEST(LayerSelection, MaxBppAndConversionTargets)
{
    NSelectionDoc d;
    d.Flag({1, 3});
    // Layer 3 is a Layer64Bpp layer, yet the answer stops at 32.
    EXPECT_EQ(d.e.SelectedMaxBpp(), 32);
    d.Flag({1});
    EXPECT_EQ(d.e.SelectedMaxBpp(), 8);
    d.e.LayerAt(3)->SetVisible(false);
    d.Flag({3});
    EXPECT_EQ(d.e.SelectedMaxBpp(), 0);
    d.e.LayerAt(3)->SetVisible(true);

    d.Flag({0, 3, 4});
    // Layer 0 already has the wanted kind and drops out. The text layer 4 is a target for 32 bits,
    // but not for 8 or 1 below.
    EXPECT_EQ(d.e.SelectedIndexConvert(Layer32Bpp), (List{3, 4}));
    EXPECT_EQ(d.e.SelectedIndexConvert(Layer8Bpp), (List{0, 3}));
    d.e.LayerAt(0)->SetLocked(true);
    EXPECT_EQ(d.e.SelectedIndexConvert(Layer1Bpp), (List{3}));
}

TEST(LayerSelection, FilterTargetsAFolderMaskAlone)
{
    NSelectionDoc d;
    d.Flag({0, 3});
    EXPECT_EQ(d.e.SelectedIndexFilter(), (List{0, 3}));
    CVazavLayer* folder = d.e.LayerAt(2);
    ASSERT_NE(folder->CreateMask(CVazavLayerProp::OpMask), nullptr);
    // The order matters: listed last, the folder becomes current, and then its mask is the only
    // target although 0 and 3 are flagged too.
    d.Flag({0, 3, 2});
    ASSERT_EQ(d.e.ActiveIndex(), 2);
    EXPECT_EQ(d.e.SelectedIndexFilter(), (List{2}));
    // Another current layer: the folder's mask is one filter target among the rest.
    d.Flag({2, 3});
    EXPECT_EQ(d.e.SelectedIndexFilter(), (List{0, 1, 2, 3}));
}

TEST(LayerSelection, AddSelectedSkipsTheCurrentAndBadIndices)
{
    NSelectionDoc d;
    d.e.SetActive(3);
    d.e.AddSelected({3, 99, -1});
    EXPECT_EQ(d.e.Layers().select_list(), (List{3}));
    d.e.AddSelected({1, 4});
    EXPECT_EQ(d.e.Layers().select_list(), (List{1, 3, 4}));
    EXPECT_EQ(d.e.ActiveIndex(), 3);
}

TEST(LayerSelection, TransformRectFromSelectionOrLayers)
{
    NSelectionDoc d;
    CVazavEngine& e = d.e;
    ASSERT_NE(e.AddSelect(e.Width(), e.Height()), nullptr);

    // An empty selection: the selected block at its offset, grown by 1.
    CVazavLayer* layer = e.LayerAt(3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) Poke(layer->Img64(), 2 + x, 3 + y, Argb64(65535, 0, 0, 0));
    layer->SetOffset(10, 20);
    d.Flag({3});
    NRECT r = e.TransformRect(true);
    // The block starts at 2, 3 in the layer, so at 12, 23 on the canvas. One pixel more on each
    // side gives 11, 22 and a size of 12 x 7.
    EXPECT_EQ(r.x, 11);
    EXPECT_EQ(r.y, 22);
    EXPECT_EQ(r.width, 12);
    EXPECT_EQ(r.height, 7);
    r = e.TransformRect(false);
    // With false the corner comes from the layer's offset and not from its pixels: 10 - 1 and 20 -
    // 1.
    EXPECT_EQ(r.x, 9);
    EXPECT_EQ(r.y, 19);

    // A selection wins even where no layer has pixels.
    Poke(e.CurrentSelect()->Mask(), 40, 30, TBpp8{255});
    r = e.TransformRect(true);
    EXPECT_EQ(r.x, 39);
    EXPECT_EQ(r.y, 29);
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 3);
}

TEST(LayerSelection, EraseThroughTargets)
{
    NSelectionDoc d;
    CVazavEngine& e = d.e;
    CVazavSystem system;
    // Declared after system, so it is destroyed first and its pointer stays valid throughout.
    CVazavEngine withSettings(nullptr, nullptr, nullptr, &system);
    // Bound rectangles as a stroke end leaves them.
    for (int i = 0; i < e.LayerNum(); ++i) {
        Poke(e.LayerAt(i)->Img32(), 5, 5, Argb(255, 0, 0, 0));
        Poke(e.LayerAt(i)->Img8(), 5, 5, TBpp8{200});
        Poke(e.LayerAt(i)->Img64(), 5, 5, Argb64(1, 0, 0, 0));
        e.LayerAt(i)->UpdateBoundRect();
    }
    const NRECT stroke(0, 0, 8, 8);
    EXPECT_EQ(e.ThroughBrushIndex(&stroke, false, false), (List{0, 1, 3, 4}));
    d.Flag({2});
    EXPECT_EQ(e.ThroughBrushIndex(&stroke, true, false), (List{0, 1}));

    // Offsets move the stroke into layer coordinates.
    e.LayerAt(3)->SetOffset(200, 0);
    e.LayerAt(2)->SetLocked(true);
    // Layer 3's pixel now lies at x = 205, beyond the stroke, and the lock on folder 2 takes out
    // layers 0 and 1 inside it.
    EXPECT_EQ(e.ThroughBrushIndex(&stroke, false, false), (List{4}));
    e.LayerAt(2)->SetLocked(false);

    // The clipping exclusion applies only when asked to and switched on.
    e.LayerAt(4)->SetClipping(true);
    EXPECT_EQ(e.ThroughBrushIndex(&stroke, false, true), (List{0, 1, 4}));
    system.SetClippingExclusion(true);
    AddKind(withSettings, Layer32Bpp, L"x")->SetClipping(true);
    AddKind(withSettings, Layer32Bpp, L"y");
    for (int i = 0; i < 2; ++i) {
        Poke(withSettings.LayerAt(i)->Img32(), 1, 1, Argb(255, 0, 0, 0));
        withSettings.LayerAt(i)->UpdateBoundRect();
    }
    // Layer 0 clips and is left out; the next call, with the last argument false, brings it back
    // although the setting is still on.
    EXPECT_EQ(withSettings.ThroughBrushIndex(&stroke, false, true), (List{1}));
    EXPECT_EQ(withSettings.ThroughBrushIndex(&stroke, false, false), (List{0, 1}));
}

TEST(LayerSelection, TextPlacementAndPsdMasks)
{
    NSelectionDoc d;
    CVazavEngine& e = d.e;
    EXPECT_TRUE(e.CanAddText(3));
    e.LayerAt(2)->SetLocked(true);
    EXPECT_FALSE(e.CanAddText(0));
    EXPECT_FALSE(e.CanAddText(2));
    EXPECT_TRUE(e.CanAddText(3));
    EXPECT_FALSE(e.CanAddText(9));

    // Starts at a value no call below returns, so the 0 must have been written even though no mask
    // is found.
    int type = 7;
    EXPECT_EQ(e.GetPsdLayerMask(e.LayerAt(4), &type), nullptr);
    EXPECT_EQ(type, 0);
    // Layer 1 is an 8-bit masking layer above layer 0.
    e.LayerAt(1)->SetMasking(true);
    e.LayerAt(1)->SetMaskingType(1);
    EXPECT_EQ(e.GetPsdLayerMask(e.LayerAt(0), &type), e.LayerAt(1));
    EXPECT_EQ(type, 1);
    e.LayerAt(1)->SetMaskingType(0);
    EXPECT_EQ(e.GetPsdLayerMask(e.LayerAt(0), &type), e.LayerAt(1));
    EXPECT_EQ(type, 0);
    // A masking layer that is not 8-bit is no PSD mask.
    e.LayerAt(3)->SetMasking(true);
    EXPECT_EQ(e.GetPsdLayerMask(e.LayerAt(2), &type), nullptr);
}

TEST(LayerSelection, BrushUpdateReachesLayersUnderTheRect)
{
    NDoc doc;
    CVazavEngine& e = doc.e;
    CVazavLayer* a = AddKind(e, Layer32Bpp, L"a");
    CVazavLayer* b = AddKind(e, Layer32Bpp, L"b");
    Poke(a->Img32(), 1, 1, Argb(255, 0x10, 0x20, 0x30));
    Poke(b->Img32(), 1, 1, Argb(255, 0x10, 0x20, 0x30));
    a->UpdateBoundRect();
    b->UpdateBoundRect();
    b->SetOffset(500, 0);
    const NRECT r(0, 0, 4, 4);
    e.OnUpdateBrush(&r);
    // The half-size level of a's pyramid now holds the pixel; b's stays empty.
    EXPECT_NE(zelk::test::Peek(*a->Mipmap32().Level(1), 0, 0).a, 0);
    EXPECT_EQ(zelk::test::Peek(*b->Mipmap32().Level(1), 0, 0).a, 0);
}

} // namespace
