// The package frame: header, joining the parts, checks, and the safe save that only
// renames a verified package over the user's file.
#include "_vazav/qvp/file_qvp.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/qvp/file_qvo.h"
#include "_vazav/qvp/qvo_document_info.h"
#include "_vazav/qvp/qvo_open_info.h"
#include "_vazav/qvp/qvp_temp_files.h"
#include "zelk/codec/read_failure.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/nstring.h"
#include "zelk/core/pac.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace zelk {

namespace {

constexpr int kCopyBlock = 65536;
// All eight bytes are compared and written, the closing zero included.
const char kMagic[8] = {'q', 'v', 'o', 'p', 'a', 'c', 'k', 0};

// Layer kinds whose pixels must be in the package for it to be whole.
bool KindHasChunk(const std::string& type)
{
    return type == "64bpp" || type == "32bpp" || type == "16bpp" || type == "8bpp" ||
           type == "1bpp" || type == "text";
}

// Built byte by byte, so neither the machine's byte order nor the alignment of p matters; the
// bytes 2C 01 00 00 give 300. The casts come before the shifts so that the top byte cannot
// overflow an int.
uint32_t GetLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutLE32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Moves exactly size bytes in blocks of the buffer: 150000 bytes go as 65536, 65536 and 18928. The
// buffer must not be empty, or size would never shrink.
bool Copy(CFileSeek& out, CFileSeek& in, uint64_t size, std::vector<unsigned char>& buffer)
{
    while (size > 0) {
        const int n = size < buffer.size() ? int(size) : int(buffer.size());
        if (!in.Read(buffer.data(), n) || !out.Write(buffer.data(), n)) return false;
        size -= uint64_t(n);
    }
    return true;
}

// Header and both parts into out.
bool WriteJoined(const std::wstring& xmlPath, const std::wstring& binPath, CFileSeek& out, uint64_t x,
                 uint64_t b)
{
    std::vector<unsigned char> buffer;
    buffer.resize(kCopyBlock);
    CFileSeek xml, bin;
    if (!xml.OpenRead(xmlPath) || !bin.OpenRead(binPath)) return false;
    // Zeroed first, since bytes 8 to 11 are never written below and CheckOpenHeader demands a
    // reserved word of 0.
    unsigned char header[CVazavFileQVP::HEADER_SIZE] = {};
    std::memcpy(header, kMagic, 8);
    // Narrowing x and b loses nothing: Join has already refused parts whose sum reaches
    // PACKAGE_MAX.
    PutLE32(header + 12, uint32_t(x));
    PutLE32(header + 16, uint32_t(b));
    return out.Write(header, sizeof header) && Copy(out, xml, x, buffer) && Copy(out, bin, b, buffer);
}

// Joins the parts beside target and puts the result in its place; 0, or the error
// code of the step that failed. The target is untouched on every failure.
int Join(const std::wstring& xmlPath, const std::wstring& binPath, const std::wstring& target, bool verify)
{
    // The sizes are added in 64 bits, so the sum cannot wrap before it meets the limit. They also
    // go into the header and set how much is copied, so the part files must not change from here
    // on.
    const uint64_t x = GetFileSize(xmlPath), b = GetFileSize(binPath);
    if (!IsFileExists(xmlPath) || !IsFileExists(binPath) ||
        CVazavFileQVP::HEADER_SIZE + x + b >= CVazavFileQVP::PACKAGE_MAX)
        return kQvoErrorMerge;
    CFileReplace out;
    if (!out.Open(target) || !WriteJoined(xmlPath, binPath, out.File(), x, b)) return kQvoErrorMerge;
    if (!out.Finish()) return kQvoErrorMerge;
    // The check reads the finished temporary file and has to come before Commit, while the old
    // target is still in place and can be kept.
    if (verify && !CVazavFileQVP::IsValidStrict(out.TempPath())) return kQvoErrorVerify;
    return out.Commit() ? kQvoErrorNone : kQvoErrorMerge;
}

// The header checked as far as the readers need: magic, reserved word, the XML part
// within the file and the whole package addressable by an int.
bool CheckOpenHeader(const CVazavFileQVP::TQVOPack& pack, uint64_t fileSize)
{
    // Two 32-bit sizes can add up to more than 32 bits, hence the wide sum. It is held against
    // PACKAGE_MAX only; against the file's real size just the XML part is checked.
    const uint64_t end = uint64_t(CVazavFileQVP::HEADER_SIZE) + pack.xmlSize + pack.binSize;
    return std::memcmp(pack.magic, kMagic, 8) == 0 && pack.reserved == 0 &&
           CVazavFileQVP::HEADER_SIZE + uint64_t(pack.xmlSize) <= fileSize &&
           end < CVazavFileQVP::PACKAGE_MAX && pack.xmlSize <= CVazavFileQVP::XML_MAX;
}

// The X bytes of the XML part; false on a short read.
bool ReadXmlPart(const std::wstring& path, uint32_t size, std::vector<char>& out)
{
    // The extra zero byte ends the text for parsers, so callers take size() - 1 as the length and
    // may rely on out never being empty after success. Callers check size against XML_MAX first,
    // which bounds this allocation and keeps the int cast below exact.
    out.assign(size_t(size) + 1, 0);
    if (size == 0) return true;
    CFileSeek file;
    return file.OpenRead(path) && file.Seek(CVazavFileQVP::HEADER_SIZE) && file.Read(out.data(), int(size));
}

} // namespace

