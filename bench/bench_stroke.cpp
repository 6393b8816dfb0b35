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
// dabs of each event as our blit follows each event.
#include "bench/bench_mypaint.h"
#include "bench/bench_pen_road.h"
#include "bench/stroke_file.h"

#include <benchmark/benchmark.h>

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

BENCHMARK(ReplayStrokePeer)
    ->Name("ReplayStrokePeer_libmypaint")
    ->Arg(2)
    ->Arg(32)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

} // namespace
