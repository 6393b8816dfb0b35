// Drawing of every vector object kind. GetVectorCache turns the geometry into
// outlines in target pixels once; RenderObject fills them, or places the object's
// images, into a target moved up or down by a shift, so that the vector layer can
// build the outlines once and draw 128-row strips of one target on many threads.
#include "_vazav/layer/vector_render.h"

#include "_vazav/layer/layer_core.h"
#include "_vazav/layer/vector_geometry.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/line_draw.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/blend/texmap.h"
#include "zelk/core/bezier_path.h"
#include "zelk/core/geometry.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/outline_shape.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

using TPoints = CVazavVectorCache::TPoints;

// Maps object geometry to target pixels, builds outlines or frame contours from it, and picks a
// drawing routine by object kind. The const RenderObject reads a finished cache and adds the shift
// to copies of it, while the overload without a cache first refills the member cache. The cache
// must come from the same settings as the drawing, because images take their position from the
// cache and their scale from the settings. Handles stay in object units with just the move added,
// whereas outlines and frames are in target pixels.
const TBpp32 MARGIN_RED = MakeBpp32(0xFFFF0000u);
constexpr uint8_t MARGIN_LINE_OPACITY = 128;
constexpr uint8_t MARGIN_AREA_OPACITY = 48;
// Upper bound for a frame gap on each axis, applied before any unit conversion.
constexpr int MAX_FRAME_GAP = 10000;

CVector2<double> MapPoint(const CRenderVectorInfo& s, double x, double y)
{
    // The move is in object units and is scaled; the origin is in target pixels and is not. With x
    // 10, move 5, scale 2 and origin 100 the result is (10 + 5) * 2 + 100 = 130.
    return {(x + s.moveX) * s.scaleX + s.originX, (y + s.moveY) * s.scaleY + s.originY};
}

TPoints TargetPoints(const CRenderVectorInfo& s, const TPoints& points)
{
    TPoints out;
    out.reserve(points.size());
    for (const CVector2<double>& p : points) out.push_back(MapPoint(s, p.x, p.y));
    return out;
}

// The handles of the point kinds, with the first repeated for closed outlines.
void PointHandles(const CRenderVectorInfo& s, const TPoints& points, bool closed, TPoints& out)
{
    // Scale and origin are left out, so handles do not change with the zoom. Points are appended,
    // so the caller must pass an empty list, which GetVectorCache ensures by clearing the cache
    // first.
    for (const CVector2<double>& p : points) out.emplace_back(p.x + s.moveX, p.y + s.moveY);
    if (closed && !out.empty()) out.push_back(out.front());
}

// Works on a copy, because strips drawn on other threads read the same cached outline. For a strip
// that begins at row 256 the shift is -256, and a point at y 300 lands on row 44.
TPoints Shifted(const TPoints& points, int shift)
{
    TPoints out = points;
    for (CVector2<double>& p : out) p.y += shift;
    return out;
}

std::vector<TPoints> Shifted(const std::vector<TPoints>& lists, int shift)
{
    std::vector<TPoints> out;
    out.reserve(lists.size());
    for (const TPoints& l : lists) out.push_back(Shifted(l, shift));
    return out;
}

// Rounds toward minus infinity, so -0.5 gives -1, where a plain cast would give 0. Positions left
// of or above the target's edge thus round the same way as those inside it.
int Floor(double v) { return RenderInt(std::floor(v)); }
int Ceil(double v) { return RenderInt(std::ceil(v)); }

void FillBox(CImageTile<CImage32>* target, int x, int y, int w, int h, TBpp32 colour,
             uint8_t opacity, TBltType type)
{
    // Sizes can reach zero or below after scaling and rounding; such a box draws nothing.
    if (w <= 0 || h <= 0) return;
    CBltInfo<TBpp32> info;
    info.type = type;
    info.color = colour;
    info.opacity = opacity;
    target->Fill(&info, x, y, w, h);
}

// Source images are only read; the line buffer of the drawing thread's slot is
// that thread's own, which is all a blit changes in its source.
template <class T>
T& Readable(const T& image)
{
    return const_cast<T&>(image);
}

template <class TSource>
void BlitAt(CImageTile<CImage32>* target, CBltInfo<TBpp32>* info, const TSource& src, int x, int y)
{
    // Takes the whole source at its own size, so any scaling has to be done before or by another
    // route.
    BltRect(info, *target, x, y, Readable(src), 0, 0, src.Width(), src.Height());
}

