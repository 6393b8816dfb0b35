#include "zelk/scene3d/scene3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace scene_render_pick_test {

using namespace zelk;

namespace {

const double PI = 3.14159265358979323846;
const TBpp32 WHITE = MakeBpp32(0xFFFFFFFFu);
const TBpp32 RED = MakeBpp32(0xFFFF0000u);
const TBpp32 BLACK = MakeBpp32(0xFF000000u);
const TBpp32 BOX = MakeBpp32(0xFF00A000u);

CImage32 Filled(int w, int h, TBpp32 c)
{
    CImage32 image;
    image.Resize(w, h);
    image.Fill(c);
    return image;
}

// A level camera (no pitch, no roll, 90 degrees) at height 50 looking along +z
// from distance d, turned by yaw about the vertical axis through its aim.
void LevelCamera(CScene3D* scene, double d, double yaw = 0.0)
{
    scene->aim.Set(0, 50, 0);
    scene->distance = d;
    scene->rx = 0;
    scene->ry = yaw;
    scene->rz = 0;
    scene->angle = 90;
    scene->SetAim();
}

// The same camera worked out by hand: the eye at aim - d (sin -yaw, 0, cos yaw)
// and the view turned back by the yaw; screen = centre + (x, -y) / z x scale.
CVector2<double> HandProject(double d, double yaw, double scale, double cx, double cy,
                             const CVector3& p)
{
    const double ex = d * std::sin(yaw), ey = 50, ez = -d * std::cos(yaw);
    const double x = p.x - ex, y = p.y - ey, z = p.z - ez;
    const double c = std::cos(yaw), s = std::sin(yaw);
    // The camera's right is (cos, 0, sin) and its view (-sin, 0, cos).
    const double cxp = x * c + z * s, czp = -x * s + z * c;
    return CVector2<double>(cx + cxp / czp * scale, cy - y / czp * scale);
}

CObject3D* AddBox(CObjects3DList* list, double x, double y, double z)
{
    CObject3D* o = list->Add();
    o->colour = BOX;
    o->SetBox(x, y, z);
    return o;
}

// Runs of pixels of colour c along a row or a column.
int Runs(const CImage32& image, bool row, int at, TBpp32 c)
{
    int runs = 0;
    bool in = false;
    const int n = row ? image.Width() : image.Height();
    for (int i = 0; i < n; ++i) {
        const bool hit = (row ? image.PixelGet(i, at) : image.PixelGet(at, i)) == c;
        runs += hit && !in;
        in = hit;
    }
    return runs;
}

CVector2<double> Cross(CVector2<double> p0, CVector2<double> p1, CVector2<double> q0,
                       CVector2<double> q1)
{
    const double d = (p1.x - p0.x) * (q1.y - q0.y) - (p1.y - p0.y) * (q1.x - q0.x);
    const double t = ((q0.x - p0.x) * (q1.y - q0.y) - (q0.y - p0.y) * (q1.x - q0.x)) / d;
    return CVector2<double>(p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y));
}

} // namespace

