#include "zelk/core/mipmap_tile_path.h"

#include "zelk/core/average_vec.h"
#include "zelk/core/clip.h"
#include "zelk/core/mipmap_cells.h"
#include "zelk/core/pixel_average.h"
#include "zelk/core/tile_line.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace zelk {

using namespace mipmap_detail;

namespace {

template <typename TPixel>
void FillQuarterRows(TPixel* dst, TPixel v)
{
    for (int r = 0; r < kQuarter; ++r)
        FillTileLine(reinterpret_cast<unsigned char*>(dst + size_t(r) * kTile),
                     int(kQuarter * sizeof(TPixel)), v);
}

template <typename TPixel>
TPixel Average2x2(const TPixel* p)
{
    return PixelGetAverage2x2(p, kTile);
}

// Four equal 32-bit pixels average to themselves at any alpha but 0, which gives
// transparent black: the common block of a painted layer (empty, or inside a
// stroke) needs no weighting.
TBpp32 Average2x2(const TBpp32* p)
{
    const uint32_t v = p[0].argb;
    if (v == p[1].argb && v == p[kTile].argb && v == p[kTile + 1].argb) return p[0].a ? p[0] : MakeBpp32(0);
    return PixelGetAverage2x2(p, kTile);
}

// The outputs x0 .. x1 - 1 of a level row from the two rows of the tile from in on.
template <typename TPixel>
void AverageRow(const TPixel* in, TPixel* out, int x0, int x1)
{
    int c = x0;
    if constexpr (std::is_same<TPixel, TBpp32>::value) {
        // Along a painted edge most blocks mix alphas, and there the three divisions
        // of each output set the pace.
        static const detail::TAverage2x2Head head = detail::Average2x2RowLevels().Pick();
        if (head && x1 > c) c += head(in + 2 * c, kTile, out + c, x1 - c);
        // The few outputs past the whole groups come from one more group that ends
        // with the row: the outputs it shares with the groups before it come out the
        // same, since the level never overlaps the row it reads.
        constexpr int kLast = 8;
        if (head && c < x1 && x1 - x0 >= kLast)
            c = x1 - kLast + head(in + 2 * (x1 - kLast), kTile, out + x1 - kLast, kLast);
    }
    for (; c < x1; ++c) out[c] = Average2x2(in + 2 * c);
}

template <typename TPixel>
void BltQuarter(const TPixel* src, TPixel* dst, TPixel flat)
{
    if (!src) {
        FillQuarterRows(dst, FlatReduce(flat));
        return;
    }
    for (int r = 0; r < kQuarter; ++r)
        AverageRow(src + size_t(2 * r) * kTile, dst + size_t(r) * kTile, 0, kQuarter);
}

// The part (x0, y0) .. (x1, y1) of a quarter, in its own pixels, from a present tile.
template <typename TPixel>
void BltQuarterPart(const TPixel* src, TPixel* dst, int x0, int y0, int x1, int y1)
{
    for (int r = y0; r < y1; ++r) AverageRow(src + size_t(2 * r) * kTile, dst + size_t(r) * kTile, x0, x1);
}

// Whether a param writes every pixel of its quarter.
template <class TParam>
bool WholeQuarter(const TParam& p)
{
    return !p.src || (p.x0 == 0 && p.y0 == 0 && p.x1 == kQuarter && p.y1 == kQuarter);
}

template <typename TPixel>
void Reduce(const typename CMipmapBoostTread<TPixel>::Param& p)
{
    if (WholeQuarter(p))
        CMipmapBoost::BltMipmap(p.src, p.dst, p.flat);
    else
        BltQuarterPart(p.src, p.dst, p.x0, p.y0, p.x1, p.y1);
}

// One quarter of a level tile from one cell of the image read.
template <class TImg>
void BltCell(const NCell<TImg>& cell, typename TImg::PixelType* dst)
{
    BltQuarter(cell.tile ? cell.tile->PixelAddress(0, 0) : nullptr, dst, cell.colour);
}

// Level 1 of the 1-bit pyramid: coverage of each 2 x 2 block of bits.
void BltCell(const NCell<CImageTile<CImage1>>& cell, TBpp8* dst)
{
    if (!cell.tile) {
        FillQuarterRows(dst, FlatReduce(cell.colour));
        return;
    }
    for (int r = 0; r < kTile; r += 2) {
        TBpp8* out = dst + size_t(r / 2) * kTile;
        for (int c = 0; c < kTile; c += 2) out[c / 2] = cell.tile->PixelGetAverage2x2NC(c, r);
    }
}

// ---------------------------------------------------------------- tile range

template <typename TPixel>
struct NPlan {
    std::vector<typename CMipmapBoostTread<TPixel>::Param> params;
    // The level tile of each param, by its place in the level's grid: the passes of
    // several rectangles planned together share a tile's number.
    std::vector<size_t> tileOf;
    // The quarter of its tile each param writes (0 top-left ... 3 bottom-right),
    // which names the tile of the image read it reads.
    std::vector<uint8_t> quarterOf;
    // Positions of the range that feed a level cell.
    int64_t tiles = 0;
    // Level pixels the params write.
    int64_t pixels = 0;
};

// The level pixels a param writes.
template <class TParam>
int64_t Written(const TParam& p)
{
    return WholeQuarter(p) ? int64_t(kQuarter) * kQuarter : int64_t(p.x1 - p.x0) * (p.y1 - p.y0);
}

// The params of level tile tile taken out of the plan.
template <typename TPixel>
void DropTile(NPlan<TPixel>& plan, size_t tile)
{
    size_t kept = 0;
    for (size_t i = 0; i < plan.params.size(); ++i) {
        if (plan.tileOf[i] == tile) {
            plan.pixels -= Written(plan.params[i]);
            continue;
        }
        plan.params[kept] = plan.params[i];
        plan.tileOf[kept] = plan.tileOf[i];
        plan.quarterOf[kept] = plan.quarterOf[i];
        ++kept;
    }
    plan.params.resize(kept);
    plan.tileOf.resize(kept);
    plan.quarterOf.resize(kept);
}

// The window of the quarter from tile (j, i) of the image read that lies above
// area (pixels of that image).
template <class TParam>
void SetWindow(TParam& p, const NRECT& area, int64_t j, int64_t i)
{
    const int64_t tx = j * kTile, ty = i * kTile;
    const int64_t x0 = std::max<int64_t>(area.x, tx), y0 = std::max<int64_t>(area.y, ty);
    const int64_t x1 = std::min<int64_t>(int64_t(area.x) + area.width, tx + kTile);
    const int64_t y1 = std::min<int64_t>(int64_t(area.y) + area.height, ty + kTile);
    if (x0 >= x1 || y0 >= y1) {
        p.x0 = p.y0 = p.x1 = p.y1 = 0;
        return;
    }
    p.x0 = int((x0 - tx) >> 1);
    p.y0 = int((y0 - ty) >> 1);
    p.x1 = int((x1 - tx + 1) >> 1);
    p.y1 = int((y1 - ty + 1) >> 1);
}

// Everything of a pass that touches the tile tables, on the calling thread: flat
// level cells set, level tiles allocated, one param per quarter to reduce; with
// area (pixels of the image read), each present tile's quarter only above it.
template <class TImg>
void PlanRange(TImg& dst, const TImg& src, const NRECT& range, NPlan<typename TImg::PixelType>& plan,
               const NRECT* area = nullptr)
{
    using Pixel = typename TImg::PixelType;
    using Param = typename CMipmapBoostTread<Pixel>::Param;
    // Tiles beyond the level's grid feed nothing.
    const int64_t j0 = std::max(range.x, 0), i0 = std::max(range.y, 0);
    const int64_t j1 =
        std::min<int64_t>(int64_t(range.x) + range.width, 2 * int64_t(dst.TileCols()));
    const int64_t i1 =
        std::min<int64_t>(int64_t(range.y) + range.height, 2 * int64_t(dst.TileRows()));
    if (j0 >= j1 || i0 >= i1) return;
    plan.tiles += (j1 - j0) * (i1 - i0);
    CFlatCells<TImg> flat;
    for (int row = int(i0 / 2); row <= int((i1 - 1) / 2); ++row)
        for (int col = int(j0 / 2); col <= int((j1 - 1) / 2); ++col) {
            const size_t tileNo = size_t(row) * size_t(dst.TileCols()) + size_t(col);
            bool inRange[4];
            bool whole = true;
            for (int k = 0; k < 4; ++k) {
                const int64_t j = 2 * int64_t(col) + (k & 1), i = 2 * int64_t(row) + (k >> 1);
                inRange[k] = j >= j0 && j < j1 && i >= i0 && i < i1;
                whole = whole && inRange[k];
            }
            NCell<TImg> cells[4];
            Pixel f;
            if (QuadIsFlat<TImg, TImg>(src, col, row, cells, &f) && whole) {
                // A rectangle planned before in the same plan may have left params
                // that write this tile; the flat cell frees it, and it would have
                // replaced what they wrote anyway.
                DropTile(plan, tileNo);
                flat.Set(dst, col, row, f);
                continue;
            }
            // A new tile holds the cell's colour wherever the pass does not write. One
            // with quarters written whole starts unfilled and the other quarters are
            // filled here, before any worker writes it; one with none is filled whole
            // at once, which costs less than filling it quarter by quarter.
            const bool absent = !dst.Tile(col, row);
            const Pixel was = dst.TileColor(col, row);
            Param windows[4];
            // Of an absent cell, quarters in the range that reduce to its colour keep it.
            bool skip[4], any = false;
            int written = 0;
            for (int k = 0; k < 4; ++k) {
                windows[k] = {cells[k].tile ? cells[k].tile->PixelAddress(0, 0) : nullptr, nullptr,
                              cells[k].colour};
                if (area && cells[k].tile)
                    SetWindow(windows[k], *area, 2 * int64_t(col) + (k & 1), 2 * int64_t(row) + (k >> 1));
                skip[k] = !inRange[k] || (absent && !cells[k].tile && FlatReduce(cells[k].colour) == was);
                any = any || !skip[k];
                written += !skip[k] && WholeQuarter(windows[k]);
            }
            if (!any) continue;
            const bool unfilled = absent && written > 0;
            auto* tile = unfilled ? dst.TileAllocUnfilledNC(col, row) : dst.TileAllocNC(col, row);
            if (!tile) continue;
            for (int k = 0; k < 4; ++k) {
                Pixel* quarter = tile->PixelAddress((k & 1) * kQuarter, (k >> 1) * kQuarter);
                if (unfilled && (skip[k] || !WholeQuarter(windows[k]))) FillQuarterRows(quarter, was);
                if (skip[k]) continue;
                windows[k].dst = quarter;
                plan.pixels += Written(windows[k]);
                plan.params.push_back(windows[k]);
                plan.tileOf.push_back(tileNo);
                plan.quarterOf.push_back(uint8_t(k));
            }
        }
}

// False when the runner did not finish. Params that share a key run on one worker,
// in their order in the plan; keys defaults to the plan's tiles.
template <typename TPixel>
bool RunPlan(NPlan<TPixel>& plan, bool threaded, const std::vector<size_t>* keys = nullptr)
{
    using Worker = CMipmapBoostTread<TPixel>;
    if (!threaded) {
        for (const auto& p : plan.params) Reduce<TPixel>(p);
        return true;
    }
    auto bundles = Worker::GroupByTile(plan.params, keys ? *keys : plan.tileOf, NMaxThread(0));
    return NRunEach(&Worker::FuncOnce, bundles, int(bundles.size()), nullptr);
}

// How many distinct values keys holds.
inline size_t Distinct(std::vector<size_t> keys)
{
    std::sort(keys.begin(), keys.end());
    return size_t(std::unique(keys.begin(), keys.end()) - keys.begin());
}

template <class TImg>
void UpdateTiles(TImg* dst, TImg* src, const NRECT& tiles)
{
    if (!dst || !src) return;
    NPlan<typename TImg::PixelType> plan;
    PlanRange(*dst, *src, tiles, plan);
    RunPlan(plan, false);
}

// The pixels of an image read that a pass reduces for area: area itself, and where
// it reaches the image's right or bottom edge the stored pixels beyond that edge,
// which the next level's own edge pixels read.
template <class TImg>
NRECT ReadArea(const NRECT& area, const TImg& img)
{
    int64_t x1 = int64_t(area.x) + area.width, y1 = int64_t(area.y) + area.height;
    if (x1 >= img.Width()) x1 = std::max<int64_t>(x1, int64_t(img.TileCols()) * kTile);
    if (y1 >= img.Height()) y1 = std::max<int64_t>(y1, int64_t(img.TileRows()) * kTile);
    return NRECT(area.x, area.y, int(x1 - area.x), int(y1 - area.y));
}

// The pixels of the next level that an area of the image read feeds: halved outwards.
NRECT HalfArea(const NRECT& area)
{
    const int x0 = area.x >> 1, y0 = area.y >> 1;
    const int64_t x1 = (int64_t(area.x) + area.width + 1) >> 1, y1 = (int64_t(area.y) + area.height + 1) >> 1;
    return NRECT(x0, y0, int(x1 - x0), int(y1 - y0));
}

// Levels first .. last (clamped to the pyramid's) under the source rectangles; with
// exact, only the level pixels above them in present tiles (UpdateLevelsExactMT).
// The rectangles of a level are planned and reduced as one pass, so that many
// small ones share the pool, and a level is reduced only once the one below it is.
template <class TPyramid>
bool UpdateRange(TPyramid* pyramid, const NRECT* rects, size_t count, bool threaded,
                 TProgressCallback callback, int first = 1, int last = TPyramid::LEVEL_COUNT,
                 bool exact = false)
{
    using TImg = typename TPyramid::LevelType;
    constexpr int levels = TPyramid::LEVEL_COUNT;
    first = std::max(first, 1);
    last = std::min(last, levels);
    if (!pyramid || !pyramid->Source() || first > last) return false;
    const TClipSize size = pyramid->Source()->ClipSize();
    struct NPart {
        TClipFillInfo fill;
        // The pixels of the image read that changed, pass by pass.
        NRECT area;
    };
    std::vector<NPart> parts;
    parts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        NPart part{{rects[i].x, rects[i].y, rects[i].width, rects[i].height}, NRECT()};
        if (!ClipFillInfo(&size, &part.fill)) continue;
        part.area = NRECT(part.fill.x, part.fill.y, part.fill.width, part.fill.height);
        parts.push_back(part);
    }
    if (parts.empty()) return false;
    // The image level n reads: the source, or the level below it.
    const auto source = [&](int n) -> TImg* { return n == 1 ? pyramid->Source() : pyramid->Level(n - 1); };
    for (int n = 1; n < first && source(n); ++n)
        for (NPart& part : parts) part.area = HalfArea(ReadArea(part.area, *source(n)));
    using Plan = NPlan<typename TImg::PixelType>;
    // Level n's pass planned: its tiles allocated or made flat, its params listed. It
    // needs only the tile table of the level below, not its pixels.
    const auto planLevel = [&](int n, Plan& plan) {
        for (NPart& part : parts) {
            // The tiles of the image read under the rectangle.
            NRECT tiles(part.fill.x, part.fill.y, part.fill.width, part.fill.height);
            tiles.AlignDiv(kTile << (n - 1));
            part.area = ReadArea(part.area, *source(n));
            PlanRange(*pyramid->Level(n), *source(n), tiles, plan, exact ? &part.area : nullptr);
            part.area = HalfArea(part.area);
        }
    };
    // A pass that goes to the pool takes the levels above it along while each of them
    // still reads as many tiles as there are workers. A level tile's quarter reads
    // one tile of the level below, and that tile's params read its own four below
    // it: so a worker given, for each tile of the level under the top one, the
    // params under it on every level and the top level's params that read it, in
    // level order, runs each reduction after those that feed it. That spares every
    // level taken along a pass of its own and its wait. A cancellable update keeps to
    // one level a pass.
    const size_t fuseTiles = size_t(NMaxThread());
    // A tile (col, row) as one number, for grouping, in rows of stride tiles.
    const auto number = [](int64_t col, int64_t row, int64_t stride) { return size_t(row * stride + col); };
    // The tile of level `top - 1` that the param of plan tile `tile` (level m, quarter
    // `quarter`) lies under, or for a top-level param reads.
    const auto under = [&](size_t tile, int quarter, int m, int top, int64_t stride) {
        const int64_t cols = pyramid->Level(m)->TileCols();
        int64_t col = int64_t(tile) % cols, row = int64_t(tile) / cols;
        if (m == top) return number(2 * col + (quarter & 1), 2 * row + (quarter >> 1), stride);
        return number(col >> (top - 1 - m), row >> (top - 1 - m), stride);
    };
    Plan next;
    bool planned = false;
    for (int n = first; n <= last;) {
        if (!source(n) || !pyramid->Level(n)) break;
        if (n > first && !CallbackStep(callback, n - 1, levels)) return false;
        Plan plan;
        if (planned)
            plan = std::move(next);
        else
            planLevel(n, plan);
        planned = false;
        const bool worth = exact ? plan.pixels >= CMipmapBoost::THREAD_MIN_PIXELS
                                 : plan.tiles >= CMipmapBoost::THREAD_MIN_TILES;
        int top = n;
        // Where each level's params begin in the plan, n first.
        std::vector<size_t> starts{0};
        while (threaded && worth && !callback && top < last && pyramid->Level(top + 1)) {
            next = Plan();
            planLevel(top + 1, next);
            const int64_t stride = 2 * int64_t(pyramid->Level(top + 1)->TileCols());
            std::vector<size_t> read(next.params.size());
            for (size_t i = 0; i < read.size(); ++i)
                read[i] = under(next.tileOf[i], next.quarterOf[i], top + 1, top + 1, stride);
            if (Distinct(std::move(read)) < fuseTiles) {
                planned = true;
                break;
            }
            starts.push_back(plan.params.size());
            plan.params.insert(plan.params.end(), next.params.begin(), next.params.end());
            plan.tileOf.insert(plan.tileOf.end(), next.tileOf.begin(), next.tileOf.end());
            plan.quarterOf.insert(plan.quarterOf.end(), next.quarterOf.begin(), next.quarterOf.end());
            plan.tiles += next.tiles;
            plan.pixels += next.pixels;
            ++top;
        }
        std::vector<size_t> keys;
        if (top > n) {
            const int64_t stride = 2 * int64_t(pyramid->Level(top)->TileCols());
            keys.resize(plan.params.size());
            starts.push_back(plan.params.size());
            for (int m = n; m <= top; ++m)
                for (size_t i = starts[size_t(m - n)]; i < starts[size_t(m - n + 1)]; ++i)
                    keys[i] = under(plan.tileOf[i], plan.quarterOf[i], m, top, stride);
        }
        if (!RunPlan(plan, threaded && worth, keys.empty() ? nullptr : &keys)) return false;
        n = top + 1;
    }
    return true;
}

