// The File menu's frame export and rasterize on the real main window: twelve frames
// over a background frame as twelve PNG files that outside readers accept, with the
// pixels worked out by hand; an existing target, an unwritable folder and Cancel; and
// the rasterized document opening as a new canvas.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_rasterize.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/dialog_debug.h"
#include "app/mainwindow/main_misc_frames.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "tests/app/canvas/tmpfs_mount.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using opentest::NMessages;

// Frame i paints column i, so kFrames must not exceed kW. The reds rise by 20 a frame: the twelfth
// is 240, and a thirteenth would need 260, which no longer fits the red byte.
constexpr int kW = 16, kH = 8, kFrames = 12, kDpi = 144;
constexpr uint32_t kBlue = 0xFF0000FFu, kLightBlue = 0xFFADD8E6u, kWhite = 0xFFFFFFFFu;
// Frame i paints column i, rows 2 and below, in a red of its own.
uint32_t FrameRed(int i) { return 0xFF000000u | uint32_t(20 * (i + 1)) << 16; }

// The pixel of frame i at (x, y): the background frame's blue top row, the frame's
// column, else what lies under.
uint32_t Expected(int i, int x, int y, uint32_t under)
{
    // The order of the tests matters only in row 0, where blue wins. For frame 5, (5, 0) is blue,
    // (5, 1) is under, (5, 4) is 0xFF780000 since 20 * 6 = 0x78, and (6, 4) is under again because
    // another frame's column must not show.
    if (y == 0) return kBlue;
    if (x == i && y >= 2) return FrameRed(i);
    return under;
}

// Each reading moves the time on by 2000, so code that compares two ticks sees a long gap without
// the test having to wait. Set to 100000, the first reading is 102000.
std::atomic<uint64_t> gNow{0};
uint64_t LeapingClock() { return gNow += 2000; }

