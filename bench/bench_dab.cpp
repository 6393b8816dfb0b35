// Round brush dabs on a 32-bit tiled layer through the automatic filler, as the dab
// renderer calls it, reported as dabs per second at radii 2, 32 and 128. Each dab
// lands at the next point of a fixed walk over a 2048 x 2048 layer with sub-pixel
// centres, anti-aliased and blended with the destination alpha; the layer starts
// empty, so the first passes also create tiles, and its alpha stays partial, so most
// pixels take the destination-alpha blend with its three divisions. The other cases
// add the airbrush falloff (a table lookup instead of the corner test) and paint on
// an opaque layer (the blend without divisions).
#include "zelk/blend/circle_fill.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSide = 2048;

void RunDabs(benchmark::State& state, bool airbrush, bool opaque)
{
    zelk::CImageTile<zelk::CImage32> layer;
    layer.Resize(kSide, kSide);
    if (opaque) layer.Fill(zelk::MakeBpp32(0xFFFFFFFFu));
    zelk::CCircleInfo<zelk::TBpp32> info;
    info.color.argb = 0xFF3060C0u;
    info.opacity = 200;
    info.antiAlias = true;
    info.destAlpha = true;
    info.airbrush = airbrush;
    info.airbrushPower = 1.0;
    const double radius = double(state.range(0));
    double x = 300.25, y = 400.75;
    for (auto _ : state) {
        const zelk::CCirclePos pos{x, y, radius};
        benchmark::DoNotOptimize(zelk::FillCircle_Auto(&info, &layer, &pos, nullptr));
        x += 37.37;
        y += 23.11;
        if (x > kSide - 200) x -= kSide - 400;
        if (y > kSide - 200) y -= kSide - 400;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_DabTiled32(benchmark::State& state) { RunDabs(state, false, false); }
void BM_DabTiled32Airbrush(benchmark::State& state) { RunDabs(state, true, false); }
void BM_DabTiled32Opaque(benchmark::State& state) { RunDabs(state, false, true); }

} // namespace

BENCHMARK(BM_DabTiled32)->Arg(2)->Arg(32)->Arg(128);
BENCHMARK(BM_DabTiled32Airbrush)->Arg(2)->Arg(32)->Arg(128);
BENCHMARK(BM_DabTiled32Opaque)->Arg(2)->Arg(32)->Arg(128);
