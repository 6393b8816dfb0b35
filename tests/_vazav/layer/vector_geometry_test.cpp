// Moving, turning, scaling and snapping vector objects, their handles and regions,
// on a 1000 x 800 canvas at 350 dpi, against hand-worked positions.
#include "_vazav/document/document_core.h"
#include "_vazav/layer/vector_geometry.h"
#include "tests/_vazav/document/document_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace zelk;

namespace {

// NaN and infinity stand in for damaged document fields. Comparisons with NaN are false, so a
// plain less-than or greater-than clamp lets it through; the tests below check it apart from
// overlarge finite numbers.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
// acos(0) is a quarter turn in radians, correct only to double precision, so turned points are
// compared with a tolerance.
const double HalfPi = std::acos(0.0);

using TPoints = CVazavVector::TPoints;

// Fixture with one canvas whose two sides differ, so a mix-up of width and height in a turn shows
// in the result. Objects get the address of core through SetCore, so they must not be used after
// the fixture is gone.
class VectorGeometry : public ::testing::Test {
protected:
    VectorGeometry() : core(nullptr, nullptr, nullptr, nullptr)
    {
        core.Resize(1000, 800);
        core.SetDpi(350);
    }

    // Builds one object of the wanted kind. The rectangle kinds start with the stored box (100,
    // 50, 200, 100) and the point kinds have points spanning that same box, which lets one row of
    // expected values serve several kinds. Changing a number here invalidates the Ops table and
    // most region tests.
    std::unique_ptr<CVazavVector> Make(TVectorType kind)
    {
        auto v = std::make_unique<CVazavVector>();
        v->SetCore(&core);
        const TPoints pts = {{100, 50}, {300, 50}, {200, 150}};
        switch (kind) {
        case VectorRect: v->SetRect(100, 50, 200, 100); break;
        case VectorEllipse: v->SetEllipse(100, 50, 200, 100); break;
        case VectorFrameRect: v->SetFrameRect(100, 50, 200, 100, 4); break;
        case VectorPoly: v->SetPolygon(pts, false, 1.0); break;
        case VectorLine: v->SetLine(pts, false, 1.0, 4); break;
        case VectorFrame: v->SetFrame(pts, 4); break;
        case VectorStroke: {
            CVazavVector::TStrokePoints sp;
            // A stroke point carries a third number beside its position; 0.5 is the same for the
            // three points.
            for (const auto& p : pts) sp.push_back({p.x, p.y, 0.5});
            v->SetStroke(sp, 4, 0.0, false);
            break;
        }
        case VectorImage: {
            // 200 x 100 pixels at 700 dpi shows 100 x 50 on the 350-dpi canvas.
            CImage32 img(200, 100);
            // EXPECT rather than ASSERT, because a fatal gtest assertion returns void and cannot
            // be used in a function that returns a value.
            EXPECT_TRUE(v->SetImg32(img, VectorImage));
            // The stored rectangle keeps the pixel size 200 x 100 while the shown size is 200 *
            // 350 / 700 = 100 by 100 * 350 / 700 = 50. Turns and mirrors must place the image by
            // its shown size.
            v->Prop().m_imageDpi = 700;
            v->SetOffset(100, 50);
            break;
        }
        case VectorText:
            v->SetText(L"abc");
            // Written after SetText so that the expected box does not depend on how wide the text
            // comes out.
            v->Rect() = NRECT(100, 50, 200, 100);
            break;
        default: break;
        }
        return v;
    }

    // Strokes keep their points in a list of their own, with the extra value. Dropping that value
    // lets strokes be compared with the same expected points as polygons, lines and frames.
    static TPoints PointsOf(const CVazavVector& v)
    {
        if (v.Prop().m_type != VectorStroke) return v.Points();
        TPoints out;
        for (const auto& p : v.StrokePoints()) out.emplace_back(p.x, p.y);
        return out;
    }

