// Material frames and their bar, the rulers, the curve guide's frame and the pen
// layer's waiting tiles: where their commands land on a 100 x 80 canvas centred in
// a 300 x 200 window.
#include "tests/_vazav/view/view_overlay_test_util.h"

#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/stroke.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_overlay.h"
#include "_vazav/layer/layer_pen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace view_overlay_aids_test {

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t RED = 0xFFFF0000u;

// At zoom 1 unturned, image (x, y) shows at client (x + 100, y + 60).
struct NAidsDoc : NViewDoc {
    NAidsDoc() : NViewDoc(100, 80, 300, 200) { Set(1.0, 0.0, false); }
    CVazavViewAux& aux() { return *view.Aux(); }
};

int CountKind(const COverlayList& list, NOverlayCmd::TKind kind, uint32_t colour, int opacity)
{
    return int(std::count_if(list.Cmds().begin(), list.Cmds().end(), [&](const NOverlayCmd& c) {
        return c.kind == kind && c.colour == colour && c.opacity == opacity;
    }));
}

std::vector<const NOverlayCmd*> Blits(const COverlayList& list)
{
    std::vector<const NOverlayCmd*> out;
    for (const NOverlayCmd& c : list.Cmds())
        if (c.kind == NOverlayCmd::Blit) out.push_back(&c);
    return out;
}

} // namespace

TEST(OverlayMaterials, FramesHandlesAndTheBarFollowTheCurrentMaterial)
{
    NAidsDoc d;
    CImage32 icon;
    ASSERT_TRUE(icon.Resize(30, 30));
    for (int k = 0; k < CVazavViewAux::MATERIAL_OPS; ++k) d.aux().SetMaterialOpIcon(k, icon);

    CVazavLayer layer;
    CVazavLayerOverlayProp a, b;
    a.SetFrameRect(10, 10, 40, 30, 1);
    b.SetFrameRect(50, 20, 90, 60, 1);
    ASSERT_NE(layer.Overlay().AddFrame(a, true, false), nullptr);
    ASSERT_NE(layer.Overlay().AddFrame(b, true, false), nullptr);
    ASSERT_TRUE(layer.Overlay().Materials().set_current(0));

    COverlayList none;
    d.aux().DrawAnchorMaterial(none, &layer, false, true, true);
    EXPECT_TRUE(none.Empty()) << "only path tools show materials";
    EXPECT_TRUE(d.aux().MaterialBarRect().IsNull());

    COverlayList list;
    d.aux().DrawAnchorMaterial(list, &layer, true, true, false);
    // Each frame is a closed quadrilateral of two-tone lines; the current one strong.
    EXPECT_EQ(CountKind(list, NOverlayCmd::Line, BLACK, 128), 4);
    EXPECT_EQ(CountKind(list, NOverlayCmd::Line, BLACK, 64), 4);
    EXPECT_EQ(CountSeg(list, BLACK, {110, 70, 140, 70}), 1);
    // Eight handles (outer squares of 8 pixels) on the current frame only.
    int handles = 0;
    for (const NOverlayCmd& c : list.Cmds()) handles += c.kind == NOverlayCmd::FillRect && c.colour == BLACK && c.x1 == 8;
    EXPECT_EQ(handles, 8);

    // The bar hangs below the frame's lowest corner (40, 30), centred on (25, 20).
    const NRECT bar = d.aux().MaterialBarRect();
    EXPECT_EQ(bar.x, 125 - 60);
    EXPECT_EQ(bar.y, 90 + 5);
    EXPECT_EQ(bar.width, 150);
    EXPECT_EQ(bar.height, 30);
    const auto blits = Blits(list);
    ASSERT_EQ(blits.size(), 5u);
    // rotate needs an image, up and down what the document allows, delete always,
    // properties anything but an image.
    const int want[5] = {64, 255, 64, 255, 255};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(blits[k]->x0, bar.x + 30 * k);
        EXPECT_EQ(blits[k]->y0, bar.y);
        EXPECT_EQ(blits[k]->opacity, want[k]) << k;
    }
}

