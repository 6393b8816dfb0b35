// Grow ("extend") and shrink of masks by a square or a plus-shaped neighbourhood.
// Growing takes, for every pixel, the largest value within the radius, shrinking the
// smallest: dilation and erosion on grey values, so anti-aliased edges move with the
// mask and keep their grey levels. FULL is the largest pixel value (255 for 8-bit
// masks, 1 for 1-bit masks). Mask pixels read as their tile's pixel, the cell's flat
// colour where the tile is absent, and 0 outside the image unless a pass says
// otherwise.
//
// The square of side 2r + 1 is a pass along x followed by a pass along y. Each pass
// is cut into one work item per destination tile and run on the thread pool. An item
// gathers the source pixels its tile's segments reach (up to r pixels beyond the
// tile, across tile borders) and writes its own tile only; the pass allocates every
// item's tile before the items start. So the items of a batch never share a pixel or
// the tile table, and the result is that of running them one after another.
// Destination tiles whose whole reach is one flat colour get no item.
//
// Results: false for a null or unusable argument, when memory runs out, and when the
// progress callback cancels. The in-place operations change the caller's mask only
// after every pass has succeeded; on false the mask is as it was. A pass that fails
// leaves its destination incomplete.
//
// Radii: r <= 0 leaves the mask as it is (a pass then copies its source). Radii
// beyond the image's size are treated as the size: such a segment already covers the
// whole row or column from every pixel.
//
// Instances exist for CImageTile<CImage8> and CImageTile<CImage1>.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zelk {

using CMaskTile8 = CImageTile<CImage8>;
using CMaskTile1 = CImageTile<CImage1>;

namespace mask_detail {

// Pixel access of the two mask tile classes, as ints 0 .. FULL.
template <class T>
struct NMaskTileOps;

template <>
struct NMaskTileOps<CImage8> {
    static constexpr int FULL = 255;
    static int Value(TBpp8 c) { return c.v; }
    static TBpp8 Pixel(int v) { return TBpp8{uint8_t(v)}; }
    static int Get(const CImage8* t, int lx, int ly) { return t->PixelAddress(lx, ly)->v; }
    static void Set(CImage8* t, int lx, int ly, int v) { t->PixelAddress(lx, ly)->v = uint8_t(v); }
    // n pixels of tile row ly from lx, resp. of tile column lx from ly.
    static void GetRow(const CImage8* t, int lx, int ly, int n, uint8_t* out)
    {
        std::memcpy(out, t->PixelAddress(lx, ly), size_t(n));
    }
    static void GetColumn(const CImage8* t, int lx, int ly, int n, uint8_t* out)
    {
        const uint8_t* p = &t->PixelAddress(lx, ly)->v;
        const ptrdiff_t stride = t->RowBytes();
        for (int i = 0; i < n; ++i, p += stride) out[i] = *p;
    }
    static void SetRow(CImage8* t, int lx, int ly, int n, const uint8_t* in)
    {
        std::memcpy(t->PixelAddress(lx, ly), in, size_t(n));
    }
    static void SetColumn(CImage8* t, int lx, int ly, int n, const uint8_t* in)
    {
        uint8_t* p = &t->PixelAddress(lx, ly)->v;
        const ptrdiff_t stride = t->RowBytes();
        for (int i = 0; i < n; ++i, p += stride) *p = in[i];
    }
};

template <>
struct NMaskTileOps<CImage1> {
    static constexpr int FULL = 1;
    static int Value(TBpp1 c) { return c.v & 1; }
    static TBpp1 Pixel(int v) { return TBpp1{uint8_t(v & 1)}; }
    static int Get(const CImage1* t, int lx, int ly) { return t->PixelGet(lx, ly).v; }
    static void Set(CImage1* t, int lx, int ly, int v) { t->PixelSetNC(lx, ly, Pixel(v)); }
    static void GetRow(const CImage1* t, int lx, int ly, int n, uint8_t* out)
    {
        const uint8_t* row = t->PixelAddressY(ly);
        for (int i = 0; i < n; ++i) out[i] = uint8_t((row[(lx + i) >> 3] >> ((lx + i) & 7)) & 1);
    }
    static void GetColumn(const CImage1* t, int lx, int ly, int n, uint8_t* out)
    {
        const uint8_t* p = t->PixelAddressY(ly) + (lx >> 3);
        const ptrdiff_t stride = t->RowBytes();
        const int bit = lx & 7;
        for (int i = 0; i < n; ++i, p += stride) out[i] = uint8_t((*p >> bit) & 1);
    }
    static void SetRow(CImage1* t, int lx, int ly, int n, const uint8_t* in)
    {
        for (int i = 0; i < n; ++i) t->PixelSetNC(lx + i, ly, TBpp1{in[i]});
    }
    static void SetColumn(CImage1* t, int lx, int ly, int n, const uint8_t* in)
    {
        for (int i = 0; i < n; ++i) t->PixelSetNC(lx, ly + i, TBpp1{in[i]});
    }
};

template <class TMask>
using NOps = NMaskTileOps<typename TMask::ImageType>;

template <class TMask>
constexpr int Full()
{
    return NOps<TMask>::FULL;
}

// One pixel; 0 outside the image.
template <class TMask>
int MaskPixel(const TMask& m, int x, int y)
{
    if (unsigned(x) >= unsigned(m.Width()) || unsigned(y) >= unsigned(m.Height())) return 0;
    const int col = x >> TMask::TILE_SHIFT, row = y >> TMask::TILE_SHIFT;
    if (const auto* t = m.Tile(col, row))
        return NOps<TMask>::Get(t, x & TMask::TILE_MASK, y & TMask::TILE_MASK);
    return NOps<TMask>::Value(m.TileColor(col, row));
}

// Pixels p0 .. p1 (inside the image) of row `line` (horizontal) or column `line`,
// tile by tile. Answers whether they are all equal.
template <class TMask>
bool ReadLine(const TMask& m, bool horizontal, int line, int p0, int p1, uint8_t* out)
{
    using Ops = NOps<TMask>;
    constexpr int N = TMask::TILE;
    const int other = line >> TMask::TILE_SHIFT, local = line & TMask::TILE_MASK;
    bool same = true;
    for (int p = p0; p <= p1;) {
        const int cell = p >> TMask::TILE_SHIFT;
        const int lp = p & TMask::TILE_MASK;
        const int n = std::min(N - lp, p1 - p + 1);
        const int col = horizontal ? cell : other, row = horizontal ? other : cell;
        uint8_t* dst = out + (p - p0);
        if (const auto* t = m.Tile(col, row)) {
            if (horizontal) Ops::GetRow(t, lp, local, n, dst);
            else Ops::GetColumn(t, local, lp, n, dst);
            for (int i = 0; same && i < n; ++i) same = dst[i] == out[0];
        } else {
            std::memset(dst, Ops::Value(m.TileColor(col, row)), size_t(n));
            same = same && dst[0] == out[0];
        }
        p += n;
    }
    return same;
}

} // namespace mask_detail

