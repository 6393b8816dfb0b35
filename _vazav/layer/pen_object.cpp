/*
 * Maps points through a four-cornered frame and keeps a pen object consistent while it is copied,
 * moved, cleared or bounded. The stroke and the fragments hold raw pointers to fields of the
 * object that contains them, so the constructors and assignments here end by calling Repoint.
 * BoundPoints limits the stroke's point list in place.
 */
#include "_vazav/layer/pen_object.h"

#include <cmath>
#include <utility>

namespace zelk {

void PenPerspective(CVector2<double>& p, const std::vector<CVector2<double>>& quad)
{
    if (quad.size() != 4) return;
    const double x0 = quad[0].x, y0 = quad[0].y, x1 = quad[1].x, y1 = quad[1].y;
    const double x2 = quad[2].x, y2 = quad[2].y, x3 = quad[3].x, y3 = quad[3].y;
    // The square-to-quad map x = (a u + b v + c) / (g u + h v + 1), likewise y.
    const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
    double g = 0.0, h = 0.0;
    // Both sums are 0 for a parallelogram; g and h then stay 0, w is 1 and the map is affine. For
    // the quad (0,0) (4,0) (3,2) (1,2), sx = -2 and den = -4 give g = 0, h = 1, and the centre
    // (0.5, 0.5) lands at (2, 1.33), where the diagonals cross.
    if (sx != 0.0 || sy != 0.0) {
        const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
        const double den = dx1 * dy2 - dx2 * dy1;
        if (den == 0.0 || !std::isfinite(den)) {
            FreeTransform(p, quad);
            return;
        }
        g = (sx * dy2 - dx2 * sy) / den;
        h = (dx1 * sy - sx * dy1) / den;
    }
    const double a = x1 - x0 + g * x1, b = x3 - x0 + h * x3;
    const double d = y1 - y0 + g * y1, e = y3 - y0 + h * y3;
    const double w = g * p.x + h * p.y + 1.0;
    // A point beyond the horizon of the map has no image; keep it finite.
    if (!(std::fabs(w) > 1e-12)) {
        FreeTransform(p, quad);
        return;
    }
    // Both results need the original coordinates, and p.x is overwritten first.
    const double u = p.x, v = p.y;
    p.x = (a * u + b * v + x0) / w;
    p.y = (d * u + e * v + y0) / w;
}

CPenObject::CPenObject(const CPenObject& other)
    : m_rebuild(other.m_rebuild), m_selected(other.m_selected), m_info(other.m_info), m_brush(other.m_brush),
      m_brushType(other.m_brushType), m_symmetry(other.m_symmetry), m_stroke(other.m_stroke),
      m_fragments(other.m_fragments), m_rect(other.m_rect), m_drawMs(other.m_drawMs), m_seed(other.m_seed)
{
    m_dirty.Copy(other.m_dirty);
    // The copied pointers still refer to other's fields until this call.
    Repoint();
}

CPenObject::CPenObject(CPenObject&& other) noexcept
    : m_rebuild(other.m_rebuild), m_selected(other.m_selected), m_info(other.m_info),
      m_brush(std::move(other.m_brush)), m_brushType(other.m_brushType), m_symmetry(std::move(other.m_symmetry)),
      m_stroke(std::move(other.m_stroke)), m_fragments(std::move(other.m_fragments)), m_rect(other.m_rect),
      m_dirty(std::move(other.m_dirty)), m_drawMs(other.m_drawMs), m_seed(other.m_seed)
{
    Repoint();
    // The source stays a usable object, so its pointers must lead to its own fields too.
    other.Repoint();
}

CPenObject& CPenObject::operator=(const CPenObject& other)
{
    if (this == &other) return *this;
    // The copying, which may throw, happens in a temporary; the noexcept move then leaves no
    // half-assigned object.
    CPenObject copy(other);
    return *this = std::move(copy);
}

CPenObject& CPenObject::operator=(CPenObject&& other) noexcept
{
    if (this == &other) return *this;
    m_rebuild = other.m_rebuild;
    m_selected = other.m_selected;
    m_info = other.m_info;
    m_brush = std::move(other.m_brush);
    m_brushType = other.m_brushType;
    m_symmetry = std::move(other.m_symmetry);
    m_stroke = std::move(other.m_stroke);
    m_fragments = std::move(other.m_fragments);
    m_rect = other.m_rect;
    m_dirty = std::move(other.m_dirty);
    m_drawMs = other.m_drawMs;
    m_seed = other.m_seed;
    Repoint();
    other.Repoint();
    return *this;
}

// The brush, its type, the symmetry and the update info are kept, so the object can take a new
// stroke with the same settings.
void CPenObject::Clear()
{
    m_rebuild = false;
    m_selected = false;
    m_stroke.Clear();
    m_fragments.clear();
    m_rect.SetNull();
    m_dirty.Clear();
    m_drawMs = 0;
    m_seed = 0;
}

void CPenObject::Repoint()
{
    m_stroke.SetInfo(&m_brush);
    for (CVazavBrushFragment& f : m_fragments) {
        f.m_stroke = &m_stroke;
        f.m_info = &m_info;
    }
}

namespace {

double BoundCoord(double v)
{
    // NaN fails every comparison and would slip through the limits below, so it is handled first.
    // Infinity keeps its sign: minus infinity becomes -16777216.
    if (!std::isfinite(v)) return std::isnan(v) ? 0.0 : (v > 0 ? CPenObject::MAX_COORD : -CPenObject::MAX_COORD);
    if (v > CPenObject::MAX_COORD) return CPenObject::MAX_COORD;
    if (v < -CPenObject::MAX_COORD) return -CPenObject::MAX_COORD;
    return v;
}

} // namespace

void CPenObject::BoundPoints()
{
    std::vector<CStrokePoint>& points = m_stroke.Data();
    // Cut before the loop, so that only points that are kept get bounded; the surplus is dropped
    // from the end of the stroke.
    if (points.size() > size_t(MAX_POINTS)) points.resize(size_t(MAX_POINTS));
    for (CStrokePoint& p : points) {
        p.x = BoundCoord(p.x);
        p.y = BoundCoord(p.y);
        p.Force();
    }
}

} // namespace zelk
