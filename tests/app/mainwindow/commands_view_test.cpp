// The View and Animation menus on the real main window, offscreen: the switches change
// only their switch (no step, the pixels untouched), the transparent background and the
// comic guide are one undoable step each, the grid dialog's fields go into the grid as
// its page says, the frame choice follows the animation mode, and while a stroke is
// drawn the document's commands refuse.
#include "_vazav/brush/brush_align_grid.h"
#include "_vazav/document/comic_guide.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_grid.h"
#include "app/docks/widget_reference.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/command_fixture.h"
#include "tests/app/mainwindow/menu_commands_doc.h"
#include "zelk/core/image.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <functional>
#include <vector>

namespace {

using namespace menucmd;

// These display settings belong to the manager's system and not to a document. They carry over
// from one test window to the next and can be read when no canvas is open, so a test that changes
// them has to put them back.
zelk::CVazavSystem& System() { return *zelk::HM()->System(); }

// Describes one switch by the slot that inverts it and a function that reads it back. The tests
// call the slot through the member pointer, so the rows also catch a slot wired to the wrong
// switch.
struct NSwitchRow {
    const char* name;
    void (MainWindow::*slot)();
    // The switch the command inverts.
    std::function<bool(const zelk::CVazavEngine&)> read;
    // Whether the switch belongs to the document (refused while a stroke is drawn).
    bool document;
};

// The rows are built on the first call and then shared by the tests that walk them.
const std::vector<NSwitchRow>& SwitchRows()
{
    static const std::vector<NSwitchRow> rows = {
        {"grid", &MainWindow::onViewGrid, [](const zelk::CVazavEngine&) { return System().Grid().Enabled(); },
         false},
        {"pixel grid", &MainWindow::onViewPixelGrid,
         [](const zelk::CVazavEngine&) { return System().Grid().PixelGrid(); }, false},
        {"guides", &MainWindow::onViewGuides, [](const zelk::CVazavEngine&) { return System().ShowGuides(); },
         false},
        {"brush size", &MainWindow::onViewBrushSize,
         [](const zelk::CVazavEngine&) { return System().ShowBrushSize(); }, false},
        {"colour management", &MainWindow::onViewCMS,
         [](const zelk::CVazavEngine& e) { return e.CMS()->Enabled(); }, true},
        {"soft proof", &MainWindow::onViewCMSProof,
         [](const zelk::CVazavEngine& e) { return e.CMS()->CMYKSoftProof(); }, true},
        {"comic guide", &MainWindow::onViewComicShow,
         [](const zelk::CVazavEngine& e) { return e.ComicGuide().m_visible; }, true},
        {"dark checker", &MainWindow::onViewCheckerDark,
         [](const zelk::CVazavEngine& e) { return e.DarkChecker(); }, true},
        {"animation mode", &MainWindow::onViewAnime,
         [](const zelk::CVazavEngine& e) { return e.Animation()->Enabled(); }, true},
        {"first frame", &MainWindow::onViewAnimeBase,
         [](const zelk::CVazavEngine& e) { return e.Animation()->BaseLayer(); }, true},
        {"next and previous", &MainWindow::onViewAnimeNextPrev,
         [](const zelk::CVazavEngine& e) { return e.Animation()->ShowNextPrev(); }, true},
    };
    return rows;
}

TEST(ViewCommands, EachSwitchInvertsOnlyItselfWithoutAStep)
{
    for (const NSwitchRow& row : SwitchRows()) {
        SCOPED_TRACE(row.name);
        // A new window for each row, so a document switch changed by one row cannot influence the
        // next.
        NMenuWindow m;
        const std::vector<uint64_t> before = Snapshot(m.engine());
        const bool was = row.read(m.engine());
        (m.w()->*row.slot)();
        // The first press must invert the value and the second must bring it back. That also
        // returns the shared system settings to their state before the row.
        EXPECT_EQ(row.read(m.engine()), !was);
        (m.w()->*row.slot)();
        EXPECT_EQ(row.read(m.engine()), was);
        EXPECT_EQ(Snapshot(m.engine()), before);
        EXPECT_EQ(m.steps(), 0);
    }
}

TEST(ViewCommands, WhileAStrokeIsDrawnTheSwitchesStayAndTheLogSaysWhy)
{
    NMenuWindow m;
    const std::vector<uint64_t> before = Snapshot(m.engine());
    m.holdStroke(true);
    int refusals = 0;
    for (const NSwitchRow& row : SwitchRows()) {
        // The guides switch is left out here and does not enter the refusal count. The name is
        // compared as a std::string because comparing two char pointers would compare addresses,
        // not text.
        if (row.name == std::string("guides")) continue;
        SCOPED_TRACE(row.name);
        const bool was = row.read(m.engine());
        (m.w()->*row.slot)();
        ++refusals;
        EXPECT_EQ(row.read(m.engine()), was);
    }
    // These have no row in the switch table, so only the log and the untouched document show the
    // refusal. Three of them lead to dialogs and must refuse before one opens.
    for (auto slot :
         {&MainWindow::onViewTrans, &MainWindow::onViewAnimeBright, &MainWindow::onViewAnimeOpacity,
          &MainWindow::onViewAnimeUpper, &MainWindow::onViewZoomIn, &MainWindow::onViewFlip,
          &MainWindow::onViewBG, &MainWindow::onViewComicSettings, &MainWindow::onViewCMSSettings}) {
        (m.w()->*slot)();
        ++refusals;
    }
    m.holdStroke(false);
    EXPECT_EQ(Snapshot(m.engine()), before);
    EXPECT_EQ(m.steps(), 0);
    // Ten switches and nine further commands make 19 refusals, one log line each. Counting instead
    // of searching shows that no command stayed silent or logged twice.
    EXPECT_EQ(m.logCount("isMenuForbidden Brushing"), refusals);
}

TEST(ViewCommands, TheTransparentBackgroundIsOneStepThatUndoesToTheFixture)
{
    NMenuWindow m;
    NTwin twin;
    // The expected document is made by inverting the same property directly on a second copy, so
    // the test does not depend on whether the background starts transparent.
    twin.canvas()->Core()->SetTransparentBG(!twin.canvas()->Engine().TransparentBG());
    const std::vector<uint64_t> before = Snapshot(m.engine());
    m.w()->onViewTrans();
    EXPECT_EQ(Snapshot(m.engine()), twin.snapshot());
    EXPECT_EQ(m.steps(), 1);
    m.doc().OnUndo();
    EXPECT_EQ(Snapshot(m.engine()), before);
    m.doc().OnRedo();
    EXPECT_EQ(Snapshot(m.engine()), twin.snapshot());
}

TEST(ViewCommands, TheViewCommandsMoveTheViewAndLeaveTheDocument)
{
    NMenuWindow m;
    const std::vector<uint64_t> before = Snapshot(m.engine());
    // The slots run one after another on one window, so each begins from the view the last one
    // left. The active-layer command is listed twice and so is also pressed in the state its first
    // press made.
    for (auto slot : {&MainWindow::onViewZoomIn, &MainWindow::onViewZoomOut, &MainWindow::onViewZoomAdjust,
                      &MainWindow::onViewZoom100, &MainWindow::onViewZoom200, &MainWindow::onViewFlip,
                      &MainWindow::onViewFlipInit, &MainWindow::onViewRight, &MainWindow::onViewLeft,
                      &MainWindow::onViewActiveLayer, &MainWindow::onViewActiveLayer})
        (m.w()->*slot)();
    EXPECT_EQ(Snapshot(m.engine()), before);
    EXPECT_EQ(m.steps(), 0);
}

// The reference follows the active canvas's mirrored display, so turning the mirror on
// or off redraws it at once, not at its next unrelated repaint.
TEST(ViewCommands, FlippingTheViewRedrawsTheReferenceThatFollowsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An application-wide setting, saved here and put back at the end of the test.
    const bool sync = zelk::HQ()->m_referenceSync;
    zelk::HQ()->m_referenceSync = true;
    NWindow f;
    MainWindow& w = *f.w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // A window still restoring its saved layout could move or hide docks during the checks, so the
    // test waits until that is over.
    if (const WindowStateManager* state = w.findChild<WindowStateManager*>())
        ASSERT_TRUE(cmdfix::WaitFor([state] { return !state->Restoring(); })) << "the window never settled";
    auto* canvas = new WidgetCanvas(nullptr, nullptr);
    zelk::CImage32 blank(40, 30);
    ASSERT_TRUE(canvas->Initialize(&blank));
    w.AfterInitChild(canvas, L"blank");
    ASSERT_EQ(w.AC(), canvas);

    WidgetReference* reference = Man()->m_reference;
    if (!reference->isVisible()) w.onWindowReference();
    // The reference loads its picture from a path, so a small image is written to the temporary
    // folder first.
    QImage picture(8, 4, QImage::Format_ARGB32);
    picture.fill(0xFF00FF00u);
    const QString path = dir.path() + "/picture.png";
    ASSERT_TRUE(picture.save(path, "PNG"));
    reference->Main()->importImageAndInit(path);
    QApplication::processEvents();
    ASSERT_TRUE(reference->Main()->isVisible());
    // The reference has to start unmirrored, or the first flip would prove nothing.
    ASSERT_FALSE(reference->Main()->Viewer().UseMirror());

    struct NStep {
        const char* name;
        void (MainWindow::*slot)();
        bool mirrored;
    };
    // The third step is needed by the fourth: clearing the mirror shows an effect only when the
    // view is mirrored at that moment.
    const NStep steps[] = {
        {"flip", &MainWindow::onViewFlip, true},
        {"flip back", &MainWindow::onViewFlip, false},
        {"flip again", &MainWindow::onViewFlip, true},
        {"clear rotation and mirror", &MainWindow::onViewFlipInit, false},
    };
    for (const NStep& s : steps) {
        SCOPED_TRACE(s.name);
        (w.*s.slot)();
        // Delivers the pending repaint. Nothing else asks for one in between, so a reference that
        // failed to follow the flip would still show its old state below.
        QApplication::processEvents();
        // The canvas is checked first and with an assertion, so a failure below points at the
        // reference and not at the flip itself.
        ASSERT_EQ(canvas->Canvas()->View()->Info()->UseMirror(), s.mirrored);
        EXPECT_EQ(reference->Main()->Viewer().UseMirror(), s.mirrored);
    }
    reference->Main()->onRemove();
    zelk::HQ()->m_referenceSync = sync;
}

// Replaces the comic guide dialog for as long as the object lives; the destructor puts back the
// hooks that were there before.
struct NDialogs {
    NMenuDialogHooks previous;
    std::function<int(WidgetCanvas*, zelk::CVazavComicGuide&)> comic;
    NDialogs()
    {
        NMenuDialogHooks h;
        // The hook captures this and reads comic when it is called, so a test may assign a new
        // answer between commands. An answer has to be set before the command runs, since calling
        // an empty std::function throws, and the object must not be copied or moved.
        h.runComicGuide = [this](WidgetCanvas* w, zelk::CVazavComicGuide& g) { return comic(w, g); };
        previous = SetMenuDialogHooks(h);
    }
    ~NDialogs() { SetMenuDialogHooks(previous); }
};

// The grid command runs the real dialog; the user's part is played through the canvas
// prompts, which hand over the dialog to edit and the button pressed.
struct NGridAnswer {
    // Installs a prompt hook that edits the dialog and then answers as if OK or Cancel had been
    // pressed. Both arguments are copied into the hook.
    NGridAnswer(std::function<void(DialogGrid&)> edit, bool accept)
    {
        SetCanvasPromptHook([edit, accept](const NCanvasPrompt& p) {
            auto* d = qobject_cast<DialogGrid*>(p.dialog);
            // An EXPECT and not an ASSERT, because gtest's fatal assertions need a function
            // returning void and this hook returns the dialog's result.
            EXPECT_NE(d, nullptr);
            if (d) edit(*d);
            return accept ? QDialog::Accepted : QDialog::Rejected;
        });
    }
    // The hook is cleared, not restored to a previous one, so two of these objects must not be
    // alive at the same time.
    ~NGridAnswer() { SetCanvasPromptHook(nullptr); }
};

TEST(ViewCommands, TheGridDialogShowsTheGridAndStoresOnlyTheChosenPage)
{
    NMenuWindow m;
    zelk::CVazavGrid& grid = System().Grid();
    // The grid is shared by all windows, so a full copy is kept and assigned back in the last line
    // of the test.
    const zelk::CVazavGrid saved = grid;
    grid.SetGridPixel(24, 36);
    grid.SetSubdiv(3);
    grid.SetGridCm(2.5, 1.25);
    grid.SetGridDiv(50, 7);
    {
        NGridAnswer answer(
            [](DialogGrid& d) {
                EXPECT_EQ(d.Unit(), 3);
                EXPECT_EQ(d.pagePixel->editX->text(), "24");
                EXPECT_EQ(d.pagePixel->editY->text(), "36");
                // The lists start at 1, so a count n is shown at index n - 1: 3 subdivisions at
                // index 2 here and 7 divisions at index 6 below.
                EXPECT_EQ(d.pagePixel->comboSubdiv->currentIndex(), 2);
                EXPECT_EQ(d.pageCm->editX->text(), "2.5");
                EXPECT_EQ(d.pageCm->editY->text(), "1.25");
                // 50 has no entry in the list of 1 .. 40: nothing is selected.
                EXPECT_EQ(d.pageDiv->comboX->currentIndex(), -1);
                EXPECT_EQ(d.pageDiv->comboY->currentIndex(), 6);
            },
            false);
        m.w()->onViewGridSettings();
    }
    // The count of 50 has no entry in its box, and cancelling must not replace it with one.
    EXPECT_EQ(grid.DivX(), 50);

    struct NCase {
        const char* name;
        std::function<void(DialogGrid&)> edit;
        std::function<void(const zelk::CVazavGrid&)> check;
    };
    const NCase cases[] = {
        {"millimetres keep their fraction",
         [](DialogGrid& d) {
             d.SetUnit(DialogGrid::TabMm);
             d.pageMm->editX->setText("2.5");
             // Text that is not a number is not refused: the stored value ends up as 1.0, while
             // the valid 2.5 beside it is kept.
             d.pageMm->editY->setText("no number");
         },
         [](const zelk::CVazavGrid& g) {
             EXPECT_TRUE(g.UnitMm());
             EXPECT_DOUBLE_EQ(g.MmX(), 2.5);
             EXPECT_DOUBLE_EQ(g.MmY(), 1.0);
         }},
        {"an empty pixel field is clamped, the subdivisions kept",
         [](DialogGrid& d) {
             d.SetUnit(DialogGrid::TabPixel);
             d.pagePixel->editX->setText("");
             d.pagePixel->editY->setText("40");
         },
         [](const zelk::CVazavGrid& g) {
             EXPECT_TRUE(g.UnitPixel());
             // The empty field ends at the lower limit of 5 and does not keep the previous 24.
             EXPECT_EQ(g.PixelX(), 5);
             EXPECT_EQ(g.PixelY(), 40);
             EXPECT_EQ(g.Subdiv(), 3);
         }},
        {"a division box without a choice keeps its count",
         [](DialogGrid& d) {
             d.SetUnit(DialogGrid::TabDiv);
             d.pageDiv->comboX->setCurrentIndex(-1);
             d.pageDiv->comboY->setCurrentIndex(3);
         },
         [](const zelk::CVazavGrid& g) {
             EXPECT_TRUE(g.UnitDiv());
             // With no entry selected the old 50 stays. The other box at index 3 stores 4.
             EXPECT_EQ(g.DivX(), 50);
             EXPECT_EQ(g.DivY(), 4);
         }},
        {"centimetres are clamped",
         [](DialogGrid& d) {
             d.SetUnit(DialogGrid::TabCm);
             d.pageCm->editX->setText("0.05");
             d.pageCm->editY->setText("3");
             // This edits a page that is not the chosen one. On accepting, only the centimetre
             // page is stored, so the 900 is dropped and PixelX stays 24, while 0.05 is raised to
             // 0.1.
             d.pagePixel->editX->setText("900");
         },
         [](const zelk::CVazavGrid& g) {
             EXPECT_TRUE(g.UnitCm());
             EXPECT_DOUBLE_EQ(g.CmX(), 0.1);
             EXPECT_DOUBLE_EQ(g.CmY(), 3.0);
             EXPECT_EQ(g.PixelX(), 24);
         }},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The values the checks rely on are set again for every case, so no case depends on what
        // the one before it stored.
        grid.SetGridPixel(24, 36);
        grid.SetSubdiv(3);
        grid.SetGridDiv(50, 7);
        NGridAnswer answer(c.edit, true);
        m.w()->onViewGridSettings();
        c.check(grid);
    }
    // A cancelled dialog stores nothing.
    const int unit = grid.Unit();
    {
        NGridAnswer answer(
            [](DialogGrid& d) {
                d.SetUnit(DialogGrid::TabPixel);
                d.pagePixel->editX->setText("77");
            },
            false);
        m.w()->onViewGridSettings();
    }
    EXPECT_EQ(grid.Unit(), unit);
    EXPECT_EQ(grid.PixelX(), 24);
    grid = saved;
}

TEST(ViewCommands, AnAcceptedComicGuideIsOneStepAndACancelledOneNone)
{
    NMenuWindow m;
    NDialogs dialogs;
    const zelk::CVazavComicGuide before = m.engine().ComicGuide();
    // The answer edits the guide and then returns 0 for a cancel. Since the edits were made, the
    // unchanged bleed afterwards shows that they were discarded.
    dialogs.comic = [](WidgetCanvas*, zelk::CVazavComicGuide& g) {
        g.m_bleed = 0.8;
        g.m_enabled = true;
        return 0;
    };
    m.w()->onViewComicSettings();
    EXPECT_EQ(m.steps(), 0);
    EXPECT_DOUBLE_EQ(m.engine().ComicGuide().m_bleed, before.m_bleed);

    // The same edits with a result of 1, so the returned value alone decides whether a step is
    // made.
    dialogs.comic = [](WidgetCanvas*, zelk::CVazavComicGuide& g) {
        g.m_bleed = 0.8;
        g.m_enabled = true;
        return 1;
    };
    m.w()->onViewComicSettings();
    EXPECT_EQ(m.steps(), 1);
    EXPECT_DOUBLE_EQ(m.engine().ComicGuide().m_bleed, 0.8);
    EXPECT_TRUE(m.engine().ComicGuide().m_enabled);
    m.doc().OnUndo();
    EXPECT_DOUBLE_EQ(m.engine().ComicGuide().m_bleed, before.m_bleed);
    EXPECT_EQ(m.engine().ComicGuide().m_enabled, before.m_enabled);
}

// The dialog edits the live record; a cancel puts every setting back, an acceptance
// keeps them, marks the document unsaved and stores the monitor-profile choice.
TEST(ViewCommands, TheColourManagementDialogKeepsOrPutsBackWhatItChanged)
{
    NMenuWindow m;
    // A reference to the live record, so the checks below read its state after the command. The
    // starting values are copied separately.
    const zelk::CVazavEngineCMS& cms = *m.engine().CMS();
    const bool enabled = cms.Enabled(), black = cms.BlackPoint();
    const auto intent = cms.Intent();
    const bool monitor = zelk::HQ()->m_useMonitorProfile;
    // The hook captures this by reference, so one hook first cancels and, once the value is set to
    // 1, accepts.
    int answer = 0;
    NMenuDialogHooks h;
    h.runColorManagement = [&](zelk::CVazavEngineCMS& live, bool& useMonitor) {
        live.SetEnabled(!live.Enabled());
        live.SetBlackPoint(!live.BlackPoint());
        live.SetIntent(zelk::CVazavEngineCMS::IntentAbsolute);
        useMonitor = !monitor;
        return answer;
    };
    const NMenuDialogHooks previous = SetMenuDialogHooks(h);
    // The mark is cleared first, so its state after each command is due to that command alone.
    m.canvas->SetUnsavedMark(false);
    m.w()->onViewCMSSettings();
    EXPECT_EQ(cms.Enabled(), enabled);
    EXPECT_EQ(cms.BlackPoint(), black);
    EXPECT_EQ(cms.Intent(), intent);
    EXPECT_EQ(zelk::HQ()->m_useMonitorProfile, monitor);
    EXPECT_FALSE(m.canvas->UnsavedMark());

    answer = 1;
    m.w()->onViewCMSSettings();
    // The hook refers to local variables of this test, so it is taken out as soon as the last
    // command has run.
    SetMenuDialogHooks(previous);
    EXPECT_EQ(cms.Enabled(), !enabled);
    EXPECT_EQ(cms.Intent(), zelk::CVazavEngineCMS::IntentAbsolute);
    EXPECT_EQ(zelk::HQ()->m_useMonitorProfile, !monitor);
    EXPECT_TRUE(m.canvas->UnsavedMark());
    // Accepted colour settings mark the document unsaved but are not undoable, so the step count
    // stays 0.
    EXPECT_EQ(m.steps(), 0);
    zelk::HQ()->m_useMonitorProfile = monitor;
}

TEST(ViewCommands, AnAcceptedBackgroundOfTheSameColourAddsNoStep)
{
    NMenuWindow m;
    const uint32_t colour = m.engine().BGColor().argb;
    // The user sees the dialog (its picker takes the colour when shown) and accepts.
    SetCanvasPromptHook([](const NCanvasPrompt& p) -> int {
        // The hook receives message boxes as well as dialogs; the boxes are declined.
        if (p.kind != NCanvasPrompt::Dialog) return int(QMessageBox::No);
        p.dialog->show();
        p.dialog->hide();
        return int(QDialog::Accepted);
    });
    m.w()->onViewBG();
    // This hook stays installed when the test ends. It captures nothing, so it may outlive the
    // test, and it declines whatever is asked while the window closes.
    SetCanvasPromptHook([](const NCanvasPrompt& p) -> int {
        return p.kind == NCanvasPrompt::Dialog ? int(QDialog::Rejected) : int(QMessageBox::No);
    });
    EXPECT_EQ(m.engine().BGColor().argb, colour);
    EXPECT_EQ(m.steps(), 0);
}

// Three top-level layers are three frames; the choice moves only in animation mode.
TEST(ViewCommands, NextAndPreviousFrameFollowTheAnimationMode)
{
    NMenuWindow m;
    ASSERT_EQ(m.engine().ActiveIndex(), 0);
    // Outside animation mode the command must leave the choice at layer 0, although there is a
    // layer to move to.
    m.w()->onViewAnimeUpper();
    EXPECT_EQ(m.engine().ActiveIndex(), 0);
    m.w()->onViewAnime();
    ASSERT_TRUE(m.engine().Animation()->Enabled());
    m.w()->onViewAnimeUpper();
    EXPECT_EQ(m.engine().ActiveIndex(), 1);
    m.w()->onViewAnimeUpper();
    EXPECT_EQ(m.engine().ActiveIndex(), 2);
    m.w()->onViewAnimeLower();
    EXPECT_EQ(m.engine().ActiveIndex(), 1);
    // These two commands set opposite values of one property instead of inverting it, and neither
    // may move the chosen frame.
    m.w()->onViewAnimeOpacity();
    EXPECT_TRUE(m.engine().Animation()->OnionByOpacity());
    m.w()->onViewAnimeBright();
    EXPECT_FALSE(m.engine().Animation()->OnionByOpacity());
    EXPECT_EQ(m.engine().ActiveIndex(), 1);
    EXPECT_EQ(m.steps(), 0);
}

TEST(ViewCommands, WithoutACanvasWindowTheSettingsSwitchesStillSwitch)
{
    NMenuWindow m;
    // Only the document is closed; the window stays and can still receive commands.
    m.closeCanvas();
    const bool grid = System().Grid().Enabled(), guides = System().ShowGuides();
    m.w()->onViewGrid();
    m.w()->onViewGuides();
    EXPECT_NE(System().Grid().Enabled(), grid);
    EXPECT_NE(System().ShowGuides(), guides);
    // The second press puts the shared grid and guide settings back for the tests that follow.
    m.w()->onViewGrid();
    m.w()->onViewGuides();
    // Nothing to act on for the document's commands, and nothing breaks.
    for (auto slot : {&MainWindow::onViewTrans, &MainWindow::onViewCMS, &MainWindow::onViewAnime,
                      &MainWindow::onViewAnimeUpper, &MainWindow::onViewZoomIn, &MainWindow::onViewBG})
        (m.w()->*slot)();
}

} // namespace

