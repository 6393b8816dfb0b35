// The tiled blit of a stroke buffer onto layer tiles over a 4096 x 4096 masked
// rectangle, on the calling thread and on the worker pool, reported as pixels per
// second: 8-bit density with NormalDA onto a 32-bit layer, and 16-bit coverage with
// NormalDA onto a 64-bit layer. Every mask and layer tile is present and the mask holds
// partial coverage everywhere, so no tile is skipped or kept flat and every pixel is
// blended. The arguments 1, 2, 4, 8 and 0 (all) set the worker count.
#include "_vazav/brush/tiled_blit.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kSide = 4096;
constexpr int kTile = zelk::IMAGE_TILE_SIZE;

template <class T>
using Tiled = zelk::CImageTile<T, zelk::IMAGE_TILE_SIZE>;

template <class T, class Value>
void Paint(Tiled<T>& img, Value value)
{
    img.Resize(kSide, kSide);
    const zelk::NRECT all(0, 0, kSide, kSide);
    img.TileAllocRect(&all);
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            T* tile = img.Tile(col, row);
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x)
                    tile->PixelSet(x, y, value(uint32_t((col * kTile + x) * 7 + (row * kTile + y) * 13)));
        }
}

struct NLayer32 {
    using Layer = zelk::CImage32;
    using Mask = zelk::CImage8;
    static zelk::TBpp32 LayerPixel(uint32_t v)
    {
        return zelk::MakeBpp32(0x40000000u + (v % 0xBF) * 0x01000000u + (v * 2654435761u & 0xFFFFFFu));
    }
    static zelk::TBpp8 MaskPixel(uint32_t v) { return zelk::TBpp8{uint8_t(1 + v % 253)}; }
    static zelk::TBpp32 Colour() { return zelk::MakeBpp32(0xFF336699u); }
    static constexpr unsigned OPACITY = 200;
};

struct NLayer64 {
    using Layer = zelk::CImage64;
    using Mask = zelk::CImage16;
    static zelk::TBpp64 LayerPixel(uint32_t v)
    {
        zelk::TBpp64 p = zelk::Bpp64(NLayer32::LayerPixel(v));
        return p;
    }
    static zelk::TBpp16 MaskPixel(uint32_t v) { return zelk::TBpp16{uint16_t(1 + (v * 257) % 65533)}; }
    static zelk::TBpp64 Colour() { return zelk::Bpp64(NLayer32::Colour()); }
    static constexpr unsigned OPACITY = 50000;
};

template <class Kind, bool PARALLEL>
void BM_TiledBlit(benchmark::State& state)
{
    using Layer = typename Kind::Layer;
    using Mask = typename Kind::Mask;
    Tiled<Layer> layer;
    Tiled<Mask> mask;
    Paint(layer, Kind::LayerPixel);
    Paint(mask, Kind::MaskPixel);
    const int workers = state.range(0) > 0 ? int(state.range(0)) : 0;
    const int saved = zelk::NMaxThreadAuto() ? 0 : zelk::NMaxThread();
    zelk::NSetMaxThread(workers);
    zelk::CBltInfo<typename Layer::PixelType> info;
    info.type = zelk::TBltType::NormalDA;
    info.color = Kind::Colour();
    info.opacity = decltype(info.opacity)(Kind::OPACITY);
    const zelk::NRECT rect(0, 0, kSide, kSide);
    for (auto _ : state) {
        const bool ok = PARALLEL ? zelk::BltRectTiledMT(&info, layer, 0, 0, mask, &rect)
                                 : zelk::BltRectTiled(&info, layer, 0, 0, mask, &rect);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.counters["workers"] = PARALLEL ? zelk::NMaxThread() : 1;
    zelk::NSetMaxThread(saved);
}

BENCHMARK_TEMPLATE(BM_TiledBlit, NLayer32, false)
    ->Name("BltRectTiled/32from8/NormalDA/serial")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_TiledBlit, NLayer32, true)
    ->Name("BltRectTiledMT/32from8/NormalDA/runner")
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_TiledBlit, NLayer64, false)
    ->Name("BltRectTiled/64from16/NormalDA/serial")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_TiledBlit, NLayer64, true)
    ->Name("BltRectTiledMT/64from16/NormalDA/runner")
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
