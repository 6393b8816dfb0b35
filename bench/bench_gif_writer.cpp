// Our animated GIF writer against ffmpeg's GIF encoder: 60 frames of 1024 x 1024 RGBA, a
// painted-looking background with a disc moving over it, as the animation export hands them
// over (bit depth 8, delta frames, no dithering), its large frames cut into parts on the
// program's parallel runner as the export does. ffmpeg reads the same raw frames from a pipe,
// so its time includes its start; it is measured only where /usr/bin/ffmpeg is installed.
// The ffmpeg run reports our time over its time as "ours_over_ffmpeg".
#include "app/canvas/gif_pool_runner.h"
#include "app/canvas/gif_writer.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSide = 1024;
constexpr int kFrames = 60;
constexpr std::size_t kFramePixels = std::size_t(kSide) * kSide;

const std::vector<GifRGBA>& Frames()
{
    static const std::vector<GifRGBA> frames = [] {
        std::vector<GifRGBA> all(kFramePixels * kFrames);
        std::uint32_t seed = 7;
        for (int f = 0; f < kFrames; ++f) {
            const int cx = 200 + f * 10, cy = 300 + f * 5, radius = 120;
            GifRGBA* out = all.data() + kFramePixels * std::size_t(f);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const int dx = x - cx, dy = y - cy;
                    GifRGBA& p = out[std::size_t(y) * kSide + std::size_t(x)];
                    if (dx * dx + dy * dy < radius * radius)
                        p = {230, std::uint8_t(60 + f), 40, 255};
                    else // grain that stays from frame to frame, as on a still background
                        p = {std::uint8_t(x >> 2), std::uint8_t(y >> 2),
                             std::uint8_t(((x + y) >> 3) + ((x * 31 + y * 17) & 3)), 255};
                }
        }
        return all;
    }();
    return frames;
}

double g_oursSeconds = 0;

double FileSize(const std::string& path)
{
    long size = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
        std::fclose(f);
    }
    return double(size);
}

void BM_GifWriter60Frames(benchmark::State& state)
{
    const std::vector<GifRGBA>& frames = Frames();
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/ours.gif").toStdString();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        GifWriter writer;
        bool ok = GifBegin(&writer, std::fopen(path.c_str(), "wb"), kSide, kSide, 1, false, nullptr);
        GifSetRunner(&writer, GifPoolRunner());
        for (int f = 0; f < kFrames && ok; ++f)
            ok = GifWriteFrame(&writer, frames.data() + kFramePixels * std::size_t(f), kSide, kSide, 4, 8,
                               false);
        ok = GifEnd(&writer) && ok;
        if (!ok) state.SkipWithError("the GIF was not written");
        g_oursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["bytes"] = FileSize(path);
    state.SetLabel("ours");
}
BENCHMARK(BM_GifWriter60Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FfmpegGif60Frames(benchmark::State& state)
{
    static const char* kFfmpeg = "/usr/bin/ffmpeg";
    if (access(kFfmpeg, X_OK) != 0) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    const std::vector<GifRGBA>& frames = Frames();
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/ffmpeg.gif").toStdString();
    const std::string command = std::string(kFfmpeg) +
                                " -loglevel error -y -f rawvideo -pix_fmt rgba -s 1024x1024 -i - '" + path +
                                "'";
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::FILE* pipe = popen(command.c_str(), "w");
        if (!pipe) {
            state.SkipWithError("ffmpeg did not start");
            return;
        }
        const std::size_t written = std::fwrite(frames.data(), sizeof(GifRGBA), frames.size(), pipe);
        if (pclose(pipe) != 0 || written != frames.size()) state.SkipWithError("ffmpeg failed");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["bytes"] = FileSize(path);
    if (seconds > 0 && g_oursSeconds > 0) {
        state.counters["ours_over_ffmpeg"] = g_oursSeconds / seconds;
        std::printf("GIF writer, 60 frames of 1024x1024: ours %.0f ms, ffmpeg %.0f ms, ratio %.2f\n",
                    g_oursSeconds * 1000, seconds * 1000, g_oursSeconds / seconds);
    }
    state.SetLabel("ffmpeg");
}
BENCHMARK(BM_FfmpegGif60Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
