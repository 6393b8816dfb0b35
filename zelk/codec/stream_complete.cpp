#include "zelk/codec/stream_complete.h"

namespace zelk {

namespace {

// The offset of the marker that ends the entropy-coded data starting at i: a 0xFF not
// followed by a stuffed zero, a restart marker or a fill byte. n when there is none.
uint64_t ScanEnd(const unsigned char* p, uint64_t n, uint64_t i)
{
    for (; i + 1 < n; ++i) {
        if (p[i] != 0xFF) continue;
        const unsigned char m = p[i + 1];
        if (m != 0x00 && m != 0xFF && !(m >= 0xD0 && m <= 0xD7)) return i;
    }
    return n;
}

bool JpegComplete(const unsigned char* p, uint64_t n)
{
    uint64_t i = 2;
    while (i < n) {
        if (p[i] != 0xFF) return false;
        while (i < n && p[i] == 0xFF) ++i; // fill bytes before a marker
        if (i >= n) return false;
        const unsigned char m = p[i++];
        if (m == 0xD9) return true;
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue; // markers without a length
        if (i + 2 > n) return false;
        const uint64_t length = uint64_t(p[i]) << 8 | p[i + 1];
        if (length < 2 || length > n - i) return false;
        i += length;
        if (m == 0xDA) i = ScanEnd(p, n, i);
    }
    return false;
}

// The offset past a run of data sub-blocks starting at i, or 0 when they run past n.
uint64_t SkipSubBlocks(const unsigned char* p, uint64_t n, uint64_t i)
{
    while (i < n) {
        const uint64_t size = p[i];
        if (size == 0) return i + 1;
        i += 1 + size;
    }
    return 0;
}

bool GifComplete(const unsigned char* p, uint64_t n)
{
    if (n < 13) return false;
    uint64_t i = 13;
    if (p[10] & 0x80) i += 3ull << ((p[10] & 7) + 1);
    while (i < n) {
        const unsigned char kind = p[i];
        if (kind == 0x21) {
            if (i + 2 > n) return false;
            i = SkipSubBlocks(p, n, i + 2);
            if (i == 0) return false;
        } else if (kind == 0x2C) {
            if (i + 10 > n) return false;
            const unsigned char packed = p[i + 9];
            i += 10;
            if (packed & 0x80) i += 3ull << ((packed & 7) + 1);
            // The minimum code size, then the image's data blocks.
            return i < n && SkipSubBlocks(p, n, i + 1) != 0;
        } else {
            return false; // the trailer or damage before any image
        }
    }
    return false;
}

} // namespace

bool PictureStreamComplete(const unsigned char* p, uint64_t n)
{
    if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return JpegComplete(p, n);
    if (n >= 4 && p[0] == 'G' && p[1] == 'I' && p[2] == 'F' && p[3] == '8') return GifComplete(p, n);
    return true;
}

} // namespace zelk