void CVazavFileQVP::InitQVOPack(TQVOPack& pack)
{
    std::memcpy(pack.magic, kMagic, 8);
    pack.reserved = 0;
    pack.xmlSize = 0;
    pack.binSize = 0;
}

// Without strict, success means only that 20 bytes were there and were decoded; what they say is
// left to the caller. The fields are decoded one by one rather than read over the struct, so its
// layout does not matter.
bool CVazavFileQVP::ReadHeader(const std::wstring& path, TQVOPack& pack, uint64_t& fileSize,
                               bool strict)
{
    fileSize = GetFileSize(path);
    if (!IsFileExists(path) || IsFolderExists(path) || fileSize < uint64_t(HEADER_SIZE)) return false;
    unsigned char bytes[HEADER_SIZE];
    CFileSeek file;
    if (!file.OpenRead(path) || !file.Read(bytes, HEADER_SIZE)) return false;
    std::memcpy(pack.magic, bytes, 8);
    pack.reserved = GetLE32(bytes + 8);
    pack.xmlSize = GetLE32(bytes + 12);
    pack.binSize = GetLE32(bytes + 16);
    return !strict || CheckOpenHeader(pack, fileSize);
}

// The sum must match exactly, so both a cut file and one with extra bytes fail: 300 bytes of XML
// and 1000 of binary need a file of 1320.
bool CVazavFileQVP::IsValid(const std::wstring& path)
{
    TQVOPack pack;
    uint64_t size = 0;
    return ReadHeader(path, pack, size, false) && size < PACKAGE_MAX &&
           uint64_t(HEADER_SIZE) + pack.xmlSize + pack.binSize == size;
}

std::string CVazavFileQVP::HeaderFailureText(const std::wstring& path)
{
    const std::string kind = "MistHeron";
    if (!IsFileExists(path) || IsFolderExists(path))
        return ReadFailureText(kind, "the file cannot be opened");
    const uint64_t fileSize = GetFileSize(path);
    if (fileSize == 0) return EmptyFileText(kind);
    unsigned char bytes[HEADER_SIZE] = {};
    // A file shorter than the header is read as far as it goes, so that its first bytes can still
    // tell another kind of file from a package cut short.
    const int got = int(std::min<uint64_t>(fileSize, HEADER_SIZE));
    CFileSeek file;
    if (!file.OpenRead(path) || !file.Read(bytes, got))
        return ReadFailureText(kind, "the file cannot be opened");
    // Only the bytes that exist are compared: a 5-byte file holding "qvopa" passes here and is
    // reported as ending early by the next check.
    if (std::memcmp(bytes, kMagic, size_t(std::min(got, 8))) != 0)
        return ReadFailureText(kind, kReadOtherKind);
    if (got < HEADER_SIZE) return ReadFailureText(kind, kReadEndsEarly);
    // These offsets hold file data only because a file shorter than the header has already
    // returned.
    const uint32_t xmlSize = GetLE32(bytes + 12), binSize = GetLE32(bytes + 16);
    if (GetLE32(bytes + 8) != 0 || xmlSize > XML_MAX ||
        uint64_t(HEADER_SIZE) + xmlSize + binSize >= PACKAGE_MAX)
        return ReadFailureText(kind, "its header is damaged");
    const uint64_t end = uint64_t(HEADER_SIZE) + xmlSize + binSize;
    // With parts ending at 1320, a file of 1200 bytes ends early, while one of 1400 has a header
    // that does not account for all of it.
    if (end > fileSize) return ReadFailureText(kind, kReadEndsEarly);
    if (end < fileSize)
        return ReadFailureText(kind, "its header is damaged (its parts do not fill the file)");
    return std::string();
}

