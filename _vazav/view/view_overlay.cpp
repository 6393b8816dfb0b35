// The overlay command list, its execution, the drawing primitives, document guide
// lines and the comic page template with its crop marks.
#include "_vazav/view/view_overlay.h"

#include "_vazav/document/comic_guide.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/vector_object.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_info.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/catmull_rom.h"
#include "zelk/core/libzelk.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// Saturates where a bare cast would wrap: 300 gives 255 instead of 44, and -5 gives 0 instead of
// 251.
uint8_t Op(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// Even sizes keep a handle centred on its pixel.
int MakeEven(int v) { return v + (v & 1); }

constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t LIGHT = 0xFFF0F0F0u;


} // namespace

// ---- the list ----

void COverlayList::Line(double x0, double y0, double x1, double y1, uint32_t colour, int opacity)
{
    NOverlayCmd c;
    c.kind = NOverlayCmd::Line;
    c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
    c.colour = colour;
    // Execution reads opacity1 only for a ramp line, but Same compares it for every kind, so the
    // even kinds keep it equal to opacity.
    c.opacity = c.opacity1 = Op(opacity);
    m_cmds.push_back(c);
}

void COverlayList::RampLine(double x0, double y0, int opacity0, double x1, double y1, int opacity1,
                            uint32_t colour)
{
    NOverlayCmd c;
    c.kind = NOverlayCmd::RampLine;
    c.x0 = x0, c.y0 = y0, c.x1 = x1, c.y1 = y1;
    c.colour = colour;
    c.opacity = Op(opacity0);
    c.opacity1 = Op(opacity1);
    m_cmds.push_back(c);
}

void COverlayList::FillRect(double x, double y, double w, double h, uint32_t colour, int opacity)
{
    // Written as a negated test so that a NaN size is dropped along with zero and negative ones.
    if (!(w > 0.0) || !(h > 0.0)) return;
    NOverlayCmd c;
    c.kind = NOverlayCmd::FillRect;
    // x1 and y1 carry the size here, not the far corner. Code that moves or measures commands has
    // to tell the kinds apart for that reason.
    c.x0 = x, c.y0 = y, c.x1 = w, c.y1 = h;
    c.colour = colour;
    c.opacity = c.opacity1 = Op(opacity);
    m_cmds.push_back(c);
}

void COverlayList::FillCircle(double cx, double cy, double diameter, uint32_t colour, int opacity)
{
    if (!(diameter > 0.0)) return;
    NOverlayCmd c;
    c.kind = NOverlayCmd::FillCircle;
    c.x0 = cx, c.y0 = cy, c.x1 = diameter;
    c.colour = colour;
    c.opacity = c.opacity1 = Op(opacity);
    m_cmds.push_back(c);
}

