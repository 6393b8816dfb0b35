// Material frames with their operation bar, the debug point displays, the curve
// guide with its editing frame and the pen layer's waiting tiles.
#include "_vazav/view/view_overlay.h"

#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/stroke.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/tool.h"
#include "zelk/core/vazav.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_overlay.h"
#include "_vazav/layer/layer_pen.h"
#include "_vazav/view/vazav_view.h"
#include "zelk/core/catmull_rom.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t DARK = 0xFF202020u;
constexpr uint32_t LIGHT = 0xFFF0F0F0u;
constexpr int GUIDE_OP = 196;

} // namespace

void COverlayList::Blit(double x, double y, const CImage32* image, int opacity)
{
    if (!image || image->Width() <= 0 || image->Height() <= 0) return;
    NOverlayCmd c;
    c.kind = NOverlayCmd::Blit;
    c.x0 = x, c.y0 = y;
    c.image = image;
    c.opacity = c.opacity1 = uint8_t(std::clamp(opacity, 0, 255));
    m_cmds.push_back(c);
}

// ---- materials ----

void CVazavViewAux::SetMaterialOpIcon(int index, const CImage32& icon)
{
    if (index < 0 || index >= MATERIAL_OPS) return;
    m_materialOpIcons[index].Copy(&icon);
}

void CVazavViewAux::DrawAnchorMaterial(COverlayList& out, const CVazavLayer* layer)
{
    const CVazavEngine* core = m_view ? m_view->Core() : nullptr;
    const bool path = core && core->Tool() && core->Tool()->IsPath();
    DrawAnchorMaterial(out, layer, path, core && core->CanMaterialUpper(), core && core->CanMaterialLower());
}

void CVazavViewAux::DrawAnchorMaterial(COverlayList& out, const CVazavLayer* layer, bool pathTool, bool canUpper,
                                       bool canLower)
{
    // A bar left from an earlier pass must not take presses for a material that is
    // no longer selected.
    m_materialBarRect = NRECT();
    if (!layer || !pathTool || !layer->Overlay().Exists()) return;
    const CVazavLayerOverlay::TMaterialList& list = layer->Overlay().Materials();
    const int current = list.current();
    for (int i = 0; i < list.count(); ++i) {
        const CVazavLayerOverlayData* m = list[i];
        if (!m) continue;
        const bool sel = i == current;
        const int op = sel ? 128 : 64;
        if (m->Kind() != CVazavLayerOverlayData::KindFramePoly) {
            CVector2<double> c[4];
            m->GetCoordinate(c[0], c[1], c[2], c[3]);
            for (int k = 0; k < 4; ++k) {
                const CVector2<double>& a = c[k];
                const CVector2<double>& b = c[(k + 1) % 4];
                DrawAnchorLineA(out, std::floor(a.x), std::floor(a.y), std::floor(b.x), std::floor(b.y), op);
            }
            if (sel)
                for (const CVector2<double>& p : m->GetCoordinate8()) DrawAnchorRect(out, p.x, p.y, false);
        } else {
            const auto& pts = m->Prop().m_points;
            const size_t n = pts.size();
            for (size_t k = 0; n > 1 && k < n; ++k) {
                const auto& a = pts[k];
                const auto& b = pts[(k + 1) % n];
                DrawAnchorLineA(out, std::floor(a.x), std::floor(a.y), std::floor(b.x), std::floor(b.y), op);
            }
            if (sel)
                for (size_t k = 0; k < n; ++k) {
                    const auto& a = pts[k];
                    const auto& b = pts[(k + 1) % n];
                    DrawAnchorRect(out, a.x, a.y, false);
                    if (n > 1) DrawAnchorRect(out, (a.x + b.x) * 0.5, (a.y + b.y) * 0.5, false);
                }
        }
    }
    const CVazavLayerOverlayData* m = list[current];
    if (!m) return;
    const CVector2<double> centre = m->GetCenterCoordinate();
    const CVector2<double> bottom = m->GetBottomCoordinate();
    double cx, cy, bx, by;
    ToClient(centre.x, centre.y, cx, cy);
    ToClient(bottom.x, bottom.y, bx, by);
    const double lim = 1e7;
    if (!(std::fabs(cx) < lim && std::fabs(by) < lim)) return;
    const int x = int(cx) - 60, y = int(by) + 5;
    m_materialBarRect = NRECT(x, y, 150, 30);
    out.FillRect(x, y, 150, 30, WHITE, 255);
    const bool image = m->IsImage();
    const bool available[MATERIAL_OPS] = {image, canUpper, canLower, true, !image};
    for (int k = 0; k < MATERIAL_OPS; ++k) out.Blit(x + 30 * k, y, &m_materialOpIcons[k], available[k] ? 255 : 64);
}

