// The composite of a 4096 x 4096 document of ten 32-bit layers into a tiled 32-bit
// image: band by band on the calling thread, and in parallel bands on the worker pool
// (one slot per worker). Every tile of every layer is present and partly transparent,
// with the modes and opacities varied, so every pixel of every layer is blended.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr int kSide = 4096;
constexpr int kLayers = 10;

void Paint(zelk::CImageTile<zelk::CImage32>& img, int seed)
{
    const zelk::NRECT all(0, 0, img.Width(), img.Height());
    img.TileAllocRect(&all);
    constexpr int n = zelk::IMAGE_TILE_SIZE;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            zelk::CImage32* tile = img.Tile(col, row);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const uint32_t v = uint32_t((col * n + x) * 7 + (row * n + y) * 13 + seed * 101);
                    zelk::TBpp32 c;
                    c.argb = 0x40000000u + (v % 0xBF) * 0x01000000u + (v * 2654435761u & 0xFFFFFFu);
                    tile->PixelSetNC(x, y, c);
                }
        }
}

// One document for every run: building it costs more than compositing it.
zelk::CVazavEngine& Document()
{
    static std::unique_ptr<zelk::CVazavEngine> doc;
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
        Paint(layer->Img32(), i);
    }
    return *doc;
}

template <bool PARALLEL>
void BM_Composite(benchmark::State& state)
{
    zelk::CVazavEngine& doc = Document();
    zelk::CImageTile<zelk::CImage32> out;
    zelk::CRasterizeOption opt;
    for (auto _ : state) {
        out.Resize(kSide, kSide);
        const bool ok = PARALLEL ? zelk::RasterizeFast(&out, nullptr, &doc, &opt, nullptr)
                                 : doc.Raster()->Rasterize(&out, &opt);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide * kLayers);
    state.counters["workers"] = PARALLEL ? zelk::NMaxThread() : 1;
}

BENCHMARK_TEMPLATE(BM_Composite, false)
    ->Name("Composite/4096x4096x10/serial")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_Composite, true)
    ->Name("Composite/4096x4096x10/parallel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
