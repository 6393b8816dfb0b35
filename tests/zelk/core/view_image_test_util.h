// What the view image tests share: deterministic pixels and the comparison of a
// view image with a plain image after the same operation.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace zelk::test {

// Deterministic pixels with every alpha from 0 to 255 represented.
inline uint32_t Scramble(uint32_t i)
{
    uint32_t v = i * 2654435761u + 0x9E3779B9u;
    v ^= v >> 15;
    v *= 2246822519u;
    v ^= v >> 13;
    return v;
}

inline void FillPattern(CImage32& img, uint32_t seed)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            img.PixelSet(x, y, MakeBpp32(Scramble(seed + uint32_t(y * img.Width() + x))));
}

// The first pixel where the two differ, as text; empty when they agree.
inline std::string FirstDifference(const CImage32& a, const CImage32& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelGet(x, y) != b.PixelGet(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

// Both images start from the same pixels; after run they must agree pixel for pixel.
inline void ExpectViewMatchesPlain(const char* name, const std::function<void(CImage32&)>& run)
{
    SCOPED_TRACE(name);
    CImage32 plain(21, 13);
    CImageView view(21, 13);
    FillPattern(plain, 3);
    FillPattern(view, 3);
    run(plain);
    run(view);
    EXPECT_EQ(FirstDifference(plain, view), "");
    EXPECT_TRUE(view.IsSame(&plain));
}

} // namespace zelk::test
