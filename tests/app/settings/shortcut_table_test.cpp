// The shortcut table against its command table (transcribed in
// tests/data/shortcuts/commands.tsv), and "Shortcut.ini" as written by the table, by hand
// and by no one (damaged, hostile or missing files).
#include "app/settings/shortcut_table.h"
#include "app/shell/man.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Plain strings, so that a failure prints the chords themselves.
using TChords = std::map<std::string, std::string>;

// One line of commands.tsv, the expected side of these tests: DefaultChords() is made from it
// without asking the table under test, and Chords() asks the table for the same ids, so that
// Differences() can compare the two. An empty chord means that the command has none by default.
struct NCommandRow {
    int position;
    QString id;
    QString chord;
};

// Read anew at each call. A file that cannot be opened gives no rows; the first test asserts 140
// of them.
std::vector<NCommandRow> CommandRows()
{
    std::vector<NCommandRow> rows;
    QFile f(QStringLiteral(MH_SOURCE_DIR "/tests/data/shortcuts/commands.tsv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return rows;
    QTextStream in(&f);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList cells = line.split('\t');
        rows.push_back({cells.value(0).toInt(), cells.value(1), cells.value(2)});
    }
    return rows;
}

QString Fixture(const char* name) { return QStringLiteral(MH_SOURCE_DIR "/tests/data/shortcuts/") + name; }

// The chord text of every command.
TChords Chords(CMistHeronShortcut& table)
{
    // The table is taken by non-const reference since GetShortcut() may change it: it clears a
    // chord that is reserved for the window.
    TChords out;
    for (const NCommandRow& row : CommandRows())
        out[row.id.toStdString()] = table.GetShortcut(row.id).toStdString();
    return out;
}

TChords DefaultChords()
{
    TChords out;
    for (const NCommandRow& row : CommandRows()) out[row.id.toStdString()] = row.chord.toStdString();
    return out;
}

// Every command without a chord except the given ones.
TChords OnlyChords(const TChords& given)
{
    // Each id is entered with an empty chord first, so that a command that wrongly keeps its
    // default is a difference as well.
    TChords out;
    for (const NCommandRow& row : CommandRows()) out[row.id.toStdString()] = std::string();
    for (const auto& g : given) out[g.first] = g.second;
    return out;
}

// The commands whose chord differs, as "id: got / expected" lines; empty when all agree.
std::string Differences(const TChords& got, const TChords& expected)
{
    std::string out;
    for (const auto& e : expected) {
        const auto g = got.find(e.first);
        const std::string have = g == got.end() ? "<missing>" : g->second;
        if (have != e.second) out += e.first + ": " + have + " / " + e.second + "\n";
    }
    // The loop walks the expected ids alone; an id that is in got and not expected shows up just
    // in the size.
    if (got.size() != expected.size()) out += "size " + std::to_string(got.size()) + "\n";
    return out;
}

// Gives a pointer into the table's own list, so it holds as long as that list is not replaced or
// reallocated. Ids are compared with their case.
const CShortcutPattern* Find(const CMistHeronShortcut& table, const QString& id)
{
    for (const CShortcutPattern& p : table.commands)
        if (p.id == id) return &p;
    return nullptr;
}

class ShortcutFile : public ::testing::Test {
public:
    QTemporaryDir dir;
    QString Path() const { return dir.filePath("Shortcut.ini"); }
    // A fixture copied in, so that reading it can never change the source tree.
    QString Copy(const char* name) const
    {
        // QFile::copy() does not overwrite, so an earlier file has to go first.
        QFile::remove(Path());
        EXPECT_TRUE(QFile::copy(Fixture(name), Path())) << name;
        // The copy takes over the permissions of its source, and one from a read-only source tree
        // could block a later write.
        QFile(Path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return Path();
    }
    // Writes the bytes as they are, without line end translation. A failed ASSERT leaves this
    // function alone and not the calling test.
    void WriteRaw(const QByteArray& bytes) const
    {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
};

} // namespace

// The position in the file has to be the index in the table, since ShortcutCommandId() and the
// section numbers that Save() writes both count in this order.
TEST(ShortcutTable, HoldsTheCommandTableInOrderWithItsSeventyDefaultChords)
{
    const std::vector<NCommandRow> rows = CommandRows();
    ASSERT_EQ(rows.size(), 140u);
    CMistHeronShortcut table;
    ASSERT_EQ(table.commands.size(), 140);
    int withChord = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].position, int(i));
        EXPECT_EQ(table.commands[int(i)].id, rows[i].id) << i;
        EXPECT_EQ(QString::fromLatin1(ShortcutCommandId(int(i))), rows[i].id);
        // Until the catalogue names them the display name is the id.
        EXPECT_EQ(table.commands[int(i)].name, rows[i].id);
        EXPECT_TRUE(table.commands[int(i)].category.isEmpty());
        EXPECT_EQ(table.GetShortcut(rows[i].id), rows[i].chord) << rows[i].id.toStdString();
        withChord += !rows[i].chord.isEmpty();
    }
    EXPECT_EQ(withChord, 70);
    // -1 and 140 lie just outside the range 0 .. 139 and give null.
    EXPECT_EQ(ShortcutCommandId(-1), nullptr);
    EXPECT_EQ(ShortcutCommandId(140), nullptr);
    EXPECT_TRUE(table.backup.isEmpty());
}

