// Brush guides on the staging image, the symmetry axes and the pen layer's paths
// and handles on the client overlay.
#include "_vazav/view/view_overlay.h"

#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/symmetry.h"
#include "zelk/core/vazav.h"
#include "_vazav/layer/layer_pen.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/angle.h"
#include "zelk/core/clip.h"
#include "zelk/core/geometry.h"
#include "zelk/core/libzelk.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelk {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
// Client pixels of path between two pen handles.
constexpr double PEN_HANDLE_GAP = 15.0;

int32_t ClampInt32(double v)
{
    const double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    return int32_t(std::clamp(v, lo, hi));
}

} // namespace

void CVazavViewAux::GuideLine(COverlayList& out, double x0, double y0, double x1, double y1, int opacity,
                              const NRECT* r)
{
    if (r && !ClipLine2(x0, y0, x1, y1, r)) return;
    out.Line(x0, y0, x1, y1, RED, opacity);
    if (std::fabs(x1 - x0) > std::fabs(y1 - y0))
        out.Line(x0, y0 + 1, x1, y1 + 1, WHITE, opacity);
    else
        out.Line(x0 + 1, y0, x1 + 1, y1, WHITE, opacity);
}

void CVazavViewAux::DrawBrushSnapGPU(COverlayList& out, const NOverlayStage& st, const NRECT& r,
                                     CVazavAlign& align, const NGuideEdit& edit) const
{
    const double w = m_view->CanvasWidth(), h = m_view->CanvasHeight();
    const double z = m_view->Info()->Zoom();
    auto stage = [&](double x, double y) { return CVector2<double>(x * st.scale + st.ox, y * st.scale + st.oy); };
    const NRECT* rp = &r;
    // The script brush's base point, whatever the guide: a cross whose arms show 30
    // interface pixels long after the residual zoom, on a white-rimmed red square.
    const CBrushInfo* brush = m_view->CurrentBrush();
    if (brush && brush->m_prop.ScriptBaseSet(brush->Type())) {
        const CVector2<double> p = stage(brush->m_prop.m_scriptBaseX, brush->m_prop.m_scriptBaseY);
        const double mz = m_view->MZ() > 0.0 ? m_view->MZ() : 1.0;
        const double a = int(CVazav::MagDouble(30) / mz);
        GuideLine(out, p.x - a, p.y, p.x + a, p.y, 128, rp);
        GuideLine(out, p.x, p.y - a, p.x, p.y + a, 128, rp);
        const int px = ClampInt32(p.x), py = ClampInt32(p.y);
        out.FillRect(px - CVazav::MagInt(3), py - CVazav::MagInt(3), CVazav::MagInt(7), CVazav::MagInt(7), WHITE, 128);
        out.FillRect(px - CVazav::MagInt(2), py - CVazav::MagInt(2), CVazav::MagInt(5), CVazav::MagInt(5), RED, 128);
    }
    switch (align.Brush()) {
    case CVazavAlign::BrushPara_: {
        double vx, vy;
        m_view->GetViewCenter(&vx, &vy);
        const CVector2<double> c = stage(vx, vy);
        const double len = int((w + h) * 2 * z);
        const double dx = std::cos(align.m_angle) * len, dy = std::sin(align.m_angle) * len;
        const int op = edit.active ? 196 : 64;
        const bool steep = std::fabs(dx) <= std::fabs(dy);
        const int n = (steep ? m_view->ClientWidth() : m_view->ClientHeight()) / 50;
        for (int k = -n; k < n; ++k) {
            const double sx = steep ? 50.0 * k : 0.0, sy = steep ? 0.0 : 50.0 * k;
            GuideLine(out, c.x + dx + sx, c.y + dy + sy, c.x - dx + sx, c.y - dy + sy, op, rp);
        }
        if (edit.active) {
            const CVector2<double> a = stage(int(edit.anchor.x), int(edit.anchor.y));
            out.FillRect(int(a.x) - 3, int(a.y) - 3, 6, 6, RED, op);
        }
        break;
    }
    case CVazavAlign::BrushXY_: {
        const int eh = int(h * st.scale), ew = int(w * st.scale);
        for (int k = 0; k < (eh + 110) / 111; ++k) {
            const int y = st.oy + 111 * k;
            if (y < r.y || y >= r.y + r.height) continue;
            out.Line(r.x, y, r.x + r.width - 1, y, RED, 64);
            if (y + 1 < r.y + r.height) out.Line(r.x, y + 1, r.x + r.width - 1, y + 1, WHITE, 64);
        }
        for (int k = 0; k < (ew + 110) / 111; ++k) {
            const int x = st.ox + 111 * k;
            if (x < r.x || x >= r.x + r.width) continue;
            out.Line(x, r.y, x, r.y + r.height - 1, RED, 64);
            if (x + 1 < r.x + r.width) out.Line(x + 1, r.y, x + 1, r.y + r.height - 1, WHITE, 64);
        }
        break;
    }
    case CVazavAlign::BrushFour_:
        FourPointGuide(out, r, align, edit, st);
        break;
    case CVazavAlign::BrushRadial_: {
        const CVector2<double> o = stage(align.m_originX, align.m_originY);
        const double d = int((w + h) * 2 * z);
        const int op = edit.active ? 196 : 96;
        for (int k = 0; k < 32; ++k) {
            const double a = 2 * PI * k / 32, c = std::cos(a), s = std::sin(a);
            GuideLine(out, o.x + 25 * c, o.y + 25 * s, o.x + d * c, o.y + d * s, op, rp);
        }
        GuideLine(out, o.x - 5, o.y, o.x + 5, o.y, op, rp);
        GuideLine(out, o.x, o.y - 5, o.x, o.y + 5, op, rp);
        break;
    }
    case CVazavAlign::BrushCircle_: {
        const CVector2<double> o = stage(align.m_originX, align.m_originY);
        const double q = w + h < 1000 ? CVazav::MagInt(30) : 100.0;
        const int circles = int((w + h) * 2 / q);
        const int op = edit.active ? 196 : 128;
        for (int i = 0; i < circles; ++i) {
            const double t = z * q * i;
            double e = CVazav::MagDouble(7);
            const double circ = 2 * PI * t;
            int n = 48;
            if ((2 * e + 2) * 48 > circ) {
                n = std::max(4, int(circ / 10));
                e = 4;
            }
            for (int j = 0; j < n; ++j) {
                if (i == 0 && j != 0 && j != n / 4) continue;
                const double a = 2 * PI * j / n, c = std::cos(a), s = std::sin(a);
                GuideLine(out, o.x + t * c - e * s, o.y + t * s + e * c, o.x + t * c + e * s, o.y + t * s - e * c,
                          op, rp);
            }
        }
        break;
    }
    case CVazavAlign::BrushGrid_: {
        const CVazavGrid& g = Grid();
        if (g.UnitPixel()) DrawGridGPU_Pixel(out, st, r, false);
        if (g.UnitCm()) DrawGridGPU_Cm(out, st, r, false);
        if (g.UnitMm()) DrawGridGPU_Mm(out, st, r, false);
        if (g.UnitDiv()) DrawGridGPU_Div(out, st, r, false);
        break;
    }
    default:
        // No guide, the curve (drawn on the client overlay) and the 3D guide.
        break;
    }
}

