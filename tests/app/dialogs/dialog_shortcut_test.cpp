// The shortcut editor and its key capture, offscreen, on the program's one shortcut
// table: keys sent as the keyboard would, message boxes answered in place of the user,
// and the table put back as it was after each test.
#include "app/dialogs/dialog_shortcut.h"
#include "app/dialogs/dialog_shortcut_input.h"
#include "app/settings/shortcut_table.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStringListModel>
#include <QTableWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Hands out the program's own table, not a copy, so whatever a test does to it stays until
// TearDown puts the saved lists back. It dereferences the pointer unchecked; SetUp asserts that it
// is there before the first use.
CMistHeronShortcut& Table() { return *Man()->Shortcut(); }

// A linear search by id. The reference points into the table's list, so use it at once and do not
// hold it across SetDefault, Overwrite or an assignment to the list. An unknown id gives an empty
// pattern instead of a failure, so a misspelt id shows up only in later expectations.
const CShortcutPattern& Command(const QString& id)
{
    for (const CShortcutPattern& p : Table().commands)
        if (p.id == id) return p;
    // Static, because the function returns a reference and a local would be gone by the time the
    // caller reads it.
    static const CShortcutPattern none;
    return none;
}

class ShortcutEditor : public ::testing::Test {
protected:
    // The user's table and its backup as they were before the test; SetUp fills both and TearDown
    // writes both back.
    QList<CShortcutPattern> before;
    QList<CShortcutPattern> backupBefore;
    // Each message box the program asked for, in order. The runner set in SetUp adds to it instead
    // of opening a window, which would wait for a person.
    std::vector<NMessage> shown;
    // The button the runner reports. It is read at each call, so a test may change it between two
    // calls. Cancel is the default, so an unexpected question is declined.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    TMessageBoxRunner previous;

    void SetUp() override
    {
        ASSERT_NE(Man()->Shortcut(), nullptr);
        // Both copies have to be taken before PrepareList and SetDefault, which change the table.
        before = Table().commands;
        backupBefore = Table().backup;
        // Names as the table makes them; a main window built by another test renamed them.
        Table().PrepareList();
        // Puts the default keys in place that the tests count on, such as Ctrl+N for FileNew,
        // Ctrl+O for FileOpen and Ctrl+S for FileSave.
        Table().SetDefault();
        // Only these two commands get a readable name and category. The others go by their id,
        // which is why the grid tests look for "FileNew" beside "Save", and why a conflict with
        // Ctrl+S reads "File -> Save".
        Table().Translate("FileSave", "Save", "File");
        Table().Translate("FileOpenAsLayer", "Open as Layer", "File");
        // The lambda holds this fixture's pointer, so it must not stay installed after the test;
        // the runner it replaces is kept for TearDown.
        previous = SetMessageBoxRunner([this](const NMessage& m) {
            shown.push_back(m);
            return answer;
        });
    }
    void TearDown() override
    {
        // The old runner goes back first, since the one in place refers to a fixture that is about
        // to be destroyed.
        SetMessageBoxRunner(previous);
        Table().commands = before;
        Table().backup = backupBefore;
    }
};

// One key event as the keyboard sends it: QTest's own key calls add presses and
// releases of the modifier keys, which would hide what the count does.
void Send(QWidget* w, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers mods, bool repeat = false)
{
    // The event carries no text, so the capture has to work from the key code and the modifier
    // flags alone.
    QKeyEvent event(type, key, mods, QString(), repeat);
    // Delivered synchronously and straight to the widget, whatever has the focus. The event can
    // therefore live on the stack, and its effects can be checked on the next line.
    QApplication::sendEvent(w, &event);
}
void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Send(w, QEvent::KeyPress, key, mods);
}
void Release(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Send(w, QEvent::KeyRelease, key, mods);
}
// A press and its release.
void Tap(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Press(w, key, mods);
    Release(w, key, mods);
}

