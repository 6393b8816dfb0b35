// The package frame: which files the quick and the full check accept, what the
// header splitting hands to the readers, and the joining of the two parts.
#include "qvp_test_util.h"

#include "_vazav/qvp/qvo_document_info.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace zelk::test {
namespace {

// A folder layer names a chunk, yet the strict check asks for none, so a package of this text with
// no chunks counts as whole. The cases below can damage one thing at a time.
const std::string kDoc = DocXml("<Layer name=\"a\" width=\"64\" height=\"48\" type=\"folder\" bin=\"layer0img\"/>");

// Only the type differs between these documents. Whether "layer0img" must be in the binary part
// therefore depends on the type alone.
std::string WithLayer(const std::string& type) { return DocXml("<Layer name=\"a\" width=\"64\" height=\"48\" type=\"" + type + "\" bin=\"layer0img\"/>"); }

struct NCheckCase {
    const char* what;
    Bytes bytes;
    // The expected answer of IsValid, which looks at the sizes and not at the magic, the reserved
    // word or the XML.
    bool valid;
    // The expected answer of IsValidStrict, which also parses the XML and looks for the chunks of
    // pixel layers.
    bool strict;
    // The expected answer of OpenPrepareMem and of OpenPrepare; the two must agree.
    bool prepare;
};

std::vector<NCheckCase> CheckCases()
{
    std::vector<NCheckCase> cases;
    cases.push_back({"empty parts: the quick check passes, the XML does not parse", PackageBytes("", {}), true, false, true});
    Bytes wrongMagic = PackageBytes(kDoc, {});
    wrongMagic[0] = 'Q';
    cases.push_back({"wrong magic is only seen by the header split", wrongMagic, true, true, false});
    Bytes reserved = PackageBytes(kDoc, {});
    // Byte 8 is the lowest byte of the reserved word, which lies between the eight magic bytes and
    // the XML size at 12.
    reserved[8] = 1;
    cases.push_back({"non-zero reserved word", reserved, true, true, false});
    Bytes trailing = PackageBytes(kDoc, {});
    // The sizes in the header must account for the whole file, so both checks refuse one byte
    // more; the header split still takes it.
    trailing.push_back(0);
    cases.push_back({"one trailing byte", trailing, false, false, true});
    cases.push_back({"no root element", PackageBytes("<?xml version=\"1.0\" ?><Other/>", {}), true, true, true});
    cases.push_back({"root without layers", PackageBytes("<Qvoapp width=\"4\"/>", {}), true, true, true});
    cases.push_back({"text layer without its chunk", PackageBytes(WithLayer("text"), {}), true, false, true});
    cases.push_back({"16-bit layer without its chunk", PackageBytes(WithLayer("16bpp"), {}), true, false, true});
    cases.push_back({"32-bit layer with its chunk", PackageBytes(WithLayer("32bpp"), {{"layer0img", Bytes(4, 0)}}), true, true, true});
    cases.push_back({"folder without a chunk", PackageBytes(WithLayer("folder"), {}), true, true, true});
    cases.push_back({"vector layer without a chunk", PackageBytes(WithLayer("vector"), {}), true, true, true});
    cases.push_back({"pen layer without a chunk", PackageBytes(WithLayer("pen"), {}), true, true, true});
    Bytes huge = PackageBytes(kDoc, {});
    // In 32 bits 0xFFFFFFF0 + 0x40 is 0x30, a sum that looks small. The sizes have to be added in
    // a wider type for the file to be refused.
    PutLE32(huge, 12, 0xFFFFFFF0u);
    PutLE32(huge, 16, 0x40u);
    cases.push_back({"sizes that wrap in 32 bits", huge, false, false, false});
    Bytes longXml = PackageBytes(kDoc, {});
    PutLE32(longXml, 12, uint32_t(kDoc.size() + 100));
    cases.push_back({"XML size past the end", longXml, false, false, false});
    // The header takes 20 bytes, so 19 is the longest file that cannot hold one.
    cases.push_back({"shorter than a header", Bytes(19, 0), false, false, false});
    return cases;
}

TEST(QvpPackage, ChecksAndHeaderSplitAcceptExactlyTheRightFiles)
{
    NTempFolder tmp;
    for (const NCheckCase& c : CheckCases()) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so no reader may keep it open or remember its
        // content.
        const std::wstring path = tmp.Path(L"case.qvp");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        EXPECT_EQ(CVazavFileQVP::IsValid(path), c.valid);
        EXPECT_EQ(CVazavFileQVP::IsValidStrict(path), c.strict);
        std::vector<char> xml;
        int binStart = -1, binEnd = -1;
        EXPECT_EQ(CVazavFileQVP::OpenPrepareMem(path, xml, binStart, binEnd), c.prepare);
        std::wstring temp;
        const bool prepared = CVazavFileQVP::OpenPrepare(path, temp, binStart, binEnd);
        EXPECT_EQ(prepared, c.prepare);
        // A failed split leaves the name empty. A successful one hands over a temporary file that
        // the caller has to remove.
        EXPECT_EQ(temp.empty(), !prepared);
        if (!temp.empty()) NRemoveFile(temp);
    }
    EXPECT_FALSE(CVazavFileQVP::IsValid(tmp.Path(L"missing.qvp")));
    EXPECT_FALSE(CVazavFileQVP::IsValid(tmp.Path(L"")));
}

