// Animation playback at 24 frames per second: ten frames of 2048 x 2048, every tile painted,
// played in the playback window on the offscreen platform. Ticks are due 1000 / 24 ms apart,
// as the window's timer has them; each runs the window's timer slot and the repaint it asks
// for, and between ticks the application's events run as its event loop would run them. A
// frame's time runs from when its tick was due until it is painted, so work done between
// ticks that makes a tick late counts too. Three loops are played and every frame's time is
// printed; a frame's budget is the tick interval, 41.7 ms, from the first loop on.
//
// The peer, in the same run, is Qt alone showing the same frames: each tick scales the
// frame's 2048 x 2048 picture into the view with smooth filtering and paints it.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/dialog_onion.h"
#include "app/canvas/widget_canvas.h"
#include "bench/bench_qt_app.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSide = 2048;
constexpr int kFrames = 10;
constexpr int kLoops = 3;
constexpr double kBudgetMs = 1000.0 / 24.0;
constexpr int kWindowW = 800, kWindowH = 640;

using Clock = std::chrono::steady_clock;

void EnsureApplication() { zelk::bench::EnsureOffscreenApplication("bench_playback"); }

// Frame f's colour at (x, y): soft bands with a grain, and a disc that moves from frame to
// frame, so that no tile is flat and every frame differs.
uint32_t FramePixel(int f, int x, int y)
{
    const int cx = 500 + f * 90, cy = 700 + f * 50, dx = x - cx, dy = y - cy;
    if (dx * dx + dy * dy < 300 * 300) return 0xFF000000u | uint32_t(200 - f * 8) << 16 | 60u << 8 | 90u;
    const uint32_t r = uint32_t((x >> 3) + f * 7) & 0xFF, g = uint32_t(y >> 3) & 0xFF,
                   b = uint32_t(((x + y) >> 4) + ((x * 31 + y * 17) & 7)) & 0xFF;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

void PaintFrame(zelk::CImageTile<zelk::CImage32>& image, int f)
{
    const int tile = zelk::IMAGE_TILE_SIZE;
    for (int row = 0; row * tile < kSide; ++row)
        for (int col = 0; col * tile < kSide; ++col) {
            zelk::CImage32* t = image.TileAlloc(col, row);
            if (!t) continue;
            for (int y = 0; y < tile; ++y) {
                zelk::TBpp32* p = t->PixelAddress(0, y);
                for (int x = 0; x < tile; ++x)
                    p[x] = zelk::MakeBpp32(FramePixel(f, col * tile + x, row * tile + y));
            }
        }
}

void PrintTimes(const char* who, const std::vector<double>& ms)
{
    std::printf("%s, frame times in ms:", who);
    for (size_t i = 0; i < ms.size(); ++i) std::printf("%s%.1f", i % kFrames == 0 ? "\n  " : " ", ms[i]);
    std::printf("\n");
}

void Report(benchmark::State& state, const char* who, const std::vector<double>& ms)
{
    PrintTimes(who, ms);
    const double worst = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    state.counters["worst_ms"] = worst;
    state.counters["over_budget"] =
        double(std::count_if(ms.begin(), ms.end(), [](double t) { return t > kBudgetMs; }));
}

// Runs the application's events, at least once, until the time given.
void RunEventsUntil(Clock::time_point until)
{
    do {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    } while (Clock::now() < until);
}

constexpr auto kTick = std::chrono::microseconds(int64_t(1e6 / 24.0));

void BM_Playback24Fps(benchmark::State& state)
{
    EnsureApplication();
    auto window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
    if (!window->Initialize(kSide, kSide, 350, zelk::Layer32Bpp)) {
        state.SkipWithError("no canvas");
        return;
    }
    window->resize(1024, 1024);
    window->SetReadyToPaint(true);
    window->show();
    window->onResize();
    zelk::CVazavEngine* e = window->Canvas()->Core();
    for (int f = 0; f < kFrames; ++f) {
        zelk::CVazavLayer* layer = f == 0 ? e->LayerAt(0) : nullptr;
        if (f > 0) {
            int position = -1;
            layer = e->AddLayer32(&position, false, false);
        }
        if (!layer) {
            state.SkipWithError("no layer");
            return;
        }
        PaintFrame(layer->Img32(), f);
        layer->Edit();
    }
    if (int(e->Animation()->GetFrameLayerIndex().size()) != kFrames) {
        state.SkipWithError("the document does not hold the frames");
        return;
    }
    // The window waits on a frame edited less than a second ago.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));

    WidgetCanvas* canvas = window.get();
    auto play = std::make_unique<DialogOnionPlay>(nullptr, [canvas] { return canvas; });
    play->Timer()->stop();
    play->resize(kWindowW, kWindowH);
    play->show();
    QCoreApplication::processEvents();
    // The first tick lays the view out once its size has been still for a quarter second.
    RunEventsUntil(Clock::now() + std::chrono::milliseconds(300));

    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        Clock::time_point due = Clock::now();
        for (int tick = 0; tick < kFrames * kLoops; ++tick) {
            play->timerAnim();
            play->Frame()->repaint();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
            due += kTick;
            RunEventsUntil(due);
        }
    }
    if (play->Frame()->Position() != kFrames * kLoops)
        state.SkipWithError("the loop did not move on every tick");
    Report(state, "playback window", ms);
    state.SetLabel("ours");
    play.reset();
    window.reset();
}
BENCHMARK(BM_Playback24Fps)->Unit(benchmark::kMillisecond)->Iterations(1);

// The view the peer paints into: the playback window's frame area.
class CPeerView : public QWidget {
public:
    const QImage* frame = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!frame) return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize fit = frame->size().scaled(size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit),
                          *frame);
    }
};

void BM_QtPeerPlayback24Fps(benchmark::State& state)
{
    EnsureApplication();
    std::vector<QImage> frames;
    for (int f = 0; f < kFrames; ++f) {
        QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < kSide; ++y) {
            auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < kSide; ++x) line[x] = FramePixel(f, x, y);
        }
        frames.push_back(std::move(image));
    }
    CPeerView view;
    view.resize(kWindowW - 8, kWindowH - 40);
    view.show();
    QCoreApplication::processEvents();
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        Clock::time_point due = Clock::now();
        for (int tick = 0; tick < kFrames * kLoops; ++tick) {
            view.frame = &frames[size_t(tick % kFrames)];
            view.repaint();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
            due += kTick;
            RunEventsUntil(due);
        }
    }
    Report(state, "Qt alone", ms);
    state.SetLabel("peer");
}
BENCHMARK(BM_QtPeerPlayback24Fps)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
