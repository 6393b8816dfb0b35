// Comic speed lines: concentrated lines (spikes from outside toward a centre),
// the sea-urchin flash (spindles on a ring) and parallel lines, each a few hundred
// to a few thousand thin tapered polygons placed with controlled randomness.
//
// Random numbers come from FRand in a fixed order per line, drawn whether or not the
// line is then clipped, so a clip rectangle or a scale never changes which lines
// appear: a preview reseeded with the dialog's seed shows the lines of the result.
// Layout, counting and clipping happen at scale 1 in layer coordinates; the scale
// multiplies every output coordinate and the line width.
//
// A run draws each line into every target that is set: a polygon (or, with lines
// only, a line between the two ends) in the target's ink at opacity 255. A run with a
// width that is not positive, a parameter that is not finite, or more lines than
// MAX_LINES draws nothing and answers false.
#pragma once

#include "zelk/core/geometry.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

class CFilterLineBase {
public:
    // Far beyond what any canvas asks for (a 32760 square at width 1 and density 1
    // gives about 145 000); a bound on work a stored parameter set can start.
    static constexpr int MAX_LINES = 1 << 20;

    // Lines with both ends beyond one side are skipped; empty: no clipping.
    NRECT clip;
    bool linesOnly = false;
    // Polygons filled with 4 x oversampling.
    bool oversample = false;
    CImageTile<CImage32>* target32 = nullptr;
    CImageTile<CImage8>* target8 = nullptr;
    CImageTile<CImage1>* target1 = nullptr;
    TBpp32 colour{};
    TBpp8 value8{};
    TBpp1 value1{};
    // Not owned; when set the layout becomes the bounding box of its non-zero pixels.
    CImageTile<CImage8>* areaMask = nullptr;
    // The layer offset, subtracted from the centre and the clip rectangle.
    int offsetX = 0;
    int offsetY = 0;
    TProgressCallback progress = nullptr;
    bool antiAlias = true;
    // Fraction of the radius, of the ring or of the diameter a line reaches.
    double length = 0.5;
    // Half-width of a line's base at scale 1; also the spacing unit.
    double width = 10.0;
    // Lines per width unit of circumference or breadth.
    double density = 0.5;
    double lengthRandom = 0.1;
    double densityRandom = 0.2;
    double widthRandom = 0.0;
    // Inner ends on a sine of this many periods round the circle (radial, urchin).
    int waveCount = 0;
    double waveAmplitude = 0.1;
    // In turns.
    double wavePhase = 0.0;

    // The distance between the points; *far is raised to it when larger.
    static double FarLength(double x0, double y0, double x1, double y1, double* far);

protected:
    using TPoint = CVector2<double>;

    // The parameters usable (positive width, everything finite).
    bool Valid() const;
    // The area mask's bounding box into the layout; the clip moved by -offset.
    void Begin(NRECT* layout);
    // Both unscaled ends beyond one side of the clip grown by margin.
    bool Clipped(const TPoint& p0, const TPoint& p1, int margin) const;
    // The shape (or the line p0 - p1) into every target, then progress.
    void Draw(const std::vector<TPoint>& shape, const TPoint& p0, const TPoint& p1, int i,
              int count) const;
    // The line's half-width: width x scale x (1 + FRand x 3 x width randomness).
    double DrawWidth(double scale) const;
    // The wave's inward shift at angle theta; 0 without a wave.
    double Wave(double theta) const;
    // The targets and ink of a typed call.
    void SetTarget(CImageTile<CImage32>* t, TBpp32 ink) { target32 = t; colour = ink; }
    void SetTarget(CImageTile<CImage8>* t, TBpp8 ink) { target8 = t; value8 = ink; }
    void SetTarget(CImageTile<CImage1>* t, TBpp1 ink) { target1 = t; value1 = ink; }
};

// Concentrated lines toward (cx, cy).
class CFilterLineRadial : public CFilterLineBase {
public:
    // Negative narrows the circle horizontally, positive vertically.
    double aspect = 0.0;

    // The number of lines a run over the layout draws; 0 when it would draw nothing.
    int Count(const NRECT& layout, double cx, double cy) const;
    bool Rasterlize(NRECT* layout, double scale, double cx, double cy);
    template <class Tile, class Ink>
    bool Rasterlize(Tile* target, NRECT* layout, double scale, double cx, double cy, Ink ink)
    {
        SetTarget(target, ink);
        return Rasterlize(layout, scale, cx, cy);
    }
};

// Spindles on the ellipse of the layout's half-size about (cx, cy).
class CFilterLineUrchin : public CFilterLineBase {
public:
    bool pointOuter = true;
    bool pointInner = true;
    // With both ends pointed: where the line is widest, 0 outer end to 1 inner end.
    double fadePosition = 0.5;
    // Random inward shift, a fraction of the ring radius.
    double offsetRandom = 0.0;

    int Count(const NRECT& layout) const;
    bool Rasterlize(NRECT* layout, double scale, double cx, double cy);
    template <class Tile, class Ink>
    bool Rasterlize(Tile* target, NRECT* layout, double scale, double cx, double cy, Ink ink)
    {
        SetTarget(target, ink);
        return Rasterlize(layout, scale, cx, cy);
    }
};

// Parallel strokes across the layout, all starting on the same back edge.
class CFilterLineParallel : public CFilterLineBase {
public:
    // Narrow to a point at the far end; false draws bands.
    bool taper = true;
    // In radians.
    double direction = 0.0;

    int Count(const NRECT& layout) const;
    bool Rasterlize(NRECT* layout, double scale);
    template <class Tile, class Ink>
    bool Rasterlize(Tile* target, NRECT* layout, double scale, Ink ink)
    {
        SetTarget(target, ink);
        return Rasterlize(layout, scale);
    }
};

} // namespace zelk
