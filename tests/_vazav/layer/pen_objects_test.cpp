// Pen-layer stroke objects: copying, selection, hit tests, moves and transforms,
// checked against geometry worked out by hand.
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_pen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zelk {
namespace {

// Adds strokes to a pen layer on a 512 x 256 canvas, runs one operation and compares points, flags
// and rectangles with numbers worked out by hand. The fixture holds the layer and the engine its
// strokes are added with. Objects are addressed by their place in the layer's list, and where two
// overlap the one added later counts as the upper. Many expectations follow from a brush of size
// 10, which reaches 5 to either side of a point.
constexpr int W = 512, H = 256;

using TPoints = std::vector<CVector2<double>>;

struct PenObjects : ::testing::Test {
    PenObjects() { layer.Initialize(LayerPen, W, H, nullptr); }
    CVazavLayerPen& Pen() { return layer.Pen(); }
    // The brush and the stroke are locals that end with this call, so the layer has to keep copies
    // of both. A failed ASSERT_TRUE leaves only this helper; the test that called it runs on.
    void AddStroke(const TPoints& points, double size = 10)
    {
        CBrushInfo info;
        info.SetSize(size, true);
        CBrushStroke s;
        s.SetInfo(&info);
        for (const CVector2<double>& p : points) s.Data().push_back(CStrokePoint(p.x, p.y, 1.0));
        ASSERT_TRUE(Pen().Add(s, engine, CVazavBrushUpdateInfo(&info)));
    }
    CVector2<double> Point(int object, int i) const
    {
        const CStrokePoint& p = layer.Pen().Objects()[size_t(object)].m_stroke.Data()[size_t(i)];
        return CVector2<double>(p.x, p.y);
    }
    std::vector<bool> Selection() const
    {
        std::vector<bool> out;
        for (int i = 0; i < layer.Pen().Num(); ++i) out.push_back(layer.Pen().Selected(i));
        return out;
    }

    CVazavLayer layer;
    CVazavBrush engine;
};

TEST_F(PenObjects, CopiesPointAtTheirOwnBrushStrokeAndUpdateInfo)
{
    AddStroke({{10, 10}, {60, 10}});
    // The fragments must exist before the copy is made; with empty lists the pointer loop below
    // would pass without comparing anything.
    Pen().UpdateFragments();
    ASSERT_FALSE(Pen().Objects()[0].m_fragments.empty());
    CVazavLayer other;
    other.Initialize(LayerPen, W, H, nullptr);
    other.Pen().Copy(Pen());
    // Growing the vector moves the objects; their pointers must follow.
    for (int i = 0; i < 20; ++i) AddStroke({{1, 1}});
    // The copy must not point into its source, and the source's objects must not point to where
    // they stood before the vector grew.
    for (const CVazavLayerPen* pen : {&other.Pen(), &Pen()}) {
        const CPenObject& o = pen->Objects()[0];
        EXPECT_EQ(o.m_stroke.Info(), &o.m_brush);
        for (const CVazavBrushFragment& f : o.m_fragments) {
            ASSERT_EQ(f.m_stroke, &o.m_stroke);
            ASSERT_EQ(f.m_info, &o.m_info);
        }
    }
    CPenObject cleared = other.Pen().Objects()[0];
    cleared.m_selected = true;
    cleared.Clear();
    EXPECT_FALSE(cleared.m_selected || cleared.m_rebuild);
    EXPECT_EQ(cleared.m_stroke.Num(), 0);
    EXPECT_TRUE(cleared.m_fragments.empty() && cleared.m_rect.IsNull() && cleared.m_dirty.IsNull());
}

TEST_F(PenObjects, SelectionQueries)
{
    EXPECT_EQ(Pen().SelectedIndex(), -1);
    EXPECT_TRUE(Pen().SelectedRect().IsNull());
    AddStroke({{10, 10}});
    AddStroke({{100, 100}});
    AddStroke({{200, 50}});
    // With nothing selected the index falls back to the last object, while the rectangle stays
    // null; -1 is left for a layer without objects.
    EXPECT_EQ(Pen().SelectedIndex(), 2);
    EXPECT_TRUE(Pen().SelectedRect().IsNull());
    Pen().SetSelected(0);
    EXPECT_EQ(Pen().SelectedIndex(), 0);
    // One point at (10, 10) covers 5 to 15, both ends counted, which makes 11. With the third
    // object at (200, 50) the union runs from 5 to 205 across and 5 to 55 down, hence 201 x 51.
    const NRECT one(5, 5, 11, 11), both(5, 5, 201, 51);
    const NRECT r = Pen().SelectedRect();
    EXPECT_TRUE(r.Same(&one)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    Pen().Objects()[2].m_selected = true;
    EXPECT_EQ(Pen().SelectedIndexes(), (std::vector<int>{0, 2}));
    EXPECT_EQ(Pen().SelectedNum(), 2);
    EXPECT_TRUE(Pen().SelectedRect().Same(&both));
    EXPECT_FALSE(Pen().Selected(-1));
    EXPECT_FALSE(Pen().Selected(3));
    // An index past the end is not ignored: it still takes the selection off the others.
    Pen().SetSelected(7);
    EXPECT_EQ(Pen().SelectedNum(), 0);
    // Equal distances keep the earlier point.
    EXPECT_EQ(Pen().NearestIndex(55, 55).first, 0);
    EXPECT_DOUBLE_EQ(Pen().NearestIndex(200, 60).second, 10.0);
}

// Mode 0 replaces the selection, 1 adds to it and 2 takes away. The flags are listed by object
// index.
struct NSelectCase {
    const char* name;
    NRECT rect;
    int mode;
    std::vector<bool> before, after;
};

TEST_F(PenObjects, RectangleSelectionByMode)
{
    AddStroke({{10.7, 10.2}, {20, 10}});
    AddStroke({{100, 100}, {110, 100}});
    AddStroke({{200, 50}});
    // A negative size spans back from the corner: (50, 50, -45, -45) covers 5 to 50 on both axes
    // and so holds the first stroke. When no point lies inside, the rectangle acts as a click on
    // the nearest object, which is why the last case adds object 2 although the rectangle misses
    // it.
    const NSelectCase cases[] = {
        {"replace", NRECT(0, 0, 50, 50), 0, {false, true, false}, {true, false, false}},
        {"add", NRECT(90, 90, 30, 30), 1, {true, false, false}, {true, true, false}},
        {"take away", NRECT(90, 90, 30, 30), 2, {true, true, false}, {true, false, false}},
        {"negative size", NRECT(50, 50, -45, -45), 0, {false, false, true}, {true, false, false}},
        {"truncated point inside", NRECT(10, 10, 1, 1), 0, {false, false, false}, {true, false, false}},
        {"click takes the nearest", NRECT(195, 45, 0, 0), 0, {true, false, false}, {false, false, true}},
        {"click in mode 2 still selects", NRECT(105, 99, 0, 0), 2, {false, false, false}, {false, true, false}},
        {"no point inside", NRECT(300, 200, 50, 50), 1, {true, false, false}, {true, false, true}},
    };
    for (const NSelectCase& c : cases) {
        for (int i = 0; i < 3; ++i) Pen().Objects()[size_t(i)].m_selected = c.before[size_t(i)];
        Pen().Select(c.rect.x, c.rect.y, c.rect.width, c.rect.height, c.mode);
        EXPECT_EQ(Selection(), c.after) << c.name;
    }
}

TEST_F(PenObjects, StrokeHitsWithinSevenScreenPixels)
{
    AddStroke({{0, 50}, {100, 50}});
    AddStroke({{50, 40}, {50, 60}});
    struct NHit {
        double x, y, zoom;
        int want;
    };
    // The canvas distance times the zoom decides. The point (52, 65) is about 5.4 from the end
    // (50, 60) of the upper stroke but 15 from the lower one. No case sits on 7 itself.
    const NHit hits[] = {
        {30, 53, 2, 0},    // 3 canvas pixels from the segment, 6 on screen
        {30, 54, 2, -1},   // 4 canvas pixels, 8 on screen
        {30, 56, 1, 0},    // 6 at zoom 1
        {103, 50, 2, 0},   // past the end: the end point itself
        {104, 50, 2, -1},
        {50, 50, 1, 1},    // both objects: the upper one
        {52, 65, 1, 1},    // near the upper one's end only
        {200, 200, 1, -1},
    };
    for (const NHit& h : hits) EXPECT_EQ(Pen().AboveStroke(h.x, h.y, h.zoom), h.want) << h.x << "," << h.y;
}

TEST_F(PenObjects, TransformHandlesAndInsideTest)
{
    AddStroke({{20, 30}, {120, 70}});
    EXPECT_EQ(Pen().AboveTransform(15, 25, 1), -1);
    EXPECT_FALSE(Pen().AboveRect(50, 50));
    Pen().SetSelected(0);
    // The selected rectangle is (15, 25) with size 111 x 51.
    const double l = 15, t = 25, r = 126, b = 76, mx = 15 + 55.5, my = 25 + 25.5;
    // Handles are numbered row by row from the top left, skipping the centre: 0 to 2 on top, 3 and
    // 4 at the sides, 5 to 7 below. MoveCorner takes the same numbers.
    const double hx[8] = {l, mx, r, l, r, l, mx, r}, hy[8] = {t, t, t, my, my, b, b, b};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(Pen().AboveTransform(hx[k] + 2, hy[k] - 2, 1), k);
        // An offset of (5, 5) is 7.07 away and already misses. At zoom 4 an offset of 4 is 16 on
        // screen and misses as well.
        EXPECT_EQ(Pen().AboveTransform(hx[k] + 5, hy[k] + 5, 1), -1) << k;
        EXPECT_EQ(Pen().AboveTransform(hx[k] + 4, hy[k], 4), -1) << k;
    }
    EXPECT_TRUE(Pen().AboveRect(15, 25));
    EXPECT_TRUE(Pen().AboveRect(125.9, 75.9));
    // The left edge belongs to the rectangle, the right one does not: 15 + 111 = 126 is the first
    // x beyond it. A NaN coordinate counts as outside.
    EXPECT_FALSE(Pen().AboveRect(126, 50));
    EXPECT_FALSE(Pen().AboveRect(NAN, 50));
}

TEST_F(PenObjects, TurnsAndFlipsOfTheCanvas)
{
    struct NTurn {
        TRotateType type;
        double x, y;
    };
    // (30, 20) on a canvas of 200 x 100.
    const NTurn turns[] = {{RotateRight, 80, 30},   {RotateLeft, 20, 170},    {RotateMirror, 170, 20},
                           {RotateUpsideDown, 30, 80}, {Rotate180, 170, 80}};
    // A right turn takes (x, y) to (100 - y, x), a left turn to (y, 200 - x). The full width and
    // height are used, with no minus one, because points are positions and not pixel indexes.
    for (const NTurn& turn : turns) {
        layer.Pen().Objects().clear();
        AddStroke({{30, 20}});
        Pen().Rotate(turn.type, 200, 100);
        EXPECT_DOUBLE_EQ(Point(0, 0).x, turn.x) << turn.type;
        EXPECT_DOUBLE_EQ(Point(0, 0).y, turn.y) << turn.type;
        EXPECT_TRUE(Pen().Objects()[0].m_rebuild);
    }
}

TEST_F(PenObjects, ResampleAndRotZoomScaleThePointsAndTheBrush)
{
    AddStroke({{60, 50}}, 10);
    AddStroke({{60, 50}}, 10);
    Pen().Resample(2, 0.5, true);
    EXPECT_DOUBLE_EQ(Point(0, 0).x, 120);
    EXPECT_DOUBLE_EQ(Point(0, 0).y, 25);
    // The size follows the mean of the two factors: 10 x (2 + 0.5) / 2 = 12.5. A geometric mean
    // would have left it at 10.
    EXPECT_DOUBLE_EQ(Pen().Objects()[1].m_brush.Size(), 12.5);
    // Broken factors change nothing.
    for (double f : {0.0, -1.0, double(NAN), double(INFINITY)}) Pen().Resample(f, 1, true);
    EXPECT_DOUBLE_EQ(Point(0, 0).x, 120);

    Pen().Objects()[0].m_stroke.Data()[0].x = 60;
    Pen().Objects()[0].m_stroke.Data()[0].y = 50;
    Pen().SetSelected(0);
    CRotZoomParam<double> p;
    // The negative y scale mirrors the points but must not cancel the x scale in the brush size,
    // which doubles from 12.5 to 25.
    p.centerX = 50, p.centerY = 50, p.scaleX = 2, p.scaleY = -2, p.angle = M_PI / 2, p.offsetX = 10;
    Pen().TransformRotZoom(p, false);
    // dx = 20, dy = 0, turned a quarter: (50 + 10 + 0, 50 + 20).
    EXPECT_NEAR(Point(0, 0).x, 60, 1e-9);
    EXPECT_NEAR(Point(0, 0).y, 70, 1e-9);
    EXPECT_DOUBLE_EQ(Pen().Objects()[0].m_brush.Size(), 25);
    // The unselected object stays.
    EXPECT_DOUBLE_EQ(Point(1, 0).x, 120);
    EXPECT_DOUBLE_EQ(Pen().Objects()[1].m_brush.Size(), 12.5);
}

TEST_F(PenObjects, FreeTransformBilinearAndPerspective)
{
    // The first four points are the corners of r in the order of the quad. Then come the centre,
    // the two quarter points of the middle row and the middle of the top edge.
    AddStroke({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}, {25, 50}, {75, 50}, {50, 0}});
    const NRECT r(0, 0, 100, 100);
    // A trapezoid: the top edge short, the bottom long.
    const TPoints quad = {{140, 20}, {260, 20}, {400, 220}, {0, 220}};
    CVazavLayerPen& pen = Pen();
    CVazavLayer copy;
    copy.Initialize(LayerPen, W, H, nullptr);
    copy.Pen().Copy(pen);

    pen.TransformFree(r, quad, true, true);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(Point(0, k).x, quad[size_t(k)].x, 1e-9);
        EXPECT_NEAR(Point(0, k).y, quad[size_t(k)].y, 1e-9);
    }
    // The centre lands where the diagonals cross: x = 200 by symmetry; on the diagonal
    // from (140, 20) to (400, 220), t = 60 / 260.
    EXPECT_NEAR(Point(0, 4).x, 200, 1e-9);
    EXPECT_NEAR(Point(0, 4).y, 20 + 200 * 60.0 / 260.0, 1e-9);
    // Straight lines stay straight: the middle row's three points lie on one line
    // parallel to the edges, and the top middle on the top edge.
    EXPECT_NEAR(Point(0, 5).y, Point(0, 4).y, 1e-9);
    EXPECT_NEAR(Point(0, 6).y, Point(0, 4).y, 1e-9);
    EXPECT_NEAR(Point(0, 7).x, 200, 1e-9);
    EXPECT_NEAR(Point(0, 7).y, 20, 1e-9);
    // Unlike the bilinear map, which puts the centre half-way down.
    copy.Pen().TransformFree(r, quad, false, true);
    // The bilinear centre is the mean of the corners, (20 + 20 + 220 + 220) / 4 = 120, against
    // about 66 in perspective.
    EXPECT_NEAR(copy.Pen().Objects()[0].m_stroke.Data()[4].y, 120, 1e-9);

    // A rectangle without area or broken corners change nothing.
    const CVector2<double> before = Point(0, 4);
    pen.TransformFree(NRECT(0, 0, 0, 100), quad, true, true);
    pen.TransformFree(r, {{0, 0}, {1, 0}, {NAN, 1}, {0, 1}}, true, true);
    EXPECT_DOUBLE_EQ(Point(0, 4).x, before.x);
    EXPECT_DOUBLE_EQ(Point(0, 4).y, before.y);
}

