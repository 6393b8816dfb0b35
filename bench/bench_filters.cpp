// The blur filters on a 4096 x 4096 RGBA8 layer, in Mpx/s, on the worker pool and
// on one thread: the box and Gaussian blur, the unsharp mask, motion blur and lens
// blur, with a memcpy of the layer's bytes as yardstick. The GEGL Gaussian is the
// peer where installed (it blurs in linear light, so it is a speed peer only): it
// runs beside ours in the same iterations, both warmed first, and the ratio
// ours / GEGL is printed as a counter.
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

#include <chrono>
#include <cstdint>
#include <vector>

namespace zelk::bench {
namespace {

void BM_GaussBlurBox10(benchmark::State& state)
{
    RunFilter(state, [](CFilterInfo* info, CImageTile<CImage32>& img) { GaussBlurBox(info, img, 10.0); });
}
// range(0): sigma; range(1): 1 = the pool, 0 = one thread.
void BM_GaussBlurSigma(benchmark::State& state)
{
    const double sigma = double(state.range(0));
    NSetMultiThread(state.range(1) != 0);
    CImageTile<CImage32> img;
    for (auto _ : state) {
        state.PauseTiming();
        img.Copy(Layer());
        state.ResumeTiming();
        CFilterInfo info;
        info.Set(img, nullptr);
        GaussBlur(&info, img, sigma);
    }
    NSetMultiThread(true);
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE);
    state.SetLabel(state.range(1) ? "pool" : "one thread");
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
BENCHMARK(BM_GaussBlurSigma)
    ->ArgsProduct({{2, 10, 50}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_UnsharpSigma2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MotionBlur20)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LensBlur10)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MemcpyYardstick)->Unit(benchmark::kMillisecond);

#if MH_PEER_GEGL
// GEGL's gaussian-blur at the same std-dev both ways, over the same pixels as R'G'B'A u8.
class CGeglBlur {
public:
    CGeglBlur()
    {
        gegl_init(nullptr, nullptr);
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
        in_ = gegl_buffer_new(&area, format);
        out_ = gegl_buffer_new(&area, format);
        gegl_buffer_set(in_, &area, 0, format, pixels.data(), GEGL_AUTO_ROWSTRIDE);
    }
    ~CGeglBlur()
    {
        g_object_unref(in_);
        g_object_unref(out_);
    }
    void Threads(int threads) { g_object_set(gegl_config(), "threads", threads, nullptr); }
    void Run(double sigma)
    {
        GeglNode* graph = gegl_node_new();
        GeglNode* src = gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", in_, nullptr);
        GeglNode* blur = gegl_node_new_child(graph, "operation", "gegl:gaussian-blur", "std-dev-x", sigma,
                                             "std-dev-y", sigma, nullptr);
        GeglNode* sink =
            gegl_node_new_child(graph, "operation", "gegl:write-buffer", "buffer", out_, nullptr);
        gegl_node_link_many(src, blur, sink, nullptr);
        gegl_node_process(sink);
        g_object_unref(graph);
    }

private:
    GeglBuffer* in_ = nullptr;
    GeglBuffer* out_ = nullptr;
};

// Ours and GEGL's in turn within every iteration, so both see the same machine
// state; each runs once untimed first, as GEGL's first use sets up its operations and
// buffers. The iteration time is ours; gegl_ms is the peer's and ratio ours / GEGL.
// range(0): sigma; range(1): 1 = the pool (GEGL with as many threads), 0 = one thread.
void BM_GaussVsGegl(benchmark::State& state)
{
    static CGeglBlur gegl;
    using Clock = std::chrono::steady_clock;
    const double sigma = double(state.range(0));
    const bool pool = state.range(1) != 0;
    NSetMultiThread(pool);
    gegl.Threads(pool ? NMaxThread() : 1);
    CImageTile<CImage32> img;
    auto ours = [&] {
        img.Copy(Layer());
        const auto start = Clock::now();
        CFilterInfo info;
        info.Set(img, nullptr);
        GaussBlur(&info, img, sigma);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    auto peer = [&] {
        const auto start = Clock::now();
        gegl.Run(sigma);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    ours();
    peer();
    double oursTotal = 0, peerTotal = 0;
    for (auto _ : state) {
        const double t = ours();
        oursTotal += t;
        peerTotal += peer();
        state.SetIterationTime(t);
    }
    NSetMultiThread(true);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursTotal / n * 1e3;
    state.counters["gegl_ms"] = peerTotal / n * 1e3;
    state.counters["ratio"] = peerTotal > 0 ? oursTotal / peerTotal : 0;
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE);
    state.SetLabel(pool ? "pool, ours / GEGL" : "one thread, ours / GEGL");
}
BENCHMARK(BM_GaussVsGegl)
    ->ArgsProduct({{2, 10, 50}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
#endif

} // namespace
} // namespace zelk::bench