template <class TPyramid>
bool UpdateRange(TPyramid* pyramid, int x, int y, int w, int h, bool threaded, TProgressCallback callback,
                 int first = 1, int last = TPyramid::LEVEL_COUNT, bool exact = false)
{
    const NRECT r(x, y, w, h);
    return UpdateRange(pyramid, &r, 1, threaded, callback, first, last, exact);
}

// ---------------------------------------------------------------- full rebuild

template <class TLvl, class TSrc>
void RebuildTiles(TLvl& dst, const TSrc& src)
{
    CFlatCells<TLvl> flat;
    for (int row = 0; row < dst.TileRows(); ++row)
        for (int col = 0; col < dst.TileCols(); ++col) {
            NCell<TSrc> cells[4];
            typename TLvl::PixelType f;
            if (QuadIsFlat<TSrc, TLvl>(src, col, row, cells, &f)) {
                flat.Set(dst, col, row, f);
                continue;
            }
            // Every quarter is written whole.
            auto* tile = dst.TileAllocUnfilledNC(col, row);
            if (!tile) continue;
            for (int k = 0; k < 4; ++k)
                BltCell(cells[k], tile->PixelAddress((k & 1) * kQuarter, (k >> 1) * kQuarter));
        }
}

template <class TImg>
bool TileSized(const TImg& img)
{
    return img.Width() >= kTile && img.Height() >= kTile;
}

