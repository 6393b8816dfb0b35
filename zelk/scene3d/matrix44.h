// The 4 x 4 transformation of the 3D scene. Points are row vectors (p' = p M);
// entry (row r, column c) is m[4r + c]; rows 0 to 2 hold the linear part and row 3
// the translation. Every setter keeps column 3 at (0, 0, 0, 1), and Transform never
// reads it: there is no perspective division here. GetMul(A, B) applies A first.
//
// The destination of GetMul, Transform and RotTransform must not be one of their
// inputs: they write while still reading.
#pragma once

#include "zelk/core/vector3.h"

namespace zelk {

struct C44Matrix {
    // Undefined until a setter runs.
    double m[16];

    void Initialize();
    void Set(const C44Matrix* other);
    void SetMove(double tx, double ty, double tz);
    void SetMul(double sx, double sy, double sz);
    void SetXRotation(double a);
    void SetYRotation(double a);
    void SetZRotation(double a);
    // Turn by a about the axis (ax, ay, az), expected to have length 1. About
    // (0, 0, 1) this turns the other way from SetZRotation(a).
    void SetRotation(double ax, double ay, double az, double a);
    void GetMul(const C44Matrix* a, const C44Matrix* b);
    void Transform(const CVector3* v, CVector3* out) const;
    void RotTransform(const CVector3* v, CVector3* out) const;
    // An object's placement: about X by rx, about Y by ry, about the turned Z axis
    // by rz, then moved to center.
    void SetRotorMatrix(const CVector3* center, double rx, double ry, double rz);
    // The same after a scale; the turned Z axis is still that of the unscaled turn.
    void SetRotorMatrixMul(const CVector3* center, double rx, double ry, double rz, double sx,
                           double sy, double sz);
    // Drops every point straight down onto y = 0.
    void SetShadowMatrix();
    // Mirrors every point in y = 0.
    void SetSpecularMatrix();
};

} // namespace zelk