TEST(QvpPackage, HeaderSplitHandsOverTheXmlAndTheBinaryRange)
{
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"a.qvp");
    // The thumb chunk makes the binary part non-empty, so its start and end differ.
    const Bytes file = PackageBytes(kDoc, {{"thumb", Bytes(8, 7)}});
    ASSERT_TRUE(WriteBytes(path, file));
    std::vector<char> xml;
    int binStart = 0, binEnd = 0;
    ASSERT_TRUE(CVazavFileQVP::OpenPrepareMem(path, xml, binStart, binEnd));
    EXPECT_EQ(binStart, int(20 + kDoc.size()));
    EXPECT_EQ(binEnd, int(file.size()));
    // The text in memory carries one zero byte beyond the XML, which lets it be read as a C string
    // on the next line.
    ASSERT_EQ(xml.size(), kDoc.size() + 1);
    EXPECT_EQ(std::string(xml.data()), kDoc);
    EXPECT_EQ(xml.back(), 0);

    std::wstring temp;
    ASSERT_TRUE(CVazavFileQVP::OpenPrepare(path, temp, binStart, binEnd));
    const Bytes part = ReadBytes(temp);
    // The temporary file holds the XML alone, without the closing zero of the memory form.
    EXPECT_EQ(std::string(part.begin(), part.end()), kDoc);
    // The document's text in the shared temporary folder is the user's alone.
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
    EXPECT_FALSE(QFile::permissions(QString::fromStdWString(temp)) & others);
    // Two splits at once get two files of their own.
    std::wstring second;
    // The first temporary file still exists here, so a fixed name would give the same path twice.
    ASSERT_TRUE(CVazavFileQVP::OpenPrepare(path, second, binStart, binEnd));
    EXPECT_NE(temp, second);
    NRemoveFile(temp);
    NRemoveFile(second);
}

