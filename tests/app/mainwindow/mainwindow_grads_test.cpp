// The main window's gradient list: the built-in set when grad.xml gives none, the file's
// list otherwise, the current index kept inside the list, the tool bar's Custom mode and
// chip, and grad.xml written soon after an edit while the program runs on.
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/dialogs/misc/dialog_grad_edit.h"
#include "app/dialogs/misc/grad_widgets.h"
#include "app/mainwindow/option_bars.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "zelk/effect/file_grad.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString GradFile() { return zelk::HQ()->m_dataPath + "grad.xml"; }

zelk::CGradMapMaker Two(const std::wstring& name)
{
    zelk::CGradMapMaker g;
    g.Init(name, 0, 0);
    g.AddAnchor(zelk::MakeBpp32(0xFF000000u), 1.0, zelk::CGradMapMaker::INTERP_LINEAR, 0.0);
    g.AddAnchor(zelk::MakeBpp32(0xFFFFFFFFu), 1.0, zelk::CGradMapMaker::INTERP_LINEAR, 1.0);
    return g;
}

TEST(MainWindowGrads, WithoutAListFileTheBuiltInsFillTheListAndTheIndexStaysInside)
{
    QFile::remove(GradFile());
    NWindow f;
    MainWindow& w = *f.w;
    ASSERT_EQ(w.Grads().size(), 109u);
    EXPECT_EQ(w.Grads()[0].GetName(), L"Fore Color -> BG Color");
    const struct {
        int asked, kept;
    } cases[] = {{5, 5}, {108, 108}, {109, 108}, {5000, 108}, {-1, 0}};
    for (const auto& c : cases) {
        w.SetGradsIndex(c.asked);
        EXPECT_EQ(w.GradsIndex(), c.kept) << c.asked;
    }

    // Custom mode on the tool bar, which the gradient tool then draws with.
    w.setGradsCustom();
    EXPECT_EQ(w.Bars().grad.type->currentIndex(), 3);
    EXPECT_EQ(zelk::HM()->Control()->gradColor, 3);

    // A press on the chip opens the editor, which the window takes with it.
    WidgetGrad* chip = w.Bars().grad.preview;
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_NE(GradEditor(), nullptr);
    EXPECT_TRUE(DialogGradVisible());
    EXPECT_EQ(GradEditor()->List()->Panel().GetIndex(), 0);
    f.w.reset();
    EXPECT_EQ(GradEditor(), nullptr);
    zelk::HM()->Control()->gradColor = 0;
}

// Color > Edit Gradients is greyed while the editor is open and comes back once it is closed.
TEST(MainWindowGrads, EditGradientsIsGreyedWhileTheEditorIsOpen)
{
    NWindow f(1);
    QAction* entry = f.ui().action_ColorGradEdit;
    const struct {
        bool open;
    } steps[] = {{false}, {true}, {false}, {true}};
    for (const auto& step : steps) {
        if (step.open)
            entry->trigger();
        else if (GradEditor())
            HideDialogGrad();
        ASSERT_EQ(DialogGradVisible(), step.open);
        emit f.ui().menu_Color->aboutToShow();
        EXPECT_EQ(entry->isEnabled(), !step.open) << step.open;
    }
    HideDialogGrad();
    zelk::HM()->Control()->gradColor = 0;
}

