/*
 * Checks the document engine's layer stack and what hangs on it: current layer and selection,
 * canvas buffers, animation frames, working copies and copies of whole documents. Tests edit an
 * engine and read it back through small helpers such as Order, Selected and Peek; the table tests
 * replay lists of edits through RunSteps. SetActive is the centre of it: it clamps the index,
 * collapses the selection, refreshes the working copies, and moves the animation frame while
 * animation is on. Calls made directly on Layers() skip the working copies, so tests that look at
 * those call SetActive after changing layers.
 */
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_overlay.h"
#include "tests/_vazav/document/document_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zelk;
using zelk::test::AddKind;
using zelk::test::NDoc;
using zelk::test::Order;
using zelk::test::Peek;
using zelk::test::Poke;
using zelk::test::Selected;

namespace {

// Asks for the layer first, so an empty stack gives -1 whatever index the engine still holds.
int Current(const CVazavEngine& e) { return e.ActiveLayer() ? e.ActiveIndex() : -1; }

// ---------------------------------------------------------------- a new engine

TEST(DocumentEngine, NewEngineIsEmpty)
{
    // All four records may be null. Until the first OnResize the canvas is 10 wide and there are
    // no rows and no fallback row, so code that reads rows has to resize first.
    CVazavEngine e(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(e.Width(), 10);
    EXPECT_EQ(e.LayerNum(), 0);
    EXPECT_EQ(e.LayerAt(0), nullptr);
    EXPECT_EQ(e.ActiveLayer(), nullptr);
    EXPECT_EQ(e.SelectNum(), 0);
    EXPECT_EQ(e.CurrentSelect(), nullptr);
    EXPECT_EQ(e.RowCount(), 0);
    EXPECT_EQ(e.FallbackRow(), nullptr);
    EXPECT_NE(e.Animation(), nullptr);
    EXPECT_NE(e.Timeline(), nullptr);
    EXPECT_NE(e.Merged(), nullptr);
    EXPECT_NE(e.Raster(), nullptr);
    EXPECT_NE(e.Overlay(), nullptr);
    EXPECT_NE(e.CMS(), nullptr);
    EXPECT_FALSE(e.Working());
    EXPECT_FALSE(e.SoloMode());
    EXPECT_TRUE(e.LC8());

    // The hooks run for "no layer" and nothing else changes.
    e.SetActive(5);
    EXPECT_EQ(e.LayerNum(), 0);
    EXPECT_EQ(e.CopyLayerID(), -1);
    EXPECT_EQ(e.Density().Width(), 10);
}

TEST(DocumentEngine, EngineFromParamUsesItsRecords)
{
    CVazavEngineParam param;
    // These addresses are not real objects. The test works only while the engine's constructor and
    // destructor store the pointers without reading through them.
    param.tool = reinterpret_cast<CVazavTool*>(0x10);
    param.system = reinterpret_cast<CVazavSystem*>(0x40);
    CVazavEngine e(param);
    EXPECT_EQ(e.Tool(), param.tool);
    EXPECT_EQ(e.Control(), nullptr);
    EXPECT_EQ(e.System(), param.system);
}

TEST(DocumentEngine, LayerChannelFollowsTheFirstLayerKind)
{
    CVazavEngine e(nullptr, nullptr, nullptr, nullptr);
    struct Case {
        TLayerType type;
        bool sixteen;
    } cases[] = {{Layer1Bpp, false}, {Layer8Bpp, false}, {Layer16Bpp, true}, {Layer32Bpp, false},
                 {Layer64Bpp, true}, {LayerFolder, false}, {LayerPen, false}};
    for (const Case& c : cases) {
        // One engine takes all the kinds in turn, so a call has to replace the earlier result and
        // not add to it. Only the 16 and 64 bit kinds give the 16-bit channel; folders and pens
        // count as 8-bit.
        e.SetLC(c.type);
        EXPECT_EQ(e.LC16(), c.sixteen) << int(c.type);
        EXPECT_EQ(e.LC8(), !c.sixteen) << int(c.type);
    }
}

// ---------------------------------------------------------------- resizing

TEST(DocumentEngineResize, SidesAreClampedAndEveryCanvasBufferFollows)
{
    CVazavEngine e(nullptr, nullptr, nullptr, nullptr);
    // A side is held between 1 and 32760: the 0 becomes 1 and the 40000 becomes 32760. The buffers
    // must take the clamped sides, not the ones asked for.
    e.OnResize(0, 40000);
    EXPECT_EQ(e.Width(), 1);
    EXPECT_EQ(e.Height(), 32760);
    EXPECT_EQ(e.RowCount(), 32760);
    EXPECT_EQ(e.PixelCache().Width(), 1);
    EXPECT_EQ(e.PixelCache().Height(), 32760);
    EXPECT_EQ(e.CopyImg64().Height(), 32760);
    EXPECT_EQ(e.CopyMaskImg().Height(), 32760);
    EXPECT_EQ(e.Density().Height(), 32760);
    ASSERT_NE(e.FallbackRow(), nullptr);

    e.OnResize(640, 480);
    for (const auto* img : {&e.CopyImg8(), &e.CopySelectImg()}) {
        EXPECT_EQ(img->Width(), 640);
        EXPECT_EQ(img->Height(), 480);
    }
    EXPECT_EQ(e.CopyImg1().Width(), 640);
    EXPECT_EQ(e.CopyImg16().Width(), 640);
    EXPECT_EQ(e.CopyImg32().Width(), 640);
    EXPECT_EQ(e.RowCount(), 480);
    // The fallback row has one pixel per canvas column, so 639 is its last index at this width,
    // and it reads as zero.
    EXPECT_EQ(e.FallbackRow()[639].argb, 0u);
}

// Undo snapshots and brush previews are engines too; they never draw a preview.
TEST(DocumentEngineResize, PreviewImageIsTakenOnlyWhenUsed)
{
    CVazavEngine e(nullptr, nullptr, nullptr, nullptr);
    e.OnResize(8000, 6000);
    // PreviewMipImageHeld looks without allocating, and 1 x 1 means that nothing has been taken
    // yet. PreviewMipImage then makes the block at a quarter of the canvas, 8000 / 4 by 6000 / 4,
    // so the held size has to be checked before it is called.
    EXPECT_EQ(e.PreviewMipImageHeld().Width(), 1);
    EXPECT_EQ(e.PreviewMipImageHeld().Height(), 1);
    EXPECT_EQ(e.PreviewMipImage().Width(), 2000);
    EXPECT_EQ(e.PreviewMipImage().Height(), 1500);

    // Another size lets the old block go at once.
    e.OnResize(400, 3);
    EXPECT_EQ(e.PreviewMipImageHeld().Width(), 1);
    EXPECT_EQ(e.PreviewMipImage().Width(), 100);
    EXPECT_EQ(e.PreviewMipImage().Height(), 1) << "3 / 4 is 0, raised to 1";
}

TEST(DocumentEngineResize, ResizeEmptiesCachesAndWorkingCopies)
{
    NDoc d(300, 200);
    CVazavEngine& e = d.e;
    // The row table takes ownership of the array, which is as long as the canvas is wide. A row
    // that has not been filled is null, and that is what ClearCache has to restore.
    e.RowCache()[7].reset(new TBpp32[300]);
    Poke(e.PixelCache(), 10, 10, MakeBpp32(0xFF123456u));
    Poke(e.CopyImg32(), 5, 5, MakeBpp32(0xFF00FF00u));

    e.ClearCache();
    EXPECT_EQ(e.RowCount(), 200) << "the row table stays";
    EXPECT_EQ(e.RowCache()[7], nullptr);
    EXPECT_EQ(Peek(e.PixelCache(), 10, 10).argb, 0u);
    EXPECT_EQ(Peek(e.CopyImg32(), 5, 5).argb, 0xFF00FF00u) << "ClearCache leaves the copies";

    // The size is the same as before, yet the working copies must still be emptied: OnResize may
    // not return early on equal sides.
    e.OnResize(300, 200);
    EXPECT_TRUE(e.CopyImg32().ColoredRect().IsNull());
}

// ---------------------------------------------------------------- the stack limit

class FullStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The assertion stops at the first refused layer and names its index, so the tests below
        // start from a stack that is full to the limit.
        for (int i = 0; i < CVazavEngine::LAYER_MAX; ++i) ASSERT_NE(e.AppendLayer(nullptr), nullptr) << i;
    }
    CVazavEngine e{nullptr, nullptr, nullptr, nullptr};
};

