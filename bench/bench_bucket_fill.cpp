// The bucket and closed-area fills on a generated 4096 x 4096 comic page (an 8-bit
// layer: six panels with one-pixel borders, circles and hatching inside, small
// breaks in some lines): a canvas bucket fill of a large panel plain, with gap
// closing 4 and 15, and a closed-area lasso fill over the whole page. Rate: one
// fill per iteration (ms per fill). White is painted, which leaves an ink layer as
// it was, so every iteration sees the same page; no undo history.
//
// The scan-line fill itself on an empty 4096 x 4096 canvas: the fast fill of the
// composited rows into a fresh mask, beside a plain C scan-line fill of the same
// pixels into a zeroed byte mask in the same iteration (timed apart); x_plain is the
// ratio of the two totals.
//
// Peer (run by hand on the same page, written as a PGM file when MH_BENCH_PAGE
// names a path), ImageMagick 6.9.11 Q16, -limit memory 4GiB, decode time of the
// PGM subtracted:
//   convert-im6.q16 page.pgm -fuzz 0 -fill gray -draw "color 700,700 floodfill" null:
//   convert-im6.q16 page.pgm -morphology Close Square:4 null:
// Figures on a shared 15-core machine (Release, wall clock per fill):
//   ours   bucket plain 47 ms, gap 4: 554 ms, gap 15: 526 ms;
//          lasso closed fill over the page 793 ms, with gap 4: 1463 ms
//   peer   floodfill 490 ms (830 ms run - 340 ms decode);
//          Close Square:4 4.8 s, Close Square:15 46.9 s (decode subtracted)
#include "_vazav/fill/bucket_action.h"
#include "_vazav/fill/bucket_fill.h"
#include "_vazav/fill/lasso_fill.h"
#include "_vazav/layer/layer.h"

#include "bench/bench_edit_doc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace zelk;

constexpr int kSide = 4096;

void Ink(CImageTile<CImage8>& img, int x, int y)
{
    if (x < 0 || y < 0 || x >= kSide || y >= kSide) return;
    if (CImage8* t = img.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE))
        t->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, TBpp8{255});
}

void Page(CImageTile<CImage8>& img)
{
    // Panels: two columns, three rows, gutters of 60 pixels.
    const int cols = 2, rows = 3, gutter = 60;
    const int pw = (kSide - gutter * (cols + 1)) / cols, ph = (kSide - gutter * (rows + 1)) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int x0 = gutter + c * (pw + gutter), y0 = gutter + r * (ph + gutter);
            for (int x = x0; x < x0 + pw; ++x) {
                Ink(img, x, y0);
                Ink(img, x, y0 + ph - 1);
            }
            for (int y = y0; y < y0 + ph; ++y) {
                Ink(img, x0, y);
                Ink(img, x0 + pw - 1, y);
            }
            // Circles, some with a break of 3 pixels.
            for (int k = 0; k < 12; ++k) {
                const double cx = x0 + pw * (0.15 + 0.07 * k), cy = y0 + ph * (0.3 + 0.04 * (k % 5));
                const double rad = 40 + 13 * k;
                const int steps = int(rad * 8);
                for (int s = 0; s < steps; ++s) {
                    const double a = 6.283185307 * s / steps;
                    if (k % 3 == 0 && a < 3.0 / rad) continue;
                    Ink(img, int(cx + rad * std::cos(a)), int(cy + rad * std::sin(a)));
                }
            }
            // Hatching in the lower part of the panel.
            for (int h = 0; h < 40; ++h)
                for (int t = 0; t < 200; ++t) Ink(img, x0 + 100 + h * 12 + t, y0 + ph - 300 + t);
        }
}

void WritePgm(const CImageTile<CImage8>& img, const char* path)
{
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P5\n%d %d\n255\n", kSide, kSide);
    std::vector<unsigned char> row(kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) row[size_t(x)] = uint8_t(255 - img.PixelGetAverage(x, y, 0).v);
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
}

struct NPageBench : bench::NBenchEditDoc {
    NPageBench() : NBenchEditDoc(Layer8Bpp, kSide)
    {
        Page(layer->Img8());
        doc.UpdateCopy();
        control.bucket.protect = false;
        if (const char* path = std::getenv("MH_BENCH_PAGE")) WritePgm(layer->Img8(), path);
    }
};

NPageBench& Bench()
{
    static NPageBench b;
    return b;
}

