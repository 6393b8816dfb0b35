/*
 * Scan-converts polygons given as vertex lists into plain and tiled images. FillOne and FillSet
 * check the input and gather edges and a row range, then RunFiller picks a filler from the options
 * and the winding rule. Both fillers walk the rows, keep a band of nearby edges, sort the
 * crossings of a sample line and pair them into spans. The fast one writes spans straight to the
 * image; the oversampled one paints them into a coverage buffer and composites one mean value per
 * pixel. Edges point at the caller's vertices, so the lists must stay unchanged until the fill
 * returns.
 */
#include "zelk/blend/polygon_fill.h"

#include "zelk/blend/blend_math.h"
#include "zelk/blend/raster_target.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zelk {

// ====================================================================== settings

void CPolygonInfo::Init()
{
    // Counts only with antiAliasY, where the oversampled filler takes 4 x osaaMag sample lines per
    // row.
    osaaMag = 1;
    fillEnabled = true;
    rule = EVEN_ODD;
    antiAliasX = antiAliasY = hardEdge = maxBlend = mixBlend = extraFlag = false;
    falloff = nullptr;
}

// The fast fillers take one sample line per row and write spans directly, so whatever needs a mean
// coverage per pixel or another write mode rules them out. antiAliasX does not: they can pass
// fractional span ends on.
bool CPolygonInfo::CanFillFast() const
{
    return !antiAliasY && !maxBlend && !mixBlend && !falloff && !maskTexture.mask &&
           !maskTexture.texture;
}

// ====================================================================== edges

namespace {

// Keeps vertices off the sample lines.
constexpr double NUDGE = 0.00123456789;

} // namespace

// Stores the two pointers, not the points: the vertices must outlive this object and must not
// move. The derived fields wait for CalcSideInfo.
bool CPolySides::Add(const CVector2<double>* from, const CVector2<double>* to)
{
    TPolySide side;
    side.from = from;
    side.to = to;
    m_sides.push_back(side);
    return true;
}

// Has to run after the last Add and before FindIntersection, which reads slope and xIsLong.
void CPolySides::CalcSideInfo()
{
    for (TPolySide& s : m_sides) {
        const double dx = s.to->x - s.from->x, dy = s.to->y - s.from->y;
        // The slope is x per unit of y: (0, 0) to (10, 5) gives 2. A horizontal edge gets 0 to
        // avoid the division; FindIntersection rejects it before the slope is used.
        s.slope = dy == 0.0 ? 0.0 : dx / dy;
        s.xIsLong = std::fabs(dx) > std::fabs(dy);
        // True when y grows from the first point to the second. The non-zero rule counts such a
        // crossing as +1 and the opposite direction as -1.
        s.upper = s.to->y > s.from->y;
    }
}

// Hands over the end points alone, so dst needs its own CalcSideInfo afterwards, while this object
// needs none.
void CPolySides::AddInside(CPolySides& dst, double top, double height) const
{
    const double bottom = top + height;
    for (const TPolySide& s : m_sides) {
        const double lo = std::min(s.from->y, s.to->y), hi = std::max(s.from->y, s.to->y);
        // Both ends of the band are inclusive, so an edge touching the border between two bands
        // goes into both and neither loses it.
        if (lo <= bottom && hi >= top) dst.Add(s.from, s.to);
    }
}

void CPolySides::Get(const CVector2<double>** from, const CVector2<double>** to, double* slope,
                     int i) const
{
    const TPolySide& s = m_sides[size_t(i)];
    *from = s.from;
    *to = s.to;
    *slope = s.slope;
}

void CPolySides::Get(const CVector2<double>** from, const CVector2<double>** to, bool* upper,
                     int i) const
{
    const TPolySide& s = m_sides[size_t(i)];
    *from = s.from;
    *to = s.to;
    *upper = s.upper;
}