TEST(ShortcutTable, TheWindowManagerHoldsOneTable)
{
    CMistHeronShortcut* table = Man()->Shortcut();
    ASSERT_NE(table, nullptr);
    // Installing again has to keep the table, since pointers fetched earlier still refer to it.
    InstallShortcutTable();
    EXPECT_EQ(Man()->Shortcut(), table);
    EXPECT_EQ(table->commands.size(), 140);
}

TEST(ShortcutTable, CategoriesSplitTheCommandsByIdPrefix)
{
    CMistHeronShortcut table;
    QList<CShortcutPattern> all;
    table.GetCategory(all, QString());
    EXPECT_EQ(all.size(), 140);
    const std::pair<const char*, int> counts[] = {
        {"File", 15}, {"Edit", 12}, {"Layer", 24}, {"Filter", 16}, {"Select", 11}, {"Snap", 12},
        {"Color", 4}, {"Brush", 6}, {"View", 14},  {"Anime", 8},   {"Tool", 18},
    };
    // With prefixes that exclude each other, a sum of 140 means that no command is left out.
    // "File" does not take in "FilterLevel", as the fourth letters differ.
    int total = 0;
    for (int row = 0; row < SHORTCUT_CATEGORIES; ++row) {
        EXPECT_STREQ(ShortcutCategoryPrefix(row), counts[row].first);
        QList<CShortcutPattern> list;
        table.GetCategory(list, counts[row].first);
        EXPECT_EQ(list.size(), counts[row].second) << counts[row].first;
        total += list.size();
    }
    EXPECT_EQ(total, 140);
    // The output list is added to, not replaced.
    QList<CShortcutPattern> both;
    table.GetCategory(both, "File");
    table.GetCategory(both, "Filter");
    // 15 File commands and then 16 Filter ones, which puts the first Filter command at index 15.
    ASSERT_EQ(both.size(), 31);
    EXPECT_EQ(both[15].id, "FilterLevel");
    EXPECT_EQ(ShortcutCategoryPrefix(11), nullptr);
}

// The flags after the id are Ctrl, Shift and Alt, in this order. Ctrl+W and Ctrl+Q are matched
// exactly: with Shift added, with Ctrl missing or with a lower-case key the chord is free. The
// second argument is filled on a match and left alone otherwise, which the "unchanged" entry
// shows.
TEST(ShortcutTable, ReservedAndTakenChords)
{
    CMistHeronShortcut table;
    CShortcutPattern found("unchanged");
    EXPECT_TRUE(table.IsResearved(CShortcutPattern("FileNew", true, false, false, "W"), found));
    EXPECT_EQ(found.id, "Researved::FileClose");
    EXPECT_TRUE(table.IsResearved(CShortcutPattern("X", true, false, false, "Q"), found));
    EXPECT_EQ(found.id, "Researved::ApplicationClose");
    found = CShortcutPattern("unchanged");
    for (const CShortcutPattern& free :
         {CShortcutPattern("X", true, true, false, "W"), CShortcutPattern("X", false, false, false, "W"),
          CShortcutPattern("X", true, false, false, "w")})
        EXPECT_FALSE(table.IsResearved(free, found));
    EXPECT_EQ(found.id, "unchanged");

    // A command's own chord counts as taken, by that command.
    EXPECT_TRUE(table.IsDuplicate(*Find(table, "FileSave"), found));
    EXPECT_EQ(found.id, "FileSave");
    EXPECT_TRUE(table.IsDuplicate(CShortcutPattern("Other", false, true, false, "B"), found));
    EXPECT_EQ(found.id, "ToolDotBrush");
    EXPECT_FALSE(table.IsDuplicate(CShortcutPattern("Other", false, false, true, "B"), found));
}