TEST_F(FullStack, AddRefusesThe1025thLayerAndCollapsesTheSelection)
{
    ASSERT_EQ(e.LayerNum(), 1024);
    // These calls go straight to the layer list, so they set flags without collapsing the
    // selection as SetActive would. That leaves 5 and 1023 both flagged.
    e.Layers().set_current(1023);
    e.Layers().set_selected(5, true);
    e.Layers().set_selected(1023, true);

    // A marker that a refused append must leave alone; the caller's index is written only on
    // success.
    int index = 77;
    EXPECT_EQ(e.AppendLayer(&index), nullptr);
    EXPECT_EQ(index, 77);
    EXPECT_EQ(e.LayerNum(), 1024);
    // A refused append still changes something: the flag on 5 is gone and only the current layer
    // stays selected. The refused insert below does the same to the flag on 0.
    EXPECT_EQ(Selected(e), std::vector<int>{1023});

    e.Layers().set_selected(0, true);
    EXPECT_EQ(e.InsertLayer(0), nullptr);
    EXPECT_EQ(e.LayerNum(), 1024);
    EXPECT_EQ(Selected(e), std::vector<int>{1023});

    // Room again after one erase.
    ASSERT_TRUE(e.Layers().erase(0));
    EXPECT_NE(e.AppendLayer(&index), nullptr);
    // The erase left 1023 layers, so the new one lands at index 1023.
    EXPECT_EQ(index, 1023);
}

TEST(DocumentEngineStack, AddedLayersBelongToTheDocument)
{
    NDoc d;
    CVazavLayer* top = d.e.AppendLayer(nullptr);
    CVazavLayer* bottom = d.e.InsertLayer(0);
    ASSERT_TRUE(top && bottom);
    // Both ways of adding must set the back pointer, since a layer reaches its engine through
    // Core().
    EXPECT_EQ(top->Core(), &d.e);
    EXPECT_EQ(bottom->Core(), &d.e);
    EXPECT_EQ(d.e.LayerAt(0), bottom);
}

// ---------------------------------------------------------------- current layer and selection

enum class Op { Append, Insert, Erase, Flags, Active, ActiveTo, Move };

struct Step {
    Op op;
    // The index handed to the call, which Append ignores. For Flags it is the layer to make
    // current. For Move, a is the destination and b the source: {Op::Move, 2, 0} turns ABC into
    // BCA.
    int a = 0;
    int b = 0;
    // Read by Op::Flags alone; the indices must lie inside the stack as it stands at that step.
    std::vector<int> flags = {};
};

// A list of edits with the state expected after the last one. The order string has one letter per
// layer, bottom layer first, so its positions are layer indices.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
    const char* order;
    int current; // -1: no current layer
    std::vector<int> selected;
};

