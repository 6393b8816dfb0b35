/*
 * Checks the geometry and drawing half of CScene3D with hand-set points instead of a full scene
 * render. A point passes from world to camera space through a matrix, is cut or refused at the
 * near plane, and is turned into pixels by ToScreen using the scale that SetShowRect works out.
 * Tests that compare pixel positions therefore call SetShowRect before they draw. Drawing is
 * judged on white images: the tests count the pixels that changed, then look at chosen ones for
 * position and colour.
 */
#include "zelk/scene3d/scene3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zelk;

namespace {

const TBpp32 WHITE = MakeBpp32(0xFFFFFFFFu);
const TBpp32 GREEN = MakeBpp32(0xFF00FF00u);
// GREEN with opaque black over it at 32 / 255: 255 x (255 - 32) / 255.
const TBpp32 DARK_GREEN = MakeBpp32(0xFF00DF00u);

CImage32 White(int w, int h)
{
    CImage32 image;
    image.Resize(w, h);
    image.Fill(WHITE);
    return image;
}

// Counts changed pixels, not drawing calls: two lines crossing on one pixel add 1, and anything
// drawn in WHITE would go unseen.
int CountNotWhite(const CImage32& image)
{
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) n += image.PixelGet(x, y) != WHITE;
    return n;
}

} // namespace

TEST(SceneProjection, RectangleScaleAndFocal)
{
    CScene3D scene;
    scene.angle = 90;
    scene.SetShowRect(NRECT(0, 0, 640, 480));
    EXPECT_NEAR(scene.focal, 1.0, 1e-15);
    // The scale is the rectangle's diagonal times focal: sqrt(640² + 480²) x 1 = 800.
    EXPECT_DOUBLE_EQ(scene.scale, 800.0);
    // Centre 320 plus 1 / 1 x 800 gives 1120. That is right of the rectangle, so ToScreen does not
    // clamp to it.
    const CVector2<double> p = scene.ToScreen(CVector3(1, 0, 1));
    EXPECT_NEAR(p.x, 1120.0, 1e-9);
    EXPECT_DOUBLE_EQ(p.y, 240.0);
    // A depth of zero yields the centre of the rectangle instead of a division by zero.
    const CVector2<double> c = scene.ToScreen(CVector3(5, 7, 0));
    EXPECT_DOUBLE_EQ(c.x, 320.0);
    EXPECT_DOUBLE_EQ(c.y, 240.0);

    // Angles outside the open range 0 to 180 have no usable tangent, so focal falls back to 1, the
    // value for 90 degrees.
    for (double angle : {0.0, 180.0, -20.0, 400.0}) {
        scene.angle = angle;
        // A value that no valid result here matches, so a focal left untouched by SetShowRect
        // would show up.
        scene.focal = 7;
        scene.SetShowRect(NRECT(0, 0, 640, 480));
        EXPECT_EQ(scene.focal, 1.0) << angle;
    }
    scene.angle = 60;
    scene.SetShowRect(NRECT(0, 0, 640, 480));
    // focal is 1 / tan(angle / 2), and 1 / tan(30 degrees) is sqrt(3).
    EXPECT_NEAR(scene.focal, std::sqrt(3.0), 1e-12);
    scene.SetShowRect(NRECT(5, 5, 0, 0));
    EXPECT_EQ(scene.scale, 0.0);
}

