// The check that a pyramid is bound to its image and sized as the view expects.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

namespace zelk::test {

// Side of pyramid level k of a source side: side * 0.5^k truncated, raised by one
// when odd, at least 1.
inline int PyramidSide(int side, int k)
{
    int s = int(std::trunc(side * std::pow(0.5, k)));
    if (s & 1) ++s;
    return s < 1 ? 1 : s;
}

template <class Pyramid, class Image>
void ExpectPyramidFits(const Pyramid& pyramid, const Image& image)
{
    EXPECT_EQ(pyramid.Source(), &image);
    for (int k = 1; k <= 10; ++k) {
        ASSERT_NE(pyramid.Level(k), nullptr) << k;
        EXPECT_EQ(pyramid.Level(k)->Width(), PyramidSide(image.Width(), k)) << k;
        EXPECT_EQ(pyramid.Level(k)->Height(), PyramidSide(image.Height(), k)) << k;
    }
}

} // namespace zelk::test
