// The dab walk of the stroke engine: samples a stretch of the stroke finely,
// decides where dabs fall by the brush spacing, builds one fragment per dab (per
// particle for scatter brushes) and adds the symmetric copies.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_brush.h"
#include "zelk/core/geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace zelk {

namespace {

// Particles one step of a scatter walk may emit; a broken input (a dab of almost
// no size far from the last one) must not flood the fragment list.
constexpr int MAX_PARTICLES_PER_STEP = 4096;

// Samples fall exactly one spacing apart whenever the spacing equals the sampling
// step; rounding must not make such a sample miss the spacing test.
constexpr double SPACING_TOLERANCE = 1e-9;

} // namespace

double CVazavBrush::ScatterStrength(const CBrushInfo* info, int u) const
{
    if (TypeScatter()) return BrushScatterStrong(info->m_prop.Value(0));
    return info->m_unified.Stroke(u).m_scatterTimes;
}

// What a dab's pressure, size and opacity read of the brush, the update and the
// engine, asked once for the stretch instead of at every sample.
struct CVazavBrush::NDabModel {
    NDabModel(const CVazavBrush& engine, const CBrushInfo* brush, const CVazavBrushUpdateInfo* info, int u)
        : brush(*brush), stroke(brush->m_unified.Stroke(u)), size(brush->SizeRuleU(u, info->m_size)),
          pressureGamma(info->m_pressureGamma), aa(info->m_aa), extend(brush->ExtendType(u)),
          dot(engine.m_type == BrushDot), unified(engine.m_type == BrushUnified),
          pressureOpacity(stroke.m_opacityControl.Enabled(CBrushInputControl::SourcePressure))
    {
    }

    const CBrushInfo& brush;
    const CBrushUnifiedStroke& stroke;
    const CBrushInfo::CSizeRule size;
    const double pressureGamma;
    const bool aa;
    const bool extend;
    const bool dot;
    const bool unified;
    const bool pressureOpacity;
};

// Inline: the walk runs it for every sample, and a call there keeps the next
// sample's position waiting on the stores of this one.
__attribute__((always_inline)) inline void CVazavBrush::FillFragment(CVazavBrushFragment& fragment,
                                                                     const CStrokePoint& pt, int i, double f,
                                                                     int u, const NDabModel& model) const
{
    const CBrushInfo& brush = model.brush;
    const CBrushUnifiedStroke& us = model.stroke;

    double p = CStrokePoint::Clamp01(us.m_pressureMul * pt.pressure);
    if (model.pressureGamma != 1.0) p = std::pow(p, model.pressureGamma);
    p = brush.Control(p);
    const double size = model.size.At(brush.GammaSize(p), pt.speed);

    // Halving is exact, so folding it into the factor gives the same radius with one
    // product less before the next sample's position.
    double r = size * (0.5 * us.m_sizeMul);
    r = std::max(r, 0.1);
    if (!model.aa) r = std::max(r, 0.5);
    if (model.extend) r *= m_extendFactor;
    if (model.dot) r = 0.5;

    double opacity = brush.m_opacity;
    double factor = 1.0;
    if (model.unified) {
        opacity = factor = us.m_opacityControl.Get(brush.GammaOpacity(p), pt.speed);
    } else if (model.pressureOpacity) {
        const double g = brush.GammaOpacity(p);
        opacity = brush.m_opacity * g;
        factor = g;
    }

    // Fine sampling across the motion, coarse along it; both steps start at 1 for
    // every dab, so a turn does not keep the coarse step of the previous direction.
    const double adx = std::fabs(pt.x - m_prevPos[u].x);
    const double ady = std::fabs(pt.y - m_prevPos[u].y);
    const bool large = 2.0 * r >= 250.0;
    const int major = large ? 4 : 5;
    fragment.m_samples = adx != ady ? (large ? 16 : 25) : 11;
    fragment.m_stepX = adx > ady ? major : 1;
    fragment.m_stepY = ady > adx ? major : 1;

    fragment.m_radius = r;
    fragment.m_x = pt.x;
    fragment.m_y = pt.y;
    fragment.m_prevX = m_prevPos[u].x;
    fragment.m_prevY = m_prevPos[u].y;
    fragment.m_pressure = p;
    fragment.m_speed = pt.speed;
    fragment.m_altitude = pt.altitude;
    fragment.m_azimuth = pt.azimuth;
    fragment.m_opacity = opacity;
    fragment.m_pressOpacity = factor;
    fragment.m_first = m_firstDraw[u];
    fragment.m_index = i;
    fragment.m_t = f;
    fragment.m_unified = u;
}