// Reference from numpy: the camera aimed at (10, 20, 30) from 250 with rx -0.4,
// ry 0.7, roll 0.2 and a 60 degree view into 800 x 600 sees (50, 0, 60) at the
// camera-space point and the screen point below, and its aim straight ahead.
TEST(SceneProjection, WorldThroughCameraToScreen)
{
    CScene3D scene;
    scene.aim.Set(10, 20, 30);
    scene.distance = 250;
    scene.rx = -0.4;
    scene.ry = 0.7;
    scene.rz = 0.2;
    scene.angle = 60;
    // SetAim comes after the aim, distance and rotations are filled in, because the camera is
    // placed from them.
    scene.SetAim();
    scene.SetShowRect(NRECT(0, 0, 800, 600));
    EXPECT_EQ(scene.roll, 0.2);
    C44Matrix w;
    scene.World2CameraMatrix(&w);
    CVector3 cam;
    w.Transform(&scene.aim, &cam);
    EXPECT_NEAR(cam.x, 0, 1e-9);
    EXPECT_NEAR(cam.y, 0, 1e-9);
    EXPECT_NEAR(cam.z, 250, 1e-9);
    const CVector3 world(50, 0, 60);
    w.Transform(&world, &cam);
    EXPECT_NEAR(cam.x, 49.92021810851027, 1e-9);
    EXPECT_NEAR(cam.y, -19.520719933056846, 1e-9);
    EXPECT_NEAR(cam.z, 255.18780466998527, 1e-9);
    // Roll is applied here and not in the matrix. The camera point lies about 0.373 radians below
    // the horizontal, the screen point about 0.173, and the difference is the roll of 0.2. The
    // distance from the centre still follows the scale, 1000 x sqrt(3).
    const CVector2<double> p = scene.ToScreen(cam);
    EXPECT_NEAR(p.x, 758.3949020806957, 1e-7);
    EXPECT_NEAR(p.y, 362.5386344828786, 1e-7);
}

TEST(SceneProjection, ObjectMatrixUsesTheCameraYawForBillboards)
{
    CScene3D scene;
    scene.ry = 0.5;
    CObject3D o;
    o.SetBox(10, 10, 10);
    o.position.Set(1, 2, 3);
    o.ry = -1.0;
    C44Matrix m, want;
    scene.Object2WorldMatrix(&o, &m);
    want.SetRotorMatrix(&o.position, 0, -1.0, 0);
    // Exact equality holds because both matrices should come from the same rotor computation with
    // the same inputs.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], want.m[i]);
    // A billboard drops its own yaw of -1.0 and takes the scene's 0.5, while its position still
    // counts.
    o.billboard = true;
    scene.Object2WorldMatrix(&o, &m);
    want.SetRotorMatrix(&o.position, 0, 0.5, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], want.m[i]);
    // A mesh is scaled by its record.
    o.kind = Primitive3DObj;
    o.billboard = false;
    o.obj.sx = 2;
    o.obj.sy = 3;
    o.obj.sz = 4;
    scene.Object2WorldMatrix(&o, &m);
    // Scaling has to come before rotation and translation: (1, 1, 1) becomes (2, 3, 4) first and
    // is then turned and moved. The three unequal factors expose swapped axes.
    const CVector3 v(1, 1, 1);
    CVector3 out, ref;
    m.Transform(&v, &out);
    const CVector3 scaled(2, 3, 4);
    want.SetRotorMatrix(&o.position, 0, -1.0, 0);
    want.Transform(&scaled, &ref);
    EXPECT_NEAR(out.x, ref.x, 1e-12);
    EXPECT_NEAR(out.y, ref.y, 1e-12);
    EXPECT_NEAR(out.z, ref.z, 1e-12);
}

// NearClip moves an endpoint lying in front of z = 2 onto that plane, in place, and returns false
// when nothing of the segment is left. A depth of exactly 2 is kept. From (12, 24, 12) to (0, 0,
// -12) the cut is at t = 10 / 24, which gives (7, 14, 2).
TEST(SceneProjection, NearClip)
{
    CScene3D scene;
    struct Case {
        CVector3 a, b;
        bool visible;
        CVector3 wantA, wantB;
    } cases[] = {
        {{0, 0, 1}, {5, 5, -3}, false, {}, {}},
        {{1, 2, 3}, {4, 5, 6}, true, {1, 2, 3}, {4, 5, 6}},
        {{1, 2, 2}, {4, 5, 6}, true, {1, 2, 2}, {4, 5, 6}},
        {{0, 0, 0}, {12, 24, 12}, true, {2, 4, 2}, {12, 24, 12}},
        {{12, 24, 12}, {0, 0, -12}, true, {12, 24, 12}, {7, 14, 2}},
        {{0, 0, NAN}, {0, 0, NAN}, false, {}, {}},
    };
    for (const Case& c : cases) {
        // NearClip writes through its pointers, so it works on copies and the table stays intact.
        CVector3 a = c.a, b = c.b;
        ASSERT_EQ(scene.NearClip(&a, &b), c.visible);
        if (!c.visible) continue;
        EXPECT_DOUBLE_EQ(a.x, c.wantA.x);
        EXPECT_DOUBLE_EQ(a.y, c.wantA.y);
        EXPECT_DOUBLE_EQ(a.z, c.wantA.z);
        EXPECT_DOUBLE_EQ(b.x, c.wantB.x);
        EXPECT_DOUBLE_EQ(b.y, c.wantB.y);
        EXPECT_DOUBLE_EQ(b.z, c.wantB.z);
    }
}