// GetShortcut() is asked through the table and Text() on the entry itself, and both have to agree.
// As "+" can be the key, the text "Ctrl++" cannot be taken apart at the plus signs. Modifiers
// without a key are still shown, with a plus sign at the end.
TEST(ShortcutTable, ChordTextsAndEditorTexts)
{
    struct NCase {
        CShortcutPattern entry;
        const char* chord;
        const char* editor;
    };
    const NCase cases[] = {
        {{"FileNew", true, true, true, "N"}, "Ctrl+Shift+Alt+N", "Ctrl+Shift+Alt+N"},
        {{"FileNew", true, false, false, "+"}, "Ctrl++", "Ctrl++"},
        {{"FileNew", false, true, false, "Backspace"}, "Shift+Backspace", "Shift+Backspace"},
        {{"FileNew", true, true, false, ""}, "Ctrl+Shift+", "Ctrl+Shift+"},
        {{"FileNew", false, false, false, ""}, "", ""},
        {{"FileNew", false, false, false, "\\"}, "\\", "\\"},
    };
    for (const NCase& c : cases) {
        CMistHeronShortcut table;
        table.Overwrite(&c.entry);
        EXPECT_EQ(table.GetShortcut("FileNew"), c.chord);
        EXPECT_EQ(c.entry.Text(), c.editor);
    }
    CMistHeronShortcut table;
    EXPECT_EQ(table.GetShortcut("FilterColorBalance"), QString());
    // An unknown id, here by its case, gives an empty text just as a command without a chord does.
    EXPECT_EQ(table.GetShortcut("filenew"), QString());
}

TEST(ShortcutTable, EditsKeepNamesAndDefaultsComeBack)
{
    CMistHeronShortcut table;
    table.Translate("FileSave", "Save", "File");
    table.Translate("FilterColorBalance", "Color Balance", "Filter");
    EXPECT_EQ(table.commands.size(), 140);
    const CShortcutPattern* save = Find(table, "FileSave");
    EXPECT_EQ(save->name, "Save");
    EXPECT_EQ(save->category, "File");

    CShortcutPattern change("FileSave", false, false, true, "F7");
    // Overwrite() takes the chord from the entry and leaves the name to Translate().
    change.name = "ignored";
    table.Overwrite(&change);
    EXPECT_EQ(save->name, "Save");
    EXPECT_EQ(table.GetShortcut("FileSave"), "Alt+F7");
    CShortcutPattern extra("FileShortcut", false, false, false, "F8");
    table.Overwrite(&extra);
    table.Delete(CShortcutPattern("ToolHand"));
    EXPECT_EQ(table.GetShortcut("ToolHand"), QString());

    // Takes back all three edits at once: the changed chord, the added one and the deleted one.
    // Names and categories stay.
    table.SetDefault();
    EXPECT_EQ(Differences(Chords(table), DefaultChords()), "");
    EXPECT_EQ(save->name, "Save");
    EXPECT_EQ(save->category, "File");
}

// What the main window does around the editor: a copy into the backup list before, the
// copy back after a cancel, whatever the editor changed in between.
TEST(ShortcutTable, TheBackupListUndoesEveryEditorChange)
{
    CMistHeronShortcut table;
    CShortcutPattern mine("FileOpenAsLayer", true, false, true, "L");
    table.Overwrite(&mine);
    table.Translate("FileOpenAsLayer", "Open as Layer", "File");
    const TChords before = Chords(table);

    // A copy by value: the edits that follow change commands and leave this list as it is.
    table.backup = table.commands;
    CShortcutPattern found;
    CShortcutPattern taken("ToolText", true, false, false, "S");
    // Ctrl+S belongs to another command already. An assertion, because found is what the next line
    // deletes; the old owner loses the chord before the new one takes it.
    ASSERT_TRUE(table.IsDuplicate(taken, found));
    table.Delete(found);
    table.Overwrite(&taken);
    table.SetDefault();
    table.Delete(CShortcutPattern("ToolHand"));
    EXPECT_NE(Chords(table), before);

    table.commands = table.backup;
    EXPECT_EQ(Differences(Chords(table), before), "");
    EXPECT_EQ(Find(table, "FileOpenAsLayer")->name, "Open as Layer");
}