// Leaves *x unwritten when it returns false. xLong is only ever raised, so a caller can gather it
// over several edges and must clear it first.
bool CPolySides::FindIntersection(int i, double y, double* x, bool& xLong) const
{
    const TPolySide& s = m_sides[size_t(i)];
    if (s.from->y == s.to->y) return false;
    if (s.xIsLong) xLong = true;
    // A vertex on a whole y is thus never hit exactly. Where two edges meet at y = 3, the line for
    // 3 runs at about 3.0012 and crosses just the edge that continues below, so the vertex is not
    // counted twice.
    const double line = y + NUDGE;
    // The slope is the same in either direction, so x can be measured from the upper end whichever
    // way the edge runs. For (0, 0) to (10, 5) and y = 2 the line is about 2.0012 and x about
    // 4.0025.
    const CVector2<double>* top = s.from->y > s.to->y ? s.to : s.from;
    const CVector2<double>* bottom = top == s.from ? s.to : s.from;
    if (line < top->y || line > bottom->y) return false;
    *x = top->x + (line - top->y) * s.slope;
    return true;
}

// ====================================================================== fillers

namespace {

// Must be a power of two, since UpdateBand uses BAND_ROWS - 1 as a bit mask.
constexpr int BAND_ROWS = 16;

// One edge met by a sample line: where, and in which direction the edge runs, for the winding
// count.
struct NCrossing {
    double x;
    bool upper;
};

// A filled stretch of a sample line in fractional pixels, not yet clipped to the image.
struct NSpan {
    double left, right;
};

// What one filler call owns: grown as needed and reused from line to line.
struct NScanScratch {
    CPolySides band;
    std::vector<NCrossing> crossings;
    std::vector<NSpan> spans;

    NScanScratch()
    {
        crossings.reserve(256);
        spans.reserve(128);
    }

    // At the first row and every 16th the band takes the edges that can cross it.
    void UpdateBand(const CPolySides& sides, int row, bool first)
    {
        // The fill may start between multiples of 16, hence the first flag. Starting at row 5, the
        // band covers 5 to 21 and is replaced at row 16. The mask also holds for row -1, which
        // gives 15, so row 0 rebuilds.
        if (!first && (row & (BAND_ROWS - 1)) != 0) return;
        band.Clear();
        sides.AddInside(band, row, BAND_ROWS);
        // The edges arrive without slopes and directions; skipping this would leave FindCrossings
        // with stale or unset values.
        band.CalcSideInfo();
    }

    // The band's crossings of sample line y, sorted by x.
    void FindCrossings(double y)
    {
        crossings.clear();
        bool xLong = false;
        for (int i = 0; i < band.Num(); ++i) {
            double x;
            // Extreme coordinates can make inf - inf; such a crossing cannot be sorted.
            if (band.FindIntersection(i, y, &x, xLong) && !std::isnan(x))
                crossings.push_back({x, band.Upper(i)});
        }
        // Crossings with equal x may come out in any order. That does no harm: the stretch between
        // them has no width and is dropped, and the winding after both is the same.
        std::sort(crossings.begin(), crossings.end(),
                  [](const NCrossing& a, const NCrossing& b) { return a.x < b.x; });
    }

