// The masked colour fills and the layer clear on a 4096 x 4096 document: Fill64_,
// Fill32_ and Fill8_ through a soft coverage over the whole canvas (every tile
// allocated, values ramping over 0 .. 255), on the pool and on one thread; a hard
// coverage (flat full tiles around an allocated border) over a flat 32-bit layer;
// and the clear of a 32-bit layer through a soft selection of the same shape. Rate:
// canvas pixels per second of wall time. The undo step is left out (no history): it
// is the packer's cost, measured apart.
// pixman's OVER of a solid colour through an a8 mask onto a8r8g8b8 (premultiplied,
// plain rows, no tiles) runs beside them where installed.
#include "_vazav/edit/edit_layer_fill.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "zelk/core/libzelk_sys.h"

#include "bench/bench_edit_doc.h"

#include <benchmark/benchmark.h>

#if MH_PEER_PIXMAN
#include <pixman.h>
#endif

#include <cstdint>
#include <vector>

namespace {

using namespace zelk;

constexpr int kSide = 4096;
constexpr int64_t kPixels = int64_t(kSide) * kSide;

uint8_t Soft(int x, int y) { return uint8_t((x * 7 + y * 3) & 255); }

void PaintSoft(CImageTile<CImage8>& image)
{
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) {
            CImage8* tile = image.TileAlloc(col, row);
            for (int y = 0; y < IMAGE_TILE_SIZE; ++y)
                for (int x = 0; x < IMAGE_TILE_SIZE; ++x)
                    tile->PixelSetNC(x, y, TBpp8{Soft(col * IMAGE_TILE_SIZE + x, row * IMAGE_TILE_SIZE + y)});
        }
}

// A document, no view; the edit context the actions take.
struct NFillBench : bench::NBenchEditDoc {
    CImageTile<CImage8> fillMask;

    explicit NFillBench(TLayerType kind) : NBenchEditDoc(kind, kSide)
    {
        fillMask.Resize(kSide, kSide);
        PaintSoft(fillMask);
    }
};

// Threads: 1 = the pool, 0 = one thread.
void Threads(benchmark::State& state)
{
    NSetMultiThread(state.range(0) != 0);
    state.SetLabel(state.range(0) ? "pool" : "one thread");
}

template <NRECT (*Fill)(TBpp32, CImageTile<CImage8>&, CVazavEngine*, CVazavUndo*, const std::string&)>
void RunFill(benchmark::State& state, TLayerType kind)
{
    Threads(state);
    NFillBench b(kind);
    for (auto _ : state) {
        const NRECT r = Fill(MakeBpp32(0xFF3060C0u), b.fillMask, &b.doc, nullptr, "Fill (Rect)");
        benchmark::DoNotOptimize(r);
    }
    NSetMultiThread(true);
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}

void BM_Fill64(benchmark::State& state) { RunFill<&CVazavAct::Fill64_>(state, Layer64Bpp); }
void BM_Fill32(benchmark::State& state) { RunFill<&CVazavAct::Fill32_>(state, Layer32Bpp); }
void BM_Fill8(benchmark::State& state) { RunFill<&CVazavAct::Fill8_>(state, Layer8Bpp); }
BENCHMARK(BM_Fill64)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fill32)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fill8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A shape with hard edges: full flat tiles inside, a one-tile border of allocated
// tiles holding 255 and 0, over a layer that starts flat each time.
void BM_Fill32HardOverFlat(benchmark::State& state)
{
    Threads(state);
    NFillBench b(Layer32Bpp);
    b.fillMask.Clear();
    const int inner = kSide / IMAGE_TILE_SIZE - 1;
    for (int row = 0; row <= inner; ++row)
        for (int col = 0; col <= inner; ++col) {
            if (row != 0 && row != inner && col != 0 && col != inner) {
                b.fillMask.SetTileColor(col, row, TBpp8{255});
                continue;
            }
            CImage8* tile = b.fillMask.TileAlloc(col, row);
            for (int y = 0; y < IMAGE_TILE_SIZE; ++y)
                for (int x = 0; x < IMAGE_TILE_SIZE; ++x) tile->PixelSetNC(x, y, TBpp8{uint8_t(x < 64 ? 255 : 0)});
        }
    for (auto _ : state) {
        state.PauseTiming();
        b.layer->Img32().Fill(MakeBpp32(0x80102030u));
        state.ResumeTiming();
        const NRECT r = CVazavAct::Fill32_(MakeBpp32(0xFF3060C0u), b.fillMask, &b.doc, nullptr, "Fill (Rect)");
        benchmark::DoNotOptimize(r);
    }
    NSetMultiThread(true);
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}
BENCHMARK(BM_Fill32HardOverFlat)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClearThroughSoftSelection32(benchmark::State& state)
{
    NFillBench b(Layer32Bpp);
    PaintSoft(b.doc.CurrentSelect()->Mask());
    for (auto _ : state) {
        state.PauseTiming();
        b.layer->Img32().Fill(MakeBpp32(0xFF3060C0u));
        state.ResumeTiming();
        benchmark::DoNotOptimize(EventLayerClear_One(b));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}
BENCHMARK(BM_ClearThroughSoftSelection32)->Unit(benchmark::kMillisecond)->UseRealTime();

#if MH_PEER_PIXMAN
void BM_Pixman_OverSolidA8To8888(benchmark::State& state)
{
    std::vector<uint8_t> cov(static_cast<size_t>(kPixels));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) cov[size_t(y) * kSide + x] = Soft(x, y);
    std::vector<uint32_t> dst(static_cast<size_t>(kPixels), 0u);
    const pixman_color_t colour{0x3030u, 0x6060u, 0xC0C0u, 0xFFFFu};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    pixman_image_t* mask =
        pixman_image_create_bits(PIXMAN_a8, kSide, kSide, reinterpret_cast<uint32_t*>(cov.data()), kSide);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dst.data(), kSide * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, target, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(target);
    pixman_image_unref(mask);
    pixman_image_unref(solid);
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    state.SetLabel("pixman OVER solid through a8 onto a8r8g8b8");
}
BENCHMARK(BM_Pixman_OverSolidA8To8888)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
