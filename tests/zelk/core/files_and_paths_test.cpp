/*
 * Exercises path splitting, free-name search, file queries, comparison, copying, link resolution
 * and the CFileSeek and CFileRead handles, most of it against real files. Tests that touch the
 * disk share a fixture that owns a temporary folder: they place files with Put, call the function
 * under test, then look at the result with Get, Entries or QFileInfo. Much of the checking is
 * about failure: a refused call has to leave targets, buffers and counters as they were, and
 * handle flags have to outlast Close. Several tests therefore set up a good state first, so that
 * the later refusal has something it could spoil.
 */
#include "zelk/core/file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace zelk;

namespace {

using Bytes = std::vector<unsigned char>;

// Where wchar_t is four bytes wide, fromStdWString reads it as UCS-4, so U+1F3A8 in a path becomes
// a surrogate pair in the QString. Used for Qt calls and for failure messages.
QString Q(const std::wstring& s) { return QString::fromStdWString(s); }

// Real files in a fresh folder, written and read back through Qt, not through the
// code under test.
class FilesAndPaths : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body. Without it, an invalid folder
    // has an empty path, and Path(L"a.png") would point at "/a.png" in the root.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Joins text and checks nothing, so the name may hold slashes ("x/y/z"), lead through folders
    // that don't exist, or name a file that is meant to be missing.
    std::wstring Path(const std::wstring& name) const
    {
        return m_dir.path().toStdWString() + L"/" + name;
    }
    // Ends in a slash, so a relative part can be appended directly, as in "sub/../doc".
    std::wstring Folder() const { return m_dir.path().toStdWString() + L"/"; }

    // Returns void because the ASSERT macros need that. A failed assertion leaves Put but not the
    // calling test, which runs on with the failure recorded. Empty bytes are valid and create an
    // empty file.
    static void Put(const std::wstring& path, const Bytes& bytes)
    {
        QFile f(Q(path));
        // WriteOnly truncates, so a second Put under one name replaces the content. The QFile
        // closes at the end of the scope, so the bytes are flushed before the caller goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())),
                  qint64(bytes.size()));
    }
    // Taken for string literals, which don't convert to Bytes. A literal ends at its first NUL, so
    // content with zero bytes has to go through the other overload.
    static void Put(const std::wstring& path, const std::string& text)
    {
        Put(path, Bytes(text.begin(), text.end()));
    }
    // An unreadable file yields one marker byte instead of an empty vector. That keeps "missing"
    // apart from "empty": comparing with Bytes{} passes only if the file was there and could be
    // opened.
    static Bytes Get(const std::wstring& path)
    {
        QFile f(Q(path));
        if (!f.open(QIODevice::ReadOnly))
            return Bytes{0xEE}; // never a file's content in these tests
        const QByteArray b = f.readAll();
        return Bytes(b.begin(), b.end());
    }
    // Hidden entries are included so that a leftover temporary file whose name starts with a dot
    // would show up in the comparison.
    QStringList Entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    // Removes the folder and its contents when the fixture is destroyed. GoogleTest builds a new
    // fixture for each test, so names such as "src" can be reused between tests.
    QTemporaryDir m_dir;
};

// Asks the system at the moment of the call, independently of the code under test. The result has
// no slash appended; the expected values add it.
std::wstring CurrentFolder()
{
    char buf[4096];
    return QString::fromLocal8Bit(getcwd(buf, sizeof buf)).toStdWString();
}

} // namespace

// Path splitting ---------------------------------------------------------------

TEST(PathSplitting, NameExtensionAndChangedExtension)
{
    // The last dot behind the last slash starts the extension. In "/a/b.c/readme" the dot belongs
    // to a folder, so there is no extension, and ChangeFileExt adds none. In ".hidden" the dot
    // comes first, so the whole name counts as extension and "/a/.hidden" becomes "/a/.jpg".
    const struct {
        std::wstring path, name, ext, toJpg, bare;
    } cases[] = {
        {L"/a/pic.png", L"pic.png", L".png", L"/a/pic.jpg", L"/a/pic"},
        {L"/a/b.c/readme", L"readme", L"", L"/a/b.c/readme", L"/a/b.c/readme"},
        {L"x.PNG", L"x.PNG", L".PNG", L"x.jpg", L"x"},
        {L"/a/b/", L"", L"", L"/a/b/", L"/a/b/"},
        {L"a.tar.gz", L"a.tar.gz", L".gz", L"a.tar.jpg", L"a.tar"},
        {L"/a/.hidden", L".hidden", L".hidden", L"/a/.jpg", L"/a/"},
        {L"/a/readme", L"readme", L"", L"/a/readme", L"/a/readme"},
        {L"name.", L"name.", L".", L"name.jpg", L"name"},
        {L"/\u6f2b/\u753b.psd", L"\u753b.psd", L".psd", L"/\u6f2b/\u753b.jpg", L"/\u6f2b/\u753b"},
        {L"", L"", L"", L"", L""},
        {L"/", L"", L"", L"/", L"/"},
    };
    for (const auto& c : cases) {
        const std::string shown = QString::fromStdWString(c.path).toStdString();
        EXPECT_EQ(GetFileName(c.path), c.name) << shown;
        EXPECT_EQ(GetFileExt(c.path), c.ext) << shown;
        EXPECT_EQ(ChangeFileExt(c.path, L".jpg"), c.toJpg) << shown;
        // An empty extension strips the old one together with its dot: "a.tar.gz" gives "a.tar",
        // and "name." gives "name".
        EXPECT_EQ(ChangeFileExt(c.path, L""), c.bare) << shown;
    }
    EXPECT_EQ(CFilePathMisc::FolderString(), L"/");
}

