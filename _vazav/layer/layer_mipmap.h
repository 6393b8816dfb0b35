// The ten-level pyramid a layer, its mask and its parts keep beside a tiled image.
// Level n (1 = half size ... 10 = 1/1024) is reached through Level(n) only, so the
// level numbering and the storage index cannot mix. The pyramid over a 1-bit image
// has 8-bit levels holding coverage.
//
// Level n of a W x H source is trunc(W * 0.5^n) wide, plus 1 when that is odd, at
// least 1 (the height likewise), each level from the source size and not from the
// level above. Resizing a level empties it.
#pragma once

#include "zelk/core/image_tile.h"

#include <cstdint>
#include <memory>

namespace zelk {

template <class TSource, class TLevel>
class CLayerMipmap {
public:
    static constexpr int LEVELS = 10;

    CLayerMipmap()
    {
        for (auto& level : m_levels) level = std::make_unique<TLevel>();
    }
    CLayerMipmap(const CLayerMipmap&) = delete;
    CLayerMipmap& operator=(const CLayerMipmap&) = delete;

    // The size of level n for a source side; 1 for n outside 1 .. LEVELS.
    static int LevelSide(int side, int n)
    {
        if (n < 1 || n > LEVELS || side <= 0) return 1;
        double v = side;
        for (int i = 0; i < n; ++i) v *= 0.5;
        int s = int(v);
        s += s & 1;
        return s < 1 ? 1 : s;
    }

    // The image the pyramid reduces; not owned.
    void Bind(TSource* source) { m_source = source; }
    TSource* Source() const { return m_source; }

    // Level n, 1 .. LEVELS; null for any other n.
    TLevel* Level(int n) const { return n >= 1 && n <= LEVELS ? m_levels[n - 1].get() : nullptr; }

    // Every level sized by the rule from a source size (each resize empties it).
    // False when a level could not take its size.
    bool ResizeLevels(int w, int h)
    {
        bool ok = true;
        for (int n = 1; n <= LEVELS; ++n)
            ok = m_levels[n - 1]->Resize(LevelSide(w, n), LevelSide(h, n)) && ok;
        return ok;
    }
    // The same from the bound source's size; false without a source.
    bool ResizeLevels()
    {
        return m_source ? ResizeLevels(m_source->Width(), m_source->Height()) : false;
    }

    // Every tile of every level released; nothing without a source.
    void Clear()
    {
        if (!m_source) return;
        for (auto& level : m_levels) level->Clear();
    }

    // Level n becomes a copy of src's level n, size included; the source binding
    // stays. False when a level could not be copied.
    bool Copy(const CLayerMipmap& src)
    {
        bool ok = true;
        for (int n = 0; n < LEVELS; ++n) ok = m_levels[n]->Copy(*src.m_levels[n]) && ok;
        return ok;
    }

private:
    TSource* m_source = nullptr;
    std::unique_ptr<TLevel> m_levels[LEVELS];
};

using CLayerMipmap64 = CLayerMipmap<CImageTile<CImage64>, CImageTile<CImage64>>;
using CLayerMipmap32 = CLayerMipmap<CImageTile<CImage32>, CImageTile<CImage32>>;
using CLayerMipmap16 = CLayerMipmap<CImageTile<CImage16>, CImageTile<CImage16>>;
using CLayerMipmap8 = CLayerMipmap<CImageTile<CImage8>, CImageTile<CImage8>>;
using CLayerMipmap1 = CLayerMipmap<CImageTile<CImage1>, CImageTile<CImage8>>;

} // namespace zelk
