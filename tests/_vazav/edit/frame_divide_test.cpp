// Dividing comic frames: the gutter a line cut leaves (millimetres at the document's
// resolution, split unevenly for an odd gap), slanted cuts into polygons whose cut
// edges run parallel to the line, the two-way split and the grid, on frame objects
// and frame materials; and the cases that must leave every frame as it was.
#include "_vazav/edit/edit_frame_divide.h"
#include "tests/_vazav/edit/layer_action_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk {
namespace {

using test::NLayerActionDoc;
using test::Peek;
using test::Poke;

// Each test builds a one-layer document, puts frames on it and cuts them by a dragged line
// (EventDivFrame), at a point (EventDivFrameRect) or into a grid (EventDivFrameRectN). The results
// are read back from the frame list: count, rectangles, order, current index and undo step. Gap
// settings must be in place before the cut, because the cut reads them. Frames that a test adds
// itself leave no undo step, so CanUndo() tells whether a cut recorded anything. Vector frames
// take their gaps from the system settings or the call, frame materials from control.frameDivide.
struct NFrameDoc : NLayerActionDoc {
    explicit NFrameDoc(TLayerType kind = LayerVector, int dpi = 600) : NLayerActionDoc(256, 192)
    {
        layer = Add(kind, L"v", 10);
        // Gaps in millimetres become pixels through this resolution, so the expected numbers in
        // the millimetre tests hold for 600 dpi only.
        e.SetDpi(dpi);
        e.SetActive(0);
    }
    CVazavVector* Frame(int x, int y, int w, int h, int lw = 1)
    {
        // Inserting at count() appends, so a frame's index is the order in which the test added
        // it.
        CVazavVector* o = e.AddVector(layer, layer->Vector().List().count());
        o->SetFrameRect(x, y, w, h, lw);
        return o;
    }
    CVazavLayerVector::TObjectList& List() { return layer->Vector().List(); }
    NRECT R(int i) { return List().item(i)->Rect(); }
    CVazavLayer* layer = nullptr;
};

void ExpectRect(const NRECT& r, int x, int y, int w, int h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

TEST(FrameDivideLine, MillimetreGapSplitsUnevenlyAroundTheCut)
{
    // trunc(600 * 0.2 / 2.54) = 47: the left part ends 24 left of the cut, the
    // right part starts 23 right of it.
    struct {
        int x0, y0, x1, y1;
    } const drags[] = {{600, 50, 600, 1700}, {600, 1700, 600, 50}};
    // The second drag is the first with its ends swapped; the parts and their order in the list
    // must not depend on the direction.
    for (const auto& g : drags) {
        NFrameDoc d;
        d.Frame(100, 100, 1000, 1500, 3);
        ASSERT_TRUE(EventDivFrame(d, g.x0, g.y0, g.x1, g.y1, false));
        ASSERT_EQ(d.List().count(), 2);
        // 600 - 24 - 100 = 476 and 1100 - 623 = 477; with the gap of 47 they add up to the old
        // width of 1000.
        ExpectRect(d.R(0), 100, 100, 476, 1500);
        ExpectRect(d.R(1), 623, 100, 477, 1500);
        EXPECT_EQ(d.R(1).x - (d.R(0).x + d.R(0).width), 47);
        // A straight cut through a rectangle keeps the rectangle type; only a slanted one turns
        // the parts into polygons.
        EXPECT_EQ(d.List().item(1)->Prop().m_type, VectorFrameRect);
        EXPECT_EQ(d.List().item(1)->Prop().m_lineWidth, 3);
        EXPECT_EQ(d.List().current(), 1);
        EXPECT_EQ(d.LastStep(), "Div Frame");
    }
}

TEST(FrameDivideLine, HorizontalLineUsesTheVerticalGap)
{
    // 6 mm at 600 dpi: trunc(141.73) = 141, half 71, odd 1.
    NFrameDoc d;
    d.Frame(0, 0, 800, 900);
    ASSERT_TRUE(EventDivFrame(d, -10, 400, 900, 400, false));
    // The upper part takes the larger half of the odd gap: 329 + 141 + 430 = 900.
    ExpectRect(d.R(0), 0, 0, 800, 400 - 71);
    ExpectRect(d.R(1), 0, 400 + 70, 800, 900 - 470);
}

TEST(FrameDivideLine, NoGapPartsMeetAtTheCut)
{
    NFrameDoc d;
    d.Frame(100, 100, 1000, 1500);
    // The last argument drops the gap, so the widths 500 + 500 use up the whole frame although the
    // gap settings are untouched.
    ASSERT_TRUE(EventDivFrame(d, 600, 50, 600, 1700, true));
    ExpectRect(d.R(0), 100, 100, 500, 1500);
    ExpectRect(d.R(1), 600, 100, 500, 1500);
}

TEST(FrameDivideLine, PixelGapsOfTheSettings)
{
    NFrameDoc d;
    d.system.SetFrameGapX(10);
    // Unit 1 reads the gap as pixels. Read as millimetres, 10 would be 236 pixels at 600 dpi,
    // wider than this frame.
    d.system.SetFrameGapUnit(1);
    d.Frame(0, 0, 200, 100);
    ASSERT_TRUE(EventDivFrame(d, 100, -5, 100, 105, false));
    ExpectRect(d.R(0), 0, 0, 95, 100);
    ExpectRect(d.R(1), 105, 0, 95, 100);
}

TEST(FrameDivideLine, OneStepForEveryFrameCrossed)
{
    NFrameDoc d;
    d.system.SetFrameGapUnit(1);
    d.Frame(0, 0, 200, 100);
    d.Frame(0, 150, 200, 100);
    ASSERT_TRUE(EventDivFrame(d, 100, -5, 100, 300, false));
    EXPECT_EQ(d.List().count(), 4);
    d.UndoOne();
    // One undo must empty the history: both frames were cut in a single step.
    EXPECT_FALSE(d.h.CanUndo());
    ASSERT_EQ(d.List().count(), 2);
    ExpectRect(d.R(0), 0, 0, 200, 100);
    ExpectRect(d.R(1), 0, 150, 200, 100);
}

TEST(FrameDivideLine, NothingWhenTheFrameIsNotCrossedTwice)
{
    struct {
        int x0, y0, x1, y1;
    } const drags[] = {
        {100, -5, 100, 50},  // ends inside
        {100, 10, 100, 50},  // inside only
        {300, -5, 300, 150}, // misses
        {100, 50, 100, 50},  // no length
        {0, -5, 0, 150},     // along an edge: the offset points leave it
    };
    // A refused cut has to leave the list, the rectangle and the history untouched, so all three
    // are checked for each drag.
    for (const auto& g : drags) {
        NFrameDoc d;
        d.system.SetFrameGapUnit(1);
        d.Frame(0, 0, 200, 100);
        EXPECT_FALSE(EventDivFrame(d, g.x0, g.y0, g.x1, g.y1, false)) << g.x0 << "," << g.y0;
        EXPECT_EQ(d.List().count(), 1);
        ExpectRect(d.R(0), 0, 0, 200, 100);
        EXPECT_FALSE(d.h.CanUndo());
    }
}

// Distance of p from the line through a and b, signed by side.
double Side(const CVector2<double>& p, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    // The cross product divided by the line's length is the distance in pixels. For the line (60,
    // -20) to (140, 120), the corner (0, 0) gives 10000 / 161.2 = 62 and (200, 0) gives -111.6.
    // The two points must differ, or the length is zero.
    return (dx * (p.y - ay) - dy * (p.x - ax)) / std::hypot(dx, dy);
}

TEST(FrameDivideLine, SlantedCutGivesPolygonsParallelToTheLine)
{
    // Both drag directions, a rectangle and the same outline wound the other way.
    struct {
        int x0, y0, x1, y1;
        bool polygonReversed;
    } const cases[] = {{60, -20, 140, 120, false}, {140, 120, 60, -20, false}, {60, -20, 140, 120, true}};
    for (const auto& c : cases) {
        NFrameDoc d;
        d.system.SetFrameGapX(10);
        d.system.SetFrameGapUnit(1);
        if (c.polygonReversed) {
            CVazavVector* o = d.e.AddVector(d.layer, 0);
            // The corners run down the left side first, the opposite way round to the usual
            // clockwise rectangle, so the cut may not rely on the winding.
            o->SetFrame({{0, 0}, {0, 100}, {200, 100}, {200, 0}}, 2);
        } else {
            d.Frame(0, 0, 200, 100, 2);
        }
        ASSERT_TRUE(EventDivFrame(d, c.x0, c.y0, c.x1, c.y1, false));
        ASSERT_EQ(d.List().count(), 2);
        double sides[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const CVazavVector* o = d.List().item(i);
            EXPECT_EQ(o->Prop().m_type, VectorFrame);
            EXPECT_EQ(o->Prop().m_lineWidth, 2);
            // The line meets the top edge near x = 71.4 and the bottom near 128.6, so each part
            // keeps two corners and gains two cut points.
            ASSERT_EQ(o->Points().size(), 4u);
            // Every point lies on one side of the line, at least the half gap away,
            // and exactly two of them (the cut edge) at the half gap.
            int onCut = 0;
            for (const auto& p : o->Points()) {
                // Measured against the same direction for every case, also for the swapped drag,
                // so that the signs stay comparable.
                const double s = Side(p, 60, -20, 140, 120);
                // Zero means no side chosen yet. The first point fixes the sign, and a later point
                // across the line makes the product below negative.
                if (sides[i] == 0) sides[i] = s > 0 ? 1 : -1;
                EXPECT_GT(s * sides[i], 5.0 - 1e-6);
                onCut += std::fabs(std::fabs(s) - 5.0) < 1e-6;
            }
            EXPECT_EQ(onCut, 2);
        }
        EXPECT_EQ(sides[0], -sides[1]);
    }
}

TEST(FrameDivideLine, FullListCutsNothing)
{
    NFrameDoc d;
    d.Frame(0, 0, 200, 100);
    while (d.List().count() < d.List().capacity()) d.Frame(500, 500, 10, 10);
    // The fillers at (500, 500) lie clear of the drag, so only frame 0 is crossed, and its second
    // part finds no free slot.
    EXPECT_FALSE(EventDivFrame(d, 100, -5, 100, 105, false));
    ExpectRect(d.R(0), 0, 0, 200, 100);
    EXPECT_FALSE(d.h.CanUndo());
}

TEST(FrameDivideRect, SplitAtThePointKeepsTheGap)
{
    struct {
        int gap, pixels;
        bool horizontal;
        int at;
        NRECT kept, added;
    } const cases[] = {
        {7, 1, false, 100, NRECT(0, 0, 96, 100), NRECT(103, 0, 97, 100)},
        {8, 1, false, 100, NRECT(0, 0, 96, 100), NRECT(104, 0, 96, 100)},
        // 3 mm at 600 dpi: 70 pixels.
        {3, 0, false, 100, NRECT(0, 0, 65, 100), NRECT(135, 0, 65, 100)},
        {7, 1, true, 50, NRECT(0, 0, 200, 46), NRECT(0, 53, 200, 47)},
    };
    // An odd gap gives its extra pixel to the near side: 7 at x = 100 ends the kept part at 96 and
    // starts the new one at 103.
    for (const auto& c : cases) {
        NFrameDoc d;
        if (c.horizontal)
            d.system.SetFrameGapY(c.gap);
        else
            d.system.SetFrameGapX(c.gap);
        d.system.SetFrameGapUnit(c.pixels);
        d.Frame(0, 0, 200, 100);
        // The cut position goes in as x for a vertical split and as y for a horizontal one; the 10
        // only keeps the point inside the frame.
        ASSERT_TRUE(EventDivFrameRect(d, c.horizontal ? 10 : c.at, c.horizontal ? c.at : 10, c.horizontal));
        ASSERT_EQ(d.List().count(), 2);
        // The new part lies at the frame's place; the frame moved up by one.
        const NRECT added = d.R(0), kept = d.R(1);
        ExpectRect(kept, c.kept.x, c.kept.y, c.kept.width, c.kept.height);
        ExpectRect(added, c.added.x, c.added.y, c.added.width, c.added.height);
        EXPECT_EQ(d.List().current(), 0);
    }
}

TEST(FrameDivideRect, RefusedWhenAPartIsTooThin)
{
    NFrameDoc d;
    d.system.SetFrameGapX(4);
    d.system.SetFrameGapUnit(1);
    d.Frame(0, 0, 200, 100, 5);
    // (x - 0) - 2 must exceed 10.
    EXPECT_FALSE(EventDivFrameRect(d, 12, 50, false));
    // The far side obeys the same limit: 200 - 188 - 2 = 10 is refused. The point at 300 misses
    // the frame altogether.
    EXPECT_FALSE(EventDivFrameRect(d, 188, 50, false));
    EXPECT_FALSE(EventDivFrameRect(d, 300, 50, false));
    EXPECT_FALSE(d.h.CanUndo());
    EXPECT_TRUE(EventDivFrameRect(d, 13, 50, false));
}

TEST(FrameDivideRect, FirstFrameUnderThePointHalfOpen)
{
    NFrameDoc d;
    d.Frame(0, 0, 100, 100);
    d.Frame(50, 50, 100, 100);
    int index = 7;
    // (60, 60) lies in both frames and the lower index wins. At x = 100 the first frame has ended,
    // since it covers 0 to 99, and at 150 the second has too, which sets the index to -1.
    EXPECT_TRUE(CanEventDivFrameRect(d, 60, 60, &index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(CanEventDivFrameRect(d, 100, 60, &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(CanEventDivFrameRect(d, 150, 60, &index));
    EXPECT_EQ(index, -1);
}

TEST(FrameDivideGrid, CellsAndTheirOrder)
{
    NFrameDoc d;
    // This bystander at index 0 shows that the cells go in at the divided frame's index and not at
    // the start of the list.
    d.Frame(500, 500, 10, 10);
    d.Frame(0, 0, 100, 100, 2);
    ASSERT_TRUE(EventDivFrameRectN(d, 5, 5, 2, 3, 10, 10, 1));
    ASSERT_EQ(d.List().count(), 7);
    // Cells 26 wide at 0, 36, 72 and 45 high at 0, 55; the frame is cell (0, 0) and
    // stays above the cells, which lie in reverse order of creation.
    ExpectRect(d.R(6), 0, 0, 26, 45);
    // Widths round down: (100 - 2 * 10) / 3 = 26, so the columns end at 98 and two pixels stay
    // unused. Heights are (100 - 10) / 2 = 45.
    const int xs[] = {0, 36, 72}, ys[] = {0, 55};
    int at = 5;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == 0 && j == 0) continue;
            ExpectRect(d.R(at), xs[j], ys[i], 26, 45);
            EXPECT_EQ(d.List().item(at)->Prop().m_lineWidth, 2);
            --at;
        }
    ExpectRect(d.R(0), 500, 500, 10, 10);
    EXPECT_EQ(d.LastStep(), "Div Frame (Vector)");
    d.UndoOne();
    EXPECT_EQ(d.List().count(), 2);
}

TEST(FrameDivideGrid, NothingForEmptyCellsCountsOrAFullList)
{
    struct {
        int rows, columns, gap;
    } const cases[] = {{0, 3, 1}, {2, 0, 1}, {1, 11, 10}, {2, 2, 100}};
    // Besides the zero counts, ten gaps of 10 use up the whole width of 100, and so does one gap
    // of 100.
    for (const auto& c : cases) {
        NFrameDoc d;
        d.Frame(0, 0, 100, 100);
        EXPECT_FALSE(EventDivFrameRectN(d, 5, 5, c.rows, c.columns, c.gap, c.gap, 1));
        EXPECT_EQ(d.List().count(), 1);
        EXPECT_FALSE(d.h.CanUndo());
    }
    NFrameDoc d;
    d.Frame(0, 0, 100, 100);
    while (d.List().count() < d.List().capacity() - 2) d.Frame(500, 500, 10, 10);
    // Two slots are free but a 2 x 2 grid needs three new cells, so nothing is cut, not even
    // partly. The 1 x 3 grid below needs exactly two.
    EXPECT_FALSE(EventDivFrameRectN(d, 5, 5, 2, 2, 1, 1, 1));
    ExpectRect(d.R(0), 0, 0, 100, 100);
    EXPECT_TRUE(EventDivFrameRectN(d, 5, 5, 1, 3, 1, 1, 1));
}

TEST(FrameDivideMaterial, LineAndGridOnFrameMaterials)
{
    NFrameDoc d(Layer32Bpp);
    // With these gaps the line cut takes 5 pixels on each side of x = 100, without any unit
    // setting.
    d.control.frameDivide.gapX = 10;
    d.control.frameDivide.gapY = 4;
    CVazavLayerOverlayProp p;
    p.SetFrameRect(0, 0, 200, 100, 3);
    p.m_color = MakeBpp32(0xFF00FF00u);
    d.layer->Overlay().AddFrame(p, true, true);
    ASSERT_TRUE(EventDivFrame(d, 100, -5, 100, 105, false));
    // A reference to the layer's own list, so the later counts follow the grid and the undos.
    const CVazavLayerOverlay::TMaterialList& list = d.layer->Overlay().Materials();
    ASSERT_EQ(list.count(), 2);
    const NRECT a = list.item(0)->Prop().Rect(), b = list.item(1)->Prop().Rect();
    ExpectRect(a, 0, 0, 95, 100);
    ExpectRect(b, 105, 0, 95, 100);
    EXPECT_EQ(list.item(1)->Prop().m_color.argb, 0xFF00FF00u);
    EXPECT_EQ(list.item(1)->Prop().m_lineWidth, 3);
    EXPECT_EQ(d.LastStep(), "Div Frame (Material)");

    // The new material is current: a grid of 2 x 1 over it with the 4-pixel gap.
    ASSERT_TRUE(EventDivFrameRectN(d, 0, 0, 2, 1, 1, 1, 0));
    ASSERT_EQ(list.count(), 3);
    // (100 - 4) / 2 = 48, with the second cell at 52. The point (0, 0) lies outside this material,
    // and the gaps of 1 in the call are not the ones used.
    ExpectRect(list.item(2)->Prop().Rect(), 105, 0, 95, 48);
    ExpectRect(list.item(1)->Prop().Rect(), 105, 52, 95, 48);
    EXPECT_EQ(d.LastStep(), "Div Frame (Vector)");
    EXPECT_FALSE(EventDivFrameRectN(d, 0, 0, 0, 3, 1, 1, 0));
    // The refused grid above must not have added a step, or two undos would not get back to the
    // single material.
    d.UndoOne();
    d.UndoOne();
    ASSERT_EQ(list.count(), 1);
    ExpectRect(list.item(0)->Prop().Rect(), 0, 0, 200, 100);
}

TEST(FrameDivideMaterial, SlantedCutMakesPolygons)
{
    NFrameDoc d(Layer8Bpp);
    d.control.frameDivide.gapX = 10;
    CVazavLayerOverlayProp p;
    p.SetFrameRect(0, 0, 200, 100, 1);
    d.layer->Overlay().AddFrame(p, true, true);
    ASSERT_TRUE(EventDivFrame(d, 60, -20, 140, 120, false));
    const CVazavLayerOverlay::TMaterialList& list = d.layer->Overlay().Materials();
    ASSERT_EQ(list.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list.item(i)->Kind(), CVazavLayerOverlayData::KindFramePoly);
        // Materials keep whole-pixel points: rounding moves one by up to half a
        // pixel's diagonal.
        for (const auto& q : list.item(i)->Prop().m_points)
            EXPECT_GT(std::fabs(Side(q, 60, -20, 140, 120)), 5.0 - 0.71);
    }
}

TEST(FrameDivide, LockedLayerAndLockFlagLeaveFramesAlone)
{
    for (bool viaFlag : {false, true}) {
        NFrameDoc d;
        d.system.SetFrameGapUnit(1);
        d.Frame(0, 0, 200, 100);
        // Two separate locks must each stop all three cuts: the document's lock flag and the
        // layer's own lock.
        if (viaFlag) ASSERT_TRUE(d.TryLock());
        else d.layer->SetLocked(true);
        EXPECT_FALSE(EventDivFrame(d, 100, -5, 100, 105, false));
        EXPECT_FALSE(EventDivFrameRect(d, 100, 50, false));
        EXPECT_FALSE(EventDivFrameRectN(d, 5, 5, 2, 2, 1, 1, 1));
        EXPECT_EQ(d.List().count(), 1);
        EXPECT_FALSE(d.h.CanUndo());
        if (viaFlag) d.Unlock();
    }
    NFrameDoc m(Layer32Bpp);
    CVazavLayerOverlayProp p;
    m.layer->Overlay().AddFrame(p, true, true);
    // Locked only after the material is in place, so that there is something the cuts could
    // divide.
    m.layer->SetLocked(true);
    EXPECT_FALSE(EventDivFrame(m, 50, -5, 50, 105, false));
    EXPECT_FALSE(EventDivFrameRectN(m, 0, 0, 2, 2, 1, 1, 1));
    EXPECT_EQ(m.layer->Overlay().Materials().count(), 1);
}

} // namespace
} // namespace zelk
