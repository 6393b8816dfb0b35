// The tiled image: the central pixel store of layers, masks, selections, floating
// transforms, undo snapshots and mipmap levels. The image is cut into a grid of
// square tiles, each a plain image of TILE x TILE pixels. A tile whose pixels are
// all one colour need not exist: an absent tile reads as its cell's flat colour.
//
// Drawing goes through scan lines. A row span is gathered from the tiles into a
// flat line buffer as wide as the grid (CachePush), the line kernels run on that
// buffer exactly as on a plain image row, and the span is scattered back
// (CachePop). Scattering leaves an absent tile absent when its row comes back
// equal to the tile's flat colour, so clearing, or drawing nothing, over empty or
// flat tiles never allocates; a tile is created only when a write changes it.
//
// The image carries CACHE_COUNT line buffers so that that many workers can draw
// into disjoint tile rows at once, each through its own slot. Slot -1 means 0.
// The image has no lock: members that use slot 0 themselves (Fill, Blt, the line
// drawers, Copy from a plain image, Crop) must not run alongside each other or
// alongside a worker of slot 0.
//
// Geometry: pixel (x, y) lies in cell (x >> TILE_SHIFT, y >> TILE_SHIFT) at
// (x & TILE_MASK, y & TILE_MASK). Edge tiles are whole tiles; their pixels beyond
// the width and height are never read through the tiled image. Sizes are 0 to
// IMAGE_TILE_MAX_SIDE a side; counts and offsets are computed in 64 bits.
//
// The members that run the line kernels (the record fills, Blt, the line drawers
// and Copy from a plain image) test the image's own tables here and do the rest
// through the imaging table the blend floor installs (image_service.h), for the
// five tile classes at IMAGE_TILE_SIZE.
#pragma once

#include "zelk/core/blt_info.h"
#include "zelk/core/clip.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/image.h"
#include "zelk/core/image_service.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/npos.h"
#include "zelk/core/rect.h"
#include "zelk/core/runner.h"
#include "zelk/core/tile_line.h"
#include "zelk/core/tile_pool.h"
#include "zelk/core/tile_size.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace zelk {

// Line buffers per image: one per worker of a parallel batch.
constexpr int IMAGE_TILE_CACHE_COUNT = 16;
// The largest canvas side.
constexpr int IMAGE_TILE_MAX_SIDE = 32760;

