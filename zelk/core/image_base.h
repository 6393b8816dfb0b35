// The root of every plain image: its size fields, the image allocator with its
// failure flag, and the codes of the whole-image pixel operations.
//
// Sizes are validated in 64 bits before anything is allocated: a block is refused
// when its byte count would overflow or exceed IMAGE_MAX_BYTES, or when one row
// would not fit an int of bytes.
#pragma once

#include "zelk/core/clip.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zelk {

// Far above any canvas (32760 x 32760 x 8 bytes is 8 GiB), far below anything an
// allocator could be asked for by mistake.
constexpr int64_t IMAGE_MAX_BYTES = int64_t(1) << 34;

// malloc that records its failures; the block is released with free.
void* NImageMalloc(size_t size);
// Set by the first failed NImageMalloc and never cleared. Atomic because tiles
// are allocated from several worker threads at once.
extern std::atomic<bool> g_nImageMallocFailed;
bool NImageMallocFailed();

// Whole-image pixel operations of CImage32::Filter and CImage8::Filter.
enum class TFilterType : int {
    And = 0,         // pixel & c
    Or = 1,          // pixel | c
    Xor = 2,         // pixel ^ c
    Not = 3,         // ~pixel, alpha included
    Threshold = 4,   // alpha (8-bit: the value) to 0 or 255 at 128
    OverColor = 5,   // the pixel composited over c
    DarkToAlpha = 6, // colour c, alpha from the darkness (luminance) times the old alpha
    Grey = 7,        // red = green = blue = luminance
    MeanToAlpha = 8, // colour c, alpha from the darkness (channel mean)
};

class CImageBase {
public:
    CImageBase() = default;
    CImageBase(const CImageBase&) = delete;
    CImageBase& operator=(const CImageBase&) = delete;
    virtual ~CImageBase() = default;

    // True when the rows form one gapless block starting at pixel (0, 0).
    virtual bool ConsecutiveMemory() const = 0;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int RowBytes() const { return m_rowBytes; }
    bool PowerOfTwo() const { return m_powerOfTwo; }
    TClipSize ClipSize() const { return TClipSize{m_width, m_height}; }
    // Negative coordinates are outside.
    bool Inside(int x, int y) const
    {
        return unsigned(x) < unsigned(m_width) && unsigned(y) < unsigned(m_height);
    }

    // Raises sizes of 0 or less to 1.
    static void ForceWidthHeight(int& w, int& h);
    // Stores the size, row bytes = ceil(bytesPerPixel * w) and the power-of-two flag.
    void SetWidthHeight(int w, int h, double bytesPerPixel);
    // Whether the rectangle keeps a non-empty part inside the image.
    bool FillTest(int x, int y, int w, int h) const;

    // Bytes of a w x h block (sizes at least 1) of rows of ceil(bytesPerPixel * w)
    // bytes, or -1 when such a block is refused.
    static int64_t BlockBytes(int w, int h, double bytesPerPixel);

protected:
    int m_width = 1;
    int m_height = 1;
    int m_rowBytes = 0;
    bool m_powerOfTwo = true;
};

} // namespace zelk
