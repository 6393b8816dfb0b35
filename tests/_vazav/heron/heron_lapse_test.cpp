// The time-lapse recorder on a real canvas with a driven clock: frame sizes and the
// frame rate kept in range, the interval and unchanged-canvas skips, the fitted and
// centred picture, changed rectangles, the closing frame, the refusals while a
// layer moves, failed files, recordings without a frame that leave no file, and a
// recording killed mid-way that stays readable.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_lapse.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "tests/zelk/codec/codec_test_util.h"
#include "tests/zelk/core/quiet_fork.h"
#include "zelk/codec/apng_decoder.h"
#include "zelk/core/file.h"

#include <QDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelk::test::heron_lapse_test {
namespace {

constexpr uint32_t kGrey = HeronLapse::BACKGROUND;

// A 32-bit canvas of w x h filled with one colour; the clock moves by hand.
struct NLapseFixture {
    HeronManager m;
    std::unique_ptr<HeronCanvas> c;
    CVazavLayer* layer = nullptr;
    uint64_t now = 100000;
    HeronLapse lapse;
    NTempFolder tmp;

    NLapseFixture(int w, int h, uint32_t colour = 0xFFFFFFFF)
    {
        m.System()->SetRuler(false);
        c = std::make_unique<HeronCanvas>(&m);
        c->SetClock([this] { return now; });
        c->Initialize(w, h, 350);
        c->OnResize(400, 300);
        CVazavEngine& e = *c->Core();
        int index = -1;
        layer = e.AppendLayer(&index);
        layer->Initialize(Layer32Bpp, w, h, &e);
        Paint(0, 0, w, h, colour);
        lapse.SetClock([this] { return now; });
    }
    void Paint(int x, int y, int w, int h, uint32_t colour)
    {
        CBltInfo<TBpp32> fill;
        fill.color = MakeBpp32(colour);
        layer->Img32().Fill(&fill, x, y, w, h);
        layer->OnUpdate(false);
        c->Core()->PushEditID();
    }
    std::wstring Path() const { return tmp.WPath("lapse.png"); }
};

// The exit code of body run in a child process whose files cannot grow past bytes
// (a write beyond fails instead of raising a signal); -1 when the child did not exit.
// The child is forked from a process with running threads, so it can inherit a lock
// some other thread held at that moment and wait on it for ever: a child that has not
// ended within a minute is killed and the body run in a fresh one, at most three times.
int ExitWithFileLimit(rlim_t bytes, const std::function<int()>& body)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const pid_t pid = QuietFork();
        if (pid == 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit r{bytes, bytes};
            setrlimit(RLIMIT_FSIZE, &r);
            _exit(body());
        }
        int status = 0;
        bool ended = false;
        for (int waited = 0; waited < 600 && !ended; ++waited) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) usleep(100000);
        }
        if (ended) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return -1;
}

TEST(HeronLapse, FrameSidesAreClampedAndTheRateIsAtLeastOne)
{
    NLapseFixture f(32, 32);
    struct {
        int w, h, fps, ew, eh, efps;
    } cases[] = {{0, 5000, 15, 1, 2048, 15}, {2048, 2048, 0, 2048, 2048, 1}, {-3, 7, -5, 1, 7, 1}};
    for (const auto& k : cases) {
        ASSERT_TRUE(f.lapse.Begin(f.Path(), k.w, k.h, k.fps, false));
        EXPECT_EQ(f.lapse.Width(), k.ew);
        EXPECT_EQ(f.lapse.Height(), k.eh);
        EXPECT_EQ(f.lapse.Fps(), k.efps);
        EXPECT_EQ(f.lapse.Frame().Width(), k.ew);
        EXPECT_EQ(f.lapse.Frame().Height(), k.eh);
        f.lapse.End();
    }
}

TEST(HeronLapse, ALandscapeCanvasIsFittedAndCentredOnGrey)
{
    NLapseFixture f(128, 64, 0xFF3366CC);
    ASSERT_TRUE(f.lapse.Begin(f.Path(), 64, 64, 15, false));
    ASSERT_TRUE(f.lapse.Add(f.c.get()));
    const CImage32& frame = f.lapse.Frame();
    // 64 x 32 at y = 16, grey bands above and below.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; x += 9) {
            const uint32_t want = y >= 16 && y < 48 ? 0xFF3366CC : kGrey;
            ASSERT_EQ(frame.PixelGet(x, y).argb, want) << x << "," << y;
        }
    ASSERT_TRUE(f.lapse.End());
}

