/*
 * Checks the vertex and face lists that make up the box, plane, roof and stairway meshes, and the
 * edits, copies and clean-up done on them. Vertices and faces are built by separate calls and meet
 * only through vertex indices, so both calls need the same shape and the same cell or step count.
 * SetFaceNormal comes after both, since it reads corner positions through those indices. The order
 * of a face's corners decides which way its normal points, which is why the tests compare exact
 * corner lists as well as normals.
 */
#include "zelk/scene3d/mesh3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zelk;

namespace {

const TBpp32 COLOUR = MakeBpp32(0xFF123456u);

struct P3 {
    double x, y, z;
};

void ExpectPositions(const CVertices3D& v, const std::vector<P3>& want)
{
    // A wrong count leaves this helper before the loop can index past the end of the vertices; the
    // calling test still goes on.
    ASSERT_EQ(v.Count(), int(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        const CVector3& p = v.vertices[i].position;
        EXPECT_DOUBLE_EQ(p.x, want[i].x) << "vertex " << i;
        EXPECT_DOUBLE_EQ(p.y, want[i].y) << "vertex " << i;
        EXPECT_DOUBLE_EQ(p.z, want[i].z) << "vertex " << i;
    }
}

// Axes are 0 for x, 1 for y and 2 for z, with -1 for none.
void ExpectAxes(const CVertices3D& v, int longAxis, int shortAxis, int flatAxis)
{
    EXPECT_EQ(v.longAxis, longAxis);
    EXPECT_EQ(v.shortAxis, shortAxis);
    EXPECT_EQ(v.flatAxis, flatAxis);
}

std::vector<std::vector<int>> Corners(const CMesh3D& m)
{
    std::vector<std::vector<int>> out;
    // Only the first num entries of idx count, so a triangle yields three corners and a quad four.
    for (const CFace3D& f : m.faces) out.emplace_back(f.idx, f.idx + f.num);
    return out;
}

// The centre of the solid lies behind every outward face: (centre - corner) . n < 0.
void ExpectOutward(const CVertices3D& v, const CMesh3D& m, const CVector3& centre)
{
    for (size_t i = 0; i < m.faces.size(); ++i) {
        const CFace3D& f = m.faces[i];
        // One corner is enough, since the whole face lies in one plane. For the top of the 100 x
        // 50 x 20 box, (0, 25, 0) minus (-50, 50, 10) is (50, -25, -10), and its product with the
        // normal (0, 1, 0) is -25. The test holds only for convex solids.
        CVector3 d(&centre);
        d.Sub(&v.vertices[size_t(f.idx[0])].position);
        EXPECT_NEAR(f.normal.Size(), 1.0, 1e-12) << "face " << i;
        EXPECT_LT(d.DotProduct(&f.normal), 0.0) << "face " << i;
    }
}

} // namespace

TEST(PrimitiveMesh, BoxVerticesFacesAxesAndNormals)
{
    CVertices3D v;
    v.SetBox(100, 50, 20, COLOUR);
    // The box is centred in x and z but stands on y = 0. Vertices 0 to 3 ring the top and 4 to 7
    // the bottom, with vertex i + 4 right below vertex i.
    ExpectPositions(v, {{-50, 50, 10}, {50, 50, 10}, {50, 50, -10}, {-50, 50, -10},
                        {-50, 0, 10}, {50, 0, 10}, {50, 0, -10}, {-50, 0, -10}});
    ExpectAxes(v, 0, 2, -1);
    CMesh3D m;
    m.SetBox4();
    m.SetFaceNormal(&v);
    // The faces come as top, +x, -z, -x, +z and bottom, the order of the normals listed below.
    // Going 0, 1, 2 on the top runs along +x and then -z, which gives a normal along +y.
    EXPECT_EQ(Corners(m), (std::vector<std::vector<int>>{
                              {0, 1, 2, 3}, {1, 5, 6, 2}, {3, 2, 6, 7}, {3, 7, 4, 0}, {1, 0, 4, 5},
                              {4, 7, 6, 5}}));
    const P3 normals[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(m.faces[i].normal.x, normals[i].x, 1e-15) << i;
        EXPECT_NEAR(m.faces[i].normal.y, normals[i].y, 1e-15) << i;
        EXPECT_NEAR(m.faces[i].normal.z, normals[i].z, 1e-15) << i;
    }
    // The twelve triangles cover the same sides, outwards as well.
    m.SetBox3();
    ASSERT_EQ(m.Count(), 12);
    // Triangle 3 lies on the +x side, which the quads cover with 1, 5, 6, 2.
    EXPECT_EQ(Corners(m)[3], (std::vector<int>{6, 2, 1}));
    m.SetFaceNormal(&v);
    ExpectOutward(v, m, CVector3(0, 25, 0));

    CVertices3D cube;
    cube.SetBox(30, 30, 30, COLOUR);
    // With equal sides no axis is longest or shortest.
    ExpectAxes(cube, -1, -1, -1);
}

TEST(PrimitiveMesh, BoundMatchesTheBoxOrder)
{
    CVertices3D v;
    // The arguments are low and high pairs for x, y and z. The corners must come in the same order
    // as from SetBox, because SetBox4 supplies the faces for both.
    v.SetBound(-1, 2, -3, 4, -5, 6, COLOUR);
    ExpectPositions(v, {{-1, 4, 6}, {2, 4, 6}, {2, 4, -5}, {-1, 4, -5},
                        {-1, -3, 6}, {2, -3, 6}, {2, -3, -5}, {-1, -3, -5}});
    CMesh3D m;
    m.SetBox4();
    m.SetFaceNormal(&v);
    ExpectOutward(v, m, CVector3(0.5, 0.5, 0.5));
}

TEST(PrimitiveMesh, PlaneGrid)
{
    CVertices3D v;
    // Two cells by one need 3 x 2 vertices, laid out in rows along x starting at the lowest z.
    v.SetPlaneXZ(200, 100, 2, 1, COLOUR);
    ExpectPositions(v, {{-100, 0, -50}, {0, 0, -50}, {100, 0, -50},
                        {-100, 0, 50}, {0, 0, 50}, {100, 0, 50}});
    // The plane has no height, so y is both the shortest and the flat axis.
    ExpectAxes(v, 0, 1, 1);
    CMesh3D m;
    m.SetPlane4(2, 1);
    m.SetFaceNormal(&v);
    EXPECT_EQ(Corners(m), (std::vector<std::vector<int>>{{0, 1, 4, 3}, {1, 2, 5, 4}}));
    for (const CFace3D& f : m.faces) {
        // This corner order makes the plane's normals point down, unlike the top of the box.
        EXPECT_DOUBLE_EQ(f.normal.y, -1.0);
        EXPECT_EQ(f.normal.x, 0.0);
        EXPECT_EQ(f.normal.z, 0.0);
    }
    // No cells, or too many, build nothing instead of dividing by zero or running on.
    const int bad[][2] = {{0, 1}, {1, 0}, {-1, 3}, {CVertices3D::PLANE_MAX_CELLS + 1, 1}};
    for (const auto& b : bad) {
        // The lists still hold the good plane on the first pass, so a refused build must also
        // empty them.
        v.SetPlaneXZ(200, 100, b[0], b[1], COLOUR);
        m.SetPlane4(b[0], b[1]);
        EXPECT_EQ(v.Count(), 0);
        EXPECT_EQ(m.Count(), 0);
    }
}

TEST(PrimitiveMesh, RoofRidgeAndFaces)
{
    CVertices3D v;
    v.SetRoof(100, 20, 30, 0.5, COLOUR);
    // A ratio of 0.5 puts the ridge, vertices 0 and 1, above the middle at z = 0. The ratio 0 used
    // further down puts it above the edge at z = 15.
    ExpectPositions(v, {{-50, 20, 0}, {50, 20, 0}, {-50, 0, -15}, {50, 0, -15},
                        {-50, 0, 15}, {50, 0, 15}});
    CMesh3D m;
    m.SetRoof();
    // Two slopes with the underside between them, then the triangular ends at x = -50 and x = 50.
    EXPECT_EQ(Corners(m), (std::vector<std::vector<int>>{
                              {0, 1, 3, 2}, {2, 3, 5, 4}, {1, 0, 4, 5}, {0, 2, 4}, {1, 5, 3}}));
    m.SetFaceNormal(&v);
    ExpectOutward(v, m, CVector3(0, 5, 0));
    v.SetRoof(100, 20, 30, 0, COLOUR);
    EXPECT_DOUBLE_EQ(v.vertices[0].position.z, 15.0);
}

TEST(PrimitiveMesh, StairwaySteps)
{
    CVertices3D v;
    v.SetStairway(100, 20, 20, 5, COLOUR);
    // Each step has eight vertices and two faces, so five steps give 40 and 10. No corner is
    // shared between faces.
    ASSERT_EQ(v.Count(), 40);
    CMesh3D m;
    m.SetStairway(5);
    ASSERT_EQ(m.Count(), 10);
    m.SetFaceNormal(&v);
    // The top tread: y = 100 from z = 80 to z = 100, facing up; risers face -z.
    const CFace3D& top = m.faces[9];
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(v.vertices[size_t(top.idx[k])].position.y, 100);
    EXPECT_DOUBLE_EQ(v.vertices[size_t(top.idx[0])].position.z, 100);
    EXPECT_DOUBLE_EQ(v.vertices[size_t(top.idx[2])].position.z, 80);
    EXPECT_DOUBLE_EQ(top.normal.y, 1.0);
    EXPECT_DOUBLE_EQ(m.faces[8].normal.z, -1.0);
    // Four corners to a face means that face 2, the riser of the second step, starts at vertex 8.
    EXPECT_EQ(Corners(m)[2], (std::vector<int>{8, 9, 10, 11}));

    v.SetStairway(100, 20, 20, 0, COLOUR);
    m.SetStairway(-3);
    EXPECT_EQ(v.Count(), 0);
    EXPECT_EQ(m.Count(), 0);
    // A hostile step count is bounded, and vertices and faces still match.
    v.SetStairway(1, 1, 1, 2000000000, COLOUR);
    m.SetStairway(2000000000);
    // Both builders must stop at the same step count, or faces would name vertices that do not
    // exist.
    EXPECT_EQ(v.Count(), 8 * CVertices3D::STAIRWAY_MAX_STEPS);
    EXPECT_EQ(m.Count(), 2 * CVertices3D::STAIRWAY_MAX_STEPS);
}

TEST(PrimitiveMesh, BuilderVerticesCarryColourAndRadialNormals)
{
    CVertices3D lists[4];
    lists[0].SetBox(10, 20, 30, COLOUR);
    lists[1].SetPlaneXZ(200, 200, 2, 2, COLOUR);
    lists[2].SetRoof(100, 20, 30, 0.25, COLOUR);
    lists[3].SetStairway(100, 20, 20, 3, COLOUR);
    for (const CVertices3D& v : lists) {
        for (const CVertex3D& p : v.vertices) {
            EXPECT_EQ(p.colour, COLOUR);
            EXPECT_EQ(p.s, 0.0);
            EXPECT_EQ(p.t, 0.0);
            const double len = p.position.Size();
            // A vertex on the origin has no direction, so its normal stays zero and the division
            // below is skipped.
            if (len == 0.0) {
                EXPECT_EQ(p.normal.Size(), 0.0);
                continue;
            }
            // Vertex normals point from the origin through the vertex; they are not the normals of
            // the surface.
            EXPECT_NEAR(p.normal.x, p.position.x / len, 1e-15);
            EXPECT_NEAR(p.normal.y, p.position.y / len, 1e-15);
            EXPECT_NEAR(p.normal.z, p.position.z / len, 1e-15);
        }
    }
    // The plane's centre vertex sits on the origin.
    EXPECT_EQ(lists[1].vertices[4].normal.Size(), 0.0);
    CVertices3D plain;
    const CVertex3D* grey = plain.Add(0, 0, 0);
    // A vertex added with coordinates starts opaque grey, one added without them opaque black.
    EXPECT_EQ(grey->colour, MakeBpp32(0xFF808080u));
    EXPECT_EQ(grey->normal.Size(), 0.0);
    const CVertex3D* blank = plain.Add();
    EXPECT_EQ(blank->colour, MakeBpp32(0xFF000000u));
}

TEST(PrimitiveMesh, EditingMovesPositionsOnly)
{
    CVertices3D v;
    v.Add(0, 1, 0);
    v.Add(0, 0, 1);
    const CVector3 normal0 = v.vertices[0].normal;
    v.Rotate90(true, false, false);
    // The turn is computed with a cosine of 90 degrees that is not quite zero in double, and the
    // exact comparison keeps that remainder.
    EXPECT_EQ(v.vertices[0].position.y, 6.123233995736766e-17);
    EXPECT_EQ(v.vertices[0].position.z, 1.0);
    EXPECT_EQ(v.vertices[1].position.y, -1.0);
    EXPECT_EQ(v.vertices[1].position.z, 6.123233995736766e-17);
    EXPECT_EQ(v.vertices[0].normal.y, normal0.y);

    CVertices3D m;
    for (double x : {-1.0, 0.0, 3.0}) m.Add(x, 5, 7);
    m.Mirror(true, false, false);
    // Mirroring happens about the middle of the list's own extent, not about the origin. From -1
    // to 3 the middle is 1, so x becomes 2 - x: -1 gives 3, 0 gives 2 and 3 gives -1.
    EXPECT_EQ(m.vertices[0].position.x, 3.0);
    EXPECT_EQ(m.vertices[1].position.x, 2.0);
    EXPECT_EQ(m.vertices[2].position.x, -1.0);
    EXPECT_EQ(m.vertices[2].position.y, 5.0);

    CVertices3D c;
    c.Add(0, 0, 0);
    c.Add(2, 4, 6);
    c.Center();
    ExpectPositions(c, {{-1, -2, -3}, {1, 2, 3}});
    c.Move(1, 2, 3);
    c.Mul(2, 1, 0.5);
    // The move comes first: (1, 2, 3) becomes (2, 4, 6), and scaling by 2, 1 and 0.5 then gives
    // (4, 4, 3).
    ExpectPositions(c, {{0, 0, 0}, {4, 4, 3}});

    CVertices3D n;
    n.Add(3, 4, 0);
    n.Add(1, 0, 0);
    // One factor serves all vertices: the farthest one, at length 5, is brought to 10, so (1, 0,
    // 0) doubles too.
    n.Normalize(10);
    ExpectPositions(n, {{6, 8, 0}, {2, 0, 0}});
    // Extents are not recomputed by edits.
    EXPECT_EQ(n.longAxis, -1);
}

TEST(PrimitiveMesh, EmptyListsAnswerSafely)
{
    CVertices3D v;
    double b[6] = {1, 2, 3, 4, 5, 6};
    v.GetBound(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    // GetBound leaves its outputs untouched for an empty list, so callers must set them
    // beforehand. GetGravity below writes zeros instead.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], i + 1.0);
    double x = 9, y = 9, z = 9;
    v.GetGravity(&x, &y, &z);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(z, 0.0);
    EXPECT_EQ(v.Vertex(0), nullptr);
    EXPECT_EQ(v.Vertex(-1), nullptr);
    CMesh3D m;
    EXPECT_EQ(m.Face(0), nullptr);
    v.AddClose();
    ExpectAxes(v, -1, -1, -1);
    v.Add(1, 2, 3);
    v.Add(3, 4, 5);
    v.GetGravity(&x, &y, &z);
    // The gravity point is the mean of the vertices, here (1 + 3) / 2 = 2 for x.
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, 3.0);
    EXPECT_EQ(z, 4.0);
}

TEST(PrimitiveMesh, InverseTwiceRestoresAndCopiesAreDeep)
{
    CMesh3D m;
    m.SetRoof();
    const auto before = Corners(m);
    m.Inverse();
    // A quad swaps its second and fourth corners, {0, 1, 3, 2} to {0, 2, 3, 1}, and a triangle its
    // first and third. Either swap reverses the winding and undoes itself when repeated.
    EXPECT_EQ(Corners(m)[0], (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(Corners(m)[3], (std::vector<int>{4, 2, 0}));
    m.Inverse();
    EXPECT_EQ(Corners(m), before);

    CMesh3D copy;
    copy.Copy(&m);
    m.faces[0].idx[0] = 5;
    EXPECT_EQ(copy.faces[0].idx[0], 0);
    CVertices3D v, vc;
    v.SetBox(10, 20, 30, COLOUR);
    vc.Copy(&v);
    v.vertices[0].position.x = 99;
    EXPECT_DOUBLE_EQ(vc.vertices[0].position.x, -5);
    ExpectAxes(vc, 2, 0, -1);
}

TEST(PrimitiveMesh, FacesNamingMissingVerticesAreSkippedAndDropped)
{
    CVertices3D v;
    v.SetBox(10, 10, 10, COLOUR);
    CMesh3D m;
    m.Add(0, 1, 2, 3);
    // The box has vertices 0 to 7. Faces 1 to 5 are bad in turn through a far index, a negative
    // one, index 8 just past the end, a corner count of five and no corners.
    m.Add(0, 1, 1000000);
    m.Add(-1, 1, 2);
    m.Add(4, 5, 6, 8);
    CFace3D* five = m.Add(0, 1, 2, 3);
    five->num = 5;
    m.Add();
    m.Add(7, 6, 5);
    m.SetFaceNormal(&v);
    EXPECT_DOUBLE_EQ(m.faces[0].normal.y, 1.0);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(m.faces[size_t(i)].normal.Size(), 0.0) << i;
    // The result is the number of faces removed, and the two good ones keep their order.
    EXPECT_EQ(m.DropBadFaces(&v), 5);
    EXPECT_EQ(Corners(m), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {7, 6, 5}}));
    // Without vertices no face stands.
    EXPECT_EQ(m.DropBadFaces(nullptr), 2);
}