TEST(PathSplitting, FolderIsAbsoluteWithOneTrailingSlash)
{
    const std::wstring cwd = CurrentFolder();
    // A file in the root yields "/" and not "//", and a path that ends in a slash is its own
    // folder. Relative paths are completed from the current folder. "/a/b" need not exist for
    // this.
    const struct {
        std::wstring path, folder;
    } cases[] = {
        {L"/a/b/pic.png", L"/a/b/"},
        {L"/pic.png", L"/"},
        {L"/a/b/", L"/a/b/"},
        {L"sub/pic.png", cwd + L"/sub/"},
        {L"pic.png", cwd + L"/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileFolder(c.path), c.folder) << Q(c.path).toStdString();
}

TEST(PathSplitting, LowerCaseForComparingExtensions)
{
    EXPECT_EQ(GetLower(GetFileExt(L"/a/x.PNG")), L".png");
    // Greek capitals check that lower-casing goes beyond ASCII.
    EXPECT_EQ(GetLower(L"\u0394\u0399\u0391.JPG"), L"\u03B4\u03B9\u03B1.jpg");
    // The argument has to keep its case, since callers compare a lowered copy and go on using the
    // original path.
    const std::wstring text = L"MiXeD";
    EXPECT_EQ(GetLower(text), L"mixed");
    EXPECT_EQ(text, L"MiXeD");
}

// Free file names -------------------------------------------------------------

TEST_F(FilesAndPaths, FreeNameIsTheFirstUnusedNumber)
{
    // With a.png, a_2.png and a_3.png taken, the search for a.png has to run on to a_4.png.
    // "notes" covers a name without extension, where the number goes at the very end.
    for (const wchar_t* taken : {L"a.png", L"a_2.png", L"a_3.png", L"pic_2.png", L"notes"})
        Put(Path(taken), "x");
    ASSERT_TRUE(QDir(Q(Folder())).mkdir("b.png"));

    // A free name comes back unchanged, even a relative one. A number already in the name is not
    // counted up: pic_2.png is taken, so its suffix is added to the whole stem and gives
    // pic_2_2.png.
    const struct {
        std::wstring in, out;
    } cases[] = {
        {Path(L"free.png"), Path(L"free.png")},
        {Path(L"a.png"), Path(L"a_4.png")},
        {Path(L"pic_2.png"), Path(L"pic_2_2.png")},
        {Path(L"notes"), Path(L"notes_2")},
        {Path(L"b.png"), Path(L"b_2.png")}, // a folder takes the name too
        {L"relative-and-free.png", L"relative-and-free.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoDuplicatePath(c.in), c.out) << Q(c.in).toStdString();
}

TEST_F(FilesAndPaths, FreeNameOfARelativePathIsAbsolute)
{
    Put(Path(L"a.png"), "x");
    // The current folder belongs to the whole process, so it is saved here and put back right
    // after the one call that needs it. The checks below rely on the returned path being absolute.
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Q(Folder())));
    const std::wstring free = NoDuplicatePath(L"a.png");
    QDir::setCurrent(old);
    EXPECT_FALSE(QFileInfo::exists(Q(free)));
    EXPECT_EQ(QFileInfo(Q(free)).fileName(), "a_2.png");
    // Both sides are made canonical because the temporary folder may itself be reached through a
    // link, while the current folder may be reported with links resolved.
    EXPECT_EQ(QFileInfo(QFileInfo(Q(free)).path()).canonicalFilePath(),
              QFileInfo(Q(Folder())).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(Q(free)).isAbsolute());
}

// File-system queries and changes ---------------------------------------------

TEST_F(FilesAndPaths, QueriesAndChanges)
{
    Put(Path(L"f.bin"), "12345");
    EXPECT_TRUE(IsFileExists(Path(L"f.bin")));
    EXPECT_EQ(GetFileSize(Path(L"f.bin")), 5u);
    EXPECT_FALSE(IsFileExists(Path(L"missing")));
    // A missing file has size 0, the same as an empty one, so a caller who needs the difference
    // has to ask IsFileExists as well.
    EXPECT_EQ(GetFileSize(Path(L"missing")), 0u);
    EXPECT_FALSE(IsFolderExists(Path(L"f.bin")));

    // None of the three levels exists yet, so NCreateDir has to make the parents too.
    NCreateDir(Path(L"x/y/z"));
    EXPECT_TRUE(IsFolderExists(Path(L"x/y/z")));
    NRemoveDir(Path(L"x")); // not empty: stays
    EXPECT_TRUE(IsFolderExists(Path(L"x")));
    // Removes the last level only; x/y is checked to be still there.
    NRemoveDir(Path(L"x/y/z"));
    EXPECT_FALSE(IsFolderExists(Path(L"x/y/z")));
    EXPECT_TRUE(IsFolderExists(Path(L"x/y")));

    NRemoveFile(Path(L"f.bin"));
    EXPECT_FALSE(IsFileExists(Path(L"f.bin")));

    // The trailing slash is part of the result, so a file name can be appended without adding one.
    const std::wstring temp = NTempPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), L'/');
    EXPECT_TRUE(IsFolderExists(temp));
}

