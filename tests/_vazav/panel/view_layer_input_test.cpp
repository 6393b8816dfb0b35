// The layer list under the pointer: row drags and folder drops against the same move
// made by the engine action on a twin document (and undone back), painting
// visibility across rows, folder toggles, the selection requests and their clamping,
// deferred activation, the gear request, the row thumbnail after a stroke, and a
// document held by another action.
#include "_vazav/edit/edit_layer_props.h"
#include "_vazav/edit/edit_layer_stack.h"
#include "_vazav/layer/layer.h"
#include "_vazav/panel/view_layer.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/event/stroke_fixture.h"
#include "tests/zelk/core/qt_test_app.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zelk;
using test::Tree;

// Panel coordinates: kLabelX lies right of the eye and folder icon columns and left of the gear
// column, so a press there selects or drags a row.
constexpr int kWidth = 300;
constexpr int kLabelX = 150;

// Layers named by the letters bottom to top (upper case: open folders), ids 10, 11,
// ... by stack position; the panel sized to show every row.
struct NListDoc : test::NStrokeCanvas {
    CVazavViewLayer panel;
    // Filled by the most recent Down or Up. After Drag it therefore holds what the release asked
    // for; a kind of -1 means nothing was asked.
    CVazavViewLayerEvent last;

    // The base class already supplies the first layer, so letter 0 reuses it and stays a plain
    // layer whatever its case. The remaining letters each add a folder or a 32 bpp layer.
    explicit NListDoc(const std::string& letters) : NStrokeCanvas(Layer32Bpp, 64, 64)
    {
        test::QtTestApplication();
        for (size_t i = 0; i < letters.size(); ++i) {
            CVazavLayer* l =
                i == 0 ? layer : AddLayer(letters[i] >= 'A' && letters[i] <= 'Z' ? LayerFolder : Layer32Bpp);
            l->SetName(std::wstring(1, wchar_t(letters[i])));
            // Ids start at 10 so that an id cannot pass for a stack index: in "abFc" the folder F
            // has index 2 but id 12.
            l->SetID(int(10 + i));
            l->SetParentID(LAYER_PARENT_NONE);
            l->SetOpenFolder(true);
            l->UpdateThumb();
        }
        doc.SetActive(0);
        panel.Initialize(nullptr, 0);
        Resize();
    }
    // Changes the parent id and leaves the stack order alone, so c must already lie below f, as a
    // does in "aFbc". Both letters must exist, because Index gives -1 for an unknown one.
    void Into(char c, char f) { doc.LayerAt(Index(c))->SetParentID(doc.LayerAt(Index(f))->ID()); }
    // One row height per layer. Rows hidden by a closed folder still count, which leaves empty
    // space under the list.
    void Resize() { panel.OnResize(nullptr, &view, kWidth, doc.LayerNum() * CVazavViewLayer::H()); }
    int Index(char c) const
    {
        for (int i = 0; i < doc.LayerNum(); ++i)
            if (doc.LayerAt(i)->Name() == std::wstring(1, wchar_t(c))) return i;
        return -1;
    }
    // The widget y of the row showing list position pos, plus o.
    int RowY(int pos, int o) const
    {
        std::vector<CVazavLayer*> layers;
        std::vector<int> rows;
        CVazavViewLayer::LayerList(const_cast<CVazavView*>(&view), layers, rows);
        // The list runs bottom to top while y grows downwards, so the last position is row 0. With
        // five rows, position 1 gives row 5 - 1 - 1 = 3. A closed folder shortens the list, and
        // positions then differ from layer indexes.
        return (int(rows.size()) - 1 - pos) * CVazavViewLayer::H() + o;
    }
    int32_t Move(int x, int y) { return panel.OnMouseMove(&view, x, y); }
    int32_t Down(int x, int y, int button = ButtonPrimary)
    {
        // The pointer arrives at the point before the button goes down, as it would with a real
        // mouse.
        Move(x, y);
        return panel.OnMouseDown(nullptr, ev.get(), x, y, button, &last);
    }
    int32_t Up(int x, int y) { return panel.OnMouseUp(nullptr, ev.get(), x, y, ButtonPrimary, &last); }
    // Press at (x, y0), moves in steps of 5 pixels to y1, release there.
    int32_t Drag(int x, int y0, int y1)
    {
        Down(x, y0);
        const int step = y1 >= y0 ? 5 : -5;
        for (int y = y0; step > 0 ? y < y1 : y > y1; y += step) Move(x, y);
        // The loop stops short of y1, so this move lands exactly on the end point even when the
        // distance is no multiple of 5. The panel is then redrawn before the release.
        Move(x, y1);
        panel.UpdateView(nullptr, &view);
        return Up(x, y1);
    }
    int Undo() { return CVazavUndoAct::Undo(&doc, nullptr, &undo, nullptr); }
    // One character per layer from the bottom up: "v-vv-" means that layers 1 and 4 are hidden.
    std::string Visibility() const
    {
        std::string s;
        for (int i = 0; i < doc.LayerNum(); ++i) s += doc.LayerAt(i)->Visible() ? 'v' : '-';
        return s;
    }
};