// Returns the tool's own exit code, or -1 when it did not start, crashed or ran for more than a
// minute. A missing tool therefore fails a check for 0, and out stays untouched if the process
// never finished.
int RunTool(const QString& program, const QStringList& args, QString* out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return -1;
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The fixture stands in for the user: hooks answer the folder and options dialogs, and the debug
// log shows why a command was refused. The hooks and the rasterize defaults are global, so
// whatever a test changes there has to be put back in TearDown.
class FrameExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        f = std::make_unique<NWindow>(1);
        debug = CreateDialogDebug();
        debug->SetAddLog(true);
        debug->onClear(false);
        folder = dir.path();
        // The folder is read at each call, so a test can point the next export elsewhere by
        // assigning the member. The counter tells a refused command, which never asks, from one
        // that asked and was cancelled.
        previousChooser = MainMisc::SetSerialFolderChooser([this] {
            ++asked;
            return folder;
        });
        // Each test answers the options dialog itself, or runs without one; the
        // program's own comes back afterwards.
        previousRasterize = MainMisc::SetRasterizeDialog(nullptr);
    }
    // The hooks go first, because the chooser captures this fixture and must not outlive it. The
    // canvases are closed while the window still exists, and the window goes last.
    void TearDown() override
    {
        CCancellableProgress::SetReportHook(nullptr);
        zelk::NSetTickSource(nullptr);
        MainMisc::SetSerialFolderChooser(previousChooser);
        MainMisc::SetRasterizeDialog(previousRasterize);
        // An accepted rasterize choice stays in these defaults, so without the reset the next test
        // would find its dialog preset to this one's output.
        MainMisc::RasterizeDefaults() = MainMisc::NRasterizeChoice();
        {
            // Edited documents close without saving.
            NMessages boxes;
            boxes.answer = QMessageBox::No;
            f->w->Central()->Area()->closeAllSubWindows();
        }
        debug->hide();
        f.reset();
    }

    // A background frame (layer 0) and twelve frames over it, at kDpi.
    void OpenFrames(bool transparentBG)
    {
        // The canvas is filled before it joins the window, so the window first sees a finished
        // document. From addSubWindow on, the MDI area's subwindow owns it, and the member is only
        // a borrowed pointer.
        canvas = new WidgetCanvas(nullptr, nullptr);
        ASSERT_TRUE(canvas->Initialize(kW, kH, kDpi, zelk::Layer32Bpp));
        ASSERT_EQ(canvas->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
            zelk::CVazavEngine& core = *e.Core();
            core.SetTransparentBG(transparentBG);
            core.SetBGColor(zelk::MakeBpp32(kLightBlue));
            // With the base layer on, layer 0 lies under every frame and gets no file of its own:
            // thirteen layers give twelve files.
            core.Animation()->SetBaseLayer(true);
            for (int x = 0; x < kW; ++x)
                opentest::Poke(core.LayerAt(0)->Img32(), x, 0, zelk::MakeBpp32(kBlue));
            // The columns start at row 2, so row 1 is painted by nobody and shows the bare
            // background in every file, next to the blue row and the frame's column.
            for (int i = 0; i < kFrames; ++i) {
                zelk::CVazavLayer* layer = opentest::AddLayer(core, zelk::Layer32Bpp, L"frame");
                for (int y = 2; y < kH; ++y)
                    opentest::Poke(layer->Img32(), i, y, zelk::MakeBpp32(FrameRed(i)));
            }
        }),
                  zelk::THeronGuard::Done);
        QMdiSubWindow* sub = f->w->Central()->Area()->addSubWindow(canvas);
        sub->show();
        f->w->Central()->Area()->setActiveSubWindow(sub);
        ASSERT_EQ(f->w->AC(), canvas);
    }
    // The export has finished when trigger returns, which is why the tests read the folder
    // straight afterwards.
    void Export() { f->w->Ui()->action_FileSerial->trigger(); }
    // Hidden files are listed too, so a leftover temporary file would break the comparison with
    // the expected names. Sorting by name puts the list in frame order.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    static QStringList Names(int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i) names << QString::asprintf("%03d.png", i);
        return names;
    }
    // Every pixel of frame i's file as worked out by hand.
    void ExpectFrame(int i, uint32_t under) const
    {
        SCOPED_TRACE(i);
        // A file that cannot be read gives a null image, which the size check stops before any
        // pixel is read. The fixed format makes pixel() return plain ARGB values whatever format
        // the PNG loads as.
        const QImage image = QImage(dir.filePath(Names(kFrames)[i])).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(kW, kH));
        // Wrong pixels are counted, so a bad frame gives one failure instead of up to 128.
        int bad = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) bad += image.pixel(x, y) != Expected(i, x, y, under);
        EXPECT_EQ(bad, 0);
    }

    QTemporaryDir dir;
    // What the folder dialog answers; empty stands for Cancel.
    QString folder;
    int asked = 0;
    std::unique_ptr<NWindow> f;
    DialogDebug* debug = nullptr;
    WidgetCanvas* canvas = nullptr;
    MainMisc::TFolderChooser previousChooser;
    MainMisc::TRasterizeDialog previousRasterize;
};

TEST(SerialFileName, AtLeastThreeDigits)
{
    EXPECT_EQ(MainMisc::SerialFileName("/a", 0), QString("/a/000.png"));
    EXPECT_EQ(MainMisc::SerialFileName("/a", 7), QString("/a/007.png"));
    EXPECT_EQ(MainMisc::SerialFileName("/a", 42), QString("/a/042.png"));
    EXPECT_EQ(MainMisc::SerialFileName("/a", 999), QString("/a/999.png"));
    // The number widens past three digits instead of being cut. By name, 1000.png then sorts
    // between 100.png and 101.png, so name order is frame order only up to 999.
    EXPECT_EQ(MainMisc::SerialFileName("/a", 1000), QString("/a/1000.png"));
}

TEST_F(FrameExport, TwelveFramesOverTheBackgroundFrameBecomeTwelveCheckedPngs)
{
    OpenFrames(false);
    NMessages boxes;
    // Exporting only reads the document: the count is compared again at the end to show that no
    // undo step was added.
    const int steps = canvas->Canvas()->Data()->Undo()->Count();
    Export();
    EXPECT_EQ(asked, 1);
    // An opaque background asks nothing.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().toStdString();
    ASSERT_EQ(Files(), Names(kFrames));
    QStringList paths;
    for (const QString& name : Names(kFrames)) paths << dir.filePath(name);
    EXPECT_EQ(RunTool("/usr/bin/pngcheck", QStringList{"-q"} + paths), 0) << "run scripts/setup";
    for (const QString& path : {paths.front(), paths.back()}) {
        QString out;
        ASSERT_EQ(RunTool("/usr/bin/identify-im6.q16",
                          {"-units", "PixelsPerInch", "-format", "%w %h %x", path}, &out),
                  0);
        const QStringList parts = out.split(' ');
        ASSERT_EQ(parts.size(), 3) << out.toStdString();
        EXPECT_EQ(parts[0].toInt(), kW);
        EXPECT_EQ(parts[1].toInt(), kH);
        // PNG stores the resolution as whole pixels per metre: 144 dpi is 5669.29, kept as 5669,
        // which reads back as about 143.99. An exact comparison would fail.
        EXPECT_NEAR(parts[2].toDouble(), kDpi, 0.1);
    }
    for (int i = 0; i < kFrames; ++i) ExpectFrame(i, kLightBlue);
    EXPECT_EQ(canvas->Canvas()->Data()->Undo()->Count(), steps);
}