    CVazavCore core;
};

// One operation and the state expected after it is applied to a fresh object from Make. Images
// need their own rectangle because their shown size is half the stored one; texts need theirs
// because Resample moves them without changing their box.
struct Op {
    const char* name;
    std::function<void(CVazavVector&)> apply;
    NRECT rect, image, text;        // rectangle kinds: plain, image (shown at half size), text
    TPoints points;                 // point kinds
    int lineWidth;                  // lines, frames and strokes, from 4
};

// The table is built on the first call and handed out by reference, so callers must not keep
// changes in it.
const std::vector<Op>& Ops()
{
    // Worked rows: a right turn sends the box to x = 800 - 50 - 100 = 650, y = 100 with its sides
    // swapped, while the image, 50 high as shown, lands at x = 800 - 50 - 50 = 700. A left turn
    // gives y = 1000 - 100 - 200 = 700, or 800 for the image. Resampling in place scales about
    // (100, 50), so the point (300, 50) goes to 100 + 200 * 2 = 500.
    static const std::vector<Op> ops = {
        {"move", [](CVazavVector& v) { v.MoveOffset(7, -3); }, {107, 47, 200, 100}, {107, 47, 200, 100},
         {107, 47, 200, 100}, {{107, 47}, {307, 47}, {207, 147}}, 4},
        // A quarter turn about (200, 100): (x, y) -> (300 - y, x - 100); rectangles stay.
        {"rotate", [](CVazavVector& v) { v.AddRoting(HalfPi, 200, 100); }, {100, 50, 200, 100},
         {100, 50, 200, 100}, {100, 50, 200, 100}, {{250, 0}, {250, 200}, {150, 100}}, 4},
        {"resample", [](CVazavVector& v) { v.Resample(2, 3, false); }, {200, 150, 400, 300},
         {200, 150, 200, 100}, {200, 150, 200, 100}, {{200, 150}, {600, 150}, {400, 450}}, 10},
        {"resample in place", [](CVazavVector& v) { v.Resample(2, 3, true); }, {100, 50, 400, 300},
         {100, 50, 200, 100}, {100, 50, 200, 100}, {{100, 50}, {500, 50}, {300, 350}}, 10},
        {"right", [](CVazavVector& v) { v.RotRight(); }, {650, 100, 100, 200}, {700, 100, 100, 200},
         {650, 100, 100, 200}, {{750, 100}, {750, 300}, {650, 200}}, 4},
        {"left", [](CVazavVector& v) { v.RotLeft(); }, {50, 700, 100, 200}, {50, 800, 100, 200},
         {50, 700, 100, 200}, {{50, 900}, {50, 700}, {150, 800}}, 4},
        {"half", [](CVazavVector& v) { v.Rot180(); }, {700, 650, 200, 100}, {800, 700, 200, 100},
         {700, 650, 200, 100}, {{900, 750}, {700, 750}, {800, 650}}, 4},
        {"mirror", [](CVazavVector& v) { v.Mirror(); }, {700, 50, 200, 100}, {800, 50, 200, 100},
         {700, 50, 200, 100}, {{900, 50}, {700, 50}, {800, 150}}, 4},
        {"upside down", [](CVazavVector& v) { v.UpsideDown(); }, {100, 650, 200, 100},
         {100, 700, 200, 100}, {100, 650, 200, 100}, {{100, 750}, {300, 750}, {200, 650}}, 4},
    };
    return ops;
}

// Compares the four numbers separately and without stopping, so one failure shows every side that
// differs; the text tells which case of a loop it was.
void ExpectRect(const NRECT& got, const NRECT& want, const std::string& what)
{
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.width, want.width) << what;
    EXPECT_EQ(got.height, want.height) << what;
}

