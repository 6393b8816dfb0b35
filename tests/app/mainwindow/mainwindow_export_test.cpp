// The File menu's still and animation exports as the user starts them: each menu command
// reaches the active canvas, asks its settings where it has any and writes its file, the
// CMYK one refuses a document without soft proofing, and none runs while a cancellable
// operation holds the program.
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/main_misc.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/codec/apng_decoder.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>

namespace {

using namespace opentest;

QString gAnswer;
int gAsked = 0;
// Stands in for the save dialog: it counts the call and hands back the path set beforehand. An
// unchanged count therefore shows that a command stopped before asking for a file.
QString Answer(QWidget*, const QString&, const QString&, const QString&)
{
    ++gAsked;
    return gAnswer;
}

struct ExportCommands : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
    NMessages boxes;
    NFileDialogs before;
    // Settings dialogs shown, each answered OK, once AnswerDialogs has run; the other
    // prompts are answered OK then too.
    int dialogs = 0;
    void AnswerDialogs()
    {
        // The hook holds the fixture's address, so TearDown has to remove it before the fixture
        // goes.
        SetCanvasPromptHook([this](const NCanvasPrompt& p) {
            if (p.kind != NCanvasPrompt::Dialog) return int(QMessageBox::Ok);
            ++dialogs;
            return int(QDialog::Accepted);
        });
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClearRecent();
        NFileDialogs d;
        d.getSaveFileName = &Answer;
        // The dialogs in place until now are kept, because the replacement is program-wide and
        // TearDown must put them back.
        before = SetFileDialogs(d);
        gAsked = 0;
        w = std::make_unique<MainWindow>();
        const QString picture = dir.filePath("a.png");
        ASSERT_TRUE(WritePicture(picture, "PNG", 0xFF445566u, 40, 30));
        ASSERT_NE(MainMisc::OpenImage(picture, true), nullptr);
    }
    void TearDown() override
    {
        // The windows are closed while the prompt hook and the replaced dialogs still stand, so a
        // prompt raised by closing meets them and not a user.
        CloseAll(*w);
        w.reset();
        SetCanvasPromptHook(nullptr);
        SetFileDialogs(before);
        ClearRecent();
    }
};

TEST_F(ExportCommands, EachMenuCommandWritesItsFileAndNoneRunsDuringAnOperation)
{
    struct NCase {
        QAction* action;
        const char* file;
    };
    const NCase cases[] = {{w->Ui()->action_FileExportICO, "a.ico"},
                           {w->Ui()->action_FileExportBase64, "a.txt"}};
    {
        // The operation lasts as long as this object; the end of the block ends it, and the same
        // commands must then work.
        CCancellableProgress busy(nullptr, "busy");
        for (const NCase& c : cases) {
            gAnswer = dir.filePath(c.file);
            c.action->trigger();
        }
        w->Ui()->action_FileExportCMYK->trigger();
        EXPECT_EQ(gAsked, 0);
        EXPECT_TRUE(boxes.shown.empty());
    }
    for (const NCase& c : cases) {
        gAnswer = dir.filePath(c.file);
        c.action->trigger();
        EXPECT_TRUE(QFileInfo::exists(gAnswer)) << c.file;
    }
    EXPECT_EQ(gAsked, 2);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().toStdString();
    EXPECT_EQ(QImage(dir.filePath("a.ico")).size(), QSize(40, 30));

    // The opened picture has no soft proofing, so the command stops at one message. The count
    // staying at 2, from the icon and text exports, shows the refusal comes before the file
    // dialog.
    w->Ui()->action_FileExportCMYK->trigger();
    EXPECT_EQ(gAsked, 2) << "no file dialog without soft proofing";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.texts().contains("CMYK Soft Proof"));
}

TEST_F(ExportCommands, EachAnimationCommandAsksItsSettingsWritesItsFileAndNoneRunsDuringAnOperation)
{
    AnswerDialogs();
    struct NCase {
        QAction* action;
        const char* file;
    };
    const NCase cases[] = {{w->Ui()->action_FileExportAGIF, "a.gif"},
                           {w->Ui()->action_FileExportAPNG, "b.png"}};
    {
        CCancellableProgress busy(nullptr, "busy");
        for (const NCase& c : cases) {
            gAnswer = dir.filePath(c.file);
            c.action->trigger();
        }
        EXPECT_EQ(gAsked, 0);
        EXPECT_EQ(dialogs, 0);
    }
    for (const NCase& c : cases) {
        gAnswer = dir.filePath(c.file);
        c.action->trigger();
        EXPECT_TRUE(QFileInfo::exists(gAnswer)) << c.file;
    }
    EXPECT_EQ(gAsked, 2);
    // One settings dialog for each of the two formats; the refused round above added none.
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().toStdString();
    EXPECT_EQ(QImage(dir.filePath("a.gif")).size(), QSize(40, 30));
    // A plain PNG would pass the existence check under the same name, so the content itself is
    // tested for being animated.
    EXPECT_TRUE(zelk::CApngDecoder::IsAPNG(dir.filePath("b.png").toStdWString()));
}

} // namespace
