/*
 * Writes images as BMP files and, on top of that, numbered debug dumps. A save function wraps the
 * image in NRows, which hands out one row at a time, and gives WriteBitmap a lambda that converts
 * this row to file bytes; WriteBitmap adds the header, row order, padding and progress. The Dump
 * overloads check that dumping is on, take a path from the shared counter and call a save
 * function, with 64-bit and 16-bit images narrowed first.
 */
#include "_vazav/heron/debug_image.h"

#include "zelk/blend/blt_rect.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk.h"

#include <cstring>
#include <vector>

namespace zelk {

namespace {

// Stores the low byte first, whatever the byte order of the machine: 0x1234 becomes 34 12. The
// caller must have sized the vector to hold both bytes.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    Put16(b, at, v & 0xffff);
    Put16(b, at + 2, v >> 16);
}

// File header, information header and palette; empty when the file would not fit
// the format's 32-bit sizes.
std::vector<uint8_t> Header(int width, int height, int bits, int dpi, int64_t rowBytes)
{
    const int colours = bits == 8 ? 256 : bits == 1 ? 2 : 0;
    // The palette follows 14 + 40 bytes of headers, at 4 bytes per entry. Pixels therefore start
    // at 54 for 32-bit files, 62 for 1-bit and 1078 for 8-bit.
    const uint32_t offset = 54 + 4 * colours;
    const int64_t imageBytes = rowBytes * height;
    // The sum is made in 64 bits, so an oversized image is noticed here and not wrapped by the
    // casts below.
    if (offset + imageBytes > int64_t(0xffffffffu)) return {};
    std::vector<uint8_t> h(offset, 0);
    h[0] = 'B';
    h[1] = 'M';
    Put32(h, 2, uint32_t(offset + imageBytes));
    Put32(h, 10, offset);
    Put32(h, 14, 40);
    Put32(h, 18, uint32_t(width));
    // A positive height tells readers that the rows run bottom-up, which must agree with the row
    // order in WriteBitmap.
    Put32(h, 22, uint32_t(height));
    Put16(h, 26, 1);
    Put16(h, 28, uint32_t(bits));
    Put32(h, 34, uint32_t(imageBytes));
    // The format stores resolution in pixels per metre, not per inch.
    Put32(h, 38, uint32_t(dpi2PPM(dpi)));
    Put32(h, 42, uint32_t(dpi2PPM(dpi)));
    Put32(h, 46, uint32_t(colours));
    Put32(h, 50, uint32_t(colours));
    for (int i = 0; i < colours; ++i) {
        const uint8_t grey = bits == 8 ? uint8_t(i) : uint8_t(i ? 255 : 0);
        // Sets blue, green and red alike; the entry's fourth byte is reserved and stays zero. In
        // 1-bit files index 0 is black and index 1 white.
        std::memset(&h[54 + 4 * i], grey, 3);
    }
    return h;
}

void Put32Word(uint8_t* out, uint32_t v)
{
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
    out[3] = uint8_t(v >> 24);
}

// Write takes an int length, so a larger count is refused before the cast.
bool WriteAll(CFileReplace& file, const uint8_t* data, int64_t n)
{
    return n >= 0 && n <= INT32_MAX && file.File().Write(data, int(n));
}

// Writes the file; row(y, out) fills the pixel bytes of image row y into out, which
// holds the padded row and arrives zeroed.
template <class Row>
bool WriteBitmap(int width, int height, int bits, const std::wstring& path, int dpi,
                 TProgressCallback callback, Row row)
{
    if (width <= 0 || height <= 0) return false;
    int rowBytes = 0;
    // Rows are rounded up to 4 bytes: 5 pixels at 8 bits take 8 bytes, the last 3 of them padding.
    AlignLineDWORD(int(std::min<int64_t>(int64_t(width) * bits, INT32_MAX - 31)), &rowBytes, nullptr);
    const std::vector<uint8_t> header = Header(width, height, bits, dpi, rowBytes);
    if (header.empty()) return false;
    // Every failure below returns without reaching Commit, so an incomplete file does not take the
    // place of the target.
    CFileReplace file;
    if (!file.Open(path) || !WriteAll(file, header.data(), int64_t(header.size()))) return false;
    std::vector<uint8_t> line(size_t(rowBytes), 0);
    for (int i = 0; i < height; ++i) {
        // Needed for each row: Save1 only sets bits and never clears them, and the padding has to
        // be zero.
        std::fill(line.begin(), line.end(), 0);
        // The last image row goes first: with height 3 the order is 2, 1, 0.
        if (!row(height - 1 - i, line.data()) || !WriteAll(file, line.data(), rowBytes)) return false;
        // A callback that asks to stop ends the save as a failure.
        if (!CallbackPercent(callback, i, height)) return false;
    }
    return file.Commit();
}

// The rows of a plain image in place, of a tiled one through a line buffer that
// spans whole tiles.
template <class I>
struct NRows {
    const I& image;
    const typename I::PixelType* operator()(int y) const
    {
        return reinterpret_cast<const typename I::PixelType*>(image.PixelAddress(0, y));
    }
};

// All rows share the one buffer, so a returned pointer must be used before the next call. The
// minimum of one tile column keeps the buffer from being empty for an image without tiles.
template <class T>
struct NRows<CImageTile<T>> {
    using Line = typename CImageTile<T>::LineType;
    CImageTile<T>& image;
    std::vector<Line> buffer;
    explicit NRows(CImageTile<T>& im)
        : image(im),
          buffer(size_t(std::max(im.TileCols(), 1)) * size_t(CImageTile<T>::TILE_ROW_BYTES) / sizeof(Line))
    {
    }
    const Line* operator()(int y) { return image.CachePush(buffer.data(), 0, y, image.Width()); }
};

// Eight 1-bit pixels share a byte, so a row is handed out as bytes and the caller picks the bits.
template <>
struct NRows<CImage1> {
    const CImage1& image;
    const uint8_t* operator()(int y) const { return image.PixelAddressY(y); }
};

template <class I>
bool Save32(I& image, const std::wstring& path, int dpi, TProgressCallback callback)
{
    // Plain images arrive as const types. Without remove_const a const CImage1 would miss its own
    // NRows specialization and use the general one.
    NRows<std::remove_const_t<I>> rows{image};
    const int w = image.Width();
    return WriteBitmap(w, image.Height(), 32, path, dpi, callback, [&](int y, uint8_t* out) {
        const auto* src = rows(y);
        // A row that cannot be read stops WriteBitmap before Commit.
        if (!src) return false;
        for (int x = 0; x < w; ++x) Put32Word(out + 4 * x, src[x].argb);
        return true;
    });
}

template <class I>
bool Save8(I& image, const std::wstring& path, int dpi, TProgressCallback callback)
{
    NRows<std::remove_const_t<I>> rows{image};
    const int w = image.Width();
    return WriteBitmap(w, image.Height(), 8, path, dpi, callback, [&](int y, uint8_t* out) {
        const auto* src = rows(y);
        if (!src) return false;
        // Coverage 200 is stored as 55, a dark grey.
        for (int x = 0; x < w; ++x) out[x] = uint8_t(255 - src[x].v);
        return true;
    });
}

template <class I>
bool Save1(I& image, const std::wstring& path, int dpi, TProgressCallback callback)
{
    NRows<std::remove_const_t<I>> rows{image};
    const int w = image.Width();
    return WriteBitmap(w, image.Height(), 1, path, dpi, callback, [&](int y, uint8_t* out) {
        const uint8_t* src = reinterpret_cast<const uint8_t*>(rows(y));
        if (!src) return false;
        // The source keeps its leftmost pixel in the lowest bit, the file in the highest. Pixel 10
        // is bit 2 of source byte 1 and goes to mask 0x80 >> 2 = 0x20 of output byte 1. Only unset
        // pixels write a bit, which selects the white palette entry.
        for (int x = 0; x < w; ++x)
            if (!((src[x >> 3] >> (x & 7)) & 1)) out[x >> 3] |= uint8_t(0x80 >> (x & 7));
        return true;
    });
}

} // namespace