template <class TSource, class TLevel, int COUNT>
void PerPixelFirst(CMipmapTile<TSource, TLevel, COUNT>* pyramid)
{
    pyramid->CreateMipmapFirst(pyramid->Level(1), pyramid->Source());
}
template <class TImage, int COUNT>
void PerPixelFirst(CMipmapTileLoop<TImage, COUNT>* pyramid)
{
    pyramid->CreateMipmap(pyramid->Level(1), pyramid->Source());
}

template <class TPyramid>
void Rebuild(TPyramid* pyramid, bool firstByTiles)
{
    if (!pyramid || !pyramid->Source()) return;
    pyramid->Resize();
    auto* source = pyramid->Source();
    if (auto* level = pyramid->Level(1)) {
        if (firstByTiles || TileSized(*source)) RebuildTiles(*level, *source);
        else PerPixelFirst(pyramid);
    }
    for (int n = 2; n <= TPyramid::LEVEL_COUNT; ++n) {
        auto* src = pyramid->Level(n - 1);
        auto* dst = pyramid->Level(n);
        if (!src || !dst) continue;
        if (TileSized(*src)) RebuildTiles(*dst, *src);
        else pyramid->CreateMipmap(dst, src);
    }
}

} // namespace

// ====================================================================== worker

template <typename TPixel>
void CMipmapBoostTread<TPixel>::Func(void* param)
{
    int thread, threads, id;
    auto* p = static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
    Reduce<TPixel>(*p);
}

