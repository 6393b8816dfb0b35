// File > New from the main window: the dialog's window is placed as "Untitled", and
// nothing opens while the active canvas is busy.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/document/dialog_new.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "tests/app/mainwindow/open_test_util.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct FileNew : ::testing::Test {
    std::unique_ptr<MainWindow> w;
    DialogNew::TRunner old;
    int asked = 0;
    void SetUp() override
    {
        w = std::make_unique<MainWindow>();
        old = DialogNew::SetRunner([this](DialogNew&) {
            ++asked;
            return QDialog::Accepted;
        });
    }
    void TearDown() override
    {
        DialogNew::SetRunner(old);
        opentest::CloseAll(*w);
        w.reset();
    }
};

} // namespace

TEST_F(FileNew, TheMenuCommandPlacesAnUntitledCanvas)
{
    w->Ui()->action_FileNew->trigger();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(w->Children().size(), 1u);
    WidgetCanvas* c = w->AC();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), "Untitled");
    EXPECT_EQ(c->Canvas()->Engine().Width(), 1600);
}

TEST_F(FileNew, RefusedWhileTheActiveCanvasIsBusy)
{
    w->onFileNew();
    ASSERT_EQ(w->Children().size(), 1u);
    // A long operation holds the active canvas.
    BeforeQtProgress();
    ASSERT_TRUE(w->isMenuForbidden());
    w->onFileNew();
    AfterQtProgress();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w->Children().size(), 1u);
}
