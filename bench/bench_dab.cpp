// Round brush dabs, reported as dabs per second at radii 2, 32 and 128. Each dab
// lands at the next point of a fixed walk over a 2048 x 2048 image with sub-pixel
// centres, anti-aliased, opacity 200 of 255; every case of one radius draws the same
// number of dabs along the same walk.
//
// Span: the automatic span filler on a 32-bit tiled layer, blended with the
// destination alpha; the layer starts empty, so the first passes also create tiles,
// and its alpha stays partial, so most pixels take the destination-alpha blend with
// its three divisions. The airbrush case adds the falloff (a table lookup instead of
// the corner test), the opaque case paints on an opaque layer (no divisions).
//
// Core: the tiled dab core as the unified brush calls it, with the stroke engine's
// sampling for a stroke along x (25 units, every 5th column): coverage into a 16-bit
// buffer, colour into a 64-bit buffer.
//
// Tile8Max: the per-tile kernel alone as the pen calls it for the dabs of a thin
// stroke: radii 0.05 .. 2 along a curve of small steps, the max rule into an 8-bit
// buffer, sampled finely across the motion and coarsely along it; the kernel's
// per-dab fixed cost and the reach of the coverage table's lines dominate.
//
// Peer: libmypaint's fixed tiled surface (16-bit RGBA) drawing the same dabs (hardness
// 1, the same opacity, radius and centres), each dab completed before the next; and
// both in turns in one benchmark that prints our time over the peer's as its ratio.
#include "_vazav/dab/circle_dab_core.h"
#include "bench/bench_mypaint.h"
#include "zelk/blend/circle_fill.h"
#include "zelk/blend/circle_tile_kernels.h"
#include "zelk/core/cpu_features.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 2048;
constexpr int kOpacity8 = 200;

// The dabs of one radius, and how many every case draws.
struct NRadius {
    int radius;
    int64_t dabs;
};
constexpr NRadius kRadii[] = {{2, 400000}, {32, 20000}, {128, 2000}};

class NWalk {
public:
    void Next()
    {
        m_x += 37.37;
        m_y += 23.11;
        if (m_x > kSide - 200) m_x -= kSide - 400;
        if (m_y > kSide - 200) m_y -= kSide - 400;
    }
    double X() const { return m_x; }
    double Y() const { return m_y; }

private:
    double m_x = 300.25, m_y = 400.75;
};

void Report(benchmark::State& state) { state.SetItemsProcessed(int64_t(state.iterations())); }

void RunSpan(benchmark::State& state, bool airbrush, bool opaque)
{
    zelk::CImageTile<zelk::CImage32> layer;
    layer.Resize(kSide, kSide);
    if (opaque) layer.Fill(zelk::MakeBpp32(0xFFFFFFFFu));
    zelk::CCircleInfo<zelk::TBpp32> info;
    info.color.argb = 0xFF3060C0u;
    info.opacity = kOpacity8;
    info.antiAlias = true;
    info.destAlpha = true;
    info.airbrush = airbrush;
    info.airbrushPower = 1.0;
    const double radius = double(state.range(0));
    NWalk walk;
    for (auto _ : state) {
        const zelk::CCirclePos pos{walk.X(), walk.Y(), radius};
        benchmark::DoNotOptimize(zelk::FillCircle_Auto(&info, &layer, &pos, nullptr));
        walk.Next();
    }
    Report(state);
}

template <class TImage>
void RunCore(benchmark::State& state, typename TImage::PixelType colour)
{
    using P = typename TImage::PixelType;
    zelk::CImageTile<TImage> buffer;
    buffer.Resize(kSide, kSide);
    zelk::CCircleInfo<P> info;
    info.color = colour;
    info.opacity = uint16_t(kOpacity8 * 257);
    info.antiAlias = true;
    info.sampleScale = 25;
    info.sampleStepX = 5;
    info.sampleStepY = 1;
    info.destAlpha = true;
    const double radius = double(state.range(0));
    NWalk walk;
    for (auto _ : state) {
        const zelk::CCirclePos pos{walk.X(), walk.Y(), radius};
        benchmark::DoNotOptimize(zelk::FillCircleTiled(&info, &buffer, &pos, nullptr, nullptr));
        walk.Next();
    }
    Report(state);
}

void BM_DabTiled32(benchmark::State& state) { RunSpan(state, false, false); }
void BM_DabTiled32Airbrush(benchmark::State& state) { RunSpan(state, true, false); }
void BM_DabTiled32Opaque(benchmark::State& state) { RunSpan(state, false, true); }
void BM_DabCore16(benchmark::State& state) { RunCore<zelk::CImage16>(state, zelk::TBpp16{65535}); }
void BM_DabCore64(benchmark::State& state)
{
    zelk::TBpp64 c;
    c.a = 65535;
    c.r = 0x3030;
    c.g = 0x6060;
    c.b = 0xC0C0;
    RunCore<zelk::CImage64>(state, c);
}