// Lines, rectangles, circles and images are painted strictly in list order, so a later command
// covers an earlier one. A null or empty image leaves nothing to do.
void ExecuteOverlay(const COverlayList& list, CImage32* image, int dx, int dy)
{
    if (!image || image->Width() <= 0 || image->Height() <= 0) return;
    const double lim = 1e7;
    // Each command is copied before it is moved, so the list stays as recorded and can be executed
    // again with another offset.
    for (NOverlayCmd c : list.Cmds()) {
        c.x0 += dx;
        c.y0 += dy;
        // Only the line kinds hold a second position in x1 and y1. Moving them for a rectangle or
        // a circle would change its size instead.
        if (c.kind == NOverlayCmd::Line || c.kind == NOverlayCmd::RampLine) {
            c.x1 += dx;
            c.y1 += dy;
        }
        const TBpp32 col = MakeBpp32(c.colour);
        switch (c.kind) {
        case NOverlayCmd::Line:
            DrawLine(image, c.x0, c.y0, c.x1, c.y1, col, c.opacity);
            break;
        case NOverlayCmd::RampLine:
            DrawLineAA(image, c.x0, c.y0, c.opacity, c.x1, c.y1, c.opacity1, col);
            break;
        case NOverlayCmd::FillRect: {
            // Hostile or runaway geometry is bounded before it becomes an int.
            if (!(std::fabs(c.x0) < lim && std::fabs(c.y0) < lim && c.x1 < lim && c.y1 < lim)) break;
            // The casts drop the fraction towards zero. ClipOverlay therefore cuts only rectangles
            // of whole pixels, for which the casts lose nothing.
            const NRECT r(int(c.x0), int(c.y0), int(c.x1), int(c.y1));
            image->Fill(&r, col, c.opacity);
            break;
        }
        case NOverlayCmd::FillCircle: {
            // The comparisons are false for NaN, so a NaN centre or diameter ends here too, before
            // the casts to int below.
            if (!(std::fabs(c.x0) < lim && std::fabs(c.y0) < lim && c.x1 < lim)) break;
            const double rad = c.x1 / 2.0;
            // The rows are limited to the image, so a huge diameter costs at most one pass per
            // image row.
            const int y0 = std::max(0, int(std::floor(c.y0 - rad)));
            const int y1 = std::min(image->Height() - 1, int(std::ceil(c.y0 + rad)));
            for (int y = y0; y <= y1; ++y) {
                // A pixel belongs to the disc when its centre does. With centre (10, 10) and
                // diameter 4, row 8 has dy = -1.5 and hw = 1.32, which gives columns 9 to 10; row
                // 9 has hw = 1.94 and gives 8 to 11. Rows 10 and 11 mirror these, and row 12 has a
                // negative q and is skipped.
                const double dy = y + 0.5 - c.y0;
                const double q = rad * rad - dy * dy;
                if (q < 0.0) continue;
                const double hw = std::sqrt(q);
                const int xa = int(std::ceil(c.x0 - hw - 0.5)), xb = int(std::floor(c.x0 + hw - 0.5));
                if (xb >= xa) image->DrawXLine(xa, xb, y, col, c.opacity);
            }
            break;
        }
        case NOverlayCmd::Blit: {
            // The size of a blit comes from its image, so only the position needs the range test.
            if (!c.image || !(std::fabs(c.x0) < lim && std::fabs(c.y0) < lim)) break;
            CBltInfo<TBpp32> info;
            info.type = TBltType::NormalDA;
            info.opacity = c.opacity;
            CImage32& src = const_cast<CImage32&>(*c.image);
            // floor keeps the step between positions even across zero: -0.5 lands on -1, where a
            // cast would land on 0.
            BltRect(&info, *image, int(std::floor(c.x0)), int(std::floor(c.y0)), src, 0, 0, src.Width(), src.Height());
            break;
        }
        }
    }
}

// Order and length count as well as content. As an image is compared by its address, two equal
// lists can still paint different pixels after that image was redrawn; HasBlit tells a caller when
// this is possible. A NaN coordinate makes a command unequal even to itself.
bool COverlayList::Same(const COverlayList& other) const
{
    auto same = [](const NOverlayCmd& a, const NOverlayCmd& b) {
        return a.kind == b.kind && a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 &&
               a.colour == b.colour && a.opacity == b.opacity && a.opacity1 == b.opacity1 &&
               a.image == b.image;
    };
    return std::equal(m_cmds.begin(), m_cmds.end(), other.m_cmds.begin(), other.m_cmds.end(), same);
}

bool COverlayList::HasBlit() const
{
    return std::any_of(m_cmds.begin(), m_cmds.end(),
                       [](const NOverlayCmd& c) { return c.kind == NOverlayCmd::Blit; });
}

namespace {

// Whole pixel positions inside the range the execution draws at all.
bool WholePixel(double v) { return std::fabs(v) < 1e7 && v == std::floor(v); }

// The pixels a command can put, with a margin for rounding and the second pixel
// across of a ramp line; false when that cannot be bounded.
bool CommandBound(const NOverlayCmd& c, double* x0, double* y0, double* x1, double* y1)
{
    // Starts as the single point (x0, y0); each kind then widens it by what its x1 and y1 mean.
    double lx = c.x0, ly = c.y0, hx = c.x0, hy = c.y0;
    switch (c.kind) {
    case NOverlayCmd::Line:
    case NOverlayCmd::RampLine:
        // The ends of a line may come in either order, so they are sorted first.
        lx = std::min(c.x0, c.x1), hx = std::max(c.x0, c.x1);
        ly = std::min(c.y0, c.y1), hy = std::max(c.y0, c.y1);
        break;
    case NOverlayCmd::FillRect: hx = c.x0 + c.x1, hy = c.y0 + c.y1; break;
    case NOverlayCmd::FillCircle: lx -= c.x1 / 2, ly -= c.x1 / 2, hx += c.x1 / 2, hy += c.x1 / 2; break;
    case NOverlayCmd::Blit:
        // Without an image there is no size to bound, so ClipOverlay gives up on the whole list.
        if (!c.image) return false;
        hx += c.image->Width(), hy += c.image->Height();
        break;
    }
    *x0 = lx - 3, *y0 = ly - 3, *x1 = hx + 3, *y1 = hy + 3;
    // An infinite extent cannot be compared with a clip in a useful way and is reported as
    // unbounded.
    return std::isfinite(*x0) && std::isfinite(*y0) && std::isfinite(*x1) && std::isfinite(*y1);
}

} // namespace

