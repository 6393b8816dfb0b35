/*
 * Checks the yes/no questions a document engine answers before an editing command runs, such as
 * whether the current layer may be removed, filled, duplicated, transformed or moved. A test
 * builds a small layer stack in a fresh NDoc, sets the current layer, the selected flags, pixels,
 * masks or locks, and then compares the answers with a literal or a table row. Stack positions
 * count from 0 at the bottom, while ids and parents are separate numbers, so a folder's contents
 * sit at lower indexes than the folder itself. The helpers share no state beyond the engine passed
 * to them, but their order matters: Build or BuildCount comes first, since Select, Paint and
 * PaintSelection work on the layers and size already there.
 */
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/document_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelk;
using zelk::test::NDoc;
using zelk::test::Poke;

namespace {

// One layer to create. The parent is the id of a folder, not its index, and -1 puts the layer at
// the root.
struct NRow {
    TLayerType kind;
    int id;
    int parent;
};

// The stack bottom to top, each layer named after its id; then current is made
// the current and only selected layer.
void Build(CVazavEngine& e, const std::vector<NRow>& rows, int current)
{
    for (const NRow& row : rows) {
        CVazavLayer* layer = zelk::test::AddKind(e, row.kind, std::to_wstring(row.id));
        // A failing ASSERT leaves only this helper, not the calling test, so the test goes on with
        // a partly built stack and may report further failures.
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->SetID(row.id));
        // Contents are listed before their folder, so the parent id often names a layer that is
        // appended in a later turn of this loop. The call has to succeed all the same.
        ASSERT_TRUE(layer->SetParentID(row.parent));
    }
    // Done last because the index refers to the finished stack.
    e.SetActive(current);
}

// n layers without pixels (only the stack's count matters), the last kind at the
// top; the top one current.
void BuildCount(CVazavEngine& e, int n, TLayerType top)
{
    for (int i = 0; i < n; ++i) {
        CVazavLayer* layer = e.AppendLayer(nullptr);
        ASSERT_NE(layer, nullptr);
        // Ids equal indexes here, which lets a test use an index as a parent id.
        ASSERT_TRUE(layer->SetID(i));
        ASSERT_TRUE(layer->SetType(i == n - 1 ? top : Layer32Bpp));
    }
    e.SetActive(n - 1);
}

// Takes stack indexes, not ids. The current layer is left as it was, so it can end up outside the
// selected set. An empty list would leave nothing selected, which is why the table tests skip the
// call for an empty list.
void Select(CVazavEngine& e, const std::vector<int>& flagged)
{
    for (int i = 0; i < e.LayerNum(); ++i) e.Layers().set_selected(i, false);
    for (int i : flagged) e.Layers().set_selected(i, true);
}

// One pixel in the image of the layer's kind.
void Paint(CVazavLayer* layer)
{
    // Each pixel format has its own image, so the pixel must go into the one that fits the layer's
    // kind. Pen, text and adjustment layers take the default branch and are painted in the 32-bit
    // image. The tests that measure bounds rely on exactly one pixel being set.
    switch (layer->Type()) {
    case Layer1Bpp: Poke(layer->Img1(), 1, 1, TBpp1{1}); break;
    case Layer8Bpp: Poke(layer->Img8(), 1, 1, TBpp8{9}); break;
    case Layer16Bpp: Poke(layer->Img16(), 1, 1, TBpp16{9}); break;
    case Layer64Bpp: Poke(layer->Img64(), 1, 1, MakeBpp64(0xFFFF000000000000ull)); break;
    default: Poke(layer->Img32(), 1, 1, MakeBpp32(0xFF000000u)); break;
    }
}

void PaintSelection(CVazavEngine& e)
{
    // An existing selection is reused. Otherwise one of the document's size is added, so that the
    // pixel at 2, 2 has a mask to go into.
    CVazavSelect* select = e.CurrentSelect() ? e.CurrentSelect() : e.AddSelect(e.Width(), e.Height());
    ASSERT_NE(select, nullptr);
    Poke(select->Mask(), 2, 2, TBpp8{255});
}

// ------------------------------------------------------------ the layer limit

