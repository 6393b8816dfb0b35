// Comparing a 3D vector with hand or reference values, component by component.
#pragma once

#include "zelk/core/vector3.h"

#include <gtest/gtest.h>

namespace zelk {

inline void ExpectNear(const CVector3& v, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

} // namespace zelk
