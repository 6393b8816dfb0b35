#include "zelk/codec/ico_file.h"

#include "zelk/codec/apng_encoder.h"
#include "zelk/codec/bmp_file.h"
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

void PutLE(std::vector<unsigned char>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

constexpr int kDirectory = 6;
constexpr int kEntry = 16;

bool OpenPngEntry(CImage32& image, const unsigned char* data, uint32_t size, int maxSide)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QSize s = reader.size();
    if (!s.isValid() || s.width() < 1 || s.height() < 1 || s.width() > maxSide || s.height() > maxSide)
        return false;
    QImage picture = reader.read();
    if (picture.isNull()) return false;
    // PNG carries straight alpha; keep it so.
    if (picture.format() != QImage::Format_ARGB32) picture = picture.convertToFormat(QImage::Format_ARGB32);
    CImage32 read;
    if (!GetQtImage(&picture, &read)) return false;
    return image.Copy(&read) && image.Width() == read.Width() && image.Height() == read.Height();
}

} // namespace

bool OpenIco(CImage32& image, const std::wstring& path, int maxSide)
{
    CFileRead file;
    if (!file.Open(path)) return false;
    const unsigned char* p = file.Buffer();
    const uint64_t size = file.Length();
    if (size < kDirectory + kEntry || ReadLE16(p) != 0 || (ReadLE16(p + 2) != 1 && ReadLE16(p + 2) != 2) ||
        ReadLE16(p + 4) < 1)
        return false;
    const unsigned char* entry = p + kDirectory;
    const uint32_t length = ReadLE32(entry + 8), offset = ReadLE32(entry + 12);
    if (offset > size || length > size - offset || length < 8) return false;
    const unsigned char* data = p + offset;
    const int side = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(data, kPng, 8) == 0) return OpenPngEntry(image, data, length, side);
    return DecodeDib(data, length, true, side, image);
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
    PutLE(head, 22, 4);
    CFileReplace file;
    return file.Open(path) && file.File().Write(head.data(), int(head.size())) &&
           file.File().Write(png.data(), int(png.size())) && file.Commit();
}

} // namespace zelk
