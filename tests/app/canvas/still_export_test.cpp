// The still-image exports of a canvas window as outside readers see their files: the
// flat formats composited over white where the background is transparent, the fit box
// that only ever shrinks, the document's dpi, the icon's size limit, the Base64 text of
// a sound PNG, and the failures and cancellations that must keep the old file.
#include "_vazav/document/engine_cms.h"
#include "_vazav/edit/edit_context.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/dialog_export.h"
#include "app/canvas/widget_central.h"
#include "app/shell/heron_qt.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "tests/app/canvas/canvas_test_files.h"
#include "tests/app/canvas/cmyk_proof.h"
#include "zelk/core/file.h"
#include "zelk/core/qt_paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>

namespace canvas_test::still_export_test {
namespace {

// The file dialog's answer and what it was asked.
QString gAnswer;
// Both lists grow by one entry per call of SaveAnswer, so an empty gAskedDirs proves that an
// export stopped before it asked for a file. They outlive a test, hence the clearing in SetUp.
QStringList gAskedDirs;
QStringList gAskedCaptions;
// Stands in for the real save dialog. An empty gAnswer acts as a cancelled dialog, since Qt's file
// dialog also returns an empty string then.
QString SaveAnswer(QWidget*, const QString& caption, const QString& dir, const QString&)
{
    gAskedCaptions << caption;
    gAskedDirs << dir;
    return gAnswer;
}

// The time LeapingClock hands out. The addition yields the new value, so a start of 100000 makes
// the first reading 102000.
std::atomic<uint64_t> gNow{0};
// Every reading is two seconds after the last: each report finds the dialog due.
uint64_t LeapingClock() { return gNow += 2000; }

enum class TExport { Png24, PngAlpha, Jpeg, Bmp, Cmyk, Ico, Base64 };

// Colours are written as 0xAARRGGBB, the layout of QRgb, so they compare directly with what
// QImage::pixel returns.
constexpr uint32_t kRed = 0xFFFF0000u;
// Blue at half coverage.
constexpr uint32_t kHalfBlue = 0x800000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

// Gives each test its own folder and settings file and replaces the file dialog by SaveAnswer. A
// test sets gAnswer and onDialog first and then calls an export, because both are read while the
// export runs.
class StillExport : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The settings live in the temporary folder, so a test starts without stored values and
        // never writes to the user's own configuration.
        settings = std::make_unique<QSettings>(dir.path() + "/Config.ini", QSettings::IniFormat);
        host.settings = settings.get();
        NFileDialogs d;
        d.getSaveFileName = &SaveAnswer;
        // The call returns the set that was in force, which TearDown puts back.
        before = SetFileDialogs(d);
        gAskedDirs.clear();
        gAskedCaptions.clear();
        // These are statics of the dialog and keep the last test's choices within one process.
        // Resetting them makes the starting values independent of the order in which tests run.
        DialogExport::gFormat = 0;
        DialogExport::gFit = false;
        DialogExport::gJpegQuality = 90;
    }
    void TearDown() override
    {
        // The hook may hold references to locals of the test body, which are gone by now, so it
        // has to go before anything can report again. TearDown also runs after a failed assertion
        // or a skip in the body.
        CCancellableProgress::SetReportHook(nullptr);
        zelk::NSetTickSource(nullptr);
        SetFileDialogs(before);
        // The host holds a plain pointer to settings, which is destroyed with the fixture, so the
        // pointer is dropped first.
        host.settings = nullptr;
        CanvasFixture::TearDown();
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    // The boxes shown, without the option dialogs.
    QStringList Messages() const { return host.prompts.filter(QRegularExpression(".")); }

    // A document of w x h: the left half empty, the right half red above and half-
    // covering blue below; a transparent background or an opaque green one.
    void OpenPicture(int w, int h, bool transparent, int dpi = 144)
    {
        // Replaces the window of an earlier call, so a test may open several pictures in a loop.
        window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        zelk::CImage32 image;
        ASSERT_TRUE(image.Resize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.PixelSet(x, y, zelk::MakeBpp32(x < w / 2 ? 0u : y < h / 2 ? kRed : kHalfBlue));
        ASSERT_TRUE(window->Initialize(&image));
        ASSERT_EQ(C().RunEdit([&](zelk::CVazavEditContext& e) {
            e.Core()->SetTransparentBG(transparent);
            // The green is set for a transparent document too. If it leaked into an export, the
            // checks for white or for zero alpha would fail.
            e.Core()->SetBGColor(zelk::MakeBpp32(kGreen));
            e.Core()->SetDpi(dpi);
        }),
                  zelk::THeronGuard::Done);
        window->resize(200, 200);
        window->SetReadyToPaint(true);
        window->show();
    }

    // The export dialog answered with the format and, when given, the fit box.
    void AnswerDialog(int index, const QString& boxW = QString(), const QString& boxH = QString())
    {
        // The values are captured by copy because the lambda runs later, inside the export, when
        // the arguments of AnswerDialog no longer exist. It stays installed until another one
        // replaces it.
        onDialog = [=](QDialog* d) {
            auto* x = qobject_cast<DialogExport*>(d);
            ASSERT_NE(x, nullptr);
            x->FormatBox()->setCurrentIndex(index);
            // Setting the index in code does not emit QComboBox::activated, which only a user's
            // choice does, so the handler is also called directly.
            x->onFormat(index);
            // A null width leaves the fit box as the dialog opened it. With a width given, the
            // click toggles the box, so the fit has to be off beforehand or this would turn it
            // off.
            if (!boxW.isNull()) {
                x->FitBox()->click();
                x->WidthEdit()->setText(boxW);
                x->HeightEdit()->setText(boxH);
            }
        };
    }

    // Returns the export's own result. The first four kinds share fileExport and differ only in
    // the index chosen in its dialog; the others have their own entry points and install no dialog
    // answer.
    bool Run(TExport kind)
    {
        switch (kind) {
        case TExport::Png24: AnswerDialog(0); return window->fileExport();
        case TExport::PngAlpha: AnswerDialog(1); return window->fileExport();
        case TExport::Jpeg: AnswerDialog(2); return window->fileExport();
        case TExport::Bmp: AnswerDialog(3); return window->fileExport();
        case TExport::Cmyk: return window->fileExportCMYK();
        case TExport::Ico: return window->fileExportICO();
        case TExport::Base64: return window->fileExportBase64();
        }
        // Not reached for the listed kinds, which all return above; it gives the function a value
        // on every path.
        return false;
    }

    // Colour management with a CMYK profile and soft proofing on, as the CMYK export
    // needs it.
    bool EnableCmyk() { return EnableCmykProof(C()); }

    // Declared before settings so that it is destroyed after it: QSettings writes pending changes
    // in its destructor, and the folder must still exist then.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    NFileDialogs before;
};

// ---- the fitted size ----

struct NFitCase {
    // The picture, the box and the expected result, all in pixels.
    int w, h, boxW, boxH, outW, outH;
};

TEST(ExportFitSize, ShrinksIntoTheBoxKeepingTheAspectAndNeverEnlarges)
{
    // The tighter side sets the scale: 1000 x 500 in 2000 x 100 is scaled by 0.2 to 200 x 100.
    // Fractions are cut, so 1000 x 3000 gives 266 and not 267, but a side never drops below 1, as
    // 32760 x 1 shows. A box side of zero or less switches the fitting off.
    const NFitCase cases[] = {
        {1600, 1000, 800, 800, 800, 500}, {1000, 1600, 800, 800, 500, 800},  {500, 400, 800, 800, 500, 400},
        {1000, 3000, 800, 800, 266, 800}, {800, 800, 800, 800, 800, 800},    {800, 800, 900, 1000, 800, 800},
        {1000, 1000, 300, 300, 300, 300}, {1000, 500, 2000, 100, 200, 100},  {32760, 1, 800, 800, 800, 1},
        {1600, 1000, 0, 800, 1600, 1000}, {1600, 1000, 800, -5, 1600, 1000},
    };
    for (const NFitCase& c : cases)
        EXPECT_EQ(ExportFitSize(c.w, c.h, c.boxW, c.boxH), QSize(c.outW, c.outH))
            << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
}

// ---- the flat formats ----

struct NFlatCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    TExport kind;
    const char* ext;
    // The format name that identify prints for %m.
    const char* magick;
    bool transparentBG;
    // Expected at the centres of the empty, red and half-blue regions.
    uint32_t empty, red, halfBlue;
    // The largest difference allowed in one channel: 1 covers rounding in the blend, 12 the loss
    // of JPEG.
    int tolerance;
};

// The largest difference over the four channels, alpha included. 0xFF7F7FFF against 0xFF8080FF is
// 1, while opaque white against 0x00000000 is 255. The channels are taken as signed ints so that a
// negative difference does not wrap.
int Distance(QRgb a, uint32_t b)
{
    return std::max({std::abs(qAlpha(a) - int(b >> 24)), std::abs(qRed(a) - int(b >> 16 & 255)),
                     std::abs(qGreen(a) - int(b >> 8 & 255)), std::abs(qBlue(a) - int(b & 255))});
}

class StillExportFlat : public StillExport, public ::testing::WithParamInterface<NFlatCase> {};

TEST_P(StillExportFlat, ComesOutAsTheFormatWithItsBackgroundAndDpi)
{
    const NFlatCase k = GetParam();
    OpenPicture(256, 128, k.transparentBG, 144);
    gAnswer = Path(QString("out.") + k.ext);
    ASSERT_TRUE(Run(k.kind));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    const QString info =
        RunTool("identify-im6.q16", {"-units", "PixelsPerInch", "-format", "%m %w %h %x", gAnswer});
    // The optional 3 accepts BMP3, another name ImageMagick uses for a BMP.
    EXPECT_TRUE(info.contains(QRegularExpression(QString("^") + k.magick + "3? 256 128 ")))
        << info.toStdString();
    // PNG and BMP store whole pixels per metre: 144 dpi is 5669.3, stored as 5669, which reads
    // back as about 143.99. Hence a tolerance and not equality.
    EXPECT_NEAR(info.section(' ', 3, 3).toDouble(), 144.0, 0.1) << info.toStdString();
    const QImage back(gAnswer);
    ASSERT_EQ(back.size(), QSize(256, 128));
    // The three points are the centres of their regions, at least 32 pixels from any colour edge,
    // so JPEG ringing at the edges does not reach them.
    EXPECT_LE(Distance(back.pixel(64, 64), k.empty), k.tolerance);
    EXPECT_LE(Distance(back.pixel(192, 32), k.red), k.tolerance);
    // On the green background the blend has 128 of blue and 255 - 128 = 127 of green, within 1 of
    // the expected 0x80.
    EXPECT_LE(Distance(back.pixel(192, 96), k.halfBlue), k.tolerance);
    if (QString(k.ext) == "png") {
        const QString check = RunTool("pngcheck", {"-v", gAnswer});
        // The pixel checks cannot tell an opaque picture stored with alpha from one stored without
        // it, so pngcheck is asked for the stored type. PngAlpha keeps its alpha channel even over
        // an opaque background.
        EXPECT_TRUE(check.contains("No errors")) << check.toStdString();
        EXPECT_TRUE(check.contains(k.kind == TExport::PngAlpha ? "32-bit RGB+alpha" : "24-bit RGB"))
            << check.toStdString();
    }
}

// Half-covering blue over white: 255 - 128 of red and green, full blue.
INSTANTIATE_TEST_SUITE_P(
    Table, StillExportFlat,
    ::testing::Values(
        NFlatCase{"Png24OverWhite", TExport::Png24, "png", "PNG", true, 0xFFFFFFFF, kRed, 0xFF7F7FFF, 1},
        NFlatCase{"JpegOverWhite", TExport::Jpeg, "jpg", "JPEG", true, 0xFFFFFFFF, kRed, 0xFF7F7FFF, 12},
        NFlatCase{"BmpOverWhite", TExport::Bmp, "bmp", "BMP", true, 0xFFFFFFFF, kRed, 0xFF7F7FFF, 1},
        NFlatCase{"PngAlphaKeepsAlpha", TExport::PngAlpha, "png", "PNG", true, 0x00000000, kRed, kHalfBlue,
                  1},
        NFlatCase{"Png24OnGreen", TExport::Png24, "png", "PNG", false, kGreen, kRed, 0xFF008080, 1},
        NFlatCase{"PngAlphaOnGreenIsOpaque", TExport::PngAlpha, "png", "PNG", false, kGreen, kRed, 0xFF008080,
                  1},
        NFlatCase{"JpegOnGreen", TExport::Jpeg, "jpg", "JPEG", false, kGreen, kRed, 0xFF008080, 12}),
    [](const ::testing::TestParamInfo<NFlatCase>& i) { return std::string(i.param.name); });

// 1600 x 1000 in 800 x 800 is 800 x 500 at the document's dpi; the box and the folder
// are stored, and the next export's file dialog opens in that folder.
TEST_F(StillExport, FitBoxShrinksAndTheFolderIsRemembered)
{
    OpenPicture(1600, 1000, true, 350);
    QDir().mkpath(Path("pictures"));
    gAnswer = Path("pictures/fit.png");
    AnswerDialog(0, "800", "800");
    ASSERT_TRUE(window->fileExport());
    const QString identified =
        RunTool("identify-im6.q16", {"-units", "PixelsPerInch", "-format", "%w %h %x", gAnswer});
    EXPECT_EQ(identified.section(' ', 0, 1), "800 500");
    EXPECT_NEAR(identified.section(' ', 2, 2).toDouble(), 350.0, 0.1) << identified.toStdString();
    // 350 / 0.0254 is 13779.5 pixels per metre, rounded up in the file.
    EXPECT_EQ(QImage(gAnswer).dotsPerMeterX(), 13780);
    // The shrunk picture keeps white under its transparent half and its colours.
    const QImage fitted(gAnswer);
    // In the 800 x 500 result the empty half ends at x = 400, so this is its centre, and (600,
    // 125) is the centre of the red quarter.
    EXPECT_EQ(fitted.pixel(200, 250), 0xFFFFFFFFu);
    EXPECT_EQ(fitted.pixel(600, 125), QRgb(kRed));
    // 800 is also what the dialog shows by default, but a missing key would read as 0 here, so
    // this proves that the value was stored.
    EXPECT_EQ(settings->value("exportDialog/width").toInt(), 800);
    EXPECT_EQ(settings->value("exportDialog/height").toInt(), 800);
    EXPECT_EQ(settings->value("main/exportFolder").toString(), Path("pictures"));
    ASSERT_EQ(gAskedDirs.size(), 1);
    // Nothing was stored under main/exportFolder yet, so the first dialog falls back to the
    // desktop.
    EXPECT_EQ(gAskedDirs[0], zelk::GetQtDesktopPath());

    gAnswer = Path("pictures/second.png");
    // No box is passed, so the fit box is not clicked and keeps the state that the first export
    // left on.
    AnswerDialog(0);
    ASSERT_TRUE(window->fileExport());
    EXPECT_EQ(gAskedDirs.value(1), Path("pictures"));
    EXPECT_EQ(QImage(gAnswer).size(), QSize(800, 500)) << "the fit stays on, its box from the settings";
    // The CMYK, icon and Base64 exports always start on the desktop.
    gAnswer.clear();
    window->fileExportBase64();
    // Here the dialog is given the desktop with a file name after it, hence the prefix check; the
    // empty answer ends the export there.
    EXPECT_TRUE(gAskedDirs.last().startsWith(zelk::GetQtDesktopPath() + "/"));
}

// A picture that already fits the box goes out at its own size, pixel for pixel as
// without the box: the fit only ever shrinks.
TEST_F(StillExport, FitBoxNeverEnlarges)
{
    // Smaller than the box, equal to it, and smaller with a different aspect. In the last case a
    // fit that enlarged would scale by 2000 / 900.
    const struct {
        int w, h;
        const char *boxW, *boxH;
    } cases[] = {{500, 400, "800", "800"}, {800, 800, "800", "800"}, {300, 900, "1000", "2000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " in " + c.boxW + "x" + c.boxH);
        OpenPicture(c.w, c.h, true, 96);
        gAnswer = Path("plain.png");
        // The boxed export of the previous round left the fit on. It must be off for the plain
        // export, and also for the click in the boxed one to switch it on.
        DialogExport::gFit = false;
        AnswerDialog(0);
        ASSERT_TRUE(window->fileExport());
        const QImage plain(gAnswer);
        gAnswer = Path("boxed.png");
        AnswerDialog(0, c.boxW, c.boxH);
        ASSERT_TRUE(window->fileExport());
        const QString identified =
            RunTool("identify-im6.q16", {"-units", "PixelsPerInch", "-format", "%w %h %x", gAnswer});
        EXPECT_EQ(identified.section(' ', 0, 1).toStdString(),
                  QString("%1 %2").arg(c.w).arg(c.h).toStdString());
        EXPECT_NEAR(identified.section(' ', 2, 2).toDouble(), 96.0, 0.1) << identified.toStdString();
        const QImage boxed(gAnswer);
        EXPECT_EQ(boxed.size(), QSize(c.w, c.h));
        EXPECT_TRUE(boxed == plain) << "the boxed export was resampled";
        // Without the removal, a later round could read the picture of an earlier one.
        QFile::remove(Path("plain.png"));
        QFile::remove(Path("boxed.png"));
    }
}

// A side with a letter in it turns the fit off for this export and stores nothing.
TEST_F(StillExport, ASideThatIsNoNumberExportsAtFullSizeAndKeepsTheStoredBox)
{
    OpenPicture(400, 300, false);
    settings->setValue("exportDialog/width", 123);
    settings->setValue("exportDialog/height", 45);
    gAnswer = Path("full.bmp");
    onDialog = [](QDialog* d) {
        auto* x = qobject_cast<DialogExport*>(d);
        ASSERT_NE(x, nullptr);
        // The stored box is shown even while the fit is off and its fields are disabled.
        EXPECT_EQ(x->WidthEdit()->text(), "123");
        EXPECT_FALSE(x->WidthEdit()->isEnabled());
        x->FormatBox()->setCurrentIndex(3);
        x->FitBox()->click();
        EXPECT_TRUE(x->WidthEdit()->isEnabled());
        // The middle character is the letter O. Read as 100, the box would have shrunk the picture
        // to 100 x 75.
        x->WidthEdit()->setText("1O0");
        x->HeightEdit()->setText("100");
    };
    ASSERT_TRUE(window->fileExport());
    EXPECT_EQ(QImage(gAnswer).size(), QSize(400, 300));
    EXPECT_EQ(settings->value("exportDialog/width").toInt(), 123);
    EXPECT_EQ(settings->value("exportDialog/height").toInt(), 45);
}

// ---- the dialog ----

// The export dialog reopens on the run's last format, fit state and quality, shows the
// JPEG controls only for JPEG, and its slider reaches 1 where the save dialog's stops
// at 5; the quality chosen is the file's.
TEST_F(StillExport, DialogKeepsTheRunsChoicesAndTheJpegQualityReachesTheFile)
{
    OpenPicture(128, 64, false);
    {
        DialogExport d(nullptr, settings.get(), false);
        EXPECT_EQ(d.fileFormatIndex(), 0);
        EXPECT_FALSE(d.FitBox()->isChecked());
        EXPECT_EQ(d.WidthEdit()->text(), "800");
        EXPECT_EQ(d.HeightEdit()->text(), "800");
        EXPECT_EQ(d.jpegQuality(), 90);
        EXPECT_FALSE(d.ColorBox()->isEnabled());
        EXPECT_FALSE(d.ColorBox()->isChecked());
        // Whether the slider shows once the dialog does, asked without showing it.
        EXPECT_FALSE(d.Slider()->isVisibleTo(&d));
        d.FormatBox()->setCurrentIndex(2);
        d.onFormat(2);
        EXPECT_TRUE(d.Slider()->isVisibleTo(&d));
        // The slider clamps the value to its minimum, which gives the quality of 1.
        d.Slider()->setValue(0);
        EXPECT_EQ(d.jpegQuality(), 1);
        // This dialog is never accepted, yet the next one must open with its format, fit state and
        // quality.
        d.FitBox()->click();
    }
    DialogJpeg save(nullptr);
    save.initSlider(1);
    EXPECT_EQ(save.jpegQuality(), 5);

    // The first round opens on the quality 1 left by the dialog above, the second on the 12 of the
    // first export. The fit stays on but changes nothing, since 128 x 64 fits the default box.
    for (const int quality : {12, 97}) {
        gAnswer = Path(QString("q%1.jpg").arg(quality));
        onDialog = [&](QDialog* dialog) {
            auto* x = qobject_cast<DialogExport*>(dialog);
            ASSERT_NE(x, nullptr);
            EXPECT_EQ(x->fileFormatIndex(), 2);
            EXPECT_TRUE(x->FitBox()->isChecked());
            EXPECT_EQ(x->jpegQuality(), quality == 12 ? 1 : 12);
            x->Slider()->setValue(quality);
        };
        ASSERT_TRUE(window->fileExport());
        // A JPEG does not store its quality; identify estimates it from the quantisation tables,
        // so this checks what the encoder really used.
        EXPECT_EQ(RunTool("identify-im6.q16", {"-format", "%m %Q", gAnswer}),
                  QString("JPEG %1").arg(quality));
    }
}

// A coloured 8-bit layer enables the black-or-white box, and the box draws the ink in
// black (red is dark) instead of red.
TEST_F(StillExport, ColourBoxTurnsAColouredInkLayerBlack)
{
    window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
    zelk::CImage8 ink;
    ASSERT_TRUE(ink.Resize(64, 32));
    // Full ink in the left half and none in the right, so the point checked at (10, 10) lies in
    // the ink.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) ink.PixelSet(x, y, zelk::TBpp8{uint8_t(x < 32 ? 255 : 0)});
    ASSERT_TRUE(window->Initialize(&ink));
    ASSERT_EQ(C().Core()->LayerNum(), 1);
    // An 8-bit layer alone does not count as coloured; it does once it is given the red below.
    EXPECT_FALSE(C().Engine().IncludeColoredLayer());
    C().RunEdit([](zelk::CVazavEditContext& e) { e.Core()->LayerAt(0)->SetColor(zelk::MakeBpp32(kRed)); });
    ASSERT_TRUE(C().Engine().IncludeColoredLayer());
    for (const bool force : {false, true}) {
        gAnswer = Path(force ? "black.png" : "red.png");
        onDialog = [&](QDialog* d) {
            auto* x = qobject_cast<DialogExport*>(d);
            ASSERT_NE(x, nullptr);
            EXPECT_TRUE(x->ColorBox()->isEnabled());
            EXPECT_FALSE(x->ColorBox()->isChecked()) << "unticked at every opening";
            if (force) x->ColorBox()->click();
        };
        ASSERT_TRUE(window->fileExport());
        const QImage back(gAnswer);
        ASSERT_EQ(back.size(), QSize(64, 32));
        // The mask drops the alpha, so only the colour of the ink is compared.
        EXPECT_EQ(back.pixel(10, 10) & 0xFFFFFFu, force ? 0u : (kRed & 0xFFFFFFu)) << force;
    }
}

// ---- icon ----

struct NIcoCase {
    int w, h;
    bool accepted;
};

TEST_F(StillExport, IconTakesUpTo256AndRefusesLargerWithItsMessage)
{
    const bool lister = QFile::exists("/usr/bin/icotool");
    // Each side is tried alone just past the limit, so a check of only one of them would be
    // noticed.
    for (const NIcoCase& c : {NIcoCase{256, 256, true}, NIcoCase{17, 9, true}, NIcoCase{257, 100, false},
                              NIcoCase{100, 257, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        OpenPicture(c.w, c.h, true);
        host.prompts.clear();
        // The accepted rounds record a file dialog, so the list must be emptied for the refused
        // ones to prove that none was opened.
        gAskedDirs.clear();
        gAnswer = Path(QString("icon%1x%2.ico").arg(c.w).arg(c.h));
        EXPECT_EQ(window->fileExportICO(), c.accepted);
        EXPECT_EQ(QFile::exists(gAnswer), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(host.prompts, QStringList{"The width and height must be within 256 px"});
            EXPECT_TRUE(gAskedDirs.isEmpty()) << "no file dialog";
            continue;
        }
        EXPECT_TRUE(host.prompts.isEmpty()) << host.prompts.join("|").toStdString();
        if (!lister) continue;
        const QString list = RunTool("/usr/bin/icotool", {"-l", gAnswer}).trimmed();
        // icotool prints one line per image, and the trimming removed the last line break, so no
        // break left means a single image.
        EXPECT_EQ(list.count('\n'), 0) << "one image: " << list.toStdString();
        EXPECT_TRUE(list.contains(QString("--width=%1 --height=%2 --bit-depth=32").arg(c.w).arg(c.h)))
            << list.toStdString();
    }
    // The skip comes after the loop so that the size limit and the messages are checked even
    // without the tool.
    if (!lister) GTEST_SKIP() << "icotool (icoutils) is missing";
}

// ---- Base64 ----

TEST_F(StillExport, Base64TextIsOneLineOfASoundPngThatKeepsTransparency)
{
    OpenPicture(300, 200, true, 72);
    gAnswer = Path("picture.txt");
    ASSERT_TRUE(window->fileExportBase64());
    const QByteArray text = Bytes(gAnswer);
    ASSERT_FALSE(text.isEmpty());
    // Padded Base64 comes in groups of four characters.
    EXPECT_EQ(text.size() % 4, 0);
    EXPECT_FALSE(text.contains('\n') || text.contains('\r'));
    // Eleven characters carry 66 bits, enough for the 64 bits of the signature.
    EXPECT_TRUE(text.startsWith("iVBORw0KGgo")) << "the PNG signature, with no prefix";
    // By default Qt skips invalid characters when decoding. With this option it returns an empty
    // array instead, so the next check catches stray characters.
    const QByteArray png = QByteArray::fromBase64(text, QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_FALSE(png.isEmpty());
    {
        // The block closes the file, which flushes it before pngcheck opens it.
        QFile f(Path("decoded.png"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(png), png.size());
    }
    if (QFile::exists("/usr/bin/pngcheck")) {
        const QString check = RunTool("/usr/bin/pngcheck", {"-v", Path("decoded.png")});
        EXPECT_TRUE(check.contains("No errors")) << check.toStdString();
        EXPECT_TRUE(check.contains("300 x 200")) << check.toStdString();
    }
    const QImage back = QImage::fromData(png, "PNG");
    ASSERT_EQ(back.size(), QSize(300, 200));
    EXPECT_EQ(qAlpha(back.pixel(10, 10)), 0);
    EXPECT_EQ(back.pixel(250, 10), QRgb(kRed));
    // The intermediate PNG in the data folder must be gone after the export.
    EXPECT_FALSE(QFile::exists(zelk::HQ()->m_dataPath + "base64_tmp.png"));
    // The dot pattern together with QDir::Hidden also catches temporaries with hidden names.
    // Config.ini matches none of the patterns and does not appear.
    const QStringList left = QDir(dir.path()).entryList({"*.png", "*.txt", ".*"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(left.join(","), "decoded.png,picture.txt");
}

// ---- CMYK ----

// Without a CMYK profile the message says which is missing and where to put one, since the
// soft proof it would otherwise ask for is greyed; with one, it asks for the soft proof.
TEST_F(StillExport, CmykNeedsAProfileAndSoftProofingAndThenWritesCmyk)
{
    OpenPicture(64, 32, true);
    gAnswer = Path("print.psd");
    EXPECT_FALSE(window->fileExportCMYK());
    ASSERT_EQ(host.prompts.size(), 1);
    EXPECT_TRUE(host.prompts[0].startsWith("This document has no CMYK colour profile"))
        << host.prompts[0].toStdString();
    EXPECT_TRUE(host.prompts[0].contains("icc-profiles-free"));
    EXPECT_TRUE(host.prompts[0].contains("\n" + zelk::HeronQt::UserProfileFolder() + "\n"));
    // The refusal comes before the file dialog, so the user is not asked for a name in vain.
    EXPECT_TRUE(gAskedDirs.isEmpty());
    if (!EnableCmyk()) GTEST_SKIP() << "no packaged CMYK profile";
    // EnableCmyk switches the soft proof on as well, so it is switched off again to reach the
    // second refusal.
    C().RunEdit([](zelk::CVazavEditContext& e) { e.Core()->CMS()->SetCMYKSoftProof(false); });
    host.prompts.clear();
    EXPECT_FALSE(window->fileExportCMYK());
    EXPECT_EQ(host.prompts,
              QStringList{"Please activate \"CMYK Soft Proof\" from the \"View\" menu and perform "
                          "CMYK preview"});
    EXPECT_TRUE(gAskedDirs.isEmpty());
    C().RunEdit([](zelk::CVazavEditContext& e) { e.Core()->CMS()->SetCMYKSoftProof(true); });
    host.prompts.clear();
    ASSERT_TRUE(window->fileExportCMYK());
    EXPECT_TRUE(host.prompts.isEmpty());
    EXPECT_EQ(gAskedDirs.value(0), zelk::GetQtDesktopPath());
    EXPECT_EQ(RunTool("identify-im6.q16", {"-format", "%m %[colorspace] %w %h", gAnswer}), "PSD CMYK 64 32");
}

// ---- what must keep the old file ----

struct NKeepCase {
    const char* name;
    TExport kind;
    const char* ext;
};

// The flat formats all go through fileExport, so one of them stands for that path beside the three
// separate exports.
const NKeepCase kKeepCases[] = {
    {"Png", TExport::PngAlpha, "png"},
    {"Cmyk", TExport::Cmyk, "psd"},
    {"Ico", TExport::Ico, "ico"},
    {"Base64", TExport::Base64, "txt"},
};

class StillExportKeeps : public StillExport, public ::testing::WithParamInterface<NKeepCase> {
protected:
    void SetUp() override
    {
        // The order matters: the folder and settings first, then the picture, then the CMYK set-up
        // on its canvas. A skip here leaves the test body out but still runs TearDown.
        StillExport::SetUp();
        OpenPicture(200, 160, true);
        if (GetParam().kind == TExport::Cmyk && !EnableCmyk()) GTEST_SKIP() << "no packaged CMYK profile";
    }
};

// Cancel pressed in the progress dialog at the first report, and at the last one before
// the file would be replaced: false, no message, the old bytes, no temporary.
TEST_P(StillExportKeeps, CancelKeepsTheOldFileAndLeavesNoTemporary)
{
    const NKeepCase k = GetParam();
    QDir().mkpath(Path("out"));
    gAnswer = Path(QString("out/old.") + k.ext);
    const QByteArray old = "the old file";
    gNow = 100000;
    // With the real clock, whether the dialog is up at a report would depend on the speed of the
    // machine. The leaping clock makes it visible at every report and the count repeatable.
    zelk::NSetTickSource(&LeapingClock);
    // The count is raised before it is compared, so a cancelAt of 0 never matches and the first
    // run goes through.
    int reports = 0, cancelAt = 0;
    CCancellableProgress::SetReportHook([&](CCancellableProgress& p) {
        ++reports;
        ASSERT_NE(p.Dialog(), nullptr);
        EXPECT_TRUE(p.Dialog()->isVisible());
        if (reports != cancelAt) return;
        // The progress dialog's push button is its Cancel button; clicking it takes the same way
        // as a user's click.
        auto* cancel = p.Dialog()->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    // Uncancelled, to count the reports.
    ASSERT_TRUE(Run(k.kind));
    const int total = reports;
    ASSERT_GE(total, 1);
    // Shows that the uncancelled run really wrote a file, so the later finding of the old bytes
    // means something.
    EXPECT_NE(Bytes(gAnswer), old);
    // With a total of 1 both rounds cancel at the same report.
    for (const int at : {1, total}) {
        SCOPED_TRACE("cancelled at report " + std::to_string(at) + " of " + std::to_string(total));
        {
            // WriteOnly truncates, so the file left by the run before is wholly replaced by the
            // old bytes.
            QFile f(gAnswer);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        reports = 0;
        cancelAt = at;
        host.prompts.clear();
        EXPECT_FALSE(Run(k.kind));
        // Equality shows both that the wanted report was reached and that the export stopped
        // reporting after it.
        EXPECT_EQ(reports, at) << "no report after Cancel";
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(Bytes(gAnswer), old);
        EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files | QDir::Hidden).join(","), QString("old.") + k.ext);
        // A cancelled export must also give up the current progress object and the processing
        // state.
        EXPECT_EQ(CCancellableProgress::Current(), nullptr);
        EXPECT_FALSE(WidgetCentral::Processing());
    }
}

TEST_P(StillExportKeeps, ReadOnlyFolderGivesAMessageAndFalse)
{
    const NKeepCase k = GetParam();
    // A separate small file system is used because it can be made read-only as a whole, which
    // stops even a root user, whom folder permissions would not.
    NMount fs(Path("ro"), "size=8m");
    if (!fs.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here";
    gAnswer = Path(QString("ro/old.") + k.ext);
    {
        QFile f(gAnswer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old file");
    }
    // Only now, since the old file had to be written first.
    ASSERT_TRUE(fs.ReadOnly());
    EXPECT_FALSE(Run(k.kind));
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1) << shown.join("|").toStdString();
    EXPECT_TRUE(shown[0].startsWith("Failed to save")) << shown[0].toStdString();
    // The message ends with the full path, so the user can see which file was not written.
    EXPECT_TRUE(shown[0].endsWith(gAnswer));
    EXPECT_EQ(Bytes(gAnswer), QByteArray("the old file"));
    // A folder is remembered only after a successful export, so a failed one must leave the key
    // absent.
    EXPECT_FALSE(settings->contains("main/exportFolder"));
}

INSTANTIATE_TEST_SUITE_P(Table, StillExportKeeps, ::testing::ValuesIn(kKeepCases),
                         [](const ::testing::TestParamInfo<NKeepCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
} // namespace canvas_test::still_export_test