TEST(HeronLapse, OffersComeThroughAtMostOncePerInterval)
{
    NLapseFixture f(64, 64);
    ASSERT_TRUE(f.lapse.Begin(f.Path(), 64, 64, 15, false));
    int written = 0;
    for (int k = 0; k < 10; ++k) {
        f.Paint(k, k, 3, 3, 0xFF000000 | uint32_t(k * 20));
        written += f.lapse.Add(f.c.get());
        f.now += 50;
    }
    // 1000 / 15 = 66 ms: of offers 50 ms apart every second one is taken.
    EXPECT_EQ(written, 5);
    // The last skipped offer's change is still waiting; after it an unchanged canvas
    // gives nothing.
    EXPECT_TRUE(f.lapse.Add(f.c.get()));
    f.now += 100;
    EXPECT_FALSE(f.lapse.Add(f.c.get()));
    // Force ignores the interval and the unchanged test, but an unchanged picture
    // still has no changed rectangle to write.
    EXPECT_FALSE(f.lapse.Add(f.c.get(), true, 1));
    EXPECT_EQ(f.lapse.FramesWritten(), 6);
    f.Paint(0, 0, 1, 1, 0xFFFF0000);
    EXPECT_TRUE(f.lapse.Add(f.c.get(), true, 1));
    EXPECT_EQ(f.lapse.FramesWritten(), 7);
    f.lapse.End();
}

TEST(HeronLapse, LaterFramesHoldTheChangedRectangleAndEndHoldsTheLastOneSecond)
{
    NLapseFixture f(64, 64);
    ASSERT_TRUE(f.lapse.Begin(f.Path(), 64, 64, 10, false));
    ASSERT_TRUE(f.lapse.Add(f.c.get()));
    f.now += 1000;
    f.Paint(10, 20, 5, 3, 0xFF00FF00);
    ASSERT_TRUE(f.lapse.Add(f.c.get()));
    ASSERT_TRUE(f.lapse.End());
    EXPECT_FALSE(f.lapse.Recording());

    std::vector<CImage32> frames;
    ASSERT_TRUE(CApngDecoder::Decode(f.Path(), frames));
    ASSERT_EQ(frames.size(), 3u);
    // The second frame's fcTL is the bounding box of what differs between frames 1 and 2.
    int x0 = 64, y0 = 64, x1 = -1, y1 = -1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (frames[0].PixelGet(x, y) != frames[1].PixelGet(x, y))
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    ASSERT_GE(x1, 0);
    CApngDecoder d;
    ASSERT_TRUE(d.Open(f.Path()));
    const NBytes bytes = ReadBytes(f.tmp.Path("lapse.png"));
    std::vector<std::vector<uint32_t>> fctl;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        auto u32 = [&](size_t p) {
            return uint32_t(bytes[p]) << 24 | uint32_t(bytes[p + 1]) << 16 | uint32_t(bytes[p + 2]) << 8 | bytes[p + 3];
        };
        const uint32_t n = u32(at);
        if (std::string(bytes.begin() + long(at + 4), bytes.begin() + long(at + 8)) == "fcTL")
            fctl.push_back({u32(at + 12), u32(at + 16), u32(at + 20), u32(at + 24),
                            uint32_t(bytes[at + 28] << 8 | bytes[at + 29]), uint32_t(bytes[at + 30] << 8 | bytes[at + 31])});
        at += 12 + n;
    }
    ASSERT_EQ(fctl.size(), 3u);
    EXPECT_EQ(fctl[1], (std::vector<uint32_t>{uint32_t(x1 - x0 + 1), uint32_t(y1 - y0 + 1), uint32_t(x0), uint32_t(y0), 1, 10}));
    // The closing frame is whole, the same picture, and lasts fps / fps seconds.
    EXPECT_EQ(fctl[2], (std::vector<uint32_t>{64, 64, 0, 0, 10, 10}));
    EXPECT_EQ(Pixels(frames[2]), Pixels(frames[1]));
}

TEST(HeronLapse, NothingIsTakenWhileALayerMoves)
{
    NLapseFixture f(64, 64);
    ASSERT_TRUE(f.lapse.Begin(f.Path(), 32, 32, 15, false));
    ASSERT_TRUE(f.lapse.Add(f.c.get()));
    f.now += 1000;
    f.Paint(1, 1, 8, 8, 0xFF0000FF);
    f.c->View()->Floating()->SetTransformMode(true);
    EXPECT_FALSE(f.lapse.Add(f.c.get(), true, 1));
    f.c->View()->Floating()->SetTransformMode(false);
    // The refused offer did not count as a frame time: the next one goes through at once.
    EXPECT_TRUE(f.lapse.Add(f.c.get()));
    f.lapse.End();
}

