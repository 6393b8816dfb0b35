// Floating content under the pointer and dragged: which handle a point hits (distance
// limit, the winner among several, inside and outside of a turned frame, a free
// quad and a mesh, a moved part), and what a drag does to the rotate-zoom
// parameters, the free corners and the mesh points, all against positions worked
// out by hand on a 160 x 120 canvas at zoom 1 (client == canvas pixels, or mirrored
// as x -> 160 - x). The content is lifted as a 60 x 40 rectangle at (40, 30), centre
// (70, 50).
#include "_vazav/document/floating_content.h"
#include "_vazav/event/event_anchor.h"
#include "_vazav/event/key_state.h"
#include "_vazav/view/view_draw.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/event/stroke_fixture.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace zelk::test {
namespace {

constexpr double kPi = 3.14159265358979323846;
using P = CVector2<double>;

struct NFloatCanvas : NStrokeCanvas {
    CVazavViewFloating& fl;

    NFloatCanvas() : NStrokeCanvas(Layer32Bpp), fl(*view.Floating())
    {
        // The lifted rectangle keeps a pixel of margin round what is painted.
        for (int y = 31; y < 69; ++y)
            for (int x = 41; x < 99; ++x) Poke(layer->Img32(), x, y, MakeBpp32(0xff306090u));
        layer->OnUpdate(true);
    }
    // The painted rectangle lifted for a transform of the given kind.
    void Begin(CVazavViewFloating::TType kind)
    {
        if (kind == CVazavViewFloating::TypeFreeKind) fl.BeginTransformFree();
        else if (kind == CVazavViewFloating::TypeMeshKind) fl.BeginTransformMesh();
        else fl.BeginTransform();
        const NRECT& r = fl.SourceRect();
        ASSERT_TRUE(fl.TransformMode());
        ASSERT_EQ(std::vector<int>({r.x, r.y, r.width, r.height}), std::vector<int>({40, 30, 60, 40}));
    }
    CTransformInfo& State() { return ev->TransformState(); }
    int Hit(int x, int y, bool collect = false)
    {
        return CVazavEventAnchor::OnTransform(ev.get(), x, y, State(), collect);
    }
    // The press as the dispatcher records it, then the transform's share of it.
    void Grab(double x, double y)
    {
        ev->Mouse()->SetMouseDownCoord(x, y);
        ev->Mouse()->TransformPress(x, y);
    }
    // Hover steps through the points after the press at the first.
    void Drag(const std::vector<P>& points)
    {
        Grab(points[0].x, points[0].y);
        for (size_t k = 1; k < points.size(); ++k)
            ev->Mouse()->TransformOp(points[k].x, points[k].y, points[k].x - points[k - 1].x,
                                     points[k].y - points[k - 1].y);
    }
    // Corner k of the rotate-zoom frame (0 top left, 2 top right, 4 bottom right, 6
    // bottom left) from the parameters.
    P FrameCorner(int k) const
    {
        const double sx = k == 0 || k == 6 ? -1 : 1, sy = k == 0 || k == 2 ? -1 : 1;
        const double a = sx * 60 * fl.TransformZoomX() / 2, b = sy * 40 * fl.TransformZoomY() / 2;
        const double c = std::cos(fl.TransformRot()), s = std::sin(fl.TransformRot());
        return P(70 + fl.TransformOfsX() + a * c - b * s, 50 + fl.TransformOfsY() + a * s + b * c);
    }
};

void ExpectNear(const P& got, const P& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

// ---------------------------------------------------------------- hit tests

// The anchor size is 7 client pixels, strictly: the right-edge handle at x = 100.1
// is 6.9 from x = 107, at x = 100 it is 7.0 and missed (and the point is outside).
// At zoom 2 (canvas centre kept at the window centre) the same canvas distance
// doubles in client pixels.
TEST(TransformHitTest, HandleReachIsStrictlyBelowTheAnchorSize)
{
    struct Case {
        const char* name;
        double ofsX;
        int x, y;
        int result, handle;
    } cases[] = {
        {"6.9 away", 0.1, 107, 50, 0, 3},
        {"7.0 away", 0.0, 107, 50, 2, -1},
        {"7.0 above the top left", 0.0, 40, 23, 2, -1},
        {"on the bottom middle", 0.0, 70, 70, 0, 5},
    };
    for (const Case& k : cases) {
        NFloatCanvas c;
        c.Begin(CVazavViewFloating::TypeRotZoomKind);
        c.fl.SetTransformOfsX(k.ofsX);
        EXPECT_EQ(c.Hit(k.x, k.y), k.result) << k.name;
        EXPECT_EQ(c.State().handle, k.handle) << k.name;
        EXPECT_EQ(c.State().lastResult, k.result) << k.name;
        if (k.result == 0) {
            EXPECT_EQ(c.State().hitX, k.x) << k.name;
            EXPECT_EQ(c.State().hitY, k.y) << k.name;
        }
    }
    // Zoom 2 about the window centre (80, 60): the right-edge handle (100, 50) shows at
    // (120, 40); 4 canvas pixels are 8 client pixels.
    NFloatCanvas c;
    c.Begin(CVazavViewFloating::TypeRotZoomKind);
    c.geo().SetZoom(2.0);
    c.geo().SetView(0, 0);
    double hx = 0, hy = 0;
    c.view.ImageToClient(100, 50, hx, hy);
    ASSERT_NEAR(hx, 120, 1e-9);
    ASSERT_NEAR(hy, 40, 1e-9);
    EXPECT_EQ(c.Hit(126, 40), 0);
    EXPECT_EQ(c.State().handle, 3);
    EXPECT_EQ(c.Hit(128, 40), 2);
}

// Several handles in reach: the last in order wins, not the nearest. A frame
// shrunk to 6 x 4 about (70, 50): from (76, 50) handles 1 to 5 are in reach (3 is
// nearest), 5 is last. A free quad 10 x 10 at (60, 40): from (61, 41) corner 0 and
// the midpoints 4 (65, 40) and 7 (60, 45) are in reach, the midpoint 7 wins.
TEST(TransformHitTest, TheLastHandleInReachWins)
{
    NFloatCanvas c;
    c.Begin(CVazavViewFloating::TypeRotZoomKind);
    c.fl.SetTransformZoom(0.1, 0.1);
    EXPECT_EQ(c.Hit(76, 50), 0);
    EXPECT_EQ(c.State().handle, 5);

    NFloatCanvas f;
    f.Begin(CVazavViewFloating::TypeFreeKind);
    const P quad[4] = {{60, 40}, {70, 40}, {70, 50}, {60, 50}};
    for (int k = 0; k < 4; ++k) f.fl.SetFreeV(k, quad[k].x, quad[k].y);
    EXPECT_EQ(f.Hit(61, 41), 0);
    EXPECT_EQ(f.State().handle, 7);
    EXPECT_EQ(f.Hit(69, 49), 0);
    EXPECT_EQ(f.State().handle, 6);
    EXPECT_EQ(f.Hit(69, 41), 0);
    EXPECT_EQ(f.State().handle, 5);
    // Away from every handle: inside and outside the quad.
    EXPECT_EQ(f.Hit(65, 45), 0); // the midpoints are 5 away
    EXPECT_EQ(f.Hit(90, 45), 2);
    EXPECT_EQ(f.State().handle, -1);
}

// The free quad of the lifted rectangle: inside 1, outside 2; with Control held a
// rotate-zoom transform takes the free corners' handles too.
TEST(TransformHitTest, FreeQuadInsideOutsideAndControlOnRotateZoom)
{
    NFloatCanvas f;
    f.Begin(CVazavViewFloating::TypeFreeKind);
    EXPECT_EQ(f.Hit(70, 50), 1);
    EXPECT_EQ(f.Hit(20, 20), 2);
    EXPECT_EQ(f.Hit(101, 31), 0);
    EXPECT_EQ(f.State().handle, 1);

    NFloatCanvas c;
    c.Begin(CVazavViewFloating::TypeRotZoomKind);
    c.fl.StoreVertexFree();
    EXPECT_EQ(c.Hit(101, 31), 0);
    EXPECT_EQ(c.State().handle, 2); // the frame's top right
    KeyEventDown(key::Control);
    EXPECT_EQ(c.Hit(101, 31), 0);
    EXPECT_EQ(c.State().handle, 1); // the free corner's number
    EXPECT_EQ(c.Hit(70, 50), 1);
    KeyEventUp(key::Control);
}

// A moved part is moved wherever the press lands: inside (1), never a handle.
TEST(TransformHitTest, AMovedPartIsAlwaysInside)
{
    NFloatCanvas c;
    c.fl.BeginMovePart(false);
    ASSERT_TRUE(c.fl.MoveOnly());
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{40, 30}, {100, 50}, {70, 50}, {5, 5}, {150, 110}}) {
        EXPECT_EQ(c.Hit(x, y), 1) << x << "," << y;
        EXPECT_EQ(c.State().handle, -1) << x << "," << y;
    }
}

