// Printing a canvas window: where the picture goes on the page, the dialog's preview and
// texts, and the PDF file read back by poppler's tools (page count, the picture's size,
// place and colours at 600 dpi, no transparency on the page), with the refusals and
// failures that must write nothing.
#include "app/canvas/dialog_print.h"
#include "app/i18n/trans_print.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "tests/app/canvas/tmpfs_mount.h"
#include "tests/app/i18n/translation_test_util.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <climits>
#include <cstdlib>
#include <random>

namespace canvas_test::print_test {
namespace {

// ---- placement on the page ----

struct NPlacementCase {
    // Also becomes the end of the test's name, so it must be unique and hold nothing but letters,
    // digits and underscores.
    const char* name;
    // Mode 0 fits and mode 1 scales; mul is a percentage, resolution is the printer's pixels per
    // inch and dpi is the picture's.
    int mode, mul, resolution, dpi;
    QSize page, image;
    TPrintRefusal refusal;
    QRect target;
};

class PrintPlacement : public ::testing::TestWithParam<NPlacementCase> {};

TEST_P(PrintPlacement, CentredFittedOrScaledAndRefusedWithoutASize)
{
    const NPlacementCase& c = GetParam();
    QRect target(-7, -7, 3, 3);
    EXPECT_EQ(DialogPrint::Placement(c.mode, c.mul, c.resolution, c.dpi, c.page, c.image, &target),
              c.refusal);
    // A refusal must leave the caller's rectangle as it was, so the odd start value has to
    // survive; the target in the case counts for accepted placements.
    EXPECT_EQ(target, c.refusal == TPrintRefusal::None ? c.target : QRect(-7, -7, 3, 3));
}

// 8.5 x 11 inches at 600 pixels an inch.
const QSize kLetter600(5100, 6600);
const QRect kUntouched(-7, -7, 3, 3);

// A scaled side is pixels * resolution / dpi * mul / 100, cut to a whole number: 999 * 600 / 350 *
// 0.25 = 428.1 gives 428, and 333 gives 142. The rest of the page is halved, so 6000 on a page
// 5100 wide starts at -450: a picture may hang over the edges. Fitting ignores mul and dpi, which
// is why -5 and 0 pass there. A side that comes out as 0 is refused: 1 * 72 / 350 * 0.01 as Scale,
// a 32760 x 1 picture fitted into 1 x 1 as Page.
INSTANTIATE_TEST_SUITE_P(
    Pages, PrintPlacement,
    ::testing::Values(
        // 1000 x 1000 at 100 dpi on a 600-dpi printer: ten inches at 100 %, five at 50 %.
        NPlacementCase{"Scale100",
                       1,
                       100,
                       600,
                       100,
                       kLetter600,
                       {1000, 1000},
                       TPrintRefusal::None,
                       {-450, 300, 6000, 6000}},
        NPlacementCase{"Scale50",
                       1,
                       50,
                       600,
                       100,
                       kLetter600,
                       {1000, 1000},
                       TPrintRefusal::None,
                       {1050, 1800, 3000, 3000}},
        NPlacementCase{"Scale25Odd",
                       1,
                       25,
                       600,
                       350,
                       kLetter600,
                       {999, 333},
                       TPrintRefusal::None,
                       {2550 - 214, 3300 - 71, 428, 142}},
        NPlacementCase{"FitSquare",
                       0,
                       100,
                       600,
                       100,
                       kLetter600,
                       {1000, 1000},
                       TPrintRefusal::None,
                       {0, 750, 5100, 5100}},
        NPlacementCase{"FitLandscapeFillsTheWidth",
                       0,
                       0,
                       600,
                       100,
                       kLetter600,
                       {1000, 500},
                       TPrintRefusal::None,
                       {0, 2025, 5100, 2550}},
        NPlacementCase{
            "FitScalesUp", 0, 100, 600, 100, {101, 51}, {10, 10}, TPrintRefusal::None, {25, 0, 51, 51}},
        NPlacementCase{
            "FitIgnoresTheScale", 0, -5, 600, 0, {101, 51}, {10, 10}, TPrintRefusal::None, {25, 0, 51, 51}},
        NPlacementCase{
            "ScaleZero", 1, 0, 600, 100, kLetter600, {1000, 1000}, TPrintRefusal::Scale, kUntouched},
        NPlacementCase{
            "ScaleNegative", 1, -50, 600, 100, kLetter600, {1000, 1000}, TPrintRefusal::Scale, kUntouched},
        NPlacementCase{
            "ScaleBelowOneDevicePixel", 1, 1, 72, 350, kLetter600, {1, 1}, TPrintRefusal::Scale, kUntouched},
        NPlacementCase{"ScaleBeyondAnyPage",
                       1,
                       INT_MAX,
                       1200,
                       1,
                       kLetter600,
                       {32760, 32760},
                       TPrintRefusal::Scale,
                       kUntouched},
        NPlacementCase{
            "DpiZero", 1, 100, 600, 0, kLetter600, {1000, 1000}, TPrintRefusal::Resolution, kUntouched},
        NPlacementCase{
            "DpiNegative", 1, 100, 600, -72, kLetter600, {1000, 1000}, TPrintRefusal::Resolution, kUntouched},
        NPlacementCase{"PrinterResolutionZero",
                       1,
                       100,
                       0,
                       100,
                       kLetter600,
                       {1000, 1000},
                       TPrintRefusal::Page,
                       kUntouched},
        NPlacementCase{
            "PageWithoutWidth", 0, 100, 600, 100, {0, 6600}, {1000, 1000}, TPrintRefusal::Page, kUntouched},
        NPlacementCase{
            "PageNegative", 1, 100, 600, 100, {-5, 6600}, {1000, 1000}, TPrintRefusal::Page, kUntouched},
        NPlacementCase{
            "FitBoxWithoutHeight", 0, 100, 600, 100, {1, 1}, {32760, 1}, TPrintRefusal::Page, kUntouched}),
    [](const ::testing::TestParamInfo<NPlacementCase>& info) { return std::string(info.param.name); });

// ---- the dialog ----

constexpr uint32_t kRed = 0xFFFF0000u;

// A picture of one colour.
zelk::CImage32 Solid(int w, int h, uint32_t argb)
{
    zelk::CImage32 image(w, h);
    image.Fill(zelk::MakeBpp32(argb));
    return image;
}

// The first column and the count of red preview pixels in row y.
std::pair<int, int> RedRun(const zelk::CImage32& preview, int y)
{
    // Stays -1 when the row has no red. The comparison is exact, so red darkened by the outline
    // does not count.
    int first = -1, count = 0;
    for (int x = 0; x < preview.Width(); ++x)
        if (preview.PixelGet(x, y).argb == kRed) {
            if (first < 0) first = x;
            ++count;
        }
    return {first, count};
}

bool Near(uint32_t a, uint32_t b, int tolerance)
{
    // Takes the four bytes one at a time, alpha included, so a difference in one channel cannot be
    // hidden by the others.
    for (int k = 0; k < 32; k += 8)
        if (std::abs(int((a >> k) & 0xFF) - int((b >> k) & 0xFF)) > tolerance) return false;
    return true;
}

// A 1000 x 2000 page at 600 dpi shows as 125 x 250 at (63, 0) in the preview; a
// 100 x 100 picture at 100 dpi covers 0.75 of the page's width per 100 %.
class PrintPreview : public ::testing::Test {
protected:
    // Declared before the dialog, which is built from it. The picture also comes first, so it is
    // destroyed after the dialog that was given its address.
    QRect paper{0, 0, 1000, 2000};
    zelk::CImage32 picture = Solid(100, 100, kRed);
    DialogPrint dialog{paper, 600, nullptr};
    const zelk::CImage32& P() const { return dialog.PreviewImage(); }
    // Goes through the widgets as a user would, so the tests also cover the redraw that a change
    // in either box sets off.
    void Scale(const char* text)
    {
        dialog.ModeBox()->setCurrentIndex(DialogPrint::ModeScale);
        dialog.ScaleBox()->setEditText(text);
    }
};

TEST_F(PrintPreview, ShowsTheScaleBoxAsBuilt)
{
    QComboBox* box = dialog.ScaleBox();
    EXPECT_TRUE(box->isEditable());
    EXPECT_FALSE(box->isEnabled());
    // Qt gives an editable combo box a completer of its own, which would turn a typed "2" into
    // "200".
    EXPECT_EQ(box->completer(), nullptr);
    EXPECT_EQ(box->currentText(), "100");
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(QStringList({box->itemText(0), box->itemText(1), box->itemText(2), box->itemText(3)}),
              QStringList({"50", "100", "200", "400"}));
    EXPECT_EQ(dialog.mode(), DialogPrint::ModeFit);
    EXPECT_EQ(dialog.getMul(), 100);
    // Text that is no whole number reads as 0, which Placement refuses in scale mode. A negative
    // number comes through unchanged and is refused there too.
    for (const char* text : {"", "abc", "12.5", "1e3", " "}) {
        box->setEditText(text);
        EXPECT_EQ(dialog.getMul(), 0) << text;
    }
    box->setEditText("-40");
    EXPECT_EQ(dialog.getMul(), -40);
}

TEST_F(PrintPreview, PaperAndFittedPictureWithTheOutlineOverThem)
{
    // Without a picture: checker around a white sheet.
    for (int x : {10, 240}) {
        // The paper covers columns 63 to 187, so 10 and 240 lie to its left and right. Either of
        // the two checker greys will do, whichever square the point falls in.
        const uint32_t c = P().PixelGet(x, 125).argb;
        EXPECT_TRUE(c == 0xFFF0F0F0u || c == 0xFFE0E0E0u) << std::hex << c;
    }
    EXPECT_EQ(P().PixelGet(125, 125).argb, 0xFFFFFFFFu);
    dialog.setPicture(&picture, 100);
    // The fitted picture: 125 x 125 from (63, 63).
    EXPECT_EQ(RedRun(P(), 125), std::make_pair(64, 123)); // column 63 and 187 are outline
    // Fitted to 1000 x 1000 on the page, the picture starts at 500 of 2000; divided by 8 that is
    // rows 63 to 187. Column 125 is clear of the outline's sides, so these rows show the bare
    // edges.
    EXPECT_EQ(P().PixelGet(125, 62).argb, 0xFFFFFFFFu);
    EXPECT_EQ(P().PixelGet(125, 63).argb, kRed);
    EXPECT_EQ(P().PixelGet(125, 187).argb, kRed);
    EXPECT_EQ(P().PixelGet(125, 188).argb, 0xFFFFFFFFu);
    // The outline: black at half opacity on white and on red, along x 63 and 187, y 0 and 249.
    for (const QPoint& p : {QPoint(63, 30), QPoint(187, 30), QPoint(100, 0), QPoint(100, 249)})
        EXPECT_TRUE(Near(P().PixelGet(p.x(), p.y()).argb, 0xFF7F7F7Fu, 1))
            << p.x() << "," << p.y() << " " << std::hex << P().PixelGet(p.x(), p.y()).argb;
    EXPECT_TRUE(Near(P().PixelGet(63, 125).argb, 0xFF7F0000u, 1)) << std::hex << P().PixelGet(63, 125).argb;
    // Column 62 is the last one before the paper: the outline lies on the paper's own edge pixels
    // and does not reach past them.
    const uint32_t outside = P().PixelGet(62, 30).argb;
    EXPECT_TRUE(outside == 0xFFF0F0F0u || outside == 0xFFE0E0E0u) << std::hex << outside;
}

struct NPreviewScale {
    const char* text;
    int first, count; // of the red run in the middle row; first -1 for none
};

// PrintPreview takes no parameter, so the parameter interface is added beside it and the dialog
// set-up is shared.
class PrintPreviewScale : public PrintPreview, public ::testing::WithParamInterface<NPreviewScale> {};

TEST_P(PrintPreviewScale, PictureAtTheScalesSizeClippedToThePreview)
{
    dialog.setPicture(&picture, 100);
    Scale(GetParam().text);
    const std::pair<int, int> run = RedRun(P(), 125);
    EXPECT_EQ(run.first, GetParam().first);
    EXPECT_EQ(run.second, GetParam().count);
}

// Sizes are cut to whole pixels and centred on 125: 50 % gives 37.5, so 37 pixels from 125 - 18 =
// 107, and 1 % gives 0.75, so none. At 1000 % the picture is 750 wide and is clipped to the 250
// columns. 2000000000 still fits an int, but the size worked out from it does not, so it must be
// clipped before it is narrowed.
INSTANTIATE_TEST_SUITE_P(
    Scales, PrintPreviewScale,
    ::testing::Values(
        // r = 600 / 100 * 125 / 1000 * mul / 100: 0.75 at 100 %, 75 pixels from 125 - 37.
        NPreviewScale{"100", 88, 75},
        // A quarter: 18 from 125 - 9.
        NPreviewScale{"25", 116, 18}, NPreviewScale{"50", 107, 37},
        // Past the paper: the whole row but the two outline columns, which lie on red.
        NPreviewScale{"1000", 0, 248}, NPreviewScale{"2000000000", 0, 248},
        // Nothing of the picture for a scale that is no size.
        NPreviewScale{"1", -1, 0}, NPreviewScale{"0", -1, 0}, NPreviewScale{"-100", -1, 0},
        NPreviewScale{"abc", -1, 0}));

TEST_F(PrintPreview, ModeSwitchesTheScaleBoxAndRedraws)
{
    dialog.setPicture(&picture, 100);
    dialog.ModeBox()->setCurrentIndex(DialogPrint::ModeScale);
    EXPECT_TRUE(dialog.ScaleBox()->isEnabled());
    // The box still holds its first text, "100", so the change of mode alone brings the scaled
    // picture.
    EXPECT_EQ(RedRun(P(), 125).second, 75);
    dialog.ScaleBox()->setEditText("25");
    EXPECT_EQ(RedRun(P(), 125).second, 18);
    dialog.ModeBox()->setCurrentIndex(DialogPrint::ModeFit);
    EXPECT_FALSE(dialog.ScaleBox()->isEnabled());
    // 125 columns less the two under the outline; the "25" left in the scale box has no effect in
    // this mode.
    EXPECT_EQ(RedRun(P(), 125).second, 123);
}

TEST_F(PrintPreview, NoResolutionShowsThePaperOnly)
{
    // At 0 dpi the picture has no physical size, so in scale mode there is nothing to place, while
    // the sheet is still drawn.
    dialog.setPicture(&picture, 0);
    Scale("100");
    EXPECT_EQ(RedRun(P(), 125).second, 0);
    EXPECT_EQ(P().PixelGet(125, 125).argb, 0xFFFFFFFFu);
    // A page of no size: the checker alone.
    QRect none(0, 0, 0, 0);
    // No preview scale can be worked out from an empty page, so this also covers a division by
    // zero.
    DialogPrint empty(none, 600, nullptr);
    empty.setPicture(&picture, 100);
    const uint32_t c = empty.PreviewImage().PixelGet(125, 125).argb;
    EXPECT_TRUE(c == 0xFFF0F0F0u || c == 0xFFE0E0E0u) << std::hex << c;
}

TEST_F(PrintPreview, ShrunkPictureAveragesWhatEachPixelCovers)
{
    // Columns alternating black and white, shrunk about eight times: grey, not stripes.
    zelk::CImage32 stripes(1000, 1000);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x)
            stripes.PixelSet(x, y, zelk::MakeBpp32(x % 2 ? 0xFFFFFFFFu : 0xFF000000u));
    // 1000 columns go into 125, eight to a preview pixel, half of them black and half white, which
    // averages to about 0x80. Taking one column in eight would meet the same colour each time and
    // give plain black or white.
    dialog.setPicture(&stripes, 100);
    // 70 to 179 stays inside the paper's columns and clear of the outline at 63 and 187.
    for (int x = 70; x < 180; x += 7)
        EXPECT_TRUE(Near(P().PixelGet(x, 125).argb, 0xFF808080u, 2))
            << x << " " << std::hex << P().PixelGet(x, 125).argb;
}

struct NLanguageTexts {
    int language;
    const char* title;
    const char* fit;
    const char* scale;
    const char* label;
};

class PrintTexts : public ::testing::TestWithParam<NLanguageTexts> {};

TEST_P(PrintTexts, TitleModesAndLabelInTheLanguage)
{
    const NLanguageTexts& t = GetParam();
    // Must be set before the dialog is built, so that the texts it takes on construction are in
    // this language.
    NTransStateGuard state(t.language, true);
    QRect paper(0, 0, 100, 100);
    DialogPrint dialog(paper, 72, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(t.title));
    ASSERT_EQ(dialog.ModeBox()->count(), 2);
    EXPECT_EQ(dialog.ModeBox()->itemText(0), QString::fromUtf8(t.fit));
    EXPECT_EQ(dialog.ModeBox()->itemText(1), QString::fromUtf8(t.scale));
    QStringList labels;
    // Searching the children keeps the test free of the labels' order and names; a failure prints
    // all the texts found.
    for (const QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains(QString::fromUtf8(t.label))) << labels.join("|").toStdString();
    EXPECT_TRUE(labels.contains("%"));
    // Numbers outside the table of texts give an empty string instead of reading past its ends.
    for (int id : {-1, 4, 100}) EXPECT_TRUE(Trans_StrPrint(id).isEmpty()) << id;
}

// Language 13 expects the English texts too, like German.
INSTANTIATE_TEST_SUITE_P(
    Languages, PrintTexts,
    ::testing::Values(
        NLanguageTexts{0, "Print", "Print to Fit Paper", "Use Image Resolution", "Printing Scale"},
        NLanguageTexts{1, "印刷", "用紙いっぱいに印刷", "画像解像度を適用", "倍率"},
        NLanguageTexts{4, "인쇄", "용지 전체에 인쇄", "이미지 해상도 적용", "배율"},
        NLanguageTexts{6, "Imprimir", "Imprimir sin Margen", "Aplicar Resolución de Imagen",
                       "Escala (aumento/reducción)"},
        // German has no texts of its own here.
        NLanguageTexts{7, "Print", "Print to Fit Paper", "Use Image Resolution", "Printing Scale"},
        NLanguageTexts{8, "Impression", "Impression adaptée au format du papier",
                       "Appliquer la résolution de l'image", "Facteur d'échelle"},
        NLanguageTexts{9, "Печать", "Печать по ширине бумаги", "Применить разрешение изображения",
                       "Кратность"},
        NLanguageTexts{13, "Print", "Print to Fit Paper", "Use Image Resolution", "Printing Scale"}));

// ---- printing to a PDF file ----

const char* const kPdfInfo = "/usr/bin/pdfinfo";
const char* const kPdfToPpm = "/usr/bin/pdftoppm";
// With -list it prints a line for each image in the file, which is how the tests count bands and
// find masks.
const char* const kPdfImages = "/usr/bin/pdfimages";

QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Also false when the program could not be started. The empty result makes the checks that
    // look for a text fail; the tool's exit code and error output are not looked at.
    if (!p.waitForFinished(120000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What the save dialog answers, and how often it was asked.
QString gChosen;
// At namespace scope because the replaced save dialog is a lambda without captures. SetUp resets
// both values, as they outlive a test.
int gAsked = 0;

// The bounding box of what is not white on a page, and the page's size.
struct NPage {
    QSize size;
    // Null for a blank page. Right and bottom are the last inked column and row, not one past
    // them.
    QRect ink;
    QImage image;
};

// Runs DialogPrint::Execute without a user: the printer finder reports no printer, so the output
// is a PDF file, the save dialog is replaced by a fixed answer, and onDialog fills in the print
// dialog. The tests then read the file back with the tools.
class PrintPdf : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        for (const char* tool : {kPdfInfo, kPdfToPpm, kPdfImages})
            if (!QFileInfo::exists(tool)) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(dir.isValid());
        // A default QPrinterInfo is null, so the result does not depend on the printers set up on
        // the machine.
        previousFinder = DialogPrint::SetPrinterFinder([] { return QPrinterInfo(); });
        NFileDialogs dialogs;
        dialogs.getSaveFileName = [](QWidget*, const QString&, const QString&, const QString&) {
            ++gAsked;
            return gChosen;
        };
        previousDialogs = SetFileDialogs(dialogs);
        gAsked = 0;
        gChosen = Path("print.pdf");
        // Called while Execute shows the dialog, so it reads mode and scale as Print has just
        // stored them. A dialog of another class fails the test.
        onDialog = [this](QDialog* d) {
            auto* print = qobject_cast<DialogPrint*>(d);
            ASSERT_NE(print, nullptr);
            print->ModeBox()->setCurrentIndex(mode);
            print->ScaleBox()->setEditText(scale);
        };
    }
    void TearDown() override
    {
        // The finder and the file dialogs are global, so the earlier ones go back for the tests
        // that follow.
        DialogPrint::SetPrinterFinder(previousFinder);
        SetFileDialogs(previousDialogs);
        CanvasFixture::TearDown();
    }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }

    // A document of the picture at dpi, shown in a window.
    void OpenPicture(zelk::CImage32& picture, int dpi)
    {
        pen.SetPen();
        zelk::HM()->Control()->SetBrushInfo(&pen);
        // A second call replaces the window and its document, as the noise picture does after the
        // plain one.
        window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        ASSERT_TRUE(window->Initialize(&picture));
        // The document exists once Initialize has succeeded, so its dpi is set after that. It
        // decides the printed size: 500 pixels at 100 dpi are five inches.
        C().Core()->SetDpi(dpi);
        window->resize(300, 300);
        window->SetReadyToPaint(true);
        window->show();
        window->onResize();
    }

    void Print(int m, const QString& s)
    {
        // Execute opens the dialog itself, so the choices are left in members for onDialog to pick
        // up.
        mode = m;
        scale = s;
        DialogPrint::Execute(nullptr, window.get());
    }

    // The page at 600 dpi.
    NPage Read(const QString& pdf)
    {
        NPage page;
        const QString prefix = Path("page");
        // With -singlefile the tool writes the first page to the prefix plus ".png", without a
        // page number in the name.
        RunTool(kPdfToPpm, {"-r", "600", "-png", "-singlefile", pdf, prefix});
        // RGB32 gives one QRgb per pixel, which the cast of the scan lines below relies on.
        page.image = QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
        // The image is already in memory; left in the folder, the picture would turn up in
        // Files().
        QFile::remove(prefix + ".png");
        page.size = page.image.size();
        // Start values beyond any pixel: the first inked one replaces all four, and x1 still at -1
        // means a blank page.
        int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
        for (int y = 0; y < page.image.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(page.image.constScanLine(y));
            // Ink is a pixel with any channel below 250, so that slight rounding of white at an
            // edge does not widen the box.
            for (int x = 0; x < page.image.width(); ++x)
                if (qRed(row[x]) < 250 || qGreen(row[x]) < 250 || qBlue(row[x]) < 250) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        }
        if (x1 >= 0) page.ink = QRect(QPoint(x0, y0), QPoint(x1, y1));
        return page;
    }