template <typename TPixel>
void CMipmapBoostTread<TPixel>::FuncOnce(void* param)
{
    int thread, threads, id;
    auto* once = static_cast<ParamOnce*>(GetParallelFuncParam(param, thread, threads, id));
    for (size_t i : once->indexes) {
        Reduce<TPixel>((*once->params)[i]);
    }
}

template <typename TPixel>
std::vector<typename CMipmapBoostTread<TPixel>::ParamOnce>
CMipmapBoostTread<TPixel>::GroupByTile(std::vector<Param>& params,
                                       const std::vector<size_t>& tileOf, int workers)
{
    std::vector<ParamOnce> bundles;
    const size_t n = params.size();
    if (tileOf.size() != n || n == 0) return bundles;
    // The tiles in order of first appearance, through a small open-addressed table.
    size_t slots = 16;
    while (slots < 2 * n) slots *= 2;
    std::vector<uint32_t> slotGroup(slots, UINT32_MAX);
    std::vector<size_t> slotTile(slots);
    std::vector<uint32_t> groupOf(n);
    // A param costs its pixels and a little of its own: a few rows begun and ended.
    constexpr int64_t kParamCost = 64;
    struct NGroup {
        uint32_t index;
        int64_t cost;
        size_t params;
    };
    std::vector<NGroup> groups;
    for (size_t i = 0; i < n; ++i) {
        size_t h = (tileOf[i] * 0x9E3779B97F4A7C15ull) >> 20;
        for (;; ++h) {
            const size_t slot = h & (slots - 1);
            if (slotGroup[slot] == UINT32_MAX) {
                slotGroup[slot] = uint32_t(groups.size());
                slotTile[slot] = tileOf[i];
                groups.push_back({uint32_t(groups.size()), 0, 0});
            } else if (slotTile[slot] != tileOf[i]) {
                continue;
            }
            groupOf[i] = slotGroup[slot];
            break;
        }
        NGroup& g = groups[groupOf[i]];
        g.cost += Written(params[i]) + kParamCost;
        ++g.params;
    }
    // The costliest tile first, each to the bundle with the least work so far.
    std::vector<uint32_t> bundleOfGroup(groups.size());
    std::stable_sort(groups.begin(), groups.end(),
                     [](const NGroup& a, const NGroup& b) { return a.cost > b.cost; });
    bundles.resize(std::min(size_t(std::max(workers, 1)), groups.size()));
    for (auto& b : bundles) b.params = &params;
    std::vector<int64_t> load(bundles.size(), 0);
    std::vector<size_t> sizes(bundles.size(), 0);
    for (const NGroup& g : groups) {
        const size_t b = size_t(std::min_element(load.begin(), load.end()) - load.begin());
        load[b] += g.cost;
        sizes[b] += g.params;
        bundleOfGroup[g.index] = uint32_t(b);
    }
    for (size_t b = 0; b < bundles.size(); ++b) bundles[b].indexes.reserve(sizes[b]);
    for (size_t i = 0; i < n; ++i) bundles[bundleOfGroup[groupOf[i]]].indexes.push_back(i);
    return bundles;
}