TEST(SceneRender, CameraOnlySceneDrawsTheHorizon)
{
    CObjects3DList list;
    const CCamera3D view;
    list.Add()->SetCamera(&view);
    CScene3D scene;
    scene.Initialize(&list);
    scene.rx = -Rad(10);
    scene.SetAim();
    CImage32 colour = Filled(640, 480, WHITE), shadow = Filled(640, 480, RED);
    ASSERT_TRUE(scene.Rasterlize(&colour, &shadow, NRECT(0, 0, 640, 480)));
    // Looking 10 degrees down, the horizon is tan(10 deg) x 800 above the centre.
    const int row = int(240 - std::tan(Rad(10)) * 800 + 0.5);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; x += 7) {
            const TBpp32 p = colour.PixelGet(x, y);
            if (y == row || y == row + 1) {
                // Black at 96 / 255 over white: 255 - 96.
                EXPECT_NEAR(p.argb & 0xFF, 159, 1) << x << "," << y;
                EXPECT_EQ(p.argb >> 24, 0xFFu);
            } else {
                ASSERT_EQ(p, WHITE) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(scene.vanishingPoints.empty());
    EXPECT_TRUE(scene.parallelAngles.empty());
    for (int y = 0; y < 480; y += 5)
        for (int x = 0; x < 640; x += 5) ASSERT_EQ(shadow.PixelGet(x, y), RED);
}

TEST(SceneRender, HorizonLimitsAreTwiceTheImageHeight)
{
    // A level camera puts the horizon on the rectangle's centre row; a quarter turn
    // of roll stands it up as the column through the centre, so a rectangle moved
    // far up or down still shows whether it was drawn.
    struct Case {
        int rectY;
        bool drawn;
    } cases[] = {{-251, false}, {-250, true}, {149, true}, {150, false}};
    for (const Case& c : cases) {
        CObjects3DList list;
        CScene3D scene;
        scene.Initialize(&list);
        scene.rx = 0;
        scene.rz = PI / 2;
        scene.SetAim();
        CImage32 colour = Filled(100, 100, WHITE);
        scene.Rasterlize(&colour, nullptr, NRECT(-450, c.rectY, 1000, 100));
        EXPECT_EQ(colour.PixelGet(50, 10) != WHITE, c.drawn) << c.rectY;
        EXPECT_EQ(colour.PixelGet(51, 90) != WHITE, c.drawn) << c.rectY;
        EXPECT_EQ(colour.PixelGet(60, 50), WHITE);
    }
}

TEST(SceneRender, LongBoxDividesItsFacesByTheirAxes)
{
    // 100 x 100 x 200, divlong 4, divshort 3, seen head-on with culling, so only the
    // face towards the camera is drawn. Square end face: divshort both ways; long
    // side: divlong along the 200 edge and divshort along the 100 edge.
    struct Case {
        double ry;
        int vertical, horizontal;  // interior lines
        int rowY, columnX;         // clear of every interior line and the horizon
    } cases[] = {{0, 2, 2, 150, 150}, {PI / 2, 3, 2, 150, 150}};
    for (const Case& c : cases) {
        CObjects3DList list;
        CObject3D* box = AddBox(&list, 100, 100, 200);
        box->divlong = 4;
        box->divshort = 3;
        box->ry = c.ry;
        CScene3D scene;
        scene.Initialize(&list);
        scene.culling = true;
        LevelCamera(&scene, 400);
        CImage32 colour = Filled(400, 400, WHITE), shadow = Filled(400, 400, RED);
        scene.Rasterlize(&colour, &shadow, NRECT(0, 0, 400, 400));
        // The outline's two edges plus the division lines.
        EXPECT_EQ(Runs(colour, true, c.rowY, BOX), 2 + c.vertical) << c.ry;
        EXPECT_EQ(Runs(colour, false, c.columnX, BOX), 2 + c.horizontal) << c.ry;
    }
    // A cube divides each face by divshort both ways.
    CObjects3DList list;
    CObject3D* cube = AddBox(&list, 100, 100, 100);
    cube->divlong = 5;
    cube->divshort = 2;
    CScene3D scene;
    scene.Initialize(&list);
    scene.culling = true;
    LevelCamera(&scene, 400);
    CImage32 colour = Filled(400, 400, WHITE);
    scene.Rasterlize(&colour, nullptr, NRECT(0, 0, 400, 400));
    EXPECT_EQ(Runs(colour, true, 150, BOX), 3);
}

TEST(SceneRender, CulledFacesKeepTheirLabels)
{
    // Seen from below its top and beside nothing, the box shows only its -z face;
    // the labels come from the top face (X, Z) and the +x side (Y), all culled.
    CObjects3DList list;
    AddBox(&list, 100, 100, 200);
    CScene3D scene;
    scene.Initialize(&list);
    scene.culling = true;
    LevelCamera(&scene, 400);
    const TBpp32 tint[3] = {MakeBpp32(0xFFFF00FFu), MakeBpp32(0xFF00FFFFu),
                            MakeBpp32(0xFFFFFF00u)};
    CImage32 labels[3];
    for (int i = 0; i < 3; ++i) {
        labels[i].Resize(2, 2);
        labels[i].Fill(tint[i]);
    }
    scene.labelX = &labels[0];
    scene.labelY = &labels[1];
    scene.labelZ = &labels[2];
    CImage32 colour = Filled(400, 400, WHITE);
    scene.Rasterlize(&colour, nullptr, NRECT(0, 0, 400, 400));
    const double s = scene.scale;
    const CVector3 mid[3] = {{0, 100, 100}, {50, 50, 100}, {50, 100, 0}};
    for (int i = 0; i < 3; ++i) {
        const CVector2<double> p = HandProject(400, 0, s, 200, 200, mid[i]);
        EXPECT_EQ(colour.PixelGet(int(p.x), int(p.y)), tint[i]) << i;
        EXPECT_EQ(colour.PixelGet(int(p.x) + 1, int(p.y) + 1), tint[i]) << i;
    }
}

TEST(SceneRender, SelectedBoxInOnePointViewYieldsItsDirections)
{
    // The camera turned a little about the vertical: the x edges stay parallel within
    // a tenth of a degree (those pointing left straddle the angle pi), the z edges
    // meet at a vanishing point near the centre, the verticals stay vertical.
    const double yaw = 0.002;
    CObjects3DList list;
    AddBox(&list, 100, 100, 200);
    CScene3D scene;
    scene.Initialize(&list);
    LevelCamera(&scene, 400, yaw);
    CImage32 colour = Filled(400, 400, WHITE), shadow = Filled(400, 400, RED);
    scene.Rasterlize(&colour, &shadow, NRECT(0, 0, 400, 400));

    // Two pairs on the two end faces, one on each of the four long faces.
    ASSERT_EQ(scene.parallelAngles.size(), 8u);
    int horizontal = 0, vertical = 0;
    for (double a : scene.parallelAngles) {
        const double m = std::fabs(std::remainder(a, PI));
        horizontal += m < Rad(0.1);
        vertical += std::fabs(m - PI / 2) < 1e-9;
    }
    EXPECT_EQ(horizontal, 4);
    EXPECT_EQ(vertical, 4);

    // The crossing of the top face's two z edges, projected and met by hand.
    const double s = scene.scale;
    auto P = [&](double x, double y, double z) {
        return HandProject(400, yaw, s, 200, 200, CVector3(x, y, z));
    };
    const CVector2<double> vp = Cross(P(50, 100, 100), P(50, 100, -100), P(-50, 100, 100),
                                      P(-50, 100, -100));
    EXPECT_NEAR(vp.y, 200, 1e-6);
    ASSERT_EQ(scene.vanishingPoints.size(), 4u);
    for (const CVector2<double>& p : scene.vanishingPoints) {
        EXPECT_NEAR(p.x, vp.x, 1e-6);
        EXPECT_NEAR(p.y, vp.y, 1e-6);
    }
    // Nothing is collected for an object that is not selected.
    list.Add();
    scene.Rasterlize(&colour, &shadow, NRECT(0, 0, 400, 400));
    EXPECT_TRUE(scene.parallelAngles.empty());
    EXPECT_TRUE(scene.vanishingPoints.empty());
}

TEST(SceneRender, FacesReachingBehindTheEyeAddNoDirections)
{
    // The eye stands inside the long box: only its +z end lies wholly in front.
    CObjects3DList list;
    AddBox(&list, 100, 100, 200);
    CScene3D scene;
    scene.Initialize(&list);
    LevelCamera(&scene, 50);
    CImage32 colour = Filled(400, 400, WHITE);
    scene.Rasterlize(&colour, nullptr, NRECT(0, 0, 400, 400));
    EXPECT_EQ(scene.parallelAngles.size(), 2u);
    EXPECT_TRUE(scene.vanishingPoints.empty());
}

TEST(SceneRender, SelectedMeshShowsItsBoundingBox)
{
    CVertices3D v;
    CMesh3D f;
    v.Add(-1, 0, -1);
    v.Add(1, 0, -1);
    v.Add(0, 1, 1);
    f.Add(0, 1, 2);
    CObjects3DList list;
    CObject3D* mesh = list.Add();
    mesh->SetObj(&v, &f, 100, 100, 100);
    CScene3D scene;
    scene.Initialize(&list);
    LevelCamera(&scene, 400, 0.3);
    CImage32 colour = Filled(400, 400, WHITE);
    scene.Rasterlize(&colour, nullptr, NRECT(0, 0, 400, 400));
    // The triangle adds nothing; the bound's six quads two entries each.
    EXPECT_EQ(scene.parallelAngles.size() + scene.vanishingPoints.size(), 12u);
}

TEST(SceneRender, ShadowsFallOnTheGroundButNotFromTheStage)
{
    CObjects3DList list;
    CObject3D* stage = list.Add();
    stage->plane.stage = true;
    stage->SetPlaneXZ(364, 273, 1, 1);
    CObject3D* box = AddBox(&list, 60, 40, 60);
    box->position.Set(0, 100, 0);  // floating: its shadow is still on y = 0
    CScene3D scene;
    scene.Initialize(&list);
    scene.rx = -Rad(60);
    scene.SetAim();
    CImage32 colour = Filled(400, 400, WHITE), shadow = Filled(400, 400, RED);
    scene.Rasterlize(&colour, &shadow, NRECT(0, 0, 400, 400));
    // The ground point below the box's centre, and a stage point beside it.
    C44Matrix w;
    scene.World2CameraMatrix(&w);
    const CVector3 under(0, 0, 0), beside(150, 0, 100);
    CVector3 cu, cb;
    w.Transform(&under, &cu);
    w.Transform(&beside, &cb);
    const CVector2<double> pu = scene.ToScreen(cu), pb = scene.ToScreen(cb);
    ASSERT_TRUE(pu.x >= 0 && pu.x < 400 && pu.y >= 0 && pu.y < 400);
    ASSERT_TRUE(pb.x >= 0 && pb.x < 400 && pb.y >= 0 && pb.y < 400);
    EXPECT_EQ(shadow.PixelGet(int(pu.x), int(pu.y)), BLACK);
    EXPECT_EQ(shadow.PixelGet(int(pb.x), int(pb.y)), RED);

    // Faded: the unselected box's shadow turns grey.
    list.SelectOne(0);
    scene.fadeUnselected = true;
    shadow.Fill(RED);
    scene.Rasterlize(&colour, &shadow, NRECT(0, 0, 400, 400));
    EXPECT_NEAR(int(shadow.PixelGet(int(pu.x), int(pu.y)).argb & 0xFF), 128, 1);
    scene.shadowing = false;
    shadow.Fill(RED);
    scene.Rasterlize(&colour, &shadow, NRECT(0, 0, 400, 400));
    EXPECT_EQ(shadow.PixelGet(int(pu.x), int(pu.y)), RED);
}

TEST(ScenePick, NearerFaceWinsAndTheStageOnlyWhenNothingElse)
{
    CObjects3DList list;
    CObject3D* nearBox = AddBox(&list, 40, 40, 40);  // drawn after the far one
    nearBox->position.Set(0, 30, -100);
    CObject3D* farBox = AddBox(&list, 200, 200, 40);
    farBox->position.Set(0, -50, 150);
    CObject3D* stage = list.Add();
    stage->plane.stage = true;
    stage->SetPlaneXZ(364, 273, 1, 1);
    const CCamera3D view;
    list.Add()->SetCamera(&view);
    CScene3D scene;
    scene.Initialize(&list);
    LevelCamera(&scene, 400);
    const NRECT rect(0, 0, 400, 400);
    EXPECT_EQ(scene.ObjectIndex(rect, 200, 200), 0);
    EXPECT_EQ(scene.ObjectIndex(rect, 200, 140), 1);
    // Sky: nothing is hit, so the stage is the answer.
    EXPECT_EQ(scene.ObjectIndex(rect, 5, 5), 2);
    nearBox->visible = false;
    EXPECT_EQ(scene.ObjectIndex(rect, 200, 200), 1);
    list.items.erase(2);
    EXPECT_EQ(scene.ObjectIndex(rect, 5, 5), -1);
    CScene3D unbound;
    EXPECT_EQ(unbound.ObjectIndex(rect, 200, 200), -1);
}

TEST(SceneRender, HostileScenesDrawWithoutFault)
{
    CObjects3DList list;
    CObject3D* huge = AddBox(&list, 1e308, 1e308, 1e308);
    huge->divlong = 2000000000;
    huge->divshort = -5;
    AddBox(&list, 10, 10, 10)->position.Set(1e308, -1e308, 1e308);
    AddBox(&list, 10, 10, 10)->rx = NAN;
    AddBox(&list, 10, 10, 10)->rz = 1e300;
    AddBox(&list, NAN, 5, INFINITY);
    CObject3D* bad = list.Add();
    CVertices3D v;
    CMesh3D f;
    v.Add(0, 0, 0);
    v.Add(1e308, 0, 0);
    v.Add(0, 1e308, 0);
    f.Add(0, 1, 2);
    f.Add(0, 1000000, 2, 1);
    f.Add(-1, 0, 1);
    bad->SetObj(&v, &f, 1e308, 1e308, 1e308);
    bad->faces.faces[1].num = 4;  // a quad naming vertex 10^6
    CObject3D* roof = list.Add();
    roof->SetRoof(100, 20, 30, 0.5);
    roof->faces.faces[0].idx[2] = 99;  // a hand-broken primitive
    list.SelectOne(0);

    const double angles[] = {90, 1e308, NAN, -1};
    for (double angle : angles) {
        CScene3D scene;
        scene.Initialize(&list);
        scene.angle = angle;
        scene.culling = angle != 90;
        CImage32 colour = Filled(64, 48, WHITE), shadow = Filled(64, 48, RED);
        EXPECT_TRUE(scene.Rasterlize(&colour, &shadow, NRECT(0, 0, 64, 48)));
        scene.ObjectIndex(NRECT(0, 0, 64, 48), 32, 24);
        for (int i = 0; i < list.Count(); ++i) {
            list.SelectOne(i);
            scene.Rasterlize(&colour, &shadow, NRECT(0, 0, 64, 48));
        }
    }
    CScene3D camera;
    camera.Initialize(&list);
    camera.position.Set(NAN, 1e308, -1e308);
    camera.rx = 1e308;
    CImage32 colour = Filled(64, 48, WHITE);
    EXPECT_TRUE(camera.Rasterlize(&colour, nullptr, NRECT(-2000000000, 2000000000, 2000000000, 2000000000)));
    EXPECT_FALSE(camera.Rasterlize(nullptr, nullptr, NRECT(0, 0, 64, 48)));
    CScene3D unbound;
    EXPECT_FALSE(unbound.Rasterlize(&colour, nullptr, NRECT(0, 0, 64, 48)));
}

} // namespace scene_render_pick_test