// Crosses each row of Ops with nine kinds. An operation changes its object in place, so a new one
// is made for every pair and no result builds on an earlier one.
TEST_F(VectorGeometry, EveryKindFollowsEveryOperation)
{
    const TVectorType kinds[] = {VectorRect,  VectorEllipse, VectorFrameRect, VectorPoly, VectorLine,
                                 VectorFrame, VectorStroke,  VectorImage,     VectorText};
    for (const Op& op : Ops()) {
        for (TVectorType kind : kinds) {
            auto v = Make(kind);
            // A polygon must come out with the width it had, whatever that is, so it is read
            // before the operation.
            const int widthBefore = v->Prop().m_lineWidth;
            op.apply(*v);
            const std::string what = std::string(op.name) + " kind " + std::to_string(kind);
            if (kind == VectorPoly || kind == VectorLine || kind == VectorFrame || kind == VectorStroke) {
                const TPoints got = PointsOf(*v);
                // Fatal on purpose: the loop below indexes both lists, and a different count would
                // read past the end of one.
                ASSERT_EQ(got.size(), op.points.size()) << what;
                for (size_t i = 0; i < got.size(); ++i) {
                    // The quarter turn goes through an inexact angle, so exact equality could fail
                    // by a rounding error; 1e-9 is far below a pixel.
                    EXPECT_NEAR(got[i].x, op.points[i].x, 1e-9) << what << " point " << i;
                    EXPECT_NEAR(got[i].y, op.points[i].y, 1e-9) << what << " point " << i;
                }
                // Lines, frames and strokes take the width from the table, 10 after factors 2 and
                // 3 and 4 otherwise. A polygon's stays as it was even when its points are scaled.
                EXPECT_EQ(v->Prop().m_lineWidth, kind == VectorPoly ? widthBefore : op.lineWidth) << what;
            } else {
                const NRECT& want = kind == VectorImage ? op.image : kind == VectorText ? op.text : op.rect;
                ExpectRect(v->Rect(), want, what);
                // A frame rectangle keeps its line width through every scale.
                if (kind == VectorFrameRect) {
                    EXPECT_EQ(v->Prop().m_lineWidth, 4) << what;
                }
            }
        }
    }
}

// Scaling an image must not resample its picture: the factors go to m_zoomX and m_zoomY, the
// bitmap stays 200 wide, and the handles follow the zoom.
TEST_F(VectorGeometry, ImageResampleScalesItsZoomNotItsPixels)
{
    auto v = Make(VectorImage);
    v->Resample(2, 3, false);
    EXPECT_EQ(v->Prop().m_zoomX, 2.0);
    EXPECT_EQ(v->Prop().m_zoomY, 3.0);
    EXPECT_EQ(v->Img32().Width(), 200);
    // Shown at zoom times half size: 200 x 150 from (200, 150).
    ExpectRect(v->RectVertexRect(), {200, 150, 200, 150}, "handles");
}

// Replaces the picture from Make with one 600 pixels wide at 600 dpi, shown 350 wide. Mirroring by
// pixel width would give 1000 - (100 + 600) = 300 instead, so the two sizes cannot be confused
// unnoticed.
TEST_F(VectorGeometry, MirrorOfAnImageUsesItsShownWidth)
{
    auto v = Make(VectorImage);
    CImage32 img(600, 10);
    ASSERT_TRUE(v->SetImg32(img, VectorImage));
    v->Prop().m_imageDpi = 600;
    v->SetOffset(100, 0);
    v->Mirror();
    EXPECT_EQ(v->OfsX(), 550); // 1000 - (100 + 600 * 350 / 600)
}

// SetOffset writes the stored corner, negative values included. A polygon's place is in its
// points, so the call must leave both its rectangle and its points alone; moving it takes
// MoveOffset.
TEST_F(VectorGeometry, OffsetsMoveOnlyRectangleKinds)
{
    auto r = Make(VectorEllipse);
    r->SetOffset(-4, 9);
    EXPECT_EQ(r->OfsX(), -4);
    EXPECT_EQ(r->OfsY(), 9);
    auto p = Make(VectorPoly);
    const NRECT before = p->Rect();
    p->SetOffset(-4, 9);
    ExpectRect(p->Rect(), before, "polygon");
    EXPECT_EQ(p->Points()[0].x, 100.0);
}

// The scene's picture has to match its rectangle after each turn. Starting from 320 x 200, the
// left turn gives 200 x 320, the half turn keeps that, and the right turn brings back 320 x 200.
TEST_F(VectorGeometry, AQuarterTurnDrawsA3DSceneAgainAtItsNewSides)
{
    CVazavVector v;
    v.SetCore(&core);
    v.Set3D(L"scene");
    v.Rect() = NRECT(100, 50, 320, 200);
    // The picture must exist before the first turn, and Update3D makes it from the rectangle set
    // just above.
    ASSERT_TRUE(v.Update3D());
    for (auto turn : {&CVazavVector::RotLeft, &CVazavVector::Rot180, &CVazavVector::RotRight}) {
        (v.*turn)();
        EXPECT_EQ(v.Img32().Width(), v.Rect().width);
        EXPECT_EQ(v.Img32().Height(), v.Rect().height);
    }
    EXPECT_EQ(v.Rect().width, 320);
}

