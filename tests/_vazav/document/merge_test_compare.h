// Comparing two composites of a document, before and after its layers were merged.
#pragma once

#include "tests/_vazav/document/composite_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace zelk::test {

inline int64_t Diff(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

// How far two composite pixels are apart: 0 only for the same pixel (any colour
// under alpha 0 being the same); else the alpha difference or the colour difference
// weighed by alpha, whichever is larger, on the pixel's scale.
template <class P>
int64_t CompositeDistance(P a, P b)
{
    if ((a.a == 0 && b.a == 0) || a.argb == b.argb) return 0;
    const int64_t full = sizeof(P) == 8 ? 65535 : 255;
    const auto weighed = [&](int64_t ca, int64_t cb) { return Diff(ca * a.a, cb * b.a) / full + 1; };
    return std::max({Diff(a.a, b.a), weighed(a.r, b.r), weighed(a.g, b.g), weighed(a.b, b.b)});
}

// Every pixel of the w x h images within tolerance (0: the same pixels).
template <class Img>
void ExpectSameComposite(const Img& after, const Img& before, int w, int h, int64_t tolerance)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_LE(CompositeDistance(after.PixelGet(x, y), before.PixelGet(x, y)), tolerance)
                << "at " << x << ", " << y << ": " << Str(after.PixelGet(x, y)) << " was "
                << Str(before.PixelGet(x, y));
}

} // namespace zelk::test
