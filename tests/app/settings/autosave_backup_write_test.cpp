// The backup copy of a finished autosave package under a real short write: a file size
// limit in a child process cuts the copy at a chosen byte, inside the first block, at
// its end, or in the tail that only the last flush writes. The copy must report the
// failure, the previous backup must stay as it was, and no temporary file may be left.
#include "app/settings/autosave.h"
#include "tests/zelk/core/quiet_fork.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Past one whole 64 KiB block, with a tail small enough to wait in the write buffer.
constexpr qint64 kPackageSize = 65536 + 4000;

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct NCut {
    const char* name;
    qint64 limit;
};

class NBackupShortWrite : public ::testing::TestWithParam<NCut> {};

TEST_P(NBackupShortWrite, FailsAndKeepsThePreviousBackup)
{
    QTemporaryDir tmp;
    CMistHeronAutoSave a;
    a.initFolder(tmp.path() + "/");
    const QString n = "1700000900";
    a.autoSavePath(n);
    QByteArray package(int(kPackageSize), '\0');
    for (int i = 0; i < package.size(); ++i) package[i] = char(i * 7 + i / 251);
    ASSERT_TRUE(WriteBytes(a.folder() + n + "/auto_save.qvp", package));
    const QByteArray previous("the backup of the pass before");
    const QString backup = a.backupFolder() + n + ".qvp";
    ASSERT_TRUE(WriteBytes(backup, previous));

    const pid_t pid = zelk::test::QuietFork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {rlim_t(GetParam().limit), rlim_t(GetParam().limit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        _exit(a.autoSaveBackup(n) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the cut copy was reported written, 2: no limit";
    EXPECT_EQ(ReadBytes(backup), previous);
    EXPECT_EQ(QDir(a.backupFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{n + ".qvp"})
        << "a temporary file was left";

    // Without the limit the same copy goes through whole.
    ASSERT_TRUE(a.autoSaveBackup(n));
    EXPECT_EQ(ReadBytes(backup), package);
}

INSTANTIATE_TEST_SUITE_P(Cuts, NBackupShortWrite,
                         ::testing::Values(NCut{"InTheFirstBlock", 1000}, NCut{"AtTheFirstBlocksEnd", 65536},
                                           NCut{"InTheTail", 65536 + 1000},
                                           NCut{"OneByteShort", kPackageSize - 1}),
                         [](const ::testing::TestParamInfo<NCut>& i) { return std::string(i.param.name); });

} // namespace