// The chord the user types for an entry: Ctrl down, the key, both up.
void TypeCtrl(QWidget* w, Qt::Key key)
{
    // The modifier flags follow Qt's convention of giving the state after the event: Ctrl's own
    // press already carries ControlModifier, and its release at the end no longer does. The
    // capture's count of held keys goes 1, 2, 1, 0.
    Press(w, Qt::Key_Control, Qt::ControlModifier);
    Tap(w, key, Qt::ControlModifier);
    Release(w, Qt::Key_Control);
}

// The editor with the key capture answered by a function instead of a person.
class TestEditor : public DialogShortcut {
public:
    // Plays the person: it gets the capture already shown, sends it keys or clicks, and returns
    // the dialog code the editor is to see. Left empty, the capture counts as cancelled.
    std::function<int(DialogShortcutInput&)> user;
    // How many times the editor opened the capture.
    int runs = 0;
    TestEditor() : DialogShortcut(nullptr) {}

protected:
    // Stands in for the modal run, which would block with nobody to end it. The capture is only
    // shown, so it can take events, and the return value is what the editor acts on; it need not
    // match input.result().
    int RunInput(DialogShortcutInput& input) override
    {
        ++runs;
        input.show();
        return user ? user(input) : QDialog::Rejected;
    }
};

// The text of one grid cell: column 0 holds the command's name, column 1 its shortcut. The item
// must exist, as there is no check for null, so tests assert the row count or the row before they
// read.
QString Cell(const DialogShortcut& d, int row, int column)
{
    return d.CommandGrid()->item(row, column)->text();
}

// Finds a row by the name shown, not by id, so "Save" matches only because SetUp translated it.
// Gives -1 when no row has the name, which must not be passed on to Cell.
int RowOf(const DialogShortcut& d, const QString& name)
{
    for (int r = 0; r < d.CommandGrid()->rowCount(); ++r)
        if (Cell(d, r, 0) == name) return r;
    return -1;
}

} // namespace

// KeyText is called without a dialog and without the table, so this test needs no fixture.
TEST(ShortcutKeyCapture, KeyTable)
{
    struct NCase {
        int key;
        const char* text;
    };
    // Two key codes share the text "^"; a chord is stored by its text, so both must end up as the
    // same shortcut.
    const NCase cases[] = {
        {Qt::Key_0, "0"},           {Qt::Key_9, "9"},
        {Qt::Key_A, "A"},           {Qt::Key_Z, "Z"},
        {Qt::Key_F1, "F1"},         {Qt::Key_F12, "F12"},
        {Qt::Key_F24, "F24"},       {Qt::Key_Minus, "-"},
        {Qt::Key_Plus, "+"},        {Qt::Key_Equal, "="},
        {Qt::Key_Acircumflex, "^"}, {Qt::Key_AsciiCircum, "^"},
        {Qt::Key_Backslash, "\\"},  {Qt::Key_At, "@"},
        {Qt::Key_BracketLeft, "["}, {Qt::Key_Semicolon, ";"},
        {Qt::Key_Colon, ":"},       {Qt::Key_BracketRight, "]"},
        {Qt::Key_Comma, ","},       {Qt::Key_Period, "."},
        {Qt::Key_Slash, "/"},       {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_Return, "Return"}, {Qt::Key_Insert, "Insert"},
        {Qt::Key_Delete, "Delete"}, {Qt::Key_Up, "Up"},
        {Qt::Key_Down, "Down"},     {Qt::Key_Left, "Left"},
        {Qt::Key_Right, "Right"},   {Qt::Key_Escape, ""},
        {Qt::Key_Tab, ""},          {Qt::Key_Space, ""},
        {Qt::Key_Enter, ""},        {Qt::Key_Home, ""},
        {Qt::Key_End, ""},          {Qt::Key_PageUp, ""},
        {Qt::Key_Control, ""},      {Qt::Key_Shift, ""},
        {Qt::Key_Alt, ""},          {Qt::Key_F25, ""},
    };
    for (const NCase& c : cases) EXPECT_EQ(DialogShortcutInput::KeyText(c.key), c.text) << c.key;
}

