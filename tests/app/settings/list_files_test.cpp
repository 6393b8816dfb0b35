// The list files across a restart: brush sizes, the sixteen palettes and the palette file
// of the Color menu, the swatch files, the colour history, the older brush lists, the
// delayed saves and the failures that are reported.
#include "app/settings/legacy_brush_list.h"
#include "app/settings/list_files.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "tests/app/settings/settings_fixture.h"
#include "zelk/codec/file_aco.h"
#include "zelk/core/qt_paths.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>

using namespace settingstest;

namespace {

// The colours of tests/data/settings/default_palette.txt, opaque.
std::vector<uint32_t> TranscribedPalette()
{
    // A file that can't be opened gives an empty list and no failure here, so a caller has to
    // check the size or compare with a list that isn't empty.
    std::vector<uint32_t> colours;
    QFile file(QStringLiteral(MH_SOURCE_DIR "/tests/data/settings/default_palette.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return colours;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Lines that start with # are remarks. The others hold hexadecimal words with any number
        // of spaces between them, so c80a0a becomes 0xffc80a0a. The or with 0xff000000 sets the
        // alpha, since the words carry only red, green and blue.
        if (line.startsWith('#')) continue;
        for (const QString& word : line.split(' ', Qt::SkipEmptyParts))
            colours.push_back(0xff000000u | word.toUInt(nullptr, 16));
    }
    return colours;
}

// Drops the names and keeps the order, so a comparison through this says nothing about names.
// Tests that care about them check the name fields on their own.
std::vector<uint32_t> Colours(const TPalette& p)
{
    std::vector<uint32_t> out;
    for (const zelk::CVazavPalette& c : p) out.push_back(c.color.argb);
    return out;
}

// Builds a palette in the order given. The alpha is handed on as written, which lets the tests
// start from colours that are not opaque, such as 0x80112233, and see what a file makes of them.
TPalette Named(std::initializer_list<std::pair<uint32_t, const wchar_t*>> colours)
{
    TPalette p;
    for (const auto& c : colours) p.push_back({zelk::MakeBpp32(c.first), c.second});
    return p;
}

TEST(ListFiles, AFirstStartHasTheBuiltInPaletteInSlotZeroAndNothingElse)
{
    const std::vector<uint32_t> expected = TranscribedPalette();
    // Checked before the comparisons: a text file that didn't open would give zero colours, and
    // the cause would be hard to see from a mismatch further down.
    ASSERT_EQ(expected.size(), 110u);
    EXPECT_EQ(Colours(DefaultPalette()), expected);
    NStart s;
    const NPaletteSlots& p = s.w->Palettes();
    EXPECT_EQ(Colours(p.palettes[0]), expected);
    for (const zelk::CVazavPalette& c : p.palettes[0]) EXPECT_EQ(c.name, L"NONAME");
    // Slots 1 to 15 start empty; slot 0 alone has built-in content. The save and reread tests
    // below lean on this difference.
    for (int slot = 1; slot < PALETTE_SLOTS; ++slot) EXPECT_TRUE(p.palettes[size_t(slot)].empty()) << slot;
    EXPECT_TRUE(s.w->ColorHistory().empty());
    // The count and three samples pin the built-in list: first 0.5, tenth 10, last 2000. The count
    // is asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(s.w->BrushSizes().size(), 28u);
    EXPECT_EQ(s.w->BrushSizes().front(), 0.5);
    EXPECT_EQ(s.w->BrushSizes()[9], 10.0);
    EXPECT_EQ(s.w->BrushSizes().back(), 2000.0);
}

// Slot 0 has no number in its name and slot n above it gets n + 1, so slot 15 is Palette16.ini. A
// slot outside 0 to 15 gives an empty path, which callers must not use as a file name.
TEST(ListFiles, PaletteFilesAreNamedBySlot)
{
    const QString d = "/data/";
    EXPECT_EQ(PalettePath(d, 0), "/data/Palette.ini");
    EXPECT_EQ(PalettePath(d, 1), "/data/Palette2.ini");
    EXPECT_EQ(PalettePath(d, 15), "/data/Palette16.ini");
    EXPECT_TRUE(PalettePath(d, 16).isEmpty());
    EXPECT_TRUE(PalettePath(d, -1).isEmpty());
}

TEST(ListFiles, BrushSizesStopAtTheFirstGapAndAreWrittenWhole)
{
    // The size past the gap is kept aside, and the user told.
    opentest::NMessages boxes;
    // The function given to NStart runs before the window reads the data folder, so it is the
    // place to lay out what a start finds. Entry 2 is absent here: the reader takes 0 and 1, stops
    // there and never gets to the 40 in entry 3.
    NStart s([] { WriteIni("BrushSize.ini", {{"0/size", 3.5}, {"1/size", 12.0}, {"3/size", 40.0}}); });
    EXPECT_EQ(s.w->BrushSizes(), (std::vector<double>{3.5, 12.0}));
    // Eight sizes are saved and then four. If the second save left the groups 4 to 7 of the first
    // one in place, the file would read back as 9, 8, 7, 6, 5, 6, 7, 8, so a shorter list has to
    // clear what lies past its end.
    s.w->BrushSizes() = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(s.w->saveSettingsBrushSize());
    s.w->BrushSizes() = {9, 8, 7, 6};
    ASSERT_TRUE(s.w->saveSettingsBrushSize());
    std::unique_ptr<QSettings> r(zelk::NewSettings(Data("BrushSize.ini")));
    EXPECT_EQ(r->childGroups(), (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(ReadBrushSizes(Data("BrushSize.ini"), nullptr), (std::vector<double>{9, 8, 7, 6}));
}

// A second instance may have written BrushSize.ini since this one read it: sizes this
// window never changed are not written back over that file, while an edit, a file gone
// from the folder or a file that did not read whole still gets this window's list.
TEST(ListFiles, UntouchedBrushSizesAreNotWrittenOverAnotherInstancesFile)
{
    // The file on disk wins only in the first row, where the window read whole, changed nothing
    // and the file is still there. In the other rows the window's list is written: the edited 9,
    // or the 3.5 and 12 it read at the start.
    const struct {
        bool damaged;
        bool edit;
        bool removed;
        std::vector<double> expected;
    } cases[] = {
        {false, false, false, {6, 11}},
        {false, true, false, {9}},
        {false, false, true, {3.5, 12}},
        {true, false, false, {3.5, 12}},
    };
    for (const auto& c : cases) {
        opentest::NMessages boxes;
        NStart s([&] {
            WriteIni("BrushSize.ini", {{"0/size", 3.5}, {"1/size", 12.0}});
            // This adds to the file just written and doesn't replace it: the start still reads 3.5
            // and 12, and passes over the third entry because its size is negative. That makes the
            // read count as not whole.
            if (c.damaged) WriteIni("BrushSize.ini", {{"2/size", -1.0}});
        });
        ASSERT_EQ(s.w->BrushSizes(), (std::vector<double>{3.5, 12})) << c.damaged;
        // The other instance's write; a damaged file is left as it was.
        if (!c.damaged) WriteIni("BrushSize.ini", {{"0/size", 6.0}, {"1/size", 11.0}});
        if (c.edit) s.w->BrushSizes() = {9};
        // Comes after the other instance's write, so at the save the folder has no file at all,
        // neither the one read at the start nor the newer one.
        if (c.removed) QFile::remove(Data("BrushSize.ini"));
        EXPECT_TRUE(s.w->saveSettingsBrushSize());
        EXPECT_EQ(ReadBrushSizes(Data("BrushSize.ini"), nullptr), c.expected)
            << c.damaged << c.edit << c.removed;
        // The groups are counted too, because the reader can hide leftovers. In the damaged row an
        // entry 2 of -1 left in the file would be passed over and the sizes would still compare
        // equal, while here the file must hold exactly two groups.
        std::unique_ptr<QSettings> r(zelk::NewSettings(Data("BrushSize.ini")));
        EXPECT_EQ(r->childGroups().size(), int(c.expected.size())) << c.damaged << c.edit << c.removed;
    }
}

// The colour history as another instance's close leaves it: a window that never
// changed its history, even an empty one read from no file, leaves that file; an
// edited history, or one whose file has gone, is still written.
TEST(ListFiles, AnUntouchedColourHistoryIsNotWrittenOverAnotherInstancesFile)
{
    // With no file at the start the window holds an empty history, which counts as unchanged just
    // as a read one does. Only an edit or a missing file lets the save write, whatever the start
    // found.
    const struct {
        bool fileAtStart;
        bool edit;
        bool removed;
        std::vector<uint32_t> expected;
    } cases[] = {
        {true, false, false, {0xffc80a0a, 0xff010203}},
        {false, false, false, {0xffc80a0a, 0xff010203}},
        {true, true, false, {0xff00ff00}},
        {false, true, false, {0xff00ff00}},
        {true, false, true, {0xff010203}},
    };
    // Lays colours out as the history file does, one group per colour numbered from 0 with the
    // keys r, g and b. Entry {200, 10, 10} in first place gives 0/r = 200, 0/g = 10, 0/b = 10 and
    // reads back as 0xffc80a0a.
    const auto entries = [](std::initializer_list<std::array<int, 3>> colours) {
        std::vector<std::pair<QString, QVariant>> values;
        int i = 0;
        for (const auto& c : colours) {
            const QString n = QString::number(i++);
            values.push_back({n + "/r", c[0]});
            values.push_back({n + "/g", c[1]});
            values.push_back({n + "/b", c[2]});
        }
        return values;
    };
    for (const auto& c : cases) {
        opentest::NMessages boxes;
        NStart s([&] {
            if (c.fileAtStart) WriteIni("ColorHistory.ini", entries({{1, 2, 3}}));
        });
        ASSERT_EQ(s.w->ColorHistory().size(), c.fileAtStart ? 1u : 0u);
        // The other instance's close.
        QFile::remove(Data("ColorHistory.ini"));
        // Two entries, where this window read one or none, so the result shows whose list is in
        // the file: two colours are the other instance's, a single 0xff010203 is this window's
        // own.
        WriteIni("ColorHistory.ini", entries({{200, 10, 10}, {1, 2, 3}}));
        if (c.edit) s.w->ColorHistory() = Named({{0xff00ff00, L"NONAME"}});
        if (c.removed) QFile::remove(Data("ColorHistory.ini"));
        // Returns true also when the file is left as it is: a save that is not needed is not a
        // failure.
        EXPECT_TRUE(s.w->saveSettingsColorHistory());
        EXPECT_EQ(Colours(ReadColorHistory(Data("ColorHistory.ini"), nullptr)), c.expected)
            << c.fileAtStart << c.edit << c.removed;
    }
}

// The alpha does not survive the file: 0x80112233 goes in and 0xff112233 comes out. The second
// name is there to show that text outside ASCII keeps its characters.
TEST(ListFiles, APaletteEntryReadsBackOpaqueWithItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("p.ini");
    const TPalette written = Named({{0x80112233u, L"half"}, {0xff445566u, L"名前"}});
    ASSERT_TRUE(WritePaletteFile(path, written));
    std::unique_ptr<QSettings> r(zelk::NewSettings(path));
    // A component keeps its type in the file. A number written to an ini file as plain text would
    // come back as a string, so this check fails if the writer changes to that form. The reader
    // takes plain text numbers as well, as the damaged files further down show.
    EXPECT_EQ(r->value("0/r").userType(), int(QMetaType::UChar));
    const TPalette read = ReadPaletteFile(path, nullptr);
    EXPECT_EQ(Colours(read), (std::vector<uint32_t>{0xff112233u, 0xff445566u}));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, L"half");
    EXPECT_EQ(read[1].name, L"名前");
}

// With a path and a slot the save and open calls work on one palette in a file of the user's
// choice, not on the sixteen files of the data folder. The three colours are opaque, since any
// other alpha would not come back the same.
TEST(ListFiles, APaletteExportedFromOneSlotImportsIdenticallyIntoAnother)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    NStart s;
    // A reference to the window's own slots: the edits made through it are what the save writes,
    // and what the import reads shows up in it without fetching it again.
    NPaletteSlots& p = s.w->Palettes();
    p.palettes[3] = Named({{0xff010203u, L"one"}, {0xfffefdfcu, L"two"}, {0xff000000u, L"three"}});
    const QString file = dir.filePath("mine.mhp");
    ASSERT_TRUE(s.w->saveSettingsColorPalette(file, 3));
    ASSERT_TRUE(s.w->openSettingsColorPalette(file, 7));
    EXPECT_EQ(Colours(p.palettes[7]), Colours(p.palettes[3]));
    ASSERT_EQ(p.palettes[7].size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(p.palettes[7][i].name, p.palettes[3][i].name);
}

// An empty palette file, a swatch file with no usable colour and a missing file all return false
// and must leave the slot untouched. An import therefore can't clear the slot first and fill it
// afterwards.
TEST(ListFiles, AFileThatGivesNoColourKeepsTheSlot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    NStart s;
    NPaletteSlots& p = s.w->Palettes();
    p.palettes[2] = Named({{0xff123456u, L"kept"}});
    const QString empty = dir.filePath("empty.mhp"), garbage = dir.filePath("garbage.aco");
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        // The inner block ends the file object, which closes it and puts its bytes on disk before
        // the import opens the same path.
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is passed because the data begins with a zero byte: the overload without a
        // length would stop there and write nothing.
        f.write("\x00\x01\x00\x09\x00\x00", 6);
    }
    EXPECT_FALSE(s.w->openSettingsColorPalette(empty, 2));
    EXPECT_FALSE(s.w->importSettingsACO(garbage, 2));
    EXPECT_FALSE(s.w->importSettingsACO(dir.filePath("missing.aco"), 2));
    EXPECT_EQ(Colours(p.palettes[2]), (std::vector<uint32_t>{0xff123456u}));
}

TEST(ListFiles, SwatchFilesGoOnlyToTheSixteenSlots)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    NStart s;
    NPaletteSlots& p = s.w->Palettes();
    p.palettes[1] = Named({{0xff0a0b0cu, L"a"}, {0xffc0c1c2u, L"b"}});
    const QString file = dir.filePath("s.aco");
    // 16 is the first slot past the end. The export has to refuse it before it touches the disk,
    // which is why the next line checks that no file has appeared.
    EXPECT_FALSE(s.w->exportSettingsACO(file, 16));
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_TRUE(s.w->exportSettingsACO(file, 1));
    // A copy, not a reference, so that the slots can be compared with their state from before the
    // refused imports.
    const auto before = p.palettes;
    for (int slot : {16, 17, -1, 1000}) EXPECT_FALSE(s.w->importSettingsACO(file, slot)) << slot;
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Colours(p.palettes[i]), Colours(before[i])) << i;
    ASSERT_TRUE(s.w->importSettingsACO(file, 15));
    EXPECT_EQ(Colours(p.palettes[15]), (std::vector<uint32_t>{0xff0a0b0cu, 0xffc0c1c2u}));
    // Swatch files carry the colours over but not the names: the entry called "a" in slot 1
    // arrives in slot 15 as NONAME, the same name that the built-in palette uses.
    EXPECT_EQ(p.palettes[15][0].name, L"NONAME");
}

