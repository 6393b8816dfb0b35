// The tiled blit of a stroke buffer onto layer tiles over a 4096 x 4096 masked
// rectangle, on the calling thread and on the worker pool, reported as pixels per
// second: 8-bit density with NormalDA onto a 32-bit layer, and 16-bit coverage with
// NormalDA onto a 64-bit layer. Every mask and layer tile is present and the mask holds
// partial coverage everywhere, so no tile is skipped or kept flat and every pixel is
// blended. The arguments 1, 2, 4, 8 and 0 (all) set the worker count.
//
// Then the layer blend: a 4096 x 4096 tiled 32-bit layer of partial alphas blended at
// full opacity with BltRect onto a tiled 32-bit layer, opaque (Normal, Multiply, Screen)
// or of partial alpha (the DA forms), on the calling thread; beside it a memcpy of the
// layer's bytes and, where installed, pixman compositing the same pixels (premultiplied
// a8r8g8b8) with its OVER, MULTIPLY and SCREEN; and NormalDA and pixman's OVER in
// turns in one benchmark, which prints our time over pixman's as its ratio. The
// destination is restored, untimed, before every pass. MH_SIMD=scalar runs the scalar
// kernels for comparison.
#include "_vazav/brush/tiled_blit.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/cpu_features.h"

#include <benchmark/benchmark.h>

#if MH_PEER_PIXMAN
#include <pixman.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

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

// --- The layer blend ---

// The source layer: alphas 0x40 .. 0xFE; a destination opaque, or of alphas 0x20 .. 0xDE.
zelk::TBpp32 LayerPixel(uint32_t v, bool opaque, uint32_t seed)
{
    v += seed * 101;
    const uint32_t a = opaque ? 0xFFu : 0x40u + v % 0xBF - (seed ? 0x20u : 0u);
    return zelk::MakeBpp32((a << 24) + (v * 2654435761u & 0xFFFFFFu));
}

void PaintLayer(Tiled<zelk::CImage32>& img, bool opaque, uint32_t seed)
{
    Paint(img, [&](uint32_t v) { return LayerPixel(v, opaque, seed); });
}

// The layer src blended at full opacity with blit type state.range(0) onto dst, which
// restore puts back, untimed, before every pass.
template <class Dst, class Restore>
void TimeLayerBlend(benchmark::State& state, Dst& dst, Tiled<zelk::CImage32>& src, Restore restore)
{
    zelk::CBltInfo<zelk::TBpp32> info;
    info.type = zelk::BltType(int(state.range(0)));
    info.opacity = 255;
    for (auto _ : state) {
        state.PauseTiming();
        restore();
        state.ResumeTiming();
        const bool ok = zelk::BltRect(&info, dst, 0, 0, src, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel(zelk::CpuLevelName(zelk::CpuLevel()));
}

// state.range(1): opaque destination.
void BM_LayerBlend(benchmark::State& state)
{
    Tiled<zelk::CImage32> src, dst, pristine;
    PaintLayer(src, false, 0);
    PaintLayer(pristine, state.range(1) != 0, 1);
    TimeLayerBlend(state, dst, src, [&] { dst.Copy(pristine); });
}

// The same layer into a plain image, as the compositor draws layers into its bands.
void BM_LayerIntoPlain(benchmark::State& state)
{
    Tiled<zelk::CImage32> src;
    PaintLayer(src, false, 0);
    zelk::CImage32 dst(kSide, kSide), pristine(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) pristine.PixelSet(x, y, LayerPixel(uint32_t(x * 7 + y * 13), true, 1));
    TimeLayerBlend(state, dst, src, [&] {
        std::memcpy(dst.PixelAddress(0, 0), pristine.PixelAddress(0, 0), size_t(kSide) * kSide * 4);
    });
}

constexpr int64_t kLayerPixels = int64_t(kSide) * kSide;

// The yardstick: the layer's bytes copied once.
void BM_LayerMemcpy(benchmark::State& state)
{
    std::vector<uint32_t> from(static_cast<size_t>(kLayerPixels), 0x80402010u);
    std::vector<uint32_t> to(static_cast<size_t>(kLayerPixels));
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), sizeof(uint32_t) * size_t(kLayerPixels));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLayerPixels);
    state.SetBytesProcessed(int64_t(state.iterations()) * kLayerPixels * 4);
}

using zelk::BltIndex;
using zelk::TBltType;

