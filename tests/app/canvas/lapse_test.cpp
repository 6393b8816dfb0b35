// The canvas window's posting buttons and time-lapse recording: the menus in their order
// with the entries a recording allows, "Clear Layer" over the layer kinds, the start's
// file dialog and the save folder, the end's log lines and its question, the web pages,
// and the hooks the buttons hand on to.
#include "_vazav/heron/heron_lapse.h"
#include "app/canvas/canvas_post_hooks.h"
#include "app/canvas/dialog_anim_export.h"
#include "app/i18n/translation_manager.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "tests/app/canvas/tmpfs_mount.h"
#include "zelk/codec/apng_decoder.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>
#include <type_traits>

namespace canvas_test::lapse_test {
namespace {

// File-level because the two stubs below are installed as plain function pointers and can't carry
// state of their own. SetUp clears all three globals, so nothing leaks from one test into the
// next; an empty answer plays a cancelled dialog.
QString gAnswer;
QStringList gAsked; // "caption|dir|filter" of every save dialog
QString SaveAnswer(QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    // Logged before answering, so a cancelled dialog counts as asked too.
    gAsked << caption + "|" + dir + "|" + filter;
    return gAnswer;
}

QList<QUrl> gOpened;
// Stands in for the desktop's opener: the address is only noted, and true reports it as opened.
bool RecordUrl(const QUrl& url)
{
    gOpened << url;
    return true;
}

// One menu entry as "text" or "text (off)"; "-" for a separator.
QStringList MenuEntries(const QMenu& menu)
{
    // Separators take a place in the list, so positions here match those in the menu itself.
    QStringList out;
    for (const QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (off)"));
    return out;
}

class Lapse : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        NFileDialogs d;
        d.getSaveFileName = &SaveAnswer;
        // Each earlier setting is kept so that TearDown can put it back for the other tests in the
        // same process.
        dialogsBefore = SetFileDialogs(d);
        openerBefore = zelk::SetUrlOpener(&RecordUrl);
        hooksBefore = CanvasPostHooks();
        gAsked.clear();
        gOpened.clear();
        gAnswer.clear();
        // The entries are noted before `pick` runs, so `shown` holds the menu as it was offered,
        // not as the picked command left it.
        WidgetCanvas::PostMenuHook() = [this](QMenu& menu, const QPoint&) {
            shown << MenuEntries(menu);
            if (pick) pick(menu);
        };
        // A folder that differs from the one recordings go to, so a test can tell a remembered
        // folder from an untouched one.
        host.saveFolder = dir.path() + "/before";
        Open(64);
    }
    void TearDown() override
    {
        CanvasFixture::TearDown();
        // The hook holds this fixture's pointer and must not outlive it.
        WidgetCanvas::PostMenuHook() = nullptr;
        InstallCanvasPostHooks(hooksBefore);
        zelk::SetUrlOpener(openerBefore);
        SetFileDialogs(dialogsBefore);
        Trans()->SetLanguage(zelk::NLanguage(0));
    }

    QString LapsePath() const { return dir.filePath("lapse.png"); }

    // Starts a recording into the scratch folder and records one frame.
    void Record()
    {
        gAnswer = LapsePath();
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(window->timeLapseBegin());
        // The frame matters: ending a recording that has none asks no question and leaves no file.
        ASSERT_TRUE(window->Lapse().Add(window->Canvas(), true, 1));
    }

    QStringList ProductMenu()
    {
        // Emptied first, so the result is just the one menu the button shows. The slot runs the
        // hook before it returns, which is why `shown` can be read straight after.
        shown.clear();
        window->onHeronButton();
        return shown;
    }

