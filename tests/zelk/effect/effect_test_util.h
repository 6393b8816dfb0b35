// Tiled test images for the effects: pixels put and read one at a time, filled from a
// pattern, and compared.
#pragma once

#include "zelk/core/image_tile.h"

#include "tests/zelk/filter/filter_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

namespace zelk::test {

template <class T>
using TTilePixel = typename CImageTile<T>::PixelType;

template <class P>
uint64_t Bits(const P& p)
{
    if constexpr (sizeof(P) >= 4) return uint64_t(p.argb);
    else return uint64_t(p.v);
}

// Every pixel from PatternPixel(seed, x, y).
template <class T>
void FillPattern(CImageTile<T>& img, int w, int h, int seed)
{
    ASSERT_TRUE(img.Resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(img, x, y, PatternPixel<TTilePixel<T>>(seed, x, y));
}

// Whether the two images hold the same pixels over their common size.
template <class T>
::testing::AssertionResult SamePixels(const CImageTile<T>& a, const CImageTile<T>& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (Bits(At(a, x, y)) != Bits(At(b, x, y)))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs: " << std::hex
                                                     << Bits(At(a, x, y)) << " vs " << Bits(At(b, x, y));
    return ::testing::AssertionSuccess();
}

} // namespace zelk::test
