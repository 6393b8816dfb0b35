// The colour profiles of this desktop: which folders are scanned and in what order, that
// only "*.icc" files directly in a folder are listed, and that the display profile is
// the first one of the user's folder.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/color_profiles.h"
#include "_vazav/heron/heron_manager.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/libzelk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using zelk::HeronQt;

// A real RGB profile (the engine checks what it lists).
QByteArray SRGBProfile()
{
    // The profile is built in memory by lcms2, so the tests need no profile file on the machine.
    // Saving takes two calls: with a null buffer the first one only reports the size, and the
    // second fills a buffer of that size.
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p, nullptr, &size);
    QByteArray bytes(int(size), '\0');
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsCloseProfile(p);
    return bytes;
}

bool Write(const QString& path, const QByteArray& bytes)
{
    // Callers name files in nested folders that do not exist yet, so the parents are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A short write counts as a failure. The file is closed when f goes out of scope, so its
    // content is complete before the caller scans the folder.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

std::vector<std::wstring> ListedRGB() { return zelk::HM()->Control()->Profiles().PathRGB(); }

std::wstring W(const QString& s) { return s.toStdWString(); }

// Sets an environment variable for the length of a scope.
class CEnv {
public:
    // Only the pointer to the name is kept, so the string must outlive the object; the callers
    // pass literals. m_had tells an unset variable from one set to an empty value, and the
    // destructor needs that to choose between restoring and unsetting.
    CEnv(const char* name, const QString& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        if (m_had) m_old = qgetenv(name);
        qputenv(name, value.toLocal8Bit());
    }
    ~CEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

class ColourProfiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        profile = SRGBProfile();
        ASSERT_GT(profile.size(), 128);
        // The list belongs to the program-wide manager and may still hold entries from another
        // test.
        zelk::HM()->Control()->Profiles().ClearProfile();
        display = zelk::NDisplayProfilePath();
    }
    void TearDown() override
    {
        // The test body's CEnv objects are already destroyed here, so the refill scans the folders
        // of the original environment and the scratch profiles leave the list.
        zelk::NSetDisplayProfilePath(display);
        HeronQt::EnumColorProfiles();
    }
    QString P(const QString& rel) const { return dir.filePath(rel); }

    QTemporaryDir dir;
    QByteArray profile;
    std::wstring display;
};

TEST_F(ColourProfiles, OnlyIccFilesDirectlyInTheFolderAreListed)
{
    ASSERT_TRUE(Write(P("f/a.icc"), profile));
    // A folder whose name matches the pattern must still not be listed.
    ASSERT_TRUE(QDir().mkpath(P("f/x.icc")));
    ASSERT_TRUE(Write(P("f/sub/b.icc"), profile));
    ASSERT_TRUE(Write(P("f/c.icm"), profile));
    ASSERT_TRUE(Write(P("f/d.ICC"), profile));
    // Not a profile: the engine leaves it out.
    ASSERT_TRUE(Write(P("f/e.icc"), "not a profile"));
    HeronQt::EnumColorProfiles(P("f"));
    EXPECT_EQ(ListedRGB(), (std::vector<std::wstring>{W(P("f/a.icc")), W(P("f/d.ICC"))}));
    // Scanning one named folder adds to the list without clearing it, so a missing folder leaves
    // the two entries in place.
    HeronQt::EnumColorProfiles(P("missing"));
    EXPECT_EQ(ListedRGB().size(), 2u);
}

TEST_F(ColourProfiles, FoldersRunFromTheSystemsToTheUsersToTheProgramsOwn)
{
    for (const char* folder :
         {"sys1/color/icc/vendor", "sys1/color/icc/another", "sys2/other", "home/icc/deep", "own"})
        ASSERT_TRUE(QDir().mkpath(P(folder)));
    // Under a system folder, color/icc comes first and then its direct subfolders by name, so
    // "another" precedes "vendor" although it was made later. sys2 has no color/icc and sys3 does
    // not exist, so both drop out. The user's folder is not descended into: home/icc/deep is
    // missing from the result.
    const QStringList folders =
        HeronQt::ColorProfileFolders({P("sys1"), P("sys2"), P("sys3")}, P("home"), P("own"));
    EXPECT_EQ(folders, (QStringList{P("sys1/color/icc"), P("sys1/color/icc/another"),
                                    P("sys1/color/icc/vendor"), P("home/icc"), P("own")}));
    EXPECT_EQ(HeronQt::ColorProfileFolders({}, P("nohome"), P("noown")), QStringList());
}

TEST_F(ColourProfiles, TheDesktopsFoldersFeedTheListAndTheDisplayProfile)
{
    // Pointing the system variable at the scratch folder alone keeps the machine's installed
    // profiles out, so the whole list can be compared.
    CEnv dataDirs("XDG_DATA_DIRS", P("sys"));
    CEnv dataHome("XDG_DATA_HOME", P("home"));
    ASSERT_TRUE(Write(P("sys/color/icc/s.icc"), profile));
    ASSERT_TRUE(Write(P("sys/color/icc/pkg/t.icc"), profile));
    ASSERT_TRUE(Write(P("home/icc/b.icc"), profile));
    ASSERT_TRUE(Write(P("home/icc/a.icc"), profile));
    ASSERT_TRUE(Write(P("home/icc/sub/0.icc"), profile));
    const QString own = zelk::HQ()->m_colorProfilePath;
    ASSERT_FALSE(own.isEmpty());
    // This folder belongs to the program-wide object and may hold files from another test;
    // emptying it leaves mine.icc as its single profile.
    QDir(own).removeRecursively();
    ASSERT_TRUE(Write(own + "/mine.icc", profile));

    zelk::NSetDisplayProfilePath(L"unchanged");
    HeronQt::InitColorProfiles();
    // a.icc wins by name although b.icc was written first, and sub/0.icc does not count because it
    // lies in a subfolder.
    EXPECT_EQ(zelk::NDisplayProfilePath(), W(P("home/icc/a.icc")));
    const std::vector<std::wstring> listed = ListedRGB();
    const std::vector<std::wstring> expected{W(P("sys/color/icc/s.icc")), W(P("sys/color/icc/pkg/t.icc")),
                                             W(P("home/icc/a.icc")), W(P("home/icc/b.icc")),
                                             W(own + "/mine.icc")};
    EXPECT_EQ(listed, expected);
    // Calling again lists anew, not twice.
    HeronQt::EnumColorProfiles();
    EXPECT_EQ(ListedRGB(), expected);
    QDir(own).removeRecursively();

    // Without a profile in the user's folder the display profile stays as it was.
    QFile::remove(P("home/icc/a.icc"));
    QFile::remove(P("home/icc/b.icc"));
    // InitColorProfiles changed the path above, so the marker value is set again before the call
    // under test. home/icc/sub/0.icc still exists and must not be picked.
    zelk::NSetDisplayProfilePath(L"unchanged");
    HeronQt::SetDisplayProfileMac();
    EXPECT_EQ(zelk::NDisplayProfilePath(), L"unchanged");
}

} // namespace
