// Scatter dabs on their own: particles placed by the particle step along a line
// and drawn one by one (tip render, selection cut, blend into the 64-bit stroke
// buffer) over a 2048 x 2048 32-bit layer, with a 64 x 64 round tip. Brush
// diameters 16, 64 and 256 (particles at 30 % of it). Reported: dabs per second
// ("dabs" as a rate).
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/stroke_material.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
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

void ScatterDabs(benchmark::State& state)
{
    const double diameter = double(state.range(0));
    zelk::CStrokeMaterialMulti materials;
    const zelk::CImage32 tip = RoundTip(64);
    materials.Set(&tip, 0, 0);
    zelk::CBrushInfo info;
    info.SetType(zelk::BrushScatter);
    info.SetSize(diameter, true);
    info.m_unified.Stroke(0).SetMaterial(&materials);
    zelk::CBrushStroke stroke;
    stroke.SetInfo(&info);
    zelk::CVazavBrushUpdateInfo update(&info);

    zelk::CImageTile<zelk::CImage32> layer, copy;
    layer.Resize(kSide, kSide);
    copy.Resize(kSide, kSide);
    zelk::CVazavBrushDensity density(kSide, kSide);
    zelk::CVazavBrush brush;
    brush.SetCanvas(kSide, kSide, 600, 0, 1);
    brush.SetType(zelk::BrushScatter);
    brush.Set32(nullptr, &layer, &copy, nullptr, &density);

    zelk::NRandSeed(17);
    std::vector<zelk::CVazavBrushFragment> dabs;
    for (int i = 0; i < kDabs; ++i) {
        zelk::CVazavBrushFragment f(&stroke, &update);
        f.m_x = 200.0 + i * 3.1;
        f.m_y = 1024.0 + 300.0 * std::sin(i / 40.0);
        f.m_prevX = f.m_x - 3.1;
        f.m_prevY = f.m_y;
        f.m_radius = diameter / 2;
        f.m_serial = i;
        zelk::CVazavBrushDraw::GetParticleParam(&info, &brush, &f);
        dabs.push_back(f);
    }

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

} // namespace

BENCHMARK(ScatterDabs)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