// Palette files another instance's close wrote after this window read the folder: a
// slot this window never changed leaves that file, even the built-in slot 0 of a folder
// that had no palette file; an edited slot, or a slot whose file has gone, is written.
TEST(ListFiles, UntouchedPaletteSlotsAreNotWrittenOverAnotherInstancesFiles)
{
    // The colour the other instance leaves in slot 0. It differs from the window's own, from the
    // edited one and from the whole built-in palette, so the file read at the end tells whose
    // palette won.
    const std::vector<uint32_t> other{0xff0a141eu};
    const struct {
        bool fileAtStart;
        bool edit;
        bool removed;
        bool builtIn;
    } cases[] = {
        {false, false, false, false}, {true, false, false, false}, {true, true, false, false},
        {false, false, true, true},   {true, false, true, false},
    };
    const TPalette mine = Named({{0xff010203u, L"mine"}});
    const TPalette edited = Named({{0xff00ff00u, L"edited"}});
    for (const auto& c : cases) {
        opentest::NMessages boxes;
        NStart s([&] {
            if (c.fileAtStart) ASSERT_TRUE(WritePaletteFile(Data("Palette.ini"), mine));
        });
        // The other instance's close.
        ASSERT_TRUE(WritePaletteFile(Data("Palette.ini"), Named({{other[0], L"other"}})));
        if (c.edit) s.w->Palettes().palettes[0] = edited;
        if (c.removed) QFile::remove(Data("Palette.ini"));
        EXPECT_TRUE(s.w->saveSettingsColorPalette());
        // The order of these choices matters. An edit comes first because it is written whatever
        // the disk holds. The built-in row also has its file removed, so testing removed first
        // would expect the colour of a file that this window never read.
        const std::vector<uint32_t> expected = c.edit      ? Colours(edited)
                                               : c.builtIn ? TranscribedPalette()
                                               : c.removed ? Colours(mine)
                                                           : other;
        EXPECT_EQ(Colours(ReadPaletteFile(Data("Palette.ini"), nullptr)), expected)
            << c.fileAtStart << c.edit << c.removed;
    }
}