TEST_F(FilesAndPaths, OpenByNativePath)
{
    // The name mixes three-byte letters, a space and a character outside the 16-bit range. Get
    // then opens it through Qt, so both sides have to encode the name to the same bytes.
    const std::wstring path = Path(L"\u6f2b\u753b \U0001F3A8.txt");
    FILE* f = NFOpen(path, L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("ok", f);
    std::fclose(f);
    EXPECT_EQ(Get(path), Bytes({'o', 'k'}));
    EXPECT_EQ(NFOpen(Path(L"missing"), L"rb"), nullptr);
    // A NUL would cut the path short and open another file.
    Put(Path(L"short"), "x");
    std::wstring cut = Path(L"short");
    // Appended piece by piece, because a literal such as L"\0tail" would end at its NUL and add
    // nothing. "short" exists, so an open that dropped the rest of the path would succeed here.
    cut += L'\0';
    cut += L"tail";
    EXPECT_EQ(NFOpen(cut, L"rb"), nullptr);
}

TEST_F(FilesAndPaths, SameFilesByContent)
{
    // 4097 is one more than 4096, so the byte changed in bigLast lies alone behind the first 4096.
    // A comparison that left out an incomplete final block of that size would call the two equal.
    Bytes big(4097, 0x5A);
    Bytes bigLast = big;
    bigLast.back() = 0x5B;
    Bytes bigFirst = big;
    bigFirst.front() = 0;
    Put(Path(L"e1"), Bytes{});
    Put(Path(L"e2"), Bytes{});
    Put(Path(L"big"), big);
    Put(Path(L"bigCopy"), big);
    Put(Path(L"bigLast"), bigLast);
    Put(Path(L"bigFirst"), bigFirst);
    // Matches the first 4096 bytes of big exactly, so the length is the one thing that tells them
    // apart.
    Put(Path(L"shorter"), Bytes(4096, 0x5A));

    // Two empty files are the same, but two missing files are not: a file that can't be read
    // matches nothing.
    const struct {
        const wchar_t *a, *b;
        bool same;
    } cases[] = {
        {L"e1", L"e2", true},          {L"big", L"bigCopy", true},  {L"big", L"big", true},
        {L"big", L"bigLast", false},   {L"big", L"bigFirst", false}, {L"big", L"shorter", false},
        {L"big", L"missing", false},   {L"missing", L"missing2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFileSame(Path(c.a), Path(c.b)), c.same) << Q(c.a).toStdString() << " "
                                                              << Q(c.b).toStdString();
}

// Names of one file are the same file however they reach it; a copy with the same
// bytes is another file.
TEST_F(FilesAndPaths, SameFileThroughLinksNotThroughContent)
{
    Put(Path(L"doc"), "picture");
    Put(Path(L"copy"), "picture");
    const std::string doc = QFile::encodeName(Q(Path(L"doc"))).toStdString();
    ASSERT_EQ(::link(doc.c_str(), QFile::encodeName(Q(Path(L"hard"))).constData()), 0);
    // A relative link target is resolved from the folder that holds the link, so "doc" works
    // whatever the current folder is.
    ASSERT_EQ(::symlink("doc", QFile::encodeName(Q(Path(L"soft"))).constData()), 0);
    // The folder has to exist before "sub/../doc" can be used, since the system walks through sub
    // to get back out of it.
    ASSERT_TRUE(QDir().mkdir(Q(Path(L"sub"))));
    const std::wstring dotted = Folder() + L"sub/../doc";

    // hard and soft meet through different kinds of link, and dotted reaches doc by another
    // spelling. Missing or empty paths name no file and so are the same as nothing, not even as
    // each other.
    const struct {
        std::wstring a, b;
        bool same;
    } cases[] = {
        {Path(L"doc"), Path(L"doc"), true},       {Path(L"doc"), Path(L"hard"), true},
        {Path(L"hard"), Path(L"soft"), true},     {Path(L"doc"), dotted, true},
        {Path(L"doc"), Path(L"copy"), false},     {Path(L"doc"), Path(L"missing"), false},
        {Path(L"missing"), Path(L"gone"), false}, {Path(L"doc"), L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NSameFile(c.a, c.b), c.same) << Q(c.a).toStdString() << " " << Q(c.b).toStdString();
        // The answer must not depend on the order of the arguments.
        EXPECT_EQ(NSameFile(c.b, c.a), c.same) << Q(c.b).toStdString() << " " << Q(c.a).toStdString();
    }
}

TEST_F(FilesAndPaths, SizesDifferingBy4GiBAreNotTheSame)
{
    Put(Path(L"small"), "0123456789");
    Put(Path(L"huge"), "0123456789");
    QFile huge(Q(Path(L"huge")));
    // 2^32 + 10 leaves 10 in the low 32 bits, which is the size of "small", and the first ten
    // bytes match too. Sizes held in 32 bits would therefore compare equal. The added range is a
    // hole that needs next to no disk space where sparse files are supported.
    if (!huge.resize((qint64(1) << 32) + 10))
        GTEST_SKIP() << "no sparse files here";
    EXPECT_FALSE(IsFileSame(Path(L"small"), Path(L"huge")));
    huge.remove();
}

using CopyFunction = bool (*)(const std::wstring&, const std::wstring&);

// FilesAndPaths already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class FileCopy : public FilesAndPaths, public ::testing::WithParamInterface<CopyFunction> {};

TEST_P(FileCopy, CopiesReplacesAndFailsWithoutHarm)
{
    const CopyFunction copy = GetParam();
    // The step 31 is odd, so the bytes go through all 256 values before they repeat: 7, 38, 69 and
    // so on, with i = 9 giving 286 and storing 30. Lost or shifted blocks are then likely to show.
    Bytes data(10000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 31 + 7);
    Put(Path(L"src"), data);
    Put(Path(L"empty"), Bytes{});
    Put(Path(L"old"), "old contents");

    // Mode 0640. Qt reports Owner and User bits separately when reading permissions back, so both
    // sets are needed for the equality below. A plain create under the common umask 022 would give
    // 0644, so a copy that dropped the mode would be noticed.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                   QFile::WriteUser | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(Q(Path(L"src")), mode));
    EXPECT_TRUE(copy(Path(L"src"), Path(L"new")));
    EXPECT_EQ(Get(Path(L"new")), data);
    EXPECT_EQ(QFile::permissions(Q(Path(L"new"))), mode);
    // The target exists here with 12 bytes of other content and has to be replaced completely.
    EXPECT_TRUE(copy(Path(L"src"), Path(L"old")));
    EXPECT_EQ(Get(Path(L"old")), data);
    EXPECT_TRUE(copy(Path(L"empty"), Path(L"emptyCopy")));
    EXPECT_TRUE(IsFileExists(Path(L"emptyCopy")));
    EXPECT_EQ(Get(Path(L"emptyCopy")), Bytes{});

    Put(Path(L"keep"), "keep me");
    // The missing source has to be noticed before the target is emptied; "keep" is read back below
    // to prove it.
    EXPECT_FALSE(copy(Path(L"missing"), Path(L"keep")));
    EXPECT_FALSE(copy(Path(L"missing"), Path(L"none")));
    EXPECT_FALSE(copy(Path(L"src"), Path(L"no/such/folder/x")));
    NCreateDir(Path(L"dir"));
    EXPECT_FALSE(copy(Path(L"dir"), Path(L"keep")));
    EXPECT_EQ(Get(Path(L"keep")), Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_FALSE(IsFileExists(Path(L"none")));

    // No temporary file is left behind.
    QStringList expected = {"dir", "empty", "emptyCopy", "keep", "new", "old", "src"};
    // Sorted so that the comparison doesn't depend on the order in which the folder is listed. The
    // list also shows that the failed copies created no target.
    QStringList entries = Entries();
    entries.sort();
    EXPECT_EQ(entries, expected);
}

// Both functions have to meet the same contract, so the test above runs once with each pointer.
INSTANTIATE_TEST_SUITE_P(QtAndStdio, FileCopy, ::testing::Values(&NCopyFile, &NCopyFile_Own));

// CFileSeek -------------------------------------------------------------------

TEST_F(FilesAndPaths, NeverOpenedHandleReportsBothFailures)
{
    // A handle starts with both flags set, so checking a flag without a successful open reports
    // failure. All calls below have to be harmless on it, and the counter stays at 0.
    CFileSeek f;
    EXPECT_TRUE(f.ReadFailed());
    EXPECT_TRUE(f.WriteFailed());
    EXPECT_EQ(f.File(), nullptr);
    unsigned char b[4] = {};
    EXPECT_FALSE(f.Read(b, 4));
    EXPECT_FALSE(f.Write(b, 4));
    EXPECT_FALSE(f.WriteDWORD(1));
    EXPECT_FALSE(f.Seek(1));
    EXPECT_FALSE(f.SeekSet());
    f.AlignSeek(4);
    f.AlignWrite(4);
    EXPECT_EQ(f.Pos(), 0u);
}

TEST_F(FilesAndPaths, WritesLittleEndianAndPads)
{
    CFileSeek f;
    ASSERT_TRUE(f.OpenWrite(Path(L"out.bin")));
    EXPECT_FALSE(f.WriteFailed());
    // Opening for writing clears the write flag only; the read flag keeps its initial state.
    EXPECT_TRUE(f.ReadFailed());
    EXPECT_TRUE(f.WriteDWORD(0x11223344u));
    // Writes the low two bytes, lowest first: DD, then CC.
    EXPECT_TRUE(f.WriteNum(int(0xAABBCCDDu), 2));
    // Byte counts of 0 and 5 are refused without moving the counter, which therefore stands at 4 +
    // 2 = 6.
    EXPECT_FALSE(f.WriteNum(0x7F, 0));
    EXPECT_FALSE(f.WriteNum(0x7F, 5));
    EXPECT_EQ(f.Pos(), 6u);
    // The argument is a data length, and the padding takes it up to a multiple of four: 6 needs
    // two bytes, 8 none, 3 one. A negative length is refused. The flag chooses between 0xFF and
    // 0x00 as filler.
    EXPECT_TRUE(f.WriteAlignDWORD(6, true)); // two 0xFF
    EXPECT_TRUE(f.WriteAlignDWORD(8, true)); // nothing
    EXPECT_FALSE(f.WriteAlignDWORD(-3, false));
    EXPECT_TRUE(f.WriteNum(0x01020304, 3));
    EXPECT_TRUE(f.WriteAlignDWORD(3, false)); // one 0x00
    const unsigned char one = 0x99;
    EXPECT_TRUE(f.WriteBufferByte(&one, 1));
    // Works from the counter: 13 bytes have been written, so three more reach 16.
    f.AlignWrite(8); // three zeros
    EXPECT_EQ(f.Pos(), 16u);
    EXPECT_FALSE(f.Write(&one, 0));
    EXPECT_FALSE(f.Write(&one, -1));
    f.Close();
    EXPECT_EQ(f.Pos(), 0u);
    // The refused calls above returned false but are not write errors, so the flag is still clear
    // after Close, while the counter has gone back to 0.
    EXPECT_FALSE(f.WriteFailed());
    EXPECT_EQ(Get(Path(L"out.bin")),
              Bytes({0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x00, 0x99,
                     0x00, 0x00, 0x00}));
}

TEST_F(FilesAndPaths, AppendCountsFromZeroBehindOldContent)
{
    Put(Path(L"log"), "abc");
    CFileSeek f;
    ASSERT_TRUE(f.OpenWriteAdd(Path(L"log")));
    // The counter holds what this handle wrote and not the offset in the file, which is already 3
    // here.
    EXPECT_EQ(f.Pos(), 0u);
    EXPECT_TRUE(f.Write("de", 2));
    EXPECT_EQ(f.Pos(), 2u);
    f.Close();
    EXPECT_FALSE(f.WriteFailed());
    EXPECT_EQ(Get(Path(L"log")), Bytes({'a', 'b', 'c', 'd', 'e'}));

    // The same handle is opened again after Close, this time on a name that doesn't exist yet,
    // which append mode creates.
    ASSERT_TRUE(f.OpenWriteAdd(Path(L"fresh")));
    EXPECT_TRUE(f.Write("x", 1));
    f.Close();
    EXPECT_EQ(Get(Path(L"fresh")), Bytes({'x'}));
}

TEST_F(FilesAndPaths, TruncatedReadSetsStickyFlag)
{
    Put(Path(L"six"), Bytes{1, 2, 3, 4, 5, 6});
    CFileSeek f;
    ASSERT_TRUE(f.OpenRead(Path(L"six")));
    EXPECT_FALSE(f.ReadFailed());
    EXPECT_TRUE(f.WriteFailed());
    unsigned char b[4] = {};
    EXPECT_TRUE(f.Read(b, 4));
    EXPECT_EQ(Bytes(b, b + 4), Bytes({1, 2, 3, 4}));
    EXPECT_FALSE(f.Read(b, 4)); // only two left
    EXPECT_TRUE(f.ReadFailed());
    // Eight lies past the end of the six-byte file, so after a short read the counter is no real
    // offset until SeekSet brings both back to the start.
    EXPECT_EQ(f.Pos(), 8u);     // the counter moves by the asked size
    EXPECT_FALSE(f.Write(b, 1)); // not open for writing
    EXPECT_TRUE(f.SeekSet());
    EXPECT_EQ(f.Pos(), 0u);
    EXPECT_TRUE(f.Read(b, 4));
    EXPECT_TRUE(f.ReadFailed()); // a later good read does not clear it
    f.Close();
    EXPECT_TRUE(f.ReadFailed());

    ASSERT_TRUE(f.OpenRead(Path(L"six")));
    EXPECT_FALSE(f.ReadFailed()); // only a new open does
}

TEST_F(FilesAndPaths, FailedOpenMarksItsFlag)
{
    Put(Path(L"in"), "data");
    CFileSeek f;
    // A successful open and close first clears the flag, so the failure reported further down can
    // come only from the second open.
    ASSERT_TRUE(f.OpenWrite(Path(L"good")));
    f.Close();
    ASSERT_FALSE(f.WriteFailed());
    EXPECT_FALSE(f.OpenWrite(Path(L"no/such/folder/out")));
    EXPECT_FALSE(f.Write("x", 1));
    f.Close();
    EXPECT_TRUE(f.WriteFailed());

    ASSERT_TRUE(f.OpenRead(Path(L"in")));
    f.Close();
    ASSERT_FALSE(f.ReadFailed());
    EXPECT_FALSE(f.OpenRead(Path(L"missing")));
    EXPECT_TRUE(f.ReadFailed());
    EXPECT_EQ(f.File(), nullptr);
}

TEST_F(FilesAndPaths, WriteToFullDeviceIsReported)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // Opening /dev/full succeeds, but writes to it fail with "no space left", so errors appear
    // without filling a disk.
    CFileSeek small;
    ASSERT_TRUE(small.OpenWrite(L"/dev/full"));
    // The result is ignored because three bytes fit the buffer. The failure comes out when Close
    // flushes it, so WriteFailed has to be asked after Close.
    small.Write("abc", 3); // sits in the stdio buffer until the close
    small.Close();
    EXPECT_TRUE(small.WriteFailed());

    CFileSeek large;
    ASSERT_TRUE(large.OpenWrite(L"/dev/full"));
    // One mebibyte is meant to exceed the stdio buffer, so the device is reached during Write
    // itself and the call can report the failure.
    std::vector<char> block(1 << 20, 'x');
    EXPECT_FALSE(large.Write(block.data(), int(block.size())));
    EXPECT_TRUE(large.WriteFailed());
}

TEST_F(FilesAndPaths, SeekKeepsTheCounterTrue)
{
    // Each byte equals its offset, so a single read shows where the file really stands and can be
    // held against the counter.
    Put(Path(L"ten"), Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    CFileSeek f;
    ASSERT_TRUE(f.OpenRead(Path(L"ten")));
    EXPECT_TRUE(f.Seek(3));
    EXPECT_EQ(f.Pos(), 3u);
    // From 3 this would lead to -97. The refused seek leaves the counter where it was.
    EXPECT_FALSE(f.Seek(-100)); // before the start
    EXPECT_EQ(f.Pos(), 3u);
    f.AlignSeek(4);
    EXPECT_EQ(f.Pos(), 4u);
    f.AlignSeek(4);
    EXPECT_EQ(f.Pos(), 4u);
    // Alignments of zero or less do nothing, so the next read still returns byte 4.
    f.AlignSeek(0);
    f.AlignSeek(-2);
    unsigned char b = 0;
    EXPECT_TRUE(f.Read(&b, 1));
    EXPECT_EQ(b, 4);
    // Relative to the position behind the last read: 5 - 3 = 2, and reading that byte moves the
    // counter to 3.
    EXPECT_TRUE(f.Seek(-3));
    EXPECT_TRUE(f.Read(&b, 1));
    EXPECT_EQ(b, 2);
    EXPECT_EQ(f.Pos(), 3u);
}

TEST_F(FilesAndPaths, CopyBetweenHandlesThroughSmallBuffer)
{
    Bytes data(10);
    for (int i = 0; i < 10; ++i)
        data[size_t(i)] = static_cast<unsigned char>(0xA0 + i);
    Put(Path(L"src"), data);
    unsigned char buffer[3];

    // With a three-byte buffer, 10 takes three full rounds and one byte, 9 comes out even, 3 fills
    // it once and 1 leaves it partly unused.
    for (int size : {10, 9, 3, 1}) {
        CFileSeek in, out;
        ASSERT_TRUE(in.OpenRead(Path(L"src")));
        ASSERT_TRUE(out.OpenWrite(Path(L"dst")));
        CFileSeek::ReadAndWrite(out, in, buffer, 3, size);
        EXPECT_EQ(in.Pos(), uint64_t(size));
        EXPECT_EQ(out.Pos(), uint64_t(size));
        out.Close();
        EXPECT_FALSE(in.ReadFailed());
        EXPECT_FALSE(out.WriteFailed());
        EXPECT_EQ(Get(Path(L"dst")), Bytes(data.begin(), data.begin() + size)) << size;
    }

    CFileSeek in, out;
    ASSERT_TRUE(in.OpenRead(Path(L"src")));
    ASSERT_TRUE(out.OpenWrite(Path(L"dst")));
    CFileSeek::ReadAndWrite(out, in, buffer, 0, 10); // no progress possible: nothing happens
    EXPECT_EQ(in.Pos(), 0u);
    // Ten bytes are there and 14 are asked for. The short read marks the source handle, while the
    // target stays unmarked, so the caller has to check both.
    CFileSeek::ReadAndWrite(out, in, buffer, 3, 14); // source too short
    EXPECT_TRUE(in.ReadFailed());
    EXPECT_FALSE(out.WriteFailed());
}

// CFileRead -------------------------------------------------------------------

TEST_F(FilesAndPaths, WholeFileReadAndItsRefusals)
{
    Put(Path(L"data"), "0123456789");
    Put(Path(L"other"), "abc");
    Put(Path(L"empty"), Bytes{});
    NCreateDir(Path(L"dir"));

    CFileRead r;
    ASSERT_TRUE(r.Open(Path(L"data")));
    ASSERT_EQ(r.Length(), 10u);
    EXPECT_EQ(Bytes(r.Buffer(), r.Buffer() + 10), Get(Path(L"data")));

    // Each refusal leaves the earlier contents in place.
    EXPECT_FALSE(r.Open(Path(L"missing")));
    EXPECT_FALSE(r.Open(Path(L"empty")));
    EXPECT_FALSE(r.Open(Path(L"dir")));
    // The second argument is the largest size accepted: 2 refuses the three-byte file, and 3 lets
    // it through below.
    EXPECT_FALSE(r.Open(Path(L"other"), 2)); // larger than allowed
    ASSERT_EQ(r.Length(), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.Buffer()), 10), "0123456789");

    ASSERT_TRUE(r.Open(Path(L"other"), 3));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.Buffer()), size_t(r.Length())), "abc");
}