TEST_F(FrameExport, ATransparentBackgroundAsksWhetherItStays)
{
    OpenFrames(true);
    struct NCase {
        QMessageBox::StandardButton answer;
        uint32_t under;
    };
    // The light blue background colour is set here as well but must not show: No puts white under
    // the frames, Yes leaves those pixels wholly transparent.
    for (const NCase& c : {NCase{QMessageBox::No, kWhite}, NCase{QMessageBox::Yes, 0u}}) {
        SCOPED_TRACE(c.answer == QMessageBox::Yes ? "Yes" : "No");
        // The files of the first answer have to go, since an existing target would stop the second
        // export.
        for (const QString& name : Files()) QFile::remove(dir.filePath(name));
        NMessages boxes;
        boxes.answer = c.answer;
        Export();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QString("Transparent the background?"));
        EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        ASSERT_EQ(Files(), Names(kFrames));
        for (int i : {0, 5, kFrames - 1}) ExpectFrame(i, c.under);
    }
}

TEST_F(FrameExport, AnExistingTargetStopsTheExportBeforeAnythingIsWritten)
{
    OpenFrames(false);
    // The sixth name is taken while the first five are free. An export that checked each target
    // just before writing it would leave 000.png to 004.png behind.
    const QString existing = dir.filePath("005.png");
    ASSERT_TRUE(opentest::WriteBytes(existing, "mine"));
    NMessages boxes;
    Export();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[0].text, "File already exists\n" + existing);
    EXPECT_EQ(Files(), QStringList{"005.png"});
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));
}

TEST_F(FrameExport, AFolderThatCannotBeWrittenStopsWithAWarningNamingTheFile)
{
    OpenFrames(false);
    struct NCase {
        const char* name;
        QString folder;
    };
    QTemporaryDir locked;
    ASSERT_TRUE(locked.isValid());
    QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Where permissions do not bind (the superuser), a folder no file can be made in.
    const bool binds = !QFile(locked.filePath("probe")).open(QIODevice::WriteOnly);
    // The missing folder must not be created on the way: an export that did so would succeed and
    // show no warning.
    const NCase cases[] = {{"read-only", binds ? locked.path() : QStringLiteral("/proc")},
                           {"missing", dir.filePath("gone")}};
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.name);
        folder = c.folder;
        NMessages boxes;
        Export();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(boxes.shown[0].text.endsWith("\n" + QDir::toNativeSeparators(c.folder + "/000.png")))
            << boxes.shown[0].text.toStdString();
        // The first failure ends the run, so there is one warning in all and not one for each of
        // the twelve frames.
        EXPECT_FALSE(QFileInfo::exists(c.folder + "/001.png"));
    }
    // The probe exists only where opening it succeeded; elsewhere this removal does nothing.
    QFile::remove(locked.filePath("probe"));
    QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(FrameExport, AFullDiskStopsWithAWarningAndLeavesNoEmptyFrames)
{
    OpenFrames(false);
    canvas_test::NMount disk(dir.filePath("full"), "size=8k");
    if (!disk.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here";
    folder = dir.filePath("full");
    // The folder itself stays writable, so a file may still be created and only its data fail to
    // fit. That is how an empty 000.png could be left, and the listing below allows nothing but
    // the filler.
    disk.FillUp();
    NMessages boxes;
    Export();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.shown[0].text.endsWith("\n" + QDir::toNativeSeparators(folder + "/000.png")))
        << boxes.shown[0].text.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
}

