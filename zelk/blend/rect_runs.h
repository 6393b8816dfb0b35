// Rectangle blits by tile runs: the pixels, tiles, cur and changed of BltRect
// (blt_rect.h), for the whole block or only the destination rows a caller names, so
// that a compositor can take many sources over a few rows while those rows are in
// cache, and workers can share a tiled destination's tile row cell by cell.
//
// A row is cut where the tiles of a tiled source or destination meet, and each run
// goes to the line kernel chosen once for the block, without gathering the row:
//   source tile present        its row in place (with masks: a copy in the source's
//                              line buffer, lowered there)
//   source tile absent, empty  nothing, for the types whose kernels leave a colour
//                              destination pixel alone under an all-zero source pixel
//                              by their formulas (EmptyRunsSkipped); other types skip
//                              only the rows BltRect skips
//   source tile absent, flat   the flat colour laid into the source's line buffer
//   destination tile present   its row, blended in place
//   destination tile absent    its flat colour in the destination's line buffer,
//                              blended there; a row that no longer is that colour
//                              makes the tile present and is written, as BltRect's
//                              scatter does
// The line buffers are the record's slot of each tiled image, each run at its place in
// the row, so masks see the columns BltRect's gathered line has. Unlike BltRect, only
// the cells the block covers are touched. A row BltRect skips is skipped here and
// leaves cur and changed alone; every other row sets cur to its first destination
// pixel (each run sets cur.x to its own for the kernel) and grows changed as BltRect
// does. A plain row is one run. Masks act on tiled sources only, as in BltRect. 1-bit
// destinations are not tiled here.
#pragma once

#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/clip.h"
#include "zelk/core/image_plain.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/tile_line.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace zelk {

// Normal and the blend modes, their DA twins and SubAlpha into 32- and 64-bit lines:
// each kernel passes over a source pixel of zero coverage (and a blend mode's keep-
// alpha frame changes nothing at zero coverage), so a run of zeros leaves the
// destination exactly as it was.
template <typename D>
constexpr bool EmptyRunsSkipped(TBltType type)
{
    if constexpr (!std::is_same<D, TBpp32>::value && !std::is_same<D, TBpp64>::value) return false;
    const int t = BltIndex(type);
    return (t >= BltIndex(TBltType::Normal) && t <= BltIndex(TBltType::InvDA)) || type == TBltType::SubAlpha;
}

namespace rect_runs_detail {

// Row y of a present tile as the kernels take it, without the plain image's virtual
// row access (a tile always owns its block).
inline TBpp1* TileRow(CImage1& tile, int y) { return tile.LineY(y); }
template <class T>
typename T::PixelType* TileRow(T& tile, int y)
{
    return tile.CacheMT(0, y);
}

// The source side of one row: how many pixels from column x lie in x's cell, and the
// line and index a run reads from (false: the run is skipped).
template <class Src, bool TILED = blt_rect_detail::NIsTiled<Src>::value>
struct NSourceRow {
    using S = typename Src::PixelType;
    const S* row;

    NSourceRow(Src&, void* line, int, const CBltRectMask*, bool) : row(static_cast<const S*>(line)) {}
    static int Left(int) { return INT_MAX; }
    static bool Empty(const Src&, int, int) { return false; }
    bool Run(int x, int, const S*& line, int& index) const
    {
        line = row;
        index = x;
        return true;
    }
};

template <class Src>
struct NSourceRow<Src, true> {
    using S = typename Src::PixelType;
    using Image = typename Src::ImageType;
    Src& src;
    unsigned char* buffer;
    const CBltRectMask* masks;
    const int y, row, ly;
    const bool skipEmpty;

