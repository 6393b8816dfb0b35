// The Qt helper's own state: the identity and data folder it prepares, the engine
// defaults it switches on, the recent lists and their stored form (read as outside
// input), the update-flag names and the shared-settings marker.
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/color_profiles.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_manager.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/qt_settings.h"
#include "zelk/core/vazav.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace zelk {
namespace {

// Builds HeronQt objects and checks what construction leaves behind in the process and on disk,
// then pushes paths through the recent lists and through QSettings on a scratch INI file. Each
// recent-list test works on fresh local objects, so its lists start empty. Stored lists pass
// through ReadMRU, which filters them, into memory, and through SaveMRU, which rewrites the
// numbered entries; results are then read through a second settings object. The profile test
// changes the program-wide object from HQ() instead, and so has to put its folder back afterwards.
std::vector<QString> List(std::initializer_list<const char*> items)
{
    std::vector<QString> list;
    for (const char* item : items) list.emplace_back(item);
    return list;
}

TEST(HeronQtSetUp, IdentityDataFolderAndEngineDefaults)
{
    // These three engine settings are shared by the process, and another HeronQt may already have
    // switched them on. Moving them away first shows that this construction sets them.
    HM()->System()->SetShowBrushSize(false);
    CVazav::SetUpdateDirty(false);
    HM()->Control()->Brush().Info()->SetPen();

    HeronQt hq;
    EXPECT_EQ(QCoreApplication::organizationName(), "MistHeron");
    EXPECT_EQ(QCoreApplication::applicationName(), "MistHeron");
    EXPECT_FALSE(QCoreApplication::organizationDomain().isEmpty());

    // The test program points XDG_DATA_HOME at its scratch folder.
    const QString expected =
        QDir(qEnvironmentVariable("XDG_DATA_HOME")).absoluteFilePath("MistHeron/MistHeron") + "/";
    EXPECT_EQ(hq.m_dataPath, expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(hq.m_tmpPath, expected + "tmp/");
    EXPECT_TRUE(QFileInfo(hq.m_tmpPath).isDir());
    EXPECT_EQ(hq.m_debugPath, expected + "debug/");
    EXPECT_TRUE(QFileInfo(hq.m_debugPath).isDir());
    // Unlike the data, tmp and debug paths, this one has no trailing slash, so code that appends a
    // file name has to add it.
    EXPECT_EQ(hq.m_colorProfilePath, expected + "icc_profile");

    EXPECT_TRUE(HM()->System()->ShowBrushSize());
    EXPECT_TRUE(CVazav::UpdateDirty());
    EXPECT_TRUE(HM()->Control()->Brush().Info()->IsUnified());
}

TEST(HeronQtSetUp, OneInstanceUnderBothNames)
{
    HeronQt* hq = HQ();
    ASSERT_NE(hq, nullptr);
    // The three ways to the object are compared by address, so a change made through one of them
    // is seen through the others.
    EXPECT_EQ(GetHeronQt(), hq);
    EXPECT_EQ(gHeronQt, hq);
}

TEST(HeronQtMru, NineFilesKeepTheEightNewest)
{
    HeronQt hq;
    // Nine different files are one more than the list holds, so f1, the oldest, falls off the end.
    // They share one folder, which is listed once.
    for (int i = 1; i <= 9; ++i) hq.AddMRU(QString("/d/f%1.png").arg(i));
    EXPECT_EQ(hq.m_mruFiles, List({"/d/f9.png", "/d/f8.png", "/d/f7.png", "/d/f6.png", "/d/f5.png",
                                   "/d/f4.png", "/d/f3.png", "/d/f2.png"}));
    EXPECT_EQ(hq.m_mruFolders, List({"/d"}));
}

TEST(HeronQtMru, KnownFileMovesToFrontOthersKeepOrder)
{
    HeronQt hq;
    for (const char* p : {"/d/a.png", "/d/b.png", "/d/c.png", "/d/d.png"}) hq.AddMRU(p);
    // After four additions the order is d, c, b, a. Adding b again takes it out of the middle and
    // puts it in front: b, d, c, a.
    hq.AddMRU("/d/b.png");
    EXPECT_EQ(hq.m_mruFiles, List({"/d/b.png", "/d/d.png", "/d/c.png", "/d/a.png"}));
    // With a full list the move drops nothing.
    for (const char* p : {"/d/e.png", "/d/f.png", "/d/g.png", "/d/h.png"}) hq.AddMRU(p);
    // The list now holds eight entries, h, g, f, e, b, d, c, a. Adding the last one again moves it
    // to the front and keeps the count at eight.
    hq.AddMRU("/d/a.png");
    EXPECT_EQ(hq.m_mruFiles, List({"/d/a.png", "/d/h.png", "/d/g.png", "/d/f.png", "/d/e.png", "/d/b.png",
                                   "/d/d.png", "/d/c.png"}));
}

TEST(HeronQtMru, LetterCaseMakesAnotherEntry)
{
    HeronQt hq;
    hq.AddMRU("/d/Pic.png");
    hq.AddMRU("/d/pic.png");
    // "/D" and "/d" count as different folders, while the two files in "/d" share one folder
    // entry.
    hq.AddMRU("/D/pic.png");
    EXPECT_EQ(hq.m_mruFiles, List({"/D/pic.png", "/d/pic.png", "/d/Pic.png"}));
    EXPECT_EQ(hq.m_mruFolders, List({"/D", "/d"}));
}

TEST(HeronQtMru, FolderListFollowsTheFiles)
{
    HeronQt hq;
    hq.AddMRU("/x/one.png");
    hq.AddMRU("/x/two.png");
    EXPECT_EQ(hq.m_mruFolders, List({"/x"}));
    hq.AddMRU("/y/z/three.png");
    // Adding a known file again also brings its folder forward, so "/x" overtakes "/y/z". The
    // entry is the folder directly holding the file, not a parent such as "/y".
    hq.AddMRU("/x/one.png");
    EXPECT_EQ(hq.m_mruFolders, List({"/x", "/y/z"}));
    // The halves work alone too; a path without a file behind it is still listed.
    hq.AddMRU_Folder("/nowhere/gone.qvp");
    EXPECT_EQ(hq.m_mruFolders, List({"/nowhere", "/x", "/y/z"}));
    // Four files were added, one of them twice, which makes three. AddMRU_Folder leaves the file
    // list alone.
    EXPECT_EQ(hq.m_mruFiles.size(), 3u);
}

class HeronQtMruStored : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Settings on an INI file holding exactly text.
    std::unique_ptr<QSettings> Ini(const QByteArray& text)
    {
        // The name is the one the tests use to reopen the file, so a second settings object reads
        // what the first one stored.
        const QString path = dir.filePath("Config.ini");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        // Closing flushes the text before the settings object opens the same path. The caller owns
        // that object.
        file.close();
        return std::unique_ptr<QSettings>(NewSettings(path));
    }
    QTemporaryDir dir;
};

TEST_F(HeronQtMruStored, SavedListsReadBackInOrder)
{
    HeronQt written;
    // The names hold a space and a comma on purpose: an unquoted comma in an INI value splits it
    // into a list, so the path must be stored in a form that reads back as one string.
    for (const char* p : {"/a/1.png", "/b/2 x.png", "/a/3,4.qvp"}) written.AddMRU(p);
    {
        std::unique_ptr<QSettings> s(NewSettings(dir.filePath("Config.ini")));
        written.SaveMRU(s.get());
        // The changes must be stored before the file is opened again, and a failed sync ends the
        // test here.
        ASSERT_TRUE(SyncSettings(s.get()));
    }
    std::unique_ptr<QSettings> s(NewSettings(dir.filePath("Config.ini")));
    // The number in a key is the position in the list, with 0 for the newest. Folder "/a" was used
    // last and takes folder0, which leaves "/b" at folder1.
    EXPECT_EQ(s->value("mru/file0").toString(), "/a/3,4.qvp");
    EXPECT_EQ(s->value("mru/folder1").toString(), "/b");
    HeronQt read;
    read.ReadMRU(s.get());
    EXPECT_EQ(read.m_mruFiles, List({"/a/3,4.qvp", "/b/2 x.png", "/a/1.png"}));
    EXPECT_EQ(read.m_mruFolders, List({"/a", "/b"}));
}

TEST_F(HeronQtMruStored, MissingIndexIsSkipped)
{
    // The gap at file1 must not end the reading. The entries close up in memory, so file2 lands at
    // position 1.
    auto s = Ini("[mru]\nfile0=/p/zero.png\nfile2=/p/two.png\nfolder3=/p\n");
    HeronQt hq;
    hq.ReadMRU(s.get());
    EXPECT_EQ(hq.m_mruFiles, List({"/p/zero.png", "/p/two.png"}));
    EXPECT_EQ(hq.m_mruFolders, List({"/p"}));
}

TEST_F(HeronQtMruStored, ValuesThatAreNoPathAreIgnored)
{
    // The slash plus MRU_PATH_MAX letters makes the path one character longer than the limit.
    const QByteArray huge = "file4=/" + QByteArray(HeronQt::MRU_PATH_MAX, 'x') + "\n";
    // QSettings turns some of these values into something other than a string: "a, b, c" becomes a
    // list, and "@Rect(...)" a rectangle. Others are refused for being empty, too long or holding
    // a null character. file8 and file-1 lie outside the range 0 to 7. The doubled backslashes put
    // a single one into the file, where the INI reader decodes the escape.
    auto s = Ini("[mru]\n"
                 "file0=@ByteArray(\\0\\x1garbage)\n"
                 "file1=a, b, c\n"
                 "file2=@Rect(1 2 3 4)\n"
                 "file3=\n" +
                 huge +
                 "file5=/ok/one.png\n"
                 "file6=@Variant(\\0\\0\\0\\x7f\\0\\0\\0)\n"
                 "file7=/ok/two.png\n"
                 "file8=/past/the/eighth.png\n"
                 "file-1=/negative.png\n"
                 "folder0=@Size(3 4)\n"
                 "folder1=/ok\n"
                 "folder2=/ok\n"
                 "folder3=/ok/with\\0nul\n");
    HeronQt hq;
    hq.ReadMRU(s.get());
    EXPECT_EQ(hq.m_mruFiles, List({"/ok/one.png", "/ok/two.png"}));
    // folder1 and folder2 name the same path, so it is kept once.
    EXPECT_EQ(hq.m_mruFolders, List({"/ok"}));
}

TEST_F(HeronQtMruStored, SavingLeavesOnlyTheListsEntries)
{
    // Refused, repeated, far and oddly numbered entries: none of them may outlive a
    // save, or the next start would read them again.
    auto s = Ini("[mru]\n"
                 "file0=@ByteArray(\\xff)\n"
                 "file1=/ok/one.png\n"
                 "file2=/ok/one.png\n"
                 "file5=/ok/two.png\n"
                 "file9=/far.png\n"
                 "file9999=/farther.png\n"
                 "file-1=/negative.png\n"
                 "file01=/leading/zero.png\n"
                 "folder0=\n"
                 "folder4=/ok\n"
                 "folder30=/far\n"
                 "note=not an entry\n");
    HeronQt hq;
    hq.ReadMRU(s.get());
    // Reading left two files, since file1 and file2 are equal and file9 is out of range, and one
    // folder. Saving numbers them from 0 and removes the other numbered keys, even file01 and
    // file9999, but "note" is not an entry key and stays.
    hq.SaveMRU(s.get());
    ASSERT_TRUE(SyncSettings(s.get()));
    std::unique_ptr<QSettings> back(NewSettings(dir.filePath("Config.ini")));
    // Inside the group the keys are reported without the "mru/" prefix. They are sorted afterwards
    // so that the comparison does not depend on the order they come in.
    back->beginGroup("mru");
    QStringList keys = back->allKeys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"file0", "file1", "folder0", "note"}));
    EXPECT_EQ(back->value("file0").toString(), "/ok/one.png");
    EXPECT_EQ(back->value("file1").toString(), "/ok/two.png");
    EXPECT_EQ(back->value("folder0").toString(), "/ok");
}