TEST_F(FilesAndPaths, WholeFileReadShorterThanStatedFails)
{
    // Kernel attribute files state 4096 bytes and deliver a few.
    const std::wstring path = L"/sys/devices/system/cpu/online";
    QFile probe(Q(path));
    // The test means something only if the stated size exceeds what can be read, so this is
    // measured first and the test skipped otherwise.
    if (!probe.open(QIODevice::ReadOnly) || probe.size() <= probe.readAll().size())
        GTEST_SKIP() << "no file shorter than its stated size here";
    CFileRead r;
    // Gives the reader known contents, so the refused Open can be seen to leave them alone.
    ASSERT_TRUE(r.OpenMem("keep", 4));
    EXPECT_FALSE(r.Open(path));
    ASSERT_EQ(r.Length(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.Buffer()), 4), "keep");
}

TEST(WholeFileRead, CopyOfMemory)
{
    char block[5] = {'h', 'e', 'l', 'l', 'o'};
    CFileRead r;
    ASSERT_TRUE(r.OpenMem(block, 5));
    // Changing the source afterwards shows that OpenMem took its own copy.
    block[0] = 'j';
    ASSERT_EQ(r.Length(), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.Buffer()), 5), "hello");
    EXPECT_FALSE(r.OpenMem(nullptr, 5));
    EXPECT_EQ(r.Length(), 5u);
    // Zero bytes are accepted here, although Open refuses an empty file. The buffer pointer is
    // still not null, so Length tells whether there is data.
    ASSERT_TRUE(r.OpenMem(block, 0));
    EXPECT_EQ(r.Length(), 0u);
    EXPECT_NE(r.Buffer(), nullptr);
}

