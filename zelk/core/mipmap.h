// Mipmap pyramids: ten reduced copies of a tiled image, which the view, the
// navigator and the thumbnails read when they show the image zoomed out.
//
// Numbering: level n (1 ... 10) is the image reduced by 2^n, so level 1 is half
// size; 0 stands for the source itself wherever a depth is passed around (the
// answer of FitLevel, for instance). Level(n) is the one way to a level.
//
// Level n pixel (x, y) stands for the source block of 2^n x 2^n pixels at
// (x * 2^n, y * 2^n) and is the 2 x 2 average (zelk::PixelGetAverage2x2; for a
// 1-bit source the coverage 0, 64, 128, 192, 255) of the block (2x, 2y) ...
// (2x + 1, 2y + 1) of level n - 1. What exactly is read is told in mipmap_cells.h.
// One tile of level n - 1 feeds one 64 x 64 quarter of a tile of level n.
//
// Level sizes come from the source size, not from the level above: the side
// halved n times and truncated, an odd result raised by one (the loop variant
// lowers it by one), at least 1. A level may thus be wider than half the level
// above; its last column then reads the stored pixels just beyond that level's
// edge, which is why both update paths keep the whole tile grid of every level.
//
// This file holds the containers and the per-pixel path, which serves small
// rectangles and small levels; the tile path and the threaded update are in
// mipmap_tile_path.h. The pyramid owns its levels but not its source, takes no
// locks, and its owner must not change the source or read the levels while an
// update runs.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <memory>

namespace zelk {

// The pyramid depth at which a w x h image is shrunk to fit tw x th: the smallest
// k in 0 ... COUNT - 1 with tw >= w / 2^(k + 1) and th >= h / 2^(k + 1), halving w
// and h step by step; COUNT when there is none. The image at that depth (0 the
// source, n level n) is at most twice the target each way.
template <int COUNT>
struct CMipmapStatic {
    static int FitLevel(double w, double h, int tw, int th)
    {
        for (int k = 0; k < COUNT; ++k) {
            w *= 0.5;
            h *= 0.5;
            if (tw >= w && th >= h) return k;
        }
        return COUNT;
    }
};

namespace detail {

// The source pointer and the owned levels of both pyramid kinds.
template <class TSource, class TLevel, int COUNT>
class CMipmapLevels {
public:
    using SourceType = TSource;
    using LevelType = TLevel;
    using LevelPixel = typename TLevel::PixelType;
    static constexpr int LEVEL_COUNT = COUNT;

    // COUNT empty (0 x 0) levels and no source.
    CMipmapLevels();
    ~CMipmapLevels() { FreeMipmap(); }
    CMipmapLevels(const CMipmapLevels&) = delete;
    CMipmapLevels& operator=(const CMipmapLevels&) = delete;

    TSource* Source() const { return m_source; }
    // Not owned. The owner sizes the levels whenever the source's size changes.
    void SetSource(TSource* source) { m_source = source; }

    // Level n, 1 = half size ... COUNT; null for any other n and after FreeMipmap.
    TLevel* Level(int n) const { return n >= 1 && n <= COUNT ? m_levels[n - 1].get() : nullptr; }

    // Bytes held by the allocated tiles of every level.
    int64_t AllocatedBytes() const
    {
        int64_t bytes = 0;
        for (const auto& level : m_levels)
            if (level) bytes += level->AllocatedBytes();
        return bytes;
    }

    // Destroys every level.
    void FreeMipmap();

protected:
    // Every level sized by rule(source side, n), which empties it. False without a
    // source or when a level refuses its size.
    bool ResizeLevels(int (*rule)(int side, int n));

private:
    TSource* m_source = nullptr;
    std::unique_ptr<TLevel> m_levels[COUNT];
};

} // namespace detail

// The pyramid of a tiled image. Instances: 1-bit sources with 8-bit levels, and
// 8-, 16-, 32- and 64-bit sources with levels of their own type.
template <class TSource, class TLevel, int COUNT = 10>
class CMipmapTile : public detail::CMipmapLevels<TSource, TLevel, COUNT> {
    using Base = detail::CMipmapLevels<TSource, TLevel, COUNT>;

public:
    using typename Base::LevelPixel;
    using Base::Level;
    using Base::Source;

    // Side of level n (1 ... COUNT) of a source side.
    static int LevelSide(int side, int n);
    // Sizes every level from the source, which empties it.
    bool Resize() { return this->ResizeLevels(&LevelSide); }