// Names layers A, B, C in the order they are made, so the final order string tells where each one
// went. A refused layer uses up no letter. The letters start again at A with each call, so steps
// that belong together have to go in one list.
void RunSteps(CVazavEngine& e, const std::vector<Step>& steps)
{
    char next = 'A';
    for (const Step& s : steps) {
        switch (s.op) {
        case Op::Append:
            if (CVazavLayer* l = e.AppendLayer(nullptr)) l->SetName(std::wstring(1, wchar_t(next++)));
            break;
        case Op::Insert:
            if (CVazavLayer* l = e.InsertLayer(s.a)) l->SetName(std::wstring(1, wchar_t(next++)));
            break;
        case Op::Erase: e.Layers().erase(s.a); break;
        case Op::Flags: // the layer panel's multi-selection: current a, flags as listed
            // Old flags are cleared before the listed ones are set, and select_adjust runs last
            // because it has to see the final flags. With an empty list it flags the current
            // layer, which the case NoFlagSelectsTheCurrentLayer relies on.
            e.Layers().set_current(s.a);
            for (int i = 0; i < e.LayerNum(); ++i) e.Layers().set_selected(i, false);
            for (int i : s.flags) e.Layers().set_selected(i, true);
            e.Layers().select_adjust();
            break;
        case Op::Active: e.SetActive(s.a); break;
        // Differs from SetActive in one point: if the target is already part of the
        // multi-selection, the other flags stay. With 1 and 3 flagged, going to 1 keeps both,
        // while going to 2 leaves 2 alone.
        case Op::ActiveTo: e.SetActiveTo(s.a); break;
        case Op::Move: e.Layers().insert(s.a, s.b); break;
        }
    }
}

// The other members take their defaults, so {A, A, A} reads as three appends that give the layers
// A, B and C.
const Step A{Op::Append};

class CurrentLayerFollows : public ::testing::TestWithParam<Sequence> {};

TEST_P(CurrentLayerFollows, Sequence)
{
    const Sequence& s = GetParam();
    NDoc d;
    RunSteps(d.e, s.steps);
    EXPECT_EQ(Order(d.e), s.order);
    EXPECT_EQ(Current(d.e), s.current);
    EXPECT_EQ(Selected(d.e), s.selected);
}

// An insert at an index outside the stack goes on top: in InsertPastTheTopStaysOnTop both 7 and -1
// append, giving D and then E, and index 4 is current. An insert inside the stack makes the new
// layer current and drops the other flags, so flags on 1 and 3 of ABCD end as the single flag on E
// in AEBCD.
INSTANTIATE_TEST_SUITE_P(
    Stack, CurrentLayerFollows,
    ::testing::Values(
        Sequence{"Appends", {A, A, A}, "ABC", 2, {2}},
        Sequence{"InsertAtBottom", {A, A, A, {Op::Insert, 0}}, "DABC", 0, {0}},
        Sequence{"InsertPastTheTopStaysOnTop", {A, A, A, {Op::Insert, 7}, {Op::Insert, -1}}, "ABCDE", 4, {4}},
        Sequence{"InsertAtOldCountAppends", {A, A, {Op::Insert, 2}}, "ABC", 2, {2}},
        Sequence{"InsertClearsAMultiSelection", {A, A, A, A, {Op::Flags, 3, 0, {1, 3}}, {Op::Insert, 1}},
                 "AEBCD", 1, {1}},
        // The layer directly above the erased one takes its place.
        Sequence{"EraseCurrentInTheMiddle", {A, A, A, {Op::Active, 1}, {Op::Erase, 1}}, "AC", 1, {1}},
        Sequence{"EraseCurrentAtTheTop", {A, A, A, {Op::Erase, 2}}, "AB", 1, {1}},
        // Current index 2 now names D, which is not selected: the topmost selected wins.
        Sequence{"EraseCurrentOfAMultiSelection", {A, A, A, A, {Op::Flags, 2, 0, {0, 2}}, {Op::Erase, 2}},
                 "ABD", 0, {0}},
        Sequence{"EraseAboveKeepsTheCurrentLayer", {A, A, A, A, {Op::Active, 1}, {Op::Erase, 3}}, "ABC", 1, {1}},
        // The index stays 2, but the selected flag moved down with C: C stays current.
        Sequence{"EraseBelowKeepsTheCurrentLayer", {A, A, A, A, {Op::Active, 2}, {Op::Erase, 0}}, "BCD", 1, {1}},
        Sequence{"EraseTheLastLayer", {A, {Op::Erase, 0}}, "", -1, {}},
        Sequence{"EraseOutsideChangesNothing", {A, A, {Op::Erase, 5}, {Op::Erase, -1}}, "AB", 1, {1}},
        Sequence{"MoveCarriesTheFlag", {A, A, A, {Op::Active, 0}, {Op::Move, 2, 0}}, "BCA", 2, {2}},
        Sequence{"MoveInsideAMultiSelection", {A, A, A, A, {Op::Flags, 1, 0, {0, 1}}, {Op::Move, 3, 0}}, "BCDA",
                 3, {0, 3}},
        Sequence{"SetActiveClampsLow", {A, A, A, {Op::Flags, 2, 0, {1, 2}}, {Op::Active, -4}}, "ABC", 0, {0}},
        Sequence{"SetActiveClampsHigh", {A, A, A, {Op::Active, 0}, {Op::Active, 99}}, "ABC", 2, {2}},
        Sequence{"SetActiveToKeepsTheMultiSelection", {A, A, A, A, {Op::Flags, 3, 0, {1, 3}}, {Op::ActiveTo, 1}},
                 "ABCD", 1, {1, 3}},
        Sequence{"SetActiveToOutsideItSelectsOne", {A, A, A, A, {Op::Flags, 3, 0, {1, 3}}, {Op::ActiveTo, 2}},
                 "ABCD", 2, {2}},
        Sequence{"SetActiveToClamps", {A, A, A, {Op::Flags, 0, 0, {0, 1}}, {Op::ActiveTo, 9}}, "ABC", 2, {2}},
        Sequence{"NoFlagSelectsTheCurrentLayer", {A, A, A, {Op::Flags, 1, 0, {}}}, "ABC", 1, {1}}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- tree queries

// Bottom to top: x in F2, F2 in F1, y in F1, F1, z and w at the root.
class LayerTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        const struct {
            const wchar_t* name;
            TLayerType kind;
            int id, parent;
        } layers[] = {{L"x", Layer32Bpp, 1, 2},   {L"F2", LayerFolder, 2, 4}, {L"y", Layer8Bpp, 3, 4},
                      {L"F1", LayerFolder, 4, -1}, {L"z", Layer32Bpp, 5, -1}, {L"w", Layer1Bpp, 6, -1}};
        // A folder lies above its contents, so x names parent 2 before F2 has been added. That
        // works because layers are linked by ID and the parent is looked up when a query runs.
        for (const auto& l : layers) {
            CVazavLayer* layer = AddKind(e, l.kind, l.name);
            layer->SetID(l.id);
            layer->SetParentID(l.parent);
        }
    }
    void Select(std::vector<int> flags)
    {
        // The last flag becomes the current layer, so the list must not be empty.
        RunSteps(e, {{Op::Flags, flags.back(), 0, flags}});
    }
    NDoc d;
    CVazavEngine& e = d.e;
};