bool SaveBitmap32(const CImage32& image, const std::wstring& path, int dpi, TProgressCallback callback)
{
    return Save32(image, path, dpi, callback);
}
// Tiled images are taken as non-const because their rows are read through CachePush on a non-const
// reference.
bool SaveBitmap32(CTile32& image, const std::wstring& path, int dpi, TProgressCallback callback)
{
    return Save32(image, path, dpi, callback);
}
bool SaveBitmap8(const CImage8& image, const std::wstring& path, int dpi, TProgressCallback callback)
{
    return Save8(image, path, dpi, callback);
}
bool SaveBitmap8(CTile8& image, const std::wstring& path, int dpi, TProgressCallback callback)
{
    return Save8(image, path, dpi, callback);
}
bool SaveBitmap1(const CImage1& image, const std::wstring& path, int dpi, TProgressCallback callback)
{
    return Save1(image, path, dpi, callback);
}
bool SaveBitmap1(CTile1& image, const std::wstring& path, int dpi, TProgressCallback callback)
{
    return Save1(image, path, dpi, callback);
}

namespace {

constexpr int kDumpDpi = 600;

// The image blitted with the default settings into a new one of the narrower type D,
// then dumped as that.
template <class D, class S>
bool DumpNarrowed(S& src, const std::wstring& name)
{
    // Checked before the copy is made, so that a disabled dump costs no allocation or blit.
    if (!CVazavDebugImage::Enabled()) return false;
    D out;
    if (!out.Resize(src.Width(), src.Height())) return false;
    CBltInfo<typename D::PixelType> info;
    BltRect(&info, out, 0, 0, src, 0, 0, src.Width(), src.Height());
    return CVazavDebugImage::Dump(out, name);
}

} // namespace

