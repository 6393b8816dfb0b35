// The main window's docks: what is made at start, which docks come back open, the
// all-docks toggle, the Window menu's toggles, the Color menu's commands on the docks and
// the services the docks are handed. Windows run offscreen; the visibility tests show the
// window and wait until the saved layout has settled.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/dialog_palette_name.h"
#include "app/docks/dock_hooks.h"
#include "app/docks/widget_brush.h"
#include "app/docks/widget_brush_control.h"
#include "app/docks/widget_brush_preview.h"
#include "app/docks/widget_brush_size.h"
#include "app/docks/widget_color.h"
#include "app/docks/widget_color_history.h"
#include "app/docks/widget_layer.h"
#include "app/docks/widget_layer_bottom.h"
#include "app/docks/widget_navi.h"
#include "app/docks/widget_palette.h"
#include "app/docks/widget_reference.h"
#include "app/shell/color_widget_hooks.h"
#include "app/shell/man.h"
#include "app/shell/widget_color_picker.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "tests/app/settings/settings_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QStatusBar>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using settingstest::Data;
using settingstest::NStart;
using settingstest::RawIniValue;
using settingstest::WriteIni;

namespace {

// Checks a live main window's docks against one table of expectations. An NDockCase row ties a
// panel to the object name, title, area, settings key, first-start visibility and content type its
// dock must have, and several tests loop over the rows Docks() returns. Tests about visibility
// call ShowAndSettle before they read Open, since the saved layout is still changing docks until
// then. Keys that a run writes at its end are read from Config.ini after Close. Colours live in
// the control behind zelk::HM() and not in the window, so tests set and read them there.
struct NDockCase {
    TMenuPanel panel;
    const char* objectName;
    const char* title;
    Qt::DockWidgetArea area;
    const char* key;
    bool shownAtFirstStart;
    std::function<bool(QWidget*)> isContent;
};

// Gives the table a plain function for its isContent field, one per content type. A null widget
// gives false, so a dock with no content fails the check and does not crash it.
template <class T>
bool Is(QWidget* w)
{
    return dynamic_cast<T*>(w) != nullptr;
}

const std::vector<NDockCase>& Docks()
{
    // Row order matters: the first test compares row i with the i-th dock child of the window, so
    // a new dock needs its row at the place where it is created. The last two columns before the
    // content check are the settings key and whether a start without stored keys opens the dock.
    static const std::vector<NDockCase> rows = {
        {TMenuPanel::Color, "DockColor", "Color", Qt::LeftDockWidgetArea, "color/visible", true,
         Is<WidgetColor>},
        {TMenuPanel::ColorHistory, "DockColorHistory", "Color History", Qt::LeftDockWidgetArea,
         "colorHistory/visible", false, Is<WidgetColorHistory>},
        {TMenuPanel::Palette, "DockPalette", "Palette", Qt::LeftDockWidgetArea, "palette/visible", true,
         Is<WidgetPalette>},
        {TMenuPanel::BrushPreview, "DockBrushPreview", "Brush Preview", Qt::LeftDockWidgetArea,
         "brushPreview/visible", true, Is<WidgetBrushPreview>},
        {TMenuPanel::BrushControl, "DockBrushControl", "Brush Control", Qt::LeftDockWidgetArea,
         "brushControl/visible", true, Is<WidgetBrushControl>},
        {TMenuPanel::Brush, "DockBrush", "Brush", Qt::LeftDockWidgetArea, "brush/visible", true,
         Is<WidgetBrush>},
        {TMenuPanel::Navigator, "DockNavi", "Navigator", Qt::RightDockWidgetArea, "navi/visible", true,
         Is<WidgetNavi>},
        {TMenuPanel::Layer, "DockLayer", "Layer", Qt::RightDockWidgetArea, "layer/visible", true,
         Is<WidgetLayer>},
        {TMenuPanel::Reference, "DockReference", "Reference", Qt::RightDockWidgetArea, "reference/visible",
         false, Is<WidgetReference>},
        {TMenuPanel::BrushSize, "DockBrushSize", "Brush Size", Qt::RightDockWidgetArea, "brushSize/visible",
         true, Is<WidgetBrushSize>},
    };
    return rows;
}

// Shown, and the saved layout restored to its end.
void ShowAndSettle(MainWindow& w)
{
    w.show();
    auto* manager = w.findChild<WindowStateManager*>();
    // An ASSERT here leaves this helper and not the test that called it; the failure is recorded,
    // but the caller runs on.
    ASSERT_NE(manager, nullptr);
    // Polls up to 80 times for 25 ms, about two seconds in all, and stops as soon as the restore
    // is over. qWait runs the event loop, which a plain sleep would not, so queued work of the
    // restore can proceed.
    for (int i = 0; i < 80 && manager->Restoring(); ++i) QTest::qWait(25);
    ASSERT_FALSE(manager->Restoring());
}

// isVisible() also depends on the parents, so before the main window is shown this is false for a
// docked panel whatever its own state. The panel must have a dock: Dock() gives null for
// GradientEditor, and this would dereference it.
bool Open(MainWindow& w, TMenuPanel p) { return w.Dock(p)->isVisible(); }

TEST(Docks, TheTenAreMadeInOrderWithTheirNamesTitlesAreasAndContents)
{
    NWindow f(1);
    MainWindow& w = *f.w;
    // Direct children come back in the order they were added, as long as none is raised or
    // lowered, and that is what makes the index comparison below a check of creation order. The
    // window is not shown in this test.
    const QList<QDockWidget*> made = w.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Has to be an ASSERT: the loop indexes made with the row number, and a shorter list would be
    // read past its end.
    ASSERT_EQ(made.size(), int(Docks().size()));
    for (size_t i = 0; i < Docks().size(); ++i) {
        const NDockCase& c = Docks()[i];
        SCOPED_TRACE(c.objectName);
        QDockWidget* dock = w.Dock(c.panel);
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(made[int(i)], dock) << "creation order";
        EXPECT_EQ(dock->objectName(), c.objectName);
        EXPECT_EQ(dock->windowTitle(), c.title);
        EXPECT_EQ(w.dockWidgetArea(dock), c.area);
        EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        EXPECT_EQ(dock->widget(), w.DockContent(c.panel));
        EXPECT_TRUE(c.isContent(dock->widget()));
    }
    EXPECT_TRUE(w.isDockNestingEnabled());
    // GradientEditor is a panel value without a dock, and asking for it gives null.
    EXPECT_EQ(w.Dock(TMenuPanel::GradientEditor), nullptr);
    // The other docks find them through the window manager.
    CWindowManager& m = *Man();
    // The manager's members have their own widget types; the cast brings them to QWidget so that
    // the same object is compared by the same address.
    EXPECT_EQ(static_cast<QWidget*>(m.m_color), w.DockContent(TMenuPanel::Color));
    EXPECT_EQ(static_cast<QWidget*>(m.m_colorHistory), w.DockContent(TMenuPanel::ColorHistory));
    EXPECT_EQ(static_cast<QWidget*>(m.m_palette), w.DockContent(TMenuPanel::Palette));
    EXPECT_EQ(static_cast<QWidget*>(m.m_brushPreview), w.DockContent(TMenuPanel::BrushPreview));
    EXPECT_EQ(static_cast<QWidget*>(m.m_brushControl), w.DockContent(TMenuPanel::BrushControl));
    EXPECT_EQ(static_cast<QWidget*>(m.m_brush), w.DockContent(TMenuPanel::Brush));
    EXPECT_EQ(static_cast<QWidget*>(m.m_navi), w.DockContent(TMenuPanel::Navigator));
    EXPECT_EQ(static_cast<QWidget*>(m.m_layer), w.DockContent(TMenuPanel::Layer));
    EXPECT_EQ(static_cast<QWidget*>(m.m_reference), w.DockContent(TMenuPanel::Reference));
    EXPECT_EQ(static_cast<QWidget*>(m.m_brushSize), w.DockContent(TMenuPanel::BrushSize));
    EXPECT_EQ(m.m_central, w.Central());
}

TEST(Docks, TheFirstStartShowsAllButTheColourHistoryAndTheReference)
{
    NStart s;
    ShowAndSettle(*s.w);
    for (const NDockCase& c : Docks()) EXPECT_EQ(Open(*s.w, c.panel), c.shownAtFirstStart) << c.objectName;
    // The keys are read after the close, so the loop below checks what the run left on disk and
    // not what it showed.
    s.Close();
    for (const NDockCase& c : Docks())
        EXPECT_EQ(RawIniValue("Config.ini", c.key), c.shownAtFirstStart ? "true" : "false") << c.key;
}

// The layout of a run in which every dock was open.
QByteArray AllOpenLayout()
{
    NStart s;
    ShowAndSettle(*s.w);
    // Opens the two docks that start closed as well, so the saved state describes all ten as
    // visible.
    for (const NDockCase& c : Docks()) s.w->Dock(c.panel)->show();
    // The 0 is the version stored with the state; Qt's restoreState refuses a state whose version
    // differs from the one it is given.
    return s.w->saveState(0);
}

TEST(Docks, ADockTheUserClosedStaysClosedWhateverTheLayoutSays)
{
    // Taken before the second start, because the helper runs a whole window of its own, which is
    // gone by the time it returns.
    const QByteArray layout = AllOpenLayout();
    // The two settings disagree on purpose: the layout says the brush dock is open, the key says
    // it is closed. No other dock has a key here.
    NStart s([&] { WriteIni("Config.ini", {{"main/windowState2", layout}, {"brush/visible", false}}); });
    // Plain show() and not ShowAndSettle, because the next check needs the moment between the
    // layout being applied and the stored choice closing the dock again.
    s.w->show();
    // The restored layout opens the dock at first.
    EXPECT_TRUE(Open(*s.w, TMenuPanel::Brush));
    // The window is already visible, so what counts here is the wait for the restore to end.
    ShowAndSettle(*s.w);
    EXPECT_FALSE(Open(*s.w, TMenuPanel::Brush));
    // The closing counts as the user's choice and not just as a dock that happens to be invisible;
    // the saved key follows that choice.
    EXPECT_TRUE(s.w->DockContent(TMenuPanel::Brush)->UserHidden());
    // Docks without a stored key keep what the first start gives them; the layout opened
    // the two that start closed, and they stay closed.
    EXPECT_TRUE(Open(*s.w, TMenuPanel::Color));
    EXPECT_TRUE(Open(*s.w, TMenuPanel::Layer));
    EXPECT_FALSE(Open(*s.w, TMenuPanel::Reference));
    s.Close();
    EXPECT_EQ(RawIniValue("Config.ini", "brush/visible"), "false");
    EXPECT_EQ(RawIniValue("Config.ini", "layer/visible"), "true");
}

TEST(Docks, AStoredOpenDockComesBackOpenAndABadValueChangesNothing)
{
    NStart s([] {
        // The reference dock starts closed by default, so finding it open shows that the key was
        // used. "maybe" is no boolean, and the layer dock stays at its first-start state, open.
        WriteIni("Config.ini", {{"reference/visible", true}, {"layer/visible", QString("maybe")}});
    });
    ShowAndSettle(*s.w);
    EXPECT_TRUE(Open(*s.w, TMenuPanel::Reference));
    EXPECT_TRUE(Open(*s.w, TMenuPanel::Layer));
    EXPECT_FALSE(Open(*s.w, TMenuPanel::ColorHistory));
}

TEST(Docks, TheAllDocksToggleLeavesTheSavedVisibilityAsTheUserLeftIt)
{
    NStart s;
    ShowAndSettle(*s.w);
    MainWindow& w = *s.w;
    // Closes one dock by hand before the toggle, so that the toggle's way back can be told from
    // simply opening everything.
    w.Ui()->action_WindowPalette->trigger();
    ASSERT_FALSE(Open(w, TMenuPanel::Palette));
    w.Ui()->action_WindowShowHide->trigger();
    EXPECT_TRUE(w.PanelsHidden());
    for (const NDockCase& c : Docks()) EXPECT_FALSE(Open(w, c.panel)) << c.objectName;
    w.Ui()->action_WindowShowHide->trigger();
    EXPECT_FALSE(w.PanelsHidden());
    // What returns is the state before the toggle: Color is open again, Palette stays closed
    // because the user closed it, and Reference stays closed because it was never opened.
    for (const NDockCase& c : Docks())
        EXPECT_EQ(Open(w, c.panel), c.shownAtFirstStart && c.panel != TMenuPanel::Palette) << c.objectName;

    // Hidden again and quit: the keys say what the user had open before.
    w.Ui()->action_WindowShowHide->trigger();
    // Quits while no dock is visible. Color must still be saved as "true" and Palette as "false",
    // so the keys cannot be taken from what is on screen.
    s.Close();
    for (const NDockCase& c : Docks())
        EXPECT_EQ(RawIniValue("Config.ini", c.key),
                  c.shownAtFirstStart && c.panel != TMenuPanel::Palette ? "true" : "false")
            << c.key;
}

TEST(Docks, EachWindowEntryTogglesItsDockAndTheUsersChoice)
{
    NStart s;
    ShowAndSettle(*s.w);
    MainWindow& w = *s.w;
    Ui_MainWindow& u = *w.Ui();
    const std::vector<std::pair<QAction*, TMenuPanel>> entries = {
        {u.action_WindowColor, TMenuPanel::Color},
        {u.action_WindowColorHistory, TMenuPanel::ColorHistory},
        {u.action_WindowPalette, TMenuPanel::Palette},
        {u.action_WindowBrushPreview, TMenuPanel::BrushPreview},
        {u.action_WindowBrushControl, TMenuPanel::BrushControl},
        {u.action_WindowBrush, TMenuPanel::Brush},
        {u.action_WindowNavigator, TMenuPanel::Navigator},
        {u.action_WindowLayer, TMenuPanel::Layer},
        {u.action_WindowReference, TMenuPanel::Reference},
        {u.action_WindowBrushSize, TMenuPanel::BrushSize},
    };
    // Each entry is triggered twice, which puts its dock back before the next row. The check of
    // the other docks relies on that, as it expects them all in their first-start state.
    for (const auto& [action, panel] : entries) {
        ASSERT_NE(action, nullptr);
        SCOPED_TRACE(action->objectName().toStdString());
        const bool before = Open(w, panel);
        action->trigger();
        EXPECT_EQ(Open(w, panel), !before);
        // A dock that was open is now hidden by the user, and one that was closed no longer is.
        // Color goes from open to UserHidden true, Reference from closed to UserHidden false.
        EXPECT_EQ(w.DockContent(panel)->UserHidden(), before);
        // The menu shows what is open.
        w.updateWindowMenu();
        EXPECT_EQ(action->isChecked(), !before);
        action->trigger();
        EXPECT_EQ(Open(w, panel), before);
        EXPECT_EQ(w.DockContent(panel)->UserHidden(), !before);
        // No other dock moved.
        for (const NDockCase& c : Docks()) {
            if (c.panel == panel) continue;
            EXPECT_EQ(Open(w, c.panel), c.shownAtFirstStart) << c.objectName;
        }
    }
    // The status bar is compared with its own earlier state, so the test does not depend on
    // whether it starts visible.
    const bool bar = w.statusBar()->isVisible();
    u.action_WindowStatus->trigger();
    EXPECT_EQ(w.statusBar()->isVisible(), !bar);
    u.action_WindowStatus->trigger();
    EXPECT_EQ(w.statusBar()->isVisible(), bar);
}

TEST(Docks, TheLayoutResetOpensEveryDock)
{
    NStart s;
    ShowAndSettle(*s.w);
    MainWindow& w = *s.w;
    w.Ui()->action_WindowPalette->trigger();
    ASSERT_FALSE(Open(w, TMenuPanel::Palette));
    // The reset is not the same as a first start: Color History and Reference open too, and the
    // closing of Palette just above is forgotten.
    w.initSettings();
    for (const NDockCase& c : Docks()) {
        EXPECT_TRUE(Open(w, c.panel)) << c.objectName;
        EXPECT_FALSE(w.DockContent(c.panel)->UserHidden()) << c.objectName;
    }
}

TEST(Docks, TheColourHistoryTakesTheColourOnlyWhileItIsShown)
{
    NStart s;
    ShowAndSettle(*s.w);
    MainWindow& w = *s.w;
    ASSERT_FALSE(Open(w, TMenuPanel::ColorHistory));
    zelk::HM()->Control()->SetColor(zelk::MakeBpp32(0xFF102030u));
    // A copy and not a reference, so the size compared below is the one from before the call.
    const TPalette before = w.ColorHistory();
    w.colorHistoryAdd();
    EXPECT_EQ(w.ColorHistory().size(), before.size());
    w.Ui()->action_WindowColorHistory->trigger();
    ASSERT_TRUE(Open(w, TMenuPanel::ColorHistory));
    w.colorHistoryAdd();
    ASSERT_FALSE(w.ColorHistory().empty());
    // The newest colour is at the front. The mask drops the alpha byte, so 0xFF102030 is compared
    // as 0x102030.
    EXPECT_EQ(w.ColorHistory().front().color.argb & 0xFFFFFFu, 0x102030u);
}

// ---- the Color menu on the docks ----

struct NColours {
    uint32_t fore, back;
    bool transparent;
};

// Returns a snapshot by value, so a result keeps its numbers when a later command changes the
// control.
NColours Now()
{
    const zelk::CVazavControl& c = *zelk::HM()->Control();
    return {c.Color().argb, c.ColorBG().argb, c.Transparent()};
}

TEST(DockColourCommands, SwapAndInitialiseFollowTheTransparentEntry)
{
    NWindow f(1);
    Ui_MainWindow& u = f.ui();
    zelk::CVazavControl& c = *zelk::HM()->Control();
    c.SetColor(zelk::MakeBpp32(0xFF112233u));
    c.SetColorBG(zelk::MakeBpp32(0xFF445566u));
    ASSERT_FALSE(u.action_ColorTrans->isChecked());

    // The rows are one sequence, and each expects the state the row before it left. From 112233
    // over 445566 the first swap gives 445566 over 112233; the swap under transparent changes
    // nothing; the last swap restores the start, and initialise then gives black over white.
    const struct {
        QAction* action;
        uint32_t fore, back;
        bool transparent;
    } steps[] = {
        {u.action_ColorSwap, 0xFF445566u, 0xFF112233u, false},
        // Transparent on keeps the stored colour; swapping is refused meanwhile.
        {u.action_ColorTrans, 0xFF445566u, 0xFF112233u, true},
        {u.action_ColorSwap, 0xFF445566u, 0xFF112233u, true},
        {u.action_ColorTrans, 0xFF445566u, 0xFF112233u, false},
        {u.action_ColorSwap, 0xFF112233u, 0xFF445566u, false},
        {u.action_ColorInitialize, 0xFF000000u, 0xFFFFFFFFu, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action->objectName().toStdString());
        step.action->trigger();
        const NColours n = Now();
        EXPECT_EQ(n.fore, step.fore);
        EXPECT_EQ(n.back, step.back);
        EXPECT_EQ(n.transparent, step.transparent);
    }
    // The docks' own swap goes the same way.
    DockColorSwap();
    // Initialise left black in front and white behind, so one more swap brings white to the front.
    EXPECT_EQ(Now().fore, 0xFFFFFFFFu);
    c.InitColor();
}

TEST(DockColourCommands, PickerKindLockAndLargeDisplayReachTheDocksAndTheMenu)
{
    NWindow f(1);
    MainWindow& w = *f.w;
    Ui_MainWindow& u = f.ui();
    zelk::CColorPalette& picker = w.ColorDock()->Picker()->Palette();
    zelk::CVazavPaletteView& palette = w.PaletteDock()->List()->View();
    zelk::CVazavPaletteView& history = w.ColorHistoryDock()->List()->View();

    // Type 1 is the wheel and 0 the bar. The menu's marks are read after updateColorMenu(), which
    // brings them in line with the docks.
    u.action_ColorWheel->trigger();
    EXPECT_EQ(picker.Type(), 1);
    w.updateColorMenu();
    EXPECT_TRUE(u.action_ColorWheel->isChecked());
    EXPECT_FALSE(u.action_ColorBar->isChecked());
    u.action_ColorBar->trigger();
    EXPECT_EQ(picker.Type(), 0);
    w.updateColorMenu();
    EXPECT_TRUE(u.action_ColorBar->isChecked());

    // Read first and compared with its opposite, so the test holds whichever way the lock starts.
    const bool lock = palette.Lock();
    u.action_ColorLockPalette->trigger();
    EXPECT_EQ(palette.Lock(), !lock);
    w.updateColorMenu();
    EXPECT_EQ(u.action_ColorLockPalette->isChecked(), !lock);

    // One setting for both grids: the history takes the palette's new value.
    palette.SetShowLarge(true);
    // The grids start out different on purpose. If each flipped its own value, the first trigger
    // would turn the history to true; both must end at false, the palette's new value, and the
    // second trigger then makes both true.
    history.SetShowLarge(false);
    u.action_ColorLargePalette->trigger();
    EXPECT_FALSE(palette.ShowLarge());
    EXPECT_FALSE(history.ShowLarge());
    u.action_ColorLargePalette->trigger();
    EXPECT_TRUE(palette.ShowLarge());
    EXPECT_TRUE(history.ShowLarge());
    w.updateColorMenu();
    EXPECT_TRUE(u.action_ColorLargePalette->isChecked());
}

TEST(DockColourCommands, TheColourDocksKeysComeBackAndAreWrittenAtClose)
{
    NStart s([] {
        WriteIni("Config.ini", {{"color/type", 1},
                                {"color/largePalette", false},
                                {"color/lockPalette", true},
                                {"color/paletteIndex", 3}});
    });
    MainWindow& w = *s.w;
    EXPECT_EQ(w.ColorDock()->Picker()->Palette().Type(), 1);
    EXPECT_FALSE(w.PaletteDock()->List()->View().ShowLarge());
    EXPECT_FALSE(w.ColorHistoryDock()->List()->View().ShowLarge());
    EXPECT_TRUE(w.PaletteDock()->List()->View().Lock());
    EXPECT_EQ(w.PaletteSlot(), 3);
    // Changes two of the four settings and leaves the other two, so the close must write the new
    // lock and type and also keep largePalette at false and paletteIndex at 3.
    w.Ui()->action_ColorLockPalette->trigger();
    w.Ui()->action_ColorBar->trigger();
    s.Close();
    EXPECT_EQ(RawIniValue("Config.ini", "color/type"), "0");
    EXPECT_EQ(RawIniValue("Config.ini", "color/largePalette"), "false");
    EXPECT_EQ(RawIniValue("Config.ini", "color/lockPalette"), "false");
    EXPECT_EQ(RawIniValue("Config.ini", "color/paletteIndex"), "3");
}

// The group the user picks in the palette dock is the one the Color menu's palette
// commands act on, and a group set by the main window is the one the dock shows.
TEST(DockColourCommands, ThePaletteGroupIsTheOneTheDockShows)
{
    NWindow f(1);
    MainWindow& w = *f.w;
    QComboBox* groups = w.PaletteDock()->GroupBox();
    groups->setCurrentIndex(5);
    // Qt emits activated() only when a user picks an entry, not on setCurrentIndex(), so the
    // user's pick has to be imitated by hand.
    emit groups->activated(5);
    EXPECT_EQ(w.PaletteDock()->List()->GroupIndex(), 5);
    EXPECT_EQ(w.PaletteSlot(), 5);
    w.SetPaletteSlot(2);
    EXPECT_EQ(groups->currentIndex(), 2);
    EXPECT_EQ(w.PaletteDock()->List()->GroupIndex(), 2);
    EXPECT_EQ(w.PaletteSlot(), 2);
    // 16 is out of range and falls back to slot 0. The slot was 2 before, so the call neither
    // keeps the old slot nor stores the bad one.
    w.SetPaletteSlot(16);
    EXPECT_EQ(w.PaletteSlot(), 0);
}

// ---- the layer dock's buttons ----

// The dock's Add Layer follows the document's depth: a 16-bit-per-channel document gets a
// layer of its own depth, not an 8-bit-per-channel one beside it.
TEST(LayerDockButtons, AddLayerAddsALayerOfTheDocumentsDepth)
{
    const struct {
        zelk::TLayerType document, added;
    } cases[] = {{zelk::Layer32Bpp, zelk::Layer32Bpp}, {zelk::Layer64Bpp, zelk::Layer64Bpp}};
    // The edited documents close without being saved; no dialog waits.
    SetCanvasPromptHook([](const NCanvasPrompt& p) -> int {
        return p.kind == NCanvasPrompt::Dialog ? int(QDialog::Rejected) : int(QMessageBox::No);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.document));
        NWindow f(1);
        auto* canvas = new WidgetCanvas(nullptr, nullptr);
        ASSERT_TRUE(canvas->Initialize(32, 32, 72, c.document));
        f.w->AfterInitChild(canvas, L"doc");
        auto* bottom = f.w->findChild<WidgetLayerBottom*>();
        ASSERT_NE(bottom, nullptr);
        // Brings the buttons up to date with the new document first; a disabled QAction ignores
        // trigger().
        bottom->updatePanel();
        const zelk::CVazavEngine& e = canvas->Canvas()->Engine();
        ASSERT_EQ(e.LayerNum(), 1);
        bottom->Button(WidgetLayerBottom::Add)->trigger();
        ASSERT_EQ(e.LayerNum(), 2);
        EXPECT_EQ(e.ActiveLayer()->Type(), c.added);
        // Closed inside the loop, while the prompt hook is still set to answer for the edited
        // document.
        f.w->Central()->Area()->closeAllSubWindows();
    }
    SetCanvasPromptHook(nullptr);
}