TEST(PenPerspective, ParallelogramsMapAsTheBilinearMap)
{
    // Opposite edges are equal vectors, (100, 20) and (20, 100), so the projective map has no
    // perspective part and both maps coincide.
    const TPoints quad = {{10, 10}, {110, 30}, {130, 130}, {30, 110}};
    for (double u : {0.0, 0.3, 1.0})
        for (double v : {0.0, 0.6, 1.0}) {
            CVector2<double> a(u, v), b(u, v);
            PenPerspective(a, quad);
            FreeTransform(b, quad);
            EXPECT_NEAR(a.x, b.x, 1e-9);
            EXPECT_NEAR(a.y, b.y, 1e-9);
        }
    // Corners on one line give no projective map: the bilinear one serves.
    const TPoints flat = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    CVector2<double> p(0.5, 0.5), q(0.5, 0.5);
    PenPerspective(p, flat);
    FreeTransform(q, flat);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_DOUBLE_EQ(p.x, q.x);
}

TEST_F(PenObjects, CornerDragsStretchFromTheStartPositions)
{
    AddStroke({{20, 30}, {120, 80}});
    Pen().SetSelected(0);
    // Taken by value, so the drags below each start from these points and not from the result of
    // the drag before. The list must match the layer's in length.
    const std::vector<CPenObject> start = Pen().Objects();
    const NRECT r(20, 30, 100, 50);
    Pen().MoveCorner(start, r, 7, 120, 80);
    EXPECT_DOUBLE_EQ(Point(0, 0).x, 20);
    EXPECT_DOUBLE_EQ(Point(0, 1).y, 80);
    // Top-left dragged to (0, 0): the right and bottom edges stay.
    Pen().MoveCorner(start, r, 0, 0, 0);
    // The right edge stays at 120 while the width grows from 100 to 120, so x = 120 - 100 x 1.2 =
    // 0. Likewise y = 80 - 50 x 1.6 = 0.
    EXPECT_DOUBLE_EQ(Point(0, 0).x, 0);
    EXPECT_DOUBLE_EQ(Point(0, 0).y, 0);
    EXPECT_DOUBLE_EQ(Point(0, 1).x, 120);
    EXPECT_DOUBLE_EQ(Point(0, 1).y, 80);
    // The drag is absolute: the bottom middle moves only y, from the start points.
    Pen().MoveCorner(start, r, 6, 999, 130);
    EXPECT_DOUBLE_EQ(Point(0, 0).x, 20);
    EXPECT_DOUBLE_EQ(Point(0, 0).y, 30);
    EXPECT_DOUBLE_EQ(Point(0, 1).x, 120);
    EXPECT_DOUBLE_EQ(Point(0, 1).y, 130);
    // A start list of another length, or a rectangle without area, changes nothing.
    Pen().MoveCorner({}, r, 0, 0, 0);
    Pen().MoveCorner(start, NRECT(20, 30, 0, 50), 0, 0, 0);
    EXPECT_DOUBLE_EQ(Point(0, 1).y, 130);
}