// Both ends of a line are drawn. Style 2 adds a second row below a horizontal line or a second
// column to the right of a vertical one; style 3 draws nothing, and neither does an endpoint that
// is not finite.
TEST(SceneProjection, LineStyles)
{
    CScene3D scene;
    struct Case {
        CVector2<double> p, q;
        int style;
        std::vector<std::pair<int, int>> pixels;
    } cases[] = {
        {{2, 5}, {5, 5}, 1, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {{2, 5}, {5, 5}, 2, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {2, 6}, {3, 6}, {4, 6}, {5, 6}}},
        {{7, 1}, {7, 3}, 2, {{7, 1}, {7, 2}, {7, 3}, {8, 1}, {8, 2}, {8, 3}}},
        {{2, 5}, {5, 5}, 3, {}},
        {{2, 5}, {NAN, 5}, 1, {}},
        {{2, 5}, {INFINITY, 5}, 2, {}},
        {{-1e308, -1e308}, {1e308, 1e308}, 1, {}},
        // Far beyond the image on both sides: clipped to the row it runs along.
        {{-1e15, 3}, {1e15, 3}, 1, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3},
                                    {6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}, {11, 3}}},
    };
    for (const Case& c : cases) {
        CImage32 image = White(12, 10);
        scene.DrawLine2D(&image, 0, c.p, c.q, GREEN, c.style);
        if (c.p.x == -1e308) continue;  // only that it returns without a fault
        // The count together with the check of each listed pixel proves the exact set, with no
        // strays.
        EXPECT_EQ(CountNotWhite(image), int(c.pixels.size())) << c.style;
        for (const auto& px : c.pixels) EXPECT_EQ(image.PixelGet(px.first, px.second), GREEN);
    }
}

TEST(SceneProjection, LinesBehindTheNearPlaneAreNotDrawn)
{
    CScene3D scene;
    scene.SetShowRect(NRECT(0, 0, 100, 100));
    CImage32 image = White(100, 100);
    // Depths 1 and 1.5 are both nearer than the plane at 2, so no part survives clipping.
    scene.DrawLine3D(&image, 0, CVector3(-10, 0, 1), CVector3(10, 0, 1.5), GREEN, 1);
    EXPECT_EQ(CountNotWhite(image), 0);
    // Both ends exactly on the near plane: drawn as they are, a horizontal line
    // from x = 50 - 0.5 x scale to 50 + 0.5 x scale on the centre row.
    scene.DrawLine3D(&image, 0, CVector3(-0.1, 0, 2), CVector3(0.1, 0, 2), GREEN, 1);
    // At the default 90 degree view the scale is about 141.4 and half about 7.07, so the line
    // covers columns 43 to 57, 15 pixels.
    const double half = 0.1 / 2 * scene.scale;
    const int first = int(50 - half + 0.5), last = int(50 + half + 0.5);
    EXPECT_EQ(CountNotWhite(image), last - first + 1);
    EXPECT_EQ(image.PixelGet(first, 50), GREEN);
    EXPECT_EQ(image.PixelGet(last, 50), GREEN);
}