TEST_F(LayerTree, RootLayerIndex)
{
    // x climbs through F2 to F1, and F1 at index 3 is the answer for everything inside it. A layer
    // at the root answers with its own index.
    const int expected[] = {3, 3, 3, 3, 4, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e.RootLayerIndex(i), expected[i]) << i;
    EXPECT_EQ(e.RootLayerIndex(-1), -1);
    EXPECT_EQ(e.RootLayerIndex(6), -1);

    e.LayerAt(3)->SetParentID(99); // F1 now names a folder that does not exist
    for (int i = 0; i < 4; ++i) EXPECT_EQ(e.RootLayerIndex(i), -1) << i;
    e.LayerAt(3)->SetParentID(1); // and now x: F1 -> x -> F2 -> F1
    // Climbing from x now passes the IDs 2, 4 and 1 and is back at x, so there is no root to
    // report. The climb has to notice this and give -1 instead of looping. z lies outside the ring
    // and is not affected.
    EXPECT_EQ(e.RootLayerIndex(0), -1);
    EXPECT_EQ(e.RootLayerIndex(2), -1);
    EXPECT_EQ(e.RootLayerIndex(4), 4);
}

TEST_F(LayerTree, AffectedLayersIncludeEverythingInsideSelectedFolders)
{
    // Folders pull in their contents at any depth, but contents do not pull in their folder: {0,
    // 2} stays as it is. In {1, 3} F2 is flagged and also lies in the flagged F1, and its layers
    // must still appear once, in ascending order.
    struct Case {
        std::vector<int> selected, affected;
    } cases[] = {{{3}, {0, 1, 2, 3}}, {{1, 5}, {0, 1, 5}}, {{4}, {4}}, {{0, 2}, {0, 2}}, {{1, 3}, {0, 1, 2, 3}}};
    for (const Case& c : cases) {
        Select(c.selected);
        EXPECT_EQ(e.AffectedLayerIndex(), c.affected) << c.selected.size();
    }
}

TEST_F(LayerTree, AffectedLayersOfAStackWithoutFoldersAreTheSelectedOnes)
{
    // F2 and F1 are still folders by kind, but no layer names them as parent any more, so flagging
    // them adds nothing.
    for (int i = 0; i < e.LayerNum(); ++i) e.LayerAt(i)->SetParentID(LAYER_PARENT_NONE);
    Select({1, 3, 4});
    EXPECT_EQ(e.AffectedLayerIndex(), (std::vector<int>{1, 3, 4}));
    Select({5});
    EXPECT_EQ(e.AffectedLayerIndex(), std::vector<int>{5});
}