// An emptied slot is saved by deleting its file, not by writing an empty one. On the next read
// slot 0 without a file gets the built-in palette again, so clearing slot 0 does not last, while
// slot 1 stays empty.
TEST(ListFiles, EmptiedSlotsLoseTheirFilesAndSlotZeroComesBackAsBuilt)
{
    {
        NStart s;
        NPaletteSlots& p = s.w->Palettes();
        p.palettes[1] = Named({{0xff111111u, L"x"}});
        ASSERT_TRUE(s.w->saveSettingsColorPalette());
        // Both files must exist first, or their absence after the second save would prove nothing.
        EXPECT_TRUE(QFileInfo::exists(Data("Palette.ini")));
        EXPECT_TRUE(QFileInfo::exists(Data("Palette2.ini")));
        p.palettes[0].clear();
        p.palettes[1].clear();
        ASSERT_TRUE(s.w->saveSettingsColorPalette());
        EXPECT_FALSE(QFileInfo::exists(Data("Palette.ini")));
        EXPECT_FALSE(QFileInfo::exists(Data("Palette2.ini")));
    }
    // Fresh slots, read from paths that have no file, stand for the next start. ReadSlot takes the
    // slot number as well as the path because the fallback depends on it.
    NPaletteSlots again;
    again.ReadSlot(Data("Palette.ini"), 0, nullptr);
    again.ReadSlot(Data("Palette2.ini"), 1, nullptr);
    EXPECT_EQ(Colours(again.palettes[0]), TranscribedPalette());
    EXPECT_TRUE(again.palettes[1].empty());
}

