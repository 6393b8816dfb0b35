// The comic page guide of a document: the finished page (outer frame), the inner
// frame, the bleed and the spine of a two-page spread, each size with its unit.
// Every document core embeds one; copying a document copies all its fields.
//
// The guide describes a page centred on the canvas. Its printer's crop marks lie
// around the bleed edge: every mark is 2 cm long and two pixels wide, drawn in
// opaque black; the inner frame plays no part in them.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <string>
#include <vector>

namespace zelk {

class CVazavCore;

class CVazavComicGuide {
public:
    // Units of the four frame sizes.
    enum TUnit : int { UNIT_PX = 0, UNIT_CM = 1, UNIT_INCH = 2 };
    // The inner frame Init derives lies this far inside the outer one (both sides
    // together), and is never smaller than INNER_MIN; centimetres.
    static constexpr double INNER_INSET_CM = 3.0;
    static constexpr double INNER_MIN_CM = 0.1;
    static constexpr double MARK_LENGTH_CM = 2.0;

    // One crop mark, a straight line from (x0, y0) to (x1, y1) in image pixels.
    struct NMark {
        double x0, y0, x1, y1;
    };

    bool m_visible = false;
    // The document has a guide at all; only then is it written to the file.
    bool m_enabled = false;
    bool m_spread = false;
    // Always centimetres.
    double m_bleed = 0.3;
    double m_spineWidth = 0.0;
    double m_innerWidth = 5.0;
    double m_innerHeight = 5.0;
    // For a spread, the width of one page.
    double m_outerWidth = 10.0;
    double m_outerHeight = 10.0;
    int m_innerWidthUnit = UNIT_CM;
    int m_innerHeightUnit = UNIT_CM;
    int m_outerWidthUnit = UNIT_CM;
    int m_outerHeightUnit = UNIT_CM;

    // The name a document file stores for a unit: "px", "inch", and "cm" for every
    // other value.
    static std::string UnitString(int unit);
    // The unit of a stored name, compared exactly: "px" 0, "inch" 2, anything else 1.
    static int StringUnit(const std::string& name);
    // A size in its unit, in pixels at dpi, fraction kept; pixels and unknown units
    // give the value unchanged.
    static double SizePixels(double value, int unit, int dpi);

    // The outer frame becomes the canvas in centimetres at the document's dpi, the
    // inner frame INNER_INSET_CM smaller (at least INNER_MIN_CM), all four units
    // centimetres. Flags, bleed and spine stay. Nothing for a null core.
    void Init(const CVazavCore* core);

    double OuterWidthPx(int dpi) const { return SizePixels(m_outerWidth, m_outerWidthUnit, dpi); }
    double OuterHeightPx(int dpi) const { return SizePixels(m_outerHeight, m_outerHeightUnit, dpi); }
    double InnerWidthPx(int dpi) const { return SizePixels(m_innerWidth, m_innerWidthUnit, dpi); }
    double InnerHeightPx(int dpi) const { return SizePixels(m_innerHeight, m_innerHeightUnit, dpi); }
    // The finished page has a size at all: both sides finite and above 0 pixels. A guide
    // proposed for a canvas smaller than its margins has none, and nothing of it is drawn.
    bool Drawable(int dpi) const;

    // The crop marks of a page centred on a width x height image, in drawing order.
    // A single page has four corners (each the bleed edge and the trim line, one
    // vertical and one horizontal mark apiece) and a centre mark on each side; a
    // spread has corners at its two outer edges only, centre marks on each page and
    // at the spread's middle, and, with a spine, a mark at each spine edge above and
    // below. Marks whose coordinates are not finite (sizes out of all range) are left
    // out.
    std::vector<NMark> TomboMarks(double width, double height, int dpi) const;
    // Draws every mark twice with the one-pixel line, the second time one pixel to
    // the right (steep marks) or one pixel down, so each is two pixels wide. The
    // line drawer clips: nothing lands outside the image.
    void DrawTombo(CImageTile<CImage32>& image, int dpi) const;
};

} // namespace zelk
