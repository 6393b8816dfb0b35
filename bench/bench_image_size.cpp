// The image size dialog's OK on a document of ten 4096 x 4096 layers halved to 2048 x
// 2048: the dialog run over a canvas window, its fields typed, the resample on the
// thread pool inside the progress bracket, the window and panels refreshed.
//
// Peers in the same run: EventCanvasResample, the engine's edit alone on the GUI thread
// (the limit the dialog's road should stay within 1.1x of), and ImageMagick's
// `convert-im6.q16 -resize 50%` of one such layer read from and written to a PNG, as a
// yardstick of what halving one layer costs elsewhere (skipped when not installed).
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_canvas.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_canvas_reso.h"
#include "bench/bench_qt_app.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 4096;
constexpr int kLayers = 10;

void EnsureApplication() { zelk::bench::EnsureOffscreenApplication("bench_image_size"); }

uint32_t TileColour(int tx, int ty, int layer)
{
    const uint32_t v = uint32_t(tx * 37 + ty * 91 + layer * 53) & 255;
    return 0xFF000000u | v << 16 | (255 - v) << 8 | (v ^ 0x5A);
}

// A canvas window whose document has kLayers layers, each a different tile pattern.
struct NWindow {
    std::unique_ptr<WidgetCanvas> w;
    NWindow()
    {
        EnsureApplication();
        w = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        w->Initialize(kSide, kSide, 350, zelk::Layer32Bpp);
        w->resize(1044, 1044);
        w->SetReadyToPaint(true);
        w->show();
        w->onResize();
        zelk::HeronCanvas& c = *w->Canvas();
        c.RunEdit([](zelk::CVazavEditContext& e) {
            for (int i = 1; i < kLayers; ++i) zelk::EventLayerAdd(e, zelk::LayerAdd32Bpp);
        });
        const int tiles = kSide / zelk::IMAGE_TILE_SIZE;
        for (int i = 0; i < c.Core()->LayerNum(); ++i) {
            auto& img = c.Core()->LayerAt(i)->Img32();
            for (int ty = 0; ty < tiles; ++ty)
                for (int tx = 0; tx < tiles; ++tx)
                    img.SetTileColor(tx, ty, zelk::MakeBpp32(TileColour(tx, ty, i)));
        }
        zelk::CVazavAct::LayerEdit(c.View(), c.Core()->LayerAt(0));
        c.Data()->Undo()->Clear();
    }
    // Back to the full size without keeping a step per iteration.
    void Restore()
    {
        w->Canvas()->OnUndo();
        w->Canvas()->Data()->Undo()->Clear();
    }
};

void DialogOk(benchmark::State& state)
{
    NWindow window;
    SetCanvasPromptHook([](const NCanvasPrompt& p) {
        auto* d = qobject_cast<DialogCanvasReso2*>(p.dialog);
        if (!d) return int(QDialog::Rejected);
        d->m_comboWidth->setCurrentIndex(size_field::UnitPercent);
        d->m_editWidth->setText(QStringLiteral("50"));
        d->onEditWidth(d->m_editWidth->text());
        return int(QDialog::Accepted);
    });
    for (auto _ : state) {
        const auto t0 = Clock::now();
        DialogCanvasReso2::Execute(window.w.get());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (window.w->Canvas()->Engine().Width() != kSide / 2)
            state.SkipWithError("the dialog did not resample");
        window.Restore();
    }
    SetCanvasPromptHook(nullptr);
}
BENCHMARK(DialogOk)
    ->Name("ImageSize/Halve10Layers/DialogOk")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void EngineAlone(benchmark::State& state)
{
    NWindow window;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        window.w->Canvas()->RunEdit([](zelk::CVazavEditContext& e) {
            zelk::EventCanvasResample(e, kSide / 2, kSide / 2, 350, nullptr);
        });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        window.Restore();
    }
}
BENCHMARK(EngineAlone)
    ->Name("ImageSize/Halve10Layers/EventCanvasResample")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void ImageMagickOneLayer(benchmark::State& state)
{
    const char* convert = "/usr/bin/convert-im6.q16";
    if (access(convert, X_OK) != 0) {
        state.SkipWithError("ImageMagick is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString in = dir.filePath("layer.png"), out = dir.filePath("half.png");
    {
        QImage layer(kSide, kSide, QImage::Format_ARGB32);
        for (int y = 0; y < kSide; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(layer.scanLine(y));
            for (int x = 0; x < kSide; ++x)
                row[x] = TileColour(x / zelk::IMAGE_TILE_SIZE, y / zelk::IMAGE_TILE_SIZE, 0);
        }
        layer.save(in, "PNG", 100);
    }
    const std::string command =
        std::string(convert) + " '" + in.toStdString() + "' -resize 50% '" + out.toStdString() + "'";
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("ImageMagick failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(ImageMagickOneLayer)
    ->Name("ImageSize/HalveOneLayer/ImageMagick")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
