/*
 * Checks scene objects and the camera through their public fields. A setter stores the parameters
 * of a shape in the object's record and builds the vertex and face lists from them; refreshing or
 * copying a primitive builds from that record again, while a free mesh takes its lists along.
 * Grounding reads the turned and scaled corners to set the height. The camera's eye position is
 * itself a derived value, worked out from aim, angles and distance, so it has to be recomputed
 * after these change.
 */
#include "zelk/scene3d/object3d.h"
#include "tests/zelk/core/vector3_expect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace object3d_camera_test {

using namespace zelk;

namespace {

const double PI = 3.14159265358979323846;

// A mesh spanning x -1 ... 1, y 0 ... 1, z -1 ... 1: a pyramid of four triangles.
void Pyramid(CVertices3D* v, CMesh3D* f)
{
    // The extents are 2 x 1 x 2, so the same requested size gives another scale on y than on x and
    // z. The square base has no face.
    v->Add(-1, 0, -1);
    v->Add(1, 0, -1);
    v->Add(1, 0, 1);
    v->Add(-1, 0, 1);
    v->Add(0, 1, 0);
    f->Add(0, 1, 4);
    f->Add(1, 2, 4);
    f->Add(2, 3, 4);
    f->Add(3, 0, 4);
}

} // namespace

TEST(Object3D, NewObjectDefaults)
{
    const CObject3D o;
    EXPECT_EQ(o.kind, Primitive3DNone);
    EXPECT_EQ(o.colour, MakeBpp32(0xFFFF0000u));
    EXPECT_TRUE(o.visible);
    EXPECT_EQ(o.divlong, 1);
    EXPECT_EQ(o.divshort, 1);
    EXPECT_EQ(o.vertices.Count(), 0);
    EXPECT_EQ(o.faces.Count(), 0);
    EXPECT_FALSE(o.plane.stage);
    EXPECT_EQ(o.camera.ax, 0.0);
    EXPECT_EQ(CObject3D::ColorDefault(), MakeBpp32(0xFF40FF40u));
    EXPECT_EQ(CObject3D::ColorStage(), MakeBpp32(0xFFD0D0D0u));
}

// The counts follow from the parameters: a plane of 2 by 3 cells has 3 * 4 = 12 vertices and 2 * 3
// = 6 faces, and 5 steps give 40 vertices and 10 faces, eight and two a step.
TEST(Object3D, SettersBuildTheirKind)
{
    struct Case {
        const char* what;
        void (*set)(CObject3D*);
        TPrimitive3D kind;
        int vertices, faces;
    } cases[] = {
        {"box", [](CObject3D* o) { o->SetBox(100, 100, 100); }, Primitive3DBox, 8, 6},
        {"plane", [](CObject3D* o) { o->SetPlaneXZ(200, 100, 2, 3); }, Primitive3DPlaneXZ, 12, 6},
        {"roof", [](CObject3D* o) { o->SetRoof(100, 20, 30, 0.5); }, Primitive3DRoof, 6, 5},
        {"stairway", [](CObject3D* o) { o->SetStairway(100, 20, 20, 5); }, Primitive3DStairway,
         40, 10},
    };
    for (const Case& c : cases) {
        CObject3D o;
        o.colour = MakeBpp32(0xFF0000FFu);
        c.set(&o);
        EXPECT_EQ(o.kind, c.kind) << c.what;
        EXPECT_EQ(o.vertices.Count(), c.vertices) << c.what;
        EXPECT_EQ(o.faces.Count(), c.faces) << c.what;
        EXPECT_EQ(o.vertices.vertices[0].colour, o.colour) << c.what;
        EXPECT_NEAR(o.faces.faces[0].normal.Size(), 1.0, 1e-12) << c.what;
        // The record is rebuilt from again: a refreshed copy is the same mesh.
        o.Refresh();
        EXPECT_EQ(o.vertices.Count(), c.vertices) << c.what;
    }
    CObject3D stage;
    // The flag goes in first to show that SetPlaneXZ keeps it; it is what makes a plane the stage,
    // which can be neither deleted nor moved.
    stage.plane.stage = true;
    stage.SetPlaneXZ(364, 273, 1, 1);
    EXPECT_TRUE(stage.plane.stage);
    EXPECT_TRUE(stage.IsStage());
    EXPECT_FALSE(stage.CanDelete());
    EXPECT_FALSE(stage.CanMove());
}

TEST(Object3D, KindsAndTheirPermissions)
{
    CObject3D plane, camera, box;
    plane.SetPlaneXZ(10, 10, 1, 1);
    EXPECT_FALSE(plane.IsStage());
    EXPECT_TRUE(plane.CanMove());
    const CCamera3D c;
    camera.SetCamera(&c);
    EXPECT_EQ(camera.kind, Primitive3DCamera);
    EXPECT_FALSE(camera.CanMove());
    EXPECT_TRUE(camera.CanDelete());
    camera.Refresh();
    EXPECT_EQ(camera.vertices.Count(), 0);
    EXPECT_EQ(camera.faces.Count(), 0);
    box.SetBox(1, 2, 3);
    EXPECT_TRUE(box.CanMove());
    // MovePos takes x and z, and height has its own call, so the result is (3, 7, -4).
    box.MovePos(3, -4);
    box.MoveY(7);
    ExpectNear(box.position, 3, 7, -4, 0);
}