    NSourceRow(Src& image, void* line, int srcY, const CBltRectMask* m, bool skip)
        : src(image), buffer(static_cast<unsigned char*>(line)), masks(m), y(srcY),
          row(srcY >> Src::TILE_SHIFT), ly(srcY & Src::TILE_MASK), skipEmpty(skip)
    {
    }
    static int Left(int x) { return Src::TILE - (x & Src::TILE_MASK); }
    // The cell of pixel (x, y) is absent and all zero.
    static bool Empty(const Src& image, int x, int y)
    {
        const int col = x >> Src::TILE_SHIFT, row = y >> Src::TILE_SHIFT;
        return !image.Tile(col, row) && image.TileColor(col, row) == S{};
    }
    bool Run(int x, int n, const S*& line, int& index) const
    {
        const int col = x >> Src::TILE_SHIFT;
        unsigned char* cell = buffer + size_t(col) * Src::TILE_ROW_BYTES;
        if (Image* tile = src.Tile(col, row)) {
            const S* tileRow = TileRow(*tile, ly);
            if (!masks) {
                line = tileRow;
                index = x & Src::TILE_MASK;
                return true;
            }
            std::memcpy(cell, tileRow, Src::TILE_ROW_BYTES);
        } else {
            const S colour = src.TileColor(col, row);
            if (skipEmpty && colour == S{}) return false;
            FillTileLine(cell, Src::TILE_ROW_BYTES, colour);
        }
        line = reinterpret_cast<S*>(buffer);
        index = x;
        if (masks) blt_rect_detail::ApplyMasks(*masks, reinterpret_cast<S*>(buffer), x, y, n);
        return true;
    }
};

// The destination side of one row: how many pixels from column x lie in x's cell, the
// line and index a run writes to, and what follows the kernel.
template <class Dst, bool TILED = blt_rect_detail::NIsTiled<Dst>::value>
struct NDestRow {
    using D = typename Dst::PixelType;
    D* row;

    NDestRow(Dst&, void* line, int) : row(static_cast<D*>(line)) {}
    static int Left(int) { return INT_MAX; }
    void Begin(int x, D*& line, int& index)
    {
        line = row;
        index = x;
    }
    void Finish(int) {}
};

template <class Dst>
struct NDestRow<Dst, true> {
    using D = typename Dst::PixelType;
    using Image = typename Dst::ImageType;
    static_assert(!std::is_same<D, TBpp1>::value, "1-bit destinations are not tiled here");
    Dst& dst;
    D* buffer;
    const int row, ly;
    // The cell of the run being drawn when its tile is absent: its flat colour.
    bool absent = false;
    D colour{};