struct NDropCase {
    const char* name;
    const char* letters;
    char source;
    // The row dropped on (a list position) and the offset in it.
    int targetPos;
    // Counted in fortieths of the row height, so the cases hold at any row size: 5 falls in the
    // upper third, 20 in the middle and 38 in the lowest sixth.
    int offset;
    // What the engine action is asked for, and the stack that gives.
    int dest;
    char parentFolder; // 0: parent -1
    const char* tree;
    int destType;
};

class LayerListDrop : public ::testing::TestWithParam<NDropCase> {};

TEST_P(LayerListDrop, EqualsTheEngineMoveAndUndoesBack)
{
    const NDropCase& c = GetParam();
    NListDoc d(c.letters);
    // Built from the same letters, so its indexes and ids match those of d and the two documents
    // can be compared directly.
    NListDoc twin(c.letters);
    const std::string before = Tree(d.doc, false);
    const int source = d.Index(c.source);
    const int h = CVazavViewLayer::H();
    const int32_t flags = d.Drag(kLabelX, d.RowY(source, h / 2), d.RowY(c.targetPos, c.offset * h / 40));
    EXPECT_EQ(d.last.kind, 8);
    EXPECT_EQ(flags, LAYER_INSERT_UPDATE);
    // With false, Tree leaves out the selection mark * and the active mark ^, so this compares
    // order and parents alone.
    EXPECT_EQ(Tree(d.doc, false), c.tree);
    EXPECT_EQ(d.panel.m_debugInsertSrc, source);
    EXPECT_EQ(d.panel.m_debugInsertDest, c.dest);
    EXPECT_EQ(d.panel.m_debugInsertDestType, c.destType);

    // Matches the state after the press in d, where the dragged row is the active one. The full
    // Tree comparison below includes the active and selection marks.
    twin.doc.SetActive(source);
    const int parent = c.parentFolder ? twin.doc.LayerAt(twin.Index(c.parentFolder))->ID() : -1;
    EXPECT_EQ(d.panel.m_debugInsertParent, parent);
    ASSERT_EQ(EventLayerInsert(*twin.ev, c.dest, source, parent), LAYER_INSERT_UPDATE);
    EXPECT_EQ(Tree(d.doc), Tree(twin.doc));

    EXPECT_NE(d.Undo(), 0);
    EXPECT_EQ(Tree(d.doc, false), before);
}

// Five plain layers a..e (list positions = indexes, row 0 shows e); a, b, folder F, c.
const NDropCase kDrops[] = {
    {"UpperThirdOfTheRowAbove", "abcde", 'b', 2, 5, 3, 0, "a c b d e", CVazavViewLayer::DEST_TOP},
    {"LowestSixthOfTheRowTwoAbove", "abcde", 'b', 3, 38, 3, 0, "a c b d e",
     CVazavViewLayer::DEST_BOTTOM_BELOW},
    {"ToTheTop", "abcde", 'a', 4, 5, 5, 0, "b c d e a", CVazavViewLayer::DEST_TOP},
    {"FolderMiddleThird", "abFc", 'c', 2, 20, 2, 'F', "a b c(F) F", CVazavViewLayer::DEST_CENTER},
    {"LayerMiddleThirdKeepsRoot", "abFc", 'c', 1, 20, 1, 0, "a c b F", CVazavViewLayer::DEST_CENTER},
};

