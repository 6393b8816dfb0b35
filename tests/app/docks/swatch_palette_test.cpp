// The palette dock: adding the current colour under a name, deleting with a question,
// the highlight that follows the drawing colour, groups, the lock, the name label, and
// swatch files imported into a group and shown by the dock.
#include "app/docks/widget_palette.h"
#include "tests/app/docks/swatch_test_util.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

using namespace swatchtest;

namespace {

// Drives a palette dock bound to groups the test owns: a test typically fills a group, sets the
// drawing colour, triggers an action or sends pointer input, then compares group, highlight, label
// and drawing colour. The recorders installed by the base fixture take the place of the colour
// dialog, the message boxes and the palette writer, so their answers must be set before the call
// that asks for them. Highlight and label are looked up by colour, which is why many cases hold
// the same colour twice. Colours are 0xAARRGGBB, so A is opaque blue, B green and C red.
const unsigned A = 0xFF0000FFu, B = 0xFF00FF00u, C = 0xFFFF0000u;

// The dock and its groups are built before SetUp runs and destroyed after TearDown, so the base
// fixture's scale and recorders are in force only for the test body.
class PaletteDock : public SwatchDockTest {
protected:
    void SetUp() override
    {
        SwatchDockTest::SetUp();
        // The list works on this object by address, so what the dock changes can be read back
        // through Group().
        dock.List()->BindGroups(&groups);
    }
    // Group g holds entries and is shown.
    void Show(int g, std::vector<CVazavPalette> entries)
    {
        groups.palettes[size_t(g)] = std::move(entries);
        // A combo box sends no change signal when it is given the index it already has, so the
        // dock is also told directly. Tests that call Show with the same group in a loop depend on
        // this.
        dock.GroupBox()->setCurrentIndex(g);
        dock.afterSelectCombo(g);
    }
    TPalette& Group(int g) { return groups.palettes[size_t(g)]; }
    // Index of the highlighted swatch in the shown group, -1 when there is none.
    int Active() { return dock.List()->View().ActiveIndex(); }
    QString Label() { return dock.NameLabel()->text(); }

    // Declared before the dock so that it is destroyed after it: the dock's list points into these
    // groups.
    NPaletteSlots groups;
    WidgetPalette dock;
};

} // namespace

TEST_F(PaletteDock, FirstStartLayoutAndTheGroupBox)
{
    EXPECT_FALSE(dock.UserHidden()) << "the palette is shown at the very first start";
    ASSERT_EQ(dock.GroupBox()->count(), 16);
    EXPECT_EQ(dock.GroupBox()->itemText(0), "#1");
    EXPECT_EQ(dock.GroupBox()->itemText(15), "#16");
    EXPECT_EQ(Label(), "---");
    EXPECT_TRUE(dock.AddAction()->isEnabled());
    EXPECT_FALSE(dock.DeleteAction()->isEnabled());
    EXPECT_EQ(dock.AddAction()->statusTip(), "Add Color");
    EXPECT_EQ(dock.DeleteAction()->statusTip(), "Delete Color");
    // Groups count from 0 while their names count from 1, so group 9 is "#10".
    dock.List()->setActiveGroup(9);
    EXPECT_EQ(dock.List()->GroupName(), "#10");
}

