// The pen layer's objects: adding, selecting, hit tests, moves and transforms.
#include "_vazav/layer/layer_pen.h"

#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/layer/layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelk {

// ---- the brush store ----

void CPenBrushStore::Load(CBrushInfo* brush)
{
    if (!brush) return;
    // Emptied first, so that without a loader nothing of the previous brush remains.
    m_tips.Clear();
    m_texture = CImage8();
    m_textureScaled = CImage8();
    if (m_loader) m_loader(*this, *brush);
    Bind(brush);
}

void CPenBrushStore::Bind(CBrushInfo* brush)
{
    if (!brush) return;
    CBrushUnifiedStroke& s = brush->Stroke0();
    // Dropped first, so that a brush that names no file does not keep a set bound to it earlier.
    s.SetMaterial(nullptr);
    s.SetTexture(nullptr, nullptr);
    const CBrushUnifiedTip* tip = s.Tip(0);
    if (tip && !tip->File().empty()) s.SetMaterial(&m_tips);
    if (!s.m_textureFile.empty()) s.SetTexture(&m_texture, &m_textureScaled);
}

// ---- objects ----

// The engine and its work buffers come with the first redraw or listing: most
// layers are never pen layers.
CVazavLayerPen::CVazavLayerPen() = default;

// Defaulted here because the brush engine and density types held by unique_ptr are only declared
// in the header.
CVazavLayerPen::~CVazavLayerPen() = default;

bool CVazavLayerPen::Add(const CBrushStroke& s, const CVazavBrush& b, const CVazavBrushUpdateInfo& u,
                         const NRECT& r, CDirtyRect& d)
{
    // Tested before anything is appended, so a refusal leaves the list unchanged.
    if (!s.Info() || m_objects.size() >= size_t(MAX_OBJECTS)) return false;
    m_objects.emplace_back();
    CPenObject& o = m_objects.back();
    // The rectangle and dirty map passed in are provisional: the flag makes the next
    // UpdateFragments compute this object again.
    o.m_rebuild = true;
    o.m_info = u;
    o.m_brush = *s.Info();
    o.m_brushType = b.Type();
    o.m_symmetry = b.GetSymmetry();
    o.m_stroke = s;
    // The seed the live stroke was listed with, so a replay lists the same dabs.
    o.m_seed = b.Seed();
    o.m_rect = r;
    o.m_dirty.Copy(d);
    o.Repoint();
    o.BoundPoints();
    return true;
}

bool CVazavLayerPen::Add(const CBrushStroke& s, const CVazavBrush& b, const CVazavBrushUpdateInfo& u)
{
    CDirtyRect none;
    return Add(s, b, u, NRECT(), none);
}

// Takes the objects alone; the work images, the move maps and the state of a running redraw stay
// this layer's own.
void CVazavLayerPen::Copy(const CVazavLayerPen& other)
{
    if (&other == this) return;
    m_objects = other.m_objects;
}

// ---- selection ----

std::vector<int> CVazavLayerPen::SelectedIndexes() const
{
    std::vector<int> out;
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].m_selected) out.push_back(int(i));
    return out;
}

int CVazavLayerPen::SelectedIndex() const
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].m_selected) return int(i);
    // With three objects and none selected this is 2; with no objects it is -1.
    return int(m_objects.size()) - 1;
}

void CVazavLayerPen::SetSelected(int i)
{
    for (size_t k = 0; k < m_objects.size(); ++k) m_objects[k].m_selected = int(k) == i;
}

bool CVazavLayerPen::Selected(int i) const
{
    return i >= 0 && size_t(i) < m_objects.size() && m_objects[size_t(i)].m_selected;
}

int CVazavLayerPen::SelectedNum() const
{
    return int(std::count_if(m_objects.begin(), m_objects.end(), [](const CPenObject& o) { return o.m_selected; }));
}

void CVazavLayerPen::ClearSelect()
{
    for (CPenObject& o : m_objects) o.m_selected = false;
}

void CVazavLayerPen::Select(int x, int y, int w, int h, int mode)
{
    if (m_objects.empty()) return;
    // 64-bit sums keep x + w from overflowing. A rectangle dragged backwards is turned round: x
    // 100 with w -30 covers 70 to 100, the right edge excluded.
    int64_t x0 = x, y0 = y, x1 = int64_t(x) + w, y1 = int64_t(y) + h;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    bool any = false;
    for (CPenObject& o : m_objects) {
        if (mode == 0) o.m_selected = false;
        // One point inside is enough to hit an object. In mode 2 the hit deselects it but still
        // counts as found, so the nearest-object fallback stays off.
        for (const CStrokePoint& p : o.m_stroke.Data()) {
            const int64_t px = int64_t(p.x), py = int64_t(p.y);
            if (px >= x0 && px < x1 && py >= y0 && py < y1) {
                o.m_selected = mode != 2;
                any = true;
                break;
            }
        }
    }
    // A click without area holds no point and ends up here. The index is valid because an empty
    // list returned above and NearestIndex falls back to 0.
    if (!any) m_objects[size_t(NearestIndex(int(x0), int(y0)).first)].m_selected = true;
}

