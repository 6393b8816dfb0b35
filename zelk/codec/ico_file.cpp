/*
 * Gets one picture out of an icon container or puts one into it. When reading, OpenIco hands over
 * to ReadFirstImage, which checks the signature, the directory and the bounds of the first entry
 * before that entry's own first bytes choose the PNG or the bitmap path. An empty string travels
 * back as success, other text as the user's reason. When writing, the PNG is made first, because
 * the entry ahead of it states its size.
 */
#include "zelk/codec/ico_file.h"

#include "zelk/codec/apng_encoder.h"
#include "zelk/codec/bmp_file.h"
#include "zelk/codec/read_failure.h"
#include "zelk/core/file.h"
#include "zelk/core/qt_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstring>

#include <algorithm>
#include <vector>

namespace zelk {

namespace {

// The lowest byte goes first: 22 in 4 bytes is appended as 22, 0, 0, 0.
void PutLE(std::vector<unsigned char>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

constexpr int kDirectory = 6;
constexpr int kEntry = 16;

// Each returns the user's sentence of why the entry or file cannot be read, empty when it was.
std::string OpenPngEntry(CImage32& image, const unsigned char* data, uint32_t size, int maxSide,
                         const std::string& kind)
{
    const auto fail = [&kind](const char* why) { return ReadFailureText(kind, why); };
    // fromRawData wraps the entry without copying it, so data has to stay valid until the reader
    // is done; ReadFirstImage keeps its CFileRead alive for that long.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QSize s = reader.size();
    if (!s.isValid() || s.width() < 1 || s.height() < 1) return fail(kReadHeaderDamaged);
    // Judged before read(), so an oversized picture is refused without being decoded.
    if (s.width() > maxSide || s.height() > maxSide)
        return TooLargeFileText(kind, uint64_t(s.width()), uint64_t(s.height()), maxSide);
    QImage picture = reader.read();
    if (picture.isNull()) return fail(kReadDataDamaged);
    // PNG carries straight alpha; keep it so.
    if (picture.format() != QImage::Format_ARGB32) picture = picture.convertToFormat(QImage::Format_ARGB32);
    CImage32 read;
    if (!GetQtImage(&picture, &read)) return fail(kReadNoMemory);
    // The caller's image is first touched here, after decoding and conversion have both succeeded.
    if (!image.Copy(&read) || image.Width() != read.Width() || image.Height() != read.Height())
        return fail(kReadNoMemory);
    return std::string();
}

// A bitmap entry states its sides in its information header, its height counting
// the AND mask's rows too.
std::string OpenDibEntry(CImage32& image, const unsigned char* data, uint32_t size, int maxSide,
                         const std::string& kind)
{
    // An oversized entry is caught here to get the sentence that states its sides; a shorter
    // header goes straight to DecodeDib.
    if (size >= kDibInfoHeader && ReadLE32(data) >= kDibInfoHeader) {
        const int64_t width = int32_t(ReadLE32(data + 4)), height = int32_t(ReadLE32(data + 8));
        // The sides were widened to 64 bits so that even the most negative 32-bit value can be
        // negated. A stored height of 64 gives h = 32.
        const uint64_t w = uint64_t(width < 0 ? -width : width),
                       h = uint64_t(height < 0 ? -height : height) / 2;
        if (w > uint64_t(maxSide) || h > uint64_t(maxSide)) return TooLargeFileText(kind, w, h, maxSide);
    }
    if (DecodeDib(data, size, true, maxSide, image)) return std::string();
    return ReadFailureText(kind, kReadDataDamaged);
}

std::string ReadFirstImage(CImage32& image, const std::wstring& path, int maxSide, const std::string& kind)
{
    const auto fail = [&kind](const char* why) { return ReadFailureText(kind, why); };
    CFileRead file;
    if (!file.Open(path)) return fail("the file cannot be opened");
    const unsigned char* p = file.Buffer();
    const uint64_t size = file.Length();
    // Reserved 0 and type 1 or 2 are all the signature the format has.
    static const unsigned char kIcon[4] = {0, 0, 1, 0}, kCursor[4] = {0, 0, 2, 0};
    if (size == 0) return fail(kReadEndsEarly);
    // No more bytes are compared than the file has, so one holding just 0, 0, 1 is said to end
    // early, not to be of another kind.
    const size_t head = size_t(std::min<uint64_t>(size, 4));
    if (std::memcmp(p, kIcon, head) != 0 && std::memcmp(p, kCursor, head) != 0) return fail(kReadOtherKind);
    if (size < kDirectory + kEntry) return fail(kReadEndsEarly);
    if (ReadLE16(p + 4) < 1) return fail("it holds no image");
    const unsigned char* entry = p + kDirectory;
    const uint32_t length = ReadLE32(entry + 8), offset = ReadLE32(entry + 12);
    // Subtracting avoids a 32-bit wrap: offset 4294967290 plus length 10 would come out as 4 and
    // seem to fit.
    if (offset > size || length > size - offset) return fail(kReadEndsEarly);
    // The PNG signature comparison below reads 8 bytes of the entry.
    if (length < 8) return fail(kReadDataDamaged);
    const unsigned char* data = p + offset;
    const int side = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(data, kPng, 8) == 0) return OpenPngEntry(image, data, length, side, kind);
    return OpenDibEntry(image, data, length, side, kind);
}

} // namespace

bool OpenIco(CImage32& image, const std::wstring& path, int maxSide, std::string* why)
{
    // The extension only words the messages; the content decides how the file is read.
    const std::string kind = GetLower(GetFileExt(path)) == L".cur" ? "CUR" : "ICO";
    const std::string failed = ReadFirstImage(image, path, maxSide, kind);
    if (!failed.empty() && why) *why = failed;
    return failed.empty();
}

bool SaveIco(const std::wstring& path, const CImage32& image)
{
    const int w = image.Width(), h = image.Height();
    if (w < 1 || h < 1 || w > ICO_MAX_SIDE || h > ICO_MAX_SIDE) return false;
    std::vector<unsigned char> png;
    if (!CApngEncoder::EncodePng(image, png)) return false;
    std::vector<unsigned char> head;
    PutLE(head, 0, 2);
    PutLE(head, 1, 2);
    PutLE(head, 1, 2);
    head.push_back(uint8_t(w & 255));
    head.push_back(uint8_t(h & 255));
    head.push_back(0);
    head.push_back(0);
    PutLE(head, 1, 2);
    PutLE(head, 32, 2);
    PutLE(head, uint32_t(png.size()), 4);
    // The PNG starts right behind the directory and the entry, 6 + 16 bytes, so this number must
    // follow any change to them.
    PutLE(head, 22, 4);
    CFileReplace file;
    // The chain stops at the first failure, so Commit is reached only after both parts were
    // written.
    return file.Open(path) && file.File().Write(head.data(), int(head.size())) &&
           file.File().Write(png.data(), int(png.size())) && file.Commit();
}

} // namespace zelk
