// A save never harms the user's file: onto a read-only folder, onto a full disk and
// when the process dies half-way, the old file stays as it was. Damaged and hostile
// packages fail cleanly and leave a usable engine.
#include "qvp_test_util.h"

#include "_vazav/qvp/qvo_document_info.h"
#include "tests/zelk/core/quiet_fork.h"
#include "zelk/core/libzelk_sys.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <cstdlib>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelk::test {
namespace {

// A document whose save needs no pixel writer, with an XML part of some size.
void BuildDocument(CVazavEngine& e, int width, int guides)
{
    e.Initialize(width, 48);
    e.AddLayerFolder(nullptr, false)->SetName(L"folder");
    e.AddLayerVector(nullptr, false)->SetName(L"vector");
    e.AddLayerPen(nullptr, false)->SetName(L"pen");
    // The guides exist to give the XML part its length: more guides make a longer write, which the
    // faults below need.
    for (int i = 0; i < guides; ++i) e.Guides().push_back({i % 2, i * 1.25});
    // Marks every layer as edited, so that a test can tell whether a save cleared the flags.
    for (int i = 0; i < e.LayerNum(); ++i) e.LayerAt(i)->Edit();
}

// The old document the faults must leave alone.
struct NOldFile {
    NTempFolder tmp;
    // The document gets a folder of its own inside the temporary one, so FileCount sees what a
    // save leaves beside the target and not the parts stored elsewhere.
    std::wstring folder;
    std::wstring path;
    Bytes bytes;
    NOldFile()
    {
        folder = tmp.Path(L"docs");
        QDir().mkpath(QString::fromStdWString(folder));
        path = folder + L"/old.qvp";
        // The old document is 64 wide and the ones saved over it are 80, which tells them apart
        // after a kill.
        NEngine e;
        BuildDocument(*e, 64, 3);
        CQVOSaveInfo info;
        // An ASSERT cannot stand in a constructor. A failed save leaves bytes empty instead, and
        // each test asserts that they are not.
        if (CVazavFileQVP::Save(&*e, path, &info)) bytes = ReadBytes(path);
    }
    int FileCount() const
    {
        // Hidden and system entries are listed as well, so a temporary file with a dot name raises
        // the count.
        return QDir(QString::fromStdWString(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System).size();
    }
};

// 0: the save failed with the expected code and left the edited flags set.
int SaveExpectingFailure(const std::wstring& path, int expectedCode)
{
    // This runs in a forked child, where a failed expectation would not reach the parent's test
    // result. Each outcome therefore has its own exit code: 10 for a save that succeeded, 20 and
    // 21 for a wrong or absent error code, 30 for a cleared flag.
    NEngine e;
    BuildDocument(*e, 80, 4000);
    CQVOSaveInfo info;
    if (CVazavFileQVP::Save(&*e, path, &info)) return 10;
    if (expectedCode >= 0 && info.errorCode != expectedCode) return 20;
    // A negative expected code stands for any error, as long as one is set.
    if (expectedCode < 0 && info.errorCode == 0) return 21;
    for (int i = 0; i < e->LayerNum(); ++i)
        if (!e->LayerAt(i)->IsEdited()) return 30;
    return 0;
}

TEST(QvpFaults, SaveOntoAReadOnlyFolderLeavesTheOldFile)
{
    NOldFile old;
    ASSERT_FALSE(old.bytes.empty());
    // Anyone may write the file itself; only the folder refuses new names.
    QFile::setPermissions(old.tmp.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther);
    // Every class of user may write the file, so a save that wrote into it directly would succeed
    // and damage it. Creating or renaming a file needs write access to the folder instead.
    QFile::setPermissions(QString::fromStdWString(old.path), QFileDevice::Permissions(0x6666));
    ASSERT_EQ(chmod(QString::fromStdWString(old.folder).toLocal8Bit().constData(), 0555), 0);
    const int status = InChild([&] {
        // The superuser is not held back by permission bits, so the child gives up that right
        // first; 40 tells that it could not.
        if (!DropSuperuser()) return 40;
        return SaveExpectingFailure(old.path, kQvoErrorMerge);
    });
    // The folder becomes writable again before the checks, or the temporary folder could not be
    // removed at the end.
    chmod(QString::fromStdWString(old.folder).toLocal8Bit().constData(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(old.path), old.bytes);
    EXPECT_EQ(old.FileCount(), 1);
}

TEST(QvpFaults, SaveOntoAFullDiskFailsCleanly)
{
    NOldFile old;
    ASSERT_FALSE(old.bytes.empty());
    const std::wstring parts = old.tmp.Path(L"parts");
    QDir().mkpath(QString::fromStdWString(parts));
    const int status = InChild([&] {
        // Every file the child writes is limited, the parts as well as the package.
        setenv("TMPDIR", QString::fromStdWString(parts).toLocal8Bit().constData(), 1);
        // By default this signal kills the process at the limit. When it is ignored, the write
        // fails with an error, as it would on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // 48 KiB spread over the 4000 guides is about 12 bytes each, less than one guide element
        // takes in the XML, so the save is sure to hit the limit.
        const rlimit limit = {48 * 1024, 48 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 41;
        // Any error code will do, because the limit may strike a part or the package.
        return SaveExpectingFailure(old.path, -1);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(old.path), old.bytes);
    EXPECT_EQ(old.FileCount(), 1);
    // The process lived on after the failure, so it must have removed its own parts.
    EXPECT_TRUE(QDir(QString::fromStdWString(parts)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// The pipe's write end, set in the child before the save starts; PauseForKill announces itself
// through it.
int g_pauseFd = -1;
uint64_t FastClock()
{
    static uint64_t t = 0;
    // Each reading is 1000 later than the one before, so progress calls spaced by time come due
    // however fast the save runs.
    return t += 1000;
}
bool PauseForKill(CCallbackInfo)
{
    const char c = 1;
    // The first call sends one byte and then never returns, which holds the save open until the
    // kill. If the write fails, the save runs on and the child ends with 50.
    if (write(g_pauseFd, &c, 1) == 1)
        for (;;) pause();
    return true;
}

TEST(QvpFaults, ProcessKilledDuringTheWriteLeavesTheOldFile)
{
    NOldFile old;
    ASSERT_FALSE(old.bytes.empty());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::wstring parts = old.tmp.Path(L"parts");
    QDir().mkpath(QString::fromStdWString(parts));
    const pid_t pid = zelk::test::QuietFork();
    if (pid == 0) {
        setenv("TMPDIR", QString::fromStdWString(parts).toLocal8Bit().constData(), 1);
        g_pauseFd = fds[1];
        NSetTickSource(FastClock);
        NEngine e;
        BuildDocument(*e, 80, 100);
        CQVOSaveInfo info(PauseForKill);
        CVazavFileQVP::Save(&*e, old.path, &info);
        // _exit skips the destructors, among them that of the copied NOldFile, which would remove
        // the folder the parent is still using.
        _exit(50);
    }
    ASSERT_GT(pid, 0);
    char c = 0;
    // The parent waits here until the child is inside the save, so the kill does not depend on
    // timing.
    EXPECT_EQ(read(fds[0], &c, 1), 1);
    // SIGKILL cannot be caught, so no clean-up code of the child runs and the file has to be whole
    // already.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    close(fds[1]);
    // An end by signal shows that the child was still held in the callback and had not finished
    // the save.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadBytes(old.path), old.bytes);
    EXPECT_EQ(old.FileCount(), 1);
}

TEST(QvpFaults, ProcessKilledAtAnyMomentLeavesAWholePackage)
{
    NOldFile old;
    ASSERT_FALSE(old.bytes.empty());
    const std::wstring parts = old.tmp.Path(L"parts");
    QDir().mkpath(QString::fromStdWString(parts));
    // The delays run from 20 ms to 205 ms in steps of 37 ms, so the kills fall at different points
    // of the saves.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const pid_t pid = zelk::test::QuietFork();
        if (pid == 0) {
            setenv("TMPDIR", QString::fromStdWString(parts).toLocal8Bit().constData(), 1);
            NEngine e;
            // 20000 guides make each save long, which raises the chance that a kill lands inside a
            // write.
            BuildDocument(*e, 80, 20000);
            // The child saves over the same file without end, so only the kill stops it.
            for (;;) {
                CQVOSaveInfo info;
                CVazavFileQVP::Save(&*e, old.path, &info);
            }
        }
        ASSERT_GT(pid, 0);
        usleep(useconds_t(20000 + round * 37000));
        kill(pid, SIGKILL);
        // The child must be gone before the file is looked at, or it could still replace it
        // between the checks.
        waitpid(pid, nullptr, 0);
        // Either the old document or a complete new one, never a torn file.
        EXPECT_TRUE(CVazavFileQVP::IsValidStrict(old.path));
        CQVODocumentInfo info;
        ASSERT_TRUE(CVazavFileQVP::OpenDocumentInfo(old.path, &info));
        // 64 means that no save had finished yet, 80 that at least one had. Later rounds start
        // from whatever the earlier ones left.
        EXPECT_TRUE(info.width == 64 || info.width == 80) << info.width;
    }
}

TEST(QvpFaults, FailedSaveKeepsEditedFlagsAndSuccessClearsThem)
{
    NTempFolder tmp;
    NEngine e;
    BuildDocument(*e, 64, 0);
    CQVOSaveInfo info;
    // The failing save comes first, while the flags from BuildDocument are still set; the
    // successful one after it shows that the same document can be saved.
    EXPECT_FALSE(CVazavFileQVP::Save(&*e, tmp.Path(L"no/such/folder/x.qvp"), &info));
    EXPECT_EQ(info.errorCode, kQvoErrorMerge);
    for (int i = 0; i < e->LayerNum(); ++i) EXPECT_TRUE(e->LayerAt(i)->IsEdited());
    CQVOSaveInfo ok;
    ASSERT_TRUE(CVazavFileQVP::Save(&*e, tmp.Path(L"x.qvp"), &ok));
    EXPECT_EQ(ok.errorCode, 0);
    for (int i = 0; i < e->LayerNum(); ++i) EXPECT_FALSE(e->LayerAt(i)->IsEdited());
    // A folder in the way of the target is not replaced.
    QDir().mkpath(QString::fromStdWString(tmp.Path(L"dir.qvp")));
    CQVOSaveInfo onFolder;
    EXPECT_FALSE(CVazavFileQVP::Save(&*e, tmp.Path(L"dir.qvp"), &onFolder));
    EXPECT_EQ(onFolder.errorCode, kQvoErrorMerge);
}

// ---- hostile packages ----

Bytes Deflated(const Bytes& raw)
{
    // size goes in as the room in out and comes back as the length used, so the buffer is cut to
    // it afterwards.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress(out.data(), &size, raw.data(), uLong(raw.size()));
    out.resize(size);
    return out;
}

// One 32-bit tile of colour in the tile pack layout.
Bytes TilePack()
{
    const Bytes data = Deflated(Bytes(128 * 128 * 4, 0x11));
    // Eight bytes of pack head, the tile count and the tile side, then a record of four words:
    // column, row, method and data size. The first three stay 0, which means cell (0, 0) packed
    // with zlib.
    Bytes pack(8 + 16, 0);
    PutLE32(pack, 0, 1);
    PutLE32(pack, 4, 128);
    PutLE32(pack, 20, uint32_t(data.size()));
    pack.insert(pack.end(), data.begin(), data.end());
    while (pack.size() % 4) pack.push_back(0);
    return pack;
}

// A saved document's XML with a raster layer whose chunk is made by hand, and the
// saved chunks (thumbnail) behind it.
Bytes HostileSeed()
{
    NEngine e;
    BuildDocument(*e, 200, 10);
    // The raster is the fourth layer after folder, vector and pen, which is why its chunk is
    // called "layer3img".
    e->AddLayer32(nullptr, false, false)->SetName(L"raster");
    NTempFolder tmp;
    const std::string xml = SaveWithoutPixels(*e, tmp, tmp.Path(L"seed.qvp"));
    // The thumbnail size follows from the 200 by 48 document: scaled to 256 wide, the height is 48
    // * 256 / 200 = 61.44, cut to 61.
    return PackageBytes(xml, {{"layer3img", TilePack()}, {"thumb", Bytes(size_t(256) * 61 * 4, 0x40)}});
}

void ExpectOpensCleanly(const Bytes& bytes, const std::wstring& path)
{
    ASSERT_TRUE(WriteBytes(path, bytes));
    // The answers of the checks are dropped here. What counts is that every reader comes back;
    // tests that know the right answer ask for it themselves.
    CVazavFileQVP::IsValid(path);
    CVazavFileQVP::IsValidStrict(path);
    NEngine e;
    CQVOOpenInfo info;
    if (OpenPackage(*e, path, &info)) {
        EXPECT_GE(e->LayerNum(), 1);
    }
    // This holds whether the package opened or not: a refused file must still leave the engine
    // with a canvas.
    EXPECT_GE(e->Width(), 1);
    CImage32 thumb;
    int w = 0, h = 0;
    CVazavFileQVP::OpenThumb(&thumb, path, &w, &h);
    // The product is taken in 64 bits, since a damaged size could overflow an int.
    EXPECT_LE(int64_t(thumb.Width()) * thumb.Height(), int64_t(CANVAS_MAX_SIDE) * CANVAS_MAX_SIDE);
    CQVODocumentInfo summary;
    CVazavFileQVP::OpenDocumentInfo(path, &summary);
}

TEST(QvpFaults, TruncatedPackagesFailCleanly)
{
    const Bytes seed = HostileSeed();
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"cut.qvp");
    ASSERT_TRUE(WriteBytes(path, seed));
    EXPECT_TRUE(CVazavFileQVP::IsValid(path));
    // The step gives about 150 cuts over the whole file, while every length below 64 is tried,
    // which takes in each way of cutting the 20-byte header.
    const size_t step = seed.size() / 150 + 1;
    for (size_t n = 0; n < seed.size(); n += (n < 64 ? 1 : step)) {
        SCOPED_TRACE(n);
        const Bytes cut(seed.begin(), seed.begin() + long(n));
        ExpectOpensCleanly(cut, path);
        // The sizes in the header describe the full file, so no shorter piece of it may pass even
        // the quick check.
        EXPECT_FALSE(CVazavFileQVP::IsValid(path));
        NEngine e;
        EXPECT_FALSE(OpenPackage(*e, path));
    }
}

TEST(QvpFaults, CorruptedSizesAndCountsFailCleanly)
{
    const Bytes seed = HostileSeed();
    // The top byte is widened to unsigned before the shift; as an int, a value from 128 up would
    // move into the sign bit.
    const uint32_t xmlSize = seed[12] | seed[13] << 8 | seed[14] << 16 | uint32_t(seed[15]) << 24;
    const size_t bin = 20 + xmlSize;
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"bad.qvp");
    // Besides the sign limits and the neighbours of the tile side 128, 0xFFFFFF7C is -132 as a
    // signed number. Added to the 132 bytes in front of a chunk's data it gives 0 in 32 bits, and
    // a walk over the records would stay where it is.
    const uint32_t values[] = {0, 1, 3, 127, 128, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFF7Cu};
    // Header sizes, the first record's sizes and the fields of its tile pack.
    const size_t fields[] = {12, 16, bin + 4, bin + 12, bin + 16, bin + 132, bin + 136,
                             bin + 140, bin + 144, bin + 148, bin + 152};
    for (size_t at : fields)
        for (uint32_t v : values) {
            SCOPED_TRACE(std::to_string(at) + " = " + std::to_string(v));
            Bytes bad = seed;
            PutLE32(bad, at, v);
            ExpectOpensCleanly(bad, path);
        }
    // Every byte of the record headers flipped in turn.
    for (size_t at = bin; at < bin + 2 * kPackerHeaderSize + 24 && at < seed.size(); ++at) {
        Bytes bad = seed;
        bad[at] ^= 0xA5;
        ExpectOpensCleanly(bad, path);
    }
}

TEST(QvpFaults, HostileXmlFailsCleanly)
{
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"x.qvp");
    std::string deep = "<Qvoapp width=\"8\" height=\"8\">";
    // None of the elements is closed, so a parser that recursed for each level would need 200000
    // frames.
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    // The folder case has a layer that is its own parent and two that are each other's, so a walk
    // up the tree would not end. The last text has a zero byte inside, hence the explicit length:
    // 8 + 1 + 8 = 17.
    const std::string cases[] = {
        deep,
        DocXml("<Layer width=\"32760\" height=\"32760\" type=\"64bpp\" bin=\"layer0img\"/>", "width=\"2147483647\" height=\"2147483647\""),
        "<Qvoapp width=\"1e308\" height=\"nan\"><Thumb width=\"-1\" height=\"99999999\" bin=\"thumb\"/>"
        "<Snaps><Snap type=\"curve\"><point x=\"inf\" y=\"-nan\"/></Snap><Snap type=\"radial\" x=\"1e300\" y=\"-1e300\"/></Snaps>"
        "<Guides><Guide dir=\"9\" pos=\"1e999\"/></Guides><ComicGuide nuritashi=\"-5\" outerWidth=\"1e300\"/>"
        "<Animation fps=\"-2147483648\"/><Layers active=\"99999\"/></Qvoapp>",
        DocXml("<Layer width=\"64\" height=\"48\" type=\"folder\" id=\"1\" parentId=\"1\"/>"
               "<Layer width=\"64\" height=\"48\" type=\"folder\" id=\"2\" parentId=\"3\"/>"
               "<Layer width=\"64\" height=\"48\" type=\"folder\" id=\"3\" parentId=\"2\"/>"),
        std::string("<Qvoapp>\0<Layers>", 17),
    };
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml.substr(0, 80));
        // The chunk holds 64 bytes while one of the texts claims a thumbnail 99999999 high, so the
        // size in the XML must not be taken as the size of the data.
        ExpectOpensCleanly(PackageBytes(xml, {{"thumb", Bytes(64, 1)}}), path);
    }
    ASSERT_TRUE(WriteBytes(path, PackageBytes(deep, {})));
    // For the deep text surviving is not enough: it has no end tags, so the strict check and the
    // engine must both refuse it.
    EXPECT_FALSE(CVazavFileQVP::IsValidStrict(path));
    NEngine e;
    EXPECT_FALSE(OpenPackage(*e, path));
}

} // namespace
} // namespace zelk::test
