#include "zelk/core/image.h"

#include "zelk/blend/blend_math.h"
#include "zelk/core/clip.h"
#include "zelk/core/libzelk.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace zelk {

// ---------------------------------------------------------------- CImage1

bool CImage1::Resize(int w, int h)
{
    if (KeepsSize(w, h)) return true;
    ForceWidthHeight(w, h);
    Free();
    return AllocateBlock(w, h, BYTES_PER_PIXEL);
}

void CImage1::Fill(bool set)
{
    if (m_pixels) std::memset(m_pixels, set ? 0xFF : 0, ByteCount());
}

bool CImage1::NeverFlat() const
{
    if (m_width < 2 || m_height < 2) return false;
    const int r = m_width - 1, b = m_height - 1;
    return PixelGet(0, 0) != PixelGet(r, b) || PixelGet(r, 0) != PixelGet(0, b);
}

bool CImage1::IsFlat(TBpp1 c) const
{
    if (!m_pixels) return false;
    return detail::AllEqual(m_pixels, ByteCount(), uint8_t((c.v & 1) ? 0xFF : 0));
}

bool CImage1::IsFlat(TBpp1* c) const
{
    c->v = m_pixels ? uint8_t(m_pixels[0] & 1) : 0;
    return IsFlat(*c);
}

bool CImage1::IsSame(const CImage1* other) const
{
    if (!other || other->m_width != m_width || other->m_height != m_height) return false;
    if (!m_pixels || !other->m_pixels) return false;
    return std::memcmp(m_pixels, other->m_pixels, ByteCount()) == 0;
}

// ---------------------------------------------------------------- CImage8

void CImage8::MinMax(TBpp8* min, TBpp8* max) const
{
    uint8_t lo = 255, hi = 0;
    const bool any = AllRuns([&lo, &hi](const TBpp8* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            lo = std::min(lo, p[i].v);
            hi = std::max(hi, p[i].v);
        }
        return true;
    });
    if (!any) lo = hi = 0;
    if (min) min->v = lo;
    if (max) max->v = hi;
}

void CImage8::Mul(double f)
{
    ForEachRun([f](TBpp8* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const double v = p[i].v * f;
            // Negative factors and NaN would otherwise wrap or be undefined.
            p[i].v = v >= 255.0 ? uint8_t(255) : v > 0.0 ? uint8_t(int(v)) : uint8_t(0);
        }
    });
}

namespace {

// The operation of a filter type on one 8-bit value; null for types it lacks.
using Filter8Op = uint8_t (*)(uint8_t v, uint8_t c);

Filter8Op Filter8(TFilterType type)
{
    switch (type) {
    case TFilterType::And: return [](uint8_t v, uint8_t c) { return uint8_t(v & c); };
    case TFilterType::Or: return [](uint8_t v, uint8_t c) { return uint8_t(v | c); };
    case TFilterType::Xor: return [](uint8_t v, uint8_t c) { return uint8_t(v ^ c); };
    case TFilterType::Not: return [](uint8_t v, uint8_t) { return uint8_t(~v); };
    case TFilterType::Threshold: return [](uint8_t v, uint8_t) { return uint8_t(v >= 128 ? 255 : 0); };
    default: return nullptr;
    }
}

} // namespace

bool CImage8::Filter(int x, int y, int w, int h, TFilterType type, TBpp8 c)
{
    const Filter8Op op = Filter8(type);
    TClipFillInfo fill{x, y, w, h};
    if (!op || !m_pixels || !ClipFillInfo(ClipSize(), fill)) return false;
    for (int row = fill.y; row < fill.y + fill.height; ++row) {
        TBpp8* p = PixelAddress(fill.x, row);
        for (int i = 0; i < fill.width; ++i) p[i].v = op(p[i].v, c.v);
    }
    return true;
}

bool CImage8::Filter(TFilterType type, TBpp8 c) { return Filter(0, 0, m_width, m_height, type, c); }

// ---------------------------------------------------------------- CImage32