TEST_F(FrameExport, CancelAfterTheThirdFrameKeepsTheFirstThreeWhole)
{
    OpenFrames(false);
    // The clock is shared by the whole program, so the test starts it from a known value before
    // installing it.
    gNow = 100000;
    zelk::NSetTickSource(&LeapingClock);
    int reports = 0;
    CCancellableProgress::SetReportHook([&](CCancellableProgress& p) {
        // Only the third report presses the button. The count of three afterwards shows that
        // nothing was reported after the click, and the three files that the fourth frame was
        // never written.
        if (++reports != 3) return;
        auto* cancel = p.Dialog()->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    NMessages boxes;
    Export();
    EXPECT_EQ(reports, 3);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(Files(), Names(3));
    for (int i = 0; i < 3; ++i) ExpectFrame(i, kLightBlue);
}

TEST_F(FrameExport, NothingRunsWhileTheCanvasIsBusyOrTheFolderDialogIsCancelled)
{
    OpenFrames(false);
    // The active stroke must refuse the command before the folder is asked for. The flag is
    // cleared again before the checks, so the second export fails to write only because of the
    // empty folder.
    canvas->Canvas()->Event()->Brush()->SetStrokeActive(true);
    Export();
    canvas->Canvas()->Event()->Brush()->SetStrokeActive(false);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(debug->Log().count("isMenuForbidden Brushing"), 1);
    folder.clear();
    Export();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Files().isEmpty());
}

// ---- rasterize ----

class Rasterize : public FrameExport {
protected:
    // Two 32-bit layers of distinct greys over a transparent background.
    void OpenPicture()
    {
        canvas = new WidgetCanvas(nullptr, nullptr);
        ASSERT_TRUE(canvas->Initialize(kW, kH, kDpi, zelk::Layer32Bpp));
        ASSERT_EQ(canvas->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
            zelk::CVazavEngine& core = *e.Core();
            for (int x = 0; x < kW; ++x)
                for (int y = 0; y < kH / 2; ++y)
                    opentest::Poke(core.LayerAt(0)->Img32(), x, y, zelk::MakeBpp32(0xFF336699u));
            // The half-transparent white column crosses the painted upper half and the empty lower
            // half, so the flattened picture holds several tones and the order of the layers
            // matters.
            zelk::CVazavLayer* top = opentest::AddLayer(core, zelk::Layer32Bpp, L"top");
            for (int y = 0; y < kH; ++y) opentest::Poke(top->Img32(), 3, y, zelk::MakeBpp32(0x80FFFFFFu));
        }),
                  zelk::THeronGuard::Done);
        QMdiSubWindow* sub = f->w->Central()->Area()->addSubWindow(canvas);
        sub->show();
        f->w->Central()->Area()->setActiveSubWindow(sub);
        ASSERT_EQ(f->w->AC(), canvas);
    }
    int dialogs = 0;
};

TEST_F(Rasterize, GreyOpensAnUntitledCanvasHoldingTheRasterizersImage)
{
    OpenPicture();
    MainMisc::NRasterizeChoice seen;
    MainMisc::SetRasterizeDialog([&](WidgetCanvas* w, MainMisc::NRasterizeChoice& choice) {
        ++dialogs;
        EXPECT_EQ(w, canvas);
        // Copied before the choice is changed, so it holds what the program offered and not what
        // the test picked.
        seen = choice;
        choice.output = 1;
        choice.excludeText = true;
        return true;
    });
    const int steps = canvas->Canvas()->Data()->Undo()->Count();
    f->w->Ui()->action_FileRasterize->trigger();
    ASSERT_EQ(dialogs, 1);
    EXPECT_EQ(seen.output, 0);
    EXPECT_FALSE(seen.areaEnabled);

    WidgetCanvas* made = f->w->AC();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, canvas);
    EXPECT_EQ(f->w->Children().size(), 2u);
    EXPECT_EQ(canvas->Canvas()->Data()->Undo()->Count(), steps);

    // The expected image comes from calling the rasterizer directly on the same document with the
    // same options. This edit runs after the undo count was compared, so it cannot disturb that
    // check.
    zelk::CRasterizeInfo twin;
    twin.output = zelk::RasterizeGrey;
    twin.excludeText = 1;
    bool ran = false;
    ASSERT_EQ(
        canvas->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) { ran = zelk::EventRasterize(e, &twin); }),
        zelk::THeronGuard::Done);
    ASSERT_TRUE(ran);
    const zelk::CVazavEngine& result = made->Canvas()->Engine();
    ASSERT_EQ(result.Width(), kW);
    ASSERT_EQ(result.Height(), kH);
    EXPECT_EQ(result.Dpi(), kDpi);
    ASSERT_EQ(result.LayerNum(), 1);
    const zelk::CVazavLayer* layer = result.LayerAt(0);
    ASSERT_TRUE(layer->Is8Bpp());
    int bad = 0, distinct = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t v = layer->Img8().PixelGetAverage(x, y, 0).v;
            bad += v != twin.result8.PixelGetAverage(x, y, 0).v;
            distinct += v != layer->Img8().PixelGetAverage(0, 0, 0).v;
        }
    EXPECT_EQ(bad, 0);
    // The greys differ where the layers do: the comparison is not of two blanks.
    EXPECT_GT(distinct, 0);
    EXPECT_EQ(MainMisc::RasterizeDefaults().output, 1);
    EXPECT_TRUE(MainMisc::RasterizeDefaults().excludeText);
}