// Two programs on one data folder, each saving its palettes when it ends: a palette one of
// them changed survives the other's end unless the other changed that palette too.
TEST(ListFiles, APaletteAnotherProgramChangedStaysUnlessThisOneChangedItToo)
{
    // The two lists are what the files of slots 0 and 1 must hold at the end, after both programs
    // have saved.
    struct Case {
        const char* name;
        // What the second program does to its slots, the first having saved meanwhile.
        std::function<void(NPaletteSlots&)> second;
        std::vector<uint32_t> slot0, slot1;
    };
    const std::vector<Case> cases = {
        {"changed nothing", [](NPaletteSlots&) {}, {0xff000001u, 0xff000002u}, {0xff0000aau}},
        {"changed another slot",
         [](NPaletteSlots& p) {
             p.palettes[1] = Named({{0xff0000bbu, L"b"}});
         },
         {0xff000001u, 0xff000002u},
         {0xff0000bbu}},
        {"changed the same slot",
         [](NPaletteSlots& p) {
             p.palettes[0] = Named({{0xff000003u, L"c"}});
         },
         {0xff000003u},
         {0xff0000aau}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.path() + "/";
        NPaletteSlots start;
        // The common state both programs read: one colour in slot 0 and one in slot 1.
        start.palettes[0] = Named({{0xff000001u, L"one"}});
        start.palettes[1] = Named({{0xff0000aau, L"a"}});
        ASSERT_TRUE(start.WriteAll(folder));
        // Both read all sixteen slots before either writes, so both start from the same content.
        // If the second read after the first had saved, it would already have the new colour and
        // there would be no conflict to test.
        NPaletteSlots first, second;
        for (int slot = 0; slot < PALETTE_SLOTS; ++slot) {
            first.ReadSlot(PalettePath(folder, slot), slot, nullptr);
            second.ReadSlot(PalettePath(folder, slot), slot, nullptr);
        }
        // The first program adds a second colour to slot 0 and saves, so the second program's copy
        // of that slot is now out of date.
        first.palettes[0].push_back({zelk::MakeBpp32(0xff000002u), L"two"});
        ASSERT_TRUE(first.WriteAll(folder));
        c.second(second);
        // Traced for slot 0, which now holds colours 1 and 2 on disk: a second program that
        // changed nothing, or only slot 1, leaves both there. One that set slot 0 to colour 3
        // replaces the pair, and colour 2 is gone. The last to save wins, but only in the slots it
        // changed.
        ASSERT_TRUE(second.WriteAll(folder));
        EXPECT_EQ(Colours(ReadPaletteFile(PalettePath(folder, 0), nullptr)), c.slot0);
        EXPECT_EQ(Colours(ReadPaletteFile(PalettePath(folder, 1), nullptr)), c.slot1);
    }
}

TEST(ListFiles, TheColourHistoryKeepsOnlyItsChannels)
{
    NStart s;
    // Entry 1 has an alpha of 0 and the entries have names, so that the checks below can show what
    // the file leaves out.
    s.w->ColorHistory() = Named({{0xff010101u, L"a"},
                                 {0x00020202u, L"b"},
                                 {0xff030303u, L"c"},
                                 {0xff040404u, L"d"},
                                 {0xff050505u, L"e"}});
    ASSERT_TRUE(s.w->saveSettingsColorHistory());
    std::unique_ptr<QSettings> r(zelk::NewSettings(Data("ColorHistory.ini")));
    EXPECT_EQ(r->childGroups(), (QStringList{"0", "1", "2", "3", "4"}));
    r->beginGroup("1");
    // Only b, g and r are stored. The alpha of 0 therefore reads back as 0xff, turning 0x00020202
    // into 0xff020202, and the names come back as NONAME.
    EXPECT_EQ(r->childKeys(), (QStringList{"b", "g", "r"}));
    r->endGroup();
    const TPalette read = ReadColorHistory(Data("ColorHistory.ini"), nullptr);
    EXPECT_EQ(Colours(read),
              (std::vector<uint32_t>{0xff010101u, 0xff020202u, 0xff030303u, 0xff040404u, 0xff050505u}));
    for (const zelk::CVazavPalette& c : read) EXPECT_EQ(c.name, L"NONAME");
}

TEST(ListFiles, PalettesHistoryAndSizesAreSavedAFewSecondsAfterAChange)
{
    NStart s;
    s.w->Palettes().palettes[4] = Named({{0xff445566u, L"new"}});
    s.w->ColorHistory() = Named({{0xff998877u, L""}});
    s.w->BrushSizes() = {5, 6};
    // The lists are changed through references, so the window is told by this one call, which
    // covers all three kinds. It starts a wait and writes nothing yet, as the missing Palette5.ini
    // shows.
    s.w->listsChanged();
    EXPECT_TRUE(s.w->listSavePending());
    EXPECT_FALSE(QFileInfo::exists(Data("Palette5.ini")));
    // Polls for up to 100 times 50 ms, five seconds in all, and leaves early once the save is
    // done. qWait runs the event loop; a plain sleep would keep a timer from firing and the save
    // would never come.
    for (int i = 0; i < 100 && s.w->listSavePending(); ++i) QTest::qWait(50);
    EXPECT_FALSE(s.w->listSavePending());
    EXPECT_EQ(Colours(ReadPaletteFile(Data("Palette5.ini"), nullptr)), (std::vector<uint32_t>{0xff445566u}));
    EXPECT_EQ(Colours(ReadColorHistory(Data("ColorHistory.ini"), nullptr)),
              (std::vector<uint32_t>{0xff998877u}));
    EXPECT_EQ(ReadBrushSizes(Data("BrushSize.ini"), nullptr), (std::vector<double>{5, 6}));
}

TEST(ListFiles, AListFileThatCannotBeWrittenIsReported)
{
    NStart s;
    // A folder that bears the file's name makes the write fail without changing any permissions,
    // so this also works for a user whom permissions don't stop.
    ASSERT_TRUE(QDir().mkpath(Data("Palette.ini")));
    ASSERT_TRUE(QDir().mkpath(Data("ColorHistory.ini")));
    // The history needs an edit, since one that the window never changed may be left unwritten
    // without that being a failure.
    s.w->ColorHistory() = Named({{0xff000001u, L""}});
    // Emptied right before the saves, so that the two lines counted below come from them and not
    // from the start: one line for each file that failed.
    Warnings().clear();
    EXPECT_FALSE(s.w->saveSettingsColorPalette());
    EXPECT_FALSE(s.w->saveSettingsColorHistory());
    EXPECT_EQ(FileLines().size(), 2) << FileLines().join('\n').toStdString();
    // Takes the folders away again, because while they stand no list can be written under these
    // names.
    QDir(Data("Palette.ini")).removeRecursively();
    QDir(Data("ColorHistory.ini")).removeRecursively();
}

TEST(ListFiles, ABrushListThatCannotBeWrittenWarnsOnce)
{
    opentest::NMessages boxes;
    NStart s;
    // Makes the list differ from what the start gave, so that the save has a reason to write.
    s.w->BrushList().brushes.resize(2);
    ASSERT_TRUE(QDir().mkpath(Data("BrushNew.xml")));
    EXPECT_FALSE(s.w->saveSettingsBrush());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Failed to save brush list");
    EXPECT_TRUE(boxes.shown[0].title.isEmpty());
    QDir(Data("BrushNew.xml")).removeRecursively();
}

// BrushNew.xml made a folder under a running program fails every brush edit's save: the
// first failure is told and logged, the later ones only logged, until a save goes
// through; the next failure is news again.
TEST(ListFiles, ABrushListThatKeepsFailingIsToldOnceUntilASaveGoesThrough)
{
    opentest::NMessages boxes;
    NStart s;
    s.w->BrushList().brushes.resize(2);
    const QString list = Data("BrushNew.xml");
    // The folder goes even when the test stops early: the next tests write the list.
    struct NRemove {
        // Declared after the window, so it is destroyed before it: the folder is already gone when
        // the window goes. The destructor also runs when an ASSERT returns from the test half way.
        QString path;
        ~NRemove() { QDir(path).removeRecursively(); }
    } remove{list};
    // The second field follows from the row before it: a failure is told when it is the first or
    // comes after a save that worked. The fourth save goes through, so the fifth is told again and
    // the sixth is not.
    const struct {
        bool blocked;
        bool told;
    } saves[] = {{true, true}, {true, false}, {true, false}, {false, false}, {true, true}, {true, false}};
    size_t shown = 0;
    int n = 0, failed = 0;
    // Lines from earlier in the run may already be there, so the test compares the growth and not
    // the total.
    const int logged = FileLines().filter("Failed to save brush list").size();
    for (const auto& save : saves) {
        SCOPED_TRACE("save " + std::to_string(++n));
        if (save.blocked) {
            // A folder can't be made where a file stands, so the list written by the last good
            // save has to go first. When the folder is already there, the remove does nothing and
            // mkpath still returns true.
            QFile::remove(list);
            ASSERT_TRUE(QDir().mkpath(list));
        } else {
            QDir(list).removeRecursively();
        }
        // A different list each time, so that every save has something to write.
        s.w->BrushList().active = n % 2;
        s.w->BrushList().brushes[0].m_name = L"brush " + std::to_wstring(n);
        EXPECT_EQ(s.w->saveSettingsBrush(), !save.blocked);
        failed += save.blocked ? 1 : 0;
        // Asserted, because the next line takes the last box and a list without boxes has none.
        // The count is compared with that of the previous round, so a box too many is noticed at
        // the save that showed it.
        ASSERT_EQ(boxes.shown.size(), shown + (save.told ? 1 : 0));
        if (save.told) EXPECT_EQ(boxes.shown.back().text, "Failed to save brush list");
        shown = boxes.shown.size();
        if (!save.blocked) EXPECT_TRUE(QFileInfo(list).isFile());
    }
    // Five of the six saves are blocked, so the log grows by five lines while only two boxes were
    // shown.
    EXPECT_EQ(FileLines().filter("Failed to save brush list").size() - logged, failed);
}

// At the close, the settings and list files that could not be written are told in one
// box, since their changes go with the program; so is a Config.ini kept because it did
// not read at the start, which is not written on purpose but loses the session all the
// same. A close that wrote everything says nothing.
TEST(ListFiles, AtTheCloseWhatCouldNotBeWrittenIsToldInOneBox)
{
    // Names in blockedBefore are blocked before the window reads its settings, those in
    // blockedAfter once it runs. The first kind tests a file that could not be read, the second
    // one that could not be written.
    const struct {
        const char* what;
        std::vector<const char*> blockedBefore, blockedAfter;
        const char* told; // null: no box
    } cases[] = {
        {"everything written", {}, {}, nullptr},
        {"two list files", {}, {"BrushSize.ini", "ColorHistory.ini"}, "BrushSize.ini, ColorHistory.ini"},
        {"the gradient list", {}, {"grad.xml"}, "grad.xml"},
        {"Config.ini", {}, {"Config.ini"}, "Config.ini"},
        {"a Config.ini kept from the start", {"Config.ini"}, {}, "Config.ini"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Collects the names of both lists up front, so that the cleanup covers the folders made
        // later too.
        std::vector<QString> folders;
        for (const auto* list : {&k.blockedBefore, &k.blockedAfter})
            for (const char* name : *list) folders.push_back(Data(name));
        struct NRemove {
            // Refers to the list declared just before it, which outlives this object. Both end
            // with the round, so the next case starts without the blocking folders.
            std::vector<QString>& paths;
            ~NRemove()
            {
                for (const QString& p : paths) QDir(p).removeRecursively();
            }
        } remove{folders};
        // Lives outside the inner block, so the box shown at the close can still be examined when
        // the window is gone.
        opentest::NMessages boxes;
        {
            NStart s([&] {
                for (const char* name : k.blockedBefore) ASSERT_TRUE(QDir().mkpath(Data(name)));
            });
            // Both lists are changed so that the close has something to write for them. Untouched
            // lists might be left alone, and the blocked names would then go unnoticed.
            s.w->BrushSizes() = {5, 6};
            s.w->ColorHistory() = Named({{0xff000001u, L""}});
            // A folder where the file goes: nothing can be written there.
            for (const char* name : k.blockedAfter) ASSERT_TRUE(QDir().mkpath(Data(name)));
            s.Close();
        }
        if (!k.told) {
            // The text after the arrows is evaluated only when the check fails, which is when
            // there is a box to take it from.
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
        // Several files share one sentence, separated by commas, with BrushSize.ini before
        // ColorHistory.ini. The order is part of what is checked.
        EXPECT_EQ(boxes.shown[0].text,
                  QString("Some settings could not be saved, and their changes are lost: ") + k.told + ".");
    }
}

// ---- damaged list files of the data folder ----

QByteArray FileBytes(const QString& path)
{
    // A missing file and an empty one both give an empty array. The test that keeps the original
    // bytes therefore asserts that they are not empty before it compares anything with them.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns nothing because the ASSERT macros need a void function. A failure ends this helper only,
// and the caller goes on.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The name under which a bad file is kept: Palette3.ini gives Palette3_damaged.ini, with the
// ending unchanged.
QString DamagedName(const QString& file)
{
    const QFileInfo f(file);
    return f.completeBaseName() + "_damaged." + f.suffix();
}

// One bad file. The make function writes it before the window starts, and check looks at what the
// window made of it. The what text also becomes the test's name, so two cases must not share the
// same letters and digits.
struct NDamagedCase {
    const char* what;
    const char* file;
    std::function<void(const QString& path)> make;
    std::function<void(MainWindow&)> check;
};

class DamagedListFile : public ::testing::TestWithParam<NDamagedCase> {};

// The good entries are read and the bad one passed over; the file's bytes are kept aside
// before the close writes the list, the user is told once, and the next start finds a
// whole file and keeps nothing more.
TEST_P(DamagedListFile, ReadsWhatReadsAndKeepsTheFileAside)
{
    const NDamagedCase& c = GetParam();
    opentest::NMessages boxes;
    QByteArray original;
    // The bytes are taken right after the file is made and before the window reads it, so the copy
    // kept aside is compared with what the start found and not with something already rewritten.
    NStart s([&] {
        c.make(Data(c.file));
        original = FileBytes(Data(c.file));
    });
    ASSERT_FALSE(original.isEmpty());
    c.check(*s.w);
    const QStringList lines = FileLines();
    // One line for the file, however many entries are bad. It starts with the file's name and ends
    // with the name of the copy, as in "Palette3.ini: ..., kept as Palette3_damaged.ini".
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QString(c.file) + ": ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(", kept as " + DamagedName(c.file))) << lines[0].toStdString();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(DamagedName(c.file))) << boxes.shown[0].text.toStdString();

    s.Close();
    // Compared as a plain bool, so a failure doesn't print the contents, which in the size cap
    // case are very large.
    EXPECT_TRUE(FileBytes(Data(DamagedName(c.file))) == original);
    const QFileInfo written(Data(c.file));
    // The file may be gone, as happens when nothing in a palette could be read and the slot is
    // empty. What must not be left is a file without content.
    EXPECT_TRUE(!written.exists() || written.size() > 0);

    // Emptied so that the lines checked next belong to the second start alone. That start must
    // neither report the file again nor make a second copy, which would be named with _damaged_2.
    Warnings().clear();
    MainWindow next;
    EXPECT_TRUE(FileLines().isEmpty()) << FileLines().join('\n').toStdString();
    EXPECT_EQ(boxes.shown.size(), 1u);
    const QFileInfo f(c.file);
    EXPECT_FALSE(QFileInfo::exists(Data(f.completeBaseName() + "_damaged_2." + f.suffix())));
}

std::vector<uint32_t> Slot(MainWindow& w, int slot) { return Colours(w.Palettes().palettes[size_t(slot)]); }

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedListFile,
    ::testing::Values(
        NDamagedCase{"palette entry without a name", "Palette3.ini",
                     [](const QString& p) {
                         // The entry in the middle has its colour but no name, and is dropped
                         // whole. The reading goes on behind it, so c moves up to second place.
                         WriteBytes(p, "[0]\nname=a\nr=1\ng=2\nb=3\n[1]\nr=9\ng=9\nb=9\n"
                                       "[2]\nname=c\nr=4\ng=5\nb=6\n");
                     },
                     [](MainWindow& w) {
                         EXPECT_EQ(Slot(w, 2), (std::vector<uint32_t>{0xff010203u, 0xff040506u}));
                         EXPECT_EQ(w.Palettes().palettes[2].back().name, L"c");
                     }},
        NDamagedCase{"palette value of a wrong kind", "Palette.ini",
                     [](const QString& p) {
                         // One bad entry does not bring the built-in palette back: slot 0 holds
                         // the single colour that could be read.
                         WriteBytes(p, "[0]\nname=a\nr=red\ng=2\nb=3\n[1]\nname=b\nr=7\ng=8\nb=9\n");
                     },
                     [](MainWindow& w) { EXPECT_EQ(Slot(w, 0), (std::vector<uint32_t>{0xff070809u})); }},
        NDamagedCase{"palette holding a kind the reader does not take", "Palette2.ini",
                     [](const QString& p) {
                         // Neither entry is complete, as the second has no g and no b, so the slot
                         // ends up empty.
                         WriteBytes(p, "[0]\nname=a\nr=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n"
                                       "[1]\nname=b\nr=1\n");
                     },
                     [](MainWindow& w) { EXPECT_TRUE(w.Palettes().palettes[1].empty()); }},
        NDamagedCase{"palette component out of range", "Palette16.ini",
                     [](const QString& p) {
                         // Components must lie in 0 to 255, and an entry outside is dropped, not
                         // clamped: 300 and -1 give no colour at all. The third entry uses both
                         // ends of the range and is kept as 0xffff0001.
                         WriteBytes(p, "[0]\nname=a\nr=300\ng=2\nb=3\n[1]\nname=b\nr=-1\n"
                                       "[2]\nname=c\nr=255\ng=0\nb=1\n");
                     },
                     [](MainWindow& w) { EXPECT_EQ(Slot(w, 15), (std::vector<uint32_t>{0xffff0001u})); }},
        NDamagedCase{"palette over the size cap", "Palette4.ini",
                     [](const QString& p) {
                         QFile f(p);
                         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                         f.write("[0]\nname=a\nr=1\ng=2\nb=3\n");
                         // A hole: the file takes its length without its blocks.
                         ASSERT_TRUE(f.resize(zelk::SETTINGS_MAX_FILE_BYTES + 1));
                     },
                     [](MainWindow& w) { EXPECT_TRUE(w.Palettes().palettes[3].empty()); }},
        NDamagedCase{"history whose first entry has no red", "ColorHistory.ini",
                     [](const QString& p) { WriteBytes(p, "[0]\ng=1\nb=2\n[1]\nr=3\ng=4\nb=5\n"); },
                     [](MainWindow& w) {
                         // A bad first entry does not end the list: the second one is read and
                         // becomes the first.
                         EXPECT_EQ(Colours(w.ColorHistory()), (std::vector<uint32_t>{0xff030405u}));
                     }},
        NDamagedCase{"history cut in an entry", "ColorHistory.ini",
                     [](const QString& p) { WriteBytes(p, "[0]\nr=1\ng=2\nb=3\n[1]\nr=4\ng="); },
                     [](MainWindow& w) {
                         // The last entry stops after an empty g and has no b, so it is dropped,
                         // while the whole entry before it stays.
                         EXPECT_EQ(Colours(w.ColorHistory()), (std::vector<uint32_t>{0xff010203u}));
                     }},
        NDamagedCase{"size that is no number", "BrushSize.ini",
                     [](const QString& p) { WriteBytes(p, "[0]\nsize=3\n[1]\nsize=nan\n[2]\nsize=7\n"); },
                     [](MainWindow& w) {
                         // An entry with a bad value is passed over and the list closes up, here
                         // to 3 and 7. That differs from a missing number, which ends the list, as
                         // in the case of the gap below.
                         EXPECT_EQ(w.BrushSizes(), (std::vector<double>{3, 7}));
                     }},
        NDamagedCase{"size out of range", "BrushSize.ini",
                     [](const QString& p) { WriteBytes(p, "[0]\nsize=99999\n[1]\nsize=4\n[2]\nsize=0\n"); },
                     [](MainWindow& w) { EXPECT_EQ(w.BrushSizes(), (std::vector<double>{4})); }},
        NDamagedCase{"sizes past a gap", "BrushSize.ini",
                     [](const QString& p) { WriteBytes(p, "[0]\nsize=3.5\n[1]\nsize=12\n[3]\nsize=40\n"); },
                     [](MainWindow& w) {
                         // Entry 2 is missing, so the reading ends at 12. The 40 behind the gap is
                         // lost from the list but remains in the copy kept aside.
                         EXPECT_EQ(w.BrushSizes(), (std::vector<double>{3.5, 12}));
                     }}),
    [](const ::testing::TestParamInfo<NDamagedCase>& info) {
        // Test names in googletest may hold no spaces, so only letters and digits are kept: "size
        // that is no number" becomes "sizethatisnonumber". Names must also be unique within the
        // suite.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// A file the user picks is read with the same tolerance, but it is not the program's to manage:
// the bad entry is reported in one line, no copy is made and the folder still holds just that
// file.
TEST(ListFiles, AnImportedPaletteThatDoesNotReadWholeIsOnlyRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("mine.mhp");
    WriteBytes(file, "[0]\nname=a\nr=x\n[1]\nname=b\nr=1\ng=2\nb=3\n");
    QStringList lines;
    const TPalette read = ReadPaletteFile(file, [&](const QString& l) { lines << l; });
    EXPECT_EQ(Colours(read), (std::vector<uint32_t>{0xff010203u}));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].contains("kept")) << lines[0].toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"mine.mhp"});
}

// ---- the older brush lists ----

struct NLegacyCase {
    // The keys are written as they stand into an ini file and read back through the older list's
    // reader. The count is both the return value and the length of the list; refusedLines is the
    // number of lines reported. A null check means there is no brush to look at.
    const char* what;
    std::vector<std::pair<QString, QVariant>> keys;
    std::function<void(const std::vector<zelk::CBrushInfo>&)> check;
    int count;
    int refusedLines;
};

class LegacyBrushList : public ::testing::TestWithParam<NLegacyCase> {};

TEST_P(LegacyBrushList, ReadsAsTheOlderProgramWroteIt)
{
    const NLegacyCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Brush.ini");
    {
        // The block writes the file out and ends the settings object before the reader opens the
        // same path.
        std::unique_ptr<QSettings> w(zelk::NewSettings(path));
        for (const auto& k : c.keys) w->setValue(k.first, k.second);
        ASSERT_TRUE(zelk::SyncSettings(w.get()));
    }
    std::vector<zelk::CBrushInfo> list;
    int active = -5;
    QStringList lines;
    EXPECT_EQ(ReadLegacyBrushList(path, list, &active, [&](const QString& l) { lines << l; }), c.count);
    ASSERT_EQ(int(list.size()), c.count);
    EXPECT_EQ(lines.size(), c.refusedLines) << lines.join('\n').toStdString();
    // Calling an empty std::function throws, and the case without brushes has none.
    if (c.check) c.check(list);
}

// In the first two cases a gamma outside 0.2 to 4 is pulled to the nearer end without a report: 10
// becomes 4 and 0.1 becomes 0.2. Unlike a palette component out of range, it does not cost the
// entry.
INSTANTIATE_TEST_SUITE_P(
    Table, LegacyBrushList,
    ::testing::Values(NLegacyCase{"gamma above the range",
                                  {{"0/name", "g"}, {"0/pGamma", 10.0}},
                                  [](const auto& l) { EXPECT_EQ(l[0].m_control, 4.0); },
                                  1,
                                  0},
                      NLegacyCase{"gamma below the range",
                                  {{"0/name", "g"}, {"0/pGamma", 0.1}},
                                  [](const auto& l) { EXPECT_EQ(l[0].m_control, 0.2); },
                                  1,
                                  0},
                      NLegacyCase{"type names match exactly",
                                  {{"0/name", "a"}, {"0/type", "Air"}, {"1/name", "b"}, {"1/type", "air"}},
                                  [](const auto& l) {
                                      // "Air" with a capital is not a known type, so that brush
                                      // becomes a pen. The fallback is silent, with no line
                                      // reported.
                                      EXPECT_EQ(l[0].Type(), zelk::BrushPen);
                                      EXPECT_EQ(l[1].Type(), zelk::BrushAir);
                                  },
                                  2,
                                  0},
                      NLegacyCase{"watercolour without soft edge key",
                                  {{"0/name", "w"}, {"0/type", "water"}},
                                  [](const auto& l) { EXPECT_TRUE(l[0].FirstTipSoftEdge()); },
                                  1,
                                  0},
                      NLegacyCase{"eraser without soft edge key",
                                  {{"0/name", "e"}, {"0/type", "eraser"}},
                                  [](const auto& l) {
                                      // Compared with a new eraser and not with a fixed value, so
                                      // the missing key has to leave the type's own default. A
                                      // watercolour without the key is expected to have the soft
                                      // edge on.
                                      zelk::CBrushInfo fresh;
                                      fresh.SetType(zelk::BrushEraser);
                                      EXPECT_EQ(l[0].FirstTipSoftEdge(), fresh.FirstTipSoftEdge());
                                  },
                                  1,
                                  0},
                      NLegacyCase{"script with four slots",
                                  {{"0/name", "p"},
                                   {"0/type", "program"},
                                   {"0/option", 1},
                                   {"0/option2", 2},
                                   {"0/option3", 3},
                                   {"0/option4", 4},
                                   {"0/script", "mine.lua"}},
                                  [](const auto& l) {
                                      EXPECT_EQ(l[0].m_prop.m_count, 4);
                                      EXPECT_EQ(l[0].m_prop.m_fileName, L"mine.lua");
                                  },
                                  1,
                                  0},
                      NLegacyCase{"script with slots 0 and 2",
                                  {{"0/name", "p"}, {"0/type", "program"}, {"0/option", 7}, {"0/option3", 9}},
                                  [](const auto& l) {
                                      // The keys option and option3 belong to slots 0 and 2.
                                      // m_count is the number of options found, not the highest
                                      // slot plus one, so a loop that ends at m_count would miss
                                      // the 9 in slot 2.
                                      EXPECT_EQ(l[0].m_prop.m_count, 2);
                                      EXPECT_EQ(l[0].m_prop.m_value[0], 7);
                                      EXPECT_EQ(l[0].m_prop.m_value[2], 9);
                                  },
                                  1,
                                  0},
                      NLegacyCase{"no brush at position 0", {{"1/name", "late"}}, nullptr, 0, 0},
                      NLegacyCase{"names that leave their folder",
                                  {{"0/name", "p"},
                                   {"0/type", "program"},
                                   {"0/script", "../../escape.lua"},
                                   {"1/name", "b"},
                                   {"1/type", "bitmap"},
                                   {"1/bitmapFile", "/etc/passwd"}},
                                  [](const auto& l) {
                                      // The brush itself is kept and only the file name is
                                      // refused. Both brushes have such a name, yet the whole file
                                      // reports one line.
                                      EXPECT_TRUE(l[0].m_prop.m_fileName.empty());
                                      const zelk::CBrushUnifiedTip* tip = l[1].Stroke0().Tip(0);
                                      EXPECT_TRUE(!tip || tip->File() != L"/etc/passwd");
                                  },
                                  2,
                                  1},
                      NLegacyCase{
                          "values that are not numbers",
                          {{"0/name", "n"}, {"0/width", "wide"}, {"0/opacity", "half"}, {"0/pSize", "maybe"}},
                          [](const auto& l) {
                              // Text where a number belongs leaves the default, a size of 10 and
                              // an opacity of 1. Three bad values again make one line.
                              EXPECT_EQ(l[0].Size(), 10.0);
                              EXPECT_EQ(l[0].m_opacity, 1.0);
                          },
                          1,
                          1}));

// A second instance may have written its brush or eraser list since this window read
// them: a list this window never changed is not written back over that file, while an
// edit, or a file gone from the folder, still gets this window's list.
TEST(ListFiles, UntouchedBrushListsAreNotWrittenOverAnotherInstancesFile)
{
    const struct {
        bool eraser;
        bool edit;
        bool removed;
        const wchar_t* first;
    } cases[] = {
        {false, false, false, L"other"}, {true, false, false, L"other"}, {false, true, false, L"edited"},
        {true, true, false, L"edited"},  {false, false, true, L"mine"},
    };
    auto write = [](const QString& file, const wchar_t* name) {
        // Two brushes with a name on the first only: the name tells whose list a file holds, and
        // the count of two asserted below shows that the window read the file and did not build
        // its own list.
        std::vector<zelk::CBrushInfo> brushes(2);
        brushes[0].m_name = name;
        return zelk::CVazavFileBrush::SaveList(Data(file).toStdWString(), brushes, {}, 0, 0);
    };
    for (const auto& c : cases) {
        const QString file = c.eraser ? "EraserNew.xml" : "BrushNew.xml";
        // Both files are written at the start, so neither list is the built-in one. The case
        // without files has its own test below.
        NStart s([&] { ASSERT_TRUE(write("BrushNew.xml", L"mine") && write("EraserNew.xml", L"mine")); });
        NBrushList& list = c.eraser ? s.w->EraserList() : s.w->BrushList();
        ASSERT_EQ(list.brushes.size(), 2u);
        ASSERT_TRUE(write(file, L"other"));
        if (c.edit) list.brushes[0].m_name = L"edited";
        if (c.removed) QFile::remove(Data(file));
        // One call saves the brush list and the eraser list, so the same line serves both kinds of
        // row.
        EXPECT_TRUE(s.w->saveSettingsBrush());
        std::vector<zelk::CBrushInfo> read;
        std::vector<zelk::CBrushListGroup> groups;
        int active = 0, scroll = 0;
        ASSERT_TRUE(zelk::CVazavFileBrush::OpenList(Data(file).toStdWString(), read, groups, active, scroll))
            << c.eraser << c.edit << c.removed;
        EXPECT_EQ(read[0].m_name, c.first) << c.eraser << c.edit << c.removed;
    }
}

// A folder without list files, as at a first start: when another instance's close
// writes the brush sizes or a brush list first, this window, which kept its built-in
// lists, leaves that file; when nobody did, it still writes its own.
TEST(ListFiles, BuiltInListsAreNotWrittenOverAnotherInstancesFirstFiles)
{
    const std::vector<double> otherSizes{77, 78};
    auto writeBrushes = [](const QString& file) {
        std::vector<zelk::CBrushInfo> brushes(2);
        brushes[0].m_name = L"other";
        return zelk::CVazavFileBrush::SaveList(Data(file).toStdWString(), brushes, {}, 0, 0);
    };
    // Gives "(none)" for a file that can't be read as well as for an empty list. The built-in name
    // below uses the same text for an empty list, so the two can be compared directly.
    auto firstBrush = [](const QString& file) {
        std::vector<zelk::CBrushInfo> read;
        std::vector<zelk::CBrushListGroup> groups;
        int active = 0, scroll = 0;
        if (!zelk::CVazavFileBrush::OpenList(Data(file).toStdWString(), read, groups, active, scroll) ||
            read.empty())
            return std::wstring(L"(none)");
        return read[0].m_name;
    };
    for (const QString file : {"BrushSize.ini", "BrushNew.xml", "EraserNew.xml"}) {
        for (const bool other : {true, false}) {
            opentest::NMessages boxes;
            NStart s;
            const bool sizes = file == "BrushSize.ini";
            // For BrushSize.ini this picks the eraser list, which does no harm, as the brush names
            // are compared only in the other two rounds.
            const NBrushList& list = file == "BrushNew.xml" ? s.w->BrushList() : s.w->EraserList();
            const std::wstring builtIn = list.brushes.empty() ? L"(none)" : list.brushes[0].m_name;
            // If the built-in list began with a brush called "other", the result could not tell
            // the two writers apart.
            if (!sizes) ASSERT_NE(builtIn, L"other");
            if (other) {
                if (sizes)
                    ASSERT_TRUE(WriteBrushSizes(Data(file), otherSizes));
                else
                    ASSERT_TRUE(writeBrushes(file));
            }
            // Both saves run in each round, though only the file of that round is checked. It
            // holds the other instance's content if that was written first, and the built-in list
            // if not.
            EXPECT_TRUE(s.w->saveSettingsBrushSize());
            EXPECT_TRUE(s.w->saveSettingsBrush());
            if (sizes)
                EXPECT_EQ(ReadBrushSizes(Data(file), nullptr), other ? otherSizes : DefaultBrushSizes())
                    << other;
            else
                EXPECT_EQ(firstBrush(file), other ? L"other" : builtIn) << file.toStdString() << other;
        }
    }
}

// Names in the older lists keep at most 256 UTF-16 units, cut only between whole
// characters: a cut inside a surrogate pair came back into the new list as U+FFFD, a cut
// after a letter dropped its accent.
TEST(ListFiles, LongNamesOfOlderListsAreCutBetweenWholeCharacters)
{
    // One unit below the limit and one more. A pair of two units after 254 letters ends exactly at
    // 256 and is kept; after 255 it would end at 257, so it is dropped whole and the name stays at
    // 255. The letter with its accent follows the same count.
    const QString a254(254, 'a'), a255(255, 'a');
    // These characters take one unit each, so after 255 of them one more fits and the next is cut.
    const QString kan(255, QChar(0x6771));
    const struct {
        QString name;
        QString kept;
    } cases[] = {
        {QString(300, 'a'), QString(256, 'a')},
        {kan + QString::fromUcs4(U"\u4EAC\u99C5"), kan + QChar(0x4EAC)},
        {a255 + QString::fromUcs4(U"\U0001F600tail"), a255},
        {a254 + QString::fromUcs4(U"\U0001F600tail"), a254 + QString::fromUcs4(U"\U0001F600")},
        {a255 + QString::fromUcs4(U"\U00020000x"), a255},
        {a255 + QString::fromUcs4(U"e\u0301x"), a255},
        {a254 + QString::fromUcs4(U"e\u0301x"), a254 + QString::fromUcs4(U"e\u0301")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.right(8).toStdString());
        QFile::remove(Data("BrushGroup.ini"));
        QFile::remove(Data("Brush.ini"));
        WriteIni("BrushGroup.ini", {{"0/name", c.name}});
        WriteIni("Brush.ini", {{"0/name", c.name}});
        // The group names pass through a different reader than the brush names, and both must cut
        // at the same place.
        const std::vector<zelk::CBrushListGroup> groups = ReadBrushGroups(Data("BrushGroup.ini"), {});
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].m_name, c.kept.toStdWString());
        std::vector<zelk::CBrushInfo> brushes;
        int active = 0;
        ASSERT_EQ(ReadLegacyBrushList(Data("Brush.ini"), brushes, &active), 1);
        EXPECT_EQ(brushes[0].m_name, c.kept.toStdWString());
    }
    // The readers are called on the data folder without starting a window, so the test clears away
    // what it wrote.
    QFile::remove(Data("BrushGroup.ini"));
    QFile::remove(Data("Brush.ini"));
}