// On false, out holds just the cuts made before the command that stopped the work, so it must not
// be drawn in place of the list. An empty clip gives true with an empty out.
bool ClipOverlay(const COverlayList& list, const NRECT& clip, COverlayList* out)
{
    out->Clear();
    if (clip.width <= 0 || clip.height <= 0) return true;
    // The last column and row are inclusive, to match lines that include both ends: a clip at x =
    // 10 with width 10 covers 10 to 19.
    const int cl = clip.x, ct = clip.y, cr = clip.Right() - 1, cb = clip.Bottom() - 1;
    for (const NOverlayCmd& c : list.Cmds()) {
        const bool whole = WholePixel(c.x0) && WholePixel(c.y0) && WholePixel(c.x1) && WholePixel(c.y1);
        // Only a level or upright line steps along one row or column, so cutting it leaves the
        // other pixels where they were. With a clip of columns 10 to 19, a line from (0, 12) to
        // (100, 12) becomes (10, 12) to (19, 12). A sloping line could round differently from a
        // new start, and a ramp would need new end opacities, so both go to the bounding test
        // below.
        if (whole && c.kind == NOverlayCmd::Line && (c.x0 == c.x1 || c.y0 == c.y1)) {
            // One pixel per step along the row or column, both ends included.
            const int lx = std::max(int(std::min(c.x0, c.x1)), cl),
                      hx = std::min(int(std::max(c.x0, c.x1)), cr);
            const int ly = std::max(int(std::min(c.y0, c.y1)), ct),
                      hy = std::min(int(std::max(c.y0, c.y1)), cb);
            if (lx <= hx && ly <= hy) out->Line(lx, ly, hx, hy, c.colour, c.opacity);
            continue;
        }
        if (whole && c.kind == NOverlayCmd::FillRect) {
            const NRECT r(int(c.x0), int(c.y0), int(c.x1), int(c.y1));
            const NRECT cut = NRECT::And(&r, &clip);
            if (!cut.IsNull()) out->FillRect(cut.x, cut.y, cut.width, cut.height, c.colour, c.opacity);
            continue;
        }
        double lx, ly, hx, hy;
        // The remaining commands are kept out or refused, never cut. The margin makes this
        // cautious: a circle at x = 93 with diameter 10 ends at 98, is bounded at 101, and so
        // refuses a clip starting at 100.
        if (!CommandBound(c, &lx, &ly, &hx, &hy)) return false;
        if (hx >= cl && lx <= cr && hy >= ct && ly <= cb) return false;
    }
    return true;
}

// ---- primitives ----

const CVazavSystem& CVazavViewAux::Record() const { return m_view->Draw()->Settings(); }

void CVazavViewAux::ToClient(double ix, double iy, double& x, double& y) const
{
    m_view->ImageToClient(ix, iy, x, y);
}

void CVazavViewAux::DrawAnchorLineA(COverlayList& out, double x0, double y0, double x1, double y1,
                                    int opacity) const
{
    double ax, ay, bx, by;
    ToClient(x0, y0, ax, ay);
    ToClient(x1, y1, bx, by);
    out.Line(ax, ay, bx, by, BLACK, opacity);
    // The shift is taken after the conversion to client pixels, so it is one window pixel at any
    // zoom. It goes across the line: a level line moved to the right would cover its own black
    // pixels. An exact diagonal takes the shift to the right.
    if (std::fabs(bx - ax) > std::fabs(by - ay))
        out.Line(ax, ay + 1, bx, by + 1, WHITE, opacity);
    else
        out.Line(ax + 1, ay, bx + 1, by, WHITE, opacity);
}

