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

namespace {

// The number of set bits of a mask and the shift of its lowest one.
void MaskBits(uint32_t mask, int& shift, int& bits)
{
    shift = 0;
    bits = 0;
    if (mask == 0) return;
    while (!(mask & 1)) mask >>= 1, ++shift;
    while (mask & 1) mask >>= 1, ++bits;
}

// A channel of `bits` bits widened to 8 by repeating its bits from the top.
uint8_t Widen(uint32_t v, int bits)
{
    if (bits <= 0) return 0;
    if (bits >= 8) return uint8_t(v >> (bits - 8));
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits) out = out << bits | v;
    return uint8_t(out >> ((8 + bits - 1) / bits * bits - 8));
}

struct NChannelMask {
    int shift = 0, bits = 0;
    uint32_t mask = 0;
    uint8_t Of(uint32_t px) const { return Widen((px & mask) >> shift, bits); }
};

} // namespace

bool DecodeDib(const unsigned char* data, uint64_t size, bool iconMask, int maxSide, CImage32& out)
{
    if (size < kInfoHeader) return false;
    const uint32_t infoSize = LE32(data);
    if (infoSize < kInfoHeader || infoSize > size) return false;
    const int32_t width = int32_t(LE32(data + 4));
    int64_t height = int32_t(LE32(data + 8));
    const int bitCount = LE16(data + 14);
    const uint32_t compression = LE32(data + 16);
    const bool topDown = height < 0;
    height = topDown ? -height : height;
    if (iconMask) height /= 2;
    const int side = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    if (width < 1 || height < 1 || width > side || height > side) return false;
    const bool bitfields = compression == 3 && (bitCount == 16 || bitCount == 32);
    if (compression != 0 && !bitfields) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    uint64_t at = infoSize;
    // Red, green, blue and, from a header that holds one, the alpha mask.
    NChannelMask ch[4];
    const uint32_t defaults16[3] = {0x7C00, 0x03E0, 0x001F}, defaults32[3] = {0xFF0000, 0xFF00, 0xFF};
    for (int i = 0; i < 3; ++i) ch[i].mask = bitCount == 16 ? defaults16[i] : defaults32[i];
    if (bitfields) {
        // The masks follow a 40-byte header; larger headers hold them inside.
        const uint64_t masksAt = infoSize == kInfoHeader ? kInfoHeader : 40;
        if (masksAt + 12 > size) return false;
        for (int i = 0; i < 3; ++i) ch[i].mask = LE32(data + masksAt + 4 * i);
        if (infoSize == kInfoHeader) at += 12;
        if (infoSize >= kInfoHeader + 16) ch[3].mask = LE32(data + kInfoHeader + 12);
    }
    for (NChannelMask& c : ch) MaskBits(c.mask, c.shift, c.bits);
    const bool maskedAlpha = ch[3].bits > 0;
    TBpp32 palette[256];
    if (bitCount <= 8) {
        const uint32_t used = LE32(data + 32);
        const uint32_t entries = used == 0 || used > (1u << bitCount) ? (1u << bitCount) : used;
        if (at + uint64_t(entries) * 4 > size) return false;
        for (uint32_t i = 0; i < 256; ++i) palette[i] = MakeBpp32(0xFF000000u);
        for (uint32_t i = 0; i < entries; ++i) {
            const unsigned char* e = data + at + 4 * i;
            palette[i] = MakeBpp32(0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
        }
        at += uint64_t(entries) * 4;
    }
    const uint64_t stride = (uint64_t(width) * uint64_t(bitCount) + 31) / 32 * 4;
    const uint64_t maskStride = (uint64_t(width) + 31) / 32 * 4;
    const uint64_t need = stride * uint64_t(height) + (iconMask ? maskStride * uint64_t(height) : 0);
    if (at > size || need > size - at) return false;
    CImage32 read;
    if (!read.Resize(width, int(height)) || read.Width() != width) return false;
    bool anyAlpha = false;
    const int h = int(height);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = data + at + stride * uint64_t(topDown ? y : h - 1 - y);
        TBpp32* line = read.PixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            uint32_t argb = 0;
            if (bitCount <= 8) {
                const int bit = x * bitCount;
                const int index = row[bit >> 3] >> (8 - bitCount - (bit & 7)) & ((1 << bitCount) - 1);
                argb = palette[index].argb;
            } else if (bitCount == 16 || (bitCount == 32 && bitfields)) {
                const uint32_t px = bitCount == 16 ? LE16(row + 2 * x) : LE32(row + 4 * x);
                const uint32_t a = maskedAlpha ? ch[3].Of(px) : 255u;
                argb = a << 24 | uint32_t(ch[0].Of(px)) << 16 | uint32_t(ch[1].Of(px)) << 8 | ch[2].Of(px);
            } else if (bitCount == 24) {
                const unsigned char* p = row + 3 * x;
                argb = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            } else {
                const unsigned char* p = row + 4 * x;
                argb =
                    uint32_t(iconMask ? p[3] : 255) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                anyAlpha = anyAlpha || p[3] != 0;
            }
            line[x] = MakeBpp32(argb);
        }
    }
    if (iconMask && !(bitCount == 32 && anyAlpha)) {
        const uint64_t maskAt = at + stride * uint64_t(height);
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = data + maskAt + maskStride * uint64_t(topDown ? y : h - 1 - y);
            TBpp32* line = read.PixelAddress(0, y);
            for (int x = 0; x < width; ++x) line[x].a = (row[x >> 3] >> (7 - (x & 7)) & 1) ? 0 : 255;
        }
    }
    return out.Copy(&read) && out.Width() == read.Width() && out.Height() == read.Height();
}

bool OpenBitmapDIB(CImage32& image, const std::wstring& path, int maxSide)
{
    const int side = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    {
        // The header decides the side before anything is decoded; 16-bit files are
        // read here, since Qt's reader leaves their channels short of full intensity.
        // Files with the small core header leave the size to Qt's reader.
        CFileSeek file;
        unsigned char head[kFileHeader + kInfoHeader];
        const bool full = GetFileSize(path) >= sizeof head;
        if (!file.OpenRead(path) || (full && !file.Read(head, int(sizeof head)))) return false;
        const unsigned char* info = head + kFileHeader;
        const bool infoHeader = full && LE16(head) == Char2WORD('B', 'M') && LE32(info) >= kInfoHeader;
        const int64_t w = infoHeader ? int32_t(LE32(info + 4)) : 1,
                      h = infoHeader ? int32_t(LE32(info + 8)) : 1;
        if (w < 1 || w > side || h == 0 || h < -side || h > side) return false;
        if (infoHeader && LE16(info + 14) == 16) {
            CFileRead whole;
            if (!whole.Open(path) || whole.Length() < kFileHeader) return false;
            return DecodeDib(whole.Buffer() + kFileHeader, whole.Length() - kFileHeader, false, side, image);
        }
    }
    QImageReader reader(QString::fromStdWString(path), "bmp");
    reader.setAutoDetectImageFormat(false);
    const QSize s = reader.size();
    // Rows stored top-down state a negative height, which QSize calls invalid.
    if (s.width() < 1 || s.height() == 0 || s.width() > side || std::abs(s.height()) > side) return false;
    QImage picture = reader.read();
    CImage32 read;
    if (picture.isNull() || !GetQtImage(&picture, &read)) return false;
    return image.Copy(&read) && image.Width() == read.Width() && image.Height() == read.Height();
}

} // namespace zelk
