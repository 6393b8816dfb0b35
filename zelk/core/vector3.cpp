/*
 * Holds the vector operations that need a root, a sine or several steps. Each result is worked out
 * in full before a component is stored, so an argument may be the very vector being changed.
 */
#include "zelk/core/vector3.h"

#include <cmath>

namespace zelk {

double CVector3::Size() const { return std::sqrt(Sqr()); }

double CVector3::Distance(const CVector3* v) const
{
    CVector3 d(v);
    d.Sub(this);
    return d.Size();
}

void CVector3::CrossProduct(const CVector3* a, const CVector3* b)
{
    const double cx = a->y * b->z - b->y * a->z;
    const double cy = a->z * b->x - b->z * a->x;
    const double cz = a->x * b->y - b->x * a->y;
    Set(cx, cy, cz);
}

void CVector3::CrossProduct(const CVector3* a, const CVector3* b, const CVector3* c)
{
    CVector3 u(b), v(c);
    u.Sub(a);
    v.Sub(b);
    // The edges are copies, so the corners stay as they were.
    CrossProduct(&u, &v);
}

void CVector3::GetRefrect(const CVector3* v, const CVector3* n)
{
    const double k = 2.0 * v->DotProduct(n);
    Set(v->x - k * n->x, v->y - k * n->y, v->z - k * n->z);
}

void CVector3::SetSize(double len)
{
    const double s = Size();
    if (s == 0.0) return;
    // (3, 4, 0) set to 10 is scaled by 10 / 5 = 2; a negative len also reverses the direction.
    Mul(len / s);
}

bool CVector3::GetPlaneIntersect(const CVector3* a, const CVector3* n, const CVector3* o,
                                 const CVector3* d)
{
    const double den = n->DotProduct(d);
    if (den == 0.0) return false;
    CVector3 oa(o);
    oa.Sub(a);
    // The length of n cancels out, so it need not be 1. With a at the origin, n = (0, 0, 1), o =
    // (0, 0, 5) and d = (0, 0, -1), t = -5 / -1 = 5.
    const double t = -n->DotProduct(&oa) / den;
    // Written as a negated test so that a NaN t is refused as well.
    if (!(t > 0.0)) return false;
    Set(o->x + t * d->x, o->y + t * d->y, o->z + t * d->z);
    return true;
}

void CVector3::RotateArroundX(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    // Both lines need the old y and z. A quarter turn takes +y to -z.
    const double ny = y * c + z * s, nz = -y * s + z * c;
    y = ny;
    z = nz;
}

void CVector3::RotateArroundY(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    // A quarter turn takes +x to +z.
    const double nx = x * c - z * s, nz = x * s + z * c;
    x = nx;
    z = nz;
}

void CVector3::RotateArroundZ(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    // A quarter turn takes +x to +y.
    const double nx = x * c - y * s, ny = x * s + y * c;
    x = nx;
    y = ny;
}

} // namespace zelk