// The dabs of a thin stroke: a closed curve over the buffer, one dab every fraction
// of a pixel, radii skewed towards the small end.
std::vector<zelk::CFillCircleTiledParam> ThinStroke(int side, int count, std::vector<int>* stepX)
{
    std::vector<zelk::CFillCircleTiledParam> dabs(static_cast<size_t>(count));
    stepX->resize(size_t(count));
    uint32_t seed = 1;
    for (int i = 0; i < count; ++i) {
        const double t = 0.00003 * i;
        const double x = side / 2 + 200 * std::sin(3 * t), y = side / 2 + 200 * std::sin(2 * t);
        seed = seed * 1664525u + 1013904223u;
        const double u = double(seed >> 8) / double(1u << 24);
        const double r = 0.05 + 1.95 * u * u;
        zelk::CFillCircleTiledParam& job = dabs[size_t(i)];
        job.centerX = x;
        job.centerY = y;
        job.radius = r;
        job.x = int(std::floor(x - r));
        job.y = int(std::floor(y - r));
        job.width = int(std::floor(x + r)) - job.x + 1;
        job.height = int(std::floor(y + r)) - job.y + 1;
        (*stepX)[size_t(i)] = std::fabs(3 * std::cos(3 * t)) > std::fabs(2 * std::cos(2 * t)) ? 5 : 1;
    }
    return dabs;
}

void BM_DabTile8Max(benchmark::State& state)
{
    constexpr int kBuffer = 512, kDabs = 200000;
    zelk::CImage8 buffer(kBuffer, kBuffer);
    std::vector<int> stepX;
    const std::vector<zelk::CFillCircleTiledParam> dabs = ThinStroke(kBuffer, kDabs, &stepX);
    zelk::CCircleInfo<zelk::TBpp8> info;
    info.color.v = 255;
    info.opacity = 255;
    info.antiAlias = true;
    info.maxBlend = true;
    info.sampleScale = 25;
    size_t i = 0;
    for (auto _ : state) {
        info.sampleStepX = stepX[i];
        info.sampleStepY = 6 - stepX[i];
        zelk::CFillCircleTiledUtil::Fill(&info, &buffer, &dabs[i]);
        benchmark::DoNotOptimize(buffer.PixelAddress(0, 0));
        if (++i == dabs.size()) i = 0;
    }
    Report(state);
}
BENCHMARK(BM_DabTile8Max)->Iterations(2000000);

#if MH_PEER_MYPAINT
void BM_DabPeer(benchmark::State& state)
{
    zelk::bench::NMyPaintSurface surface(kSide, kSide);
    if (!zelk::bench::PeerReady(surface, state)) return;
    surface.SetColour(0x30 / 255.0f, 0x60 / 255.0f, 0xC0 / 255.0f);
    const double radius = double(state.range(0));
    NWalk walk;
    for (auto _ : state) {
        surface.Draw({walk.X(), walk.Y(), radius, kOpacity8 / 255.0});
        walk.Next();
    }
    Report(state);
}
#endif

#if MH_PEER_MYPAINT
// The row the span path is held to: our 32-bit span dabs and the peer's, the same
// walk in turns of a thousand dabs, so that both see the same machine. The ratio
// counter is our total time over the peer's; the iteration time is ours.
void BM_DabVsPeer(benchmark::State& state)
{
    zelk::bench::NMyPaintSurface surface(kSide, kSide);
    if (!zelk::bench::PeerReady(surface, state)) return;
    surface.SetColour(0x30 / 255.0f, 0x60 / 255.0f, 0xC0 / 255.0f);
    zelk::CImageTile<zelk::CImage32> layer;
    layer.Resize(kSide, kSide);
    zelk::CCircleInfo<zelk::TBpp32> info;
    info.color.argb = 0xFF3060C0u;
    info.opacity = kOpacity8;
    info.antiAlias = true;
    info.destAlpha = true;
    const double radius = double(state.range(0));
    constexpr int kTurn = 1000;
    using Clock = std::chrono::steady_clock;
    NWalk mine, theirs;
    double ours = 0, peer = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < kTurn; ++i, mine.Next()) {
            const zelk::CCirclePos pos{mine.X(), mine.Y(), radius};
            benchmark::DoNotOptimize(zelk::FillCircle_Auto(&info, &layer, &pos, nullptr));
        }
        const Clock::time_point t1 = Clock::now();
        for (int i = 0; i < kTurn; ++i, theirs.Next())
            surface.Draw({theirs.X(), theirs.Y(), radius, kOpacity8 / 255.0});
        const Clock::time_point t2 = Clock::now();
        const double t = std::chrono::duration<double>(t1 - t0).count();
        ours += t;
        peer += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(t);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTurn);
    state.counters["ratio"] = benchmark::Counter(peer > 0 ? ours / peer : 0);
    state.SetLabel(zelk::CpuLevelName(zelk::CpuLevel()));
}
BENCHMARK(BM_DabVsPeer)
    ->Name("DabWalk32_vs_libmypaint")
    ->Arg(2)
    ->Arg(32)
    ->Arg(128)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#endif

using TRun = void (*)(benchmark::State&);

// Every case at every radius with that radius's dab count.
bool RegisterAll()
{
    const std::pair<const char*, TRun> cases[] = {
        {"BM_DabTiled32", BM_DabTiled32},
        {"BM_DabTiled32Airbrush", BM_DabTiled32Airbrush},
        {"BM_DabTiled32Opaque", BM_DabTiled32Opaque},
        {"BM_DabCore16", BM_DabCore16},
        {"BM_DabCore64", BM_DabCore64},
#if MH_PEER_MYPAINT
        {"BM_DabPeer_libmypaint", BM_DabPeer},
#endif
    };
    for (const NRadius& r : kRadii)
        for (const auto& c : cases)
            benchmark::RegisterBenchmark(c.first, c.second)->Arg(r.radius)->Iterations(r.dabs);
    return true;
}
const bool g_registered = RegisterAll();

} // namespace