template class CMipmapBoostTread<TBpp8>;
template class CMipmapBoostTread<TBpp16>;
template class CMipmapBoostTread<TBpp32>;
template class CMipmapBoostTread<TBpp64>;

// ====================================================================== CMipmapBoost

void CMipmapBoost::BltMipmap(const TBpp8* src, TBpp8* dst, TBpp8 flat)
{
    BltQuarter(src, dst, flat);
}
void CMipmapBoost::BltMipmap(const TBpp16* src, TBpp16* dst, TBpp16 flat)
{
    BltQuarter(src, dst, flat);
}
void CMipmapBoost::BltMipmap(const TBpp32* src, TBpp32* dst, TBpp32 flat)
{
    BltQuarter(src, dst, flat);
}
void CMipmapBoost::BltMipmap(const TBpp64* src, TBpp64* dst, TBpp64 flat)
{
    BltQuarter(src, dst, flat);
}

void CMipmapBoost::Update(CImageTile<CImage8>* dst, CImageTile<CImage8>* src, const NRECT& tiles)
{
    UpdateTiles(dst, src, tiles);
}
void CMipmapBoost::Update(CImageTile<CImage16>* dst, CImageTile<CImage16>* src, const NRECT& tiles)
{
    UpdateTiles(dst, src, tiles);
}
void CMipmapBoost::Update(CImageTile<CImage32>* dst, CImageTile<CImage32>* src, const NRECT& tiles)
{
    UpdateTiles(dst, src, tiles);
}
void CMipmapBoost::Update(CImageTile<CImage64>* dst, CImageTile<CImage64>* src, const NRECT& tiles)
{
    UpdateTiles(dst, src, tiles);
}