TEST(ListFiles, OlderBrushListsAreReadUntilTheNewOnesExist)
{
    NStart s([] {
        // Brush.ini holds the chosen brush by its index, next to the numbered entries. Entry 1 is
        // chosen, so the check below can tell a value that was read from a default of 0.
        WriteIni("Brush.ini",
                 {{"activeIndex", 1}, {"0/name", "first"}, {"1/name", "second"}, {"1/group", 0}});
        WriteIni("BrushGroup.ini", {{"0/name", "Pens"}, {"1/name", "Shut"}, {"1/expand", false}});
    });
    const NBrushList& b = s.w->BrushList();
    ASSERT_EQ(b.brushes.size(), 2u);
    EXPECT_EQ(b.brushes[1].m_name, L"second");
    EXPECT_EQ(b.active, 1);
    ASSERT_EQ(b.groups.size(), 2u);
    EXPECT_EQ(b.groups[0].m_name, L"Pens");
    // The group without an expand key is open; only a stored false closes one.
    EXPECT_TRUE(b.groups[0].m_expanded);
    EXPECT_FALSE(b.groups[1].m_expanded);
    s.Close();
    EXPECT_TRUE(QFileInfo::exists(Data("BrushNew.xml")));
    // No eraser list was read, so the default erasers were built and are kept.
    EXPECT_EQ(s.w->EraserList().brushes.size(), 7u);
    EXPECT_TRUE(QFileInfo::exists(Data("EraserNew.xml")));
    // From now on the older files are not read.
    WriteIni("Brush.ini", {{"0/name", "changed"}});
    // A second window on the same folder stands for the next start. Had it read the changed
    // Brush.ini, there would be a single brush called "changed" instead of the two from the new
    // file, with their groups and the chosen index.
    MainWindow next;
    ASSERT_EQ(next.BrushList().brushes.size(), 2u);
    EXPECT_EQ(next.BrushList().brushes[0].m_name, L"first");
    EXPECT_EQ(next.BrushList().groups.size(), 2u);
    EXPECT_EQ(next.BrushList().active, 1);
}