    QTemporaryDir dir;
    NFileDialogs dialogsBefore;
    zelk::TUrlOpener openerBefore = nullptr;
    NCanvasPostHooks hooksBefore;
    QStringList shown;
    // Acts on the menu while it is being shown; left empty, the menu is only noted.
    std::function<void(QMenu&)> pick;
};

TEST_F(Lapse, ProductMenuOffersTheTransitionTheRecordingAllows)
{
    const QStringList idle = {
        "Clear Layer (off)",         "-", "Share Image on HeronGET ...",  "Open HeronGET's Website ...",  "-",
        "Save a Workspace Image...", "-", "Start Timelapse Recording...", "End Timelapse Recording (off)"};
    EXPECT_EQ(ProductMenu(), idle);

    Record();
    QStringList recording = idle;
    // Counting separators, 7 is the start entry and 8 the end entry; exactly these two swap their
    // state while a recording runs.
    recording[7] = "Start Timelapse Recording... (off)";
    recording[8] = "End Timelapse Recording";
    EXPECT_EQ(ProductMenu(), recording);

    // Answers the conversion question that ending asks. Afterwards the menu must be back to its
    // idle form, so another recording can start.
    answers = {QMessageBox::No};
    window->timeLapseEnd();
    EXPECT_EQ(ProductMenu(), idle);
}

TEST_F(Lapse, MenuEntriesRunTheirCommands)
{
    // Start from the menu, end from the menu: the same road as the slots.
    gAnswer = LapsePath();
    // The command is triggered from inside the menu hook, as a user's choice would be.
    pick = [this](QMenu&) { window->PostAction(WidgetCanvas::ActBeginLapse)->trigger(); };
    ProductMenu();
    ASSERT_TRUE(window->Lapse().Recording());
    // Added by hand so that ending has a frame to keep and the file exists for the last check.
    ASSERT_TRUE(window->Lapse().Add(window->Canvas(), true, 1));
    answers = {QMessageBox::No};
    pick = [this](QMenu&) { window->PostAction(WidgetCanvas::ActEndLapse)->trigger(); };
    ProductMenu();
    EXPECT_FALSE(window->Lapse().Recording());
    EXPECT_TRUE(QFile::exists(LapsePath()));
}

TEST_F(Lapse, SketchMenuAsksForATokenAndOffersThePost)
{
    int tokens = 0;
    NCanvasPostHooks hooks;
    hooks.sketchToken = [&] { ++tokens; };
    InstallCanvasPostHooks(hooks);
    // Switched off beforehand, so the list below, which has no "(off)", shows that pressing the
    // button switches the entry on again.
    window->PostAction(WidgetCanvas::ActSketchShare)->setEnabled(false);
    shown.clear();
    window->onPixivButton();
    EXPECT_EQ(tokens, 1);
    EXPECT_EQ(shown, QStringList({"Post to pixiv Sketch...", "Open pixiv Sketch's Website ..."}));
}

// Every pixel of the layer's image set to all ones: one stored uniform tile at least.
void Paint(zelk::CVazavLayer& layer)
{
    // The lambda is instantiated for each image kind, so the pixel type is taken from the image.
    // Filling its bytes works for every pixel size without naming the channels.
    layer.ForKindImage([](auto& image) {
        typename std::decay_t<decltype(image)>::PixelType p;
        std::memset(static_cast<void*>(&p), 0xFF, sizeof p);
        image.Fill(p);
    });
}

// `enabled` is the expected state of the menu entry, the other two fields describe the layer to
// build.
struct NClearCase {
    zelk::TLayerType kind;
    bool painted;
    bool enabled;
};

class LapseClear : public Lapse, public ::testing::WithParamInterface<NClearCase> {};

TEST_P(LapseClear, ClearLayerNeedsARasterLayerHoldingATile)
{
    const NClearCase c = GetParam();
    // An ASSERT inside the lambda ends only the lambda, so the active layer's kind is checked
    // again after the edit.
    C().RunEdit([&](zelk::CVazavEditContext&) {
        zelk::CVazavEngine* e = C().Core();
        int index = -1;
        zelk::CVazavLayer* layer = e->AppendLayer(&index);
        ASSERT_NE(layer, nullptr);
        // The layer needs its kind and size before Paint can reach an image to fill.
        layer->Initialize(c.kind, e->Width(), e->Height(), e);
        if (c.painted) Paint(*layer);
        e->SetActive(index);
    });
    ASSERT_EQ(C().Engine().ActiveLayer()->Type(), c.kind);
    ProductMenu();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), c.enabled ? "Clear Layer" : "Clear Layer (off)");
}

