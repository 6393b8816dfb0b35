/*
 * Computes sliding maxima and minima over the rows and columns of tiled masks, and builds square
 * and plus-shaped growth and shrinking from them. An in-place call runs one-axis passes into
 * temporary masks and copies the result back last. Each pass goes through RunPass, which gives
 * flat cells their colour directly and queues a work item for every other destination tile. A
 * worker unpacks its item and ends in TileWork, which reads one line at a time, adds the outside
 * samples and slides a window over it. Source and destination of a pass must be different images,
 * since the source is read while tiles are being written.
 */
#include "zelk/blend/mask_grow.h"

#include "zelk/blend/blt_rect.h"
#include "zelk/core/runner.h"

#include <vector>

namespace zelk {

namespace {

// Both shrink kinds take the minimum and differ only in the value assumed beyond the image.
enum class TPassKind { Grow, Shrink, Shrink2 };

template <class TMask>
int OutsideValue(TPassKind kind)
{
    // 0 can never raise a maximum, so growing ignores the outside. For minima, 0 eats into the
    // mask from the border, while FULL can never lower a result.
    return kind == TPassKind::Shrink2 ? mask_detail::Full<TMask>() : 0;
}

// The pixels along the pass axis that the segments of one tile's pixels reach.
struct NReach {
    int p0 = 0;        // first pixel of the tile
    int n = 0;         // pixels of the tile inside the image
    int lo = 0, hi = 0; // first and last pixel reached, the outside included
    bool outside = false;
};

// For cell 0 and r = 3 the reach starts at lo = -3, so outside is set. lo and hi are not clipped
// here; callers clip them before touching pixels.
template <class TMask>
NReach ReachOf(int cell, int length, int r)
{
    NReach reach;
    reach.p0 = cell * TMask::TILE;
    // The last cell may be cut by the image's edge, so n can be smaller than TILE.
    reach.n = std::min(TMask::TILE, length - reach.p0);
    reach.lo = reach.p0 - r;
    reach.hi = reach.p0 + reach.n - 1 + r;
    reach.outside = reach.lo < 0 || reach.hi >= length;
    return reach;
}

// out[i] = extreme of vals over positions [p0 + i - r, p0 + i + r] clipped to [a, b];
// vals[k] holds position a + k. A monotonic queue of positions (dq, as long as vals)
// keeps every step constant on average.
void SlidingExtreme(const uint8_t* vals, int a, int b, int p0, int n, int r, bool maximum,
                    uint8_t* out, int* dq)
{
    // dq[head .. tail - 1] holds ascending positions whose values strictly fall (maximum) or rise
    // (minimum), so the head is the extreme. With values 3, 1, 2 and r = 1, the maximum goes: 3
    // and 1 are queued, giving 3; 2 evicts 1, giving 3 again; then position 0 expires and 2 is
    // left.
    int head = 0, tail = 0, next = a;
    for (int i = 0; i < n; ++i) {
        const int p = p0 + i;
        const int last = std::min(p + r, b);
        // next carries on between pixels, so every position enters once and leaves at most once.
        // That bounds the work, and it is why dq needs no more room than vals.
        for (; next <= last; ++next) {
            const uint8_t v = vals[next - a];
            if (maximum)
                while (tail > head && vals[dq[tail - 1] - a] <= v) --tail;
            else
                while (tail > head && vals[dq[tail - 1] - a] >= v) --tail;
            dq[tail++] = next;
        }
        // Expiring needs no test for an empty queue: the newest position, min(p + r, b), is queued
        // last and never lies before first as long as p is within [a, b] and r is not negative.
        const int first = std::max(p - r, a);
        while (dq[head] < first) ++head;
        out[i] = vals[dq[head] - a];
    }
}

// Does the whole job for one destination tile, on either axis. Only the tile functions call it, so
// they also work outside a pass, which is why it repeats the checks and the radius clamp of
// RunPass.
template <class TMask>
void TileWork(TPassKind kind, bool horizontal, int column, int row, const TMask* src,
              TMask* dst, int r)
{
    using Ops = mask_detail::NOps<TMask>;
    if (!src || !dst || src == dst) return;
    if (dst->Width() != src->Width() || dst->Height() != src->Height()) return;
    // Within a pass the tile already exists and is merely fetched here. A direct call may create
    // it.
    auto* tile = dst->TileAlloc(column, row);
    if (!tile) return;
    const int length = horizontal ? src->Width() : src->Height();
    const int across = horizontal ? src->Height() : src->Width();
    // Must match the clamp in RunPass, so that both derive the same reach. A negative radius
    // becomes 0, which copies the pixels.
    r = std::clamp(r, 0, length);
    const NReach reach = ReachOf<TMask>(horizontal ? column : row, length, r);
    const int firstLine = (horizontal ? row : column) * TMask::TILE;
    const int lines = std::min(TMask::TILE, across - firstLine);
    // Positions before and after the image are represented by one sample each.
    const int a = std::max(reach.lo, -1), b = std::min(reach.hi, length);
    // One sample per side is enough because repeating a value does not change an extreme. If lo is
    // -5, a is -1: vals[0] stands for position -1 and the image's pixel 0 lands in vals[1]. in0
    // and in1 bound what may really be read from the source.
    const int in0 = std::max(a, 0), in1 = std::min(b, length - 1);
    const uint8_t outside = uint8_t(OutsideValue<TMask>(kind));
    const bool maximum = kind == TPassKind::Grow;

    // Allocated once per tile and reused for every line, since the reach is the same for all of
    // them.
    std::vector<uint8_t> vals(size_t(b - a + 1));
    std::vector<int> dq(vals.size());
    uint8_t out[TMask::TILE];
    for (int i = 0; i < lines; ++i) {
        const int line = firstLine + i;
        bool same = mask_detail::ReadLine(*src, horizontal, line, in0, in1, &vals[size_t(in0 - a)]);
        const uint8_t inner = vals[size_t(in0 - a)];
        if (a < 0) {
            vals[0] = outside;
            // A line of one value is only uniform if the outside sample agrees: a row of 255 at
            // the border still needs the window when shrinking against 0.
            same = same && inner == outside;
        }
        if (b >= length) {
            vals[size_t(b - a)] = outside;
            same = same && inner == outside;
        }
        // A uniform line is its own maximum and minimum, so the window is skipped.
        if (same)
            std::memset(out, inner, size_t(reach.n));
        else
            SlidingExtreme(vals.data(), a, b, reach.p0, reach.n, r, maximum, out, dq.data());
        const int local = line & TMask::TILE_MASK;
        if (horizontal)
            Ops::SetRow(tile, 0, local, reach.n, out);
        else
            Ops::SetColumn(tile, local, 0, reach.n, out);
    }
}

// Whether every pixel the tile's segments reach has one value; *cell receives a
// source cell holding it as its flat colour.
template <class TMask>
bool UniformReach(const TMask& src, bool horizontal, int other, const NReach& reach, int length,
                  int outside, int* cell)
{
    // Only cells inside the image are looked up; the part of the reach beyond it is judged by its
    // value below.
    const int first = std::max(reach.lo, 0) >> TMask::TILE_SHIFT;
    const int last = std::min(reach.hi, length - 1) >> TMask::TILE_SHIFT;
    const auto at = [&](int c) {
        return horizontal ? std::make_pair(c, other) : std::make_pair(other, c);
    };
    const auto [c0, r0] = at(first);
    // An allocated tile counts as not uniform even if its pixels are all equal. That costs an item
    // but not correctness, because TileWork gives the same pixels.
    if (src.Tile(c0, r0)) return false;
    const auto colour = src.TileColor(c0, r0);
    // A full flat cell at the border fails this for Shrink, whose edge pixels must become 0, and
    // passes for Shrink2, where the outside is full too.
    if (reach.outside && mask_detail::NOps<TMask>::Value(colour) != outside) return false;
    for (int c = first + 1; c <= last; ++c) {
        const auto [col, row] = at(c);
        if (src.Tile(col, row) || src.TileColor(col, row) != colour) return false;
    }
    *cell = first;
    return true;
}

// kind and Worker must belong together: kind decides the flat cells here, while the worker's tile
// function brings its own kind for the rest. A mismatch would make the two sorts of cell follow
// different edge rules.
template <class Worker, class TMask>
bool RunPass(TPassKind kind, bool horizontal, const TMask* src, TMask* dst, int r,
             TProgressCallback progress)
{
    if (!src || !dst || src == dst) return false;
    if (!dst->Resize(src->Width(), src->Height())) return false;
    const int length = horizontal ? src->Width() : src->Height();
    r = std::clamp(r, 0, length);
    const int outside = OutsideValue<TMask>(kind);

    std::vector<typename Worker::Param> items;
    for (int row = 0; row < src->TileRows(); ++row)
        for (int col = 0; col < src->TileCols(); ++col) {
            const int along = horizontal ? col : row, other = horizontal ? row : col;
            const NReach reach = ReachOf<TMask>(along, length, r);
            int flat = 0;
            // Every cell takes exactly one of two ways, a flat copy or an item that writes all its
            // pixels inside the image.
            if (UniformReach(*src, horizontal, other, reach, length, outside, &flat)) {
                // The extreme of one value is that value: the cell takes it flat.
                if (horizontal) dst->CopyTile(col, row, *src, flat, row);
                else dst->CopyTile(col, row, *src, col, flat);
                continue;
            }
            // Allocated here, on the calling thread: workers only write pixels.
            if (!dst->TileAlloc(col, row)) return false;
            // The item holds plain pointers, so both images must outlive the batch.
            typename Worker::Param p;
            p.horizontal = horizontal;
            p.source = src;
            p.destination = dst;
            p.column = col;
            p.row = row;
            p.radius = r;
            items.push_back(p);
        }
    return NRun<Worker>(items, 0, progress);
}

// Fetches the item a worker was started for; the thread numbers and id are not used.
template <class Param>
Param* ItemOf(void* param)
{
    int thread, threads, id;
    return static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
}

} // namespace

// ---- workers ----

template <class TMask>
void CExtendThread<TMask>::Func(void* param)
{
    // All three workers share one Param type and differ only in the tile functions they call.
    const Param* p = ItemOf<Param>(param);
    if (p->horizontal) ExtendX_Tile(p->column, p->row, p->source, p->destination, p->radius);
    else ExtendY_Tile(p->column, p->row, p->source, p->destination, p->radius);
}

template <class TMask>
void CShrinkThread<TMask>::Func(void* param)
{
    const Param* p = ItemOf<Param>(param);
    if (p->horizontal) ShrinkX_Tile(p->column, p->row, p->source, p->destination, p->radius);
    else ShrinkY_Tile(p->column, p->row, p->source, p->destination, p->radius);
}

template <class TMask>
void CShrinkThread2<TMask>::Func(void* param)
{
    const Param* p = ItemOf<Param>(param);
    if (p->horizontal) ShrinkX_Tile2(p->column, p->row, p->source, p->destination, p->radius);
    else ShrinkY_Tile2(p->column, p->row, p->source, p->destination, p->radius);
}

// ---- tiles ----

template <class TMask>
void ExtendX_Tile(int column, int row, const TMask* source, TMask* destination, int r)
{
    TileWork(TPassKind::Grow, true, column, row, source, destination, r);
}
template <class TMask>
void ExtendY_Tile(int column, int row, const TMask* source, TMask* destination, int r)
{
    TileWork(TPassKind::Grow, false, column, row, source, destination, r);
}
template <class TMask>
void ShrinkX_Tile(int column, int row, const TMask* source, TMask* destination, int r)
{
    TileWork(TPassKind::Shrink, true, column, row, source, destination, r);
}
template <class TMask>
void ShrinkY_Tile(int column, int row, const TMask* source, TMask* destination, int r)
{
    TileWork(TPassKind::Shrink, false, column, row, source, destination, r);
}
template <class TMask>
void ShrinkX_Tile2(int column, int row, const TMask* source, TMask* destination, int r)
{
    TileWork(TPassKind::Shrink2, true, column, row, source, destination, r);
}
template <class TMask>
void ShrinkY_Tile2(int column, int row, const TMask* source, TMask* destination, int r)
{
    TileWork(TPassKind::Shrink2, false, column, row, source, destination, r);
}

// ---- passes ----

template <class TMask>
bool ExtendX(const TMask* source, TMask* destination, int r, TProgressCallback progress)
{
    return RunPass<CExtendThread<TMask>>(TPassKind::Grow, true, source, destination, r, progress);
}
template <class TMask>
bool ExtendY(const TMask* source, TMask* destination, int r, TProgressCallback progress)
{
    return RunPass<CExtendThread<TMask>>(TPassKind::Grow, false, source, destination, r, progress);
}
template <class TMask>
bool ShrinkX(const TMask* source, TMask* destination, int r, TProgressCallback progress)
{
    return RunPass<CShrinkThread<TMask>>(TPassKind::Shrink, true, source, destination, r, progress);
}
template <class TMask>
bool ShrinkY(const TMask* source, TMask* destination, int r, TProgressCallback progress)
{
    return RunPass<CShrinkThread<TMask>>(TPassKind::Shrink, false, source, destination, r,
                                         progress);
}
template <class TMask>
bool ShrinkX2(const TMask* source, TMask* destination, int r, TProgressCallback progress)
{
    return RunPass<CShrinkThread2<TMask>>(TPassKind::Shrink2, true, source, destination, r,
                                          progress);
}
template <class TMask>
bool ShrinkY2(const TMask* source, TMask* destination, int r, TProgressCallback progress)
{
    return RunPass<CShrinkThread2<TMask>>(TPassKind::Shrink2, false, source, destination, r,
                                          progress);
}

// ---- in place ----

namespace {

// X pass into one temporary, Y pass into another, and only then the mask.
template <class TMask>
bool Square(TMask* mask, int r, TProgressCallback progress,
            bool (*passX)(const TMask*, TMask*, int, TProgressCallback),
            bool (*passY)(const TMask*, TMask*, int, TProgressCallback))
{
    // The temporaries are needed because a pass refuses to write to its own source. Two passes
    // make a true square because a row wholly outside would yield the outside value in the X pass
    // too, which is just what the Y pass assumes there.
    if (!mask) return false;
    if (r <= 0) return true;
    TMask x, y;
    if (!passX(mask, &x, r, progress)) return false;
    if (!passY(&x, &y, r, progress)) return false;
    return mask->Copy(y);
}

} // namespace

// With r = 1 a single set pixel becomes three in its row after the X pass, and the Y pass turns
// those into a 3 x 3 block.
template <class TMask>
bool Extend(TMask* mask, int r, TProgressCallback progress)
{
    return Square<TMask>(mask, r, progress, &ExtendX<TMask>, &ExtendY<TMask>);
}

template <class TMask>
bool Shrink(TMask* mask, int r, TProgressCallback progress)
{
    return Square<TMask>(mask, r, progress, &ShrinkX<TMask>, &ShrinkY<TMask>);
}

template <class TMask>
bool Shrink2(TMask* mask, int r, TProgressCallback progress)
{
    return Square<TMask>(mask, r, progress, &ShrinkX2<TMask>, &ShrinkY2<TMask>);
}

// With r = 1 a single set pixel becomes a plus of five, where Extend gives nine: Y reads the mask
// and not the result of X, so the corners stay empty.
template <class TMask>
bool ExtendXY(TMask* mask, int r, TProgressCallback progress)
{
    if (!mask) return false;
    if (r <= 0) return true;
    // Both passes read the unchanged mask.
    TMask x, y;
    if (!ExtendX(mask, &x, r, progress)) return false;
    if (!ExtendY(mask, &y, r, progress)) return false;
    // y is merged into x, so x holds the combined result and is the one copied back. Both have the
    // mask's size, hence the zero offsets.
    CBltInfo<typename TMask::PixelType> info;
    info.type = TBltType::Above;
    BltRect(&info, x, 0, 0, y, 0, 0, y.Width(), y.Height(), nullptr);
    return mask->Copy(x);
}

// The image is written only by the final Export, after the growth has succeeded. Without a
// progress callback there is nothing to cancel it.
void Extend(CImage8* image, int r)
{
    if (!image) return;
    CMaskTile8 mask;
    if (!mask.Copy(image)) return;
    if (!Extend(&mask, r, nullptr)) return;
    mask.Export(image);
}

// The template bodies live in this source file, so other sources can link only against the
// instances listed here. A new function template belongs in this list, and a new mask type needs
// its own line below as well as an NMaskTileOps specialisation.
#define ZELK_MASK_GROW_INSTANCES(M)                                                          \
    template class CExtendThread<M>;                                                         \
    template class CShrinkThread<M>;                                                         \
    template class CShrinkThread2<M>;                                                        \
    template void ExtendX_Tile<M>(int, int, const M*, M*, int);                              \
    template void ExtendY_Tile<M>(int, int, const M*, M*, int);                              \
    template void ShrinkX_Tile<M>(int, int, const M*, M*, int);                              \
    template void ShrinkY_Tile<M>(int, int, const M*, M*, int);                              \
    template void ShrinkX_Tile2<M>(int, int, const M*, M*, int);                             \
    template void ShrinkY_Tile2<M>(int, int, const M*, M*, int);                             \
    template bool ExtendX<M>(const M*, M*, int, TProgressCallback);                          \
    template bool ExtendY<M>(const M*, M*, int, TProgressCallback);                          \
    template bool ShrinkX<M>(const M*, M*, int, TProgressCallback);                          \
    template bool ShrinkY<M>(const M*, M*, int, TProgressCallback);                          \
    template bool ShrinkX2<M>(const M*, M*, int, TProgressCallback);                         \
    template bool ShrinkY2<M>(const M*, M*, int, TProgressCallback);                         \
    template bool Extend<M>(M*, int, TProgressCallback);                                     \
    template bool Shrink<M>(M*, int, TProgressCallback);                                     \
    template bool Shrink2<M>(M*, int, TProgressCallback);                                    \
    template bool ExtendXY<M>(M*, int, TProgressCallback);

ZELK_MASK_GROW_INSTANCES(CMaskTile8)
ZELK_MASK_GROW_INSTANCES(CMaskTile1)

#undef ZELK_MASK_GROW_INSTANCES

} // namespace zelk