void CVazavViewAux::DrawAnchorLineCatA(COverlayList& out, const std::vector<CVector2<double>>& points,
                                       int opacity) const
{
    if (points.size() < 2) return;
    if (points.size() == 2) {
        DrawAnchorLineA(out, points[0].x, points[0].y, points[1].x, points[1].y, opacity);
        return;
    }
    CPoints client(points.size()), curve;
    for (size_t i = 0; i < points.size(); ++i) ToClient(points[i].x, points[i].y, client[i].x, client[i].y);
    CCatmullRom::CreateStroke(client, curve);
    // One direction serves the whole curve. Chosen per segment, the white pass would jump between
    // down and right wherever the slope passes the diagonal.
    const bool down = std::fabs(points.front().x - points.back().x) > std::fabs(points.front().y - points.back().y);
    // The black pass is finished before the white one starts. Drawn segment by segment, each new
    // black piece could cover the end of the white piece before it.
    for (int pass = 0; pass < 2; ++pass) {
        const double dx = pass && !down ? 1 : 0, dy = pass && down ? 1 : 0;
        for (size_t i = 1; i < curve.size(); ++i)
            out.Line(curve[i - 1].x + dx, curve[i - 1].y + dy, curve[i].x + dx, curve[i].y + dy, pass ? WHITE : BLACK,
                     opacity);
    }
}

void CVazavViewAux::DrawAnchorRect(COverlayList& out, double x, double y, bool swap) const
{
    double cx, cy;
    ToClient(x, y, cx, cy);
    const int up = int(std::ceil(Record().AnchorSize()));
    const int s = MakeEven(up);
    const int i = MakeEven(int(up * 0.7));
    // Both squares hang on the same whole pixel and have even sizes, so the border is equal on all
    // sides. An anchor size of 9 gives s = 10 and i = 6: around pixel 50 the outer square covers
    // 45 to 54 and the inner one 47 to 52, a border of 2.
    const int px = int(cx), py = int(cy);
    out.FillRect(px - s / 2, py - s / 2, s, s, swap ? LIGHT : BLACK, 255);
    out.FillRect(px - i / 2, py - i / 2, i, i, swap ? BLACK : LIGHT, 255);
}

