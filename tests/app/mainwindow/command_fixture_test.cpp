// The command tests' document holds what their rows rely on, the window's and the
// twin's copies are equal, and a held stroke really holds the canvas.
#include "tests/app/mainwindow/command_fixture.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"

namespace cmdfix {
namespace {

using CommandDocument = CommandFixture;

// Pins down what other tests take for granted: the stack indices, the folder links and a few known
// pixel values. A change to BuildDocument has to be matched here and in the header's constants.
TEST_F(CommandDocument, HoldsEveryLayerKindAFolderAMaskTwoFramesAndASelection)
{
    const zelk::CVazavEngine& e = Engine();
    ASSERT_EQ(e.LayerNum(), kLayerCount);
    const struct {
        int index;
        const wchar_t* name;
        zelk::TLayerType kind;
        int parent; // stack index of the folder, -1 at the root
    } rows[] = {
        {kLayer1, L"Layer 1", zelk::Layer32Bpp, kFolderA}, {kColour, L"colour", zelk::Layer32Bpp, kFolderA},
        {kGrey, L"grey", zelk::Layer8Bpp, kFolderA},       {kFolderA, L"A", zelk::LayerFolder, -1},
        {kTone, L"tone", zelk::Layer1Bpp, kFolderB},       {kMasked, L"masked", zelk::Layer32Bpp, kFolderB},
        {kText, L"text", zelk::LayerText, kFolderB},       {kFolderB, L"B", zelk::LayerFolder, -1},
    };
    for (const auto& r : rows) {
        const zelk::CVazavLayer& l = *e.LayerAt(r.index);
        SCOPED_TRACE(r.index);
        EXPECT_EQ(l.Name(), r.name);
        EXPECT_EQ(l.Type(), r.kind);
        // The table gives a folder by its stack index, while a layer stores its folder's ID, so
        // the index is looked up first.
        EXPECT_EQ(l.ParentID(), r.parent < 0 ? zelk::LAYER_PARENT_NONE : e.LayerAt(r.parent)->ID());
        EXPECT_EQ(l.HasMask(), r.index == kMasked);
    }
    EXPECT_EQ(e.ActiveIndex(), kColour);
    EXPECT_TRUE(e.Animation()->Enabled());
    EXPECT_EQ(e.FrameNum(), 2);

    // Painted where the rows look: the colour layer at its offset, the mask in squares.
    EXPECT_EQ(e.LayerAt(kColour)->Img32().PixelGetAverage(7 + 1, 5 + 0, 0).argb, 0xFC070000u)
        << "alpha 255 - 3, red 7";
    const zelk::CVazavLayerMask& m = *e.LayerAt(kMasked)->Mask();
    EXPECT_EQ(m.Img().PixelGetAverage(0, 0, 0).v, 1000);
    // (9, 9) lies in the painted square (1, 1): 1000 + 873 + 117 = 1990. (8, 0) on the next line
    // lies in square (1, 0), whose odd sum leaves it unpainted.
    EXPECT_EQ(m.Img().PixelGetAverage(9, 9, 0).v, 1000 + 9 * 97 + 9 * 13);
    EXPECT_NE(m.Img().PixelGetAverage(8, 0, 0).v, m.Img().PixelGetAverage(9, 9, 0).v);

    const zelk::CVazavSelect& sel = *e.CurrentSelect();
    EXPECT_EQ(sel.Mask().PixelGetAverage(kSelX, kSelY, 0).v, 255);
    // The selection covers 20 to 89 across and 12 to 61 down: the last pixel is at start + size -
    // 1, and column 19 and row 62 are outside.
    EXPECT_EQ(sel.Mask().PixelGetAverage(kSelX + kSelW - 1, kSelY + kSelH - 1, 0).v, 255);
    EXPECT_EQ(sel.Mask().PixelGetAverage(kSelX - 1, kSelY, 0).v, 0);
    EXPECT_EQ(sel.Mask().PixelGetAverage(kSelX, kSelY + kSelH, 0).v, 0);
}

TEST_F(CommandDocument, TheTwinEqualsTheWindowsDocumentAndBothUndoAlike)
{
    NTwin twin;
    EXPECT_TRUE(SameDocument(twin.Snap(), Snap()));
    EXPECT_EQ(twin.UndoSteps(), 0);
    // A changed pixel is found and named.
    const NDocSnapshot before = Snap();
    // Only the window's document is changed, and only at one pixel: (3, 4) held 3 * 5 + 4 * 3 = 27
    // and becomes 77. The failure text therefore has to name stack index 2 and a count of 1.
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
        e.Core()->LayerAt(kGrey)->Img8().TileAlloc(0, 0)->PixelSetNC(3, 4, zelk::TBpp8{77});
    }));
    const ::testing::AssertionResult r = SameDocument(before, Snap());
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("layer 2: 1 pixels differ"), std::string::npos) << r.message();
}

TEST_F(CommandDocument, AHeldStrokeRefusesTheGuardedEntryUntilItIsReleased)
{
    HoldStroke();
    EXPECT_TRUE(C().Brushing());
    // An empty action tests the guard alone. Since it changes nothing, the same call after the
    // release adds no step, and the single step counted at the end is the stroke's.
    EXPECT_FALSE(Run([](zelk::CVazavEditContext&) {}));
    EXPECT_TRUE(W()->isMenuForbidden());
    EXPECT_TRUE(LogHas("isMenuForbidden Brushing"));
    ReleaseStroke();
    EXPECT_TRUE(Run([](zelk::CVazavEditContext&) {}));
    EXPECT_EQ(UndoSteps(), 1) << "the stroke itself";
}

} // namespace
} // namespace cmdfix