// ---- debug points ----

void CVazavViewAux::DrawFragment(COverlayList& out, const CVazavBrush& brush) const
{
    for (const CVazavBrushFragment& f : brush.FragList(0)) DrawAnchorCircle(out, f.m_x, f.m_y, DARK, LIGHT, 1.2);
}

void CVazavViewAux::DrawStroke(COverlayList& out, const CStroke& stroke) const
{
    for (const CStrokePoint& p : stroke.Data()) DrawAnchorCircle(out, p.x, p.y, DARK, RED, 1.5);
}

// ---- the curve guide ----

void CVazavViewAux::DrawBrushSnapCurve(COverlayList& out, const NRECT& r, CVazavAlign& align, const NGuideEdit& edit,
                                       bool interactive, bool ctrlDown) const
{
    if (interactive || !align.BrushCurve()) return;
    const int arm = CVazav::MagInt(30);
    auto cross = [&](double x, double y) {
        GuideLine(out, x - arm, y, x + arm, y, GUIDE_OP, nullptr);
        GuideLine(out, x, y - arm, x, y + arm, GUIDE_OP, nullptr);
    };
    double qx, qy;
    ToClient(edit.cursor.x, edit.cursor.y, qx, qy);
    if (edit.active && align.m_curve.size() <= 1) cross(qx, qy);

    CVazavAlign::CPoints pts;
    pts.reserve(align.m_curve.size() + 1);
    NRECT b;
    auto grow = [&](double x, double y) {
        const double lim = 1e7;
        b.Add(int(std::floor(std::clamp(x, -lim, lim))), int(std::floor(std::clamp(y, -lim, lim))));
    };
    for (const CVector2<double>& p : align.m_curve) {
        CVector2<double> c;
        ToClient(p.x, p.y, c.x, c.y);
        if (!pts.empty() && pts.back().x == c.x && pts.back().y == c.y) continue;
        pts.push_back(c);
        grow(c.x, c.y);
    }
    // A curve is only drawn from two placed points on; the pointer then shows
    // where the next one would go.
    const bool curve = pts.size() >= 2;
    if (edit.active && !ctrlDown) pts.emplace_back(qx, qy);

    if (!align.m_curveClosed) {
        const int w = 2 * CVazav::MagInt(3), rd = 2 * CVazav::MagInt(2);
        for (const CVector2<double>& p : pts) {
            out.FillRect(int(p.x) - w / 2, int(p.y) - w / 2, w, w, WHITE, GUIDE_OP);
            out.FillRect(int(p.x) - rd / 2, int(p.y) - rd / 2, rd, rd, RED, GUIDE_OP);
        }
    }

    align.m_curveStroke.clear();
    if (curve) {
        CVazavAlign::CPoints line;
        CCatmullRom::CreateStroke(pts, line);
        const int op = edit.active ? GUIDE_OP : 96;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            grow(line[i].x, line[i].y);
            GuideLine(out, line[i].x, line[i].y, line[i + 1].x, line[i + 1].y, op, &r);
        }
        align.m_curveStroke = line;
        if (!edit.active && !b.IsNull()) CurveFrame(out, b, align);
    }

    if ((align.m_dragBar && align.m_fixedCenterOn) || align.m_dragRotate) {
        CVector2<double> c = align.m_fixedCenter;
        if (!align.m_fixedCenterOn) {
            const CVazavAlign::CPoints& saved = align.m_curveStart.empty() ? align.m_curve : align.m_curveStart;
            c = CVector2<double>();
            for (const CVector2<double>& p : saved) c.x += p.x, c.y += p.y;
            if (!saved.empty()) c.x /= double(saved.size()), c.y /= double(saved.size());
        }
        double x, y;
        ToClient(c.x, c.y, x, y);
        cross(x, y);
    }
}

