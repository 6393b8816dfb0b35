// The material actions on a raster layer: adding images and panel frames in the
// colour the layer's depth allows, deleting, moving, resetting and merging into the
// pixels of every raster depth, each one step; and what they refuse.
#include "_vazav/edit/edit_material.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelk {
namespace {

using test::NLayerActionDoc;
using test::Peek;
using test::Poke;

// Each test builds a 256 x 192 document with one layer of a chosen kind, runs a material action on
// it, and compares the layer's overlay list or pixels with the recorded history. Frame() appends
// straight to the overlay and records no step, so a test can set up materials and still expect
// CanUndo() to be false after a refused action. The actions take the document and no layer, which
// is why the constructor makes the new layer current.
struct NMaterialDoc : NLayerActionDoc {
    explicit NMaterialDoc(TLayerType kind = Layer32Bpp) : NLayerActionDoc(256, 192)
    {
        layer = Add(kind, L"a", 10);
        e.SetActive(0);
    }
    CVazavLayerOverlay::TMaterialList& List() { return layer->Overlay().Materials(); }
    // A frame from (x, y) to (x + 10, y + 10) appended directly.
    void Frame(int x, int y)
    {
        CVazavLayerOverlayProp p;
        p.SetFrameRect(x, y, x + 10, y + 10, 1);
        layer->Overlay().AddFrame(p, true, false);
    }
    // Frames are told apart by their left edge, so tests give them distinct x values. The list
    // must have a current item, because the result of item() is dereferenced unchecked.
    int CurrentX() { return int(List().item(List().current())->Prop().m_x1); }
    CVazavLayer* layer = nullptr;
};

CImage32 Image(uint32_t argb)
{
    CImage32 img(4, 3);
    // The bounds repeat the 4 x 3 size given to the constructor; change them together.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) img.PixelSetNC(x, y, MakeBpp32(argb));
    return img;
}

TEST(MaterialAdd, ImageIsCentredAndRecorded)
{
    NMaterialDoc d;
    CImage32 img = Image(0xFFFF0000u);
    ASSERT_TRUE(EventAddMaterial(d, &img, 50, 40));
    ASSERT_EQ(d.List().count(), 1);
    // The point given is the centre of the image, not its corner: 50 stays 50 although the image
    // is 4 pixels wide.
    EXPECT_DOUBLE_EQ(d.List().item(0)->Prop().m_cx, 50.0);
    EXPECT_DOUBLE_EQ(d.List().item(0)->Prop().m_cy, 40.0);
    // The action gets the caller's own image by pointer and may recolour it, as the grey layers
    // below do; a 32-bit layer must leave it red.
    EXPECT_EQ(img.PixelGet(0, 0).argb, 0xFFFF0000u);
    EXPECT_EQ(d.LastStep(), "Add Material");
    EXPECT_EQ(d.LastKind(), UndoMatAdd);
    EXPECT_TRUE(d.e.IsEdit());
    d.UndoOne();
    EXPECT_EQ(d.List().count(), 0);
    d.RedoOne();
    EXPECT_EQ(d.List().count(), 1);
}

TEST(MaterialAdd, GreyLayersTurnTheImageGrey)
{
    for (TLayerType kind : {Layer8Bpp, Layer1Bpp}) {
        NMaterialDoc d(kind);
        CImage32 img = Image(0xFFFF0000u);
        ASSERT_TRUE(EventAddMaterial(d, &img, 5, 5));
        // The conversion happens in the caller's image, so the test reads img and not the list.
        // Pure red gives 76.245, so 76 and 77 both pass.
        const TBpp32 p = img.PixelGet(1, 1);
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
        // Rec. 601 luminance of pure red.
        EXPECT_NEAR(p.r, 0.299 * 255, 1.0);
    }
}

TEST(MaterialAdd, FrameColourFollowsTheLayerDepth)
{
    const uint32_t red = 0xFFFF0000u;
    // Multiplying a grey byte by 0x010101 copies it into all three channels; 0x4C, for example,
    // becomes 0x4C4C4C.
    const uint8_t redGrey = uint8_t(ARGB2Y(MakeBpp32(red)));
    // Colour layers use the fore colour only when useFore is set, made opaque (0x80FF0000 gives
    // 0xFFFF0000), and black otherwise. The 8-bit rows expect the grey of the fore colour whatever
    // the flag; the 1-bit rows keep black or white as set.
    struct {
        TLayerType kind;
        uint32_t fore;
        bool useFore;
        uint32_t expected;
    } const cases[] = {
        {Layer32Bpp, red, true, red},
        {Layer32Bpp, 0x80FF0000u, true, red},
        {Layer32Bpp, red, false, 0xFF000000u},
        {Layer64Bpp, red, true, red},
        {Layer8Bpp, red, false, 0xFF000000u | redGrey * 0x010101u},
        {Layer8Bpp, red, true, 0xFF000000u | redGrey * 0x010101u},
        {Layer1Bpp, 0xFF000000u, false, 0xFF000000u},
        {Layer1Bpp, 0xFFFFFFFFu, false, 0xFFFFFFFFu},
        {Layer1Bpp, 0xFFFFFFFFu, true, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        NMaterialDoc d(c.kind);
        // The action has no colour argument, so the fore colour must be set in the control before
        // the call.
        d.control.SetColor(MakeBpp32(c.fore));
        ASSERT_TRUE(EventAddMaterialKoma(d, 10, 20, 100, 50, 3, c.useFore));
        const CVazavLayerOverlayData* m = d.List().item(0);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Prop().m_color.argb, c.expected) << int(c.kind) << " " << c.useFore;
        EXPECT_EQ(m->Kind(), CVazavLayerOverlayData::KindFrameRect);
        EXPECT_EQ(m->Prop().Rect().x, 10);
        EXPECT_EQ(m->Prop().Rect().width, 100);
        EXPECT_EQ(m->Prop().m_lineWidth, 3);
        EXPECT_EQ(d.LastStep(), "Add Material (Koma)");
    }
}

TEST(MaterialDelete, NextTakesThePlaceOrTheNewLastIsCurrent)
{
    NMaterialDoc d;
    d.Frame(0, 0);
    d.Frame(20, 0);
    d.Frame(40, 0);
    // The last frame has no successor, so after deleting it the new last one, x = 20, becomes
    // current.
    d.List().select_only(2);
    ASSERT_TRUE(EventDeleteMaterial(d));
    EXPECT_EQ(d.List().count(), 2);
    EXPECT_EQ(d.CurrentX(), 20);
    // Deleting index 0 lets the frame at x = 20 slide into its place and stay current.
    d.List().select_only(0);
    ASSERT_TRUE(EventDeleteMaterial(d));
    EXPECT_EQ(d.CurrentX(), 20);
    EXPECT_EQ(d.LastStep(), "Delete Material");
    d.UndoOne();
    d.UndoOne();
    ASSERT_EQ(d.List().count(), 3);
    // Checking x = 0, 20, 40 proves that undo restored the order as well as the count.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(int(d.List().item(i)->Prop().m_x1), 20 * i);
}

TEST(MaterialOrder, MovesOnePlaceAndStopsAtTheEnds)
{
    NMaterialDoc d;
    d.Frame(0, 0);
    d.Frame(20, 0);
    d.Frame(40, 0);
    d.List().select_only(2);
    // Upper moves towards higher indices, so the last item has nowhere to go and no step may be
    // recorded.
    EXPECT_FALSE(EventUpperMaterial(d, "Upper"));
    EXPECT_FALSE(d.h.CanUndo());
    // The order becomes 0, 40, 20, and the current index follows the moved frame from 2 to 1.
    ASSERT_TRUE(EventLowerMaterial(d, "Lower"));
    EXPECT_EQ(d.List().current(), 1);
    EXPECT_EQ(d.CurrentX(), 40);
    EXPECT_EQ(int(d.List().item(2)->Prop().m_x1), 20);
    ASSERT_TRUE(EventLowerMaterial(d, "Lower"));
    EXPECT_FALSE(EventLowerMaterial(d, "Lower"));
    EXPECT_EQ(d.List().current(), 0);
    // Two undos suffice for three Lower calls, since the refused one recorded nothing.
    d.UndoOne();
    d.UndoOne();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(int(d.List().item(i)->Prop().m_x1), 20 * i);
    d.List().select_only(0);
    ASSERT_TRUE(EventUpperMaterial(d, "Upper"));
    EXPECT_EQ(d.LastStep(), "Upper");
}

TEST(MaterialReset, ScaleAndRotationApart)
{
    NMaterialDoc d;
    CImage32 img = Image(0xFF00FF00u);
    ASSERT_TRUE(EventAddMaterial(d, &img, 50, 40));
    CVazavLayerOverlayProp& p = d.List().item(0)->Prop();
    // These values are written directly, without a step; undoing the resets must still bring them
    // back.
    p.m_sx = 2.0;
    p.m_sy = 3.0;
    p.m_angle = 0.5;
    ASSERT_TRUE(EventResetMaterial(d, true, false, "Reset"));
    EXPECT_DOUBLE_EQ(p.m_sx, 1.0);
    EXPECT_DOUBLE_EQ(p.m_sy, 1.0);
    EXPECT_DOUBLE_EQ(p.m_angle, 0.5);
    ASSERT_TRUE(EventResetMaterial(d, false, true, "Reset"));
    EXPECT_DOUBLE_EQ(p.m_angle, 0.0);
    d.UndoOne();
    d.UndoOne();
    // The item is fetched again, so the check does not depend on p staying valid across undo.
    EXPECT_DOUBLE_EQ(d.List().item(0)->Prop().m_sx, 2.0);
    EXPECT_DOUBLE_EQ(d.List().item(0)->Prop().m_angle, 0.5);
}

TEST(MaterialMerge, EveryRasterDepthDrawsTheFrameAndDropsTheMaterials)
{
    for (TLayerType kind : test::kRasterKinds) {
        SCOPED_TRACE(int(kind));
        NMaterialDoc d(kind);
        // A non-zero offset makes the merge convert coordinates: canvas (20, 20) is image pixel
        // (17, 18).
        d.layer->SetOffset(3, 2);
        CVazavLayerOverlayProp p;
        p.SetFrameRect(20, 20, 60, 50, 2);
        d.layer->Overlay().AddFrame(p, true, true);
        // Taken after the frame is added, so undo has to restore both the pixels and the material.
        const std::string before = test::DocState(d.e);
        ASSERT_TRUE(EventMergeMaterial(d, "Merge Material"));
        EXPECT_FALSE(d.layer->Overlay().Exists());
        // The frame's top-left corner is canvas pixel (20, 20), drawn in black ink.
        EXPECT_NE(test::Raw(*d.layer, 20, 20), 0u);
        // (40, 20) lies on the top edge, (40, 35) in the middle of the hollow frame, and (10, 10)
        // outside it.
        EXPECT_NE(test::Raw(*d.layer, 40, 20), 0u);
        EXPECT_EQ(test::Raw(*d.layer, 40, 35), 0u);
        EXPECT_EQ(test::Raw(*d.layer, 10, 10), 0u);
        // Full ink at every depth.
        const uint64_t full[] = {0, 1, 255, 65535, 0xFF000000u, 0xFFFF000000000000ull};
        // The table is indexed by the numeric value of the layer kind, so its order must follow
        // that enumeration.
        EXPECT_EQ(test::Raw(*d.layer, 20, 20), full[int(kind)]);
        EXPECT_EQ(d.LastStep(), "Merge Material");
        d.UndoOne();
        EXPECT_EQ(test::DocState(d.e), before);
        EXPECT_TRUE(d.e.LayerAt(0)->Overlay().Exists());
    }
}

TEST(MaterialMerge, LeavesTransparentPartsOfTheLayerAlone)
{
    NMaterialDoc d;
    // The frame spans 20 to 30 both ways, so this pixel lies outside it and the merge must keep
    // its colour.
    Poke(d.layer->Img32(), 40, 35, MakeBpp32(0xFF123456u));
    d.Frame(20, 20);
    d.layer->Overlay().Update();
    ASSERT_TRUE(EventMergeMaterial(d, "Merge Material"));
    EXPECT_EQ(test::Raw(*d.layer, 40, 35), 0xFF123456u);
}

TEST(MaterialActions, RefusedWithoutMaterialLayerOrRoom)
{
    const std::function<bool(NMaterialDoc&)> actions[] = {
        [](NMaterialDoc& d) {
            CImage32 img = Image(0xFF0000FFu);
            return EventAddMaterial(d, &img, 1, 1);
        },
        [](NMaterialDoc& d) { return EventAddMaterialKoma(d, 0, 0, 10, 10, 1, false); },
        [](NMaterialDoc& d) { return EventDeleteMaterial(d); },
        [](NMaterialDoc& d) { return EventResetMaterial(d, true, true, "Reset"); },
        [](NMaterialDoc& d) { return EventUpperMaterial(d, "Upper"); },
        [](NMaterialDoc& d) { return EventLowerMaterial(d, "Lower"); },
        [](NMaterialDoc& d) { return EventMergeMaterial(d, "Merge Material"); },
    };
    for (size_t i = 0; i < std::size(actions); ++i) {
        // The traced number is the index in the table above: 0 adds an image, 6 merges.
        SCOPED_TRACE(i);
        {
            NMaterialDoc d(LayerVector);
            EXPECT_FALSE(actions[i](d));
            EXPECT_FALSE(d.h.CanUndo());
        }
        {
            NMaterialDoc d;
            d.Frame(0, 0);
            d.Frame(20, 0);
            // With the second of two frames current, deleting and lowering have something to act
            // on, so it is the layer's lock that refuses them.
            d.List().select_only(1);
            d.layer->SetLocked(true);
            const std::string before = test::DocState(d.e);
            EXPECT_FALSE(actions[i](d));
            EXPECT_FALSE(d.h.CanUndo());
            EXPECT_EQ(d.List().count(), 2);
            EXPECT_EQ(test::DocState(d.e), before);
        }
        {
            NMaterialDoc d;
            d.Frame(0, 0);
            // While the test holds the document lock, an action must return false and record
            // nothing.
            ASSERT_TRUE(d.TryLock());
            EXPECT_FALSE(actions[i](d));
            d.Unlock();
            EXPECT_FALSE(d.h.CanUndo());
        }
    }
    // A document without layers has no current layer to add to.
    NLayerActionDoc empty;
    EXPECT_FALSE(EventAddMaterialKoma(empty, 0, 0, 10, 10, 1, false));
}

TEST(MaterialAdd, FullListAddsNothing)
{
    NMaterialDoc d;
    // The remainder keeps x between 0 and 199, so each frame fits the 256 pixel width however
    // large the limit is.
    for (int i = 0; i < CVazavLayerOverlay::MATERIAL_MAX; ++i) d.Frame(i % 200, 0);
    ASSERT_EQ(d.List().count(), CVazavLayerOverlay::MATERIAL_MAX);
    CImage32 img = Image(0xFF0000FFu);
    EXPECT_FALSE(EventAddMaterial(d, &img, 1, 1));
    EXPECT_FALSE(EventAddMaterialKoma(d, 0, 0, 10, 10, 1, false));
    EXPECT_FALSE(d.h.CanUndo());
    EXPECT_EQ(d.List().count(), CVazavLayerOverlay::MATERIAL_MAX);
}

} // namespace
} // namespace zelk
