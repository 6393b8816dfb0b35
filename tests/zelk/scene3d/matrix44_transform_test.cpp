/*
 * Checks 4 x 4 matrices by sending points through them and comparing the results with vector
 * rotations, hand-worked positions or reference numbers. Points are row vectors, so the
 * translation sits in the last row and a product applies its left factor first. Several tests
 * reuse one matrix across setters, so a setter must overwrite what the last one left.
 */
#include "zelk/scene3d/matrix44.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zelk;

namespace {

const double PI = 3.14159265358979323846;

CVector3 Apply(const C44Matrix& m, double x, double y, double z)
{
    const CVector3 v(x, y, z);
    CVector3 out;
    m.Transform(&v, &out);
    return out;
}

void ExpectNear(const CVector3& v, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

} // namespace

TEST(Matrix44Transform, AxisRotationsTurnAsTheVectorRotations)
{
    const double angles[] = {PI / 2, 0.3, -2.1};
    for (double a : angles) {
        for (int axis = 0; axis < 3; ++axis) {
            C44Matrix m;
            CVector3 v(0.7, -1.3, 2.9);
            // The comma keeps both calls under the one if, so matrix and vector turn about the
            // same axis.
            if (axis == 0) m.SetXRotation(a), v.RotateArroundX(a);
            if (axis == 1) m.SetYRotation(a), v.RotateArroundY(a);
            if (axis == 2) m.SetZRotation(a), v.RotateArroundZ(a);
            const CVector3 t = Apply(m, 0.7, -1.3, 2.9);
            // Compared without a tolerance: the matrix and the vector rotation must agree to the
            // last bit.
            EXPECT_EQ(t.x, v.x);
            EXPECT_EQ(t.y, v.y);
            EXPECT_EQ(t.z, v.z);
            // Column 3 stays (0, 0, 0, 1).
            EXPECT_EQ(m.m[3], 0.0);
            EXPECT_EQ(m.m[7], 0.0);
            EXPECT_EQ(m.m[11], 0.0);
            EXPECT_EQ(m.m[15], 1.0);
        }
    }
}

TEST(Matrix44Transform, ProductAppliesTheFirstMatrixFirst)
{
    C44Matrix move, turn, both;
    move.SetMove(1, 0, 0);
    turn.SetZRotation(PI / 2);
    both.GetMul(&move, &turn);
    // The origin moves to (1, 0, 0) and the quarter turn then takes it to (0, 1, 0). The other way
    // round, turning leaves the origin in place and just the move shows.
    ExpectNear(Apply(both, 0, 0, 0), 0, 1, 0);
    both.GetMul(&turn, &move);
    ExpectNear(Apply(both, 0, 0, 0), 1, 0, 0);
    // RotTransform leaves the translation out.
    const CVector3 v(2, 3, 4);
    CVector3 out;
    move.RotTransform(&v, &out);
    ExpectNear(out, 2, 3, 4);
}

TEST(Matrix44Transform, ScaleShadowAndMirror)
{
    C44Matrix m;
    m.SetMul(2, 3, 4);
    ExpectNear(Apply(m, 1, 1, 1), 2, 3, 4);
    m.SetShadowMatrix();
    ExpectNear(Apply(m, 3, 4, 5), 3, 0, 5);
    m.SetSpecularMatrix();
    ExpectNear(Apply(m, 3, 4, 5), 3, -4, 5);
    m.Initialize();
    ExpectNear(Apply(m, 3, 4, 5), 3, 4, 5);
    C44Matrix copy;
    copy.Set(&m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(copy.m[i], m.m[i]);
}

// Reference values worked out with numpy from the rotation definitions (Rodrigues
// for the axis turn, row vectors, product X Y, then the roll, then the move).
TEST(Matrix44Transform, PlacementMatchesAnIndependentComputation)
{
    C44Matrix m;
    m.SetRotation(0.6, 0, 0.8, 0.9);
    ExpectNear(Apply(m, 1, 2, 3), 2.556035080787442, 2.026546846168812, 1.8329736894094184);

    // About the Z axis the axis turn goes the other way from SetZRotation.
    C44Matrix z, zr;
    z.SetZRotation(-0.5);
    zr.SetRotation(0, 0, 1, 0.5);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(z.m[i], zr.m[i], 1e-15);

    const CVector3 center(10, -5, 3);
    m.SetRotorMatrix(&center, 0.3, -0.7, 1.1);
    ExpectNear(Apply(m, 2, 3, -4), 10.357248153924477, -6.584875869162232, -2.1342518672017654);

    const CVector3 c2(1, 2, 3);
    m.SetRotorMatrixMul(&c2, 0.5, 0.25, -0.4, 2, 0.5, 3);
    ExpectNear(Apply(m, 1, -1, 2), 1.7085614710891632, 5.1558931912187, 8.457863941809784);
}

TEST(Matrix44Transform, PlacementEdgeCases)
{
    C44Matrix m;
    const CVector3 origin, ten(10, 0, 0);
    m.SetRotorMatrix(&origin, 0, 0, PI / 2);
    // The roll goes the opposite way from SetZRotation: a quarter turn sends +x to -y, not to +y.
    ExpectNear(Apply(m, 1, 0, 0), 0, -1, 0);
    m.SetRotorMatrix(&ten, 0, 0, 0);
    // Zero angles must give an exact identity turn, hence the tolerance of 0.
    ExpectNear(Apply(m, 1, 2, 3), 11, 2, 3, 0);
}
