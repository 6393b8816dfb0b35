// The colour history dock: the newest colour in front, at most 256 after an addition
// with the oldest dropped, a colour already kept moved to the front; the delete and
// clear buttons; picking, reordering and editing with the pointer.
#include "app/docks/widget_color_history.h"
#include "app/docks/widget_palette.h"
#include "tests/app/docks/swatch_test_util.h"

#include <QAction>
#include <QLabel>

#include <algorithm>

using namespace swatchtest;

namespace {

// Entry i of a long list: a colour no test adds as "new".
unsigned Nth(int i) { return 0xFF000000u | unsigned(i); }

// The colour encodes the starting position: entry 100 is 0xFF000064. A test can thus tell which
// entry was dropped wherever the rest have moved. Each is named "loaded", unlike the NONAME of an
// added one.
std::vector<CVazavPalette> Numbered(int n)
{
    std::vector<CVazavPalette> v;
    for (int i = 0; i < n; ++i) v.push_back(Entry(Nth(i), L"loaded"));
    return v;
}

// Compares colour with alpha and ignores the name, which an addition may change.
bool Holds(const std::vector<CVazavPalette>& v, unsigned argb)
{
    return std::any_of(v.begin(), v.end(), [argb](const CVazavPalette& p) { return p.color.argb == argb; });
}

// The dock works directly on m_entries through a pointer, so tests read the effect of an action
// from the vector without asking the dock.
class ColorHistoryDock : public SwatchDockTest {
protected:
    // Replaces the contents but not the vector, whose address stays the same for the dock and the
    // recorder across several calls in one test.
    void Bind(std::vector<CVazavPalette> entries)
    {
        m_entries = std::move(entries);
        dock.List()->Bind(&m_entries);
        // The entries were changed without the dock's doing, so the enabled state of its buttons
        // has to be brought up to date here.
        dock.updateControl();
        // Lets the recorder note how many entries the history has at the moment it is saved.
        Recorded().history = &m_entries;
    }

    // Declared before the dock so that it is destroyed after it; the dock's list keeps a pointer
    // to this vector.
    std::vector<CVazavPalette> m_entries;
    WidgetColorHistory dock;
};

} // namespace

TEST_F(ColorHistoryDock, AdditionKeepsTheListAtItsLimitAndDropsOnlyPosition255)
{
    const unsigned kNew1 = 0xFF123456u, kNew2 = 0xFF654321u;
    // After all additions, none of the colours in gone may be left and those in kept must be
    // there.
    struct NCase {
        const char* what;
        int loaded;
        std::vector<unsigned> added;
        size_t size;
        std::vector<unsigned> gone;
        std::vector<unsigned> kept;
    };
    // A new colour drops the entry at index 255 once there are 256 or more, then goes in front.
    // From 300 the first addition drops entry 255 and shifts the rest, so entry 254 now stands at
    // index 255 and is dropped by the second. Entries behind that position stay, and the length
    // remains 300. A colour already kept is only moved, so nothing is dropped for it.
    const NCase cases[] = {
        {"full list, new colour", 256, {kNew1}, 256, {Nth(255)}, {Nth(254), Nth(0)}},
        {"full list, colour kept", 256, {Nth(100)}, 256, {}, {Nth(255), Nth(254)}},
        {"list below the limit grows", 255, {kNew1}, 256, {}, {Nth(254)}},
        {"longer list read from a file", 300, {kNew1}, 300, {Nth(255)}, {Nth(254), Nth(256), Nth(299)}},
        {"two additions to a longer list",
         300,
         {kNew1, kNew2},
         300,
         {Nth(255), Nth(254)},
         {Nth(253), Nth(256), Nth(299), kNew1}},
    };
    for (const NCase& c : cases) {
        Bind(Numbered(c.loaded));
        for (unsigned colour : c.added) {
            SetDrawing(colour);
            dock.onAdd();
            EXPECT_EQ(m_entries.front().color.argb, colour) << c.what;
            EXPECT_EQ(Drawing(), colour) << c.what << ": adding leaves the drawing colour";
        }
        EXPECT_EQ(m_entries.size(), c.size) << c.what;
        for (unsigned g : c.gone) EXPECT_FALSE(Holds(m_entries, g)) << c.what << " " << std::hex << g;
        for (unsigned k : c.kept) EXPECT_TRUE(Holds(m_entries, k)) << c.what << " " << std::hex << k;
        // Checks the colour added last. In the "colour kept" case a copy left at its old place
        // would make this 2.
        EXPECT_EQ(std::count_if(m_entries.begin(), m_entries.end(),
                                [&](const CVazavPalette& p) { return p.color.argb == c.added.back(); }),
                  1)
            << c.what << ": a colour is kept once";
        EXPECT_EQ(dock.List()->View().ActiveIndex(), 0) << c.what;
    }
    EXPECT_EQ(Recorded().historySaves, 0) << "additions live in memory until the program closes";
}