void CVazavViewAux::FourPointGuide(COverlayList& out, const NRECT& r, CVazavAlign& align, const NGuideEdit& edit,
                                   const NOverlayStage& st) const
{
    auto stage = [&](const CVector2<double>& p) {
        return CVector2<double>(p.x * st.scale + st.ox, p.y * st.scale + st.oy);
    };
    const CVector2<double> a0 = stage(align.m_four[0]), a1 = stage(align.m_four[1]);
    const CVector2<double> b0 = stage(align.m_four[2]), b1 = stage(align.m_four[3]);
    const int placed = std::clamp(edit.fourPlaced, 0, 4);
    if (placed < 4) {
        const CVector2<double> q = stage(edit.cursor);
        if (edit.active && (placed == 0 || placed == 2)) {
            GuideLine(out, q.x - 30, q.y, q.x + 30, q.y, 196, &r);
            GuideLine(out, q.x, q.y - 30, q.x, q.y + 30, 196, &r);
        }
        if (placed == 1) GuideLine(out, a0.x, a0.y, q.x, q.y, 196, &r);
        if (placed == 3) GuideLine(out, b0.x, b0.y, q.x, q.y, 196, &r);
        if (placed >= 2) GuideLine(out, a0.x, a0.y, a1.x, a1.y, 196, &r);
        return;
    }
    // The crossing stays in floating point: nearly parallel lines meet very far
    // away, beyond any integer range, and still give a sound fan of lines. It is found
    // on the canvas, where strokes are held to it, and staged for the fan.
    const CLine la(&align.m_four[0], &align.m_four[1]), lb(&align.m_four[2], &align.m_four[3]);
    CVector2<double> crossing;
    if (!la.GetCrossPointNew(&lb, &crossing) || !std::isfinite(crossing.x) || !std::isfinite(crossing.y)) {
        align.InitVanish();
        return;
    }
    align.m_vanish[0] = ClampInt32(crossing.x);
    align.m_vanish[1] = ClampInt32(crossing.y);
    const CVector2<double> v = stage(crossing);
    const CVector2<double> da((a0.x - v.x + a1.x - v.x) / 2, (a0.y - v.y + a1.y - v.y) / 2);
    const CVector2<double> db((b0.x - v.x + b1.x - v.x) / 2, (b0.y - v.y + b1.y - v.y) / 2);
    const CVector2<double> m((da.x + db.x) / 2, (da.y + db.y) / 2);
    const double span = Atan3(da.y, da.x) - Atan3(m.y, m.x);
    for (int i = -4; i <= 4; ++i) {
        const double t = i * span / 2, c = std::cos(t), s = std::sin(t);
        const double ex = v.x + 10 * (m.x * c - m.y * s), ey = v.y + 10 * (m.x * s + m.y * c);
        GuideLine(out, v.x, v.y, ex, ey, i == -2 || i == 2 ? 128 : 64, &r);
    }
}

