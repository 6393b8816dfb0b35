// 8-bit coverage onto 32- and 64-bit rows: the stroke buffer's road onto a layer,
// reported as pixels per second over rows of 4096 pixels, and of 1024 pixels, which
// stay in the first-level cache with their copy so that the kernel's own cost shows.
// Every pass restores the row first, so translucent layers stay translucent;
// BM_RestoreOnly is that copy alone and BM_Memcpy adds a memcpy of the bytes a
// kernel reads and writes.
//
// The kernels through their choice (GetBltFunc, at the level this process runs), and
// the plain kernels at every level the processor has, scalar first: the scalar level
// is the code before the vector forms. Two coverages: a soft dab (a third empty, the
// rest ramps and full cover) and a stroke buffer (runs of empty and full cover with
// soft edges). pixman's OVER of a solid colour through an a8 mask onto a8r8g8b8
// (premultiplied, so not the same arithmetic) runs beside them where installed.
#include "zelk/blend/blt8.h"
#include "zelk/blend/blt8_vec.h"
#include "zelk/core/cpu_features.h"
#include "zelk/core/random.h"

#include <benchmark/benchmark.h>

#if MH_PEER_PIXMAN
#include <pixman.h>
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zelk;

constexpr int kRow = 4096;
constexpr int kShortRow = 1024;

std::vector<TBpp8> DabCoverage(int n = kRow)
{
    std::vector<TBpp8> cov(size_t(n), TBpp8{});
    CRandom r(7);
    for (auto& m : cov) {
        const uint32_t v = uint32_t(r.Next64() % 384);
        m.v = uint8_t(v < 128 ? 0 : v > 255 ? 255 : v);
    }
    return cov;
}

// Runs of 40 to 300 pixels, empty and full by turns, with 6-pixel ramps between.
std::vector<TBpp8> StrokeCoverage(int n = kRow)
{
    std::vector<TBpp8> cov(size_t(n), TBpp8{});
    CRandom r(5);
    bool full = false;
    for (int i = 0; i < n;) {
        const int run = 40 + int(r.Next64() % 260);
        for (int k = 0; k < run && i < n; ++k) cov[i++].v = full ? 255 : 0;
        for (int k = 1; k <= 6 && i < n; ++k) cov[i++].v = uint8_t(full ? 255 - 36 * k : 36 * k);
        full = !full;
    }
    return cov;
}

enum class TLayer { Opaque, Translucent, Empty };

template <typename D>
std::vector<D> Layer(TLayer kind, int n = kRow)
{
    std::vector<D> row(size_t(n), D{});
    CRandom r(11);
    for (auto& p : row) {
        p.argb = decltype(p.argb)(r.Next64());
        if (kind == TLayer::Opaque) p.a = decltype(p.a)(~0u);
        if (kind == TLayer::Empty) p.argb = 0;
    }
    return row;
}

// The untouched layer row, the working row and a spare in one block, each half a
// page past the end of the one before: rows that lie close to a multiple of 4096
// bytes apart make the loads of the restore wait on its stores, which swamps the
// kernels and changes from run to run with where the allocator puts them.
template <typename D>
struct NRows {
    static constexpr int PAD = int(2112 / sizeof(D));
    int n;
    std::vector<D> block;
    D* base;
    D* row;
    D* spare;

    NRows(TLayer kind, int count) : n(count), block(size_t(3 * (count + PAD)))
    {
        base = block.data();
        row = base + n + PAD;
        spare = row + n + PAD;
        const auto layer = Layer<D>(kind, n);
        std::copy(layer.begin(), layer.end(), base);
    }
    void Restore() { std::copy(base, base + n, row); }
};

template <typename D>
CBltInfo<D> Record(TBltType type)
{
    CBltInfo<D> info;
    info.type = type;
    if constexpr (sizeof(D) == 4) {
        info.color.argb = 0xFF3060C0u;
        info.opacity = 200;
    } else {
        info.color.argb = 0xFFFF30306060C0C0ull;
        info.opacity = 51400;
    }
    return info;
}

template <typename D>
void RunRows(benchmark::State& state, BltFunc<D, TBpp8> kernel, const CBltInfo<D>& info,
             const std::vector<TBpp8>& cov, TLayer kind)
{
    NRows<D> rows(kind, int(cov.size()));
    for (auto _ : state) {
        rows.Restore();
        kernel(&info, rows.row, cov.data(), rows.n);
        benchmark::DoNotOptimize(rows.row);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * rows.n);
}

void RunChosen(benchmark::State& state, TBltType type, TLayer kind, uint8_t gamma)
{
    CBltInfo<TBpp32> info = Record<TBpp32>(type);
    info.gamma = gamma;
    const auto cov = DabCoverage();
    RunRows(state, GetBltFunc(&info, cov.data()), info, cov, kind);
    state.SetLabel(CpuLevelName(CpuLevel()));
}

void BM_RestoreOnly(benchmark::State& state)
{
    NRows<TBpp32> rows(TLayer::Translucent, int(state.range(0)));
    for (auto _ : state) {
        rows.Restore();
        benchmark::DoNotOptimize(rows.row);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * rows.n);
}
BENCHMARK(BM_RestoreOnly)->Arg(kRow)->Arg(kShortRow);

