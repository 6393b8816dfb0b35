/*
 * Reshapes the pressures of a finished stroke from the settings held in CStrokePP.
 * ApplyPostProcess measures the stroke, then runs its steps in a fixed order: multiplier, fades,
 * ink pools, and finally scaling back into 0..1. Each step works on the pressures left by the one
 * before, so reordering them changes the result. The setters and presets just fill in the
 * settings.
 */
#include "_vazav/brush/stroke.h"
#include "_vazav/brush/stroke_post.h"

#include "zelk/core/random.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr double PI = 3.14159265358979323846;

// Settings come from brush files: a value that is not a number acts as `fallback`.
double Finite(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

double Clamp01(double v)
{
    return CStrokePoint::Clamp01(v);
}

// The drop function eases the ink pool in and out; linear keeps u.
double InkShape(double u, int function)
{
    // The eased curve has zero slope at both ends and meets the linear one at 0, 0.5 and 1; u =
    // 0.25 gives 0.156.
    return function == CStrokePP::InkDrop ? u * u * (3.0 - 2.0 * u) : u;
}

} // namespace

void CStrokePP::Clear()
{
    // These differ from the member initialisers, which start with both fades at 0.5.
    m_stylusMul = 1.0;
    m_fingerMul = 1.0;
    m_fadeIn = 0.0;
    m_fadeOut = 0.0;
    m_fadeFunction = FadeSmooth;
    SetInkPool(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, InkDrop);
}

void CStrokePP::SetMul(double stylus, double finger)
{
    m_stylusMul = stylus;
    m_fingerMul = finger;
}

void CStrokePP::SetFadeInOut(double in, double out, int function)
{
    in = Clamp01(in);
    out = Clamp01(out);
    const double sum = in + out;
    // Lengths of 0.8 and 0.6 become about 0.57 and 0.43, so the ranges meet without overlapping
    // and keep their ratio.
    if (sum > 1.0) {
        in /= sum;
        out /= sum;
    }
    m_fadeIn = in;
    m_fadeOut = out;
    m_fadeFunction = function;
}

void CStrokePP::SetInkPool(double inLen, double inAdd, double inRandom, double outLen,
                           double outAdd, double outRandom, int function)
{
    m_inkInLen = inLen;
    m_inkInAdd = inAdd;
    m_inkInRandom = inRandom;
    m_inkOutLen = outLen;
    m_inkOutAdd = outAdd;
    m_inkOutRandom = outRandom;
    m_inkFunction = function;
}

double CStrokePP::FadeEnvelope(double s) const
{
    const bool smooth = m_fadeFunction == FadeSmooth;
    double e = 1.0;
    if (m_fadeIn != 0.0 && s < m_fadeIn) {
        e = s / m_fadeIn;
        if (smooth) e = std::sin(e * PI / 2.0);
    }
    // The fade-out wins where the two ranges overlap.
    if (m_fadeOut != 0.0 && s > 1.0 - m_fadeOut) {
        // With a fade-out of 0.2, s = 0.9 is halfway down: 0.5 when linear, about 0.71 when
        // smooth.
        e = 1.0 - (s - (1.0 - m_fadeOut)) / m_fadeOut;
        if (smooth) e = std::sin(e * PI / 2.0);
    }
    return e;
}

double CStrokePP::GetFade(double s, double x) const
{
    return Clamp01(FadeEnvelope(s) * x);
}

void CStrokePP::SetFadeInOutPreset()
{
    SetMul(1.0, 1.0);
    // The two halves meet in the middle, so the envelope reaches 1 at s = 0.5 and falls from
    // there.
    SetFadeInOut(0.5, 0.5, FadeSmooth);
    SetInkPool(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, InkDrop);
}

void CStrokePP::SetInkPoolPreset()
{
    SetMul(0.8, 0.6);
    SetFadeInOut(0.0, 0.0, FadeSmooth);
    SetInkPool(0.15, 0.3, 0.0, 0.15, 0.3, 0.0, InkDrop);
}