bool CVazavBrush::GetFragment(CVazavBrushFragment& fragment, int i, double f, double& length, double& ratio,
                              int u)
{
    u = Unified(u);
    const CBrushStroke* stroke = fragment.m_stroke;
    const CVazavBrushUpdateInfo* info = fragment.m_info;
    const CBrushInfo* brush = stroke ? stroke->Info() : nullptr;
    if (!brush || !info) return false;
    // The azimuth and the fourth value come from the segment's first point; the
    // interpolation sets the rest.
    CStrokePoint pt = stroke->GetClampPos(i);
    length = 0.0;
    if (!stroke->GetInterpolate(i, f, &pt, &length)) return false;
    FillFragment(fragment, pt, i, f, u, NDabModel(*this, brush, info, u));
    const double distance = Distance(pt.x - m_prevPos[u].x, pt.y - m_prevPos[u].y);
    ratio = m_firstDraw[u] ? 1.0 : distance / ((m_prevRadius[u] + fragment.m_radius) * 0.5);
    fragment.m_distance = distance;
    return true;
}

CVazavBrush::NDeltaRule CVazavBrush::DeltaRule(const CBrushInfo* info, double step) const
{
    const auto share = [this, step](double q) {
        if (m_type != BrushProgram) q = std::min(q, step * 100.0);
        return q / 100.0;
    };
    return NDeltaRule{share(info->Fading() ? 2.0 : 20.0), share(2.0), info->UseBitmapFile()};
}

// Inline for the walk, as FillFragment.
__attribute__((always_inline)) inline double CVazavBrush::UpdateDelta(const NDeltaRule& rule, double r,
                                                                      double length, bool scatter) const
{
    if (m_type == BrushDot) return 0.005 / length;
    r = std::max(r, 0.1);
    double d = (r >= 15.0 ? rule.farShare : rule.nearShare) * r / length;
    if (rule.bitmap) d /= 5.0;
    if (m_type == BrushProgram && length != 0.0 && CVazavBrushProgram::m_interval != 0.0)
        d = CVazavBrushProgram::m_interval / length;
    const double px = length * d;
    if (px != 0.0) {
        const double m = r < 1.5 && !scatter ? 0.1 : 0.01;
        if (px < m) d *= m / px;
    }
    return std::min(d, 0.2);
}

double CVazavBrush::GetUpdateDelta(const CBrushInfo* info, double r, double length, double step,
                                   bool scatter) const
{
    if (m_type == BrushDot) return 0.005 / length;
    return UpdateDelta(DeltaRule(info, step), r, length, scatter);
}

namespace {

// Whether a sample lies short of the spacing by far more than the rounding of the
// distance, the ratio and the products here: its dab test fails without the
// distance. Only for a positive threshold and a reach well inside the range.
bool ClearlyShort(double dx, double dy, double threshold, double radii)
{
    const double reach = threshold * radii;
    if (!(threshold > 0.0) || !(reach > 1e-100 && reach < 1e100)) return false;
    return dx * dx + dy * dy < reach * reach * (1.0 - 1e-9);
}

// Whether a distance lies beyond the spacing by far more than the rounding of the
// ratio and the products here: its dab test passes without the division.
bool ClearlyLong(double distance, double threshold, double radii)
{
    const double reach = threshold * radii;
    if (!(threshold > 0.0) || !(reach > 1e-100 && reach < 1e100)) return false;
    return distance > reach * (1.0 + 1e-9);
}

} // namespace

bool CVazavBrush::Update_List(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int from, int to,
                              std::vector<CVazavBrushFragment>& out, int u)
{
    return ListDabs(stroke, info, from, to, &out, u);
}

