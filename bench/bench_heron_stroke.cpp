// The whole recorded pen stroke through the application core, as the canvas window
// sends it: a private manager and canvas as the stroke benchmark builds them (one
// 32-bit 4096 x 4096 layer, the view fitted into 1024 x 1024), the default pen at
// radii 2, 32 and 128, each event a press, move or release of pointer 123, run on
// the calling thread (Direct) or queued for the brush input thread (Threaded).
// Reported: dabs per second (the profiler's dab count, taken on an untimed stroke
// before the timed ones; items) and the time per pointer event ("event", seconds per
// event). One whole stroke takes seconds, so each
// repetition is one stroke.
//
// The roads, by how the view follows the stroke:
//  - Direct, Threaded: as the canvas window paints, frame pacing on and one frame
//    (HeronCanvas::OnFrame) every 20 ms of the wall clock, the window's poll, and a
//    last one at the end; the picture after the last frame is complete.
//  - ..._FrameEvery2: a frame after every second event, the rate a 120 Hz pen gives a
//    50 Hz window: the road's cost when input arrives in real time.
//  - ..._PerEvent: pacing off, every event updates the pyramid and redraws at once.
//
// The stroke is the recorded Lissajous stroke; MH_STROKE_FILE names another file.
//
// Beside them, in the same program and run first:
//  - EngineAlone: the stroke engine alone (bench_pen_road.h) on the same events and
//    radius, on a layer of the same size: what the facade adds nothing to.
//  - Peer (libmypaint_same_dabs): libmypaint's fixed tiled surface drawing the dabs
//    the engine drew (centres, radii, pressure opacities; hardness 1), one atomic
//    section for each event's dabs: the same dab count and radius.
//  - Peer (libmypaint_default_brush): libmypaint's own default brush at the same
//    radii stroking the same events, its dabs counted at the surface.
// Each facade road reports "x_peer" and "x_engine": its time per dab over the same-dab
// peer's and over the engine alone's at the same radius (1.0 = as fast); the same-dab
// peer reports "engine_x_peer", the engine alone's time per dab over its own.
//
// Ink under a resting pen (HeronPenRestDirect, HeronPenRestThreaded): strokes of the
// same pen that rest, each a press and a run of moves of the recorded stroke sent at
// its recorded rate with a frame after every second event, then no more input with the
// button still down; each stroke rests at another place of the recording. Timed
// (manual time) from the sending of the last move until every point of it is drawn
// and shown: on the calling thread the frame after the rest, asked at once; on the
// brush input thread the first frame the worker shows once that move ran (the
// window's frame asked at the rest, and again once the move ran if that one came
// first). "x_frame" is that time over one frame of a 60 Hz window (16 ms).
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_bench.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "bench/bench_mypaint.h"
#include "bench/bench_pen_road.h"
#include "bench/stroke_file.h"
#include "zelk/core/vazav_bench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if MH_PEER_MYPAINT
extern "C" {
#include <libmypaint/mypaint-brush.h>
}
#endif