TEST_F(LayerTree, AffectedLayersSurviveAParentCycle)
{
    e.LayerAt(3)->SetParentID(1); // F1 inside x, which lies inside F1
    Select({4});
    EXPECT_EQ(e.AffectedLayerIndex(), std::vector<int>{4});
    Select({1});
    // From F2 the ring brings in x, x brings in F1, and F1 brings in y and F2 again. The search
    // must end there, with the four layers listed once.
    EXPECT_EQ(e.AffectedLayerIndex(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(LayerTree, FramesAreTheRootLayers)
{
    const CVazavEngineAnimation& anime = *e.Animation();
    // A frame is a root layer together with what lies in it, numbered from the bottom. The four
    // layers of F1's tree are therefore frame 0, z is frame 1 and w is frame 2.
    const int frame[] = {0, 0, 0, 0, 1, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(anime.FrameIndex(i), frame[i]) << i;
    EXPECT_EQ(anime.FrameIndex(6), -1);
    EXPECT_EQ(anime.GetFrameLayerIndex(), (std::vector<int>{3, 4, 5}));
}

TEST_F(LayerTree, StepThroughFramesWraps)
{
    e.SetActive(5);
    e.SetActiveNextPrev(true);
    // Frame 0 is the folder F1: its bottom-most direct child, F2, becomes current.
    EXPECT_EQ(Current(e), 1);
    e.SetActiveNextPrev(true);
    // The step counts frames, not layers: F2 belongs to frame 0, so the next stop is z at index 4
    // and not y at index 2.
    EXPECT_EQ(Current(e), 4);
    e.SetActiveNextPrev(false);
    EXPECT_EQ(Current(e), 1);
    e.SetActiveNextPrev(false);
    EXPECT_EQ(Current(e), 5) << "from the first frame back to the last";
}

TEST_F(LayerTree, ActiveFrameFollowsTheCurrentLayerWhileAnimating)
{
    // Has to be on before the calls below, which are expected to move the frame. Layer 0 lies deep
    // inside F1 and still gives frame 0, so the frame comes from the root layer.
    e.Animation()->SetEnabled(true);
    e.SetActive(4);
    EXPECT_EQ(e.Animation()->CurrentFrame(), 1);
    e.SetActive(0);
    EXPECT_EQ(e.Animation()->CurrentFrame(), 0);
    e.SetActiveTo(5);
    EXPECT_EQ(e.Animation()->CurrentFrame(), 2);
}

TEST(DocumentEngineFrames, OneFrameDoesNotStep)
{
    NDoc d;
    AddKind(d.e, Layer32Bpp, L"a")->SetParentID(7);
    AddKind(d.e, Layer32Bpp, L"b")->SetParentID(7);
    AddKind(d.e, LayerFolder, L"F")->SetID(7);
    // Both layers lie in F, so F is the only frame, and a step in either direction has to leave
    // the current layer alone.
    d.e.SetActive(0);
    d.e.SetActiveNextPrev(true);
    EXPECT_EQ(Current(d.e), 0);
    d.e.SetActiveNextPrev(false);
    EXPECT_EQ(Current(d.e), 0);
}

// A frame folder whose remembered layer lies in another frame (the folder was
// duplicated and carries its original's memory, or the layer was moved out) enters
// its own bottom-most child: stepping to it never draws on another frame.
TEST(DocumentEngineFrames, AFrameEntersOnlyItsOwnLayers)
{
    // Both cases start from a in F and b in G, at the indices 0 to 3. They reach the same state, a
    // folder that remembers a layer it does not hold, by different routes.
    for (const bool duplicated : {true, false}) {
        SCOPED_TRACE(duplicated ? "folder duplicated" : "remembered layer moved out");
        NDoc d;
        AddKind(d.e, Layer32Bpp, L"a")->SetID(1);
        d.e.LayerAt(0)->SetParentID(2);
        AddKind(d.e, LayerFolder, L"F")->SetID(2);
        AddKind(d.e, Layer32Bpp, L"b")->SetID(3);
        d.e.LayerAt(2)->SetParentID(4);
        AddKind(d.e, LayerFolder, L"G")->SetID(4);
        d.e.SetActive(0); // F remembers a
        int frame = -1;
        if (duplicated) {
            // DuplicateLayer works on the current layer, so the folder is made current first. It
            // brings its child along, which makes 4 + 2 = 6 layers, and the loop finds the copy as
            // the folder whose ID is neither 2 nor 4.
            d.e.SetActive(1);
            d.e.DuplicateLayer(nullptr);
            ASSERT_EQ(d.e.LayerNum(), 6);
            for (int i = 0; i < d.e.LayerNum(); ++i)
                if (d.e.LayerAt(i)->IsFolder() && d.e.LayerAt(i)->ID() != 2 && d.e.LayerAt(i)->ID() != 4)
                    frame = i;
        } else {
            d.e.LayerAt(0)->SetParentID(4); // a now lies in G; F keeps its memory of it
            // F needs a layer of its own to enter. c sits at index 4, above G, so it can only be
            // found by its parent ID and not by lying next to F.
            AddKind(d.e, Layer32Bpp, L"c")->SetID(5);
            d.e.LayerAt(4)->SetParentID(2);
            frame = 1;
        }
        ASSERT_GE(frame, 0);
        const int folder = d.e.LayerAt(frame)->ID();
        // Without a remembered layer the folder would enter its own child anyway, and the check
        // below would prove nothing.
        ASSERT_NE(d.e.LayerAt(frame)->LastSelectedID(), -1);
        d.e.SetActiveAnime(frame);
        ASSERT_NE(d.e.ActiveLayer(), nullptr);
        // Compares the parent and not an index, since the layer entered has a different index in
        // the two cases.
        EXPECT_EQ(d.e.ActiveLayer()->ParentID(), folder);
    }
}

// A frame folder with nothing to enter (no layer, or its remembered layer deleted) is
// selected itself, and the next step goes on past it instead of stopping there.
TEST(DocumentEngineFrames, AnEmptyFolderFrameIsSelectedAndSteppedPast)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "its layer deleted" : "never had a layer");
        NDoc d;
        AddKind(d.e, Layer32Bpp, L"a")->SetID(1);
        // No layer names F as its parent in either case. The second case differs only in the
        // remembered ID 9, which matches no layer in the stack.
        AddKind(d.e, LayerFolder, L"F")->SetID(2);
        AddKind(d.e, Layer32Bpp, L"c")->SetID(3);
        if (deleted) {
            d.e.LayerAt(1)->SetLastSelectedID(9); // a layer that is gone
        }
        d.e.SetActive(2);
        d.e.SetActiveNextPrev(false);
        EXPECT_EQ(Current(d.e), 1);
        d.e.SetActiveNextPrev(false);
        EXPECT_EQ(Current(d.e), 0);
        d.e.SetActiveAnime(5);
        EXPECT_EQ(Current(d.e), 0) << "outside the stack: nothing";
    }
}

// ---------------------------------------------------------------- selections

TEST(DocumentEngineSelect, SelectionsAreSizedWithTheirPyramidAndThumbnail)
{
    NDoc d;
    CVazavSelect* s = d.e.AddSelect(1000, 600);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Owner(), &d.e);
    EXPECT_EQ(s->Mask().Width(), 1000);
    EXPECT_EQ(s->Mask().Height(), 600);
    // trunc(side / 2^n), made even, at least 1.
    const struct {
        int n, w, h;
    } levels[] = {{1, 500, 300}, {2, 250, 150}, {3, 126, 76}, {4, 62, 38}, {9, 2, 2}, {10, 1, 1}};
    // At level 3 the sides are 1000 / 8 = 125 and 600 / 8 = 75, made even as 126 and 76. At level
    // 9 both divide to 1 and become 2. At level 10 both divide to 0, and these are raised to 1,
    // not to 2.
    for (const auto& l : levels) {
        EXPECT_EQ(s->Mipmap().Level(l.n)->Width(), l.w) << l.n;
        EXPECT_EQ(s->Mipmap().Level(l.n)->Height(), l.h) << l.n;
    }
    // The thumbnail keeps the 5:3 shape of the mask.
    EXPECT_EQ(s->Thumb().Width(), 50);
    EXPECT_EQ(s->Thumb().Height(), 30);
}

TEST(DocumentEngineSelect, AtMost16SelectionsTheLastCurrent)
{
    NDoc d;
    for (int i = 0; i < 16; ++i) ASSERT_NE(d.e.AddSelect(8, 8), nullptr) << i;
    // The refusal returns null and leaves the last accepted selection, index 15, as the current
    // one.
    EXPECT_EQ(d.e.AddSelect(8, 8), nullptr);
    EXPECT_EQ(d.e.SelectNum(), 16);
    EXPECT_EQ(d.e.CurrentSelectIndex(), 15);
    EXPECT_EQ(d.e.SelectAt(16), nullptr);
    EXPECT_EQ(d.e.SelectAt(-1), nullptr);
    d.e.ClearSelect();
    EXPECT_EQ(d.e.SelectNum(), 0);
    EXPECT_EQ(d.e.CurrentSelect(), nullptr);
}