bool CVazavBrush::ListDabs(CBrushStroke* stroke, CVazavBrushUpdateInfo* info, int from, int to,
                           std::vector<CVazavBrushFragment>* out, int u)
{
    u = Unified(u);
    if (!stroke || !info || !stroke->Info()) return false;
    CBrushInfo* brush = stroke->Info();
    CBrushUnifiedStroke& us = brush->m_unified.Stroke(u);
    CVazavFragmentList& list = m_fragList[u];

    CVazavBrushFragment tmpl(stroke, info);
    const double step = CBrushInfo::GetUpdateStep(brush, TBrushType(m_type), u);
    const double threshold = step * (1.0 - SPACING_TOLERANCE);
    const NDeltaRule rule = DeltaRule(brush, step);
    const bool scatter = TypeScatter() || (m_type == BrushUnified && us.DrawNormalScatter());
    const bool scriptInterval = m_type == BrushProgram && CVazavBrushProgram::m_interval != 0.0;
    // Asked once: the answer depends on the brush alone, not on the walk.
    const bool wantsDir = !m_dirSettled[u] && NeedsDir(brush, u);
    const size_t listed = ListedCount(u);
    const int copies = SymmNum();
    // The copies are made from the unmapped dabs, which are held apart until then.
    if (!out && copies > 1) {
        out = &m_drawList;
        out->clear();
    }
    const size_t start = out ? out->size() : 0;
    size_t made = 0;
    // Segments past the last point are empty; walking them changes nothing.
    to = std::min(to, stroke->Num());

    const NDabModel model(*this, brush, info, u);
    // Asked once: for most brushes the particle step only sizes the dab.
    const auto particle = m_drawService.getParticleParam;
    const bool sizeOnly = particle && m_drawService.particleSizeOnly && m_drawService.particleSizeOnly(brush);
    double pos = from;
    int lastIndex = from;
    // Segment i's interpolation, its first point and its length, set up once for
    // all its samples.
    std::optional<CStrokeSegment> segment;
    int segmentIndex = 0;
    CStrokePoint pt;
    double segmentLength = 0.0;
    // The walk stops short of the last point by up to one sample. The dot pen's shapes
    // take one sample more, on that point itself, so that anti-aliased their last dot
    // is as solid as a click's; every other stroke keeps its spacing.
    bool endSample = m_type == BrushDot && m_shapeMode && to >= 1 && to < stroke->Num();
    while (pos < to || endSample) {
        const bool atEnd = !(pos < to);
        if (atEnd) endSample = false;
        // Nearly every sample lies in the last one's segment: told by two comparisons,
        // which the branch predictor runs ahead of, where the floor would hold up the
        // next sample's position by its latency. Either way f is pos - i.
        const double lastStart = lastIndex;
        int i = lastIndex;
        double f = pos - lastStart;
        if (atEnd) {
            i = to - 1;
            f = 1.0;
        } else if (__builtin_expect(!(pos >= lastStart && pos < lastStart + 1.0), 0)) {
            i = int(std::floor(pos));
            f = pos - i;
        }
        const bool needsDir = !m_dirSettled[u] && wantsDir;
        if (i < 0 && needsDir) {
            pos += 1.0;
            continue;
        }
        if (i != lastIndex) {
            // Each segment is sampled from its start, so a short segment followed by
            // a long one leaves no gap at the joint.
            pos = i;
            if (!m_shapeMode) f = 0.0;
            lastIndex = i;
        }
        if (!segment || segmentIndex != i) {
            if (stroke->Num() == 0) return false;
            segment.emplace(*stroke, i, stroke->m_curve);
            segmentIndex = i;
            // The azimuth and the fourth value come from the segment's first point;
            // the interpolation sets the rest.
            pt = segment->Start();
            segmentLength = stroke->SegmentLength(i);
        }
        segment->At(f, &pt);
        double length = segmentLength;
        FillFragment(tmpl, pt, i, f, u, model);

        double increment = 0.0;
        if (length == 0.0 && !m_firstDraw[u]) {
            increment = 1.0;
        } else {
            length = std::max(length, 0.01);
            // The next sample's position depends on this one's radius alone: worked
            // out first, so that the walk goes on while the dab is listed.
            increment = UpdateDelta(rule, tmpl.m_radius, length, scatter);
            const double dx = tmpl.m_x - m_prevPos[u].x;
            const double dy = tmpl.m_y - m_prevPos[u].y;
            const double radii = (m_prevRadius[u] + tmpl.m_radius) * 0.5;
            // Most samples past the first are dabs, and each needs its distance; the
            // few short of the spacing are told apart without it.
            const bool tooShort =
                !atEnd && !scriptInterval && !m_firstDraw[u] && ClearlyShort(dx, dy, threshold, radii);
            double distance = 0.0;
            if (!tooShort) {
                distance = Distance(dx, dy);
                tmpl.m_distance = distance;
            }
            const bool spaced =
                !tooShort && (scriptInterval || m_firstDraw[u] || ClearlyLong(distance, threshold, radii) ||
                              distance / radii >= threshold || (atEnd && distance > 0.0));
            if (spaced) {
                int count = 1;
                if (needsDir) {
                    if (m_firstDraw[u]) {
                        const double wait = brush->DrawScatter(u) ? 0.1 : std::max(2.0, brush->SizeU(u) / 10.0);
                        if (distance > wait)
                            m_dirSettled[u] = true;
                        else
                            count = 0;
                    }
                    if (dx == 0.0 && dy == 0.0) count = 0;
                }
                if (count > 0 && scatter) {
                    count = 0;
                    if (from >= 0 && tmpl.m_radius > 0.0) {
                        const double w = BrushScatterDelta(tmpl.m_distance, tmpl.m_radius, ScatterStrength(brush, u));
                        const double v = us.m_scatterCarry + w;
                        if (v >= 1.0 && std::isfinite(v)) {
                            count = int(std::min(v, double(MAX_PARTICLES_PER_STEP)));
                            us.m_scatterCarry = std::max(0.0, v - count);
                            us.m_scatterTotal += w;
                        }
                    }
                }
                for (int c = 0; c < count; ++c) {
                    // Built in place: a fragment is a few hundred bytes and a stroke lists
                    // hundreds of thousands.
                    if (out)
                        out->push_back(tmpl);
                    else
                        list.push_back(tmpl);
                    CVazavBrushFragment& dab = out ? out->back() : list.back();
                    dab.m_serial = int(listed + made++);
                    // The size and the mapped centres are worked out from the template:
                    // read back from the fresh copy, they would wait for its stores.
                    if (sizeOnly)
                        dab.m_particleSize = 2.0 * tmpl.m_radius;
                    else if (particle)
                        particle(brush, this, &dab);
                    if (copies == 1) {
                        // No further copy is built from the unmapped dab: it is mapped
                        // and listed while it is at hand.
                        if (sizeOnly) {
                            double x = tmpl.m_x, y = tmpl.m_y, px = tmpl.m_prevX, py = tmpl.m_prevY;
                            MapCopy(0, x, y);
                            MapCopy(0, px, py);
                            dab.m_x = x;
                            dab.m_y = y;
                            dab.m_prevX = px;
                            dab.m_prevY = py;
                        } else {
                            MapCopy(0, dab.m_x, dab.m_y);
                            MapCopy(0, dab.m_prevX, dab.m_prevY);
                        }
                        if (out) list.push_back(dab);
                    }
                }
                if (count > 0) {
                    m_prevPos[u] = NPosD{tmpl.m_x, tmpl.m_y};
                    m_prevRadius[u] = tmpl.m_radius;
                    m_firstDraw[u] = false;
                }
            }
        }
        if (atEnd) break;
        // A broken increment (not finite, not positive) would never leave the segment.
        if (!(increment > 0.0) || !std::isfinite(increment)) increment = 1.0;
        pos += increment;
    }
    if (copies == 1) return true;

    std::vector<CVazavBrushFragment>& dabs = *out;
    const size_t m = dabs.size() - start;
    dabs.reserve(start + m * size_t(copies));
    for (int k = 1; k < copies; ++k) {
        for (size_t j = 0; j < m; ++j) {
            CVazavBrushFragment c = dabs[start + j];
            c.m_copy = k;
            MapCopy(k, c.m_x, c.m_y);
            MapCopy(k, c.m_prevX, c.m_prevY);
            dabs.push_back(c);
        }
    }
    // Copy 0 is not always the dab itself: tile symmetry shifts it too.
    for (size_t j = 0; j < m; ++j) {
        MapCopy(0, dabs[start + j].m_x, dabs[start + j].m_y);
        MapCopy(0, dabs[start + j].m_prevX, dabs[start + j].m_prevY);
    }
    list.append(dabs.begin() + std::ptrdiff_t(start), dabs.end());
    return true;
}

} // namespace zelk
