// Positions on a multi-stop gradient (see grad_position.h).
#include "zelk/effect/grad_position.h"

#include "zelk/core/angle.h"

#include <cmath>
#include <cstdlib>

namespace zelk {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
// Doubles as the bit mask in GradMapSpread, so the table size has to stay a power of two.
constexpr int kFull = GRAD_TABLE_SIZE - 1;

// A double taken to a 64-bit integer without leaving its range (NaN is 0).
int64_t Trunc64(double v)
{
    if (!(v == v)) return 0;
    // Converting a double beyond the range of int64_t is undefined, so values stop at 9.0e18, just
    // under 2^63. GradMapSpread can then negate a position without overflow.
    if (v >= 9.0e18) return int64_t(9000000000000000000);
    if (v <= -9.0e18) return -int64_t(9000000000000000000);
    return int64_t(v);
}

// The linear and radial positions with the row's share taken apart, so that a row
// computes it once and every pixel still evaluates the same expression.
inline int64_t LinearRaw(const CGradMapIterator& it, double x, double rowTerm)
{
    return Trunc64((x * it.perColumn + rowTerm + it.constant) * kFull);
}

inline int64_t RadialRaw(const CGradMapIterator& it, double x, double dy2)
{
    return Trunc64(std::sqrt((x - it.startX) * (x - it.startX) + dy2) * kFull * it.inverse);
}

int64_t RawPosition(const CGradParam& param, const CGradMapIterator& it, double x, double y)
{
    switch (param.type) {
    case 0: return LinearRaw(it, x, y * it.perRow);
    case 1: return RadialRaw(it, x, (y - it.startY) * (y - it.startY));
    case 2: {
        // Both angles lie within -pi .. pi, so adding one turn is enough. A tiny negative a can
        // round up to exactly 2 pi in that addition, and the second test takes it back to 0. The
        // result stays within one period, so no spread alters it.
        double a = Atan3(y - it.startY, x - it.startX) - it.angle;
        if (a < 0) a += kTwoPi;
        if (a >= kTwoPi) a -= kTwoPi;
        return Trunc64(a * kFull / kTwoPi);
    }
    default: return 0;
    }
}

} // namespace

bool CGradMapIterator::Set(const CGradParam& param)
{
    startX = param.startX;
    startY = param.startY;
    endX = param.endX;
    endY = param.endY;
    angle = Atan3(endY - startY, endX - startX);
    length2 = (endX - startX) * (endX - startX) + (endY - startY) * (endY - startY);
    // Written as a negation so that NaN fails too. On failure the fields below keep their earlier
    // values, so positions must not be read from this iterator.
    if (!(length2 > 0) || !std::isfinite(length2)) return false;
    length = std::sqrt(length2);
    inverse = 1.0 / length;
    const double c = std::cos(angle), s = std::sin(angle);
    perColumn = c / length;
    perRow = s / length;
    // Shifts the start to 0: for a drag from (10, 0) to (110, 0), perColumn is 0.01 and constant
    // -0.1, so x = 60 gives 0.5.
    constant = -(startX * c + startY * s) / length;
    return true;
}

// With an end 100 away, a distance of 150 gives w = 98302: pad returns 65535, repeat 98302 - 65536
// = 32766, and reflect 65535 - 32766 = 32769.
int GradMapSpread(TGradSpread spread, int64_t w)
{
    switch (spread) {
    case 1: return int(w & kFull);
    case 2: {
        const int64_t a = w < 0 ? -w : w;
        const int v = int(a & kFull);
        return (a & GRAD_TABLE_SIZE) ? kFull - v : v;
    }
    default: return w < 0 ? 0 : w > kFull ? kFull : int(w);
    }
}

int GetGradMapValueF(const CGradParam& param, const CGradMapIterator& it, double x, double y)
{
    return GradMapSpread(param.spread, RawPosition(param, it, x, y));
}

int GetGradMapValue(const CGradParam& param, const CGradMapIterator& it, int x, int y)
{
    return GetGradMapValueF(param, it, double(x), double(y));
}

// The shape is chosen once per row. x + i is formed in 64 bits so that a run ending near the int
// limit does not overflow.
void GetGradMapValues(const CGradParam& param, const CGradMapIterator& it, int x, int y, int n, uint16_t* out)
{
    const double fy = y;
    switch (param.type) {
    case 0: {
        const double rowTerm = fy * it.perRow;
        for (int i = 0; i < n; ++i)
            out[i] = uint16_t(GradMapSpread(param.spread, LinearRaw(it, double(int64_t(x) + i), rowTerm)));
        return;
    }
    case 1: {
        const double dy2 = (fy - it.startY) * (fy - it.startY);
        for (int i = 0; i < n; ++i)
            out[i] = uint16_t(GradMapSpread(param.spread, RadialRaw(it, double(int64_t(x) + i), dy2)));
        return;
    }
    default:
        for (int i = 0; i < n; ++i) out[i] = uint16_t(GetGradMapValueF(param, it, double(int64_t(x) + i), fy));
    }
}

template <class T>
T GetGradMapColorAA(const CGradParam& param, const CGradMapIterator& it, const CGradMap<T>& table, int x, int y)
{
    const T* t = table.Table();
    const T c0 = t[GetGradMapValue(param, it, x, y)];
    const T c1 = t[GetGradMapValueF(param, it, x + 1.0, y)];
    const T c2 = t[GetGradMapValueF(param, it, x, y + 1.0)];
    const T c3 = t[GetGradMapValueF(param, it, x + 1.0, y + 1.0)];
    if (c0.argb == c1.argb && c0.argb == c2.argb && c0.argb == c3.argb) return c0;
    auto sum = [&](int a, int b, int c, int d) { return std::abs(b - a) + std::abs(c - a) + std::abs(d - a); };
    // Differences of 4, 6 and 6 in one channel add up to 16 and still count as flat.
    if (sum(c0.a, c1.a, c2.a, c3.a) <= 16 && sum(c0.r, c1.r, c2.r, c3.r) <= 16 && sum(c0.g, c1.g, c2.g, c3.g) <= 16 &&
        sum(c0.b, c1.b, c2.b, c3.b) <= 16)
        return c0;
    // Colours are weighted by alpha so that clear samples add no tint: 50 samples of opaque red
    // and 50 clear ones give r = 255 and a = 12750 / 100 = 127.
    uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
            const T c = t[GetGradMapValueF(param, it, x + i * 0.1, y + j * 0.1)];
            sa += c.a;
            sr += uint64_t(c.r) * c.a;
            sg += uint64_t(c.g) * c.a;
            sb += uint64_t(c.b) * c.a;
        }
    T out{};
    if (sa == 0) return out;
    using C = decltype(out.a);
    out.r = C(sr / sa);
    out.g = C(sg / sa);
    out.b = C(sb / sa);
    out.a = C(sa / 100);
    return out;
}

// The template's body lives here, so other files can link only with the pixel types instantiated
// below.
template TBpp32 GetGradMapColorAA(const CGradParam&, const CGradMapIterator&, const CGradMap<TBpp32>&, int, int);
template TBpp64 GetGradMapColorAA(const CGradParam&, const CGradMapIterator&, const CGradMap<TBpp64>&, int, int);

} // namespace zelk