void CVazavViewAux::CurveFrame(COverlayList& out, NRECT b, CVazavAlign& align) const
{
    const int grow = CVazav::MagInt(15), minW = CVazav::MagInt(150);
    b.x -= grow, b.y -= grow, b.width += 2 * grow, b.height += 2 * grow;
    if (b.width < minW) {
        const int d = minW - b.width;
        b.x -= d / 2;
        b.width = minW;
    }
    const int right = b.x + std::max(1, b.width - 1), bottom = b.y + std::max(1, b.height - 1);
    auto box = [&](int x0, int y0, int x1, int y1, uint32_t colour) {
        out.Line(x0, y0, x1, y0, colour, GUIDE_OP);
        out.Line(x0, y1, x1, y1, colour, GUIDE_OP);
        out.Line(x0, y0 + 1, x0, y1 - 1, colour, GUIDE_OP);
        out.Line(x1, y0 + 1, x1, y1 - 1, colour, GUIDE_OP);
    };
    box(b.x, b.y, right, bottom, RED);
    box(b.x + 1, b.y + 1, right - 1, bottom - 1, WHITE);

    const int bar = CVazav::MagInt(24);
    align.m_curveBarRect = NRECT(b.x, b.y - bar, b.width, bar);
    out.FillRect(b.x, b.y - bar, b.width, bar, RED, GUIDE_OP);
    const int m = CVazav::MagInt(2), l = CVazav::MagInt(20);
    const NRECT& br = align.m_curveBarRect;
    const int x0 = br.x + m, y0 = br.y + m;
    align.m_curveButtonRect[CVazavAlign::CurveButtonRotate] = NRECT(x0, y0, l, l);
    align.m_curveButtonRect[CVazavAlign::CurveButtonUpdown] = NRECT(x0 + l + m, y0, l, l);
    align.m_curveButtonRect[CVazavAlign::CurveButtonMirror] = NRECT(x0 + 2 * (l + m), y0, l, l);
    align.m_curveButtonRect[CVazavAlign::CurveButtonClose] = NRECT(br.x + br.width - l - m, y0, l, l);
    const CImage32* icons[CVazavAlign::CURVE_BUTTONS] = {
        &CVazavAlignImage::g_curveRotateImage, &CVazavAlignImage::g_curveCloseImage,
        &CVazavAlignImage::g_curveUpdownImage, &CVazavAlignImage::g_curveMirrorImage};
    for (int k = 0; k < CVazavAlign::CURVE_BUTTONS; ++k)
        out.Blit(align.m_curveButtonRect[k].x, align.m_curveButtonRect[k].y, icons[k], 255);

    const int v = CVazav::MagInt(16);
    NRECT* s = align.m_curveStretchRect;
    s[CVazavAlign::CurveStretchRight] = NRECT(b.x + b.width, b.y + b.height / 2 - v / 2, v, v);
    s[CVazavAlign::CurveStretchBottom] = NRECT(b.x + b.width / 2 - v / 2, b.y + b.height, v, v);
    s[CVazavAlign::CurveStretchCorner] = NRECT(b.x + b.width, b.y + b.height, v, v);
    for (int k = 0; k < CVazavAlign::CURVE_STRETCHES; ++k) {
        const double cx = s[k].x + v / 2.0, cy = s[k].y + v / 2.0;
        out.FillCircle(cx, cy, v, RED, 255);
        out.FillCircle(cx, cy, v - 2 * CVazav::MagInt(2), WHITE, 255);
    }
}

// ---- pen layers ----

void CVazavViewAux::DrawPenTileRemain(COverlayList& out, const CVazavLayerPen& pen) const
{
    std::vector<NRECT> rects;
    pen.RemainingMap().GetRects(rects);
    FillPenDirty(out, rects, 0xFF00FF00u);
}

} // namespace zelk
