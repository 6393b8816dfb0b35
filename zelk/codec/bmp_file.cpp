#include "zelk/codec/bmp_file.h"

#include "zelk/core/file.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/qt_image.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace zelk {

namespace {

uint32_t LE32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t LE16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;

} // namespace

bool CheckBitmapHeader(const std::wstring& path, int& bitCount, bool& compressed, bool& colorPalette)
{
    colorPalette = false;
    const uint64_t size = GetFileSize(path);
    CFileSeek file;
    unsigned char head[kFileHeader + kInfoHeader];
    if (size < sizeof head || !file.OpenRead(path) || !file.Read(head, int(sizeof head))) return false;
    if (LE16(head) != Char2WORD('B', 'M')) return false;
    const unsigned char* info = head + kFileHeader;
    const uint32_t infoSize = LE32(info);
    bitCount = LE16(info + 14);
    compressed = LE32(info + 16) != 0;
    if (infoSize < kInfoHeader || uint64_t(kFileHeader) + infoSize > size) return false;
    if ((bitCount != 1 && bitCount != 8 && bitCount != 24) || compressed) return false;
    if (bitCount != 8) return true;
    const uint32_t used = LE32(info + 32);
    const uint32_t entries = used == 0 ? 256 : used;
    if (entries > 256 || uint64_t(kFileHeader) + infoSize + uint64_t(entries) * 4 > size) return false;
    // The palette follows the information header, whatever size that header has.
    if (!file.Seek(int(infoSize) - kInfoHeader)) return false;
    unsigned char palette[256 * 4];
    if (!file.Read(palette, int(entries * 4))) return false;
    for (uint32_t i = 0; i < entries; ++i) {
        const unsigned char* e = palette + 4 * i; // blue, green, red, reserved
        if (e[1] != e[2] || e[1] != e[0]) colorPalette = true;
    }
    return true;
}

uint32_t BitmapDotsPerMetre(const std::wstring& path)
{
    CFileSeek file;
    unsigned char head[kFileHeader + kInfoHeader];
    if (!file.OpenRead(path) || !file.Read(head, int(sizeof head)) || LE16(head) != Char2WORD('B', 'M') ||
        LE32(head + kFileHeader) < kInfoHeader)
        return 0;
    const int32_t dpm = int32_t(LE32(head + kFileHeader + 24));
    return dpm > 0 ? uint32_t(dpm) : 0;
}

bool OpenBitmapDIB(CImage32& image, const std::wstring& path, int maxSide)
{
    const int side = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    {
        // The header decides the side before the file is read whole.
        CFileSeek file;
        unsigned char head[kFileHeader + kInfoHeader] = {};
        const int got = int(std::min<uint64_t>(GetFileSize(path), sizeof head));
        if (!file.OpenRead(path) || !file.Read(head, got)) return false;
        const unsigned char* info = head + kFileHeader;
        const bool infoHeader =
            got == int(sizeof head) && LE16(head) == Char2WORD('B', 'M') && LE32(info) >= kInfoHeader;
        const int64_t w = infoHeader ? int32_t(LE32(info + 4)) : 1,
                      h = infoHeader ? int32_t(LE32(info + 8)) : 1;
        if (w < 1 || w > side || h == 0 || h < -side || h > side) return false;
        // Room for the largest file the side allows: 32-bit rows, the largest header, a
        // palette and a gap; the reader's default of 1 GiB would refuse a 20000² BMP.
        CFileRead whole;
        if (!whole.Open(path, uint64_t(side) * uint64_t(side) * 4 + (uint64_t(1) << 20))) return false;
        switch (DecodeBmpFile(whole.Buffer(), whole.Length(), side, image)) {
        case TBmpBytes::Decoded: return true;
        case TBmpBytes::Refused: return false;
        case TBmpBytes::CoreHeader: break;
        }
    }
    QImageReader reader(QString::fromStdWString(path), "bmp");
    reader.setAutoDetectImageFormat(false);
    const QSize s = reader.size();
    if (s.width() < 1 || s.height() < 1 || s.width() > side || s.height() > side) return false;
    QImage picture = reader.read();
    CImage32 read;
    if (picture.isNull() || !GetQtImage(&picture, &read)) return false;
    return image.Copy(&read) && image.Width() == read.Width() && image.Height() == read.Height();
}

} // namespace zelk