namespace detail {

// What the tiled image needs to know of a plain tile class.
template <class T>
struct NTileTraits {
    using Pixel = typename T::PixelType;
    using Line = Pixel;
    static constexpr int BITS = int(sizeof(Pixel)) * 8;
    static uint8_t* Row(T* t, int y) { return reinterpret_cast<uint8_t*>(t->PixelAddress(0, y)); }
    static const uint8_t* Row(const T* t, int y)
    {
        return reinterpret_cast<const uint8_t*>(t->PixelAddress(0, y));
    }
    static const Pixel* KernelRow(const T& t, int y) { return t.PixelAddress(0, y); }
};
template <>
struct NTileTraits<CImage1> {
    using Pixel = TBpp1;
    using Line = uint8_t;
    static constexpr int BITS = 1;
    static uint8_t* Row(CImage1* t, int y) { return t->PixelAddressY(y); }
    static const uint8_t* Row(const CImage1* t, int y) { return t->PixelAddressY(y); }
    static const TBpp1* KernelRow(const CImage1& t, int y) { return t.LineY(y); }
};

template <typename P>
struct NPixelSum;
template <> struct NPixelSum<TBpp1> { using Type = CBpp1Sum; };
template <> struct NPixelSum<TBpp8> { using Type = CBpp8Sum; };
template <> struct NPixelSum<TBpp16> { using Type = CBpp16Sum; };
template <> struct NPixelSum<TBpp32> { using Type = CBpp32Sum; };
template <> struct NPixelSum<TBpp64> { using Type = CBpp64Sum; };

constexpr int Log2(int n) { return n <= 1 ? 0 : 1 + Log2(n / 2); }

// A number never handed out before in this process, counting up from 1.
inline uint64_t NextCellsStamp()
{
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace detail

template <class T, int N = IMAGE_TILE_SIZE>
class CImageTile {
    using Traits = detail::NTileTraits<T>;

public:
    using ImageType = T;
    using PixelType = typename Traits::Pixel;
    // What the line buffers are handed out as: the pixel type, or for 1 bit the
    // byte, as the plain 1-bit image hands out its rows.
    using LineType = typename Traits::Line;
    using OpacityType = typename CBltInfo<PixelType>::TOpacity;
    using TileAddress = decltype(std::declval<T&>().PixelAddress(0, 0));

    static constexpr int TILE = N;
    static constexpr int TILE_SHIFT = detail::Log2(N);
    static constexpr int TILE_MASK = N - 1;
    // Bytes of one tile row, and so of one cell's stretch of a line buffer.
    static constexpr int TILE_ROW_BYTES = N * Traits::BITS / 8;
    static constexpr int CACHE_COUNT = IMAGE_TILE_CACHE_COUNT;
    static_assert(N >= 8 && (N & (N - 1)) == 0, "tiles are a power of two of whole bytes");

    CImageTile() = default;
    CImageTile(const CImageTile&) = delete;
    CImageTile& operator=(const CImageTile&) = delete;
    ~CImageTile()
    {
        FreeTilesColors();
        FreeCaches();
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int TileCols() const { return m_cols; }
    int TileRows() const { return m_rows; }
    int TileCount() const { return m_tileCount; }
    // Tiles that hold pixels (flat tiles cost nothing), and the bytes those hold.
    int64_t AllocatedTiles() const
    {
        int64_t n = 0;
        for (int i = 0; i < m_tileCount && m_tiles; ++i) n += m_tiles[i] != nullptr;
        return n;
    }
    static constexpr int64_t TILE_BYTES = int64_t(TILE_ROW_BYTES) * N;
    int64_t AllocatedBytes() const { return AllocatedTiles() * TILE_BYTES; }
    int CacheCount() const { return m_cacheCount; }
    PixelType DefaultColor() const { return m_defaultColor; }
    TClipSize ClipSize() const { return TClipSize{m_width, m_height}; }

    // The tile of a cell; null when it is absent or outside the grid.
    T* Tile(int col, int row) const { return InGrid(col, row) ? m_tiles[Cell(col, row)] : nullptr; }
    // The flat colour of a cell; the default colour outside the grid.
    PixelType TileColor(int col, int row) const
    {
        return InGrid(col, row) ? m_colors[Cell(col, row)] : m_defaultColor;
    }

    // The flat colours of all cells, row by row, TileCount() of them; null without
    // tables. For scans over every cell that TileColor would check one by one.
    const PixelType* TileColors() const { return m_tiles ? m_colors : nullptr; }
    // A number that changes (to one no image had before) whenever the grid, a cell's
    // flat colour or whether a cell has a tile may have changed; drawing into present
    // tiles leaves it. What is worked out from the cells alone holds while it stays.
    uint64_t CellsStamp() const { return m_cellsStamp.load(std::memory_order_relaxed); }
    // How many times a tile could not be made for want of memory, counted since the
    // image was built, over every way of making one (a blit skips the rows of such a
    // tile and goes on). A caller whose result is lost without its tiles compares it
    // before and after its work, and the hot loops pay nothing for it.
    uint64_t TilesRefused() const { return m_tilesRefused.load(std::memory_order_relaxed); }

    // ---- size and storage ----

    // Destroys every tile. The same size keeps the tables and line buffers; any
    // other size rebuilds them, all cells absent with colour 0. A width or height
    // of 0 gives an empty grid. Sizes outside 0 .. IMAGE_TILE_MAX_SIDE are refused
    // and change nothing. After a failed allocation the image is 0 x 0.
    bool Resize(int w, int h);
    // The two images trade their tiles, tables, line buffers and refusal counts:
    // nothing is allocated, so nothing can fail.
    void Swap(CImageTile& other);
    // n line-buffer slots (0 .. CACHE_COUNT), each buffer allocated on the slot's first
    // use; false, and nothing changed, for any other n.
    bool AllocateCacheMT(int n);
    // The tile of a cell, created filled with the cell's flat colour when absent;
    // null outside the grid or when memory runs out.
    T* TileAlloc(int col, int row) { return InGrid(col, row) ? TileAllocNC(col, row) : nullptr; }
    T* TileAllocNC(int col, int row) { return CellTile(Cell(col, row), true); }
    // As TileAlloc for a caller whose pixels are lost without the tile (a filter's
    // output): out of memory it throws std::bad_alloc, as a standard container does, so
    // that the operation fails as a whole; skipped, the cell kept its flat colour and the
    // operation was reported done. Null outside the grid.
    T* TileNeeded(int col, int row)
    {
        if (!InGrid(col, row)) return nullptr;
        T* tile = TileAllocNC(col, row);
        if (!tile) throw std::bad_alloc();
        return tile;
    }
    // As TileAllocNC, but a tile it creates holds whatever its memory held: for a
    // caller that writes every pixel of it next, the fill is wasted.
    T* TileAllocUnfilledNC(int col, int row) { return CellTile(Cell(col, row), false); }
    // Every tile of the cells r touches made, each filled with its cell's flat colour.
    // TileAllocRect skips a tile memory runs out for; TilesNeeded throws std::bad_alloc
    // (the tiles made before stay: the pixels are the same).
    void TileAllocRect(const NRECT* r);
    void TilesNeeded(const NRECT& r);
    // Destroys the tiles and both tables; only destruction or Resize may follow.
    void FreeTilesColors();
    // Every tile destroyed, every flat colour the default colour.
    void Clear() { SetAllFlat(m_defaultColor); }
    // The whole image becomes c without a single tile.
    void Fill(PixelType c) { SetAllFlat(c); }

    // ---- scan lines ----

    // The line buffer of a slot (y is ignored), allocated on first use; null for a
    // slot outside 0 .. CacheCount() - 1 (slot -1 meaning 0) or when memory runs out.
    LineType* CacheMT(int slot, int y);
    // Gathers the tile rows that row y, columns x .. x + w - 1, touches into the
    // buffer at the same positions, absent tiles giving their flat colour. Null for
    // a null buffer, a row outside the image or a span wholly left of it.
    LineType* CachePush(LineType* buffer, int x, int y, int w);
    // Scatters the same tile rows back. A tile row of an absent tile that comes
    // back as the tile's flat colour is skipped; any other makes the tile present
    // and is written. True when at least one tile row was written.
    bool CachePop(const void* buffer, int x, int y, int w);
    // Whether the span could hold anything but the default colour: some tile it
    // touches is present or has another flat colour.
    bool IsLineColored(int x, int y, int w) const;

    // ---- pixel reads ----

    // *colour := the cell's flat colour (0 outside); the pixel's address inside its
    // tile (the byte holding it for 1 bit), null when outside or absent.
    TileAddress PixelAddress(int x, int y, PixelType* colour);
    // The mean of the (2r + 1)^2 square around (x, y) by the type's accumulator,
    // samples outside counting as 0; r = 0 is the pixel itself. r is at most 32767,
    // the largest square whose sample count the accumulators hold.
    PixelType PixelGetAverage(int x, int y, int r) const;
    void PixelGet2x2(int x, int y, PixelType* a, PixelType* b, PixelType* c, PixelType* d) const
    {
        *a = Read(x, y);
        *b = Read(int64_t(x) + 1, y);
        *c = Read(x, int64_t(y) + 1);
        *d = Read(int64_t(x) + 1, int64_t(y) + 1);
    }

    // ---- drawing, one row at a time through line buffer 0 ----

    // The record's fill kernel on every row of the clipped rectangle.
    bool Fill(const CBltInfo<PixelType>* info, int x, int y, int w, int h);
    // The source rectangle (sx, sy, w, h) placed at (dx, dy). Rows whose source span
    // lies over absent default-colour tiles are skipped for blit types that leave
    // the destination alone under an empty source (and whose kernel is not the
    // Copy they may fall back to). False when clipping leaves nothing, for a null
    // record, and when src is this image.
    bool Blt(const CBltInfo<PixelType>* info, int dx, int dy, CImageTile& src, int sx, int sy, int w,
             int h);
    // NormalDA fill of [min(x0, x1), max(x0, x1)] clipped to row y.
    bool DrawXLine(int x0, int x1, int y, PixelType c, OpacityType op)
    {
        return DrawSpan(x0, x1, y, c, op, TBltType::NormalDA);
    }
    // The same with blit type Above.
    bool DrawXLineAbove(int x0, int x1, int y, PixelType c, OpacityType op)
    {
        return DrawSpan(x0, x1, y, c, op, TBltType::Above);
    }
    // The span between x0 and x1 with anti-aliased ends.
    bool DrawXLineAA(double x0, double x1, int y, PixelType c, OpacityType op);
    // The plain image's Filter on every pixel. Absent tiles keep being absent with
    // the filtered colour, since every pixel of them changes alike. False, and
    // nothing changed, for a type the plain class does not have.
    bool Filter(TFilterType type, PixelType c);

    // ---- copying between images ----

    // The destination cell becomes the source cell: a present source tile is copied
    // into a present destination tile; an absent one (or a cell outside the source
    // grid, absent with the source's default colour) leaves the destination absent.
    // Either way the destination takes the source's flat colour. Nothing for a
    // destination cell outside this grid. False when memory runs out for the
    // destination tile: the cell then keeps what it held.
    bool CopyTile(int col, int row, const CImageTile& src) { return CopyTile(col, row, src, col, row); }
    bool CopyTile(int dcol, int drow, const CImageTile& src, int scol, int srow);
    // src's size, then every cell. False when the size is refused or a tile could
    // not be made: the copy is then not src and must not stand for it.
    bool Copy(const CImageTile& src);
    // Copy, for a cache its owner makes again before it is read: a tile memory refuses
    // counts in TilesRefused but is not noted as the process's shortage, for nothing
    // the user has is lost by it.
    bool CopyQuietly(const CImageTile& src);
    // Cleared, then src displaced by whole tiles (x and y multiples of TILE);
    // cells falling outside this grid are dropped.
    void CopyAligned(int x, int y, const CImageTile& src);
    // The part r of src (same size only), cell by cell. A part covering a whole
    // cell where both tiles are absent only takes the source's flat colour.
    void Copy(const CImageTile& src, const NRECT* r);
    // Every cell r touches mirrors src (same size only).
    void Sync(const CImageTile& src, const NRECT* r);
    // Every cell the dirty grid reports (its unit must be TILE) mirrors src.
    void Sync(const CImageTile& src, CDirtyRect* dirty);
    // The plain image's size and pixels; its empty parts create no tiles. False
    // when the size is refused or memory runs out.
    bool Copy(const T* plain);
    // The plain image sized to this image (a 0 side becomes 1) and filled with it.
    bool Export(T* plain) const;
    // The image becomes its part inside r; nothing when r is null, has the image's
    // own width and height, or misses the image.
    void Crop(const NRECT* r);

    // ---- flatness and coloured area ----

    // The cell becomes absent with flat colour c, its tile destroyed; nothing for a
    // cell outside the grid.
    void SetTileColor(int col, int row, PixelType c)
    {
        if (!InGrid(col, row)) return;
        const size_t cell = Cell(col, row);
        DestroyTile(cell);
        m_colors[cell] = c;
        CellsChanged();
    }

    // A present tile whose pixels are all equal becomes absent with that colour (a
    // colour of alpha 0 recorded as 0); with clean, a tile that stays has its fully
    // transparent pixels zeroed so that a later pass can find it flat.
    void OptimizeTile(int col, int row, bool clean);
    // OptimizeTile's decision for a tile outside any image: true when its pixels are
    // all equal, with *c the colour the cell is to take; else the tile stays, cleaned
    // when clean is set.
    static bool ReduceTile(T* tile, bool clean, PixelType* c);
    // The cell takes tile, a TILE x TILE tile made apart from the image (on a worker,
    // say), in place of the tile it had; its flat colour stays. False, and tile
    // destroyed, outside the grid or for a tile of another size.
    bool SetTile(int col, int row, std::unique_ptr<T> tile);
    void Optimize(const NRECT* r);
    // Optimize(r), then copy.Sync(*this, r), a cell at a time: each tile is tidied
    // and copied while it is still in the cache, instead of read in two passes.
    void OptimizeSync(CImageTile& copy, const NRECT* r);
    // OptimizeSync with the cells shared out over the parallel runner, for the large
    // rectangles of a stroke's close. A cell's work touches only that cell of both
    // images, the tile pool (locked) and the cells stamp (atomic), so cells may run
    // on any thread in any order with the same result. A rectangle with fewer than
    // SYNC_THREAD_MIN_TILES tiles in either image stays on the calling thread, where
    // handing it out would cost more than it saves.
    void OptimizeSyncMT(CImageTile& copy, const NRECT* r);
    static constexpr int SYNC_THREAD_MIN_TILES = 16;
    // The union of the cells that are present or have a flat colour other than 0,
    // clipped to the image; empty when there is none.
    NRECT ColoredRect() const;
    // ColoredRect shrunk to the pixels whose value is not 0; unchanged when empty or
    // when no such pixel is found.
    NRECT ColoredRectDetail() const;
    std::vector<NPOS> ColoredTilePos() const;
    bool IsTileColored(const NRECT& r) const;
    // Some pixel of the image has alpha below full (colour types).
    bool HasTransparentPixel() const;

private:
    // Also false once the tables are gone.
    bool InGrid(int col, int row) const
    {
        return m_tiles && unsigned(col) < unsigned(m_cols) && unsigned(row) < unsigned(m_rows);
    }
    size_t Cell(int col, int row) const { return size_t(col) + size_t(row) * size_t(m_cols); }
    size_t CacheBytes() const { return size_t(std::max(m_cols, 1)) * TILE_ROW_BYTES; }
    // A line buffer as the kernels take it.
    static PixelType* Kernel(LineType* line) { return reinterpret_cast<PixelType*>(line); }

    void DestroyTile(size_t cell)
    {
        if (!m_tiles[cell]) return;
        ReleaseTile(m_tiles[cell]);
        m_tiles[cell] = nullptr;
        CellsChanged();
    }
    // Safe from workers drawing into disjoint tile rows at once.
    void CellsChanged() { m_cellsStamp.store(detail::NextCellsStamp(), std::memory_order_relaxed); }
    // Into the pool, or freed when it is full.
    static void ReleaseTile(T* tile)
    {
        if (tile && !detail::NTilePool<T, N>::Get().Keep(tile, TILE_BYTES)) delete tile;
    }
    void SetAllFlat(PixelType c);
    void FreeCaches();
    // A new plain tile, filled with c when fill is set; null when memory runs out.
    static T* NewTile(bool fill, PixelType c);
    // The cell's tile, created (filled with its flat colour when fill is set) when absent.
    T* CellTile(size_t cell, bool fill);

    // The tile columns a span of row pixels touches, the part left of the image cut
    // off first; false when there is none.
    bool SpanCells(int x, int w, int* first, int* last) const;
    // Whether a tile row in a line buffer is all the flat colour c.
    static bool RowIsFlat(const uint8_t* bytes, PixelType c);
    // One pixel: its tile's, its cell's flat colour, or 0 outside.
    PixelType Read(int64_t x, int64_t y) const;
    bool DrawSpan(int x0, int x1, int y, PixelType c, OpacityType op, TBltType type);
    // Cells r touches, clipped to the grid: [c0, c1) x [r0, r1).
    bool CellsOf(const NRECT* r, int* c0, int* r0, int* c1, int* r1) const;
    // OptimizeSync's work on one cell.
    void OptimizeSyncCell(CImageTile& copy, int col, int row)
    {
        OptimizeTile(col, row, true);
        copy.CopyTile(col, row, *this);
    }
    // A run of the cells of OptimizeSyncMT's rectangle, in its row order.
    struct NSyncRun {
        CImageTile* image;
        CImageTile* copy;
        int c0, r0, width;
        int64_t first, last; // [first, last) counted row by row from (c0, r0)
    };
    static void SyncRun(void* param);

    int m_width = 0;
    int m_height = 0;
    uint8_t** m_caches = nullptr;
    int m_cacheCount = 0;
    T** m_tiles = nullptr;
    int m_cols = 0;
    int m_rows = 0;
    int m_tileCount = 0;
    PixelType* m_colors = nullptr;
    PixelType m_defaultColor{};
    std::atomic<uint64_t> m_cellsStamp{detail::NextCellsStamp()};
    // Workers make tiles of disjoint cells of one image at once.
    std::atomic<uint64_t> m_tilesRefused{0};
    // Set only for the length of CopyQuietly, which nothing else runs beside.
    bool m_refusalsQuiet = false;
};

// ====================================================================== size and storage

template <class T, int N>
bool CImageTile<T, N>::Resize(int w, int h)
{
    if (w < 0 || h < 0 || w > IMAGE_TILE_MAX_SIDE || h > IMAGE_TILE_MAX_SIDE) return false;
    const bool sameSize = w == m_width && h == m_height;
    const bool tables = m_tileCount == 0 || (m_tiles && m_colors);
    const bool caches = m_caches && m_cacheCount == CACHE_COUNT;
    if (sameSize && tables && caches) {
        SetAllFlat(m_defaultColor);
        return true;
    }

    FreeTilesColors();
    FreeCaches();
    m_width = w;
    m_height = h;
    m_cols = (w + TILE_MASK) >> TILE_SHIFT;
    m_rows = (h + TILE_MASK) >> TILE_SHIFT;
    m_tileCount = m_cols * m_rows;
    const size_t count = size_t(std::max(m_tileCount, 1));
    m_tiles = static_cast<T**>(std::calloc(count, sizeof(T*)));
    m_colors = static_cast<PixelType*>(std::calloc(count, sizeof(PixelType)));
    CellsChanged();
    if (m_tiles && m_colors && AllocateCacheMT(CACHE_COUNT)) return true;

    // Safe to destroy and to resize again.
    FreeTilesColors();
    FreeCaches();
    m_width = m_height = m_cols = m_rows = m_tileCount = 0;
    return false;
}

template <class T, int N>
bool CImageTile<T, N>::AllocateCacheMT(int n)
{
    if (n < 0 || n > CACHE_COUNT) return false;
    FreeCaches();
    if (n == 0) return true;
    m_caches = static_cast<uint8_t**>(std::calloc(size_t(n), sizeof(uint8_t*)));
    if (!m_caches) return false;
    // The buffers themselves come on each slot's first use: a layer holds dozens of
    // tiled images and most of them are never drawn through more than one slot.
    m_cacheCount = n;
    return true;
}

template <class T, int N>
void CImageTile<T, N>::FreeCaches()
{
    if (m_caches) {
        for (int i = 0; i < m_cacheCount; ++i) std::free(m_caches[i]);
        std::free(m_caches);
    }
    m_caches = nullptr;
    m_cacheCount = 0;
}

template <class T, int N>
T* CImageTile<T, N>::NewTile(bool fill, PixelType c)
{
    // A tile the pool filled with zeros already needs no fill of zeros.
    const bool zeros = fill && c == PixelType{};
    bool zeroed = false;
    T* tile = detail::NTilePool<T, N>::Get().Take(TILE_BYTES, zeros, &zeroed);
    // A kept tile is whole unless someone resized it through Tile().
    if (tile && (tile->Width() != N || tile->Height() != N)) {
        delete tile;
        tile = nullptr;
    }
    if (!tile) {
        zeroed = false;
        tile = new (std::nothrow) T;
        if (!tile) return nullptr;
        if (!tile->Resize(N, N)) {
            delete tile;
            return nullptr;
        }
    }
    if (fill && !(zeros && zeroed)) tile->Fill(c);
    return tile;
}

template <class T, int N>
T* CImageTile<T, N>::CellTile(size_t cell, bool fill)
{
    if (!m_tiles[cell]) {
        T* tile = NewTile(fill, m_colors[cell]);
        if (!tile) {
            m_tilesRefused.fetch_add(1, std::memory_order_relaxed);
            if (!m_refusalsQuiet) NoteMemoryShort();
            return nullptr;
        }
        m_tiles[cell] = tile;
        CellsChanged();
    }
    return m_tiles[cell];
}

template <class T, int N>
void CImageTile<T, N>::TileAllocRect(const NRECT* r)
{
    int c0, r0, c1, r1;
    if (!CellsOf(r, &c0, &r0, &c1, &r1)) return;
    for (int row = r0; row < r1; ++row)
        for (int col = c0; col < c1; ++col) TileAllocNC(col, row);
}

template <class T, int N>
void CImageTile<T, N>::TilesNeeded(const NRECT& r)
{
    int c0, r0, c1, r1;
    if (!CellsOf(&r, &c0, &r0, &c1, &r1)) return;
    for (int row = r0; row < r1; ++row)
        for (int col = c0; col < c1; ++col) TileNeeded(col, row);
}

template <class T, int N>
void CImageTile<T, N>::FreeTilesColors()
{
    if (m_tiles)
        for (int i = 0; i < m_tileCount; ++i) ReleaseTile(m_tiles[i]);
    std::free(m_tiles);
    std::free(m_colors);
    m_tiles = nullptr;
    m_colors = nullptr;
    CellsChanged();
}

template <class T, int N>
void CImageTile<T, N>::SetAllFlat(PixelType c)
{
    if (!m_tiles || !m_colors) return;
    for (int i = 0; i < m_tileCount; ++i) {
        DestroyTile(size_t(i));
        m_colors[i] = c;
    }
    CellsChanged();
}

template <class T, int N>
bool CImageTile<T, N>::CellsOf(const NRECT* r, int* c0, int* r0, int* c1, int* r1) const
{
    if (!r || !m_tiles || r->width <= 0 || r->height <= 0) return false;
    NRECT cells(r);
    cells.AlignDiv(N);
    *c0 = std::max(cells.x, 0);
    *r0 = std::max(cells.y, 0);
    *c1 = int(std::min<int64_t>(int64_t(cells.x) + cells.width, m_cols));
    *r1 = int(std::min<int64_t>(int64_t(cells.y) + cells.height, m_rows));
    return *c0 < *c1 && *r0 < *r1;
}

// ====================================================================== scan lines

template <class T, int N>
typename CImageTile<T, N>::LineType* CImageTile<T, N>::CacheMT(int slot, int y)
{
    (void)y;
    if (slot == -1) slot = 0;
    if (slot < 0 || slot >= m_cacheCount || !m_caches) return nullptr;
    // Each slot is used by one thread at a time, so its first use may allocate it.
    if (!m_caches[slot]) m_caches[slot] = static_cast<uint8_t*>(NImageMalloc(CacheBytes()));
    return reinterpret_cast<LineType*>(m_caches[slot]);
}

template <class T, int N>
bool CImageTile<T, N>::SpanCells(int x, int w, int* first, int* last) const
{
    int64_t x0 = x;
    const int64_t end = int64_t(x) + w;
    if (x0 < 0) {
        if (end <= 0) return false;
        x0 = 0;
    }
    if (m_cols <= 0 || x0 >= m_width) return false;
    // The span's end is exclusive: one ending on a tile border stops in the tile before it, so a
    // worker popping its span back never rewrites the neighbour column another worker owns.
    *first = int(x0 >> TILE_SHIFT);
    *last = int(std::min<int64_t>((std::min<int64_t>(end, m_width) - 1) >> TILE_SHIFT, m_cols - 1));
    return *first <= *last;
}

template <class T, int N>
typename CImageTile<T, N>::LineType* CImageTile<T, N>::CachePush(LineType* buffer, int x, int y,
                                                                  int w)
{
    if (!buffer || unsigned(y) >= unsigned(m_height) || !m_tiles) return nullptr;
    int first, last;
    if (x < 0 && int64_t(x) + w <= 0) return nullptr;
    if (!SpanCells(x, w, &first, &last)) return buffer;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer);
    const int ly = y & TILE_MASK;
    const size_t rowCell = size_t(y >> TILE_SHIFT) * size_t(m_cols);
    for (int col = first; col <= last; ++col) {
        uint8_t* dst = bytes + size_t(col) * TILE_ROW_BYTES;
        if (const T* tile = m_tiles[rowCell + size_t(col)])
            NMemCpy(dst, Traits::Row(tile, ly), TILE_ROW_BYTES);
        else
            FillTileLine(dst, TILE_ROW_BYTES, m_colors[rowCell + size_t(col)]);
    }
    return buffer;
}

template <class T, int N>
bool CImageTile<T, N>::RowIsFlat(const uint8_t* bytes, PixelType c)
{
    if constexpr (std::is_same<PixelType, TBpp1>::value) {
        return detail::AllEqual(bytes, TILE_ROW_BYTES, uint8_t((c.v & 1) ? 0xFF : 0x00));
    } else {
        return detail::AllEqual(reinterpret_cast<const PixelType*>(bytes), size_t(N), c);
    }
}

template <class T, int N>
bool CImageTile<T, N>::CachePop(const void* buffer, int x, int y, int w)
{
    if (!buffer || unsigned(y) >= unsigned(m_height) || !m_tiles) return false;
    int first, last;
    if (!SpanCells(x, w, &first, &last)) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    const int ly = y & TILE_MASK;
    const int row = y >> TILE_SHIFT;
    bool written = false;
    for (int col = first; col <= last; ++col) {
        const uint8_t* src = bytes + size_t(col) * TILE_ROW_BYTES;
        const size_t cell = Cell(col, row);
        if (!m_tiles[cell] && RowIsFlat(src, m_colors[cell])) continue;
        T* tile = TileAllocNC(col, row);
        if (!tile) continue;
        NMemCpy(Traits::Row(tile, ly), src, TILE_ROW_BYTES);
        written = true;
    }
    return written;
}

template <class T, int N>
bool CImageTile<T, N>::IsLineColored(int x, int y, int w) const
{
    if (unsigned(y) >= unsigned(m_height) || !m_tiles) return false;
    int first, last;
    if (!SpanCells(x, w, &first, &last)) return false;
    const int row = y >> TILE_SHIFT;
    for (int col = first; col <= last; ++col) {
        const size_t cell = Cell(col, row);
        if (m_tiles[cell] || m_colors[cell] != m_defaultColor) return true;
    }
    return false;
}

// ====================================================================== pixel reads

template <class T, int N>
typename CImageTile<T, N>::TileAddress CImageTile<T, N>::PixelAddress(int x, int y,
                                                                      PixelType* colour)
{
    *colour = PixelType{};
    if (unsigned(x) >= unsigned(m_width) || unsigned(y) >= unsigned(m_height) || !m_tiles)
        return nullptr;
    const size_t cell = Cell(x >> TILE_SHIFT, y >> TILE_SHIFT);
    *colour = m_colors[cell];
    T* tile = m_tiles[cell];
    return tile ? tile->PixelAddress(x & TILE_MASK, y & TILE_MASK) : nullptr;
}

template <class T, int N>
typename CImageTile<T, N>::PixelType CImageTile<T, N>::Read(int64_t x, int64_t y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || !m_tiles) return PixelType{};
    const size_t cell = Cell(int(x >> TILE_SHIFT), int(y >> TILE_SHIFT));
    const T* tile = m_tiles[cell];
    return tile ? tile->PixelGet(int(x & TILE_MASK), int(y & TILE_MASK)) : m_colors[cell];
}

template <class T, int N>
typename CImageTile<T, N>::PixelType CImageTile<T, N>::PixelGetAverage(int x, int y, int r) const
{
    if (r <= 0) return Read(x, y);
    r = std::min(r, 32767);
    typename detail::NPixelSum<PixelType>::Type sum;
    const int64_t side = 2 * int64_t(r) + 1;
    const int64_t x0 = std::max<int64_t>(int64_t(x) - r, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + r, int64_t(m_width) - 1);
    const int64_t y0 = std::max<int64_t>(int64_t(y) - r, 0);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + r, int64_t(m_height) - 1);
    int64_t inside = 0;
    for (int64_t py = y0; py <= y1; ++py)
        for (int64_t px = x0; px <= x1; ++px) {
            const PixelType p = Read(px, py);
            sum.Add(&p);
            ++inside;
        }
    // Samples outside the image are zeros: they only count.
    sum.count += uint32_t(side * side - inside);
    return sum.Average();
}