// The inside test follows the frame's turn: the 60 x 40 frame turned a quarter
// spans x 50..90, y 20..80. (99, 60) lies beside its end after the turn and inside
// before; (60, 76) the other way round. Neither is within reach of a handle.
// A mirrored view and a mirrored zoom test the same rectangle.
TEST(TransformHitTest, InsideFollowsTheTurnedFrame)
{
    struct Case {
        const char* name;
        double rot, zoomX;
        bool mirrorView;
        int x, y; // canvas point
        int result;
    } cases[] = {
        {"beside the end, unturned", 0, 1, false, 99, 60, 1},
        {"beside the end, turned", kPi / 2, 1, false, 99, 60, 2},
        {"below, unturned", 0, 1, false, 60, 76, 2},
        {"below, turned", kPi / 2, 1, false, 60, 76, 1},
        {"turned, mirrored view", kPi / 2, 1, true, 60, 76, 1},
        {"turned, mirrored view, beside", kPi / 2, 1, true, 99, 60, 2},
        {"mirrored zoom inside", 0, -1, false, 60, 40, 1},
        {"mirrored zoom outside", 0, -1, false, 110, 40, 2},
    };
    for (const Case& k : cases) {
        NFloatCanvas c;
        c.Begin(CVazavViewFloating::TypeRotZoomKind);
        c.fl.SetTransformRot(k.rot);
        c.fl.SetTransformZoomX(k.zoomX);
        c.geo().SetUseMirror(k.mirrorView);
        double cx = 0, cy = 0;
        c.view.ImageToClient(k.x, k.y, cx, cy);
        EXPECT_EQ(c.Hit(int(cx), int(cy)), k.result) << k.name;
        EXPECT_EQ(c.State().handle, -1) << k.name;
    }
}

