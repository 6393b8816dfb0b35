// The whole recorded pen stroke through the application core, as the canvas window
// sends it: a private manager and canvas as the stroke benchmark builds them (one
// 32-bit 4096 x 4096 layer, the view fitted into 1024 x 1024), the default pen at
// radii 2, 32 and 128, each event a press, move or release of pointer 123, run on
// the calling thread (Direct) or queued for the brush input thread (Threaded).
// Reported: dabs per second (the profiler's dab count; items) and the time per
// pointer event ("event", seconds per event). One whole stroke takes seconds, so each
// repetition is one stroke.
//
// The stroke is the recorded Lissajous stroke; MH_STROKE_FILE names another file.
//
// Peer: libmypaint's default brush at the same radii stroking the same events on
// its fixed tiled surface of the same size, one atomic section per event; its dabs
// are counted at the surface.
#include "_vazav/brush/brush_info.h"
#include "_vazav/heron/heron_bench.h"
#include "bench/bench_mypaint.h"
#include "bench/stroke_file.h"
#include "zelk/core/vazav_bench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#if MH_PEER_MYPAINT
extern "C" {
#include <libmypaint/mypaint-brush.h>
}
#endif

namespace {

constexpr int kSide = 4096;
constexpr int kView = 1024;

const std::vector<zelk::bench::NRecordedEvent>* Recorded(benchmark::State& state)
{
    static const std::string path = [] {
        const char* env = std::getenv("MH_STROKE_FILE");
        return env ? std::string(env) : std::string(MH_SOURCE_DIR "/tests/data/stroke/stroke-lissajous-3000.txt");
    }();
    static const std::vector<zelk::bench::NRecordedEvent> events = zelk::bench::LoadRecordedStroke(path);
    if (events.size() >= 2) return &events;
    state.SkipWithError(("no recorded stroke in " + path + " (set MH_STROKE_FILE)").c_str());
    return nullptr;
}

void HeronStroke(benchmark::State& state, bool threaded)
{
    const std::vector<zelk::bench::NRecordedEvent>* recorded = Recorded(state);
    if (!recorded) return;
    std::vector<zelk::NStrokeEvent> events;
    for (const auto& e : *recorded) events.push_back({e.x, e.y, e.pressure});
    zelk::CBrushInfo pen;
    pen.SetPen();
    pen.SetSize(2.0 * double(state.range(0)), true);
    zelk::CVazavBench& profiler = *zelk::VazavBench();
    const bool enabled = profiler.Enabled();
    profiler.SetEnabled(true);
    int64_t dabs = 0, sent = 0;
    std::unique_ptr<zelk::NStrokeRoad> road;
    for (auto _ : state) {
        state.PauseTiming();
        road.reset();
        road = std::make_unique<zelk::NStrokeRoad>(kSide, kSide, kView, kView, pen);
        const uint64_t before = profiler.Clock(30);
        state.ResumeTiming();
        road->Replay(events, threaded);
        state.PauseTiming();
        dabs += int64_t(profiler.Clock(30) - before);
        sent += int64_t(events.size());
        state.ResumeTiming();
    }
    road.reset();
    profiler.SetEnabled(enabled);
    state.SetItemsProcessed(dabs);
    state.counters["event"] =
        benchmark::Counter(double(sent), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void HeronStrokeDirect(benchmark::State& state) { HeronStroke(state, false); }
void HeronStrokeThreaded(benchmark::State& state) { HeronStroke(state, true); }

BENCHMARK(HeronStrokeDirect)->Arg(2)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(HeronStrokeThreaded)->Arg(2)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

#if MH_PEER_MYPAINT
// The surface's own dab entry, and the dabs it was asked for.
MyPaintSurfaceDrawDabFunction g_peerDrawDab = nullptr;
int64_t g_peerDabs = 0;

int CountedDab(MyPaintSurface* s, float x, float y, float radius, float r, float g, float b, float opaque,
               float hardness, float alphaEraser, float aspectRatio, float angle, float lockAlpha, float colorize)
{
    ++g_peerDabs;
    return g_peerDrawDab(s, x, y, radius, r, g, b, opaque, hardness, alphaEraser, aspectRatio, angle, lockAlpha,
                         colorize);
}

void HeronStrokePeer(benchmark::State& state)
{
    const std::vector<zelk::bench::NRecordedEvent>* recorded = Recorded(state);
    if (!recorded) return;
    int64_t dabs = 0, sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto surface = std::make_unique<zelk::bench::NMyPaintSurface>(kSide, kSide);
        if (!zelk::bench::PeerReady(*surface, state)) return;
        MyPaintSurface* s = surface->Surface();
        g_peerDrawDab = s->draw_dab;
        s->draw_dab = &CountedDab;
        MyPaintBrush* brush = mypaint_brush_new();
        mypaint_brush_from_defaults(brush);
        mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC,
                                     float(std::log(double(state.range(0)))));
        mypaint_brush_new_stroke(brush);
        g_peerDabs = 0;
        state.ResumeTiming();
        double last = recorded->front().t;
        for (const auto& e : *recorded) {
            surface->Begin();
            mypaint_brush_stroke_to(brush, s, float(e.x), float(e.y), float(e.pressure), 0.0f, 0.0f, e.t - last);
            surface->End();
            last = e.t;
        }
        state.PauseTiming();
        dabs += g_peerDabs;
        sent += int64_t(recorded->size());
        mypaint_brush_unref(brush);
        surface.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(dabs);
    state.counters["event"] =
        benchmark::Counter(double(sent), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(HeronStrokePeer)
    ->Name("HeronStrokePeer_libmypaint_default_brush")
    ->Arg(2)
    ->Arg(32)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
#endif

} // namespace