TEST(HeronLapse, AFileThatCannotBeMadeOrWrittenEndsTheRecording)
{
    NLapseFixture f(64, 64);
    EXPECT_FALSE(f.lapse.Begin(f.tmp.WPath("missing/lapse.png"), 32, 32, 15, false));
    EXPECT_FALSE(f.lapse.Recording());
    EXPECT_TRUE(f.lapse.Failed());
    EXPECT_FALSE(f.lapse.Add(f.c.get(), true, 1));

    // A file that stops growing part-way.
    const std::wstring path = f.Path();
    EXPECT_EQ(ExitWithFileLimit(3000, [&] {
                  HeronLapse lapse;
                  uint64_t t = 0;
                  lapse.SetClock([&t] { return t; });
                  if (!lapse.Begin(path, 64, 64, 15, false)) return 2;
                  for (int k = 0; k < 50; ++k) {
                      for (int j = 0; j < 64; j += 4)
                          for (int i = 0; i < 64; i += 4)
                              f.Paint(i, j, 4, 4, 0xFF000000u | uint32_t(k * 7919 * (i + 1) * (j + 3)));
                      t += 1000;
                      if (!lapse.Add(f.c.get()))
                          return lapse.Failed() && !lapse.Recording() && !lapse.End() && k > 0 ? 0 : 3;
                  }
                  return 4;
              }),
              0);
}