// ---------------------------------------------------------------- working copies

struct CopyCase {
    TLayerType kind;
    // Which per-depth working copy mirrors the layer: 1, 8, 16, 32, 64 or 0 for none.
    int copy;
};

class WorkingCopyOfActiveLayer : public ::testing::TestWithParam<CopyCase> {};

TEST_P(WorkingCopyOfActiveLayer, MirrorsTheImageOfItsKind)
{
    const CopyCase c = GetParam();
    NDoc d(300, 200);
    CVazavEngine& e = d.e;
    CVazavLayer* layer = AddKind(e, c.kind, L"L");
    layer->SetID(6);
    // Whatever its kind, the layer gets a pixel in each of its five images. Only the image that
    // belongs to the kind may reach a working copy, so copying a wrong one shows up as a value
    // where 0 is expected.
    Poke(layer->Img1(), 130, 5, TBpp1{1});
    Poke(layer->Img8(), 130, 5, TBpp8{200});
    Poke(layer->Img16(), 130, 5, TBpp16{40000});
    Poke(layer->Img32(), 130, 5, MakeBpp32(0x80112233u));
    TBpp64 c64;
    c64.argb = 0xFFFF123456789ABCull;
    Poke(layer->Img64(), 130, 5, c64);
    e.AddSelect(300, 200);
    Poke(e.CurrentSelect()->Mask(), 7, 190, TBpp8{99});
    layer->CreateMask();
    Poke(layer->Mask()->Img(), 140, 150, TBpp16{1234});
    // Runs after all the pokes because the working copies are filled here; a pixel set later would
    // not be in them.
    e.SetActive(0);

    EXPECT_EQ(e.CopyLayerID(), 6);
    EXPECT_EQ(Peek(e.CopyImg1(), 130, 5).v, c.copy == 1 ? 1 : 0);
    EXPECT_EQ(Peek(e.CopyImg8(), 130, 5).v, c.copy == 8 ? 200 : 0);
    EXPECT_EQ(Peek(e.CopyImg16(), 130, 5).v, c.copy == 16 ? 40000 : 0);
    EXPECT_EQ(Peek(e.CopyImg32(), 130, 5).argb, c.copy == 32 ? 0x80112233u : 0u);
    EXPECT_EQ(Peek(e.CopyImg64(), 130, 5).argb, c.copy == 64 ? c64.argb : 0u);
    // The selection mask and the layer mask are copied for all the kinds listed, including those
    // that have no image copy.
    EXPECT_EQ(Peek(e.CopySelectImg(), 7, 190).v, 99);
    EXPECT_EQ(Peek(e.CopyMaskImg(), 140, 150).v, 1234);
}

// A pen layer is mirrored through the 32-bit copy. Folder, vector, text and adjustment layers
// leave all five image copies empty.
INSTANTIATE_TEST_SUITE_P(Kinds, WorkingCopyOfActiveLayer,
                         ::testing::Values(CopyCase{Layer1Bpp, 1}, CopyCase{Layer8Bpp, 8},
                                           CopyCase{Layer16Bpp, 16}, CopyCase{Layer32Bpp, 32},
                                           CopyCase{Layer64Bpp, 64}, CopyCase{LayerFolder, 0},
                                           CopyCase{LayerVector, 0}, CopyCase{LayerText, 0},
                                           CopyCase{LayerPen, 32}, CopyCase{LayerAdjust, 0}));

TEST(WorkingCopy, NoActiveLayerEmptiesTheCopiesAndKeepsTheID)
{
    NDoc d;
    CVazavLayer* layer = AddKind(d.e, Layer32Bpp, L"L");
    layer->SetID(3);
    Poke(layer->Img32(), 1, 1, MakeBpp32(0xFFFFFFFFu));
    d.e.SetActive(0);
    ASSERT_EQ(Peek(d.e.CopyImg32(), 1, 1).argb, 0xFFFFFFFFu);
    d.e.Layers().clear();
    // Clearing the list does not touch the working copies; this call brings them in line with the
    // missing current layer. The ID is not reset, so CopyLayerID may name a layer that no longer
    // exists.
    d.e.SetActive();
    EXPECT_EQ(Peek(d.e.CopyImg32(), 1, 1).argb, 0u);
    EXPECT_EQ(d.e.CopyLayerID(), 3);
}

// ---------------------------------------------------------------- copying documents

// A 200 x 150 document with a layer of every kind, a folder holding two of them,
// two selections and an overlay; ids start at 5 with gaps.
class DocumentCopy : public ::testing::Test {
protected:
    struct Entry {
        const wchar_t* name;
        TLayerType kind;
        // The values expected after Copy. IDs there are 4 lower, so the lowest, 5, becomes 1 and
        // the gaps remain. Parents shift with their folder, 9 to 5, while the -1 of a root layer
        // stays -1.
        int id, parent, copyId, copyParent;
    };
    static constexpr Entry kLayers[] = {
        {L"A", Layer1Bpp, 5, -1, 1, -1},  {L"B", Layer8Bpp, 6, -1, 2, -1},   {L"C", Layer16Bpp, 7, 9, 3, 5},
        {L"D", Layer32Bpp, 8, 9, 4, 5},   {L"F", LayerFolder, 9, -1, 5, -1}, {L"G", Layer64Bpp, 12, -1, 8, -1},
        {L"V", LayerVector, 13, -1, 9, -1}, {L"T", LayerText, 14, -1, 10, -1}, {L"P", LayerPen, 15, -1, 11, -1},
        {L"J", LayerAdjust, 20, -1, 16, -1}};