TEST(QvpPackage, MergeWritesHeaderAndBothPartsByteForByte)
{
    NTempFolder tmp;
    const std::wstring xml = tmp.Path(L"p.qvo"), bin = tmp.Path(L"p.qvobin"), out = tmp.Path(L"out.qvp");
    const Bytes x = {'<', 'a', '/', '>'};
    // 70000 is 0x11170, so the size needs three bytes of its header word, and a size cut to 16
    // bits would show.
    Bytes b(70000);
    // The values run 3, 10, 17 and so on and repeat only after 256 bytes, so a part shifted by a
    // few bytes no longer matches.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 7 + 3);
    ASSERT_TRUE(WriteBytes(xml, x));
    ASSERT_TRUE(WriteBytes(bin, b));
    // The target exists beforehand with other bytes; the join has to replace it and not append to
    // it.
    ASSERT_TRUE(WriteBytes(out, Bytes(5, 9)));
    ASSERT_TRUE(CVazavFileQVP::Merge(xml, bin, out));
    const Bytes got = ReadBytes(out);
    // Eight magic bytes with their zero, the reserved word, the XML size 4 and the binary size
    // 70000, both little-endian.
    Bytes want = {'q', 'v', 'o', 'p', 'a', 'c', 'k', 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x70, 0x11, 0x01, 0};
    want.insert(want.end(), x.begin(), x.end());
    want.insert(want.end(), b.begin(), b.end());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(CVazavFileQVP::IsValid(out));

    // A failed join leaves the old target as it was and no file beside it.
    EXPECT_FALSE(CVazavFileQVP::Merge(xml, tmp.Path(L"missing.qvobin"), out));
    EXPECT_EQ(ReadBytes(out), want);
    // The three files are the two parts and the target. Hidden names are listed too, so a leftover
    // temporary file would count.
    EXPECT_EQ(QDir(tmp.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(QvpPackage, MergeRefusesPackagesOfTwoGibibytes)
{
    NTempFolder tmp;
    const std::wstring xml = tmp.Path(L"p.qvo"), bin = tmp.Path(L"p.qvobin"), out = tmp.Path(L"out.qvp");
    ASSERT_TRUE(WriteBytes(xml, Bytes(10, 'x')));
    ASSERT_TRUE(WriteBytes(out, Bytes(3, 1)));
    // A sparse part: the size counts, not the disk space.
    QFile part(QString::fromStdWString(bin));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    // With the 20 header bytes and 10 of XML the package would be exactly 2^31 bytes, one more
    // than an int holds. The split hands out its offsets as int.
    ASSERT_TRUE(part.resize((qint64(1) << 31) - 30));
    part.close();
    EXPECT_FALSE(CVazavFileQVP::Merge(xml, bin, out));
    EXPECT_EQ(ReadBytes(out), Bytes(3, 1));
    EXPECT_EQ(QDir(tmp.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(QvpPackage, ReadersRefuseANonZeroReservedWord)
{
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"r.qvp");
    Bytes bytes = PackageBytes(DocXml("") , {});
    // This is the top byte of the reserved word. With byte 8 covered among the cases above, a test
    // of only one end of the word would not pass both.
    bytes[11] = 0x80;
    ASSERT_TRUE(WriteBytes(path, bytes));
    NEngine e;
    // The engine, the thumbnail and the summary are read by separate calls, and each one has to
    // refuse the header by itself.
    EXPECT_FALSE(OpenPackage(*e, path));
    CImage32 thumb;
    int w = 0, h = 0;
    EXPECT_FALSE(CVazavFileQVP::OpenThumb(&thumb, path, &w, &h));
    CQVODocumentInfo info;
    EXPECT_FALSE(CVazavFileQVP::OpenDocumentInfo(path, &info));
}

TEST(QvpPackage, OpenRefusesTrailingBytes)
{
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"t.qvp");
    Bytes bytes = PackageBytes(DocXml("", "width=\"20\" height=\"30\""), {});
    ASSERT_TRUE(WriteBytes(path, bytes));
    NEngine ok;
    // The same bytes open before the extra one is added, so the refusal below can only come from
    // that byte.
    ASSERT_TRUE(OpenPackage(*ok, path));
    EXPECT_EQ(ok->Width(), 20);
    bytes.push_back(0);
    ASSERT_TRUE(WriteBytes(path, bytes));
    NEngine e;
    EXPECT_FALSE(OpenPackage(*e, path));
}

} // namespace
} // namespace zelk::test
