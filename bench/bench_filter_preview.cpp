// The Gaussian blur of radius 20 as the filter dialog runs it: the live preview
// of one 32-bit layer whose every tile holds pixels, on a 2048 and an 8192 square
// document shown in one 1920 x 1080 view at zoom 1/4, and beside it the apply of
// the same blur to the whole layer (one undo step; the step is undone, untimed,
// before the next run).
//
// The preview filters only the shown part at the view's level, so its time should
// hardly grow with the canvas; the apply's grows with the layer.
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/view/view_info.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kRadius = 20;
constexpr double kZoom = 0.25;

// A canvas of side pixels, its one layer filled by copying a patterned tile into
// every cell, its pyramid built, the view at zoom 1/4.
struct NPreviewDoc {
    zelk::HeronManager manager;
    std::unique_ptr<zelk::HeronCanvas> canvas;
    zelk::CVazavLayer* layer = nullptr;

    explicit NPreviewDoc(int side)
    {
        canvas = std::make_unique<zelk::HeronCanvas>(&manager);
        canvas->Initialize(side, side, 350);
        canvas->OnResize(1920, 1080);
        zelk::CVazavEngine& e = *canvas->Core();
        layer = e.LayerAt(0);
        layer->Initialize(zelk::Layer32Bpp, side, side, &e);
        zelk::CImageTile<zelk::CImage32> cell;
        cell.Resize(zelk::IMAGE_TILE_SIZE, zelk::IMAGE_TILE_SIZE);
        zelk::CImage32* t = cell.TileAlloc(0, 0);
        for (int y = 0; y < zelk::IMAGE_TILE_SIZE; ++y)
            for (int x = 0; x < zelk::IMAGE_TILE_SIZE; ++x)
                t->PixelSetNC(x, y,
                              zelk::MakeBpp32(0xFF000000u | uint32_t((x * 9) & 255) << 16 |
                                              uint32_t((y * 5) & 255) << 8 | uint32_t((x ^ y) & 255)));
        zelk::CImageTile<zelk::CImage32>& img = layer->Img32();
        for (int row = 0; row < img.TileRows(); ++row)
            for (int col = 0; col < img.TileCols(); ++col) img.CopyTile(col, row, cell, 0, 0);
        e.SetActive(0);
        zelk::CVazavAct::LayerEdit(canvas->View(), layer);
        canvas->View()->Info()->SetZoom(kZoom);
        canvas->OnUpdateView();
    }
};

void GaussPreview(benchmark::State& state)
{
    NPreviewDoc doc(int(state.range(0)));
    zelk::HeronFilter::BeginModelessPreview(doc.canvas.get(), nullptr);
    for (auto _ : state) zelk::HeronFilter::Gauss_Preview(doc.canvas.get(), kRadius);
    state.counters["work_MB"] = double(doc.canvas->View()->Filter()->WorkBytes()) / (1 << 20);
    zelk::HeronFilter::EndModelessPreview(doc.canvas.get());
}

void GaussApply(benchmark::State& state)
{
    NPreviewDoc doc(int(state.range(0)));
    for (auto _ : state) {
        zelk::HeronFilter::Gauss(doc.canvas.get(), kRadius, nullptr);
        state.PauseTiming();
        doc.canvas->OnUndo();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(GaussPreview)->Arg(2048)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GaussApply)->Arg(2048)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