// The five raster kinds come empty and painted, and only painted ones allow clearing. The pen
// layer is painted yet stays off, which shows that the kind counts and not just the presence of
// pixels.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LapseClear,
    ::testing::Values(NClearCase{zelk::Layer1Bpp, false, false}, NClearCase{zelk::Layer1Bpp, true, true},
                      NClearCase{zelk::Layer8Bpp, false, false}, NClearCase{zelk::Layer8Bpp, true, true},
                      NClearCase{zelk::Layer16Bpp, false, false}, NClearCase{zelk::Layer16Bpp, true, true},
                      NClearCase{zelk::Layer32Bpp, false, false}, NClearCase{zelk::Layer32Bpp, true, true},
                      NClearCase{zelk::Layer64Bpp, false, false}, NClearCase{zelk::Layer64Bpp, true, true},
                      NClearCase{zelk::LayerFolder, false, false},
                      NClearCase{zelk::LayerVector, false, false}, NClearCase{zelk::LayerText, false, false},
                      NClearCase{zelk::LayerPen, true, false}));

TEST_F(Lapse, CancelledFileDialogLeavesRecordingOffAndTheFolder)
{
    gAnswer.clear();
    EXPECT_FALSE(window->timeLapseBegin());
    EXPECT_FALSE(window->Lapse().Recording());
    // Cancelling must not overwrite the remembered folder with an empty one.
    EXPECT_EQ(host.saveFolder, dir.path() + "/before");
    ASSERT_EQ(gAsked.size(), 1);
    // The caption, the remembered folder as the suggestion, the filter.
    EXPECT_EQ(gAsked[0], "Saving Time-lapse File|" + dir.path() + "/before|APNG (*.png)");
}

TEST_F(Lapse, StartRecordsAtTheFixedSizeAndRemembersTheFolder)
{
    Record();
    EXPECT_TRUE(window->Lapse().Recording());
    // The size belongs to the recording and not to the canvas, which was opened with 64.
    EXPECT_EQ(window->Lapse().Width(), 720);
    EXPECT_EQ(window->Lapse().Height(), 720);
    EXPECT_EQ(window->Lapse().Fps(), 15);
    // The folder of the chosen file is remembered, without the file name: "before" gives way to
    // the scratch folder itself.
    EXPECT_EQ(host.saveFolder, dir.path());
    // Ended here because closing a window that still records would ask the question during
    // teardown.
    answers = {QMessageBox::No};
    window->timeLapseEnd();
}

TEST_F(Lapse, FileThatCannotBeMadeIsReportedAndNothingRecords)
{
    // The folder "missing" is never created, so the file can't be either.
    gAnswer = dir.filePath("missing/lapse.png");
    EXPECT_FALSE(window->timeLapseBegin());
    EXPECT_FALSE(window->Lapse().Recording());
    // The folder is remembered only once the recording has really started.
    EXPECT_EQ(host.saveFolder, dir.path() + "/before");
    ASSERT_EQ(host.prompts.size(), 1);
    EXPECT_TRUE(host.prompts[0].contains(gAnswer)) << host.prompts[0].toStdString();
}

TEST_F(Lapse, EndLogsTheTimingsAndNoKeepsTheAnimatedPng)
{
    Record();
    // Drops what the start may have logged, so the two lines counted below come from the end.
    host.debug.clear();
    answers = {QMessageBox::No};
    window->timeLapseEnd();
    EXPECT_FALSE(window->Lapse().Recording());
    ASSERT_EQ(host.debug.size(), 2);
    EXPECT_EQ(host.debug[0], "Time-lapse");
    // The timings vary from run to run, so only the form of the line is checked, with a minus sign
    // allowed.
    EXPECT_TRUE(QRegularExpression("^Cache: -?\\d+ Stretch: -?\\d+ Diff: -?\\d+ Add: -?\\d+$")
                    .match(host.debug[1])
                    .hasMatch())
        << host.debug[1].toStdString();
    ASSERT_EQ(host.prompts.size(), 1);
    EXPECT_EQ(host.prompts[0],
              "Finished Time-lapse Recording.\n\nConvert Timelapse File (APNG) to Animated GIF?");
    // Filled in by the decoder from the file on disk, so the size checked is the one that was
    // written.
    int w = 0, h = 0, frames = 0, plays = 0;
    EXPECT_TRUE(zelk::CApngDecoder::IsAPNG(LapsePath().toStdWString(), w, h, frames, plays));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 720);
    // Only the end's question: no conversion was offered after No.
    EXPECT_EQ(gAsked.size(), 1);
}

