// The MP4 export as the user and the outside encoder meet it: the resolver's order and
// its choice of encoder, the File menu entry that shows only with one; what the encoder
// program receives (its arguments and the raw frames, cropped to even sides and put
// over the background); a real ffmpeg's video as ffprobe reads it; every way the
// program can fail giving a message and keeping the old file; Cancel and a read-only
// folder keeping the old file, with no temporary left anywhere.
#include "_vazav/document/engine_animation.h"
#include "_vazav/edit/edit_context.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/dialog_anim_export.h"
#include "app/canvas/ffmpeg_resolver.h"
#include "app/canvas/mp4_encoder.h"
#include "app/canvas/widget_canvas_parts.h"
#include "app/canvas/widget_central.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/canvas/anim_canvas.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "tests/app/canvas/canvas_test_files.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "zelk/core/libzelk.h"

#include <QAction>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace canvas_test::mp4_export_test {
namespace {

// ---- stand-in encoder programs ----

// The encoder listing's head and lines as ffmpeg prints them.
const QString kListingHead = " V..... = Video\n A..... = Audio\n ------\n";
const QString kX264 = " V....D libx264              libx264 H.264 / AVC / MPEG-4 AVC (codec h264)\n";
const QString kOpenH264 = " V....D libopenh264          OpenH264 H.264 / AVC / MPEG-4 AVC (codec h264)\n";
// Near misses for the resolver: another video codec, a name that merely starts with libx264 and
// whose description also begins with it, and an audio encoder. A prefix match or a search of the
// whole line would wrongly accept the second row.
const QString kNoH264 = " V....D mpeg4                MPEG-4 part 2\n"
                        " V....D libx264rgb           libx264 H.264 RGB (codec h264)\n"
                        " A....D aac                  AAC (Advanced Audio Coding)\n";

// An executable shell script at path: prints listing for "-hide_banner -encoders",
// runs body (in the run's working folder, frames on its standard input) otherwise.
QString WriteStandIn(const QString& path, const QString& listing, const QString& body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    // Both calls reach the same script, told apart by its second argument. The listing branch
    // exits 0 before body, so whatever body records or breaks happens in an encoding run and not
    // while the resolver is asking. The quoted 'LISTING' keeps the shell from expanding anything
    // in the text.
    f.write(("#!/bin/sh\n"
             "if [ \"$2\" = -encoders ]; then\n"
             "cat <<'LISTING'\n" +
             kListingHead + listing +
             "LISTING\n"
             "exit 0\n"
             "fi\n" +
             body + "\n")
                .toUtf8());
    // Closing flushes the buffered text and gives up the write handle; Linux refuses to execute a
    // file that is still open for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Asks through the resolver itself, so an ffmpeg that is installed but lists neither H.264 encoder
// counts as absent. ffprobe is required too, because the test that depends on this reads the
// finished video back with it.
bool SystemHasH264()
{
    return CFfmpegResolver::Resolve({"/usr/bin/ffmpeg"}).program == "/usr/bin/ffmpeg" &&
           QFileInfo("/usr/bin/ffprobe").isExecutable();
}

// ---- the resolver ----

TEST(FfmpegResolver, TakesOpenH264FirstThenX264AndNothingElse)
{
    // Preference beats listing order: the first row lists libx264 ahead of libopenh264 and still
    // expects libopenh264. The last row shows that a bare name without the flags column in front
    // is not an encoder line.
    const struct {
        QString listing;
        QString encoder;
    } cases[] = {
        {kListingHead + kX264 + kOpenH264, "libopenh264"},
        {kListingHead + kOpenH264, "libopenh264"},
        {kListingHead + kNoH264 + kX264, "libx264"},
        {kListingHead + kNoH264, ""},
        // Named only in a description, or as an audio encoder: not one.
        {" V....D mpeg4  not libx264\n A....D libx264  odd\n", ""},
        {"", ""},
        {"libx264", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFfmpegResolver::PickEncoder(c.listing.toUtf8()), c.encoder) << c.listing.toStdString();
}

TEST(FfmpegResolver, TakesTheFirstExecutableProgramWithAnEncoderInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("missing");
    // The body's exit 1 has no effect on resolving, since the script answers the listing call with
    // exit 0 before reaching it.
    const QString first = WriteStandIn(dir.filePath("first"), kX264, "exit 1");
    const QString second = WriteStandIn(dir.filePath("second"), kOpenH264, "exit 1");
    const QString none = WriteStandIn(dir.filePath("none"), kNoH264, "exit 1");
    const QString failing = WriteStandIn(dir.filePath("failing"), kX264, "exit 1");
    {
        // Names an encoder but ends with a failure.
        QFile f(failing);
        // Opening for writing truncates the script but keeps the executable bit WriteStandIn gave
        // it. The exit status 3 is then the one thing that can rule this program out.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho ' V....D libx264 x'\nexit 3\n");
    }
    // The same script without its executable bit.
    const QString plain = dir.filePath("plain");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes(first));
    }
    const struct {
        // Candidate order decides between programs, and the encoder preference applies within one
        // program: {first, second} yields libx264 although second offers libopenh264. The fourth
        // row passes over four candidates for four different reasons (no executable bit, no H.264
        // encoder, a failing exit, a folder) before it settles on second.
        QStringList candidates;
        QString program, encoder;
    } cases[] = {
        {{first, second}, first, "libx264"},
        {{second, first}, second, "libopenh264"},
        {{missing, second}, second, "libopenh264"},
        {{plain, none, failing, dir.path(), second}, second, "libopenh264"},
        {{none, plain, missing}, "", ""},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        const NFfmpeg f = CFfmpegResolver::Resolve(c.candidates);
        EXPECT_EQ(f.program, c.program) << c.candidates.join(" ").toStdString();
        EXPECT_EQ(f.encoder, c.encoder) << c.candidates.join(" ").toStdString();
        EXPECT_EQ(f.Found(), !c.program.isEmpty());
    }
    // The copy beside the application comes before the system's, so it wins whenever it runs and
    // lists an encoder.
    const QStringList defaults = CFfmpegResolver::DefaultCandidates();
    ASSERT_EQ(defaults.size(), 2);
    EXPECT_EQ(defaults[0], QCoreApplication::applicationDirPath() + "/ffmpeg/bin/ffmpeg");
    EXPECT_EQ(defaults[1], "/usr/bin/ffmpeg");
}

// The File menu keeps the MP4 entry hidden whatever ffmpeg the machine has, and never runs
// the program to find out.
TEST(FfmpegResolver, MenuEntryStaysHiddenAndTheMenuNeverAsks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString count = dir.filePath("count");
    const QString counting = "echo asked >> '" + count + "'\n";
    const QString none = WriteStandIn(dir.filePath("none"), kNoH264, "exit 1");
    const QString with = dir.filePath("with");
    {
        QFile f(with);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each run appends a line to the count file before printing the encoder, so the mere
        // existence of that file proves that the program was started.
        f.write(("#!/bin/sh\n" + counting + "printf '" + kX264.trimmed() + "\\n'\n").toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    NWindow w;
    QAction* entry = w.ui().action_FileExportMP4;
    // Goes from a program without an encoder to one with it and back, so a visibility that
    // followed the resolver would show in the middle round.
    for (const QString& program : {none, with, none}) {
        CFfmpegResolver::SetCandidatesForTest({program});
        w.w->updateFileMenu();
        EXPECT_FALSE(entry->isVisible()) << program.toStdString();
    }
    CFfmpegResolver::SetCandidatesForTest({with});
    for (int i = 0; i < 3; ++i) w.w->updateFileMenu();
    EXPECT_FALSE(entry->isVisible());
    EXPECT_FALSE(QFile::exists(count));
    CFfmpegResolver::SetCandidatesForTest({});
}

// ---- the encoder alone ----

TEST(Mp4EncoderProgress, OnlyTextStartingAFrameLineCounts)
{
    // The second argument of ProgressIn is the value kept when the text holds no usable frame
    // line, hence the 5 in the last five rows. With several frame lines the last one wins: 12 and
    // then 20, parted by a carriage return, gives 20.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"frame=   12 fps=0.0 q=28.0 size=0kB", 12},
        {"frame=3 fps=0", 3},
        {"frame=   12 fps=0.0\rframe=   20 fps=9.1\r", 20},
        {"[libx264 @ 0x55] using cpu capabilities\nframe=  7 fps", 7},
        {"[libx264 @ 0x55] frame=  9 inside a line", 5},
        {"Error while decoding stream", 5},
        {"frame=", 5},
        {"frame=  x", 5},
        {"", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(Mp4Encoder::ProgressIn(c.text, 5), c.expected) << c.text;
    // The explicit length 17 (8 + 1 + 8 bytes) carries the NUL and the second line into the array;
    // built from the bare literal it would end at the NUL and prove nothing. The result is 4 and
    // not 8, so reading stops there.
    EXPECT_EQ(Mp4Encoder::ProgressIn(QByteArray("frame= 4\0frame= 8", 17), 0), 4) << "text ends at a NUL";
}

TEST(Mp4EncoderStart, MissingProgramFailsAtOnceLeavingNoFolder)
{
    QTemporaryDir scratch, dir;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(dir.isValid());
    const QByteArray before = qgetenv("TMPDIR");
    // Temporary folders are created under TMPDIR, so from here on whatever the encoder makes lands
    // in scratch. Both folders above were created earlier, and the programs go into dir, so
    // scratch starts out empty.
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    const QString plain = dir.filePath("plain");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    // Three ways of not being a program: nothing at the path, a script without the executable bit,
    // and a folder.
    for (const QString& program : {dir.filePath("missing"), plain, dir.path()}) {
        Mp4Encoder encoder;
        QSignalSpy errors(&encoder, &Mp4Encoder::error), ends(&encoder, &Mp4Encoder::finished);
        EXPECT_FALSE(encoder.encode(program, "libx264", 10, 10, 12, 3));
        EXPECT_FALSE(encoder.isEncoding());
        // Both signals are counted straight after encode returns, with no event loop run in
        // between, so the failure has to be reported synchronously, once each, and not on a later
        // event.
        EXPECT_EQ(errors.count(), 1);
        EXPECT_EQ(ends.count(), 1);
        EXPECT_TRUE(encoder.errorText().contains("invalid ffmpeg executable"))
            << encoder.errorText().toStdString();
        EXPECT_TRUE(QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
    qputenv("TMPDIR", before);
}

// ---- the export of a canvas window ----

QString gAnswer;
// SaveAnswer is a free function and has no fixture to reach, so its answer and its call count pass
// through these globals. SetUp resets the count; each test sets gAnswer before exporting, and an
// empty gAnswer plays a cancelled file dialog.
int gAsked = 0;
QString SaveAnswer(QWidget*, const QString& caption, const QString&, const QString& filter)
{
    ++gAsked;
    EXPECT_EQ(caption, "Export Animation (MP4)");
    EXPECT_EQ(filter, "MP4 (*.mp4)");
    return gAnswer;
}

std::atomic<uint64_t> gNow{0};
// Returns the value after the step, so with gNow at 100000 the first reading is 102000 and the
// next 104000. Code that waits for ticks to pass finds them passed at its next reading, without
// real time going by.
uint64_t LeapingClock() { return gNow += 2000; }

constexpr uint32_t kWhite = 0xFFFFFFFFu, kGrey = 0xFF808080u;
// Frame k paints this colour over the columns [3 k, 3 k + 3) and the bottom row.
// Half transparent on odd rows.
uint32_t Colour(int k, int y)
{
    // Frame 1 on row 0 gives 0xFF300935: red 0x10 + 0x20, green 9, blue 0x35. Red repeats after
    // seven frames but green does not, so frames 0 and 7 still differ (green 0 against 63) and a
    // swapped or repeated frame is noticed.
    return (y % 2 ? 0x80000000u : 0xFF000000u) | uint32_t(0x10 + 0x20 * (k % 7)) << 16 |
           uint32_t(k * 9 % 256) << 8 | 0x35u;
}
// Frame 2 owns columns 6 to 8. With an odd height the bottom row is the one that cropping removes:
// at height 25 it is y = 24 while the video keeps rows 0 to 23, so its colour must not turn up in
// the output.
bool Painted(int k, int x, int y, int height) { return (x >= 3 * k && x < 3 * k + 3) || y == height - 1; }

class Mp4Export : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(scratch.isValid());
        NFileDialogs d;
        d.getSaveFileName = &SaveAnswer;
        before = SetFileDialogs(d);
        gAsked = 0;
        // ffmpeg's folders go into a scratch folder of the test, which must end empty.
        tmpBefore = qgetenv("TMPDIR");
        qputenv("TMPDIR", scratch.path().toLocal8Bit());
        QDir().mkpath(Path("out"));
    }
    void TearDown() override
    {
        qputenv("TMPDIR", tmpBefore);
        CFfmpegResolver::SetCandidatesForTest({});
        // A test's hook refers to that test's local variables. When a failed ASSERT leaves the
        // test early, its own reset is skipped, so the hook has to go here, before the base class
        // takes the window down.
        CCancellableProgress::SetReportHook(nullptr);
        zelk::NSetTickSource(nullptr);
        SetFileDialogs(before);
        CanvasFixture::TearDown();
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    // The pattern matches any one character, so prompts recorded with an empty text drop out and
    // those that said something remain.
    QStringList Messages() const { return host.prompts.filter(QRegularExpression(".")); }
    QStringList Leftovers() const
    {
        // Folders and hidden entries are listed as well, since the encoder's leftovers may be a
        // whole working folder.
        return QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    }
    QString OutFolder() const
    {
        // Hidden files are included so that a dot-named temporary beside the target cannot go
        // unnoticed. With one file the result holds no comma, which the copying case of the cancel
        // test relies on.
        return QDir(Path("out")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).join(",");
    }
    // A stand-in ffmpeg that keeps its arguments and frames in the test's folder.
    void UseRecorder(const QString& tail = "printf 'the video' > out.mp4")
    {
        // Writes one argument per line and then drains standard input to its end before tail runs.
        // The paths for args and frames.raw are absolute, while out.mp4 is relative and so lands
        // in the working folder the encoder chose for the run.
        const QString program = WriteStandIn(Path("ffmpeg"), kX264,
                                             "printf '%s\\n' \"$@\" > '" + Path("args") + "'\ncat > '" +
                                                 Path("frames.raw") + "'\n" + tail);
        CFfmpegResolver::SetCandidatesForTest({program});
    }
    void UseStandIn(const QString& body)
    {
        CFfmpegResolver::SetCandidatesForTest({WriteStandIn(Path("ffmpeg"), kX264, body)});
    }

    // count root layers of width x height; frame 1 lasts three units.
    void OpenFrames(int count, int width, int height, bool transparentBG = true)
    {
        ASSERT_TRUE(
            OpenAnimation(window, count, width, height, transparentBG, [&](int k, zelk::CVazavLayer& layer) {
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (Painted(k, x, y, height)) PokeTile(layer.Img32(), x, y, Colour(k, y));
                layer.SetFrameNum(k == 1 ? 3 : 1);
            }));
    }
    void AnswerFps(int fps)
    {
        // The lambda runs later, when the dialog opens, so it holds fps by copy. Tests that export
        // one canvas repeatedly at 12 still expect 24 on opening, which means a failed or
        // cancelled export must leave the animation's own rate alone.
        onDialog = [=](QDialog* d) {
            auto* m = qobject_cast<DialogMP4*>(d);
            ASSERT_NE(m, nullptr) << "the MP4 settings";
            EXPECT_EQ(m->getFps(), 24) << "opens on the animation's rate";
            m->setFps(fps);
        };
    }
    // Checks that the export failed with one message, the old file kept and nothing left.
    void ExpectFailedKeepingOld(const QByteArray& old)
    {
        // Needs gAnswer to be out/old.mp4 holding the bytes of old, and prompts cleared just
        // before the export; otherwise messages from an earlier round would be counted here.
        const QStringList shown = Messages();
        ASSERT_EQ(shown.size(), 1) << shown.join("|").toStdString();
        EXPECT_TRUE(shown[0].startsWith("Failed to save")) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].endsWith(gAnswer)) << shown[0].toStdString();
        EXPECT_EQ(Bytes(gAnswer), old);
        EXPECT_EQ(OutFolder(), "old.mp4");
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(",").toStdString();
        // The progress object and the processing flag must be released on the failure path too, or
        // the application would stay marked as busy.
        EXPECT_EQ(CCancellableProgress::Current(), nullptr);
        EXPECT_FALSE(WidgetCentral::Processing());
    }

    QTemporaryDir dir, scratch;
    NFileDialogs before;
    QByteArray tmpBefore;
};

// What the program is given: the arguments at the chosen rate, and every frame once
// (a three-unit layer too) as raw pixels of even size over the background, in order,
// as the other exports flatten them.
TEST_F(Mp4Export, ProgramGetsTheArgumentsAndEvenFramesOverTheBackground)
{
    // Covers both sides odd, both even, and odd width alone, along with a high and a low rate.
    const struct {
        int width, height;
        bool transparentBG;
        int fps;
    } cases[] = {
        {41, 25, true, 120},
        {40, 24, false, 1},
        {17, 30, true, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        OpenFrames(3, c.width, c.height, c.transparentBG);
        UseRecorder();
        gAnswer = Path("out/video.mp4");
        AnswerFps(c.fps);
        host.prompts.clear();
        ASSERT_TRUE(window->fileExportMP4()) << Messages().join("|").toStdString();
        EXPECT_TRUE(Messages().isEmpty());
        EXPECT_EQ(Bytes(gAnswer), QByteArray("the video"));
        // Clearing the lowest bit rounds down to even: 41 x 25 becomes 40 x 24, 17 x 30 becomes 16
        // x 30, and 40 x 24 stays as it is.
        const int w = c.width & ~1, h = c.height & ~1;
        const QStringList args = QString::fromUtf8(Bytes(Path("args"))).split('\n', Qt::SkipEmptyParts);
        // Compared with the encoder's own list, this shows that the arguments arrive unchanged;
        // the literal checks that follow pin the parts that list itself has to contain.
        EXPECT_EQ(args, Mp4Encoder::Arguments("libx264", w, h, c.fps));
        const QString joined = args.join(' ');
        EXPECT_TRUE(joined.contains(QString("-framerate %1 -i -").arg(c.fps))) << joined.toStdString();
        EXPECT_TRUE(joined.contains(QString("-s %1x%2").arg(w).arg(h))) << joined.toStdString();
        EXPECT_TRUE(joined.endsWith("-vcodec libx264 -pix_fmt yuv420p out.mp4")) << joined.toStdString();

        const QByteArray raw = Bytes(Path("frames.raw"));
        // The first case expects 3 * 40 * 24 * 4 = 11520 bytes. Repeating the three-unit layer for
        // its length would give five frames, 19200 bytes.
        ASSERT_EQ(raw.size(), 3 * w * h * 4) << "one video frame per layer";
        const zelk::TBpp32 under = zelk::MakeBpp32(c.transparentBG ? kWhite : kGrey);
        canvas_parts::NAnimation a;
        ASSERT_TRUE(canvas_parts::ReadAnimation(C(), a));
        ASSERT_EQ(a.frames.size(), 3u);
        int wrong = 0, wrongOpaque = 0;
        for (int k = 0; k < 3; ++k) {
            zelk::CImage32 reference;
            ASSERT_TRUE(canvas_parts::RenderAnimationFrame(C().Core(), a, k, &under, reference));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Frames lie back to back without row padding, so the offset uses the cropped
                    // sides. In the first case frame 1, row 2, column 3 is at ((1 * 24 + 2) * 40 +
                    // 3) * 4 = 4172.
                    const uchar* p =
                        reinterpret_cast<const uchar*>(raw.constData()) + ((k * h + y) * w + x) * 4;
                    // The bytes arrive as blue, green, red, alpha and are put together as
                    // 0xAARRGGBB to compare with argb.
                    const uint32_t got =
                        uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                    wrong += got != reference.PixelGet(x, y).argb;
                    // Even rows are opaque, so their colour is known without any blending and is
                    // checked independently of the renderer. Odd rows are half transparent and are
                    // compared with the reference alone.
                    if (y % 2 == 0)
                        wrongOpaque += got != (Painted(k, x, y, c.height) ? Colour(k, y) : under.argb);
                }
        }
        EXPECT_EQ(wrong, 0) << "as the image filter flattens";
        EXPECT_EQ(wrongOpaque, 0);
        EXPECT_EQ(OutFolder(), "video.mp4");
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(",").toStdString();
        // Removing the video keeps the next round from passing on this round's file.
        QFile::remove(gAnswer);
    }
}

TEST_F(Mp4Export, RealFfmpegMakesH264OfEvenSizeWithEveryFrame)
{
    if (!SystemHasH264()) GTEST_SKIP() << "no ffmpeg with an H.264 encoder here";
    CFfmpegResolver::SetCandidatesForTest({"/usr/bin/ffmpeg"});
    // Odd sides again, 301 x 201, which must come out as 300 x 200. Frame 1 lasts three units but
    // counts once, so 24 frames are expected and not 26.
    OpenFrames(24, 301, 201);
    gAnswer = Path("out/real.mp4");
    // An existing target is replaced.
    {
        QFile f(gAnswer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old file");
    }
    AnswerFps(24);
    ASSERT_TRUE(window->fileExportMP4()) << Messages().join("|").toStdString();
    EXPECT_TRUE(Messages().isEmpty());
    // With -count_frames ffprobe goes through the stream and counts what it reads, so
    // nb_read_frames does not rest on a number stored in the file's header.
    const QString probe =
        RunTool("/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                     "-show_entries", "stream=codec_name,pix_fmt,width,height,nb_read_frames",
                                     "-of", "default=noprint_wrappers=1", gAnswer});
    for (const char* line :
         {"codec_name=h264", "pix_fmt=yuv420p", "width=300", "height=200", "nb_read_frames=24"})
        EXPECT_TRUE(probe.contains(line)) << line << " in " << probe.toStdString();
    EXPECT_EQ(OutFolder(), "real.mp4");
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(",").toStdString();
}

// Every way the program can let the export down is a failure: a message, false, the
// old file byte for byte, no temporary beside it or in the temporary folder.
TEST_F(Mp4Export, EveryProgramFailureGivesAMessageAndKeepsTheOldFile)
{
    // Neither sign of success is enough alone. The last two programs leave a non-empty out.mp4 but
    // end badly, while others exit 0 with no video or an empty one. Success takes both a clean
    // exit and a video with content.
    const struct {
        const char* what;
        QString body;
    } cases[] = {
        {"exits 1", "cat > /dev/null\necho 'Unknown encoder' >&2\nexit 1"},
        {"exits 0 writing nothing", "cat > /dev/null\nexit 0"},
        {"writes an empty video", "cat > /dev/null\n: > out.mp4"},
        {"stops reading and says why", "echo 'Error opening input: Invalid data' >&2\nexit 0"},
        {"takes part and fails", "head -c 100 > /dev/null\nprintf 'x' > out.mp4\nexit 1"},
        {"is killed", "cat > /dev/null\nprintf 'x' > out.mp4\nkill -9 $$"},
    };
    OpenFrames(3, 40, 24);
    const QByteArray old = "the old file";
    gAnswer = Path("out/old.mp4");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseStandIn(c.body);
        {
            // Written afresh each round, so that one round damaging the file does not make the
            // following ones fail as well.
            QFile f(gAnswer);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        AnswerFps(12);
        host.prompts.clear();
        EXPECT_FALSE(window->fileExportMP4());
        ExpectFailedKeepingOld(old);
    }
    // No ffmpeg at all (the entry is hidden, but the command may still be reached).
    CFfmpegResolver::SetCandidatesForTest({Path("missing")});
    // The settings answer of the last round is still installed, and old.mp4 is still in place from
    // it. The message must name the target here too.
    host.prompts.clear();
    EXPECT_FALSE(window->fileExportMP4());
    ExpectFailedKeepingOld(old);
}

// Cancel while frames go out, while the program works and while the video is copied
// beside the target: false, no message, the old bytes, no temporary, the program gone.
TEST_F(Mp4Export, CancelKeepsTheOldFileAndStopsTheProgram)
{
    enum class TAt { FirstReport, ProgramWorking, Copying };
    const struct {
        const char* what;
        TAt at;
    } cases[] = {
        {"at the first report", TAt::FirstReport},
        {"while the program works", TAt::ProgramWorking},
        {"while the video is copied", TAt::Copying},
    };
    OpenFrames(3, 40, 24);
    gAnswer = Path("out/old.mp4");
    const QByteArray old = "the old file";
    const QString pidFile = Path("pid");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A pid file from the previous round would make the ProgramWorking case believe that its
        // program had already started, and would give the final check a stale process number.
        QFile::remove(pidFile);
        // The program hangs on after its input when asked to; a large video takes
        // several copy slices.
        const QString body = "echo $$ > '" + pidFile + "'\ncat > /dev/null\n" +
                             (c.at == TAt::ProgramWorking ? QString("exec sleep 60")
                                                          : QString("head -c 3000000 /dev/zero > out.mp4"));
        // The exec in the body replaces the shell with sleep under the same process number.
        // Without it the pid file would name the shell, and a sleep left running as its child
        // would escape the check at the end.
        UseStandIn(body);
        {
            QFile f(gAnswer);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        gNow = 100000;
        zelk::NSetTickSource(&LeapingClock);
        int reports = 0;
        bool pressed = false;
        CCancellableProgress::SetReportHook([&](CCancellableProgress& p) {
            ++reports;
            ASSERT_NE(p.Dialog(), nullptr);
            // Cancel is pressed once; reports that still come while the export winds down are
            // ignored.
            if (pressed) return;
            // The program counts as working once its pid file exists and more than 20 reports have
            // come, far more than the three frames. Copying is recognised by a second file in the
            // output folder, the temporary next to old.mp4.
            const bool now = c.at == TAt::FirstReport ||
                             (c.at == TAt::ProgramWorking && QFile::exists(pidFile) && reports > 20) ||
                             (c.at == TAt::Copying && OutFolder().split(',').size() > 1);
            if (!now) return;
            // Clicks the dialog's real button, so the cancel takes the same path as a user's
            // press.
            auto* cancel = p.Dialog()->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            pressed = true;
            cancel->click();
        });
        AnswerFps(12);
        host.prompts.clear();
        EXPECT_FALSE(window->fileExportMP4());
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(Bytes(gAnswer), old);
        EXPECT_EQ(OutFolder(), "old.mp4");
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(",").toStdString();
        EXPECT_EQ(CCancellableProgress::Current(), nullptr);
        EXPECT_FALSE(WidgetCentral::Processing());
        // Gives 0 when the file is missing or empty, as when Cancel comes before the script has
        // written its number; there is then no process to check. Signal 0 delivers nothing and
        // just tests whether the process exists. One that ended but was not yet waited for would
        // still be found, so this demands that it was reaped too.
        const int pid = Bytes(pidFile).trimmed().toInt();
        if (pid > 0) EXPECT_NE(::kill(pid, 0), 0) << "the program was stopped";
        // The hook refers to reports, pressed and c, which end with this round, so it must be
        // taken out before they do.
        CCancellableProgress::SetReportHook(nullptr);
        zelk::NSetTickSource(nullptr);
    }
}

TEST_F(Mp4Export, ReadOnlyFolderGivesAMessageAndKeepsTheOldFile)
{
    OpenFrames(3, 40, 24);
    UseRecorder();
    // A read-only mount refuses writes even to root, which permission bits would not. The recorder
    // makes a good video in the scratch folder, so the one step left to fail is putting it beside
    // the target.
    NMount fs(Path("ro"), "size=8m");
    if (!fs.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here";
    gAnswer = Path("ro/old.mp4");
    {
        // The inner block closes the file before the switch to read-only: Linux refuses to remount
        // a file system read-only while a file on it is open for writing.
        QFile f(gAnswer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old file");
    }
    ASSERT_TRUE(fs.ReadOnly());
    AnswerFps(12);
    EXPECT_FALSE(window->fileExportMP4());
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1) << shown.join("|").toStdString();
    EXPECT_TRUE(shown[0].startsWith("Failed to save")) << shown[0].toStdString();
    EXPECT_EQ(Bytes(gAnswer), QByteArray("the old file"));
    EXPECT_EQ(QDir(Path("ro")).entryList(QDir::Files | QDir::Hidden).join(","), "old.mp4");
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(",").toStdString();
}

// A held stroke refuses before any dialog; a cancelled settings dialog writes nothing.
TEST_F(Mp4Export, BusyCanvasAndCancelledDialogsWriteNothing)
{
    UseRecorder();
    Open(64);
    window->onViewZoom100();
    // A press and a move without a release leave the stroke open, which keeps the brush queue busy
    // for the export call below.
    Mouse(QEvent::MouseButtonPress, 10, 10, Qt::MouseEventNotSynthesized);
    Mouse(QEvent::MouseMove, 30, 30, Qt::MouseEventNotSynthesized);
    ASSERT_TRUE(window->BrushQueueBusy());
    gAnswer = Path("out/busy.mp4");
    EXPECT_FALSE(window->fileExportMP4());
    EXPECT_EQ(gAsked, 0) << "no file dialog";
    // Looks at the unfiltered prompts, so even a dialog without text would count.
    EXPECT_TRUE(host.prompts.isEmpty()) << host.prompts.join("|").toStdString();
    Mouse(QEvent::MouseButtonRelease, 40, 40, Qt::MouseEventNotSynthesized);
    Drain();
    ASSERT_FALSE(window->BrushQueueBusy());

    // The first round cancels the file dialog through an empty path; the second gives a path and
    // rejects the settings dialog instead.
    for (const bool fileDialog : {true, false}) {
        gAnswer = fileDialog ? QString() : Path("out/no.mp4");
        answers = {int(QDialog::Rejected)};
        host.prompts.clear();
        EXPECT_FALSE(window->fileExportMP4());
        EXPECT_TRUE(Messages().isEmpty());
        // The recorder writes args in an encoding run and not when listing encoders, so the
        // missing file shows that no encoding began.
        EXPECT_FALSE(QFile::exists(Path("args"))) << "the program never ran";
    }
    EXPECT_EQ(OutFolder(), "");
    answers.clear();
    // The same canvas exports normally afterwards, so neither the refusal nor the cancelled
    // dialogs leave a block behind. Its single 64 x 64 layer makes one frame of 16384 bytes.
    gAnswer = Path("out/stroke.mp4");
    ASSERT_TRUE(window->fileExportMP4());
    EXPECT_EQ(Bytes(Path("frames.raw")).size(), 64 * 64 * 4);
}

} // namespace
} // namespace canvas_test::mp4_export_test
