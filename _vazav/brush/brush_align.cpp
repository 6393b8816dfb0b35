/*
 * Keeps the brush guide's curve and origin, and snaps points to a grid or a metric raster. The
 * curve exists in three copies: m_curve is the live one, m_curveBase the last finished one,
 * m_curveStart the one a rotation or stretch began from. BeginCurveEdit has to run before
 * CurveEditCentre, RotateCurve or StretchCurve, since these read m_curveStart; a Done call then
 * commits the live points to the base, or RevertCurve drops them. The snapping functions touch
 * none of this state and go through Snap, which counts in thousandths of a pixel.
 */
#include "_vazav/brush/brush_align.h"

#include "zelk/core/angle.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/libzelk_sys.h"

#include <algorithm>
#include <cmath>

namespace zelk {

CImage32 CVazavAlignImage::g_curveCloseImage;
CImage32 CVazavAlignImage::g_curveUpdownImage;
CImage32 CVazavAlignImage::g_curveMirrorImage;
CImage32 CVazavAlignImage::g_curveRotateImage;

namespace {

// Thousandths of a pixel, truncated; values past what the canvas can hold are held
// at a bound so that the integer arithmetic stays defined.
int64_t Milli(double v)
{
    constexpr double LIMIT = 1e15;
    const double m = v * 1000.0;
    // The negated comparisons also catch NaN, which fails both and ends at the lower bound instead
    // of reaching the integer cast.
    if (!(m > -LIMIT)) return int64_t(-LIMIT);
    if (!(m < LIMIT)) return int64_t(LIMIT);
    return int64_t(m);
}

// Reflects one coordinate of every curve point within the curve's extent.
void Reflect(CVazavAlign::CPoints& points, double CVector2<double>::*axis)
{
    if (points.size() < 2) return;
    double lo = points[0].*axis, hi = lo;
    for (const CVector2<double>& p : points) {
        lo = std::min(lo, p.*axis);
        hi = std::max(hi, p.*axis);
    }
    // Swaps the two extremes and keeps the extent: between 10 and 30, a point at 12 goes to 28.
    for (CVector2<double>& p : points) p.*axis = hi + lo - p.*axis;
}

} // namespace

int GuideOrigin(double v)
{
    // NaN fails this comparison and gives INT32_MIN. In range, the cast drops the fraction, so
    // 10.9 becomes 10.
    if (!(v > double(INT32_MIN))) return INT32_MIN;
    if (!(v < double(INT32_MAX))) return INT32_MAX;
    return int(v);
}

void CVazavAlign::InitVanish()
{
    m_vanish[0] = m_vanish[1] = 0;
    m_vanishSel = 0;
}

void CVazavAlign::Init3D() { std::fill(std::begin(m_select3D), std::end(m_select3D), -1); }

bool CVazavAlign::CurveDragging() const
{
    // An ellipse drag (m_dragEllipse) does not count here, and EndCurveDragging leaves it set as
    // well.
    return m_dragBar || m_dragPoint || m_dragRotate || m_dragStretch[0] || m_dragStretch[1] ||
           m_dragStretch[2];
}

// Clears the drag flags only; the curve is neither committed to the base nor reverted.
void CVazavAlign::EndCurveDragging()
{
    m_dragPoint = false;
    m_dragIndex = -1;
    m_dragBar = false;
    m_dragRotate = false;
    std::fill(std::begin(m_dragStretch), std::end(m_dragStretch), false);
}

void CVazavAlign::DoneCurveStretch()
{
    std::fill(std::begin(m_dragStretch), std::end(m_dragStretch), false);
    // Copies the points but not the closed flag, so m_curveClosedBase keeps its value.
    CopyBase();
}

void CVazavAlign::DoneCurveRotate()
{
    m_dragRotate = false;
    CopyBase();
}

void CVazavAlign::DoneCurveBar()
{
    m_dragBar = false;
    CopyBase();
}

void CVazavAlign::RevertCurve()
{
    m_curve = m_curveBase;
    m_curveClosed = m_curveClosedBase;
}

void CVazavAlign::CurveUpdown()
{
    // Reflect has the same guard, but this one also keeps a curve of fewer than two points from
    // replacing the base.
    if (m_curve.size() < 2) return;
    Reflect(m_curve, &CVector2<double>::y);
    CopyBase();
}

void CVazavAlign::CurveMirror()
{
    if (m_curve.size() < 2) return;
    Reflect(m_curve, &CVector2<double>::x);
    CopyBase();
}

void CVazavAlign::SetEllipse(double cx, double cy, double rx, double ry)
{
    constexpr int STEPS = 64;
    m_curve.clear();
    m_curve.reserve(STEPS + 1);
    for (int i = 0; i <= STEPS; ++i) {
        const double t = RadByIndex(i, STEPS);
        // With sine on x and cosine on y, angle 0 lies at (cx, cy + ry).
        m_curve.emplace_back(cx + rx * std::sin(t), cy + ry * std::cos(t));
    }
    // Only the points reach the base here; AfterSetCurveEllipse or EndCurvePlacement brings
    // m_curveClosedBase into line.
    CopyBase();
    m_curveClosed = true;
}

int CVazavAlign::CurveBarHit(int x, int y) const
{
    if (!m_curveBarRect.Inside(x, y)) return -1;
    // The first match wins, so this order decides between overlapping buttons.
    for (int k : {int(CurveButtonClose), int(CurveButtonUpdown), int(CurveButtonMirror), int(CurveButtonRotate)})
        if (m_curveButtonRect[k].Inside(x, y)) return k;
    const NRECT& mirror = m_curveButtonRect[CurveButtonMirror];
    return x >= mirror.x + mirror.width ? CurveBarGrip : CurveBarElse;
}

int CVazavAlign::CurveStretchHit(int x, int y) const
{
    // Where handles overlap, the lower index wins: right, then bottom, then corner.
    for (int k = 0; k < CURVE_STRETCHES; ++k)
        if (m_curveStretchRect[k].Inside(x, y)) return k;
    return -1;
}

bool CVazavAlign::EndCurvePlacement()
{
    EndCurveDragging();
    m_dragEllipse = false;
    // Too few points: the base is still the curve from before, so RevertCurve brings back both its
    // points and its closed flag.
    if (m_curve.size() < 3) {
        RevertCurve();
        return false;
    }
    CopyBase();
    m_curveClosedBase = m_curveClosed;
    m_ellipseTick = NTick();
    return true;
}

void CVazavAlign::BeginCurveEdit()
{
    m_curveStart = m_curve;
    m_rotateAngle = 0.0;
}

bool CVazavAlign::CurveEditCentre(CVector2<double>& centre) const
{
    // centre is left unwritten when there is no point.
    if (m_curveStart.empty()) return false;
    double x = 0.0, y = 0.0;
    for (const CVector2<double>& p : m_curveStart) {
        x += p.x;
        y += p.y;
    }
    const double n = double(m_curveStart.size());
    // This is the mean of the points, not the middle of their extent: x values 0, 0 and 9 give 3,
    // not 4.5.
    centre = CVector2<double>(x / n, y / n);
    return true;
}

// Each call works from m_curveStart, so angle and s are totals since the edit began, not
// increments, and rounding does not build up over a drag. A quarter turn about (0, 0) at s = 1
// takes (1, 0) to about (0, 1).
void CVazavAlign::RotateCurve(const CVector2<double>& c, double s, double angle)
{
    const double cs = std::cos(angle) * s, sn = std::sin(angle) * s;
    m_curve.resize(m_curveStart.size());
    for (size_t i = 0; i < m_curveStart.size(); ++i) {
        const double dx = m_curveStart[i].x - c.x, dy = m_curveStart[i].y - c.y;
        m_curve[i] = CVector2<double>(c.x + cs * dx - sn * dy, c.y + sn * dx + cs * dy);
    }
}

void CVazavAlign::StretchCurve(const CVector2<double>& c, double f, bool across, bool down)
{
    m_curve.resize(m_curveStart.size());
    for (size_t i = 0; i < m_curveStart.size(); ++i) {
        CVector2<double> p = m_curveStart[i];
        // With c.x = 10 and f = 2, x = 13 becomes 16. A negative f mirrors the curve about c.
        if (across) p.x = c.x + (p.x - c.x) * f;
        if (down) p.y = c.y + (p.y - c.y) * f;
        m_curve[i] = p;
    }
}

void CVazavAlign::AfterSetCurveEllipse()
{
    m_dragEllipse = false;
    m_dragBar = false;
    CopyBase();
    m_ellipseTick = NTick();
    m_curveClosed = true;
    m_curveClosedBase = true;
}

void CVazavAlign::Move(double dx, double dy)
{
    // The saved copies move along with the live curve, so a later revert or a running edit
    // continues in the same coordinates.
    m_originX = GuideOrigin(m_originX + dx);
    m_originY = GuideOrigin(m_originY + dy);
    MoveGuidePoints(m_curve, dx, dy);
    MoveGuidePoints(m_curveBase, dx, dy);
    MoveGuidePoints(m_curveStart, dx, dy);
    MoveGuidePoints(m_four, dx, dy);
}

void CVazavAlign::Mul(double sx, double sy)
{
    // Scales about the coordinate origin (0, 0), not about the guide's own origin.
    m_originX = GuideOrigin(m_originX * sx);
    m_originY = GuideOrigin(m_originY * sy);
    MulGuidePoints(m_curve, sx, sy);
    MulGuidePoints(m_curveBase, sx, sy);
    MulGuidePoints(m_curveStart, sx, sy);
    MulGuidePoints(m_four, sx, sy);
}

double CVazavAlign::Snap(double value, double step)
{
    if (!std::isfinite(value)) return 0.0;
    int64_t a = Milli(value);
    // A step of 0 skips the block below, which keeps the modulo from dividing by zero.
    const int64_t b = std::isfinite(step) ? Milli(step) : 0;
    if (b > 0) {
        const int64_t r = a % b;
        a -= r;
        // With step 5, value 13 leaves 3000 of 5000 and goes up to 15; 12.5 leaves exactly half
        // and goes down to 10.
        if (r > b / 2) a += b;
    }
    return std::trunc(double(a) / 1000.0 + 0.5);
}

void CVazavAlign::SnapGrid(const CVazavGrid* grid, double zoom, int width, int height, int dpi,
                           double x, double y, double* outX, double* outY)
{
    if (!grid || !outX || !outY) return;
    double stepX = 0.0, stepY = 0.0;
    if (grid->UnitPixel()) {
        // Divides as double to keep fractional steps: 100 pixels in 3 parts give 33.33, not 33.
        // The setters hold the divisors here and in the division unit at 1 or more.
        stepX = double(grid->PixelX()) / grid->Subdiv();
        stepY = double(grid->PixelY()) / grid->Subdiv();
    }
    if (grid->UnitCm()) {
        const double f = grid->ShowMiliGrid(zoom, dpi) ? 0.1 : 1.0;
        stepX = Cm2Pixel(grid->CmX() * f, dpi);
        stepY = Cm2Pixel(grid->CmY() * f, dpi);
    }
    if (grid->UnitMm()) {
        stepX = Mm2Pixel(grid->MmX(), dpi);
        stepY = Mm2Pixel(grid->MmY(), dpi);
    }
    if (grid->UnitDiv()) {
        stepX = double(width) / grid->DivX();
        stepY = double(height) / grid->DivY();
    }
    *outX = Snap(x, stepX);
    *outY = Snap(y, stepY);
}

void CVazavAlign::SnapShape(const CVazavGrid* grid, double zoom, int width, int height, int dpi,
                            double x, double y, double* outX, double* outY) const
{
    if (!grid || !outX || !outY) return;
    // The pointer stands in the middle of a screen pixel: at 100 % that is half-way between
    // two pixel corners, and the shape starts at the corner of the pixel it is on.
    *outX = std::ceil(x - 0.5);
    *outY = std::ceil(y - 0.5);
    // Snaps from the original x and y, not from the rounded ones. With the grid switched off the
    // rounded result stands, whereas the centimetre and millimetre kinds do not ask whether it is
    // on.
    if (m_shape == ShapeGrid_ && grid->Enabled()) {
        SnapGrid(grid, zoom, width, height, dpi, x, y, outX, outY);
    } else if (m_shape == ShapeCm_ || m_shape == ShapeMm_) {
        const double step = Cm2Pixel(m_shape == ShapeCm_ ? 1.0 : 0.1, dpi);
        *outX = Snap(x, step);
        *outY = Snap(y, step);
    }
}

} // namespace zelk
