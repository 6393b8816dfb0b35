// Every writer of a user's file, one table: a full disk, a read-only folder and a
// process killed half way through its write each leave the old file byte for byte
// and report failure (the killed one leaving only litter that the clean-up knows);
// a symbolic link stays a link and its file gets the new content, every name of a
// hard-linked file sees it, the old mode stays and a new file follows the umask.
#include "_vazav/codec/file_brush_list.h"
#include "_vazav/codec/file_qvb.h"
#include "_vazav/codec/psd_save.h"
#include "_vazav/heron/debug_image.h"
#include "_vazav/qvp/qvp_temp_files.h"
#include "tests/_vazav/codec/codec_test_util.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/core/quiet_fork.h"
#include "zelk/codec/apng_encoder.h"
#include "zelk/codec/file_aco.h"
#include "zelk/codec/ico_file.h"
#include "zelk/effect/file_grad.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>

namespace zelk::test {
namespace {

using TWrite = std::function<bool(const std::wstring& path)>;

struct NWriter {
    const char* name;
    TWrite write;
};

std::string U(const std::wstring& s) { return QFile::encodeName(QString::fromStdWString(s)).toStdString(); }

CImage32 Picture(int w, int h)
{
    CImage32 image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image.PixelAddress(x, y) = MakeBpp32(0xFF000000u | uint32_t(x * 9 + y * 7000));
    return image;
}

bool SaveDocument(const std::wstring& path)
{
    NDoc doc(40, 30);
    AddKind(doc.e, Layer32Bpp, L"ink");
    CQVOSaveInfo info;
    return CVazavFileQVP::Save(&doc.e, path, &info);
}

bool SavePsd(const std::wstring& path)
{
    NDoc doc(40, 30);
    AddKind(doc.e, Layer32Bpp, L"ink");
    return SavePSD(path, &doc.e, nullptr, nullptr, nullptr, nullptr);
}

bool SaveApng(const std::wstring& path)
{
    CApngEncoder encoder;
    return encoder.Open(path, 24, 0, CApngEncoder::WriteReplace) && encoder.Add(Picture(16, 16), 1) &&
           encoder.Add(Picture(16, 16), 2) && encoder.Close();
}

bool SavePalette(const std::wstring& path)
{
    std::vector<CVazavPalette> colours(3);
    colours[1].color = MakeBpp32(0xFF336699u);
    return SaveACO(path, colours);
}

bool SaveGradients(const std::wstring& path)
{
    std::vector<CGradMapMaker> list(2);
    return CVazavFileGrad::SaveList(path, list);
}

bool SaveBrushes(const std::wstring& path)
{
    const std::vector<CBrushInfo> brushes(2);
    return CVazavFileBrush::SaveList(path, brushes, {}, 0, 0);
}

bool SaveBrush(const std::wstring& path)
{
    const std::wstring none = GetFileFolder(path) + L"no such folder/";
    return CVazavFileQVB::Export(path, CBrushInfo(), none, none);
}

const NWriter kWriters[] = {
    {"Document", SaveDocument},
    {"Psd", SavePsd},
    {"Png", [](const std::wstring& p) { return CApngEncoder::SavePng(p, Picture(16, 16)); }},
    {"Apng", SaveApng},
    {"Ico", [](const std::wstring& p) { return SaveIco(p, Picture(16, 16)); }},
    {"Aco", SavePalette},
    {"GradientList", SaveGradients},
    {"Qvg", [](const std::wstring& p) { return CVazavFileGrad::ExportQVG(p, CGradMapMaker()); }},
    {"BrushList", SaveBrushes},
    {"Qvb", SaveBrush},
    {"Bitmap", [](const std::wstring& p) { return SaveBitmap32(Picture(16, 16), p, 72, nullptr); }},
};

// Longer than the first write of any writer, so a failure cannot hide in a short file.
const std::string kOld = std::string(3000, 'o') + "old file";

mode_t Mode(const std::wstring& path)
{
    struct stat st;
    return ::lstat(U(path).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void SetMode(const std::wstring& path, mode_t mode) { ASSERT_EQ(::chmod(U(path).c_str(), mode), 0); }

class EveryWriter : public ::testing::TestWithParam<NWriter> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.dir.isValid());
        // The temporary folder of the child processes, so that what they leave is seen.
        m_temp = m_tmp.Path(L"temp/");
        m_folder = m_tmp.Path(L"files/");
        NCreateDir(m_temp);
        NCreateDir(m_folder);
        ASSERT_TRUE(WriteFile(Target(), kOld));
    }

