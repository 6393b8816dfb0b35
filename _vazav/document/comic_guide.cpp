/*
 * Turns the page sizes of a comic guide into pixels and lays out and draws the printer's crop
 * marks around the page. TomboMarks does the geometry: it converts the sizes at the given dpi,
 * works outward from the image centre and collects lines through CMarkList. DrawTombo only paints
 * that list, so position changes belong in TomboMarks. Init derives the frame sizes from a
 * document core, and UnitString and StringUnit translate units for storage.
 */
#include "_vazav/document/comic_guide.h"

#include "_vazav/document/document_core.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/libzelk.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr uint32_t MARK_BLACK = 0xFF000000u;

class CMarkList {
public:
    explicit CMarkList(std::vector<CVazavComicGuide::NMark>& out) : m_out(out) {}

    void Line(double x0, double y0, double x1, double y1)
    {
        if (std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))
            m_out.push_back({x0, y0, x1, y1});
    }
    // The corner at the bleed edge (xc, yc), pointing outward by (sx, sy): the
    // bleed-edge lines and the trim lines b further in, each len long.
    void Corner(double xc, double yc, int sx, int sy, double b, double len)
    {
        // Subtracting sx * b or sy * b moves inward, as sx and sy point outward. With xc = 190, sx
        // = -1 and b = 10 the bleed line stands at x = 190 and the trim line at 200. All four
        // lines start level with the bleed edge and run away from the page, so none crosses the
        // artwork.
        Line(xc, yc, xc, yc + sy * len);
        Line(xc - sx * b, yc, xc - sx * b, yc + sy * len);
        Line(xc, yc, xc + sx * len, yc);
        Line(xc, yc - sy * b, xc + sx * len, yc - sy * b);
    }
    // Vertical marks at x leaving the top edge y0 upward and the bottom edge y1 downward.
    void TopBottom(double x, double y0, double y1, double len)
    {
        Line(x, y0, x, y0 - len);
        Line(x, y1, x, y1 + len);
    }

private:
    std::vector<CVazavComicGuide::NMark>& m_out;
};

} // namespace

std::string CVazavComicGuide::UnitString(int unit)
{
    if (unit == UNIT_PX) return "px";
    if (unit == UNIT_INCH) return "inch";
    return "cm";
}

int CVazavComicGuide::StringUnit(const std::string& name)
{
    if (name == "px") return UNIT_PX;
    if (name == "inch") return UNIT_INCH;
    return UNIT_CM;
}

double CVazavComicGuide::SizePixels(double value, int unit, int dpi)
{
    if (unit == UNIT_CM) return Cm2Pixel(value, dpi);
    if (unit == UNIT_INCH) return Inch2Pixel(value, dpi);
    return value;
}

void CVazavComicGuide::Init(const CVazavCore* core)
{
    if (!core) return;
    m_outerWidth = Pixel2Cm(core->Width(), core->Dpi());
    m_outerHeight = Pixel2Cm(core->Height(), core->Dpi());
    // An outer width of 21 cm gives 18 cm; one of 2 cm would give -1 cm and is raised to 0.1 cm.
    m_innerWidth = std::max(m_outerWidth - INNER_INSET_CM, INNER_MIN_CM);
    m_innerHeight = std::max(m_outerHeight - INNER_INSET_CM, INNER_MIN_CM);
    m_innerWidthUnit = m_innerHeightUnit = m_outerWidthUnit = m_outerHeightUnit = UNIT_CM;
}

bool CVazavComicGuide::Drawable(int dpi) const
{
    const double w = OuterWidthPx(dpi), h = OuterHeightPx(dpi);
    return std::isfinite(w) && std::isfinite(h) && w > 0.0 && h > 0.0;
}

std::vector<CVazavComicGuide::NMark> CVazavComicGuide::TomboMarks(double width, double height, int dpi) const
{
    std::vector<NMark> marks;
    if (!Drawable(dpi)) return marks;
    CMarkList m(marks);
    const double cx = width * 0.5, cy = height * 0.5;
    const double ow = OuterWidthPx(dpi), oh = OuterHeightPx(dpi);
    const double b = Cm2Pixel(m_bleed, dpi);
    const double len = Cm2Pixel(MARK_LENGTH_CM, dpi);
    const double bh = oh + 2.0 * b;
    const double y0 = cy - bh / 2.0, y1 = cy + bh / 2.0;

    if (!m_spread) {
        // The bleed is added on both sides. On an image 1000 pixels wide, a 600 pixel page with a
        // 10 pixel bleed gives bw = 620, x0 = 190 and x1 = 810, with trim lines at 200 and 800.
        const double bw = ow + 2.0 * b;
        const double x0 = cx - bw / 2.0, x1 = cx + bw / 2.0;
        m.Corner(x0, y0, -1, -1, b, len);
        m.Corner(x1, y0, +1, -1, b, len);
        m.Corner(x0, y1, -1, +1, b, len);
        m.Corner(x1, y1, +1, +1, b, len);
        m.TopBottom(cx, y0, y1, len);
        m.Line(x0, cy, x0 - len, cy);
        m.Line(x1, cy, x1 + len, cy);
        return marks;
    }

    // From the middle outward come half the spine, one page and the bleed, with no bleed at the
    // spine. For cx = 500, a 20 pixel spine, 400 pixel pages and a 10 pixel bleed, xL = 80 and xR
    // = 920, and the page centre marks stand at 290 and 710.
    const double half = Cm2Pixel(m_spineWidth, dpi) / 2.0;
    const double xL = cx - half - ow - b, xR = cx + half + ow + b;
    m.TopBottom(cx, y0, y1, len);
    // Without a spine both edges would fall on the middle mark just added.
    if (m_spineWidth > 0.0) {
        m.TopBottom(cx + half, y0, y1, len);
        m.TopBottom(cx - half, y0, y1, len);
    }
    m.Corner(xL, y0, -1, -1, b, len);
    m.Corner(xL, y1, -1, +1, b, len);
    m.TopBottom(cx - half - ow / 2.0, y0, y1, len);
    m.Line(xL, cy, xL - len, cy);
    m.Corner(xR, y0, +1, -1, b, len);
    m.Corner(xR, y1, +1, +1, b, len);
    m.TopBottom(cx + half + ow / 2.0, y0, y1, len);
    m.Line(xR, cy, xR + len, cy);
    return marks;
}

void CVazavComicGuide::DrawTombo(CImageTile<CImage32>& image, int dpi) const
{
    const TBpp32 black = MakeBpp32(MARK_BLACK);
    for (const NMark& k : TomboMarks(image.Width(), image.Height(), dpi)) {
        // The second stroke has to shift across the mark: moved along its own direction, a
        // vertical mark would grow longer instead of wider.
        const bool steep = std::fabs(k.y1 - k.y0) >= std::fabs(k.x1 - k.x0);
        const double sx = steep ? 1.0 : 0.0, sy = steep ? 0.0 : 1.0;
        DrawLine(&image, k.x0, k.y0, k.x1, k.y1, black, 255);
        DrawLine(&image, k.x0 + sx, k.y0 + sy, k.x1 + sx, k.y1 + sy, black, 255);
    }
}

} // namespace zelk