// The new entry goes to the end, but the highlight is found by colour. Adding B to {A, B} stores
// it at index 2 and highlights index 1, the B that was there first.
TEST_F(PaletteDock, AddAppendsTheNamedColourButHighlightsTheFirstOfThatColour)
{
    struct NCase {
        const char* what;
        const char* typed; // null: the name field left as it was
        std::vector<unsigned> before;
        unsigned added;
        int active;
        const wchar_t* name;
    };
    const NCase cases[] = {
        {"colour already there", "dup", {A, B}, B, 1, L"dup"},
        {"new colour", "fresh", {A, B}, C, 2, L"fresh"},
        {"name left untouched", nullptr, {A}, C, 1, L"---"},
        {"name emptied", "", {A}, C, 1, L""},
    };
    for (const NCase& c : cases) {
        std::vector<CVazavPalette> before;
        for (unsigned colour : c.before) before.push_back(Entry(colour, L"old"));
        Show(2, before);
        SetDrawing(c.added);
        // Clears the counts of the previous case. It also resets the dialog answer, so it has to
        // come before the new one is set.
        Recorded() = NRecorded();
        const char* typed = c.typed;
        Recorded().dialog = [typed](NPaletteNameRequest& f) {
            if (typed) f.name = QString::fromUtf8(typed);
            return true;
        };
        dock.AddAction()->trigger();
        ASSERT_EQ(Recorded().asked.size(), 1u) << c.what;
        EXPECT_EQ(Recorded().asked[0].title, "Add Color") << c.what;
        // The recorder copies the request before the dialog edits it, so this is the name offered
        // to the user, not the one typed.
        EXPECT_EQ(Recorded().asked[0].name, "---") << c.what;
        ASSERT_EQ(Group(2).size(), c.before.size() + 1) << c.what;
        EXPECT_EQ(Group(2).back().color.argb, c.added) << c.what;
        EXPECT_EQ(Group(2).back().name, c.name) << c.what;
        EXPECT_EQ(Active(), c.active) << c.what;
        EXPECT_EQ(Drawing(), c.added) << c.what;
        EXPECT_EQ(Recorded().paletteSaves, 1) << c.what;
        EXPECT_TRUE(Recorded().shown.empty()) << c.what;
    }
}

TEST_F(PaletteDock, AddTakesTheDialogsChannelsAndCancelChangesNothing)
{
    Show(0, {Entry(A)});
    SetDrawing(0xFF0A0B0Cu);
    Recorded().dialog = [](NPaletteNameRequest& f) {
        // The dialog receives the channels as decimal text: 0x0A, 0x0B and 0x0C arrive as 10, 11
        // and 12.
        EXPECT_EQ(f.red, "10");
        EXPECT_EQ(f.green, "11");
        EXPECT_EQ(f.blue, "12");
        // Refusing the dialog is the cancel: no entry, no save, and the drawing colour stays.
        return false;
    };
    dock.onAdd();
    EXPECT_EQ(Group(0).size(), 1u);
    EXPECT_EQ(Recorded().paletteSaves, 0);
    EXPECT_EQ(Drawing(), 0xFF0A0B0Cu);

    struct NCase {
        const char *r, *g, *b;
        unsigned colour;
    };
    // Typed channels are clamped to 0...255 and text that is no number counts as 0. In the third
    // row 256 becomes 255, -4 becomes 0 and "0255" is 255, giving 0xFFFF00FF. In the last, a
    // number too large for an int still ends at 255, and the blanks around 7 are ignored.
    const NCase cases[] = {
        {"1", "2", "3", 0xFF010203u},
        {"", "", "", 0xFF000000u},
        {"256", "-4", "0255", 0xFFFF00FFu},
        {"99999999999", "x", " 7 ", 0xFFFF0007u},
    };
    for (const NCase& c : cases) {
        Recorded().dialog = Typed("---", c.r, c.g, c.b);
        dock.onAdd();
        // The group keeps growing from case to case, so only its last entry belongs to this one.
        EXPECT_EQ(Group(0).back().color.argb, c.colour) << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(Drawing(), c.colour);
    }
}