// ---- work items of the square passes ----

// Param: {horizontal (an X pass, else a Y pass), source (read only), destination,
// column and row of the item's tile, radius}. Func runs the X or Y tile function of
// its class on the item.
template <class TMask>
class CExtendThread {
public:
    struct Param {
        bool horizontal = true;
        const TMask* source = nullptr;
        TMask* destination = nullptr;
        int column = 0;
        int row = 0;
        int radius = 0;
    };
    static void Func(void* param);
};

template <class TMask>
class CShrinkThread {
public:
    using Param = typename CExtendThread<TMask>::Param;
    static void Func(void* param);
};

template <class TMask>
class CShrinkThread2 {
public:
    using Param = typename CExtendThread<TMask>::Param;
    static void Func(void* param);
};

// ---- one tile of a pass ----
// The destination tile (column, row) becomes, pixel by pixel inside the image, the
// extreme of the source over the 2r + 1 pixels of its row (X) or column (Y) centred
// on it: the maximum (Extend), the minimum with the outside counting as 0 (Shrink)
// or the minimum with the outside counting as FULL (Shrink2, the image's edges do not
// shrink the mask). Only that tile is written; it is allocated when absent (the
// passes allocate it beforehand, so that their workers never touch the tile table).
// The destination must have the source's size; nothing for a tile outside its grid.

template <class TMask>
void ExtendX_Tile(int column, int row, const TMask* source, TMask* destination, int r);
template <class TMask>
void ExtendY_Tile(int column, int row, const TMask* source, TMask* destination, int r);
template <class TMask>
void ShrinkX_Tile(int column, int row, const TMask* source, TMask* destination, int r);
template <class TMask>
void ShrinkY_Tile(int column, int row, const TMask* source, TMask* destination, int r);
template <class TMask>
void ShrinkX_Tile2(int column, int row, const TMask* source, TMask* destination, int r);
template <class TMask>
void ShrinkY_Tile2(int column, int row, const TMask* source, TMask* destination, int r);

// ---- passes: source into destination, which is resized to the source's size ----
// False for null or identical images, a failed allocation and a cancel.

template <class TMask>
bool ExtendX(const TMask* source, TMask* destination, int r, TProgressCallback progress = nullptr);
template <class TMask>
bool ExtendY(const TMask* source, TMask* destination, int r, TProgressCallback progress = nullptr);
template <class TMask>
bool ShrinkX(const TMask* source, TMask* destination, int r, TProgressCallback progress = nullptr);
template <class TMask>
bool ShrinkY(const TMask* source, TMask* destination, int r, TProgressCallback progress = nullptr);
template <class TMask>
bool ShrinkX2(const TMask* source, TMask* destination, int r, TProgressCallback progress = nullptr);
template <class TMask>
bool ShrinkY2(const TMask* source, TMask* destination, int r, TProgressCallback progress = nullptr);

// ---- in place ----

// Square growth: every pixel the maximum of the (2r + 1)^2 square around it.
template <class TMask>
bool Extend(TMask* mask, int r, TProgressCallback progress = nullptr);
// Square shrink, the outside of the image counting as 0: a mask that covers the
// whole image loses a band r pixels wide along its edges.
template <class TMask>
bool Shrink(TMask* mask, int r, TProgressCallback progress = nullptr);
// Square shrink, the outside counting as FULL.
template <class TMask>
bool Shrink2(TMask* mask, int r, TProgressCallback progress = nullptr);
// Growth by a plus: the larger of the horizontal and the vertical segment maxima.
template <class TMask>
bool ExtendXY(TMask* mask, int r, TProgressCallback progress = nullptr);

// The square growth of a plain 8-bit image, through a temporary tiled mask. Nothing
// changes when the image is null or memory runs out.
void Extend(CImage8* image, int r);

} // namespace zelk