bool CVazavFileQVP::IsValidStrict(const std::wstring& path)
{
    TQVOPack pack;
    uint64_t size = 0;
    // The XML limit is tested before ReadXmlPart allocates room for the size the header claims.
    if (!IsValid(path) || !ReadHeader(path, pack, size, false) || pack.xmlSize > XML_MAX) return false;
    std::vector<char> xml;
    TiXmlDocument doc;
    if (!ReadXmlPart(path, pack.xmlSize, xml) || !QvoParseXml(doc, xml.data(), pack.xmlSize))
        return false;
    CPackerDecode decoder;
    if (!decoder.Open(path)) return false;
    // The PAC records begin right behind the XML part. The offset fits an int because IsValid held
    // the whole file below PACKAGE_MAX.
    decoder.SetOffset(int(HEADER_SIZE + pack.xmlSize));
    TiXmlElement* root = doc.FirstChildElement("Qvoapp");
    TiXmlElement* layers = root ? root->FirstChildElement("Layers") : nullptr;
    // A document without a layer list has no chunks to look for and passes.
    if (!layers) return true;
    for (TiXmlElement* l = layers->FirstChildElement("Layer"); l; l = l->NextSiblingElement("Layer")) {
        TPackerHeader header;
        // The layer's "bin" attribute names its chunk, and only the chunk's header is asked for.
        // Kinds outside KindHasChunk pass without one.
        if (KindHasChunk(Attribute(l, "type")) && !decoder.GetHeader(Attribute(l, "bin").c_str(), &header))
            return false;
    }
    return true;
}

// Joins without reading the result back, unlike Save, and reduces the error code to a bool.
bool CVazavFileQVP::Merge(const std::wstring& xmlPath, const std::wstring& binPath,
                          const std::wstring& targetPath)
{
    return Join(xmlPath, binPath, targetPath, false) == kQvoErrorNone;
}

// Works in a fixed order: clear old temporaries, write the two parts, join and verify them, then
// clear the edited flags. A failure at any step returns before the flags are touched, so the
// layers still count as unsaved.
bool CVazavFileQVP::Save(CVazavEngine* engine, const std::wstring& path, CQVOSaveInfo* info)
{
    // Stands in for a missing info, so that the steps below can store their error code without a
    // null test.
    CQVOSaveInfo defaults;
    if (!info) info = &defaults;
    if (!engine || path.empty()) return false;
    // What killed saves left behind goes first; the names carry the pid of their maker.
    QvpRemoveStaleTemporaries(GetFileFolder(NResolveLinks(path)));
    // Two folders are cleaned because temporaries are made in both: the joined package beside its
    // target, the parts in the temporary folder.
    QvpRemoveStaleTemporaries(NTempPath());
    // The parts go to a folder of their own, removed with everything in it.
    QTemporaryDir parts(QvpTempTemplate("qvp", ""));
    if (!parts.isValid()) {
        info->errorCode = kQvoErrorBinaryOpen;
        return false;
    }
    const std::wstring folder = parts.path().toStdWString() + L"/";
    const std::wstring xml = folder + L"part.qvo", bin = folder + L"part.qvobin";
    if (!CVazavFileQVO::Save(engine, xml, bin, info)) return false;
    const int error = Join(xml, bin, path, true);
    if (error != kQvoErrorNone) {
        info->errorCode = error;
        return false;
    }
    // Only a file that holds them counts the layers as saved.
    engine->ClearLayerEdited();
    return true;
}

// Gives the binary part as file offsets, binEnd being one past its last byte: with 300 bytes of
// XML and 1000 of binary they are 320 and 1320. The strict header check keeps both within an int.
bool CVazavFileQVP::OpenPrepareMem(const std::wstring& path, std::vector<char>& xml, int& binStart,
                                   int& binEnd)
{
    TQVOPack pack;
    uint64_t size = 0;
    if (!ReadHeader(path, pack, size, true) || !ReadXmlPart(path, pack.xmlSize, xml)) return false;
    binStart = int(HEADER_SIZE + pack.xmlSize);
    binEnd = int(HEADER_SIZE + pack.xmlSize + pack.binSize);
    return true;
}

