// The main window's keys as the user meets them: every customisable command's chord read
// from a Shortcut.ini lands on the action of binding_table.txt (and nowhere else), the
// eight commands the table does not hold stay bare, Tab and the close key are fixed, a
// re-binding first takes the keys off exactly the actions of the clear list, a real key
// press triggers its command once (and a disabled command not at all), and the Shortcut
// Settings command around the editor: refused with a document open, Cancel puts every
// chord back, OK saves, tells and closes, and a failed save is told and keeps the program
// open with the new chords.
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/main_misc.h"
#include "app/settings/shortcut_table.h"
#include "app/shell/man.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "tests/app/mainwindow/open_test_util.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

struct NBindingRow {
    QString action;
    QString id;
    bool cleared = false;
};

struct NBindingTable {
    std::vector<NBindingRow> rows;
    std::vector<QString> alsoCleared;
};

const NBindingTable& Bindings()
{
    static NBindingTable t;
    if (!t.rows.empty()) return t;
    QFile file(QStringLiteral(MH_SOURCE_DIR "/tests/data/shortcuts/binding_table.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList cells = line.split('\t');
        if (cells[0] == "bind" && cells.size() == 4)
            t.rows.push_back({cells[1], cells[2], cells[3] == "y"});
        else if (cells[0] == "clear" && cells.size() == 2)
            t.alsoCleared.push_back(cells[1]);
        else
            ADD_FAILURE() << "bad fixture line " << line.toStdString();
    }
    EXPECT_EQ(t.rows.size(), 148u);
    EXPECT_EQ(t.alsoCleared.size(), 9u);
    return t;
}

QString ShortcutFile() { return zelk::HQ()->m_dataPath + "Shortcut.ini"; }

void RemoveShortcutFile()
{
    const QString path = ShortcutFile();
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

CMistHeronShortcut& Table() { return *Man()->Shortcut(); }

CShortcutPattern* Record(CMistHeronShortcut& table, const QString& id)
{
    for (CShortcutPattern& p : table.commands)
        if (p.id == id) return &p;
    return nullptr;
}

// The chord of command i of 140, distinct for every command: a letter or digit with one
// of four modifier sets, none of them the two reserved chords.
struct NChord {
    bool ctrl, shift, alt;
    QString key;
    int code; // the same chord as Qt key code and modifiers
};

NChord ChordOf(int i)
{
    static const char keys[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const int set = i / 36, k = i % 36;
    const bool ctrl = set == 0 || set == 2, shift = set == 1 || set == 2;
    const int qtKey = k < 26 ? Qt::Key_A + k : Qt::Key_0 + (k - 26);
    const int code = qtKey | (ctrl ? int(Qt::CTRL) : 0) | (shift ? int(Qt::SHIFT) : 0) | int(Qt::ALT);
    return {ctrl, shift, true, QString(QLatin1Char(keys[k])), code};
}

// A Shortcut.ini in the data folder, written by a table of its own: the given chords, no
// other command with one.
void WriteShortcutFile(const std::map<QString, CShortcutPattern>& chords)
{
    CMistHeronShortcut file;
    file.ClearKey();
    for (const auto& c : chords) file.Overwrite(&c.second);
    ASSERT_TRUE(file.Save(ShortcutFile()));
}

CShortcutPattern Chord(const char* id, bool ctrl, bool shift, bool alt, const char* key)
{
    return CShortcutPattern(QString::fromLatin1(id), ctrl, shift, alt, QString::fromLatin1(key));
}

class MainWindowShortcuts : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveShortcutFile();
        Table().SetDefault();
    }
    void TearDown() override
    {
        MainWindow::SetShortcutEditorRunner(nullptr);
        zelk::HQ()->m_shutdown = false;
        RemoveShortcutFile();
        Table().SetDefault();
        Table().backup.clear();
    }
    static QAction* Action(NWindow& f, const QString& name)
    {
        QAction* a = f.ui().ActionNamed(name);
        EXPECT_TRUE(a) << name.toStdString();
        return a;
    }
    static std::vector<QAction*> AllActions(NWindow& f)
    {
        std::vector<QAction*> all;
        for (QAction* a : f.w->findChildren<QAction*>())
            if (a->objectName().startsWith("action_")) all.push_back(a);
        return all;
    }
};

// ---- the binding ----

TEST_F(MainWindowShortcuts, EveryChordOfTheFileLandsOnItsActionAndNowhereElse)
{
    std::map<QString, CShortcutPattern> chords;
    std::map<QString, int> codes;
    for (int i = 0; i < SHORTCUT_COMMANDS; ++i) {
        const QString id = QString::fromLatin1(ShortcutCommandId(i));
        const NChord c = ChordOf(i);
        chords.emplace(id, CShortcutPattern(id, c.ctrl, c.shift, c.alt, c.key));
        codes[id] = c.code;
    }
    WriteShortcutFile(chords);
    NWindow f(1);

    std::set<QString> bound, ids;
    int bare = 0;
    for (const NBindingRow& row : Bindings().rows) {
        SCOPED_TRACE(row.action.toStdString());
        QAction* a = Action(f, row.action);
        ASSERT_TRUE(a);
        EXPECT_TRUE(bound.insert(row.action).second) << "action twice";
        EXPECT_TRUE(ids.insert(row.id).second) << "id twice";
        const auto code = codes.find(row.id);
        if (code == codes.end()) {
            EXPECT_TRUE(a->shortcuts().isEmpty()) << a->shortcut().toString().toStdString();
            ++bare;
            continue;
        }
        EXPECT_EQ(a->shortcuts(), QList<QKeySequence>{QKeySequence(code->second)})
            << a->shortcut().toString().toStdString();
    }
    EXPECT_EQ(bare, 8);
    EXPECT_EQ(ids.size(), 148u);
    // Every command of the table reaches an action.
    for (const auto& c : codes) EXPECT_TRUE(ids.count(c.first)) << c.first.toStdString();

    // The fixed keys, and no key on any action outside the table.
    EXPECT_EQ(f.ui().action_WindowShowHide->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_Tab)});
    EXPECT_EQ(f.ui().action_FileClose->shortcuts(), QList<QKeySequence>{QKeySequence(QKeySequence::Close)});
    EXPECT_FALSE(QKeySequence(QKeySequence::Close).isEmpty());
    for (QAction* a : AllActions(f)) {
        if (bound.count(a->objectName()) || a == f.ui().action_WindowShowHide || a == f.ui().action_FileClose)
            continue;
        EXPECT_TRUE(a->shortcuts().isEmpty()) << a->objectName().toStdString();
    }
    // The About entries' roles (which only a platform with an application menu uses).
    EXPECT_EQ(f.ui().action_HelpAbout->menuRole(), QAction::AboutRole);
    EXPECT_EQ(f.ui().action_HelpQt->menuRole(), QAction::AboutQtRole);
    EXPECT_EQ(f.ui().action_FileNew->menuRole(), QAction::TextHeuristicRole);
}

