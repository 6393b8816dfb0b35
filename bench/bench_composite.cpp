// The composite of a 4096 x 4096 document of ten 32-bit layers into a tiled 32-bit
// image: band by band on the calling thread, and in parallel pieces on the worker
// pool (one slot per worker). Every tile of every layer is present and partly
// transparent, with the modes and opacities varied, so every pixel of every layer is
// blended. Rates count layer pixels; beside them, the yardstick: reading the same
// 640 MiB of layer tiles once, on one thread and spread over the same workers, and
// both in turns in one benchmark, which prints the composite's time over the
// yardstick's as its ratio. Last,
// the same stack with three tiles in four of each layer empty, whose rate counts the
// painted pixels: empty tiles should cost next to nothing; and a single layer.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "bench/bench_yardstick.h"
#include "zelk/core/runner.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 4096;
constexpr int kLayers = 10;
constexpr int64_t kLayerPixels = int64_t(kSide) * kSide * kLayers;

// Every tile, or with sparse only every fourth (the painted ones move from layer to
// layer), the rest left empty.
bool Painted(int col, int row, int seed, bool sparse) { return !sparse || (col + 2 * row + seed) % 4 == 0; }

void Paint(zelk::CImageTile<zelk::CImage32>& img, int seed, bool sparse)
{
    constexpr int n = zelk::IMAGE_TILE_SIZE;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            if (!Painted(col, row, seed, sparse)) continue;
            zelk::CImage32* tile = img.TileAlloc(col, row);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const uint32_t v = uint32_t((col * n + x) * 7 + (row * n + y) * 13 + seed * 101);
                    zelk::TBpp32 c;
                    c.argb = 0x40000000u + (v % 0xBF) * 0x01000000u + (v * 2654435761u & 0xFFFFFFu);
                    tile->PixelSetNC(x, y, c);
                }
        }
}

// One document of each kind for every run: building it costs more than compositing it.
zelk::CVazavEngine& Document(bool sparse = false)
{
    static std::unique_ptr<zelk::CVazavEngine> docs[2];
    std::unique_ptr<zelk::CVazavEngine>& doc = docs[sparse];
    if (doc) return *doc;
    doc = std::make_unique<zelk::CVazavEngine>(nullptr, nullptr, nullptr, nullptr);
    doc->OnResize(kSide, kSide);
    const zelk::TBlendMode modes[] = {zelk::BlendNormal, zelk::BlendMul, zelk::BlendScreen,
                                      zelk::BlendOverlay, zelk::BlendNormal};
    for (int i = 0; i < kLayers; ++i) {
        zelk::CVazavLayer* layer = doc->AppendLayer(nullptr);
        layer->Initialize(zelk::Layer32Bpp, kSide, kSide, doc.get());
        layer->SetID(i + 1);
        layer->SetMode(modes[i % 5]);
        layer->SetAlpha(255 - 13 * i);
        Paint(layer->Img32(), i, sparse);
    }
    return *doc;
}

void Rates(benchmark::State& state, int workers, int share = 1)
{
    const int64_t pixels = int64_t(state.iterations()) * kLayerPixels / share;
    state.SetItemsProcessed(pixels);
    state.SetBytesProcessed(pixels * int64_t(sizeof(zelk::TBpp32)));
    state.counters["workers"] = workers;
}

bool CompositeOnce(zelk::CVazavEngine& doc, zelk::CImageTile<zelk::CImage32>& out, bool parallel);

template <bool PARALLEL, bool SPARSE = false>
void BM_Composite(benchmark::State& state)
{
    zelk::CVazavEngine& doc = Document(SPARSE);
    zelk::CImageTile<zelk::CImage32> out;
    for (auto _ : state) CompositeOnce(doc, out, PARALLEL);
    // Sparse layers count their painted pixels only.
    Rates(state, PARALLEL ? zelk::NMaxThread() : 1, SPARSE ? 4 : 1);
}

// ---- the yardstick: every layer tile read once ----

// One tile row of one layer, read with 16-byte loads (SumBytes16).
struct NReadRow {
    const zelk::CImageTile<zelk::CImage32>* img = nullptr;
    int row = 0;
    uint64_t sum = 0;
};

uint64_t ReadRow(const zelk::CImageTile<zelk::CImage32>& img, int row)
{
    constexpr size_t kBytes = size_t(zelk::IMAGE_TILE_SIZE) * zelk::IMAGE_TILE_SIZE * sizeof(zelk::TBpp32);
    uint64_t sum = 0;
    for (int col = 0; col < img.TileCols(); ++col)
        if (const zelk::CImage32* tile = img.Tile(col, row))
            sum += zelk::bench::SumBytes16(tile->PixelAddress(0, 0), kBytes);
    return sum;
}

