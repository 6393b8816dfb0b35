/*
 * Judges a BMP by the fixed-size front of the file before anything large is read. All three
 * functions read the same span, the file header and the first 40 bytes of the information header,
 * and pick fields by their offset in it. CheckBitmapHeader and BitmapDotsPerMetre need no pixels,
 * while OpenBitmapDIB goes on to load the whole file and hands it to DecodeBmpFile.
 */
#include "zelk/codec/bmp_file.h"

#include "zelk/core/file.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/qt_image.h"

#include <algorithm>
#include <cstdint>

namespace zelk {

bool CheckBitmapHeader(const std::wstring& path, int& bitCount, bool& compressed, bool& colorPalette)
{
    colorPalette = false;
    const uint64_t size = GetFileSize(path);
    CFileSeek file;
    unsigned char head[kBmpFileHeader + kDibInfoHeader];
    if (size < sizeof head || !file.OpenRead(path) || !file.Read(head, int(sizeof head))) return false;
    if (ReadLE16(head) != Char2WORD('B', 'M')) return false;
    const unsigned char* info = head + kBmpFileHeader;
    const uint32_t infoSize = ReadLE32(info);
    // Both results are set ahead of the checks that refuse a file, so a caller can still see that
    // it was, say, 32-bit or compressed.
    bitCount = ReadLE16(info + 14);
    compressed = ReadLE32(info + 16) != 0;
    if (infoSize < kDibInfoHeader || uint64_t(kBmpFileHeader) + infoSize > size) return false;
    if ((bitCount != 1 && bitCount != 8 && bitCount != 24) || compressed) return false;
    if (bitCount != 8) return true;
    const uint32_t used = ReadLE32(info + 32);
    const uint32_t entries = used == 0 ? 256 : used;
    if (entries > 256 || uint64_t(kBmpFileHeader) + infoSize + uint64_t(entries) * 4 > size) return false;
    // The palette follows the information header, whatever size that header has.
    if (!file.Seek(int(infoSize) - kDibInfoHeader)) return false;
    // The Seek above counts from the current position, 54 after the headers: an information header
    // of 124 bytes skips 84 more, to a palette at 138. entries is at most 256 here, so the read
    // fits the array.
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
    unsigned char head[kBmpFileHeader + kDibInfoHeader];
    if (!file.OpenRead(path) || !file.Read(head, int(sizeof head)) || ReadLE16(head) != Char2WORD('B', 'M') ||
        ReadLE32(head + kBmpFileHeader) < kDibInfoHeader)
        return 0;
    // The field is signed; zero and negative values both count as no density.
    const int32_t dpm = int32_t(ReadLE32(head + kBmpFileHeader + 24));
    return dpm > 0 ? uint32_t(dpm) : 0;
}

bool OpenBitmapDIB(CImage32& image, const std::wstring& path, int maxSide)
{
    const int side = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    // The header decides the side before the file is read whole.
    CFileSeek file;
    unsigned char head[kBmpFileHeader + kDibInfoHeader] = {};
    // A file shorter than the headers is read as far as it goes, and infoHeader then comes out
    // false.
    const int got = int(std::min<uint64_t>(GetFileSize(path), sizeof head));
    if (!file.OpenRead(path) || !file.Read(head, got)) return false;
    const unsigned char* info = head + kBmpFileHeader;
    const bool infoHeader =
        got == int(sizeof head) && ReadLE16(head) == Char2WORD('B', 'M') && ReadLE32(info) >= kDibInfoHeader;
    // Without an information header both sides count as 1, so the test below passes and
    // DecodeBmpFile decides. A height of -480 means 480 rows stored top-down, hence the test
    // against -side.
    const int64_t w = infoHeader ? int32_t(ReadLE32(info + 4)) : 1,
                  h = infoHeader ? int32_t(ReadLE32(info + 8)) : 1;
    if (w < 1 || w > side || h == 0 || h < -side || h > side) return false;
    // Room for the largest file the side allows: 32-bit rows, the largest header, a
    // palette and a gap; the reader's default of 1 GiB would refuse a 20000² BMP.
    CFileRead whole;
    // The factors are 64-bit because a side of 32760 gives 4292870400 bytes, more than an int
    // holds.
    return whole.Open(path, uint64_t(side) * uint64_t(side) * 4 + (uint64_t(1) << 20)) &&
           DecodeBmpFile(whole.Buffer(), whole.Length(), side, image);
}

} // namespace zelk