TEST_F(ColorHistoryDock, AColourAlreadyKeptMovesToTheFrontRenamed)
{
    struct NCase {
        const char* what;
        unsigned added;
        std::vector<unsigned> order;
    };
    const NCase cases[] = {
        {"already in front", 0xFF0000FFu, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}},
        {"in the middle", 0xFF00FF00u, {0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u}},
        {"the oldest", 0xFFFF0000u, {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u}},
    };
    for (const NCase& c : cases) {
        Bind({Entry(0xFF0000FFu, L"Sky"), Entry(0xFF00FF00u, L"Grass"), Entry(0xFFFF0000u, L"Rose")});
        // Without this the highlight of the case before could still be at 0 and pass for the one
        // onAdd() has to set.
        dock.List()->View().ClearIndex();
        SetDrawing(c.added);
        dock.onAdd();
        EXPECT_EQ(Colours(m_entries), c.order) << c.what;
        // The moved entry loses its old name, just as if the colour had been added for the first
        // time.
        EXPECT_EQ(m_entries.front().name, L"NONAME") << c.what;
        EXPECT_EQ(dock.List()->View().ActiveIndex(), 0) << c.what << ": highlighted";
        // The others keep their names.
        EXPECT_EQ(std::count_if(m_entries.begin(), m_entries.end(),
                                [](const CVazavPalette& p) { return p.name == L"NONAME"; }),
                  1)
            << c.what;
    }
}