TEST_F(Lapse, YesHandsTheRecordedFileToTheConversion)
{
    Record();
    const QString gif = dir.filePath("lapse.gif");
    // Changed after Record, so the start's dialog got the PNG path and the conversion's dialog
    // gets this one.
    gAnswer = gif;
    bool convertAsked = false;
    // Once seen it stays true, even if another kind of dialog follows.
    onDialog = [&](QDialog* d) { convertAsked = convertAsked || qobject_cast<DialogConvertGif*>(d); };
    // Used in order: Yes to the question, then Accepted for the conversion dialog.
    answers = {QMessageBox::Yes, QDialog::Accepted};
    window->timeLapseEnd();
    EXPECT_TRUE(convertAsked);
    // The conversion's file dialog proposes the recorded file's name.
    ASSERT_EQ(gAsked.size(), 2);
    // The bars on both sides pin the whole middle field, so the suggestion is the path without its
    // ".png" ending.
    EXPECT_TRUE(gAsked[1].contains("|" + dir.filePath("lapse") + "|")) << gAsked[1].toStdString();
    QFile out(gif);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The six-byte signature at the start of the file.
    EXPECT_EQ(out.read(6), QByteArray("GIF89a"));
    EXPECT_TRUE(QFile::exists(LapsePath()));
}

TEST_F(Lapse, EndWithoutAFrameAsksNothing)
{
    gAnswer = LapsePath();
    ASSERT_TRUE(window->timeLapseBegin());
    window->timeLapseEnd();
    EXPECT_FALSE(window->Lapse().Recording());
    EXPECT_TRUE(host.prompts.isEmpty());
    // The path was accepted at the start, yet no empty recording may stay behind.
    EXPECT_FALSE(QFile::exists(LapsePath()));
}

TEST_F(Lapse, ClosingTheWindowEndsTheRecording)
{
    struct NCase {
        bool edited;
        std::deque<int> answers; // the save question's, then the conversion's
    };
    // An unedited window asks only about the conversion; an edited one asks about saving first, so
    // it needs two answers.
    const NCase cases[] = {{false, {QMessageBox::No}}, {true, {QMessageBox::No, QMessageBox::No}}};
    for (const NCase& c : cases) {
        // Without this the second pass could succeed on the file left by the first.
        QFile::remove(LapsePath());
        host.prompts.clear();
        Open(64);
        Record();
        window->SetUnsavedMark(c.edited);
        answers = c.answers;
        EXPECT_TRUE(window->close());
        EXPECT_FALSE(window->Lapse().Recording()) << c.edited;
        ASSERT_FALSE(host.prompts.isEmpty());
        // The last prompt, since the save question may come before it.
        EXPECT_EQ(host.prompts.back(),
                  "Finished Time-lapse Recording.\n\nConvert Timelapse File (APNG) to Animated GIF?");
        int w = 0, h = 0, frames = 0, plays = 0;
        EXPECT_TRUE(zelk::CApngDecoder::IsAPNG(LapsePath().toStdWString(), w, h, frames, plays)) << c.edited;
    }
    // A cancelled close keeps recording.
    Open(64);
    Record();
    // Only an unsaved canvas asks a question that can be cancelled.
    window->SetUnsavedMark(true);
    answers = {QMessageBox::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->Lapse().Recording());
    answers = {QMessageBox::No};
    window->timeLapseEnd();
}