// ---- symmetry ----

void CVazavViewAux::DrawSymmetryLine(COverlayList& out, double x0, double y0, double x1, double y1) const
{
    double ax, ay, bx, by;
    ToClient(x0, y0, ax, ay);
    ToClient(x1, y1, bx, by);
    ax -= 1, ay -= 1, bx -= 1, by -= 1;
    out.Line(ax, ay, bx, by, SymmetryColor, 160);
    if (std::fabs(bx - ax) > std::fabs(by - ay))
        out.Line(ax, ay + 1, bx, by + 1, WHITE, 160);
    else
        out.Line(ax + 1, ay, bx + 1, by, WHITE, 160);
}

void CVazavViewAux::DrawSymmetry(COverlayList& out, const CVazavBrushSymmetry& symm) const
{
    const double w = m_view->CanvasWidth(), h = m_view->CanvasHeight();
    if (symm.TypeLine()) {
        if (symm.LineType() == CVazavBrushSymmetry::LINE_VERTICAL_AXIS)
            DrawSymmetryLine(out, w / 2, 0, w / 2, h);
        else
            DrawSymmetryLine(out, 0, h / 2, w, h / 2);
    } else if (symm.TypeRotate()) {
        const int n = std::clamp(symm.RotateNum(), 0, 360);
        for (int k = 0; k < n; ++k) {
            const double t = 2 * PI * k / n;
            DrawSymmetryLine(out, w / 2, h / 2, w / 2 + (w + h) * std::sin(t), h / 2 - (w + h) * std::cos(t));
        }
    } else if (symm.TypeTile()) {
        const int nx = symm.TileNumX(), ny = symm.TileNumY();
        if (nx <= 0 || ny <= 0) return;
        const double tw = w / nx, th = h / ny;
        for (int i = 0; i < nx; ++i) DrawSymmetryLine(out, i * tw, 0, i * tw, h);
        for (int j = 0; j < ny; ++j) {
            if (!symm.HalfDrop()) {
                DrawSymmetryLine(out, 0, j * th, w, j * th);
                continue;
            }
            for (int i = 0; i < nx; ++i) {
                const double y = j * th + (i % 2 ? th / 2 : 0.0);
                DrawSymmetryLine(out, i * tw, y, (i + 1) * tw, y);
            }
        }
    }
}

// ---- pen layers ----