double Bounded(double v, double lo, double hi, double fallback)
{
    // NaN and infinity give the fallback, not the nearer bound: an infinite zoom becomes 1.0, not
    // the maximum.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// The pyramid level for the drawing scale s (level 0 is the image itself) and the
// factor left after it; -1 when the image is too far reduced to show.
int PyramidLevel(double& s)
{
    // Above one half the full image is used and s stays as it is, enlargements included.
    if (s > 0.5) return 0;
    double step = 0.5;
    for (int k = 1; k <= 9; ++k, step *= 0.5) {
        // Level k serves scales from just above half its step up to the step itself, which leaves
        // a factor above 0.5 and at most 1. For s = 0.2, level 1 fails as 0.2 is not above 0.25;
        // level 2 has step 0.25 and fits, leaving 0.2 / 0.25 = 0.8.
        if (s > step * 0.5) {
            s /= step;
            return k;
        }
    }
    // Reached at 1/1024 and below, since level 9 has the step 1/512. A NaN also ends here, because
    // its comparisons are all false.
    s = 1.0;
    return -1;
}

} // namespace

// ---------------------------------------------------------------- helpers

void DrawLineX2(CImageTile<CImage32>* t, int x0, int y0, int x1, int y1, TBpp32 c, uint8_t o)
{
    // Thickens across the line's run, so it suits lines that are nearly horizontal. The second row
    // lies above the given one: y 10 paints rows 10 and 9.
    for (int d : {0, -1}) DrawLine(t, x0, y0 + d, x1, y1 + d, c, o);
}

void DrawLineX3(CImageTile<CImage32>* t, int x0, int y0, int x1, int y1, TBpp32 c, uint8_t o)
{
    // The extra rows lie on both sides, so the line stays centred on the given coordinates.
    for (int d : {1, 0, -1}) DrawLine(t, x0, y0 + d, x1, y1 + d, c, o);
}

void DrawLineY2(CImageTile<CImage32>* t, int x0, int y0, int x1, int y1, TBpp32 c, uint8_t o)
{
    // The counterpart for nearly vertical lines: the second column lies to the left of the given
    // one.
    for (int d : {0, -1}) DrawLine(t, x0 + d, y0, x1 + d, y1, c, o);
}

void DrawLineY3(CImageTile<CImage32>* t, int x0, int y0, int x1, int y1, TBpp32 c, uint8_t o)
{
    for (int d : {1, 0, -1}) DrawLine(t, x0 + d, y0, x1 + d, y1, c, o);
}

bool IsRect(const std::vector<CVector2<double>>& p, double* x, double* y, double* w, double* h)
{
    // Accepts four corners in order around an upright rectangle, from any corner and in either
    // direction. The comparisons are exact, so the slightest tilt fails. On failure the outputs
    // are not written, and null outputs are allowed.
    if (p.size() != 4) return false;
    const bool alongTop = p[0].y == p[1].y && p[2].y == p[3].y && p[1].x == p[2].x && p[0].x == p[3].x;
    const bool downLeft = p[0].x == p[1].x && p[2].x == p[3].x && p[1].y == p[2].y && p[0].y == p[3].y;
    if (!alongTop && !downLeft) return false;
    double rx = p[0].x, ry = p[0].y;
    // When the first edge is vertical, the width comes from the last corner and the height from
    // the second. For (10,20), (10,5), (40,5), (40,20) this gives width 30 and height -15, which
    // the steps below turn into y 5 and height 15.
    double rw = downLeft ? p[3].x - p[0].x : p[1].x - p[0].x;
    double rh = downLeft ? p[1].y - p[0].y : p[3].y - p[0].y;
    if (rw < 0) {
        rx += rw;
        rw = -rw;
    }
    if (rh < 0) {
        ry += rh;
        rh = -rh;
    }
    if (x) *x = rx;
    if (y) *y = ry;
    if (w) *w = rw;
    if (h) *h = rh;
    return true;
}

void FrameGapPixels(const NFrameGap& gap, int dpi, int* mx, int* my)
{
    const int gx = std::clamp(gap.gapX, 0, MAX_FRAME_GAP), gy = std::clamp(gap.gapY, 0, MAX_FRAME_GAP);
    // Unit 1 means the gap is already in pixels, so the resolution plays no part.
    if (gap.unit == 1) {
        *mx = gx;
        *my = gy;
        return;
    }
    // Other units go to the conversion as tenths of a centimetre, so 25 is passed as 2.5. The
    // fraction of a pixel is dropped and one pixel added.
    const int d = std::clamp(dpi, VECTOR_MIN_DPI, VECTOR_MAX_DPI);
    *mx = int(std::trunc(Cm2Pixel(gx / 10.0, d))) + 1;
    *my = int(std::trunc(Cm2Pixel(gy / 10.0, d))) + 1;
}