// ====================================================================== line kernels

template <class T, int N>
bool CImageTile<T, N>::Fill(const CBltInfo<PixelType>* info, int x, int y, int w, int h)
{
    if (!info || !m_tiles) return false;
    return RunImaging(TileImaging<T>().fill, *this, info, x, y, w, h);
}

template <class T, int N>
bool CImageTile<T, N>::Blt(const CBltInfo<PixelType>* info, int dx, int dy, CImageTile& src, int sx, int sy,
                           int w, int h)
{
    // One image would gather source and destination into the same line buffer.
    if (!info || &src == this || !m_tiles || !src.m_tiles) return false;
    return RunImaging(TileImaging<T>().blt, *this, info, dx, dy, src, sx, sy, w, h);
}

template <class T, int N>
bool CImageTile<T, N>::DrawSpan(int x0, int x1, int y, PixelType c, OpacityType op, TBltType type)
{
    if (unsigned(y) >= unsigned(m_height) || !m_tiles) return false;
    return RunImaging(TileImaging<T>().span, *this, x0, x1, y, c, op, type);
}

template <class T, int N>
bool CImageTile<T, N>::DrawXLineAA(double x0, double x1, int y, PixelType c, OpacityType op)
{
    if (unsigned(y) >= unsigned(m_height) || !m_tiles) return false;
    return RunImaging(TileImaging<T>().spanAA, *this, x0, x1, y, c, op);
}