TEST_F(ColorHistoryDock, ClearAsksAndOnlyOkEmptiesDisablesAndSaves)
{
    Bind({Entry(0xFF0000FFu), Entry(0xFF00FF00u)});
    ASSERT_TRUE(dock.DeleteAction()->isEnabled());
    ASSERT_TRUE(dock.ClearAction()->isEnabled());

    // The first round refuses the question, and everything has to stay: the entries, the buttons
    // and the saved file.
    Recorded().answer = QMessageBox::Cancel;
    dock.onClear();
    ASSERT_EQ(Recorded().shown.size(), 1u);
    // Refers into the recorder's vector, which the second onClear() extends and may move, so it is
    // used only before that call.
    const NMessage& q = Recorded().shown[0];
    EXPECT_EQ(q.text, "Do you want to clear all history?");
    EXPECT_TRUE(q.title.isEmpty());
    EXPECT_EQ(q.parent, &dock);
    EXPECT_EQ(q.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // No button is asked for as the default.
    EXPECT_EQ(q.defaultButton, QMessageBox::NoButton);
    EXPECT_EQ(m_entries.size(), 2u);
    EXPECT_EQ(Recorded().historySaves, 0);
    EXPECT_TRUE(dock.ClearAction()->isEnabled());

    Recorded().answer = QMessageBox::Ok;
    dock.onClear();
    EXPECT_TRUE(m_entries.empty());
    EXPECT_FALSE(dock.DeleteAction()->isEnabled());
    EXPECT_FALSE(dock.ClearAction()->isEnabled());
    EXPECT_EQ(Recorded().historySaves, 1);
    // The size noted during the save, which shows that the entries were removed before writing and
    // not after.
    EXPECT_EQ(Recorded().historyAtSave, 0u) << "the empty history is what is written";
    // Both messages are the questions of the two rounds.
    EXPECT_EQ(Recorded().shown.size(), 2u) << "a save that worked tells nothing";
}

TEST_F(ColorHistoryDock, AFailedSaveIsToldAndTheListStaysCleared)
{
    Bind({Entry(0xFF0000FFu)});
    Recorded().saveResult = false;
    dock.onClear();
    // The first message is the question, the second the warning about the save.
    ASSERT_EQ(Recorded().shown.size(), 2u);
    EXPECT_EQ(Recorded().shown[1].icon, QMessageBox::Warning);
    EXPECT_FALSE(Recorded().shown[1].text.isEmpty());
    EXPECT_EQ(Recorded().historySaves, 1);
    // The entries are not brought back when writing fails, so memory and file differ from here on.
    EXPECT_TRUE(m_entries.empty());
}

TEST_F(ColorHistoryDock, DeleteRemovesTheHighlightedEntryAndClearsTheHighlight)
{
    Shown(dock);
    Bind({Entry(0xFF0000FFu), Entry(0xFF00FF00u), Entry(0xFFFF0000u)});
    WidgetColorHistoryList& list = *dock.List();
    Painted(list);

    // The button is enabled as soon as there are entries, with or without a highlight, so
    // onDelete() has to cope with none.
    dock.onDelete();
    EXPECT_EQ(m_entries.size(), 3u) << "nothing highlighted, nothing deleted";

    Click(list, 1);
    ASSERT_EQ(list.View().ActiveIndex(), 1);
    dock.DeleteAction()->trigger();
    EXPECT_EQ(Colours(m_entries), (std::vector<unsigned>{0xFF0000FFu, 0xFFFF0000u}));
    // The entry that moves up to index 1 does not inherit the highlight. A second delete right
    // after the first therefore does nothing.
    EXPECT_EQ(list.View().ActiveIndex(), -1);
    EXPECT_EQ(list.View().OnIndexValue(), -1);
    EXPECT_TRUE(dock.DeleteAction()->isEnabled()) << "entries remain";
    EXPECT_TRUE(Recorded().shown.empty()) << "no question";
    EXPECT_EQ(Recorded().historySaves, 0);

    Painted(list);
    // Each delete clears the highlight, so every round has to click an entry again. The last round
    // removes the only one left and disables both buttons.
    for (int left = 2; left > 0; --left) {
        Click(list, 0);
        dock.onDelete();
    }
    EXPECT_TRUE(m_entries.empty());
    EXPECT_FALSE(dock.DeleteAction()->isEnabled());
    EXPECT_FALSE(dock.ClearAction()->isEnabled());
}

TEST_F(ColorHistoryDock, ALeftPressPicksTheColourARightClickChangesNothing)
{
    Shown(dock);
    Bind({Entry(0xFF0000FFu), Entry(0xFF00FF00u), Entry(0xFFFF0000u)});
    WidgetColorHistoryList& list = *dock.List();
    Painted(list);
    SetDrawing(0xFF101010u);

    // Only the press is sent before the checks, so a pick that waited for the release would fail
    // here.
    Press(list, 2);
    EXPECT_EQ(Drawing(), 0xFFFF0000u) << "picked on the press";
    EXPECT_EQ(list.View().ActiveIndex(), 2);
    Release(list, Centre(list, 2));
    EXPECT_EQ(Colours(m_entries), (std::vector<unsigned>{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}));

    // The right button is for dragging only: a click without a move neither picks nor moves the
    // highlight.
    Click(list, 0, Qt::RightButton);
    EXPECT_EQ(Drawing(), 0xFFFF0000u);
    EXPECT_EQ(list.View().ActiveIndex(), 2);
    EXPECT_EQ(Colours(m_entries), (std::vector<unsigned>{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}));

    // Outside every swatch (below the one row).
    Send(list, QEvent::MouseButtonPress, QPoint(5, 150), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Drawing(), 0xFFFF0000u);
    EXPECT_EQ(list.View().ActiveIndex(), 2);
}

TEST_F(ColorHistoryDock, DraggingMovesTheEntryAndSelectsItThere)
{
    const unsigned A = 0xFF0000FFu, B = 0xFF00FF00u, C = 0xFFFF0000u, D = 0xFFFFFF00u;
    struct NCase {
        const char* what;
        Qt::MouseButton button;
        int from;
        int to; // -1: released below every swatch
        std::vector<unsigned> order;
        int active;
        unsigned drawing;
    };
    // The entry is taken out first and then inserted at the target index. Left from 0 to 2, A
    // leaves {B, C, D} and goes in at 2, giving {B, C, A, D}. The left button has already picked
    // on the press, so a release outside keeps that pick. The right button picks only when the
    // entry is dropped on a swatch.
    const NCase cases[] = {
        {"left, forward", Qt::LeftButton, 0, 2, {B, C, A, D}, 2, A},
        {"left, backward", Qt::LeftButton, 3, 1, {A, D, B, C}, 1, D},
        {"right, forward", Qt::RightButton, 1, 3, {A, C, D, B}, 3, B},
        {"left, outside", Qt::LeftButton, 1, -1, {A, B, C, D}, 1, B},
        {"right, outside", Qt::RightButton, 1, -1, {A, B, C, D}, -1, 0xFF101010u},
    };
    Shown(dock);
    for (const NCase& c : cases) {
        Bind({Entry(A), Entry(B), Entry(C), Entry(D)});
        WidgetColorHistoryList& list = *dock.List();
        Painted(list);
        SetDrawing(0xFF101010u);
        // The point (5, 150) lies below the single row of swatches and so hits none.
        Drag(list, c.from, c.to < 0 ? QPoint(5, 150) : Centre(list, c.to), c.button);
        EXPECT_EQ(Colours(m_entries), c.order) << c.what;
        EXPECT_EQ(list.View().ActiveIndex(), c.active) << c.what;
        EXPECT_EQ(Drawing(), c.drawing) << c.what;
    }
}

TEST_F(ColorHistoryDock, DoubleClickEditsTheEntryAndThePaletteFollows)
{
    Shown(dock);
    Bind({Entry(0xFF0000FFu, L"Sky"), Entry(0xFF102030u)});
    WidgetColorHistoryList& list = *dock.List();
    Painted(list);

    // A palette dock showing a group that holds the edited colour.
    NPaletteSlots groups;
    // The second entry has the colour that the typed values below result in, so the palette can
    // find and highlight it at index 1.
    groups.palettes[0] = {Entry(0xFF000000u), Entry(0xFFFF0007u, L"target")};
    WidgetPalette palette;
    palette.List()->BindGroups(&groups);
    // The edit reaches the palette dock through Man(), so it has to be registered before the
    // double click.
    Man()->m_palette = &palette;

    // Red 300 is limited to 255 and the empty green counts as 0, so with blue 7 the result is
    // 0xFFFF0007.
    Recorded().dialog = Typed("Mine", "300", "", "7");
    DoubleClick(list, 0);
    ASSERT_EQ(Recorded().asked.size(), 1u);
    const NPaletteNameRequest& asked = Recorded().asked[0];
    EXPECT_EQ(asked.title, "Edit Color");
    EXPECT_EQ(asked.name, "Sky");
    EXPECT_EQ(asked.red, "0");
    EXPECT_EQ(asked.green, "0");
    EXPECT_EQ(asked.blue, "255");
    EXPECT_EQ(m_entries[0].name, L"Mine");
    EXPECT_EQ(m_entries[0].color.argb, 0xFFFF0007u);
    EXPECT_EQ(Drawing(), 0xFFFF0007u);
    EXPECT_EQ(palette.List()->View().ActiveIndex(), 1);
    EXPECT_EQ(palette.NameLabel()->text(), "target");
    EXPECT_EQ(Recorded().historySaves, 0) << "edits are written when the program closes";

    // A cancelled dialog changes nothing; the next press is an ordinary pick.
    Recorded().dialog = [](NPaletteNameRequest& f) {
        // The name is changed and the dialog then cancelled: the return value decides, and the
        // changed request must be ignored.
        f.name = "Lost";
        return false;
    };
    DoubleClick(list, 1);
    EXPECT_EQ(m_entries[1].name, L"NONAME");
    EXPECT_EQ(Drawing(), 0xFF102030u) << "the double click's first press picked it";
    Press(list, 0);
    EXPECT_EQ(Drawing(), 0xFFFF0007u);

    // Nothing highlighted: no dialog.
    list.View().ClearIndex();
    // Sent on its own, without the press that normally precedes a double click, as that press
    // could set a highlight.
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 150), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&list, &e);
    // Still the two dialogs from before.
    EXPECT_EQ(Recorded().asked.size(), 2u);
}

