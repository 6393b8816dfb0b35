// The brush-file commands inside the main window: the Brush menu's export and import
// and the brush list's context-menu entries reach the dock's list.
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "tests/app/settings/settings_fixture.h"

#include <QAction>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The answers of the replaced file dialogs: set before each trigger, read when the command asks
// for a path.
QString g_save;
QStringList g_open;

QString AnswerSave(QWidget*, const QString&, const QString&, const QString&) { return g_save; }
QStringList AnswerOpen(QWidget*, const QString&, const QString&, const QString&) { return g_open; }

TEST(MainWindowBrushFiles, TheBrushMenuAndTheListsMenuExportImportAndConvert)
{
    QTemporaryDir dir;
    QStringList told;
    // Answers Ok to each message box and keeps its text. The runner refers to told, so the earlier
    // runner is put back before told goes out of scope.
    const TMessageBoxRunner runner = SetMessageBoxRunner([&told](const NMessage& m) {
        told << m.text;
        return QMessageBox::Ok;
    });
    NFileDialogs dialogs;
    dialogs.getSaveFileName = &AnswerSave;
    dialogs.getOpenFileNames = &AnswerOpen;
    const NFileDialogs previous = SetFileDialogs(dialogs);
    {
        // The window lives in an inner block so that it is destroyed while the replaced dialogs
        // and runner are still in place.
        NWindow f;
        ASSERT_NE(Man()->m_brush, nullptr);
        WidgetBrushList* list = Man()->m_brush->List();
        // A reference to the list on show, so its size follows the imports, while before keeps the
        // starting count.
        const std::vector<zelk::CBrushInfo>& shown = *list->View().List();
        const size_t before = shown.size();
        ASSERT_GT(before, 0u);

        g_save = dir.filePath("menu.qvb");
        f.ui().action_BrushExport->trigger();
        EXPECT_TRUE(QFileInfo::exists(g_save));
        // Another name than the menu's export, so the file already there cannot satisfy the second
        // check.
        g_save = dir.filePath("list.qvb");
        list->GroupAction(TBrushListCommand::Export)->trigger();
        EXPECT_TRUE(QFileInfo::exists(g_save));

        g_open = QStringList{dir.filePath("menu.qvb")};
        f.ui().action_BrushImport->trigger();
        // An exported file brings back one brush, added to the list rather than replacing it.
        EXPECT_EQ(shown.size(), before + 1);
        g_open = QStringList{dir.filePath("list.qvb")};
        list->GroupAction(TBrushListCommand::Import)->trigger();
        EXPECT_EQ(shown.size(), before + 2);

        list->GroupAction(TBrushListCommand::Convert)->trigger();
        EXPECT_TRUE(zelk::HM()->Control()->BrushInfo()->IsUnified());
        // None of the five commands may have raised a message box.
        EXPECT_TRUE(told.isEmpty()) << told.join("|").toStdString();
    }
    SetFileDialogs(previous);
    SetMessageBoxRunner(runner);
    settingstest::ClearDataFolder();
}

} // namespace
