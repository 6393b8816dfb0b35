// The animation exports of a canvas window as outside readers see their files: the GIF's
// frame count, delays and looping block, its frames composited over white, the APNG's
// frames and delays with and without transparency; the even thinning of a conversion;
// damaged animated PNGs; and Cancel and a read-only folder keeping the old file.
#include "_vazav/document/engine_animation.h"
#include "_vazav/edit/edit_context.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/dialog_anim_export.h"
#include "app/canvas/widget_central.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/canvas/anim_canvas.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "tests/app/canvas/canvas_test_files.h"
#include "zelk/codec/apng_decoder.h"
#include "zelk/codec/apng_encoder.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/qt_paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

#include <atomic>

namespace canvas_test {
namespace {

// SaveAnswer goes into NFileDialogs by its address, so what it returns and what it records live in
// globals. SetUp empties the list but not the answer: a test sets the answer before it exports.
QString gAnswer;
QStringList gAskedDirs;
QString SaveAnswer(QWidget*, const QString&, const QString& dir, const QString&)
{
    // The folder is noted before the answer is given, so an empty list proves that the save dialog
    // was never asked.
    gAskedDirs << dir;
    return gAnswer;
}

// Each reading is 2000 later than the one before, so progress code that waits for time to pass
// gets there without a real delay. It is atomic so that readings from several threads stay well
// defined.
std::atomic<uint64_t> gNow{0};
uint64_t LeapingClock() { return gNow += 2000; }

// Three frames of 10 columns fill 0 to 29 of the 40, so columns 30 to 39 stay empty in each frame
// and show what lies under the animation.
constexpr int kW = 40, kH = 24;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// Frame k (bottom layer first) paints its colour over the columns [10 k, 10 k + 10) and
// lasts k + 1 units; the rest stays empty.
struct NFrameSpec {
    uint32_t colour;
    int units;
};
// The lengths differ so that swapped or equalised delays show. Together they are 6 units, which
// the play time test relies on.
constexpr NFrameSpec kFrames[] = {{kRed, 1}, {kGreen, 2}, {kBlue, 3}};

// What frame k shows at column x over the colour under.
uint32_t Expected(int k, int x, uint32_t under)
{
    // For k = 1 the columns 10 to 19 are green; column 9 and column 20 already give the colour
    // under.
    return x >= 10 * k && x < 10 * k + 10 ? kFrames[k].colour : under;
}

enum class TKind { Gif, Apng };

// Joins the canvas window of CanvasFixture to a scratch folder, a scripted save dialog and a
// scripted settings dialog. A test opens an animation, sets gAnswer and Answer, runs an export and
// then looks at the file and at Messages.
class AnimExport : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        NFileDialogs d;
        d.getSaveFileName = &SaveAnswer;
        // The previous dialogs are kept so that TearDown can put them back; the replacement is
        // global to the program.
        before = SetFileDialogs(d);
        gAskedDirs.clear();
        // The dialogs remember their last accepted choices in statics, which outlive a test.
        // Without fixed starting values the outcome would depend on the order of the tests.
        DialogAGIF::gInfiniteLoop = true;
        DialogAPNG::gTrans = false;
        DialogAPNG::gInfiniteLoop = true;
        DialogAPNG::gLoopCount = 1;
    }
    void TearDown() override
    {
        // Hooks and clock are taken out here and not at the end of a test, because a failed ASSERT
        // leaves the test early. The hook of the cancel test refers to that test's local variables
        // and must not be called after it.
        CCancellableProgress::SetReportHook(nullptr);
        zelk::NSetTickSource(nullptr);
        SetFileDialogs(before);
        CanvasFixture::TearDown();
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    // The pattern needs at least one character, so prompts recorded as empty strings are dropped
    // and only those with text count as messages.
    QStringList Messages() const { return host.prompts.filter(QRegularExpression(".")); }

    // Three root layers built through the engine, the first hidden when asked.
    void OpenThreeFrames(bool transparentBG, bool hideFirst = false)
    {
        // An ASSERT in a helper returns from the helper only; the calling test goes on after a
        // failure here.
        ASSERT_TRUE(OpenAnimation(window, 3, kW, kH, transparentBG, [&](int k, zelk::CVazavLayer& layer) {
            for (int y = 0; y < kH; ++y)
                for (int x = 10 * k; x < 10 * k + 10; ++x) PokeTile(layer.Img32(), x, y, kFrames[k].colour);
            layer.SetFrameNum(kFrames[k].units);
            if (k == 0 && hideFirst) layer.SetVisible(false);
        }));
    }

    // The settings dialog answered with the rate and the boxes.
    void Answer(const QString& fps, bool loop, bool transparent = false, int count = 1)
    {
        // Captured by copy because the handler runs later, when the export opens its dialog and
        // the arguments of Answer are gone.
        onDialog = [=](QDialog* d) {
            if (auto* g = qobject_cast<DialogAGIF*>(d)) {
                // 24 is the rate OpenAnimation gives its document. A canvas opened another way
                // need not have it, so such a test must clear onDialog before it exports.
                EXPECT_EQ(g->getFps(), 24) << "opens on the animation's rate";
                g->Fps().Box()->setCurrentText(fps);
                g->LoopBox()->setChecked(loop);
            } else if (auto* a = qobject_cast<DialogAPNG*>(d)) {
                EXPECT_EQ(a->getFps(), 24);
                a->Fps().Box()->setCurrentText(fps);
                a->TransparentBox()->setChecked(transparent);
                a->LoopBox()->setChecked(loop);
                a->CountBox()->setValue(count);
            } else {
                ADD_FAILURE() << "unexpected dialog";
            }
        };
    }

    bool Run(TKind kind) { return kind == TKind::Gif ? window->fileExportAGIF() : window->fileExportAPNG(); }

    QTemporaryDir dir;
    NFileDialogs before;
};

// QImage::pixel gives 0xAARRGGBB whatever the image's format, palettes included, so the result
// compares directly with the colour constants.
QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y); }