// ---- what the docks are handed ----

TEST(DockServices, TheActiveDocumentsColourManagementOnlyWithADocument)
{
    NWindow f(1);
    EXPECT_EQ(DockActiveCMS(), nullptr);
    ASSERT_NE(ColorWidgetHooks().hasActiveCanvas, nullptr);
    EXPECT_FALSE(ColorWidgetHooks().hasActiveCanvas());
    zelk::CImage32 image;
    ASSERT_TRUE(image.Resize(2, 2));
    ASSERT_NE(ColorWidgetHooks().applyActiveCMS, nullptr);
    EXPECT_FALSE(ColorWidgetHooks().applyActiveCMS(&image));

    auto* canvas = new WidgetCanvas(nullptr, nullptr);
    ASSERT_TRUE(canvas->Initialize(32, 32, 72, zelk::Layer32Bpp));
    f.w->AfterInitChild(canvas, L"doc");
    EXPECT_EQ(DockActiveCMS(), canvas->Canvas()->Engine().CMS());
    // Needed beside the line above, which would also hold if both pointers were null.
    EXPECT_NE(DockActiveCMS(), nullptr);
    EXPECT_TRUE(ColorWidgetHooks().hasActiveCanvas());
    EXPECT_TRUE(ColorWidgetHooks().applyActiveCMS(&image));
}