// ---- the data folder ----

TEST(DataFolder, AFirstStartMakesTheFoldersAndAnEmptyMarkerAndOpensNothing)
{
    // The folders are removed first, so that their presence afterwards shows that the start made
    // them.
    NStart s([] {
        for (const char* folder : {"brush_bitmap", "brush_script", "brush_texture", "icc_profile"})
            QDir(Data(folder)).removeRecursively();
    });
    for (const char* folder : {"brush_bitmap", "brush_script", "brush_texture", "icc_profile"})
        EXPECT_TRUE(QFileInfo(Data(folder)).isDir()) << folder;
    // The marker is still there once the window is built, with no content: only its existence
    // counts. The next test shows when it goes.
    EXPECT_TRUE(QFileInfo::exists(Data("_Abort.dat")));
    EXPECT_EQ(QFileInfo(Data("_Abort.dat")).size(), 0);
    EXPECT_EQ(g_opened, 0);
    // With nothing remembered, the four folders fall back to the desktop.
    for (const QString& f :
         {s.w->getSaveFolder(), s.w->getOpenFolder(), s.w->getOpenLayerFolder(), s.w->getBsEditorFolder()})
        EXPECT_EQ(f, zelk::GetQtDesktopPath());
    // Folder paths carry a slash at the end, so a file name can be joined on directly.
    EXPECT_EQ(s.w->DataFiles().brushScript, Data("brush_script/"));
    EXPECT_EQ(s.w->DataFiles().eraserGroup, Data("EraserGroup.ini"));
}