// ---- the frame rate, the delays, the thinning ----

TEST(AnimFrameRate, TextBecomesARateWithinOneTo120)
{
    // Two rules meet here: text that is no whole number becomes 8, and a number is then held
    // within 1 to 120. So "7.5" gives 8 because it does not parse, not because it is rounded,
    // while "0" and "-4" parse and become 1.
    const struct {
        const char* text;
        int fps;
    } cases[] = {{"12", 12}, {"60", 60},   {"abc", 8},   {"", 8},   {"0", 1},
                 {"-4", 1},  {"500", 120}, {"120", 120}, {"7.5", 8}};
    for (const auto& c : cases) EXPECT_EQ(CFpsBox::ParseFps(c.text), c.fps) << c.text;
    DialogMP4 mp4;
    EXPECT_EQ(mp4.getFps(), 12) << "the fourth item";
    mp4.setFps(33);
    EXPECT_EQ(mp4.getFps(), 33);
}

TEST(AnimGifDelay, UnitsAtTheRateTruncatedToHundredths)
{
    // A delay is the units' share of a second in hundredths with the fraction cut off: 4 units at
    // 12 are 33.3 and give 33, 1 unit at 101 is 0.99 and gives 0. Three units at 12 are held to
    // 24, though the whole-number division 300 / 12 gives 25, so a change of the arithmetic shows
    // in this row and in the GIF table below.
    const struct {
        int units, fps;
        unsigned delay;
    } cases[] = {{1, 12, 8},  {2, 12, 16}, {3, 12, 24}, {4, 12, 33}, {1, 7, 14}, {1, 10, 10},
                 {3, 10, 30}, {1, 101, 0}, {1, 120, 0}, {2, 120, 1}, {1, 1, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(WidgetCanvas::GifDelay(c.units, c.fps), c.delay) << c.units << "@" << c.fps;
}

std::vector<int> Kept(int frames, int seconds, double total)
{
    // One thinning object serves one pass: Next is called once for each frame in order, and is
    // told which frame is the last so that it can keep it.
    CFrameThinning thinning(seconds, total);
    std::vector<int> kept;
    for (int i = 0; i < frames; ++i)
        if (thinning.Next(i == frames - 1)) kept.push_back(i);
    return kept;
}

TEST(AnimThinning, FitsEvenlyAndKeepsTheEnds)
{
    std::vector<int> half;
    // 5 of 10 seconds keeps one frame in two, 0 to 98. Frame 99 falls outside that step and is
    // added as the last one, which makes 51.
    for (int i = 0; i < 100; i += 2) half.push_back(i);
    half.push_back(99);
    EXPECT_EQ(Kept(100, 5, 10.0), half);
    std::vector<int> all(100);
    for (int i = 0; i < 100; ++i) all[size_t(i)] = i;
    // A limit of zero or less means no limit, and one at or above the total length has nothing to
    // remove.
    for (const int seconds : {0, 10, 11, -3}) EXPECT_EQ(Kept(100, seconds, 10.0), all) << seconds;
    // 1 of 4 seconds keeps one frame in four. Frame 8 is both on the step and the last, and must
    // appear once.
    const std::vector<int> quarter = Kept(9, 1, 4.0);
    EXPECT_EQ(quarter, (std::vector<int>{0, 4, 8}));
}

// ---- the GIF ----

struct NGifCase {
    const char* name;
    // The rate is kept as typed text, so that a row can also hold something that is no number.
    const char* fps;
    bool loop;
    bool transparentBG;
    const char* delays; // as the lister prints them
};

class AnimExportGif : public AnimExport, public ::testing::WithParamInterface<NGifCase> {};

TEST_P(AnimExportGif, ThreeFramesWithTheirDelaysOverTheBackground)
{
    const NGifCase k = GetParam();
    OpenThreeFrames(k.transparentBG);
    gAnswer = Path("anim.gif");
    Answer(k.fps, k.loop);
    ASSERT_TRUE(window->fileExportAGIF());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    // QStringList::value gives an empty string when no dialog was asked, so the check fails
    // instead of reading past the end.
    EXPECT_EQ(gAskedDirs.value(0), zelk::GetQtDesktopPath());
    EXPECT_EQ(DialogAGIF::gInfiniteLoop, k.loop);
    const QString info = RunTool("gifsicle", {"--info", gAnswer});
    EXPECT_TRUE(info.contains("3 images")) << info.toStdString();
    // The looping block is looked for in both directions: present when the box was ticked, absent
    // when it was not.
    EXPECT_EQ(info.contains("loop forever"), k.loop) << info.toStdString();
    QStringList delays;
    QRegularExpressionMatchIterator it = QRegularExpression("delay ([0-9.]+s)").globalMatch(info);
    while (it.hasNext()) delays << it.next().captured(1);
    // gifsicle prints no delay for a frame of delay 0.
    EXPECT_EQ(delays.join(" "), k.delays) << info.toStdString();

    // Coalescing draws each stored frame over the ones before it, so the pictures are full size
    // even where the GIF stores only a changed part. The tool's output must be empty, which also
    // catches its warnings about a malformed file.
    ASSERT_EQ(RunTool("convert-im6.q16", {gAnswer, "-coalesce", Path("frame-%d.png")}), QString());
    // A GIF of a transparent canvas is expected over white; otherwise the grey that OpenAnimation
    // set as the background colour shows.
    const uint32_t under = k.transparentBG ? kWhite : 0xFF808080u;
    for (int f = 0; f < 3; ++f) {
        const QImage frame(Path(QString("frame-%1.png").arg(f)));
        ASSERT_EQ(frame.size(), QSize(kW, kH)) << f;
        // Steps of 3 still land in each ten-column band and in the empty one: 0 to 9, 12 to 18, 21
        // to 27 and 30 to 39.
        for (int x = 0; x < kW; x += 3)
            for (const int y : {0, kH / 2, kH - 1})
                ASSERT_EQ(Pixel(frame, x, y) | 0xFF000000u, Expected(f, x, under))
                    << "frame " << f << " at " << x << "," << y;
    }
}

// At 110 the three frames come to 0.9, 1.8 and 2.7 hundredths, cut to 0, 1 and 2; the first is not
// printed, so two delays are listed. "fast" falls back to 8 a second: 12.5, 25 and 37.5 become 12,
// 25 and 37.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimExportGif,
    ::testing::Values(NGifCase{"At12LoopingOverWhite", "12", true, true, "0.08s 0.16s 0.24s"},
                      NGifCase{"At10OnceOverGrey", "10", false, false, "0.10s 0.20s 0.30s"},
                      NGifCase{"Above100FirstHasNoDelay", "110", true, true, "0.01s 0.02s"},
                      NGifCase{"NoNumberIsEight", "fast", false, true, "0.12s 0.25s 0.37s"}),
    [](const ::testing::TestParamInfo<NGifCase>& i) { return std::string(i.param.name); });

// A frame held longer than a GIF delay holds is the same picture again for the rest: the
// animation keeps its length instead of a delay wrapped in 16 bits.
TEST_F(AnimExport, AHoldBeyondTheLongestGifDelayKeepsItsLength)
{
    ASSERT_TRUE(OpenAnimation(window, 2, kW, kH, true, [&](int k, zelk::CVazavLayer& layer) {
        for (int y = 0; y < kH; ++y)
            for (int x = 10 * k; x < 10 * k + 10; ++x) PokeTile(layer.Img32(), x, y, kFrames[k].colour);
        // At the rate of 1 answered below, a unit is a whole second, so this frame is held for
        // 1000 seconds, or 100000 hundredths.
        layer.SetFrameNum(k == 0 ? 1000 : 1);
    }));
    gAnswer = Path("hold.gif");
    Answer("1", true);
    ASSERT_TRUE(window->fileExportAGIF());
    const QString info = RunTool("gifsicle", {"--info", gAnswer});
    EXPECT_TRUE(info.contains("3 images")) << info.toStdString();
    QStringList delays;
    QRegularExpressionMatchIterator it = QRegularExpression("delay ([0-9.]+s)").globalMatch(info);
    while (it.hasNext()) delays << it.next().captured(1);
    // A 16-bit delay ends at 65535 hundredths, so 100000 is written as 65535 and then the
    // remaining 34465. With the second frame's single second that makes three images from two
    // layers.
    EXPECT_EQ(delays.join(" "), "655.35s 344.65s 1.00s") << info.toStdString();
    ASSERT_EQ(RunTool("convert-im6.q16", {gAnswer, "-coalesce", Path("hold-%d.png")}), QString());
    const QImage first(Path("hold-0.png")), again(Path("hold-1.png"));
    ASSERT_EQ(first.size(), QSize(kW, kH));
    // The second image only carries on the hold, so it must match the first in each pixel.
    EXPECT_TRUE(first == again);
}

// A hidden frame is the background alone.
TEST_F(AnimExport, HiddenFrameIsTheBackgroundColour)
{
    OpenThreeFrames(false, true);
    gAnswer = Path("hidden.gif");
    Answer("12", true);
    ASSERT_TRUE(window->fileExportAGIF());
    ASSERT_EQ(RunTool("convert-im6.q16", {gAnswer, "-coalesce", Path("h-%d.png")}), QString());
    const QImage first(Path("h-0.png"));
    ASSERT_EQ(first.size(), QSize(kW, kH));
    // Column 5 is inside the first frame's red band, so red here would mean that the hidden layer
    // had been drawn.
    EXPECT_EQ(Pixel(first, 5, 5) | 0xFF000000u, 0xFF808080u);
}

// ---- the APNG ----

struct NApngCase {
    // transparentBG is the canvas's own setting and transparent is the box in the dialog; under is
    // the colour, alpha included, expected where a frame is empty.
    const char* name;
    bool transparentBG;
    bool transparent;
    uint32_t under;
};

class AnimExportApng : public AnimExport, public ::testing::WithParamInterface<NApngCase> {};

TEST_P(AnimExportApng, FramesAndDelaysAsTheDisassemblerReadsThem)
{
    const NApngCase k = GetParam();
    OpenThreeFrames(k.transparentBG);
    // The disassembler writes its numbered pictures and texts beside the file it reads, so the
    // export gets a folder of its own.
    QDir().mkpath(Path("apng"));
    gAnswer = Path("apng/anim.png");
    // The count of 7 is set together with endless looping: it must be remembered, yet must not
    // reach the file.
    Answer("12", true, k.transparent, 7);
    ASSERT_TRUE(window->fileExportAPNG());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(DialogAPNG::gTrans, k.transparent);
    EXPECT_EQ(DialogAPNG::gLoopCount, 7);
    const QString out = RunTool("apngdis", {gAnswer, "f"});
    EXPECT_TRUE(out.contains("extracting frame 3 of 3")) << out.toStdString();
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        // The delay is compared as text, so the fraction must stay unreduced: two units at 12 read
        // 2/12, not 1/6. The extracted files count from 1, the frames here from 0.
        EXPECT_EQ(Bytes(Path(QString("apng/f%1.txt").arg(f + 1))).trimmed(),
                  QByteArray("delay=") + QByteArray::number(kFrames[f].units) + "/12");
        const QImage frame(Path(QString("apng/f%1.png").arg(f + 1)));
        ASSERT_EQ(frame.size(), QSize(kW, kH));
        // Alpha is not masked here as it is for the GIF, because an empty pixel that stays
        // transparent is one of the cases.
        for (int x = 0; x < kW; x += 3) ASSERT_EQ(Pixel(frame, x, 7), Expected(f, x, k.under)) << x;
    }
    // plays starts at -1 so that the 0 checked below can only have come from the decoder.
    int w = 0, h = 0, frames = 0, plays = -1;
    ASSERT_TRUE(zelk::CApngDecoder::IsAPNG(gAnswer.toStdWString(), w, h, frames, plays));
    EXPECT_EQ(plays, 0) << "endless, whatever the count box shows";
}