TEST_F(HeronQtMruStored, NoSettingsObjectReadsNothing)
{
    HeronQt hq;
    // Both calls accept a null settings object: reading leaves the lists empty, and saving simply
    // returns.
    hq.ReadMRU(nullptr);
    hq.SaveMRU(nullptr);
    EXPECT_TRUE(hq.m_mruFiles.empty());
}

struct NFlagCase {
    int mask;
    const char* names;
};

class HeronQtUpdateString : public ::testing::TestWithParam<NFlagCase> {};

TEST_P(HeronQtUpdateString, NamesTheSetBitsInOrder)
{
    // Each name is followed by ", ", the last one too, so the expected texts end in a comma and a
    // blank.
    EXPECT_EQ(HeronQt::vazavUpdateString(GetParam().mask), QString(GetParam().names));
}

// Names come from the lowest bit upwards: 0x21 is bits 0 and 5, which gives "LAYER, NAVI_R, ". The
// 21 names cover bits 0 to 20; 0x200000 is bit 21 and yields nothing, as do bits 21 to 31 together
// in 0xFFE00000. A mask of -1 sets all the bits and so lists the whole set of names.
INSTANTIATE_TEST_SUITE_P(
    Masks, HeronQtUpdateString,
    ::testing::Values(
        NFlagCase{0, ""}, NFlagCase{0x21, "LAYER, NAVI_R, "}, NFlagCase{0x200000, ""},
        NFlagCase{0x100, "CHILD, "}, NFlagCase{0x100000, "BRUSHCONTROLFIXED, "},
        NFlagCase{0x4000 | 0x8000 | 0x10000, "TOOL_R, DISPOSE_CACHE, CONTROL, "},
        NFlagCase{int(0xFFE00000u), ""},
        NFlagCase{-1, "LAYER, OBJECT, BRUSHCONTROL, COLOR, NAVI, NAVI_R, ALIGN, OBJECT_R, CHILD, "
                      "CHILD_R, BRUSHLIST, LAYER_R, COLOR_CHANGE, TOOL, TOOL_R, DISPOSE_CACHE, "
                      "CONTROL, LAYERACTIVE, CHILD_SCROLL, CHILD_LAYERPREVIEW, BRUSHCONTROLFIXED, "}));