TEST_F(Rasterize, EachOutputOpensItsLayerKindAndTheAreaCountsOnlyWhereItMayBeChosen)
{
    struct NCase {
        int output;
        bool guideShown;
        bool selection;
        zelk::TLayerType kind;
        bool areaEnabled;
    };
    // The area may be chosen only in the middle row, where the guide is shown and nothing is
    // selected. The last row shows the guide too, but its selection disables the choice.
    const NCase cases[] = {
        {0, false, false, zelk::Layer32Bpp, false},
        {1, true, false, zelk::Layer8Bpp, true},
        {2, true, true, zelk::Layer1Bpp, false},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.output);
        {
            // Closes the canvases of the round before, so that the active canvas found after the
            // command belongs to this round.
            NMessages boxes;
            boxes.answer = QMessageBox::No;
            f->w->Central()->Area()->closeAllSubWindows();
        }
        OpenPicture();
        ASSERT_EQ(canvas->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
            e.Core()->ComicGuide().m_visible = c.guideShown;
            zelk::CImageTile<zelk::CImage8>& mask = e.Core()->CurrentSelect()->Mask();
            if (c.selection)
                opentest::Poke(mask, 1, 1, zelk::TBpp8{255});
            else
                mask.Clear();
        }),
                  zelk::THeronGuard::Done);
        // Set afresh in each round, because an accepted choice is written back to the defaults. A
        // stored 1 must reach the dialog only when the area is enabled.
        MainMisc::RasterizeDefaults().area = 1;
        MainMisc::NRasterizeChoice seen;
        MainMisc::SetRasterizeDialog([&](WidgetCanvas*, MainMisc::NRasterizeChoice& choice) {
            seen = choice;
            choice.output = c.output;
            return true;
        });
        f->w->Ui()->action_FileRasterize->trigger();
        EXPECT_EQ(seen.areaEnabled, c.areaEnabled);
        // A disabled list shows the canvas.
        EXPECT_EQ(seen.area, c.areaEnabled ? 1 : 0);
        WidgetCanvas* made = f->w->AC();
        ASSERT_NE(made, canvas);
        ASSERT_EQ(made->Canvas()->Engine().LayerNum(), 1);
        EXPECT_EQ(made->Canvas()->Engine().LayerAt(0)->Type(), c.kind);
    }
}

TEST_F(Rasterize, ACancelledOrMissingDialogOpensNothing)
{
    OpenPicture();
    // SetUp left no dialog installed, so the command logs that and opens nothing.
    f->w->Ui()->action_FileRasterize->trigger();
    EXPECT_EQ(f->w->Children().size(), 1u);
    EXPECT_EQ(debug->Log().count("Rasterize: no options dialog"), 1);
    MainMisc::SetRasterizeDialog([&](WidgetCanvas*, MainMisc::NRasterizeChoice& choice) {
        ++dialogs;
        // The choice is altered and then refused: the 2 must be dropped with it, and the defaults
        // checked below still hold 0.
        choice.output = 2;
        return false;
    });
    f->w->Ui()->action_FileRasterize->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(f->w->Children().size(), 1u);
    EXPECT_EQ(f->w->AC(), canvas);
    EXPECT_EQ(MainMisc::RasterizeDefaults().output, 0);
    // Refused mid-stroke: the dialog does not even open.
    canvas->Canvas()->Event()->Brush()->SetStrokeActive(true);
    f->w->Ui()->action_FileRasterize->trigger();
    canvas->Canvas()->Event()->Brush()->SetStrokeActive(false);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(debug->Log().count("isMenuForbidden Brushing"), 1);
}

} // namespace