// The last row ticks the transparency box on a canvas with an opaque background: the grey wins, so
// the box matters only where the canvas itself is transparent.
INSTANTIATE_TEST_SUITE_P(Table, AnimExportApng,
                         ::testing::Values(NApngCase{"TransparentKept", true, true, 0x00000000u},
                                           NApngCase{"TransparentOverWhite", true, false, kWhite},
                                           NApngCase{"OpaqueBackgroundAlways", false, true, 0xFF808080u}),
                         [](const ::testing::TestParamInfo<NApngCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(AnimExport, ApngPlayCountFromTheBoxWhenNotEndless)
{
    OpenThreeFrames(true);
    gAnswer = Path("thrice.png");
    Answer("5", false, false, 3);
    ASSERT_TRUE(window->fileExportAPNG());
    int w = 0, h = 0, frames = 0, plays = 0;
    ASSERT_TRUE(zelk::CApngDecoder::IsAPNG(gAnswer.toStdWString(), w, h, frames, plays));
    EXPECT_EQ(QSize(w, h), QSize(kW, kH));
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(plays, 3);
    // 1 + 2 + 3 units at 5 a second are 1.2 seconds for one pass; the three plays are not
    // multiplied in.
    EXPECT_NEAR(zelk::CApngDecoder::TotalSec(gAnswer.toStdWString()), 6.0 / 5.0, 1e-9);
    // SetUp left this true, so the false comes from the export that was just accepted.
    EXPECT_FALSE(DialogAPNG::gInfiniteLoop);
}

// ---- the dialogs ----

TEST_F(AnimExport, DialogsStartFromTheRunsChoices)
{
    // Set before the dialog is constructed, since it takes its starting state from these statics.
    DialogAPNG::gTrans = true;
    DialogAPNG::gInfiniteLoop = false;
    DialogAPNG::gLoopCount = 4;
    DialogAPNG apng;
    EXPECT_TRUE(apng.getTransparent());
    EXPECT_EQ(apng.loopCount(), 4);
    EXPECT_TRUE(apng.CountBox()->isEnabled());
    apng.LoopBox()->setChecked(true);
    EXPECT_FALSE(apng.CountBox()->isEnabled());
    EXPECT_FALSE(apng.CountLabel()->isEnabled());
    // An animated PNG marks endless play with a count of 0, so the ticked box overrides the 4
    // still remembered.
    EXPECT_EQ(apng.playCount(), 0);
    EXPECT_EQ(apng.windowTitle(), "APNG Settings");

    DialogConvertGif convert("a", "b");
    EXPECT_TRUE(convert.FitBox()->isChecked());
    EXPECT_EQ(convert.seconds(), 10);
    convert.SecondsBox()->setCurrentText("x");
    // Text that is no number becomes 0, which the thinning treats as no limit.
    EXPECT_EQ(convert.seconds(), 0);
    convert.SecondsBox()->setCurrentText("30");
    // The box starts ticked, so one click clears it. From then on seconds() gives 0 although the
    // combo box still shows 30.
    convert.FitBox()->click();
    EXPECT_FALSE(convert.SecondsBox()->isEnabled());
    EXPECT_EQ(convert.seconds(), 0);

    DialogOpenApng open;
    EXPECT_TRUE(open.ConvertButton()->isChecked());
    EXPECT_FALSE(open.CanvasButton()->isChecked());
}

// A cancelled settings dialog writes nothing and keeps the remembered choices.
TEST_F(AnimExport, CancelledDialogWritesNothing)
{
    OpenThreeFrames(true);
    for (const TKind kind : {TKind::Gif, TKind::Apng}) {
        gAnswer = Path(kind == TKind::Gif ? "no.gif" : "no.png");
        // Each value differs from what SetUp stored, so a cancelled dialog that was remembered all
        // the same would show in the checks below.
        Answer("12", false, true, 9);
        // Set anew for each kind, so that both dialogs are filled in and then rejected.
        answers = {int(QDialog::Rejected)};
        EXPECT_FALSE(Run(kind));
        EXPECT_FALSE(QFile::exists(gAnswer));
        EXPECT_TRUE(DialogAGIF::gInfiniteLoop);
        EXPECT_FALSE(DialogAPNG::gTrans);
        EXPECT_EQ(DialogAPNG::gLoopCount, 1);
    }
    // Hidden files are listed too, so a temporary file with a leading dot would be found.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// While a stroke holds the canvas both exports refuse before asking anything; once the
// stroke is done they draw it.
TEST_F(AnimExport, HeldStrokeRefusesAndTheFinishedStrokeIsExported)
{
    Open(64);
    // At 100 percent the mouse moves below cover about as many image pixels as window pixels,
    // which the count of drawn pixels depends on.
    window->onViewZoom100();
    Mouse(QEvent::MouseButtonPress, 10, 10, Qt::MouseEventNotSynthesized);
    Mouse(QEvent::MouseMove, 30, 30, Qt::MouseEventNotSynthesized);
    // The refusals below mean something only while the unfinished stroke keeps the queue busy.
    ASSERT_TRUE(window->BrushQueueBusy());
    // A usable answer is ready, so a refusal cannot come from a dialog left without one.
    Answer("12", true);
    for (const TKind kind : {TKind::Gif, TKind::Apng}) {
        gAnswer = Path(kind == TKind::Gif ? "busy.gif" : "busy.png");
        EXPECT_FALSE(Run(kind));
        EXPECT_FALSE(QFile::exists(gAnswer));
    }
    EXPECT_TRUE(gAskedDirs.isEmpty()) << "no file dialog";
    EXPECT_TRUE(host.prompts.isEmpty()) << host.prompts.join("|").toStdString();
    Mouse(QEvent::MouseButtonRelease, 40, 40, Qt::MouseEventNotSynthesized);
    // Releasing the button ends the stroke, but its queued work must be drained before the canvas
    // is free to export.
    Drain();
    ASSERT_FALSE(window->BrushQueueBusy());
    // The handler from Answer expects a rate of 24, which belongs to OpenAnimation's documents;
    // here the dialog is left as it opens.
    onDialog = nullptr;
    gAnswer = Path("stroke.png");
    ASSERT_TRUE(window->fileExportAPNG());
    std::vector<zelk::CImage32> frames;
    ASSERT_TRUE(zelk::CApngDecoder::Decode(gAnswer.toStdWString(), frames));
    ASSERT_EQ(frames.size(), 1u);
    int drawn = 0;
    // SetUp turned transparency off, so empty canvas is opaque white and any other value belongs
    // to the stroke.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) drawn += frames[0].PixelGet(x, y).argb != 0xFFFFFFFFu;
    EXPECT_GT(drawn, 20) << "the stroke is in the frame";
}

// ---- the conversion ----

QByteArray BigEndian(uint32_t v)
{
    // PNG stores its integers with the highest byte first, whatever the machine's own order.
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

// Chunk bytes with their length and CRC.
QByteArray Chunk(const char* type, const QByteArray& data)
{
    // A PNG checksum covers the type and the data but not the length, so the two are joined first
    // and the length is put in front afterwards.
    const QByteArray body = QByteArray(type, 4) + data;
    zelk::CCRC32 crc;
    const unsigned long c =
        crc.get_crc(reinterpret_cast<const unsigned char*>(body.constData()), body.size());
    return BigEndian(uint32_t(data.size())) + body + BigEndian(uint32_t(c));
}

// An animation written by the encoder, n frames of 1 / den seconds each, frame i red
// over its own column; den 0 is patched into every frame control afterwards.
QByteArray Animation(int n, int den, int side = 8)
{
    zelk::CApngEncoder encoder;
    // A denominator of 0 is not asked of the encoder: it writes with 1, and the bytes are patched
    // further down.
    EXPECT_TRUE(encoder.OpenMemory(den == 0 ? 1 : den, 0));
    zelk::CImage32 image;
    EXPECT_TRUE(image.Resize(side, side));
    for (int i = 0; i < n; ++i) {
        image.Fill(zelk::MakeBpp32(kWhite));
        // The dot's column tells which source frame a picture came from, up to a multiple of side:
        // with 8 columns, frame 99 has it in column 3.
        image.PixelSet(i % side, 0, zelk::MakeBpp32(kRed));
        EXPECT_TRUE(encoder.Add(image, 1));
    }
    EXPECT_TRUE(encoder.Close());
    // The bytes are copied out after Close has finished the stream, because the encoder and its
    // buffer end with this function.
    QByteArray bytes(reinterpret_cast<const char*>(encoder.Bytes().data()), int(encoder.Bytes().size()));
    if (den != 0) return bytes;
    // Rebuild every fcTL with a denominator of 0 and its CRC.
    QByteArray out = bytes.left(8);
    // The walk starts behind the 8-byte signature. A chunk takes at least 12 bytes, 4 each for
    // length, type and checksum, so a shorter rest ends the loop.
    for (int at = 8; at + 12 <= bytes.size();) {
        // The bytes go through uint8_t because a plain char may be signed, and a value above 127
        // would then fill the upper bits with ones.
        const uint32_t len = uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
                             uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
        const QByteArray type = bytes.mid(at + 4, 4);
        QByteArray data = bytes.mid(at + 8, int(len));
        // In a frame control chunk the sequence number, size and offset take bytes 0 to 19, the
        // delay's numerator 20 and 21, its denominator 22 and 23.
        if (type == "fcTL") data[22] = 0, data[23] = 0;
        // Each chunk is rebuilt, which leaves the untouched ones as they were and gives the
        // patched ones a matching checksum, so that the decoder does not refuse them for that.
        out += Chunk(type.constData(), data);
        at += 12 + int(len);
    }
    return out;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST_F(AnimExport, ConversionThinsEvenlyAndKeepsEachFramesDelay)
{
    Write(Path("hundred.png"), Animation(100, 10));
    const double total = zelk::CApngDecoder::TotalSec(Path("hundred.png").toStdWString());
    ASSERT_NEAR(total, 10.0, 1e-9);
    // Half of the 10 seconds is asked for: 50 frames on the step and the last one.
    ASSERT_TRUE(WidgetCanvas::Apng2Gif(Path("hundred.png").toStdWString(), Path("half.gif").toStdWString(), 5,
                                       total));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    const QString info = RunTool("gifsicle", {"--info", Path("half.gif")});
    EXPECT_TRUE(info.contains("51 images")) << info.toStdString();
    EXPECT_TRUE(info.contains("loop forever"));
    // Kept frames are not stretched to fill the gaps, so the GIF runs 51 times 0.10, or 5.1
    // seconds, instead of the source's 10.
    EXPECT_EQ(info.count("delay 0.10s"), 51);
    // Frame 2 of the source is the GIF's second: its red dot at column 2.
    ASSERT_EQ(RunTool("convert-im6.q16", {Path("half.gif"), "-coalesce", Path("c-%d.png")}), QString());
    EXPECT_EQ(Pixel(QImage(Path("c-1.png")), 2, 0) | 0xFF000000u, kRed);
    EXPECT_EQ(Pixel(QImage(Path("c-50.png")), 99 % 8, 0) | 0xFF000000u, kRed) << "the last frame is 99";

    // A limit of 0 seconds switches the thinning off, so all 100 frames come through.
    ASSERT_TRUE(
        WidgetCanvas::Apng2Gif(Path("hundred.png").toStdWString(), Path("all.gif").toStdWString(), 0, total));
    EXPECT_TRUE(RunTool("gifsicle", {"--info", Path("all.gif")}).contains("100 images"));
}

// A denominator of 0 means hundredths: such frames are written, not dropped.
TEST_F(AnimExport, ConversionCountsADenominatorOfZeroAsHundredths)
{
    Write(Path("zero.png"), Animation(4, 0));
    const std::wstring source = Path("zero.png").toStdWString();
    ASSERT_TRUE(zelk::CApngDecoder::IsAPNG(source));
    ASSERT_TRUE(WidgetCanvas::Apng2Gif(source, Path("zero.gif").toStdWString(), 0,
                                       zelk::CApngDecoder::TotalSec(source)));
    const QString info = RunTool("gifsicle", {"--info", Path("zero.gif")});
    EXPECT_TRUE(info.contains("4 images")) << info.toStdString();
    // One unit over a denominator of 0 counts as 1/100 second, which is exactly one GIF delay
    // step.
    EXPECT_EQ(info.count("delay 0.01s"), 4) << info.toStdString();
}

// Where an animated PNG frame clears pixels, the GIF made from it shows them cleared:
// every frame of the GIF, coalesced by ImageMagick, is the animated PNG's frame on
// white as Python's imaging library composes it.
TEST_F(AnimExport, ConversionShowsEachFrameAsTheAnimatedPngDoes)
{
    // Five frames, the later two clearing a block of 600 pixels (see the script).
    RunTool("/usr/bin/python3", {MH_SOURCE_DIR "/tests/data/app/clearing_apng.py", dir.path()});
    // The script's output is not looked at, so the last picture it should have written stands as
    // proof that it ran to the end.
    ASSERT_TRUE(QFile::exists(Path("apng-4.png"))) << "Python's imaging library wrote no animated PNG";
    const std::wstring source = Path("clears.png").toStdWString();
    ASSERT_TRUE(zelk::CApngDecoder::IsAPNG(source));
    ASSERT_TRUE(WidgetCanvas::Apng2Gif(source, Path("clears.gif").toStdWString(), 0,
                                       zelk::CApngDecoder::TotalSec(source)));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    ASSERT_EQ(RunTool("convert-im6.q16", {Path("clears.gif"), "-coalesce", Path("g-%d.png")}), QString());
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        // Both pictures are brought to the same format without alpha, so that a palette image and
        // a true colour one compare by colour alone.
        const QImage gif = QImage(Path(QString("g-%1.png").arg(k))).convertToFormat(QImage::Format_RGB32);
        const QImage want = QImage(Path(QString("apng-%1.png").arg(k))).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(gif.size(), QSize(64, 48));
        ASSERT_EQ(want.size(), QSize(64, 48));
        // Differences are counted and not asserted one by one, so a failure reports once how far
        // the frame is off.
        int differ = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) differ += gif.pixel(x, y) != want.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

// Damaged or empty animations give a message and write no file; a file that is no
// animation at all is passed over quietly.
TEST_F(AnimExport, HostileSourcesGiveAMessageAndWriteNothing)
{
    const QByteArray good = Animation(5, 10);
    QByteArray zero = Animation(1, 10);
    {
        // acTL's frame count patched to 0.
        const int at = zero.indexOf("acTL");
        ASSERT_GT(at, 0);
        // indexOf finds the type, so the length starts 4 bytes earlier and the data 4 bytes later.
        // With 8 bytes of data and the checksum the chunk ends at 16, where the rest is joined on
        // again.
        QByteArray data = zero.mid(at + 4, 8);
        data[0] = data[1] = data[2] = data[3] = 0;
        zero = zero.left(at - 4) + Chunk("acTL", data) + zero.mid(at + 16);
    }
    QByteArray huge = good;
    {
        const int at = huge.indexOf("IHDR");
        // The header chunk has 13 bytes of data, so it ends 4 + 13 + 4 = 21 bytes after its type
        // begins.
        QByteArray data = huge.mid(at + 4, 13);
        data[0] = 0, data[1] = 0, data[2] = char(0x7F), data[3] = char(0xF8); // 32760 wide
        // The height is patched like the width, to over a thousand million pixels in all. The
        // checksum is made to match, so it gives no reason for refusal and the size is left as
        // one.
        data[4] = 0, data[5] = 0, data[6] = char(0x7F), data[7] = char(0xF8);
        huge = huge.left(at - 4) + Chunk("IHDR", data) + huge.mid(at + 21);
    }
    // In the crc row the last 16 bytes are the checksum of the chunk before the end chunk and the
    // 12-byte end chunk itself. The four bytes ahead of them are replaced, so the length stays the
    // same and only that checksum stops matching.
    const struct {
        const char* name;
        QByteArray bytes;
        bool message;
    } cases[] = {
        {"truncated", good.left(good.size() / 2), true},
        {"crc", good.left(good.size() - 20) + "XXXX" + good.right(16), true},
        {"zeroFrames", zero, true},
        {"huge", huge, true},
        {"still", QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages are counted for each case by itself.
        host.prompts.clear();
        const QString source = Path(QString(c.name) + ".png");
        QByteArray bytes = c.bytes;
        // Empty bytes stand for the ordinary still picture, which Qt writes itself without any
        // animation chunk.
        if (bytes.isEmpty()) {
            QImage still(4, 4, QImage::Format_ARGB32);
            still.fill(Qt::red);
            ASSERT_TRUE(still.save(source, "PNG"));
        } else {
            Write(source, bytes);
        }
        const QString target = Path(QString(c.name) + ".gif");
        EXPECT_FALSE(WidgetCanvas::Apng2Gif(source.toStdWString(), target.toStdWString(), 0, 1.0));
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(Messages().size(), c.message ? 1 : 0) << Messages().join("|").toStdString();
        if (c.message) {
            EXPECT_TRUE(Messages().value(0).endsWith(source));
        }
    }
    const QStringList left = QDir(dir.path()).entryList({"*.gif", ".*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(",").toStdString();
}

// The asking overload: the dialog's lines, the file dialog's start beside the source.
TEST_F(AnimExport, AskingConversionShowsTheSourceAndStartsBesideIt)
{
    // Ten frames of a quarter second each: the 2.5 seconds that the dialog's line must show.
    Write(Path("ten.png"), Animation(10, 4));
    gAnswer = Path("ten.gif");
    QStringList lines;
    onDialog = [&](QDialog* d) {
        auto* x = qobject_cast<DialogConvertGif*>(d);
        ASSERT_NE(x, nullptr);
        for (QLabel* l : x->findChildren<QLabel*>()) lines << l->text();
        // 1 of 2.5 seconds keeps four of the ten frames on the step; with the last one added that
        // gives the five images checked at the end.
        x->SecondsBox()->setCurrentText("1");
    };
    ASSERT_TRUE(WidgetCanvas::Apng2Gif(Path("ten.png").toStdWString()));
    EXPECT_TRUE(lines.contains("Source File  " + Path("ten.png"))) << lines.join("|").toStdString();
    EXPECT_TRUE(lines.contains("10 frames  2.5 sec")) << lines.join("|").toStdString();
    EXPECT_EQ(gAskedDirs.value(0), Path("ten")) << "the source's name without its extension";
    EXPECT_TRUE(RunTool("gifsicle", {"--info", gAnswer}).contains("5 images"));
}

// ---- what must keep the old file ----

class AnimExportKeeps : public AnimExport, public ::testing::WithParamInterface<TKind> {};

// Cancel at the first report and at the last: false, no message, the old bytes, no
// temporary, no bracket left open.
TEST_P(AnimExportKeeps, CancelKeepsTheOldFileAndLeavesNoTemporary)
{
    const TKind kind = GetParam();
    OpenThreeFrames(true);
    QDir().mkpath(Path("out"));
    const QString name = kind == TKind::Gif ? "old.gif" : "old.png";
    gAnswer = Path("out/" + name);
    const QByteArray old = "the old file";
    gNow = 100000;
    zelk::NSetTickSource(&LeapingClock);
    // reports is at least 1 when compared, so a cancelAt of 0 matches nothing and the first run
    // goes through, only counting its reports.
    int reports = 0, cancelAt = 0;
    CCancellableProgress::SetReportHook([&](CCancellableProgress& p) {
        ++reports;
        ASSERT_NE(p.Dialog(), nullptr);
        if (reports != cancelAt) return;
        auto* cancel = p.Dialog()->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    Answer("12", true);
    // This complete run measures how many reports there are. The later runs export the same
    // frames, so the last report can be chosen by number.
    ASSERT_TRUE(Run(kind));
    const int total = reports;
    // With at least three, the first and the last report are different moments with work between
    // them.
    ASSERT_GE(total, 3);
    for (const int at : {1, total}) {
        SCOPED_TRACE("cancelled at report " + std::to_string(at) + " of " + std::to_string(total));
        // The old bytes are written anew each time, since the counting run left a real export at
        // this path.
        Write(gAnswer, old);
        reports = 0;
        cancelAt = at;
        host.prompts.clear();
        EXPECT_FALSE(Run(kind));
        EXPECT_EQ(reports, at) << "no report after Cancel";
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(Bytes(gAnswer), old);
        // The folder must hold the old file and nothing else, hidden names included.
        EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden).join(","), name);
        // A cancelled export must close what it opened: a progress still current or a processing
        // state still set would carry over into the next operation.
        EXPECT_EQ(CCancellableProgress::Current(), nullptr);
        EXPECT_FALSE(WidgetCentral::Processing());
    }
}

TEST_P(AnimExportKeeps, ReadOnlyFolderGivesAMessageAndFalse)
{
    const TKind kind = GetParam();
    OpenThreeFrames(true);
    // A file system of its own is used because file permissions would not stop a test that runs as
    // root.
    NMount fs(Path("ro"), "size=8m");
    if (!fs.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here";
    gAnswer = Path(kind == TKind::Gif ? "ro/old.gif" : "ro/old.png");
    // The old file has to be written while the mount still takes writes; only then is it switched
    // to read-only.
    Write(gAnswer, "the old file");
    ASSERT_TRUE(fs.ReadOnly());
    // No looping and transparency on are the opposite of SetUp's values, so the last two checks
    // would notice a choice stored before the save had succeeded.
    Answer("12", false, true, 5);
    EXPECT_FALSE(Run(kind));
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1) << shown.join("|").toStdString();
    EXPECT_TRUE(shown[0].startsWith("Failed to save")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(gAnswer));
    EXPECT_EQ(Bytes(gAnswer), QByteArray("the old file"));
    EXPECT_TRUE(DialogAGIF::gInfiniteLoop) << "a failed export remembers nothing";
    EXPECT_FALSE(DialogAPNG::gTrans);
}

// Both exports run through the same two tests, so each keeps the old file under the same rules.
INSTANTIATE_TEST_SUITE_P(Table, AnimExportKeeps, ::testing::Values(TKind::Gif, TKind::Apng),
                         [](const ::testing::TestParamInfo<TKind>& i) {
                             return std::string(i.param == TKind::Gif ? "Gif" : "Apng");
                         });

} // namespace
} // namespace canvas_test