TEST(DockServices, APickersColourReachesTheColourFieldsAndThePalettesSelection)
{
    NWindow f(1);
    MainWindow& w = *f.w;
    const TPalette& group = w.Palettes().palettes[size_t(w.PaletteSlot())];
    ASSERT_GT(group.size(), 5u);
    // Alpha is forced to opaque here and in the search below, so palette entries are matched by
    // their red, green and blue alone.
    const zelk::TBpp32 colour = zelk::MakeBpp32(group[5].color.argb | 0xFF000000u);
    // The same colour may stand in the group more than once, and the selection goes to its first
    // place: if entries 2 and 5 were equal, index 2 is expected. The search ends at 5 at the
    // latest, since that entry supplied the colour.
    int first = 0;
    while ((group[size_t(first)].color.argb | 0xFF000000u) != colour.argb) ++first;
    zelk::HM()->Control()->SetColor(colour);

    ASSERT_NE(ColorWidgetHooks().colorInfoChanged, nullptr);
    ColorWidgetHooks().colorInfoChanged();
    WidgetRGBCode* rgb = w.ColorDock()->Info()->RGBCode();
    EXPECT_EQ(rgb->m_red->text(), QString::number(colour.r));
    EXPECT_EQ(rgb->m_green->text(), QString::number(colour.g));
    EXPECT_EQ(rgb->m_blue->text(), QString::number(colour.b));

    ASSERT_NE(ColorWidgetHooks().colorDragEnded, nullptr);
    // The end of a drag moves the palette's selection, while the hook called before it fills the
    // number fields.
    ColorWidgetHooks().colorDragEnded();
    EXPECT_EQ(w.PaletteDock()->List()->View().ActiveIndex(), first);
    zelk::HM()->Control()->InitColor();
}

