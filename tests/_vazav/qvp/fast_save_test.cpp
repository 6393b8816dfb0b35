// The fast save: an edited document saved again reuses the packed pixels of its
// unchanged layers, reopens exactly as a full save of it does, and never harms the
// document file: a damaged or missing previous file gives a full write, and any
// failure leaves the document as it was.
#include "qvp_document_compare.h"
#include "qvp_test_util.h"

#include "_vazav/qvp/file_qvp_fast.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zelk::test {
namespace {

// The stored record of a chunk of a package: its 132-byte header and payload.
Bytes ChunkRecord(const std::wstring& package, const std::string& name)
{
    std::vector<char> xml;
    int binStart = 0, binEnd = 0;
    CPackerDecode decoder;
    if (!CVazavFileQVP::OpenPrepareMem(package, xml, binStart, binEnd) || !decoder.Open(package)) return {};
    decoder.SetOffset(binStart);
    TPackerHeader header;
    if (!decoder.GetHeader(name.c_str(), &header)) return {};
    // The payload through a copy of the record, which changes only its name.
    NTempFolder tmp;
    const std::wstring out = tmp.Path(L"record");
    CFileSeek file;
    if (!file.OpenWrite(out) || !decoder.Get(name.c_str(), "x", &file)) return {};
    file.Close();
    Bytes record = ReadBytes(out);
    return record.size() > size_t(kPackerHeaderSize) ? Bytes(record.begin() + kPackerHeaderSize, record.end())
                                                     : Bytes();
}

std::vector<bool> EditedFlags(CVazavEngine& e)
{
    std::vector<bool> flags;
    for (int i = 0; i < e.LayerNum(); ++i) flags.push_back(e.LayerAt(i)->IsEditedOrNew());
    return flags;
}

int RasterCount(CVazavEngine& e)
{
    int n = 0;
    for (int i = 0; i < e.LayerNum(); ++i) n += e.LayerAt(i)->TypeBitmap() || e.LayerAt(i)->IsText();
    return n;
}

// A document saved in full to its file, as after opening or a first save.
struct NSavedDocument {
    NTempFolder tmp;
    NEngine e;
    std::wstring folder;
    std::wstring path;
    Bytes bytes;
    NSavedDocument()
    {
        folder = tmp.Path(L"docs");
        QDir().mkpath(QString::fromStdWString(folder));
        path = folder + L"/doc.qvp";
        BuildRichDocument(*e);
        for (int i = 0; i < e->LayerNum(); ++i) e->LayerAt(i)->Edit();
        CQVOSaveInfo info;
        if (CVazavFileQVP::Save(&*e, path, &info)) bytes = ReadBytes(path);
    }
    int FileCount() const
    {
        return QDir(QString::fromStdWString(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System).size();
    }
    // Fast-saves into the document's folder; the number of layers copied, -1 on failure.
    int FastSave(std::wstring& package)
    {
        CVazavFileQVPFast::SaveInfo info;
        if (!CVazavFileQVPFast::Save(&*e, &info, path, folder, package)) return -1;
        return int(info.copyTimes.size());
    }
    // The package reopens as a full save of the document does.
    void ExpectLikeFullSave(const std::wstring& package)
    {
        const std::wstring fullPath = tmp.Path(L"full.qvp");
        CQVOSaveInfo info;
        NEngine fast, full;
        ASSERT_TRUE(OpenPackage(*fast, package));
        ASSERT_TRUE(CVazavFileQVP::Save(&*e, fullPath, &info));
        ASSERT_TRUE(OpenPackage(*full, fullPath));
        ExpectSameDocument(*fast, *full);
    }
};

TEST(FastSave, EditedDocumentReopensAsAFullSaveDoes)
{
    NSavedDocument doc;
    ASSERT_FALSE(doc.bytes.empty());
    // One stroke on the 32-bit layer, a new layer on top.
    CVazavLayer* colour = doc.e->LayerAt(1);
    Stripe(colour->Img32(), MakeBpp32(0xFF0000FFu), 20, 100);
    colour->Edit();
    CVazavLayer* added = doc.e->AddLayer32(nullptr, false, false);
    Stripe(added->Img32(), MakeBpp32(0xFF00FF00u), 0, 180);
    added->OnUpdate(true);
    const std::vector<bool> flags = EditedFlags(*doc.e);

    CVazavFileQVPFast::SaveInfo info;
    std::wstring package;
    ASSERT_TRUE(CVazavFileQVPFast::Save(&*doc.e, &info, doc.path, doc.folder, package));
    EXPECT_EQ(GetFileFolder(package), GetFileFolder(doc.path));
    EXPECT_EQ(GetFileName(package).substr(0, 4), L"tmp_");
    EXPECT_EQ(info.times.size(), 4u);
    // Every unchanged layer with pixels was copied: all raster layers but the two.
    EXPECT_EQ(int(info.copyTimes.size()), RasterCount(*doc.e) - 2);
    // Nothing is counted as saved, and the document file is untouched, until Commit.
    EXPECT_EQ(EditedFlags(*doc.e), flags);
    EXPECT_EQ(ReadBytes(doc.path), doc.bytes);
    EXPECT_EQ(doc.FileCount(), 2) << "only the document and the new package";

    // Unchanged chunks are the previous file's records; edited ones are new.
    EXPECT_EQ(ChunkRecord(package, "layer0img"), ChunkRecord(doc.path, "layer0img"));
    EXPECT_EQ(ChunkRecord(package, "layer1mask"), ChunkRecord(doc.path, "layer1mask"));
    EXPECT_NE(ChunkRecord(package, "layer1img"), ChunkRecord(doc.path, "layer1img"));

    ASSERT_TRUE(CVazavFileQVPFast::Commit(&*doc.e, package, doc.path));
    EXPECT_FALSE(IsFileExists(package));
    EXPECT_EQ(doc.FileCount(), 1);
    for (bool f : EditedFlags(*doc.e)) EXPECT_FALSE(f);
    doc.ExpectLikeFullSave(doc.path);
}

TEST(FastSave, MovedLayersTakeTheirChunksUnderTheirNewPositions)
{
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"doc.qvp");
    NEngine e;
    e->Initialize(200, 150);
    for (int i = 0; i < 6; ++i) {
        CVazavLayer* l = e->AddLayer32(nullptr, false, false);
        l->SetName(L"layer " + std::to_wstring(i));
        // A stripe at a different place in each layer tells them apart.
        Stripe(l->Img32(), MakeBpp32(0xFF000000u | uint32_t(40 * i)), 10 * i, 20 * i);
        l->Edit();
    }
    CQVOSaveInfo full;
    ASSERT_TRUE(CVazavFileQVP::Save(&*e, path, &full));
    const Bytes fifth = ChunkRecord(path, "layer5img");
    ASSERT_FALSE(fifth.empty());
    ASSERT_TRUE(e->Layers().insert(2, 5));