INSTANTIATE_TEST_SUITE_P(Drops, LayerListDrop, ::testing::ValuesIn(kDrops),
                         [](const ::testing::TestParamInfo<NDropCase>& info) { return info.param.name; });

TEST(LayerListDrag, ShortMovesOntoItselfAndReleasesOutsideMoveNothing)
{
    NListDoc d("abcde");
    const int h = CVazavViewLayer::H();
    // The undo count is compared at the end as well, so a drop that left the order intact but
    // recorded a step would still fail.
    const int steps = d.undo.Count();
    // Less than half a row is a click.
    d.Drag(kLabelX, d.RowY(1, h / 2), d.RowY(1, h / 2) - h / 2 + 1);
    EXPECT_EQ(d.last.kind, -1);
    // Onto its own row's middle.
    d.Drag(kLabelX, d.RowY(1, 5), d.RowY(1, h - 5));
    EXPECT_EQ(d.last.kind, -1);
    // Below the last row there is no insert position.
    d.panel.OnResize(nullptr, &d.view, kWidth, 6 * h);
    // The panel is now six rows high for five layers, so y = 5 * h + 10 falls in the empty strip.
    // The pointer travels more than a row, so this release is not taken for a click.
    d.Drag(kLabelX, d.RowY(1, h / 2), 5 * h + 10);
    EXPECT_EQ(d.last.kind, -1);
    EXPECT_EQ(Tree(d.doc, false), "a b c d e");
    EXPECT_EQ(d.undo.Count(), steps);
}

TEST(LayerListDrag, InsertMarkShownOnlyWhereTheEngineTakesTheDrop)
{
    NListDoc d("abcde");
    const int h = CVazavViewLayer::H();
    d.Down(kLabelX, d.RowY(1, h / 2));
    d.Move(kLabelX, d.RowY(3, 5));
    d.panel.UpdateView(nullptr, &d.view);
    EXPECT_TRUE(d.panel.InsertPossible());
    // Back on the source's own row, 3 pixels from the press. InsertPossible is read after a redraw
    // in both places.
    d.Move(kLabelX, d.RowY(1, h / 2 + 3));
    d.panel.UpdateView(nullptr, &d.view);
    EXPECT_FALSE(d.panel.InsertPossible());
    d.Up(kLabelX, d.RowY(1, h / 2 + 3));
    // The release ends the drag even though nothing was inserted.
    EXPECT_EQ(d.panel.DragSource(), -1);
}

struct NEyeCase {
    const char* name;
    bool undoSetting;
    // Undo steps expected from the whole stroke, not from one row.
    int steps;
};

class LayerListEye : public ::testing::TestWithParam<NEyeCase> {};

TEST_P(LayerListEye, DragOverFiveRowsFlipsEachOnce)
{
    NListDoc d("abcde");
    d.settings.SetUndoLayerVisible(GetParam().undoSetting);
    // A mixed start shows that the stroke inverts the rows rather than setting them all to one
    // state.
    d.doc.LayerAt(1)->SetVisible(false);
    d.doc.LayerAt(4)->SetVisible(false);
    ASSERT_EQ(d.Visibility(), "v-vv-");
    const int steps = d.undo.Count();
    const int h = CVazavViewLayer::H(), x = CVazavViewLayer::VISIBLE_W() / 2;
    // The press itself flips row 0, which is layer e.
    d.Down(x, h / 2);
    // Down over every row, back up and down again: each row flips once.
    int flips = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (int k = 0; k < 5; ++k) {
            // Passes 0 and 2 run down the list and pass 1 runs back up, so the rows are crossed
            // repeatedly within one press.
            const int row = pass % 2 ? 4 - k : k;
            flips += d.Move(x, row * h + h / 3) != 0;
        }
    d.Up(x, 4 * h + h / 3);
    // Move returns nonzero when it flips a row. Of 15 moves four do so, since row 0 was already
    // flipped by the press and later crossings have no effect.
    EXPECT_EQ(flips, 4);
    EXPECT_EQ(d.Visibility(), "-v--v");
    EXPECT_EQ(d.undo.Count() - steps, GetParam().steps);
    // The same through the engine: the visibilities recorded once, then each flipped.
    NListDoc twin("abcde");
    twin.doc.LayerAt(1)->SetVisible(false);
    twin.doc.LayerAt(4)->SetVisible(false);
    // Must run before the flips, as it records the visibilities that an undo brings back.
    if (GetParam().undoSetting) EventBeforeChangeLayerVisible(&twin.doc, &twin.undo);
    for (int i = 0; i < 5; ++i) twin.doc.LayerAt(i)->SetVisible(!twin.doc.LayerAt(i)->Visible());
    EXPECT_EQ(d.Visibility(), twin.Visibility());
    EXPECT_EQ(d.undo.Count(), twin.undo.Count());
    if (GetParam().steps) {
        CUndoData* step = d.undo.NextUndo();
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->m_name, "Layer Visible");
        EXPECT_EQ(step->m_kind, int(UndoLayerVisibles));
        // One undo restores all five rows.
        d.Undo();
        EXPECT_EQ(d.Visibility(), "v-vv-");
    }
    // A later plain move changes nothing.
    EXPECT_EQ(d.Move(x, h / 2), 0);
    EXPECT_EQ(d.Visibility(), GetParam().steps ? "v-vv-" : "-v--v");
}

