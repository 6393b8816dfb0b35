// Gradients: the gradient-map filter on a 4096 x 4096 layer in Mpx/s, on the
// worker pool and on one thread, at 32 and 64 bits, with a memcpy of the 32-bit
// layer's bytes as yardstick; and Make of the 32- and 64-bit tables in entries/s.
// The gradient fills on the same layer: two-colour linear and radial (tile jobs on
// the pool, and the serial row routine) and multi-stop through a table (tile jobs on
// the pool and on one thread), at 32 and 64 bits; beside them pixman's linear and
// radial gradient composited onto a8r8g8b8 (OVER, two opaque stops).
#include "zelk/core/libzelk_sys.h"
#include "_vazav/edit/edit_gradient.h"
#include "zelk/effect/grad_map_filter.h"
#include "zelk/effect/grad_presets.h"
#include "zelk/filter/filter_info.h"

#include "bench/bench_filter_layer.h"
#include "bench/bench_yardstick.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#if MH_PEER_PIXMAN
#include <pixman.h>
#endif

namespace zelk::bench {
namespace {

const CGradMapMaker& Gradient()
{
    static const CGradMapMaker g = CGradMapPreset::Spectrum(L"spectrum");
    return g;
}

template <class T>
void RunGradmap(benchmark::State& state)
{
    RunFilter<T>(state, [](CFilterInfo* info, CImageTile<T>& img) {
        FilterGradmap(info, &img, &Gradient(), MakeBpp32(0xFF000000u), MakeBpp32(0xFFFFFFFFu));
    });
}

void BM_Gradmap32(benchmark::State& state) { RunGradmap<CImage32>(state); }
void BM_Gradmap64(benchmark::State& state) { RunGradmap<CImage64>(state); }

template <class P>
void RunMake(benchmark::State& state)
{
    CGradMap<P> map;
    for (auto _ : state) {
        Gradient().Make(&map, MakeBpp32(0xFF000000u), MakeBpp32(0xFFFFFFFFu));
        benchmark::DoNotOptimize(map.Table());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * GRAD_TABLE_SIZE);
}

void BM_MakeTable32(benchmark::State& state) { RunMake<TBpp32>(state); }
void BM_MakeTable64(benchmark::State& state) { RunMake<TBpp64>(state); }

void BM_MemcpyYardstick(benchmark::State& state) { RunMemcpyYardstick(state, size_t(SIDE) * SIDE * 4, int64_t(SIDE) * SIDE); }

BENCHMARK(BM_Gradmap32)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gradmap64)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeTable32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakeTable64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyYardstick)->Unit(benchmark::kMillisecond);

// ---- gradient fills ----

CGradParam FillParam(int type)
{
    CGradParam p;
    p.Set(100.5, 200.5, SIDE - 300.5, SIDE - 100.5, type, type == 1 ? 1 : 0);
    p.aa = false;
    return p;
}

// range(0): shape (0 linear, 1 radial); range(1): 1 tile jobs on the pool, 0 the serial routine.
template <class T>
void RunGradFill(benchmark::State& state)
{
    using P = typename T::PixelType;
    const bool tiles = state.range(1) != 0;
    NSetMultiThread(tiles);
    CImageTile<T> img;
    img.Copy(Layer<T>());
    const CGradParam p = FillParam(int(state.range(0)));
    P first{}, second{};
    if constexpr (sizeof(P) == 8) {
        first = Bpp64(MakeBpp32(0xFF102030u));
        second = Bpp64(MakeBpp32(0xFFF0E0D0u));
    } else {
        first = MakeBpp32(0xFF102030u);
        second = MakeBpp32(0xFFF0E0D0u);
    }
    const NRECT r(SIDE, SIDE);
    for (auto _ : state) {
        const bool ok = tiles ? DrawGradTile(img, nullptr, r, 0, 0, p, first, second, GradColorFgBg, nullptr)
                              : DrawGrad(img, nullptr, r, 0, 0, p, first, second, GradColorFgBg, nullptr);
        benchmark::DoNotOptimize(ok);
    }
    NSetMultiThread(true);
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE);
    state.SetLabel(std::string(state.range(0) ? "radial" : "linear") + (tiles ? ", tiles on the pool" : ", serial rows"));
}

void BM_GradFill32(benchmark::State& state) { RunGradFill<CImage32>(state); }
void BM_GradFill64(benchmark::State& state) { RunGradFill<CImage64>(state); }

// range(0): 1 the pool, 0 one thread; linear through the spectrum table.
template <class T>
void RunGradMapFill(benchmark::State& state)
{
    using P = typename T::PixelType;
    NSetMultiThread(state.range(0) != 0);
    CGradMap<P> table;
    Gradient().Make(&table, MakeBpp32(0xFF000000u), MakeBpp32(0xFFFFFFFFu));
    CImageTile<T> img;
    img.Copy(Layer<T>());
    const CGradParam p = FillParam(0);
    for (auto _ : state) benchmark::DoNotOptimize(DrawGradMapTile(img, nullptr, NRECT(SIDE, SIDE), 0, 0, p, table, nullptr));
    NSetMultiThread(true);
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE);
    state.SetLabel(state.range(0) ? "multi-stop, pool" : "multi-stop, one thread");
}

void BM_GradMapFill32(benchmark::State& state) { RunGradMapFill<CImage32>(state); }
void BM_GradMapFill64(benchmark::State& state) { RunGradMapFill<CImage64>(state); }

#if MH_PEER_PIXMAN
// range(0): 0 linear, 1 radial (repeat), composited OVER onto an opaque layer.
void BM_PixmanGradient(benchmark::State& state)
{
    std::vector<uint32_t> dst(size_t(SIDE) * SIDE, 0xFF808080u);
    pixman_gradient_stop_t stops[2] = {{0, {0x1010, 0x2020, 0x3030, 0xFFFF}}, {pixman_int_to_fixed(1), {0xF0F0, 0xE0E0, 0xD0D0, 0xFFFF}}};
    const pixman_point_fixed_t p0{pixman_double_to_fixed(100.5), pixman_double_to_fixed(200.5)};
    const pixman_point_fixed_t p1{pixman_double_to_fixed(SIDE - 300.5), pixman_double_to_fixed(SIDE - 100.5)};
    pixman_image_t* grad = nullptr;
    if (state.range(0) == 0) {
        grad = pixman_image_create_linear_gradient(&p0, &p1, stops, 2);
    } else {
        const double dx = SIDE - 401.0, dy = SIDE - 301.0;
        grad = pixman_image_create_radial_gradient(&p0, &p0, 0, pixman_double_to_fixed(std::sqrt(dx * dx + dy * dy)), stops, 2);
        pixman_image_set_repeat(grad, PIXMAN_REPEAT_NORMAL);
    }
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, SIDE, SIDE, dst.data(), SIDE * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, grad, nullptr, target, 0, 0, 0, 0, 0, 0, SIDE, SIDE);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(target);
    pixman_image_unref(grad);
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE);
    state.SetLabel(state.range(0) ? "pixman radial OVER a8r8g8b8, one thread" : "pixman linear OVER a8r8g8b8, one thread");
}
BENCHMARK(BM_PixmanGradient)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

BENCHMARK(BM_GradFill32)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GradFill64)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GradMapFill32)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GradMapFill64)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace zelk::bench