    CVazavFileQVPFast::SaveInfo info;
    std::wstring package;
    ASSERT_TRUE(CVazavFileQVPFast::Save(&*e, &info, path, tmp.Path(L""), package));
    EXPECT_EQ(info.copyTimes.size(), 6u);
    EXPECT_EQ(ChunkRecord(package, "layer2img"), fifth);
    NEngine reopened;
    ASSERT_TRUE(OpenPackage(*reopened, package));
    EXPECT_EQ(reopened->LayerAt(2)->Name(), L"layer 5");
    ExpectSameImage(reopened->LayerAt(2)->Img32(), e->LayerAt(2)->Img32());
}

// Layers whose previous chunks cannot stand for them are written, not copied.
TEST(FastSave, LayersThePreviousFileDoesNotMatchAreWrittenAfresh)
{
    NSavedDocument doc;
    ASSERT_FALSE(doc.bytes.empty());
    // Resized without an edit mark, and a mask added the same way.
    CVazavLayer* deep = doc.e->LayerAt(0);
    deep->Resize(150, 100);
    CVazavLayer* ink = nullptr;
    for (int i = 0; i < doc.e->LayerNum(); ++i)
        if (doc.e->LayerAt(i)->Is8Bpp()) ink = doc.e->LayerAt(i);
    ASSERT_NE(ink, nullptr);
    ASSERT_NE(ink->CreateMask(CVazavLayerProp::OpLayer), nullptr);
    Stripe(ink->Mask()->Img(), TBpp16{30000}, 60, 120);

    std::wstring package;
    EXPECT_EQ(doc.FastSave(package), RasterCount(*doc.e) - 2);
    doc.ExpectLikeFullSave(package);
}

// The previous file as damaged or hostile bytes: the save writes every layer and
// the document file is left byte for byte.
struct NDamage {
    const char* name;
    void (*apply)(Bytes&);
};

size_t XmlSize(const Bytes& b) { return size_t(b[12]) | size_t(b[13]) << 8 | size_t(b[14]) << 16 | size_t(b[15]) << 24; }

const NDamage kDamages[] = {
    {"truncated header", [](Bytes& b) { b.resize(11); }},
    {"truncated inside the XML", [](Bytes& b) { b.resize(20 + XmlSize(b) / 2); }},
    {"truncated inside the chunks", [](Bytes& b) { b.resize(b.size() - 1000); }},
    {"one byte appended", [](Bytes& b) { b.push_back(0); }},
    {"XML size past the end", [](Bytes& b) { PutLE32(b, 12, 0xFFFFFF00u); }},
    {"binary size past the end", [](Bytes& b) { PutLE32(b, 16, 0x7FFFFFF0u); }},
    {"wrong magic", [](Bytes& b) { b[0] = 'x'; }},
    {"reserved word set", [](Bytes& b) { b[8] = 1; }},
    {"XML not parsing", [](Bytes& b) { std::memcpy(b.data() + 20, "<a>  ", 5); }},
    // The first chunk's stored size beyond the file: no chunk can be found.
    {"chunk size past the end", [](Bytes& b) { PutLE32(b, 20 + XmlSize(b) + 12, 0x7FFFFFFFu); }},
    {"chunk magic broken", [](Bytes& b) { b[20 + XmlSize(b)] = 'X'; }},
    {"empty file", [](Bytes& b) { b.clear(); }},
};

TEST(FastSave, DamagedPreviousFileGivesAFullWrite)
{
    for (const NDamage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        NSavedDocument doc;
        ASSERT_FALSE(doc.bytes.empty());
        Bytes broken = doc.bytes;
        damage.apply(broken);
        ASSERT_TRUE(WriteBytes(doc.path, broken));
        std::wstring package;
        EXPECT_EQ(doc.FastSave(package), 0);
        EXPECT_EQ(ReadBytes(doc.path), broken);
        doc.ExpectLikeFullSave(package);
    }
}

TEST(FastSave, MissingPreviousFileGivesAFullWrite)
{
    NSavedDocument doc;
    ASSERT_TRUE(QFile::remove(QString::fromStdWString(doc.path)));
    std::wstring package;
    EXPECT_EQ(doc.FastSave(package), 0);
    ASSERT_TRUE(CVazavFileQVPFast::Commit(&*doc.e, package, doc.path));
    doc.ExpectLikeFullSave(doc.path);
}

// A document removed while it was open comes back as any new file of the user does,
// not as the private temporary it was written to.
TEST(FastSave, RemovedDocumentComesBackWithTheModeOfANewFile)
{
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
        NSavedDocument doc;
        ASSERT_TRUE(QFile::remove(QString::fromStdWString(doc.path)));
        std::wstring package;
        ASSERT_EQ(doc.FastSave(package), 0);
        const mode_t before = ::umask(mask);
        const bool committed = CVazavFileQVPFast::Commit(&*doc.e, package, doc.path);
        ::umask(before);
        ASSERT_TRUE(committed);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(QString::fromStdWString(doc.path)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "umask " << std::oct << mask;
    }
}

// A previous element that names another layer's chunk, or a record of another
// layout, is not taken for this layer.
TEST(FastSave, ChunksNamedOddlyByThePreviousFileAreNotCopied)
{
    NSavedDocument doc;
    ASSERT_FALSE(doc.bytes.empty());
    std::string text(doc.bytes.begin() + 20, doc.bytes.begin() + 20 + long(XmlSize(doc.bytes)));
    const size_t at = text.find("bin=\"layer1img\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 15, "bin=\"layer0img\"");
    Bytes edited(doc.bytes.begin(), doc.bytes.begin() + 20);
    edited.insert(edited.end(), text.begin(), text.end());
    edited.insert(edited.end(), doc.bytes.begin() + 20 + long(XmlSize(doc.bytes)), doc.bytes.end());
    ASSERT_TRUE(WriteBytes(doc.path, edited));
    std::wstring package;
    EXPECT_EQ(doc.FastSave(package), RasterCount(*doc.e) - 1);
    doc.ExpectLikeFullSave(package);
}

TEST(FastSave, SharedOrEmptyPathsFailAtOnce)
{
    NSavedDocument doc;
    const std::wstring xml = doc.tmp.Path(L"a.qvo"), bin = doc.tmp.Path(L"a.qvobin");
    const std::wstring package = doc.tmp.Path(L"new.qvp");
    const std::wstring sameDoc = doc.folder + L"/../docs/doc.qvp";
    const struct {
        const wchar_t* name;
        std::wstring previous, xml, bin, package;
    } cases[] = {
        {L"previous is the package", doc.path, xml, bin, doc.path},
        {L"previous is the package under another text", doc.path, xml, bin, sameDoc},
        {L"empty package", doc.path, xml, bin, L""},
        {L"empty previous", L"", xml, bin, package},
        {L"XML part is the binary part", doc.path, xml, xml, package},
        {L"binary part is the previous file", doc.path, xml, doc.path, package},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.name).toStdString());
        CVazavFileQVPFast::SaveInfo info;
        EXPECT_FALSE(CVazavFileQVPFast::Save(&*doc.e, &info, c.previous, c.xml, c.bin, c.package));
        EXPECT_TRUE(info.times.empty());
        EXPECT_EQ(ReadBytes(doc.path), doc.bytes);
        EXPECT_FALSE(IsFileExists(package));
    }
    EXPECT_FALSE(CVazavFileQVPFast::Commit(&*doc.e, doc.path, sameDoc));
    EXPECT_EQ(ReadBytes(doc.path), doc.bytes);
}

