// A start removes the temporaries that writes killed half way left in the data folder
// and its brush folders, and nothing else there.
#include "app/settings/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The id of a process that has ended: a child that leaves at once, reaped.
pid_t EndedPid()
{
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("half");
}

struct NLitterCase {
    const char* folder; // inside the data folder, "" for the folder itself
    QString name;
    bool removed;
};

TEST(KilledWriteLitter, TheStartRemovesTheDeadWritersTemporariesOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const NDataFiles files = DataFilesIn(dir.path() + "/");
    for (const QString& folder : {files.brushBitmap, files.brushScript, files.brushTexture})
        ASSERT_TRUE(QDir().mkpath(folder));
    const QString dead = QString::number(EndedPid());
    const QString self = QString::number(getpid());
    const NLitterCase cases[] = {
        {"", ".BrushNew.xml.mistheron-" + dead + "-0badc0de.tmp", true},
        {"", ".Palette.ini.mistheron-" + dead + "-00000001.tmp", true},
        {"", ".Config.ini.mistheron-" + dead + "-1234abcd.tmp", true},
        {"brush_bitmap", ".dots.png.mistheron-" + dead + "-00c0ffee.tmp", true},
        {"brush_script", ".ink.bs.mistheron-" + dead + "-0000beef.tmp", true},
        {"brush_texture", ".paper.png.mistheron-" + dead + "-0000feed.tmp", true},
        // A write of a process that runs (this one) may be under way.
        {"", ".Shortcut.ini.mistheron-" + self + "-00000002.tmp", false},
        // The user's and the program's own files.
        {"", "BrushNew.xml", false},
        {"", "Palette.ini", false},
        {"", "notes.tmp", false},
        {"", ".hidden.tmp", false},
        {"brush_bitmap", "dots.png", false},
    };
    for (const NLitterCase& c : cases) Touch(QDir(dir.path() + "/" + c.folder).filePath(c.name));

    RemoveKilledWrites(files);

    for (const NLitterCase& c : cases) {
        const QString path = QDir(dir.path() + "/" + c.folder).filePath(c.name);
        EXPECT_EQ(QFileInfo::exists(path), !c.removed) << path.toStdString();
    }
}

} // namespace