TEST_F(ShortcutEditor, CaptureStartsWaitingWithItsTexts)
{
    // Checked before it is shown and before any pattern is set: OK must not be available until
    // there is a chord to accept.
    DialogShortcutInput input(nullptr);
    EXPECT_EQ(input.windowTitle(), "Shortcut Settings");
    EXPECT_FALSE(input.OkButton()->isEnabled());
    EXPECT_TRUE(input.OverwriteButton()->isHidden());
    EXPECT_EQ(input.OverwriteButton()->text(), "Overwrite");
    EXPECT_TRUE(input.PictureShown());
    EXPECT_EQ(input.HeldKeys(), 0);
    EXPECT_TRUE(input.Pattern().id.isEmpty());
}

TEST_F(ShortcutEditor, CaptureRefusesTheReservedChords)
{
    DialogShortcutInput input(nullptr);
    input.SetPattern(Command("FileNew"));
    input.show();
    // One dialog takes both chords in turn. Each pass lets go of both keys, so the held count is
    // back at zero and the second chord starts fresh.
    for (Qt::Key key : {Qt::Key_W, Qt::Key_Q}) {
        Press(&input, Qt::Key_Control, Qt::ControlModifier);
        Press(&input, key, Qt::ControlModifier);
        // Only the modifier part of the label remains: the key is refused before it reaches the
        // pattern, and so no status or conflict is reported either.
        EXPECT_EQ(input.ChordText(), "Ctrl + ");
        EXPECT_TRUE(input.Pattern().key.isEmpty());
        EXPECT_TRUE(input.StatusText().isEmpty());
        EXPECT_FALSE(input.OkButton()->isEnabled());
        EXPECT_TRUE(input.OverwriteButton()->isHidden());
        Release(&input, key, Qt::ControlModifier);
        Release(&input, Qt::Key_Control);
    }
    // The picture shown at the start goes away once keys arrive, even if the chord is refused.
    EXPECT_FALSE(input.PictureShown());
    EXPECT_EQ(Table().GetShortcut("FileNew"), "Ctrl+N");
}

TEST_F(ShortcutEditor, CaptureRefusesTheKeysThatOpenTheMenus)
{
    // Alt with a menu title's marked letter opens that menu; a command bound to it too
    // would leave the key doing neither.
    QMainWindow window;
    // The marked letters are F and Y. The window is not handed to the capture, which has to find
    // the menus by itself, so it must stay alive through the whole loop.
    window.menuBar()->addMenu("&File");
    window.menuBar()->addMenu("La&yer");
    // A hidden menu cannot be opened by its letter, so Alt+H has to stay free.
    window.menuBar()->addMenu("&Hidden")->menuAction()->setVisible(false);
    struct NCase {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool refused;
    };
    // Refusal needs Alt alone plus the marked letter. In "La&yer" the mark is on the y, so Alt+Y
    // is refused and Alt+L is not; Alt+F is refused, but with Ctrl or Shift added it is an
    // ordinary chord.
    const NCase cases[] = {
        {Qt::Key_F, Qt::AltModifier, true},
        {Qt::Key_Y, Qt::AltModifier, true},
        {Qt::Key_L, Qt::AltModifier, false},
        {Qt::Key_H, Qt::AltModifier, false},
        {Qt::Key_F, Qt::AltModifier | Qt::ControlModifier, false},
        {Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier, false},
        {Qt::Key_1, Qt::AltModifier, false},
    };
    for (const NCase& c : cases) {
        DialogShortcutInput input(nullptr);
        input.SetPattern(Command("FileNew"));
        input.show();
        Press(&input, Qt::Key_Alt, Qt::AltModifier);
        Press(&input, c.key, c.mods);
        EXPECT_EQ(input.Pattern().key.isEmpty(), c.refused) << c.key << " " << int(c.mods);
        if (c.refused) EXPECT_FALSE(input.OkButton()->isEnabled()) << c.key;
    }
}

