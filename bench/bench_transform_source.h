// The source of the transform benchmarks: a 4096 x 4096 opaque 32-bit layer of
// scrambled colours, tiled for our kernels and flat for pixman, and pixman's bilinear
// composite of it through one destination-to-source transform.
#pragma once

#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <benchmark/benchmark.h>

#if MH_PEER_PIXMAN
#include <pixman.h>
#endif

#include <cstdint>
#include <vector>

namespace zelk::bench {

constexpr int kTransformSide = 4096;
constexpr int64_t kTransformPixels = int64_t(kTransformSide) * kTransformSide;

inline uint32_t TransformColour(int x, int y)
{
    return 0xFF000000u | (uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFFu);
}

inline void PaintTransformSource(CImageTile<CImage32>& img)
{
    img.Resize(kTransformSide, kTransformSide);
    for (int r = 0; r < img.TileRows(); ++r)
        for (int c = 0; c < img.TileCols(); ++c) {
            CImage32* tile = img.TileAlloc(c, r);
            for (int y = 0; tile && y < 128; ++y)
                for (int x = 0; x < 128; ++x)
                    tile->PixelSetNC(x, y, MakeBpp32(TransformColour(c * 128 + x, r * 128 + y)));
        }
}

// Painted once per process.
inline CImageTile<CImage32>& TransformSource()
{
    static CImageTile<CImage32> src;
    if (src.Width() == 0) PaintTransformSource(src);
    return src;
}

#if MH_PEER_PIXMAN
// The same pixels composited OVER an empty image through t, bilinear.
inline void RunPixmanBilinear(benchmark::State& state, const pixman_transform_t& t)
{
    constexpr int side = kTransformSide;
    std::vector<uint32_t> src(static_cast<size_t>(kTransformPixels)), dst(static_cast<size_t>(kTransformPixels));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) src[size_t(y) * side + size_t(x)] = TransformColour(x, y);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, src.data(), side * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, dst.data(), side * 4);
    pixman_image_set_transform(s, &t);
    pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, side, side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(int64_t(state.iterations()) * kTransformPixels);
    state.SetLabel("pixman");
}
#endif

} // namespace zelk::bench