    // The spans of the sorted crossings. whole: an odd crossing count gives none
    // (the fast fillers); otherwise an odd last crossing is ignored.
    template <bool NZ>
    void FindSpans(int width, bool whole)
    {
        spans.clear();
        const size_t n = crossings.size();
        // An odd count means the inside cannot be told from the outside on this line, so the row
        // stays empty rather than being filled with wrongly paired spans.
        if (whole && (n & 1)) return;
        const auto keep = [this, width](double left, double right) {
            // Besides empty spans, this drops those wholly beside the image. What remains has
            // right >= 0 and left < width, so the callers' clamping cannot swap the ends.
            if (right < 0 || left >= width || left == right) return;
            spans.push_back({left, right});
        };
        if constexpr (!NZ) {
            // Crossings are taken in pairs: 1, 4, 6, 9 give the spans 1 to 4 and 6 to 9.
            for (size_t k = 0; k + 1 < n; k += 2) keep(crossings[k].x, crossings[k + 1].x);
        } else {
            // The winding after crossing k decides whether the stretch up to crossing k + 1 is
            // inside. Crossings 1(+), 3.4(+), 6(-), 9(-) give windings 1, 2, 1 and the spans 1 to
            // 3.4, 3 to 6 and 6 to 9, the second starting at trunc(3.4). Even-odd would leave 3.4
            // to 6 empty.
            int winding = 0;
            double previousRight = -999.9;
            for (size_t k = 0; k + 1 < n; ++k) {
                winding += crossings[k].upper ? 1 : -1;
                if (winding == 0) continue;
                double left = crossings[k].x;
                const double right = crossings[k + 1].x;
                // Two spans meeting inside a pixel would each cover it partly.
                if (left == previousRight) left = std::trunc(left);
                // Keeps the untruncated end, because the next left is compared with it for exact
                // equality.
                previousRight = right;
                keep(left, right);
            }
        }
    }
};

// Whole-pixel span ends: trunc(left + 0.5) .. trunc(right + 0.5) - 1, at least the
// first pixel. The ends must lie well inside the int range.
void RoundedRun(double left, double right, int* first, int* last)
{
    // Ends 2.3 and 5.6 give l = 2, r = 6 and the run 2 to 5. A narrow span from 2.6 to 2.9 gives l
    // = r = 3 and still paints pixel 3.
    const int l = int(left + 0.5), r = int(right + 0.5);
    *first = l;
    *last = r > l ? r - 1 : r;
}

// Span ends taken into [-4, width + 4]: safe to convert, and the runs they give
// clip to the same pixels as the unbounded ends.
double Bounded(double v, int width) { return std::min(std::max(v, -4.0), width + 4.0); }

// Rows beyond the one-row margins draw nothing: they are not visited.
void ClampRows(int height, int* firstRow, int* lastRow)
{
    *firstRow = std::max(*firstRow, -1);
    *lastRow = std::min(*lastRow, height);
}

// Samples each row once, at its own y rather than at its middle, and writes span by span with the
// full opacity. It returns false only for a null info or image; a fill that paints nothing is
// still true.
template <class Image, bool NZ>
bool FillFast(const CPolygonInfo* info, Image* image, const CPolySides& sides,
              typename Image::PixelType colour,
              typename CBltInfo<typename Image::PixelType>::TOpacity opacity, int firstRow,
              int lastRow)
{
    using Target = NRasterTarget<Image>;
    if (!info || !image) return false;
    const int width = Target::Width(*image);
    // Must come before the loop, whose first-row test compares with the clamped firstRow;
    // otherwise the band might never be built for the first visited row.
    ClampRows(Target::Height(*image), &firstRow, &lastRow);
    NScanScratch scratch;
    for (int row = firstRow; row <= lastRow; ++row) {
        scratch.UpdateBand(sides, row, row == firstRow);
        scratch.FindCrossings(row);
        scratch.template FindSpans<NZ>(width, true);
        if (!info->fillEnabled) continue;
        for (const NSpan& span : scratch.spans) {
            // Clamping while still in double keeps far-off ends from overflowing the conversion to
            // int in RoundedRun.
            const double left = std::max(span.left, 0.0);
            const double right = std::min(span.right, double(width));
            if (info->antiAliasX) {
                Target::RunAA(*image, left, right, row, colour, opacity);
            } else {
                int first, last;
                RoundedRun(left, right, &first, &last);
                Target::Run(*image, first, last, row, colour, opacity);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- coverage to write

// Division by 255 of a coverage product: the shift form, exact on products of two
// 8-bit values, on the 8-bit scale; exact division on the 16-bit scale.
template <unsigned FULL>
uint64_t Div255(uint64_t v)
{
    // For 255 x 255 = 65025: 65026 >> 8 is 254, and (65026 + 254) >> 8 is 255. The weighted sums
    // in the texture step also stay within 65025, so the shift form holds there too.
    if constexpr (FULL == 255) return (v + 1 + ((v + 1) >> 8)) >> 8;
    else return v / 255;
}

// The extras of the oversampled fill, read once per call.
struct NCoverageSteps {
    // Borrowed like texture and mask; null means the step is skipped.
    const CAirBrushTable* falloff;
    bool hardEdge;
    // On the destination's scale, 0 to FULL, unlike the 8-bit strength.
    unsigned opacity;
    const CImage8* texture;
    int textureX, textureY, textureMode;
    unsigned strength;
    const CImageTile<CImage8>* mask;
    int maskX, maskY;

    // The strength is clamped because Apply computes 255 - strength in unsigned arithmetic, which
    // would wrap for anything larger.
    NCoverageSteps(const CPolygonInfo& info, unsigned op)
        : falloff(info.falloff), hardEdge(info.hardEdge), opacity(op),
          texture(info.maskTexture.texture), textureX(info.maskTexture.textureOffsetX),
          textureY(info.maskTexture.textureOffsetY), textureMode(info.maskTexture.textureMode),
          strength(unsigned(std::clamp(info.maskTexture.textureStrength, 0, 255))),
          mask(info.maskTexture.mask), maskX(info.maskTexture.maskOffsetX),
          maskY(info.maskTexture.maskOffsetY)
    {
    }

    // Offsets far off wrap instead of overflowing.
    static int Shift(int v, int by) { return int(unsigned(v) + unsigned(by)); }

    // Needs (x, y) inside the mask, which Apply tests first. An absent tile reads as its flat
    // colour.
    static unsigned MaskValue(const CImageTile<CImage8>& m, int x, int y)
    {
        using Tiled = CImageTile<CImage8>;
        const int col = x >> Tiled::TILE_SHIFT, row = y >> Tiled::TILE_SHIFT;
        if (const CImage8* tile = m.Tile(col, row))
            return tile->PixelGet(x & Tiled::TILE_MASK, y & Tiled::TILE_MASK).v;
        return m.TileColor(col, row).v;
    }

    // The mean coverage c (0 .. 255) of pixel (x, row) to the write's opacity on
    // the destination's scale.
    template <unsigned FULL>
    unsigned Apply(unsigned c, int x, int row) const
    {
        // A table on a larger scale than 255 must not lift c past full.
        if (falloff)
            c = unsigned(
                std::min<uint64_t>(Div255<255>(uint64_t(c) * falloff->WeightAt(x, row)), 255));
        // Comes after the falloff and before the opacity, so the threshold judges the shape alone:
        // 127 drops to 0, 128 rises to 255, and a low opacity does not erase the result.
        if (hardEdge) c = c < 128 ? 0 : 255;
        // On the 16-bit scale the factor is 257, which takes 255 exactly to 65535 and 128 to
        // 32896.
        if constexpr (FULL != 255) c *= FULL / 255;
        if (opacity != FULL) {
            if constexpr (FULL == 255) c = D8(c * opacity);
            else c = unsigned(D16(uint64_t(c) * opacity));
        }
        // The texture repeats, so no bounds test is needed. With c = 200, t = 100 on the 8-bit
        // scale and full strength, modes 2 and 0 give 200 x 100 / 255 = 78 and mode 1 gives 200 -
        // 155 = 45. At strength 0, mode 2 gives 0 while modes 1 and 0 keep 200. Other modes leave
        // c as it is.
        if (texture) {
            const unsigned t = texture->PixelGetLoop(Shift(x, textureX), Shift(row, textureY)).v;
            const unsigned product = unsigned(Div255<FULL>(uint64_t(c) * t));
            if (textureMode == 2) {
                c = product;
                if (strength != 255) c = unsigned(Div255<FULL>(uint64_t(c) * strength));
            } else if (textureMode == 1) {
                // Dark texels take away the most. The strength is applied while u is still 8-bit,
                // then u is raised to the destination's scale so that it can be subtracted from c.
                unsigned u = 255 - t;
                if (strength != 255) u = unsigned(Div255<255>(u * strength));
                u *= FULL / 255;
                // The comparison stops the unsigned subtraction from wrapping; coverage ends at 0.
                c = c > u ? c - u : 0;
            } else if (textureMode == 0) {
                // A mean of the plain and the textured coverage, weighted by strength. The weights
                // add up to 255, so the result cannot exceed FULL.
                c = unsigned(Div255<FULL>(uint64_t(product) * strength +
                                          uint64_t(c) * (255 - strength)));
            }
        }
        if (mask) {
            const int mx = Shift(x, maskX), my = Shift(row, maskY);
            // As unsigned values, negative positions become huge, so one comparison per axis
            // catches both sides. A pixel beyond the mask gets no coverage.
            if (unsigned(mx) >= unsigned(mask->Width()) || unsigned(my) >= unsigned(mask->Height()))
                return 0;
            const unsigned m = MaskValue(*mask, mx, my);
            if (m != 255) c = unsigned(Div255<FULL>(uint64_t(c) * m));
        }
        return c;
    }
};

// Pixels xs .. xe of a row from the coverage buffer's columns, which are cleared
// while they are read.
template <class Image, TRasterWrite W>
void CompositeRow(Image& image, const NCoverageSteps& steps, CImage8& cover, int samples, int xs,
                  int xe, int row, typename Image::PixelType colour)
{
    using Target = NRasterTarget<Image>;
    using Opacity = typename Target::Opacity;
    // Columns are walked by pointer, which relies on the buffer's rows lying Width() pixels apart
    // without padding.
    TBpp8* base = cover.PixelAddress(0, 0);
    const ptrdiff_t stride = cover.Width();
    for (int x = xs; x <= xe; ++x) {
        unsigned sum = 0;
        TBpp8* p = base + x;
        for (int i = 0; i < samples; ++i, p += stride) {
            sum += p->v;
            // The next row adds to the same buffer, so a value left here would show up again one
            // row lower.
            p->v = 0;
        }
        // The mean truncates: 2 full samples of 4 give 510 / 4 = 127, which hardEdge then counts
        // as empty.
        const unsigned c = steps.Apply<Target::FULL>(sum / unsigned(samples), x, row);
        Target::template Write<W>(image, x, row, colour, Opacity(c));
    }
}

// Paints the sample lines of a row into a buffer with one buffer row per line, then composites the
// columns touched. The destination is written once per pixel and row, so overlapping spans do not
// apply the opacity twice.
template <class Image, bool NZ>
bool FillOversampled(const CPolygonInfo* info, Image* image, const CPolySides& sides,
                     typename Image::PixelType colour,
                     typename CBltInfo<typename Image::PixelType>::TOpacity opacity,
                     int firstRow, int lastRow)
{
    using Target = NRasterTarget<Image>;
    if (!info || !image) return false;
    if (firstRow > lastRow) return true;
    const int width = Target::Width(*image);
    if (width <= 0) return true;
    ClampRows(Target::Height(*image), &firstRow, &lastRow);
    // Between 4 and 16 lines with antiAliasY, else a single one through the middle of the row.
    const int samples = info->antiAliasY ? 4 * std::clamp(info->osaaMag, 1, 4) : 1;
    CImage8 cover;
    // CompositeRow steps by these dimensions, so a buffer of another size is refused. Nothing has
    // been drawn at this point.
    if (!cover.Resize(width, samples) || cover.Width() != width || cover.Height() != samples)
        return false;
    // The buffer has to start at zero; from then on CompositeRow clears what was painted.
    cover.Fill(TBpp8{0});
    const NCoverageSteps steps(*info, opacity);
    NScanScratch scratch;
    for (int row = firstRow; row <= lastRow; ++row) {
        scratch.UpdateBand(sides, row, row == firstRow);
        // An empty range: the first span replaces both ends, and lo > hi afterwards means that no
        // line had a span.
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (int i = 0; i < samples; ++i) {
            // With 4 samples, row 3 is sampled at 3.125, 3.375, 3.625 and 3.875, to which
            // FindIntersection adds its small shift.
            scratch.FindCrossings(row + (i + 0.5) / samples);
            scratch.template FindSpans<NZ>(width, false);
            for (const NSpan& span : scratch.spans) {
                const double left = Bounded(span.left, width);
                const double right = Bounded(span.right, width);
                // The range is the union over the sample lines, since one pass reads and clears
                // the columns for them together.
                lo = std::min(lo, left);
                hi = std::max(hi, right);
                if (!info->fillEnabled) continue;
                if (info->antiAliasX) {
                    cover.DrawXLineAA(left, right, i, TBpp8{255}, 255);
                } else {
                    int first, last;
                    RoundedRun(left, right, &first, &last);
                    cover.DrawXLine(first, last, i, TBpp8{255}, 255);
                    // A narrow span whose left end lies past a pixel's middle paints
                    // the next pixel: it must be read back (and cleared) too.
                    lo = std::min(lo, double(first));
                    hi = std::max(hi, double(last));
                }
            }
        }
        // A row without spans has nothing to write.
        if (!info->fillEnabled || lo > hi) continue;
        // Truncating hi keeps the pixel that holds a fractional right end: 5.6 gives column 5. The
        // ends may lie up to 4 pixels outside the image, hence the clamp.
        const int xs = std::clamp(int(lo), 0, width - 1), xe = std::clamp(int(hi), 0, width - 1);
        // mixBlend wins when maxBlend is set too. The mode is a template argument, so the choice
        // is made once per row and not per pixel.
        if (info->mixBlend)
            CompositeRow<Image, TRasterWrite::Mix>(*image, steps, cover, samples, xs, xe, row,
                                                   colour);
        else if (info->maxBlend)
            CompositeRow<Image, TRasterWrite::Above>(*image, steps, cover, samples, xs, xe, row,
                                                     colour);
        else
            CompositeRow<Image, TRasterWrite::DestAlpha>(*image, steps, cover, samples, xs, xe, row,
                                                         colour);
    }
    return true;
}

// ---------------------------------------------------------------- entry

bool AllFinite(const CPolyPoints& points)
{
    // One infinite or NaN coordinate rejects the whole list: the row range is later converted to
    // int, which such a value would make undefined.
    for (const CVector2<double>& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

// The truncated y range of a list: each bound moves to trunc(y) when an
// untruncated y passes it.
void YRange(const CPolyPoints& points, double* yMin, double* yMax)
{
    *yMin = *yMax = std::trunc(points[0].y);
    // Needs a non-empty list; the callers have checked for three points. For y = 2.7, 2.9 and 5.4
    // the range is 2 to 5.
    for (size_t i = 1; i < points.size(); ++i) {
        const double y = points[i].y;
        if (y < *yMin) *yMin = std::trunc(y);
        if (y > *yMax) *yMax = std::trunc(y);
    }
}

// The closed list's edges, except those wholly above or wholly below the image.
void AddEdges(CPolySides& sides, const CPolyPoints& points, int height)
{
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const CVector2<double>* a = &points[i];
        // The remainder joins the last point back to the first, so callers need not repeat it.
        const CVector2<double>* b = &points[(i + 1) % n];
        // Edges to the left or right of the image must stay, because they count in the parity or
        // winding of the rows they cross.
        if ((a->y < 0 && b->y < 0) || (a->y > height && b->y > height)) continue;
        sides.Add(a, b);
    }
}

// Dereferences info without a test; both callers have checked it.
template <class Image>
bool RunFiller(const CPolygonInfo* info, Image* image, const CPolySides& sides,
               typename Image::PixelType colour,
               typename CBltInfo<typename Image::PixelType>::TOpacity opacity, int firstRow,
               int lastRow)
{
    const bool fast = info->CanFillFast();
    if (info->rule == CPolygonInfo::NON_ZERO)
        return fast ? FillPolygonNZ_Fast(info, image, sides, colour, opacity, firstRow, lastRow)
                    : FillPolygonNZ(info, image, sides, colour, opacity, firstRow, lastRow);
    return fast ? FillPolygonEO_Fast(info, image, sides, colour, opacity, firstRow, lastRow)
                : FillPolygonEO(info, image, sides, colour, opacity, firstRow, lastRow);
}

// Returns false for fewer than three points, a non-finite coordinate, an empty image or a polygon
// wholly above or below it. A polygon beside the image still runs, and its spans are dropped.
template <class Image>
bool FillOne(CPolygonInfo* info, Image* image, const CPolyPoints& points,
             typename Image::PixelType colour,
             typename CBltInfo<typename Image::PixelType>::TOpacity opacity)
{
    using Target = NRasterTarget<Image>;
    if (!info || !image || points.size() < 3 || !AllFinite(points)) return false;
    const int width = Target::Width(*image), height = Target::Height(*image);
    if (width <= 0 || height <= 0) return false;
    double yMin, yMax;
    YRange(points, &yMin, &yMax);
    CPolySides sides;
    AddEdges(sides, points, height);
    yMin = std::max(yMin, 0.0);
    if (yMax < 0 || yMin >= height) return false;
    // One spare row on either side of the truncated range: y from 2.7 to 5.4 gives rows 1 to 6.
    // Both bounds were limited to the image first, so the conversions to int cannot overflow.
    const int firstRow = int(yMin) - 1;
    const int lastRow = int(std::min(yMax, double(height - 1))) + 1;
    return RunFiller(info, image, sides, colour, opacity, firstRow, lastRow);
}

// Puts the edges of the usable lists into one set, so the rule works across them: with EVEN_ODD a
// list inside another cuts a hole. Unusable lists are skipped and do not fail the call, unlike in
// FillOne.
template <class Image>
bool FillSet(CPolygonInfo* info, Image* image, const std::vector<CPolyPoints>& lists,
             typename Image::PixelType colour,
             typename CBltInfo<typename Image::PixelType>::TOpacity opacity)
{
    using Target = NRasterTarget<Image>;
    if (!info || !image) return false;
    const int width = Target::Width(*image), height = Target::Height(*image);
    if (width <= 0 || height <= 0) return false;
    CPolySides sides;
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (const CPolyPoints& points : lists) {
        if (points.size() < 3 || !AllFinite(points)) continue;
        double yMin, yMax;
        YRange(points, &yMin, &yMax);
        yMin = std::max(yMin, 0.0);
        if (yMax < 0 || yMin >= height) continue;
        AddEdges(sides, points, height);
        top = std::min(top, yMin);
        bottom = std::max(bottom, std::min(yMax, double(height - 1)));
    }
    // No list reached the image, so the infinities are still in place and must not be converted to
    // int. This counts as success.
    if (top > bottom) return true;
    return RunFiller(info, image, sides, colour, opacity, int(top) - 1, int(bottom) + 1);
}

} // namespace

// The four fillers fix the rule as a template argument, so it is not tested per row. The sides
// they get need no CalcSideInfo, since the band computes its own.
template <class Image>
bool FillPolygonEO_Fast(const CPolygonInfo* info, Image* image, const CPolySides& sides,
                        typename Image::PixelType colour,
                        typename CBltInfo<typename Image::PixelType>::TOpacity opacity,
                        int firstRow, int lastRow)
{
    return FillFast<Image, false>(info, image, sides, colour, opacity, firstRow, lastRow);
}

template <class Image>
bool FillPolygonNZ_Fast(const CPolygonInfo* info, Image* image, const CPolySides& sides,
                        typename Image::PixelType colour,
                        typename CBltInfo<typename Image::PixelType>::TOpacity opacity,
                        int firstRow, int lastRow)
{
    return FillFast<Image, true>(info, image, sides, colour, opacity, firstRow, lastRow);
}

template <class Image>
bool FillPolygonEO(const CPolygonInfo* info, Image* image, const CPolySides& sides,
                   typename Image::PixelType colour,
                   typename CBltInfo<typename Image::PixelType>::TOpacity opacity, int firstRow,
                   int lastRow)
{
    return FillOversampled<Image, false>(info, image, sides, colour, opacity, firstRow, lastRow);
}

template <class Image>
bool FillPolygonNZ(const CPolygonInfo* info, Image* image, const CPolySides& sides,
                   typename Image::PixelType colour,
                   typename CBltInfo<typename Image::PixelType>::TOpacity opacity, int firstRow,
                   int lastRow)
{
    return FillOversampled<Image, true>(info, image, sides, colour, opacity, firstRow, lastRow);
}

// One instance of the family per destination kind.
#define ZELK_POLYGON_FILL_KIND(Image)                                                             \
    template bool FillPolygonEO_Fast<Image>(const CPolygonInfo*, Image*, const CPolySides&,     \
                                            Image::PixelType,                                    \
                                            CBltInfo<Image::PixelType>::TOpacity, int, int);     \
    template bool FillPolygonNZ_Fast<Image>(const CPolygonInfo*, Image*, const CPolySides&,     \
                                            Image::PixelType,                                    \
                                            CBltInfo<Image::PixelType>::TOpacity, int, int);     \
    template bool FillPolygonEO<Image>(const CPolygonInfo*, Image*, const CPolySides&,          \
                                       Image::PixelType, CBltInfo<Image::PixelType>::TOpacity,   \
                                       int, int);                                                \
    template bool FillPolygonNZ<Image>(const CPolygonInfo*, Image*, const CPolySides&,          \
                                       Image::PixelType, CBltInfo<Image::PixelType>::TOpacity,   \
                                       int, int);                                                \
    bool FillPolygon(CPolygonInfo* info, Image* image, const CPolyPoints& points,               \
                     Image::PixelType colour, CBltInfo<Image::PixelType>::TOpacity opacity)      \
    {                                                                                            \
        return FillOne(info, image, points, colour, opacity);                                   \
    }                                                                                            \
    bool FillPolygon(CPolygonInfo* info, Image* image, const std::vector<CPolyPoints>& lists,   \
                     Image::PixelType colour, CBltInfo<Image::PixelType>::TOpacity opacity)      \
    {                                                                                            \
        return FillSet(info, image, lists, colour, opacity);                                    \
    }

// The template bodies live in this source file, so an image type without a line here would not
// link. A type name with a comma outside parentheses would be split into two macro arguments.
ZELK_POLYGON_FILL_KIND(CImage1)
ZELK_POLYGON_FILL_KIND(CImage8)
ZELK_POLYGON_FILL_KIND(CImage16)
ZELK_POLYGON_FILL_KIND(CImage32)
ZELK_POLYGON_FILL_KIND(CImage64)
ZELK_POLYGON_FILL_KIND(CImageTile<CImage1>)
ZELK_POLYGON_FILL_KIND(CImageTile<CImage8>)
ZELK_POLYGON_FILL_KIND(CImageTile<CImage16>)
ZELK_POLYGON_FILL_KIND(CImageTile<CImage32>)
ZELK_POLYGON_FILL_KIND(CImageTile<CImage64>)
#undef ZELK_POLYGON_FILL_KIND

} // namespace zelk