TEST(HeronLapse, ARecordingWithoutAFrameLeavesNoFile)
{
    // run ends the recording its own way; frames is what the file must hold, 0 for
    // no file at all.
    struct {
        const char* name;
        std::function<void(NLapseFixture&)> run;
        size_t frames;
    } cases[] = {
        {"ended at once", [](NLapseFixture& f) { EXPECT_FALSE(f.lapse.End()); }, 0},
        {"every offer refused",
         [](NLapseFixture& f) {
             f.c->View()->Floating()->SetTransformMode(true);
             EXPECT_FALSE(f.lapse.Add(f.c.get(), true, 1));
             f.c->View()->Floating()->SetTransformMode(false);
             EXPECT_FALSE(f.lapse.End());
         },
         0},
        {"a second begin elsewhere",
         [](NLapseFixture& f) {
             const std::wstring other = f.tmp.WPath("other.png");
             ASSERT_TRUE(f.lapse.Begin(other, 16, 16, 15, false));
             EXPECT_FALSE(f.lapse.End());
             EXPECT_FALSE(IsFileExists(other));
         },
         0},
        {"one frame", [](NLapseFixture& f) {
             ASSERT_TRUE(f.lapse.Add(f.c.get()));
             EXPECT_TRUE(f.lapse.End());
         },
         2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        NLapseFixture f(48, 32, 0xFF3366CC);
        ASSERT_TRUE(f.lapse.Begin(f.Path(), 16, 16, 15, false));
        k.run(f);
        EXPECT_FALSE(f.lapse.Recording());
        EXPECT_FALSE(f.lapse.Failed());
        EXPECT_EQ(IsFileExists(f.Path()), k.frames > 0);
        std::vector<CImage32> frames;
        EXPECT_EQ(CApngDecoder::Decode(f.Path(), frames), k.frames > 0);
        EXPECT_EQ(frames.size(), k.frames);
    }

    // A recorder that dies unended cleans up the same way.
    NLapseFixture f(48, 32);
    {
        HeronLapse lapse;
        ASSERT_TRUE(lapse.Begin(f.Path(), 16, 16, 15, false));
        ASSERT_TRUE(IsFileExists(f.Path()));
    }
    EXPECT_FALSE(IsFileExists(f.Path()));
}

TEST(HeronLapse, AFirstFrameThatCannotBeWrittenLeavesNoFile)
{
    NLapseFixture f(64, 64);
    const std::wstring path = f.Path();
    // Room for the signature, not for the first frame.
    EXPECT_EQ(ExitWithFileLimit(64, [&] {
                  if (!f.lapse.Begin(path, 32, 32, 15, false)) return 2;
                  if (f.lapse.Add(f.c.get()) || !f.lapse.Failed() || f.lapse.Recording()) return 3;
                  return IsFileExists(path) ? 4 : 0;
              }),
              0);
    EXPECT_FALSE(IsFileExists(path));
}

// A full disk at the start: the file the failed start made goes again, while what
// was already at the path (here a folder) stays.
TEST(HeronLapse, AStartThatCannotWriteLeavesNoFile)
{
    NLapseFixture f(64, 64);
    const std::wstring path = f.Path();
    EXPECT_EQ(ExitWithFileLimit(4,
                                [&] {
                                    if (f.lapse.Begin(path, 32, 32, 15, false)) return 2;
                                    if (!f.lapse.Failed() || f.lapse.Recording()) return 3;
                                    return IsFileExists(path) ? 4 : 0;
                                }),
              0);
    EXPECT_FALSE(IsFileExists(path));
    const std::wstring folder = f.tmp.WPath("taken.png");
    NCreateDir(folder);
    EXPECT_FALSE(f.lapse.Begin(folder, 32, 32, 15, false));
    EXPECT_TRUE(IsFolderExists(folder));
}

// A recording aimed at a file that is already there replaces it only when it ends
// with frames: a start or a frame that cannot be written, or an end before any frame,
// leaves the old file as it was and no other file beside it.
TEST(HeronLapse, AnOldFileAtThePathStaysUntilARecordingEndsWithFrames)
{
    const Bytes old = {'o', 'l', 'd', 0, 0xFF};
    struct {
        const char* name;
        rlim_t limit; // 0: no limit
        int (*run)(NLapseFixture& f, const std::wstring& path);
        bool replaced;
    } cases[] = {
        {"ended before a frame", 0,
         [](NLapseFixture& f, const std::wstring& path) {
             if (!f.lapse.Begin(path, 16, 16, 15, false)) return 2;
             return f.lapse.End() ? 3 : 0;
         },
         false},
        {"no room to start", 4,
         [](NLapseFixture& f, const std::wstring& path) {
             return f.lapse.Begin(path, 32, 32, 15, false) ? 2 : 0;
         },
         false},
        {"no room for the first frame", 64,
         [](NLapseFixture& f, const std::wstring& path) {
             if (!f.lapse.Begin(path, 32, 32, 15, false)) return 2;
             return f.lapse.Add(f.c.get()) || !f.lapse.Failed() ? 3 : 0;
         },
         false},
        {"one frame", 0,
         [](NLapseFixture& f, const std::wstring& path) {
             if (!f.lapse.Begin(path, 16, 16, 15, false) || !f.lapse.Add(f.c.get())) return 2;
             return f.lapse.End() ? 0 : 3;
         },
         true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        NLapseFixture f(48, 32, 0xFF3366CC);
        const std::wstring path = f.Path();
        ASSERT_TRUE(WriteBytes(path, old));
        const auto run = [&] { return k.run(f, path); };
        EXPECT_EQ(k.limit ? ExitWithFileLimit(k.limit, run) : run(), 0);
        std::vector<CImage32> frames;
        EXPECT_EQ(CApngDecoder::Decode(path, frames), k.replaced);
        if (!k.replaced) EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(QDir(f.tmp.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// A child records N frames, tells the parent, and is killed before End.
TEST(HeronLapse, ARecordingKilledAfterNFramesLeavesNFramesForEveryReader)
{
    NTempFolder tmp;
    const std::wstring path = tmp.WPath("killed.png");
    const int n = 4;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = QuietFork();
    if (pid == 0) {
        close(ready[0]);
        NLapseFixture f(96, 64);
        if (!f.lapse.Begin(path, 48, 48, 15, false)) _exit(2);
        for (int k = 0; k < n; ++k) {
            f.Paint(4 * k, 2 * k, 6, 6, 0xFF000000u | uint32_t(0x102030 * (k + 1)));
            f.now += 1000;
            if (!f.lapse.Add(f.c.get())) _exit(3);
        }
        const char done = 1;
        if (write(ready[1], &done, 1) != 1) _exit(4);
        for (;;) pause();
    }
    close(ready[1]);
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(ready[0]);

    std::vector<CImage32> frames;
    ASSERT_TRUE(CApngDecoder::Decode(path, frames));
    EXPECT_EQ(frames.size(), size_t(n));
    const std::string file = tmp.Path("killed.png");
    bool ok = false;
    if (HaveProgram("/usr/bin/ffprobe")) {
        const std::string count = RunProgram("/usr/bin/ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                      "stream=nb_read_frames -of csv=p=0 '" + file + "'", &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(std::stoi(count), n);
    }
    if (HaveProgram("/usr/bin/apngdis")) {
        RunProgram("cd '" + tmp.Path("") + "' && /usr/bin/apngdis killed.png f >/dev/null 2>&1", &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(access(tmp.Path("f" + std::to_string(n) + ".png").c_str(), R_OK), 0);
        EXPECT_NE(access(tmp.Path("f" + std::to_string(n + 1) + ".png").c_str(), R_OK), 0);
    }
}

} // namespace
} // namespace zelk::test::heron_lapse_test
