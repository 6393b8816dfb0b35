// The blur filters on a 4096 x 4096 RGBA8 layer, in Mpx/s, on the worker pool and
// on one thread: the box and Gaussian blur, the unsharp mask, motion blur and lens
// blur, with a memcpy of the layer's bytes as yardstick. The GEGL Gaussian is the
// peer where installed (it blurs in linear light, so it is a speed peer only).
#include "zelk/core/libzelk_sys.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/gauss_blur.h"
#include "zelk/filter/lens_blur.h"
#include "zelk/filter/motion_blur.h"
#include "zelk/filter/unsharp_mask.h"

#include "bench/bench_filter_layer.h"
#include "bench/bench_yardstick.h"

#include <benchmark/benchmark.h>

#if MH_PEER_GEGL
#include <gegl.h>
#endif

#include <cstdint>
#include <vector>

namespace zelk::bench {
namespace {

void BM_GaussBlurBox10(benchmark::State& state)
{
    RunFilter(state, [](CFilterInfo* info, CImageTile<CImage32>& img) { GaussBlurBox(info, img, 10.0); });
}
void BM_GaussBlurSigma10(benchmark::State& state)
{
    RunFilter(state, [](CFilterInfo* info, CImageTile<CImage32>& img) { GaussBlur(info, img, 10.0); });
}
void BM_UnsharpSigma2(benchmark::State& state)
{
    RunFilter(state, [](CFilterInfo* info, CImageTile<CImage32>& img) { FilterUnsharpMask(info, img, 2.0, 100); });
}
void BM_MotionBlur20(benchmark::State& state)
{
    RunFilter(state, [](CFilterInfo* info, CImageTile<CImage32>& img) { MotionBlur(info, img, 20.0, 0.5); });
}
void BM_LensBlur10(benchmark::State& state)
{
    RunFilter(state, [](CFilterInfo* info, CImageTile<CImage32>& img) {
        CLensBlur job;
        job.Init(info, img, 10, 2.0);
        while (!job.IsDone()) {
            if (NMultiThread()) job.ProcessMT(100000);
            else job.Process(100000);
        }
    });
}

void BM_MemcpyYardstick(benchmark::State& state) { RunMemcpyYardstick(state, size_t(SIDE) * SIDE * 4, int64_t(SIDE) * SIDE); }

BENCHMARK(BM_GaussBlurBox10)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussBlurSigma10)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnsharpSigma2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MotionBlur20)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LensBlur10)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MemcpyYardstick)->Unit(benchmark::kMillisecond);

#if MH_PEER_GEGL
// GEGL's gaussian-blur, std-dev 10 both ways, over the same pixels as R'G'B'A u8.
void BM_GeglGaussianBlurSigma10(benchmark::State& state)
{
    static bool started = false;
    if (!started) {
        gegl_init(nullptr, nullptr);
        started = true;
    }
    const int threads = state.range(0) ? NMaxThread() : 1;
    g_object_set(gegl_config(), "threads", threads, nullptr);
    const Babl* format = babl_format("R'G'B'A u8");
    const GeglRectangle area = {0, 0, SIDE, SIDE};
    std::vector<uint8_t> pixels(size_t(SIDE) * SIDE * 4);
    const CImageTile<CImage32>& layer = Layer();
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            const TBpp32 p = layer.Tile(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE)
                                 ->PixelAddress(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE)[0];
            uint8_t* o = &pixels[(size_t(y) * SIDE + size_t(x)) * 4];
            o[0] = p.r;
            o[1] = p.g;
            o[2] = p.b;
            o[3] = p.a;
        }
    GeglBuffer* in = gegl_buffer_new(&area, format);
    GeglBuffer* out = gegl_buffer_new(&area, format);
    gegl_buffer_set(in, &area, 0, format, pixels.data(), GEGL_AUTO_ROWSTRIDE);
    for (auto _ : state) {
        GeglNode* graph = gegl_node_new();
        GeglNode* src = gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", in, nullptr);
        GeglNode* blur = gegl_node_new_child(graph, "operation", "gegl:gaussian-blur", "std-dev-x", 10.0,
                                             "std-dev-y", 10.0, nullptr);
        GeglNode* sink = gegl_node_new_child(graph, "operation", "gegl:write-buffer", "buffer", out, nullptr);
        gegl_node_link_many(src, blur, sink, nullptr);
        gegl_node_process(sink);
        g_object_unref(graph);
    }
    g_object_unref(in);
    g_object_unref(out);
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE);
    state.SetLabel(state.range(0) ? "GEGL, pool" : "GEGL, one thread");
}
BENCHMARK(BM_GeglGaussianBlurSigma10)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
} // namespace zelk::bench