std::pair<int, double> CVazavLayerPen::NearestIndex(int x, int y) const
{
    int best = 0;
    double bestD = std::numeric_limits<double>::infinity();
    bool found = false;
    for (size_t i = 0; i < m_objects.size(); ++i)
        for (const CStrokePoint& p : m_objects[i].m_stroke.Data()) {
            const double d = std::hypot(p.x - x, p.y - y);
            // The strict comparison gives ties to the lower index and never accepts a NaN
            // distance.
            if (d < bestD) {
                bestD = d;
                best = int(i);
                found = true;
            }
        }
    return found ? std::make_pair(best, bestD) : std::make_pair(0, 0.0);
}

NRECT CVazavLayerPen::SelectedRect() const
{
    NRECT r;
    bool any = false;
    for (const CPenObject& o : m_objects) {
        if (!o.m_selected) continue;
        for (const CStrokePoint& p : o.m_stroke.Data()) {
            // Each point counts as the whole pixel it falls in: points (10.7, 20.2) and (30.1,
            // 20.9) span x 10 to 30, a rectangle 21 wide and 1 high before it is grown.
            const NRECT pixel(int(p.x), int(p.y), 1, 1);
            if (any) r.Add(&pixel);
            else r = pixel;
            any = true;
        }
    }
    if (any) r.Extend(5, 5);
    return r;
}

// Unites the objects' stored rectangles instead of their points, and adds no margin.
NRECT CVazavLayerPen::SelectedRectEx() const
{
    NRECT r;
    for (const CPenObject& o : m_objects)
        if (o.m_selected) r.Add(&o.m_rect);
    return r;
}

// ---- moves ----

int CVazavLayerPen::CanvasWidth() const
{
    if (m_work.Width() > 0) return m_work.Width();
    return m_parent ? m_parent->Width() : 0;
}

int CVazavLayerPen::CanvasHeight() const
{
    if (m_work.Height() > 0) return m_work.Height();
    return m_parent ? m_parent->Height() : 0;
}

// Expects a valid i, an object flagged for rebuilding, and its map from before the move in
// m_moveCur. That map becomes the previous one, the fragments are computed again, and both areas
// are added to the remaining tiles. A stroke dragged from tiles 0 and 1 to tile 3 thus has all
// three marked.
void CVazavLayerPen::UpdateMoveDirty(int i)
{
    const int w = CanvasWidth(), h = CanvasHeight();
    m_movePrev.Copy(m_moveCur);
    UpdateFragments();
    m_moveCur.Copy(m_objects[size_t(i)].m_dirty);
    m_remaining.Resize(w, h, TILE, false);
    m_remaining.Add(&m_movePrev);
    m_remaining.Add(&m_moveCur);
}

void CVazavLayerPen::Move(int i, double dx, double dy)
{
    if (i < 0 || size_t(i) >= m_objects.size() || (dx == 0.0 && dy == 0.0)) return;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    CPenObject& o = m_objects[size_t(i)];
    // The area the object leaves must be redrawn too, even when it was never computed.
    if (o.m_rebuild) UpdateFragments();
    // Kept now, because the rebuild in UpdateMoveDirty replaces the object's map.
    m_moveCur.Copy(o.m_dirty);
    for (CStrokePoint& p : o.m_stroke.Data()) {
        p.x += dx;
        p.y += dy;
    }
    o.BoundPoints();
    o.m_rebuild = true;
    UpdateMoveDirty(i);
}

// An index listed twice is moved twice; invalid ones are skipped by the single-object form.
void CVazavLayerPen::Move(const std::vector<int>& indexes, double dx, double dy)
{
    for (int i : indexes) Move(i, dx, dy);
}

void CVazavLayerPen::MoveAll(double dx, double dy)
{
    for (int i = 0; i < Num(); ++i) Move(i, dx, dy);
}

void CVazavLayerPen::MoveSelected(double dx, double dy) { Move(SelectedIndexes(), dx, dy); }