TEST(OverlayMaterials, NoCurrentMaterialLeavesNoBarToPress)
{
    NAidsDoc d;
    CVazavLayer layer;
    CVazavLayerOverlayProp a;
    a.SetFrameRect(10, 10, 40, 30, 1);
    ASSERT_NE(layer.Overlay().AddFrame(a, true, false), nullptr);
    COverlayList first;
    d.aux().DrawAnchorMaterial(first, &layer, true, false, false);
    ASSERT_FALSE(d.aux().MaterialBarRect().IsNull());
    layer.Overlay().Materials().erase(0);
    COverlayList second;
    d.aux().DrawAnchorMaterial(second, &layer, true, false, false);
    EXPECT_TRUE(second.Empty());
    EXPECT_TRUE(d.aux().MaterialBarRect().IsNull()) << "a stale bar would act on a material that is gone";
}

namespace {

// Tick lines of a ruler by position: their length.
std::map<int, int> TicksH(const COverlayList& list, int t, uint32_t mark)
{
    std::map<int, int> out;
    for (const NOverlayCmd& c : list.Cmds())
        if (c.kind == NOverlayCmd::Line && c.colour == mark && c.x0 == c.x1 && c.y0 == t - 1 && c.opacity == 255)
            out[int(c.x0)] = std::max(out[int(c.x0)], int(t - c.y1));
    return out;
}

std::map<int, int> TicksV(const COverlayList& list, int t)
{
    std::map<int, int> out;
    for (const NOverlayCmd& c : list.Cmds())
        if (c.kind == NOverlayCmd::Line && c.colour == BLACK && c.y0 == c.y1 && c.x0 == t - 1 && c.opacity == 255)
            out[int(c.y0)] = std::max(out[int(c.y0)], int(t - c.x1));
    return out;
}

} // namespace

TEST(OverlayRulers, MillimetreTicksFromTheCanvasOrigin)
{
    NAidsDoc d;
    // 254 dpi: a centimetre is 100 pixels, a millimetre 10 at zoom 1.
    d.doc.SetDpi(254);
    const int t = 20;
    ASSERT_EQ(d.aux().RulerH().Width(), 300);
    ASSERT_EQ(d.aux().RulerH().Height(), t);
    ASSERT_EQ(d.aux().RulerV().Height(), 200);

    COverlayList h, v;
    d.aux().RulerCommands(h, v);
    const std::map<int, int> th = TicksH(h, t, BLACK);
    // The 10 mm canvas, both ways from x = 100 until the ruler ends.
    std::map<int, int> want;
    for (int k = -10; k <= 10; ++k) want[100 + 10 * k] = k % 10 == 0 ? 15 : k % 5 == 0 ? 10 : 5;
    want[101] = 15; // the origin is a multiple of 10 x the emphasis step: doubled
    EXPECT_EQ(th, want);
    // Baselines facing the canvas and the pointer marker at the ruler's start.
    EXPECT_EQ(CountSeg(h, BLACK, {0, 19, 299, 19}), 1);
    EXPECT_EQ(CountSeg(h, BLACK, {0, 18, 299, 18}), 1);
    EXPECT_EQ(CountSeg(h, RED, {0, 0, 0, 20}), 1);

    // Vertical: from y = 60, 8 mm down; upwards it stops at the ruler's top.
    const std::map<int, int> tv = TicksV(v, t);
    std::map<int, int> wantV;
    for (int k = -6; k <= 8; ++k) wantV[60 + 10 * k] = k % 10 == 0 ? 15 : k % 5 == 0 ? 10 : 5;
    wantV[61] = 15;
    EXPECT_EQ(tv, wantV);
    // The corner box.
    int box = 0;
    for (const NOverlayCmd& c : v.Cmds())
        box += c.kind == NOverlayCmd::FillRect && c.colour == WHITE && c.x0 == 0 && c.y0 == 0 && c.x1 == 19 && c.y1 == 19;
    EXPECT_EQ(box, 1);
    EXPECT_EQ(CountSeg(v, BLACK, {0, 17, 17, 17}), 1);
}