TEST_F(PaletteDock, DeleteAsksThenTheHighlightMovesToARemainingSwatchOfTheColour)
{
    struct NCase {
        const char* what;
        std::vector<CVazavPalette> group;
        int deleted;
        std::vector<unsigned> left;
        int active;
        const char* label;
    };
    // In the first row, deleting index 0 of {A, B, A} leaves {B, A}; the remaining A now sits at
    // index 1, so highlight and label go to "second". In the last row no A remains, so the
    // highlight is cleared.
    const NCase cases[] = {
        {"same colour later",
         {Entry(A, L"first"), Entry(B, L"b"), Entry(A, L"second")},
         0,
         {B, A},
         1,
         "second"},
        {"same colour earlier", {Entry(A, L"first"), Entry(A, L"second")}, 1, {A}, 0, "first"},
        {"no other of the colour", {Entry(A, L"a"), Entry(B, L"b")}, 0, {B}, -1, "---"},
    };
    for (const NCase& c : cases) {
        Show(1, c.group);
        Recorded() = NRecorded();
        dock.List()->setActiveIndex(c.deleted);
        ASSERT_EQ(Active(), c.deleted) << c.what;
        ASSERT_TRUE(dock.DeleteAction()->isEnabled()) << c.what;

        // Cancelling first must leave the highlight alone, because the deletion below acts on the
        // same swatch without selecting it again.
        Recorded().answer = QMessageBox::Cancel;
        dock.DeleteAction()->trigger();
        ASSERT_EQ(Recorded().shown.size(), 1u) << c.what;
        // This reference is good only until the next message box is recorded, since that may move
        // the vector's storage. It is last used before onDelete() asks again.
        const NMessage& q = Recorded().shown[0];
        EXPECT_EQ(q.text,
                  "Delete this color?\n\n" + QString::fromStdWString(c.group[size_t(c.deleted)].name));
        EXPECT_TRUE(q.title.isEmpty());
        EXPECT_EQ(q.parent, &dock);
        EXPECT_EQ(q.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(q.defaultButton, QMessageBox::NoButton);
        EXPECT_EQ(Group(1).size(), c.group.size()) << c.what << ": cancelled";
        EXPECT_EQ(Recorded().paletteSaves, 0) << c.what;

        Recorded().answer = QMessageBox::Ok;
        dock.onDelete();
        EXPECT_EQ(Colours(Group(1)), c.left) << c.what;
        EXPECT_EQ(Active(), c.active) << c.what;
        EXPECT_EQ(Label(), c.label) << c.what;
        EXPECT_EQ(dock.DeleteAction()->isEnabled(), c.active >= 0) << c.what;
        // One save for the whole case: the cancelled attempt wrote nothing.
        EXPECT_EQ(Recorded().paletteSaves, 1) << c.what;
    }
    dock.List()->View().ClearIndex();
    Recorded() = NRecorded();
    // A disabled QAction ignores trigger(), so only a direct call reaches the slot's own check for
    // a missing highlight.
    dock.onDelete();
    EXPECT_TRUE(Recorded().shown.empty()) << "nothing highlighted: no question";
}

TEST_F(PaletteDock, AFailedSaveIsTold)
{
    Show(0, {Entry(A, L"a"), Entry(B, L"b")});
    // Read by the recorder at each write, so it holds for both the addition and the deletion
    // below.
    Recorded().saveResult = false;
    Recorded().dialog = [](NPaletteNameRequest&) { return true; };
    dock.onAdd();
    ASSERT_EQ(Recorded().shown.size(), 1u);
    EXPECT_EQ(Recorded().shown[0].icon, QMessageBox::Warning);
    EXPECT_FALSE(Recorded().shown[0].text.isEmpty());
    EXPECT_EQ(Group(0).size(), 3u) << "the colour stays in memory";

    dock.List()->setActiveIndex(0);
    dock.onDelete();
    ASSERT_EQ(Recorded().shown.size(), 2u) << "the question; the failure was told already";
    EXPECT_EQ(Recorded().shown[1].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // Failed writes are counted too: the deletion did try to save, although its failure raised no
    // second warning.
    EXPECT_EQ(Recorded().paletteSaves, 2);
    EXPECT_EQ(Group(0).size(), 2u) << "the deletion stays in memory";
}

// A folder that stays unwritable (read-only, a full disk) fails every save: the first
// failure is told, the edits after it are not, until a save has gone through again.
TEST_F(PaletteDock, ASaveThatKeepsFailingIsToldOnceUntilOneGoesThrough)
{
    // A failure is told only when it is the first or follows a successful save: that is the first
    // and the sixth addition. The two successes in a row show that success itself raises no box.
    const struct {
        bool saved;
        bool told;
    } adds[] = {{false, true}, {false, false}, {false, false}, {true, false},
                {true, false}, {false, true},  {false, false}};
    Show(0, {Entry(A, L"a")});
    Recorded().dialog = [](NPaletteNameRequest&) { return true; };
    size_t boxes = 0;
    int n = 0;
    for (const auto& add : adds) {
        SCOPED_TRACE("add " + std::to_string(++n));
        Recorded().saveResult = add.saved;
        dock.onAdd();
        // Stops here on a mismatch, because the next line indexes the box that should have been
        // added.
        ASSERT_EQ(Recorded().shown.size(), boxes + (add.told ? 1 : 0));
        if (add.told) EXPECT_EQ(Recorded().shown[boxes].icon, QMessageBox::Warning);
        boxes = Recorded().shown.size();
    }
    EXPECT_EQ(Recorded().paletteSaves, int(std::size(adds)));
    EXPECT_EQ(Group(0).size(), 1 + std::size(adds)) << "every colour stays in memory";
}

TEST_F(PaletteDock, SyncHighlightsTheFirstSwatchOfTheDrawingColourIgnoringAlpha)
{
    // The half-transparent entry has the red, green and blue of C and stands before it, so a
    // lookup that compared alpha would give index 2 instead of 1.
    Show(0, {Entry(A, L"a"), Entry(0x80FF0000u, L"half"), Entry(C, L"c")});
    SetDrawing(C);
    dock.syncPalette();
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Label(), "half");
    SetDrawing(0xFF123456u);
    dock.syncPalette();
    EXPECT_EQ(Active(), -1);
    EXPECT_EQ(dock.List()->View().OnIndexValue(), -1);
    EXPECT_EQ(Label(), "---");
    EXPECT_FALSE(dock.DeleteAction()->isEnabled());
}

TEST_F(PaletteDock, SwitchingGroupsClearsTheHighlightAndOutOfRangeGroupsAreIgnored)
{
    // Filled directly, because Show() would also switch to the group.
    groups.palettes[5] = {Entry(A, L"five")};
    Show(4, {Entry(A, L"four")});
    SetDrawing(A);
    dock.syncPalette();
    // There must be a highlight to lose, or the check after the switch would prove nothing.
    ASSERT_EQ(Active(), 0);

    dock.onComboSelect(5);
    EXPECT_EQ(dock.List()->GroupIndex(), 5);
    EXPECT_EQ(Active(), -1) << "even though the group holds the drawing colour";
    EXPECT_EQ(Label(), "---");
    // Compares addresses: the list shows the group's own vector, not a copy.
    EXPECT_EQ(dock.List()->Swatches(), &groups.palettes[5]);

    // With sixteen groups, -1 and 16 lie just outside the valid 0...15. Both ways in are tried,
    // the dock's slot and the list's own setter.
    for (int g : {-1, 16, 1000}) {
        dock.onComboSelect(g);
        EXPECT_EQ(dock.List()->GroupIndex(), 5) << g;
        dock.List()->setActiveGroup(g);
        EXPECT_EQ(dock.List()->Swatches(), &groups.palettes[5]) << g;
    }
}

TEST_F(PaletteDock, TheLockForbidsReorderingButAPressStillSelects)
{
    Shown(dock);
    for (bool locked : {true, false}) {
        // Refilled each round, since the unlocked drag changes the order.
        Show(0, {Entry(A, L"a"), Entry(B, L"b"), Entry(C, L"c")});
        WidgetPaletteList& list = *dock.List();
        list.View().SetLock(locked);
        // Rows are laid out during painting, and Centre() needs the resulting row length to aim at
        // a swatch.
        Painted(list);
        // A colour that is in no swatch, so finding A as the drawing colour afterwards shows that
        // the press set it.
        SetDrawing(0xFF101010u);
        Drag(list, 0, Centre(list, 2));
        if (locked) {
            EXPECT_EQ(Colours(Group(0)), (std::vector<unsigned>{A, B, C}));
            EXPECT_EQ(Active(), 0);
            EXPECT_EQ(Label(), "a");
        } else {
            // Dragging A from index 0 onto index 2 shifts B and C one place forward, and the
            // highlight travels with A.
            EXPECT_EQ(Colours(Group(0)), (std::vector<unsigned>{B, C, A}));
            EXPECT_EQ(Active(), 2);
        }
        EXPECT_EQ(Drawing(), A) << locked;
    }
}

TEST_F(PaletteDock, TheLabelNamesTheHoveredSwatchWhileThePointerIsInside)
{
    Shown(dock);
    Show(0, {Entry(A, L"a"), Entry(B, L"b"), Entry(C, L"c")});
    WidgetPaletteList& list = *dock.List();
    Painted(list);
    // Mouse moves sent straight to the widget bring no enter or leave events with them, so the
    // test sends these itself.
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);

    QApplication::sendEvent(&list, &enter);
    MoveTo(list, Centre(list, 2));
    EXPECT_EQ(Label(), "c") << "hovered, nothing selected";
    QApplication::sendEvent(&list, &leave);
    EXPECT_EQ(Label(), "---");

    // From here on there is a selected swatch for the label to fall back to; before, it fell back
    // to "---".
    Click(list, 0);
    QApplication::sendEvent(&list, &enter);
    MoveTo(list, Centre(list, 1));
    EXPECT_EQ(Label(), "b");
    MoveTo(list, QPoint(5, 150));
    EXPECT_EQ(Label(), "a") << "over no swatch: the selected one";
    MoveTo(list, Centre(list, 2));
    EXPECT_EQ(Label(), "c");
    QApplication::sendEvent(&list, &leave);
    EXPECT_FALSE(list.MouseInside());
    EXPECT_EQ(Label(), "a");
}