void CImage32::PixelSetDA(int x, int y, TBpp32 c, uint8_t op)
{
    TBpp32* p = Addr(x, y);
    if (!p) return;
    if (p->a == 0) {
        *p = c;
        if (op != 255) p->a = uint8_t(D8(uint32_t(c.a) * op));
    } else if (c.a == 255 && op == 255) {
        *p = c;
    } else if (p->a == 255) {
        zelk::PixelSet(p, &c, op);
    } else {
        zelk::PixelSetDA(p, &c, op);
    }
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

void CImage32::DoPremultipliedAlpha()
{
    ForEachRun([](TBpp32* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const uint32_t a = p[i].a;
            if (a == 0 || a == 255) continue;
            p[i].b = uint8_t(p[i].b * a / 255u);
            p[i].g = uint8_t(p[i].g * a / 255u);
            p[i].r = uint8_t(p[i].r * a / 255u);
        }
    });
}

void CImage32::RevertPremultipliedAlpha()
{
    ForEachRun([](TBpp32* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const uint32_t a = p[i].a;
            if (a == 0 || a == 255) continue;
            const float k = float(a) / 255.0f;
            const auto undo = [k](uint8_t v) { return uint8_t(std::min(255, int(float(v) / k))); };
            p[i].b = undo(p[i].b);
            p[i].g = undo(p[i].g);
            p[i].r = undo(p[i].r);
        }
    });
}

bool CImage32::IsNull() const
{
    return AllRuns([](const TBpp32* p, size_t n) {
        return std::all_of(p, p + n, [](const TBpp32& v) { return v.a == 0; });
    });
}

bool CImage32::IsSame(const CImage32* other) const
{
    if (!other || other->m_width != m_width || other->m_height != m_height) return false;
    const size_t rowBytes = size_t(m_width) * sizeof(TBpp32);
    for (int y = 0; y < m_height; ++y) {
        const TBpp32* a = Row(y);
        const TBpp32* b = other->Row(y);
        if (!a || !b || std::memcmp(a, b, rowBytes) != 0) return false;
    }
    return true;
}

NRECT CImage32::DiffRect(const CImage32* other) const
{
    if (!other || other->m_width != m_width || other->m_height != m_height)
        return NRECT(0, 0, m_width, m_height);
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < m_height; ++y) {
        const TBpp32* a = Row(y);
        const TBpp32* b = other->Row(y);
        if (!a || !b) continue;
        for (int x = 0; x < m_width; ++x) {
            if (a[x] == b[x]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (right < 0) return NRECT();
    return NRECT(left, top, right - left + 1, bottom - top + 1);
}

bool CImage32::IncludeTransparency() const
{
    bool found = false;
    AllRuns([&found](const TBpp32* p, size_t n) {
        found = std::any_of(p, p + n, [](const TBpp32& v) { return v.a < 255; });
        return !found;
    });
    return found;
}

// ---------------------------------------------------------------- CImage64

namespace {
int32_t LowHalf(const TBpp64& p) { return int32_t(uint32_t(p.argb)); }
int32_t HighHalf(const TBpp64& p) { return int32_t(uint32_t(p.argb >> 32)); }
int SaturatedAbs(int v) { return v == INT_MIN ? INT_MAX : std::abs(v); }
} // namespace

void CImage64::MinMaxFxFy(int& minFx, int& maxFx, int& minFy, int& maxFy) const
{
    int32_t lx = INT32_MAX, hx = INT32_MIN, ly = INT32_MAX, hy = INT32_MIN;
    const bool any = AllRuns([&](const TBpp64* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const int32_t fx = LowHalf(p[i]), fy = HighHalf(p[i]);
            lx = std::min(lx, fx);
            hx = std::max(hx, fx);
            ly = std::min(ly, fy);
            hy = std::max(hy, fy);
        }
        return true;
    });
    if (!any) lx = hx = ly = hy = 0;
    minFx = lx;
    maxFx = hx;
    minFy = ly;
    maxFy = hy;
}

void CImage64::AbsMaxFxFy(int& fx, int& fy) const
{
    int minFx, maxFx, minFy, maxFy;
    MinMaxFxFy(minFx, maxFx, minFy, maxFy);
    fx = std::max(SaturatedAbs(minFx), maxFx);
    fy = std::max(SaturatedAbs(minFy), maxFy);
}

} // namespace zelk
