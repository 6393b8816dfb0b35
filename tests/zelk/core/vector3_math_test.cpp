#include "zelk/core/vector3.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zelk;

namespace {

const double PI = 3.14159265358979323846;

void ExpectNear(const CVector3& v, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

} // namespace

TEST(Vector3Math, LengthsAndScaling)
{
    CVector3 v(3, 4, 0);
    EXPECT_DOUBLE_EQ(v.Size(), 5.0);
    EXPECT_DOUBLE_EQ(v.Sqr(), 25.0);
    v.SetSize(10);
    ExpectNear(v, 6, 8, 0);
    CVector3 zero;
    zero.SetSize(10);
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.y, 0.0);
    EXPECT_EQ(zero.z, 0.0);
    const CVector3 a(1, 2, 3), b(4, 6, 15);
    EXPECT_DOUBLE_EQ(a.Distance(&b), 13.0);
    EXPECT_DOUBLE_EQ(a.DotProduct(&b), 4 + 12 + 45);
}

TEST(Vector3Math, CrossProductsFollowTheWinding)
{
    const CVector3 a(0, 0, 0), b(1, 0, 0), c(1, 0, 1);
    CVector3 n;
    n.CrossProduct(&a, &b, &c);
    ExpectNear(n, 0, -1, 0);
    // x cross y is z, and swapping the operands turns it round.
    const CVector3 x(1, 0, 0), y(0, 1, 0);
    n.CrossProduct(&x, &y);
    ExpectNear(n, 0, 0, 1);
    n.CrossProduct(&y, &x);
    ExpectNear(n, 0, 0, -1);
    const CVector3 p(2, -3, 5), q(-1, 4, 7);
    n.CrossProduct(&p, &q);
    ExpectNear(n, -3 * 7 - 4 * 5, 5 * -1 - 2 * 7, 2 * 4 - (-3) * (-1));
}

TEST(Vector3Math, ReflectionAndArithmetic)
{
    const CVector3 v(1, -1, 0), n(0, 1, 0);
    CVector3 r;
    r.GetRefrect(&v, &n);
    ExpectNear(r, 1, 1, 0);
    CVector3 w(1, 2, 3);
    const CVector3 d(10, 20, 30);
    w.Add(&d);
    w.Mul(0.5);
    ExpectNear(w, 5.5, 11, 16.5);
    w.Sub(&d);
    w.Inverse();
    ExpectNear(w, 4.5, 9, 13.5);
}

TEST(Vector3Math, QuarterTurnsAboutEachAxis)
{
    const double k = std::cos(PI / 2);
    CVector3 v(0, 1, 0);
    v.RotateArroundX(PI / 2);
    EXPECT_EQ(v.y, k);
    EXPECT_DOUBLE_EQ(v.z, -1.0);
    v.Set(1, 0, 0);
    v.RotateArroundY(PI / 2);
    ExpectNear(v, 0, 0, 1);
    v.Set(1, 0, 0);
    v.RotateArroundZ(PI / 2);
    ExpectNear(v, 0, 1, 0);
}

TEST(Vector3Math, RayMeetsPlane)
{
    const CVector3 a(0, 0, 0), n(0, 1, 0);
    struct Case {
        CVector3 origin, dir;
        bool hit;
        CVector3 at;
    } cases[] = {
        {{0, 5, 0}, {0, -1, 0}, true, {0, 0, 0}},
        {{0, 5, 0}, {0, 1, 0}, false, {}},   // points away: t = -5
        {{0, 5, 0}, {1, 0, 0}, false, {}},   // parallel
        {{3, 0, 3}, {0, -1, 0}, false, {}},  // starts on the plane: t = 0
        {{1, 4, 2}, {1, -2, 3}, true, {3, 0, 8}},
    };
    for (const Case& c : cases) {
        CVector3 out(7, 7, 7);
        EXPECT_EQ(out.GetPlaneIntersect(&a, &n, &c.origin, &c.dir), c.hit);
        if (c.hit) ExpectNear(out, c.at.x, c.at.y, c.at.z);
        else ExpectNear(out, 7, 7, 7, 0);
    }
}