// ---------------------------------------------------------------- outlines

void CVazavVector::GetVectorCache(CVazavVectorCache& cache, const CRenderVectorInfo* settings) const
{
    // Handles are appended below, so a reused cache would otherwise keep those of the previous
    // build.
    cache.Clear();
    const CRenderVectorInfo s = settings ? *settings : CRenderVectorInfo();
    const double x0 = (m_rect.x + s.moveX) * s.scaleX + s.originX;
    const double y0 = (m_rect.y + s.moveY) * s.scaleY + s.originY;
    const double w = m_rect.width * s.scaleX, h = m_rect.height * s.scaleY;
    // The shape builders take a centre, size and rotation, so the scaled corner is turned into a
    // centre here.
    const double cx = x0 + w / 2, cy = y0 + h / 2;
    // Keeps a frame at least one pixel wide when zoomed out: width 4 at scale 0.1 would be 0.4 and
    // becomes 1. VectorLine below uses its scaled width without this minimum.
    const double band = std::max(1.0, s.scaleX * m_prop.m_lineWidth);
    // A rate that is not a number would reach the curve flattening's step counts.
    const double rate = std::isfinite(m_prop.m_roundRate) ? m_prop.m_roundRate : 1.0;
    auto rectHandles = [&] {
        for (int i = 0; i < RectVertexMax(); ++i) {
            const CVector2<double> p = RectVertex(i);
            cache.Handles().emplace_back(p.x + s.moveX, p.y + s.moveY);
        }
        // Repeats the first corner to close the outline, as PointHandles does for closed point
        // kinds.
        cache.Handles().push_back(cache.Handles().front());
    };
    CShape shape;
    switch (m_prop.m_type) {
    case VectorRect:
        if (m_prop.m_round) shape.RoundRect(cx, cy, w, h, m_rotation, rate);
        else shape.Rect(cx, cy, w, h, m_rotation);
        cache.Outline() = std::move(shape.m_vertex);
        rectHandles();
        break;
    case VectorImage:
    case VectorText:
    case Vector3D:
        // These kinds need just a plain rectangle, so rounding is ignored. RenderImageText reads
        // its first point as the top-left corner.
        shape.Rect(cx, cy, w, h, m_rotation);
        cache.Outline() = std::move(shape.m_vertex);
        rectHandles();
        break;
    case VectorEllipse:
        shape.Ellipse(cx, cy, w, h, m_rotation);
        cache.Outline() = std::move(shape.m_vertex);
        rectHandles();
        break;
    case VectorPoly: {
        // Points are mapped before rounding, so the curve is built in target pixels. The handles
        // below still come from the stored points, not from the curve.
        TPoints mapped = TargetPoints(s, m_points);
        if (m_prop.m_round) {
            CBezierPath path;
            path.CreateShape(mapped, rate);
            path.ExportVertex(cache.Outline());
        } else {
            cache.Outline() = std::move(mapped);
        }
        PointHandles(s, m_points, true, cache.Handles());
        break;
    }
    case VectorFrameRect: {
        // The sums are made in double, so a large x plus width cannot overflow an int. The corners
        // run clockwise from the top left, an order IsRect recognises, and m_rotation is not
        // applied.
        const TPoints corners = {
            MapPoint(s, m_rect.x, m_rect.y), MapPoint(s, double(m_rect.x) + m_rect.width, m_rect.y),
            MapPoint(s, double(m_rect.x) + m_rect.width, double(m_rect.y) + m_rect.height),
            MapPoint(s, m_rect.x, double(m_rect.y) + m_rect.height)};
        CShape2 frame;
        frame.Frame(corners, band, true);
        cache.Frames() = std::move(frame.m_polylines);
        rectHandles();
        break;
    }
    case VectorLine:
        shape.NLine(TargetPoints(s, m_points), s.scaleX * m_prop.m_lineWidth);
        cache.Outline() = std::move(shape.m_vertex);
        PointHandles(s, m_points, false, cache.Handles());
        break;
    case VectorFrame: {
        CShape2 frame;
        frame.Frame(TargetPoints(s, m_points), band, true);
        cache.Frames() = std::move(frame.m_polylines);
        PointHandles(s, m_points, true, cache.Handles());
        break;
    }
    default:
        // Strokes have no outline of their own; templates draw from their sizes.
        break;
    }
}