TEST_F(Lapse, FrameThatCannotBeWrittenEndsTheRecordingWithAMessage)
{
    // Room for the file's start and a plain first frame, not for a frame of noise.
    NMount disk(dir.filePath("small"), "size=16k");
    if (!disk.Ok()) GTEST_SKIP() << "no rights to mount a file system";
    Open(256);
    gAnswer = dir.filePath("small/lapse.png");
    ASSERT_TRUE(window->timeLapseBegin());
    // A plain frame fits, so the recording is properly under way before the disk fills up.
    ASSERT_TRUE(window->Lapse().Add(window->Canvas(), true, 1));
    C().RunEdit([&](zelk::CVazavEditContext&) {
        // A fixed seed gives the same noise in every run. It carries on from tile to tile, and the
        // unsigned arithmetic wraps round as intended.
        uint32_t seed = 12345;
        zelk::CImageTile<zelk::CImage32>& image = Layer().Img32();
        for (int row = 0; row < image.TileRows(); ++row)
            for (int col = 0; col < image.TileCols(); ++col) {
                auto tile = std::make_unique<zelk::CImage32>(zelk::IMAGE_TILE_SIZE, zelk::IMAGE_TILE_SIZE);
                tile->ForEachInRect(0, 0, tile->Width(), tile->Height(), [&](zelk::TBpp32& p, int, int) {
                    seed = seed * 1664525u + 1013904223u;
                    // The top byte is forced to FF, so every pixel is opaque. Noise hardly
                    // compresses: a frame of 720 by 720 has 518,400 pixels, far too many for a
                    // disk of 16,384 bytes.
                    p.argb = seed | 0xFF000000u;
                });
                image.SetTile(col, row, std::move(tile));
            }
        // The tiles were set directly on the image, so the change is announced to the layer and
        // the engine here.
        Layer().Edit();
        C().Core()->EditAllLayer();
        C().Core()->PushEditID();
    });
    // The window's timer offers frames; the recording ends at the failed one.
    QElapsedTimer clock;
    clock.start();
    // The timer fires only while events are processed. The five seconds keep a recording that
    // never fails from hanging the test.
    while (window->Lapse().Recording() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(window->Lapse().Recording());
    EXPECT_TRUE(window->Lapse().Failed());
    // One message for the failure, and it names the file.
    ASSERT_EQ(host.prompts.size(), 1);
    EXPECT_TRUE(host.prompts[0].contains(gAnswer)) << host.prompts[0].toStdString();
    // Ending afterwards has nothing left to do or ask.
    window->timeLapseEnd();
    EXPECT_EQ(host.prompts.size(), 1);
}

// The canvas window knows no web address: its two page entries hand themselves to the
// web client's hooks, which hold the addresses (a missing hook is harmless).
TEST_F(Lapse, WebPagesGoThroughTheirHooks)
{
    InstallCanvasPostHooks(NCanvasPostHooks());
    window->PostAction(WidgetCanvas::ActGalleryWeb)->trigger();
    window->PostAction(WidgetCanvas::ActSketchWeb)->trigger();
    // With no hooks installed the entries do nothing, and don't fall back to opening a page
    // themselves.
    EXPECT_TRUE(gOpened.isEmpty());

    QList<WidgetCanvas*> gallery, sketch;
    NCanvasPostHooks hooks;
    // One list for each hook, so an entry wired to the wrong one would show up.
    hooks.galleryWeb = [&](WidgetCanvas* w) { gallery << w; };
    hooks.sketchWeb = [&](WidgetCanvas* w) { sketch << w; };
    // The window was opened before these hooks were installed, so its entries must look the hooks
    // up when triggered.
    InstallCanvasPostHooks(hooks);
    window->PostAction(WidgetCanvas::ActGalleryWeb)->trigger();
    EXPECT_EQ(gallery, QList<WidgetCanvas*>({window.get()}));
    EXPECT_TRUE(sketch.isEmpty());
    window->PostAction(WidgetCanvas::ActSketchWeb)->trigger();
    EXPECT_EQ(sketch, QList<WidgetCanvas*>({window.get()}));
    EXPECT_TRUE(gOpened.isEmpty());
}

TEST_F(Lapse, PostingEntriesReachTheirHooksAndMissingOnesAreHarmless)
{
    InstallCanvasPostHooks(NCanvasPostHooks());
    for (WidgetCanvas::TPostAction a :
         {WidgetCanvas::ActClear, WidgetCanvas::ActGalleryShare, WidgetCanvas::ActSketchShare})
        window->PostAction(a)->trigger();
    // Without a hook both calls report false, so a caller can tell that nothing was done.
    EXPECT_FALSE(CanvasLayerClear());
    EXPECT_FALSE(CanvasSketchPost(window.get()));

    int clears = 0;
    QList<WidgetCanvas*> shares, posts;
    NCanvasPostHooks hooks;
    // Clearing gets no window, unlike the two posting hooks, so it is counted rather than listed.
    hooks.layerClear = [&] { ++clears; };
    hooks.galleryShare = [&](WidgetCanvas* w) { shares << w; };
    hooks.sketchPost = [&](WidgetCanvas* w) { posts << w; };
    InstallCanvasPostHooks(hooks);
    window->PostAction(WidgetCanvas::ActClear)->trigger();
    window->PostAction(WidgetCanvas::ActGalleryShare)->trigger();
    window->PostAction(WidgetCanvas::ActSketchShare)->trigger();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(shares, QList<WidgetCanvas*>({window.get()}));
    EXPECT_EQ(posts, QList<WidgetCanvas*>({window.get()}));
}

} // namespace
} // namespace canvas_test::lapse_test
