// Where a vector object lies: moving, turning, snapping and scaling it, following
// the canvas through quarter turns and flips, its handles and its bounding region.
//
// Every result goes through VectorCoord / VectorTrunc, so no document value or
// caller factor can push a coordinate beyond VECTOR_COORD_MAX or make it NaN, and
// the widths that scale stay within 0 .. VECTOR_MAX_LINE_WIDTH.
#include "_vazav/layer/image_turn.h"
#include "_vazav/layer/layer_core.h"
#include "_vazav/layer/layer_host.h"
#include "_vazav/layer/vector_geometry.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// The kinds placed by the rectangle.
bool RectPlaced(TVectorType t)
{
    // VectorStroke and VectorComic are in neither this group nor the next: a stroke has its own
    // point list, and a comic object has no position of its own, so moving and scaling pass it by.
    return t == VectorRect || t == VectorEllipse || t == VectorFrameRect || t == VectorImage ||
           t == VectorText || t == Vector3D;
}

// The kinds placed by the point list.
bool PointPlaced(TVectorType t) { return t == VectorPoly || t == VectorFrame || t == VectorLine; }

int BoundWidth(double w)
{
    // Written as a negated comparison so that NaN, which fails every comparison, gives 0 along
    // with negative widths. The upper bound is applied before the cast, because converting a
    // double too large for int is undefined.
    if (!(w >= 0.0)) return 0;
    return int(std::min(w, double(VECTOR_MAX_LINE_WIDTH)));
}

double BoundZoom(double z)
{
    // std::clamp would hand NaN straight back, so it is caught first and counts as no zoom.
    if (std::isnan(z)) return 1.0;
    return std::clamp(z, VECTOR_MIN_ZOOM, VECTOR_MAX_ZOOM);
}

// Canvas over image resolution. Both are bounded here as well: a reader that has
// not called Bound yet must not divide by 0.
double DpiRatio(int canvasDpi, int imageDpi)
{
    return double(std::clamp(canvasDpi, VECTOR_MIN_DPI, VECTOR_MAX_DPI)) /
           double(std::clamp(imageDpi, VECTOR_MIN_DPI, VECTOR_MAX_DPI));
}

} // namespace