    static void Build(CVazavEngine& src)
    {
        // The canvas is sized before the layers are added, because a later OnResize does not
        // change the layers.
        src.OnResize(200, 150);
        src.SetDpi(350);
        src.SetFileName(L"comic.qvp");
        src.SetLC(LayerChannel16);
        for (const Entry& l : kLayers) {
            CVazavLayer* layer = AddKind(src, l.kind, l.name);
            layer->SetID(l.id);
            layer->SetParentID(l.parent);
        }
        // The last pixel of the last row, so a copy that stops one row or column short would be
        // noticed.
        Poke(src.LayerAt(0)->Img1(), 199, 149, TBpp1{1});
        Poke(src.LayerAt(1)->Img8(), 3, 4, TBpp8{77});
        Poke(src.LayerAt(2)->Img16(), 150, 20, TBpp16{65535});
        Poke(src.LayerAt(3)->Img32(), 0, 0, MakeBpp32(0x7F00FF00u));
        TBpp64 c;
        c.argb = 0x8000100020003000ull;
        Poke(src.LayerAt(5)->Img64(), 128, 128, c);
        src.AddSelect(200, 150);
        src.AddSelect(200, 150);
        Poke(src.SelectAt(1)->Mask(), 20, 30, TBpp8{255});
        COverlayImage* overlay = src.Overlay()->AddOverlay();
        overlay->Img().Resize(16, 16);
        Poke(overlay->Img(), 15, 15, MakeBpp32(0xFF0000FFu));
        overlay->SetOfs(3, -7);
        // SetActive has to come before the extra flag, as it would clear that flag again.
        src.SetActive(3);
        src.Layers().set_selected(5, true); // a multi-selection is not copied
    }
};

// Before C++17 a static constexpr member needs this definition outside the class once a reference
// is bound to it, as the tests do with kLayers[i]. From C++17 on it is redundant but allowed.
constexpr DocumentCopy::Entry DocumentCopy::kLayers[];

TEST_F(DocumentCopy, DeepCopyRenumbersIdsAndOutlivesItsSource)
{
    CVazavEngine dst(nullptr, nullptr, nullptr, nullptr);
    {
        // The source is destroyed at the end of this block, so the checks after it would read
        // freed memory if the copy shared layers, selections or overlays with it.
        CVazavEngine src(nullptr, nullptr, nullptr, nullptr);
        Build(src);
        dst.Copy(src);
    }
    EXPECT_EQ(dst.Width(), 200);
    EXPECT_EQ(dst.Height(), 150);
    EXPECT_EQ(dst.Dpi(), 350);
    EXPECT_EQ(dst.FileName(), L"comic.qvp");
    EXPECT_TRUE(dst.LC16());
    ASSERT_EQ(dst.LayerNum(), 10);
    for (int i = 0; i < 10; ++i) {
        const CVazavLayer* layer = dst.LayerAt(i);
        const Entry& l = kLayers[i];
        EXPECT_EQ(layer->Name(), l.name);
        EXPECT_EQ(layer->Type(), l.kind) << i;
        EXPECT_EQ(layer->ID(), l.copyId) << i;
        EXPECT_EQ(layer->ParentID(), l.copyParent) << i;
        EXPECT_EQ(layer->Core(), &dst) << i;
    }
    EXPECT_EQ(Peek(dst.LayerAt(0)->Img1(), 199, 149).v, 1);
    EXPECT_EQ(Peek(dst.LayerAt(1)->Img8(), 3, 4).v, 77);
    EXPECT_EQ(Peek(dst.LayerAt(2)->Img16(), 150, 20).v, 65535);
    EXPECT_EQ(Peek(dst.LayerAt(3)->Img32(), 0, 0).argb, 0x7F00FF00u);
    EXPECT_EQ(Peek(dst.LayerAt(5)->Img64(), 128, 128).argb, 0x8000100020003000ull);

    ASSERT_EQ(dst.SelectNum(), 2);
    EXPECT_EQ(dst.CurrentSelectIndex(), 1);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(dst.SelectAt(i)->Owner(), &dst) << i;
    EXPECT_EQ(Peek(dst.SelectAt(1)->Mask(), 20, 30).v, 255);

    ASSERT_EQ(dst.Overlay()->OverlayNum(), 1);
    const COverlayImage* overlay = dst.Overlay()->Overlay(0);
    EXPECT_EQ(overlay->OfsX(), 3);
    EXPECT_EQ(overlay->OfsY(), -7);
    EXPECT_EQ(Peek(overlay->Img(), 15, 15).argb, 0xFF0000FFu);
    EXPECT_EQ(overlay->Mipmap().Level(1)->Width(), 8);
    EXPECT_EQ(overlay->Mipmap().Level(4)->Width(), 2) << "16 / 16 = 1, raised to even";

    EXPECT_EQ(Current(dst), 3);
    EXPECT_EQ(Selected(dst), std::vector<int>{3});
    // D had ID 8 in the source and has 4 here, so the working copies were filled from the copied
    // layer after the IDs had been changed.
    EXPECT_EQ(dst.CopyLayerID(), 4);
    EXPECT_EQ(Peek(dst.CopyImg32(), 0, 0).argb, 0x7F00FF00u);

    // Resizing the copy changes the canvas, not the layers.
    dst.OnResize(400, 300);
    EXPECT_EQ(dst.Width(), 400);
    EXPECT_EQ(dst.CopyImg32().Width(), 400);
    EXPECT_TRUE(dst.CopyImg32().ColoredRect().IsNull());
    EXPECT_EQ(dst.LayerAt(3)->Width(), 200);
    EXPECT_EQ(Peek(dst.LayerAt(3)->Img32(), 0, 0).argb, 0x7F00FF00u);
}

