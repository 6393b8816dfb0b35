// Pixel access and a bound stroke engine for the tests of the blits that are more
// than one kernel blend: erase-through, blur, stamp, pattern and the unified blit.
#pragma once

#include "_vazav/brush/brush_blit.h"
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_brush.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zelk::test {

constexpr int kTile = IMAGE_TILE_SIZE;

template <class T>
typename T::PixelType Px(const CImageTile<T>& img, int x, int y)
{
    const T* tile = img.Tile(x / kTile, y / kTile);
    return tile ? tile->PixelGet(x % kTile, y % kTile) : img.TileColor(x / kTile, y / kTile);
}

template <class T>
void SetPx(CImageTile<T>& img, int x, int y, typename T::PixelType v)
{
    img.TileAlloc(x / kTile, y / kTile)->PixelSet(x % kTile, y % kTile, v);
}

// Every pixel of r set to v.
template <class T>
void FillRect(CImageTile<T>& img, const NRECT& r, typename T::PixelType v)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) SetPx(img, x, y, v);
}

// The layer and its stroke-start copy of one depth, equal at the start.
template <class T>
struct NTarget {
    CImageTile<T> layer, copy;
    NTarget(int w, int h)
    {
        layer.Resize(w, h);
        copy.Resize(w, h);
    }
    void Start(typename T::PixelType v)
    {
        layer.Fill(v);
        copy.Fill(v);
    }
    void Both(int x, int y, typename T::PixelType v)
    {
        SetPx(layer, x, y, v);
        SetPx(copy, x, y, v);
    }
};

inline std::string Hex(TBpp32 c)
{
    char s[16];
    std::snprintf(s, sizeof s, "%08X", c.argb);
    return s;
}

} // namespace zelk::test
