// Rebuilding every level of the pyramid of a 4096 x 4096 32-bit tiled image by the
// tile path, on the calling thread and spread over the thread pool, reported as
// source pixels per second. Every source tile is present and noisy, so no flat
// cell shortens the work; the levels keep their tiles between passes, as a layer's
// pyramid does between strokes.
#include "zelk/core/mipmap_tile_path.h"
#include "zelk/core/random.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kSide = 4096;

struct Fixture {
    Fixture()
    {
        source.Resize(kSide, kSide);
        zelk::CRandom r(3);
        for (int row = 0; row < source.TileRows(); ++row)
            for (int col = 0; col < source.TileCols(); ++col) {
                zelk::CImage32* tile = source.TileAlloc(col, row);
                for (int y = 0; y < 128; ++y) {
                    zelk::TBpp32* line = tile->PixelAddress(0, y);
                    for (int x = 0; x < 128; ++x) {
                        line[x].argb = uint32_t(r.Next64());
                        // Mostly opaque, some translucent: both averages occur.
                        if (x & 3) line[x].a = 255;
                    }
                }
            }
        pyramid.SetSource(&source);
        pyramid.Resize();
        zelk::CMipmapBoost::UpdateMT(&pyramid);
    }
    zelk::CImageTile<zelk::CImage32> source;
    zelk::CMipmapTile32 pyramid;
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

void BM_MipmapRebuild32_Serial(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        zelk::CMipmapBoost::Update(&f.pyramid, 0, 0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_MipmapRebuild32_Serial)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MipmapRebuild32_Threaded(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        zelk::CMipmapBoost::UpdateMT(&f.pyramid);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_MipmapRebuild32_Threaded)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
