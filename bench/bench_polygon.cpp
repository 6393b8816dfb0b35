// Polygon fills and anti-aliased lines on 1024 x 1024 tiled images, reported as
// pixels per second of the polygon's bounding square (lines: of the line length).
// The fast filler writes whole runs through the line buffer; the oversampled one
// builds 4 or 16 sub-lines of coverage per row and writes pixel by pixel, with a
// mask as the brush and selection fills use it. A flat fill of the same square
// through the run writer is the yardstick, and a memcpy of the square's bytes.
#include "bench/bench_yardstick.h"
#include "zelk/blend/line_draw.h"
#include "zelk/blend/polygon_fill.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace zelk;

constexpr int kSide = 1024;

CPolyPoints Star()
{
    CPolyPoints p;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 5; ++k) {
        const double a = -pi / 2 + k * 4 * pi / 5;
        p.push_back({512 + 500 * std::cos(a), 512 + 500 * std::sin(a)});
    }
    return p;
}

TBpp32 Ink()
{
    TBpp32 c;
    c.argb = 0xFF3060C0u;
    return c;
}

template <class Setup>
void RunStar(benchmark::State& state, Setup setup)
{
    CImageTile<CImage32> img;
    img.Resize(kSide, kSide);
    const CPolyPoints star = Star();
    CPolygonInfo info;
    setup(info);
    for (auto _ : state) {
        img.Clear();
        benchmark::DoNotOptimize(FillPolygon(&info, &img, star, Ink(), 200));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void BM_StarFastEvenOdd(benchmark::State& state)
{
    RunStar(state, [](CPolygonInfo&) {});
}

void BM_StarOversampledNonZero4(benchmark::State& state)
{
    RunStar(state, [](CPolygonInfo& i) {
        i.SetAA(true);
        i.SetNonZero();
    });
}

void BM_StarOversampledNonZero16(benchmark::State& state)
{
    RunStar(state, [](CPolygonInfo& i) {
        i.SetAA(true);
        i.SetOSAA_Mag(4);
        i.SetNonZero();
    });
}

void BM_StarOversampledMasked(benchmark::State& state)
{
    static CImageTile<CImage8> mask;
    mask.Resize(kSide, kSide);
    mask.Fill(TBpp8{180});
    RunStar(state, [](CPolygonInfo& i) {
        i.SetAA(true);
        i.maskTexture.mask = &mask;
    });
}

void BM_SquareRunWriterYardstick(benchmark::State& state)
{
    CImageTile<CImage32> img;
    img.Resize(kSide, kSide);
    for (auto _ : state) {
        img.Clear();
        for (int y = 0; y < kSide; ++y) img.DrawXLine(0, kSide - 1, y, Ink(), 200);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void BM_MemcpyYardstick(benchmark::State& state)
{
    zelk::bench::RunMemcpyYardstick(state, size_t(kSide) * kSide * 4, int64_t(kSide) * kSide);
}

void BM_LinesAA(benchmark::State& state)
{
    CImageTile<CImage32> img;
    img.Resize(kSide, kSide);
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int k = 0; k < 64; ++k) {
            DrawLineAA(&img, 0, k * 16, 255, kSide - 1, kSide - 1 - k * 16, 40, Ink());
            pixels += kSide;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
}

} // namespace

BENCHMARK(BM_StarFastEvenOdd);
BENCHMARK(BM_StarOversampledNonZero4);
BENCHMARK(BM_StarOversampledNonZero16);
BENCHMARK(BM_StarOversampledMasked);
BENCHMARK(BM_SquareRunWriterYardstick);
BENCHMARK(BM_MemcpyYardstick)->Name("memcpy/yardstick");
BENCHMARK(BM_LinesAA);