// A comic template covers the whole canvas whatever its stored rectangle says, so moving, turning
// and scaling leave (5, 6, 7, 8) untouched and the region is 1000 x 800. CanMoveCenter tells
// callers that centring does not apply to it.
TEST_F(VectorGeometry, ComicTemplateHasNoGeometryOfItsOwn)
{
    CVazavVector v;
    v.SetCore(&core);
    v.SetComic(L"");
    v.Rect() = NRECT(5, 6, 7, 8);
    v.MoveOffset(10, 10);
    v.RotRight();
    v.Resample(2, 2, false);
    ExpectRect(v.Rect(), {5, 6, 7, 8}, "stored");
    ExpectRect(v.RegionRect(), {0, 0, 1000, 800}, "region");
    EXPECT_FALSE(v.CanMoveCenter());
    EXPECT_TRUE(Make(VectorRect)->CanMoveCenter());
}

// Rectangles are centred by integer halves, points by the mean of their coordinates and not by the
// middle of their box. Here the box middle is y = 100 and the mean is 83.33, so the first point
// ends at y = 366.67 rather than 350; x cannot tell the two apart.
TEST_F(VectorGeometry, MoveCenter)
{
    auto r = Make(VectorRect);
    r->Rect() = NRECT(3, 3, 101, 51);
    r->MoveCenter();
    EXPECT_EQ(r->OfsX(), 450); // 500 - 101 / 2
    EXPECT_EQ(r->OfsY(), 375); // 400 - 25
    // The mean of the three points is (200, 250 / 3); they move by (300, 400 - 250 / 3).
    auto p = Make(VectorLine);
    p->MoveCenter();
    EXPECT_NEAR(p->Points()[0].x, 400.0, 1e-9);
    EXPECT_NEAR(p->Points()[2].x, 500.0, 1e-9);
    EXPECT_NEAR(p->Points()[0].y, 50.0 + 400.0 - 250.0 / 3.0, 1e-9);
    // No points: nothing to centre, nothing divided.
    CVazavVector e;
    e.SetCore(&core);
    e.SetPolygon({}, false, 1.0);
    e.MoveCenter();
    EXPECT_TRUE(e.Points().empty());
}

// Eight handles run clockwise from the top left corner: even indices are corners, odd ones the
// middles of sides. They use the shown size, so an image's lie on a 100 x 50 box, and they stay
// unturned when the object has a rotation.
TEST_F(VectorGeometry, HandlesOfARectangleAndOfAnImage)
{
    const struct {
        TVectorType kind;
        double w, h; // shown size
    } kinds[] = {{VectorRect, 200, 100}, {VectorImage, 100, 50}};
    for (const auto& k : kinds) {
        auto v = Make(k.kind);
        v->SetRotation(0.5); // handles ignore it
        const double x = 100, y = 50, w = k.w, h = k.h;
        const CVector2<double> want[] = {{x, y},         {x + w / 2, y},     {x + w, y},
                                         {x + w, y + h / 2}, {x + w, y + h}, {x + w / 2, y + h},
                                         {x, y + h},     {x, y + h / 2}};
        ASSERT_EQ(CVazavVector::RectVertexMax(), 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(v->RectVertex(i).x, want[i].x) << i;
            EXPECT_EQ(v->RectVertex(i).y, want[i].y) << i;
        }
        // An index outside 0 to 7 yields the origin instead of reading out of bounds.
        for (int i : {-1, 8, INT_MAX}) {
            EXPECT_EQ(v->RectVertex(i).x, 0.0);
            EXPECT_EQ(v->RectVertex(i).y, 0.0);
        }
        ExpectRect(v->RectVertexRect(), {100, 50, int(w), int(h)}, "handle rect");
    }
}

// Either a rotation or rounded corners makes a rectangle not simple. The rotation goes back to 0
// before m_round is set, so the last check depends on the rounding alone.
TEST_F(VectorGeometry, SimpleRect)
{
    auto v = Make(VectorRect);
    EXPECT_TRUE(v->SimpleRect());
    v->SetRotation(0.1);
    EXPECT_FALSE(v->SimpleRect());
    v->SetRotation(0.0);
    v->Prop().m_round = true;
    EXPECT_FALSE(v->SimpleRect());
}