    // ---- the per-pixel path; nothing when either image is null ----

    // The whole of dst rebuilt from src: emptied first, then every cell of it
    // reduced from the four cells above it. Four absent cells of one reduced
    // colour leave the cell absent with that colour.
    static void CreateMipmapFirst(TLevel* dst, TSource* src);
    static void CreateMipmap(TLevel* dst, TLevel* src);
    // The part of dst under the rectangle (x, y, w, h) of src recomputed. The
    // rectangle is snapped outward to even edges; one that reaches src's right or
    // bottom edge is carried on to the end of src's tile grid, and it is clipped to
    // that grid. Below w + h = 256 block by block, from there on cell by cell.
    static void CreateMipmapFirst(TLevel* dst, TSource* src, int x, int y, int w, int h);
    static void CreateMipmap(TLevel* dst, TLevel* src, int x, int y, int w, int h);

    // Levels 1 ... levels under the source rectangle, each from the one above.
    // False without a source or when the rectangle misses it; true otherwise
    // (levels <= 0 changes nothing).
    bool Update(int x, int y, int w, int h, int levels);
    // Level n rebuilt whole from level n - 1 (the source for n = 1); nothing for n
    // outside 1 ... COUNT. False without a source.
    bool Update(int n);
    // Every level rebuilt whole, 1 to COUNT. False without a source.
    bool Update();

    // ---- whole levels; nothing without a source ----

    // Every tile freed, every cell the level's default colour.
    void Clear();
    // Every tile freed, every cell c.
    void FillMipmap(LevelPixel c);
    // Each level becomes a copy of the other's level of the same number; the source
    // pointer stays. False when a level could not be copied whole (memory ran out).
    bool Copy(const CMipmapTile& other);
    // Uniform tiles of every level under the source rectangle (the whole source for
    // the first form) become flat cells.
    void Optimize();
    void Optimize(const NRECT* r);
};

// The pyramid of the pattern preview: the same levels with sizes lowered to even.
template <class TImage, int COUNT = 10>
class CMipmapTileLoop : public detail::CMipmapLevels<TImage, TImage, COUNT> {
public:
    static int LevelSide(int side, int n);
    // Sizes every level and frees its tiles; false without a source or when a
    // level refuses its size.
    bool Resize() { return this->ResizeLevels(&LevelSide); }
    // The whole-level rebuild of CMipmapTile, for level 1 with the source as src.
    static void CreateMipmap(TImage* dst, TImage* src);
};

using CMipmapTile1 = CMipmapTile<CImageTile<CImage1>, CImageTile<CImage8>>;
using CMipmapTile8 = CMipmapTile<CImageTile<CImage8>, CImageTile<CImage8>>;
using CMipmapTile16 = CMipmapTile<CImageTile<CImage16>, CImageTile<CImage16>>;
using CMipmapTile32 = CMipmapTile<CImageTile<CImage32>, CImageTile<CImage32>>;
using CMipmapTile64 = CMipmapTile<CImageTile<CImage64>, CImageTile<CImage64>>;
using CMipmapTileLoop8 = CMipmapTileLoop<CImageTile<CImage8>>;
using CMipmapTileLoop32 = CMipmapTileLoop<CImageTile<CImage32>>;

extern template class detail::CMipmapLevels<CImageTile<CImage1>, CImageTile<CImage8>, 10>;
extern template class detail::CMipmapLevels<CImageTile<CImage8>, CImageTile<CImage8>, 10>;
extern template class detail::CMipmapLevels<CImageTile<CImage16>, CImageTile<CImage16>, 10>;
extern template class detail::CMipmapLevels<CImageTile<CImage32>, CImageTile<CImage32>, 10>;
extern template class detail::CMipmapLevels<CImageTile<CImage64>, CImageTile<CImage64>, 10>;
extern template class CMipmapTile<CImageTile<CImage1>, CImageTile<CImage8>>;
extern template class CMipmapTile<CImageTile<CImage8>, CImageTile<CImage8>>;
extern template class CMipmapTile<CImageTile<CImage16>, CImageTile<CImage16>>;
extern template class CMipmapTile<CImageTile<CImage32>, CImageTile<CImage32>>;
extern template class CMipmapTile<CImageTile<CImage64>, CImageTile<CImage64>>;
extern template class CMipmapTileLoop<CImageTile<CImage8>>;
extern template class CMipmapTileLoop<CImageTile<CImage32>>;

} // namespace zelk
