/*
 * Turns a few parameters into the strokes of three comic effects and draws them into whichever
 * targets are set. A run first lets Begin settle the layout and the clip, then asks Count for the
 * number of lines, which depends on that final layout. The loop works out both ends of a line at
 * scale 1, takes its width and drops it if clipped; only then are the ends scaled, the shape built
 * and passed to Draw. A count of 0 means refusal and ends the run before anything is drawn.
 */
#include "zelk/effect/comic_lines.h"

#include "zelk/blend/line_draw.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/core/outline_shape.h"
#include "zelk/core/random.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr double TWO_PI = 2.0 * 3.14159265358979323846;

bool Empty(const NRECT& r) { return r.width <= 0 || r.height <= 0; }

// max(1, trunc(v)), or 0 when v is out of reach.
int LineCount(double v)
{
    // Tested before the conversion, because converting a double too large for int is undefined.
    // Anything below MAX_LINES + 1 truncates to at most MAX_LINES, which leaves 0 free to mean
    // refusal.
    if (!std::isfinite(v) || v >= double(CFilterLineBase::MAX_LINES) + 1.0) return 0;
    return std::max(1, int(v));
}

// The largest distance from (x, y) to a corner of r.
double FarCorner(const NRECT& r, double x, double y)
{
    double far = 0.0;
    const double x1 = double(r.x) + r.width, y1 = double(r.y) + r.height;
    CFilterLineBase::FarLength(x, y, r.x, r.y, &far);
    CFilterLineBase::FarLength(x, y, x1, r.y, &far);
    CFilterLineBase::FarLength(x, y, r.x, y1, &far);
    CFilterLineBase::FarLength(x, y, x1, y1, &far);
    return far;
}

} // namespace

double CFilterLineBase::FarLength(double x0, double y0, double x1, double y1, double* far)
{
    const double d = std::hypot(x1 - x0, y1 - y0);
    if (far && d > *far) *far = d;
    return d;
}

bool CFilterLineBase::Valid() const
{
    const double values[] = {length, width, density, lengthRandom, densityRandom, widthRandom,
                             waveAmplitude, wavePhase};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    // The counts divide by width, so zero cannot pass.
    return width > 0.0;
}

void CFilterLineBase::Begin(NRECT* layout)
{
    if (areaMask) *layout = areaMask->ColoredRectDetail();
    // Moves the member itself, so with a non-zero offset clip has to be set again before another
    // run. An empty clip stays empty and still means no clipping.
    if (!Empty(clip)) clip.Move(-offsetX, -offsetY);
}

bool CFilterLineBase::Clipped(const TPoint& p0, const TPoint& p1, int margin) const
{
    if (Empty(clip)) return false;
    const double left = double(clip.x) - margin, top = double(clip.y) - margin;
    const double right = double(clip.x) + clip.width + margin;
    const double bottom = double(clip.y) + clip.height + margin;
    // Both ends must lie beyond the same side. With a clip from 0 to 100 on both axes and no
    // margin, (-5, 50) to (-1, 60) is skipped, while (-50, 10) to (10, -50) is kept although it
    // misses the clip.
    return (p0.x < left && p1.x < left) || (p0.x > right && p1.x > right) ||
           (p0.y < top && p1.y < top) || (p0.y > bottom && p1.y > bottom);
}

double CFilterLineBase::DrawWidth(double scale) const
{
    // Takes a random number even when widthRandom is 0, so turning that randomness on leaves the
    // angles and lengths of the lines as they were.
    return width * scale * (1.0 + FRand() * 3.0 * widthRandom);
}

double CFilterLineBase::Wave(double theta) const
{
    if (waveCount == 0) return 0.0;
    // Adding the amplitude lifts the sine above zero, so a positive amplitude never moves an end
    // outward: 0.1 shifts by 0 to 0.2. A wavePhase of 0.25 turns the pattern by a quarter circle.
    return waveAmplitude * std::sin(waveCount * (theta - TWO_PI * wavePhase)) + waveAmplitude;
}

