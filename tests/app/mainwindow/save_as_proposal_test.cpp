// What File > Save As and Save As (Specify Date) propose for a document never saved, with
// the home folder a scratch folder of the test: the document's own name in the save
// folder, the desktop when nothing is remembered, and the home folder when the desktop
// or the remembered folder does not exist. A folder alone would be taken by the file
// dialog as the file's name ("Desktop", written as ~/Desktop.qvp).
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_new.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/open_test_util.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace save_as_proposal_test {
namespace {

struct NAsked {
    QString dir;
    int calls = 0;
} gAsked;

// Cancels, so nothing is written.
QString AskedSave(QWidget*, const QString&, const QString& dir, const QString&)
{
    ++gAsked.calls;
    gAsked.dir = dir;
    return QString();
}

struct SaveAsProposal : ::testing::Test {
    QTemporaryDir home;
    QByteArray oldHome;
    NFileDialogs oldDialogs;
    DialogNew::TRunner oldNew;
    std::unique_ptr<MainWindow> w;
    opentest::NMessages boxes;
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        NFileDialogs dialogs;
        dialogs.getSaveFileName = &AskedSave;
        oldDialogs = SetFileDialogs(dialogs);
        gAsked = NAsked();
        oldNew = DialogNew::SetRunner([](DialogNew&) { return int(QDialog::Accepted); });
        w = std::make_unique<MainWindow>();
        w->setSaveFolder(QString());
        w->onFileNew();
        ASSERT_NE(w->AC(), nullptr);
    }
    void TearDown() override
    {
        if (w) w->setSaveFolder(QString());
        opentest::CloseAll(*w);
        w.reset();
        SetFileDialogs(oldDialogs);
        DialogNew::SetRunner(oldNew);
        qputenv("HOME", oldHome);
    }
};

TEST_F(SaveAsProposal, AnUntitledDocumentIsProposedUnderItsNameInAFolderThatExists)
{
    const QString gone = home.filePath("gone");
    const QString kept = home.filePath("kept");
    const QString desktop = home.filePath("Desktop");
    const struct {
        const char* what;
        bool makeDesktop;
        QString remembered;
        QString folder; // where the proposal lies
    } cases[] = {
        {"no desktop, nothing remembered", false, QString(), home.path()},
        {"a desktop, nothing remembered", true, QString(), desktop},
        {"a remembered folder", true, kept, kept},
        {"a remembered folder that has gone, no desktop", false, gone, home.path()},
    };
    ASSERT_TRUE(QDir().mkpath(kept));
    for (const auto& c : cases) {
        if (c.makeDesktop)
            ASSERT_TRUE(QDir().mkpath(desktop));
        else
            ASSERT_TRUE(!QFileInfo::exists(desktop) || QDir(desktop).removeRecursively());
        w->setSaveFolder(c.remembered);
        gAsked = NAsked();
        w->Ui()->action_FileSaveAs->trigger();
        ASSERT_EQ(gAsked.calls, 1) << c.what;
        EXPECT_EQ(gAsked.dir.toStdString(), (c.folder + "/Untitled").toStdString()) << c.what;

        gAsked = NAsked();
        w->Ui()->action_FileSaveAsDate->trigger();
        ASSERT_EQ(gAsked.calls, 1) << c.what;
        const QFileInfo dated(gAsked.dir);
        EXPECT_EQ(dated.path().toStdString(), c.folder.toStdString()) << c.what;
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d_\\d{6}$").match(dated.fileName()).hasMatch())
            << c.what << ": " << gAsked.dir.toStdString();
    }
    // Cancelled each time: nothing was written anywhere in the home folder.
    EXPECT_FALSE(QFileInfo::exists(home.filePath("Desktop.qvp")));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().toStdString();
}

} // namespace
} // namespace save_as_proposal_test
