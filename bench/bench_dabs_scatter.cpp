// Scatter dabs on their own: particles placed by the particle step along a line
// and drawn one by one (tip render, selection cut, blend into the 64-bit stroke
// buffer) over a 2048 x 2048 32-bit layer, with a 64 x 64 round tip. Brush radii 2,
// 32 and 128 (particles at 30 % of the diameter). Reported: dabs per second ("dabs"
// as a rate).
//
// Peer: libmypaint's fixed tiled surface drawing round dabs at the same particles
// (their centres and sizes, hardness 1, full opacity), each dab completed before
// the next, as many per iteration.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/stroke_material.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "bench/bench_mypaint.h"
#include "zelk/core/random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSide = 2048;
constexpr int kDabs = 512;

zelk::CImage32 RoundTip(int side)
{
    zelk::CImage32 img(side, side);
    const double c = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
            const unsigned a = d >= 1.0 ? 0u : unsigned(255 * (1.0 - d * d));
            img.PixelSetNC(x, y, zelk::MakeBpp32(a << 24));
        }
    return img;
}

// The particles of one brush radius as the particle step places them.
struct NScatter {
    zelk::CStrokeMaterialMulti materials;
    zelk::CImage32 tip = RoundTip(64);
    zelk::CBrushInfo info;
    zelk::CBrushStroke stroke;
    zelk::CVazavBrushUpdateInfo update{nullptr};
    std::vector<zelk::CVazavBrushFragment> dabs;

    NScatter(double diameter, zelk::CVazavBrush* brush)
    {
        materials.Set(&tip, 0, 0);
        info.SetType(zelk::BrushScatter);
        info.SetSize(diameter, true);
        info.m_unified.Stroke(0).SetMaterial(&materials);
        stroke.SetInfo(&info);
        update = zelk::CVazavBrushUpdateInfo(&info);
        zelk::NRandSeed(17);
        for (int i = 0; i < kDabs; ++i) {
            zelk::CVazavBrushFragment f(&stroke, &update);
            f.m_x = 200.0 + i * 3.1;
            f.m_y = 1024.0 + 300.0 * std::sin(i / 40.0);
            f.m_prevX = f.m_x - 3.1;
            f.m_prevY = f.m_y;
            f.m_radius = diameter / 2;
            f.m_serial = i;
            zelk::CVazavBrushDraw::GetParticleParam(&info, brush, &f);
            dabs.push_back(f);
        }
    }
};

void ScatterDabs(benchmark::State& state)
{
    const double diameter = 2.0 * double(state.range(0));
    zelk::CImageTile<zelk::CImage32> layer, copy;
    layer.Resize(kSide, kSide);
    copy.Resize(kSide, kSide);
    zelk::CVazavBrushDensity density(kSide, kSide);
    zelk::CVazavBrush brush;
    brush.SetCanvas(kSide, kSide, 600, 0, 1);
    brush.SetType(zelk::BrushScatter);
    brush.Set32(nullptr, &layer, &copy, nullptr, &density);

    NScatter scatter(diameter, &brush);
    std::vector<zelk::CVazavBrushFragment>& dabs = scatter.dabs;

    int64_t drawnDabs = 0;
    for (auto _ : state) {
        for (zelk::CVazavBrushFragment& f : dabs) {
            bool drawn = false;
            zelk::CVazavBrushDraw::DrawScatter(&brush, &f, drawn);
            benchmark::DoNotOptimize(drawn);
        }
        drawnDabs += kDabs;
    }
    state.counters["dabs"] = benchmark::Counter(double(drawnDabs), benchmark::Counter::kIsRate);
}

#if MH_PEER_MYPAINT
void ScatterPeer(benchmark::State& state)
{
    zelk::CVazavBrush brush;
    brush.SetCanvas(kSide, kSide, 600, 0, 1);
    brush.SetType(zelk::BrushScatter);
    const NScatter scatter(2.0 * double(state.range(0)), &brush);
    zelk::bench::NMyPaintSurface surface(kSide, kSide);
    if (!zelk::bench::PeerReady(surface, state)) return;
    int64_t drawnDabs = 0;
    for (auto _ : state) {
        for (const zelk::CVazavBrushFragment& f : scatter.dabs)
            surface.Draw({f.m_x, f.m_y, f.m_particleSize / 2, 1.0});
        drawnDabs += kDabs;
    }
    state.counters["dabs"] = benchmark::Counter(double(drawnDabs), benchmark::Counter::kIsRate);
}
#endif

} // namespace

BENCHMARK(ScatterDabs)->ArgName("radius")->Arg(2)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);
#if MH_PEER_MYPAINT
BENCHMARK(ScatterPeer)
    ->Name("ScatterDabsPeer_libmypaint")
    ->ArgName("radius")
    ->Arg(2)
    ->Arg(32)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond);
#endif