TEST_F(ColorHistoryDock, UnboundOrEmptyHistoryDoesNothing)
{
    EXPECT_FALSE(dock.DeleteAction()->isEnabled());
    EXPECT_FALSE(dock.ClearAction()->isEnabled());
    // No history was bound in this test, so each of the three has no list to work on. onClear()
    // must not even ask its question.
    dock.onAdd();
    dock.onDelete();
    dock.onClear();
    EXPECT_TRUE(Recorded().shown.empty());
    EXPECT_TRUE(dock.UserHidden()) << "the history is hidden at the very first start";
}

TEST_F(ColorHistoryDock, PressAndReleaseUseTheirOwnPositionNotTheLastHover)
{
    const unsigned A = 0xFF0000FFu, B = 0xFF00FF00u, C = 0xFFFF0000u;
    Shown(dock);
    Bind({Entry(A), Entry(B), Entry(C)});
    WidgetColorHistoryList& list = *dock.List();
    Painted(list);

    // A pen tap: the pointer hovered swatch 2, then pressed and released on swatch 0
    // with no move in between.
    MoveTo(list, Centre(list, 2));
    // If the press used the hovered swatch it would highlight 2, and if only the release did,
    // entry 0 would be moved there.
    Click(list, 0);
    EXPECT_EQ(Colours(m_entries), (std::vector<unsigned>{A, B, C}));
    EXPECT_EQ(list.View().ActiveIndex(), 0);

    // Dragged over swatch 2, released outside every swatch without a move there.
    Press(list, 1);
    // The last move is over swatch 2. A release that relied on it would move B there and give {A,
    // C, B}.
    MoveTo(list, Centre(list, 2), Qt::LeftButton);
    Release(list, QPoint(5, 150));
    EXPECT_EQ(Colours(m_entries), (std::vector<unsigned>{A, B, C}));
    // The highlight is the one set by the press and survives the drag that led nowhere.
    EXPECT_EQ(list.View().ActiveIndex(), 1);
}

TEST_F(ColorHistoryDock, AnySizePaintsAndTakesInputWithoutLosingAnEntry)
{
    Shown(dock);
    Bind(Numbered(40));
    WidgetColorHistoryList& list = *dock.List();
    for (QSize size :
         {QSize(0, 0), QSize(1, 1), QSize(19, 300), QSize(21, 5), QSize(35, 35), QSize(600, 14)}) {
        list.resize(size);
        // Called directly, so the list takes up its new size before it is painted.
        list.OnResize();
        Painted(list);
        MoveTo(list, QPoint(size.width() / 2, size.height() / 2));
        // Whether the click meets a swatch depends on the size, and at 0 x 0 there is no area to
        // hit. For that reason only the number of entries is checked.
        Click(list, 0);
        EXPECT_EQ(m_entries.size(), 40u) << size.width() << " x " << size.height();
    }
}
