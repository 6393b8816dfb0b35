// The moments around the menu states: a greyed entry's shortcut does nothing while a
// live one answers, closing a menu releases a held Alt key except for the Animation
// menu, undo and redo refresh the Edit menu, a dialog's end forgets held keys, and the
// Snap menu's one write into the shared guide settings waits while the canvas is busy.
#include "_vazav/brush/brush_align.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/dialog_debug.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

using namespace opentest;

// A main window with its message boxes answered No, plus the clean-up that keeps one test's
// leftovers from reaching the next.
struct NRulesWindow {
    NWindow f{1};
    NMessages boxes;
    NRulesWindow() { boxes.answer = QMessageBox::No; }
    // A test that stops between BeforeQtProgress and its counterpart leaves the depth above zero,
    // so the destructor winds it down before closing the documents. The loop ends only because
    // AfterQtProgress lowers the depth each time.
    ~NRulesWindow()
    {
        while (QtProgressDepth() > 0) AfterQtProgress();
        CloseAll(*f.w);
        // The held keys are kept outside the window and would survive it; a key left down here
        // would still count as held in the next test.
        zelk::KeyEventClear();
    }
    // Returns null when the canvas cannot be set up, and deletes it in that case, so callers must
    // check. After AfterInitChild the document belongs to the window's side and nothing here
    // deletes it.
    WidgetCanvas* NewDocument()
    {
        auto* c = new WidgetCanvas(nullptr, nullptr);
        if (!c->Initialize(200, 160, 72, zelk::Layer32Bpp)) {
            delete c;
            return nullptr;
        }
        f.w->AfterInitChild(c, L"doc");
        return c;
    }
};