namespace {

constexpr int kSide = 4096;
constexpr int kView = 1024;
// The canvas window's poll.
constexpr int kFrameMs = 20;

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

// Seconds per dab of the engine alone and of the same-dab peer, by radius, as this
// run measured them.
std::map<int64_t, double> g_engineDab, g_peerDab;

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Items (dabs), the time per event and, for a facade road, its ratios.
void SetCounters(benchmark::State& state, int64_t dabs, int64_t sent)
{
    state.SetItemsProcessed(dabs);
    state.counters["event"] =
        benchmark::Counter(double(sent), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SetRatios(benchmark::State& state, double seconds, int64_t dabs)
{
    if (dabs <= 0 || seconds <= 0) return;
    const double perDab = seconds / double(dabs);
    const auto engine = g_engineDab.find(state.range(0));
    if (engine != g_engineDab.end()) state.counters["x_engine"] = perDab / engine->second;
    const auto peer = g_peerDab.find(state.range(0));
    if (peer != g_peerDab.end()) state.counters["x_peer"] = perDab / peer->second;
}

std::vector<zelk::CStrokePoint> Points(const std::vector<zelk::bench::NRecordedEvent>& recorded)
{
    std::vector<zelk::CStrokePoint> points;
    for (const auto& e : recorded) points.emplace_back(e.x, e.y, e.pressure);
    return points;
}

void EngineAlone(benchmark::State& state)
{
    const std::vector<zelk::bench::NRecordedEvent>* recorded = Recorded(state);
    if (!recorded) return;
    const std::vector<zelk::CStrokePoint> points = Points(*recorded);
    int64_t dabs = 0, sent = 0;
    double seconds = 0;
    std::unique_ptr<zelk::bench::NPenRoad> road;
    for (auto _ : state) {
        // A new layer each time, as each facade stroke gets a new canvas.
        state.PauseTiming();
        road.reset();
        road = std::make_unique<zelk::bench::NPenRoad>(kSide, double(state.range(0)), false);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        road->Replay(points, nullptr);
        seconds += Seconds(start);
        dabs += int64_t(road->brush.ListedCount(0));
        sent += int64_t(points.size());
    }
    if (dabs > 0) g_engineDab[state.range(0)] = seconds / double(dabs);
    SetCounters(state, dabs, sent);
}

BENCHMARK(EngineAlone)->Arg(2)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

#if MH_PEER_MYPAINT
// The engine's dabs of the stroke, and where each event's dabs end.
void PeerSameDabs(benchmark::State& state)
{
    const std::vector<zelk::bench::NRecordedEvent>* recorded = Recorded(state);
    if (!recorded) return;
    std::vector<zelk::bench::NPeerDab> list;
    std::vector<size_t> ends;
    {
        zelk::bench::NPenRoad road(kSide, double(state.range(0)));
        road.Replay(Points(*recorded), &ends);
        list = road.Dabs<zelk::bench::NPeerDab>();
    }
    int64_t dabs = 0;
    double seconds = 0;
    std::unique_ptr<zelk::bench::NMyPaintSurface> surface;
    for (auto _ : state) {
        if (!zelk::bench::FreshSurface(surface, kSide, kSide, state)) return;
        const auto start = std::chrono::steady_clock::now();
        surface->DrawRuns(list, ends);
        seconds += Seconds(start);
        dabs += int64_t(list.size());
    }
    if (dabs > 0) g_peerDab[state.range(0)] = seconds / double(dabs);
    SetCounters(state, dabs, int64_t(state.iterations()) * int64_t(ends.size()));
    // The engine alone's row: its time per dab over this peer's, as this run measured both.
    const auto engine = g_engineDab.find(state.range(0));
    if (dabs > 0 && seconds > 0 && engine != g_engineDab.end())
        state.counters["engine_x_peer"] = engine->second / (seconds / double(dabs));
}

BENCHMARK(PeerSameDabs)
    ->Name("HeronStrokePeer_libmypaint_same_dabs")
    ->Arg(2)
    ->Arg(32)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

enum TFrames { FramesWindow, FramesEvery2, FramesPerEvent };

// The profiler counts a road's dabs on a stroke of their own, before the timed ones,
// which run with it off as a user's strokes do: its count would cost every dab of the
// road a call the engine alone does not pay. A stroke's dabs depend on its events alone.
int64_t StrokeDabs(zelk::NStrokeRoad& road, const std::vector<zelk::NStrokeEvent>& events, bool threaded)
{
    zelk::CVazavBench& profiler = *zelk::VazavBench();
    const bool enabled = profiler.Enabled();
    profiler.SetEnabled(true);
    const uint64_t before = profiler.Clock(30);
    road.Replay(events, threaded);
    const int64_t dabs = int64_t(profiler.Clock(30) - before);
    profiler.SetEnabled(enabled);
    return dabs;
}

// The recorded stroke's events, and the default pen at the row's radius.
const std::vector<zelk::bench::NRecordedEvent>*
PenStroke(benchmark::State& state, std::vector<zelk::NStrokeEvent>& events, zelk::CBrushInfo& pen)
{
    const std::vector<zelk::bench::NRecordedEvent>* recorded = Recorded(state);
    if (!recorded) return nullptr;
    for (const auto& e : *recorded) events.push_back({e.x, e.y, e.pressure});
    pen.SetPen();
    pen.SetSize(2.0 * double(state.range(0)), true);
    return recorded;
}

void HeronStroke(benchmark::State& state, bool threaded, TFrames frames)
{
    std::vector<zelk::NStrokeEvent> events;
    zelk::CBrushInfo pen;
    const std::vector<zelk::bench::NRecordedEvent>* recorded = PenStroke(state, events, pen);
    if (!recorded) return;
    const auto newRoad = [&] {
        auto road = std::make_unique<zelk::NStrokeRoad>(kSide, kSide, kView, kView, pen);
        if (frames == FramesWindow) road->PaceFrames(0, kFrameMs);
        if (frames == FramesEvery2) road->PaceFrames(2, 0);
        return road;
    };
    const int64_t strokeDabs = StrokeDabs(*newRoad(), events, threaded);
    int64_t dabs = 0, sent = 0, shown = 0;
    double seconds = 0;
    std::unique_ptr<zelk::NStrokeRoad> road;
    for (auto _ : state) {
        state.PauseTiming();
        road.reset();
        road = newRoad();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        road->Replay(events, threaded);
        seconds += Seconds(start);
        state.PauseTiming();
        dabs += strokeDabs;
        sent += int64_t(events.size());
        shown += road->Frames();
        state.ResumeTiming();
    }
    road.reset();
    SetCounters(state, dabs, sent);
    state.counters["frames"] = benchmark::Counter(double(shown), benchmark::Counter::kAvgIterations);
    SetRatios(state, seconds, dabs);
}

void HeronStrokeDirect(benchmark::State& state) { HeronStroke(state, false, FramesWindow); }
void HeronStrokeThreaded(benchmark::State& state) { HeronStroke(state, true, FramesWindow); }
void HeronStrokeDirect_FrameEvery2(benchmark::State& state) { HeronStroke(state, false, FramesEvery2); }
void HeronStrokeThreaded_FrameEvery2(benchmark::State& state) { HeronStroke(state, true, FramesEvery2); }
void HeronStrokeDirect_PerEvent(benchmark::State& state) { HeronStroke(state, false, FramesPerEvent); }
void HeronStrokeThreaded_PerEvent(benchmark::State& state) { HeronStroke(state, true, FramesPerEvent); }

#define MH_HERON_STROKE(road)                                                                                \
    BENCHMARK(road)->Arg(2)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
MH_HERON_STROKE(HeronStrokeDirect);
MH_HERON_STROKE(HeronStrokeThreaded);
MH_HERON_STROKE(HeronStrokeDirect_FrameEvery2);
MH_HERON_STROKE(HeronStrokeThreaded_FrameEvery2);
MH_HERON_STROKE(HeronStrokeDirect_PerEvent);
MH_HERON_STROKE(HeronStrokeThreaded_PerEvent);
#undef MH_HERON_STROKE

// Moves before the rest, and the frame the latency is set beside.
constexpr size_t kRestMoves = 24;
constexpr double kFrameSeconds = 0.016;

void Frame(zelk::NStrokeRoad& road, bool threaded)
{
    if (threaded)
        road.Thread().OnFrame();
    else
        road.Canvas().OnFrame();
}

// Seconds from sent until the worker showed a frame after its first ran events, or a
// negative value when it did not within the bound.
double ShownAfter(zelk::NStrokeRoad& road, uint64_t ran, std::chrono::steady_clock::time_point sent)
{
    zelk::HeronCanvasThread& t = road.Thread();
    t.OnFrame();
    bool asked = false;
    const auto end = sent + std::chrono::seconds(30);
    while (t.ShownIndex() < ran) {
        if (std::chrono::steady_clock::now() > end) return -1;
        if (!asked && t.QueueIndex() >= ran) {
            t.OnFrame();
            asked = true;
        }
        std::this_thread::yield();
    }
    return Seconds(sent);
}

void HeronPenRest(benchmark::State& state, bool threaded)
{
    std::vector<zelk::NStrokeEvent> events;
    zelk::CBrushInfo pen;
    const std::vector<zelk::bench::NRecordedEvent>* recorded = PenStroke(state, events, pen);
    if (!recorded) return;
    if (recorded->size() < kRestMoves + 2) {
        state.SkipWithError("the recorded stroke is too short for a run of moves and a release");
        return;
    }
    const size_t places = events.size() - kRestMoves - 1;
    size_t place = 0;
    double total = 0;
    std::unique_ptr<zelk::NStrokeRoad> road;
    for (auto _ : state) {
        road.reset();
        road = std::make_unique<zelk::NStrokeRoad>(kSide, kSide, kView, kView, pen);
        road->PaceFrames(2, 0);
        road->Manager().System()->SetEventThread(threaded);
        const size_t first = place % places;
        place += 367;
        const double t0 = (*recorded)[first].t;
        const auto begin = std::chrono::steady_clock::now();
        double latency = 0;
        for (size_t i = 0; i <= kRestMoves; ++i) {
            const size_t k = first + i;
            std::this_thread::sleep_until(begin +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>((*recorded)[k].t - t0)));
            const auto sent = std::chrono::steady_clock::now();
            road->Send(events[k], i == 0 ? zelk::NStrokeRoad::StepPress : zelk::NStrokeRoad::StepMove,
                       threaded);
            if (i < kRestMoves) {
                if (i % 2 == 1) Frame(*road, threaded);
                continue;
            }
            if (threaded) {
                latency = ShownAfter(*road, kRestMoves + 1, sent);
            } else {
                road->Canvas().OnFrame();
                latency = Seconds(sent);
            }
        }
        road->Send(events[first + kRestMoves + 1], zelk::NStrokeRoad::StepRelease, threaded);
        if (threaded) road->Thread().WaitIdle(std::chrono::minutes(2));
        if (latency < 0) {
            state.SkipWithError("the brush input thread showed no frame after the last move");
            return;
        }
        state.SetIterationTime(latency);
        total += latency;
    }
    road.reset();
    state.counters["x_frame"] = benchmark::Counter(total / kFrameSeconds, benchmark::Counter::kAvgIterations);
}

void HeronPenRestDirect(benchmark::State& state) { HeronPenRest(state, false); }
void HeronPenRestThreaded(benchmark::State& state) { HeronPenRest(state, true); }

// The rows that time themselves, each radius run the given number of times.
#define MH_TIMED_ROAD(road, times)                                                                           \
    BENCHMARK(road)                                                                                          \
        ->Arg(2)                                                                                             \
        ->Arg(32)                                                                                            \
        ->Arg(128)                                                                                           \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseManualTime()                                                                                    \
        ->Iterations(times)
MH_TIMED_ROAD(HeronPenRestDirect, 8);
MH_TIMED_ROAD(HeronPenRestThreaded, 8);

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The time of recorded event i of a replay that began at begin.
std::chrono::steady_clock::time_point Due(const std::vector<zelk::bench::NRecordedEvent>& recorded, size_t i,
                                          std::chrono::steady_clock::time_point begin)
{
    return begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(recorded[i].t - recorded.front().t));
}

// The engine alone on the same events, each added at its recorded time: the CPU time
// the process spent over the stroke, as the rows below count theirs, and its dabs.
double EngineTurnAtRecordedRate(const std::vector<zelk::bench::NRecordedEvent>& recorded,
                                const std::vector<zelk::CStrokePoint>& points, double radius, int64_t& dabs)
{
    zelk::bench::NPenRoad road(kSide, radius, false);
    const double cpu0 = ProcessCpuSeconds();
    const auto begin = std::chrono::steady_clock::now();
    road.Replay(points, nullptr, [&](size_t i) { std::this_thread::sleep_until(Due(recorded, i, begin)); });
    const double spent = ProcessCpuSeconds() - cpu0;
    dabs += int64_t(road.brush.ListedCount(0));
    return spent;
}

void EngineAloneAtRecordedRate(benchmark::State& state)
{
    const std::vector<zelk::bench::NRecordedEvent>* recorded = Recorded(state);
    if (!recorded) return;
    const std::vector<zelk::CStrokePoint> points = Points(*recorded);
    int64_t dabs = 0;
    for (auto _ : state)
        state.SetIterationTime(EngineTurnAtRecordedRate(*recorded, points, double(state.range(0)), dabs));
    SetCounters(state, dabs, int64_t(state.iterations()) * int64_t(points.size()));
}

// The stroke as a user draws it (HeronStrokeDirect_RecordedRate,
// HeronStrokeThreaded_RecordedRate): every event sent at its recorded time and the
// window's frame asked every 20 ms of the wall clock, so one stroke takes as long as
// the recording. Its cost is the CPU time the whole process spent meanwhile, every
// thread counted (the brush input thread, the pool's workers, the tile pool's
// clearing): the iteration time, and per dab over the engine alone's fed at the same
// rate ("x_engine") and over the engine alone's at full speed ("x_engine_fast").
// Each iteration is one round: the engine alone's stroke, then the road's, so the
// ratio sets side by side turns a minute apart rather than rows minutes apart, while
// the load of a shared machine drifts.
void HeronStrokeAtRecordedRate(benchmark::State& state, bool threaded)
{
    std::vector<zelk::NStrokeEvent> events;
    zelk::CBrushInfo pen;
    const std::vector<zelk::bench::NRecordedEvent>* recorded = PenStroke(state, events, pen);
    if (!recorded) return;
    const std::vector<zelk::CStrokePoint> points = Points(*recorded);
    const auto newRoad = [&] {
        auto road = std::make_unique<zelk::NStrokeRoad>(kSide, kSide, kView, kView, pen);
        road->PaceFrames(0, kFrameMs);
        return road;
    };
    const int64_t strokeDabs = StrokeDabs(*newRoad(), events, threaded);
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::milliseconds(kFrameMs);
    const size_t n = events.size();
    int64_t dabs = 0, sent = 0, frames = 0, engineDabs = 0;
    double cpu = 0, engineCpu = 0;
    std::unique_ptr<zelk::NStrokeRoad> road;
    for (auto _ : state) {
        road.reset();
        engineCpu += EngineTurnAtRecordedRate(*recorded, points, double(state.range(0)), engineDabs);
        road = newRoad();
        road->Manager().System()->SetEventThread(threaded);
        const double cpu0 = ProcessCpuSeconds();
        const Clock::time_point begin = Clock::now();
        Clock::time_point nextFrame = begin + frame;
        for (size_t i = 0; i < n; ++i) {
            const Clock::time_point due = Due(*recorded, i, begin);
            for (; nextFrame <= due; nextFrame += frame, ++frames) {
                std::this_thread::sleep_until(nextFrame);
                Frame(*road, threaded);
            }
            std::this_thread::sleep_until(due);
            road->Send(events[i],
                       i == 0      ? zelk::NStrokeRoad::StepPress
                       : i + 1 < n ? zelk::NStrokeRoad::StepMove
                                   : zelk::NStrokeRoad::StepRelease,
                       threaded);
        }
        if (threaded && !road->Thread().WaitIdle(std::chrono::minutes(2))) {
            state.SkipWithError("the brush input thread did not finish the stroke");
            return;
        }
        road->Canvas().OnFrame();
        ++frames;
        const double spent = ProcessCpuSeconds() - cpu0;
        state.SetIterationTime(spent);
        cpu += spent;
        dabs += strokeDabs;
        sent += int64_t(n);
    }
    road.reset();
    SetCounters(state, dabs, sent);
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    SetRatios(state, cpu, dabs);
    if (state.counters.count("x_engine")) state.counters["x_engine_fast"] = state.counters["x_engine"];
    if (dabs > 0 && engineDabs > 0 && engineCpu > 0)
        state.counters["x_engine"] = cpu / double(dabs) / (engineCpu / double(engineDabs));
    else
        state.counters.erase("x_engine");
}

void HeronStrokeDirect_RecordedRate(benchmark::State& state) { HeronStrokeAtRecordedRate(state, false); }
void HeronStrokeThreaded_RecordedRate(benchmark::State& state) { HeronStrokeAtRecordedRate(state, true); }

MH_TIMED_ROAD(EngineAloneAtRecordedRate, 1);
MH_TIMED_ROAD(HeronStrokeDirect_RecordedRate, 1);
MH_TIMED_ROAD(HeronStrokeThreaded_RecordedRate, 1);
#undef MH_TIMED_ROAD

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
    SetCounters(state, dabs, sent);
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