bool CVazavFileQVP::OpenPrepare(const std::wstring& path, std::wstring& tempXmlPath, int& binStart,
                                int& binEnd)
{
    tempXmlPath.clear();
    std::vector<char> xml;
    if (!OpenPrepareMem(path, xml, binStart, binEnd)) return false;
    // Private to the user (0600), since it holds the document's text in a shared folder.
    QTemporaryFile file(QvpTempTemplate("open", ".qvo"));
    // The file has to outlive this object, which would otherwise delete it on return.
    file.setAutoRemove(false);
    if (!file.open()) return false;
    // Set before anything is written, so that after a failed write the caller still knows which
    // file to remove.
    tempXmlPath = file.fileName().toStdWString();
    // Leaves out the NUL that ReadXmlPart added.
    const qint64 size = qint64(xml.size() - 1);
    // The flush brings out a write error while it can still be reported; close returns nothing.
    const bool ok = file.write(xml.data(), size) == size && file.flush();
    file.close();
    return ok;
}

bool CVazavFileQVP::Open(CVazavEngine* engine, const std::wstring& path, CFontList* fonts,
                         CQVOOpenInfo* openInfo, Callback callback)
{
    CQVOOpenInfo defaults;
    CQVOOpenInfo& info = openInfo ? *openInfo : defaults;
    // Reset first, so that an info used for an earlier open does not carry its old code into this
    // one.
    info.errorCode = kQvoErrorNone;
    std::vector<char> xml;
    int binStart = 0, binEnd = 0;
    // The XML buffer is filled inside the try as well, since it alone may take up to XML_MAX
    // bytes.
    try {
        if (!OpenPrepareMem(path, xml, binStart, binEnd)) return false;
        return CVazavFileQVO::OpenXml(engine, xml.data(), xml.size() - 1, path, binStart, binEnd, fonts,
                                      &info, callback);
    } catch (const std::bad_alloc&) {
        // What no budget foresaw (the machine's memory taken by others meanwhile) still
        // ends as an error of this open, not of the program.
        info.errorCode = kQvoErrorMemory;
        return false;
    }
}

// The texts are string literals, so the caller must not free them. A code without a case of its
// own gets the general sentence.
const char* QvoErrorText(int32_t code)
{
    switch (code) {
    case kQvoErrorNone: return "";
    case kQvoErrorMerge: return "The document could not be written beside its file.";
    case kQvoErrorVerify: return "The written document did not read back correctly; the old file was kept.";
    case kQvoErrorBinaryOpen: return "A temporary file for the document could not be made.";
    case kQvoErrorBinaryWrite: return "The document's image data could not be written.";
    case kQvoErrorXmlWrite: return "The document's description could not be written.";
    case kQvoErrorPack: return "Some layer could not be packed.";
    case kQvoErrorMemory:
        return "The document needs more memory than its data can fill or than is left on this "
               "machine; it was not opened.";
    case kQvoErrorXml: return "The document's description is damaged or larger than any document can be.";
    default: return "The document could not be read or written.";
    }
}

bool CVazavFileQVP::OpenThumb(CImage32* image, const std::wstring& path, int* width, int* height)
{
    std::vector<char> xml;
    int binStart = 0, binEnd = 0;
    return OpenPrepareMem(path, xml, binStart, binEnd) &&
           CVazavFileQVO::OpenThumbFast(image, xml, path, binStart, binEnd, width, height);
}

// info is cleared only once the header and XML part have been read: a failure before that leaves
// its old contents, while XML that does not parse leaves it cleared.
bool CVazavFileQVP::OpenDocumentInfo(const std::wstring& path, CQVODocumentInfo* info)
{
    std::vector<char> xml;
    int binStart = 0, binEnd = 0;
    TiXmlDocument doc;
    if (!info || !OpenPrepareMem(path, xml, binStart, binEnd)) return false;
    info->Clear();
    return QvoParseXml(doc, xml.data(), xml.size() - 1) && info->Open(doc);
}

} // namespace zelk
