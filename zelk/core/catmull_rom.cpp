/*
 * Evaluates points on a uniform Catmull-Rom curve and resamples a polyline along it. CreateStroke
 * takes the four points around each segment, estimates the curve's length there, turns that into a
 * sample count and emits points at equal parameter steps. No state is kept between calls.
 */
#include "zelk/core/catmull_rom.h"

#include <cmath>

namespace zelk {

namespace {

double Chord(const CVector2<double>& a, const CVector2<double>& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A length of 10 at spacing 4 gives q = 2.5 and so 3 samples, at t = 0, 1/3 and 2/3.
int SamplesForSpacing(double length, double spacing)
{
    const double q = length / spacing;
    // Negative or not-a-number ratios still keep the segment's start.
    if (!(q >= 0.0)) return 1;
    // Tested on the double, because converting a huge or infinite q to int is undefined.
    if (q >= CCatmullRom::MAX_SEGMENT_SAMPLES - 1) return CCatmullRom::MAX_SEGMENT_SAMPLES;
    return int(q) + 1;
}

} // namespace

CVector2<double> CCatmullRom::Interp(const CVector2<double>& p0, const CVector2<double>& p1,
                                     const CVector2<double>& p2, const CVector2<double>& p3,
                                     double t)
{
    return CVector2<double>(Interp(p0.x, p1.x, p2.x, p3.x, t), Interp(p0.y, p1.y, p2.y, p3.y, t));
}

bool CCatmullRom::GetPosClamp(const CPoints& points, int i, double t, double* x, double* y)
{
    const CVector2<double> p = Interp(ClampPoint(points, i - 1), ClampPoint(points, i),
                                      ClampPoint(points, i + 1), ClampPoint(points, i + 2), t);
    *x = p.x;
    *y = p.y;
    return true;
}

bool CCatmullRom::GetPosPredict(const CPoints& points, int i, double t, double* x, double* y)
{
    const CVector2<double> p = Interp(PredictPoint(points, i - 1), PredictPoint(points, i),
                                      PredictPoint(points, i + 1), PredictPoint(points, i + 2), t);
    *x = p.x;
    *y = p.y;
    return true;
}

int CCatmullRom::SubdivNum(double length)
{
    // Positive tests first, so that a length that is not a number gives 1.
    if (!(length >= 2.0)) return 1;
    if (length <= 15.0) return 5;
    // The count drops past this limit: length 30 gives 15 samples, length 31 gives 6.
    if (length <= 30.0) return int(length / 2);
    const double n = length / 5;
    return n >= MAX_SEGMENT_SAMPLES ? MAX_SEGMENT_SAMPLES : int(n);
}

void CCatmullRom::CreateStroke(const CPoints& in, CPoints& out, double spacing)
{
    // Clearing out would also empty in when both are one list, so the input is copied first.
    if (&in == &out) {
        const CPoints copy = in;
        CreateStroke(copy, out, spacing);
        return;
    }
    out.clear();
    if (in.size() < 2) return;

    const int segments = int(in.size()) - 1;
    for (int j = 0; j < segments; ++j) {
        const CVector2<double> a = PredictPoint(in, j - 1);
        const CVector2<double> b = PredictPoint(in, j);
        const CVector2<double> c = PredictPoint(in, j + 1);
        const CVector2<double> d = PredictPoint(in, j + 2);

        // Five chords at parameter steps of 0.2 stand in for the arc length, slightly short on
        // bends.
        double length = 0.0;
        CVector2<double> prev = Interp(a, b, c, d, 0.0);
        for (int k = 1; k <= 5; ++k) {
            const CVector2<double> next = Interp(a, b, c, d, k * 0.2);
            length += Chord(prev, next);
            prev = next;
        }
        // Also skips segments whose length is not a finite number.
        if (!(length > 0.0) || !std::isfinite(length)) continue;

        const int m = spacing != 0.0 ? SamplesForSpacing(length, spacing) : SubdivNum(length);
        // t stops before 1, since that point is the next segment's start or the final push below.
        for (int k = 0; k < m; ++k) out.push_back(Interp(a, b, c, d, double(k) / m));
    }
    // Reached even when every segment was skipped, so coinciding points still leave one.
    out.push_back(in.back());
}

} // namespace zelk
