// The File commands and the start-up tick as the user meets them: recent entries open
// their files and an index outside the list does nothing, Save As writes through the
// canvas window, every command on a document waits while the canvas is busy, and a
// document parked before the window existed opens at the start-up tick, once no long
// operation holds the program.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/mainwindow/main_misc.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/tablet_application.h"
#include "app/shell/window_state_manager.h"
#include "tests/_vazav/qvp/qvp_test_util.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <string>

namespace mainwindow_file_test {

namespace {

using namespace opentest;

// Gives each test a window, an empty recent list and a folder of its own. What the tests change
// outside the window, such as the save path, the progress depth, the recent files and the parked
// document, is program-wide, so it is cleared before or after each test to keep one from leaking
// into the next.
struct FileCommands : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
    NMessages boxes;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClearRecent();
        gMacOpenParam.clear();
        w = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body at once, possibly between BeforeQtProgress and
        // AfterQtProgress. The loop after this brings the depth back to 0 first, since commands
        // are refused while an operation runs.
        WidgetCanvas::SetSavePathForTest(QString());
        while (QtProgressDepth() > 0) AfterQtProgress();
        CloseAll(*w);
        w.reset();
        ClearRecent();
        gMacOpenParam.clear();
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    size_t windows() const { return w->Children().size(); }
    QString picture(const QString& name)
    {
        // Written without a size, so the picture gets the default 20 x 10 that the status line and
        // pixel checks rely on. Calling it again with the same name writes the same file anew and
        // returns the same path.
        const QString p = file(name);
        EXPECT_TRUE(WritePicture(p, "PNG", 0xFF445566u));
        return p;
    }
};

TEST_F(FileCommands, RecentEntriesOpenTheirFilesAndShowInTheMenu)
{
    const QString a = picture("a.png"), b = picture("b.png");
    ASSERT_NE(MainMisc::OpenImage(a, true), nullptr);
    ASSERT_NE(MainMisc::OpenImage(b, true), nullptr);
    Ui_MainWindow& ui = *w->Ui();
    // The latest file comes first, so b.png stands before a.png. Both lie in one folder, which is
    // why the folder list has a single visible entry.
    EXPECT_EQ(ui.action_File0->text(), b);
    EXPECT_EQ(ui.action_File1->text(), a);
    EXPECT_TRUE(ui.action_File1->isVisible());
    EXPECT_FALSE(ui.action_File2->isVisible());
    EXPECT_EQ(ui.action_FileFolder0->text(), dir.path());
    EXPECT_FALSE(ui.action_FileFolder1->isVisible());
    CloseAll(*w);

    // The menu entry itself: the second entry is a.png, which then moves to the front.
    ui.action_File1->trigger();
    ASSERT_EQ(windows(), 1u) << boxes.texts().toStdString();
    EXPECT_EQ(QString::fromStdWString(w->AC()->Canvas()->Engine().FileName()), a);
    EXPECT_EQ(zelk::HQ()->m_mruFiles.front(), a);
    EXPECT_EQ(ui.action_File0->text(), a);

    // An "&" shows as itself, not as the mark of the entry's key, and a tab as a space;
    // the entry still opens its file.
    CloseAll(*w);
    ASSERT_TRUE(QDir(dir.path()).mkdir("R&D"));
    const QString odd = picture("R&D/a&b\tc.png");
    ASSERT_NE(MainMisc::OpenImage(odd, true), nullptr);
    // In an action's text a single "&" marks the next letter as its key, so a literal one is
    // doubled: "R&D/a&b<tab>c.png" is shown as "R&&D/a&&b c.png". The text is thus no longer the
    // path, and the trigger below proves the entry opens the file from the stored path.
    EXPECT_EQ(ui.action_File0->text(), dir.path() + "/R&&D/a&&b c.png");
    EXPECT_EQ(ui.action_FileFolder0->text(), dir.path() + "/R&&D");
    CloseAll(*w);
    ui.action_File0->trigger();
    ASSERT_EQ(windows(), 1u) << boxes.texts().toStdString();
    EXPECT_EQ(QString::fromStdWString(w->AC()->Canvas()->Engine().FileName()), odd);
}

// What the replaced open dialog was asked, and what it answers.
struct NAsked {
    QString caption, dir, filter, answer;
    int calls = 0;
} gAsked;

// Records what the open dialog would have been asked and returns the prepared answer at once. An
// empty answer is what a cancelled dialog gives.
QString AskedOpen(QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    ++gAsked.calls;
    gAsked.caption = caption;
    gAsked.dir = dir;
    gAsked.filter = filter;
    return gAsked.answer;
}

TEST_F(FileCommands, OpenAsksInTheRememberedFolderAndARecentFolderStartsThere)
{
    const QString a = picture("a.png");
    NFileDialogs dialogs;
    dialogs.getOpenFileName = &AskedOpen;
    const NFileDialogs before = SetFileDialogs(dialogs);
    gAsked = NAsked();
    gAsked.answer = a;
    w->Ui()->action_FileOpen->trigger();
    EXPECT_EQ(gAsked.calls, 1);
    EXPECT_EQ(gAsked.caption, QString("Open Image"));
    EXPECT_EQ(gAsked.filter, MainMisc::OpenImageFilter());
    ASSERT_EQ(windows(), 1u);
    EXPECT_EQ(w->getOpenFolder(), dir.path());

    // Cancelled: nothing opens.
    gAsked.answer.clear();
    w->Ui()->action_FileOpen->trigger();
    // The folder of the file opened by the first call, remembered as the place where the second
    // one starts.
    EXPECT_EQ(gAsked.dir, dir.path());
    EXPECT_EQ(windows(), 1u);

    // A recent folder starts the dialog there.
    w->setOpenFolder(QString());
    // The remembered folder was emptied just before, so the starting folder seen below can come
    // from the recent entry alone.
    w->Ui()->action_FileFolder0->trigger();
    EXPECT_EQ(gAsked.calls, 3);
    EXPECT_EQ(gAsked.dir, dir.path());
    SetFileDialogs(before);
    EXPECT_TRUE(boxes.shown.empty());
}

QStringList gLayerFiles;

QStringList AskedLayerFiles(QWidget*, const QString&, const QString&, const QString&) { return gLayerFiles; }

// The names of the document's layers, bottom to top.
QStringList LayerNames(const zelk::CVazavEngine& e)
{
    QStringList names;
    for (int i = 0; i < e.LayerNum(); ++i) names << QString::fromStdWString(e.LayerAt(i)->Name());
    return names;
}

TEST_F(FileCommands, OpenAsLayerAddsPicturesNamedAfterTheirFilesAndThePackagesLayers)
{
    const QString base = file("base.png");
    ASSERT_TRUE(WritePicture(base, "PNG", 0xFF445566u, W, H));
    ASSERT_NE(MainMisc::OpenImage(base, true), nullptr);
    const QString pic = file("sky.png");
    ASSERT_TRUE(WritePicture(pic, "PNG", 0xFF102030u, 8, 6));
    const QString package = file("layered.qvp");
    ASSERT_TRUE(WriteLayeredQvp(package.toStdWString()));
    NFileDialogs dialogs;
    dialogs.getOpenFileNames = &AskedLayerFiles;
    const NFileDialogs before = SetFileDialogs(dialogs);
    gLayerFiles = QStringList{pic, package};
    w->Ui()->action_FileOpenAsLayer->trigger();
    SetFileDialogs(before);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().toStdString();
    const zelk::CVazavEngine& e = w->AC()->Canvas()->Engine();
    const QStringList names = LayerNames(e);
    // One layer of base.png, one for sky.png and four from the package. The picture was listed
    // first, so it sits right above the base at index 1.
    ASSERT_EQ(names.size(), 6) << names.join(", ").toStdString();
    EXPECT_EQ(names[1], QString("sky.png"));
    for (const char* name : {"ink", "folder", "top"}) EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_EQ(w->getOpenLayerFolder(), dir.path());
}

TEST_F(FileCommands, ARecentIndexOutsideTheListDoesNothing)
{
    const QString a = picture("a.png");
    ASSERT_NE(MainMisc::OpenImage(a, true), nullptr);
    CloseAll(*w);
    // The list holds one entry, so 0 is its valid index. -1 and 1 lie just outside it, 7 is the
    // last entry the menu has room for, and 8 is past the menu too.
    for (int index : {-1, 1, 7, 8}) {
        w->onFileMRU(index);
        w->onFileMRUFolder(index);
    }
    EXPECT_EQ(windows(), 0u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FileCommands, SaveAsWritesThePackageThatReopensWithTheSamePicture)
{
    const QString source = file("layers.qvp"), target = file("saved.qvp");
    ASSERT_TRUE(WriteLayeredQvp(source.toStdWString()));
    ASSERT_NE(MainMisc::OpenImage(source, true), nullptr);
    // The path answers the Save As question, so no file dialog comes up.
    WidgetCanvas::SetSavePathForTest(target);
    w->Ui()->action_FileSaveAs->trigger();
    ASSERT_TRUE(QFileInfo::exists(target)) << boxes.texts().toStdString();
    CloseAll(*w);
    WidgetCanvas* reopened = MainMisc::OpenImage(target, true);
    ASSERT_NE(reopened, nullptr);
    // The reopened document is flattened and compared pixel by pixel, so a file that merely exists
    // or opens is not enough.
    EXPECT_EQ(Mismatches(Composite(*reopened->Canvas(), dir, "flat.png")), 0);
}

// A pending transform holds its content out of the layer: every road that writes the
// document commits it first, so the file holds the moved picture, not a hole.
TEST_F(FileCommands, SavingWithATransformPendingWritesTheMovedPicture)
{
    const QString target = file("moved.qvp");
    WidgetCanvas* c = MainMisc::OpenImage(picture("a.png"), true);
    ASSERT_NE(c, nullptr);
    WidgetCanvas::SetSavePathForTest(target);
    struct NCase {
        const char* what;
        int dx;
        std::function<void()> save;
    };
    // The order matters: Save As gives the canvas its package, Save then writes over that same
    // file, and the last case closes the window, after which c must not be used.
    const NCase cases[] = {
        {"Save As", 4, [&] { w->Ui()->action_FileSaveAs->trigger(); }},
        {"Save over the package", 3, [&] { w->Ui()->action_FileSave->trigger(); }},
        {"Save on closing", 2,
         [&] {
             boxes.answer = QMessageBox::Yes;
             w->Ui()->action_FileClose->trigger();
             // A closed window is deleted by a deferred event that would otherwise wait for the
             // event loop. Sending it here lets windows() count what is really left.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
    };
    int moved = 0;
    for (const NCase& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(w->AC(), c);
        // Edited: closing asks whether to save.
        c->SetUnsavedMark(true);
        w->Ui()->action_SelectTransform->trigger();
        zelk::CVazavViewFloating* floating = c->Canvas()->View()->Floating();
        ASSERT_TRUE(floating && floating->TransformMode());
        floating->SetTransformOfs(k.dx, 0);
        k.save();
        // The shifts add up, because each case goes on from the picture the one before it saved:
        // 4, then 7, then 9 pixels.
        moved += k.dx;
        // The file is read into an engine of its own, so the check sees what was written and not
        // what the open window still holds.
        zelk::CVazavEngine opened(nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(zelk::CVazavFileQVP::Open(&opened, target.toStdWString(), nullptr, nullptr, nullptr));
        ASSERT_EQ(opened.LayerNum(), 1);
        const auto at = [&](int x) { return opened.LayerAt(0)->Img32().PixelGetAverage(x, 5, 0).argb; };
        // With 4 pixels moved, column 3 must have alpha 0 and column 4 the picture's colour.
        // Column 19, the last one, is still covered. An uncommitted transform would leave a hole
        // in all three places.
        EXPECT_EQ(at(moved - 1) >> 24, 0u) << "the strip the picture left";
        EXPECT_EQ(at(moved), 0xFF445566u);
        EXPECT_EQ(at(19), 0xFF445566u);
    }
    EXPECT_EQ(windows(), 0u);
}

// A layer move the tool leaves pending is part of the picture: whichever way the window
// closes, answering Yes saves the moved picture, and the move alone makes it ask.
TEST_F(FileCommands, ClosingWithALayerMovePendingSavesTheMovedPicture)
{
    const QString target = file("moved.qvp");
    ASSERT_NE(MainMisc::OpenImage(picture("a.png"), true), nullptr);
    WidgetCanvas::SetSavePathForTest(target);
    w->Ui()->action_FileSaveAs->trigger();
    ASSERT_TRUE(QFileInfo::exists(target));
    CloseAll(*w);
    // A setting shared by the whole program, kept here so the end of the test can put it back.
    const bool moveOption = zelk::HM()->Control()->pointer.moveOption;
    // Nudges stay pending until committed.
    zelk::HM()->Control()->pointer.moveOption = false;
    struct NCase {
        const char* what;
        std::function<void()> close;
    };
    const NCase cases[] = {
        {"the document window's close button",
         [&] { w->Central()->Area()->subWindowList().value(0)->close(); }},
        {"File > Close", [&] { w->Ui()->action_FileClose->trigger(); }},
    };
    int moved = 0;
    for (const NCase& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_NE(MainMisc::OpenImage(target, true), nullptr);
        // Three nudges of one pixel each. The document was just reopened from the package and has
        // no other change, so the question on closing comes from the move alone.
        for (int i = 0; i < 3; ++i) w->onBarMoveRight(true);
        // The second case opens the file the first one saved, so the picture's left edge is
        // expected at 3, then at 6.
        moved += 3;
        boxes.shown.clear();
        boxes.answer = QMessageBox::Yes;
        k.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(windows(), 0u);
        EXPECT_EQ(boxes.shown.size(), 1u) << boxes.texts().toStdString();
        zelk::CVazavEngine opened(nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(zelk::CVazavFileQVP::Open(&opened, target.toStdWString(), nullptr, nullptr, nullptr));
        const auto at = [&](int x) { return opened.LayerAt(0)->Img32().PixelGetAverage(x, 5, 0).argb; };
        EXPECT_EQ(at(moved - 1) >> 24, 0u);
        EXPECT_EQ(at(moved), 0xFF445566u);
    }
    zelk::HM()->Control()->pointer.moveOption = moveOption;
}

// A transform dragged but not applied is work on the canvas even on an unedited
// document: closing the window (as its close shortcut does) asks, Cancel keeps the
// transform, Yes saves it applied, and No closes without leaving the picture's
// content out of the layer for another view of the document.
TEST_F(FileCommands, ClosingWithATransformPendingAsksAndKeepsTheContent)
{
    const QString target = file("moved.qvp"), source = file("a.qvp");
    ASSERT_NE(MainMisc::OpenImage(picture("a.png"), true), nullptr);
    WidgetCanvas::SetSavePathForTest(source);
    w->Ui()->action_FileSaveAs->trigger();
    ASSERT_TRUE(QFileInfo::exists(source));
    CloseAll(*w);
    WidgetCanvas::SetSavePathForTest(target);
    // Closes the sub-window around the canvas, as its close shortcut does, and sends the deferred
    // deletion so that a window that agreed to close is gone on return. After that the canvas
    // pointer is dead.
    const auto closeWindow = [&](WidgetCanvas* c) {
        c->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The transform begun and dragged three pixels to the right.
    const auto begin = [&](WidgetCanvas* c, QAction* a) {
        a->trigger();
        zelk::CVazavViewFloating* floating = c->Canvas()->View()->Floating();
        EXPECT_TRUE(floating && floating->TransformMode());
        if (floating) floating->SetTransformOfs(3, 0);
        return floating;
    };
    // The questions the close asked.
    const auto closeAnswering = [&](WidgetCanvas* c, QMessageBox::StandardButton answer) {
        // Earlier boxes are dropped so that the returned number counts this close alone.
        boxes.shown.clear();
        boxes.answer = answer;
        closeWindow(c);
        return boxes.shown.size();
    };
    for (QAction* a : {w->Ui()->action_SelectTransform, w->Ui()->action_SelectMesh}) {
        SCOPED_TRACE(a->objectName().toStdString());
        // QFile::copy does not overwrite, so each round starts from a fresh copy and removes the
        // target at its end. This also keeps the first round's moved picture out of the second.
        ASSERT_TRUE(QFile::copy(source, target));
        WidgetCanvas* c = MainMisc::OpenImage(target, true);
        ASSERT_NE(c, nullptr);
        // Without this an edit left over from opening could be what makes the window ask, and the
        // test would say nothing about the transform.
        ASSERT_FALSE(c->IsEdited());
        zelk::CVazavViewFloating* floating = begin(c, a);
        ASSERT_TRUE(floating);
        EXPECT_EQ(closeAnswering(c, QMessageBox::Cancel), 1u) << boxes.texts().toStdString();
        ASSERT_EQ(windows(), 1u);
        // The same object is still there and still transforming after Cancel, so the user can go
        // on dragging.
        EXPECT_TRUE(floating->TransformMode());
        closeAnswering(c, QMessageBox::Yes);
        EXPECT_EQ(windows(), 0u) << boxes.texts().toStdString();
        zelk::CVazavEngine opened(nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(zelk::CVazavFileQVP::Open(&opened, target.toStdWString(), nullptr, nullptr, nullptr));
        const auto at = [&](int x) { return opened.LayerAt(0)->Img32().PixelGetAverage(x, 5, 0).argb; };
        // A mesh does not take the offset: its picture stays in place.
        if (a == w->Ui()->action_SelectTransform) {
            // The offset of 3 empties columns 0 to 2, so column 1 has alpha 0. Column 10 is
            // covered with or without the shift and serves both tools.
            EXPECT_EQ(at(1) >> 24, 0u) << "the strip the picture left";
        }
        EXPECT_EQ(at(10), 0xFF445566u);
        QFile::remove(target);
    }
    // Two views of one document: the second closes with its transform pending.
    WidgetCanvas* first = MainMisc::OpenImage(picture("a.png"), true);
    ASSERT_NE(first, nullptr);
    // Built on the first canvas's data, so both windows show one document and content lifted out
    // by one is missing in the other.
    auto* second = new WidgetCanvas(w.get(), first->Canvas()->Data());
    w->AfterInitChild(second, picture("a.png").toStdWString());
    ASSERT_EQ(w->AC(), second);
    ASSERT_TRUE(begin(second, w->Ui()->action_SelectTransform));
    EXPECT_EQ(closeAnswering(second, QMessageBox::No), 1u) << boxes.texts().toStdString();
    ASSERT_EQ(windows(), 1u);
    const zelk::CVazavEngine& e = first->Canvas()->Engine();
    ASSERT_EQ(e.LayerNum(), 1);
    // No discards the shift as well as the transform: had the 3 pixels been applied, or the
    // content left out of the layer, column 0 would be transparent. Column 19 checks the far edge.
    EXPECT_EQ(e.LayerAt(0)->Img32().PixelGetAverage(0, 5, 0).argb, 0xFF445566u);
    EXPECT_EQ(e.LayerAt(0)->Img32().PixelGetAverage(19, 5, 0).argb, 0xFF445566u);
}

TEST_F(FileCommands, FileCommandsWaitWhileALongOperationRuns)
{
    const QString source = file("layers.qvp"), target = file("saved.qvp");
    ASSERT_TRUE(WriteLayeredQvp(source.toStdWString()));
    ASSERT_NE(MainMisc::OpenImage(source, true), nullptr);
    WidgetCanvas::SetSavePathForTest(target);
    BeforeQtProgress();
    EXPECT_TRUE(w->isMenuForbidden());
    w->Ui()->action_FileSaveAs->trigger();
    w->Ui()->action_FileSave->trigger();
    w->Ui()->action_FileSaveAsDate->trigger();
    w->Ui()->action_FileClose->trigger();
    // Opening is refused too and gives null, although this file has nothing to do with the busy
    // document.
    EXPECT_EQ(MainMisc::OpenImage(picture("b.png"), true), nullptr);
    AfterQtProgress();
    // Sent before the checks, so that a close that had gone through by mistake would show as a
    // missing window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(windows(), 1u);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(w->isMenuForbidden());
    // The same command works once the operation has ended, which shows that the operation and not
    // the command or the path was what stopped it.
    w->Ui()->action_FileSaveAs->trigger();
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(FileCommands, FileCommandsWaitWhileAPointerButtonIsDownOnTheCanvas)
{
    const QString target = file("saved.qvp");
    w->resize(800, 600);
    w->show();
    WidgetCanvas* c = MainMisc::OpenImage(picture("a.png"), true);
    ASSERT_NE(c, nullptr);
    WidgetCanvas::SetSavePathForTest(target);
    // The hand tool: a held button that draws nothing.
    QTest::keyPress(c, Qt::Key_Space);
    QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, c->rect().center());
    ASSERT_TRUE(c->Canvas()->MouseDown());
    // A held button forbids the menu just as a long operation does, though no progress is running
    // here.
    EXPECT_TRUE(w->isMenuForbidden());
    w->Ui()->action_FileSaveAs->trigger();
    EXPECT_FALSE(QFileInfo::exists(target));
    QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, c->rect().center());
    QTest::keyRelease(c, Qt::Key_Space);
    EXPECT_FALSE(w->isMenuForbidden());
    w->Ui()->action_FileSaveAs->trigger();
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(FileCommands, ThereIsNothingToForbidWithoutACanvas)
{
    EXPECT_FALSE(w->isMenuForbidden());
    w->Ui()->action_FileSave->trigger();
    w->Ui()->action_FileClose->trigger();
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FileCommands, CloseClosesTheActiveWindowOnly)
{
    ASSERT_NE(MainMisc::OpenImage(picture("a.png"), true), nullptr);
    ASSERT_NE(MainMisc::OpenImage(picture("b.png"), true), nullptr);
    w->Ui()->action_FileClose->trigger();
    // b.png was opened last and is the active window, so a.png is the one that must remain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(windows(), 1u);
    EXPECT_EQ(QFileInfo(QString::fromStdWString(w->Children()[0]->Canvas()->Engine().FileName())).fileName(),
              QString("a.png"));
}

// ---- keys ----

TEST_F(FileCommands, HeldKeysReachTheEngineAndTheStatusLineAndAControlReleaseForgetsThem)
{
    w->show();
    ASSERT_NE(MainMisc::OpenImage(picture("a.png"), true), nullptr);
    // The record of held keys belongs to the program and not to the window, so keys left by an
    // earlier test are dropped first.
    zelk::KeyEventClear();
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // Sent straight to the window, so the test does not depend on which widget has the focus.
    QCoreApplication::sendEvent(w.get(), &shift);
    EXPECT_TRUE(zelk::IsKeydown(Qt::Key_Shift));
    zelk::HQ()->updateStatusTitle();
    EXPECT_TRUE(zelk::HQ()->m_statusText.startsWith("[Shift]    20 * 10 pixel"))
        << zelk::HQ()->m_statusText.toStdString();

    // An auto-repeat is swallowed: nothing more is recorded.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, QString(), true);
    // The last constructor argument marks this as an auto-repeat. Alt was not pressed before, so
    // any record of it would have come from this event.
    QCoreApplication::sendEvent(w.get(), &repeat);
    EXPECT_FALSE(zelk::IsKeydown(Qt::Key_Alt));

    QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QCoreApplication::sendEvent(w.get(), &control);
    QKeyEvent controlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendEvent(w.get(), &controlUp);
    // Shift was never released here; the release of Control clears it along with itself, and the
    // status text loses its "[Shift]" prefix.
    EXPECT_FALSE(zelk::IsKeydown(Qt::Key_Shift));
    zelk::HQ()->updateStatusTitle();
    EXPECT_TRUE(zelk::HQ()->m_statusText.startsWith("20 * 10 pixel"))
        << zelk::HQ()->m_statusText.toStdString();
}

TEST_F(FileCommands, TheStatusLineDropsTheShortcutKeysOnceADialogTakesTheKeyboard)
{
    w->show();
    ASSERT_NE(MainMisc::OpenImage(picture("a.png"), true), nullptr);
    // The window has to be the active one first, or showing the dialog would take nothing away
    // from it.
    QApplication::setActiveWindow(w.get());
    zelk::KeyEventClear();
    // The modifiers of a shortcut whose command opens a dialog: their releases go there.
    QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QCoreApplication::sendEvent(w.get(), &control);
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(w.get(), &shift);
    zelk::HQ()->updateStatusTitle();
    ASSERT_TRUE(zelk::HQ()->m_statusText.startsWith("[Ctrl] [Shift]"))
        << zelk::HQ()->m_statusText.toStdString();

    QDialog dialog(w.get());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // No release event was sent for either key: losing the keyboard to the dialog is enough to
    // forget both.
    EXPECT_FALSE(zelk::IsKeydown(Qt::Key_Control));
    EXPECT_FALSE(zelk::IsKeydown(Qt::Key_Shift));
    zelk::HQ()->applyStatusTitle();
    // Read from the status bar itself, so the check covers what the user sees and not just the
    // stored text.
    EXPECT_TRUE(w->statusBar()->currentMessage().startsWith("20 * 10 pixel"))
        << w->statusBar()->currentMessage().toStdString();
}

// ---- auto-scroll ----

TEST_F(FileCommands, AGestureHeldAtTheCanvasEdgeScrollsTheViewAndInsideItDoesNot)
{
    w->resize(800, 600);
    w->show();
    const QString big = file("big.png");
    // Far larger than the 800 x 600 window, so the view has room to scroll.
    ASSERT_TRUE(WritePicture(big, "PNG", 0xFF808080u, 3000, 2000));
    WidgetCanvas* c = MainMisc::OpenImage(big, true);
    ASSERT_NE(c, nullptr);
    zelk::HM()->Tool()->SetViewRuler();
    // A reference to the live view, so each later read gives the position of that moment; x and y
    // are the copies to compare with.
    const zelk::CVazavViewInfo& view = *c->Canvas()->View()->Info();
    QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, c->rect().center());
    ASSERT_TRUE(c->Canvas()->MouseDown());

    QCursor::setPos(c->mapToGlobal(c->rect().center()));
    double x = view.ViewX(), y = view.ViewY();
    // The wait runs the event loop, giving the auto-scroll time to act. No further mouse event is
    // sent by the test, just the cursor is moved.
    QTest::qWait(300);
    EXPECT_EQ(view.ViewX(), x);
    EXPECT_EQ(view.ViewY(), y);

    // One pixel inside the left edge but at half the height, so the view must scroll sideways and
    // keep its vertical position.
    QCursor::setPos(c->mapToGlobal(QPoint(1, c->Canvas()->View()->ClientHeight() / 2)));
    QTest::qWait(300);
    EXPECT_NE(view.ViewX(), x);
    EXPECT_EQ(view.ViewY(), y);

    QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, c->rect().center());
    x = view.ViewX();
    // The cursor is still at the edge, so the released button alone is what stops the scrolling.
    QTest::qWait(300);
    EXPECT_EQ(view.ViewX(), x);

    // A polygon being collected has no button down: it scrolls at the window's edge,
    // and not with the pointer gone out past it (to the tool bar, say).
    zelk::HM()->Tool()->SetSelectPolygon();
    // One point put in directly stands for a polygon begun with a click, without leaving a button
    // down.
    c->Canvas()->Event()->PolygonPoints().push_back({100.0, 100.0});
    QCursor::setPos(c->mapToGlobal(QPoint(1, c->Canvas()->View()->ClientHeight() / 2)));
    QTest::qWait(300);
    EXPECT_NE(view.ViewX(), x);
    // 60 pixels left of the canvas: the points are still being collected, but the pointer is
    // outside.
    QCursor::setPos(c->mapToGlobal(QPoint(-60, c->Canvas()->View()->ClientHeight() / 2)));
    x = view.ViewX();
    QTest::qWait(300);
    EXPECT_EQ(view.ViewX(), x);
    // The collected point is removed and the brush chosen again, since the tool is shared through
    // the program's manager and would carry over to the next test.
    c->Canvas()->Event()->PolygonPoints().clear();
    zelk::HM()->Tool()->SetBrushPen();
}

// ---- titles ----

TEST_F(FileCommands, TitlesNameTheFileNumberSecondViewsAndShowThePathWhenAsked)
{
    const QString a = picture("a.png");
    WidgetCanvas* first = MainMisc::OpenImage(a, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QString("a.png"));

    // A second window on the same data. The first title gains its "#1" when this one arrives, so
    // AfterInitChild has to renew the titles of other windows too.
    auto* second = new WidgetCanvas(w.get(), first->Canvas()->Data());
    w->AfterInitChild(second, a.toStdWString());
    EXPECT_EQ(first->windowTitle(), QString("a.png #1"));
    EXPECT_EQ(second->windowTitle(), QString("a.png #2"));

    zelk::HQ()->m_fullPathTitle = true;
    w->updateAllChildTitle();
    // With the option on, the path follows the name and the view number stays last.
    EXPECT_EQ(first->windowTitle(), "a.png - " + a + " #1");
    zelk::HQ()->m_fullPathTitle = false;

    second->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w->updateAllChildTitle();
    // A single view left means no number, so "#1" goes away again.
    EXPECT_EQ(first->windowTitle(), QString("a.png"));

    auto* fresh = new WidgetCanvas(w.get(), nullptr);
    ASSERT_TRUE(fresh->Initialize(30, 20, 72, zelk::Layer32Bpp));
    zelk::HQ()->m_fullPathTitle = true;
    w->AfterInitChild(fresh, L"Untitled");
    // A document that has no file has no path to show, so the option leaves its title alone.
    EXPECT_EQ(fresh->windowTitle(), QString("Untitled"));
    zelk::HQ()->m_fullPathTitle = false;
}

// A package stating a canvas wider than a canvas can be opens cut to the limit: the user
// is told, naming the file and the limit, and the window stands untitled, so that Save
// asks for a place instead of writing the cut canvas over the whole file. A package
// within the limits opens under its own name without a word.
TEST_F(FileCommands, ADocumentCutToTheCanvasLimitIsToldAndOpensUntitled)
{
    // The second row sits exactly on the limit of 32760, which must still open uncut; 40000 is cut
    // down to it.
    const struct {
        const char* name;
        int width;
        bool cut;
    } cases[] = {{"wide.qvp", 40000, true}, {"edge.qvp", 32760, false}};
    for (const auto& c : cases) {
        const QString p = file(c.name);
        const std::string root = "width=\"" + std::to_string(c.width) + "\" height=\"8\" dpi=\"300\"";
        ASSERT_TRUE(zelk::test::WriteBytes(p.toStdWString(),
                                           zelk::test::PackageBytes(zelk::test::DocXml("", root), {})));
        boxes.shown.clear();
        WidgetCanvas* opened = MainMisc::OpenImage(p, true);
        ASSERT_NE(opened, nullptr) << c.name << ": " << boxes.texts().toStdString();
        EXPECT_EQ(opened->Canvas()->Engine().Width(), std::min(c.width, 32760)) << c.name;
        const QString name = QString::fromStdWString(opened->Canvas()->Engine().FileName());
        if (c.cut) {
            ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().toStdString();
            const QString told = boxes.texts();
            // The message gives the size the file states, the limit, and the path in the
            // platform's own separators, so the comparison converts p as well.
            EXPECT_TRUE(told.contains("40000 x 8") && told.contains("32760") &&
                        told.contains(QDir::toNativeSeparators(p)))
                << told.toStdString();
            // The engine's file name is what a plain Save would write to. Were it still the
            // package's path, the cut canvas would replace the whole one.
            EXPECT_EQ(name, QString("Untitled"));
            EXPECT_EQ(opened->windowTitle(), QString("Untitled"));
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().toStdString();
            EXPECT_EQ(name, p);
        }
        CloseAll(*w);
    }
}

// ---- the start-up tick ----

TEST_F(FileCommands, ADocumentParkedBeforeTheWindowOpensAtTheStartUpTick)
{
    // Set before the window is shown, as a document handed over early would be.
    gMacOpenParam = picture("parked.png");
    w->show();
    EXPECT_EQ(windows(), 0u);
    QTest::qWait(200);
    // Neither showing the window nor the first 200 ms opens the document, so it is the later tick
    // that does.
    EXPECT_EQ(windows(), 0u);
    // Looks every 50 ms for up to 2 seconds and stops as soon as the window appears, so a slow
    // machine does not fail the test.
    for (int i = 0; i < 40 && windows() == 0; ++i) QTest::qWait(50);
    ASSERT_EQ(windows(), 1u);
    EXPECT_EQ(zelk::HQ()->m_mruFiles.front(), gMacOpenParam);
    // Once: later ticks open nothing more, and nothing modal came up.
    QTest::qWait(700);
    EXPECT_EQ(windows(), 1u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FileCommands, TheStartUpTickWaitsForARunningOperation)
{
    gMacOpenParam = picture("parked.png");
    BeforeQtProgress();
    w->show();
    // Well past the 200 ms tried above, so the tick has had its chance while the operation was
    // holding it back.
    QTest::qWait(900);
    EXPECT_EQ(windows(), 0u);
    AfterQtProgress();
    for (int i = 0; i < 20 && windows() == 0; ++i) QTest::qWait(50);
    // The parked document was put off and not lost: it opens within a second of the operation's
    // end.
    EXPECT_EQ(windows(), 1u);
}

TEST_F(FileCommands, TheStatusLineFollowsTheActiveCanvasAndEmptiesAfterTheLast)
{
    w->show();
    ASSERT_NE(MainMisc::OpenImage(picture("a.png"), true), nullptr);
    // The line is renewed a little later and not by OpenImage itself, so the test polls for up to
    // a second.
    for (int i = 0; i < 20 && !w->statusBar()->currentMessage().contains("20 * 10 pixel"); ++i)
        QTest::qWait(50);
    EXPECT_TRUE(w->statusBar()->currentMessage().startsWith("20 * 10 pixel"))
        << w->statusBar()->currentMessage().toStdString();
    CloseAll(*w);
    // The same wait for the opposite change: with no canvas left the old size must not stay on
    // display.
    for (int i = 0; i < 20 && !w->statusBar()->currentMessage().isEmpty(); ++i) QTest::qWait(50);
    EXPECT_TRUE(w->statusBar()->currentMessage().isEmpty());
}

} // namespace

} // namespace mainwindow_file_test
