// What a text costs in memory: the process's peak resident memory while one text
// balloon renders, as the text tool draws it on a 400 x 300 canvas of 72 dpi. Each case
// is drawn twice: clipped to the canvas, as the dialog previews it, and whole, as the
// accepted text lands on its layer. The peak is read from the process itself (the
// kernel's high-water mark, reset before each rendering), so it holds every buffer the
// rendering made, Qt's glyph caches included, and not only the image it returns.
//   peak_MiB: the high-water mark above what was resident before the rendering
//   image_MiB: the rendered image alone
#include "bench/bench_qt_app.h"
#include "tests/peak_memory.h"
#include "zelk/core/image.h"
#include "zelk/core/rect.h"
#include "zelk/panel/text_balloon.h"

#include <QFontDatabase>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kDpi = 72;
constexpr int kCanvasW = 400, kCanvasH = 300;

using mh_peak::ResetPeak;
using mh_peak::StatusKiB;

enum TCase { Hello1024, TenThousandLines, LargestAtDefaultSize };

zelk::CTextBalloon Balloon(TCase c)
{
    zelk::CTextBalloon b;
    b.SetFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdWString(), 0);
    b.m_unit = 0;
    switch (c) {
    case Hello1024:
        b.m_charSize = 1024;
        b.AddLine(L"Hello");
        break;
    case TenThousandLines:
        b.m_charSize = 10;
        for (int i = 0; i < 10000 - 1; ++i) b.AddLine(L"x");
        break;
    case LargestAtDefaultSize:
        b.m_charSize = 10;
        for (int i = 0; i < zelk::CTextBalloon::MAX_CHARS / 100; ++i) b.AddLine(std::wstring(99, L'x'));
        break;
    }
    return b;
}

void BM_TextPeak(benchmark::State& state)
{
    zelk::bench::EnsureOffscreenApplication("bench_text_peak");
    const zelk::CTextBalloon balloon = Balloon(TCase(state.range(0)));
    const bool clipped = state.range(1) != 0;
    const zelk::NRECT canvas(0, 0, kCanvasW, kCanvasH);
    int64_t peak = 0, image = 0;
    for (auto _ : state) {
        zelk::CImage32 out;
        if (!ResetPeak()) {
            state.SkipWithError("the peak cannot be reset (/proc/self/clear_refs)");
            break;
        }
        const int64_t before = StatusKiB("VmRSS:");
        if (!balloon.UpdateImage(&out, kDpi, clipped ? &canvas : nullptr)) {
            state.SkipWithError("the text did not render");
            break;
        }
        peak = std::max(peak, StatusKiB("VmHWM:") - before);
        image = int64_t(out.Width()) * out.Height() * 4;
        benchmark::DoNotOptimize(out);
    }
    state.counters["peak_MiB"] = double(peak) / 1024.0;
    state.counters["image_MiB"] = double(image) / (1024.0 * 1024.0);
}

BENCHMARK(BM_TextPeak)
    ->ArgNames({"case", "clipped"})
    ->ArgsProduct({{Hello1024, TenThousandLines, LargestAtDefaultSize}, {1, 0}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