void CVazavViewAux::PenPath(COverlayList& out, const CVazavBrushSymmetry& symm, const CVazavLayerPen& pen,
                            int index, bool hover) const
{
    if (symm.StrokeNum() == 0 || index < 0 || index >= pen.Num()) return;
    const CPenObject& o = pen.Objects()[size_t(index)];
    const std::vector<CStrokePoint>& pts = o.m_stroke.Data();
    if (pts.size() < 2) return;
    const int w = m_view->CanvasWidth(), h = m_view->CanvasHeight();
    const CVector2<double> origin(pts[0].x, pts[0].y);
    const uint32_t col = hover ? RED : o.m_info.m_color.argb;
    double px = 0, py = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        double x = pts[i].x, y = pts[i].y, cx, cy;
        symm.Apply(x, y, 0, w, h, origin);
        ToClient(x, y, cx, cy);
        if (i > 0) out.RampLine(px, py, 255, cx, cy, 255, col);
        px = cx, py = cy;
    }
}

void CVazavViewAux::DrawPenLine(COverlayList& out, const CVazavBrushSymmetry& symm, const CVazavLayerPen& pen) const
{
    for (int i = 0; i < pen.Num(); ++i) PenPath(out, symm, pen, i, false);
}

void CVazavViewAux::DrawPenLineHover(COverlayList& out, const CVazavBrushSymmetry& symm, const CVazavLayerPen& pen,
                                     int index) const
{
    PenPath(out, symm, pen, index, true);
}

void CVazavViewAux::DrawPenAnchor(COverlayList& out, const CVazavBrushSymmetry& symm, const CVazavLayerPen& pen,
                                  int index) const
{
    if (symm.StrokeNum() == 0 || index < 0 || index >= pen.Num()) return;
    const std::vector<CStrokePoint>& pts = pen.Objects()[size_t(index)].m_stroke.Data();
    if (pts.empty()) return;
    const int w = m_view->CanvasWidth(), h = m_view->CanvasHeight();
    const CVector2<double> origin(pts[0].x, pts[0].y);
    double lx = 0, ly = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        double x = pts[i].x, y = pts[i].y, cx, cy;
        symm.Apply(x, y, 0, w, h, origin);
        ToClient(x, y, cx, cy);
        const bool last = i + 1 == pts.size();
        if (i == 0 || last || std::hypot(cx - lx, cy - ly) >= PEN_HANDLE_GAP) {
            // The handle is placed by its image point.
            DrawAnchorRect(out, x, y, false);
            lx = cx, ly = cy;
        }
    }
}

void CVazavViewAux::DrawPenAnchor(COverlayList& out, const CVazavBrushSymmetry& symm, const CVazavLayerPen& pen) const
{
    for (int i = 0; i < pen.Num(); ++i)
        if (pen.Objects()[size_t(i)].m_selected) DrawPenAnchor(out, symm, pen, i);
}

void CVazavViewAux::DrawPenRegion(COverlayList& out, const CVazavLayerPen& pen) const
{
    const NRECT r = pen.SelectedRect();
    if (r.width <= 0 || r.height <= 0) return;
    double x0, y0, x1, y1;
    ToClient(r.x, r.y, x0, y0);
    ToClient(r.x + r.width, r.y + r.height, x1, y1);
    const int dw = std::max(1, int(x1 - x0) - 1), dh = std::max(1, int(y1 - y0) - 1);
    const uint32_t black = 0xFF000000u;
    out.Line(x0, y0, x0 + dw, y0, black, 255);
    out.Line(x0, y0 + dh, x0 + dw, y0 + dh, black, 255);
    out.Line(x0, y0 + 1, x0, y0 + dh - 1, black, 255);
    out.Line(x0 + dw, y0 + 1, x0 + dw, y0 + dh - 1, black, 255);
    const double xs[3] = {double(r.x), r.x + r.width / 2.0, double(r.x + r.width)};
    const double ys[3] = {double(r.y), r.y + r.height / 2.0, double(r.y + r.height)};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (i != 1 || j != 1) DrawAnchorCircle(out, xs[i], ys[j], black, 0xFFF0F0F0u, 1.0);
}

void CVazavViewAux::FillPenDirty(COverlayList& out, const std::vector<NRECT>& rects, uint32_t colour) const
{
    for (const NRECT& r : rects) {
        double x0, y0, x1, y1;
        ToClient(r.x, r.y, x0, y0);
        ToClient(r.x + r.width, r.y + r.height, x1, y1);
        out.FillRect(std::floor(x0) + 1, std::floor(y0) + 1, std::ceil(x1 - x0) - 2, std::ceil(y1 - y0) - 2, colour,
                     64);
    }
}

} // namespace zelk
