// The long selection commands on a 4096 x 4096 document: grow and shrink by a
// square and by a disc of radius 10, the blur of radius 10 (the box blur), and the
// selection of the foreground colour over a painted 32-bit layer (the composite
// rendered through the cache each time). The mask is a field of soft discs that
// leaves a third of the tiles empty. Rate: canvas pixels per second; no history.
//
// Peer, run by hand on the same mask saved as a PGM (MH_SELECTION_BENCH_PGM names the
// file to write), timed as a whole process with its read and write:
//   farm-bench -- convert-im6.q16 -limit memory 4GiB mask.pgm -virtual-pixel Black
//       -morphology Dilate Disk:10 out.pgm
// 12.9 s wall median (24 s of CPU over its threads) on the shared build machine
// under a load of about 16, where BM_SelectGrowRound took 1.0 s.
#include "_vazav/edit/edit_select.h"
#include "_vazav/edit/select_import.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"

#include "bench/bench_edit_doc.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace zelk;

constexpr int kSide = 4096;
constexpr int64_t kPixels = int64_t(kSide) * kSide;

// Discs of radius 90 on a 256-pixel grid, in the left two thirds, with a 12-pixel
// soft rim.
uint8_t Soft(int x, int y)
{
    if (x >= kSide * 2 / 3) return 0;
    const int dx = (x & 255) - 128, dy = (y & 255) - 128;
    const int d2 = dx * dx + dy * dy;
    if (d2 <= 78 * 78) return 255;
    if (d2 >= 90 * 90) return 0;
    return uint8_t(255 * (90 * 90 - d2) / (90 * 90 - 78 * 78));
}

void PaintSoft(CImageTile<CImage8>& image)
{
    image.Clear();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint8_t v = Soft(x, y);
            if (!v) continue;
            CImage8* tile = image.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
            tile->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, TBpp8{v});
        }
}

struct NSelectBench : bench::NBenchEditDoc {
    CImageTile<CImage8> source;

    NSelectBench() : NBenchEditDoc(Layer32Bpp, kSide)
    {
        source.Resize(kSide, kSide);
        PaintSoft(source);
        // Writes the mask for the peer's run when asked.
        if (const char* path = std::getenv("MH_SELECTION_BENCH_PGM")) SavePgm(path);
    }
    void Reset() { doc.CurrentSelect()->Mask().Copy(source); }
    void SavePgm(const char* path) const
    {
        FILE* f = std::fopen(path, "wb");
        if (!f) return;
        std::fprintf(f, "P5\n%d %d\n255\n", kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) std::fputc(Soft(x, y), f);
        std::fclose(f);
    }
};

template <class Run>
void RunCommand(benchmark::State& state, Run run)
{
    NSelectBench b;
    for (auto _ : state) {
        state.PauseTiming();
        b.Reset();
        state.ResumeTiming();
        run(b);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}

void BM_SelectGrowSquare(benchmark::State& s)
{
    RunCommand(s, [](NSelectBench& b) { EventSelectExtend(b, 10, false, nullptr); });
}
void BM_SelectGrowRound(benchmark::State& s)
{
    RunCommand(s, [](NSelectBench& b) { EventSelectExtend(b, 10, true, nullptr); });
}
void BM_SelectShrinkSquare(benchmark::State& s)
{
    RunCommand(s, [](NSelectBench& b) { EventSelectShrink(b, 10, false, nullptr); });
}
void BM_SelectShrinkRound(benchmark::State& s)
{
    RunCommand(s, [](NSelectBench& b) { EventSelectShrink(b, 10, true, nullptr); });
}
void BM_SelectBlur(benchmark::State& s)
{
    RunCommand(s, [](NSelectBench& b) { EventSelectGauss(b, 10, nullptr); });
}
BENCHMARK(BM_SelectGrowSquare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectGrowRound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectShrinkSquare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectShrinkRound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectBlur)->Unit(benchmark::kMillisecond);

void BM_SelectForeColor(benchmark::State& state)
{
    NSelectBench b;
    // The layer carries the disc field in the foreground colour on white.
    CImageTile<CImage32>& img = b.layer->Img32();
    img.Fill(MakeBpp32(0xFFFFFFFFu));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (Soft(x, y) == 255) {
                CImage32* tile = img.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
                tile->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, MakeBpp32(0xFF3060C0u));
            }
    b.layer->OnUpdate(true);
    b.control.SetColor(MakeBpp32(0xFF3060C0u));
    for (auto _ : state) EventSelectForeColor(b);
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}
BENCHMARK(BM_SelectForeColor)->Unit(benchmark::kMillisecond);

} // namespace
