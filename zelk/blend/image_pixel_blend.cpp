// The 32-bit image's operations that blend pixel by pixel: the destination-alpha
// store, the checkerboards and merges, and the per-pixel filters.
#include "zelk/blend/image_pixel_blend.h"

#include "zelk/blend/blend_math.h"
#include "zelk/core/clip.h"
#include "zelk/core/libzelk.h"

#include <cstdint>

namespace zelk {

void CImage32::PixelSetDA(int x, int y, TBpp32 c, uint8_t op)
{
    if (TBpp32* p = Addr(x, y)) PixelStoreDA(p, c, op);
}

// f(pixel, px, py) on every pixel of the clipped rectangle, one row at a time.
template <class F>
bool CImage32::ForEachInRect(int x, int y, int w, int h, F f)
{
    TClipFillInfo fill{x, y, w, h};
    if (!ClipFillInfo(ClipSize(), fill)) return false;
    for (int py = fill.y; py < fill.y + fill.height; ++py) {
        TBpp32* p = Addr(fill.x, py);
        if (!p) continue;
        for (int i = 0; i < fill.width; ++i) f(p[i], fill.x + i, py);
    }
    return true;
}

namespace {

// Which of the two colours lies under (px, py).
class CChecker {
public:
    CChecker(TBpp32 c1, TBpp32 c2, int size, int ox, int oy)
        : m_c1(c1), m_c2(c2), m_mask(unsigned(size) - 1u), m_half(size / 2),
          m_ox(unsigned(IMod32(ox, unsigned(size)))), m_oy(unsigned(IMod32(oy, unsigned(size))))
    {
    }
    TBpp32 At(int px, int py) const
    {
        // Unsigned differences give the two's complement bits the mask expects.
        const bool row = int64_t((unsigned(py) - m_oy) & m_mask) < m_half;
        const bool col = int64_t((unsigned(px) - m_ox) & m_mask) < m_half;
        return row != col ? m_c2 : m_c1;
    }

private:
    TBpp32 m_c1, m_c2;
    unsigned m_mask;
    int64_t m_half;
    unsigned m_ox, m_oy;
};

// The pixel composited over an opaque backdrop k.
void MergeOver(TBpp32& p, TBpp32 k)
{
    const uint32_t a = p.a;
    if (a == 255) return;
    if (a == 0) {
        p = k;
        return;
    }
    p.b = uint8_t(D8(p.b * a + k.b * (255 - a)));
    p.g = uint8_t(D8(p.g * a + k.g * (255 - a)));
    p.r = uint8_t(D8(p.r * a + k.r * (255 - a)));
    p.a = 255;
}

} // namespace

bool CImage32::FillChecker(int x, int y, int w, int h, TBpp32 c1, TBpp32 c2, int size, int ox,
                           int oy)
{
    const CChecker checker(c1, c2, size, ox, oy);
    return ForEachInRect(x, y, w, h, [&checker](TBpp32& p, int px, int py) { p = checker.At(px, py); });
}

bool CImage32::ReplaceChecker(int x, int y, int w, int h, TBpp32 c1, TBpp32 c2, int size, int ox,
                              int oy)
{
    const CChecker checker(c1, c2, size, ox, oy);
    return ForEachInRect(x, y, w, h, [&checker](TBpp32& p, int px, int py) {
        p.argb = (checker.At(px, py).argb & 0x00FFFFFFu) | (p.argb & 0xFF000000u);
    });
}

bool CImage32::MergeChecker(int x, int y, int w, int h, TBpp32 c1, TBpp32 c2, int size, int ox,
                            int oy)
{
    const CChecker checker(c1, c2, size, ox, oy);
    return ForEachInRect(x, y, w, h,
                         [&checker](TBpp32& p, int px, int py) { MergeOver(p, checker.At(px, py)); });
}

bool CImage32::MergeColor(int x, int y, int w, int h, TBpp32 c)
{
    return ForEachInRect(x, y, w, h, [c](TBpp32& p, int, int) { MergeOver(p, c); });
}

namespace {

using Filter32Op = void (*)(TBpp32& p, TBpp32 c);

Filter32Op Filter32(TFilterType type)
{
    switch (type) {
    case TFilterType::And: return [](TBpp32& p, TBpp32 c) { p.argb &= c.argb; };
    case TFilterType::Or: return [](TBpp32& p, TBpp32 c) { p.argb |= c.argb; };
    case TFilterType::Xor: return [](TBpp32& p, TBpp32 c) { p.argb ^= c.argb; };
    case TFilterType::Not: return [](TBpp32& p, TBpp32) { p.argb = ~p.argb; };
    case TFilterType::Threshold: return [](TBpp32& p, TBpp32) { p.a = p.a >= 128 ? 255 : 0; };
    case TFilterType::OverColor:
        return [](TBpp32& p, TBpp32 c) {
            TBpp32 under = c;
            zelk::PixelSet(&under, &p, uint8_t(255));
            p = under;
        };
    case TFilterType::DarkToAlpha:
        return [](TBpp32& p, TBpp32 c) {
            const uint32_t alpha = ((255u - ARGB2Y(p)) * (uint32_t(p.a) + 1u)) >> 8;
            p = c;
            p.a = uint8_t(alpha);
        };
    case TFilterType::Grey:
        return [](TBpp32& p, TBpp32) {
            const uint8_t y = uint8_t(ARGB2Y(p));
            p.r = p.g = p.b = y;
        };
    case TFilterType::MeanToAlpha:
        return [](TBpp32& p, TBpp32 c) {
            const uint32_t alpha = 255u - (uint32_t(p.r) + p.g + p.b) / 3u;
            p = c;
            p.a = uint8_t(alpha);
        };
    default: return nullptr;
    }
}

} // namespace

bool CImage32::Filter(int x, int y, int w, int h, TFilterType type, TBpp32 c)
{
    const Filter32Op op = Filter32(type);
    if (!op) return false;
    return ForEachInRect(x, y, w, h, [op, c](TBpp32& p, int, int) { op(p, c); });
}

bool CImage32::Filter(TFilterType type, TBpp32 c) { return Filter(0, 0, m_width, m_height, type, c); }

} // namespace zelk