TEST_F(MainWindowShortcuts, WithoutAFileTheDefaultChordsAreBound)
{
    NWindow f(1);
    EXPECT_EQ(f.ui().action_FileNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(f.ui().action_FileSaveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(f.ui().action_EditUndo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
}

TEST_F(MainWindowShortcuts, AReservedChordInTheFileIsBoundToNothing)
{
    WriteShortcutFile({{"FileSave", Chord("FileSave", true, false, false, "W")}});
    NWindow f(1);
    EXPECT_TRUE(f.ui().action_FileSave->shortcuts().isEmpty());
    EXPECT_EQ(f.ui().action_FileClose->shortcuts(), QList<QKeySequence>{QKeySequence(QKeySequence::Close)});
}

// A damaged file may name keys that are none, or several keys for one command: such a
// command gets no key, and the others bind as usual.
TEST_F(MainWindowShortcuts, AChordOfNoKeyOrOfSeveralKeysIsBoundToNothing)
{
    WriteShortcutFile({{"FileNew", Chord("FileNew", true, false, false, "NoSuchKey")},
                       {"FileOpen", Chord("FileOpen", true, false, false, "A, B")},
                       {"FileSave", Chord("FileSave", true, true, false, "")},
                       {"EditCopy", Chord("EditCopy", true, false, false, ",")},
                       {"EditPaste", Chord("EditPaste", false, false, false, "F13")}});
    NWindow f(1);
    EXPECT_TRUE(f.ui().action_FileNew->shortcuts().isEmpty()) << f.ui().action_FileNew->shortcut().count();
    EXPECT_TRUE(f.ui().action_FileOpen->shortcuts().isEmpty());
    EXPECT_TRUE(f.ui().action_FileSave->shortcuts().isEmpty());
    EXPECT_EQ(f.ui().action_EditCopy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(f.ui().action_EditPaste->shortcut(), QKeySequence(Qt::Key_F13));
}

TEST_F(MainWindowShortcuts, ClearingTakesTheKeysOffExactlyTheClearList)
{
    NWindow f(1);
    std::set<QString> clearList;
    for (const NBindingRow& row : Bindings().rows)
        if (row.cleared) clearList.insert(row.action);
    for (const QString& name : Bindings().alsoCleared) clearList.insert(name);
    ASSERT_EQ(clearList.size(), 142u);

    const QKeySequence mark(Qt::CTRL | Qt::ALT | Qt::Key_F12);
    const std::vector<QAction*> all = AllActions(f);
    for (QAction* a : all) a->setShortcut(mark);
    f.w->ClearShortcut();
    int cleared = 0;
    for (QAction* a : all) {
        SCOPED_TRACE(a->objectName().toStdString());
        const bool listed = clearList.count(a->objectName()) > 0;
        EXPECT_EQ(a->shortcut().isEmpty(), listed);
        if (listed) ++cleared;
    }
    EXPECT_EQ(cleared, 142);
}

// ---- real key presses ----

struct NShownWindow {
    NWindow f;
    NShownWindow() : f(1)
    {
        f.w->show();
        QApplication::setActiveWindow(f.w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.w.get()));
    }
    ~NShownWindow() { zelk::HQ()->m_shutdown = false; }
};

TEST_F(MainWindowShortcuts, AChordFromTheFileTriggersItsCommandOnceOnAKeyPress)
{
    WriteShortcutFile({{"ViewGrid", Chord("ViewGrid", true, false, true, "G")},
                       {"ColorSwap", Chord("ColorSwap", false, false, false, "7")},
                       {"ViewFlip", Chord("ViewFlip", true, false, true, "M")}});
    NShownWindow s;
    NWindow& f = s.f;
    // The menus show the chord beside the command.
    EXPECT_EQ(f.ui().action_ViewGrid->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G));
    EXPECT_EQ(f.ui().action_ColorSwap->shortcut(), QKeySequence(Qt::Key_7));

    const auto fires = [&](const char* name, int key, Qt::KeyboardModifiers modifiers) {
        QAction* a = Action(f, name);
        if (!a) return -1;
        QSignalSpy fired(a, &QAction::triggered);
        QTest::keyClick(f.w.get(), Qt::Key(key), modifiers);
        return int(fired.count());
    };
    EXPECT_EQ(fires("action_ViewGrid", Qt::Key_G, Qt::ControlModifier | Qt::AltModifier), 1);
    EXPECT_EQ(fires("action_ColorSwap", Qt::Key_7, Qt::NoModifier), 1);
    EXPECT_EQ(fires("action_WindowShowHide", Qt::Key_Tab, Qt::NoModifier), 1);
    // Without a document the menu states grey the view commands before the key is
    // matched: a greyed command's key does nothing.
    EXPECT_EQ(fires("action_ViewFlip", Qt::Key_M, Qt::ControlModifier | Qt::AltModifier), 0);

    auto* canvas = new WidgetCanvas(nullptr, nullptr);
    ASSERT_TRUE(canvas->Initialize(64, 64, 72, zelk::Layer32Bpp));
    f.w->AfterInitChild(canvas, L"doc");
    EXPECT_EQ(fires("action_ViewFlip", Qt::Key_M, Qt::ControlModifier | Qt::AltModifier), 1);
    const QKeySequence close(QKeySequence::Close);
    ASSERT_FALSE(close.isEmpty());
    EXPECT_EQ(fires("action_FileClose", close[0] & ~int(Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(close[0] & int(Qt::KeyboardModifierMask))),
              1);
}

// ---- the Shortcut Settings command ----

struct NEditor {
    int runs = 0;
    bool accept = false;
    std::function<void(CMistHeronShortcut&)> edit;
    NEditor()
    {
        MainWindow::SetShortcutEditorRunner([this]() {
            ++runs;
            if (edit) edit(Table());
            return accept;
        });
    }
};

void GiveFileNew(CMistHeronShortcut& t, const char* key)
{
    CShortcutPattern p = Chord("FileNew", true, false, true, key);
    t.Overwrite(&p);
}

TEST_F(MainWindowShortcuts, SettingsAreRefusedWhileADocumentIsOpen)
{
    opentest::NMessages boxes;
    NWindow f(1);
    NEditor editor;
    editor.accept = true;
    editor.edit = [](CMistHeronShortcut& t) { GiveFileNew(t, "K"); };
    auto* canvas = new WidgetCanvas(f.w.get(), nullptr);
    ASSERT_TRUE(canvas->Initialize(30, 20, 72, zelk::Layer32Bpp));
    f.w->AfterInitChild(canvas, L"Untitled");
    ASSERT_TRUE(zelk::HQ()->hasOpenChild());

    f.w->onFileShortcut();
    EXPECT_EQ(editor.runs, 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Record(Table(), "FileNew")->key, QString("N"));
    EXPECT_EQ(f.ui().action_FileNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_FALSE(QFileInfo::exists(ShortcutFile()));
    opentest::CloseAll(*f.w);
}

TEST_F(MainWindowShortcuts, CancelPutsEveryChordBackAndBindsNothing)
{
    opentest::NMessages boxes;
    NWindow f(1);
    NEditor editor;
    const QList<CShortcutPattern> before = Table().commands;
    editor.edit = [](CMistHeronShortcut& t) {
        GiveFileNew(t, "K");
        t.ClearKey();
    };
    f.w->onFileShortcut();
    EXPECT_EQ(editor.runs, 1);
    ASSERT_EQ(Table().commands.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].id.toStdString());
        EXPECT_EQ(Table().commands[i].id, before[i].id);
        EXPECT_TRUE(Table().commands[i].SameChord(before[i]));
        EXPECT_EQ(Table().commands[i].name, before[i].name);
    }
    EXPECT_EQ(f.ui().action_FileNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(QFileInfo::exists(ShortcutFile()));
    EXPECT_FALSE(zelk::HQ()->m_shutdown);
}

TEST_F(MainWindowShortcuts, OkSavesTellsAndCloses)
{
    opentest::NMessages boxes;
    NShownWindow s;
    NWindow& f = s.f;
    NEditor editor;
    editor.accept = true;
    editor.edit = [](CMistHeronShortcut& t) { GiveFileNew(t, "K"); };
    f.w->onFileShortcut();
    EXPECT_EQ(editor.runs, 1);

    // Bound again, fixed keys untouched.
    EXPECT_EQ(f.ui().action_FileNew->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    EXPECT_EQ(f.ui().action_WindowShowHide->shortcut(), QKeySequence(Qt::Key_Tab));
    EXPECT_EQ(f.ui().action_FileClose->shortcuts(), QList<QKeySequence>{QKeySequence(QKeySequence::Close)});
    // Saved: a table of its own reads the new chord back.
    CMistHeronShortcut reread;
    ASSERT_TRUE(reread.Open(ShortcutFile()));
    EXPECT_EQ(reread.GetShortcut("FileNew"), QString("Ctrl+Alt+K"));
    // Told, then closed.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Information);
    EXPECT_TRUE(boxes.shown[0].title.isEmpty());
    EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(boxes.shown[0].text, QString("In order to update the shortcut setting, the program will be "
                                           "closed.  Please restart the program after closing."));
    EXPECT_TRUE(zelk::HQ()->m_shutdown);
    EXPECT_FALSE(f.w->isVisible());
}

TEST_F(MainWindowShortcuts, AFailedSaveIsToldAndTheProgramStaysOpenWithTheNewChords)
{
    opentest::NMessages boxes;
    NShownWindow s;
    NWindow& f = s.f;
    // A folder where the file should go: nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(ShortcutFile()));
    NEditor editor;
    editor.accept = true;
    // The eraser takes Next Size's key, which Next Size gives up, as Overwrite does it.
    const QString taken = Table().GetShortcut("BrushNextSize");
    ASSERT_FALSE(taken.isEmpty());
    editor.edit = [](CMistHeronShortcut& t) {
        GiveFileNew(t, "K");
        CShortcutPattern next = *Record(t, "BrushNextSize");
        CShortcutPattern eraser = next;
        eraser.id = "ToolEraser";
        t.Overwrite(&eraser);
        next.key.clear();
        next.ctrl = next.shift = next.alt = false;
        t.Overwrite(&next);
    };
    f.w->onFileShortcut();
    EXPECT_EQ(Table().GetShortcut("ToolEraser"), taken);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    EXPECT_NE(boxes.shown[0].text, MainWindow::Str(87));
    EXPECT_FALSE(zelk::HQ()->m_shutdown);
    EXPECT_TRUE(f.w->isVisible());
    EXPECT_EQ(Record(Table(), "FileNew")->key, QString("K"));
    EXPECT_EQ(f.ui().action_FileNew->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    // Every action answers to the table's chord alone, the rows that re-binding leaves
    // in place included: a key taken over from one of them is bound once.
    for (const NBindingRow& row : Bindings().rows) {
        QAction* a = f.w->findChild<QAction*>(row.action);
        if (!a) continue;
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText),
                  QKeySequence(Table().GetShortcut(row.id)).toString(QKeySequence::PortableText))
            << row.id.toStdString();
    }

    // Once the file can be written, the same command saves the chords kept.
    RemoveShortcutFile();
    editor.edit = nullptr;
    f.w->onFileShortcut();
    CMistHeronShortcut reread;
    ASSERT_TRUE(reread.Open(ShortcutFile()));
    EXPECT_EQ(reread.GetShortcut("FileNew"), QString("Ctrl+Alt+K"));
    EXPECT_TRUE(zelk::HQ()->m_shutdown);
}

} // namespace