TEST_F(PaletteDock, ClearingAGroupAsksTheWarningAndWritesNothing)
{
    Show(3, {Entry(A), Entry(B)});
    EXPECT_TRUE(dock.canClearPalette());
    Recorded().answer = QMessageBox::Cancel;
    dock.clearPalette();
    ASSERT_EQ(Recorded().shown.size(), 1u);
    // Valid only until the second clearPalette() records another box, so all its checks come
    // first.
    const NMessage& w = Recorded().shown[0];
    EXPECT_EQ(w.icon, QMessageBox::Warning);
    EXPECT_EQ(w.text, "All palettes in the group will be deleted. Are you sure?\n\n#4");
    EXPECT_TRUE(w.title.isEmpty());
    EXPECT_EQ(w.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(w.defaultButton, QMessageBox::NoButton);
    EXPECT_EQ(Group(3).size(), 2u);

    Recorded().answer = QMessageBox::Ok;
    dock.clearPalette();
    EXPECT_TRUE(Group(3).empty());
    EXPECT_FALSE(dock.canClearPalette());
    // Even the confirmed clearing calls no save, unlike deleting a single colour, which saves at
    // once.
    EXPECT_EQ(Recorded().paletteSaves, 0);
}

TEST_F(PaletteDock, ADoubleClickEditsTheShownGroupsEntry)
{
    Shown(dock);
    // The last entry already has the colour that will be typed. After the edit indexes 1 and 2
    // share it, and the highlight must take the lower one.
    Show(6, {Entry(A, L"a"), Entry(B, L"b"), Entry(0xFF010203u, L"target")});
    WidgetPaletteList& list = *dock.List();
    Painted(list);
    Recorded().dialog = Typed("renamed", "1", "2", "3");
    // The double click begins with an ordinary click, which selects swatch 1 before the dialog
    // opens.
    DoubleClick(list, 1);
    ASSERT_EQ(Recorded().asked.size(), 1u);
    EXPECT_EQ(Recorded().asked[0].title, "Edit Color");
    EXPECT_EQ(Recorded().asked[0].name, "b");
    EXPECT_EQ(Group(6)[1].name, L"renamed");
    EXPECT_EQ(Group(6)[1].color.argb, 0xFF010203u);
    EXPECT_EQ(Drawing(), 0xFF010203u);
    EXPECT_EQ(Active(), 1) << "the first swatch of the new colour is the edited one";
    EXPECT_EQ(Recorded().paletteSaves, 0) << "edits are written with the next save";
}

// ---- swatch files into a group ----

namespace {

// MH_SOURCE_DIR has to be a string literal, as it is joined to the path at compile time.
QString AcoPath(const char* name) { return QString(MH_SOURCE_DIR "/tests/data/aco/") + name; }

struct NAcoCase {
    const char* file;
    // Red, green and blue of each colour, worked by hand from the file's words: each
    // 16-bit channel gives its high byte; a grey amount w gives 255 - min(255, w / 39.0625).
    std::vector<unsigned> colours;
};

const NAcoCase kAcoCases[] = {
    // 0xFFFF 0x8080 0x0000; 0x1200 0x34FF 0x5601; 0x7FFF 0x0101 0xFF00.
    {"rgb_v1.aco", {0xFFFF8000u, 0xFF123456u, 0xFF7F01FFu}},
    // The first section only: 0xC000 0x2000 0x40FF; 0x0000 0xFFFF 0x0100.
    {"named_v1_v2.aco", {0xFFC02040u, 0xFF00FF01u}},
    // Grey 0, (a colour of another space), grey 5000, grey 10000, RGB 0x0A00 0x0B00 0x0C00.
    {"grey.aco", {0xFFFFFFFFu, 0xFF7F7F7Fu, 0xFF000000u, 0xFF0A0B0Cu}},
};

} // namespace

TEST_F(PaletteDock, SwatchFilesImportIntoGroupThreeAndTheGridShowsTheirColours)
{
    Shown(dock, 400, 200);
    // Five entries, one more than the longest import. After the four colours of grey.aco the next
    // place is index 4, where this group holds 0xFF313131, so leftovers of group 0 would show
    // there.
    groups.palettes[0] = {Entry(0xFF445566u), Entry(0xFF778899u), Entry(0xFFAABBCCu), Entry(0xFFDDEEFFu),
                          Entry(0xFF313131u)};
    for (const NAcoCase& c : kAcoCases) {
        // An import replaces the group's contents: this entry must be gone afterwards.
        groups.palettes[3] = {Entry(0xFFABCDEFu, L"before")};
        ASSERT_TRUE(groups.ImportACO(AcoPath(c.file), 3)) << c.file;
        EXPECT_EQ(Colours(Group(3)), c.colours) << c.file;
        for (const CVazavPalette& p : Group(3)) EXPECT_EQ(p.name, L"NONAME") << c.file;

        dock.GroupBox()->setCurrentIndex(3);
        dock.afterSelectCombo(3);
        WidgetPaletteList& list = *dock.List();
        // The first painting lays out the rows; the picture that is checked comes from the second.
        Painted(list);
        const QImage shown = Painted(list);
        ASSERT_EQ(list.View().PerRow(), int(c.colours.size())) << "one row";
        for (size_t i = 0; i < c.colours.size(); ++i) {
            const QPoint p = Centre(list, int(i));
            // Alpha is forced to opaque, so only red, green and blue are compared.
            EXPECT_EQ(shown.pixel(p) | 0xFF000000u, c.colours[i]) << c.file << " swatch " << i;
        }
        // Past the last swatch the background, not the last colour again nor group 0's.
        const int s = list.View().W();
        // The centre of the place after the last swatch in the first row: with three colours, x =
        // 3 * s + s / 2.
        const QRgb after = shown.pixel(int(c.colours.size()) * s + s / 2, s / 2);
        EXPECT_NE(after, c.colours.back()) << c.file;
        EXPECT_NE(after, 0xFF313131u) << c.file;
    }
}

TEST_F(PaletteDock, ATruncatedSwatchFileFailsAndLeavesTheGroup)
{
    // Two entries with a name to check, so that a group emptied or partly overwritten before the
    // failure was noticed would be seen.
    groups.palettes[3] = {Entry(0xFFABCDEFu, L"before"), Entry(0xFF010101u, L"kept")};
    EXPECT_FALSE(groups.ImportACO(AcoPath("truncated.aco"), 3));
    EXPECT_FALSE(groups.ImportACO(AcoPath("no_such_file.aco"), 3));
    EXPECT_EQ(Colours(Group(3)), (std::vector<unsigned>{0xFFABCDEFu, 0xFF010101u}));
    EXPECT_EQ(Group(3)[1].name, L"kept");
}