// Reflects the last build of m_cache. A caller that draws with a cache of its own does not update
// these anchors.
std::vector<CVector2<double>> CVazavVector::Anchor2() const { return VectorAnchors(m_cache.Handles()); }

// ---------------------------------------------------------------- drawing

bool CVazavVector::RenderObject(CImageTile<CImage32>* target, const CRenderVectorInfo* settings,
                                int shift)
{
    // Writes the member cache, so this overload must not run on several threads for one object.
    // Strip drawing builds a cache once and passes it to the const overload.
    GetVectorCache(m_cache, settings);
    return RenderObject(target, settings, m_cache, shift, -1);
}

bool CVazavVector::RenderObject(CImageTile<CImage32>* target, const CRenderVectorInfo* settings,
                                const CVazavVectorCache& cache, int shift, int thread) const
{
    if (!target) return false;
    const CRenderVectorInfo s = settings ? *settings : CRenderVectorInfo();
    const uint64_t start = NTick();
    // LayerAAOff wins over everything, LayerAAOn forces smoothing, and any other mode leaves the
    // choice to the object. The polygon settings are local to this call, so the fill rules set by
    // the routines below do not leak into another draw.
    CPolygonInfo poly(s.aa != LayerAAOff && (m_prop.m_aa || s.aa == LayerAAOn));
    switch (m_prop.m_type) {
    case VectorRect: RenderRect(target, cache, &poly, shift); break;
    case VectorEllipse: RenderEllipse(target, cache, &poly, shift); break;
    case VectorPoly: RenderPolygon(target, cache, &poly, shift); break;
    // A stroke's cache holds no outline, so it fills nothing.
    case VectorLine:
    case VectorStroke: RenderLine(target, cache, &poly, shift); break;
    case VectorFrame:
    case VectorFrameRect: RenderFrame(target, s, cache, &poly, shift); break;
    case VectorImage:
    case VectorText: RenderImageText(target, s, cache, shift, thread); break;
    case VectorComic: RenderComic(target, s, shift); break;
    case Vector3D: Render3D(target, s, shift, thread); break;
    // A kind without a drawing routine reports false and leaves the recorded render time alone.
    default: return false;
    }
    SetRenderTime(NTick() - start);
    return true;
}

void CVazavVector::RenderRect(CImageTile<CImage32>* target, const CVazavVectorCache& cache,
                              CPolygonInfo* poly, int shift) const
{
    const TPoints o = Shifted(cache.Outline(), shift);
    // Corners up to index 3 are read below, so an empty or short outline must stop here.
    if (o.size() < 4) return;
    if (m_rotation != 0.0 || m_prop.m_round) {
        FillPolygon(poly, target, o, m_prop.m_color, m_prop.m_opacity);
        return;
    }
    // Upright and square-cornered: the whole pixels under it, no rasteriser.
    const double left = o[0].x, top = o[0].y, right = o[1].x, bottom = o[3].y;
    TBpp32 colour = m_prop.m_color;
    // Opacity travels in the colour's alpha, so the fill itself runs at 255.
    colour.a = m_prop.m_opacity;
    // The size is rounded up on its own, not from the right edge, so it does not vary with
    // position. Left 10.4 and right 15.6 give x 10 and width 6. A fully opaque colour can replace
    // the pixels; any other has to be blended.
    FillBox(target, Floor(left), Floor(top), Ceil(right - left), Ceil(bottom - top), colour, 255,
            m_prop.m_opacity == 255 ? TBltType::Copy : TBltType::NormalDA);
}

void CVazavVector::RenderEllipse(CImageTile<CImage32>* target, const CVazavVectorCache& cache,
                                 CPolygonInfo* poly, int shift) const
{
    poly->SetEvenOdd();
    FillPolygon(poly, target, Shifted(cache.Outline(), shift), m_prop.m_color, m_prop.m_opacity);
}