void CVazavLayerPen::MoveCorner(const std::vector<CPenObject>& start, const NRECT& r, int handle, double x,
                                double y)
{
    // The drag works by position in the list, so start must hold as many objects as the layer does
    // now.
    if (r.width <= 0 || r.height <= 0 || start.size() != m_objects.size()) return;
    if (handle < 0 || handle > 7 || !std::isfinite(x) || !std::isfinite(y)) return;
    const double left = r.x, top = r.y, right = double(r.x) + r.width, bottom = double(r.y) + r.height;
    // Handles run row by row: 0 to 2 along the top, 3 and 4 at the left and right middle, 5 to 7
    // along the bottom. AboveTransform returns the same numbers.
    const bool moveLeft = handle == 0 || handle == 3 || handle == 5;
    const bool moveRight = handle == 2 || handle == 4 || handle == 7;
    const bool moveTop = handle == 0 || handle == 1 || handle == 2;
    const bool moveBottom = handle == 5 || handle == 6 || handle == 7;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        CPenObject& o = m_objects[i];
        if (!o.m_selected) continue;
        // The area the object leaves must be redrawn too.
        if (o.m_rebuild) UpdateFragments();
        m_moveCur.Copy(o.m_dirty);
        std::vector<CStrokePoint>& points = o.m_stroke.Data();
        const std::vector<CStrokePoint>& from = start[i].m_stroke.Data();
        // Points are computed from the start copy, not from their current place, so repeated calls
        // during one drag do not add up. Should the counts differ, the surplus points stay put.
        const size_t n = std::min(points.size(), from.size());
        for (size_t k = 0; k < n; ++k) {
            const double fx = (from[k].x - left) / r.width;
            const double fy = (from[k].y - top) / r.height;
            double px = from[k].x, py = from[k].y;
            // The opposite edge stays fixed. With r from 100 to 300 and the left edge dragged to
            // 140, a point at 200 has fx 0.5 and lands on 140 + 160 * 0.5 = 220, while one at 300
            // stays at 300. Dragging past the fixed edge mirrors the points.
            if (moveLeft) px = x + (right - x) * fx;
            if (moveRight) px = left + (x - left) * fx;
            if (moveTop) py = y + (bottom - y) * fy;
            if (moveBottom) py = top + (y - top) * fy;
            points[k].x = px;
            points[k].y = py;
        }
        o.BoundPoints();
        o.m_rebuild = true;
        UpdateMoveDirty(int(i));
    }
}

namespace {

// Works on a copy of the point so that everything but its position is carried over.
CStrokePoint Moved(CStrokePoint p, double x, double y)
{
    p.x = x;
    p.y = y;
    return p;
}

} // namespace

// Only flags the objects and renews their bounds. Unlike Move it leaves the move and remaining
// maps alone, so marking tiles for redraw is up to the caller.
template <class F>
void CVazavLayerPen::ForPoints(bool all, F f)
{
    for (CPenObject& o : m_objects) {
        if (!all && !o.m_selected) continue;
        for (CStrokePoint& p : o.m_stroke.Data()) f(p);
        o.BoundPoints();
        o.m_rebuild = true;
    }
}

void CVazavLayerPen::Resample(double fx, double fy, bool brush)
{
    if (!std::isfinite(fx) || !std::isfinite(fy) || fx <= 0.0 || fy <= 0.0) return;
    ForPoints(true, [&](CStrokePoint& p) {
        p.x *= fx;
        p.y *= fy;
    });
    // Factors 2 and 4 turn a brush size of 10 into 10 * 6 / 2 = 30.
    if (brush)
        for (CPenObject& o : m_objects) o.m_brush.SetSize(o.m_brush.Size() * (fx + fy) / 2.0, true);
}

void CVazavLayerPen::Rotate(TRotateType t, int a, int b)
{
    // An unknown turn is refused before any object is flagged for rebuilding.
    if (t < RotateRight || t > Rotate180) return;
    ForPoints(true, [&](CStrokePoint& p) {
        // Both coordinates are read before p is overwritten. On an 800 by 600 canvas a right turn
        // takes (100, 50) to (550, 100), and a left turn takes it to (50, 700).
        const double x = p.x, y = p.y;
        switch (t) {
        case RotateRight: p = Moved(p, b - y, x); break;
        case RotateLeft: p = Moved(p, y, a - x); break;
        case RotateMirror: p = Moved(p, a - x, y); break;
        case RotateUpsideDown: p = Moved(p, x, b - y); break;
        case Rotate180: p = Moved(p, a - x, b - y); break;
        }
    });
}

