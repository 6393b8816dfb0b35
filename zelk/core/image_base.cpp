/*
 * Validates and records image sizes and wraps malloc with a failure flag. BlockBytes and
 * SetWidthHeight share one row formula, so the bytes allocated match the row bytes stored.
 */
#include "zelk/core/image_base.h"

#include "zelk/core/libzelk.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace zelk {

std::atomic<bool> g_nImageMallocFailed{false};

void* NImageMalloc(size_t size)
{
    void* p = std::malloc(size);
    // Relaxed order is enough, since the flag publishes no other data.
    if (!p) g_nImageMallocFailed.store(true, std::memory_order_relaxed);
    return p;
}

bool NImageMallocFailed() { return g_nImageMallocFailed.load(std::memory_order_relaxed); }

void CImageBase::ForceWidthHeight(int& w, int& h)
{
    if (w <= 0) w = 1;
    if (h <= 0) h = 1;
}

namespace {
int64_t RowBytesOf(int w, double bytesPerPixel)
{
    // Rounding up gives a partly used byte its storage: 9 pixels at 0.125 bytes need 1.125, so 2.
    return int64_t(std::ceil(bytesPerPixel * double(w)));
}
} // namespace

void CImageBase::SetWidthHeight(int w, int h, double bytesPerPixel)
{
    m_width = w;
    m_height = h;
    const int64_t rowBytes = RowBytesOf(w, bytesPerPixel);
    m_rowBytes = rowBytes > INT_MAX ? INT_MAX : int(rowBytes);
    m_powerOfTwo = PowerOfTwo32(unsigned(w)) && PowerOfTwo32(unsigned(h));
}

bool CImageBase::FillTest(int x, int y, int w, int h) const
{
    TClipFillInfo fill{x, y, w, h};
    return ClipFillInfo(ClipSize(), fill);
}

int64_t CImageBase::BlockBytes(int w, int h, double bytesPerPixel)
{
    // The negated comparison also refuses NaN, which a plain "<= 0.0" would let through.
    if (w <= 0 || h <= 0 || !(bytesPerPixel > 0.0) || bytesPerPixel > 64.0) return -1;
    const int64_t rowBytes = RowBytesOf(w, bytesPerPixel);
    if (rowBytes > INT_MAX) return -1;
    // rowBytes < 2^31 and h < 2^31, so the product fits 62 bits.
    const int64_t bytes = rowBytes * int64_t(h);
    if (bytes > IMAGE_MAX_BYTES || uint64_t(bytes) > SIZE_MAX) return -1;
    return bytes;
}

} // namespace zelk
