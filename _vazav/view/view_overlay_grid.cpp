// The snap grid and the brush guide's grid on the staging image, one line family
// at a time, each line rejected against the changed rectangle before it is listed.
#include "_vazav/view/view_overlay.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/libzelk.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// Alpha is full in all four colours; how strongly a line shows is set by the separate opacity
// passed with it.
constexpr uint32_t BLUE = 0xFF0000FFu;
constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

int PixelGridOpacity(int k, int unit)
{
    int a = 32;
    if (unit > 0 && k % unit == 0) a += 32;
    if (unit > 0 && k % (unit * unit) == 0) a += 48;
    return a;
}
int PixelUnitOpacity(int k, int) { return k % 10 == 0 ? 64 : 32; }
// Multiples of ten stay at 32 because DrawGridGPU_Cm lists a cell line of opacity 64 at the same
// place; only the odd fives are raised.
int MilliOpacity(int k, int) { return k % 5 == 0 && k % 10 != 0 ? 48 : 32; }
int FlatOpacity(int, int) { return 64; }

bool PixelGridShown(const CVazavGrid& g, double zoom) { return g.PixelGrid() && zoom >= g.PixelGridZoom(); }

// Halves away from zero.
double RoundHalfAway(double v) { return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

} // namespace

const CVazavGrid& CVazavViewAux::Grid() const { return Record().Grid(); }

// Line k lies at floor(k * step + origin), for k from 1 to count inclusive, so the canvas's own
// zero edge gets no line. With spacing 16, scale 0.5, origin 100 and a changed span of 120 to 150,
// k runs from 1 to 8, and only k = 3 to 6 (124, 132, 140, 148) pass the test on p.
void CVazavViewAux::GridLines(COverlayList& out, const NOverlayStage& st, const NRECT& r, bool vertical,
                              double spacing, int count, uint32_t colour, int (*opacity)(int, int), int unit,
                              bool twin) const
{
    const double step = spacing * st.scale;
    // Written as a negation so that a NaN step is refused too; the divisions by step below rely on
    // it.
    if (!(step > 0.0) || count <= 0) return;
    const double origin = vertical ? st.ox : st.oy;
    const int lo = vertical ? r.x : r.y;
    const int hi = lo + (vertical ? r.width : r.height);
    const int side = vertical ? st.width : st.height;
    // Only the k whose line can fall in [lo, hi) are visited: a fine grid on a large
    // canvas costs what the changed rectangle shows.
    const double k0 = std::max(1.0, std::floor((lo - origin) / step) - 1.0);
    // The spare line at each end absorbs rounding, and the exact test on p drops what is too many.
    // The bounds stay double until clamped to 1 and count, so int(kd) cannot overflow however far
    // away the origin is.
    const double k1 = std::min(double(count), std::ceil((hi - origin) / step) + 1.0);
    const int extent = int((vertical ? m_view->CanvasHeight() : m_view->CanvasWidth()) * st.scale);
    // Along its length a line is cut to both the canvas and the changed rectangle. across1 is
    // exclusive, hence the - 1 when the line is listed.
    const int across0 = vertical ? std::max(st.oy, r.y) : std::max(st.ox, r.x);
    const int across1 = vertical ? std::min(st.oy + extent, r.y + r.height) : std::min(st.ox + extent, r.x + r.width);
    if (across1 <= across0) return;
    for (double kd = k0; kd <= k1; kd += 1.0) {
        const int k = int(kd);
        // floor, not truncation: a position of -0.5 becomes -1 and is rejected, where a plain cast
        // would draw it at 0.
        const int p = int(std::floor(k * step + origin));
        if (p < 0 || p < lo || p >= hi || p >= side) continue;
        const int a = opacity(k, unit);
        if (vertical) {
            out.Line(p, across0, p, across1 - 1, colour, a);
            if (twin) out.Line(p + 1, across0, p + 1, across1 - 1, WHITE, a);
        } else {
            out.Line(across0, p, across1 - 1, p, colour, a);
            if (twin) out.Line(across0, p + 1, across1 - 1, p + 1, WHITE, a);
        }
    }
}

// The zoomed-in pixel grid does not need the grid to be enabled, and while it shows it replaces
// the centimetre and millimetre grids. Division lines are independent of it and may be listed on
// top.
void CVazavViewAux::DrawShapeGridGPU(COverlayList& out, const NOverlayStage& st, const NRECT& r,
                                     bool brushGridGuide) const
{
    if (brushGridGuide) return;
    const CVazavGrid& g = Grid();
    const bool pixel = PixelGridShown(g, m_view->Info()->Zoom());
    if (!pixel && !g.Enabled()) return;
    // Both cases go to one method, which repeats the PixelGridShown test to choose between
    // single-pixel lines and the PixelX and PixelY spacing.
    if (pixel || g.UnitPixel()) DrawGridGPU_Pixel(out, st, r, true);
    if (!pixel) {
        if (g.UnitCm()) DrawGridGPU_Cm(out, st, r, true);
        if (g.UnitMm()) DrawGridGPU_Mm(out, st, r, true);
    }
    if (g.Enabled() && g.UnitDiv()) DrawGridGPU_Div(out, st, r, true);
}

