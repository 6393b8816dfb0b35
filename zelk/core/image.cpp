#include "zelk/core/image.h"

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
