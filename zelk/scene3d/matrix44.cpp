/*
 * Fills the matrix for each basic transformation and composes them into object placements. The
 * simple setters start from the identity and overwrite just the entries they need, so nothing of
 * the earlier contents survives. Composition goes through GetMul with separate local matrices,
 * because its destination may not be an input.
 */
#include "zelk/scene3d/matrix44.h"

#include <cmath>

namespace zelk {

void C44Matrix::Initialize()
{
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0 : 0.0;
}

void C44Matrix::Set(const C44Matrix* other) { *this = *other; }

void C44Matrix::SetMove(double tx, double ty, double tz)
{
    Initialize();
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
}

void C44Matrix::SetMul(double sx, double sy, double sz)
{
    Initialize();
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
}

void C44Matrix::SetXRotation(double a)
{
    Initialize();
    // Angles are in radians. A quarter turn takes +Y to -Z here, +X to +Z in SetYRotation and +X
    // to +Y in SetZRotation.
    const double c = std::cos(a), s = std::sin(a);
    m[5] = c;
    m[6] = -s;
    m[9] = s;
    m[10] = c;
}

void C44Matrix::SetYRotation(double a)
{
    Initialize();
    const double c = std::cos(a), s = std::sin(a);
    m[0] = c;
    m[2] = s;
    m[8] = -s;
    m[10] = c;
}

void C44Matrix::SetZRotation(double a)
{
    Initialize();
    const double c = std::cos(a), s = std::sin(a);
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void C44Matrix::SetRotation(double ax, double ay, double az, double a)
{
    const double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    Initialize();
    // For the X and Y unit axes this gives the same matrix as SetXRotation and SetYRotation.
    m[0] = t * ax * ax + c;
    m[1] = t * ax * ay - s * az;
    m[2] = t * ax * az + s * ay;
    m[4] = t * ax * ay + s * az;
    m[5] = t * ay * ay + c;
    m[6] = t * ay * az - s * ax;
    m[8] = t * ax * az - s * ay;
    m[9] = t * ay * az + s * ax;
    m[10] = t * az * az + c;
}

void C44Matrix::GetMul(const C44Matrix* a, const C44Matrix* b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a->m[4 * r + k] * b->m[4 * k + c];
            m[4 * r + c] = sum;
        }
}

void C44Matrix::Transform(const CVector3* v, CVector3* out) const
{
    // The linear part writes out first and the translation is added to it; directions such as
    // normals go through RotTransform alone, so that moving an object does not bend them.
    RotTransform(v, out);
    out->x += m[12];
    out->y += m[13];
    out->z += m[14];
}

void C44Matrix::RotTransform(const CVector3* v, CVector3* out) const
{
    out->x = v->x * m[0] + v->y * m[4] + v->z * m[8];
    out->y = v->x * m[1] + v->y * m[5] + v->z * m[9];
    out->z = v->x * m[2] + v->y * m[6] + v->z * m[10];
}

void C44Matrix::SetRotorMatrix(const CVector3* center, double rx, double ry, double rz)
{
    C44Matrix x, y, turn, roll, turned, move;
    x.SetXRotation(rx);
    y.SetYRotation(ry);
    turn.GetMul(&x, &y);
    // Row 2 of the turn is where the unit Z axis went.
    roll.SetRotation(turn.m[8], turn.m[9], turn.m[10], rz);
    // The roll uses the sense of SetRotation: with rx = ry = 0, a quarter turn in rz takes +X to
    // -Y. The move comes last, so the object turns about its own origin and not about the scene's.
    turned.GetMul(&turn, &roll);
    move.SetMove(center->x, center->y, center->z);
    GetMul(&turned, &move);
}

void C44Matrix::SetRotorMatrixMul(const CVector3* center, double rx, double ry, double rz,
                                  double sx, double sy, double sz)
{
    C44Matrix scale, placed;
    scale.SetMul(sx, sy, sz);
    placed.SetRotorMatrix(center, rx, ry, rz);
    // Scaling first stretches the object along its own axes and leaves center where it is.
    GetMul(&scale, &placed);
}

void C44Matrix::SetShadowMatrix()
{
    Initialize();
    m[5] = 0.0;
}

void C44Matrix::SetSpecularMatrix()
{
    Initialize();
    // The determinant is -1, so faces drawn through this matrix show the reverse corner order.
    m[5] = -1.0;
}

} // namespace zelk
