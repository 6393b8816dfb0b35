// The colour filters on a 4096 x 4096 layer of 32 and of 64 bits, in Mpx/s, on
// the worker pool and on one thread: hue, saturation and lightness in their models
// and colour balance (tile-parallel), and the table filters (one serial pass of
// lookups whatever the thread setting), with a memcpy of the layer's bytes as
// yardstick.
#include "zelk/core/libzelk_sys.h"
#include "zelk/filter/color_table.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/hue_filters.h"

#include "bench/bench_filter_layer.h"
#include "bench/bench_yardstick.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace zelk::bench {
namespace {

// Expands to a benchmark function and its registration; the closing semicolon comes from the place
// of use. The call is pasted into a lambda that captures nothing, so it can name just info, layer,
// img, statics and namespace-scope names. A comma in it must stand inside parentheses, as braces
// don't keep the preprocessor from splitting the argument there. Wall-clock time is needed because
// CPU time of the calling thread would leave out the pool's work.
#define MH_COLOR_BENCH(name, T, call)                                                                           \
    void BM_##name(benchmark::State& state)                                                                     \
    {                                                                                                           \
        RunFilter<T>(state, [](CFilterInfo* info, CImageTile<T>& layer) { CImageTile<T>* img = &layer; call; });                               \
    }                                                                                                           \
    BENCHMARK(BM_##name)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()

const CLevelTableInfo kLevel{0.1, 0.5, 0.9, 0.05, 0.95, 1.3};

// A square-law table of n entries that keeps both ends fixed: with n = 256, entry 0 is 0, entry
// 128 about 64.25 and entry 255 is 255. n must not be 1, which would divide 0 by 0.
std::vector<double> Curve(int n)
{
    std::vector<double> c(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) c[size_t(i)] = (n - 1) * (double(i) / (n - 1)) * (double(i) / (n - 1));
    return c;
}

TColorBalance Balance()
{
    TColorBalance b;
    b.red = 120;
    b.magenta = 40;
    b.blue = 200;
    return b;
}

MH_COLOR_BENCH(HSV32, CImage32, FilterHSV(info, img, 120, 0.8, 1.1));
MH_COLOR_BENCH(HLS32, CImage32, FilterHLS(info, img, 120, 1.1, 0.8));
MH_COLOR_BENCH(HLS2_32, CImage32, FilterHLS2(info, img, 120, 1.3, 0.8));
MH_COLOR_BENCH(HCL32, CImage32, FilterHCL(info, img, 120, 0.8, 1.1));
MH_COLOR_BENCH(Balance32, CImage32, FilterBalance(info, img, Balance()));
MH_COLOR_BENCH(Level32, CImage32, FilterLevel(info, img, &kLevel, &kLevel, &kLevel));
MH_COLOR_BENCH(NegaPosi32, CImage32, FilterNegaPosi(info, img));
MH_COLOR_BENCH(Poster32, CImage32, FilterPoster(info, img, 4));
MH_COLOR_BENCH(Mul32, CImage32, FilterMul(info, img, 80, 120, 100));
// The table is static, so the first call builds it and later calls time the filter alone.
MH_COLOR_BENCH(Curve32, CImage32, {
    static const std::vector<double> c = Curve(256);
    FilterCurve(info, img, c.data(), c.data(), c.data());
});
MH_COLOR_BENCH(Brightness32, CImage32, FilterBrightness(info, img, 20, 30));

// The arguments match the 32-bit rows, so a pair differs by pixel type; HCL, Balance and Mul have
// no 64-bit row.
MH_COLOR_BENCH(HSV64, CImage64, FilterHSV(info, img, 120, 0.8, 1.1));
MH_COLOR_BENCH(HLS64, CImage64, FilterHLS(info, img, 120, 1.1, 0.8));
MH_COLOR_BENCH(HLS2_64, CImage64, FilterHLS2(info, img, 120, 1.3, 0.8));
MH_COLOR_BENCH(Level64, CImage64, FilterLevel(info, img, &kLevel, &kLevel, &kLevel));
MH_COLOR_BENCH(NegaPosi64, CImage64, FilterNegaPosi(info, img));
MH_COLOR_BENCH(Poster64, CImage64, FilterPoster(info, img, 4));
// 65536 entries, one for each 16-bit channel value: 512 KiB of doubles against 2 KiB for Curve32,
// so cache misses can weigh on this row.
MH_COLOR_BENCH(Curve64, CImage64, {
    static const std::vector<double> c = Curve(65536);
    FilterCurve(info, img, c.data(), c.data(), c.data());
});
MH_COLOR_BENCH(Brightness64, CImage64, FilterBrightness(info, img, 20, 30));

void BM_MemcpyYardstick32(benchmark::State& state)
{
    // Bytes to copy, then pixels for the rate: 64 MiB here and 128 MiB for 64 bits, both counted
    // as 16.8 million pixels.
    RunMemcpyYardstick(state, size_t(SIDE) * SIDE * 4, int64_t(SIDE) * SIDE);
}
void BM_MemcpyYardstick64(benchmark::State& state)
{
    RunMemcpyYardstick(state, size_t(SIDE) * SIDE * 8, int64_t(SIDE) * SIDE);
}
BENCHMARK(BM_MemcpyYardstick32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyYardstick64)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelk::bench