void CMipmapBoost::Update(CMipmapTile1* pyramid) { Rebuild(pyramid, true); }
void CMipmapBoost::Update(CMipmapTile8* pyramid) { Rebuild(pyramid, false); }
void CMipmapBoost::Update(CMipmapTileLoop8* pyramid) { Rebuild(pyramid, false); }

void CMipmapBoost::Update(CMipmapTile8* pyramid, int x, int y, int w, int h)
{
    UpdateRange(pyramid, x, y, w, h, false, nullptr);
}
void CMipmapBoost::Update(CMipmapTile16* pyramid, int x, int y, int w, int h)
{
    if (pyramid) pyramid->Update(x, y, w, h, CMipmapTile16::LEVEL_COUNT);
}
void CMipmapBoost::Update(CMipmapTile32* pyramid, int x, int y, int w, int h)
{
    UpdateRange(pyramid, x, y, w, h, false, nullptr);
}
void CMipmapBoost::Update(CMipmapTile64* pyramid, int x, int y, int w, int h)
{
    UpdateRange(pyramid, x, y, w, h, false, nullptr);
}

bool CMipmapBoost::UpdateMT(CMipmapTile8* pyramid, int x, int y, int w, int h,
                            TProgressCallback callback)
{
    return UpdateRange(pyramid, x, y, w, h, true, callback);
}
bool CMipmapBoost::UpdateMT(CMipmapTile16* pyramid, int x, int y, int w, int h,
                            TProgressCallback callback)
{
    return UpdateRange(pyramid, x, y, w, h, true, callback);
}
bool CMipmapBoost::UpdateMT(CMipmapTile32* pyramid, int x, int y, int w, int h,
                            TProgressCallback callback)
{
    return UpdateRange(pyramid, x, y, w, h, true, callback);
}
bool CMipmapBoost::UpdateMT(CMipmapTile64* pyramid, int x, int y, int w, int h,
                            TProgressCallback callback)
{
    return UpdateRange(pyramid, x, y, w, h, true, callback);
}