TEST_F(ShortcutFile, SaveThenOpenRestoresEveryKeyAndFlag)
{
    CMistHeronShortcut table;
    // Several of these keys mean something in an INI file: the comma separates list items, the
    // semicolon starts a comment, the equals sign ends a key name, the backslash escapes and
    // brackets enclose a section name.
    const char* keys[] = {"+", ",", ";", "=", "\\", "^", "@", ":", "[", "]", "/", ".", "-", "Return"};
    for (int i = 0; i < int(sizeof keys / sizeof *keys); ++i) {
        // The remainders mix the flags: command 0 gets Ctrl, Shift and Alt, command 1 none and
        // command 6 Ctrl and Shift.
        const CShortcutPattern p(ShortcutCommandId(i), i % 2 == 0, i % 3 == 0, i % 5 == 0, keys[i]);
        table.Overwrite(&p);
    }
    const TChords saved = Chords(table);
    ASSERT_TRUE(table.Save(Path()));

    CMistHeronShortcut read;
    // A new table holds the default chords. Without emptying it first, a chord that was not read
    // could pass by its default.
    read.ClearKey();
    ASSERT_TRUE(read.Open(Path()));
    for (int i = 0; i < 140; ++i) {
        const CShortcutPattern& a = table.commands[i];
        const CShortcutPattern& b = read.commands[i];
        EXPECT_TRUE(a.SameChord(b)) << a.id.toStdString() << " " << a.key.toStdString() << " / "
                                    << b.key.toStdString();
    }
    EXPECT_EQ(Differences(Chords(read), saved), "");
}

TEST_F(ShortcutFile, SaveWritesOneSectionPerCommandAndNothingElse)
{
    // An older, longer file: its extra sections and keys do not survive.
    QByteArray old;
    for (int i = 0; i < 150; ++i) old += "[" + QByteArray::number(i) + "]\nid=Old\nextra=1\n";
    WriteRaw(old);
    CMistHeronShortcut table;
    ASSERT_TRUE(table.Save(Path()));
    QSettings s(Path(), QSettings::IniFormat);
    const QStringList groups = s.childGroups();
    EXPECT_EQ(groups.size(), 140);
    EXPECT_FALSE(s.contains("140/id"));
    EXPECT_EQ(s.value("0/id").toString(), "FileNew");
    EXPECT_EQ(s.value("0/key").toString(), "N");
    EXPECT_EQ(s.value("0/ctrl").toString(), "true");
    EXPECT_EQ(s.value("0/shift").toString(), "false");
    EXPECT_EQ(s.value("3/id").toString(), "FileOpenAsLayer");
    // Asks for the key itself, as value() gives an empty text for an absent key as well as for an
    // empty one.
    EXPECT_TRUE(s.contains("3/key"));
    EXPECT_FALSE(s.contains("0/extra"));
    s.beginGroup("139");
    EXPECT_EQ(s.childKeys(), (QStringList{"alt", "ctrl", "id", "key", "shift"}));
}

