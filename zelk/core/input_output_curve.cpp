/*
 * Keeps a list of control points and a sample polyline derived from it, and turns both into lookup
 * tables. The editing methods end in Changed, which first refreshes the identity flag and then
 * lets UpdateP2 choose or build the samples. Edits made through Points() or ForcePoints leave flag
 * and samples stale until Edit runs. GetCurve takes the flat ends from the points and the part
 * between from the samples.
 */
#include "zelk/core/input_output_curve.h"

#include "zelk/core/catmull_rom.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// Into lo..hi; a value that is not a number becomes lo.
double Bound(double v, double lo, double hi)
{
    // Written as a negation so that NaN, for which every comparison is false, takes this branch.
    if (!(v > lo)) return lo;
    return v < hi ? v : hi;
}

bool IsIdentityList(const CPoints& p)
{
    // The comparison is exact: a third point lying on the diagonal already makes the list an
    // ordinary curve.
    return p.size() == 2 && p[0].x == 0.0 && p[0].y == 0.0 && p[1].x == 1.0 && p[1].y == 1.0;
}

bool IsFallingList(const CPoints& p)
{
    return p.size() == 2 && p[0].x == 0.0 && p[0].y == 1.0 && p[1].x == 1.0 && p[1].y == 0.0;
}

constexpr double kSampleSpacing = 1.0 / 256;

std::shared_ptr<const CPoints> BuildSamples(const CPoints& points)
{
    auto samples = std::make_shared<CPoints>();
    CCatmullRom::CreateStroke(points, *samples, kSampleSpacing);
    return samples;
}

// trunc(v * full), held inside -1 .. full + 1 so that it converts safely; a value
// that is not a number gives -1.
int TruncScaled(double v, int full)
{
    const double e = v * full;
    if (!(e > -1.0)) return -1;
    if (e >= full + 1.0) return full + 1;
    return int(e);
}

double FlatValue(double y, int full)
{
    // With full = 255, y = 0.5 gives 127.5 and so 127; y = 1.2 is held at 256 and then lowered to
    // 255; NaN arrives as -1 and becomes 0.
    const int v = TruncScaled(y, full);
    return v < 0 ? 0.0 : (v > full ? full : v);
}

} // namespace

CInputOutputCurve::CInputOutputCurve() { Clear(); }

void CInputOutputCurve::Clear()
{
    m_points.assign({CVector2<double>(0.0, 0.0), CVector2<double>(1.0, 1.0)});
    Changed();
}

void CInputOutputCurve::Clear(const CPoints& points)
{
    if (points.size() < 2) {
        Clear();
        return;
    }
    // The argument may be this curve's own list, obtained through Points(); then only clamping and
    // rebuilding remain.
    if (&points != &m_points) m_points = points;
    ForcePoints();
    Changed();
}

void CInputOutputCurve::Edit() { Changed(); }

void CInputOutputCurve::ForcePoints()
{
    for (CVector2<double>& p : m_points) {
        p.x = Bound(p.x, 0.0, 1.0);
        p.y = Bound(p.y, 0.0, 1.0);
    }
}

void CInputOutputCurve::Invert()
{
    for (CVector2<double>& p : m_points) p.y = 1.0 - p.y;
    Changed();
}

bool CInputOutputCurve::Set(double x, double y, int i)
{
    if (i < 0 || size_t(i) >= m_points.size()) return false;
    // Stored as given: neither the 0..1 range nor the order of x is checked here.
    m_points[size_t(i)] = CVector2<double>(x, y);
    Changed();
    return true;
}

bool CInputOutputCurve::Add(double x, double y, int i)
{
    if (i < 0 || size_t(i) > m_points.size()) return false;
    m_points.insert(m_points.begin() + i, CVector2<double>(x, y));
    Changed();
    return true;
}

// Protects both end points: of three points only index 1 qualifies. Remove does not apply this
// test itself.
bool CInputOutputCurve::CanRemove(int i) const { return 0 < i && i < int(m_points.size()) - 1; }

bool CInputOutputCurve::Remove(int i)
{
    if (i < 0 || size_t(i) >= m_points.size()) return false;
    m_points.erase(m_points.begin() + i);
    Changed();
    return true;
}

double CInputOutputCurve::VertexDistance(double x, double y, int* i) const
{
    return NearestVertex(m_points, x, y, i);
}

double CInputOutputCurve::LineDistance(double x, double y, int* i) const
{
    return NearestPos(*m_samples, false, x, y, i, nullptr, nullptr);
}

void CInputOutputCurve::UpdateP2()
{
    // Relies on m_identity being current. The samples are replaced as a whole, never modified, so
    // copies of the curve sharing the old list are unaffected.
    if (m_identity) {
        static const auto identity =
            std::make_shared<const CPoints>(CPoints{CVector2<double>(0.0, 0.0), CVector2<double>(1.0, 1.0)});
        m_samples = identity;
        return;
    }
    if (IsFallingList(m_points)) {
        // Built once from whichever curve gets here first; the test above guarantees that the
        // points are the same for all.
        static const std::shared_ptr<const CPoints> falling = BuildSamples(m_points);
        m_samples = falling;
        return;
    }
    m_samples = BuildSamples(m_points);
}

void CInputOutputCurve::GetCurve8(std::vector<double>& table) const { GetCurve(table, 255); }

void CInputOutputCurve::GetCurve16(std::vector<double>& table) const { GetCurve(table, 65535); }

void CInputOutputCurve::Changed()
{
    m_identity = IsIdentityList(m_points);
    UpdateP2();
}

void CInputOutputCurve::GetCurve(std::vector<double>& table, int full) const
{
    const int size = full + 1;
    table.assign(size_t(size), 0.0);
    if (m_identity) {
        for (int i = 0; i < size; ++i) table[size_t(i)] = i;
        return;
    }
    if (m_points.empty()) return;

    // Flat ends. Points set by the editor are not clamped, so their index ranges are.
    const CVector2<double>& first = m_points.front();
    const CVector2<double>& last = m_points.back();
    if (!std::isnan(first.x)) {
        // With first.x = 0.25 and full = 255, 63.75 truncates to 63 and entries 0..63 are filled.
        // A negative product of -1 or less gives -1 and the loop does not run.
        const int end = std::min(TruncScaled(first.x, full), full);
        const double value = FlatValue(first.y, full);
        for (int i = 0; i <= end; ++i) table[size_t(i)] = value;
    }
    if (!std::isnan(last.x)) {
        // A last.x well above 1 gives full + 1, so nothing is filled. Where both ranges overlap,
        // this later one wins.
        const int start = std::max(TruncScaled(last.x, full), 0);
        const double value = FlatValue(last.y, full);
        for (int i = start; i <= full; ++i) table[size_t(i)] = value;
    }

    // A copy is scaled to table units because the samples may be shared with other curves.
    CPoints scaled(*m_samples);
    for (CVector2<double>& p : scaled) {
        p.x *= full;
        p.y *= full;
    }
    MappingEdgeY(scaled, table.data(), size, true);

    // A smooth curve can overshoot its control points, so the result is brought back into range;
    // NaN becomes 0.
    for (double& v : table) v = Bound(v, 0.0, double(full));
}

} // namespace zelk
