#include "zelk/core/tile_line.h"

#include <cstddef>
#include <cstring>

namespace zelk {

namespace {

inline bool IsZero(TBpp16 c) { return c.v == 0; }
inline bool IsZero(TBpp32 c) { return c.argb == 0; }
inline bool IsZero(TBpp64 c) { return c.argb == 0; }

template <typename T>
void FillWholePixels(unsigned char* data, int bytes, T color)
{
    if (!data || bytes <= 0) return;
    if (IsZero(color)) {
        std::memset(data, 0, size_t(bytes));
        return;
    }
    // The block need not be aligned to the pixel size. Whole 32-byte runs of the
    // colour are stored at once (register stores on every x86-64), the rest pixel by
    // pixel.
    constexpr size_t kRun = 32;
    unsigned char run[kRun];
    for (size_t k = 0; k < kRun; k += sizeof(T)) std::memcpy(run + k, &color, sizeof(T));
    const size_t whole = size_t(bytes) / sizeof(T) * sizeof(T);
    size_t i = 0;
    for (; i + kRun <= whole; i += kRun) std::memcpy(data + i, run, kRun);
    for (; i < whole; i += sizeof(T)) std::memcpy(data + i, &color, sizeof(T));
}

} // namespace

void FillTileLine(unsigned char* data, int bytes, TBpp1 color)
{
    if (data && bytes > 0) std::memset(data, (color.v & 1) ? 0xFF : 0x00, size_t(bytes));
}

void FillTileLine(unsigned char* data, int bytes, TBpp8 color)
{
    if (data && bytes > 0) std::memset(data, color.v, size_t(bytes));
}

void FillTileLine(unsigned char* data, int bytes, TBpp16 color) { FillWholePixels(data, bytes, color); }
void FillTileLine(unsigned char* data, int bytes, TBpp32 color) { FillWholePixels(data, bytes, color); }
void FillTileLine(unsigned char* data, int bytes, TBpp64 color) { FillWholePixels(data, bytes, color); }

} // namespace zelk