void CVazavVector::RenderPolygon(CImageTile<CImage32>* target, const CVazavVectorCache& cache,
                                 CPolygonInfo* poly, int shift) const
{
    // The rule matters where the outline crosses itself: the centre of a five-pointed star drawn
    // in one stroke is a hole under even-odd and filled under non-zero.
    if (m_prop.m_evenOdd) poly->SetEvenOdd();
    else poly->SetNonZero();
    FillPolygon(poly, target, Shifted(cache.Outline(), shift), m_prop.m_color, m_prop.m_opacity);
}

void CVazavVector::RenderLine(CImageTile<CImage32>* target, const CVazavVectorCache& cache,
                              CPolygonInfo* poly, int shift) const
{
    // A thick line's outline can overlap itself at bends; non-zero keeps those places filled,
    // where even-odd would cut holes.
    poly->SetNonZero();
    FillPolygon(poly, target, Shifted(cache.Outline(), shift), m_prop.m_color, m_prop.m_opacity);
}

void CVazavVector::RenderFrame(CImageTile<CImage32>* target, const CRenderVectorInfo& s,
                               const CVazavVectorCache& cache, CPolygonInfo* poly, int shift) const
{
    // Upright panels keep hard pixel edges so that neighbouring panels meet cleanly.
    if (m_prop.m_type == VectorFrameRect || IsRect(m_points, nullptr, nullptr, nullptr, nullptr))
        poly->SetAA(false);
    const std::vector<TPoints> frames = Shifted(cache.Frames(), shift);
    // The margin is measured from the second contour, so both must exist before frames[1] is read.
    if (s.showFrameMargin && frames.size() >= 2) {
        int mx = 0, my = 0;
        FrameGapPixels(VectorFrameGap(m_core), LayerCoreDpi(m_core), &mx, &my);
        const TPoints& own = frames[1];
        const double tw = target->Width(), th = target->Height();
        double x, y, w, h;
        if (IsRect(own, &x, &y, &w, &h)) {
            // Marks each edge with two adjacent columns over the full target height. For x 100 and
            // width 50 these are 99 and 100, then 149 and 150.
            for (double lx : {x - 1, x, x + w, x + w - 1})
                DrawLine(target, lx, 0, lx, th, MARGIN_RED, MARGIN_LINE_OPACITY);
            for (double ly : {y - 1, y, y + h, y + h - 1})
                DrawLine(target, 0, ly, tw, ly, MARGIN_RED, MARGIN_LINE_OPACITY);
            // Grows the panel by the gap on every side: x 100, width 50 and a gap of 10 give x 90
            // and width 70. It is drawn before the band, so the frame's own colour ends up on top.
            FillBox(target, RenderInt(x - mx), RenderInt(y - my), RenderInt(w + 2.0 * mx),
                    RenderInt(h + 2.0 * my), MARGIN_RED, MARGIN_AREA_OPACITY, TBltType::NormalDA);
        } else {
            // A negative index means no vertex is marked. The sign is tested before the cast,
            // which would turn it into a huge number.
            if (s.marginVertex >= 0 && size_t(s.marginVertex) < own.size()) {
                const CVector2<double> v = own[size_t(s.marginVertex)];
                for (double lx : {v.x, v.x + 1})
                    DrawLine(target, lx, 0, lx, th, MARGIN_RED, MARGIN_LINE_OPACITY);
                for (double ly : {v.y, v.y + 1})
                    DrawLine(target, 0, ly, tw, ly, MARGIN_RED, MARGIN_LINE_OPACITY);
            }
            TPoints wide;
            // The tint is drawn just when the outline could be extended.
            if (ExtendPoints(own, wide, mx, my))
                FillPolygon(poly, target, wide, MARGIN_RED, MARGIN_AREA_OPACITY);
        }
    }
    // Even-odd over both contours paints the band between them.
    poly->SetEvenOdd();
    FillPolygon(poly, target, frames, m_prop.m_color, m_prop.m_opacity);
}

