// Committing a transform of floating content: a 4096 x 4096 32-bit layer drawn
// through its cells into an emptied layer, bilinear, turned 0.5 rad (one cell), in
// perspective (64 x 64 cells) and as a 5 x 5 mesh (40 x 40 cells per control cell),
// by the per-tile instruction list on all workers and serially by Texmap, reported
// as destination pixels per second. Beside them: lifting ten such layers under a
// selection (the lift alone is timed, the restore between runs is not), a memcpy of
// one layer's bytes, and pixman's bilinear projective composite of the same image.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "zelk/blend/free_transform.h"
#include "zelk/blend/tipp.h"

#include "bench/bench_transform_source.h"
#include "bench/bench_yardstick.h"
#include "zelk/core/libzelk_sys.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace zelk;

constexpr int kSide = bench::kTransformSide;
constexpr int64_t kPixels = bench::kTransformPixels;

// The perspective corners: a trapezoid leaning into the canvas.
const double kCorners[4][2] = {{600, 200}, {3500, 420}, {4000, 3900}, {100, 3600}};

std::vector<CTexmapVertex> Cells(int kind)
{
    std::vector<CTexmapVertex> cells;
    const double u[4] = {0, kSide, kSide, 0}, v[4] = {0, 0, kSide, kSide};
    if (kind == 0) {
        const double c = std::cos(0.5), s = std::sin(0.5), h = kSide / 2.0;
        const double dx[4] = {-h, h, h, -h}, dy[4] = {-h, -h, h, h};
        CTexmapVertex quad;
        for (int k = 0; k < 4; ++k) quad.Add(h + c * dx[k] - s * dy[k], h + s * dx[k] + c * dy[k], u[k], v[k]);
        cells.push_back(quad);
    } else if (kind == 1) {
        CTexmapVertex corners;
        for (int k = 0; k < 4; ++k) corners.Add(kCorners[k][0], kCorners[k][1], u[k], v[k]);
        CFreeTransformPersp persp;
        persp.depth = 6;
        persp.Export(corners, cells);
    } else {
        CTexmapGrid grid(5, std::vector<TTexmapVertex>(5));
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                const double bend = (r % 2 ? 60.0 : -40.0) * (c > 0 && c < 4);
                grid[size_t(r)][size_t(c)] = {kSide * c / 4.0 + bend, kSide * r / 4.0 - bend, kSide * c / 4.0,
                                              kSide * r / 4.0};
            }
        CFreeTransformMesh mesh;
        mesh.subdiv = 40;
        mesh.Export(grid, cells);
    }
    return cells;
}

// range(0): 0 rotate-zoom, 1 perspective, 2 mesh.
template <bool PARALLEL>
void BM_TransformCommit(benchmark::State& state)
{
    const CImageTile<CImage32>& src = bench::TransformSource();
    const std::vector<CTexmapVertex> cells = Cells(int(state.range(0)));
    CImageTile<CImage32> dst;
    dst.Resize(kSide, kSide);
    CTexmapInfo info;
    info.sampling = 1;
    NSetMultiThread(true);
    for (auto _ : state) {
        state.PauseTiming();
        dst.Clear();
        state.ResumeTiming();
        if (PARALLEL) {
            Tipp tipp(&dst);
            for (const CTexmapVertex& cell : cells) {
                TippFunc* f = tipp.CreateFunc();
                f->BltTexmap(info, cell, &src);
                tipp.Push(f);
            }
            tipp.Execute();
        } else {
            for (const CTexmapVertex& cell : cells) Texmap(&info, &dst, &src, nullptr, &cell);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    state.counters["cells"] = double(cells.size());
    state.counters["workers"] = PARALLEL ? NMaxThread() : 1;
}

// Ten 4096 x 4096 layers lifted under a selection of a soft-edged disc.
void BM_LiftTenLayers(benchmark::State& state)
{
    CVazavEngine e{nullptr, nullptr, nullptr, nullptr};
    e.OnResize(kSide, kSide);
    for (int k = 0; k < 10; ++k) {
        int index = -1;
        CVazavLayer* layer = e.AppendLayer(&index);
        layer->Initialize(Layer32Bpp, kSide, kSide, &e);
        layer->SetID(k + 1);
        layer->Img32().Copy(bench::TransformSource());
        layer->OnUpdate(false);
    }
    for (int k = 0; k < 10; ++k) e.Layers().set_selected(k, true);
    CVazavSelect* sel = e.AddSelect(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double d = std::hypot(x - 2048.0, y - 2048.0);
            if (d >= 1500) continue;
            if (CImage8* tile = sel->Mask().TileAlloc(x >> 7, y >> 7))
                tile->PixelSetNC(x & 127, y & 127, TBpp8{uint8_t(d < 1400 ? 255 : (1500 - d) * 2.55)});
        }
    CVazavViewFloating fl(&e);
    for (auto _ : state) {
        fl.BeginTransform();
        state.PauseTiming();
        fl.RestoreFloating();
        fl.EndTransform();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10 * kPixels);
}

void BM_MemcpyYardstick(benchmark::State& state)
{
    bench::RunMemcpyYardstick(state, size_t(kPixels * 4), kPixels);
}

#if MH_PEER_PIXMAN
// The projective map of the source square onto the perspective corners, inverted:
// destination to source, as pixman samples.
pixman_transform_t PerspectiveTransform()
{
    const double(&q)[4][2] = kCorners;
    const double dx1 = q[1][0] - q[2][0], dx2 = q[3][0] - q[2][0], dx3 = q[0][0] - q[1][0] + q[2][0] - q[3][0];
    const double dy1 = q[1][1] - q[2][1], dy2 = q[3][1] - q[2][1], dy3 = q[0][1] - q[1][1] + q[2][1] - q[3][1];
    const double det = dx1 * dy2 - dx2 * dy1;
    const double g = (dx3 * dy2 - dx2 * dy3) / det, h = (dx1 * dy3 - dx3 * dy1) / det;
    pixman_f_transform_t fwd = {{{(q[1][0] - q[0][0] + g * q[1][0]) / kSide, (q[3][0] - q[0][0] + h * q[3][0]) / kSide, q[0][0]},
                                 {(q[1][1] - q[0][1] + g * q[1][1]) / kSide, (q[3][1] - q[0][1] + h * q[3][1]) / kSide, q[0][1]},
                                 {g / kSide, h / kSide, 1}}};
    pixman_f_transform_t inv;
    pixman_f_transform_invert(&inv, &fwd);
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &inv);
    return t;
}

void BM_PixmanPerspective(benchmark::State& state) { bench::RunPixmanBilinear(state, PerspectiveTransform()); }
BENCHMARK(BM_PixmanPerspective)->Name("pixman/perspective/bilinear")->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

void Kinds(benchmark::internal::Benchmark* b)
{
    b->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_MemcpyYardstick)->Name("memcpy/yardstick")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_TransformCommit, true)->Name("Tipp/all workers")->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_TransformCommit, false)->Name("Texmap/serial")->Apply(Kinds);
BENCHMARK(BM_LiftTenLayers)->Name("CreateFloating/ten layers, selection")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