// The 5 x 5 mesh over the rectangle has points at x 40, 55, .., 100 and y 30, 40,
// .., 70. (55, 45) is 5 from (1, 1) and (1, 2): the later, 1 + 2 x 5, wins.
TEST(TransformHitTest, MeshPointsAndCells)
{
    NFloatCanvas c;
    c.Begin(CVazavViewFloating::TypeMeshKind);
    ASSERT_EQ(c.fl.MeshColumns(), 5);
    EXPECT_EQ(c.Hit(56, 41), 0);
    EXPECT_EQ(c.State().handle, 6);
    EXPECT_EQ(c.Hit(55, 45), 0);
    EXPECT_EQ(c.State().handle, 11);
    EXPECT_EQ(c.Hit(48, 35), 1);
    EXPECT_EQ(c.State().handle, -1);
    EXPECT_EQ(c.Hit(20, 20), 2);
    // A point dragged far out: the cell it spans reaches the pointer.
    c.fl.SetMesh(4, 4, 140, 110);
    EXPECT_EQ(c.Hit(108, 80), 1);
    EXPECT_EQ(c.Hit(130, 75), 2);
}

// The press sets the flag of what it hit; a Control-press on a rotate-zoom handle
// marks the content; without a transform nothing is set.
TEST(TransformPress, SetsTheFlagOfTheHit)
{
    struct Case {
        const char* name;
        int x, y;
        bool control;
        bool handle, move, rotate;
        int mode;
    } cases[] = {
        {"handle", 100, 70, false, true, false, false, 0},
        {"inside", 70, 50, false, false, true, false, 0},
        {"outside", 130, 50, false, false, false, true, 0},
        {"control on a handle", 100, 70, true, true, false, false, 1},
        {"control inside", 70, 50, true, false, true, false, 0},
    };
    for (const Case& k : cases) {
        NFloatCanvas c;
        c.Begin(CVazavViewFloating::TypeRotZoomKind);
        c.fl.StoreVertexFree();
        if (k.control) KeyEventDown(key::Control);
        c.Grab(k.x, k.y);
        if (k.control) KeyEventUp(key::Control);
        EXPECT_EQ(c.State().handleMoving, k.handle) << k.name;
        EXPECT_EQ(c.State().move, k.move) << k.name;
        EXPECT_EQ(c.State().rotate, k.rotate) << k.name;
        EXPECT_EQ(c.fl.Mode(), k.mode) << k.name;
    }
    NFloatCanvas idle;
    EXPECT_EQ(idle.ev->Mouse()->TransformPress(70, 50), 0);
    EXPECT_FALSE(idle.State().Operating());
    EXPECT_EQ(idle.State().lastResult, -1);
}