// The region is the upright box around what an object covers. Lines and strokes grow by their full
// width on each side: 100 - 4 = 96 and 200 + 2 * 4 = 208. A frame of the same width does not grow.
TEST_F(VectorGeometry, RegionRectByKind)
{
    EXPECT_EQ(Make(VectorRect)->RegionRect().width, 200);
    ExpectRect(Make(VectorFrameRect)->RegionRect(), {100, 50, 200, 100}, "frame rect");
    ExpectRect(Make(VectorText)->RegionRect(), {100, 50, 200, 100}, "text");
    // Points span (100, 50) .. (300, 150).
    ExpectRect(Make(VectorPoly)->RegionRect(), {100, 50, 200, 100}, "polygon");
    ExpectRect(Make(VectorFrame)->RegionRect(), {100, 50, 200, 100}, "frame, not widened");
    ExpectRect(Make(VectorLine)->RegionRect(), {96, 46, 208, 108}, "line, widened by 4");
    ExpectRect(Make(VectorStroke)->RegionRect(), {96, 46, 208, 108}, "stroke, widened by 4");
    auto round = Make(VectorPoly);
    round->Prop().m_round = true;
    // The margins are whole numbers: 200 / 8 = 25 and 100 / 8 = 12, the half dropped. That gives x
    // = 100 - 25 = 75, y = 50 - 12 = 38 and a size of 250 x 124.
    ExpectRect(round->RegionRect(), {75, 38, 250, 124}, "rounded: 200 / 8 and 100 / 8 each side");
    // Points truncate before the box is taken.
    CVazavVector t;
    t.SetPolygon({{10.9, 20.9}, {30.2, 40.7}}, false, 1.0);
    // The corners become (10, 20) and (30, 40), so the box is 20 x 20. Truncating the differences
    // 19.3 and 19.8 instead would give 19 x 19.
    ExpectRect(t.RegionRect(), {10, 20, 20, 20}, "truncated");
    // An image repeats: 100 x 50 shown, 3 x 2 copies.
    auto img = Make(VectorImage);
    img->Prop().m_repeatX = 3;
    img->Prop().m_repeatY = 2;
    ExpectRect(img->RegionRect(), {100, 50, 300, 100}, "image");
    double cx = 0, cy = 0;
    // The centre takes the repeats into account: 100 + 300 / 2 = 250 and 50 + 100 / 2 = 100.
    img->RegionCenter(cx, cy);
    EXPECT_EQ(cx, 250.0);
    EXPECT_EQ(cy, 100.0);
}

// Code that uses a region may count on sides of at least 1. With no points, or with a single one,
// the answer is the unit box at the origin, not at the point (5, 7); otherwise the position is
// kept and just the zero side is raised to 1.
TEST_F(VectorGeometry, RegionRectIsNeverEmpty)
{
    CVazavVector none;
    none.SetPolygon({}, false, 1.0);
    ExpectRect(none.RegionRect(), {0, 0, 1, 1}, "no points");
    CVazavVector one;
    one.SetFrame({{5, 7}}, 0);
    ExpectRect(one.RegionRect(), {0, 0, 1, 1}, "one point");
    CVazavVector flat;
    flat.SetPolygon({{5, 7}, {25, 7}}, false, 1.0);
    ExpectRect(flat.RegionRect(), {5, 7, 20, 1}, "zero height");
    CVazavVector r;
    r.SetRect(4, 4, 0, 9);
    ExpectRect(r.RegionRect(), {4, 4, 1, 9}, "zero width");
    // Starting at -1 shows that RegionCenter really writes both results, since the expected value
    // is 0.
    double cx = -1, cy = -1;
    none.RegionCenter(cx, cy);
    EXPECT_EQ(cx, 0.0); // 0 + 1 / 2
    EXPECT_EQ(cy, 0.0);
}

// For n points the list holds the n points and then n midpoints, so index n + i lies between point
// i and the next. The last one closes the loop: between (10, 20) and (0, 0) it is (5, 10). A
// single point is paired with itself and appears twice.
TEST(VectorAnchors, HandlesThenMidpointsRoundTheLoop)
{
    EXPECT_TRUE(VectorAnchors({}).empty());
    const auto one = VectorAnchors({{4, 6}});
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[1].x, 4.0);
    const auto a = VectorAnchors({{0, 0}, {10, 0}, {10, 20}});
    const CVector2<double> want[] = {{0, 0}, {10, 0}, {10, 20}, {5, 0}, {10, 10}, {5, 10}};
    ASSERT_EQ(a.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(a[i].x, want[i].x) << i;
        EXPECT_EQ(a[i].y, want[i].y) << i;
    }
}