    NDestRow(Dst& image, void* line, int y)
        : dst(image), buffer(static_cast<D*>(line)), row(y >> Dst::TILE_SHIFT), ly(y & Dst::TILE_MASK)
    {
    }
    static int Left(int x) { return Dst::TILE - (x & Dst::TILE_MASK); }
    void Begin(int x, D*& line, int& index)
    {
        const int col = x >> Dst::TILE_SHIFT;
        if (Image* tile = dst.Tile(col, row)) {
            absent = false;
            line = TileRow(*tile, ly);
            index = x & Dst::TILE_MASK;
            return;
        }
        absent = true;
        colour = dst.TileColor(col, row);
        std::fill_n(buffer + size_t(col) * Dst::TILE, Dst::TILE, colour);
        line = buffer;
        index = x;
    }
    void Finish(int x)
    {
        if (!absent) return;
        const int col = x >> Dst::TILE_SHIFT;
        const D* cell = buffer + size_t(col) * Dst::TILE;
        if (detail::AllEqual(cell, size_t(Dst::TILE), colour)) return;
        if (Image* tile = dst.TileAlloc(col, row)) std::copy_n(cell, Dst::TILE, TileRow(*tile, ly));
    }
};

// One kernel call for destination column at of row y.
template <typename D, typename S>
inline void Run(CBltInfo<D>* info, BltFunc<D, S> kernel, const S* src, int srcIndex, D* dst, int dstIndex,
                int at, int y, int count)
{
    info->cur.x = at;
    info->cur.y = y;
    zelk::Blt(info, kernel, src, srcIndex, dst, dstIndex, count);
}

// Row k of a chunk and the rows after it, where the run is a whole cell of a present
// source tile and each destination row begins where the one above ends (a plain
// destination one cell wide): the tile's rows follow one another too, so one kernel
// call takes them all. For kernels that read no position only. Returns the rows
// drawn; 0 leaves row k to the caller.
template <class Dst, class Src>
int MergedRows(CBltInfo<typename Dst::PixelType>* info,
               BltFunc<typename Dst::PixelType, typename Src::PixelType> kernel, Src& src, int rx, int width,
               int srcY, const int* rows, void* const* dstLines, int k, int n, int at)
{
    using D = typename Dst::PixelType;
    using S = typename Src::PixelType;
    if constexpr (!blt_rect_detail::NIsTiled<Src>::value || blt_rect_detail::NIsTiled<Dst>::value ||
                  std::is_same<D, TBpp1>::value || std::is_same<S, TBpp1>::value) {
        return 0;
    } else {
        constexpr int N = Src::TILE;
        if (width != N || (rx & Src::TILE_MASK) != 0) return 0;
        auto* tile = src.Tile(rx >> Src::TILE_SHIFT, srcY >> Src::TILE_SHIFT);
        if (!tile) return 0;
        const int ly = srcY & Src::TILE_MASK;
        const S* s = TileRow(*tile, ly);
        D* d = static_cast<D*>(dstLines[k]) + at;
        if (!s || !d) return 0;
        const int last = std::min(n - k, N - ly);
        int m = 1;
        while (m < last && rows[k + m] == rows[k] + m &&
               static_cast<D*>(dstLines[k + m]) + at == d + size_t(m) * N &&
               TileRow(*tile, ly + m) == s + size_t(m) * N)
            ++m;
        Run(info, kernel, s, 0, d, 0, at, rows[k], N * m);
        return m;
    }
}

} // namespace rect_runs_detail