void OpenToEveryone(const NSavedDocument& doc)
{
    chmod(QString::fromStdWString(doc.tmp.dir.path().toStdWString()).toLocal8Bit().constData(), 0755);
    chmod(QString::fromStdWString(doc.path).toLocal8Bit().constData(), 0666);
}

TEST(FastSave, ReadOnlyFolderFailsAndLeavesTheDocument)
{
    NSavedDocument doc;
    ASSERT_FALSE(doc.bytes.empty());
    doc.e->LayerAt(0)->Edit();
    OpenToEveryone(doc);
    ASSERT_EQ(chmod(QString::fromStdWString(doc.folder).toLocal8Bit().constData(), 0555), 0);
    const int status = InChild([&] {
        if (!DropSuperuser()) return 40;
        CVazavFileQVPFast::SaveInfo info;
        std::wstring package;
        if (CVazavFileQVPFast::Save(&*doc.e, &info, doc.path, doc.folder, package)) return 10;
        if (!package.empty()) return 11;
        return doc.e->LayerAt(0)->IsEdited() ? 0 : 12;
    });
    chmod(QString::fromStdWString(doc.folder).toLocal8Bit().constData(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(doc.path), doc.bytes);
    EXPECT_EQ(doc.FileCount(), 1);
}

// A document made read-only is refused as a full save refuses it: a folder the user
// may write into never lets a save replace a write-protected file.
TEST(FastSave, AWriteProtectedDocumentIsNotReplaced)
{
    NSavedDocument doc;
    ASSERT_FALSE(doc.bytes.empty());
    doc.e->LayerAt(0)->Edit();
    OpenToEveryone(doc);
    const QByteArray folder = QString::fromStdWString(doc.folder).toLocal8Bit();
    const QByteArray path = QString::fromStdWString(doc.path).toLocal8Bit();
    ASSERT_EQ(chmod(folder.constData(), 0777), 0);
    ASSERT_EQ(chmod(path.constData(), 0444), 0);
    const int status = InChild([&] {
        if (!DropSuperuser()) return 40;
        CVazavFileQVPFast::SaveInfo info;
        std::wstring package;
        if (!CVazavFileQVPFast::Save(&*doc.e, &info, doc.path, doc.folder, package)) return 0;
        const bool committed = CVazavFileQVPFast::Commit(&*doc.e, package, doc.path);
        NRemoveFile(package);
        if (committed) return 10;
        return doc.e->LayerAt(0)->IsEdited() ? 0 : 12;
    });
    chmod(folder.constData(), 0755);
    EXPECT_EQ(status, 0) << "10: the read-only document was replaced";
    EXPECT_EQ(ReadBytes(doc.path), doc.bytes);
    struct stat st;
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0444));
    EXPECT_EQ(doc.FileCount(), 1);
}