// Links ------------------------------------------------------------------------

TEST_F(FilesAndPaths, LinksResolveThroughTheWholeChainUpToTheKernelsLimit)
{
    // Takes its arguments in the order of symlink: the stored target, then the name of the link.
    // The target is stored as written and need not exist. A failed assertion leaves the lambda and
    // not the test.
    const auto link = [&](const std::string& target, const std::wstring& name) {
        ASSERT_EQ(::symlink(target.c_str(), Q(Path(name)).toLocal8Bit().constData()), 0);
    };
    Put(Path(L"real"), "x");
    NCreateDir(Path(L"sub"));
    link("real", L"one");
    link("one", L"two");
    // Relative to sub, where the link lives, so ".." leads back to the fixture folder.
    link("../two", L"sub/up");
    link("missing", L"dangling");
    link("dangling", L"to-dangling");
    link("sub/absent", L"to-sub");
    link("loop-b", L"loop-a");
    link("loop-a", L"loop-b");
    // Forty links lead to real; the forty-first is one too many.
    link("real", L"c1");
    // c1 points at real and c(i) at c(i-1), so following c40 passes 40 links and c41 passes 41.
    for (int i = 2; i <= 41; ++i) link("c" + std::to_string(i - 1), L"c" + std::to_wstring(i));

    const std::wstring real = Q(Path(L"real")).toStdWString();
    const std::wstring canonical = QFileInfo(Q(real)).canonicalFilePath().toStdWString();
    // canonicalFilePath is empty for a file that doesn't exist, so the expected path of a dangling
    // target is put together from the canonical folder and the name.
    const std::wstring folder = QFileInfo(Q(Folder())).canonicalFilePath().toStdWString();
    // "real" is no link and comes back as it was given; the links give the canonical path. A
    // dangling chain resolves to the place where the missing file would be.
    const struct {
        const wchar_t* name;
        std::wstring expected;
    } rows[] = {
        {L"real", Path(L"real")},
        {L"one", canonical},
        {L"two", canonical},
        {L"sub/up", canonical},
        {L"dangling", folder + L"/missing"},
        {L"to-dangling", folder + L"/missing"},
        {L"to-sub", folder + L"/sub/absent"},
        {L"c40", canonical},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NResolveLinks(Path(row.name)), row.expected) << Q(row.name).toStdString();
    // No end: what comes back is still a link, which a write refuses.
    for (const wchar_t* name : {L"loop-a", L"c41"}) {
        SCOPED_TRACE(Q(name).toStdString());
        EXPECT_TRUE(QFileInfo(Q(NResolveLinks(Path(name)))).isSymLink());
        // The refused save must not replace the link with a file either, nor reach real, which c41
        // would lead to in the end; both are checked after it.
        EXPECT_FALSE(NSaveFile(Path(name), "y", 1));
        EXPECT_TRUE(QFileInfo(Q(Path(name))).isSymLink());
    }
    EXPECT_EQ(Get(Path(L"real")), Bytes{'x'});
}

TEST_F(FilesAndPaths, WholeFileReadRefusesWhatIsNoRegularFileWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(Q(Path(L"pipe")).toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(::symlink("pipe", Q(Path(L"to-pipe")).toLocal8Bit().constData()), 0);
    NCreateDir(Path(L"dir"));
    CFileRead r;
    ASSERT_TRUE(r.OpenMem("keep", 4));
    // Opened for reading the usual way, the FIFO would wait for a writer for ever.
    for (const std::wstring& path :
         {Path(L"pipe"), Path(L"to-pipe"), Path(L"dir"), std::wstring(L"/dev/zero")}) {
        SCOPED_TRACE(Q(path).toStdString());
        EXPECT_FALSE(r.Open(path, 16));
        EXPECT_EQ(NFOpenRegularRead(path), nullptr);
    }
    ASSERT_EQ(r.Length(), 4u);
    Put(Path(L"data"), "abc");
    ASSERT_EQ(::symlink("data", Q(Path(L"to-data")).toLocal8Bit().constData()), 0);
    // A link to a regular file is accepted, so the refusals above concern what the link leads to
    // and not the link itself.
    ASSERT_TRUE(r.Open(Path(L"to-data")));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.Buffer()), size_t(r.Length())), "abc");
}