const NEyeCase kEyes[] = {{"OneStep", true, 1}, {"NoStepWhenSwitchedOff", false, 0}};

INSTANTIATE_TEST_SUITE_P(Eye, LayerListEye, ::testing::ValuesIn(kEyes),
                         [](const ::testing::TestParamInfo<NEyeCase>& info) { return info.param.name; });

TEST(LayerListEyeKeys, ShiftFlipsEveryOtherLayerAndAltSelectsInstead)
{
    NListDoc d("abcde");
    const int h = CVazavViewLayer::H(), x = CVazavViewLayer::VISIBLE_W() / 2;
    KeyEventDown(0x01000020);
    d.Down(x, d.RowY(2, h / 2));
    d.Up(x, d.RowY(2, h / 2));
    // Releases the key before the next part; otherwise the first modifier would still be held when
    // the second is pressed.
    KeyEventClear();
    // The pressed row c stays visible and the other four are hidden.
    EXPECT_EQ(d.Visibility(), "--v--");
    EXPECT_TRUE(d.doc.IsEdit());

    KeyEventDown(0x01000023);
    d.Down(x, d.RowY(3, h / 2));
    d.Up(x, d.RowY(3, h / 2));
    KeyEventClear();
    EXPECT_EQ(d.Visibility(), "--v--");
    // The press in the eye column acted as a selection: d is active and its visibility is
    // unchanged.
    EXPECT_EQ(d.doc.ActiveIndex(), 3);
}

TEST(LayerListFolder, IconClickOpensAndClosesWithoutAStep)
{
    NListDoc d("aFbc");
    d.Into('a', 'F');
    d.Resize();
    const int steps = d.undo.Count();
    const int h = CVazavViewLayer::H();
    const int iconX = CVazavViewLayer::VISIBLE_W() + 10;
    const int32_t flags = d.Down(iconX, d.RowY(1, h / 2));
    d.Up(iconX, d.RowY(1, h / 2));
    EXPECT_FALSE(d.doc.LayerAt(1)->OpenFolder());
    EXPECT_EQ(d.doc.ActiveIndex(), 1);
    EXPECT_TRUE(flags & CVazavViewLayer::UPDATE_LAYER_R);
    EXPECT_FALSE(flags & CVazavViewLayer::UPDATE_CHILD);
    std::vector<CVazavLayer*> layers;
    std::vector<int> rows;
    CVazavViewLayer::LayerList(&d.view, layers, rows);
    // Layer a sits in the closed folder, so index 0 has dropped out of the list.
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));

    // F is now list position 0. RowY recounts the rows, 3 - 1 - 0 = 2, which is the same row on
    // screen as before, 4 - 1 - 1 = 2.
    d.Down(iconX, d.RowY(0, h / 2));
    d.Up(iconX, d.RowY(0, h / 2));
    EXPECT_TRUE(d.doc.LayerAt(1)->OpenFolder());
    EXPECT_EQ(d.undo.Count(), steps);
}

