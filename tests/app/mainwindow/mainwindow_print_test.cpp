// The File menu's print command: it prints the active canvas window's picture, and does
// nothing without a canvas or while a long operation holds the program.
#include "app/canvas/dialog_print.h"
#include "app/mainwindow/main_misc.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

namespace mainwindow_print_test {

namespace {

using namespace opentest;

// The path the replaced save dialog hands back. SetUp points it into the test's own temporary
// folder, so no test finds a page left by another.
QString gTarget;
int gAsked = 0;

struct PrintCommand : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<NMessages> boxes;
    int dialogs = 0;
    // What the two setters returned when SetUp put in the replacements; TearDown hands both back
    // so that later tests get the previous ones.
    DialogPrint::TPrinterFinder previousFinder;
    NFileDialogs previousDialogs;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClearRecent();
        w = std::make_unique<MainWindow>();
        boxes = std::make_unique<NMessages>();
        // The print dialog accepted as it comes: the picture fitted to the page.
        SetCanvasPromptHook([this](const NCanvasPrompt& p) -> int {
            if (p.kind != NCanvasPrompt::Dialog) return QMessageBox::Ok;
            ++dialogs;
            // Only the print dialog is accepted. Another dialog would still be counted, so it
            // would show up in the tests' count, but it is rejected.
            return qobject_cast<DialogPrint*>(p.dialog) ? QDialog::Accepted : QDialog::Rejected;
        });
        // A default-constructed QPrinterInfo is null, which stands for no printer. Printing then
        // goes to a file, whose name comes from the save dialog replaced below.
        previousFinder = DialogPrint::SetPrinterFinder([] { return QPrinterInfo(); });
        NFileDialogs replaced;
        replaced.getSaveFileName = [](QWidget*, const QString&, const QString&, const QString&) {
            ++gAsked;
            return gTarget;
        };
        previousDialogs = SetFileDialogs(replaced);
        gAsked = 0;
        gTarget = dir.filePath("page.pdf");
    }
    // A failed ASSERT leaves a test at once, possibly between BeforeQtProgress and
    // AfterQtProgress, so the progress depth is brought back to zero first. The canvases are
    // closed while the window still exists.
    void TearDown() override
    {
        while (QtProgressDepth() > 0) AfterQtProgress();
        SetFileDialogs(previousDialogs);
        DialogPrint::SetPrinterFinder(previousFinder);
        CloseAll(*w);
        boxes.reset();
        w.reset();
        ClearRecent();
    }
};

TEST_F(PrintCommand, NothingWithoutACanvas)
{
    w->Ui()->action_FilePrint->trigger();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(gAsked, 0);
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(PrintCommand, ThePageShowsTheActiveCanvasAndWaitsForALongOperation)
{
    const QString picture = dir.filePath("a.png");
    ASSERT_TRUE(WritePicture(picture, "PNG", 0xFF445566u, 40, 40));
    ASSERT_NE(MainMisc::OpenImage(picture, true), nullptr);

    BeforeQtProgress();
    w->Ui()->action_FilePrint->trigger();
    EXPECT_EQ(dialogs, 0);
    AfterQtProgress();

    // The depth is back to zero, so the same trigger now goes through. The counts of one also show
    // that the held command was dropped and not queued.
    w->Ui()->action_FilePrint->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(gAsked, 1);
    EXPECT_TRUE(boxes->shown.empty()) << boxes->texts().toStdString();
    ASSERT_TRUE(QFileInfo::exists(gTarget));
    // The checks above need no outside tool, so they have already run when the test is skipped
    // here.
    if (!QFileInfo::exists("/usr/bin/pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
    const QString prefix = dir.filePath("page");
    // With -singlefile the output is the prefix plus .png, without a page number, which is the
    // name read below. At 36 dots per inch a pixel covers two points, enough to test one colour in
    // the middle.
    QProcess::execute("/usr/bin/pdftoppm", {"-r", "36", "-png", "-singlefile", gTarget, prefix});
    const QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    // Fitted: the page's middle shows the picture's colour.
    EXPECT_EQ(page.pixel(page.width() / 2, page.height() / 2) & 0xFFFFFFu, 0x445566u);
}

} // namespace

} // namespace mainwindow_print_test