void CStrokePP::SetDrawingLetterPreset()
{
    SetMul(0.8, 0.6);
    SetFadeInOut(0.0, 0.0, FadeSmooth);
    SetInkPool(0.75, 0.4, 0.0, 0.15, 0.2, 0.0, InkLinear);
}

const char* CStrokePP::FadeFunction2Str(int function)
{
    // Any value other than FadeSmooth reads as linear, matching the test in FadeEnvelope.
    return function == FadeSmooth ? "smooth" : "linear";
}

int CStrokePP::Str2FadeFunction(const std::string& s)
{
    return s == "smooth" ? FadeSmooth : FadeLinear;
}

const char* CStrokePP::InkFunction2Str(int function)
{
    return function == InkDrop ? "drop" : "linear";
}

int CStrokePP::Str2InkFunction(const std::string& s)
{
    return s == "drop" ? InkDrop : InkLinear;
}

void CStroke::ApplyPostProcess(const CStrokePP* pp)
{
    const int n = Num();
    if (!pp || n <= 1) return;
    const std::vector<double> along = Distances();
    // The last entry is the whole length; the n <= 1 return above guarantees at least two points.
    const double len = along.back();
    // Coordinates from a stored stroke may be huge: an endless length gives no
    // usable stroke fractions.
    if (!(len > 0.0) || !std::isfinite(len)) return;

    // The average pressure picks the multiplier for the whole stroke. Under the ink pool preset,
    // an average of 0.8 is multiplied by 0.6 and an average of 0.5 by 0.8.
    const double mul = AvePressure() >= 0.75 ? Finite(pp->m_fingerMul, 1.0)
                                             : Finite(pp->m_stylusMul, 1.0);
    for (CStrokePoint& p : m_points) p.pressure *= mul;
    // Taken after the multiplier, since the fade scales its envelope by this peak.
    const double peak = MaxPressure();

    if (n >= 5 && (pp->m_fadeIn != 0.0 || pp->m_fadeOut != 0.0)) {
        // The fraction of a point counts the stroke up to the point before it.
        for (int j = 0; j < n; ++j) {
            // Five evenly spaced points get 0, 0, 0.25, 0.5 and 0.75.
            const double s = j == 0 ? 0.0 : along[size_t(j - 1)] / len;
            // The point's own pressure is replaced, not scaled: with a fade on, variation within
            // the stroke gives way to the envelope.
            m_points[size_t(j)].pressure = Clamp01(pp->FadeEnvelope(s) * peak);
        }
    }

    const double inLen = Finite(pp->m_inkInLen, 0.0);
    const double outLen = Finite(pp->m_inkOutLen, 0.0);
    if (inLen != 0.0 || outLen != 0.0) {
        // Drawn once per stroke, so all points of a pool share one amount instead of jittering.
        const double r1 = FRand();
        const double r2 = FRand();
        const double a = Finite(pp->m_inkInAdd + pp->m_inkInRandom * r1, 0.0);
        const double b = Finite(pp->m_inkOutAdd + pp->m_inkOutRandom * r2, 0.0);
        for (int j = 0; j < n; ++j) {
            const double d = along[size_t(j)];
            double& pressure = m_points[size_t(j)].pressure;
            // The test also keeps the divisor above 0, as d is never negative. With a length of
            // 200, inLen 0.15 and a = 0.3, the pool covers 30 pixels and adds 0.3 at the start and
            // 0.15 at d = 15.
            if (inLen * len > d) pressure += (1.0 - InkShape(d / (inLen * len), pp->m_inkFunction)) * a;
            if (d > len - outLen * len)
                pressure += (1.0 - InkShape((len - d) / (outLen * len), pp->m_inkFunction)) * b;
        }
    }

    // Dividing by the peak keeps the proportions that clamping alone would flatten: 1.3 and 0.65
    // become 1.0 and 0.5.
    const double top = MaxPressure();
    if (top > 1.0)
        for (CStrokePoint& p : m_points) p.pressure /= top;
    // Negative multipliers or amounts from a file must not leave pressures below 0.
    for (CStrokePoint& p : m_points) p.pressure = Clamp01(p.pressure);
}

} // namespace zelk
