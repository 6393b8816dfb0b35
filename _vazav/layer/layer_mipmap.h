// The ten-level pyramid a layer, its mask and its parts keep beside a tiled image:
// the library's pyramid with the few conveniences its owners here use. Level n
// (1 = half size ... 10 = 1/1024) is reached through Level(n) only, so the level
// numbering and the storage index cannot mix. The pyramid over a 1-bit image has
// 8-bit levels holding coverage.
//
// Level n of a W x H source is trunc(W * 0.5^n) wide, plus 1 when that is odd, at
// least 1 (the height likewise), each level from the source size and not from the
// level above. Resizing a level empties it.
#pragma once

#include "zelk/core/image_tile.h"
#include "zelk/core/mipmap.h"

namespace zelk {

template <class TSource, class TLevel>
class CLayerMipmap : public CMipmapTile<TSource, TLevel> {
    using Base = CMipmapTile<TSource, TLevel>;

public:
    static constexpr int LEVELS = Base::LEVEL_COUNT;

    // The image the pyramid reduces; not owned.
    void Bind(TSource* source) { this->SetSource(source); }

    // Every level sized by the rule from the bound source (each resize empties it).
    // False without a source or when a level could not take its size.
    bool ResizeLevels() { return Base::Resize(); }
    // The same from a given source size, with or without a bound source.
    bool ResizeLevels(int w, int h)
    {
        bool ok = true;
        for (int n = 1; n <= LEVELS; ++n) {
            TLevel* level = Level(n);
            ok = level && level->Resize(Base::LevelSide(w, n), Base::LevelSide(h, n)) && ok;
        }
        return ok;
    }

    using Base::Level;

    // Level n becomes a copy of src's level n, size included; the source binding
    // stays. False when a level did not take src's size or a tile (memory ran out).
    bool Copy(const CLayerMipmap& src)
    {
        bool ok = Base::Copy(src);
        for (int n = 1; n <= LEVELS; ++n) {
            const TLevel* a = Level(n);
            const TLevel* b = src.Level(n);
            ok = a && b && a->Width() == b->Width() && a->Height() == b->Height() && ok;
        }
        return ok;
    }
};

using CLayerMipmap64 = CLayerMipmap<CImageTile<CImage64>, CImageTile<CImage64>>;
using CLayerMipmap32 = CLayerMipmap<CImageTile<CImage32>, CImageTile<CImage32>>;
using CLayerMipmap16 = CLayerMipmap<CImageTile<CImage16>, CImageTile<CImage16>>;
using CLayerMipmap8 = CLayerMipmap<CImageTile<CImage8>, CImageTile<CImage8>>;
using CLayerMipmap1 = CLayerMipmap<CImageTile<CImage1>, CImageTile<CImage8>>;

} // namespace zelk