void CVazavViewAux::DrawAnchor(COverlayList& out, const CVazavVector* object, bool several) const
{
    if (!object) return;
    const auto& pts = object->Points();
    const TVectorType type = object->Prop().m_type;
    // For these kinds the joining lines are left out and just the handles are drawn.
    const bool closedShape = type == VectorRect || type == VectorFrame || type == VectorFrameRect ||
                             (type == VectorPoly && !object->Prop().m_round);
    if (!closedShape && pts.size() > 1)
        for (size_t i = 0; i + 1 < pts.size(); ++i) DrawAnchorLine(out, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    // Handles come after the lines so that they lie on top of them.
    for (const auto& p : pts) DrawAnchorRect(out, p.x, p.y, several);
    if (type == VectorFrame && pts.size() > 1)
        for (size_t i = 0; i < pts.size(); ++i) {
            const auto& a = pts[i];
            // The modulo joins the last point back to the first, so a frame of four points gets
            // four edge middles.
            const auto& b = pts[(i + 1) % pts.size()];
            DrawAnchorRect(out, (a.x + b.x) * 0.5, (a.y + b.y) * 0.5, several);
        }
}

void CVazavViewAux::DrawAnchor(COverlayList& out, const CVazavLayer* layer) const
{
    if (!layer) return;
    const auto& list = layer->Vector().List();
    const int current = list.current();
    // Without a valid current object nothing is drawn, even if objects are marked as selected.
    if (list.count() == 0 || current < 0 || current >= list.count() || !list.item(current)) return;
    // The selection is counted in a pass of its own because the handle colours of the first object
    // already depend on whether there are others.
    int selected = 0;
    for (int i = 0; i < list.count(); ++i) selected += list.selected(i) ? 1 : 0;
    for (int i = 0; i < list.count(); ++i)
        if (list.selected(i)) DrawAnchor(out, list.item(i), selected > 1);
}

void CVazavViewAux::DrawAnchorCircle(COverlayList& out, double x, double y, uint32_t outline, uint32_t fill,
                                     double scale) const
{
    double cx, cy;
    ToClient(x, y, cx, cy);
    const double d = Record().AnchorSize() * 1.2 * scale;
    // Both discs use the same truncated centre, which keeps them concentric. An anchor size of 10
    // at scale 1 gives diameters 12 and 7.2, a ring 2.4 pixels wide.
    out.FillCircle(int(cx), int(cy), d, outline, 255);
    out.FillCircle(int(cx), int(cy), d * 0.6, fill, 255);
}

// Callers lay out level and upright geometry in client pixels and leave the turning to this
// method. Coordinates that already went through ToClient with the view's turn must not be passed,
// or they would be turned twice; the canvas centre is the exception, being the pivot.
void CVazavViewAux::DrawRotLine(COverlayList& out, double x0, double y0, double x1, double y1,
                                uint32_t colour, int opacity, bool doubled) const
{
    const CVazavViewInfo& g = *m_view->Info();
    double cx, cy;
    ToClient(m_view->CanvasWidth() / 2.0, m_view->CanvasHeight() / 2.0, cx, cy);
    // Mirroring reverses the sense of the turn, hence the change of sign.
    const double a = g.UseMirror() ? g.Rot() : -g.Rot();
    const double c = std::cos(a), s = std::sin(a);
    auto turn = [&](double x, double y, double& ox, double& oy) {
        const double dx = x - cx, dy = y - cy;
        // Both ends land on whole pixels: 100.4 gives 100, while an exact 100 gives 99. In an
        // unturned view level and upright lines stay so, and ClipOverlay can cut them exactly.
        ox = std::ceil(cx + dx * c - dy * s) - 1.0;
        oy = std::ceil(cy + dx * s + dy * c) - 1.0;
    };
    double ax, ay, bx, by;
    turn(x0, y0, ax, ay);
    turn(x1, y1, bx, by);
    const NRECT& k = m_lineClipRect;
    if (!k.IsNull()) {
        // A line is dropped only when both ends lie beyond the same edge. One that passes outside
        // a corner is still added, and a kept line is added at full length. A null rectangle turns
        // the culling off.
        if ((ax < k.x && bx < k.x) || (ay < k.y && by < k.y) || (ax > k.x + k.width && bx > k.x + k.width) ||
            (ay > k.y + k.height && by > k.y + k.height))
            return;
    }
    out.Line(ax, ay, bx, by, colour, opacity);
    if (!doubled) return;
    // The twin has the same colour, so it thickens the line to two pixels. The side is chosen from
    // the turned ends, as that is the slope seen on screen.
    if (std::fabs(bx - ax) > std::fabs(by - ay))
        out.Line(ax, ay + 1, bx, by + 1, colour, opacity);
    else
        out.Line(ax + 1, ay, bx + 1, by, colour, opacity);
}

void CVazavViewAux::DrawCenterBox(COverlayList& out, double cx, double cy, double width, double height) const
{
    const double z = m_view->Info()->Zoom();
    // The size is in canvas pixels and the centre in client pixels, so only the size takes the
    // zoom. A 200 x 100 box at zoom 0.5 around (300, 300) runs from 250 to 350 across and from 275
    // to 325 down.
    const double hw = width * z / 2.0, hh = height * z / 2.0;
    const double l = cx - hw, r = cx + hw, t = cy - hh, b = cy + hh;
    DrawRotLine(out, l, t, r, t, ComicColor, ComicAlpha, false);
    DrawRotLine(out, r, t, r, b, ComicColor, ComicAlpha, false);
    DrawRotLine(out, r, b, l, b, ComicColor, ComicAlpha, false);
    DrawRotLine(out, l, b, l, t, ComicColor, ComicAlpha, false);
}

// ---- document guides ----

void CVazavViewAux::DrawGuide(COverlayList& out, bool interactive) const
{
    if (interactive || !Record().ShowGuides() || !m_view->Core()) return;
    const double w = m_view->CanvasWidth(), h = m_view->CanvasHeight();
    for (const CVazavGuideData& g : m_view->Core()->Guides()) {
        double ax, ay, bx, by;
        if (g.dir == CVazavGuideData::DirVertical) {
            // A guide reaches one canvas size beyond each edge: on a canvas 1000 high it runs from
            // -1000 to 2000. The ends go through ToClient, so it needs no DrawRotLine.
            ToClient(g.pos, -h, ax, ay);
            ToClient(g.pos, 2 * h, bx, by);
        } else {
            ToClient(-w, g.pos, ax, ay);
            ToClient(2 * w, g.pos, bx, by);
        }
        out.Line(ax, ay, bx, by, GuideColor, 255);
    }
}

// ---- comic template ----

void CVazavViewAux::ComicCross(COverlayList& out, double x, double y, double arm) const
{
    DrawRotLine(out, x, y - arm, x, y + arm, ComicColor, ComicAlpha, false);
    DrawRotLine(out, x - arm, y, x + arm, y, ComicColor, ComicAlpha, false);
}

void CVazavViewAux::DrawComicTemplate(COverlayList& out) const
{
    if (!m_view->Core()) return;
    const CVazavComicGuide& g = m_view->Core()->ComicGuide();
    const int dpi = m_view->Core()->Dpi();
    if (!g.Drawable(dpi)) return;
    const double z = m_view->Info()->Zoom();
    double cx, cy;
    ToClient(m_view->CanvasWidth() / 2.0, m_view->CanvasHeight() / 2.0, cx, cy);
    // These sizes and the bleed stay in canvas pixels because DrawCenterBox applies the zoom
    // itself.
    const double ow = CVazavComicGuide::SizePixels(g.m_outerWidth, g.m_outerWidthUnit, dpi);
    const double oh = CVazavComicGuide::SizePixels(g.m_outerHeight, g.m_outerHeightUnit, dpi);
    const double iw = CVazavComicGuide::SizePixels(g.m_innerWidth, g.m_innerWidthUnit, dpi);
    const double ih = CVazavComicGuide::SizePixels(g.m_innerHeight, g.m_innerHeightUnit, dpi);
    const double b = Cm2Pixel(g.m_bleed, dpi);
    // The arm takes the zoom here, since ComicCross works in client pixels and does not scale.
    const double c = Cm2Pixel(0.5 * z, dpi);
    const bool inner = iw > 0.0 && ih > 0.0;
    if (!g.m_spread) {
        DrawCenterBox(out, cx, cy, ow + 2 * b, oh + 2 * b);
        DrawCenterBox(out, cx, cy, ow, oh);
        if (inner) DrawCenterBox(out, cx, cy, iw, ih);
        ComicCross(out, cx, cy, c);
    } else {
        const double p = Cm2Pixel(g.m_spineWidth, dpi);
        if (p > 0.0) {
            DrawCenterBox(out, cx, cy, p, oh);
            ComicCross(out, cx, cy, c);
        }
        // The page centres lie one page width plus one spine apart. With ow = 1000, p = 100, z =
        // 0.5 and cx = 600 they are 325 and 875: the left page covers 75 to 575, the spine 575 to
        // 625 and the right page 625 to 1125.
        const double xl = cx - (ow + p) * z / 2.0;
        const double xr = xl + (ow + p) * z;
        for (int side = -1; side <= 1; side += 2) {
            const double pc = side < 0 ? xl : xr;
            // Widening by one bleed and moving outwards by half of it puts the side bleed on the
            // outer edge alone. For the left page with ow = 1000, b = 30 and z = 1 the box runs
            // from pc - 530 to pc + 500, so its inner edge stays on the page edge.
            DrawCenterBox(out, pc + side * b * z / 2.0, cy, ow + b, oh + 2 * b);
            DrawCenterBox(out, pc, cy, ow, oh);
            if (inner) DrawCenterBox(out, pc, cy, iw, ih);
            ComicCross(out, pc, cy, c);
        }
    }
    DrawTombo(out);
}

// (x, y) is the bleed corner, and sx, sy point away from the page. Each direction gets two
// strokes, one on the bleed edge and one d further in. For the top left corner (100, 100) with d =
// 10 and len = 50, the upright strokes stand at x = 100 and 110 and run from y = 100 to 50; the
// level ones mirror this.
void CVazavViewAux::CornerMark(COverlayList& out, double x, double y, int sx, int sy, double d,
                               double len) const
{
    DrawRotLine(out, x, y, x, y + sy * len, BLACK, 255, true);
    DrawRotLine(out, x - sx * d, y, x - sx * d, y + sy * len, BLACK, 255, true);
    DrawRotLine(out, x, y, x + sx * len, y, BLACK, 255, true);
    DrawRotLine(out, x, y - sy * d, x + sx * len, y - sy * d, BLACK, 255, true);
}

void CVazavViewAux::DrawTombo(COverlayList& out) const
{
    if (!m_view->Core()) return;
    const CVazavComicGuide& g = m_view->Core()->ComicGuide();
    const int dpi = m_view->Core()->Dpi();
    // The method can be called without DrawComicTemplate, so it repeats the tests for a document
    // and a drawable guide.
    if (!g.Drawable(dpi)) return;
    const double z = m_view->Info()->Zoom();
    const double w = m_view->CanvasWidth(), h = m_view->CanvasHeight();
    double cx, cy;
    ToClient(w / 2.0, h / 2.0, cx, cy);
    const double ow = CVazavComicGuide::SizePixels(g.m_outerWidth, g.m_outerWidthUnit, dpi);
    const double oh = CVazavComicGuide::SizePixels(g.m_outerHeight, g.m_outerHeightUnit, dpi);
    const double d = Cm2Pixel(g.m_bleed, dpi) * z;
    // Marks are 2 cm long, but at most a tenth of the mean canvas side. A 1000 x 1400 canvas has a
    // mean of 1200 and allows 120 canvas pixels, so at 350 dpi, where 2 cm is about 276, the limit
    // of 120 applies.
    const double len = std::min(Cm2Pixel(2.0, dpi) * z, (w + h) * z * 0.5 / 10.0);
    // Half the page with the bleed on both sides, already in client pixels; the marks below start
    // on this edge and run outwards.
    const double hw = (ow + Cm2Pixel(2 * g.m_bleed, dpi)) * z / 2.0;
    const double hh = (oh + Cm2Pixel(2 * g.m_bleed, dpi)) * z / 2.0;
    auto top = [&](double x) { DrawRotLine(out, x, cy - hh, x, cy - hh - len, BLACK, 255, true); };
    auto bottom = [&](double x) { DrawRotLine(out, x, cy + hh, x, cy + hh + len, BLACK, 255, true); };
    auto left = [&](double x) { DrawRotLine(out, x, cy, x - len, cy, BLACK, 255, true); };
    auto right = [&](double x) { DrawRotLine(out, x, cy, x + len, cy, BLACK, 255, true); };
    if (!g.m_spread) {
        CornerMark(out, cx - hw, cy - hh, -1, -1, d, len);
        CornerMark(out, cx + hw, cy - hh, 1, -1, d, len);
        CornerMark(out, cx - hw, cy + hh, -1, 1, d, len);
        CornerMark(out, cx + hw, cy + hh, 1, 1, d, len);
        top(cx);
        bottom(cx);
        left(cx - hw);
        right(cx + hw);
        return;
    }
    const double p = Cm2Pixel(g.m_spineWidth, dpi);
    top(cx);
    bottom(cx);
    if (p > 0.0) {
        // With a spine, its two edges are marked beside the middle. Without one the pages meet at
        // cx, which already has its mark.
        for (double x : {cx + p * z / 2.0, cx - p * z / 2.0}) {
            top(x);
            bottom(x);
        }
    }
    const double xl = p > 0.0 ? cx - p * z / 2.0 - ow * z / 2.0 : cx - ow * z / 2.0;
    const double xr = xl + (p + ow) * z;
    // Only the four outer corners of the spread get corner marks; the inner sides of the pages
    // face the spine or each other.
    CornerMark(out, xl - hw, cy - hh, -1, -1, d, len);
    CornerMark(out, xl - hw, cy + hh, -1, 1, d, len);
    CornerMark(out, xr + hw, cy - hh, 1, -1, d, len);
    CornerMark(out, xr + hw, cy + hh, 1, 1, d, len);
    for (double x : {xl, xr}) {
        top(x);
        bottom(x);
    }
    // The side marks likewise sit on the outer bleed edges alone.
    left(xl - hw);
    right(xr + hw);
}

} // namespace zelk