// A count of n splits the quad into n strips, so n - 1 interior lines join the edge a0-a1 to the
// edge b0-b1; counts of 1 and 0 draw none.
TEST(SceneProjection, DivisionLinesAndEveryTenthDarker)
{
    // A quad facing the camera: the lines run vertically, one pixel each on any row.
    CScene3D scene;
    scene.SetShowRect(NRECT(0, 0, 400, 100));
    // At depth 100 the quad is about 330 pixels wide, so even 25 strips are some 13 pixels apart
    // and no two lines share a column.
    const CVector3 a0(-40, -20, 100), a1(40, -20, 100), b0(-40, 20, 100), b1(40, 20, 100);
    struct Case {
        int count;
        int lines;
        std::vector<int> darker;  // 1-based positions from the left
    } cases[] = {{1, 0, {}}, {0, 0, {}}, {10, 9, {}}, {25, 24, {10, 20}}};
    for (const Case& c : cases) {
        CImage32 image = White(400, 100);
        scene.DrawLineDiv(&image, 0, a0, a1, b0, b1, GREEN, c.count);
        std::vector<TBpp32> row;
        for (int x = 0; x < 400; ++x)
            if (image.PixelGet(x, 50) != WHITE) row.push_back(image.PixelGet(x, 50));
        // This must stop the test on a mismatch, since the loop below indexes row by line number.
        ASSERT_EQ(int(row.size()), c.lines) << c.count;
        for (int i = 0; i < c.lines; ++i) {
            const bool dark = std::find(c.darker.begin(), c.darker.end(), i + 1) != c.darker.end();
            EXPECT_EQ(row[size_t(i)], dark ? DARK_GREEN : GREEN) << c.count << " line " << i + 1;
        }
    }
    // A hostile count is bounded: at most DIV_MAX - 1 lines, and it returns.
    CImage32 image = White(400, 100);
    scene.DrawLineDiv(&image, 0, a0, a1, b0, b1, GREEN, 2000000000);
    int lines = 0;
    for (int x = 0; x < 400; ++x) lines += image.PixelGet(x, 50) != WHITE;
    EXPECT_GT(lines, 0);
    // An upper bound and not an exact count, because tightly packed lines can share a pixel.
    EXPECT_LE(lines, CScene3D::DIV_MAX - 1);
}

TEST(SceneProjection, ShadowPolygonNeedsEveryPointInFront)
{
    CScene3D scene;
    scene.SetShowRect(NRECT(0, 0, 100, 100));
    const TBpp32 black = MakeBpp32(0xFF000000u);
    CVector3 quad[4] = {{-10, -10, 50}, {10, -10, 50}, {10, 10, 50}, {-10, 10, 50}};
    CImage32 image = White(100, 100);
    scene.FillShadow(&image, quad, 4, black);
    // 20 / 50 x scale pixels a side around the centre.
    const double side = 20.0 / 50 * scene.scale;
    // The side is about 56.6 pixels. The tolerance is what one extra pixel in each direction adds:
    // (side + 1)² - side² = 2 x side + 1.
    EXPECT_NEAR(CountNotWhite(image), side * side, 2 * side + 1);
    EXPECT_EQ(image.PixelGet(50, 50), black);

    // Corners far off screen but in front: the image is covered, nothing overflows.
    const CVector3 far[3] = {{-1e200, -1e200, 5}, {1e200, -1e200, 5}, {0, 1e200, 5}};
    image.Fill(WHITE);
    scene.FillShadow(&image, far, 3, black);
    EXPECT_EQ(image.PixelGet(50, 50), black);
    // These corners project to around 10^13 pixels, beyond the range of int, so the polygon has to
    // be cut down before its coordinates become integers.
    const CVector3 wide[3] = {{-1e12, -1e12, 5}, {1e12, -1e12, 5}, {0, 1e12, 5}};
    image.Fill(WHITE);
    scene.FillShadow(&image, wide, 3, black);
    EXPECT_EQ(CountNotWhite(image), 100 * 100);

    // One corner just short of the near plane drops the whole polygon; unlike a line, it is not
    // clipped there.
    quad[2].z = 1.999;
    image.Fill(WHITE);
    scene.FillShadow(&image, quad, 4, black);
    EXPECT_EQ(CountNotWhite(image), 0);
    quad[2].z = NAN;
    scene.FillShadow(&image, quad, 4, black);
    scene.FillShadow(&image, quad, 0, black);
    EXPECT_EQ(CountNotWhite(image), 0);
}