template <class T, int N>
bool CImageTile<T, N>::Copy(const T* plain)
{
    if (!plain || !Resize(plain->Width(), plain->Height())) return false;
    return RunImaging(TileImaging<T>().copyPlain, *this, *plain);
}

// ====================================================================== filter

template <class T, int N>
bool CImageTile<T, N>::Filter(TFilterType type, PixelType c)
{
    // Every filter is a function of the pixel alone: try it on the flat colours.
    T probe(1, 1);
    for (int i = 0; i < m_tileCount && m_tiles; ++i) {
        if (m_tiles[i]) continue;
        probe.PixelSet(0, 0, m_colors[i]);
        if (!probe.Filter(type, c)) {
            CellsChanged();
            return false;
        }
        m_colors[i] = probe.PixelGet(0, 0);
    }
    CellsChanged();
    if (m_tileCount == 0) {
        probe.PixelSet(0, 0, PixelType{});
        if (!probe.Filter(type, c)) return false;
    }
    for (int i = 0; i < m_tileCount && m_tiles; ++i)
        if (m_tiles[i]) m_tiles[i]->Filter(type, c);
    return true;
}

// ====================================================================== copying

template <class T, int N>
bool CImageTile<T, N>::CopyTile(int dcol, int drow, const CImageTile& src, int scol, int srow)
{
    if (!InGrid(dcol, drow) || !m_tiles) return true;
    const size_t cell = Cell(dcol, drow);
    const T* from = src.Tile(scol, srow);
    const PixelType colour = src.TileColor(scol, srow);
    if (from) {
        if (from != m_tiles[cell]) {
            // Every pixel is overwritten: no need to fill the new tile first.
            T* tile = CellTile(cell, false);
            if (!tile) return false;
            tile->Copy(from);
        }
    } else {
        DestroyTile(cell);
    }
    if (m_colors[cell] == colour) return true;
    m_colors[cell] = colour;
    CellsChanged();
    return true;
}