void BM_BucketCanvas(benchmark::State& state)
{
    NPageBench& b = Bench();
    b.control.bucket.gap = int(state.range(0));
    for (auto _ : state) EventFillBucket(b, 700, 700, MakeBpp32(0xFFFFFFFFu), nullptr);
    b.control.bucket.gap = 0;
}
BENCHMARK(BM_BucketCanvas)->Arg(0)->Arg(4)->Arg(15)->Unit(benchmark::kMillisecond);

struct NEmptyBench : bench::NBenchEditDoc {
    NEmptyBench() : NBenchEditDoc(Layer8Bpp, kSide) { doc.UpdateCopy(); }
};

// The plain fill: spans walked left and right from a popped seed, written with memset,
// and one seed per run of open pixels in the rows above and below.
void PlainScanFill(const uint32_t* px, int w, int h, uint8_t* mask, int sx, int sy)
{
    const uint32_t ref = px[size_t(sy) * w + sx];
    std::vector<int> stack{sx, sy};
    while (!stack.empty()) {
        const int y = stack.back(), x = stack[stack.size() - 2];
        stack.resize(stack.size() - 2);
        const uint32_t* row = px + size_t(y) * w;
        uint8_t* m = mask + size_t(y) * w;
        if (m[x] || row[x] != ref) continue;
        int l = x, r = x;
        while (l > 0 && row[l - 1] == ref && !m[l - 1]) --l;
        while (r + 1 < w && row[r + 1] == ref && !m[r + 1]) ++r;
        std::memset(m + l, 255, size_t(r - l + 1));
        for (int ny = y - 1; ny <= y + 1; ny += 2) {
            if (ny < 0 || ny >= h) continue;
            const uint32_t* nrow = px + size_t(ny) * w;
            const uint8_t* nm = mask + size_t(ny) * w;
            bool open = false;
            for (int k = l; k <= r; ++k) {
                const bool now = nrow[k] == ref && !nm[k];
                if (now && !open) {
                    stack.push_back(k);
                    stack.push_back(ny);
                }
                open = now;
            }
        }
    }
}

void BM_BucketEmptyCanvas(benchmark::State& state)
{
    static NEmptyBench b;
    std::vector<uint32_t> canvas(size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        std::memcpy(canvas.data() + size_t(y) * kSide, b.doc.CacheLine(y, false), size_t(kSide) * 4);
    b.doc.ClearCache();
    using Clock = std::chrono::steady_clock;
    double ours = 0, plain = 0;
    int64_t filled = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            CImageTile<CImage8> mask;
            mask.Resize(kSide, kSide);
            CFillBucketFast::_FillBucket(b.doc, mask, kSide / 2, kSide / 2, TBpp8{255}, 0, false, nullptr,
                                         nullptr);
            b.doc.ClearCache();
            benchmark::DoNotOptimize(mask.Tile(0, 0));
        }
        const auto t1 = Clock::now();
        {
            std::vector<uint8_t> mask(size_t(kSide) * kSide);
            PlainScanFill(canvas.data(), kSide, kSide, mask.data(), kSide / 2, kSide / 2);
            filled += mask[0];
            benchmark::DoNotOptimize(mask.data());
        }
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["x_plain"] = plain > 0 ? ours / plain : 0;
    state.counters["plain_ms"] = state.iterations() ? 1000 * plain / double(state.iterations()) : 0;
    benchmark::DoNotOptimize(filled);
}
BENCHMARK(BM_BucketEmptyCanvas)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_LassoClosed(benchmark::State& state)
{
    NPageBench& b = Bench();
    NClosedFillOptions& o = b.control.closedFill;
    o.on = true;
    o.options[1] = 1;
    o.values[0] = 1;
    o.values[1] = int(state.range(0));
    for (auto _ : state) {
        std::vector<CVector2<double>> pts;
        for (int i = 0; i < 64; ++i) pts.push_back({10.0 + 4076.0 * i / 64, 10.0});
        for (int i = 0; i < 64; ++i) pts.push_back({4086.0, 10.0 + 4076.0 * i / 64});
        for (int i = 0; i < 64; ++i) pts.push_back({4086.0 - 4076.0 * i / 64, 4086.0});
        for (int i = 0; i < 64; ++i) pts.push_back({10.0, 4086.0 - 4076.0 * i / 64});
        EventFillLasso(b, pts, MakeBpp32(0xFFFFFFFFu), 255);
    }
    o.on = false;
}
BENCHMARK(BM_LassoClosed)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
