// The per-pixel colour filters on a 4096 x 4096 layer of 32 and 64 bits, in Mpx/s:
// monochrome and line extraction (they run on the calling thread), chromatic
// aberration and channel operation on the worker pool and on one thread, the
// histogram counts; then the screen-tone and dither answers per pixel. A memcpy of
// the layer's bytes stands beside them as yardstick.
#include "zelk/core/libzelk_sys.h"
#include "zelk/filter/channel_op.h"
#include "zelk/filter/chromatic_aberration.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/halftone_data.h"
#include "zelk/filter/histogram.h"
#include "zelk/filter/ip_dither.h"
#include "zelk/filter/line_extract.h"
#include "zelk/filter/mono_filter.h"

#include "bench/bench_filter_layer.h"
#include "bench/bench_yardstick.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace zelk::bench {
namespace {

// T picks the layer depth; RunFilter owns the state loop and hands the lambda the image to filter,
// so the body holds just the call being measured.
template <class T>
void BM_MonoY(benchmark::State& state)
{
    RunFilter<T>(state, [](CFilterInfo* info, CImageTile<T>& img) { FilterMonoY(info, &img); });
}
template <class T>
void BM_MonoRGB(benchmark::State& state)
{
    RunFilter<T>(state, [](CFilterInfo* info, CImageTile<T>& img) { FilterMonoRGB(info, &img); });
}
void BM_ExtractingLines(benchmark::State& state)
{
    const CLevelTableInfo levels{0.1, 0.5, 0.9, 0, 1, 1.2};
    // The lambda captures levels by reference, so it must not be kept beyond this call.
    RunFilter<CImage32>(state,
                        [&](CFilterInfo* info, CImageTile<CImage32>& img) { FilterExtractingLines(info, &levels, &img); });
}
template <class T>
void BM_ChromaticAberration(benchmark::State& state)
{
    RunFilter<T>(state, [](CFilterInfo* info, CImageTile<T>& img) {
        // Unlike the in-place filters above, this one takes a second image, the layer that
        // Layer<T>() returns, beside img.
        FilterChromaticAberration(info, &img, &Layer<T>(), 5, 2);
    });
}
template <class T>
void BM_ChannelOp(benchmark::State& state)
{
    RunFilter<T>(state, [](CFilterInfo* info, CImageTile<T>& img) { FilterChannelOp(info, &img, 9, 3, 10, 5); });
}
template <class T>
void BM_HistogramChannels(benchmark::State& state)
{
    // The bins are zeroed once, not between iterations; the counts are never read here, so just
    // the time means anything. Both depths use the same 256 bins per channel.
    unsigned long r[256] = {}, g[256] = {}, b[256] = {};
    for (auto _ : state) {
        GetHistBuf(r, g, b, &Layer<T>());
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE);
}

// BYTES is the size of one pixel: 4 at a side of 4096 copies 67,108,864 bytes, 8 twice that. The
// pixel count passed last is the same for both, which keeps the rates comparable with the filters.
template <size_t BYTES>
void BM_MemcpyLayer(benchmark::State& state)
{
    RunMemcpyYardstick(state, size_t(SIDE) * SIDE * BYTES, int64_t(SIDE) * SIDE);
}

// One 1024 x 1024 sweep of answers at a level that needs the cells and the runs.
template <class Ask>
void RunPerPixel(benchmark::State& state, Ask ask)
{
    constexpr int N = 1024;
    for (auto _ : state) {
        unsigned ink = 0;
        // The level is a diagonal ramp that wraps at 256: x = 200, y = 100 gives 300 & 255 = 44.
        // Each level from 0 to 255 turns up 4096 times in a sweep. Summing the answers into ink
        // keeps the calls from being optimised away.
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) ink += ask(x, y, (x + y) & 255);
        benchmark::DoNotOptimize(ink);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * N * N);
}

void BM_DitherPixel(benchmark::State& state)
{
    CHalftoneData screen;
    // Built before the loop, so the cost of Create stays out of the per-pixel time. The label
    // below repeats the 60 and must change with it.
    screen.Create(THalftoneType(state.range(0)), 60, 600);
    RunPerPixel(state, [&](int x, int y, int v) { return screen.DitherPixel(x, y, v); });
    // Any type other than HalftoneCircle gets the second label, so a further Arg needs its own
    // case here.
    state.SetLabel(state.range(0) == HalftoneCircle ? "circle 60 lpi" : "x lines 60 lpi");
}
void BM_DitherExists(benchmark::State& state)
{
    CDither dither;
    dither.SetType(TDither(state.range(0)));
    // The cast loses nothing, as RunPerPixel masks v to 0..255; ink then counts the pixels
    // answered true.
    RunPerPixel(state, [&](int x, int y, int v) { return dither.Exists(x, y, uint8_t(v)) ? 1u : 0u; });
    state.SetLabel(state.range(0) == DitherScreen ? "circle screen" : "bayer 4x4");
}

BENCHMARK(BM_MemcpyLayer<4>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLayer<8>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoY<CImage32>)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MonoY<CImage64>)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MonoRGB<CImage32>)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MonoRGB<CImage64>)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtractingLines)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time matters for work on the pool: by default the library's CPU time covers the calling
// thread alone and would miss the workers.
BENCHMARK(BM_ChromaticAberration<CImage32>)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChromaticAberration<CImage64>)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChannelOp<CImage32>)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChannelOp<CImage64>)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HistogramChannels<CImage32>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramChannels<CImage64>)->Unit(benchmark::kMillisecond);
// The enum value travels as the integer argument and is cast back from range(0).
BENCHMARK(BM_DitherPixel)->Arg(HalftoneCircle)->Arg(HalftoneXLine);
BENCHMARK(BM_DitherExists)->Arg(DitherScreen)->Arg(DitherBayer4);

} // namespace
} // namespace zelk::bench