// ---- snapping ----

struct FakeGrid {
    double step = 25.0;
};

// Snaps to a lattice of the grid's step and remembers what it was told.
struct FakeAlign {
    double factor = 0;
    int w = 0, h = 0, dpi = 0, calls = 0;
    double bias = 0.0;
    void SnapShape(FakeGrid* grid, double zoom, int cw, int ch, int d, double x, double y, double& outX,
                   double& outY)
    {
        // Counted before the null check, so a call without a grid shows up too.
        ++calls;
        factor = zoom, w = cw, h = ch, dpi = d;
        if (!grid) return;
        // Rounds to the nearest multiple, halves upward: 62.5 / 25 = 2.5 becomes 3 and gives 75.
        // The bias is added afterwards to push the result off whole pixels.
        outX = std::floor(x / grid->step + 0.5) * grid->step + bias;
        outY = std::floor(y / grid->step + 0.5) * grid->step + bias;
    }
};

// Checks that zoom, canvas size and dpi reach the aligner unchanged, and that a rectangle kind
// snaps its corner while a line snaps each point by itself.
TEST_F(VectorGeometry, SnapsRectangleCornersAndPoints)
{
    FakeGrid grid;
    FakeAlign align;
    auto r = Make(VectorImage);
    r->SetOffset(112, 63);
    r->SnapOffset(&align, &grid, 1.5, 350);
    EXPECT_EQ(r->OfsX(), 100); // 112 / 25 = 4.48
    EXPECT_EQ(r->OfsY(), 75);  // 63 / 25 = 2.52
    EXPECT_EQ(align.factor, 1.5);
    EXPECT_EQ(align.w, 1000);
    EXPECT_EQ(align.h, 800);
    EXPECT_EQ(align.dpi, 350);

    CVazavVector p;
    p.SetCore(&core);
    p.SetLine({{37.4, 12.6}, {-12.4, 62.5}}, false, 1.0, 2);
    p.SnapOffset(&align, &grid, 1.0, 350);
    // 37.4 / 25 = 1.496 rounds to 1 and 12.6 / 25 = 0.504 rounds up to 1, so both coordinates
    // become 25.
    EXPECT_EQ(p.Points()[0].x, 25.0);
    EXPECT_EQ(p.Points()[0].y, 25.0);
    // -12.4 / 25 = -0.496 rounds to zero. Negative and positive zero compare equal, so the sign is
    // not being tested.
    EXPECT_EQ(p.Points()[1].x, -0.0);
    EXPECT_EQ(p.Points()[1].y, 75.0);

    // A snapped corner off the pixel lattice is truncated.
    align.bias = 0.9;
    // The corner is already at (100, 75), so the aligner answers 100.9 and 75.9. Rounding would
    // give 101 and 76.
    r->SnapOffset(&align, &grid, 1.0, 350);
    EXPECT_EQ(r->OfsX(), 100);
    EXPECT_EQ(r->OfsY(), 75);
}

// Strokes and comic templates must not reach the aligner at all, hence the call count of 0, which
// has to be checked before the rectangle is snapped. A missing grid or aligner leaves the offset
// at 112.
TEST_F(VectorGeometry, SnapLeavesStrokesTemplatesAndGridlessObjects)
{
    FakeGrid grid;
    FakeAlign align;
    auto s = Make(VectorStroke);
    s->StrokePoints()[0].x = 112.0;
    s->SnapOffset(&align, &grid, 1.0, 350);
    EXPECT_EQ(s->StrokePoints()[0].x, 112.0);
    CVazavVector comic;
    comic.SetComic(L"");
    comic.Rect() = NRECT(112, 63, 5, 5);
    comic.SnapOffset(&align, &grid, 1.0, 350);
    EXPECT_EQ(comic.Rect().x, 112);
    EXPECT_EQ(align.calls, 0);
    auto r = Make(VectorRect);
    r->SetOffset(112, 63);
    // The null pointers are cast because a bare nullptr gives template deduction no type to work
    // with.
    r->SnapOffset(&align, static_cast<FakeGrid*>(nullptr), 1.0, 350);
    EXPECT_EQ(r->OfsX(), 112);
    r->SnapOffset(static_cast<FakeAlign*>(nullptr), &grid, 1.0, 350);
    EXPECT_EQ(r->OfsX(), 112);
}