TEST(OverlayRulers, AMirroredViewRunsRightToLeftInWhite)
{
    NAidsDoc d;
    d.doc.SetDpi(254);
    d.Set(1.0, 0.0, true);
    COverlayList h, v;
    d.aux().RulerCommands(h, v);
    EXPECT_TRUE(TicksH(h, 20, BLACK).empty());
    const std::map<int, int> th = TicksH(h, 20, WHITE);
    // Canvas x 0 is now at client 200; millimetre 1 lies to its left.
    EXPECT_EQ(th.at(200), 15);
    EXPECT_EQ(th.at(190), 5);
    EXPECT_EQ(th.at(150), 10);
    EXPECT_EQ(th.at(100), 15);
    d.aux().UpdateRuler();
    EXPECT_EQ(d.aux().RulerH().PixelGet(5, 5).argb, 0xFF000000u) << "a mirrored ruler is black";
    EXPECT_EQ(d.aux().RulerV().PixelGet(5, 100).argb, 0xFFFFFFFFu);
}

TEST(OverlayCurveGuide, OnePlacedPointShowsTheCursorButNoCurve)
{
    NAidsDoc d;
    CVazavAlign align;
    align.m_brush = CVazavAlign::BrushCurve_;
    align.m_curve = {{10, 10}};
    NGuideEdit edit;
    edit.active = true;
    edit.cursor = {50, 40};
    COverlayList list;
    d.aux().DrawBrushSnapCurve(list, NRECT(0, 0, 300, 200), align, edit, false, false);
    // The cross at the cursor (150, 100): two red guide lines with white twins.
    EXPECT_EQ(CountSeg(list, RED, {150 - 30, 100, 150 + 30, 100}), 1);
    EXPECT_EQ(CountSeg(list, RED, {150, 100 - 30, 150, 100 + 30}), 1);
    // Point squares for the placed point and the provisional one; no curve.
    EXPECT_EQ(CountKind(list, NOverlayCmd::FillRect, RED, 196), 2);
    EXPECT_TRUE(align.m_curveStroke.empty());
    EXPECT_TRUE(align.m_curveBarRect.IsNull());

    COverlayList none;
    d.aux().DrawBrushSnapCurve(none, NRECT(0, 0, 300, 200), align, edit, true, false);
    EXPECT_TRUE(none.Empty()) << "nothing while interactive";
}

TEST(OverlayCurveGuide, TheEditingFrameAndItsHandlesAreStoredInTheGuide)
{
    NAidsDoc d;
    CVazavAlign align;
    align.m_brush = CVazavAlign::BrushCurve_;
    // A straight curve along client y = 0.5 from x = 100.5 to 300.5 (mid-pixel, so
    // the curve's rounding stays inside the same pixels).
    align.m_curve = {{0.5, -59.5}, {100.5, -59.5}, {200.5, -59.5}};
    NGuideEdit edit;
    COverlayList list;
    d.aux().DrawBrushSnapCurve(list, NRECT(0, 0, 300, 200), align, edit, false, false);
    ASSERT_GE(align.m_curveStroke.size(), 3u);
    EXPECT_GT(CountKind(list, NOverlayCmd::Line, RED, 96), 0) << "an inactive curve is faint";

    // The points' bound (100, 0, 201, 1) grown by 15 on every side.
    const NRECT b(85, -15, 231, 31);
    const NRECT& bar = align.m_curveBarRect;
    EXPECT_EQ(bar.x, b.x);
    EXPECT_EQ(bar.y, b.y - 24);
    EXPECT_EQ(bar.width, b.width);
    EXPECT_EQ(bar.height, 24);
    const NRECT* btn = align.m_curveButtonRect;
    EXPECT_EQ(btn[CVazavAlign::CurveButtonRotate].x, bar.x + 2);
    EXPECT_EQ(btn[CVazavAlign::CurveButtonUpdown].x, bar.x + 2 + 22);
    EXPECT_EQ(btn[CVazavAlign::CurveButtonMirror].x, bar.x + 2 + 44);
    EXPECT_EQ(btn[CVazavAlign::CurveButtonClose].x, bar.x + bar.width - 22);
    for (int k = 0; k < CVazavAlign::CURVE_BUTTONS; ++k) {
        EXPECT_EQ(btn[k].y, bar.y + 2);
        EXPECT_EQ(btn[k].width, 20);
    }
    const NRECT* s = align.m_curveStretchRect;
    EXPECT_EQ(s[CVazavAlign::CurveStretchRight].x, b.x + b.width);
    EXPECT_EQ(s[CVazavAlign::CurveStretchRight].y, b.y + b.height / 2 - 8);
    EXPECT_EQ(s[CVazavAlign::CurveStretchBottom].x, b.x + b.width / 2 - 8);
    EXPECT_EQ(s[CVazavAlign::CurveStretchBottom].y, b.y + b.height);
    EXPECT_EQ(s[CVazavAlign::CurveStretchCorner].x, b.x + b.width);
    EXPECT_EQ(s[CVazavAlign::CurveStretchCorner].y, b.y + b.height);

    // A narrow curve's frame is widened to 150 about its middle.
    CVazavAlign narrow;
    narrow.m_brush = CVazavAlign::BrushCurve_;
    narrow.m_curve = {{0.5, -59.5}, {10.5, -59.5}, {20.5, -59.5}};
    COverlayList l2;
    d.aux().DrawBrushSnapCurve(l2, NRECT(0, 0, 300, 200), narrow, edit, false, false);
    EXPECT_EQ(narrow.m_curveBarRect.width, 150);
    EXPECT_EQ(narrow.m_curveBarRect.x, 85 - (150 - 51) / 2);
}

