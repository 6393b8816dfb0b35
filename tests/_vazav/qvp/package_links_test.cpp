// Saving reaches the file a symbolic link leads to and keeps the link, keeps every
// name of a hard-linked file, keeps the permission bits without setuid and setgid,
// and clears what killed saves of dead processes left behind, but nothing of a
// process that still runs.
#include "qvp_test_util.h"

#include "_vazav/qvp/qvp_temp_files.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelk::test {
namespace {

std::string U(const std::wstring& s) { return QString::fromStdWString(s).toStdString(); }

// Saves a document of the given width at path; the width tells the documents apart.
bool SaveWidth(const std::wstring& path, int width)
{
    NEngine e;
    e->Initialize(width, 40);
    CQVOSaveInfo info;
    return CVazavFileQVP::Save(&*e, path, &info);
}

int OpenWidth(const std::wstring& path)
{
    NEngine e;
    return OpenPackage(*e, path) ? e->Width() : -1;
}

mode_t Mode(const std::wstring& path)
{
    struct stat st;
    return ::stat(U(path).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(QvpLinks, SaveThroughSymbolicLinksUpdatesTheLinkedFileAndKeepsTheLinks)
{
    NTempFolder tmp;
    QDir().mkpath(QString::fromStdWString(tmp.Path(L"real")));
    QDir().mkpath(QString::fromStdWString(tmp.Path(L"links")));
    const std::wstring real = tmp.Path(L"real/doc.qvp");
    const std::wstring link = tmp.Path(L"links/doc.qvp"), chain = tmp.Path(L"links/chain.qvp");
    ASSERT_TRUE(SaveWidth(real, 30));
    ASSERT_EQ(::symlink(U(real).c_str(), U(link).c_str()), 0);
    ASSERT_EQ(::symlink(U(link).c_str(), U(chain).c_str()), 0);

    for (const auto& [path, width] : {std::pair{link, 31}, std::pair{chain, 32}}) {
        ASSERT_TRUE(SaveWidth(path, width));
        EXPECT_TRUE(QFileInfo(QString::fromStdWString(link)).isSymLink());
        EXPECT_TRUE(QFileInfo(QString::fromStdWString(chain)).isSymLink());
        EXPECT_EQ(OpenWidth(real), width);
    }
    // Nothing was left beside the link or the file.
    for (const wchar_t* folder : {L"real", L"links"})
        EXPECT_EQ(QDir(QString::fromStdWString(tmp.Path(folder))).entryList(QDir::Files | QDir::Hidden).size(),
                  folder == std::wstring(L"real") ? 1 : 2);
}

TEST(QvpLinks, SaveOntoAHardLinkedFileUpdatesEveryName)
{
    NTempFolder tmp;
    const std::wstring a = tmp.Path(L"a.qvp"), b = tmp.Path(L"b.qvp");
    ASSERT_TRUE(SaveWidth(a, 30));
    ASSERT_EQ(::link(U(a).c_str(), U(b).c_str()), 0);
    ASSERT_EQ(::chmod(U(a).c_str(), 0604), 0);
    ASSERT_TRUE(SaveWidth(b, 33));
    EXPECT_EQ(OpenWidth(a), 33);
    EXPECT_EQ(OpenWidth(b), 33);
    struct stat sa, sb;
    ASSERT_EQ(::stat(U(a).c_str(), &sa), 0);
    ASSERT_EQ(::stat(U(b).c_str(), &sb), 0);
    EXPECT_EQ(sa.st_ino, sb.st_ino);
    EXPECT_EQ(sa.st_nlink, nlink_t(2));
    EXPECT_EQ(Mode(a), mode_t(0604));
    EXPECT_EQ(QDir(tmp.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(QvpLinks, SaveKeepsPermissionBitsWithoutSetuidAndSetgid)
{
    struct NCase {
        mode_t before, after;
    };
    for (const NCase& c : {NCase{0640, 0640}, NCase{0604, 0604}, NCase{04755, 0755}, NCase{02750, 0750},
                           NCase{06711, 0711}}) {
        NTempFolder tmp;
        const std::wstring path = tmp.Path(L"doc.qvp");
        ASSERT_TRUE(SaveWidth(path, 30));
        ASSERT_EQ(::chmod(U(path).c_str(), c.before), 0);
        ASSERT_TRUE(SaveWidth(path, 31));
        EXPECT_EQ(Mode(path), c.after) << std::oct << c.before;
        EXPECT_EQ(OpenWidth(path), 31);
    }
}

// A process number no process can hold: the kernel hands out numbers below
// pid_max. The number of a child that has just exited is no good here, since on a
// busy machine it can be handed to a new process before the save looks at it.
pid_t DeadPid()
{
    long max = 0;
    if (FILE* f = std::fopen("/proc/sys/kernel/pid_max", "r")) {
        if (std::fscanf(f, "%ld", &max) != 1) max = 0;
        std::fclose(f);
    }
    if (max > 0 && max < 0x3fffffff) return pid_t(max + 1);
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(QvpLinks, StaleTemporariesOfDeadProcessesGoAndThoseOfLivingOnesStay)
{
    NTempFolder tmp;
    const std::wstring doc = tmp.Path(L"doc.qvp");
    ASSERT_TRUE(SaveWidth(doc, 30));
    const int dead = int(DeadPid());
    // A child that lives until the test ends owns the other leftovers.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t live = fork();
    if (live == 0) {
        char c;
        ::close(pipeFds[1]);
        while (::read(pipeFds[0], &c, 1) < 0) {}
        _exit(0);
    }
    ::close(pipeFds[0]);

    auto name = [](const char* form, int pid) { return QString::asprintf(form, pid).toStdWString(); };
    const std::wstring dir = tmp.dir.path().toStdWString() + L"/";
    std::vector<std::wstring> deadFiles, liveFiles;
    for (int pid : {dead, int(live), int(getpid())}) {
        std::vector<std::wstring>& list = pid == dead ? deadFiles : liveFiles;
        list.push_back(dir + name(".doc.qvp.mistheron-%d-0badf00d.tmp", pid));
        list.push_back(dir + name(".other.qvp.mistheron-%d-12345678.tmp", pid));
        list.push_back(dir + name("mistheron-%d-qvp-AbC123", pid));
        list.push_back(dir + name("mistheron-%d-open-xYz789.qvo", pid));
        list.push_back(dir + name("tmp_mistheron-%d-fast-Q1w2E3.qvp", pid));
    }
    for (const std::wstring& p : deadFiles) EXPECT_TRUE(p.find(std::to_wstring(dead)) != std::wstring::npos);
    // Look-alikes that are not ours stay whatever their number.
    std::vector<std::wstring> foreign = {dir + name(".doc.qvp.%d-0badf00d.tmp", dead),
                                               dir + name("mistheron-%dx-qvp", dead),
                                               dir + name("other-%d-qvp-AbC123", dead)};
    for (const auto* list : {&deadFiles, &liveFiles, &foreign})
        for (const std::wstring& p : *list) {
            if (p.find(L"-qvp-") != std::wstring::npos && p.find(L"other-") == std::wstring::npos) {
                ASSERT_TRUE(QDir().mkpath(QString::fromStdWString(p + L"/inner")));
                ASSERT_TRUE(WriteBytes(p + L"/inner/part.qvobin", Bytes(100, 1)));
            } else {
                ASSERT_TRUE(WriteBytes(p, Bytes(100, 1)));
            }
        }

    // The next save of a document in that folder clears the dead one's litter.
    ASSERT_TRUE(SaveWidth(doc, 31));
    for (const std::wstring& p : deadFiles) EXPECT_FALSE(QFileInfo::exists(QString::fromStdWString(p))) << U(p);
    for (const auto* list : {&liveFiles, &foreign})
        for (const std::wstring& p : *list) EXPECT_TRUE(QFileInfo::exists(QString::fromStdWString(p))) << U(p);

    // Once the living one is gone too, its leftovers go; ours stay while we run.
    ::close(pipeFds[1]);
    waitpid(live, nullptr, 0);
    EXPECT_EQ(QvpRemoveStaleTemporaries(dir), 5);
    for (const std::wstring& p : liveFiles)
        EXPECT_EQ(QFileInfo::exists(QString::fromStdWString(p)), p.find(std::to_wstring(getpid())) != std::wstring::npos)
            << U(p);
    EXPECT_EQ(OpenWidth(doc), 31);
}

TEST(QvpLinks, TemporaryNamesCarryTheirOwner)
{
    const std::wstring beside = QvpCreateBeside(QDir::tempPath().toStdWString() + L"/x.qvp");
    ASSERT_FALSE(beside.empty());
    EXPECT_EQ(QvpTempOwner(U(GetFileName(beside))), getpid());
    NRemoveFile(beside);
    EXPECT_EQ(QvpTempOwner(QFileInfo(QvpTempTemplate("qvp", "")).fileName().toStdString()), getpid());
    EXPECT_EQ(QvpTempOwner("mistheron--qvp"), 0);
    EXPECT_EQ(QvpTempOwner(".a.mistheron-12.tmp"), 0);
    EXPECT_EQ(QvpTempOwner("a.mistheron-12-x.tmp"), 0);
    EXPECT_EQ(QvpTempOwner(".a.mistheron-12-x.tmp"), 12);
    EXPECT_EQ(QvpTempOwner("tmp_mistheron-12-fast-x.qvp"), 12);
    EXPECT_EQ(QvpTempOwner("tmp_ABCDEF.qvp"), 0);
}

} // namespace
} // namespace zelk::test