void CVazavViewAux::DrawGridGPU_Pixel(COverlayList& out, const NOverlayStage& st, const NRECT& r, bool blue) const
{
    const int w = m_view->CanvasWidth(), h = m_view->CanvasHeight();
    const CVazavGrid& g = Grid();
    const uint32_t col = blue ? BLUE : RED;
    if (PixelGridShown(g, m_view->Info()->Zoom())) {
        const int u = std::max(1, g.PixelGridUnit());
        // Each black line has a white twin one staging pixel further on, so the pair stands out on
        // dark and light images alike; blue has no effect in this branch.
        GridLines(out, st, r, true, 1.0, w, BLACK, PixelGridOpacity, u, true);
        GridLines(out, st, r, false, 1.0, h, BLACK, PixelGridOpacity, u, true);
        return;
    }
    // The max only protects the integer division: a spacing of 0 still reaches GridLines, which
    // returns on the zero step. A width of 1000 with PixelX 300 gives 3 lines, at 300, 600 and
    // 900.
    GridLines(out, st, r, true, g.PixelX(), w / std::max(1, g.PixelX()), col, PixelUnitOpacity, 0, false);
    GridLines(out, st, r, false, g.PixelY(), h / std::max(1, g.PixelY()), col, PixelUnitOpacity, 0, false);
}

void CVazavViewAux::DrawGridGPU_Cm(COverlayList& out, const NOverlayStage& st, const NRECT& r, bool blue) const
{
    if (!m_view->Core()) return;
    const int dpi = m_view->Core()->Dpi();
    const CVazavGrid& g = Grid();
    const uint32_t col = blue ? BLUE : RED;
    const double sx = Cm2Pixel(g.CmX(), dpi), sy = Cm2Pixel(g.CmY(), dpi);
    // Truncation counts whole cells only.
    const int nx = int(Pixel2Cm(m_view->CanvasWidth(), dpi) / g.CmX());
    const int ny = int(Pixel2Cm(m_view->CanvasHeight(), dpi) / g.CmY());
    if (g.ShowMiliGrid(st.scale, dpi)) {
        // Ten more than 10 * nx, so the tenths run on into the partial cell after the last whole
        // one.
        GridLines(out, st, r, true, sx / 10.0, 10 * nx + 10, col, MilliOpacity, 0, false);
        GridLines(out, st, r, false, sy / 10.0, 10 * ny + 10, col, MilliOpacity, 0, false);
    }
    // Listed after the tenths, so that each cell line comes on top of the faint tenth line at its
    // place.
    GridLines(out, st, r, true, sx, nx, col, FlatOpacity, 0, false);
    GridLines(out, st, r, false, sy, ny, col, FlatOpacity, 0, false);
}

void CVazavViewAux::DrawGridGPU_Mm(COverlayList& out, const NOverlayStage& st, const NRECT& r, bool blue) const
{
    if (!m_view->Core()) return;
    const int dpi = m_view->Core()->Dpi();
    const CVazavGrid& g = Grid();
    const uint32_t col = blue ? BLUE : RED;
    const int nx = int(Pixel2Mm(m_view->CanvasWidth(), dpi) / g.MmX());
    const int ny = int(Pixel2Mm(m_view->CanvasHeight(), dpi) / g.MmY());
    GridLines(out, st, r, true, Mm2Pixel(g.MmX(), dpi), nx, col, FlatOpacity, 0, false);
    GridLines(out, st, r, false, Mm2Pixel(g.MmY(), dpi), ny, col, FlatOpacity, 0, false);
}

// The changed rectangle is left unnamed because it is not used; lines are cut to the canvas and
// the staging image only.
void CVazavViewAux::DrawGridGPU_Div(COverlayList& out, const NOverlayStage& st, const NRECT&, bool blue) const
{
    const int w = m_view->CanvasWidth(), h = m_view->CanvasHeight();
    const CVazavGrid& g = Grid();
    const uint32_t col = blue ? BLUE : RED;
    const int ew = int(w * st.scale), eh = int(h * st.scale);
    // Division lines span the whole canvas on the staging image, whatever changed.
    const int ya = std::max(st.oy, 0), yb = std::min(st.oy + eh, st.height);
    const int xa = std::max(st.ox, 0), xb = std::min(st.ox + ew, st.width);
    // Running from 1 to DivX - 1 leaves the canvas borders without lines, and a DivX of 1 or less
    // never reaches the division by it.
    for (int k = 1; k < g.DivX(); ++k) {
        // Rounding to a whole canvas pixel comes before scaling, so a line keeps to the same pixel
        // edge at every zoom. A width of 100 in 3 parts gives 33 and 67, which at scale 2 and ox
        // 10 become 76 and 144.
        const int x = int(std::floor(RoundHalfAway(double(k) * w / g.DivX()) * st.scale + st.ox));
        if (x < 0 || x >= st.width || yb <= ya) continue;
        out.Line(x, ya, x, yb - 1, col, 64);
    }
    for (int k = 1; k < g.DivY(); ++k) {
        const int y = int(std::floor(RoundHalfAway(double(k) * h / g.DivY()) * st.scale + st.oy));
        if (y < 0 || y >= st.height || xb <= xa) continue;
        out.Line(xa, y, xb - 1, y, col, 64);
    }
}

} // namespace zelk
