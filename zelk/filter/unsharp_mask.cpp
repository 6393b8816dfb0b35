/*
 * Sharpens in two passes: a private copy of the layer is blurred in full, then each affected tile
 * is rewritten in a staged copy by comparing its pixels with the blurred ones. Work items point to
 * the staged tile and to the blurred image, so both must outlive the run. The layer itself is
 * written only by the final Commit, so every earlier return leaves it alone.
 */
#include "zelk/filter/unsharp_mask.h"

#include "zelk/core/runner.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/gauss_blur.h"
#include "zelk/filter/tile_stage.h"

#include <algorithm>
#include <type_traits>

namespace zelk {

namespace {

template <class C>
inline C Sharpen(int c, int blurred, int amount, int top)
{
    // With amount 50, c = 200 against blurred = 180 gives 200 + 1000 / 100 = 210. With amount 150,
    // 10 against 20 gives 10 - 15 = -5, clamped to 0. Dividing last keeps amounts below 100 from
    // truncating to nothing.
    return C(std::clamp(c + (c - blurred) * amount / 100, 0, top));
}

template <class P>
inline P Sharpen(P e, P d, int amount)
{
    if constexpr (std::is_same<P, TBpp8>::value) {
        return TBpp8{Sharpen<uint8_t>(e.v, d.v, amount, 255)};
    } else {
        using C = decltype(e.a);
        constexpr int top = sizeof(C) == 1 ? 255 : 65535;
        // Starting from e carries alpha over, since only r, g and b are assigned below.
        P out = e;
        out.r = Sharpen<C>(e.r, d.r, amount, top);
        out.g = Sharpen<C>(e.g, d.g, amount, top);
        out.b = Sharpen<C>(e.b, d.b, amount, top);
        return out;
    }
}

template <class T>
class CFilterUnsharpMaskApplyThread {
public:
    using P = typename CImageTile<T>::PixelType;
    struct Param {
        T* tile = nullptr;
        const CImageTile<T>* blurred = nullptr;
        int x = 0, y = 0;
        int amount = 0;
    };
    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        const Param& p = *static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
        const CImageTile<T>& b = *p.blurred;
        // x and y are the tile's origin in pixels, so the division gives back its cell; the
        // blurred copy has the layer's size and hence the same grid.
        const T* from = b.Tile(p.x / IMAGE_TILE_SIZE, p.y / IMAGE_TILE_SIZE);
        const P flat = b.TileColor(p.x / IMAGE_TILE_SIZE, p.y / IMAGE_TILE_SIZE);
        P zero;
        if constexpr (std::is_same<P, TBpp8>::value) zero.v = 0;
        else zero.argb = 0;
        for (int i = 0; i < IMAGE_TILE_SIZE; ++i) {
            P* row = p.tile->PixelAddress(0, i);
            const P* brow = from ? from->PixelAddress(0, i) : nullptr;
            const bool inside = p.y + i < b.Height();
            for (int j = 0; j < IMAGE_TILE_SIZE; ++j) {
                const P d = !inside || p.x + j >= b.Width() ? zero : brow ? brow[j] : flat;
                // An equal pixel would come out of the formula unchanged, so it is skipped.
                if (!(d == row[j])) row[j] = Sharpen(row[j], d, p.amount);
            }
        }
    }
};

template <class T>
bool Unsharp(CFilterInfo* info, CImageTile<T>& layer, double radius, int amount, bool pool)
{
    using P = typename CImageTile<T>::PixelType;
    if (!info) return false;
    int tx = 0, ty = 0, nx = 0, ny = 0;
    GetFilterRange(&info->rect, tx, ty, nx, ny);
    CImageTile<T> blurred;
    if (!blurred.Copy(layer) || !GaussBlurBox(info, blurred, radius)) return false;
    CTileStage<T> stage;
    if (!stage.Init(layer)) return false;
    using Thread = CFilterUnsharpMaskApplyThread<T>;
    std::vector<typename Thread::Param> params;
    P zero;
    if constexpr (std::is_same<P, TBpp8>::value) zero.v = 0;
    else zero.argb = 0;
    for (int row = std::max(ty, 0); row < std::min(ty + ny, layer.TileRows()); ++row)
        for (int col = std::max(tx, 0); col < std::min(tx + nx, layer.TileCols()); ++col) {
            const bool pixels = layer.Tile(col, row) != nullptr;
            // Single-channel layers leave their flat tiles alone.
            if (!pixels && (!pool || layer.TileColor(col, row) == zero)) continue;
            T* tile = stage.Add(col, row);
            if (!tile) return false;
            params.push_back({tile, &blurred, col * IMAGE_TILE_SIZE, row * IMAGE_TILE_SIZE, amount});
        }
    // Taken only after the loop: growing params may move its elements and leave earlier pointers
    // dangling.
    std::vector<void*> items = runner_detail::Pointers(params);
    NRunInfo run(&Thread::Func, info->callback);
    if (pool) NRun(&run, items);
    else NSerialRun(&run, items);
    // With no items the result is not consulted: a layer with nothing to sharpen counts as success
    // and Commit copies nothing.
    if (!items.empty() && run.result != NRunInfo::RESULT_DONE) return false;
    stage.Commit();
    return true;
}

} // namespace

bool FilterUnsharpMask(CFilterInfo* info, CImageTile<CImage64>& layer, double radius, int amount)
{
    return Unsharp(info, layer, radius, amount, true);
}
bool FilterUnsharpMask(CFilterInfo* info, CImageTile<CImage32>& layer, double radius, int amount)
{
    return Unsharp(info, layer, radius, amount, true);
}
bool FilterUnsharpMask(CFilterInfo* info, CImageTile<CImage8>& layer, double radius, int amount)
{
    return Unsharp(info, layer, radius, amount, false);
}

} // namespace zelk