// ---------------------------------------------------------------- drags

// Corner scaling against the opposite corner, unturned and turned a quarter: the
// opposite corner stays, both zooms become |pointer - opposite| / 72 (72 the whole
// part of the 60 x 40 diagonal, 72.11).
TEST(TransformDrag, CornerScalingKeepsTheOppositeCorner)
{
    struct Case {
        const char* name;
        double rot;
        P press, to;
        int opposite;
        P kept;
        double zoom;
    } cases[] = {
        {"bottom right", 0, {100, 70}, {130, 90}, 0, {40, 30}, std::sqrt(90.0 * 90 + 60 * 60) / 72},
        {"top left", 0, {40, 30}, {55, 40}, 4, {100, 70}, std::sqrt(45.0 * 45 + 30 * 30) / 72},
        {"top right", 0, {100, 30}, {115, 20}, 6, {40, 70}, std::sqrt(75.0 * 75 + 50 * 50) / 72},
        {"bottom right turned", kPi / 2, {50, 80}, {40, 100}, 0, {90, 20}, std::sqrt(50.0 * 50 + 80 * 80) / 72},
    };
    for (const Case& k : cases) {
        NFloatCanvas c;
        c.Begin(CVazavViewFloating::TypeRotZoomKind);
        c.fl.SetTransformCenter(false);
        c.fl.SetTransformRot(k.rot);
        ExpectNear(c.FrameCorner(k.opposite), k.kept, std::string(k.name) + " before");
        c.Drag({k.press, P((k.press.x + k.to.x) / 2, (k.press.y + k.to.y) / 2), k.to});
        EXPECT_TRUE(c.State().handleMoving) << k.name;
        EXPECT_NEAR(c.fl.TransformZoomX(), k.zoom, 1e-12) << k.name;
        EXPECT_NEAR(c.fl.TransformZoomY(), k.zoom, 1e-12) << k.name;
        ExpectNear(c.FrameCorner(k.opposite), k.kept, std::string(k.name) + " after");
    }
}

