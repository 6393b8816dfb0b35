#include "_vazav/dab/circle_dab_core.h"

#include "zelk/core/airbrush_table.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/runner.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

// The per-tile filler snaps the centre down by less than one pixel on each axis.
constexpr double kSnapMargin = 1.5;

// Whether the dab's write at full coverage replaces whatever value a pixel held.
template <typename P>
bool ReplacesValue(const CCircleInfo<P>& ci)
{
    if (ci.opacity != TBltOpacity<P>::FULL) return false;
    if constexpr (std::is_same<P, TBpp64>::value) return ci.color.a == 65535;
    else return true;
}

// The distance from the filler's snapped centre within which it writes every pixel
// at the full strength: inside the disc it tests and short of its rim fade.
template <typename P>
double FullStrengthRadius(const CCircleInfo<P>& ci, double r)
{
    if (r >= 50.0) {
        const int64_t m = int64_t(r);
        const int64_t band = ci.antiAlias ? (2 * m - 1) * (int64_t(ci.edgeFade) + 1) : 0;
        const int64_t inner2 = m * m - std::max<int64_t>(band, 0);
        return inner2 > 0 ? std::sqrt(double(inner2)) : 0.0;
    }
    const int64_t r8 = int64_t(8 * r);
    const bool fade = ci.antiAlias && ci.edgeFade > 0;
    const int64_t start = fade ? std::max<int64_t>(0, r8 - 8 * int64_t(ci.edgeFade) - 8) : r8;
    return double(start) / 8.0;
}

struct NQueued {
    int col;
    int row;
    bool whole;
};

// The selection lets the whole tile through unchanged.
bool FullySelected(const CImageTile<CImage8>* mask, int col, int row)
{
    return !mask || (!mask->Tile(col, row) && mask->TileColor(col, row).v == 255);
}

template <class TImage>
using NParams = std::vector<typename CFillCircleTiledThread<TImage>::Param>;

} // namespace

template <class TImage>
void CFillCircleTiledThread<TImage>::Func(void* param)
{
    int thread, threads, id;
    auto* p = static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
    if (p) CFillCircleTiledUtil::Fill(p->info, p->tile, &p->job);
}

template <class TImage>
void CFillCircleTiledThread<TImage>::FuncOnce(void* param)
{
    int thread, threads, id;
    auto* bundle = static_cast<TParallelOnceParam<Param>*>(GetParallelFuncParam(param, thread, threads, id));
    if (!bundle || !bundle->params) return;
    for (const size_t i : bundle->indexes) {
        Param& p = (*bundle->params)[i];
        CFillCircleTiledUtil::Fill(p.info, p.tile, &p.job);
    }
}

namespace {

// What one call keeps between dabs on its thread: the tile queue, the parallel jobs
// and the soft table grow to the largest dab drawn so far and are then reused, so a
// stroke of many dabs does not allocate for each.
template <class TImage>
struct NDabScratch {
    std::vector<NQueued> queue;
    NParams<TImage> params;
    CAirBrushTable soft;
};

template <class TImage>
NDabScratch<TImage>& Scratch()
{
    static thread_local NDabScratch<TImage> scratch;
    return scratch;
}

} // namespace