void CFilterLineBase::Draw(const std::vector<TPoint>& shape, const TPoint& p0, const TPoint& p1,
                           int i, int count) const
{
    // These settings act on polygons only; with linesOnly the 32-bit and 8-bit targets use
    // DrawLineAA whatever antiAlias says.
    CPolygonInfo info(antiAlias);
    if (oversample) info.SetOSAA_Mag(4);
    if (target32) {
        if (linesOnly) DrawLineAA(target32, p0.x, p0.y, 255, p1.x, p1.y, 255, colour);
        else FillPolygon(&info, target32, shape, colour, 255);
    }
    if (target8) {
        if (linesOnly) DrawLineAA(target8, p0.x, p0.y, 255, p1.x, p1.y, 255, value8);
        else FillPolygon(&info, target8, shape, value8, 255);
    }
    if (target1) {
        if (linesOnly) DrawLine(target1, p0.x, p0.y, p1.x, p1.y, value1, 255);
        else FillPolygon(&info, target1, shape, value1, 255);
    }
    // Clipped lines never get here, so the reported steps can jump and may end before the last
    // one.
    CallbackStep(progress, i, count);
}

int CFilterLineRadial::Count(const NRECT& layout, double cx, double cy) const
{
    if (!Valid() || !std::isfinite(aspect) || !std::isfinite(cx) || !std::isfinite(cy)) return 0;
    // A 1000 x 1000 layout seen from its middle has its corners at 707.1, a circumference of
    // 4442.9; width 10 and density 0.5 make that 222 lines.
    return LineCount(TWO_PI * FarCorner(layout, cx, cy) / width * density);
}

bool CFilterLineRadial::Rasterlize(NRECT* layout, double scale, double cx, double cy)
{
    if (!layout || !std::isfinite(scale)) return false;
    Begin(layout);
    const int count = Count(*layout, cx, cy);
    if (count == 0) return false;
    const TPoint centre(cx - offsetX, cy - offsetY);
    // An aspect of -1 gives kx 0.5, ky 1 and r 1.5 times the corner distance, so the half-axes are
    // 0.75 and 1.5 times that distance.
    const double kx = aspect < 0 ? 1.0 + aspect / 2 : 1.0;
    const double ky = aspect > 0 ? 1.0 - aspect / 2 : 1.0;
    const double r = FarCorner(*layout, cx, cy) * (1.0 + std::fabs(aspect) / 2);
    const double step = TWO_PI / count;
    CShape shape;
    for (int i = 0; i < count; ++i) {
        const double theta = i * step + FRand() * step * densityRandom;
        // t places the inner end on the radius, 1 at the rim and 0 at the centre. Length 0.5
        // without randomness gives 0.5, and a wave shift of 0.2 pulls it in to 0.3.
        double t = std::min(1.0, 1.0 - (1.0 - FRand() * lengthRandom) * length);
        t = std::clamp(t - Wave(theta), 0.0, 1.0);
        const double ux = r * std::cos(theta) * kx, uy = r * std::sin(theta) * ky;
        TPoint p0(centre.x + ux, centre.y + uy), p1(centre.x + t * ux, centre.y + t * uy);
        // Must stay ahead of the clip test: behind it, a skipped line would use one random number
        // less and change all lines after it.
        const double w = DrawWidth(scale);
        if (Clipped(p0, p1, 0)) continue;
        p0 = TPoint(p0.x * scale, p0.y * scale);
        p1 = TPoint(p1.x * scale, p1.y * scale);
        shape.NLineTri(p0.x, p0.y, p1.x, p1.y, w);
        Draw(shape.m_vertex, p0, p1, i, count);
    }
    return true;
}

int CFilterLineUrchin::Count(const NRECT& layout) const
{
    if (!Valid() || !std::isfinite(fadePosition) || !std::isfinite(offsetRandom)) return 0;
    // The radius is the layout's half-diagonal wherever the centre lies, so this count needs no cx
    // and cy and Rasterlize checks them itself.
    const int hw = layout.width / 2, hh = layout.height / 2;
    return LineCount(TWO_PI * std::hypot(double(hw), double(hh)) / width * density);
}