TEST(SceneProjection, AxisLabelsBlitAtTheMidpointSkippingTheKey)
{
    CScene3D scene;
    scene.SetShowRect(NRECT(0, 0, 100, 100));
    CImage32 label;
    label.Resize(3, 2);
    label.Fill(MakeBpp32(0xFFFF00FFu));
    // This blue is the key colour: the blit leaves the pixel beneath it as it was.
    label.PixelSet(1, 0, MakeBpp32(0xFF0000FFu));
    scene.labelY = &label;
    CImage32 image = White(100, 100);
    // Midpoint (10, -5, 50): screen (50 + 0.2 s, 50 + 0.1 s), truncated.
    scene.DrawXYZ(&image, CVector3(0, 0, 40), CVector3(20, -10, 60), 1);
    // With a scale of about 141.4 the label's top left corner lands at (78, 64). World y points up
    // and screen y down, so -5 falls below the centre.
    const int x = int(50 + 10.0 / 50 * scene.scale), y = int(50 + 5.0 / 50 * scene.scale);
    EXPECT_EQ(image.PixelGet(x, y), MakeBpp32(0xFFFF00FFu));
    EXPECT_EQ(image.PixelGet(x + 1, y), WHITE);
    EXPECT_EQ(image.PixelGet(x + 2, y + 1), MakeBpp32(0xFFFF00FFu));
    // Six label pixels less the one in the key colour.
    EXPECT_EQ(CountNotWhite(image), 5);

    // No label for that index, a midpoint exactly on the near plane, or one far off.
    image.Fill(WHITE);
    scene.DrawXYZ(&image, CVector3(0, 0, 40), CVector3(20, -10, 60), 0);
    scene.DrawXYZ(&image, CVector3(0, 0, 40), CVector3(20, -10, 60), 3);
    // The midpoint depth is (1 + 3) / 2 = 2. A label there is refused, although a line at that
    // depth is drawn.
    scene.DrawXYZ(&image, CVector3(0, 0, 1), CVector3(0, 0, 3), 1);
    scene.DrawXYZ(&image, CVector3(1e308, 1e308, 3), CVector3(1e308, -1e308, 3), 1);
    scene.DrawXYZ(&image, CVector3(-1e300, 0, 3), CVector3(-1e300, 0, 3), 1);
    EXPECT_EQ(CountNotWhite(image), 0);
}

// GetAxis picks x or y when its absolute difference is clearly the largest and otherwise returns
// 2, so (3, 3, 1) gives 2 although z differs least. OtherAxis returns the remaining axis for two
// different ones and 1 for an equal pair, even for (1, 1).
TEST(SceneProjection, AxisHelpers)
{
    struct Case {
        CVector3 a, b;
        int axis;
    } cases[] = {
        {{0, 0, 0}, {5, 1, 1}, 0}, {{0, 0, 0}, {1, -5, 1}, 1}, {{0, 0, 0}, {1, 1, 5}, 2},
        {{0, 0, 0}, {3, 3, 1}, 2}, {{0, 0, 0}, {3, 1, 3}, 2}, {{0, 0, 0}, {0, 0, 0}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(CScene3D::GetAxis(c.a, c.b), c.axis);
    const int other[3][3] = {{1, 2, 1}, {2, 1, 0}, {1, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(CScene3D::OtherAxis(i, j), other[i][j]);
}

TEST(SceneProjection, CopyTakesTheCameraAndTheStoredOptionsOnly)
{
    CScene3D src, dst;
    src.aim.Set(1, 2, 3);
    src.distance = 100;
    src.ry = 0.3;
    src.rz = 0.1;
    src.angle = 45;
    src.SetAim();
    src.culling = true;
    src.shadowing = false;
    src.fadeUnselected = true;
    src.nearZ = 9;
    CObjects3DList list;
    // The list is bound before the copy, while src has none, so a Copy that overwrote the binding
    // would fail the last check.
    dst.Initialize(&list);
    dst.Copy(&src);
    EXPECT_EQ(dst.angle, 45.0);
    EXPECT_EQ(dst.rz, 0.1);
    EXPECT_NEAR(dst.position.x, src.position.x, 1e-12);
    EXPECT_NEAR(dst.position.z, src.position.z, 1e-12);
    EXPECT_TRUE(dst.culling);
    EXPECT_FALSE(dst.shadowing);
    // fadeUnselected and nearZ were changed in src, yet dst keeps its defaults of false and 2.
    EXPECT_FALSE(dst.fadeUnselected);
    EXPECT_EQ(dst.nearZ, 2.0);
    EXPECT_EQ(dst.objects, &list);
}