// The wanted y is h minus the lowest turned corner. For the box on its side x runs from -50 to 50
// along y, so h = 10 gives 10 + 50 = 60.
TEST(Object3D, GroundingFindsTheLowestCorner)
{
    struct Case {
        double rx, rz;
        double h;
        double wantY;
    } cases[] = {
        {0, 0, 0, 0},            // already spans y = 0 ... 100
        {PI, 0, 0, 100},         // upside down
        {0, PI / 2, 10, 60},     // on its side, the 100-wide x now runs along -y
        {PI / 2, 0, -5, 45},     // tipped forward: z = -50 ... 50 now runs along y
    };
    for (const Case& c : cases) {
        CObject3D o;
        o.SetBox(100, 100, 100);
        o.rx = c.rx;
        o.rz = c.rz;
        // The start height must be replaced, not added to, while x stays as it was.
        o.position.Set(7, 1234, 9);
        o.SetBottom(c.h);
        EXPECT_NEAR(o.position.y, c.wantY, 1e-9) << c.rx << " " << c.rz;
        EXPECT_EQ(o.position.x, 7.0);
    }
    // A scaled mesh grounds by its scaled corners.
    CObject3D mesh;
    CVertices3D v;
    CMesh3D f;
    Pyramid(&v, &f);
    v.Move(0, -3, 0);
    mesh.SetObj(&v, &f, 20, 50, 20);
    // The lowered mesh spans y -3 to -2 and is scaled by 50 / 1, so its lowest corner is at -150
    // and the object rises to 150.
    mesh.SetBottom(0);
    EXPECT_NEAR(mesh.position.y, 150, 1e-9);
}

TEST(Object3D, GroundingWithoutFacesLeavesThePosition)
{
    CObject3D none;
    none.position.Set(1, 42, 3);
    none.SetBottom(0);
    EXPECT_EQ(none.position.y, 42.0);
    // Faces naming vertices that do not exist count as no faces.
    CObject3D bad;
    CVertices3D v;
    CMesh3D f;
    v.Add(0, -5, 0);
    f.Add(0, 7, 9);
    f.Add(-1, 0, 0, 0);
    bad.SetObj(&v, &f, 1, 1, 1);
    bad.position.y = 42;
    // Had the lone vertex at y = -5 counted, the object would have moved to 5; with no usable face
    // it stays at 42.
    bad.SetBottom(0);
    EXPECT_EQ(bad.position.y, 42.0);
}

TEST(Object3D, MeshScaleFromBoundsAndFlatAxes)
{
    CVertices3D v;
    CMesh3D f;
    Pyramid(&v, &f);
    CObject3D o;
    o.SetObj(&v, &f, 200, 100, 50);
    EXPECT_EQ(o.kind, Primitive3DObj);
    EXPECT_DOUBLE_EQ(o.obj.sx, 100);
    EXPECT_DOUBLE_EQ(o.obj.sy, 100);
    EXPECT_DOUBLE_EQ(o.obj.sz, 25);
    EXPECT_EQ(o.obj.minx, -1.0);
    EXPECT_EQ(o.obj.maxy, 1.0);
    EXPECT_EQ(o.vertices.longAxis, -1);
    EXPECT_EQ(o.vertices.shortAxis, 1);
    // No normals are computed by SetObj.
    EXPECT_EQ(o.faces.faces[0].normal.Size(), 0.0);
    o.SetObj(20, 10, 5);
    EXPECT_DOUBLE_EQ(o.obj.sx, 10);
    EXPECT_DOUBLE_EQ(o.obj.sz, 2.5);

    // A flat mesh keeps scale 1 on its flat axis instead of an infinite one.
    CVertices3D flat;
    CMesh3D ff;
    flat.Add(0, 0, 0);
    flat.Add(4, 0, 0);
    flat.Add(4, 0, 2);
    ff.Add(0, 1, 2);
    CObject3D sheet;
    // The mesh has no extent in y, where 30 / 0 would be infinite; x and z still scale as 8 / 4
    // and 8 / 2.
    sheet.SetObj(&flat, &ff, 8, 30, 8);
    EXPECT_DOUBLE_EQ(sheet.obj.sx, 2);
    EXPECT_EQ(sheet.obj.sy, 1.0);
    EXPECT_DOUBLE_EQ(sheet.obj.sz, 4);
    sheet.SetBottom(0);
    EXPECT_EQ(sheet.position.y, 0.0);
}

