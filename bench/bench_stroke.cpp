// A recorded pen stroke replayed through the whole brush road, as live input
// drives it: each new point is added to the stroke and the settled stretch is
// listed, drawn into the work buffers and blitted onto a 4096 x 4096 32-bit layer.
// The default pen at radii 2, 32 and 128. Reported: dabs per second
// ("dabs" as a rate) and the time per segment ("segment", seconds per segment).
//
// The stroke is the whole recorded Lissajous stroke (one event a line: t x y
// pressure); MH_STROKE_FILE names another file. Without a readable stroke the
// benchmark fails rather than measure some other curve.
//
// Peer: libmypaint's fixed tiled surface drawing the dabs our replay drew (their
// centres, radii and pressure opacities, hardness 1), one atomic section for the
// dabs of each event as our blit follows each event; and both in turns in one
// benchmark that prints our time over the peer's as its ratio.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/document_engine.h"
#include "bench/bench_mypaint.h"
#include "bench/bench_pen_road.h"
#include "bench/stroke_file.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 4096;
std::string StrokePath()
{
    const char* env = std::getenv("MH_STROKE_FILE");
    return env ? std::string(env) : std::string(MH_SOURCE_DIR "/tests/data/stroke/stroke-lissajous-3000.txt");
}

std::vector<zelk::CStrokePoint> LoadStroke(const std::string& path)
{
    std::vector<zelk::CStrokePoint> points;
    for (const zelk::bench::NRecordedEvent& e : zelk::bench::LoadRecordedStroke(path))
        points.emplace_back(e.x, e.y, e.pressure);
    return points;
}

// Every event of the recorded stroke; fails the benchmark when there is none.
const std::vector<zelk::CStrokePoint>* Events(benchmark::State& state)
{
    static const std::string path = StrokePath();
    static const std::vector<zelk::CStrokePoint> events = LoadStroke(path);
    if (events.size() >= 2) return &events;
    state.SkipWithError(("no recorded stroke in " + path + " (set MH_STROKE_FILE)").c_str());
    return nullptr;
}

using zelk::bench::NPenRoad;

void ReplayStroke(benchmark::State& state)
{
    const std::vector<zelk::CStrokePoint>* events = Events(state);
    if (!events) return;
    NPenRoad road(kSide, double(state.range(0)));
    int64_t dabs = 0, segments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        road.Clear();
        state.ResumeTiming();
        road.Replay(*events, nullptr);
        segments += int64_t(events->size());
        dabs += int64_t(road.brush.FragList(0).size());
    }
    state.counters["dabs"] = benchmark::Counter(double(dabs), benchmark::Counter::kIsRate);
    state.counters["segment"] =
        benchmark::Counter(double(segments), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(ReplayStroke)->Arg(2)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

#if MH_PEER_MYPAINT
void ReplayStrokePeer(benchmark::State& state)
{
    const std::vector<zelk::CStrokePoint>* events = Events(state);
    if (!events) return;
    // Our replay once, for its dabs.
    std::vector<zelk::bench::NPeerDab> list;
    std::vector<size_t> ends;
    {
        NPenRoad road(kSide, double(state.range(0)));
        road.Replay(*events, &ends);
        list = road.Dabs<zelk::bench::NPeerDab>();
    }
    int64_t dabs = 0;
    std::unique_ptr<zelk::bench::NMyPaintSurface> surface;
    for (auto _ : state) {
        if (!zelk::bench::FreshSurface(surface, kSide, kSide, state)) return;
        surface->DrawRuns(list, ends);
        dabs += int64_t(list.size());
    }
    state.counters["dabs"] = benchmark::Counter(double(dabs), benchmark::Counter::kIsRate);
}

// Both replays in turns within every iteration, so that both see the same machine:
// the ratio counter is our total time over the peer's; the iteration time is ours.
void ReplayStrokeVsPeer(benchmark::State& state)
{
    const std::vector<zelk::CStrokePoint>* events = Events(state);
    if (!events) return;
    NPenRoad road(kSide, double(state.range(0)));
    std::vector<zelk::bench::NPeerDab> list;
    std::vector<size_t> ends;
    road.Replay(*events, &ends);
    for (const zelk::CVazavBrushFragment& f : road.brush.FragList(0))
        list.push_back({f.m_x, f.m_y, f.m_radius, f.m_pressOpacity});
    using Clock = std::chrono::steady_clock;
    double ours = 0, peer = 0;
    for (auto _ : state) {
        road.Clear();
        auto surface = std::make_unique<zelk::bench::NMyPaintSurface>(kSide, kSide);
        if (!zelk::bench::PeerReady(*surface, state)) return;
        const Clock::time_point t0 = Clock::now();
        road.Replay(*events, nullptr);
        const Clock::time_point t1 = Clock::now();
        size_t next = 0;
        for (const size_t end : ends) {
            surface->Begin();
            for (; next < end && next < list.size(); ++next) surface->Queue(list[next]);
            surface->End();
        }
        const Clock::time_point t2 = Clock::now();
        const double t = std::chrono::duration<double>(t1 - t0).count();
        ours += t;
        peer += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(t);
    }
    state.counters["ratio"] = benchmark::Counter(peer > 0 ? ours / peer : 0);
}

BENCHMARK(ReplayStrokeVsPeer)
    ->Name("ReplayStroke_vs_libmypaint")
    ->Arg(2)
    ->Arg(32)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK(ReplayStrokePeer)
    ->Name("ReplayStrokePeer_libmypaint")
    ->Arg(2)
    ->Arg(32)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

} // namespace
