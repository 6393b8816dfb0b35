// The brush list in preview rows with 500 brushes, scrolled a row at a time from top to
// bottom as the wheel does, each step one repaint and one timer tick. Thumbnails come
// from the thread pool; the peer draws them on the GUI thread in slices of 50 ms, the
// list's other way. Counters: the longest step in milliseconds (a repaint must stay
// within a frame, 16 ms) and, per iteration, the time until every row left on screen
// shows its thumbnail.
#include "_vazav/panel/brush_list_view.h"
#include "bench/bench_qt_app.h"

#include <QApplication>
#include <QScrollBar>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using zelk::CBrushInfo;

void EnsureApplication() { zelk::bench::EnsureOffscreenApplication("bench_brush_list"); }

std::vector<CBrushInfo> Brushes()
{
    const zelk::TBrushType types[] = {zelk::BrushPen, zelk::BrushAir, zelk::BrushWC, zelk::BrushBlur,
                                      zelk::BrushEraser};
    std::vector<CBrushInfo> v(500);
    for (size_t i = 0; i < v.size(); ++i) {
        v[i].SetType(types[i % 5]);
        v[i].SetSize(2 + double(i % 60), true);
    }
    return v;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The GUI thread's slices: thumbnails of the shown rows drawn until 50 ms have passed.
bool SliceTick(zelk::CVazavBrushListView& view)
{
    const Clock::time_point start = Clock::now();
    bool made = false;
    for (CBrushInfo* b : view.Visible()) {
        bool created = false;
        view.GetCache(b, nullptr, true, &created);
        made = made || created;
        if (Ms(Clock::now() - start) >= 50) break;
    }
    return made;
}

bool AllShown(zelk::CVazavBrushListView& view)
{
    for (CBrushInfo* b : view.Visible())
        if (!view.GetCache(b, nullptr, false, nullptr)) return false;
    return true;
}

void Scroll(benchmark::State& state, bool pool)
{
    EnsureApplication();
    std::vector<CBrushInfo> brushes = Brushes();
    std::vector<zelk::CBrushListGroup> groups;
    int active = 0, scroll = 0;
    QScrollBar bar(Qt::Vertical);
    double longest = 0, settle = 0;
    for (auto _ : state) {
        zelk::CVazavBrushListView view;
        view.SetMode(1);
        view.OnResize(300, 10 * zelk::CVazavBrushListView::HL2(), 0, 0);
        view.Initialize(&bar, 0, &brushes, &groups, &active, &scroll);
        bar.setValue(0);
        const Clock::time_point start = Clock::now();
        while (true) {
            const Clock::time_point step = Clock::now();
            view.UpdateView(nullptr, false);
            if (pool)
                view.OnTimer();
            else
                SliceTick(view);
            longest = std::max(longest, Ms(Clock::now() - step));
            if (bar.value() >= bar.maximum()) break;
            bar.setValue(bar.value() + view.HL());
        }
        while (true) {
            view.UpdateView(nullptr, false);
            if (pool)
                view.OnTimer();
            else
                SliceTick(view);
            if (AllShown(view)) break;
            QThread::usleep(200);
        }
        settle = Ms(Clock::now() - start);
        benchmark::DoNotOptimize(view.Image().PixelGet(1, 1));
    }
    state.counters["longest_step_ms"] = longest;
    state.counters["all_drawn_ms"] = settle;
}

// One repaint of ten preview rows whose thumbnails are all there: the floor under
// every step above.
void BM_BrushListPaintCached(benchmark::State& state)
{
    EnsureApplication();
    std::vector<CBrushInfo> brushes = Brushes();
    brushes.resize(10);
    std::vector<zelk::CBrushListGroup> groups;
    int active = 0, scroll = 0;
    zelk::CVazavBrushListView view;
    view.SetMode(1);
    view.OnResize(300, 10 * zelk::CVazavBrushListView::HL2(), 0, 0);
    view.Initialize(0, &brushes, &groups, &active, &scroll);
    for (CBrushInfo& b : brushes) view.GetCache(&b, nullptr, true, nullptr);
    for (auto _ : state) {
        view.UpdateView(nullptr, false);
        benchmark::DoNotOptimize(view.Image().PixelGet(1, 1));
    }
}

void BM_BrushListScrollPool(benchmark::State& state) { Scroll(state, true); }
void BM_BrushListScrollGuiSlices(benchmark::State& state) { Scroll(state, false); }

BENCHMARK(BM_BrushListPaintCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushListScrollPool)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BrushListScrollGuiSlices)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