// Edge handles against the opposite edge's middle: past it the zoom turns negative
// (a mirror) and the opposite edge stays. Turned a quarter, the right-edge handle
// sits at (70, 80) and the left edge's middle at (70, 20): dragging down to y = 110
// stretches the frame to 90 / 60.
TEST(TransformDrag, EdgeHandlesMirrorPastTheOppositeEdge)
{
    struct Case {
        const char* name;
        double rot;
        P press, to;
        double zoomX, zoomY, ofsX, ofsY;
    } cases[] = {
        {"right past left", 0, {100, 50}, {20, 50}, -20.0 / 60, 1, -40, 0},
        {"right outwards", 0, {100, 50}, {130, 55}, 90.0 / 60, 1, 15, 0},
        {"left past right", 0, {40, 50}, {110, 50}, -10.0 / 60, 1, 35, 0},
        {"top past bottom", 0, {70, 30}, {70, 90}, 1, -20.0 / 40, 0, 30},
        {"bottom upwards", 0, {70, 70}, {70, 60}, 1, 30.0 / 40, 0, -5},
        {"turned right edge", kPi / 2, {70, 80}, {70, 110}, 90.0 / 60, 1, 0, 15},
    };
    for (const Case& k : cases) {
        NFloatCanvas c;
        c.Begin(CVazavViewFloating::TypeRotZoomKind);
        c.fl.SetTransformCenter(false);
        c.fl.SetTransformRot(k.rot);
        c.Drag({k.press, k.to});
        EXPECT_NEAR(c.fl.TransformZoomX(), k.zoomX, 1e-12) << k.name;
        EXPECT_NEAR(c.fl.TransformZoomY(), k.zoomY, 1e-12) << k.name;
        EXPECT_NEAR(c.fl.TransformOfsX(), k.ofsX, 1e-9) << k.name;
        EXPECT_NEAR(c.fl.TransformOfsY(), k.ofsY, 1e-9) << k.name;
    }
}

// Scaling about the centre (the default): the pointer's distance from the centre
// along each axis over the half size; an edge handle across the centre mirrors.
TEST(TransformDrag, ScalingAboutTheCentre)
{
    struct Case {
        const char* name;
        P press, to;
        double zoomX, zoomY;
    } cases[] = {
        {"right handle left of the centre", {100, 50}, {55, 50}, -0.5, 1},
        {"right handle outwards", {100, 50}, {115, 52}, 1.5, 1},
        {"left handle right of the centre", {40, 50}, {85, 50}, -0.5, 1},
        {"top handle below the centre", {70, 30}, {70, 60}, 1, -0.5},
        {"bottom handle above the centre", {70, 70}, {70, 40}, 1, -0.5},
        {"corner", {100, 70}, {85, 60}, 0.5, 0.5},
        {"corner, uneven", {100, 70}, {130, 60}, 1.25, 1.25},
    };
    for (const Case& k : cases) {
        NFloatCanvas c;
        c.Begin(CVazavViewFloating::TypeRotZoomKind);
        ASSERT_TRUE(c.fl.TransformCenter());
        c.Drag({k.press, k.to});
        EXPECT_NEAR(c.fl.TransformZoomX(), k.zoomX, 1e-12) << k.name;
        EXPECT_NEAR(c.fl.TransformZoomY(), k.zoomY, 1e-12) << k.name;
        EXPECT_EQ(c.fl.TransformOfsX(), 0) << k.name;
        EXPECT_EQ(c.fl.TransformOfsY(), 0) << k.name;
    }
}