BENCHMARK(BM_LayerMemcpy)->Name("Layer4096/memcpy")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayerBlend)
    ->Name("Layer4096/BltRect")
    ->ArgNames({"type", "opaque"})
    ->Args({BltIndex(TBltType::Normal), 1})
    ->Args({BltIndex(TBltType::NormalDA), 0})
    ->Args({BltIndex(TBltType::NormalDA), 1})
    ->Args({BltIndex(TBltType::Mul), 1})
    ->Args({BltIndex(TBltType::MulDA), 0})
    ->Args({BltIndex(TBltType::Screen), 1})
    ->Args({BltIndex(TBltType::ScreenDA), 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LayerIntoPlain)
    ->Name("Layer4096/BltRect/into-plain")
    ->ArgNames({"type"})
    ->Arg(BltIndex(TBltType::Normal))
    ->Arg(BltIndex(TBltType::Mul))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#if MH_PEER_PIXMAN
// The same pixels premultiplied, as pixman takes them.
uint32_t Premultiplied(zelk::TBpp32 p)
{
    const uint32_t a = p.a;
    const auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul(p.r) << 16) | (mul(p.g) << 8) | mul(p.b);
}

std::vector<uint32_t> FlatLayer(bool opaque, uint32_t seed)
{
    std::vector<uint32_t> px(static_cast<size_t>(kLayerPixels));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            px[size_t(y) * kSide + size_t(x)] =
                Premultiplied(LayerPixel(uint32_t(x * 7 + y * 13), opaque, seed));
    return px;
}

// state.range(0): pixman operator; range(1): opaque destination.
void BM_PixmanLayer(benchmark::State& state)
{
    std::vector<uint32_t> src = FlatLayer(false, 0);
    const std::vector<uint32_t> pristine = FlatLayer(state.range(1) != 0, 1);
    std::vector<uint32_t> dst = pristine;
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, src.data(), kSide * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dst.data(), kSide * 4);
    const auto op = pixman_op_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(dst.data(), pristine.data(), sizeof(uint32_t) * size_t(kLayerPixels));
        state.ResumeTiming();
        pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(int64_t(state.iterations()) * kLayerPixels);
}

// The row the layer blend is held to: NormalDA of a layer of partial alphas onto one of
// partial alphas against pixman's OVER of the same pixels, run in turns within every
// iteration so that both see the same machine. The ratio counter is ours over pixman's
// total time; the iteration time is ours.
void BM_NormalDAOverPixman(benchmark::State& state)
{
    Tiled<zelk::CImage32> src, dst, pristine;
    PaintLayer(src, false, 0);
    PaintLayer(pristine, false, 1);
    std::vector<uint32_t> flatSrc = FlatLayer(false, 0);
    const std::vector<uint32_t> flatPristine = FlatLayer(false, 1);
    std::vector<uint32_t> flatDst = flatPristine;
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, flatSrc.data(), kSide * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, flatDst.data(), kSide * 4);
    zelk::CBltInfo<zelk::TBpp32> info;
    info.type = zelk::TBltType::NormalDA;
    info.opacity = 255;
    using Clock = std::chrono::steady_clock;
    double ours = 0, peer = 0;
    for (auto _ : state) {
        dst.Copy(pristine);
        const Clock::time_point t0 = Clock::now();
        const bool ok = zelk::BltRect(&info, dst, 0, 0, src, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
        const Clock::time_point t1 = Clock::now();
        std::memcpy(flatDst.data(), flatPristine.data(), sizeof(uint32_t) * size_t(kLayerPixels));
        const Clock::time_point t2 = Clock::now();
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(flatDst.data());
        benchmark::ClobberMemory();
        const Clock::time_point t3 = Clock::now();
        const double mine = std::chrono::duration<double>(t1 - t0).count();
        ours += mine;
        peer += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(mine);
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(int64_t(state.iterations()) * kLayerPixels);
    state.counters["pixman_ms"] = benchmark::Counter(peer * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(peer > 0 ? ours / peer : 0);
    state.SetLabel(zelk::CpuLevelName(zelk::CpuLevel()));
}
BENCHMARK(BM_NormalDAOverPixman)
    ->Name("Layer4096/NormalDA_vs_pixman_OVER/one_thread")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK(BM_PixmanLayer)
    ->Name("Layer4096/pixman")
    ->ArgNames({"op", "opaque"})
    ->Args({PIXMAN_OP_OVER, 1})
    ->Args({PIXMAN_OP_OVER, 0})
    ->Args({PIXMAN_OP_MULTIPLY, 1})
    ->Args({PIXMAN_OP_MULTIPLY, 0})
    ->Args({PIXMAN_OP_SCREEN, 1})
    ->Args({PIXMAN_OP_SCREEN, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

} // namespace
