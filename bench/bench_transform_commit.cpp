// The per-depth commit entry points on a 4096 x 4096 32-bit layer, bilinear, into
// an emptied layer: rotate-zoom turned 30 degrees at 0.7, the plain free transform
// (64 cells a side from the source size), the perspective one (64 x 64 cells) and
// an 8 x 8 mesh (40 x 40 quads a control cell), serially and on all workers,
// reported as source pixels per second. Beside them pixman's bilinear affine
// composite of the same image through the same turn and zoom.
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/vazav_act.h"
#include "zelk/blend/texmap.h"
#include "zelk/core/libzelk_sys.h"

#include "bench/bench_transform_source.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace zelk;

constexpr int kSide = bench::kTransformSide;
constexpr int64_t kPixels = bench::kTransformPixels;
constexpr double kAngle = 30 * 3.14159265358979323846 / 180, kZoom = 0.7;

// The floating content of the free and mesh kinds: a trapezoid leaning into the
// canvas, and an 8 x 8 mesh over the whole layer with its inner points bent.
void Setup(CVazavViewFloating& f)
{
    f.SetSourceRect(NRECT(0, 0, kSide, kSide));
    const double q[4][2] = {{600, 200}, {3500, 420}, {4000, 3900}, {100, 3600}};
    for (int k = 0; k < 4; ++k) f.SetFreeV(k, q[k][0], q[k][1]);
    f.ResetMesh(8, 8);
    for (int r = 1; r < 7; ++r)
        for (int c = 1; c < 7; ++c) {
            const CVector2<double> p = f.Mesh(c, r);
            f.SetMesh(c, r, p.x + (r % 2 ? 50 : -40), p.y + (c % 2 ? -30 : 45));
        }
}

// range(0): 0 rotate-zoom, 1 free, 2 perspective, 3 mesh.
template <bool PARALLEL>
void BM_Commit(benchmark::State& state)
{
    CImageTile<CImage32>& src = bench::TransformSource();
    CImageTile<CImage32> dst;
    dst.Resize(kSide, kSide);
    CVazavViewFloating f;
    Setup(f);
    const int kind = int(state.range(0));
    f.SetPerspective(kind == 2);
    CTexmapInfo info;
    info.sampling = 1;
    NSetMultiThread(PARALLEL);
    for (auto _ : state) {
        state.PauseTiming();
        dst.Clear();
        state.ResumeTiming();
        if (kind == 0) CVazavAct::RotZoom32(info, &dst, &src, kSide / 2.0, kSide / 2.0, kAngle, kZoom, kZoom, false, nullptr);
        else if (kind == 3) CVazavAct::Mesh32(info, &dst, &src, &f, 40, nullptr);
        else CVazavAct::FreeTransform32(info, &dst, &src, &f, nullptr);
        benchmark::ClobberMemory();
    }
    NSetMultiThread(true);
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    state.counters["workers"] = PARALLEL ? NMaxThread() : 1;
}

void Kinds(benchmark::internal::Benchmark* b)
{
    b->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_TEMPLATE(BM_Commit, false)->Name("commit/serial")->Apply(Kinds);
BENCHMARK_TEMPLATE(BM_Commit, true)->Name("commit/all workers")->Apply(Kinds);

#if MH_PEER_PIXMAN
// Destination to source: the inverse of the turn and zoom about the centre.
void BM_PixmanAffine(benchmark::State& state)
{
    pixman_f_transform_t ft;
    pixman_f_transform_init_identity(&ft);
    pixman_f_transform_translate(&ft, nullptr, -kSide / 2.0, -kSide / 2.0);
    pixman_f_transform_rotate(&ft, nullptr, std::cos(-kAngle), std::sin(-kAngle));
    pixman_f_transform_scale(&ft, nullptr, 1 / kZoom, 1 / kZoom);
    pixman_f_transform_translate(&ft, nullptr, kSide / 2.0, kSide / 2.0);
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &ft);
    bench::RunPixmanBilinear(state, t);
}
BENCHMARK(BM_PixmanAffine)->Name("pixman/affine 30deg x0.7/bilinear")->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