TEST(DataFolder, AMarkerLeftByAnUnfinishedStartOpensTheFolderOnceAndTheTickRemovesIt)
{
    NStart s([] {
        QFile f(Data("_Abort.dat"));
        // Opening for writing is enough to create the empty file, and the object closes it at the
        // end of the function.
        f.open(QIODevice::WriteOnly);
    });
    EXPECT_EQ(g_opened, 1);
    // The start does not clear the marker itself. It goes only after the window is shown and the
    // event loop runs, so a program that ends before that leaves it for the next start to find.
    EXPECT_TRUE(QFileInfo::exists(Data("_Abort.dat")));
    s.w->show();
    // Waits at most 40 times 50 ms, two seconds, and lets the event loop run meanwhile.
    for (int i = 0; i < 40 && QFileInfo::exists(Data("_Abort.dat")); ++i) QTest::qWait(50);
    EXPECT_FALSE(QFileInfo::exists(Data("_Abort.dat")));
    EXPECT_EQ(g_opened, 1);
}

TEST(DataFolder, RememberedFoldersAreStoredAsGiven)
{
    NStart s([] {
        // An empty value counts as not set and gives the desktop, while a folder that does not
        // exist is kept as it was stored.
        WriteIni("Config.ini", {{"main/saveFolder", ""}, {"main/openFolder", "/no/such/folder"}});
    });
    EXPECT_EQ(s.w->getSaveFolder(), zelk::GetQtDesktopPath());
    EXPECT_EQ(s.w->getOpenFolder(), "/no/such/folder");
    s.w->setSavePath("/a/b/picture.png");
    EXPECT_EQ(s.w->getSaveFolder(), "/a/b");
    // A path without a folder resolves to the current directory, so the save folder is not left
    // empty. Compare setOpenFolder below, which keeps a relative path as it is.
    s.w->setSavePath("bare.png");
    EXPECT_EQ(s.w->getSaveFolder(), QDir::currentPath());
    s.w->setOpenFolder("relative/folder");
    EXPECT_EQ(s.w->getOpenFolder(), "relative/folder");
    s.w->setBsEditorFolder("/scripts");
    s.Close();
    // Read straight from the file after the close, so this checks what was stored and not what a
    // getter makes of it.
    EXPECT_EQ(RawIniValue("Config.ini", "main/openFolder"), "relative/folder");
    EXPECT_EQ(RawIniValue("Config.ini", "main/bsEditorFolder"), "/scripts");
}

} // namespace