TEST(DockServices, ThePaletteColourDialogEditsTheFieldsOnlyWhenAccepted)
{
    NWindow f(1);
    struct NAnswer {
        bool accept;
        QString red;
    };
    for (const NAnswer& answer : {NAnswer{true, "200"}, NAnswer{false, "99"}}) {
        // The runner stands in for showing the dialog: it edits the fields and returns the user's
        // answer. It holds references to this round's variables, so the previous runner is put
        // back before the round ends.
        DialogPaletteName::TRunner previous = DialogPaletteName::SetRunner([&](DialogPaletteName& d) {
            // The caller's fields are in the dialog when it runs.
            EXPECT_EQ(d.m_name->text(), "Sky");
            EXPECT_EQ(d.m_green->text(), "20");
            d.m_name->setText("Sea");
            d.m_red->setText(answer.red);
            return answer.accept;
        });
        NPaletteNameRequest fields;
        fields.name = "Sky";
        fields.red = "10";
        fields.green = "20";
        fields.blue = "30";
        // Both rounds edit the dialog, but the request changes only on acceptance: accepted gives
        // "Sea" and 200, refused keeps "Sky" and 10 although the dialog held "Sea" and 99. Blue is
        // not edited and stays 30 in both.
        EXPECT_EQ(DockRunPaletteName(f.w.get(), fields), answer.accept);
        EXPECT_EQ(fields.name, answer.accept ? "Sea" : "Sky");
        EXPECT_EQ(fields.red, answer.accept ? answer.red : "10");
        EXPECT_EQ(fields.blue, "30");
        DialogPaletteName::SetRunner(previous);
    }
}