// Returns the handles followed by the midpoints of their edges, the last edge closing the shape.
// Four corners give eight points: entry 4 lies between corners 0 and 1, entry 7 between corners 3
// and 0.
std::vector<CVector2<double>> VectorAnchors(const std::vector<CVector2<double>>& handles)
{
    std::vector<CVector2<double>> out;
    const size_t n = handles.size();
    if (n == 0) return out;
    out.reserve(n * 2);
    out = handles;
    for (size_t i = 0; i < n; ++i) {
        const CVector2<double>& a = handles[i];
        const CVector2<double>& b = handles[(i + 1) % n];
        out.emplace_back((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
    }
    return out;
}

void CVazavVector::CanvasSize(int& w, int& h) const
{
    w = m_core ? std::max(m_core->Width(), 0) : 0;
    h = m_core ? std::max(m_core->Height(), 0) : 0;
}

// Factor from an image object's own pixels to canvas pixels; m_rect of an image keeps the unscaled
// size. With zoom 0.5, a canvas of 300 dpi and an image of 150 dpi it is 0.5 * 2 = 1, so 100 image
// pixels cover 100 on the canvas. Other kinds store canvas sizes already.
double CVazavVector::DisplayScaleX() const
{
    if (m_prop.m_type != VectorImage) return 1.0;
    return BoundZoom(m_prop.m_zoomX) * DpiRatio(LayerCoreDpi(m_core), m_prop.m_imageDpi);
}

double CVazavVector::DisplayScaleY() const
{
    if (m_prop.m_type != VectorImage) return 1.0;
    return BoundZoom(m_prop.m_zoomY) * DpiRatio(LayerCoreDpi(m_core), m_prop.m_imageDpi);
}

// The one path by which points and strokes are moved, turned and scaled, so the coordinate bounds
// are applied here for every caller. Kinds placed by the rectangle, and comic objects, pass
// through unchanged. Some callers give a function that returns its input, just to visit the points
// in order.
void CVazavVector::MapPoints(const std::function<CVector2<double>(double, double)>& f)
{
    const TVectorType t = m_prop.m_type;
    if (PointPlaced(t)) {
        for (CVector2<double>& p : m_points) {
            const CVector2<double> q = f(p.x, p.y);
            p = CVector2<double>(VectorCoord(q.x), VectorCoord(q.y));
        }
    } else if (t == VectorStroke) {
        for (CVectorStrokePoint& p : m_strokePoints) {
            const CVector2<double> q = f(p.x, p.y);
            p.x = VectorCoord(q.x);
            p.y = VectorCoord(q.y);
        }
    }
}

// ---- moving ----

void CVazavVector::SetOffset(int x, int y)
{
    // Other kinds have no single corner to set; they are shifted by a distance through MoveOffset.
    if (!RectPlaced(m_prop.m_type)) return;
    m_rect.x = VectorTrunc(x);
    m_rect.y = VectorTrunc(y);
}

void CVazavVector::MoveOffset(int dx, int dy)
{
    if (RectPlaced(m_prop.m_type)) {
        // Added as doubles, since the sum of two ints could overflow before VectorTrunc bounds it.
        m_rect.x = VectorTrunc(double(m_rect.x) + dx);
        m_rect.y = VectorTrunc(double(m_rect.y) + dy);
        return;
    }
    MapPoints([dx, dy](double x, double y) { return CVector2<double>(x + dx, y + dy); });
}

// The angle is in radians. A quarter turn about (0, 0) takes (10, 0) to (0, 10). Objects placed by
// the rectangle do not change, because MapPoints skips them. Values that are not finite are
// refused up front, as one of them would spoil every point.
void CVazavVector::AddRoting(double angle, double cx, double cy)
{
    if (!std::isfinite(angle) || !std::isfinite(cx) || !std::isfinite(cy)) return;
    const double c = std::cos(angle), s = std::sin(angle);
    MapPoints([=](double x, double y) {
        return CVector2<double>(cx + c * (x - cx) - s * (y - cy), cy + s * (x - cx) + c * (y - cy));
    });
}

void CVazavVector::SnapWith(const std::function<void(double, double, double&, double&)>& snap)
{
    const TVectorType t = m_prop.m_type;
    if (RectPlaced(t)) {
        // The outputs start at the current position, so a callback that writes nothing leaves the
        // object where it is. Only the top left corner is snapped; the size stays.
        double x = m_rect.x, y = m_rect.y;
        snap(m_rect.x, m_rect.y, x, y);
        m_rect.x = VectorTrunc(x);
        m_rect.y = VectorTrunc(y);
    } else if (PointPlaced(t)) {
        for (CVector2<double>& p : m_points) {
            double x = p.x, y = p.y;
            snap(p.x, p.y, x, y);
            p = CVector2<double>(VectorCoord(x), VectorCoord(y));
        }
    }
}

// ---- scaling ----

void CVazavVector::Resample(double sx, double sy, bool inPlace)
{
    // A factor of 0 would collapse the shape beyond recovery and a negative one would flip it, so
    // both leave the object as it is.
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0.0 || sy <= 0.0) return;
    const TVectorType t = m_prop.m_type;
    if (RectPlaced(t)) {
        if (!inPlace) {
            m_rect.x = VectorTrunc(m_rect.x * sx);
            m_rect.y = VectorTrunc(m_rect.y * sy);
        }
        // An image scales through its zoom and keeps its pixel size in m_rect; scaling the
        // rectangle too would count the factor twice. Text moves but keeps its size.
        if (t == VectorImage) {
            m_prop.m_zoomX = BoundZoom(m_prop.m_zoomX * sx);
            m_prop.m_zoomY = BoundZoom(m_prop.m_zoomY * sy);
        } else if (t != VectorText) {
            m_rect.width = VectorTrunc(m_rect.width * sx);
            m_rect.height = VectorTrunc(m_rect.height * sy);
            if (t == Vector3D) Update3D();
        }
        return;
    }
    if (!PointPlaced(t) && t != VectorStroke) return;
    // The fixed point of the scaling: the canvas origin, or with inPlace the smallest x and y of
    // the points. For x from 10 to 30 and a factor of 2, the result runs from 20 to 60, or in
    // place from 10 to 50.
    double mx = 0.0, my = 0.0;
    if (inPlace) {
        bool first = true;
        MapPoints([&](double x, double y) {
            // The first point seeds the minimum; starting from 0 would pin shapes that lie wholly
            // at positive coordinates to the origin.
            mx = first ? x : std::min(mx, x);
            my = first ? y : std::min(my, y);
            first = false;
            return CVector2<double>(x, y);
        });
    }
    MapPoints([=](double x, double y) { return CVector2<double>((x - mx) * sx + mx, (y - my) * sy + my); });
    // The width follows the mean of the two factors, cut to a whole number: factors 2 and 1 take
    // width 5 to 7.
    if (t != VectorPoly) m_prop.m_lineWidth = BoundWidth(std::trunc((sx + sy) * 0.5 * m_prop.m_lineWidth));
}

// ---- following the canvas ----

void CVazavVector::RotRight() { Turn(RotateRight); }
void CVazavVector::RotLeft() { Turn(RotateLeft); }
void CVazavVector::Rot180() { Turn(Rotate180); }
void CVazavVector::Mirror() { Turn(RotateMirror); }
void CVazavVector::UpsideDown() { Turn(RotateUpsideDown); }

// W and H must be the canvas size before the turn, since the formulas measure from the old right
// and bottom edges. On a 200 x 100 canvas, a rectangle at (10, 20) of 30 x 40, shown unscaled, has
// right 160 and bottom 40. RotateRight puts it at (40, 10) with size 40 x 30, inside the new 100 x
// 200 canvas.
void CVazavVector::Turn(TRotateType t)
{
    int W = 0, H = 0;
    CanvasSize(W, H);
    if (RectPlaced(m_prop.m_type)) {
        const NRECT r = m_rect;
        const int right = VectorTrunc(W - (r.x + r.width * DisplayScaleX()));
        const int bottom = VectorTrunc(H - (r.y + r.height * DisplayScaleY()));
        switch (t) {
        case RotateRight: m_rect = NRECT(bottom, r.x, r.height, r.width); break;
        case RotateLeft: m_rect = NRECT(r.y, right, r.height, r.width); break;
        case Rotate180: m_rect.x = right, m_rect.y = bottom; break;
        case RotateMirror: m_rect.x = right; break;
        case RotateUpsideDown: m_rect.y = bottom; break;
        }
    } else {
        // Points are mapped one by one with the same turns; no size enters, as a point has none.
        MapPoints([=](double x, double y) {
            switch (t) {
            case RotateRight: return CVector2<double>(H - y, x);
            case RotateLeft: return CVector2<double>(y, W - x);
            case Rotate180: return CVector2<double>(W - x, H - y);
            case RotateMirror: return CVector2<double>(W - x, y);
            default: return CVector2<double>(x, H - y);
            }
        });
    }
    // An image object's pixels turn with the canvas (and its pyramid and thumbnails
    // are rebuilt from them); text and 3D pictures stay upright and only move with
    // their rectangle, a 3D scene drawn again when a quarter turn swaps its sides;
    // every other kind redraws its thumbnails from the new shape.
    if (m_prop.m_type == VectorImage) {
        canvas_turn::Turn(m_img32, t, nullptr);
        canvas_turn::Turn(m_img8, t, nullptr);
        canvas_turn::Turn(m_img1, t, nullptr);
        OnImageUpdate();
    } else if (m_prop.m_type == Vector3D) {
        if (t == RotateRight || t == RotateLeft) Update3D();
    } else if (m_prop.m_type != VectorText) {
        UpdateThumb();
    }
}

void CVazavVector::MoveCenter()
{
    int W = 0, H = 0;
    CanvasSize(W, H);
    const double cx = W * 0.5, cy = H * 0.5;
    if (RectPlaced(m_prop.m_type)) {
        m_rect.x = VectorTrunc(cx - m_rect.width / 2);
        m_rect.y = VectorTrunc(cy - m_rect.height / 2);
        return;
    }
    // Centres the mean of the points, not their bounding box: x values 0, 0 and 30 have mean 10,
    // so on a canvas 100 wide they move by 40.
    double sx = 0.0, sy = 0.0;
    size_t n = 0;
    MapPoints([&](double x, double y) {
        sx += x, sy += y, ++n;
        return CVector2<double>(x, y);
    });
    // Reached with an empty point list or a comic object; the mean would divide by 0.
    if (n == 0) return;
    const double dx = cx - sx / double(n), dy = cy - sy / double(n);
    MapPoints([=](double x, double y) { return CVector2<double>(x + dx, y + dy); });
}

// ---- handles and region ----

CVector2<double> CVazavVector::RectVertex(int i) const
{
    // Handles run clockwise from the top left, even numbers at the corners and odd ones at the
    // middle of the sides. The display scale puts an image's handles on its shown size, for a
    // single copy without repeats.
    const double x = m_rect.x, y = m_rect.y;
    const double w = m_rect.width * DisplayScaleX(), h = m_rect.height * DisplayScaleY();
    switch (i) {
    case 0: return {x, y};
    case 1: return {x + w / 2, y};
    case 2: return {x + w, y};
    case 3: return {x + w, y + h / 2};
    case 4: return {x + w, y + h};
    case 5: return {x + w / 2, y + h};
    case 6: return {x, y + h};
    case 7: return {x, y + h / 2};
    default: return {0.0, 0.0};
    }
}

NRECT CVazavVector::RectVertexRect() const
{
    return NRECT(m_rect.x, m_rect.y, VectorTrunc(m_rect.width * DisplayScaleX()),
                 VectorTrunc(m_rect.height * DisplayScaleY()));
}

NRECT CVazavVector::RegionRect() const
{
    const TVectorType t = m_prop.m_type;
    NRECT r = m_rect;
    if (PointPlaced(t) || t == VectorStroke) {
        // Tells the first point from the rest, so the bounds start at that point instead of
        // stretching to 0.
        bool any = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        auto add = [&](double x, double y) {
            const int ix = VectorTrunc(x), iy = VectorTrunc(y);
            x0 = any ? std::min(x0, ix) : ix, x1 = any ? std::max(x1, ix) : ix;
            y0 = any ? std::min(y0, iy) : iy, y1 = any ? std::max(y1, iy) : iy;
            any = true;
        };
        if (t == VectorStroke)
            for (const CVectorStrokePoint& p : m_strokePoints) add(p.x, p.y);
        else
            for (const CVector2<double>& p : m_points) add(p.x, p.y);
        r = NRECT(x0, y0, x1 - x0, y1 - y0);
        if (any) {
            // A rounded polygon grows by an eighth of its size on each side, so a width of 80
            // becomes 100. Lines and strokes grow by their full width on each side: width 6 adds
            // 12 in total.
            int grow = 0;
            if (t == VectorPoly && m_prop.m_round)
                r = NRECT(r.x - r.width / 8, r.y - r.height / 8, r.width + r.width / 8 * 2,
                          r.height + r.height / 8 * 2);
            else if (t == VectorLine || t == VectorStroke)
                grow = std::clamp(m_prop.m_lineWidth, 0, VECTOR_MAX_LINE_WIDTH);
            r = NRECT(r.x - grow, r.y - grow, r.width + grow * 2, r.height + grow * 2);
        }
    } else if (t == VectorImage) {
        // A repeat count below 1 counts as one copy. An image 50 wide, repeated 3 times at scale
        // 0.5, gives a region 75 wide.
        const int rx = std::clamp(m_prop.m_repeatX, 1, VECTOR_MAX_REPEAT);
        const int ry = std::clamp(m_prop.m_repeatY, 1, VECTOR_MAX_REPEAT);
        r.width = VectorTrunc(double(m_rect.width) * rx * DisplayScaleX());
        r.height = VectorTrunc(double(m_rect.height) * ry * DisplayScaleY());
    } else if (t == VectorComic) {
        int w = 0, h = 0;
        CanvasSize(w, h);
        r = NRECT(0, 0, w, h);
    }
    // The region handed out is at least 1 x 1. One without extent in either direction becomes the
    // unit square at the origin, while a flat one, such as a level row of points, keeps its place
    // and is widened to 1.
    if (r.width <= 0 && r.height <= 0) return NRECT(0, 0, 1, 1);
    r.width = std::max(r.width, 1);
    r.height = std::max(r.height, 1);
    return r;
}

// Halves whole numbers, so the centre falls on a whole coordinate: x 10 with width 5 gives 12, not
// 12.5.
void CVazavVector::RegionCenter(double& x, double& y) const
{
    const NRECT r = RegionRect();
    x = r.x + r.width / 2;
    y = r.y + r.height / 2;
}

} // namespace zelk