// An empty source has nothing to scale: every handle, either scaling rule.
TEST(TransformDrag, AnEmptySourceIsNotScaled)
{
    for (bool centre : {false, true})
        for (int handle : {0, 1, 2, 3, 4, 5, 6, 7}) {
            NFloatCanvas c;
            c.Begin(CVazavViewFloating::TypeRotZoomKind);
            c.fl.SetSourceRect(NRECT(50, 50, 0, 0));
            c.fl.SetTransformCenter(centre);
            c.fl.SetTransformZoom(1.5, 0.5);
            c.Grab(50, 50);
            ASSERT_TRUE(c.State().handleMoving);
            c.State().handle = handle;
            c.ev->Mouse()->TransformOp(60, 62, 10, 12);
            EXPECT_EQ(c.fl.TransformZoomX(), 1.5) << handle << " " << centre;
            EXPECT_EQ(c.fl.TransformZoomY(), 0.5) << handle << " " << centre;
            EXPECT_EQ(c.fl.TransformOfsX(), 0) << handle << " " << centre;
            EXPECT_EQ(c.fl.TransformOfsY(), 0) << handle << " " << centre;
        }
}

// A moved part with Shift held moves along one axis from its base offsets: the
// larger component of pointer - press, a tie vertical; without Shift it follows
// the drag. The base (5, -3) is where an earlier drag left it.
TEST(TransformDrag, ShiftConstrainsAMovedPartFromItsBase)
{
    struct Case {
        const char* name;
        bool shift, mirror;
        P to;
        double ofsX, ofsY;
    } cases[] = {
        {"right and down", true, false, {100, 60}, 35, -3},
        {"mostly down", true, false, {80, 75}, 5, 22},
        {"a tie", true, false, {60, 60}, 5, 7},
        {"mirrored", true, true, {100, 60}, -25, -3},
        {"free", false, false, {100, 60}, 35, 7},
    };
    for (const Case& k : cases) {
        NFloatCanvas c;
        c.geo().SetUseMirror(k.mirror);
        c.fl.BeginMovePart(false);
        c.fl.SetTransformOfs(5, -3);
        c.fl.SetTransformBaseOfs(5, -3);
        if (k.shift) KeyEventDown(key::Shift);
        c.Drag({{70, 50}, {(70 + k.to.x) / 2, (50 + k.to.y) / 2}, k.to});
        if (k.shift) KeyEventUp(key::Shift);
        EXPECT_TRUE(c.State().move) << k.name;
        EXPECT_NEAR(c.fl.TransformOfsX(), k.ofsX, 1e-12) << k.name;
        EXPECT_NEAR(c.fl.TransformOfsY(), k.ofsY, 1e-12) << k.name;
    }
}

// A move in each kind follows the drag in canvas pixels: through a mirrored view a
// drag to the right moves the content left, at zoom 2 half as far; a locked mesh
// stays.
TEST(TransformDrag, MovesFollowTheViewMapping)
{
    struct Case {
        const char* name;
        CVazavViewFloating::TType kind;
        bool mirror, lock;
        double zoom;
        P moved;
    } cases[] = {
        {"frame", CVazavViewFloating::TypeRotZoomKind, false, false, 1, {10, 4}},
        {"frame mirrored", CVazavViewFloating::TypeRotZoomKind, true, false, 1, {-10, 4}},
        {"frame at zoom 2", CVazavViewFloating::TypeRotZoomKind, false, false, 2, {5, 2}},
        {"free mirrored", CVazavViewFloating::TypeFreeKind, true, false, 1, {-10, 4}},
        {"mesh mirrored", CVazavViewFloating::TypeMeshKind, true, false, 1, {-10, 4}},
        {"mesh locked", CVazavViewFloating::TypeMeshKind, false, true, 1, {0, 0}},
    };
    for (const Case& k : cases) {
        NFloatCanvas c;
        c.Begin(k.kind);
        c.geo().SetZoom(k.zoom);
        c.geo().SetView(0, 0);
        c.geo().SetUseMirror(k.mirror);
        c.fl.SetMeshLock(k.lock);
        const P corner0 = c.fl.FreeV(0), mesh = c.fl.Mesh(1, 1);
        double x = 0, y = 0;
        c.view.ImageToClient(65, 45, x, y); // inside, away from every handle and grid point
        c.Drag({{x, y}, {x + 4, y + 1}, {x + 10, y + 4}});
        ASSERT_TRUE(c.State().move) << k.name;
        if (k.kind == CVazavViewFloating::TypeRotZoomKind) {
            EXPECT_NEAR(c.fl.TransformOfsX(), k.moved.x, 1e-12) << k.name;
            EXPECT_NEAR(c.fl.TransformOfsY(), k.moved.y, 1e-12) << k.name;
        } else if (k.kind == CVazavViewFloating::TypeFreeKind) {
            ExpectNear(c.fl.FreeV(0), P(corner0.x + k.moved.x, corner0.y + k.moved.y), k.name);
        } else {
            ExpectNear(c.fl.Mesh(1, 1), P(mesh.x + k.moved.x, mesh.y + k.moved.y), k.name);
        }
    }
}

