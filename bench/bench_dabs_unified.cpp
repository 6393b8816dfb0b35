// Unified brush dabs drawn straight into the stroke buffers of a 2048 x 2048 32-bit
// layer, one dab after another along a diagonal, as the stroke engine hands them
// over: circle tips into paint and into coverage (mono destination), square path
// tips, and the ribbon of circle tips. Radii 2, 32 and 128. Reported: dabs per
// second ("dabs" as a rate).
//
// Peer: libmypaint's fixed tiled surface drawing the same dabs (the same centres
// and radii, hardness 1, full opacity as the default unified circle), each dab
// completed before the next, as many per iteration, onto a fresh surface each time.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/document_engine.h"
#include "bench/bench_mypaint.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSide = 2048;
constexpr int kDabs = 400;

enum TKind { kCircle = 0, kCircleMono = 1, kPath = 2, kRibbon = 3 };

void Setup(zelk::CBrushInfo& info, int kind)
{
    info.SetType(zelk::BrushUnified);
    zelk::CBrushUnified& u = info.m_unified;
    if (kind == kCircleMono) u.SetDest(zelk::CBrushUnified::DestMono_);
    if (kind == kPath) {
        zelk::CBrushUnifiedTip* tip = u.Stroke(0).Tip(0);
        tip->SetType(zelk::CBrushUnifiedTip::TypePath_);
        tip->m_path.Set("M 0 0 L 10 0 L 10 10 L 0 10 Z");
    }
    if (kind == kRibbon) u.Stroke(0).SetDraw(zelk::CBrushUnifiedStroke::DrawRoller_);
}

// The centre of dab i of kDabs along the diagonal.
double Along(int i) { return 200.0 + (kSide - 400.0) * i / kDabs; }

void UnifiedDabs(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const double r = double(state.range(1));
    zelk::CVazavEngine engine{nullptr, nullptr, nullptr, nullptr};
    engine.OnResize(kSide, kSide);
    int index = -1;
    zelk::CVazavLayer* layer = engine.AppendLayer(&index);
    layer->Initialize(zelk::Layer32Bpp, kSide, kSide, &engine);
    engine.UpdateCopy();

    zelk::CBrushInfo info;
    Setup(info, kind);
    info.SetSize(2.0 * r, true);
    zelk::CBrushStroke stroke;
    stroke.SetInfo(&info);
    zelk::CVazavBrushUpdateInfo update(&info);
    zelk::CVazavBrushDensity density;
    density.ResizeDensity(kSide, kSide);
    zelk::CVazavBrush brush;
    brush.SetCanvas(kSide, kSide, 600, 0, 1);
    brush.SetType(zelk::BrushUnified);
    brush.Set32(&engine, &layer->Img32(), &engine.CopyImg32(), nullptr, &density);
    // A short stroke through the engine starts the stroke state the dabs read (the
    // stroke colour, the rollers).
    stroke.Add(zelk::CStrokePoint(100, 100, 1.0));
    stroke.Add(zelk::CStrokePoint(110, 100, 1.0));
    {
        zelk::CDirtyRect dirty(kSide, kSide, 128);
        zelk::NRECT rect;
        brush.Update(&stroke, &update, &rect, &dirty);
    }

    std::vector<zelk::CVazavBrushFragment> dabs(kDabs, zelk::CVazavBrushFragment(&stroke, &update));
    for (int i = 0; i < kDabs; ++i) {
        zelk::CVazavBrushFragment& f = dabs[size_t(i)];
        const double t = Along(i);
        f.m_x = t;
        f.m_y = t;
        f.m_prevX = t - (kSide - 400.0) / kDabs;
        f.m_prevY = f.m_prevX;
        f.m_radius = r;
        f.m_serial = i;
        f.m_first = i == 0;
    }

    int64_t drawnDabs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        density.ClearDensity(true, true);
        if (zelk::CVazavBrushRoller* roller = brush.Roller(0, 0)) roller->Init();
        state.ResumeTiming();
        for (zelk::CVazavBrushFragment& f : dabs) {
            bool drawn = false;
            zelk::CVazavBrushDraw::DrawUnified(&brush, &f, drawn);
            drawnDabs += drawn ? 1 : 0;
        }
    }
    state.counters["dabs"] = benchmark::Counter(double(drawnDabs), benchmark::Counter::kIsRate);
}

#if MH_PEER_MYPAINT
void PeerDabs(benchmark::State& state)
{
    const double r = double(state.range(0));
    int64_t drawnDabs = 0;
    std::unique_ptr<zelk::bench::NMyPaintSurface> surface;
    for (auto _ : state) {
        // A fresh surface, as our stroke buffers are emptied before each pass.
        if (!zelk::bench::FreshSurface(surface, kSide, kSide, state)) return;
        for (int i = 0; i < kDabs; ++i) surface->Draw({Along(i), Along(i), r, 1.0});
        drawnDabs += kDabs;
    }
    state.counters["dabs"] = benchmark::Counter(double(drawnDabs), benchmark::Counter::kIsRate);
}
#endif

} // namespace

BENCHMARK(UnifiedDabs)
    ->ArgNames({"kind", "radius"})
    ->ArgsProduct({{kCircle, kCircleMono, kPath, kRibbon}, {2, 32, 128}})
    ->Unit(benchmark::kMillisecond);
#if MH_PEER_MYPAINT
BENCHMARK(PeerDabs)
    ->Name("UnifiedDabsPeer_libmypaint")
    ->ArgName("radius")
    ->Arg(2)
    ->Arg(32)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond);
#endif