template <class T, int N>
bool CImageTile<T, N>::Copy(const CImageTile& src)
{
    if (&src == this) return true;
    if (!Resize(src.m_width, src.m_height)) return false;
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col)
            if (!CopyTile(col, row, src)) return false;
    return true;
}

template <class T, int N>
bool CImageTile<T, N>::CopyQuietly(const CImageTile& src)
{
    m_refusalsQuiet = true;
    const bool copied = Copy(src);
    m_refusalsQuiet = false;
    return copied;
}

template <class T, int N>
void CImageTile<T, N>::CopyAligned(int x, int y, const CImageTile& src)
{
    Clear();
    const int col0 = x / N, row0 = y / N;
    for (int row = 0; row < src.m_rows; ++row)
        for (int col = 0; col < src.m_cols; ++col) {
            const int64_t dc = int64_t(col0) + col, dr = int64_t(row0) + row;
            if (dc < 0 || dr < 0 || dc >= m_cols || dr >= m_rows) continue;
            CopyTile(int(dc), int(dr), src, col, row);
        }
}

template <class T, int N>
void CImageTile<T, N>::Copy(const CImageTile& src, const NRECT* r)
{
    if (&src == this || src.m_width != m_width || src.m_height != m_height || !src.m_tiles) return;
    int c0, r0, c1, r1;
    if (!CellsOf(r, &c0, &r0, &c1, &r1)) return;
    for (int row = r0; row < r1; ++row)
        for (int col = c0; col < c1; ++col) {
            const NRECT square(col * N, row * N, N, N);
            NRECT part = NRECT::And(r, &square);
            if (part.width <= 0 || part.height <= 0) continue;
            part.Move(-col * N, -row * N);
            const size_t cell = Cell(col, row);
            const T* from = src.m_tiles[cell];
            const PixelType colour = src.m_colors[cell];
            const bool whole = part.width == N && part.height == N;
            if (!from && !m_tiles[cell]) {
                // Both flat: a whole cell only changes colour, a part of one changes
                // only when the colours differ.
                if (whole) {
                    m_colors[cell] = colour;
                    CellsChanged();
                    continue;
                }
                if (m_colors[cell] == colour) continue;
            }
            T* to = TileAllocNC(col, row);
            if (!to) continue;
            if (from) to->Blt(part.x, part.y, from, part.x, part.y, part.width, part.height);
            else to->Fill(part.x, part.y, part.width, part.height, colour);
        }
}

