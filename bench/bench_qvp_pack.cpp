// Packing and unpacking the pixels of a 4096 x 4096 32-bit layer in the native format's
// tile pack, on the worker pool and on one thread, with zlib and with snappy, and
// libpng decoding the same pixels from a PNG in memory; reported as pixels per second.
// Packs go to /dev/null so that the disk does not take part.
#include "bench_art.h"
#include "bench_png_peer.h"

#include "_vazav/qvp/qvp_tile_pack.h"
#include "zelk/core/file.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using Tiled32 = zelk::CImageTile<zelk::CImage32>;
constexpr int kSide = 4096;

const Tiled32& Layer()
{
    static Tiled32 image;
    static bool made = false;
    if (made) return image;
    made = true;
    image.Resize(kSide, kSide);
    zelk::bench::PaintArt(image, 12345);
    return image;
}

void Configure(bool parallel)
{
    zelk::NSetMultiThread(parallel);
    zelk::NSetMaxThread(0);
}

void BM_Pack(benchmark::State& state)
{
    const bool parallel = state.range(0) != 0;
    const bool zlib = state.range(1) != 0;
    Tiled32& image = const_cast<Tiled32&>(Layer());
    Configure(parallel);
    for (auto _ : state) {
        zelk::CFileSeek out;
        out.OpenWrite(L"/dev/null");
        benchmark::DoNotOptimize(zelk::GetPackedTile2_MT(image, &out, zlib));
        out.Close();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    zelk::NSetMultiThread(true);
}

// The pack as bytes, written once through a real file.
std::vector<unsigned char> PackBytes(bool zlib)
{
    Tiled32& image = const_cast<Tiled32&>(Layer());
    QTemporaryDir dir;
    const std::wstring path = QDir(dir.path()).filePath("pack").toStdWString();
    zelk::CFileSeek out;
    out.OpenWrite(path);
    zelk::GetPackedTile2_Old(image, &out, zlib);
    out.Close();
    std::vector<unsigned char> bytes(size_t(zelk::GetFileSize(path)));
    zelk::CFileSeek in;
    if (!bytes.empty() && in.OpenRead(path)) in.Read(bytes.data(), int(bytes.size()));
    return bytes;
}

// parallel 0: the single-thread reader; 1: the reader the document open uses.
void BM_Unpack(benchmark::State& state)
{
    const bool parallel = state.range(0) != 0;
    const bool zlib = state.range(1) != 0;
    const std::vector<unsigned char> bytes = PackBytes(zlib);
    Configure(true);
    Tiled32 image;
    for (auto _ : state) {
        image.Resize(kSide, kSide);
        const int n = int(bytes.size());
        benchmark::DoNotOptimize(parallel ? zelk::ExtractPackedTile2_MT(image, bytes.data(), n)
                                          : zelk::ExtractPackedTile2_Old(image, bytes.data(), n));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.counters["pack_bytes"] = double(bytes.size());
}

#if MH_PEER_PNG
void BM_Decode_libpng(benchmark::State& state)
{
    const zelk::bench::PngBytes png = zelk::bench::EncodePng(Layer());
    std::vector<unsigned char> pixels;
    for (auto _ : state)
        if (!zelk::bench::DecodePng(png, pixels)) state.SkipWithError("libpng decode failed");
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.counters["png_bytes"] = double(png.size());
    state.SetLabel("libpng");
}
#endif

} // namespace

namespace {
// One thread and the pool, each with zlib and with snappy.
void BothWays(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"parallel", "zlib"})->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
} // namespace

BENCHMARK(BM_Pack)->Apply(BothWays);
BENCHMARK(BM_Unpack)->Apply(BothWays);
#if MH_PEER_PNG
BENCHMARK(BM_Decode_libpng)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
