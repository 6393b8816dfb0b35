/*
 * Builds and refreshes chains of reduced images, in which each pixel of level n averages a 2 x 2
 * block of level n - 1, and level 1 reads the source image. ReduceWhole rebuilds a level from
 * nothing, while ReduceRect recomputes the part below a changed rectangle; the class methods
 * choose which pair of images goes to them. As a level reads the one before it, levels have to be
 * brought up to date in ascending order. Absent and uniform tiles are reduced as one colour, so
 * that large plain areas cost little. A null level is passed over throughout.
 */
#include "zelk/core/mipmap.h"

#include "zelk/core/clip.h"
#include "zelk/core/mipmap_cells.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace zelk {

using namespace mipmap_detail;

namespace {

// The side halved n times as a double and truncated.
int HalvedSide(int side, int n)
{
    // A negative side counts as 0. Halving a double loses nothing here, so only the final
    // conversion rounds down: 1001 halved 3 times is 125.125 and gives 125.
    double v = std::max(side, 0);
    for (int k = 0; k < n; ++k) v *= 0.5;
    return int(v);
}

// The rectangle of the image read that a rectangle update covers; false when
// nothing of the tile grid is left.
template <class TImg>
bool ReadRect(const TImg& src, int x, int y, int w, int h, NRECT* out)
{
    if (w <= 0 || h <= 0) return false;
    // The grid covers whole tiles, so it can reach beyond Width() and Height().
    const int64_t gridW = int64_t(src.TileCols()) * kTile;
    const int64_t gridH = int64_t(src.TileRows()) * kTile;
    // 64 bits, because x + w may exceed the range of int before the limits below apply.
    int64_t x0 = x, y0 = y, x1 = int64_t(x) + w, y1 = int64_t(y) + h;
    // Each level pixel reads one whole even-aligned block.
    x0 -= x0 & 1;
    y0 -= y0 & 1;
    // Together with the start this grows the span outward to even bounds: x = 3, w = 4 covers 3 to
    // 7 and becomes 2 to 8.
    x1 += x1 & 1;
    y1 += y1 & 1;
    // The stored pixels beyond the edge feed the last column and row of later
    // levels: an update that reaches the edge recomputes them too.
    if (x1 >= src.Width()) x1 = gridW;
    if (y1 >= src.Height()) y1 = gridH;
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min(x1, gridW);
    y1 = std::min(y1, gridH);
    if (x0 >= x1 || y0 >= y1) return false;
    *out = NRECT(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
    return true;
}

// Every 2 x 2 average of a present tile into quarter (qx, qy) of level cell
// (col, row), pixel by pixel; with skipDefault, averages equal to the level's
// default colour are left to the emptied level.
template <class TLvl, class TTile>
void ReduceQuarterPixels(TLvl& dst, int col, int row, int qx, int qy, const TTile& tile,
                         bool skipDefault)
{
    // Skipping is only right on a level that was just cleared. On a level with older content, a
    // pixel that turned back to the default colour would keep its old value.
    const typename TLvl::PixelType skip = dst.DefaultColor();
    const int x0 = col * kTile + qx, y0 = row * kTile + qy;
    for (int r = 0; r < kTile; r += 2)
        for (int c = 0; c < kTile; c += 2) {
            const typename TLvl::PixelType v = tile.PixelGetAverage2x2NC(c, r);
            if (skipDefault && v == skip) continue;
            WritePixel(dst, x0 + c / 2, y0 + r / 2, v);
        }
}

// One quarter from one cell of the image read: absent and uniform tiles by one
// fill, others pixel by pixel.
template <class TLvl, class TSrc>
void ReduceQuarter(TLvl& dst, int col, int row, int k, const NCell<TSrc>& cell, bool skipDefault)
{
    // Bit 0 of k picks the right half and bit 1 the lower half, so k = 2 is the lower left
    // quarter.
    const int qx = (k & 1) * kQuarter, qy = (k >> 1) * kQuarter;
    if (!cell.tile) {
        FillQuarter(dst, col, row, qx, qy, FlatReduce(cell.colour));
        return;
    }
    typename TSrc::PixelType v;
    if (cell.tile->IsFlat(&v)) {
        FillQuarter(dst, col, row, qx, qy, FlatReduce(v));
        return;
    }
    ReduceQuarterPixels(dst, col, row, qx, qy, *cell.tile, skipDefault);
}

// Cell (col, row) of the level is made from a group of four source cells, one per quarter. The
// level is emptied first, which is what allows the quarters to leave out default-coloured
// averages.
template <class TLvl, class TSrc>
void ReduceWhole(TLvl* dst, TSrc* src)
{
    if (!dst || !src) return;
    dst->Clear();
    CFlatCells<TLvl> flat;
    for (int row = 0; row < dst->TileRows(); ++row)
        for (int col = 0; col < dst->TileCols(); ++col) {
            NCell<TSrc> cells[4];
            typename TLvl::PixelType f;
            // A group that is flat as a whole sets the level's cell in one step. Otherwise the
            // cells filled in by this call are reduced one by one below.
            if (QuadIsFlat<TSrc, TLvl>(*src, col, row, cells, &f)) {
                flat.Set(*dst, col, row, f);
                continue;
            }
            for (int k = 0; k < 4; ++k) ReduceQuarter(*dst, col, row, k, cells[k], true);
        }
}

// Two ways to the same pixels: a small rectangle is averaged block by block, a larger one by whole
// quarters, which may recompute more than was asked but reads the same source.
template <class TLvl, class TSrc>
void ReduceRect(TLvl* dst, TSrc* src, int x, int y, int w, int h)
{
    if (!dst || !src) return;
    NRECT r;
    if (!ReadRect(*src, x, y, w, h, &r)) return;
    // 100 x 155 still goes pixel by pixel, 128 x 128 goes by cells. The sum is taken in 64 bits so
    // that it cannot overflow.
    if (int64_t(r.width) + r.height <= 255) {
        for (int yy = r.y; yy < r.y + r.height; yy += 2)
            for (int xx = r.x; xx < r.x + r.width; xx += 2) {
                // xx and yy step over even positions, so each 2 x 2 block lies within a single
                // tile.
                const NCell<TSrc> cell = CellOf(*src, xx / kTile, yy / kTile);
                const typename TLvl::PixelType v =
                    cell.tile ? cell.tile->PixelGetAverage2x2(xx % kTile, yy % kTile)
                              : FlatReduce(cell.colour);
                WritePixel(*dst, xx / 2, yy / 2, v);
            }
        return;
    }
    NRECT cells(r);
    cells.AlignDiv(kTile);
    for (int i = cells.y; i < cells.y + cells.height; ++i)
        for (int j = cells.x; j < cells.x + cells.width; ++j) {
            const int col = j / 2, row = i / 2;
            // The image read can have cells whose quarter falls outside the level's grid.
            if (col >= dst->TileCols() || row >= dst->TileRows()) continue;
            // Source cell (j, i) feeds the quarter given by its parities: cell (5, 2) goes to
            // level cell (2, 1), quarter 1. Nothing is skipped, as the level still holds its
            // former pixels.
            ReduceQuarter(*dst, col, row, (j & 1) + 2 * (i & 1), CellOf(*src, j, i), false);
        }
}

} // namespace

// ====================================================================== levels

namespace detail {

template <class TSource, class TLevel, int COUNT>
CMipmapLevels<TSource, TLevel, COUNT>::CMipmapLevels()
{
    // A level that memory refuses stays null instead of throwing, which is why the users of
    // Level(n) test it.
    for (auto& level : m_levels) level.reset(new (std::nothrow) TLevel);
}

template <class TSource, class TLevel, int COUNT>
void CMipmapLevels<TSource, TLevel, COUNT>::FreeMipmap()
{
    for (auto& level : m_levels) level.reset();
}

// Each size comes from the source's side and n, not from the level before, so rounding does not
// add up along the chain.
template <class TSource, class TLevel, int COUNT>
bool CMipmapLevels<TSource, TLevel, COUNT>::ResizeLevels(int (*rule)(int side, int n))
{
    if (!m_source) return false;
    bool ok = true;
    for (int n = 1; n <= COUNT; ++n)
        if (TLevel* level = Level(n))
            ok = level->Resize(rule(m_source->Width(), n), rule(m_source->Height(), n)) && ok;
    return ok;
}

} // namespace detail

// ====================================================================== CMipmapTile

template <class TSource, class TLevel, int COUNT>
int CMipmapTile<TSource, TLevel, COUNT>::LevelSide(int side, int n)
{
    // Rounds an odd side up to even, and 0 up to 1: side 1001 gives 126 at n = 3 and 1 at n = 10.
    const int w = HalvedSide(side, n);
    return std::max(w + (w & 1), 1);
}

template <class TSource, class TLevel, int COUNT>
void CMipmapTile<TSource, TLevel, COUNT>::CreateMipmapFirst(TLevel* dst, TSource* src)
{
    ReduceWhole(dst, src);
}

template <class TSource, class TLevel, int COUNT>
void CMipmapTile<TSource, TLevel, COUNT>::CreateMipmap(TLevel* dst, TLevel* src)
{
    ReduceWhole(dst, src);
}

template <class TSource, class TLevel, int COUNT>
void CMipmapTile<TSource, TLevel, COUNT>::CreateMipmapFirst(TLevel* dst, TSource* src, int x,
                                                            int y, int w, int h)
{
    ReduceRect(dst, src, x, y, w, h);
}

template <class TSource, class TLevel, int COUNT>
void CMipmapTile<TSource, TLevel, COUNT>::CreateMipmap(TLevel* dst, TLevel* src, int x, int y,
                                                       int w, int h)
{
    ReduceRect(dst, src, x, y, w, h);
}

// Refreshes the first levels below a changed rectangle given in source pixels. False means no
// source or nothing left after clipping; a levels count of 0 or less changes nothing and still
// returns true.
template <class TSource, class TLevel, int COUNT>
bool CMipmapTile<TSource, TLevel, COUNT>::Update(int x, int y, int w, int h, int levels)
{
    TSource* source = Source();
    if (!source) return false;
    TClipFillInfo fill{x, y, w, h};
    const TClipSize size = source->ClipSize();
    if (!ClipFillInfo(&size, &fill)) return false;
    const int last = std::min(levels, COUNT);
    for (int n = 1; n <= last; ++n) {
        // The level pixels whose source blocks meet the rectangle, in the
        // coordinates of the image read.
        NRECT r(fill.x, fill.y, fill.width, fill.height);
        // Align works in source pixels, Div then converts to the image read, level n - 1. For n =
        // 2, the span 5 to 8 grows to 4 to 8 and becomes 2 to 4 of level 1, which is pixel 1 of
        // level 2.
        r.Align(1 << n);
        r.Div(1 << (n - 1));
        if (n == 1) CreateMipmapFirst(Level(1), source, r.x, r.y, r.width, r.height);
        else CreateMipmap(Level(n), Level(n - 1), r.x, r.y, r.width, r.height);
    }
    return true;
}

// Rebuilds one level from the one before it as that stands, so level n - 1 must already be
// current. An n outside 1 to COUNT does nothing and still returns true.
template <class TSource, class TLevel, int COUNT>
bool CMipmapTile<TSource, TLevel, COUNT>::Update(int n)
{
    if (!Source()) return false;
    if (n == 1) CreateMipmapFirst(Level(1), Source());
    else if (n >= 2 && n <= COUNT) CreateMipmap(Level(n), Level(n - 1));
    return true;
}

template <class TSource, class TLevel, int COUNT>
bool CMipmapTile<TSource, TLevel, COUNT>::Update()
{
    if (!Source()) return false;
    for (int n = 1; n <= COUNT; ++n) Update(n);
    return true;
}

template <class TSource, class TLevel, int COUNT>
void CMipmapTile<TSource, TLevel, COUNT>::Clear()
{
    if (!Source()) return;
    for (int n = 1; n <= COUNT; ++n)
        if (TLevel* level = Level(n)) level->Clear();
}

// The colour is in the levels' pixel type, which can differ from the source's: a CImage1 source
// has CImage8 levels. The source itself is not touched.
template <class TSource, class TLevel, int COUNT>
void CMipmapTile<TSource, TLevel, COUNT>::FillMipmap(LevelPixel c)
{
    if (!Source()) return;
    for (int n = 1; n <= COUNT; ++n)
        if (TLevel* level = Level(n)) level->Fill(c);
}

// Copies levels only, not the source. Pairs with a null side are skipped without making the result
// false, and one failed copy does not stop the others.
template <class TSource, class TLevel, int COUNT>
bool CMipmapTile<TSource, TLevel, COUNT>::Copy(const CMipmapTile& other)
{
    bool whole = true;
    for (int n = 1; n <= COUNT; ++n) {
        TLevel* to = Level(n);
        const TLevel* from = other.Level(n);
        if (to && from) whole = to->Copy(*from) && whole;
    }
    return whole;
}

template <class TSource, class TLevel, int COUNT>
void CMipmapTile<TSource, TLevel, COUNT>::Optimize()
{
    if (!Source()) return;
    const NRECT whole(0, 0, Source()->Width(), Source()->Height());
    Optimize(&whole);
}

// r is in source pixels. Each level starts again from r and divides by 2^n, as the rectangle is
// wanted in that level's own coordinates, not in those of the level before as in Update.
template <class TSource, class TLevel, int COUNT>
void CMipmapTile<TSource, TLevel, COUNT>::Optimize(const NRECT* r)
{
    if (!Source() || !r) return;
    for (int n = 1; n <= COUNT; ++n) {
        NRECT part(r);
        part.AlignDiv(1 << n);
        if (TLevel* level = Level(n)) level->Optimize(&part);
    }
}

// ====================================================================== CMipmapTileLoop

template <class TImage, int COUNT>
int CMipmapTileLoop<TImage, COUNT>::LevelSide(int side, int n)
{
    // Rounds an odd side down to even, unlike CMipmapTile: side 1001 gives 124 at n = 3. A result
    // of 0 becomes 1.
    const int w = HalvedSide(side, n);
    return std::max(w - (w & 1), 1);
}

template <class TImage, int COUNT>
void CMipmapTileLoop<TImage, COUNT>::CreateMipmap(TImage* dst, TImage* src)
{
    ReduceWhole(dst, src);
}

// The template bodies are defined in this source file, so other source files can link only against
// the combinations instantiated here. A new pixel type needs its own lines.
template class detail::CMipmapLevels<CImageTile<CImage1>, CImageTile<CImage8>, 10>;
template class detail::CMipmapLevels<CImageTile<CImage8>, CImageTile<CImage8>, 10>;
template class detail::CMipmapLevels<CImageTile<CImage16>, CImageTile<CImage16>, 10>;
template class detail::CMipmapLevels<CImageTile<CImage32>, CImageTile<CImage32>, 10>;
template class detail::CMipmapLevels<CImageTile<CImage64>, CImageTile<CImage64>, 10>;
template class CMipmapTile<CImageTile<CImage1>, CImageTile<CImage8>>;
template class CMipmapTile<CImageTile<CImage8>, CImageTile<CImage8>>;
template class CMipmapTile<CImageTile<CImage16>, CImageTile<CImage16>>;
template class CMipmapTile<CImageTile<CImage32>, CImageTile<CImage32>>;
template class CMipmapTile<CImageTile<CImage64>, CImageTile<CImage64>>;
template class CMipmapTileLoop<CImageTile<CImage8>>;
template class CMipmapTileLoop<CImageTile<CImage32>>;

} // namespace zelk