// The live redraw of a drag step samples the content nearest for speed and gives
// the user's filter back afterwards.
TEST(TransformDrag, TheLiveRedrawKeepsTheChosenFilter)
{
    NFloatCanvas c;
    c.Begin(CVazavViewFloating::TypeRotZoomKind);
    ASSERT_TRUE(c.settings.LiveTransform());
    ASSERT_NE(c.view.Draw(), nullptr);
    c.view.Draw()->SetTransformFilter(CVazavViewDraw::FilterBicubic);
    c.Drag({{65, 45}, {75, 45}});
    EXPECT_EQ(c.fl.TransformOfsX(), 10);
    EXPECT_EQ(c.view.Draw()->TransformFilter(), CVazavViewDraw::FilterBicubic);
}

// Turning by dragging outside: the sweep of the pointer about the centre (70, 50).
// From (130, 50) to (130, 110) is an eighth turn, the other way through a mirrored
// view; straight out from the centre turns nothing.
TEST(TransformDrag, RotationFollowsTheSweep)
{
    struct Case {
        const char* name;
        bool mirror;
        P from, to;
        double rot;
    } cases[] = {
        {"eighth turn", false, {130, 50}, {130, 110}, kPi / 4},
        {"mirrored", true, {130, 50}, {130, 110}, 2 * kPi - kPi / 4},
        {"straight out", false, {130, 50}, {150, 50}, 0},
        {"no movement", false, {130, 50}, {130, 50}, 0},
    };
    for (const Case& k : cases) {
        NFloatCanvas c;
        c.Begin(CVazavViewFloating::TypeRotZoomKind);
        c.geo().SetUseMirror(k.mirror);
        // The same client gesture about the centre as it shows (at x 90 when mirrored).
        double cx = 0, cy = 0;
        c.view.ImageToClient(70, 50, cx, cy);
        c.Drag({{k.from.x + cx - 70, k.from.y}, {k.to.x + cx - 70, k.to.y}});
        ASSERT_TRUE(c.State().rotate) << k.name;
        EXPECT_NEAR(c.fl.TransformRot(), k.rot, 1e-12) << k.name;
    }

    // The free corners turn about their centre: a quarter turn from (130, 50) to
    // (70, 110) takes the top left corner (40, 30) to (90, 20).
    NFloatCanvas f;
    f.Begin(CVazavViewFloating::TypeFreeKind);
    f.Drag({{130, 50}, {130, 110}, {70, 110}});
    ExpectNear(f.fl.FreeV(0), P(90, 20), "free corner 0");
    ExpectNear(f.fl.FreeV(2), P(50, 80), "free corner 2");
}