TEST(LayerListSelection, PlainClickOnAMultiSelectionActivatesAtTheRelease)
{
    NListDoc d("abcde");
    d.doc.SetActive(3);
    // Flags are set after SetActive, which leaves the new active layer as the sole selected one.
    for (int i : {1, 2, 3}) d.doc.Layers().set_selected(i, true);
    const int h = CVazavViewLayer::H();
    d.Down(kLabelX, d.RowY(2, h / 2));
    // The press leaves the selection as it was; the release without a drag then reduces it to c.
    EXPECT_EQ(Tree(d.doc), "a b* c* d*^ e");
    d.Up(kLabelX, d.RowY(2, h / 2));
    EXPECT_EQ(Tree(d.doc), "a b c*^ d e");
}

TEST(LayerListSelection, RightClickKeepsAMultiSelection)
{
    NListDoc d("abcde");
    d.doc.SetActive(3);
    d.doc.Layers().set_selected(1, true);
    d.Down(kLabelX, d.RowY(0, 10), ButtonSecondary);
    EXPECT_EQ(Tree(d.doc), "a b* c d*^ e");
    // Drops the extra flag on b. With a single selection the same right click now activates the
    // row under it.
    d.doc.SetActive(3);
    d.Down(kLabelX, d.RowY(0, 10), ButtonSecondary);
    EXPECT_EQ(Tree(d.doc), "a*^ b c d e");
}

struct NRequestCase {
    const char* name;
    int current;
    std::vector<int> flagged;
    CVazavViewLayerEvent request;
    // What ApplyRequest returns: whether the request was carried out. A refused request leaves the
    // tree as it was.
    bool changed;
    const char* tree;
};

class LayerListRequest : public ::testing::TestWithParam<NRequestCase> {};

TEST_P(LayerListRequest, SelectionKeptWithinTheStack)
{
    const NRequestCase& c = GetParam();
    NListDoc d("abcde");
    d.doc.SetActive(c.current);
    for (int i : c.flagged) d.doc.Layers().set_selected(i, true);
    EXPECT_EQ(CVazavViewLayer::ApplyRequest(*d.ev, c.request), c.changed);
    EXPECT_EQ(Tree(d.doc), c.tree);
}

CVazavViewLayerEvent Req(int kind, int layer)
{
    CVazavViewLayerEvent e;
    e.kind = kind;
    e.layer = layer;
    return e;
}

// Kind 4 selects from the current layer to the given one, both included, and keeps other flags;
// kind 5 toggles one layer. The current layer stays active throughout. An index of 99 is clamped
// to 4, the top, but a negative one is refused, as is toggling index 5, one past the end.
const NRequestCase kRequests[] = {
    {"RangeUp", 1, {}, Req(4, 3), true, "a b*^ c* d* e"},
    {"RangeDownKeepsOthers", 3, {4}, Req(4, 1), true, "a b* c* d*^ e*"},
    {"RangePastTheTopClamps", 1, {}, Req(4, 99), true, "a b*^ c* d* e*"},
    {"RangeNegativeRefused", 1, {}, Req(4, -7), false, "a b*^ c d e"},
    {"ToggleOther", 1, {}, Req(5, 3), true, "a b*^ c d* e"},
    {"ToggleOffAgain", 1, {3}, Req(5, 3), true, "a b*^ c d e"},
    {"ToggleCurrentRefused", 1, {}, Req(5, 1), false, "a b*^ c d e"},
    {"ToggleOutsideRefused", 1, {}, Req(5, 5), false, "a b*^ c d e"},
    {"NothingAsked", 1, {}, Req(-1, 2), false, "a b*^ c d e"},
};

INSTANTIATE_TEST_SUITE_P(Requests, LayerListRequest, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<NRequestCase>& info) { return info.param.name; });