TEST(MainWindowGrads, AListFileIsReadAsItIsAndAnEditIsWrittenSoon)
{
    std::vector<zelk::CGradMapMaker> saved{Two(L"first"), Two(L"second")};
    ASSERT_TRUE(zelk::CVazavFileGrad::SaveList(GradFile().toStdWString(), saved));
    NWindow f;
    MainWindow& w = *f.w;
    ASSERT_EQ(w.Grads().size(), 2u);
    EXPECT_EQ(w.Grads()[1].GetName(), L"second");

    w.Grads()[1].SetName(L"edited");
    w.scheduleGradsSave();
    auto* timer = w.findChild<QTimer*>("gradSaveTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_GE(timer->interval(), 1000);
    // Sooner, to see what it writes.
    timer->start(0);
    std::vector<zelk::CGradMapMaker> read;
    QTRY_VERIFY((zelk::CVazavFileGrad::OpenList(GradFile().toStdWString(), read),
                 read.size() == 2 && read[1].GetName() == L"edited"));
    QFile::remove(GradFile());
}

// A restore is an edit of the list like any other: it reaches grad.xml without waiting
// for the close, so an ended session does not bring the old list back.
TEST(MainWindowGrads, RestoringTheBuiltInsIsWrittenSoon)
{
    std::vector<zelk::CGradMapMaker> saved{Two(L"mine")};
    ASSERT_TRUE(zelk::CVazavFileGrad::SaveList(GradFile().toStdWString(), saved));
    NWindow f;
    MainWindow& w = *f.w;
    ASSERT_EQ(w.Grads().size(), 1u);
    const TMessageBoxRunner previous = SetMessageBoxRunner([](const NMessage&) { return QMessageBox::Ok; });
    w.onHelpRestoreGrads();
    SetMessageBoxRunner(previous);
    ASSERT_GT(w.Grads().size(), 1u);
    auto* timer = w.findChild<QTimer*>("gradSaveTimer");
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    timer->start(0);
    const size_t builtIns = w.Grads().size();
    std::vector<zelk::CGradMapMaker> read;
    QTRY_VERIFY((read.clear(), zelk::CVazavFileGrad::OpenList(GradFile().toStdWString(), read),
                 read.size() == builtIns && read[0].GetName() != L"mine"));
    QFile::remove(GradFile());
}

// A second instance may have written grad.xml since this one read it: a list this
// window never changed is not written back over that file, while an edit, or a file
// gone from the folder, still is.
TEST(MainWindowGrads, AnUntouchedListIsNotWrittenOverAnotherInstancesFile)
{
    const struct {
        bool edit;
        bool removed;
        const wchar_t* first;
    } cases[] = {
        {false, false, L"other"},
        {true, false, L"edited"},
        {false, true, L"mine"},
    };
    for (const auto& c : cases) {
        std::vector<zelk::CGradMapMaker> saved{Two(L"mine")};
        ASSERT_TRUE(zelk::CVazavFileGrad::SaveList(GradFile().toStdWString(), saved));
        NWindow f;
        MainWindow& w = *f.w;
        ASSERT_EQ(w.Grads().size(), 1u);
        std::vector<zelk::CGradMapMaker> other{Two(L"other"), Two(L"more")};
        ASSERT_TRUE(zelk::CVazavFileGrad::SaveList(GradFile().toStdWString(), other));
        if (c.edit) w.Grads()[0].SetName(L"edited");
        if (c.removed) QFile::remove(GradFile());
        EXPECT_TRUE(w.saveGrads());
        std::vector<zelk::CGradMapMaker> read;
        zelk::CVazavFileGrad::OpenList(GradFile().toStdWString(), read);
        ASSERT_FALSE(read.empty()) << c.edit << c.removed;
        EXPECT_EQ(read[0].GetName(), c.first) << c.edit << c.removed;
    }
    QFile::remove(GradFile());
}

// Without grad.xml at the start the window holds the built-in list: when another
// instance's close writes the file first, this window's close leaves it; when nobody
// did, the built-ins are written.
TEST(MainWindowGrads, TheBuiltInsAreNotWrittenOverAnotherInstancesFirstFile)
{
    for (const bool other : {true, false}) {
        QFile::remove(GradFile());
        NWindow f;
        MainWindow& w = *f.w;
        ASSERT_EQ(w.Grads().size(), 109u);
        std::vector<zelk::CGradMapMaker> theirs{Two(L"other")};
        if (other) ASSERT_TRUE(zelk::CVazavFileGrad::SaveList(GradFile().toStdWString(), theirs));
        EXPECT_TRUE(w.saveGrads());
        std::vector<zelk::CGradMapMaker> read;
        zelk::CVazavFileGrad::OpenList(GradFile().toStdWString(), read);
        ASSERT_EQ(read.size(), other ? 1u : 109u) << other;
        EXPECT_EQ(read[0].GetName(), other ? L"other" : L"Fore Color -> BG Color") << other;
    }
    QFile::remove(GradFile());
}

} // namespace
