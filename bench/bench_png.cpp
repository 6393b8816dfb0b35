// Our PNG codec against libpng: encode and decode of a 4096 x 4096 RGBA picture
// (smooth gradients with grain, like painted art), both at zlib level 6. Sizes in
// bytes go to the "bytes" counter. Our decoder reads a file (in the page cache),
// libpng a memory buffer.
#include "bench/bench_art.h"
#include "bench/bench_png_peer.h"
#include "zelk/codec/apng_decoder.h"
#include "zelk/codec/apng_encoder.h"
#include "zelk/core/file.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <vector>

namespace {

// Encodes and decodes one picture with our codec and, when MH_PEER_PNG is set, with libpng.
// ArtTiled paints the picture once for the whole run and Art keeps a flat copy of it; our codec is
// given the flat copy, while the peer's encoder takes the tiles and flattens them on each call,
// within its time. Each decoder reads a PNG written by its own side before the timed loop, so the
// two inputs may differ in size.
constexpr int kSide = 4096;

const zelk::CImageTile<zelk::CImage32>& ArtTiled()
{
    static zelk::CImageTile<zelk::CImage32> art;
    // The static image starts empty, so only the first call paints it.
    if (art.Width() != kSide) {
        art.Resize(kSide, kSide);
        zelk::bench::PaintArt(art, 7);
    }
    return art;
}

const zelk::CImage32& Art()
{
    static zelk::CImage32 plain = [] {
        zelk::CImage32 p;
        ArtTiled().Export(&p);
        return p;
    }();
    return plain;
}

void BM_PngEncode(benchmark::State& state)
{
    const zelk::CImage32& art = Art();
    std::vector<unsigned char> out;
    for (auto _ : state) {
        zelk::CApngEncoder::EncodePng(art, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.SetLabel("ours");
}

void BM_PngDecode(benchmark::State& state)
{
    // Must outlive the loop: its destructor deletes the folder with the PNG in it.
    QTemporaryDir dir;
    const std::wstring path = (dir.path() + "/art.png").toStdWString();
    zelk::CApngEncoder::SavePng(path, Art());
    std::vector<zelk::CImage32> frames;
    for (auto _ : state) {
        zelk::CApngDecoder::Decode(path, frames);
        benchmark::DoNotOptimize(frames.data());
    }
    state.counters["bytes"] = double(zelk::GetFileSize(path));
    state.SetLabel("ours");
}

BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

#if MH_PEER_PNG
void BM_PngEncode_libpng(benchmark::State& state)
{
    zelk::bench::PngBytes out;
    for (auto _ : state) {
        out = zelk::bench::EncodePng(ArtTiled());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.SetLabel("libpng");
}

void BM_PngDecode_libpng(benchmark::State& state)
{
    const zelk::bench::PngBytes png = zelk::bench::EncodePng(ArtTiled());
    // Kept across iterations: the first decode allocates 4096 x 4096 x 4 = 67,108,864 bytes, and
    // later ones resize to the same size and reuse them.
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        zelk::bench::DecodePng(png, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["bytes"] = double(png.size());
    state.SetLabel("libpng");
}

BENCHMARK(BM_PngEncode_libpng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngDecode_libpng)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