TEST(Object3D, CopyRebuildsPrimitivesAndKeepsMeshes)
{
    CVertices3D v;
    CMesh3D f;
    Pyramid(&v, &f);
    CObject3D mesh;
    mesh.SetObj(&v, &f, 2, 1, 2);
    mesh.name = L"pyramid";
    mesh.rx = 0.25;
    mesh.divlong = 7;
    mesh.billboard = true;
    mesh.visible = false;
    CObject3D copy;
    copy.Copy(&mesh);
    EXPECT_EQ(copy.kind, Primitive3DObj);
    EXPECT_EQ(copy.name, L"pyramid");
    EXPECT_EQ(copy.rx, 0.25);
    EXPECT_EQ(copy.divlong, 7);
    EXPECT_TRUE(copy.billboard);
    EXPECT_FALSE(copy.visible);
    ASSERT_EQ(copy.vertices.Count(), 5);
    ASSERT_EQ(copy.faces.Count(), 4);
    EXPECT_EQ(copy.faces.faces[2].idx[0], 2);
    EXPECT_NE(copy.vertices.vertices.data(), mesh.vertices.vertices.data());

    // A box's lists come from its record, not from the source's lists.
    CObject3D box;
    box.SetBox(10, 20, 30);
    // Spoils one corner in the list without touching the record. The copy shows -10 / 2 = -5, so
    // it was rebuilt.
    box.vertices.vertices[0].position.x = 999;
    CObject3D boxCopy;
    boxCopy.Copy(&box);
    EXPECT_DOUBLE_EQ(boxCopy.vertices.vertices[0].position.x, -5);
    // Copying from null leaves the object as it was.
    boxCopy.Copy(nullptr);
    EXPECT_EQ(boxCopy.kind, Primitive3DBox);
}

TEST(Object3D, BoundSetsABoxMeshWithoutTouchingTheRecord)
{
    CObject3D o;
    o.box = {1, 2, 3};
    o.colour = MakeBpp32(0xFF00FF00u);
    o.SetBound(-1, 1, 0, 4, -2, 2);
    EXPECT_EQ(o.kind, Primitive3DBox);
    // The bounds are 4 high, yet the record keeps its 2: list and record disagree after SetBound.
    EXPECT_EQ(o.box.y, 2.0);
    ASSERT_EQ(o.vertices.Count(), 8);
    EXPECT_EQ(o.faces.Count(), 6);
    EXPECT_EQ(o.vertices.vertices[0].colour, o.colour);
    EXPECT_DOUBLE_EQ(o.vertices.vertices[0].position.y, 4);
    EXPECT_EQ(o.faces.faces[0].normal.Size(), 0.0);
}

TEST(Camera3D, DefaultEyeAndAim)
{
    CCamera3D c;
    // With rx at -30 degrees the eye sits 600 * sin 30 = 300 up and 600 * cos 30 = 519.6 back
    // along z.
    ExpectNear(c.position, 0, 300, -519.6152422706632);
    EXPECT_DOUBLE_EQ(c.rx, -PI / 6);
    EXPECT_EQ(c.angle, 90.0);
    EXPECT_EQ(c.distance, 600.0);
    c.distance = 300;
    // The eye is recomputed here from the new distance; halving it halves both coordinates.
    c.SetAim();
    ExpectNear(c.position, 0, 150, -259.8076211353316);

    // Reference from numpy: aim (10, 20, 30), distance 250, rx -0.4, ry 0.7.
    CCamera3D d;
    TPrimitive3DCamera r;
    r.ax = 10;
    r.ay = 20;
    r.az = 30;
    r.distance = 250;
    r.rx = -0.4;
    r.ry = 0.7;
    r.rz = 0.1;
    r.angle = 60;
    d.Set(r);
    ExpectNear(d.position, 158.34094584034685, 117.35458557716262, -146.11657631889793);
    EXPECT_EQ(d.rz, 0.1);
    EXPECT_EQ(d.angle, 60.0);

    CCamera3D e;
    e.position.Set(1e9, 1e9, 1e9);
    e.Copy(&d);
    ExpectNear(e.position, d.position.x, d.position.y, d.position.z, 1e-12);
    e.Initialize();
    ExpectNear(e.position, 0, 300, -519.6152422706632);
}

TEST(Camera3D, SameComparesTheEightViewingValues)
{
    const CCamera3D c;
    CObject3D o;
    o.SetCamera(&c);
    EXPECT_FALSE(o.camera.defaultCamera);
    EXPECT_TRUE(c.IsSame(o.camera));
    o.camera.defaultCamera = true;
    EXPECT_TRUE(c.IsSame(o.camera));
    double TPrimitive3DCamera::*fields[] = {
        &TPrimitive3DCamera::ax, &TPrimitive3DCamera::ay, &TPrimitive3DCamera::az,
        &TPrimitive3DCamera::distance, &TPrimitive3DCamera::rx, &TPrimitive3DCamera::ry,
        &TPrimitive3DCamera::rz, &TPrimitive3DCamera::angle};
    for (auto field : fields) {
        // Starts from a fresh copy for each field, so one value differs at a time.
        TPrimitive3DCamera r = o.camera;
        r.*field += 1e-9;
        EXPECT_FALSE(c.IsSame(r));
        // NaN equals nothing, itself included, so a camera record holding it never counts as the
        // same.
        r.*field = NAN;
        EXPECT_FALSE(c.IsSame(r));
    }
}

} // namespace object3d_camera_test