template <class T, int N>
void CImageTile<T, N>::Sync(const CImageTile& src, const NRECT* r)
{
    if (&src == this || src.m_width != m_width || src.m_height != m_height) return;
    int c0, r0, c1, r1;
    if (!CellsOf(r, &c0, &r0, &c1, &r1)) return;
    for (int row = r0; row < r1; ++row)
        for (int col = c0; col < c1; ++col) CopyTile(col, row, src);
}

template <class T, int N>
void CImageTile<T, N>::Sync(const CImageTile& src, CDirtyRect* dirty)
{
    if (!dirty || &src == this || dirty->Unit() != N) return;
    if (src.m_width != m_width || src.m_height != m_height) return;
    std::vector<NRECT> rects;
    static_cast<const CDirtyRect*>(dirty)->GetRects(rects);
    for (const NRECT& rect : rects) CopyTile(rect.x / N, rect.y / N, src);
}

template <class T, int N>
bool CImageTile<T, N>::Export(T* plain) const
{
    if (!plain || !m_tiles || !plain->Resize(std::max(m_width, 1), std::max(m_height, 1)))
        return false;
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col) {
            const size_t cell = Cell(col, row);
            if (const T* tile = m_tiles[cell]) plain->Blt(col * N, row * N, tile);
            else plain->Fill(col * N, row * N, N, N, m_colors[cell]);
        }
    return true;
}