// The restore, then a memcpy of the bytes a kernel reads and writes: the row and the
// coverage.
template <typename D>
void BM_Memcpy(benchmark::State& state)
{
    const int n = int(state.range(0));
    NRows<D> rows(TLayer::Translucent, n);
    std::vector<TBpp8> cov = StrokeCoverage(n + 64);
    for (auto _ : state) {
        rows.Restore();
        std::memcpy(rows.spare, rows.row, sizeof(D) * size_t(n));
        std::memcpy(cov.data() + 64, cov.data(), size_t(n));
        benchmark::DoNotOptimize(rows.spare);
        benchmark::DoNotOptimize(cov.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    state.SetBytesProcessed(int64_t(state.iterations()) * n * int64_t(sizeof(D) + 1));
}
BENCHMARK_TEMPLATE(BM_Memcpy, TBpp32)->Name("BM_Memcpy/row32+coverage")->Arg(kRow)->Arg(kShortRow);
BENCHMARK_TEMPLATE(BM_Memcpy, TBpp64)->Name("BM_Memcpy/row64+coverage")->Arg(kRow)->Arg(kShortRow);

void BM_Blit8To32_Normal(benchmark::State& state) { RunChosen(state, TBltType::Normal, TLayer::Translucent, 0); }
BENCHMARK(BM_Blit8To32_Normal);

void BM_Blit8To32_NormalGamma(benchmark::State& state) { RunChosen(state, TBltType::Normal, TLayer::Translucent, 1); }
BENCHMARK(BM_Blit8To32_NormalGamma);

// Opaque layer: the common case without the division.
void BM_Blit8To32_NormalDA_Opaque(benchmark::State& state) { RunChosen(state, TBltType::NormalDA, TLayer::Opaque, 0); }
BENCHMARK(BM_Blit8To32_NormalDA_Opaque);

// Random alphas: mostly the partly transparent case with its divisions.
void BM_Blit8To32_NormalDA_Translucent(benchmark::State& state) { RunChosen(state, TBltType::NormalDA, TLayer::Translucent, 0); }
BENCHMARK(BM_Blit8To32_NormalDA_Translucent);

// --- The plain kernels at every level ---

struct NLevelCase {
    const char* name;
    bool wide; // 64-bit row
    int kernel;
    TLayer layer;
};

const NLevelCase kLevelCases[] = {
    {"8to32/Normal/translucent", false, int(detail::TCover32::Normal), TLayer::Translucent},
    {"8to32/NormalDA/opaque", false, int(detail::TCover32::NormalDA), TLayer::Opaque},
    {"8to32/NormalDA/translucent", false, int(detail::TCover32::NormalDA), TLayer::Translucent},
    {"8to32/NormalDA/empty", false, int(detail::TCover32::NormalDA), TLayer::Empty},
    {"8to32/SubAlpha2/translucent", false, int(detail::TCover32::SubAlpha2), TLayer::Translucent},
    {"8to64/Normal/translucent", true, int(detail::TCover64::Normal), TLayer::Translucent},
    {"8to64/Normal/empty", true, int(detail::TCover64::Normal), TLayer::Empty},
};

// The kernel is called directly (the record's type is not read), on short rows.
template <typename D>
void RunLevel(benchmark::State& state, const NCpuChoice<BltFunc<D, TBpp8>>& levels, TCpuLevel level,
              TLayer layer, bool stroke)
{
    RunRows(state, levels.For(level), Record<D>(TBltType::Normal),
            stroke ? StrokeCoverage(kShortRow) : DabCoverage(kShortRow), layer);
}

const bool g_registered = [] {
    for (int l = 0; l <= int(DetectedCpuLevel()); ++l) {
        const TCpuLevel level = TCpuLevel(l);
        for (const NLevelCase& c : kLevelCases)
            for (const bool stroke : {false, true}) {
                const std::string name = std::string("BM_Level/") + c.name + (stroke ? "/stroke/" : "/dab/") +
                                         CpuLevelName(level);
                benchmark::RegisterBenchmark(name.c_str(), [c, level, stroke](benchmark::State& state) {
                    if (c.wide)
                        RunLevel<TBpp64>(
                            state, detail::Cover8Levels(detail::TCover64(c.kernel)), level, c.layer, stroke);
                    else
                        RunLevel<TBpp32>(
                            state, detail::Cover8Levels(detail::TCover32(c.kernel)), level, c.layer, stroke);
                });
            }
    }
    return true;
}();

#if MH_PEER_PIXMAN
// The peer: a solid colour OVER the row through the coverage as an a8 mask.
void BM_Pixman_OverSolidA8To8888(benchmark::State& state)
{
    const bool stroke = state.range(0) != 0;
    const int n = int(state.range(1));
    auto cov = stroke ? StrokeCoverage(n) : DabCoverage(n);
    NRows<TBpp32> rows(TLayer::Translucent, n);
    const pixman_color_t colour{0x3030u * 200 / 255, 0x6060u * 200 / 255, 0xC0C0u * 200 / 255, 0xFFFFu * 200 / 255};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, n, 1, reinterpret_cast<uint32_t*>(cov.data()), n);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1,
                                                   reinterpret_cast<uint32_t*>(rows.row), n * 4);
    for (auto _ : state) {
        rows.Restore();
        pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, dst, 0, 0, 0, 0, 0, 0, n, 1);
        benchmark::DoNotOptimize(rows.row);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(dst);
    pixman_image_unref(mask);
    pixman_image_unref(solid);
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    state.SetLabel("pixman OVER solid through a8 onto a8r8g8b8");
}
BENCHMARK(BM_Pixman_OverSolidA8To8888)->ArgNames({"stroke", "row"})->ArgsProduct({{0, 1}, {kRow, kShortRow}});
#endif

} // namespace
