// The layer the filter benchmarks run on, and the loop that filters a fresh copy of
// it per iteration: 4096 x 4096, gradients with noise over them, opaque.
#pragma once

#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/filter/filter_info.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <type_traits>

namespace zelk::bench {

constexpr int SIDE = 4096;

// The 64-bit layer holds the 32-bit one's pixels widened.
template <class T = CImage32>
const CImageTile<T>& Layer()
{
    static CImageTile<T> layer;
    if (layer.Width() == 0) {
        layer.Resize(SIDE, SIDE);
        uint32_t seed = 1;
        for (int row = 0; row < layer.TileRows(); ++row)
            for (int col = 0; col < layer.TileCols(); ++col) {
                T* tile = layer.TileAlloc(col, row);
                for (int y = 0; y < IMAGE_TILE_SIZE; ++y)
                    for (int x = 0; x < IMAGE_TILE_SIZE; ++x) {
                        seed = seed * 1664525u + 1013904223u;
                        const uint32_t gx = uint32_t(col * IMAGE_TILE_SIZE + x) >> 4, gy = uint32_t(row) << 3;
                        TBpp32 p = MakeBpp32(0xff000000u | ((gx & 255) << 16) | ((gy & 255) << 8) | (seed >> 24));
                        if constexpr (std::is_same<T, CImage64>::value) *tile->PixelAddress(x, y) = Bpp64(p);
                        else *tile->PixelAddress(x, y) = p;
                    }
            }
    }
    return layer;
}

// range(0): 1 = the pool, 0 = one thread.
template <class T = CImage32, class Filter>
void RunFilter(benchmark::State& state, Filter filter)
{
    NSetMultiThread(state.range(0) != 0);
    CImageTile<T> img;
    for (auto _ : state) {
        state.PauseTiming();
        img.Copy(Layer<T>());
        state.ResumeTiming();
        CFilterInfo info;
        info.Set(img, nullptr);
        filter(&info, img);
    }
    NSetMultiThread(true);
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE);
    state.SetLabel(state.range(0) ? "pool" : "one thread");
}

} // namespace zelk::bench