TEST(MenuRuleKeys, AGreyedEntrysShortcutDoesNothingAndALiveOneAnswers)
{
    NRulesWindow r;
    MainWindow& w = *r.f.w;
    w.show();
    QApplication::setActiveWindow(&w);
    // Qt matches a window's shortcuts only while that window is active, so the key clicks have to
    // wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Ui_MainWindow& u = r.f.ui();
    // Without a document Undo goes grey; its enabled state here is a stale one.
    u.action_EditUndo->setEnabled(true);
    u.action_EditUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    u.action_SelectHighlight->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10));
    QSignalSpy undo(u.action_EditUndo, &QAction::triggered);
    QSignalSpy highlight(u.action_SelectHighlight, &QAction::triggered);

    QTest::keyClick(&w, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    // Together with the next check this shows the order of events: the key press turns the stale
    // state off before the shortcut is matched. A refresh that came later would have let the
    // action trigger once.
    EXPECT_EQ(undo.count(), 0);
    EXPECT_FALSE(u.action_EditUndo->isEnabled());
    QTest::keyClick(&w, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    // The counterpart that gives the zero above its meaning: keys do reach the shortcuts in this
    // window.
    EXPECT_EQ(highlight.count(), 1);
}

TEST(MenuRuleKeys, ClosingAMenuReleasesAltExceptTheAnimationMenu)
{
    NRulesWindow r;
    Ui_MainWindow& u = r.f.ui();
    QMenu* const releasing[] = {u.menu_File,   u.menu_Edit, u.menu_Layer,  u.menu_Filter,
                                u.menu_Select, u.menu_Snap, u.menu_Color,  u.menu_Brush,
                                u.menu_Tool,   u.menu_View, u.menu_Window, u.menu_Help};
    // Alt is pressed anew in each round because the previous menu has released it. The signal is
    // emitted directly, so no menu has to open on screen.
    for (QMenu* m : releasing) {
        zelk::KeyEventDown(Qt::Key_Alt);
        emit m->aboutToHide();
        EXPECT_FALSE(zelk::IsKeydown(Qt::Key_Alt)) << m->objectName().toStdString();
    }
    zelk::KeyEventDown(Qt::Key_Alt);
    emit u.menu_Anime->aboutToShow();
    emit u.menu_Anime->aboutToHide();
    // Alt is still down at the end of this test; the destructor of NRulesWindow clears it.
    EXPECT_TRUE(zelk::IsKeydown(Qt::Key_Alt));
}

TEST(MenuRuleKeys, ADialogsEndForgetsTheKeysItSawHeld)
{
    NRulesWindow r;
    zelk::KeyEventDown(Qt::Key_Shift);
    zelk::KeyEventDown(Qt::Key_Space);
    r.f.w->AfterShowDialog();
    EXPECT_FALSE(zelk::IsKeydown(Qt::Key_Shift));
    EXPECT_FALSE(zelk::IsKeydown(Qt::Key_Space));
}

TEST(MenuRuleUndo, UndoAndRedoBringTheEditMenuUpToDate)
{
    NRulesWindow r;
    WidgetCanvas* c = r.NewDocument();
    ASSERT_NE(c, nullptr);
    // One finished edit gives exactly the step that Undo and Redo move back and forth over.
    ASSERT_EQ(
        c->Canvas()->RunEdit([](zelk::CVazavEditContext& e) { zelk::EventLayerAdd(e, zelk::LayerAdd32Bpp); }),
        zelk::THeronGuard::Done);
    Ui_MainWindow& u = r.f.ui();
    // Sets the starting states explicitly. From here on only AfterUndoRedo is called, so the later
    // checks show that it refreshes the Edit menu by itself.
    r.f.w->updateEditMenu();
    ASSERT_TRUE(u.action_EditUndo->isEnabled());
    ASSERT_FALSE(u.action_EditRedo->isEnabled());
    c->Canvas()->OnUndo();
    r.f.w->AfterUndoRedo();
    EXPECT_FALSE(u.action_EditUndo->isEnabled());
    EXPECT_TRUE(u.action_EditRedo->isEnabled());
    c->Canvas()->OnRedo();
    r.f.w->AfterUndoRedo();
    EXPECT_TRUE(u.action_EditUndo->isEnabled());
    EXPECT_FALSE(u.action_EditRedo->isEnabled());
}

// ---- the Snap menu's write ----

struct NBusyCase {
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // A pair: end must take back exactly what begin did, since the second half of the test expects
    // an idle canvas.
    std::function<void(WidgetCanvas&)> begin, end;
    // The brush thread has the document: nothing of it is read meanwhile.
    bool held;
};

// Google Test prints a parameter in its messages; without this it would show the raw bytes of the
// struct.
void PrintTo(const NBusyCase& c, std::ostream* os) { *os << c.name; }

class MenuRuleSnapCentre : public ::testing::TestWithParam<NBusyCase> {};

TEST_P(MenuRuleSnapCentre, WaitsWhileTheCanvasIsBusyAndIsTruncatedTowardZero)
{
    NRulesWindow r;
    WidgetCanvas* c = r.NewDocument();
    ASSERT_NE(c, nullptr);
    zelk::CVazavAlign* align = zelk::HM()->Align();
    // A value the view centre cannot produce in this test, so a write of either coordinate is
    // noticed.
    align->m_refCenterX = align->m_refCenterY = -999;
    // Halves on both sides of zero tell the roundings apart. Truncation gives 57 and -3, rounding
    // down gives 57 and -4, and rounding to nearest gives 58 and -4.
    c->Canvas()->View()->SetViewCenter(57.5, -3.5);
    Ui_MainWindow& u = r.f.ui();
    // A deliberately stale state: with a document open the rules enable Copy, so it shows whether
    // a run has taken place.
    u.action_EditCopy->setEnabled(false);

    GetParam().begin(*c);
    // The key itself is of no interest here; its press makes the main window bring the menu states
    // up to date.
    QTest::keyClick(r.f.w.get(), Qt::Key_F20);
    EXPECT_EQ(align->m_refCenterX, -999);
    EXPECT_EQ(align->m_refCenterY, -999);
    // The other states are brought up to date all the same, except while the brush
    // thread has the document: then they keep the last run's.
    EXPECT_EQ(u.action_EditCopy->isEnabled(), !GetParam().held);
    GetParam().end(*c);

    // With the canvas idle again, the announcement of the Snap menu makes the write that was held
    // back.
    emit u.menu_Snap->aboutToShow();
    EXPECT_EQ(align->m_refCenterX, 57);
    EXPECT_EQ(align->m_refCenterY, -3);
    // Brings Copy back in the brush thread case too, where the busy run left it alone.
    QTest::keyClick(r.f.w.get(), Qt::Key_F20);
    EXPECT_TRUE(u.action_EditCopy->isEnabled());
}

// The three kinds of busy differ in the last value: only the brush thread keeps the other menu
// states from being refreshed, while all three hold back the write.
INSTANTIATE_TEST_SUITE_P(
    Busy, MenuRuleSnapCentre,
    ::testing::Values(NBusyCase{"BrushThread", [](WidgetCanvas& c) { c.Canvas()->ThreadBusy().store(true); },
                                [](WidgetCanvas& c) { c.Canvas()->ThreadBusy().store(false); }, true},
                      NBusyCase{"EngineWorking",
                                [](WidgetCanvas& c) { c.Canvas()->Core()->SetWorking(true); },
                                [](WidgetCanvas& c) { c.Canvas()->Core()->SetWorking(false); }, false},
                      NBusyCase{"LongOperation", [](WidgetCanvas&) { BeforeQtProgress(); },
                                [](WidgetCanvas&) { AfterQtProgress(); }, false}),
    [](const ::testing::TestParamInfo<NBusyCase>& i) { return std::string(i.param.name); });

TEST(MenuRuleSnapCentreLog, ABusyCanvasLeavesNoLineInTheDebugLog)
{
    NRulesWindow r;
    WidgetCanvas* c = r.NewDocument();
    ASSERT_NE(c, nullptr);
    DialogDebug* log = CreateDialogDebug();
    log->SetAddLog(true);
    // Empties the log after switching it on, so that only lines from the busy phase are searched.
    log->onClear(false);
    c->Canvas()->Core()->SetWorking(true);
    QTest::keyClick(r.f.w.get(), Qt::Key_F20);
    // Covers the second way the states are refreshed, next to the key press above.
    for (QMenu* m : {r.f.ui().menu_File, r.f.ui().menu_Snap, r.f.ui().menu_Layer}) emit m->aboutToShow();
    c->Canvas()->Core()->SetWorking(false);
    EXPECT_FALSE(log->Log().contains("isMenuForbidden")) << log->Log().toStdString();
    log->hide();
}

// While the brush thread draws, every entry that depends on the document keeps its
// state, stale or not; the first run after the stroke brings them all back.
TEST(MenuRuleHeld, TheDocumentsEntriesKeepTheirStatesWhileTheBrushThreadHasIt)
{
    NRulesWindow r;
    WidgetCanvas* c = r.NewDocument();
    ASSERT_NE(c, nullptr);
    Ui_MainWindow& u = r.f.ui();
    // A first run makes the states current, so the values stored below are the ones the rules give
    // and not the form's.
    QTest::keyClick(r.f.w.get(), Qt::Key_F20);
    QAction* const entries[] = {u.action_EditCopy,       u.action_LayerVisible, u.action_FilterGauss,
                                u.action_SelectAll,      u.action_ViewTrans,    u.action_AnimeOnion,
                                u.action_FileExportAGIF, u.action_SnapDraw};
    bool before[std::size(entries)];
    // Turns each state to its opposite. An entry that still has the opposite value later was left
    // alone, and one that is back at the stored value was refreshed.
    for (size_t i = 0; i < std::size(entries); ++i) {
        before[i] = entries[i]->isEnabled();
        entries[i]->setEnabled(!before[i]);
    }
    c->Canvas()->ThreadBusy().store(true);
    for (QMenu* m : {u.menu_File, u.menu_Edit, u.menu_Layer, u.menu_Filter, u.menu_Select, u.menu_Snap,
                     u.menu_View, u.menu_Anime})
        emit m->aboutToShow();
    QTest::keyClick(r.f.w.get(), Qt::Key_F20);
    for (size_t i = 0; i < std::size(entries); ++i)
        EXPECT_EQ(entries[i]->isEnabled(), !before[i]) << entries[i]->objectName().toStdString();
    // What needs no document still follows.
    EXPECT_FALSE(u.action_FileShortcut->isEnabled());
    c->Canvas()->ThreadBusy().store(false);
    QTest::keyClick(r.f.w.get(), Qt::Key_F20);
    for (size_t i = 0; i < std::size(entries); ++i)
        EXPECT_EQ(entries[i]->isEnabled(), before[i]) << entries[i]->objectName().toStdString();
}

} // namespace