    // The files of the folder, the page's picture aside.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Compares opposite margins: ink from 1050 to 4049 on 5100 columns leaves 1050 on the left and
    // 5100 - 1 - 4049 = 1050 on the right. Two pixels of difference allow for rounding.
    void ExpectCentred(const NPage& page)
    {
        EXPECT_LE(std::abs(page.ink.left() - (page.size.width() - 1 - page.ink.right())), 2)
            << page.ink.left() << " " << page.ink.right() << " of " << page.size.width();
        EXPECT_LE(std::abs(page.ink.top() - (page.size.height() - 1 - page.ink.bottom())), 2)
            << page.ink.top() << " " << page.ink.bottom() << " of " << page.size.height();
    }

    QTemporaryDir dir;
    int mode = DialogPrint::ModeFit;
    QString scale = "100";
    DialogPrint::TPrinterFinder previousFinder;
    NFileDialogs previousDialogs;
};

// Red, green and blue all differ, so swapped channels would show.
constexpr uint32_t kBlue = 0xFF2080C0u;

struct NPrintSize {
    const char* scale;
    int side; // at 600 dpi
};

class PrintPdfScale : public PrintPdf, public ::testing::WithParamInterface<NPrintSize> {};

TEST_P(PrintPdfScale, OnePageWithTheDocumentsPhysicalSizeCentred)
{
    zelk::CImage32 picture = Solid(500, 500, kBlue);
    OpenPicture(picture, 100);
    Print(DialogPrint::ModeScale, GetParam().scale);
    // The messages about a failed file name the PDF; the print dialog itself also leaves an entry
    // in prompts, so the list is not empty.
    EXPECT_TRUE(host.prompts.filter("PDF").isEmpty()) << host.prompts.join("|").toStdString();
    EXPECT_EQ(gAsked, 1);
    EXPECT_EQ(Files(), QStringList{"print.pdf"});
    EXPECT_TRUE(RunTool(kPdfInfo, {Path("print.pdf")}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const NPage page = Read(Path("print.pdf"));
    ASSERT_FALSE(page.ink.isNull());
    EXPECT_NEAR(page.ink.width(), GetParam().side, 1);
    EXPECT_NEAR(page.ink.height(), GetParam().side, 1);
    ExpectCentred(page);
    const QRgb mid = page.image.pixel(page.ink.center());
    // No tolerance: the colour must come through the file and the rendering exactly.
    EXPECT_TRUE(Near(mid, kBlue, 0)) << std::hex << mid;
}

// 500 pixels at 100 dpi are five inches: 3000 pixels at 600 dpi at 100 %.
INSTANTIATE_TEST_SUITE_P(Scales, PrintPdfScale,
                         ::testing::Values(NPrintSize{"100", 3000}, NPrintSize{"50", 1500},
                                           NPrintSize{"25", 750}));

// The printable width as Qt lays out its default PDF page, at 600 dpi.
double PrintableWidthAt600()
{
    QPrinter reference(QPrinter::HighResolution);
    reference.setOutputFormat(QPrinter::PdfFormat);
    // paintRect leaves out the margins and answers in points, 72 to the inch: 540 points would be
    // 4500 pixels.
    return reference.pageLayout().paintRect(QPageLayout::Point).width() * 600 / 72;
}

TEST_F(PrintPdf, FitFillsThePrintableWidthCentred)
{
    const double printable = PrintableWidthAt600();
    zelk::CImage32 picture = Solid(500, 250, kBlue);
    OpenPicture(picture, 100);
    Print(DialogPrint::ModeFit, "100");
    const NPage page = Read(Path("print.pdf"));
    ASSERT_FALSE(page.ink.isNull());
    // The wanted width comes from points and the placement from whole device pixels, hence a wider
    // tolerance than for a scaled print.
    EXPECT_NEAR(page.ink.width(), printable, 3);
    EXPECT_NEAR(page.ink.height(), printable / 2, 3);
    ExpectCentred(page);
}

// A square fitted to a portrait page spans the printable width both ways, on one page,
// its inside all picture.
TEST_F(PrintPdf, FitPutsASquareAcrossThePrintableWidth)
{
    const double printable = PrintableWidthAt600();
    zelk::CImage32 picture = Solid(500, 500, kBlue);
    OpenPicture(picture, 100);
    Print(DialogPrint::ModeFit, "100");
    EXPECT_TRUE(RunTool(kPdfInfo, {Path("print.pdf")}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const NPage page = Read(Path("print.pdf"));
    ASSERT_FALSE(page.ink.isNull());
    EXPECT_NEAR(page.ink.width(), printable, 3);
    EXPECT_NEAR(page.ink.height(), printable, 3);
    ExpectCentred(page);
    // Two pixels in from the corners, clear of edge pixels that may be blended with the white
    // page.
    for (const QPoint& p :
         {page.ink.topLeft() + QPoint(2, 2), page.ink.center(), page.ink.bottomRight() - QPoint(2, 2)})
        EXPECT_TRUE(Near(page.image.pixel(p), kBlue, 0)) << p.x() << "," << p.y();
}

TEST_F(PrintPdf, TransparencyPrintsWhiteAndTheBackgroundColourPrintsItself)
{
    // The left half transparent, the right half blue.
    zelk::CImage32 picture = Solid(500, 500, kBlue);
    const zelk::NRECT left(0, 0, 250, 500);
    picture.Fill(&left, zelk::MakeBpp32(0));
    OpenPicture(picture, 100);
    C().Core()->SetTransparentBG(true);
    Print(DialogPrint::ModeScale, "100");
    NPage page = Read(Path("print.pdf"));
    // White is not counted as ink, so what remains is the blue half: 250 pixels at 100 dpi, 1500
    // at 600. The whole picture is centred, so that half starts in the middle of the page.
    EXPECT_NEAR(page.ink.width(), 1500, 1);
    EXPECT_NEAR(page.ink.height(), 3000, 1);
    EXPECT_NEAR(page.ink.left(), page.size.width() / 2, 2);
    // No soft mask: the page gets an opaque picture; and it is kept without loss.
    const QString images = RunTool(kPdfImages, {"-list", Path("print.pdf")});
    EXPECT_FALSE(images.contains("smask")) << images.toStdString();
    EXPECT_FALSE(images.contains("jpeg")) << images.toStdString();
    // Counts the list lines for images on page 1. It also shows that the tool ran, since the two
    // checks before it would pass on an empty output.
    EXPECT_EQ(images.count(QRegularExpression("\\n\\s*1\\s+\\d+\\s+image")), 1) << images.toStdString();

    // An opaque background of its own shows under the transparent half.
    C().Core()->SetTransparentBG(false);
    C().Core()->SetBGColor(zelk::MakeBpp32(0xFF30C040u));
    // Otherwise a second print that failed would leave the first file to be read again.
    QFile::remove(Path("print.pdf"));
    Print(DialogPrint::ModeScale, "100");
    page = Read(Path("print.pdf"));
    EXPECT_NEAR(page.ink.width(), 3000, 1);
    // The green now counts as ink, so a quarter of the full width is the middle of the half that
    // was transparent.
    const QPoint leftQuarter(page.ink.left() + page.ink.width() / 4, page.ink.center().y());
    EXPECT_TRUE(Near(page.image.pixel(leftQuarter), 0xFF30C040u, 2))
        << std::hex << page.image.pixel(leftQuarter);
}

TEST_F(PrintPdf, ATallPictureGoesInBandsWithoutSeams)
{
    // 2100 x 2100 is more than one band of rows holds.
    zelk::CImage32 picture = Solid(2100, 2100, kBlue);
    OpenPicture(picture, 100);
    Print(DialogPrint::ModeScale, "25");
    const QString images = RunTool(kPdfImages, {"-list", Path("print.pdf")});
    // Each band is an image of its own in the file, so at least two lines show that the picture
    // was split.
    EXPECT_GE(images.count(QRegularExpression("\\n\\s*1\\s+\\d+\\s+image")), 2) << images.toStdString();
    const NPage page = Read(Path("print.pdf"));
    // 2100 pixels at 100 dpi, a quarter: 5.25 inches, 3150 pixels at 600 dpi.
    EXPECT_NEAR(page.ink.width(), 3150, 1);
    EXPECT_NEAR(page.ink.height(), 3150, 1);
    ExpectCentred(page);
    // Looks at all rows inside the picture in three columns. A gap or an overlap between bands
    // would show as a row of another colour; counting them gives one failure instead of thousands.
    int off = 0;
    for (int y = page.ink.top() + 1; y < page.ink.bottom(); ++y)
        for (int x : {page.ink.left() + 1, page.ink.center().x(), page.ink.right() - 1})
            off += !Near(page.image.pixel(x, y), kBlue, 0);
    EXPECT_EQ(off, 0);
}

TEST_F(PrintPdf, ABusyCanvasIsNotPrinted)
{
    Open(64);
    // A stroke under way holds the canvas.
    Mouse(QEvent::MouseButtonPress, 30, 30, Qt::MouseEventNotSynthesized);
    Print(DialogPrint::ModeFit, "100");
    // One entry alone: the refusal comes before the print dialog opens, which would have left an
    // entry of its own.
    EXPECT_EQ(host.prompts, QStringList{"The canvas is still drawing; print again when it is done."});
    EXPECT_EQ(gAsked, 0);
    Mouse(QEvent::MouseButtonRelease, 30, 30, Qt::MouseEventNotSynthesized);
    // The stroke has to be finished completely here, or the second print would be refused as well.
    Drain();
    EXPECT_TRUE(Files().isEmpty());
    // Once the stroke is done the same command prints.
    host.prompts.clear();
    Print(DialogPrint::ModeFit, "100");
    EXPECT_EQ(host.prompts, QStringList{""}); // the print dialog alone
    EXPECT_EQ(Files(), QStringList{"print.pdf"});
}

TEST_F(PrintPdf, CancelWritesNothing)
{
    zelk::CImage32 picture = Solid(64, 64, kBlue);
    OpenPicture(picture, 100);
    // The print dialog cancelled: no file is asked for.
    answers.push_back(QDialog::Rejected);
    Print(DialogPrint::ModeFit, "100");
    EXPECT_EQ(gAsked, 0);
    // The file dialog cancelled.
    gChosen.clear();
    // The queued rejection was used up by the first print, so this time the print dialog is
    // accepted and the file is asked for.
    Print(DialogPrint::ModeFit, "100");
    EXPECT_EQ(gAsked, 1);
    EXPECT_TRUE(Files().isEmpty()) << Files().join("|").toStdString();
    EXPECT_EQ(host.prompts.size(), 2); // the two dialogs, no message
}

TEST_F(PrintPdf, NameWithoutExtensionGetsPdf)
{
    zelk::CImage32 picture = Solid(64, 64, kBlue);
    OpenPicture(picture, 100);
    gChosen = Path("named");
    Print(DialogPrint::ModeFit, "100");
    // The ending is added to the name before writing, so no file called "named" appears beside it.
    EXPECT_EQ(Files(), QStringList{"named.pdf"});
}

TEST_F(PrintPdf, RefusedScalesSaySoAndWriteNothing)
{
    zelk::CImage32 picture = Solid(64, 64, kBlue);
    OpenPicture(picture, 100);
    // "0.5" is refused as a fraction and "999999999" for its size: 64 pixels at 100 dpi would be
    // about 3.84 billion pixels at 600 dpi, more than an int holds.
    for (const char* text : {"0", "-50", "abc", "", "0.5", "999999999"}) {
        host.prompts.clear();
        Print(DialogPrint::ModeScale, text);
        // The print dialog and then the message: the scale is checked after the dialog is
        // accepted, and before a file name is asked for.
        ASSERT_EQ(host.prompts.size(), 2) << text;
        EXPECT_EQ(host.prompts.last(),
                  "The printing scale must be a whole number above 0 that fits the page.")
            << text;
    }
    EXPECT_EQ(gAsked, 0);
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(PrintPdf, UnwritablePlacesSaySoAndKeepTheOldFile)
{
    zelk::CImage32 picture = Solid(64, 64, kBlue);
    OpenPicture(picture, 100);
    gChosen = Path("missing/print.pdf");
    Print(DialogPrint::ModeFit, "100");
    ASSERT_FALSE(host.prompts.isEmpty());
    EXPECT_EQ(host.prompts.last(), "The PDF file could not be written.");
    // A missing folder is an error and must not be created on the way.
    EXPECT_FALSE(QFileInfo::exists(Path("missing")));

    // A disk too small for the page: the old file stays as it was, nothing is left beside.
    NMount disk(Path("full"), "size=64k");
    // Mounting needs rights that a test run may lack; the missing-folder checks above have already
    // run by then.
    if (!disk.Ok()) GTEST_SKIP() << "no tmpfs can be mounted here";
    // Noise hardly compresses: 400 x 400 pixels of three bytes are 480,000, far more than 64k. A
    // plain colour would shrink enough to fit. The fixed seed keeps the picture the same in each
    // run.
    zelk::CImage32 noise(400, 400);
    std::mt19937 rng(5);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) noise.PixelSet(x, y, zelk::MakeBpp32(rng() | 0xFF000000u));
    OpenPicture(noise, 100);
    {
        // The block closes the file, so its text is on the disk before the print starts.
        QFile old(Path("full/print.pdf"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    host.prompts.clear();
    gChosen = Path("full/print.pdf");
    Print(DialogPrint::ModeFit, "100");
    ASSERT_FALSE(host.prompts.isEmpty());
    EXPECT_EQ(host.prompts.last(), "The PDF file could not be written.");
    QFile old(Path("full/print.pdf"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The old text has to survive a write that runs out of space, so the target must not be
    // emptied before the new file is complete.
    EXPECT_EQ(old.readAll(), QByteArray("the old file"));
    // Hidden files are listed too, so a temporary file left behind under a dotted name would be
    // noticed.
    EXPECT_EQ(QDir(Path("full")).entryList(QDir::Files | QDir::Hidden), QStringList{"print.pdf"});
}

} // namespace
} // namespace canvas_test::print_test
