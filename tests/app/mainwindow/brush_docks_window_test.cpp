// The brush docks inside the main window: the panel refresh shows the current brush in
// the size bar and the preview, the size palette reads the window's own size list, and
// the Brush menu's size commands step along that list; the open brush editor follows
// the dock's opacity bar.
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/dialogs/brush/dialog_brush_edit.h"
#include "app/docks/brush_dock_hooks.h"
#include "app/docks/widget_brush_control.h"
#include "app/docks/widget_brush_preview.h"
#include "app/docks/widget_brush_size.h"
#include "app/mainwindow/panel_refresh.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/man.h"
#include "app/shell/track_bar_widgets.h"
#include "tests/app/mainwindow/main_window_fixture.h"

#include <QAction>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(MainWindowBrushDocks, TheRefreshShowsTheCurrentBrushAndTheSizeCommandsStepTheList)
{
    NWindow f;
    ASSERT_NE(gBrushControl, nullptr);
    ASSERT_NE(Man()->m_brushSize, nullptr);
    EXPECT_EQ(&BrushDockSizes(), &f.w->BrushSizes());

    zelk::CBrushInfo* brush = CurrentBrush();
    brush->SetSize(33.7, false);
    f.w->vazavUpdate(UPDATE_BRUSHCONTROLFIXED);
    EXPECT_EQ(gBrushControl->SizeEdit()->text(), "33");

    f.w->BrushSizes() = WidgetBrushSize::DefaultBrushSizeList();
    brush->SetSize(6.0, false);
    f.w->Ui()->action_BrushNextSize->trigger();
    EXPECT_EQ(brush->Size(), 7.0);
    f.w->Ui()->action_BrushPrevSize->trigger();
    f.w->Ui()->action_BrushPrevSize->trigger();
    EXPECT_EQ(brush->Size(), 4.0);
    EXPECT_EQ(gBrushControl->SizeEdit()->text(), "4");
}

TEST(MainWindowBrushDocks, TheOpenEditorShowsTheOpacityTheDocksBarSet)
{
    NWindow f;
    // As the window's start installs it (a test before may have taken it out).
    InstallBrushEditDialog();
    f.w->onBrushEdit();
    DialogBrushEdit* editor = BrushEditDialog();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    zelk::CBrushInfo* brush = CurrentBrush();
    ASSERT_NE(brush, nullptr);
    brush->m_opacity = 0.26;
    WidgetBrushControl::OpaqueReleased();
    EXPECT_EQ(editor->m_opacityBar->m_bar.Pos(0), 26);
    EXPECT_EQ(editor->m_opacityLabel->text(), "26 %");
    editor->hide();
}

} // namespace