template <class TTiled>
void detail::FillCircleTiledWalk(const CCircleInfo<typename TTiled::PixelType>* info, TTiled* image,
                                 const CCirclePos* pos, const TClipFillInfo& box, const CMaskTexture<>* mt,
                                 CFillCircleTiledResult* result)
{
    using P = typename TTiled::PixelType;
    using TImage = typename TTiled::ImageType;
    CFillCircleTiledResult res;
    res.parallel = true;
    // The clock is read only for a caller that asks for the record.
    const auto tick = [result]() { return result ? NTick() : uint64_t(0); };
    const uint64_t start = tick();

    constexpr int SHIFT = TTiled::TILE_SHIFT, SIDE = TTiled::TILE;
    const int c0 = box.x >> SHIFT, c1 = (box.x + box.width - 1) >> SHIFT;
    const int r0 = box.y >> SHIFT, r1 = (box.y + box.height - 1) >> SHIFT;
    res.tilesInBox = (c1 - c0 + 1) * (r1 - r0 + 1);

    const CImageTile<CImage8>* mask = mt ? mt->mask : nullptr;
    const CImage8* texture = mt ? mt->texture : nullptr;
    const double cx = pos->x, cy = pos->y, r = pos->radius, r2 = r * r;
    // Two corners of a tile lie a tile's side apart, so a disc no wider than that
    // holds at most two of them: the tile that holds its centre is filled pixel by
    // pixel whatever its corners say.
    const bool narrow = 2 * r <= SIDE;

    // Only the per-tile filler's table path reads the soft table (r > 3).
    NDabScratch<TImage>& scratch = Scratch<TImage>();
    CAirBrushTable& table = scratch.soft;
    const uint64_t* falloff = nullptr;
    if (info->airbrush && !CFillCircleTiledUtil::UseFloat(r) &&
        table.Create(r, int(TBltOpacity<P>::FULL), info->airbrushProfile, info->airbrushPower) &&
        table.TableSize() > int(4 * r))
        falloff = table.Table();
    const uint64_t built = tick();
    res.softTableTicks = int64_t(built - start);

    // Fewer tiles than the workers take can never go to them: each is filled as soon
    // as it is settled, with no queue, unless the caller times the steps apart.
    const bool direct = !result && res.tilesInBox < FILL_CIRCLE_TILED_PARALLEL;
    NParams<TImage>& params = scratch.params;
    const auto fill = [&](const NQueued& q, bool parallel) {
        CFillCircleTiledParam job = DefaultRecord<CFillCircleTiledParam>();
        TImage* tile = TileJob(image, *pos, box, mt, q.col, q.row, q.whole, falloff, &job);
        if (!tile) return;
        if (parallel)
            params.push_back({info, tile, job});
        else
            CFillCircleTiledUtil::Fill(info, tile, &job);
    };
    std::vector<NQueued>& queue = scratch.queue;
    queue.clear();
    const auto enqueue = [&](int col, int row, bool whole) {
        ++res.tilesQueued;
        if (direct)
            fill(NQueued{col, row, whole}, false);
        else
            queue.push_back({col, row, whole});
    };

    // Dabs whose pixels differ inside the disc, or depend on what lies under them.
    const bool perPixel = info->airbrush || info->mixBlend || info->smudgeSource || info->liquifySource;
    const bool uniformDab = !texture && !info->maxBlend && !info->keepAlpha;
    // Only a tile inside the disc asks how deep the full strength reaches, and only
    // one the disc misses by its corners where the disc lies: most dabs ask neither.
    double deep2 = 0.0;
    bool deepKnown = false;
    const auto deepSquared = [&]() {
        if (!deepKnown) {
            const double deep = FullStrengthRadius(*info, r) - kSnapMargin;
            deep2 = deep > 0 ? deep * deep : -1.0;
            deepKnown = true;
        }
        return deep2;
    };
    // A disc that meets a tile without holding one of its corners holds its own
    // centre or one of the points just beyond its reach on the axes in the tile.
    const auto in = [](int64_t x0, int64_t y0, double x, double y) { return HoldsPoint(x0, y0, SIDE, x, y); };
    const auto touches = [&](int64_t x0, int64_t y0) {
        return in(x0, y0, cx, cy) || in(x0, y0, cx, cy - r - 1) || in(x0, y0, cx, cy + r + 1) ||
               in(x0, y0, cx - r - 1, cy) || in(x0, y0, cx + r + 1, cy);
    };

    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col) {
            const int64_t x0 = int64_t(col) << SHIFT, y0 = int64_t(row) << SHIFT;
            if (narrow && in(x0, y0, cx, cy)) {
                enqueue(col, row, false);
                continue;
            }
            // The squared distances of the tile's corners from the centre.
            double corner2[4];
            int inside = 0;
            for (int k = 0; k < 4; ++k) {
                const double dx = double(x0 + (k & 1) * SIDE) - cx;
                const double dy = double(y0 + (k >> 1) * SIDE) - cy;
                corner2[k] = dx * dx + dy * dy;
                inside += corner2[k] < r2;
            }
            if (inside == 0) {
                if (!touches(x0, y0)) {
                    ++res.tilesMissed;
                    continue;
                }
                enqueue(col, row, false);
                continue;
            }
            if (inside < 4 || perPixel) {
                enqueue(col, row, false);
                continue;
            }
            int deepCorners = 0;
            for (const double d2 : corner2) deepCorners += d2 < deepSquared();
            const bool uniform = uniformDab && deepCorners == 4 && FullySelected(mask, col, row);
            const bool empty = !image->Tile(col, row) && image->TileColor(col, row) == P{};
            if (!empty && !ReplacesValue(*info)) {
                enqueue(col, row, uniform);
                continue;
            }
            if (uniform) {
                P flatValue = info->color;
                CFillCircleTiledUtil::ApplyAlpha(&flatValue, info);
                image->SetTileColor(col, row, flatValue);
                ++res.tilesFlat;
            } else {
                enqueue(col, row, false);
            }
        }
    }
    const uint64_t classified = tick();
    res.classifyTicks = int64_t(classified - built);

    const bool parallel = res.tilesQueued >= FILL_CIRCLE_TILED_PARALLEL;
    params.clear();
    for (const NQueued& q : queue) fill(q, parallel);
    if (parallel) {
        NRun_Once<CFillCircleTiledThread<TImage>>(params, 0);
        res.threads = NMaxThread();
    }
    res.fillTicks = int64_t(tick() - classified);
    if (result) *result = res;
}

template class CFillCircleTiledThread<CImage8>;
template class CFillCircleTiledThread<CImage16>;
template class CFillCircleTiledThread<CImage64>;

#define ZELK_FILL_CIRCLE_TILED(IMAGE)                                                                        \
    template void detail::FillCircleTiledWalk<CImageTile<IMAGE>>(                                            \
        const CCircleInfo<IMAGE::PixelType>*, CImageTile<IMAGE>*, const CCirclePos*, const TClipFillInfo&,   \
        const CMaskTexture<>*, CFillCircleTiledResult*);
ZELK_FILL_CIRCLE_TILED(CImage8)
ZELK_FILL_CIRCLE_TILED(CImage16)
ZELK_FILL_CIRCLE_TILED(CImage64)
#undef ZELK_FILL_CIRCLE_TILED

} // namespace zelk