// ---- hostile values ----

TEST_F(VectorGeometry, FactorsThatAreNotFiniteOrPositiveAreRefused)
{
    const double bad[][2] = {{NaN, 1}, {1, NaN}, {Inf, 1}, {1, -Inf}, {0, 1}, {1, 0}, {-2, 2}};
    for (TVectorType kind : {VectorRect, VectorImage, VectorLine, VectorStroke}) {
        for (const auto& f : bad) {
            // A fresh object for each pair, so a factor wrongly accepted cannot hide behind the
            // next one.
            auto v = Make(kind);
            const NRECT r = v->Rect();
            const TPoints p = PointsOf(*v);
            v->Resample(f[0], f[1], false);
            ExpectRect(v->Rect(), r, "resample");
            EXPECT_EQ(PointsOf(*v).size(), p.size());
            for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(PointsOf(*v)[i].x, p[i].x);
            EXPECT_EQ(v->Prop().m_zoomX, 1.0);
        }
        auto v = Make(kind);
        const TPoints p = PointsOf(*v);
        v->AddRoting(NaN, 0, 0);
        v->AddRoting(1.0, Inf, 0);
        for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(PointsOf(*v)[i].y, p[i].y);
    }
}

// Coordinates, line width and zoom have fixed limits that hold after any sequence of calls. Moving
// twice by INT_MAX and INT_MIN would overflow a plain int sum on the second move at the latest.
TEST_F(VectorGeometry, HugeFactorsAndMovesStayBounded)
{
    for (TVectorType kind : {VectorRect, VectorImage, VectorText, VectorLine, VectorStroke}) {
        auto v = Make(kind);
        v->Resample(1e300, 1e300, false);
        v->MoveOffset(INT_MAX, INT_MIN);
        v->MoveOffset(INT_MAX, INT_MIN);
        for (const auto& p : PointsOf(*v)) {
            EXPECT_LE(std::fabs(p.x), VECTOR_COORD_MAX);
            EXPECT_LE(std::fabs(p.y), VECTOR_COORD_MAX);
        }
        // Converted to double first, because std::abs of the most negative int overflows.
        EXPECT_LE(std::abs(double(v->Rect().x)), VECTOR_COORD_MAX);
        EXPECT_LE(std::abs(double(v->Rect().width)), VECTOR_COORD_MAX);
        EXPECT_LE(v->Prop().m_lineWidth, VECTOR_MAX_LINE_WIDTH);
        EXPECT_LE(v->Prop().m_zoomX, VECTOR_MAX_ZOOM);
        const NRECT g = v->RegionRect();
        EXPECT_GE(g.width, 1);
        EXPECT_GE(g.height, 1);
    }
    // Scaling down to nothing leaves a region of one pixel, not zero.
    auto v = Make(VectorRect);
    v->Resample(1e-300, 1e-300, false);
    ExpectRect(v->RegionRect(), {0, 0, 1, 1}, "vanished");
}

// Here the fields are set directly and Bound is not called, so the geometry methods themselves
// have to cope with a zero dpi, a NaN zoom and a negative repeat.
TEST_F(VectorGeometry, DocumentValuesNeverDivideByZeroOrOverflow)
{
    // Fields straight from a document, before the reader bounds them.
    auto v = Make(VectorImage);
    v->Prop().m_imageDpi = 0;
    v->Prop().m_zoomX = NaN;
    v->Prop().m_zoomY = 1e300;
    v->Prop().m_repeatX = INT_MAX;
    v->Prop().m_repeatY = -5;
    const NRECT g = v->RegionRect();
    // 200 pixels at 1 dpi on a 350-dpi canvas, 256 copies: far beyond the bound.
    EXPECT_EQ(g.width, int(VECTOR_COORD_MAX));
    // zoom 1024, 350 / 1 and one copy.
    EXPECT_EQ(g.height, int(VECTOR_COORD_MAX));
    v->Mirror();
    v->RotRight();
    EXPECT_LE(std::abs(double(v->Rect().x)), VECTOR_COORD_MAX);
    // Handle 4 is the bottom right corner, the one that adds the full width and height to the
    // offset.
    EXPECT_TRUE(std::isfinite(v->RectVertex(4).x));

    auto l = Make(VectorLine);
    l->Prop().m_lineWidth = INT_MAX;
    const NRECT lr = l->RegionRect();
    // The width is limited when the region is computed, and a negative one counts as 0, so the box
    // below is not shrunk.
    EXPECT_EQ(lr.x, 100 - VECTOR_MAX_LINE_WIDTH);
    l->Prop().m_lineWidth = -7;
    ExpectRect(l->RegionRect(), {100, 50, 200, 100}, "negative width");

    // A canvas of hostile size turns nothing into overflow.
    core.Resize(INT_MAX, -3);
    auto r = Make(VectorRect);
    r->RotRight();
    r->Mirror();
    EXPECT_LE(std::abs(double(r->Rect().x)), VECTOR_COORD_MAX);
    auto p = Make(VectorPoly);
    p->RotLeft();
    EXPECT_LE(std::fabs(p->Points()[0].y), VECTOR_COORD_MAX);
}