// The rows of a block clipped as BltRect clips it whose destination row lies in
// [rowFrom, rowTo), through kernel (GetBltFunc of info) and the record's slot.
template <class Dst, class Src>
void BltRectRows(CBltInfo<typename Dst::PixelType>* info,
                 BltFunc<typename Dst::PixelType, typename Src::PixelType> kernel, Dst& dst, Src& src,
                 const TClipBltInfo& clip, const CBltRectMask* masks, int rowFrom, int rowTo)
{
    using D = typename Dst::PixelType;
    using S = typename Src::PixelType;
    const bool skipEmpty = SkipableOp(info->type), skipRuns = EmptyRunsSkipped<D>(info->type);
    const int slot = info->cacheIndex == -1 ? 0 : info->cacheIndex;
    if (!blt_rect_detail::NIsTiled<Src>::value || (masks && masks->Empty())) masks = nullptr;
    const int x = clip.srcX, dx = clip.dstX, w = clip.width, end = x + w;
    const int first = std::max(clip.dstY, rowFrom), last = std::min(clip.dstY + clip.height, rowTo);
    // A few rows at a time, run by run: each run then reads one block of its tile's
    // rows instead of a row of every tile in turn. A block at most a tile wide into a
    // plain image (a compositor's cell buffer) takes a tile's height at a time: its
    // rows are few bytes, and a present tile's rows of it go to the kernel in one call
    // instead of one a chunk.
    constexpr int MOST = IMAGE_TILE_SIZE;
    const int chunk = !blt_rect_detail::NIsTiled<Dst>::value && w <= MOST ? MOST : 16;
    if constexpr (blt_rect_detail::NIsTiled<Src>::value)
        static_assert(Src::TILE >= MOST, "a chunk spans two tile rows at most");
    int rows[MOST];
    void* srcLines[MOST];
    void* dstLines[MOST];
    // A tiled source answers IsLineColored by tile row and has one line buffer a slot,
    // whatever the row: both are asked once for the rows that share them.
    constexpr bool tiledSrc = blt_rect_detail::NIsTiled<Src>::value;
    int colouredRow = INT_MIN;
    bool coloured = false;
    void* srcBuffer = nullptr;
    int firstDrawn = INT_MIN, lastDrawn = INT_MIN;
    const bool merging = !masks && !info->ReadsPosition();
    for (int top = first; top < last; top += chunk) {
        int n = 0;
        for (int y = top; y < std::min(last, top + chunk); ++y) {
            const int srcY = clip.srcY + (y - clip.dstY);
            if constexpr (tiledSrc) {
                if (skipEmpty) {
                    if (unsigned(srcY) >= unsigned(src.Height())) continue;
                    if ((srcY >> Src::TILE_SHIFT) != colouredRow) {
                        colouredRow = srcY >> Src::TILE_SHIFT;
                        coloured = src.IsLineColored(x, srcY, w);
                    }
                    if (!coloured) continue;
                }
                if (!srcBuffer) srcBuffer = src.CacheMT(slot, srcY);
                srcLines[n] = srcBuffer;
            } else {
                if (skipEmpty && !src.IsLineColored(x, srcY, w)) continue;
                srcLines[n] = src.CacheMT(slot, srcY);
            }
            dstLines[n] = dst.CacheMT(slot, y);
            if (srcLines[n] && dstLines[n]) rows[n++] = y;
        }
        // The chunk's rows lie in at most two source tile rows: an empty cell in both
        // passes the run over without a look at each row.
        const int srcTop = n > 0 ? clip.srcY + (rows[0] - clip.dstY) : 0;
        const int srcBottom = n > 0 ? clip.srcY + (rows[n - 1] - clip.dstY) : 0;
        using From = rect_runs_detail::NSourceRow<Src>;
        for (int rx = x; rx < end;) {
            const int at = dx + (rx - x);
            const int next =
                rx + std::min({end - rx, From::Left(rx), rect_runs_detail::NDestRow<Dst>::Left(at)});
            if (skipRuns && From::Empty(src, rx, srcTop) && From::Empty(src, rx, srcBottom)) {
                rx = next;
                continue;
            }
            for (int k = 0; k < n; ++k) {
                const int y = rows[k], srcY = clip.srcY + (y - clip.dstY);
                if (merging) {
                    const int m = rect_runs_detail::MergedRows<Dst>(info, kernel, src, rx, next - rx, srcY,
                                                                    rows, dstLines, k, n, at);
                    if (m > 0) {
                        k += m - 1;
                        continue;
                    }
                }
                const From from(src, srcLines[k], srcY, masks, skipRuns);
                const S* s;
                int si;
                if (!from.Run(rx, next - rx, s, si)) continue;
                rect_runs_detail::NDestRow<Dst> to(dst, dstLines[k], y);
                D* d;
                int di;
                to.Begin(at, d, di);
                rect_runs_detail::Run(info, kernel, s, si, d, di, at, y, next - rx);
                to.Finish(at);
            }
            rx = next;
        }
        if (n > 0) {
            if (firstDrawn == INT_MIN) firstDrawn = rows[0];
            lastDrawn = rows[n - 1];
        }
    }
    if (firstDrawn != INT_MIN) {
        // Each row grows changed by (dx, y) and (dx + w + 1, y): the first and last rows
        // drawn give the same box.
        info->changed.Add(dx, firstDrawn);
        info->changed.Add(dx + w + 1, lastDrawn);
        info->cur.x = dx;
        info->cur.y = lastDrawn;
    }
}

// BltRect by tile runs; the same answer, pixels, tiles, cur and changed.
template <class Dst, class Src>
bool BltRectRuns(CBltInfo<typename Dst::PixelType>* info, Dst& dst, int dx, int dy, Src& src, int sx, int sy,
                 int w, int h, const CBltRectMask* masks = nullptr)
{
    TClipBltInfo clip;
    if (!blt_rect_detail::Prepare(info, dst, dx, dy, src, sx, sy, w, h, &clip)) return false;
    const auto kernel = GetBltFunc(info, static_cast<const typename Src::PixelType*>(nullptr));
    BltRectRows(info, kernel, dst, src, clip, masks, clip.dstY, clip.dstY + clip.height);
    return true;
}

} // namespace zelk
