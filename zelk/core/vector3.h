// The point and direction of the 3D scene: three doubles, plain value arithmetic.
// Arguments are only read; every member but the queries changes the vector it is
// called on. Angles are radians; the axis rotations turn exactly as transforming
// with the matching C44Matrix rotation does.
#pragma once

namespace zelk {

struct CVector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    CVector3() = default;
    CVector3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit CVector3(const CVector3* v) : x(v->x), y(v->y), z(v->z) {}

    void Set(const CVector3* v) { *this = *v; }
    void Set(double x_, double y_, double z_) { x = x_; y = y_; z = z_; }
    void Add(const CVector3* v) { x += v->x; y += v->y; z += v->z; }
    void Sub(const CVector3* v) { x -= v->x; y -= v->y; z -= v->z; }
    void Mul(double s) { x *= s; y *= s; z *= s; }
    void Inverse() { x = -x; y = -y; z = -z; }

    double DotProduct(const CVector3* v) const { return x * v->x + y * v->y + z * v->z; }
    double Sqr() const { return x * x + y * y + z * z; }
    double Size() const;
    // Length of v - this.
    double Distance(const CVector3* v) const;

    // this = a x b.
    void CrossProduct(const CVector3* a, const CVector3* b);
    // this = (b - a) x (c - b): the unnormalised normal of the triangle a, b, c.
    void CrossProduct(const CVector3* a, const CVector3* b, const CVector3* c);
    // this = v - 2 (v.n) n; n is expected to have length 1.
    void GetRefrect(const CVector3* v, const CVector3* n);
    // Scaled to length len; a vector of length exactly 0 stays as it is.
    void SetSize(double len);

    // Where the ray o + t d (t > 0) meets the plane through a with normal n; false,
    // with this unchanged, for a ray parallel to the plane or one that starts on it
    // or points away from it.
    bool GetPlaneIntersect(const CVector3* a, const CVector3* n, const CVector3* o,
                           const CVector3* d);

    void RotateArroundX(double a);
    void RotateArroundY(double a);
    void RotateArroundZ(double a);
};

} // namespace zelk
