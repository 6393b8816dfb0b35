// The brush editor's answer to a released slider, on the offscreen platform: the
// apply writes every control into the brush and redraws the whole-brush preview and
// the stroke previews, then the docks refresh (a no-op here). Goal: one 60 Hz frame
// (16 ms) from release to repainted previews.
//
// SliderRelease/kind/scale: kind 0 the pen, 1 the watercolour, 2 a unified brush of
// three strokes with eight tips each; scale 1 or 2 is the interface magnification
// (the previews grow with it). The peer is a bare widget as large as the four
// preview strips, repainted the same way in the same run.
#include "_vazav/brush/brush_info.h"
#include "app/dialogs/brush/dialog_brush_edit.h"
#include "app/dialogs/brush/widget_brush_edit_preview.h"
#include "app/docks/brush_list.h"
#include "app/shell/brush_edit_dock.h"
#include "bench/bench_qt_app.h"
#include "zelk/core/vazav.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

void EnsureApplication()
{
    if (!zelk::bench::EnsureOffscreenApplication("bench_brush_editor")) return;
    // The docks are not there: their refresh does nothing and writes are never refused.
    NBrushEditDock dock;
    dock.applyInfo = [](bool) {};
    dock.log = [](const QString&) {};
    dock.eraserTool = []() { return false; };
    dock.addBlendNames = [](QComboBox*) {};
    dock.initSizeTrackbarRange = [](WidgetTrackbarSimple2*) {};
    dock.resources = []() { return nullptr; };
    InstallBrushEditDock(dock);
}

zelk::CBrushInfo MakeBrush(int kind)
{
    zelk::CBrushInfo b;
    if (kind == 0) WidgetBrushList::SetPreset(&b, WidgetBrushList::PresetPen);
    if (kind == 1) WidgetBrushList::SetPreset(&b, WidgetBrushList::PresetWater);
    if (kind == 2) {
        WidgetBrushList::SetPresetUnified(&b, 1);
        for (int s = 0; s < 3; ++s) {
            b.m_unified.Stroke(s).SetEnabled(true);
            b.m_unified.Stroke(s).TipAlloc(7);
        }
    }
    b.SetSize(30, true);
    return b;
}

class BareWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
    }
};

void SliderRelease(benchmark::State& state)
{
    EnsureApplication();
    zelk::CVazav::SetUIMag(double(state.range(1)));
    zelk::CBrushInfo brush = MakeBrush(int(state.range(0)));
    {
        DialogBrushEdit dialog;
        dialog.show();
        dialog.getBrushInfo(&brush, false);
        for (auto _ : state) {
            dialog.setBrushInfo();
            benchmark::DoNotOptimize(dialog.m_preview->RenderImage().PixelGet(1, 1).argb);
        }
    }
    zelk::CVazav::SetUIMag(1.0);
}

void PeerBareRepaint(benchmark::State& state)
{
    EnsureApplication();
    const int scale = int(state.range(0));
    const int w = WidgetBrushEditPreview::IMAGE_W * scale;
    const int h = WidgetBrushEditPreview::HINT_H * scale * 4;
    BareWidget widget;
    widget.resize(w, h);
    QImage target(w, h, QImage::Format_RGB32);
    for (auto _ : state) {
        widget.render(&target);
        benchmark::DoNotOptimize(target.pixel(1, 1));
    }
}

} // namespace

BENCHMARK(SliderRelease)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->ArgNames({"kind", "scale"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PeerBareRepaint)->Arg(1)->Arg(2)->ArgName("scale")->Unit(benchmark::kMillisecond);
