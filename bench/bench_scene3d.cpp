// The 3D scene: a whole-scene render and a hit test of 1024 boxes (32 x 32 on the
// ground, each face divided 10 x 10) into 1920 x 1080, in ms per call. The render
// draws edges, division lines and shadows for every box and the labels and
// directions of the selected one; the hit test projects every face and tests the
// point against it. There is no outside peer for this renderer; the yardstick is
// the fill of the two images every caller does before each render.
//
// The 3D editor's view redraws after every pointer move: its whole update (render,
// composition on the checkerboard, frame and rotation tracks) of 100 boxes at
// 1920 x 1080 is measured against one 60 Hz frame, printed as frame_share.
#include "zelk/scene3d/scene3d.h"
#include "zelk/scene3d/scene3d_view.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace zelk;

constexpr int kW = 1920, kH = 1080;

struct NScene {
    CObjects3DList list;
    CScene3D scene;

    explicit NScene(int side = 32)
    {
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                CObject3D* o = SceneAddBox(&list, CObject3D::ColorDefault());
                o->SetBox(40, 40 + (i + j) % 5 * 10, 40);
                o->position.Set((i - side / 2) * 60.0, 0, (j - side / 2) * 60.0);
                o->ry = (i * 7 + j) * 0.05;
                o->divlong = 10;
                o->divshort = 10;
            }
        scene.Initialize(&list);
        scene.distance = 2400;
        scene.SetAim();
    }
};

void BM_ClearBothImages(benchmark::State& state)
{
    CImage32 colour, shadow;
    colour.Resize(kW, kH);
    shadow.Resize(kW, kH);
    for (auto _ : state) {
        colour.Fill(MakeBpp32(0xFFFFFFFFu));
        shadow.Fill(MakeBpp32(0xFFFF0000u));
        benchmark::ClobberMemory();
    }
}

void BM_Rasterlize1024Boxes(benchmark::State& state)
{
    NScene s;
    CImage32 colour, shadow;
    colour.Resize(kW, kH);
    shadow.Resize(kW, kH);
    for (auto _ : state) {
        colour.Fill(MakeBpp32(0xFFFFFFFFu));
        shadow.Fill(MakeBpp32(0xFFFF0000u));
        benchmark::DoNotOptimize(s.scene.Rasterlize(&colour, &shadow, NRECT(0, 0, kW, kH)));
    }
}

void BM_ObjectIndex1024Boxes(benchmark::State& state)
{
    NScene s;
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.scene.ObjectIndex(NRECT(0, 0, kW, kH), 400 + x, 540));
        x = (x + 97) % 1100;
    }
}

void BM_ViewUpdate100Boxes(benchmark::State& state)
{
    // Boxes as the editor adds them: faces not divided.
    NScene s(10);
    for (int i = 0; i < s.list.Count(); ++i) s.list.Item(i)->divlong = s.list.Item(i)->divshort = 1;
    s.scene.distance = 900;
    CScene3DView view(&s.scene, 1.0);
    view.docRect = NRECT(0, 0, kW, kH);
    view.mode = CScene3DView::ModeRotate;
    view.OnResize(nullptr, kW, kH);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        view.UpdateView(nullptr);
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double frame = 1.0 / 60.0;
    state.counters["frame_share"] = seconds / double(state.iterations()) / frame;
}

BENCHMARK(BM_ClearBothImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rasterlize1024Boxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectIndex1024Boxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewUpdate100Boxes)->Unit(benchmark::kMillisecond);

} // namespace