// A free corner drag; with one symmetry switch its partner mirrors it about the
// centre (70, 50), with both switches no partner moves. An edge handle moves both
// of its corners.
TEST(TransformDrag, FreeCornersAndTheirSymmetryPartners)
{
    struct Case {
        const char* name;
        bool symmX, symmY;
        P from, to;
        P corners[4];
    } cases[] = {
        {"alone", false, false, {40, 30}, {30, 35}, {{30, 35}, {100, 30}, {100, 70}, {40, 70}}},
        {"x symmetry", true, false, {40, 30}, {30, 35}, {{30, 35}, {110, 35}, {100, 70}, {40, 70}}},
        {"y symmetry", false, true, {40, 30}, {30, 35}, {{30, 35}, {100, 30}, {100, 70}, {30, 65}}},
        {"both", true, true, {40, 30}, {30, 35}, {{30, 35}, {100, 30}, {100, 70}, {40, 70}}},
        {"x symmetry, bottom right", true, false, {100, 70}, {108, 74}, {{40, 30}, {100, 30}, {108, 74}, {32, 74}}},
        {"top edge", false, false, {70, 30}, {72, 20}, {{42, 20}, {102, 20}, {100, 70}, {40, 70}}},
        {"left edge", true, false, {40, 50}, {30, 50}, {{30, 30}, {100, 30}, {100, 70}, {30, 70}}},
    };
    for (const Case& k : cases) {
        NFloatCanvas c;
        c.Begin(CVazavViewFloating::TypeFreeKind);
        c.fl.SetTransformSymmX(k.symmX);
        c.fl.SetTransformSymmY(k.symmY);
        c.Drag({k.from, {(k.from.x + k.to.x) / 2, (k.from.y + k.to.y) / 2}, k.to});
        ASSERT_TRUE(c.State().handleMoving) << k.name;
        for (int i = 0; i < 4; ++i) ExpectNear(c.fl.FreeV(i), k.corners[i], std::string(k.name) + " corner " + std::to_string(i));
    }
}

// Mesh points with their partners about the mesh centre (70, 50): grid (1, 1) at
// (55, 40) dragged by (5, 3) to (60, 43). With both switches the centre point of
// the odd grid moves alone.
TEST(TransformDrag, MeshPointsAndTheirSymmetryPartners)
{
    struct Case {
        const char* name;
        bool symmX, symmY;
        P from, to;
        std::vector<std::pair<std::pair<int, int>, P>> moved;
    } cases[] = {
        {"alone", false, false, {55, 40}, {60, 43}, {{{1, 1}, {60, 43}}}},
        {"x", true, false, {55, 40}, {60, 43}, {{{1, 1}, {60, 43}}, {{3, 1}, {80, 43}}}},
        {"y", false, true, {55, 40}, {60, 43}, {{{1, 1}, {60, 43}}, {{1, 3}, {60, 57}}}},
        {"both", true, true, {55, 40}, {60, 43}, {{{1, 1}, {60, 43}}, {{3, 1}, {80, 43}}, {{1, 3}, {60, 57}}, {{3, 3}, {80, 57}}}},
        {"both, centre point", true, true, {70, 50}, {75, 53}, {{{2, 2}, {75, 53}}}},
        {"both, middle column", true, true, {70, 40}, {75, 43}, {{{2, 1}, {75, 43}}, {{2, 3}, {75, 57}}}},
    };
    for (const Case& k : cases) {
        NFloatCanvas c;
        c.Begin(CVazavViewFloating::TypeMeshKind);
        c.fl.SetMeshSymmX(k.symmX);
        c.fl.SetMeshSymmY(k.symmY);
        c.Drag({k.from, {(k.from.x + k.to.x) / 2, (k.from.y + k.to.y) / 2}, k.to});
        ASSERT_TRUE(c.State().handleMoving) << k.name;
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i) {
                P want(40 + 15 * i, 30 + 10 * j);
                for (const auto& m : k.moved)
                    if (m.first == std::make_pair(i, j)) want = m.second;
                ExpectNear(c.fl.Mesh(i, j), want, std::string(k.name) + " at " + std::to_string(i) + "," + std::to_string(j));
            }
    }
}

} // namespace
} // namespace zelk::test
