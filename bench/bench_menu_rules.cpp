// The menu states of one key press: the thirteen rules the main window runs before a
// shortcut is matched, on the offscreen platform. The document is as heavy as the
// rules meet: 1024 layers (the stack's limit) on a 32760 x 32760 canvas with a soft
// selection whose every tile is allocated. Reported: microseconds per key press.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"
#include "bench/front_bench_main.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/tile_size.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSide = 32760, kLayers = 1024;

MainWindow* gWindow = nullptr;

// Every tile of the mask allocated and half covered, as a feathered selection leaves
// its soft edge.
bool FillSoftSelection(zelk::CVazavEngine& e)
{
    zelk::CVazavSelect* s = e.CurrentSelect();
    if (!s) return false;
    auto& mask = s->Mask();
    for (int r = 0; r < mask.TileRows(); ++r)
        for (int c = 0; c < mask.TileCols(); ++c) {
            zelk::CImage8* tile = mask.TileAlloc(c, r);
            if (!tile) return false;
            tile->Fill(zelk::TBpp8{128});
        }
    return true;
}

bool MakeDocument(MainWindow& w)
{
    auto* canvas = new WidgetCanvas(nullptr, nullptr);
    if (!canvas->Initialize(kSide, kSide, 72, zelk::Layer32Bpp)) {
        delete canvas;
        return false;
    }
    w.AfterInitChild(canvas, L"heavy");
    zelk::CVazavEngine& e = *canvas->Canvas()->Core();
    while (e.LayerNum() < kLayers) {
        const int id = e.NextLayerID();
        int index = -1;
        zelk::CVazavLayer* l = e.AppendLayer(&index);
        if (!l || !l->Initialize(zelk::Layer32Bpp, e.Width(), e.Height(), &e)) return false;
        l->SetID(id);
    }
    return FillSoftSelection(e);
}

void BM_MenuRulesPerKeyPress(benchmark::State& state)
{
    if (!gWindow || !gWindow->AC()) {
        state.SkipWithError("no document");
        return;
    }
    for (auto _ : state) {
        // The event the window receives before a key is matched against the shortcuts.
        QKeyEvent e(QEvent::ShortcutOverride, Qt::Key_F20, Qt::NoModifier);
        QCoreApplication::sendEvent(gWindow, &e);
    }
}
BENCHMARK(BM_MenuRulesPerKeyPress)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const int rc = RunFrontBenchmarks(argc, argv, [](const QString&, MainWindow& w) {
        if (!MakeDocument(w)) return 3;
        gWindow = &w;
        return 0;
    });
    gWindow = nullptr;
    return rc;
}