void CVazavVector::RenderImageText(CImageTile<CImage32>* target, const CRenderVectorInfo& s,
                                   const CVazavVectorCache& cache, int shift, int thread) const
{
    const bool image = m_prop.m_type == VectorImage;
    if (!image && s.hideText) return;
    if (cache.Outline().empty()) return;
    // The shift is added here because this routine reads the cached point directly and does not go
    // through Shifted.
    const double ox = cache.Outline()[0].x, oy = cache.Outline()[0].y + shift;
    // Text is drawn once. Repeat counts below 1 are raised to 1, and the upper bound limits the
    // loops.
    const int copiesX = image ? std::clamp(m_prop.m_repeatX, 1, VECTOR_MAX_REPEAT) : 1;
    const int copiesY = image ? std::clamp(m_prop.m_repeatY, 1, VECTOR_MAX_REPEAT) : 1;
    const double zoom =
        image ? DisplayScaleX() : Bounded(m_prop.m_zoomX, VECTOR_MIN_ZOOM, VECTOR_MAX_ZOOM, 1.0);
    double scale = zoom * s.scaleX;
    // Leaves in scale the factor that still applies to the chosen level. A zoom of 0.5 with scaleX
    // 0.6 gives 0.3, so level 1 is used with 0.6 left.
    const int level = PyramidLevel(scale);

    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    info.opacity = m_prop.m_opacity;
    info.cacheIndex = thread;
    info.color = m_prop.m_color;
    // Places every copy of an unscaled source.
    auto blitCopies = [&](const auto& src) {
        // Each position is computed from its row and column and then rounded, so rounding errors
        // do not add up along the row.
        const double lw = src.Width(), lh = src.Height();
        for (int r = 0; r < copiesY; ++r)
            for (int c = 0; c < copiesX; ++c)
                BlitAt(target, &info, src, Floor(c * lw + ox), Floor(r * lh + oy));
    };

    if (m_depth == 32) {
        // Level -1 yields a null source, so an image reduced too far is not drawn.
        const CImageTile<CImage32>* src = level == 0 ? &m_img32 : level > 0 ? m_mip32.Level(level) : nullptr;
        if (!src || src->Width() <= 0 || src->Height() <= 0) return;
        // An exact 1.0 is common: scale 1, or a halving such as 0.25, which is level 2 with
        // nothing left over. These need no resampling.
        if (scale == 1.0) {
            blitCopies(*src);
            return;
        }
        const double lw = src->Width(), lh = src->Height();
        CTexmapInfo tex;
        // Whole factors such as 2 or 3 use mode 0 and fractional ones mode 1. Reduced levels have
        // a factor of at most 1, so the whole factors here are enlargements of the full image.
        tex.sampling = scale != std::floor(scale) ? 1 : 0;
        tex.wrap = false;
        tex.opacity = m_prop.m_opacity;
        const int dw = Floor(scale * lw), dh = Floor(scale * lh);
        for (int r = 0; r < copiesY; ++r) {
            for (int c = 0; c < copiesX; ++c) {
                const int x = Floor(c * scale * lw + ox), y = Floor(r * scale * lh + oy);
                // Pairs each target corner with its source corner, clockwise from the top left.
                // Adding the size in double avoids int overflow at far positions.
                CTexmapVertex quad;
                quad.Add(x, y, 0, 0);
                quad.Add(double(x) + dw, y, lw, 0);
                quad.Add(double(x) + dw, double(y) + dh, lw, lh);
                quad.Add(x, double(y) + dh, 0, lh);
                Texmap(&tex, target, src, nullptr, &quad);
            }
        }
    } else if (m_depth == 8) {
        const CImageTile<CImage8>* src = level == 0 ? &m_img8 : level > 0 ? m_mip8.Level(level) : nullptr;
        if (src) blitCopies(*src);
    } else if (m_depth == 1) {
        // Reduced levels of a 1-bit image are stored with 8 bits per pixel, so the two cases have
        // different source types. The generic lambda accepts either.
        const CImageTile<CImage8>* reduced = level > 0 ? m_mip1.Level(level) : nullptr;
        if (reduced) blitCopies(*reduced);
        else blitCopies(m_img1);
    }
}

void CVazavVector::Render3D(CImageTile<CImage32>* target, const CRenderVectorInfo& s, int shift,
                            int thread) const
{
    if (s.hideGuides) return;
    // Scale acts on the move alone; the box keeps its stored position and size. The position comes
    // from the settings, so the cached outline is not needed.
    const int x = m_rect.x + RenderInt(s.originX) + RenderInt(s.scaleX * s.moveX);
    const int y = m_rect.y + RenderInt(s.originY) + RenderInt(s.scaleY * s.moveY) + shift;
    // An opaque white ground goes down first. The object's opacity applies to the image blended
    // over it, so a faint scene fades to white, not to the layers beneath.
    FillBox(target, x, y, m_rect.width, m_rect.height, MakeBpp32(0xFFFFFFFFu), 255, TBltType::Copy);
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    info.opacity = m_prop.m_opacity;
    info.cacheIndex = thread;
    BlitAt(target, &info, m_img32, x, y);
}

} // namespace zelk
