// The MP4 export of a canvas window against ffmpeg encoding the same frames alone: 60
// opaque frames of 1024 x 1024 (a painted-looking background with a disc moving over
// it), one root layer each, exported at 24 fps through /usr/bin/ffmpeg with the encoder
// the resolver picks. Ours is the whole command after its dialogs: drawing every frame,
// handing it to ffmpeg and putting the video at its target. The peer is ffmpeg given
// the finished frames as raw pixels from a pipe, with the same arguments, so its time
// includes its start as ours does. Both run only where an ffmpeg with H.264 is
// installed. Reported: our best time over the peer's best as "ours_over_ffmpeg".
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/ffmpeg_resolver.h"
#include "app/canvas/mp4_encoder.h"
#include "app/canvas/widget_canvas.h"
#include "app/shell/window_state_manager.h"
#include "bench/bench_qt_app.h"
#include "zelk/core/image_tile.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 1024;
constexpr int kFrames = 60;
constexpr int kFps = 24;

void EnsureApplication() { zelk::bench::EnsureOffscreenApplication("bench_mp4_export"); }

uint32_t Pixel(int f, int x, int y)
{
    const int cx = 200 + f * 10, cy = 300 + f * 5, radius = 120;
    const int dx = x - cx, dy = y - cy;
    if (dx * dx + dy * dy < radius * radius) return 0xFF000000u | 230u << 16 | uint32_t(60 + f) << 8 | 40u;
    // grain that stays from frame to frame, as on a still background
    return 0xFF000000u | uint32_t(x >> 2) << 16 | uint32_t(y >> 2) << 8 |
           uint32_t(((x + y) >> 3) + ((x * 31 + y * 17) & 3));
}

// The frames as ffmpeg takes them: blue, green, red, alpha bytes, row by row.
const std::vector<uint32_t>& RawFrames()
{
    static const std::vector<uint32_t> raw = [] {
        std::vector<uint32_t> all(size_t(kSide) * kSide * kFrames);
        for (int f = 0; f < kFrames; ++f)
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    all[(size_t(f) * kSide + size_t(y)) * kSide + size_t(x)] = Pixel(f, x, y);
        return all;
    }();
    return raw;
}

QString gTarget;
QString Answer(QWidget*, const QString&, const QString&, const QString&) { return gTarget; }

// A canvas window holding the animation, its dialogs answered.
struct NAnimationWindow {
    std::unique_ptr<WidgetCanvas> w;
    NFileDialogs before;

    NAnimationWindow()
    {
        EnsureApplication();
        w = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        zelk::CImage32 image;
        image.Resize(kSide, kSide);
        image.Fill(zelk::MakeBpp32(0));
        w->Initialize(&image);
        w->Canvas()->RunEdit([](zelk::CVazavEditContext& e) {
            zelk::CVazavEngine& core = *e.Core();
            core.SetTransparentBG(true);
            for (int f = 0; f < kFrames; ++f) {
                zelk::CVazavLayer* layer = core.LayerAt(0);
                if (f > 0) {
                    const int id = core.NextLayerID();
                    int index = -1;
                    layer = core.AppendLayer(&index);
                    layer->Initialize(zelk::Layer32Bpp, kSide, kSide, &core);
                    layer->SetID(id);
                }
                zelk::CImageTile<zelk::CImage32>& tiles = layer->Img32();
                for (int y = 0; y < kSide; ++y)
                    for (int x = 0; x < kSide; ++x)
                        if (zelk::CImage32* tile =
                                tiles.TileAlloc(x / zelk::IMAGE_TILE_SIZE, y / zelk::IMAGE_TILE_SIZE))
                            tile->PixelSetNC(x % zelk::IMAGE_TILE_SIZE, y % zelk::IMAGE_TILE_SIZE,
                                             zelk::MakeBpp32(Pixel(f, x, y)));
            }
        });
        w->resize(400, 400);
        w->SetReadyToPaint(true);
        w->show();
        NFileDialogs d;
        d.getSaveFileName = &Answer;
        before = SetFileDialogs(d);
        SetCanvasPromptHook([](const NCanvasPrompt& p) {
            return p.kind == NCanvasPrompt::Dialog ? int(QDialog::Accepted) : int(QMessageBox::Ok);
        });
    }
    ~NAnimationWindow()
    {
        SetCanvasPromptHook(nullptr);
        SetFileDialogs(before);
    }
};

const NFfmpeg& SystemFfmpeg()
{
    static const NFfmpeg found = CFfmpegResolver::Resolve({"/usr/bin/ffmpeg"});
    return found;
}

// ffmpeg alone on the raw frames, from a pipe; its seconds, or 0 when it failed.
double FfmpegAlone(const QString& output)
{
    const std::vector<uint32_t>& raw = RawFrames();
    std::string command = SystemFfmpeg().program.toStdString() + " -y";
    for (const QString& a : Mp4Encoder::Arguments(SystemFfmpeg().encoder, kSide, kSide, kFps))
        command += " '" + (a == Mp4Encoder::kOutputName ? output : a).toStdString() + "'";
    command += " 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    std::FILE* pipe = popen(command.c_str(), "w");
    if (!pipe) return 0;
    const size_t written = std::fwrite(raw.data(), sizeof(uint32_t), raw.size(), pipe);
    if (pclose(pipe) != 0 || written != raw.size()) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration runs ours and the peer one after the other, so that both meet the
// same load on the machine; the best of each is compared.
void BM_Mp4ExportVsFfmpegAlone(benchmark::State& state)
{
    EnsureApplication();
    if (!SystemFfmpeg().Found()) {
        state.SkipWithError("no ffmpeg with an H.264 encoder is installed");
        return;
    }
    CFfmpegResolver::SetCandidatesForTest({SystemFfmpeg().program});
    NAnimationWindow window;
    QTemporaryDir dir;
    gTarget = dir.path() + "/ours.mp4";
    RawFrames();
    double ours = 0, alone = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!window.w->fileExportMP4()) state.SkipWithError("the export failed");
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        const double peer = FfmpegAlone(dir.path() + "/ffmpeg.mp4");
        if (peer <= 0) state.SkipWithError("ffmpeg alone failed");
        ours = ours == 0 ? s : std::min(ours, s);
        alone = alone == 0 ? peer : std::min(alone, peer);
    }
    if (ours > 0 && alone > 0) {
        state.counters["ffmpeg_alone_ms"] = alone * 1000;
        state.counters["ours_over_ffmpeg"] = ours / alone;
        std::printf("MP4 export, %d frames of %dx%d (%s): ours %.0f ms, ffmpeg alone %.0f ms, ratio %.2f\n",
                    kFrames, kSide, kSide, SystemFfmpeg().encoder.toUtf8().constData(), ours * 1000,
                    alone * 1000, ours / alone);
    }
    state.SetLabel("ours, " + SystemFfmpeg().encoder.toStdString());
}
BENCHMARK(BM_Mp4ExportVsFfmpegAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