    std::wstring Target() const { return m_folder + L"target"; }
    bool Write(const std::wstring& path) const { return GetParam().write(path); }
    // A child writes path and kills itself with SIGKILL the moment its files pass a few
    // bytes: its first write into a new file has gone through, the rest has not.
    void KilledWrite(const std::wstring& path) const
    {
        const pid_t pid = zelk::test::QuietFork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("TMPDIR", U(m_temp).c_str(), 1);
            std::signal(SIGXFSZ, [](int) { std::raise(SIGKILL); });
            const rlimit limit = {8, 8};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
            _exit(Write(path) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the write was not cut off";
    }

    NTempFolder m_tmp;
    std::wstring m_temp, m_folder;
};

TEST_P(EveryWriter, ReplacesTheFileAndLeavesNothingElse)
{
    ASSERT_TRUE(Write(Target()));
    const std::string written = ReadFile(Target());
    EXPECT_FALSE(written.empty());
    EXPECT_NE(written, kOld);
    EXPECT_EQ(Names(m_folder), std::vector<std::wstring>{L"target"});
}

// A tiny file system of its own in a mount namespace of the child, filled up; where
// the child may not mount, a file size limit stands in for the full disk.
TEST_P(EveryWriter, AFullDiskKeepsTheOldFileAndFails)
{
    const std::wstring small = m_tmp.Path(L"small/");
    NCreateDir(small);
    const int status = InChild([&] {
        std::wstring folder = m_folder;
        const bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             ::mount("tmpfs", U(small).c_str(), "tmpfs", 0, "size=256k") == 0;
        if (mounted) {
            folder = small;
            NCreateDir(small + L"temp");
            if (!WriteFile(small + L"target", kOld)) return 10;
            FILE* fill = std::fopen(U(small + L"fill").c_str(), "wb");
            if (!fill) return 11;
            static const char block[4096] = {};
            while (std::fwrite(block, 1, sizeof block, fill) == sizeof block) {
            }
            std::fclose(fill);
        } else {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = {16, 16};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 12;
        }
        ::setenv("TMPDIR", U(mounted ? small + L"temp" : m_temp).c_str(), 1);
        const std::wstring target = folder + L"target";
        int faults = 0;
        if (Write(target)) faults |= 1;
        if (ReadFile(target) != kOld) faults |= 2;
        const std::vector<std::wstring> left = Names(folder);
        for (const std::wstring& name : left)
            if (name != L"target" && name != L"fill" && name != L"temp") faults |= 4;
        return faults;
    });
    EXPECT_EQ(status, 0) << "1 reported success, 2 changed the old file, 4 left a temporary";
    EXPECT_EQ(ReadFile(Target()), kOld);
}

TEST_P(EveryWriter, AReadOnlyFolderKeepsTheOldFileAndFails)
{
    SetMode(Target(), 0666);
    SetMode(m_tmp.dir.path().toStdWString(), 0755);
    SetMode(m_temp, 0777);
    SetMode(m_folder, 0555);
    const int status = InChild([&] {
        if (!DropSuperuser()) return 40;
        ::setenv("TMPDIR", U(m_temp).c_str(), 1);
        return Write(Target()) ? 1 : 0;
    });
    SetMode(m_folder, 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(Target()), kOld);
    EXPECT_EQ(Names(m_folder), std::vector<std::wstring>{L"target"});
}

TEST_P(EveryWriter, AKilledWriteKeepsTheOldFileAndItsLitterIsCleared)
{
    ASSERT_NO_FATAL_FAILURE(KilledWrite(Target()));
    EXPECT_EQ(ReadFile(Target()), kOld);

    // The temporary folder is cleared at the program's start, a file's folder by the
    // next write into it.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(QString::fromStdWString(m_temp)));
    QvpRemoveStaleTemporariesAtStart();
    qputenv("TMPDIR", oldTemp);
    EXPECT_TRUE(Names(m_temp).empty());
    ASSERT_TRUE(Write(Target()));
    EXPECT_EQ(Names(m_folder), std::vector<std::wstring>{L"target"});
}

// A write killed on its way to one file (an export under a name not used again) leaves
// no hidden copy beside it once the next file is written into that folder.
TEST_P(EveryWriter, AKilledWriteOfAnotherFileIsClearedByTheNextWriteIntoItsFolder)
{
    const std::wstring other = m_folder + L"other";
    ASSERT_TRUE(WriteFile(other, kOld));
    ASSERT_NO_FATAL_FAILURE(KilledWrite(other));

    ASSERT_TRUE(Write(Target()));
    EXPECT_EQ(Names(m_folder), (std::vector<std::wstring>{L"other", L"target"}));
    EXPECT_EQ(ReadFile(other), kOld);
}

TEST_P(EveryWriter, WritesThroughASymbolicLinkAndKeepsTheMode)
{
    const std::wstring real = m_tmp.Path(L"real/");
    NCreateDir(real);
    ASSERT_TRUE(WriteFile(real + L"file", kOld));
    SetMode(real + L"file", 0604);
    const std::wstring link = m_folder + L"link";
    ASSERT_EQ(::symlink("../real/file", U(link).c_str()), 0);
    ASSERT_TRUE(Write(link));
    EXPECT_TRUE(QFileInfo(QString::fromStdWString(link)).isSymLink());
    const std::string written = ReadFile(real + L"file");
    EXPECT_NE(written, kOld);
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(Mode(real + L"file"), mode_t(0604));
    EXPECT_EQ(Names(real), std::vector<std::wstring>{L"file"});
}

TEST_P(EveryWriter, EveryNameOfAHardLinkedFileSeesTheNewContent)
{
    const std::wstring other = m_tmp.Path(L"other name");
    ASSERT_EQ(::link(U(Target()).c_str(), U(other).c_str()), 0);
    SetMode(Target(), 0640);
    struct stat before, after;
    ASSERT_EQ(::stat(U(Target()).c_str(), &before), 0);
    ASSERT_TRUE(Write(Target()));
    ASSERT_EQ(::stat(U(Target()).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, nlink_t(2));
    EXPECT_NE(ReadFile(Target()), kOld);
    EXPECT_EQ(ReadFile(other), ReadFile(Target()));
    EXPECT_EQ(Mode(Target()), mode_t(0640));
    EXPECT_EQ(Names(m_folder), std::vector<std::wstring>{L"target"});
}

TEST_P(EveryWriter, ANewFileFollowsTheUmask)
{
    const mode_t mask = ::umask(027);
    const bool written = Write(m_folder + L"new");
    ::umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(Mode(m_folder + L"new"), mode_t(0640));
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryWriter, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<NWriter>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace zelk::test