TEST_F(DocumentCopy, CopyPropTakesTheShapeWithoutPixels)
{
    CVazavEngine src(nullptr, nullptr, nullptr, nullptr);
    Build(src);
    CVazavEngine dst(nullptr, nullptr, nullptr, nullptr);
    // CopyProp makes as many layers and selections as the source has, but the layers come without
    // names and all at the root. Overlays are left out altogether.
    dst.CopyProp(src);
    EXPECT_EQ(dst.Width(), 200);
    EXPECT_EQ(dst.Dpi(), 350);
    EXPECT_TRUE(dst.LC16());
    ASSERT_EQ(dst.LayerNum(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(dst.LayerAt(i)->Core(), &dst);
        EXPECT_TRUE(dst.LayerAt(i)->Name().empty());
        EXPECT_EQ(dst.LayerAt(i)->ParentID(), -1);
    }
    ASSERT_EQ(dst.SelectNum(), 2);
    EXPECT_EQ(dst.CurrentSelectIndex(), 1);
    EXPECT_EQ(dst.SelectAt(0)->Owner(), &dst);
    EXPECT_EQ(dst.Overlay()->OverlayNum(), 0);
}

TEST_F(DocumentCopy, CopyOntoItselfKeepsTheDocument)
{
    CVazavEngine src(nullptr, nullptr, nullptr, nullptr);
    Build(src);
    // A copy that empties its target before reading the source would lose the document here. The
    // folder must also keep ID 9, which a normal copy would turn into 5.
    src.Copy(src);
    src.CopyProp(src);
    ASSERT_EQ(src.LayerNum(), 10);
    EXPECT_EQ(src.LayerAt(4)->ID(), 9);
    EXPECT_EQ(Peek(src.LayerAt(3)->Img32(), 0, 0).argb, 0x7F00FF00u);
    EXPECT_EQ(src.SelectNum(), 2);
}

TEST_F(DocumentCopy, PanelScrollAndPendingLiquifyStayWithTheirDocument)
{
    CVazavEngine src(nullptr, nullptr, nullptr, nullptr);
    Build(src);
    src.UIState().layerListScroll = 42;
    src.Liquify().SetPending(true);
    CVazavEngine dst(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(dst.UIState().layerListScroll, 0);
    EXPECT_FALSE(dst.Liquify().Pending());
    // 7 differs from the default 0 and from the source's 42, so both copying the scroll position
    // and resetting it would be noticed.
    dst.UIState().layerListScroll = 7;
    dst.Copy(src);
    dst.CopyProp(src);
    EXPECT_EQ(dst.UIState().layerListScroll, 7);
    EXPECT_FALSE(dst.Liquify().Pending());
    EXPECT_EQ(src.UIState().layerListScroll, 42);
    EXPECT_TRUE(src.Liquify().Pending());
}

TEST(DocumentEngineStack, LayerEditedFlags)
{
    NDoc d;
    AddKind(d.e, Layer32Bpp, L"a");
    AddKind(d.e, LayerFolder, L"b");
    // Cleared first, so that a flag seen later comes from EditAllLayer and not from adding the
    // layers.
    d.e.ClearLayerEdited();
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(d.e.LayerAt(i)->IsEdited());
    d.e.EditAllLayer();
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(d.e.LayerAt(i)->IsEdited());
}

TEST(DocumentEngineStack, VectorAccess)
{
    NDoc d;
    AddKind(d.e, Layer32Bpp, L"a");
    CVazavLayer* v = AddKind(d.e, LayerVector, L"v");
    CVazavVector* object = v->Vector().List().add(0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(d.e.VectorAt(1, 0), object);
    // An object index past the list and a layer index past the stack both give null, so callers
    // can test the result without checking the ranges themselves.
    EXPECT_EQ(d.e.VectorAt(1, 1), nullptr);
    EXPECT_EQ(d.e.VectorAt(2, 0), nullptr);
    d.e.SetActive(1);
    EXPECT_EQ(d.e.ActiveVectors(), &v->Vector());
    d.e.SetActive(0);
    EXPECT_EQ(d.e.ActiveVectors(), nullptr);
}

TEST(DocumentEngineStack, SetLayerSwapsASlotAndCollapsesTheSelection)
{
    NDoc d;
    AddKind(d.e, Layer32Bpp, L"a");
    CVazavLayer* b = AddKind(d.e, Layer32Bpp, L"b");
    AddKind(d.e, Layer32Bpp, L"c");
    d.e.SetActive(2);
    d.e.AddSelected({0, 1});
    // The caller keeps the layer it takes out, as the undo history does.
    auto kept = std::make_unique<CVazavLayer>();
    kept->SetName(L"k");
    // The slot gets a raw pointer while the unique_ptr still owns the layer, and b is taken out
    // without being deleted. Until b is put back, nothing but this test's pointer keeps track of
    // it.
    d.e.SetLayer(1, kept.get());
    EXPECT_EQ(Order(d.e), "akc");
    EXPECT_EQ(Selected(d.e), (std::vector<int>{2}));
    EXPECT_EQ(kept->Core(), &d.e);
    // Needed before the test ends: with kept still in the slot, both the document and the
    // unique_ptr would delete it.
    d.e.SetLayer(1, b); // the document owns b again
    kept->SetName(L"z");
    // Index 7 is outside the stack, so nothing may change; the new name z would show up in the
    // order string if the layer went in.
    d.e.SetLayer(7, kept.get());
    EXPECT_EQ(Order(d.e), "abc");
}

TEST(DocumentEngineStack, InitCutStateClearsEveryVectorObject)
{
    NDoc d;
    for (int k = 0; k < 2; ++k) {
        CVazavLayer* v = AddKind(d.e, LayerVector, L"v");
        // Three objects in each of two layers, so clearing just the first layer or the first
        // object is not enough.
        for (int n = 0; n < 3; ++n) v->Vector().List().add(n)->SetCut(true);
    }
    d.e.InitCutState();
    for (int k = 0; k < 2; ++k)
        for (int n = 0; n < 3; ++n) EXPECT_FALSE(d.e.VectorAt(k, n)->Cut());
}

TEST(DocumentEngineStack, InsideCanvas)
{
    // The sides differ, so mixing up width and height would fail. The right and bottom limits are
    // exclusive: x = 29 is inside and x = 30 is not.
    NDoc d(30, 20);
    const struct {
        int x, y;
        bool inside;
    } cases[] = {{0, 0, true}, {29, 19, true}, {30, 0, false}, {0, 20, false}, {-1, 5, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(d.e.InsideCanvas(c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(d.e.OutsideCanvas(c.x, c.y), !c.inside);
    }
}

} // namespace