TEST(LayerListGear, ReleaseInTheGearColumnAsksForThatRowsProperties)
{
    NListDoc d("abcde");
    CImage32 gear(18, 18);
    gear.Fill(MakeBpp32(0xFF808080u));
    d.panel.SetGearIcon(&gear);
    const int h = CVazavViewLayer::H();
    // The press in the label, the release in the gear column.
    d.Down(kLabelX, d.RowY(3, h / 2));
    // The pointer moves sideways within one row, so the release is a request for that row and not
    // a drop.
    d.Move(kWidth - 10, d.RowY(3, h / 2));
    d.Up(kWidth - 10, d.RowY(3, h / 2));
    EXPECT_EQ(d.last.kind, 3);
    EXPECT_EQ(d.last.layer, 3);
    EXPECT_EQ(Tree(d.doc, false), "a b c d e");
    d.Down(kLabelX, d.RowY(1, h / 2));
    // 30 pixels from the right edge is still outside the gear column, so no request results.
    d.Up(kWidth - 30, d.RowY(1, h / 2));
    EXPECT_EQ(d.last.kind, -1);
}

TEST(LayerListThumb, RowShowsTheThumbnailTheStrokeLeft)
{
    test::QtTestApplication();
    test::NStrokeCanvas c(Layer32Bpp, 160, 120);
    c.control.SetColor(MakeBpp32(0xFF000000u));
    c.layer->UpdateThumb();
    CVazavViewLayer panel;
    panel.OnResize(nullptr, &c.view, kWidth, CVazavViewLayer::H());
    CImage32 before;
    before.Copy(c.layer->Thumb32());
    for (int y = 20; y <= 100; y += 8) c.Line(5, y, 155, y);
    // There is no UpdateThumb call after the lines, so the stroke itself must have refreshed the
    // thumbnail.
    EXPECT_FALSE(before.IsSame(&c.layer->Thumb32()));
    panel.UpdateView(nullptr, &c.view);

    const CImage32& t = c.layer->Thumb32();
    const int h = CVazavViewLayer::H();
    const int tx = CVazav::MagInt(20) + CVazav::MagInt(2) + CVazav::MagInt(20) / 4;
    // The thumbnail is centred in a square of side h that starts at tx. If h were 40 and the
    // thumbnail 30 by 20, it would start at tx + 5 and y = 10.
    const int x0 = tx + h / 2 - t.Width() / 2, y0 = h / 2 - t.Height() / 2;
    int opaque = 0, clear = 0;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) {
            const TBpp32 p = t.PixelGet(x, y);
            const uint32_t shown = panel.Image().PixelGet(x0 + x, y0 + y).argb;
            // Opaque pixels must appear unchanged, and fully clear ones must show one of the two
            // checkerboard greys or white. Partly transparent pixels and clear ones on the
            // thumbnail's border are not compared.
            if (p.a == 255) {
                ++opaque;
                ASSERT_EQ(shown, p.argb) << x << "," << y;
            } else if (p.a == 0 && x > 0 && y > 0 && x < t.Width() - 1 && y < t.Height() - 1) {
                ++clear;
                ASSERT_TRUE(shown == 0xFFFFFFFFu || shown == 0xFFE0E0E0u) << std::hex << shown;
            }
        }
    // Guards against a pass on an empty or fully covered thumbnail, where one of the branches
    // would have checked next to nothing.
    EXPECT_GT(opaque, 20);
    EXPECT_GT(clear, 20);
}

TEST(LayerListGuard, PressesOnAHeldOrMissingDocumentChangeNothing)
{
    NListDoc d("abcde");
    const int h = CVazavViewLayer::H();
    // Holds the event object as another running action would. The press, move and release below
    // must then all be ignored.
    ASSERT_TRUE(d.ev->TryLock());
    EXPECT_EQ(d.Down(CVazavViewLayer::VISIBLE_W() / 2, d.RowY(3, h / 2)), 0);
    d.Move(kLabelX, d.RowY(0, 5));
    d.Up(kLabelX, d.RowY(0, 5));
    d.ev->Unlock();
    EXPECT_EQ(Tree(d.doc), "a*^ b c d e");
    EXPECT_EQ(d.Visibility(), "vvvvv");

    CVazavViewLayerEvent out;
    // Without an event object both calls return 0, and the fresh request keeps its kind of -1.
    EXPECT_EQ(d.panel.OnMouseDown(nullptr, nullptr, kLabelX, 10, ButtonPrimary, &out), 0);
    EXPECT_EQ(d.panel.OnMouseUp(nullptr, nullptr, kLabelX, 10, ButtonPrimary, &out), 0);
    EXPECT_EQ(out.kind, -1);
}

} // namespace