TEST(HeronQtMarker, WithoutAPathTheOptionStaysOff)
{
    HeronQt hq;
    // A new object has no marker path, so switching the option on has nowhere to be recorded.
    ASSERT_TRUE(hq.m_mhConfigPath.isEmpty());
    hq.SetUseMhConfig(true);
    EXPECT_FALSE(hq.UseMhConfig());
}

TEST(HeronQtMarker, MarkerFileIsMadeAndRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HeronQt hq;
    hq.m_mhConfigPath = dir.filePath("use_mh_config");
    EXPECT_FALSE(hq.UseMhConfig());
    hq.SetUseMhConfig(true);
    EXPECT_TRUE(QFileInfo(hq.m_mhConfigPath).isFile());
    // The option is stored as the mere existence of the file, which stays empty. Switching it off
    // therefore means deleting the file.
    EXPECT_EQ(QFileInfo(hq.m_mhConfigPath).size(), 0);
    EXPECT_TRUE(hq.UseMhConfig());
    hq.SetUseMhConfig(false);
    EXPECT_FALSE(QFileInfo::exists(hq.m_mhConfigPath));
    EXPECT_FALSE(hq.UseMhConfig());
}

// The profile list is made anew from the folders: the data folder's own ICC files
// come after the system's, other extensions and subfolders are not listed, and a
// second fill does not list anything twice.
TEST(HeronQtProfiles, OwnFolderJoinsTheSystemsOnce)
{
    const QString system = QStringLiteral("/usr/share/color/icc/sRGB.icc");
    // The test copies a real profile from the machine and is skipped where that file is not
    // installed.
    if (!QFileInfo::exists(system)) GTEST_SKIP() << "no system sRGB profile";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(system, dir.filePath("Mine.icc")));
    ASSERT_TRUE(QFile::copy(system, dir.filePath("Other.icm")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::copy(system, dir.filePath("sub/Deep.icc")));
    QFile junk(dir.filePath("Broken.icc"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a profile");
    junk.close();

    const QString saved = HQ()->m_colorProfilePath;
    // No assertion that could leave the test early stands between this change and the restore
    // below, so the program-wide object cannot keep a path to the scratch folder.
    HQ()->m_colorProfilePath = dir.path();
    HeronQt::InitColorProfiles();
    // The second call is the point of the test: had the list been added to and not rebuilt, each
    // profile would be counted twice.
    HeronQt::InitColorProfiles();
    // The paths are copied because the last InitColorProfiles call refills the list from the
    // restored folder, before the checks run.
    const std::vector<std::wstring> rgb = HM()->Control()->Profiles().PathRGB();
    HQ()->m_colorProfilePath = saved;
    HeronQt::InitColorProfiles();

    const auto count = [&](const QString& path) {
        return std::count(rgb.begin(), rgb.end(), path.toStdWString());
    };
    EXPECT_EQ(count(system), 1);
    EXPECT_EQ(count(dir.filePath("Mine.icc")), 1);
    EXPECT_EQ(count(dir.filePath("Other.icm")), 0);
    EXPECT_EQ(count(dir.filePath("sub/Deep.icc")), 0);
    EXPECT_EQ(count(dir.filePath("Broken.icc")), 0);
    // The program's own folder is scanned last, and Mine.icc is its single usable profile, so it
    // ends the list.
    EXPECT_EQ(rgb.back(), dir.filePath("Mine.icc").toStdWString());
}

} // namespace
} // namespace zelk