template <class T, int N>
void CImageTile<T, N>::Swap(CImageTile& other)
{
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_caches, other.m_caches);
    std::swap(m_cacheCount, other.m_cacheCount);
    std::swap(m_tiles, other.m_tiles);
    std::swap(m_cols, other.m_cols);
    std::swap(m_rows, other.m_rows);
    std::swap(m_tileCount, other.m_tileCount);
    std::swap(m_colors, other.m_colors);
    std::swap(m_defaultColor, other.m_defaultColor);
    const uint64_t refused = m_tilesRefused.load(std::memory_order_relaxed);
    m_tilesRefused.store(other.m_tilesRefused.load(std::memory_order_relaxed), std::memory_order_relaxed);
    other.m_tilesRefused.store(refused, std::memory_order_relaxed);
    CellsChanged();
    other.CellsChanged();
}

template <class T, int N>
void CImageTile<T, N>::Crop(const NRECT* r)
{
    if (!r || (r->width == m_width && r->height == m_height)) return;
    const NRECT whole(0, 0, m_width, m_height);
    const NRECT part = NRECT::And(r, &whole);
    if (part.width <= 0 || part.height <= 0) return;
    CImageTile kept;
    if (!kept.Resize(part.width, part.height)) return;
    CBltInfo<PixelType> info;
    // Placed by the kept part's own origin, so a rectangle reaching left of or
    // above the image keeps exactly the overlap.
    kept.Blt(&info, -part.x, -part.y, *this, 0, 0, m_width, m_height);
    // The kept image's tiles, tables and line buffers become this image's.
    Swap(kept);
}

// ====================================================================== flatness

template <class T, int N>
bool CImageTile<T, N>::ReduceTile(T* tile, bool clean, PixelType* c)
{
    if (tile->IsFlat(c)) {
        T::GetCleanColor(c);
        return true;
    }
    if (clean) tile->CleanColor();
    return false;
}

template <class T, int N>
void CImageTile<T, N>::OptimizeTile(int col, int row, bool clean)
{
    T* tile = Tile(col, row);
    PixelType c;
    if (tile && ReduceTile(tile, clean, &c)) SetTileColor(col, row, c);
}

template <class T, int N>
bool CImageTile<T, N>::SetTile(int col, int row, std::unique_ptr<T> tile)
{
    if (!InGrid(col, row) || !tile || tile->Width() != N || tile->Height() != N) return false;
    const size_t cell = Cell(col, row);
    DestroyTile(cell);
    m_tiles[cell] = tile.release();
    CellsChanged();
    return true;
}

template <class T, int N>
void CImageTile<T, N>::Optimize(const NRECT* r)
{
    int c0, r0, c1, r1;
    if (!CellsOf(r, &c0, &r0, &c1, &r1)) return;
    for (int row = r0; row < r1; ++row)
        for (int col = c0; col < c1; ++col) OptimizeTile(col, row, true);
}

