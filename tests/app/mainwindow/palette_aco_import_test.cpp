// The Color menu's swatch-file import: a file that reads fills the current group (a file
// of no colours empties it, untold); a truncated or unreadable one is told to the user and
// leaves the group as it was.
#include "app/mainwindow/mainwindow.h"
#include "app/settings/data_folder.h"
#include "app/settings/list_files.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/codec/file_aco.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

QString g_chosen;

struct NChosenFile {
    NFileDialogs previous;
    explicit NChosenFile(const QString& path)
    {
        g_chosen = path;
        NFileDialogs d;
        d.getOpenFileName = [](QWidget*, const QString&, const QString&, const QString&) { return g_chosen; };
        previous = SetFileDialogs(d);
    }
    ~NChosenFile() { SetFileDialogs(previous); }
};

QString AcoPath(const char* name) { return QString(MH_SOURCE_DIR "/tests/data/aco/") + name; }

std::vector<unsigned> Colours(const TPalette& p)
{
    std::vector<unsigned> out;
    for (const zelk::CVazavPalette& c : p) out.push_back(c.color.argb);
    return out;
}

TPalette Seeded()
{
    zelk::CVazavPalette a, b;
    a.color = zelk::MakeBpp32(0xFFABCDEFu);
    a.name = L"mine";
    b.color = zelk::MakeBpp32(0xFF010203u);
    b.name = L"also mine";
    return {a, b};
}

} // namespace

TEST(PaletteAcoImport, ATruncatedOrMissingFileWarnsAndKeepsTheGroup)
{
    NWindow window;
    MainWindow& w = *window.w;
    w.SetPaletteSlot(3);
    for (const char* name : {"truncated.aco", "no_such_file.aco"}) {
        w.Palettes().palettes[3] = Seeded();
        opentest::NMessages messages;
        NChosenFile chosen(AcoPath(name));
        w.onColorImportACO();
        ASSERT_EQ(messages.shown.size(), 1u) << name;
        EXPECT_EQ(messages.shown[0].text, "Not supported ACO format") << name;
        EXPECT_EQ(messages.shown[0].buttons, QMessageBox::Ok) << name;
        EXPECT_TRUE(messages.shown[0].title.isEmpty()) << name;
        EXPECT_EQ(Colours(w.Palettes().palettes[3]), Colours(Seeded())) << name;
        EXPECT_EQ(w.Palettes().palettes[3][1].name, L"also mine") << name;
    }
}

TEST(PaletteAcoImport, AReadableFileFillsTheCurrentGroupOnly)
{
    NWindow window;
    MainWindow& w = *window.w;
    w.SetPaletteSlot(3);
    w.Palettes().palettes[3] = Seeded();
    const TPalette group2 = w.Palettes().palettes[2];
    opentest::NMessages messages;
    NChosenFile chosen(AcoPath("rgb_v1.aco"));
    w.onColorImportACO();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().toStdString();
    // 0xFFFF 0x8080 0x0000; 0x1200 0x34FF 0x5601; 0x7FFF 0x0101 0xFF00: the high bytes.
    EXPECT_EQ(Colours(w.Palettes().palettes[3]),
              (std::vector<unsigned>{0xFFFF8000u, 0xFF123456u, 0xFF7F01FFu}));
    EXPECT_EQ(Colours(w.Palettes().palettes[2]), Colours(group2));

    // A cancelled dialog changes nothing.
    {
        NChosenFile cancelled{QString()};
        w.onColorImportACO();
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(w.Palettes().palettes[3].size(), 3u);
    }

    // Version 1 with a count of 0: a palette of no colours, which the group becomes.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile empty(dir.filePath("empty.aco"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    ASSERT_EQ(empty.write(QByteArray("\x00\x01\x00\x00", 4)), 4);
    empty.close();
    NChosenFile chosenEmpty(empty.fileName());
    w.onColorImportACO();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().toStdString();
    EXPECT_TRUE(w.Palettes().palettes[3].empty());
    EXPECT_EQ(Colours(w.Palettes().palettes[2]), Colours(group2));
}

// A group holds no more colours than its palette file gives back at the next start: a
// swatch file of more is cut there, and what is written reads back whole, untold.
TEST(PaletteAcoImport, AGroupKeepsWhatItsPaletteFileReadsBack)
{
    NWindow window;
    MainWindow& w = *window.w;
    w.SetPaletteSlot(3);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int count : {LIST_MAX_ENTRIES, LIST_MAX_ENTRIES + 1, 5000}) {
        SCOPED_TRACE(count);
        TPalette swatches(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            swatches[size_t(i)].color = zelk::MakeBpp32(0xFF000000u | uint32_t(i));
        const QString path = dir.filePath(QString::number(count) + ".aco");
        ASSERT_TRUE(zelk::SaveACO(path.toStdWString(), swatches));
        opentest::NMessages messages;
        NChosenFile chosen(path);
        w.onColorImportACO();
        EXPECT_TRUE(messages.shown.empty()) << messages.texts().toStdString();
        const TPalette& group = w.Palettes().palettes[3];
        ASSERT_EQ(group.size(), size_t(LIST_MAX_ENTRIES));
        EXPECT_EQ(group.back().color.argb, 0xFF000000u | uint32_t(LIST_MAX_ENTRIES - 1));

        const QString folder = dir.filePath("lists" + QString::number(count) + "/");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(w.Palettes().WriteAll(folder));
        NPaletteSlots again;
        QStringList log;
        QString kept;
        again.ReadSlot(
            PalettePath(folder, 3), 3, [&](const QString& line) { log << line; }, &kept);
        EXPECT_EQ(Colours(again.palettes[3]), Colours(group));
        EXPECT_TRUE(log.isEmpty()) << log.join("; ").toStdString();
        EXPECT_TRUE(kept.isEmpty());
    }
}
