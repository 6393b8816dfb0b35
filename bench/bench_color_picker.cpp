// The colour picker's drag step: one pointer move and the composition of the view
// that the owning widget shows after it, which must fit well within a frame. The
// hue-ring drag redraws the square for the new hue, blends the ring and draws both
// markers; the step walks the pointer round the ring so every hue sector is met.
// Arguments: view width, height and UI scale x 10. The square-and-bar layout's
// hue-bar drag is measured beside it.
#include "zelk/panel/color_palette.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace zelk::bench {
namespace {

void RunDrag(benchmark::State& state, int type)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    const double scale = state.range(2) / 10.0;
    CColorPalette picker;
    picker.Initialize();
    picker.SetType(type);
    picker.OnResize(w, h, scale);
    TBpp32 background;
    background.argb = 0xFFF0F0F0u;
    const NRECT& bar = picker.BarRect();
    const int s = std::min(w, h), c = picker.CHW();
    // On the ring: the middle of its band; on the bar: its middle column.
    const double radius = s / 2 - c / 2;
    int px = 0, py = 0;
    if (type == 1) {
        px = s / 2 + int(radius), py = s / 2;
    } else {
        px = bar.x + bar.width / 2, py = 0;
    }
    picker.OnMouseDown(px, py, ButtonPrimary);
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (type == 1) {
            const double a = step * 0.05;
            px = s / 2 + int(std::cos(a) * radius);
            py = s / 2 + int(std::sin(a) * radius);
        } else {
            py = step % std::max(1, h);
        }
        picker.OnMouseMove(px, py, ButtonPrimary);
        picker.UpdateView(background);
        benchmark::DoNotOptimize(picker.View()->PixelGet(px, py));
    }
    picker.OnMouseUp(px, py, ButtonPrimary);
    state.SetItemsProcessed(state.iterations());
}

void BM_ColorPickerRingDrag(benchmark::State& state) { RunDrag(state, 1); }
void BM_ColorPickerBarDrag(benchmark::State& state) { RunDrag(state, 0); }

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int scale : {10, 20}) {
        b->Args({240, 120, scale});
        b->Args({512, 512, scale});
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ColorPickerRingDrag)->Apply(Sizes);
BENCHMARK(BM_ColorPickerBarDrag)->Apply(Sizes);

} // namespace
} // namespace zelk::bench