template <class T, int N>
void CImageTile<T, N>::OptimizeSync(CImageTile& copy, const NRECT* r)
{
    if (&copy == this || copy.m_width != m_width || copy.m_height != m_height) {
        Optimize(r);
        return;
    }
    int c0, r0, c1, r1;
    if (!CellsOf(r, &c0, &r0, &c1, &r1)) return;
    // A cell's tidy-up and copy touch that cell alone, so the order per cell gives
    // what the two whole passes give.
    for (int row = r0; row < r1; ++row)
        for (int col = c0; col < c1; ++col) OptimizeSyncCell(copy, col, row);
}

template <class T, int N>
void CImageTile<T, N>::SyncRun(void* param)
{
    int thread, threads, id;
    const auto* run = static_cast<const NSyncRun*>(GetParallelFuncParam(param, thread, threads, id));
    for (int64_t k = run->first; k < run->last; ++k)
        run->image->OptimizeSyncCell(*run->copy, run->c0 + int(k % run->width),
                                     run->r0 + int(k / run->width));
}

template <class T, int N>
void CImageTile<T, N>::OptimizeSyncMT(CImageTile& copy, const NRECT* r)
{
    int c0, r0, c1, r1;
    const bool same = &copy != this && copy.m_width == m_width && copy.m_height == m_height;
    if (!same || !NMultiThread() || !CellsOf(r, &c0, &r0, &c1, &r1)) {
        OptimizeSync(copy, r);
        return;
    }
    // The work is in the cells with a tile (tidied, copied or let go); the rest only
    // compare colours. Runs of equal tile counts share that work out evenly.
    const int width = c1 - c0;
    const int64_t cells = int64_t(width) * (r1 - r0);
    const auto heavy = [&](int64_t k) {
        const size_t cell = Cell(c0 + int(k % width), r0 + int(k / width));
        return m_tiles[cell] || copy.m_tiles[cell];
    };
    int64_t tiles = 0;
    for (int64_t k = 0; k < cells; ++k) tiles += heavy(k);
    const int runs = int(std::min<int64_t>(NMaxThread(), tiles / (SYNC_THREAD_MIN_TILES / 2)));
    if (tiles < SYNC_THREAD_MIN_TILES || runs < 2) {
        OptimizeSync(copy, r);
        return;
    }
    std::vector<NSyncRun> parts(size_t(runs), NSyncRun{this, &copy, c0, r0, width, 0, 0});
    int64_t k = 0, seen = 0;
    for (int i = 0; i < runs; ++i) {
        parts[size_t(i)].first = k;
        const int64_t upTo = tiles * (i + 1) / runs;
        while (k < cells && (seen < upTo || i + 1 == runs)) seen += heavy(k++);
        parts[size_t(i)].last = k;
    }
    NRunEach(&SyncRun, parts, runs, nullptr);
}

template <class T, int N>
std::vector<NPOS> CImageTile<T, N>::ColoredTilePos() const
{
    std::vector<NPOS> cells;
    if (!m_tiles) return cells;
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col) {
            const size_t cell = Cell(col, row);
            if (m_tiles[cell] || m_colors[cell] != PixelType{})
                cells.emplace_back(col, row);
        }
    return cells;
}

template <class T, int N>
NRECT CImageTile<T, N>::ColoredRect() const
{
    NRECT bound;
    for (const NPOS& p : ColoredTilePos()) {
        const NRECT square(p.x * N, p.y * N, N, N);
        bound.Add(&square);
    }
    if (bound.IsNull()) return bound;
    const NRECT whole(0, 0, m_width, m_height);
    return NRECT::And(&bound, &whole);
}

template <class T, int N>
NRECT CImageTile<T, N>::ColoredRectDetail() const
{
    const NRECT coarse = ColoredRect();
    if (coarse.IsNull()) return coarse;
    const int x0 = coarse.x, y0 = coarse.y;
    const int x1 = coarse.x + coarse.width - 1, y1 = coarse.y + coarse.height - 1;
    const PixelType zero{};
    const auto rowHas = [&](int y) {
        for (int x = x0; x <= x1; ++x)
            if (Read(x, y) != zero) return true;
        return false;
    };
    const auto colHas = [&](int x, int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            if (Read(x, y) != zero) return true;
        return false;
    };
    int top = y0;
    while (top <= y1 && !rowHas(top)) ++top;
    if (top > y1) return coarse;
    int bottom = y1;
    while (bottom > top && !rowHas(bottom)) --bottom;
    int left = x0;
    while (left < x1 && !colHas(left, top, bottom)) ++left;
    int right = x1;
    while (right > left && !colHas(right, top, bottom)) --right;
    return NRECT(left, top, right - left + 1, bottom - top + 1);
}

template <class T, int N>
bool CImageTile<T, N>::IsTileColored(const NRECT& r) const
{
    if (!m_tiles) return false;
    for (const NPOS& p : ColoredTilePos()) {
        const NRECT square(p.x * N, p.y * N, N, N);
        const NRECT overlap = NRECT::And(&square, &r);
        if (!overlap.IsNull()) return true;
    }
    return false;
}

template <class T, int N>
bool CImageTile<T, N>::HasTransparentPixel() const
{
    static_assert(std::is_same<PixelType, TBpp32>::value || std::is_same<PixelType, TBpp64>::value,
                  "only colour images have alpha");
    constexpr unsigned full = TBltOpacity<PixelType>::FULL;
    if (!m_tiles) return false;
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col) {
            const size_t cell = Cell(col, row);
            const T* tile = m_tiles[cell];
            if (!tile) {
                if (m_colors[cell].a < full) return true;
                continue;
            }
            // Only the tile's pixels inside the image.
            const int w = std::min(N, m_width - col * N), h = std::min(N, m_height - row * N);
            for (int y = 0; y < h; ++y) {
                const PixelType* line = tile->PixelAddress(0, y);
                for (int x = 0; x < w; ++x)
                    if (line[x].a < full) return true;
            }
        }
    return false;
}

} // namespace zelk