bool CFilterLineUrchin::Rasterlize(NRECT* layout, double scale, double cx, double cy)
{
    if (!layout || !std::isfinite(scale) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
    Begin(layout);
    const int count = Count(*layout);
    if (count == 0) return false;
    const double hw = layout->width / 2, hh = layout->height / 2;
    const TPoint centre(cx - offsetX, cy - offsetY);
    const double step = TWO_PI / count;
    CShape shape;
    for (int i = 0; i < count; ++i) {
        const double theta = i * step + FRand() * step * densityRandom;
        const double m = (1.0 - FRand() * lengthRandom) * length;
        // Half of what the line lost in length goes to the shift, which keeps shortened lines
        // centred in the band. With length 0.5, m 0.4 and no offset or wave, o is 0.05 and the
        // line runs from 0.95 to 0.55, around the same 0.75 as a full one.
        const double o = FRand() * offsetRandom + (length - m) / 2;
        const double wave = Wave(theta);
        const double a = std::clamp(1.0 - o - wave, 0.0, 1.0);
        const double b = std::clamp(1.0 - m - o - wave, 0.0, 1.0);
        const double c = std::cos(theta), s = std::sin(theta);
        TPoint p0(centre.x + hw * a * c, centre.y + hh * a * s);
        TPoint p1(centre.x + hw * b * c, centre.y + hh * b * s);
        const double w = DrawWidth(scale);
        if (Clipped(p0, p1, 0)) continue;
        p0 = TPoint(p0.x * scale, p0.y * scale);
        p1 = TPoint(p1.x * scale, p1.y * scale);
        // NLineTri has its tip at the second point, so swapping the ends turns the spike outward.
        if (pointOuter && pointInner) shape.NLineHexa(p0.x, p0.y, p1.x, p1.y, w, fadePosition, 0.05);
        else if (pointInner) shape.NLineTri(p0.x, p0.y, p1.x, p1.y, w);
        else if (pointOuter) shape.NLineTri(p1.x, p1.y, p0.x, p0.y, w);
        else shape.NLine(p0.x, p0.y, w, p1.x, p1.y, w);
        Draw(shape.m_vertex, p0, p1, i, count);
    }
    return true;
}

int CFilterLineParallel::Count(const NRECT& layout) const
{
    if (!Valid() || !std::isfinite(direction)) return 0;
    const double cx = layout.x + layout.width / 2, cy = layout.y + layout.height / 2;
    return LineCount(2.0 * FarCorner(layout, cx, cy) / width * density);
}

bool CFilterLineParallel::Rasterlize(NRECT* layout, double scale)
{
    if (!layout || !std::isfinite(scale)) return false;
    Begin(layout);
    const int count = Count(*layout);
    if (count == 0) return false;
    const double cx = layout->x + layout->width / 2, cy = layout->y + layout->height / 2;
    const double r = FarCorner(*layout, cx, cy);
    const TPoint centre(cx - offsetX, cy - offsetY);
    // The count was truncated, so the spacing is worked back from it to fill the whole breadth.
    // For a 1000 x 1000 layout at width 10 and density 0.5, 70 lines share 1414.2, which gives
    // 20.2 and a margin of 40.
    const double spacing = 2.0 * r / count;
    const int margin = int(2.0 * spacing);
    const TPoint u(std::cos(direction), std::sin(direction)), n(-u.y, u.x);
    CShape shape;
    for (int i = 0; i < count; ++i) {
        const double l = (1.0 - FRand() * lengthRandom) * length;
        const double v = i * spacing - r + 2.0 * FRand() * densityRandom * spacing;
        TPoint p0(centre.x - r * u.x + v * n.x, centre.y - r * u.y + v * n.y);
        // Maps the length fraction onto -r to r along the stroke: 0 stays at the back edge, 0.5
        // ends level with the centre and 1 reaches r.
        const double reach = 2.0 * r * l - r;
        TPoint p1(centre.x + reach * u.x + v * n.x, centre.y + reach * u.y + v * n.y);
        const double w = DrawWidth(scale);
        if (Clipped(p0, p1, margin)) continue;
        p0 = TPoint(p0.x * scale, p0.y * scale);
        p1 = TPoint(p1.x * scale, p1.y * scale);
        if (taper) shape.NLineTri(p0.x, p0.y, p1.x, p1.y, w);
        else shape.NLine(p0.x, p0.y, w, p1.x, p1.y, w);
        Draw(shape.m_vertex, p0, p1, i, count);
    }
    return true;
}

} // namespace zelk