TEST(OverlayCurveGuide, AnEllipseShowsNoPointSquares)
{
    NAidsDoc d;
    CVazavAlign align;
    align.m_brush = CVazavAlign::BrushCurve_;
    align.SetEllipse(50, 40, 20, 10);
    NGuideEdit edit;
    COverlayList list;
    d.aux().DrawBrushSnapCurve(list, NRECT(0, 0, 300, 200), align, edit, false, false);
    EXPECT_FALSE(align.m_curveStroke.empty());
    // Only the bar and the four handle discs are filled; no point squares.
    EXPECT_EQ(CountKind(list, NOverlayCmd::FillRect, WHITE, 196), 0);
}

TEST(OverlayPen, WaitingTilesAreGreenBoxes)
{
    NAidsDoc d;
    CVazavLayerPen pen;
    pen.RemainingMap().Resize(100, 80, 32, true);
    pen.RemainingMap().Add(40, 40, 5, 5);
    COverlayList list;
    d.aux().DrawPenTileRemain(list, pen);
    ASSERT_EQ(list.Size(), 1u);
    const NOverlayCmd& c = list[0];
    // The tile (32, 32, 32, 32) at client (132, 92) inset by one pixel.
    EXPECT_EQ(c.kind, NOverlayCmd::FillRect);
    EXPECT_EQ(c.colour, 0xFF00FF00u);
    EXPECT_EQ(c.opacity, 64);
    EXPECT_EQ(c.x0, 133);
    EXPECT_EQ(c.y0, 93);
    EXPECT_EQ(c.x1, 30);
    EXPECT_EQ(c.y1, 30);
}

TEST(OverlayDebug, StrokePointsAreRedCircles)
{
    NAidsDoc d;
    CStroke stroke;
    CStrokePoint p;
    p.x = 10, p.y = 20;
    stroke.Data().push_back(p);
    p.x = 30, p.y = 25;
    stroke.Data().push_back(p);
    COverlayList list;
    d.aux().DrawStroke(list, stroke);
    std::vector<CVector2<double>> red;
    for (const NOverlayCmd& c : list.Cmds())
        if (c.kind == NOverlayCmd::FillCircle && c.colour == RED) red.push_back({c.x0, c.y0});
    ASSERT_EQ(red.size(), 2u);
    EXPECT_NEAR(red[1].x - red[0].x, 20, 1e-9);
    EXPECT_NEAR(red[1].y - red[0].y, 5, 1e-9);
}

} // namespace view_overlay_aids_test
