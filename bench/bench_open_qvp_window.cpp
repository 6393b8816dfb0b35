// A large package opened as the user opens it, to its first painted frame, against the
// package reader alone: the window, the hand-over and the first paint should cost
// little beside the read. The document: 10 layers of 4096 x 4096, each with a sparse
// grid of dots over a full ground, written once by the engine's own writer.
// A program of its own: it runs the front end (a QApplication, the front end's
// services, the main window) on the offscreen platform unless a display is chosen.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_open_info.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/mainwindow/main_misc.h"
#include "app/mainwindow/mainwindow.h"
#include "bench/front_bench_main.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/tile_size.h"

#include <QCoreApplication>
#include <QMdiArea>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kSide = 4096, kLayers = 10;

std::wstring gPath;

bool WriteDocument(const std::wstring& path)
{
    zelk::HeronManager m;
    zelk::HeronCanvas c(&m);
    c.Initialize(kSide, kSide, zelk::Layer32Bpp, 72);
    zelk::CVazavEngine& e = *c.Core();
    e.LayerAt(0)->Img32().Fill(zelk::MakeBpp32(0xFFF0E0D0u));
    for (int i = 1; i < kLayers; ++i) {
        const int id = e.NextLayerID();
        int index = -1;
        zelk::CVazavLayer* l = e.AppendLayer(&index);
        l->Initialize(zelk::Layer32Bpp, kSide, kSide, &e);
        l->SetID(id);
        auto& img = l->Img32();
        for (int y = i; y < kSide; y += 37)
            for (int x = i; x < kSide; x += 41) {
                zelk::CImage32* tile = img.TileAlloc(x / zelk::IMAGE_TILE_SIZE, y / zelk::IMAGE_TILE_SIZE);
                if (tile)
                    tile->PixelSetNC(x % zelk::IMAGE_TILE_SIZE, y % zelk::IMAGE_TILE_SIZE,
                                     zelk::MakeBpp32(0xFF000000u | uint32_t(i * 0x151515)));
            }
    }
    return zelk::HeronDocument::Save(c, path, zelk::THeronSaveFormat::Qvp).Ok();
}

void BM_QvpReaderAlone(benchmark::State& state)
{
    for (auto _ : state) {
        zelk::CVazavEngine engine(nullptr, nullptr, nullptr, nullptr);
        zelk::CQVOOpenInfo info;
        if (!zelk::CVazavFileQVP::Open(&engine, gPath, nullptr, &info, nullptr))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(engine.LayerNum());
    }
}
BENCHMARK(BM_QvpReaderAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenToFirstPaintedFrame(benchmark::State& state)
{
    MainWindow* w = Main();
    for (auto _ : state) {
        WidgetCanvas* c = MainMisc::OpenImage(QString::fromStdWString(gPath), false);
        if (!c) {
            state.SkipWithError("open failed");
            break;
        }
        // The first frame: the window laid out and painted once.
        c->repaint();
        state.PauseTiming();
        w->Central()->Area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstPaintedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunFrontBenchmarks(argc, argv, [](const QString& home, MainWindow&) {
        gPath = (home + "/large.qvp").toStdWString();
        return WriteDocument(gPath) ? 0 : 3;
    });
}