TEST(CapabilityQueries, TheLayerLimit)
{
    // The stack holds at most 1024 layers: with 1023 there is room for one more, with 1024 there
    // is none.
    struct Case {
        int count;
        bool room;
    } cases[] = {{1, true}, {1023, true}, {1024, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        NDoc doc;
        // A folder on top lets all five queries depend on the count alone. CanRasterLayer refuses
        // a plain bitmap layer whatever the count, while an empty folder is accepted and needs
        // just one extra layer.
        BuildCount(doc.e, c.count, LayerFolder);
        EXPECT_EQ(doc.e.CanAddLayer(), c.room);
        EXPECT_EQ(doc.e.CanCombineInFolder(), c.room);
        EXPECT_EQ(doc.e.CanAddQVP(), c.room);
        EXPECT_EQ(doc.e.CanRasterLayer(), c.room);
        EXPECT_EQ(doc.e.CanDuplicateLayer(), c.room);
    }
}

TEST(CapabilityQueries, DuplicatingNeedsRoomForEveryCopy)
{
    // A selected folder holding four layers, at the top of the stack.
    for (const auto& [count, room] : {std::pair{1020, false}, std::pair{1019, true}}) {
        SCOPED_TRACE(count);
        NDoc doc;
        BuildCount(doc.e, count, LayerFolder);
        // The four layers directly below the top one, at count - 5 to count - 2, become its
        // contents. The parent id count - 1 is valid because BuildCount gives each layer its index
        // as id.
        for (int i = count - 5; i < count - 1; ++i) ASSERT_TRUE(doc.e.LayerAt(i)->SetParentID(count - 1));
        doc.e.SetActive(count - 1);
        EXPECT_EQ(doc.e.CanDuplicateLayer(), room);
    }
    // Several selected layers: one copy each.
    struct Case {
        std::vector<int> selected;
        bool room;
    } cases[] = {{{0, 5, 1021}, false}, {{5, 1021}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.size());
        NDoc doc;
        BuildCount(doc.e, 1022, Layer32Bpp);
        Select(doc.e, c.selected);
        EXPECT_EQ(doc.e.CanDuplicateLayer(), c.room);
    }
}

// ------------------------------------------------------------ removing

// 0: colour 3 in folder 2; 1: folder 2 (locked) at the root; 2: colour 4 at the root.
const std::vector<NRow> kLockedFolder = {{Layer32Bpp, 3, 2}, {LayerFolder, 2, -1}, {Layer32Bpp, 4, -1}};

TEST(CapabilityQueries, ALayerInsideALockedFolder)
{
    NDoc doc;
    CVazavEngine& e = doc.e;
    Build(e, kLockedFolder, 0);
    e.LayerAt(1)->SetLocked(true);
    Paint(e.LayerAt(0));
    // Locked reports the layer's own flag, LayerLocked also takes in the folder around it. Code
    // that asks only the first would treat this layer as editable.
    EXPECT_FALSE(e.LayerAt(0)->Locked());
    EXPECT_TRUE(e.LayerLocked(0));
    EXPECT_FALSE(e.CanRemoveLayer());
    EXPECT_FALSE(e.CanBeginTransformLayer());
    // The layer above can still be transformed once it has pixels, the locked one not.
    Select(e, {0, 2});
    // Layer 2 has no pixels yet and layer 0 is locked through its folder, so no selected layer can
    // be transformed. Painting layer 2 is enough to change the answer, even with the locked layer
    // still selected.
    EXPECT_FALSE(e.CanBeginTransformLayer());
    Paint(e.LayerAt(2));
    EXPECT_TRUE(e.CanBeginTransformLayer());

    e.LayerAt(1)->SetLocked(false);
    // Drops layer 2 from the selection again, so that the answers below rest on layer 0 alone.
    e.SetActive(0);
    EXPECT_FALSE(e.LayerLocked(0));
    EXPECT_TRUE(e.CanRemoveLayer());
    EXPECT_TRUE(e.CanBeginTransformLayer());
}

TEST(CapabilityQueries, RemovingLeavesALayer)
{
    // A removal must leave at least one layer, and a folder counts together with its contents.
    // With folder 1 holding layer 2, removing the folder takes both of the two layers and is
    // refused. With layer 3 beside it, one of three remains and it is allowed. While a mask is
    // being edited the question is about the mask, so even the only layer gives true.
    struct Case {
        const char* what;
        std::vector<NRow> rows;
        int current;
        std::vector<int> selected;  // empty: the current one
        bool editMask;
        bool expect;
    } cases[] = {
        {"the only layer", {{Layer32Bpp, 1, -1}}, 0, {}, false, false},
        {"the only layer's mask", {{Layer32Bpp, 1, -1}}, 0, {}, true, true},
        {"one of two", {{Layer32Bpp, 1, -1}, {Layer8Bpp, 2, -1}}, 1, {}, false, true},
        {"all of two", {{Layer32Bpp, 1, -1}, {Layer8Bpp, 2, -1}}, 1, {0, 1}, false, false},
        {"a folder holding the rest", {{Layer32Bpp, 2, 1}, {LayerFolder, 1, -1}}, 1, {}, false, false},
        {"a folder beside a layer", {{Layer32Bpp, 2, 1}, {LayerFolder, 1, -1}, {Layer32Bpp, 3, -1}}, 1, {},
         false, true},
        {"a layer inside a folder", {{Layer32Bpp, 2, 1}, {LayerFolder, 1, -1}}, 0, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NDoc doc;
        Build(doc.e, c.rows, c.current);
        if (!c.selected.empty()) Select(doc.e, c.selected);
        if (c.editMask) {
            ASSERT_NE(doc.e.ActiveLayer()->CreateMask(CVazavLayerProp::OpMask), nullptr);
        }
        EXPECT_EQ(doc.e.CanRemoveLayer(), c.expect);
    }
    // A document without layers has nothing to remove, and the query must cope with the lack of a
    // current layer.
    NDoc empty;
    EXPECT_FALSE(empty.e.CanRemoveLayer());
}

// ------------------------------------------------------------ the current layer's kind

// What each kind of current layer allows, visible and unlocked, on its own.
TEST(CapabilityQueries, ByKindOfTheCurrentLayer)
{
    struct Case {
        TLayerType kind;
        bool painted;
        // The brushThrough column serves two calls, each with one of CanBrush's two arguments set.
        // Either one alone lets a folder or a vector layer accept the brush, though both refuse it
        // with neither set. Clear depends on content: the unpainted 8-bit and 64-bit rows give
        // false, the painted 1-bit, 16-bit and 32-bit rows true. Text stays false even when
        // painted.
        bool fillLayer, fill, brush, brushThrough, clear, raster, applyMask;
    } cases[] = {
        {Layer1Bpp, true, true, true, true, true, true, false, true},
        {Layer8Bpp, false, true, true, true, true, false, false, true},
        {Layer16Bpp, true, true, true, true, true, true, false, true},
        {Layer32Bpp, true, true, true, true, true, true, false, true},
        {Layer64Bpp, false, true, true, true, true, false, false, true},
        {LayerFolder, false, false, false, false, true, false, true, false},
        {LayerVector, false, false, true, false, true, false, true, false},
        {LayerText, true, false, false, false, false, false, false, false},
        {LayerPen, true, false, false, true, true, true, false, false},
        {LayerAdjust, false, false, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        NDoc doc;
        // The plain layer underneath is a neighbour only. The kind under test is at index 1 and
        // current.
        Build(doc.e, {{Layer32Bpp, 1, -1}, {c.kind, 2, -1}}, 1);
        CVazavLayer* layer = doc.e.ActiveLayer();
        if (c.painted) Paint(layer);
        EXPECT_EQ(doc.e.CanFillLayer(), c.fillLayer);
        EXPECT_EQ(doc.e.CanFill(), c.fill);
        EXPECT_EQ(doc.e.CanBrush(false, false), c.brush);
        EXPECT_EQ(doc.e.CanBrush(true, false), c.brushThrough);
        EXPECT_EQ(doc.e.CanBrush(false, true), c.brushThrough);
        EXPECT_EQ(doc.e.CanClearLayer(), c.clear);
        EXPECT_EQ(doc.e.CanRasterLayer(), c.raster);
        // No mask exists yet, so the answer is false for all kinds. The applyMask column holds
        // only after the mask is created below.
        EXPECT_FALSE(doc.e.CanApplyLayerMask());

        // OpLayer adds the mask while editing stays on the layer itself, unlike OpMask, which
        // switches editing to the mask.
        ASSERT_NE(layer->CreateMask(CVazavLayerProp::OpLayer), nullptr);
        EXPECT_EQ(doc.e.CanApplyLayerMask(), c.applyMask);
        // A disabled mask cannot be applied, even on the kinds that otherwise allow it. It is
        // enabled again so that the checks below start from the normal state.
        layer->Mask()->SetEnabled(false);
        EXPECT_FALSE(doc.e.CanApplyLayerMask());
        layer->Mask()->SetEnabled(true);

        // Hidden or locked, nothing is drawn, filled or cleared.
        for (bool hide : {true, false}) {
            // The two flags are set opposite to each other: first hidden but unlocked, then
            // visible but locked. Each must block the drawing queries by itself.
            layer->SetVisible(!hide);
            layer->SetLocked(!hide);
            EXPECT_FALSE(doc.e.CanFillLayer());
            EXPECT_FALSE(doc.e.CanFill());
            EXPECT_FALSE(doc.e.CanBrush(true, true));
            EXPECT_FALSE(doc.e.CanClearLayer());
        }
    }
}

TEST(CapabilityQueries, EditingAMask)
{
    NDoc doc;
    Build(doc.e, {{Layer32Bpp, 1, -1}, {LayerFolder, 2, -1}}, 1);
    CVazavLayer* folder = doc.e.ActiveLayer();
    // A folder can take a mask although it has no pixels of its own. Adding one is possible only
    // while there is none, and removing or enabling one only once it exists, so the three answers
    // swap after CreateMask.
    EXPECT_TRUE(doc.e.CanAddLayerMask());
    EXPECT_FALSE(doc.e.CanRemoveLayerMask());
    EXPECT_FALSE(doc.e.CanEnableLayerMask());
    EXPECT_FALSE(doc.e.CanLayerToSelect());
    CVazavLayerMask* mask = folder->CreateMask(CVazavLayerProp::OpMask);
    ASSERT_NE(mask, nullptr);
    ASSERT_TRUE(folder->OpMask());
    EXPECT_FALSE(doc.e.CanAddLayerMask());
    EXPECT_TRUE(doc.e.CanRemoveLayerMask());
    EXPECT_TRUE(doc.e.CanEnableLayerMask());
    // A folder refuses these fills and the plain brush for its own content. They are allowed here
    // because the mask is now the target.
    EXPECT_TRUE(doc.e.CanFillLayer());
    EXPECT_TRUE(doc.e.CanFill());
    EXPECT_TRUE(doc.e.CanBrush(false, false));
    // A mask can be turned into a selection while still blank, whereas clearing needs something in
    // it. One pixel with the value 1 is enough for that.
    EXPECT_TRUE(doc.e.CanLayerToSelect());
    EXPECT_FALSE(doc.e.CanClearLayer());  // the mask is empty
    Poke(mask->Img(), 3, 3, TBpp16{1});
    EXPECT_TRUE(doc.e.CanClearLayer());

    // A raster layer editing its mask clears the mask, whatever its pixels hold.
    NDoc raster;
    Build(raster.e, {{Layer32Bpp, 1, -1}}, 0);
    CVazavLayer* layer = raster.e.ActiveLayer();
    Paint(layer);
    ASSERT_NE(layer->CreateMask(CVazavLayerProp::OpMask), nullptr);
    // The layer has a painted pixel, yet the blank mask decides the answer.
    EXPECT_FALSE(raster.e.CanClearLayer());
    Poke(layer->Mask()->Img(), 3, 3, TBpp16{1});
    EXPECT_TRUE(raster.e.CanClearLayer());
}

TEST(CapabilityQueries, ClearingAndFillingNeedOneSelectedLayer)
{
    NDoc doc;
    // For a vector layer the object list takes the place of pixels: a single entry makes both
    // clearing and turning into a selection possible.
    Build(doc.e, {{Layer32Bpp, 1, -1}, {LayerVector, 2, -1}}, 1);
    EXPECT_FALSE(doc.e.CanClearLayer());  // no objects
    ASSERT_NE(doc.e.ActiveLayer()->Vector().List().add(nullptr), nullptr);
    EXPECT_TRUE(doc.e.CanClearLayer());
    EXPECT_TRUE(doc.e.CanLayerToSelect());
    // The vector layer is still current and still has its object. Only the second selected layer
    // turns both answers to false.
    Select(doc.e, {0, 1});
    EXPECT_FALSE(doc.e.CanClearLayer());
    EXPECT_FALSE(doc.e.CanLayerToSelect());

    doc.e.SetActive(0);
    Paint(doc.e.ActiveLayer());
    EXPECT_TRUE(doc.e.CanFillLayer());
    Select(doc.e, {0, 1});
    EXPECT_FALSE(doc.e.CanFillLayer());
    // Only CanFillLayer insists on a single selected layer. CanFill still accepts the current one
    // with two selected, so the two queries are not interchangeable.
    EXPECT_TRUE(doc.e.CanFill());
}

// ------------------------------------------------------------ transforms

TEST(CapabilityQueries, PixelsToTransform)
{
    // 0: colour 2 in folder 1; 1: folder 1; 2: empty folder 3; 3: pen 4.
    NDoc doc;
    CVazavEngine& e = doc.e;
    Build(e, {{Layer32Bpp, 2, 1}, {LayerFolder, 1, -1}, {LayerFolder, 3, -1}, {LayerPen, 4, -1}}, 1);
    // A folder has no pixels of its own, so the answer comes from its contents. Layer 0 is still
    // blank, and painting it below makes folder 1 transformable while the empty folder 3 stays as
    // it was.
    EXPECT_FALSE(e.HasTransformPixel(e.LayerAt(1)));
    EXPECT_FALSE(e.CanBeginTransformLayer());
    EXPECT_TRUE(e.FolderRect(false).IsNull());
    Paint(e.LayerAt(0));
    EXPECT_TRUE(e.HasTransformPixel(e.LayerAt(1)));
    EXPECT_FALSE(e.HasTransformPixel(e.LayerAt(2)));
    EXPECT_TRUE(e.CanBeginTransformLayer());
    EXPECT_TRUE(e.CanLayerToSelect());
    // With true the rectangle is the bounds of the pixels, here one pixel wide. With false it
    // spans the document's full width, but only once there is a pixel: before painting it was
    // null.
    EXPECT_EQ(e.FolderRect(true).width, 1);
    EXPECT_EQ(e.FolderRect(false).width, e.Width());
    // A null layer is valid input and counts as having no pixels.
    EXPECT_FALSE(e.HasTransformPixel(nullptr));

    // A pen layer moves only while no selection exists.
    e.SetActive(3);
    EXPECT_FALSE(e.CanBeginTransformLayer());
    Paint(e.LayerAt(3));
    EXPECT_TRUE(e.HasTransformPixel(e.LayerAt(3)));
    EXPECT_TRUE(e.CanBeginTransformLayer());
    // Comes after the positive check, so the painted selection is the only thing that changed and
    // must be the cause of the refusal.
    PaintSelection(e);
    EXPECT_FALSE(e.CanBeginTransformLayer());
    // Folder 1 still holds its pixel, but the pen layer is the current one now.
    EXPECT_TRUE(e.FolderRect(false).IsNull());
}

// ------------------------------------------------------------ order, clipping, masking

TEST(CapabilityQueries, MovingUpAndDown)
{
    // The index alone does not decide. A root layer at index 0 cannot go lower, but the layer at
    // index 0 inside folder 1 can go both ways, although the folder is directly above it and
    // nothing is below.
    struct Case {
        std::vector<NRow> rows;
        int current;
        bool upper, lower;
    } cases[] = {
        {{{Layer32Bpp, 1, -1}}, 0, false, false},
        {{{Layer32Bpp, 1, -1}, {Layer32Bpp, 2, -1}}, 0, true, false},
        {{{Layer32Bpp, 1, -1}, {Layer32Bpp, 2, -1}}, 1, false, true},
        {{{Layer32Bpp, 2, 1}, {LayerFolder, 1, -1}}, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows.size() << " layers, current " << c.current);
        NDoc doc;
        Build(doc.e, c.rows, c.current);
        EXPECT_EQ(doc.e.CanLayerUpper(), c.upper);
        EXPECT_EQ(doc.e.CanLayerLower(), c.lower);
    }
}

TEST(CapabilityQueries, InsertingALayerElsewhere)
{
    // 0: colour 3 in 2; 1: colour 4 in 2; 2: folder 2 in 1; 3: colour 5 in 1;
    // 4: folder 1; 5: colour 6.
    const std::vector<NRow> nested = {{Layer32Bpp, 3, 2}, {Layer32Bpp, 4, 2}, {LayerFolder, 2, 1},
                                      {Layer32Bpp, 5, 1}, {LayerFolder, 1, -1}, {Layer32Bpp, 6, -1}};
    struct Case {
        // Both are stack indexes, and a position equal to the layer count, 6 here, means above the
        // top layer. Several selected layers are judged by the span they cover, folder contents
        // included: selecting 3 and 5 covers 3 to 5, so position 0 is outside and allowed while 4
        // is inside and refused.
        int position, source;
        std::vector<int> selected;  // empty: the source alone
        bool expect;
    } cases[] = {
        {4, 4, {}, false},           // onto itself
        {5, 4, {}, true},            // just above itself, a folder
        {1, 4, {}, false},           // folder into itself, to a layer at depth 2
        {3, 4, {}, false},           // to its direct content
        {6, 4, {}, true},            // to the top
        {0, 5, {}, true},            // a plain layer anywhere
        {0, 2, {}, false},           // a nested folder below its own contents
        {5, 2, {}, true},            // to a root layer
        {9, 99, {}, false},          // no such layer
        {1, 5, {2, 5}, false},       // folder 2 brings 0 and 1: inside 0 .. 5
        {6, 5, {3, 4}, true},        // folder 1 brings 0 .. 3: above them
        {0, 5, {3, 5}, true},        // below both
        {4, 5, {3, 5}, false},       // between them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " from " << c.source);
        NDoc doc;
        // The source also becomes the current layer. Index 99 does not exist, so layer 0 is
        // current instead and only the query sees the bad index.
        Build(doc.e, nested, c.source >= 0 && c.source < 6 ? c.source : 0);
        if (!c.selected.empty()) Select(doc.e, c.selected);
        EXPECT_EQ(doc.e.CanLayerInsert(c.position, c.source), c.expect);
    }
    NDoc one;
    Build(one.e, {{Layer32Bpp, 1, -1}}, 0);
    // Position 1 is the top of this stack, just as 6 is above, but a lone layer has nowhere to
    // move.
    EXPECT_FALSE(one.e.CanLayerInsert(1, 0));
}

TEST(CapabilityQueries, ClippingAndMasking)
{
    struct Case {
        const char* what;
        TLayerType kind;
        bool clipping, masking;
        // Passed straight to CanClippingLayer. The rows with 0 give it nothing below even though
        // the built stack has a layer there, so the argument counts and not the stack.
        int below;
        bool belowClips;  // the one layer below is itself a clipping layer
        // Clipping needs a layer below that does not clip itself. A layer that is already clipping
        // gets true even with 0 below, while a masking layer is refused.
        bool clip;
        // The answers of CanMaskLayer for the arguments 0 and 1. A plain 8-bit layer passes only
        // with 1, a plain 32-bit layer with neither, and a layer that is already masking with
        // both. A clipping layer is refused in either case.
        bool mask0, mask1;
    } cases[] = {
        {"plain, nothing below", Layer8Bpp, false, false, 0, false, false, false, true},
        {"plain over a base", Layer8Bpp, false, false, 1, false, true, false, true},
        {"plain over a clipping layer", Layer8Bpp, false, false, 1, true, false, false, true},
        {"clipping", Layer8Bpp, true, false, 0, false, true, false, false},
        {"masking", Layer32Bpp, false, true, 1, false, false, true, true},
        {"colour", Layer32Bpp, false, false, 1, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NDoc doc;
        Build(doc.e, {{Layer32Bpp, 1, -1}, {c.kind, 2, -1}}, 1);
        doc.e.LayerAt(0)->SetClipping(c.belowClips);
        doc.e.ActiveLayer()->SetClipping(c.clipping);
        doc.e.ActiveLayer()->SetMasking(c.masking);
        EXPECT_EQ(doc.e.CanClippingLayer(c.below), c.clip);
        EXPECT_EQ(doc.e.CanMaskLayer(0), c.mask0);
        EXPECT_EQ(doc.e.CanMaskLayer(1), c.mask1);
    }
}

TEST(CapabilityQueries, ImportingADocumentAsLayers)
{
    struct Case {
        const char* what;
        int current;
        bool aboveClips;
        bool expect;
    } cases[] = {
        {"a root layer at the top", 2, false, true},
        {"a root layer below a clipping one", 1, true, false},
        {"a root layer below a plain one", 1, false, true},
        {"a layer inside a folder", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NDoc doc;
        Build(doc.e, {{Layer32Bpp, 3, 2}, {LayerFolder, 2, -1}, {Layer32Bpp, 4, -1}}, c.current);
        // Set on the top layer in all rows, but it matters only when index 1 is current, where the
        // top layer is the next one above. Then the clipping flag alone turns the answer from true
        // to false.
        doc.e.LayerAt(2)->SetClipping(c.aboveClips);
        EXPECT_EQ(doc.e.CanAddQVP(), c.expect);
    }
}

TEST(CapabilityQueries, MaterialsOrder)
{
    NDoc doc;
    Build(doc.e, {{Layer32Bpp, 1, -1}}, 0);
    // The list belongs to the overlay of the current layer, and the queries look there. The
    // reference is used after the checks on the empty list to fill that same list.
    CVazavLayerOverlay::TMaterialList& list = doc.e.ActiveLayer()->Overlay().Materials();
    EXPECT_FALSE(doc.e.CanMaterialUpper());
    EXPECT_FALSE(doc.e.CanMaterialLower());
    for (int i = 0; i < 3; ++i) ASSERT_NE(list.add(nullptr), nullptr);
    struct {
        int current;
        // With three materials, index 0 can only go up, index 2 only down and index 1 both ways,
        // so upper means towards the higher index.
        bool upper, lower;
    } cases[] = {{0, true, false}, {1, true, true}, {2, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        ASSERT_TRUE(list.set_current(c.current));
        EXPECT_EQ(doc.e.CanMaterialUpper(), c.upper);
        EXPECT_EQ(doc.e.CanMaterialLower(), c.lower);
    }
}

// ------------------------------------------------------------ the selection

TEST(CapabilityQueries, CutAndClearThroughNeedASelection)
{
    NDoc doc;
    Build(doc.e, {{Layer32Bpp, 1, -1}}, 0);
    // Copying needs neither a selection nor painted pixels: this layer is blank.
    EXPECT_TRUE(doc.e.CanEditCopy());
    EXPECT_FALSE(doc.e.CanEditCut(false));
    // With true, cutting is possible without a selection. With false it needs one that has pixels,
    // and a selection that merely exists is not enough.
    EXPECT_TRUE(doc.e.CanEditCut(true));
    EXPECT_FALSE(doc.e.CanClearThroughLayer());
    ASSERT_NE(doc.e.AddSelect(doc.e.Width(), doc.e.Height()), nullptr);
    EXPECT_FALSE(doc.e.CanEditCut(false));  // an empty selection
    PaintSelection(doc.e);
    EXPECT_TRUE(doc.e.CanEditCut(false));
    EXPECT_TRUE(doc.e.CanClearThroughLayer());
}

TEST(CapabilityQueries, NoLayersAllowsOnlyAdding)
{
    NDoc doc;
    CVazavEngine& e = doc.e;
    // Adding a layer must work on an empty stack, or a document could never get its first one.
    EXPECT_TRUE(e.CanAddLayer());
    EXPECT_FALSE(e.CanAddLayerMask());
    EXPECT_FALSE(e.CanApplyLayerMask());
    // There is plenty of room below the limit, so the refusal comes from having no current layer
    // to import next to.
    EXPECT_FALSE(e.CanAddQVP());
    EXPECT_FALSE(e.CanRemoveLayer());
    EXPECT_FALSE(e.CanBeginTransformLayer());
    EXPECT_FALSE(e.CanLayerToSelect());
    EXPECT_FALSE(e.CanFillLayer());
    EXPECT_FALSE(e.CanClearLayer());
    EXPECT_FALSE(e.CanLayerUpper());
    EXPECT_FALSE(e.CanLayerLower());
    EXPECT_FALSE(e.CanMaterialUpper());
    EXPECT_FALSE(e.CanRasterLayer());
    EXPECT_FALSE(e.CanClippingLayer(3));
    EXPECT_FALSE(e.CanMaskLayer(1));
    // Even with both arguments set, which opens the brush to folders and vector layers, there must
    // be a layer to paint on.
    EXPECT_FALSE(e.CanBrush(true, true));
    EXPECT_FALSE(e.CanFill());
    EXPECT_TRUE(e.FolderRect(true).IsNull());
}

} // namespace