bool CMipmapBoost::UpdateLevelsMT(CMipmapTile8* pyramid, const NRECT& r, int first, int last)
{
    return UpdateRange(pyramid, r.x, r.y, r.width, r.height, true, nullptr, first, last);
}
bool CMipmapBoost::UpdateLevelsMT(CMipmapTile16* pyramid, const NRECT& r, int first, int last)
{
    return UpdateRange(pyramid, r.x, r.y, r.width, r.height, true, nullptr, first, last);
}
bool CMipmapBoost::UpdateLevelsMT(CMipmapTile32* pyramid, const NRECT& r, int first, int last)
{
    return UpdateRange(pyramid, r.x, r.y, r.width, r.height, true, nullptr, first, last);
}
bool CMipmapBoost::UpdateLevelsMT(CMipmapTile64* pyramid, const NRECT& r, int first, int last)
{
    return UpdateRange(pyramid, r.x, r.y, r.width, r.height, true, nullptr, first, last);
}
bool CMipmapBoost::UpdateLevelsExactMT(CMipmapTile32* pyramid, const NRECT& r, int first, int last)
{
    return UpdateRange(pyramid, r.x, r.y, r.width, r.height, true, nullptr, first, last, true);
}
bool CMipmapBoost::UpdateLevelsExactMT(CMipmapTile32* pyramid, const std::vector<NRECT>& rects, int first,
                                       int last)
{
    return UpdateRange(pyramid, rects.data(), rects.size(), true, nullptr, first, last, true);
}

} // namespace zelk
