/*
 * Holds a brush's paint in doubles between dabs, so mixing steps smaller than one channel level
 * still add up. Initialize sets base, channels and amount; each Mix then moves the channels and
 * lowers the amount through ApplyWater, and Color converts the state without changing it. The
 * 32-bit and 64-bit paths share templates but keep separate bases and scales, so one stroke must
 * stay with the calls of one depth.
 */
#include "_vazav/brush/brush_wc.h"

#include <algorithm>
#include <cstdint>

namespace zelk {

namespace {

template <typename P>
constexpr double FullScale();
template <>
constexpr double FullScale<TBpp32>()
{
    return 255.0;
}
template <>
constexpr double FullScale<TBpp64>()
{
    return 65535.0;
}

// The integer part of v inside 0 .. top; NaN and negatives give 0.
int Clamped(double v, int top)
{
    // Negated because every comparison with NaN is false, so NaN leaves here too.
    if (!(v > 0.0)) return 0;
    // The limit is tested before the cast, as converting a double beyond int's range is undefined.
    return v >= double(top) ? top : int(v);
}

template <typename P>
void Pick(CVazavBrushWC& wc, P pick, P base, double k)
{
    // With 32-bit alpha 51 and k 0.5, t is 0.1: base 100 and pick 200 give 110. A transparent pick
    // leaves the base.
    const double t = double(pick.a) / FullScale<P>() * k;
    wc.m_r = base.r + (double(pick.r) - base.r) * t;
    wc.m_g = base.g + (double(pick.g) - base.g) * t;
    wc.m_b = base.b + (double(pick.b) - base.b) * t;
}

// The sample colour is the alpha-weighted mean of the four, in whole channel steps
// like any pixel; its mean alpha decides how strongly it mixes in.
template <typename P>
void MixColour(CVazavBrushWC& wc, const P (&c)[4], P base, double a, double b)
{
    // Four 16-bit products reach about 1.7e10, too much for 32 bits.
    uint64_t h = 0, sr = 0, sg = 0, sb = 0;
    for (const P& p : c) {
        h += p.a;
        sr += uint64_t(p.r) * p.a;
        sg += uint64_t(p.g) * p.a;
        sb += uint64_t(p.b) * p.a;
    }
    const double s[3] = {h ? double(sr / h) : 0.0, h ? double(sg / h) : 0.0, h ? double(sb / h) : 0.0};
    const double back[3] = {double(base.r), double(base.g), double(base.b)};
    // Transparent samples count in the divisor: one opaque sample of four gives 0.25 * a. With h
    // zero, w is zero too, so the placeholder black never mixes in.
    const double w = (double(h) / 4.0) / FullScale<P>() * a;
    double* channel[3] = {&wc.m_r, &wc.m_g, &wc.m_b};
    for (int i = 0; i < 3; ++i) {
        double& v = *channel[i];
        v += (s[i] - v) * w;
        // Acts on the already mixed value: 100 toward 200 at w 0.5 is 150, then toward base 50 at
        // b 0.2 is 130.
        v += (back[i] - v) * b;
    }
}

template <typename P>
P Colour(const CVazavBrushWC& wc)
{
    const int top = int(FullScale<P>());
    using C = decltype(P{}.r);
    P out{};
    out.a = C(Clamped(wc.m_amount * FullScale<P>(), top));
    out.r = C(Clamped(wc.m_r, top));
    out.g = C(Clamped(wc.m_g, top));
    out.b = C(Clamped(wc.m_b, top));
    return out;
}

} // namespace

void CVazavBrushWC::Initialize32(TBpp32 pick, TBpp32 base, double k, double amount)
{
    m_base = base;
    Pick(*this, pick, base, k);
    m_amount = amount;
}

void CVazavBrushWC::Initialize64(TBpp64 pick, TBpp64 base, double k, double amount)
{
    m_base64 = base;
    Pick(*this, pick, base, k);
    m_amount = amount;
}

void CVazavBrushWC::Initialize8(TBpp32 pick, TBpp32 base, double k, double amount)
{
    const unsigned ink = 255u - ARGB2Y(base);
    m_base = base;
    // Mix8 pulls toward this byte, so it must hold ink, not the colour's red.
    m_base.r = uint8_t(ink);
    m_r = ink + (double(pick.r) - ink) * k;
    m_g = 0.0;
    m_b = 0.0;
    m_amount = amount;
}

void CVazavBrushWC::Mix32(TBpp32 c1, TBpp32 c2, TBpp32 c3, TBpp32 c4, double a, double b, double water)
{
    const TBpp32 c[4] = {c1, c2, c3, c4};
    MixColour(*this, c, m_base, a, b);
    ApplyWater(water);
}

void CVazavBrushWC::Mix64(TBpp64 c1, TBpp64 c2, TBpp64 c3, TBpp64 c4, double a, double b, double water)
{
    const TBpp64 c[4] = {c1, c2, c3, c4};
    MixColour(*this, c, m_base64, a, b);
    ApplyWater(water);
}

void CVazavBrushWC::Mix8(TBpp32 c1, TBpp32 c2, TBpp32 c3, TBpp32 c4, double a, double b, double water)
{
    // A plain truncated mean that ignores alpha: 10, 20, 30 and 41 give 25.
    const unsigned mean = (unsigned(c1.r) + c2.r + c3.r + c4.r) / 4u;
    m_r += (double(mean) - m_r) * a;
    m_r += (double(m_base.r) - m_r) * b;
    ApplyWater(water);
}

void CVazavBrushWC::ApplyWater(double x)
{
    const double loss = x > 0.0 ? std::min(x, 1.0) : 0.0;
    m_amount = std::max(0.0, m_amount - loss);
}

TBpp32 CVazavBrushWC::Color32() const { return Colour<TBpp32>(*this); }

TBpp64 CVazavBrushWC::Color64() const { return Colour<TBpp64>(*this); }

// The result has no alpha, so the amount scales the ink: 200 at 0.5 gives 100.
TBpp8 CVazavBrushWC::Color8() const { return TBpp8{uint8_t(Clamped(m_r * m_amount, 255))}; }

} // namespace zelk
