#include "zelk/core/dib_decode.h"

#include "zelk/core/qt_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace zelk {

namespace {

constexpr int kCoreHeader = 12;

} // namespace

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

namespace {

// Where a run-length stream leaves a pixel out.
constexpr uint16_t kSkipped = 256;

// The palette indices of a run-length stream, 8 bits a pixel (RLE8) or 4 (RLE4),
// into indices (width x height, top row first; the stream starts at the bottom
// row). Pixels the stream skips (an early end of a row or of the bitmap, a jump)
// keep kSkipped, and a run past the row's end is cut there. False when the stream
// stops short: its data ends before its end mark with rows still to come.
bool DecodeRle(const unsigned char* p, uint64_t size, int bits, int width, int height,
               std::vector<uint16_t>& indices)
{
    uint64_t i = 0;
    // Wide enough for any sum of jumps the data can hold.
    int64_t x = 0, y = 0;
    const auto put = [&](int v) {
        if (x < width) indices[size_t(height - 1 - y) * size_t(width) + size_t(x)] = uint16_t(v);
        ++x;
    };
    const auto nibble = [](int byte, int64_t k) { return k & 1 ? byte & 15 : byte >> 4; };
    while (y < height) {
        if (size - i < 2) return false;
        const int n = p[i], c = p[i + 1];
        i += 2;
        if (n > 0) {
            for (int k = 0; k < n; ++k) put(bits == 8 ? c : nibble(c, k));
        } else if (c == 0) {
            x = 0;
            ++y;
        } else if (c == 1) {
            return true;
        } else if (c == 2) {
            if (size - i < 2) return false;
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else {
            // A literal run, padded to a whole 16-bit word.
            const uint64_t bytes = bits == 8 ? uint64_t(c) : uint64_t(c + 1) / 2;
            if (size - i < bytes) return false;
            for (int k = 0; k < c; ++k)
                put(bits == 8 ? p[i + uint64_t(k)] : nibble(p[i + uint64_t(k) / 2], k));
            i += std::min<uint64_t>((bytes + 1) & ~uint64_t(1), size - i);
        }
    }
    return true;
}

} // namespace

bool DecodeDib(const unsigned char* data, uint64_t size, bool iconMask, int maxSide, CImage32& out,
               uint64_t pixelsAt)
{
    if (size < kDibInfoHeader) return false;
    const uint32_t infoSize = ReadLE32(data);
    if (infoSize < kDibInfoHeader || infoSize > size) return false;
    const int32_t width = int32_t(ReadLE32(data + 4));
    int64_t height = int32_t(ReadLE32(data + 8));
    const int bitCount = ReadLE16(data + 14);
    const uint32_t compression = ReadLE32(data + 16);
    const bool topDown = height < 0;
    height = topDown ? -height : height;
    if (iconMask) height /= 2;
    const int side = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    if (width < 1 || height < 1 || width > side || height > side) return false;
    const bool bitfields = compression == 3 && (bitCount == 16 || bitCount == 32);
    // Run-length streams start at the bottom row; icons never hold them.
    const bool rle =
        !iconMask && !topDown && ((compression == 1 && bitCount == 8) || (compression == 2 && bitCount == 4));
    if (compression != 0 && !bitfields && !rle) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    uint64_t at = infoSize;
    // Red, green, blue and, from a header that holds one, the alpha mask.
    NChannelMask ch[4];
    const uint32_t defaults16[3] = {0x7C00, 0x03E0, 0x001F}, defaults32[3] = {0xFF0000, 0xFF00, 0xFF};
    for (int i = 0; i < 3; ++i) ch[i].mask = bitCount == 16 ? defaults16[i] : defaults32[i];
    if (bitfields) {
        // The masks follow a 40-byte header; larger headers hold them inside.
        const uint64_t masksAt = infoSize == kDibInfoHeader ? kDibInfoHeader : 40;
        if (masksAt + 12 > size) return false;
        for (int i = 0; i < 3; ++i) ch[i].mask = ReadLE32(data + masksAt + 4 * i);
        if (infoSize == kDibInfoHeader) at += 12;
        if (infoSize >= kDibInfoHeader + 16) ch[3].mask = ReadLE32(data + kDibInfoHeader + 12);
    }
    for (NChannelMask& c : ch) MaskBits(c.mask, c.shift, c.bits);
    const bool maskedAlpha = ch[3].bits > 0;
    TBpp32 palette[256];
    if (bitCount <= 8) {
        const uint32_t used = ReadLE32(data + 32);
        const uint32_t entries = used == 0 || used > (1u << bitCount) ? (1u << bitCount) : used;
        if (at + uint64_t(entries) * 4 > size) return false;
        for (uint32_t i = 0; i < 256; ++i) palette[i] = MakeBpp32(0xFF000000u);
        for (uint32_t i = 0; i < entries; ++i) {
            const unsigned char* e = data + at + 4 * i;
            palette[i] = MakeBpp32(0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
        }
        at += uint64_t(entries) * 4;
    }
    // The pixels start where the file says, when that lies past the tables.
    at = std::max(at, pixelsAt);
    if (at > size) return false;
    std::vector<uint16_t> indices;
    if (rle) {
        // A stream paints at most 255 pixels a code and skips rows for nothing: a file of a
        // few bytes could ask for the largest picture there is. Past a 4096 x 4096 picture,
        // which any stream may make, a stream byte stands for at most 1024 pixels.
        const uint64_t pixels = uint64_t(width) * uint64_t(height);
        if (pixels > std::max<uint64_t>((size - at) * 1024, uint64_t(4096) * 4096)) return false;
        try {
            indices.assign(size_t(width) * size_t(height), kSkipped);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!DecodeRle(data + at, size - at, bitCount, width, int(height), indices)) return false;
    }
    const uint64_t stride = (uint64_t(width) * uint64_t(bitCount) + 31) / 32 * 4;
    const uint64_t maskStride = (uint64_t(width) + 31) / 32 * 4;
    const uint64_t need = stride * uint64_t(height) + (iconMask ? maskStride * uint64_t(height) : 0);
    if (!rle && need > size - at) return false;
    CImage32 read;
    if (!read.Resize(width, int(height)) || read.Width() != width) return false;
    bool anyAlpha = false;
    const int h = int(height);
    for (int y = 0; y < h; ++y) {
        const uint16_t* runs = rle ? indices.data() + size_t(y) * size_t(width) : nullptr;
        const unsigned char* row = rle ? nullptr : data + at + stride * uint64_t(topDown ? y : h - 1 - y);
        TBpp32* line = read.PixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            uint32_t argb = 0;
            if (rle) {
                // A pixel left out is transparent.
                argb = runs[x] == kSkipped ? 0 : palette[runs[x]].argb;
            } else if (bitCount <= 8) {
                const int bit = x * bitCount;
                const int index = row[bit >> 3] >> (8 - bitCount - (bit & 7)) & ((1 << bitCount) - 1);
                argb = palette[index].argb;
            } else if (bitCount == 16 || (bitCount == 32 && bitfields)) {
                const uint32_t px = bitCount == 16 ? ReadLE16(row + 2 * x) : ReadLE32(row + 4 * x);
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

bool DecodeBmpFile(const unsigned char* data, uint64_t size, int maxSide, CImage32& out)
{
    if (size < kBmpFileHeader + kCoreHeader || ReadLE16(data) != uint16_t('B' | 'M' << 8)) return false;
    const unsigned char* info = data + kBmpFileHeader;
    const uint32_t infoSize = ReadLE32(info);
    const uint32_t offBits = ReadLE32(data + 10);
    if (infoSize >= kDibInfoHeader)
        return DecodeDib(info, size - kBmpFileHeader, false, maxSide, out,
                         offBits > kBmpFileHeader ? offBits - kBmpFileHeader : 0);
    if (infoSize != kCoreHeader) return false;
    const uint64_t w = ReadLE16(info + 4), h = ReadLE16(info + 6), bits = ReadLE16(info + 10);
    const int side = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    if (w < 1 || h < 1 || w > uint64_t(side) || h > uint64_t(side)) return false;
    const uint64_t colours = bits <= 8 ? uint64_t(1) << bits : 0;
    const uint64_t pixelsAt = std::max<uint64_t>(offBits, kBmpFileHeader + kCoreHeader + 3 * colours);
    const uint64_t need = (w * bits + 31) / 32 * 4 * h;
    if (pixelsAt > size || need > size - pixelsAt || size > uint64_t(std::numeric_limits<int>::max()))
        return false;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage picture;
    CImage32 read;
    if (!reader.read(&picture) || !QtImageSizeAccepted(picture) || !GetQtImage(&picture, &read)) return false;
    return out.Copy(&read) && out.Width() == read.Width() && out.Height() == read.Height();
}

} // namespace zelk