TEST_F(ShortcutFile, AFailedSaveSaysSoAndKeepsTheOldFile)
{
    // The folder is a file: nothing can be written there.
    QFile blocker(dir.filePath("notafolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CMistHeronShortcut table;
    EXPECT_FALSE(table.Save(dir.filePath("notafolder/Shortcut.ini")));
    EXPECT_FALSE(table.Save(QString()));

    // A file too large to be a settings file is neither read nor replaced.
    QByteArray big("[0]\nid=FileSave\nkey=Q\nctrl=true\n");
    // 17 << 20 is 17825792 bytes, 17 MiB of spaces after a section that is valid in itself, so the
    // refusal is due to the size alone.
    big += QByteArray(17 << 20, ' ');
    WriteRaw(big);
    // Refused by a table that has not opened this file; the test on files kept aside shows such a
    // save succeed after Open().
    EXPECT_FALSE(table.Save(Path()));
    EXPECT_EQ(QFileInfo(Path()).size(), big.size());
}

// The expected side is OnlyChords(): opening a shortcut file empties the table first, so a command
// the file does not mention has no chord and not its default.
TEST_F(ShortcutFile, WrittenFilesGiveTheirChordsAndNothingElse)
{
    struct NCase {
        const char* file;
        TChords chords;
    };
    const NCase cases[] = {
        // A section missing from the numbering costs no later section its chord, the
        // first one included; a section whose id is no text costs only itself.
        {"sections_0_1_3.ini", {{"FileSave", "Ctrl+R"}, {"ToolHand", "Shift+Alt+F5"}, {"ToolBrush", "P"}}},
        // (Its Ctrl+Q is the window's own, which no command keeps.)
        {"no_first_section.ini", {{"FileOpen", "Ctrl+R"}}},
        {"first_id_not_text.ini", {{"FileOpen", "Ctrl+R"}}},
        {"later_section_wins.ini", {{"FileNew", "Ctrl+F3"}}},
        // A section without key or flags: empty key, false flags.
        {"missing_keys.ini", {{"EditUndo", "Ctrl+Shift+"}, {"EditRedo", "Y"}}},
        // Ids the table does not hold, also by case, are passed over.
        {"unknown_id.ini", {{"FilterLevel", "Ctrl+K"}}},
        {"flag_texts.ini", {{"ToolBrush", "Ctrl+B"}, {"ToolEraser", "E"}, {"ToolMove", "Ctrl+Shift+Alt+V"}}},
        // Ctrl+W is the window's; the command keeps no chord. Ctrl+Shift+Q is free.
        {"reserved_chord.ini", {{"FileOpen", "Ctrl+Shift+Q"}}},
        // A key text far too long for any key is no chord; the other sections still count.
        {"overlong_key.ini", {{"FileOpen", "F9"}}},
    };
    for (const NCase& c : cases) {
        CMistHeronShortcut table;
        QStringList lines;
        // Open() answers true even where a section was passed over, and reports that through the
        // callback.
        EXPECT_TRUE(table.Open(Copy(c.file), [&](const QString& l) { lines.push_back(l); })) << c.file;
        EXPECT_EQ(Differences(Chords(table), OnlyChords(c.chords)), "") << c.file;
        EXPECT_EQ(table.commands.size(), 140);
        // Only the section that was passed over is told.
        const bool told =
            c.file == std::string("overlong_key.ini") || c.file == std::string("first_id_not_text.ini");
        EXPECT_EQ(lines.size(), told ? 1 : 0) << c.file;
    }
    QStringList lines;
    CMistHeronShortcut table;
    table.Open(Copy("overlong_key.ini"), [&](const QString& l) { lines.push_back(l); });
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("Shortcut.ini: key 0/key: value")) << lines[0].toStdString();
}

// Open() stores the chord as it stands in the file, and GetShortcut() clears it when asked. The
// raw fields are therefore looked at before and after that call, through a pointer into the table.
TEST_F(ShortcutFile, AReservedChordReadIsDroppedWhenAsked)
{
    CMistHeronShortcut table;
    table.Open(Copy("reserved_chord.ini"));
    const CShortcutPattern* save = Find(table, "FileSave");
    EXPECT_EQ(save->key, "W");
    EXPECT_TRUE(save->ctrl);
    EXPECT_EQ(table.GetShortcut("FileSave"), QString());
    EXPECT_TRUE(save->key.isEmpty());
    EXPECT_FALSE(save->ctrl);
}

// Here Open() answers false and leaves the table as it was, own edits included: FileShortcut keeps
// its F12 and the others their defaults, where a file with one usable section would have emptied
// them.
TEST_F(ShortcutFile, FilesThatAreNoShortcutFileChangeNothing)
{
    struct NCase {
        const char* what;
        std::function<void(ShortcutFile&)> make;
    };
    const NCase cases[] = {
        {"another layout", [](ShortcutFile& t) { t.Copy("other_layout.ini"); }},
        {"empty", [](ShortcutFile& t) { t.Copy("empty.ini"); }},
        {"the only id a list", [](ShortcutFile& t) { t.WriteRaw("[0]\nid=FileSave, FileOpen\nkey=Q\n"); }},
        {"binary garbage",
         [](ShortcutFile& t) {
             std::mt19937 random(7);
             QByteArray noise(64 << 10, '\0');
             for (char& ch : noise) ch = char(random() & 0xff);
             t.WriteRaw(noise);
         }},
        {"huge",
         [](ShortcutFile& t) {
             QByteArray big("[0]\nid=FileSave\nkey=Q\nctrl=true\n");
             big += QByteArray(17 << 20, '\n');
             t.WriteRaw(big);
         }},
        {"missing", [](ShortcutFile& t) { QFile::remove(t.Path()); }},
        {"a folder",
         [](ShortcutFile& t) {
             QFile::remove(t.Path());
             QDir(t.dir.path()).mkdir("Shortcut.ini");
         }},
    };
    for (const NCase& c : cases) {
        // Clears away a folder of that name, which neither Copy() nor WriteRaw() could replace; a
        // plain file is left to them.
        QDir(dir.path()).rmdir("Shortcut.ini");
        c.make(*this);
        CMistHeronShortcut table;
        CShortcutPattern mine("FileShortcut", false, false, false, "F12");
        table.Overwrite(&mine);
        TChords expected = DefaultChords();
        expected["FileShortcut"] = "F12";
        QStringList lines;
        EXPECT_FALSE(table.Open(Path(), [&](const QString& l) { lines.push_back(l); })) << c.what;
        // One line tells why the file was not taken; a missing file is no fault.
        EXPECT_EQ(lines.size(), c.what == std::string("missing") ? 0 : 1) << c.what;
        EXPECT_EQ(Differences(Chords(table), expected), "") << c.what;
        EXPECT_EQ(table.commands.size(), 140) << c.what;
    }
}

// Save() keeps a copy of the file when Open() could not take all of it, so that saving does not
// lose the part the table does not hold. That goes for a file refused outright as well as for one
// with a single section passed over.
TEST_F(ShortcutFile, AFileNotReadWholeIsKeptAsideBeforeItIsSavedOver)
{
    struct NCase {
        const char* what;
        std::function<void(ShortcutFile&)> make;
    };
    const NCase cases[] = {
        {"a section without an id",
         [](ShortcutFile& t) { t.WriteRaw("[0]\nid=FileSave\nkey=Q\n\n[2]\nkey=R\nctrl=true\n"); }},
        {"a section passed over", [](ShortcutFile& t) { t.Copy("overlong_key.ini"); }},
        {"no command in any section", [](ShortcutFile& t) { t.Copy("other_layout.ini"); }},
        {"too large to read",
         [](ShortcutFile& t) {
             QByteArray big("[0]\nid=FileSave\nkey=Q\nctrl=true\n");
             big += QByteArray(17 << 20, ' ');
             t.WriteRaw(big);
         }},
    };
    const QString kept = dir.filePath("Shortcut_damaged.ini");
    for (const NCase& c : cases) {
        QFile::remove(kept);
        QFile::remove(dir.filePath("Shortcut_damaged_2.ini"));
        c.make(*this);
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.what;
        const QByteArray original = f.readAll();
        f.close();
        CMistHeronShortcut table;
        // The result is not checked, since some of these files are taken in part and others
        // refused. A null callback is accepted.
        table.Open(Path(), nullptr);
        CShortcutPattern mine("FileShortcut", false, false, false, "F12");
        table.Overwrite(&mine);
        ASSERT_TRUE(table.Save(Path())) << c.what;
        QFile copy(kept);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << c.what;
        // Compared to a bool first, so that a failure does not print 17 MiB of content.
        EXPECT_TRUE(copy.readAll() == original) << c.what;
        CMistHeronShortcut again;
        EXPECT_TRUE(again.Open(Path(), nullptr)) << c.what;
        EXPECT_EQ(Find(again, "FileShortcut")->key, "F12") << c.what;
        // Kept once: the file now holds what was saved.
        ASSERT_TRUE(table.Save(Path())) << c.what;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("Shortcut_damaged_2.ini"))) << c.what;
    }

    // A file read whole, gaps in its numbering or not, is saved over with nothing kept.
    for (const char* file : {"later_section_wins.ini", "sections_0_1_3.ini"}) {
        // A copy left by the cases above would make the check below fail.
        QFile::remove(kept);
        Copy(file);
        CMistHeronShortcut table;
        ASSERT_TRUE(table.Open(Path(), nullptr)) << file;
        ASSERT_TRUE(table.Save(Path())) << file;
        EXPECT_FALSE(QFileInfo::exists(kept)) << file;
    }
}