// With no SetCore call the canvas counts as 0 x 0. Mirroring gives 0 - (10 + 30) = -40, centring
// gives 0 - 30 / 2 = -15, and a comic's region falls back to one pixel.
TEST(VectorGeometryAlone, WithoutADocumentTheCanvasIsEmpty)
{
    CVazavVector v;
    v.SetComic(L"");
    ExpectRect(v.RegionRect(), {0, 0, 1, 1}, "comic");
    CVazavVector r;
    r.SetRect(10, 20, 30, 40);
    r.Mirror();
    EXPECT_EQ(r.OfsX(), -40);
    r.MoveCenter();
    EXPECT_EQ(r.OfsX(), -15);
}

} // namespace

// Checks where the pixels themselves go, which the rectangle tests cannot see. The values are 1 to
// 3 in the upper row and 11 to 13 in the lower, so any misplaced pixel is recognised.
TEST_F(VectorGeometry, AnImageObjectsPixelsTurnWithTheCanvas)
{
    // A 3 x 2 picture whose every pixel is its own value.
    auto value = [](int x, int y) { return MakeBpp32(0xFF000000u | unsigned(10 * y + x + 1)); };
    CImage32 img(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) img.PixelSetNC(x, y, value(x, y));
    // Each case gives the size after the turn and a map from old to new pixel position. For the
    // right turn (0, 0) goes to (1 - 0, 0) = (1, 0), the top right of a 2 x 3 picture; for the
    // left turn it goes to (0, 2), the bottom left.
    const struct {
        const char* name;
        void (CVazavVector::*turn)();
        int w, h;
        std::function<std::pair<int, int>(int, int)> to;
    } cases[] = {
        {"right", &CVazavVector::RotRight, 2, 3, [](int x, int y) { return std::make_pair(1 - y, x); }},
        {"left", &CVazavVector::RotLeft, 2, 3, [](int x, int y) { return std::make_pair(y, 2 - x); }},
        {"half", &CVazavVector::Rot180, 3, 2, [](int x, int y) { return std::make_pair(2 - x, 1 - y); }},
        {"mirror", &CVazavVector::Mirror, 3, 2, [](int x, int y) { return std::make_pair(2 - x, y); }},
        {"upside_down", &CVazavVector::UpsideDown, 3, 2, [](int x, int y) { return std::make_pair(x, 1 - y); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVazavVector v;
        v.SetCore(&core);
        ASSERT_TRUE(v.SetImg32(img, VectorImage));
        (v.*c.turn)();
        // The size must be right before pixels are read, since the mapped positions are valid just
        // for that size.
        ASSERT_EQ(v.Img32().Width(), c.w);
        ASSERT_EQ(v.Img32().Height(), c.h);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const auto [tx, ty] = c.to(x, y);
                EXPECT_EQ(test::Peek(v.Img32(), tx, ty).argb, value(x, y).argb) << x << "," << y;
            }
    }
    // Four quarter turns give the picture back.
    CVazavVector v;
    v.SetCore(&core);
    ASSERT_TRUE(v.SetImg32(img, VectorImage));
    // Repeated turns must lose nothing: the sides swap four times, and each pixel returns to its
    // place with its exact value.
    for (int k = 0; k < 4; ++k) v.RotRight();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(test::Peek(v.Img32(), x, y).argb, value(x, y).argb);
}