// A package that cannot be renamed over the document leaves both, and the layers
// still count as unsaved.
TEST(FastSave, CommitThatCannotRenameLeavesTheDocument)
{
    NSavedDocument doc;
    ASSERT_FALSE(doc.bytes.empty());
    doc.e->LayerAt(0)->Edit();
    CVazavFileQVPFast::SaveInfo info;
    std::wstring package;
    ASSERT_TRUE(CVazavFileQVPFast::Save(&*doc.e, &info, doc.path, doc.tmp.Path(L""), package));
    OpenToEveryone(doc);
    chmod(QString::fromStdWString(package).toLocal8Bit().constData(), 0666);
    ASSERT_EQ(chmod(QString::fromStdWString(doc.folder).toLocal8Bit().constData(), 0555), 0);
    const int status = InChild([&] {
        if (!DropSuperuser()) return 40;
        if (CVazavFileQVPFast::Commit(&*doc.e, package, doc.path)) return 10;
        return doc.e->LayerAt(0)->IsEdited() ? 0 : 12;
    });
    chmod(QString::fromStdWString(doc.folder).toLocal8Bit().constData(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(doc.path), doc.bytes);
    EXPECT_TRUE(IsFileExists(package));
    // A package that is not whole is never put in the document's place.
    Bytes cut = ReadBytes(package);
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(WriteBytes(package, cut));
    EXPECT_FALSE(CVazavFileQVPFast::Commit(&*doc.e, package, doc.path));
    EXPECT_EQ(ReadBytes(doc.path), doc.bytes);
}

} // namespace
} // namespace zelk::test