std::wstring CVazavDebugImage::DumpPath(const std::wstring& name)
{
    std::wstring number = std::to_wstring(g_count++);
    // Pads only: 7 becomes 0007, while 12345 keeps its five digits.
    if (number.size() < 4) number.insert(0, 4 - number.size(), L'0');
    return g_folder + number + (name.empty() ? L"" : L"_" + name) + L".bmp";
}

// Enabled() must stand first: && then skips DumpPath when dumps are off, and the counter does not
// move. A dump that fails while writing has still used its number. The other direct overloads work
// the same way.
bool CVazavDebugImage::Dump(const CImage32& image, const std::wstring& name)
{
    return Enabled() && SaveBitmap32(image, DumpPath(name), kDumpDpi, nullptr);
}
bool CVazavDebugImage::Dump(CTile32& image, const std::wstring& name)
{
    return Enabled() && SaveBitmap32(image, DumpPath(name), kDumpDpi, nullptr);
}
bool CVazavDebugImage::Dump(const CImage8& image, const std::wstring& name)
{
    return Enabled() && SaveBitmap8(image, DumpPath(name), kDumpDpi, nullptr);
}
bool CVazavDebugImage::Dump(CTile8& image, const std::wstring& name)
{
    return Enabled() && SaveBitmap8(image, DumpPath(name), kDumpDpi, nullptr);
}
bool CVazavDebugImage::Dump(const CImage1& image, const std::wstring& name)
{
    return Enabled() && SaveBitmap1(image, DumpPath(name), kDumpDpi, nullptr);
}
bool CVazavDebugImage::Dump(CTile1& image, const std::wstring& name)
{
    return Enabled() && SaveBitmap1(image, DumpPath(name), kDumpDpi, nullptr);
}

// The narrowed copy goes through the ordinary Dump, so the number is taken once, after the copy
// has succeeded.
bool CVazavDebugImage::Dump(CImage64& image, const std::wstring& name) { return DumpNarrowed<CImage32>(image, name); }
bool CVazavDebugImage::Dump(CTile64& image, const std::wstring& name) { return DumpNarrowed<CTile32>(image, name); }
bool CVazavDebugImage::Dump(CImage16& image, const std::wstring& name) { return DumpNarrowed<CImage8>(image, name); }
bool CVazavDebugImage::Dump(CTile16& image, const std::wstring& name) { return DumpNarrowed<CTile8>(image, name); }

bool CVazavDebugImage::Dump(const CDirtyRect& dirty, const std::wstring& name)
{
    if (!Enabled()) return false;
    CImage32 map;
    if (!map.Resize(dirty.Width(), dirty.Height())) return false;
    map.Fill(MakeBpp32(0xff000000u), 255);
    for (int row = 0; row < dirty.TileHeight(); ++row)
        for (int col = 0; col < dirty.TileWidth(); ++col) {
            const CDirtyRect::DirtyInfo* tile = dirty.Tile(col, row);
            if (!tile || !tile->dirty) continue;
            // Leaves 2 black pixels on each side: tile column 1 is white from 130 to 253.
            // Neighbouring dirty tiles thus stay apart by a 4-pixel black line and can be counted.
            const NRECT square(128 * col + 2, 128 * row + 2, 124, 124);
            map.Fill(&square, MakeBpp32(0xffffffffu));
        }
    return Dump(map, name);
}

} // namespace zelk