class CReadThread {
public:
    using Param = NReadRow;
    static void Execute(Param* p) { p->sum = ReadRow(*p->img, p->row); }
    static void Func(void* item)
    {
        int thread, threads, id;
        Execute(static_cast<Param*>(zelk::GetParallelFuncParam(item, thread, threads, id)));
    }
    static void FuncOnce(void* item)
    {
        int thread, threads, id;
        auto* once = static_cast<zelk::TParallelOnceParam<Param>*>(
            zelk::GetParallelFuncParam(item, thread, threads, id));
        for (size_t i : once->indexes) Execute(&(*once->params)[i]);
    }
};

// Every tile row of every layer of doc, for the yardstick.
std::vector<NReadRow> LayerRows(zelk::CVazavEngine& doc)
{
    std::vector<NReadRow> rows;
    for (int i = 0; i < kLayers; ++i) {
        const zelk::CImageTile<zelk::CImage32>& img = doc.LayerAt(i)->Img32();
        for (int row = 0; row < img.TileRows(); ++row) rows.push_back(NReadRow{&img, row, 0});
    }
    return rows;
}

void ReadAll(std::vector<NReadRow>& rows, bool parallel)
{
    if (parallel)
        zelk::NRun_Once<CReadThread>(rows, 0);
    else
        for (NReadRow& r : rows) CReadThread::Execute(&r);
    for (const NReadRow& r : rows) benchmark::DoNotOptimize(r.sum);
}

bool CompositeOnce(zelk::CVazavEngine& doc, zelk::CImageTile<zelk::CImage32>& out, bool parallel)
{
    zelk::CRasterizeOption opt;
    out.Resize(kSide, kSide);
    const bool ok = parallel ? zelk::RasterizeFast(&out, nullptr, &doc, &opt, nullptr)
                             : doc.Raster()->Rasterize(&out, &opt);
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
    return ok;
}

template <bool PARALLEL>
void BM_Read(benchmark::State& state)
{
    std::vector<NReadRow> rows = LayerRows(Document());
    for (auto _ : state) ReadAll(rows, PARALLEL);
    Rates(state, PARALLEL ? zelk::NMaxThread() : 1);
}

// The rows the composite is held to: the composite and the yardstick in turns within
// every iteration, so that both see the same machine. The ratio counter is the
// composite's total time over the yardstick's; the iteration time is the composite's.
template <bool PARALLEL>
void BM_CompositeOverRead(benchmark::State& state)
{
    zelk::CVazavEngine& doc = Document();
    std::vector<NReadRow> rows = LayerRows(doc);
    zelk::CImageTile<zelk::CImage32> out;
    using Clock = std::chrono::steady_clock;
    double composite = 0, read = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        CompositeOnce(doc, out, PARALLEL);
        const Clock::time_point t1 = Clock::now();
        ReadAll(rows, PARALLEL);
        const Clock::time_point t2 = Clock::now();
        const double mine = std::chrono::duration<double>(t1 - t0).count();
        composite += mine;
        read += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(mine);
    }
    Rates(state, PARALLEL ? zelk::NMaxThread() : 1);
    state.counters["read_ms"] = benchmark::Counter(read * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(read > 0 ? composite / read : 0);
}

BENCHMARK_TEMPLATE(BM_Composite, false)
    ->Name("Composite/4096x4096x10/serial")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_Read, false)
    ->Name("Composite/4096x4096x10/read_yardstick/serial")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_Composite, true)
    ->Name("Composite/4096x4096x10/parallel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_Read, true)
    ->Name("Composite/4096x4096x10/read_yardstick/parallel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_CompositeOverRead, false)
    ->Name("Composite/4096x4096x10/vs_read_yardstick/serial")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_TEMPLATE(BM_CompositeOverRead, true)
    ->Name("Composite/4096x4096x10/vs_read_yardstick/parallel")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// Three tiles in four of every layer empty: the painted ones set the pace.
BENCHMARK_TEMPLATE(BM_Composite, false, true)
    ->Name("Composite/4096x4096x10/quarter_painted/serial")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One normal layer at full opacity: the background, one blend and the output tiles,
// which every composite pays whatever its stack. The rate counts its pixels.
void BM_CompositeOneLayer(benchmark::State& state)
{
    static zelk::CVazavEngine doc(nullptr, nullptr, nullptr, nullptr);
    if (doc.LayerNum() == 0) {
        doc.OnResize(kSide, kSide);
        zelk::CVazavLayer* layer = doc.AppendLayer(nullptr);
        layer->Initialize(zelk::Layer32Bpp, kSide, kSide, &doc);
        layer->SetID(1);
        Paint(layer->Img32(), 0, false);
    }
    zelk::CImageTile<zelk::CImage32> out;
    zelk::CRasterizeOption opt;
    for (auto _ : state) {
        out.Resize(kSide, kSide);
        benchmark::DoNotOptimize(doc.Raster()->Rasterize(&out, &opt));
        benchmark::ClobberMemory();
    }
    Rates(state, 1, kLayers);
}
BENCHMARK(BM_CompositeOneLayer)
    ->Name("Composite/4096x4096x1/serial")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