TEST_F(ShortcutEditor, CaptureNamesTheCommandThatHoldsTheChord)
{
    // The command's own chord is reported as taken by itself.
    DialogShortcutInput own(nullptr);
    own.SetPattern(Command("FileSave"));
    own.show();
    // Ctrl+S is already FileSave's default, so the search for a holder finds the very command
    // being edited.
    TypeCtrl(&own, Qt::Key_S);
    EXPECT_EQ(own.ChordText(), "Ctrl + S");
    EXPECT_EQ(own.StatusText(), "The key exists already");
    EXPECT_EQ(own.ConflictText(), "File -> Save");
    EXPECT_FALSE(own.OkButton()->isEnabled());
    EXPECT_FALSE(own.OverwriteButton()->isHidden());
    // Overwrite gives it the same chord again and accepts.
    QTest::mouseClick(own.OverwriteButton(), Qt::LeftButton);
    // The click both writes to the table and closes the dialog as accepted; no separate press of
    // OK is needed.
    EXPECT_EQ(own.result(), QDialog::Accepted);
    EXPECT_EQ(Table().GetShortcut("FileSave"), "Ctrl+S");

    // A free chord: OK, and the next press begins a new chord.
    DialogShortcutInput free(nullptr);
    free.SetPattern(Command("FileOpenAsLayer"));
    free.show();
    // Brings up the conflict first, so that the F5 that follows has a status, a holder's name, a
    // visible Overwrite button and a Ctrl flag to clear.
    TypeCtrl(&free, Qt::Key_S);
    EXPECT_FALSE(free.OverwriteButton()->isHidden());
    Tap(&free, Qt::Key_F5);
    EXPECT_EQ(free.ChordText(), "F5");
    EXPECT_EQ(free.StatusText(), "OK");
    EXPECT_TRUE(free.ConflictText().isEmpty());
    EXPECT_TRUE(free.OkButton()->isEnabled());
    EXPECT_TRUE(free.OverwriteButton()->isHidden());
    EXPECT_FALSE(free.Pattern().ctrl);
}

TEST_F(ShortcutEditor, OverwriteTakesTheChordFromItsHolder)
{
    DialogShortcutInput input(nullptr);
    input.SetPattern(Command("FileOpenAsLayer"));
    input.show();
    TypeCtrl(&input, Qt::Key_S);
    ASSERT_FALSE(input.OverwriteButton()->isHidden());
    QTest::mouseClick(input.OverwriteButton(), Qt::LeftButton);
    EXPECT_EQ(input.result(), QDialog::Accepted);
    // A chord has one holder at a time: giving Ctrl+S to FileOpenAsLayer must leave FileSave
    // without a shortcut, or one key press would stand for two commands.
    EXPECT_EQ(Table().GetShortcut("FileSave"), QString());
    EXPECT_EQ(Table().GetShortcut("FileOpenAsLayer"), "Ctrl+S");
}

