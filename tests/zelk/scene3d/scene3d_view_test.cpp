#include "zelk/scene3d/scene3d_view.h"

#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace scene3d_view_test {

using namespace zelk;

namespace {

const double PI = 3.14159265358979323846;

uint32_t At(const CImage32& image, int x, int y) { return image.PixelAddress(x, y)->argb; }

// A scene with a stage plane, a box (current) and a camera object, seen by the
// default camera, in a view of w x h over a 640 x 480 document.
struct NViewFixture {
    CObjects3DList list;
    CScene3D scene;
    CScene3DView view;
    int stage = -1, box = -1, camera = -1;

    explicit NViewFixture(int w = 800, int h = 400, double mag = 1.0) : view(&scene, mag)
    {
        KeyEventClear();
        CObject3D* plane = SceneAddPlane(&list, CObject3D::ColorStage());
        plane->plane.stage = true;
        stage = 0;
        SceneAddBox(&list, CObject3D::ColorDefault());
        box = 1;
        CObject3D* cam = list.Add(&camera);
        cam->kind = Primitive3DCamera;
        list.SelectOne(box);
        scene.Initialize(&list);
        view.OnResize(nullptr, w, h);
    }
    ~NViewFixture() { KeyEventClear(); }

    CObject3D* Box() { return list.Item(box); }
    void Drag(int x0, int y0, int x1, int y1, TButtonType b = ButtonPrimary)
    {
        view.OnMouseDown(nullptr, x0, y0, b);
        view.OnMouseMove(nullptr, x1, y1);
        view.OnMouseUp(nullptr, x1, y1, b);
    }
};

TEST(Scene3DView, PictureKeepsTheDocumentAspectCentredAndMapsPointsToTheScene)
{
    NViewFixture f;
    EXPECT_EQ(f.view.colorImage.Width(), 533);
    EXPECT_EQ(f.view.colorImage.Height(), 400);
    EXPECT_EQ(f.view.PictureX(), 134);
    EXPECT_EQ(f.view.PictureY(), 0);
    EXPECT_EQ(f.view.viewImage.Width(), 800);
    // A widget point is the scene point shifted by the picture's corner.
    const NRECT rect(0, 0, 533, 400);
    for (int y = 0; y < 400; y += 23)
        for (int x = 134; x < 667; x += 31)
            ASSERT_EQ(f.view.ObjectIndex(x, y), f.scene.ObjectIndex(rect, x - 134, y)) << x << "," << y;
    // The box stands at the middle of the default view.
    EXPECT_EQ(f.view.ObjectIndex(400, 200), f.box);
}

TEST(Scene3DView, ComposesCheckerboardPictureShadowAndFrame)
{
    NViewFixture f;
    const CImage32& v = f.view.viewImage;
    // The checkerboard of 8-pixel cells left of the picture.
    EXPECT_EQ(At(v, 0, 0), 0xFFD0D0D0u);
    EXPECT_EQ(At(v, 8, 0), 0xFFE8E8E8u);
    EXPECT_EQ(At(v, 8, 8), 0xFFD0D0D0u);
    // The band right of the picture continues the same cells.
    EXPECT_EQ(At(v, 790, 399), 0xFFE8E8E8u);
    EXPECT_EQ(At(v, 799, 392), 0xFFD0D0D0u);
    // Inside, the rendered picture: where the colour image is white and no shadow fell,
    // the view is white.
    int whiteCorner = 0;
    for (int y = 2; y < 20; ++y)
        for (int x = 2; x < 20; ++x)
            if (At(f.view.colorImage, x, y) == 0xFFFFFFFFu && At(f.view.shadowImage, x, y) == 0xFFFF0000u) {
                ++whiteCorner;
                EXPECT_EQ(At(v, 134 + x, y), 0xFFFFFFFFu);
            }
    EXPECT_GT(whiteCorner, 0);
    // The frame: black at half opacity over white at the picture's corner and edges.
    const uint32_t frame = At(v, 134, 0);
    EXPECT_NE(frame, 0xFFFFFFFFu);
    EXPECT_EQ(frame & 0xFF, (frame >> 8) & 0xFF);
    EXPECT_NEAR(int(frame & 0xFF), 127, 2);
    EXPECT_EQ(At(v, 134 + 532, 200), frame);
    EXPECT_EQ(At(v, 300, 399), frame);
    // The ground shadow darkens the picture a little where it fell.
    bool shadowSeen = false;
    for (int y = 0; y < 400 && !shadowSeen; ++y)
        for (int x = 1; x < 532 && !shadowSeen; ++x)
            if (At(f.view.shadowImage, x, y) != 0xFFFF0000u && At(f.view.colorImage, x, y) == 0xFFFFFFFFu) {
                shadowSeen = true;
                EXPECT_NE(At(v, 134 + x, y), 0xFFFFFFFFu);
            }
    EXPECT_TRUE(shadowSeen);
}

TEST(Scene3DView, WithoutCurrentObjectNothingIsDrawnOrChanged)
{
    NViewFixture f;
    f.view.viewImage.Fill(MakeBpp32(0xFF123456u));
    f.list.Clear();
    f.view.UpdateView(nullptr);
    EXPECT_EQ(At(f.view.viewImage, 400, 200), 0xFF123456u);
    f.view.cameraMode = true;
    f.view.OnMouseDown(nullptr, 10, 10, ButtonPrimary);
    EXPECT_EQ(f.view.OnMouseMove(nullptr, 50, 50), 0);
    EXPECT_FALSE(f.view.modified);
}

TEST(Scene3DView, TrackRectanglesFollowTheMagnification)
{
    struct Row {
        int w, h;
        double mag;
        NRECT x, y, z;
    } rows[] = {
        {800, 400, 1.0, NRECT(590, 10, 180, 20), NRECT(770, 30, 20, 180), NRECT(10, 370, 180, 20)},
        {800, 400, 1.5, NRECT(800 - 15 - 30 - 270, 15, 270, 30), NRECT(800 - 45, 45, 30, 270),
         NRECT(15, 400 - 15 - 30, 270, 30)},
        // Each product is truncated on its own: 10.5 -> 10, 21 -> 21, 189 -> 189.
        {640, 480, 1.05, NRECT(640 - 10 - 21 - 189, 10, 189, 21), NRECT(640 - 31, 31, 21, 189),
         NRECT(10, 480 - 10 - 21, 189, 21)},
    };
    for (const Row& r : rows) {
        NViewFixture f(r.w, r.h, r.mag);
        EXPECT_TRUE(f.view.RotateTrackX().Same(&r.x)) << r.mag;
        EXPECT_TRUE(f.view.RotateTrackY().Same(&r.y)) << r.mag;
        EXPECT_TRUE(f.view.RotateTrackZ().Same(&r.z)) << r.mag;
    }
}

TEST(Scene3DView, TrackDragsSetAnglesOnlyWhereTheObjectTurns)
{
    NViewFixture f;
    f.view.mode = CScene3DView::ModeRotate;
    // Track X: the middle is 0, the right end -pi, clamped beyond it.
    struct Row {
        int x;
        double ry;
    } rows[] = {{680, 0.0}, {770, -PI}, {900, -PI}, {590, PI}, {635, PI / 2}};
    for (const Row& r : rows) {
        f.view.OnMouseDown(nullptr, 600, 20, ButtonPrimary);
        EXPECT_EQ(f.view.OnMouseMove(nullptr, r.x, 20), CScene3DView::MoveAngle);
        f.view.OnMouseUp(nullptr, r.x, 20, ButtonPrimary);
        EXPECT_NEAR(f.Box()->ry, r.ry, 1e-12) << r.x;
    }
    // Track Y sets rx from y, track Z rz from x.
    f.Drag(780, 40, 780, 30 + 90 + 45);
    EXPECT_NEAR(f.Box()->rx, PI / 2, 1e-12);
    f.Drag(20, 380, 10 + 90 - 45, 380);
    EXPECT_NEAR(f.Box()->rz, -PI / 2, 1e-12);
    // A right click on a track puts its angle back.
    f.view.OnMouseDown(nullptr, 700, 20, ButtonSecondary);
    f.view.OnMouseUp(nullptr, 700, 20, ButtonSecondary);
    EXPECT_EQ(f.Box()->ry, 0.0);
    EXPECT_NEAR(f.Box()->rx, PI / 2, 1e-12);

    // A billboard refuses track X but turns on the others; the stage refuses all.
    f.Box()->billboard = true;
    f.Box()->ry = 0.25;
    f.view.OnMouseDown(nullptr, 600, 20, ButtonPrimary);
    EXPECT_EQ(f.view.OnMouseMove(nullptr, 700, 20), CScene3DView::MoveRefused);
    f.view.OnMouseUp(nullptr, 700, 20, ButtonPrimary);
    EXPECT_EQ(f.Box()->ry, 0.25);
    f.list.SelectOne(f.stage);
    f.view.OnMouseDown(nullptr, 780, 40, ButtonPrimary);
    EXPECT_EQ(f.view.OnMouseMove(nullptr, 780, 100), CScene3DView::MoveRefused);
    f.view.OnMouseUp(nullptr, 780, 100, ButtonPrimary);
    EXPECT_EQ(f.list.Item(f.stage)->rx, 0.0);
}

TEST(Scene3DView, TracksAreDrawnInRotateModeForObjectsThatTurn)
{
    NViewFixture f;
    const NRECT tx = f.view.RotateTrackX();
    const int inside = tx.x + 30, midY = tx.y + 12;
    const uint32_t before = At(f.view.viewImage, inside, midY);
    f.view.mode = CScene3DView::ModeRotate;
    f.view.UpdateView(nullptr);
    EXPECT_EQ(At(f.view.viewImage, inside, midY), 0xFFFFFFFFu);
    // ry 0 puts the red marker on the middle column, outlined in black.
    EXPECT_EQ(At(f.view.viewImage, tx.x + 90, midY), 0xFFFF0000u);
    EXPECT_EQ(At(f.view.viewImage, tx.x, tx.y + 10), 0xFF000000u);
    // A billboard's track X is shaded and has no marker.
    f.Box()->billboard = true;
    f.view.UpdateView(nullptr);
    const uint32_t shaded = At(f.view.viewImage, inside, midY);
    EXPECT_NE(shaded, 0xFFFFFFFFu);
    EXPECT_EQ(At(f.view.viewImage, tx.x + 90, midY), shaded);
    // The stage plane gets none: the picture or the checkerboard shows there.
    f.list.SelectOne(f.stage);
    f.view.mode = CScene3DView::ModeSelect;
    f.view.UpdateView(nullptr);
    EXPECT_EQ(At(f.view.viewImage, inside, midY), before);
}

TEST(Scene3DView, WheelStepsFollowTheDistanceAndNeverReachZero)
{
    NViewFixture f;
    f.scene.distance = 5;
    std::vector<double> seen;
    for (int i = 0; i < 5; ++i) {
        f.view.OnWheelDown(nullptr);
        seen.push_back(f.scene.distance);
    }
    EXPECT_EQ(seen, (std::vector<double>{4, 3, 2, 1, 1}));
    EXPECT_TRUE(f.view.modified);
    f.scene.distance = 600;
    f.view.OnWheelUp(nullptr);
    EXPECT_EQ(f.scene.distance, 620);
    f.view.OnWheelDown(nullptr);
    EXPECT_EQ(f.scene.distance, 600);
    // A stored negative distance steps by its size and stays negative.
    f.scene.distance = -3;
    f.view.OnWheelUp(nullptr);
    EXPECT_EQ(f.scene.distance, -2);
    f.view.OnWheelUp(nullptr);
    f.view.OnWheelUp(nullptr);
    EXPECT_EQ(f.scene.distance, -1);
}

TEST(Scene3DView, StepTablesUseStrictUpperBoundsOnTheDistanceSize)
{
    struct Row {
        double d, aimDist, zoomDrag, aimMove, objectMove;
    } rows[] = {
        {0, 1, 0.5, 0.1, 0.25}, {9.99, 1, 0.5, 0.1, 0.25}, {10, 2, 1, 0.25, 0.25}, {30, 5, 2.5, 0.5, 0.25},
        {100, 10, 5, 1, 0.25},  {299, 10, 5, 1, 0.25},     {300, 10, 5, 1, 1},     {400, 15, 7.5, 1, 1},
        {500, 15, 7.5, 2, 1},   {600, 20, 10, 2, 1},       {800, 40, 20, 2, 1},    {1000, 40, 20, 5, 2},
        {2000, 100, 50, 5, 2},  {3000, 100, 50, 5, 5},     {-700, 20, 10, 2, 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CScene3DView::correctAimDist(r.d), r.aimDist) << r.d;
        EXPECT_EQ(CScene3DView::correctZoomDrag(r.d), r.zoomDrag) << r.d;
        EXPECT_EQ(CScene3DView::correctAimMove(r.d), r.aimMove) << r.d;
        EXPECT_EQ(CScene3DView::correctObjectMove(r.d), r.objectMove) << r.d;
    }
}

TEST(Scene3DView, CameraDragsOrbitPanAndZoomByKeys)
{
    NViewFixture f;
    const double rx = f.scene.rx, ry = f.scene.ry, d = f.scene.distance;
    // A press alone in camera mode already counts as a change.
    f.view.cameraMode = true;
    f.view.OnMouseDown(nullptr, 100, 100, ButtonPrimary);
    EXPECT_TRUE(f.view.modified);
    f.view.OnMouseMove(nullptr, 110, 95);
    f.view.OnMouseUp(nullptr, 110, 95, ButtonPrimary);
    EXPECT_NEAR(f.scene.rx, rx + 0.05, 1e-12);
    EXPECT_NEAR(f.scene.ry, ry - 0.10, 1e-12);

    // The right button pans along the camera's right and up (level camera, no yaw).
    f.scene.rx = 0;
    f.scene.ry = 0;
    f.scene.aim.Set(0, 0, 0);
    f.Drag(100, 100, 104, 102, ButtonSecondary);
    const double s = CScene3DView::correctAimMove(d);
    EXPECT_NEAR(f.scene.aim.x, -4 * s, 1e-12);
    EXPECT_NEAR(f.scene.aim.y, 2 * s, 1e-12);
    EXPECT_NEAR(f.scene.aim.z, 0, 1e-12);

    // Control alone in camera mode does nothing; with Space it zooms.
    KeyEventDown(CScene3DView::KeyControl);
    const double rxBefore = f.scene.rx;
    f.Drag(100, 100, 120, 130);
    EXPECT_EQ(f.scene.distance, d);
    EXPECT_EQ(f.scene.rx, rxBefore);
    KeyEventDown(CScene3DView::KeySpace);
    f.Drag(100, 100, 100, 110);
    const double nearer = d - CScene3DView::correctZoomDrag(d);
    EXPECT_EQ(f.scene.distance, nearer);
    // The step back is the one of the new distance (600 steps 10, 590 steps 7.5).
    f.Drag(100, 100, 100, 90);
    EXPECT_EQ(f.scene.distance, nearer + CScene3DView::correctZoomDrag(nearer));
    KeyEventClear();
}

TEST(Scene3DView, SelectPicksUnlessACameraKeyIsHeld)
{
    NViewFixture f;
    f.list.SelectOne(f.stage);
    // Space held: no pick, the camera orbits instead.
    KeyEventDown(CScene3DView::KeySpace);
    const double ry = f.scene.ry;
    f.Drag(400, 200, 410, 200);
    EXPECT_EQ(f.list.Current(), f.stage);
    EXPECT_NE(f.scene.ry, ry);
    KeyEventClear();
    f.scene.ry = ry;
    f.view.OnResize(nullptr, 800, 400);
    // Without keys a click on the box picks it; on empty ground the stage.
    f.view.OnMouseDown(nullptr, 400, 200, ButtonPrimary);
    f.view.OnMouseUp(nullptr, 400, 200, ButtonPrimary);
    EXPECT_EQ(f.list.Current(), f.box);
    EXPECT_TRUE(f.list.items.selected(f.box));
    f.view.OnMouseDown(nullptr, 140, 5, ButtonPrimary);
    f.view.OnMouseUp(nullptr, 140, 5, ButtonPrimary);
    EXPECT_EQ(f.list.Current(), f.stage);
}

TEST(Scene3DView, MoveModeMovesObjectsInTheGroundPlaneAndUp)
{
    NViewFixture f;
    f.view.mode = CScene3DView::ModeMove;
    f.scene.ry = 0;
    const double s = CScene3DView::correctObjectMove(f.scene.distance);
    // A press without motion already marks the view changed.
    f.view.OnMouseDown(nullptr, 100, 100, ButtonPrimary);
    EXPECT_TRUE(f.view.modified);
    EXPECT_EQ(f.view.OnMouseMove(nullptr, 110, 104), CScene3DView::MoveObject);
    f.view.OnMouseUp(nullptr, 110, 104, ButtonPrimary);
    EXPECT_NEAR(f.Box()->position.x, 10 * s, 1e-12);
    EXPECT_NEAR(f.Box()->position.z, -4 * s, 1e-12);
    f.view.OnMouseDown(nullptr, 100, 100, ButtonSecondary);
    f.view.OnMouseMove(nullptr, 100, 90);
    f.view.OnMouseUp(nullptr, 100, 90, ButtonSecondary);
    EXPECT_NEAR(f.Box()->position.y, 10 * s, 1e-12);

    // The stage refuses; a camera object stays where it is and says nothing.
    f.list.SelectOne(f.stage);
    f.view.OnMouseDown(nullptr, 100, 100, ButtonPrimary);
    EXPECT_EQ(f.view.OnMouseMove(nullptr, 120, 100), CScene3DView::MoveRefused);
    f.view.OnMouseUp(nullptr, 120, 100, ButtonPrimary);
    EXPECT_EQ(f.list.Item(f.stage)->position.x, 0.0);
    f.list.SelectOne(f.camera);
    f.view.modified = false;
    f.view.OnMouseDown(nullptr, 100, 100, ButtonPrimary);
    EXPECT_EQ(f.view.OnMouseMove(nullptr, 120, 100), CScene3DView::MoveNone);
    f.view.OnMouseUp(nullptr, 120, 100, ButtonPrimary);
    EXPECT_EQ(f.list.Item(f.camera)->position.x, 0.0);
    EXPECT_FALSE(f.view.modified);
}

} // namespace

} // namespace scene3d_view_test
