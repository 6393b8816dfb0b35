/*
 * Runs the actions that add layers, paste images as layers and handle layer masks, and compares
 * the resulting stack, names, pixels and history with worked-out values. A case builds an
 * NLayerActionDoc, stacks one-letter layers, makes one of them current, calls an EventLayer
 * action, and then reads the document through d.e and the history through d.h. The current layer
 * decides where a new one goes, so it has to be set before the action is called. Refused actions
 * are checked for leaving no step or layer behind as well as for returning false. The view-centre
 * hook is the one piece of state shared between documents, so the 3D test sets it and clears it
 * again.
 */
#include "_vazav/edit/edit_layer_add.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "zelk/scene3d/objects3d_list.h"

#include <gtest/gtest.h>

#include <climits>

namespace zelk {
namespace {

using test::Argb;
using test::NLayerActionDoc;
using test::Peek;

// ---- empty layers ----

struct NKindCase {
    TLayerAddType kind;
    bool deep; // the document's layer channel is 16 bits
    TLayerType type;
    const wchar_t* name;
    const char* step;
};

// LayerAddColor and LayerAddDensity have two rows each because their depth follows the document's
// channel: 32 or 64 bits for colour, 8 or 16 for density. The other kinds are tried with 8-bit
// channels only, so a kind that starts to follow the channel needs a second row.
const NKindCase kKinds[] = {
    {LayerAddFolder, false, LayerFolder, L"Folder1", "Layer Add (Folder)"},
    {LayerAddFolderNormal, false, LayerFolder, L"Folder1", ""},
    {LayerAdd1Bpp, false, Layer1Bpp, L"Layer1", "Layer Add (1bpp)"},
    {LayerAdd8Bpp, false, Layer8Bpp, L"Layer1", "Layer Add (8bpp)"},
    {LayerAdd16Bpp, false, Layer16Bpp, L"Layer1", "Layer Add (16bpp)"},
    {LayerAdd32Bpp, false, Layer32Bpp, L"Layer1", "Layer Add (32bpp)"},
    {LayerAdd64Bpp, false, Layer64Bpp, L"Layer1", "Layer Add (64bpp)"},
    {LayerAddColor, false, Layer32Bpp, L"Layer1", ""},
    {LayerAddColor, true, Layer64Bpp, L"Layer1", ""},
    {LayerAddDensity, false, Layer8Bpp, L"Layer1", ""},
    {LayerAddDensity, true, Layer16Bpp, L"Layer1", ""},
    {LayerAddVector, false, LayerVector, L"Layer1", "Layer Add (Vector)"},
    {LayerAdd3D, false, LayerVector, L"Layer1", "Layer Add (3D)"},
    {LayerAddText, false, LayerText, L"Layer1", "Layer Add (Text)"},
    {LayerAddPen, false, LayerPen, L"Layer1", "Layer Add (Pen)"},
    {LayerAddAdjust, false, LayerAdjust, L"", "Layer Add (Adjust)"},
    {LayerAddMask, false, Layer8Bpp, L"Mask1", "Layer Add (Mask)"},
    {LayerAddStencil, false, Layer8Bpp, L"Stencil1", "Layer Add (Stencil)"},
};

class LayerAddKinds : public ::testing::TestWithParam<NKindCase> {};

// One pass for each row of kKinds: add above the current layer, check what was made, then undo and
// redo it. The checks on the history run before the undo, since LastStep and LastKind describe the
// step just recorded.
TEST_P(LayerAddKinds, KindNameStepAndUndo)
{
    const NKindCase& c = GetParam();
    NLayerActionDoc d;
    d.e.SetLC(c.deep ? LayerChannel16 : LayerChannel8);
    d.Stack("ab");
    d.Select("a");
    ASSERT_TRUE(EventLayerAdd(d, c.kind));
    ASSERT_EQ(d.e.LayerNum(), 3);
    // The current layer a has index 0, so the new layer takes index 1 and b moves up to 2.
    const CVazavLayer* l = d.e.LayerAt(1);
    EXPECT_EQ(d.e.ActiveIndex(), 1);
    EXPECT_EQ(l->Type(), c.type);
    EXPECT_EQ(l->Name(), c.name);
    EXPECT_EQ(l->ID(), 12);
    EXPECT_EQ(d.LastStep(), c.step);
    EXPECT_EQ(d.LastKind(), UndoLayerAdd);
    // Both folder kinds give the same type and name, so the blend mode is what tells the two
    // layers apart.
    if (c.type == LayerFolder) {
        EXPECT_EQ(l->Mode(), c.kind == LayerAddFolder ? BlendThrough : BlendNormal);
    }
    EXPECT_EQ(l->Masking(), c.kind == LayerAddMask || c.kind == LayerAddStencil);
    // The masking type is compared only on masking layers: 0 for a mask, 1 for a stencil.
    if (l->Masking()) {
        EXPECT_EQ(l->MaskingType(), c.kind == LayerAddStencil ? 1 : 0);
    }
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(test::Order(d.e), "ab");
    ASSERT_NE(d.RedoOne(), 0);
    // The layer is fetched by index again instead of through l, because the undo took it off the
    // stack and the test does not depend on the redo putting the same object back.
    EXPECT_EQ(d.e.LayerAt(1)->Type(), c.type);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayerAddKinds, ::testing::ValuesIn(kKinds));

// kKinds names 16 different kinds, and 16 and -1 stand for values that match none of them. A new
// kind given the value 16 would need another probe here.
TEST(LayerAdd, UnknownKindAddsNothing)
{
    NLayerActionDoc d;
    d.Stack("a");
    EXPECT_FALSE(EventLayerAdd(d, TLayerAddType(16)));
    EXPECT_FALSE(EventLayerAdd(d, TLayerAddType(-1)));
    EXPECT_EQ(d.e.LayerNum(), 1);
    EXPECT_FALSE(d.h.CanUndo());
}

// Layer1 and Layer3 are taken, so the gap at 2 is filled instead of going on to 4. The name
// xLayer2 must not count as Layer2; a search for the text anywhere in a name would skip 2 and give
// Layer4.
TEST(LayerAdd, FirstFreeNumberWholeNamesOnly)
{
    NLayerActionDoc d;
    d.Add(Layer32Bpp, L"Layer1", 1);
    d.Add(Layer32Bpp, L"Layer3", 2);
    d.Add(Layer32Bpp, L"xLayer2", 3);
    d.e.SetActive(2);
    ASSERT_TRUE(EventLayerAdd(d, LayerAdd32Bpp));
    EXPECT_EQ(d.e.ActiveLayer()->Name(), L"Layer2");
}

// The new layer lands between B and C, where C clips. It has to clip as well when both neighbours
// are raster layers, or it would cut C off from its base; with a folder on either side it stays
// unclipped.
TEST(LayerAdd, NewLayerInsideAClippingGroupClips)
{
    struct NCase {
        TLayerType below, above;
        bool clips;
    };
    const NCase cases[] = {
        {Layer32Bpp, Layer32Bpp, true},
        {LayerFolder, Layer32Bpp, false},
        {Layer32Bpp, LayerFolder, false},
    };
    for (const NCase& c : cases) {
        // The kind of the new layer makes no difference to the result: a folder put between two
        // raster layers clips just as an 8-bit layer does.
        for (TLayerAddType kind : {LayerAdd8Bpp, LayerAddFolder}) {
            NLayerActionDoc d;
            d.Add(c.below, L"B", 1);
            d.Add(c.above, L"C", 2)->SetClipping(true);
            // B is made current so that the new layer goes in directly under C.
            d.e.SetActive(0);
            ASSERT_TRUE(EventLayerAdd(d, kind));
            ASSERT_EQ(d.e.LayerNum(), 3);
            EXPECT_EQ(d.e.ActiveLayer()->Clipping(), c.clips) << int(c.below) << " " << int(c.above);
        }
    }
}

// Since a lies in F, the new folder has to become a member of F too, placed between a and b. At
// the top level it would split the members of F and break the layer relation checked below.
TEST(LayerAdd, FolderAboveSharesTheCurrentLayersFolder)
{
    NLayerActionDoc d;
    d.Stack("abF");
    d.Into('a', 'F');
    d.Into('b', 'F');
    d.Select("a");
    ASSERT_TRUE(EventLayerAddFolderAbove(d, false));
    EXPECT_EQ(test::Tree(d.e), "a(F) Folder1(F)*^ b(F) F");
    EXPECT_EQ(d.e.ActiveLayer()->Mode(), BlendNormal);
    EXPECT_EQ(d.LastStep(), "Layer Add Above (Folder)");
    EXPECT_TRUE(d.e.CheckLayerRelation());

    // Without a current layer there is nothing to go above, so the action refuses and records no
    // step.
    NLayerActionDoc empty;
    EXPECT_FALSE(EventLayerAddFolderAbove(empty, true));
    EXPECT_FALSE(empty.h.CanUndo());
}

// ---- the 3D layer ----

double g_centreX = 0, g_centreY = 0;
// Stands in for the window's view: it ignores the view it is handed and answers from the two
// globals, as a function of this signature has no other way to receive the values of a case.
bool FixedCentre(CVazavView*, double* x, double* y)
{
    *x = g_centreX;
    *y = g_centreY;
    return true;
}

TEST(LayerAdd3D, StarterSceneAndRectangleAroundTheViewCentre)
{
    // The rectangle is 640 x 480 around the centre, so its corner is the centre less 320 and 240.
    // A centre of 99.9, 50.7 becomes 99, 50 and gives the corner -221, -190. A centre of -100.5 is
    // moved to 0, and 1e300, which does not fit an int, to the right edge at 256. Without a hook
    // the middle of the canvas, 128, 96, is used.
    struct NCase {
        bool hook;
        double cx, cy;
        NRECT rect;
    };
    // The canvas is 256 x 192; the centre is truncated and kept on the canvas.
    const NCase cases[] = {
        {false, 0, 0, NRECT(128 - 320, 96 - 240, 640, 480)},
        {true, -100.5, -3, NRECT(-320, -240, 640, 480)},
        {true, 99.9, 50.7, NRECT(99 - 320, 50 - 240, 640, 480)},
        {true, 1e300, 5000, NRECT(256 - 320, 192 - 240, 640, 480)},
    };
    for (const NCase& c : cases) {
        NLayerActionDoc d;
        g_centreX = c.cx;
        g_centreY = c.cy;
        SetLayerAddViewCentre(c.hook ? FixedCentre : nullptr);
        d.Stack("a");
        ASSERT_TRUE(EventLayerAdd(d, LayerAdd3D));
        // The hook outlives the document, so it is cleared before the checks below; a failing
        // ASSERT there leaves the test at once and would otherwise hand the hook on to later
        // tests.
        SetLayerAddViewCentre(nullptr);
        const CVazavLayer* l = d.e.ActiveLayer();
        ASSERT_EQ(l->Vector().List().count(), 1);
        const CVazavVector* o = l->Vector().List().item(0);
        EXPECT_EQ(o->Prop().m_type, Vector3D);
        EXPECT_EQ(o->Rect().x, c.rect.x);
        EXPECT_EQ(o->Rect().y, c.rect.y);
        EXPECT_EQ(o->Rect().width, 640);
        EXPECT_EQ(o->Rect().height, 480);
        const CObjects3DList* scene = o->Objects3D();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->Count(), 2);
        // The scene is read by position: the stage comes first and the box second.
        const CObject3D* stage = scene->Item(0);
        const CObject3D* box = scene->Item(1);
        EXPECT_EQ(stage->name, L"Stage");
        EXPECT_TRUE(stage->IsStage());
        EXPECT_EQ(stage->colour.argb, 0xffd0d0d0u);
        EXPECT_EQ(stage->divlong, 4);
        EXPECT_EQ(stage->divshort, 3);
        EXPECT_EQ(box->name, L"Box1");
        EXPECT_EQ(box->colour.argb, 0xff40ff40u);
        EXPECT_EQ(box->kind, Primitive3DBox);
        // The box counter counts Box1, so the next box the editor adds is Box2.
        EXPECT_EQ(scene->counters[Primitive3DBox - 1], 1);
    }
}

// ---- layers from images ----

CImage32 Filled(int w, int h)
{
    CImage32 img;
    img.Resize(w, h);
    // A pixel carries its own x and y in two channels, so a copy shifted by even one pixel shows
    // up. The coordinates are cut to 8 bits, which keeps them distinct for images up to 256 pixels
    // a side.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.PixelSetNC(x, y, Argb(255, uint8_t(x), uint8_t(y), 77));
    return img;
}

TEST(LayerAddImage, GrowsRightAndDownOnlyAndCutsTheRest)
{
    // The layer starts at the canvas size and grows to hold the image: 186 + 100 gives a width of
    // 286, and 150 + 100 a height of 250. An image at -50 loses its left part instead of moving
    // the layer's origin, and 32755 + 10 = 32765 is cut to the limit of 32760.
    struct NCase {
        int w, h, x, y;
        int layerW, layerH;
    };
    // Canvas 256 x 192.
    const NCase cases[] = {
        {100, 20, -50, 10, 256, 192},
        {100, 20, 186, 10, 286, 192},
        {20, 100, 5, 150, 256, 250},
        {10, 10, 32755, 0, 32760, 192},
    };
    for (const NCase& c : cases) {
        NLayerActionDoc d;
        d.Stack("a");
        CImage32 img = Filled(c.w, c.h);
        ASSERT_TRUE(EventLayerAdd(d, &img, c.x, c.y, "Paste"));
        ASSERT_EQ(d.e.LayerNum(), 2);
        const CVazavLayer* l = d.e.ActiveLayer();
        EXPECT_TRUE(l->Is32Bpp());
        EXPECT_EQ(l->Width(), c.layerW);
        EXPECT_EQ(l->Height(), c.layerH);
        EXPECT_EQ(d.LastStep(), "Paste");
        // Every image pixel that lands inside the layer is there, unchanged.
        for (int y = 0; y < c.h; y += 3)
            for (int x = 0; x < c.w; x += 3) {
                const int lx = c.x + x, ly = c.y + y;
                // Pixels cut off at an edge have no place in the layer, so they are skipped before
                // the read.
                if (lx < 0 || ly < 0 || lx >= l->Width() || ly >= l->Height()) continue;
                ASSERT_EQ(Peek(l->Img32(), lx, ly).argb, Argb(255, uint8_t(x), uint8_t(y), 77).argb) << x << "," << y;
            }
        // With x at -50, column 0 of the layer has to show column 50 of the image. The sampling
        // above steps by 3 and never reaches that column.
        if (c.x < 0) {
            EXPECT_EQ(Peek(l->Img32(), 0, c.y).argb, Argb(255, uint8_t(-c.x), 0, 77).argb);
        }
        ASSERT_NE(d.UndoOne(), 0);
        EXPECT_EQ(d.e.LayerNum(), 1);
    }
}

// A plain vector layer takes a pasted image as an object, as VectorLayerTakesAnImageObject shows.
// A layer holding a 3D scene must not: the image goes into a new 32-bit layer above, and the scene
// keeps its single object.
TEST(LayerAddImage, OverA3DSceneTheImageGetsALayerOfItsOwn)
{
    NLayerActionDoc d;
    d.Stack("a");
    ASSERT_TRUE(EventLayerAdd(d, LayerAdd3D));
    const CVazavLayer* scene = d.e.ActiveLayer();
    ASSERT_TRUE(scene->IsVector());
    CImage32 img = Filled(20, 10);
    ASSERT_TRUE(EventLayerAdd(d, &img, 5, 6, "Paste"));
    ASSERT_EQ(d.e.LayerNum(), 3);
    // The same pointer at index 1 shows that the scene's layer was neither replaced nor moved.
    EXPECT_EQ(d.e.LayerAt(1), scene);
    ASSERT_EQ(scene->Vector().List().count(), 1);
    EXPECT_EQ(scene->Vector().List().item(0)->Prop().m_type, Vector3D);
    const CVazavLayer* pasted = d.e.ActiveLayer();
    EXPECT_TRUE(pasted->Is32Bpp());
    EXPECT_EQ(Peek(pasted->Img32(), 5, 6).argb, Argb(255, 0, 0, 77).argb);
    EXPECT_EQ(d.LastStep(), "Paste");
}

// INT_MAX plus the image's width of 7 does not fit an int, and neither does INT_MIN with its sign
// changed, so the action has to work out the overlap without wrapping. It still succeeds, with a
// layer that holds no painted pixel and stays within 32760 a side.
TEST(LayerAddImage, FarOffsetsAddAnEmptyLayerWithinTheLimit)
{
    const int offsets[][2] = {{INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, 5}, {5, INT_MIN}, {INT_MAX, INT_MIN}};
    for (const auto& o : offsets) {
        NLayerActionDoc d(64, 48);
        d.Stack("a");
        CImage32 img = Filled(7, 5);
        ASSERT_TRUE(EventLayerAdd(d, &img, o[0], o[1], "Paste"));
        const CVazavLayer* l = d.e.ActiveLayer();
        EXPECT_LE(l->Width(), 32760);
        EXPECT_LE(l->Height(), 32760);
        EXPECT_TRUE(l->Img32().ColoredRect().IsNull()) << o[0] << "," << o[1];
    }
}

TEST(LayerAddImage, GreyAndMonoImagesMakeLayersOfTheirDepth)
{
    NLayerActionDoc d;
    d.Stack("a");
    CImage8 grey;
    grey.Resize(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) grey.PixelSetNC(x, y, TBpp8{0});
    // Placed at 10, 20, this pixel has to come out at 11, 22.
    grey.PixelSetNC(1, 2, TBpp8{200});
    ASSERT_TRUE(EventLayerAdd(d, &grey, 10, 20, "g"));
    EXPECT_TRUE(d.e.ActiveLayer()->Is8Bpp());
    EXPECT_EQ(Peek(d.e.ActiveLayer()->Img8(), 11, 22).v, 200);
    CImage1 mono;
    mono.Resize(9, 3);
    mono.Fill(false);
    // Column 8 lies past the first eight pixels of the row, and the offset of 3 moves it to column
    // 11. Its left neighbour is checked too, so that a set bit that spreads or slips is noticed.
    mono.PixelSetNC(8, 1, TBpp1{1});
    ASSERT_TRUE(EventLayerAdd(d, &mono, 3, 4, "m"));
    EXPECT_TRUE(d.e.ActiveLayer()->Is1Bpp());
    EXPECT_EQ(Peek(d.e.ActiveLayer()->Img1(), 11, 5).v & 1, 1);
    EXPECT_EQ(Peek(d.e.ActiveLayer()->Img1(), 10, 5).v & 1, 0);
    // No image, or two, adds nothing.
    EXPECT_FALSE(EventLayerAdd(d, nullptr, nullptr, nullptr, 0, 0, "none"));
    EXPECT_FALSE(EventLayerAdd(d, nullptr, &grey, &mono, 0, 0, "two"));
    // The three are a, the grey layer and the mono layer.
    EXPECT_EQ(d.e.LayerNum(), 3);
}

// The remembered position counts only together with the document it was copied from. Pasted into
// the same document, image pixel 2, 1 lands at 9, 10; in another one the image goes to the origin
// and the pixel stays at 2, 1.
TEST(LayerAddImage, CopyPositionOnlyInTheDocumentCopiedFrom)
{
    for (bool same : {true, false}) {
        NLayerActionDoc d;
        NLayerActionDoc other;
        d.Stack("a");
        d.system.SetCopyPos(7, 9, same ? static_cast<CVazavCore*>(&d.e) : &other.e);
        CImage32 img = Filled(3, 3);
        ASSERT_TRUE(EventLayerAdd(d, &img, "Paste"));
        const int x = same ? 7 : 0, y = same ? 9 : 0;
        EXPECT_EQ(Peek(d.e.ActiveLayer()->Img32(), x + 2, y + 1).argb, Argb(255, 2, 1, 77).argb);
    }
}

// An image larger than the canvas is shrunk in proportion, and a smaller one keeps its size. 4000
// x 1000 becomes 1000 x 250 with (1000 - 250) / 2 = 375 above it; 1000 x 3000 becomes 333 wide,
// and the left margin of 333.5 is rounded up to 334.
TEST(LayerAddImage, FitCanvasScalesDownAndCentres)
{
    struct NCase {
        int w, h;
        bool centre;
        NRECT placed;
    };
    const NCase cases[] = {
        {4000, 1000, true, NRECT(0, 375, 1000, 250)},
        {500, 400, true, NRECT(250, 300, 500, 400)},
        {500, 400, false, NRECT(0, 0, 500, 400)},
        {1000, 3000, true, NRECT(334, 0, 333, 1000)},
    };
    for (const NCase& c : cases) {
        NLayerActionDoc d(1000, 1000);
        d.Stack("a");
        CImage32 img;
        img.Resize(c.w, c.h);
        // One opaque colour all over keeps its value when scaled, so the edges of the painted area
        // give the placement exactly.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) img.PixelSetNC(x, y, Argb(255, 9, 9, 9));
        ASSERT_TRUE(EventLayerAddFitCanvas(d, &img, c.centre, "Fit", nullptr));
        const CVazavLayer* l = d.e.ActiveLayer();
        const NRECT r = l->Img32().ColoredRectDetail();
        EXPECT_EQ(r.x, c.placed.x) << c.w;
        EXPECT_EQ(r.y, c.placed.y) << c.w;
        EXPECT_EQ(r.width, c.placed.width) << c.w;
        EXPECT_EQ(r.height, c.placed.height) << c.w;
        EXPECT_EQ(Peek(l->Img32(), r.x + r.width / 2, r.y + r.height / 2).argb, Argb(255, 9, 9, 9).argb);
    }
}

TEST(LayerAddImage, VectorLayerTakesAnImageObject)
{
    NLayerActionDoc d;
    d.Stack("a");
    CVazavLayer* v = d.Add(LayerVector, L"v", 20);
    d.e.SetActive(1);
    CImage32 img = Filled(5, 4);
    ASSERT_TRUE(EventLayerAdd(d, &img, 12, 13, "Paste"));
    EXPECT_EQ(d.e.LayerNum(), 2);
    ASSERT_EQ(v->Vector().List().count(), 1);
    const CVazavVector* o = v->Vector().List().item(0);
    EXPECT_EQ(o->Prop().m_type, VectorImage);
    EXPECT_EQ(o->Rect().x, 12);
    EXPECT_EQ(o->Rect().y, 13);
    EXPECT_EQ(d.LastKind(), UndoVectorAdd);
    // The undo takes back the object alone, so the layer stays on the stack and v can still be
    // read.
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(v->Vector().List().count(), 0);
}

// ---- masks ----

TEST(LayerMaskActions, AddApplyAndSwitch)
{
    NLayerActionDoc d;
    d.Stack("ab");
    d.Select("a");
    ASSERT_TRUE(EventLayerAddLM(d));
    CVazavLayer* a = d.N('a');
    ASSERT_TRUE(a->HasMask());
    // After the add, edits go to the mask; the switch below sends them back to the layer, whether
    // it turns the mask off or on.
    EXPECT_TRUE(a->OpMask());
    EXPECT_EQ(d.LastStep(), "Layer Mask");
    // A second mask add would make the step's undo delete the first mask.
    const int steps = d.h.Count();
    EXPECT_FALSE(EventLayerAddLM(d));
    EXPECT_EQ(d.h.Count(), steps);

    ASSERT_TRUE(EventLayerEnableLM(d));
    EXPECT_FALSE(a->Mask()->Enabled());
    EXPECT_TRUE(a->OpLayer());
    EXPECT_EQ(d.LastStep(), "Enable LM");
    EXPECT_EQ(d.LastKind(), UndoLayerPropLM);
    // Switched off, the mask cannot be applied.
    EXPECT_FALSE(CanEventLayerApplyLM(d));
    EXPECT_FALSE(EventLayerApplyLM(d));
    ASSERT_TRUE(EventLayerEnableLM(d));
    EXPECT_TRUE(a->Mask()->Enabled());
    EXPECT_TRUE(a->OpLayer());

    ASSERT_TRUE(CanEventLayerApplyLM(d));
    ASSERT_TRUE(EventLayerApplyLM(d));
    EXPECT_FALSE(a->HasMask());
    EXPECT_EQ(d.LastStep(), "Apply Mask");
    EXPECT_EQ(d.LastKind(), UndoLayer);
    ASSERT_NE(d.UndoOne(), 0);
    // The layer is looked up by its letter again, so the check does not depend on the undo putting
    // back the object that a points to.
    EXPECT_TRUE(d.N('a')->HasMask());
}

TEST(LayerMaskActions, SixteenBitLayerTakesItsMaskBeforeItGoes)
{
    NLayerActionDoc d;
    CVazavLayer* l = d.Add(Layer16Bpp, L"s", 1);
    test::Poke(l->Img16(), 3, 3, TBpp16{40000});
    test::Poke(l->Img16(), 9, 3, TBpp16{40000});
    CVazavLayerMask* mask = l->CreateMask(CVazavLayerProp::OpMask);
    test::Poke(mask->Img(), 3, 3, TBpp16{0});
    test::Poke(mask->Img(), 9, 3, TBpp16{65535});
    d.e.SetActive(0);
    ASSERT_TRUE(CanEventLayerApplyLM(d));
    ASSERT_TRUE(EventLayerApplyLM(d));
    EXPECT_FALSE(l->HasMask());
    // One end of the mask's range hides the pixel, the other keeps it.
    const unsigned a = Peek(l->Img16(), 3, 3).v, b = Peek(l->Img16(), 9, 3).v;
    // Which end hides is left open, but the kept pixel has to return as exactly 40000, so a full
    // mask value may not cost even one level of rounding.
    EXPECT_TRUE((a == 0 && b == 40000) || (a == 40000 && b == 0)) << a << " " << b;
}

// A vector layer has no pixels to work the mask into, so applying is refused. Removing the mask
// all the same would change the picture without a trace.
TEST(LayerMaskActions, NonRasterMaskIsNotDroppedUnapplied)
{
    NLayerActionDoc d;
    d.Add(LayerVector, L"v", 1)->CreateMask(CVazavLayerProp::OpMask);
    d.e.SetActive(0);
    EXPECT_FALSE(CanEventLayerApplyLM(d));
    EXPECT_FALSE(EventLayerApplyLM(d));
    EXPECT_TRUE(d.e.ActiveLayer()->HasMask());
    EXPECT_FALSE(d.h.CanUndo());
}

// The document has no layers, so the actions and the queries that enable them have to agree on
// refusing.
TEST(LayerMaskActions, NoCurrentLayerRefusesEveryMaskAction)
{
    NLayerActionDoc d;
    EXPECT_FALSE(EventLayerAddLM(d));
    EXPECT_FALSE(EventLayerApplyLM(d));
    EXPECT_FALSE(EventLayerEnableLM(d));
    EXPECT_FALSE(CanEventLayerAddLM(d));
    EXPECT_FALSE(CanEventLayerRemoveLM(d));
    EXPECT_FALSE(CanEventLayerEnableLM(d));
    EXPECT_FALSE(d.h.CanUndo());
}

} // namespace
} // namespace zelk