TEST_F(ShortcutEditor, TheChordFollowsTheLastKeyWhileAModifierIsHeld)
{
    DialogShortcutInput input(nullptr);
    input.SetPattern(Command("FileOpenAsLayer"));
    input.show();
    Press(&input, Qt::Key_Control, Qt::ControlModifier);
    Press(&input, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(input.ChordText(), "Ctrl + A");
    // A comes up while Ctrl stays down, so the count drops from 2 to 1, not to 0. The next key
    // therefore replaces A in the same chord instead of starting a new one.
    Release(&input, Qt::Key_A, Qt::ControlModifier);
    Press(&input, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(input.ChordText(), "Ctrl + F6");
    EXPECT_EQ(input.StatusText(), "OK");
    EXPECT_EQ(input.HeldKeys(), 2);
    Release(&input, Qt::Key_F6, Qt::ControlModifier);
    Release(&input, Qt::Key_Control);
    EXPECT_EQ(input.HeldKeys(), 0);
    // Letting go of the keys keeps the chord; otherwise nothing would be left to accept with OK.
    EXPECT_EQ(input.Pattern().key, "F6");
    EXPECT_TRUE(input.Pattern().ctrl);

    // Every key up: a press alone is a new chord without the earlier Ctrl.
    Tap(&input, Qt::Key_F6);
    EXPECT_EQ(input.ChordText(), "F6");
    EXPECT_FALSE(input.Pattern().ctrl);
}

// On symbol keys Shift may only be the way to type the symbol, so it is dropped: Shift with ";"
// gives ";". Letters, digits, function keys and keys with a name keep it, as in "Shift + A".
TEST_F(ShortcutEditor, ShiftBelongsToTheChordOnlyWithNamedKeys)
{
    struct NCase {
        Qt::Key key;
        const char* chord;
        bool shift;
    };
    const NCase cases[] = {
        {Qt::Key_Minus, "-", false},          {Qt::Key_Semicolon, ";", false},
        {Qt::Key_A, "Shift + A", true},       {Qt::Key_5, "Shift + 5", true},
        {Qt::Key_F3, "Shift + F3", true},     {Qt::Key_Delete, "Shift + Delete", true},
        {Qt::Key_Left, "Shift + Left", true},
    };
    for (const NCase& c : cases) {
        DialogShortcutInput input(nullptr);
        input.show();
        // Shift is never pressed as a key here, only set in the event's flags, so the chord's
        // modifiers have to come from those flags.
        Tap(&input, c.key, Qt::ShiftModifier);
        EXPECT_EQ(input.ChordText(), c.chord);
        EXPECT_EQ(input.Pattern().shift, c.shift) << c.chord;
    }
    DialogShortcutInput input(nullptr);
    // The label has a fixed order, Ctrl before Alt, whatever order the flags are given in.
    Tap(&input, Qt::Key_Period, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(input.ChordText(), "Ctrl + Alt + .");
}

TEST_F(ShortcutEditor, TheCaretFromEitherKeyCode)
{
    for (Qt::Key key : {Qt::Key_AsciiCircum, Qt::Key_Acircumflex}) {
        DialogShortcutInput input(nullptr);
        input.show();
        TypeCtrl(&input, key);
        EXPECT_EQ(input.Pattern().key, "^");
        EXPECT_EQ(input.ChordText(), "Ctrl + ^");
        EXPECT_EQ(input.StatusText(), "OK");
    }
}

TEST_F(ShortcutEditor, HeldKeyCountNeverGoesBelowZero)
{
    DialogShortcutInput input(nullptr);
    input.show();
    // The release of the key that opened the capture arrives first.
    Release(&input, Qt::Key_Return);
    Release(&input, Qt::Key_Space);
    EXPECT_EQ(input.HeldKeys(), 0);
    TypeCtrl(&input, Qt::Key_S);
    EXPECT_EQ(input.StatusText(), "The key exists already");
    EXPECT_EQ(input.HeldKeys(), 0);
    // So the next press still begins a new chord: labels and flags start over.
    Tap(&input, Qt::Key_F9);
    EXPECT_EQ(input.ChordText(), "F9");
    EXPECT_EQ(input.StatusText(), "OK");
    EXPECT_FALSE(input.Pattern().ctrl);

    // Repeated presses and releases while a key is held change nothing.
    Press(&input, Qt::Key_F10);
    // Auto-repeat sends press and release pairs while the key is still down. Counting either would
    // make the total drift, so three rounds must leave it at 1.
    for (int i = 0; i < 3; ++i) {
        Send(&input, QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier, true);
        Send(&input, QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier, true);
    }
    EXPECT_EQ(input.HeldKeys(), 1);
    Release(&input, Qt::Key_F10);
    EXPECT_EQ(input.HeldKeys(), 0);
    for (int i = 0; i < 4; ++i) Release(&input, Qt::Key_Control);
    EXPECT_EQ(input.HeldKeys(), 0);
}

TEST_F(ShortcutEditor, EscapeAndReturnAreKeysNotAnswers)
{
    DialogShortcutInput input(nullptr);
    input.show();
    // A plain QDialog closes on Escape. Here the capture has to swallow it and stay open, though
    // Escape gives no usable key, so the pattern stays empty.
    Tap(&input, Qt::Key_Escape);
    EXPECT_TRUE(input.isVisible());
    EXPECT_TRUE(input.Pattern().key.isEmpty());
    Tap(&input, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(input.isVisible());
    EXPECT_EQ(input.Pattern().key, "Return");
    EXPECT_EQ(input.ChordText(), "Shift + Return");
    // Zero is also the value of Rejected, so this only rules out acceptance; the visibility checks
    // above show that the dialog was not closed.
    EXPECT_EQ(input.result(), 0);
}

TEST_F(ShortcutEditor, EditorListsCategoriesAndTheirCommands)
{
    TestEditor d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Shortcut Settings");
    // The cast is unchecked and relies on the category list being backed by a QStringListModel.
    const QStringList titles = static_cast<QStringListModel*>(d.CategoryList()->model())->stringList();
    // The order matters as well as the names: later steps pick categories by row, 1 for the Edit
    // commands and 3 for Filter.
    EXPECT_EQ(titles, (QStringList{"File", " Edit", "Layer", "Filter", "Select", "Snap", "Color", "Brush",
                                   "View", "Animation", "Tool"}));
    EXPECT_EQ(d.CategoryList()->currentIndex().row(), 0);
    EXPECT_EQ(d.CommandGrid()->horizontalHeaderItem(0)->text(), "Action");
    EXPECT_EQ(d.CommandGrid()->horizontalHeaderItem(1)->text(), "Shortcut");
    EXPECT_EQ(d.EditButton()->text(), "Edit");
    EXPECT_EQ(d.ClearButton()->text(), "Clear");
    EXPECT_EQ(d.InitButton()->text(), "Initialize");
    // An assertion, not an expectation, because Cell would dereference a missing item if the grid
    // had fewer rows.
    ASSERT_EQ(d.CommandGrid()->rowCount(), 15);
    EXPECT_EQ(Cell(d, 0, 0), "FileNew");
    EXPECT_EQ(Cell(d, 0, 1), "Ctrl+N");
    EXPECT_EQ(Cell(d, 4, 0), "Save");
    EXPECT_EQ(Cell(d, 5, 1), "Ctrl+Shift+S");
    EXPECT_EQ(Cell(d, 3, 1), "");
    // Shortcuts change only through the capture and the buttons; typing into a cell would get
    // round the check for conflicts.
    EXPECT_FALSE(d.CommandGrid()->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(d.EditButton()->isEnabled());
    EXPECT_FALSE(d.ClearButton()->isEnabled());

    // A click on a category refills the grid; the buttons wait for a row again.
    d.CommandGrid()->setCurrentCell(1, 0);
    EXPECT_TRUE(d.EditButton()->isEnabled());
    EXPECT_TRUE(d.ClearButton()->isEnabled());
    QListView* list = d.CategoryList();
    // visualRect is in viewport coordinates, so the click must go to the viewport and not to the
    // list itself.
    const QRect filter = list->visualRect(list->model()->index(3, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, filter.center());
    ASSERT_EQ(d.CommandGrid()->rowCount(), 16);
    EXPECT_EQ(Cell(d, 0, 0), "FilterLevel");
    EXPECT_EQ(Cell(d, 0, 1), "Ctrl+L");
    EXPECT_FALSE(d.EditButton()->isEnabled());
}

TEST_F(ShortcutEditor, ClearActsOnTheShownCommandsAfterAKeyboardMove)
{
    TestEditor d;
    d.show();
    // Moved by keyboard, the category list does not refill the grid: the rows still
    // show the File commands, and Clear acts on them.
    d.CategoryList()->setCurrentIndex(d.CategoryList()->model()->index(1, 0));
    ASSERT_EQ(d.CommandGrid()->rowCount(), 15);
    d.CommandGrid()->setCurrentCell(0, 0);
    d.onClear();
    EXPECT_EQ(Table().GetShortcut("FileNew"), QString());
    // Undo keeps its key, which shows that Clear took its command from the grid's rows and not
    // from the highlighted category.
    EXPECT_EQ(Table().GetShortcut("EditUndo"), "Ctrl+Z");
    EXPECT_FALSE(d.ClearButton()->isEnabled());
    // Without a current row Clear and Edit do nothing.
    d.onClear();
    d.onEdit();
    EXPECT_EQ(d.runs, 1);
    EXPECT_EQ(Table().GetShortcut("FileSave"), "Ctrl+S");
}

TEST_F(ShortcutEditor, TabLeavesTheGridForItsButtons)
{
    // Rows are picked whole, so a Tab that walked the grid's cells would keep a keyboard
    // user from ever reaching Edit and Clear.
    TestEditor d;
    d.show();
    // Without an active window QApplication::focusWidget() would have nothing to report, and the
    // focus checks below would say nothing about Tab.
    QApplication::setActiveWindow(&d);
    d.CommandGrid()->setFocus();
    d.CommandGrid()->setCurrentCell(1, 0);
    QTest::keyClick(d.CommandGrid(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d.EditButton());
    // Tab must leave the current cell alone, because Edit and Clear act on that row once the focus
    // has moved to them.
    EXPECT_EQ(d.CommandGrid()->currentRow(), 1);
    EXPECT_EQ(d.CommandGrid()->currentColumn(), 0);
    QTest::keyClick(d.EditButton(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), d.CommandGrid());
    EXPECT_EQ(d.CommandGrid()->currentRow(), 1);
}

TEST_F(ShortcutEditor, AfterEditOrClearTheKeyboardIsBackInTheGrid)
{
    // Edit and Clear go grey when the grid refills. Had the keyboard slid on to
    // Initialize, the Return meant for OK would ask to restore every default.
    struct NCase {
        const char* what;
        // A pointer to the getter, not to a button, since each case builds its own editor and the
        // button exists only then.
        QPushButton* (DialogShortcut::*button)() const;
        const char* chord;
    };
    const NCase cases[] = {
        {"clear", &DialogShortcut::ClearButton, ""},
        {"edit", &DialogShortcut::EditButton, "Alt+F4"},
    };
    for (const NCase& c : cases) {
        // Both cases work on row 2, FileOpen, and the first one clears its key, so the table and
        // the recorded messages start over each time.
        Table().SetDefault();
        shown.clear();
        TestEditor d;
        // Used only by the edit case; Clear never opens the capture.
        d.user = [](DialogShortcutInput& in) {
            Tap(&in, Qt::Key_F4, Qt::AltModifier);
            return int(QDialog::Accepted);
        };
        d.show();
        QApplication::setActiveWindow(&d);
        d.CommandGrid()->setCurrentCell(2, 0);
        QPushButton* button = (d.*c.button)();
        button->setFocus();
        // Space presses the focused button as a keyboard user would. The slot then refills the
        // grid and disables this very button, which is the moment the focus could slide away.
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(Cell(d, 2, 1), c.chord) << c.what;
        EXPECT_EQ(QApplication::focusWidget(), d.CommandGrid()) << c.what;
        // Sent to whatever has the focus, so a focus on Initialize would raise its question and
        // leave an entry in shown. From the grid, Return accepts the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(shown.empty()) << c.what;
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(Table().GetShortcut("FileOpen"), c.chord) << c.what;
    }
}

TEST_F(ShortcutEditor, EditWithOverwriteShowsBothChangesInTheGrid)
{
    TestEditor d;
    d.show();
    // Rows are looked up before the edit; the refill keeps the same commands in the same order, so
    // both numbers still hold afterwards.
    const int target = RowOf(d, "Open as Layer");
    const int save = RowOf(d, "Save");
    ASSERT_GE(target, 0);
    d.user = [](DialogShortcutInput& input) {
        // The capture must know which command it edits before any key arrives, since Overwrite
        // gives the chord to that id.
        EXPECT_EQ(input.Pattern().id, "FileOpenAsLayer");
        TypeCtrl(&input, Qt::Key_S);
        QTest::mouseClick(input.OverwriteButton(), Qt::LeftButton);
        return input.result();
    };
    d.CommandGrid()->setCurrentCell(target, 0);
    d.onEdit();
    EXPECT_EQ(Cell(d, target, 1), "Ctrl+S");
    // Save's row was not the one edited. It changes only because the whole grid is read again from
    // the table after the capture closes.
    EXPECT_EQ(Cell(d, save, 1), "");
    EXPECT_EQ(Table().GetShortcut("FileOpenAsLayer"), "Ctrl+S");
    EXPECT_EQ(Table().GetShortcut("FileSave"), QString());
    EXPECT_FALSE(d.EditButton()->isEnabled());
}

TEST_F(ShortcutEditor, EditAppliesOnlyAnAcceptedChordWithAKey)
{
    struct NCase {
        const char* what;
        std::function<int(DialogShortcutInput&)> user;
        const char* chord;
    };
    // The four ways out of the capture: a good chord but cancelled, accepted with a key that gives
    // none, accepted with the reserved Ctrl+W, and accepted with a free chord. Only the last may
    // replace FileOpen's Ctrl+O, so the editor has to check both the result and the pattern's key.
    const NCase cases[] = {
        {"cancelled",
         [](DialogShortcutInput& in) {
             Tap(&in, Qt::Key_F4);
             return int(QDialog::Rejected);
         },
         "Ctrl+O"},
        {"no key",
         [](DialogShortcutInput& in) {
             Tap(&in, Qt::Key_Escape);
             return int(QDialog::Accepted);
         },
         "Ctrl+O"},
        {"reserved",
         [](DialogShortcutInput& in) {
             TypeCtrl(&in, Qt::Key_W);
             return int(QDialog::Accepted);
         },
         "Ctrl+O"},
        {"free",
         [](DialogShortcutInput& in) {
             Tap(&in, Qt::Key_F4, Qt::AltModifier);
             EXPECT_TRUE(in.OkButton()->isEnabled());
             return int(QDialog::Accepted);
         },
         "Alt+F4"},
    };
    for (const NCase& c : cases) {
        Table().SetDefault();
        TestEditor d;
        d.show();
        d.user = c.user;
        // Row 2 of the File commands is FileOpen, the command whose shortcut is checked below.
        d.CommandGrid()->setCurrentCell(2, 0);
        d.onEdit();
        EXPECT_EQ(Table().GetShortcut("FileOpen"), c.chord) << c.what;
        EXPECT_EQ(Cell(d, 2, 1), c.chord) << c.what;
    }
}

TEST_F(ShortcutEditor, InitializeAsksAndTheBackupUndoesIt)
{
    // The last of the three flags is Alt, so this stands for Alt+F11. Together with the deleted
    // FileNew key it makes a table that differs from the defaults in both ways: one key added, one
    // removed.
    CShortcutPattern mine("FileOpenAsLayer", false, false, true, "F11");
    Table().Overwrite(&mine);
    Table().Delete(CShortcutPattern("FileNew"));
    // What the main window does before it runs the editor.
    Table().backup = Table().commands;

    TestEditor d;
    d.show();
    answer = QMessageBox::Cancel;
    d.onInit();
    // Asserted before shown[0] is read, which would be out of range if no question had been asked.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Restore default settings?");
    EXPECT_TRUE(shown[0].title.isEmpty());
    EXPECT_EQ(shown[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(shown[0].defaultButton, QMessageBox::NoButton);
    // Cancel leaves the user's own chord in the table.
    EXPECT_EQ(Table().GetShortcut("FileOpenAsLayer"), "Alt+F11");

    // The runner reads this member when it is called, so the second question is answered with Ok
    // without installing a new runner.
    answer = QMessageBox::Ok;
    d.onInit();
    EXPECT_EQ(Table().GetShortcut("FileOpenAsLayer"), QString());
    EXPECT_EQ(Table().GetShortcut("FileNew"), "Ctrl+N");
    EXPECT_EQ(Cell(d, 0, 1), "Ctrl+N");
    // Initialize restores keys, not names: the translated "Save" has to survive it.
    EXPECT_EQ(Cell(d, 4, 0), "Save");

    // The editor cancelled: the main window puts the backup back.
    d.reject();
    // This works only if Initialize leaves the backup alone. It still holds the state from before
    // the editor opened, with Alt+F11 set and FileNew empty, so assigning it undoes the restored
    // defaults.
    Table().commands = Table().backup;
    EXPECT_EQ(Table().GetShortcut("FileOpenAsLayer"), "Alt+F11");
    EXPECT_EQ(Table().GetShortcut("FileNew"), QString());
    EXPECT_EQ(Table().GetShortcut("FileSave"), "Ctrl+S");
}