void CVazavLayerPen::TransformRotZoom(const CRotZoomParam<double>& q, bool all)
{
    const double values[] = {q.centerX, q.centerY, q.scaleX, q.scaleY, q.angle, q.offsetX, q.offsetY};
    // Checked before any point changes, since one NaN or infinity would spoil every stroke.
    for (double v : values)
        if (!std::isfinite(v)) return;
    const double c = std::cos(q.angle), s = std::sin(q.angle);
    ForPoints(all, [&](CStrokePoint& p) {
        // Scaling about the centre comes first, then the turn in radians, then the offset. With
        // centre (100, 100), scale 2, a quarter turn and no offset, point (110, 100) becomes (100,
        // 120).
        const double dx = (p.x - q.centerX) * q.scaleX;
        const double dy = (p.y - q.centerY) * q.scaleY;
        p.x = q.centerX + q.offsetX + dx * c - dy * s;
        p.y = q.centerY + q.offsetY + dy * c + dx * s;
    });
    // Absolute values keep the brush size positive under mirroring: scales -1 and 1 give a factor
    // of 1.
    const double factor = (std::fabs(q.scaleX) + std::fabs(q.scaleY)) / 2.0;
    for (CPenObject& o : m_objects)
        if (all || o.m_selected) o.m_brush.SetSize(o.m_brush.Size() * factor, true);
}

void CVazavLayerPen::TransformFree(const NRECT& r, const std::vector<CVector2<double>>& corners, bool perspective,
                                   bool all)
{
    // A rectangle without area has no unit square to measure points against.
    if (r.width <= 0 || r.height <= 0 || corners.size() != 4) return;
    for (const CVector2<double>& c : corners)
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
    ForPoints(all, [&](CStrokePoint& p) {
        // The point as fractions of r: in a rectangle at (100, 50) of 200 by 100, point (200, 75)
        // becomes (0.5, 0.25). The transform then replaces u with the canvas position.
        CVector2<double> u((p.x - r.x) / r.width, (p.y - r.y) / r.height);
        if (perspective) PenPerspective(u, corners);
        else FreeTransform(u, corners);
        p.x = u.x;
        p.y = u.y;
    });
}

// ---- hit tests ----

namespace {

// Distance from (x, y) to the segment a-b when the foot of the perpendicular lies
// between its ends; infinity otherwise.
double SegmentDistance(double x, double y, const CStrokePoint& a, const CStrokePoint& b)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    // Written as a negation so that a NaN length is turned away along with a segment of length
    // zero.
    if (!(len2 > 0.0)) return std::numeric_limits<double>::infinity();
    const double t = ((x - a.x) * vx + (y - a.y) * vy) / len2;
    if (t < 0.0 || t > 1.0) return std::numeric_limits<double>::infinity();
    // The cross product divided by the length. For a segment from (0, 0) to (10, 0) and the point
    // (4, 3), t is 0.4 and the distance 30 / 10 = 3.
    return std::fabs((x - a.x) * vy - (y - a.y) * vx) / std::sqrt(len2);
}

// Turns a canvas distance into screen pixels: at zoom 2 a hit must lie less than 3.5 canvas pixels
// away.
bool Within(double d, double zoom) { return d * zoom < CVazavLayerPen::HIT_TOLERANCE; }

} // namespace

int CVazavLayerPen::AboveStroke(double x, double y, double zoom) const
{
    // Searched from the last object down, so where strokes overlap the one added latest wins.
    for (int i = Num() - 1; i >= 0; --i) {
        const std::vector<CStrokePoint>& pts = m_objects[size_t(i)].m_stroke.Data();
        for (size_t k = 0; k < pts.size(); ++k) {
            // The points are tested as well as the segments: SegmentDistance ignores places beyond
            // a segment's ends, and a stroke of a single point has no segment.
            if (Within(std::hypot(pts[k].x - x, pts[k].y - y), zoom)) return i;
            if (k + 1 < pts.size() && Within(SegmentDistance(x, y, pts[k], pts[k + 1]), zoom)) return i;
        }
    }
    return -1;
}

int CVazavLayerPen::AboveTransform(double x, double y, double zoom) const
{
    const NRECT r = SelectedRect();
    if (r.IsNull()) return -1;
    const double l = r.x, t = r.y, mx = r.x + r.width * 0.5, my = r.y + r.height * 0.5;
    const double rr = double(r.x) + r.width, b = double(r.y) + r.height;
    const double hx[8] = {l, mx, rr, l, rr, l, mx, rr};
    const double hy[8] = {t, t, t, my, my, b, b, b};
    // The first handle in reach wins, not the nearest. On a rectangle 11 pixels wide at zoom 1,
    // the top middle lies 5.5 from the left corner, so pointing at it gives 0.
    for (int k = 0; k < 8; ++k)
        if (Within(std::hypot(hx[k] - x, hy[k] - y), zoom)) return k;
    return -1;
}

bool CVazavLayerPen::AboveRect(double x, double y) const
{
    // Comes before the casts below, because converting NaN or infinity to int is undefined.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    const NRECT r = SelectedRect();
    return !r.IsNull() && r.Inside(int(x), int(y));
}

} // namespace zelk