TEST_F(PenObjects, MovesMarkTheAreaLeftAndTheAreaReached)
{
    AddStroke({{20, 20}, {100, 20}});
    Pen().UpdateFragments();
    Pen().Move(0, 0, 0);
    EXPECT_TRUE(Pen().RemainingMap().IsNull());
    EXPECT_DOUBLE_EQ(Point(0, 0).x, 20);

    Pen().Move(0, 300, 150);
    EXPECT_DOUBLE_EQ(Point(0, 0).x, 320);
    EXPECT_DOUBLE_EQ(Point(0, 1).y, 170);
    // With the brush's margin the stroke lay at 15 to 105 by 15 to 25, in cell (0, 0). It now lies
    // at 315 to 405 by 165 to 175, in columns 2 and 3 of row 1.
    std::vector<NRECT> tiles;
    Pen().RemainingMap().GetRects(tiles);
    std::vector<std::pair<int, int>> cells;
    for (const NRECT& t : tiles) cells.push_back({t.x / 128, t.y / 128});
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 0}, {2, 1}, {3, 1}}));
    // The object's fragments follow its points.
    const NRECT& rect = Pen().Objects()[0].m_rect;
    EXPECT_LE(rect.x, 320 - 5);
    EXPECT_GE(rect.x + rect.width, 400 + 5);
    // Move has rebuilt the fragments by the time it returns, while Rotate leaves the flag set for
    // a later rebuild.
    EXPECT_FALSE(Pen().Objects()[0].m_rebuild);

    // Invalid indexes and broken distances do nothing.
    Pen().Move(3, 1, 1);
    Pen().Move(0, NAN, 1);
    EXPECT_DOUBLE_EQ(Point(0, 0).x, 320);
}

TEST_F(PenObjects, DocumentValuesAreBounded)
{
    AddStroke({{NAN, 5}, {1e300, -1e300}});
    // NaN becomes 0 and a value out of range stops at MAX_COORD with its sign kept. The stroke
    // itself is still accepted, as AddStroke asserts.
    EXPECT_EQ(Point(0, 0).x, 0);
    EXPECT_EQ(Point(0, 1).x, CPenObject::MAX_COORD);
    EXPECT_EQ(Point(0, 1).y, -CPenObject::MAX_COORD);
    // Such a stroke would list dabs without end; it gets none.
    Pen().UpdateFragments();
    EXPECT_TRUE(Pen().Objects()[0].m_fragments.empty());
    CBrushStroke noBrush;
    noBrush.Data().push_back(CStrokePoint(1, 1, 1));
    EXPECT_FALSE(Pen().Add(noBrush, engine, CVazavBrushUpdateInfo()));
}

} // namespace
} // namespace zelk