// ---- the command table on the shared document ----

namespace {

// A menu action paired with the same change made directly on an engine. read turns the property
// into an int so that one test body can compare switches and layer indices alike.
struct NViewTableRow {
    const char* action;
    // The document property the command changes, read as a number.
    std::function<int(const zelk::CVazavEngine&)> read;
    // The same change on the twin, through its edit entry.
    std::function<void(zelk::CVazavEditContext&)> engine;
    // Steps the command adds.
    int steps;
};

// The rows are built on the first call, which may come while the parameterized tests are being
// registered, before any test body runs.
const std::vector<NViewTableRow>& ViewTable()
{
    static const std::vector<NViewTableRow> rows = {
        {"action_ViewTrans", [](const zelk::CVazavEngine& e) { return int(e.TransparentBG()); },
         [](zelk::CVazavEditContext& e) { e.Core()->SetTransparentBG(!e.Core()->TransparentBG()); }, 1},
        {"action_ViewCheckerDark", [](const zelk::CVazavEngine& e) { return int(e.DarkChecker()); },
         [](zelk::CVazavEditContext& e) { e.Core()->SetDarkChecker(!e.Core()->DarkChecker()); }, 0},
        {"action_ViewCMS", [](const zelk::CVazavEngine& e) { return int(e.CMS()->Enabled()); },
         [](zelk::CVazavEditContext& e) { e.Core()->CMS()->SetEnabled(!e.Core()->CMS()->Enabled()); }, 0},
        {"action_ViewCMSProof", [](const zelk::CVazavEngine& e) { return int(e.CMS()->CMYKSoftProof()); },
         [](zelk::CVazavEditContext& e) {
             e.Core()->CMS()->SetCMYKSoftProof(!e.Core()->CMS()->CMYKSoftProof());
         },
         0},
        {"action_ViewComicShow", [](const zelk::CVazavEngine& e) { return int(e.ComicGuide().m_visible); },
         [](zelk::CVazavEditContext& e) {
             e.Core()->ComicGuide().m_visible = !e.Core()->ComicGuide().m_visible;
         },
         0},
        {"action_AnimeOnion", [](const zelk::CVazavEngine& e) { return int(e.Animation()->Enabled()); },
         [](zelk::CVazavEditContext& e) {
             e.Core()->Animation()->SetEnabled(!e.Core()->Animation()->Enabled());
             // Choosing the current layer again keeps the index but lets the engine apply the new
             // mode to it. The twin needs it to end in the same state as the command.
             e.Core()->SetActive(e.Core()->ActiveIndex());
         },
         0},
        {"action_AnimeOnionBase", [](const zelk::CVazavEngine& e) { return int(e.Animation()->BaseLayer()); },
         [](zelk::CVazavEditContext& e) {
             e.Core()->Animation()->SetBaseLayer(!e.Core()->Animation()->BaseLayer());
             e.Core()->SetActive(e.Core()->ActiveIndex());
         },
         0},
        {"action_AnimeOnionOpacity",
         [](const zelk::CVazavEngine& e) { return int(e.Animation()->OnionByOpacity()); },
         [](zelk::CVazavEditContext& e) {
             // The command selects this mode and does not invert it, so the row sets true. It has
             // an effect only because the shared document starts with the other mode, which the
             // row test asserts.
             e.Core()->Animation()->SetOnionByOpacity(true);
             e.Core()->SetActive(e.Core()->ActiveIndex());
         },
         0},
        {"action_AnimeOnionUpper", [](const zelk::CVazavEngine& e) { return e.ActiveIndex(); },
         [](zelk::CVazavEditContext& e) { e.Core()->SetActiveNextPrev(true); }, 0},
    };
    return rows;
}

class ViewCommandTable : public cmdfix::CommandFixture {};
// The parameter is an index into ViewTable() and not the row itself, so each row is reported as a
// test of its own.
class ViewCommandRow : public cmdfix::CommandFixture, public ::testing::WithParamInterface<size_t> {};

TEST_P(ViewCommandRow, EqualsItsEngineChangeOnTheTwin)
{
    const NViewTableRow& row = ViewTable()[GetParam()];
    SCOPED_TRACE(row.action);
    cmdfix::NTwin twin;
    const cmdfix::NDocSnapshot fixture = Snap();
    const int before = row.read(Engine());
    ASSERT_TRUE(twin.Run(row.engine));
    const int expected = row.read(twin.Engine());
    // The direct change must have had an effect. Otherwise the comparison below would also pass
    // for a command that does nothing.
    ASSERT_NE(expected, before);

    Trigger(row.action);
    EXPECT_EQ(row.read(Engine()), expected);
    EXPECT_TRUE(cmdfix::SameDocument(twin.Snap(), Snap()));
    EXPECT_EQ(UndoSteps(), row.steps);
    // A command without a step leaves nothing of its own to undo, so the undo and redo checks
    // apply only to rows that add one.
    if (row.steps == 0) return;
    Undo();
    EXPECT_EQ(row.read(Engine()), before);
    EXPECT_TRUE(cmdfix::SameDocument(fixture, Snap()));
    Redo();
    EXPECT_EQ(row.read(Engine()), expected);
    EXPECT_TRUE(cmdfix::SameDocument(twin.Snap(), Snap()));
}

// The range excludes its end, so nine rows give the parameters 0 to 8, and a row added to the
// table is tested without a change here.
INSTANTIATE_TEST_SUITE_P(Rows, ViewCommandRow, ::testing::Range(size_t(0), ViewTable().size()));

TEST_F(ViewCommandTable, WithTheStrokeHeldOnTheBrushThreadTheDocumentCommandsRefuse)
{
    std::vector<int> before;
    // Read before the stroke begins, in table order, so the two lists can be compared as a whole
    // afterwards.
    for (const NViewTableRow& row : ViewTable()) before.push_back(row.read(Engine()));
    HoldStroke();
    // Emptied once the stroke is held, so the line looked for below was written by the refused
    // commands.
    ClearLog();
    for (const NViewTableRow& row : ViewTable()) Trigger(row.action);
    Trigger("action_ViewBG");
    // The result is kept and checked after the release, so the brush thread is let go first
    // whatever the outcome.
    const bool logged = LogHas("isMenuForbidden Brushing");
    ReleaseStroke();
    EXPECT_TRUE(logged);
    std::vector<int> after;
    for (const NViewTableRow& row : ViewTable()) after.push_back(row.read(Engine()));
    EXPECT_EQ(after, before);
    // The stroke's own step only.
    EXPECT_EQ(UndoSteps(), 1);
}

} // namespace