TEST(DockServices, TheComponentFieldsTakeOnly0To255)
{
    DialogPaletteName d;
    EXPECT_EQ(d.m_name->text(), "---");
    for (QLineEdit* e : {d.m_red, d.m_green, d.m_blue}) {
        ASSERT_NE(e->validator(), nullptr);
        const struct {
            const char* text;
            bool acceptable;
        } cases[] = {{"0", true}, {"255", true}, {"17", true}, {"256", false}, {"-1", false}, {"x", false}};
        for (const auto& c : cases) {
            // validate() takes the text and the cursor position by non-const reference, so each
            // case gets fresh variables. An intermediate result counts as not acceptable here.
            QString text = c.text;
            int pos = 0;
            EXPECT_EQ(e->validator()->validate(text, pos) == QValidator::Acceptable, c.acceptable) << c.text;
        }
    }
}

// The layout of a floating dock and a closed one survive a restart.
TEST(DockLayout, AFloatingDockAndAClosedDockComeBackAsTheyWere)
{
    // Carries the first run's settings file over to the second start; floating keeps the geometry
    // to compare with.
    QByteArray config;
    QRect floating;
    {
        NStart s;
        ShowAndSettle(*s.w);
        QDockWidget* navi = s.w->Dock(TMenuPanel::Navigator);
        // Floating comes first, because the main window's layout sets the geometry of a docked
        // dock and would override the one given next.
        navi->setFloating(true);
        navi->setGeometry(120, 140, 260, 180);
        QTest::qWait(50);
        // Read back after the event loop has run, and not taken from the numbers above, as the
        // window system may adjust the requested place or size.
        floating = navi->geometry();
        s.w->Ui()->action_WindowPalette->trigger();
        ASSERT_FALSE(Open(*s.w, TMenuPanel::Palette));
        s.Close();
        // Read after Close, so that the file holds what the run saved at its end, including the
        // closed palette.
        QFile f(Data("Config.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        config = f.readAll();
    }
    // Puts the saved bytes back unchanged, so the second window starts from exactly the file the
    // first one left. An ASSERT in here leaves the callback and not the test.
    NStart s([&] {
        QFile f(Data("Config.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(config);
    });
    ShowAndSettle(*s.w);
    QDockWidget* navi = s.w->Dock(TMenuPanel::Navigator);
    EXPECT_TRUE(navi->isFloating());
    EXPECT_TRUE(navi->isVisible());
    EXPECT_EQ(navi->geometry(), floating);
    EXPECT_FALSE(Open(*s.w, TMenuPanel::Palette));
    EXPECT_EQ(RawIniValue("Config.ini", "palette/visible"), "false");
}

} // namespace
