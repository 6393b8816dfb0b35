// The main window's ten docks: their creation, the services they ask of the window,
// their visibility (what the user closed stays closed across runs and across the
// all-docks toggle), the Window menu's toggles and the Color menu's commands on them.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/canvas/dialog_onion.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/brush/dialog_bs.h"
#include "app/dialogs/dialog_palette_name.h"
#include "app/dialogs/document/dialog_bg_color.h"
#include "app/dialogs/misc/dialog_grad_edit.h"
#include "app/docks/dock_hooks.h"
#include "app/docks/widget_brush.h"
#include "app/docks/widget_brush_control.h"
#include "app/docks/widget_brush_preview.h"
#include "app/docks/widget_brush_size.h"
#include "app/docks/widget_color.h"
#include "app/docks/widget_color_history.h"
#include "app/docks/widget_layer.h"
#include "app/docks/widget_navi.h"
#include "app/docks/widget_palette.h"
#include "app/docks/widget_reference.h"
#include "app/mainwindow/brush_dock_services.h"
#include "app/mainwindow/layer_dock_services.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "app/mainwindow/panel_refresh.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/color_widget_hooks.h"
#include "app/shell/man.h"
#include "app/shell/widget_color_picker.h"
#include "app/web/heron_net.h"
#include "zelk/core/libzelk_sys.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>

namespace {

// Static description of one dock. QMainWindow's saveState and restoreState recognise a dock by its
// object name, so renaming one here makes a previously saved layout lose track of it.
struct NDockRow {
    const char* objectName;
    int titleId;
    Qt::DockWidgetArea area;
};

// In creation order, which is TMenuPanel's order.
const NDockRow kDockRows[MainWindow::DOCK_COUNT] = {
    {"DockColor", 40, Qt::LeftDockWidgetArea},        {"DockColorHistory", 49, Qt::LeftDockWidgetArea},
    {"DockPalette", 46, Qt::LeftDockWidgetArea},      {"DockBrushPreview", 45, Qt::LeftDockWidgetArea},
    {"DockBrushControl", 41, Qt::LeftDockWidgetArea}, {"DockBrush", 42, Qt::LeftDockWidgetArea},
    {"DockNavi", 43, Qt::RightDockWidgetArea},        {"DockLayer", 44, Qt::RightDockWidgetArea},
    {"DockReference", 47, Qt::RightDockWidgetArea},   {"DockBrushSize", 48, Qt::RightDockWidgetArea},
};

// The order in which all docks are shown or hidden at once.
const TMenuPanel kShowOrder[MainWindow::DOCK_COUNT] = {
    TMenuPanel::Color,        TMenuPanel::ColorHistory, TMenuPanel::Palette,   TMenuPanel::BrushPreview,
    TMenuPanel::BrushControl, TMenuPanel::Brush,        TMenuPanel::BrushSize, TMenuPanel::Navigator,
    TMenuPanel::Layer,        TMenuPanel::Reference,
};

// The enum value doubles as the index into kDockRows, m_docks and m_dockPanels, so the ten dock
// values have to come first in TMenuPanel and keep the order of those tables.
int DockIndex(TMenuPanel panel) { return int(panel); }
// Guards the array lookups: with ten docks, values 0 to 9 pass and anything else is refused before
// it can be used as an index.
bool IsDock(TMenuPanel panel) { return int(panel) >= 0 && int(panel) < MainWindow::DOCK_COUNT; }

// Walks from the main window to the colour management object of the active document and gives null
// as soon as a link is absent. Callers have to expect null, which is the normal answer when no
// document is open.
zelk::CVazavEngineCMS* ActiveCMS()
{
    MainWindow* w = Main();
    WidgetCanvas* c = w ? w->AC() : nullptr;
    if (!c || !c->HasDocument() || !c->Canvas() || !c->Canvas()->Data()) return nullptr;
    return c->Canvas()->Engine().CMS();
}

// The palette dock's fields through the palette colour dialog.
bool RunPaletteName(QWidget* parent, NPaletteNameRequest& fields)
{
    DialogPaletteName dialog(parent);
    dialog.setWindowTitle(fields.title);
    dialog.m_name->setText(fields.name);
    dialog.m_red->setText(fields.red);
    dialog.m_green->setText(fields.green);
    dialog.m_blue->setText(fields.blue);
    // The request is written only after the dialog is accepted, so a cancel leaves the caller's
    // fields as they were.
    if (!dialog.Run()) return false;
    fields.name = dialog.m_name->text();
    fields.red = dialog.m_red->text();
    fields.green = dialog.m_green->text();
    fields.blue = dialog.m_blue->text();
    return true;
}

} // namespace

// ---- what the menus read ----

int CDockMenuSources::PickerType() const { return color ? color->Picker()->Palette().Type() : 0; }
bool CDockMenuSources::CanClearPalette() const { return palette && palette->canClearPalette(); }
bool CDockMenuSources::ShowLarge() const { return palette && palette->List()->View().ShowLarge(); }
bool CDockMenuSources::Locked() const { return palette && palette->List()->View().Lock(); }
// The first three panels are dialogs and have no slot in the dock array, so they are answered
// before the index is formed. A dock that is not created yet counts as not visible.
bool CDockMenuSources::PanelVisible(TMenuPanel panel) const
{
    if (panel == TMenuPanel::OnionPlayback) return OnionPlayDialogVisible();
    if (panel == TMenuPanel::BrushScriptEditor) return GetDialogBS() && GetDialogBS()->isVisible();
    if (panel == TMenuPanel::GradientEditor) return DialogGradVisible();
    return docks && IsDock(panel) && docks[DockIndex(panel)] && docks[DockIndex(panel)]->isVisible();
}

// ---- creation ----

void MainWindow::InitWidgets()
{
    // The contents are made without a parent. setWidget hands each one to its dock and
    // addDockWidget hands the dock to this window, so Qt deletes them with it.
    m_widgetColor = new WidgetColor;
    m_widgetColorHistory = new WidgetColorHistory;
    m_widgetPalette = new WidgetPalette;
    m_widgetBrushPreview = new WidgetBrushPreview;
    m_widgetBrushControl = new WidgetBrushControl;
    m_widgetBrush = new WidgetBrush;
    m_widgetNavi = new WidgetNavi;
    m_widgetLayer = new WidgetLayer;
    m_widgetReference = new WidgetReference;
    m_widgetBrushSize = new WidgetBrushSize;
    // Must follow the order of kDockRows, because the loop pairs the two by index: entry 6 puts
    // m_widgetNavi into the dock named DockNavi. A swap here would give a panel another panel's
    // title, side and menu toggle.
    DockPanel* const contents[DOCK_COUNT] = {
        m_widgetColor, m_widgetColorHistory, m_widgetPalette, m_widgetBrushPreview, m_widgetBrushControl,
        m_widgetBrush, m_widgetNavi,         m_widgetLayer,   m_widgetReference,    m_widgetBrushSize};
    for (int i = 0; i < DOCK_COUNT; ++i) {
        const NDockRow& row = kDockRows[i];
        auto* dock = new QDockWidget;
        dock->setObjectName(row.objectName);
        dock->setWindowTitle(Str(row.titleId));
        dock->setWidget(contents[i]);
        dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        addDockWidget(row.area, dock);
        m_docks[i] = dock;
        m_dockPanels[i] = contents[i];
    }
    setDockNestingEnabled(true);

    // The lists are bound to the window's own history and palette groups by address, so those
    // members have to stay in place while the docks use them.
    m_widgetColorHistory->List()->Bind(&m_colorHistory);
    m_widgetPalette->List()->BindGroups(&m_palettes);
    SetPalettePanel(m_widgetPalette);
    SetColorHistoryPanel(m_widgetColorHistory);

    // The fields are filled before the object is registered three times below, so a menu that asks
    // through any of these sources finds the docks already there.
    m_dockSources.color = m_widgetColor;
    m_dockSources.palette = m_widgetPalette;
    m_dockSources.docks = m_docks;
    SetColorPickerSource(&m_dockSources);
    SetPaletteSource(&m_dockSources);
    SetPanelVisibilitySource(&m_dockSources);
    // Comes last because the hooks and services receive the widget pointers made above.
    installDockHooks();
}

// Hands the docks the callbacks through which they reach the window. Those that capture this
// window depend on releaseDocks to replace them before it goes; those that call Main() look the
// window up at each call and do nothing useful without one.
void MainWindow::installDockHooks()
{
    NDockHooks dock;
    dock.colorSwap = [this]() { onColorSwap(); };
    dock.saveColorHistory = [this]() { return saveSettingsColorHistory(); };
    dock.saveColorPalette = [this]() { return saveSettingsColorPalette(); };
    dock.activeCMS = ActiveCMS;
    dock.runPaletteName = RunPaletteName;
    InstallDockHooks(dock);
    installNaviHooks();

    // The layer colour has no entry in the application core yet; its picker stays
    // without one. The background colour dialog previews on its canvas.
    NColorWidgetHooks colour;
    colour.setCanvasBGColor = SetCanvasBackground;
    // False means no active document supplied a colour management object; the image is then left
    // as it came.
    colour.applyActiveCMS = [](zelk::CImage32* image) {
        zelk::CVazavEngineCMS* cms = ActiveCMS();
        if (!cms) return false;
        zelk::CVazavControl::ApplyCMS(cms, image);
        return true;
    };
    colour.hasActiveCanvas = []() { return Main() && Main()->AC() != nullptr; };
    colour.colorInfoChanged = []() {
        if (Main() && Main()->ColorDock()) Main()->ColorDock()->Info()->updateControl();
    };
    // The end of a drag refreshes only the followers of the colour, whereas AfterColorChanged also
    // updates the colour dock itself.
    colour.colorDragEnded = []() {
        if (Main()) Main()->colorFollowers();
    };
    InstallColorWidgetHooks(colour);
    NReferenceHooks reference;
    reference.webRoot = [] { return HeronNet::WebViewURL(); };
    // Without an active canvas the reference dock is told that nothing is mirrored.
    reference.activeCanvasMirrored = []() {
        WidgetCanvas* ac = Main() ? Main()->AC() : nullptr;
        return ac && ac->Canvas() && ac->Canvas()->View()->Info()->UseMirror();
    };
    InstallReferenceHooks(reference);
    InstallBrushDockServices(this, m_widgetBrushControl, m_widgetBrushSize);
    InstallLayerDockServices(this, m_widgetLayer);
}

// Only the window that installed them last withdraws them: a window made after this one
// keeps its own.
void MainWindow::releaseDocks()
{
    // A null m_widgetColor means InitWidgets has not run, so this window has installed nothing to
    // withdraw.
    if (!m_widgetColor || Main() != this) return;
    // Empty hooks replace the lambdas that captured this window, which would otherwise be left
    // pointing at a destroyed object.
    InstallDockHooks(NDockHooks());
    // Events that still reach the navigator find no canvas.
    NNaviHooks gone;
    gone.activeCanvas = []() -> WidgetCanvas* { return nullptr; };
    gone.endFloating = []() {};
    gone.alwaysShowRotation = []() { return false; };
    InstallNaviHooks(gone);
    InstallColorWidgetHooks(NColorWidgetHooks());
    ReleaseBrushDockServices();
    ReleaseLayerDockServices();
    // The window manager is cleared only while it still names this window, so that the entries of
    // another one survive.
    CWindowManager* man = Man();
    if (man->m_mainWindow == this)
        man->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr);
}

// Null for a panel that is not a dock, such as the gradient editor; the callers here test the
// result before using it.
QDockWidget* MainWindow::Dock(TMenuPanel panel) const
{
    return IsDock(panel) ? m_docks[DockIndex(panel)] : nullptr;
}

DockPanel* MainWindow::DockContent(TMenuPanel panel) const
{
    return IsDock(panel) ? m_dockPanels[DockIndex(panel)] : nullptr;
}

// ---- the colour docks' settings ----

void MainWindow::readDockOptions()
{
    // InitWidgets creates all the docks together, so this one pointer stands for the whole set,
    // here and in collectDockOptions.
    if (!m_widgetColor) return;
    const COptionRecord& o = m_options;
    // Anything stored other than 1 becomes 0, so a damaged value such as 7 gives type 0.
    m_widgetColor->Picker()->SetType(o.Int("color/type", 0) == 1 ? 1 : 0);
    const bool large = o.Bool("color/largePalette", true);
    m_widgetPalette->List()->View().SetShowLarge(large);
    m_widgetColorHistory->List()->View().SetShowLarge(large);
    m_widgetPalette->List()->View().SetLock(o.Bool("color/lockPalette", false));
    // Clamping comes before SetPaletteSlot's own check, which turns an invalid slot into 0. A
    // stored index that is too high therefore opens the last group rather than the first, and -3
    // opens group 0.
    SetPaletteSlot(std::clamp(o.Int("color/paletteIndex", 0), 0, PALETTE_SLOTS - 1));
}

// The palette dock owns the shown group: the Color menu's palette import and export work
// on the group the user sees.
int MainWindow::PaletteSlot() const { return m_widgetPalette ? m_widgetPalette->List()->GroupIndex() : 0; }

void MainWindow::SetPaletteSlot(int slot)
{
    if (!m_widgetPalette) return;
    const int group = NPaletteSlots::ValidSlot(slot) ? slot : 0;
    if (QComboBox* groups = m_widgetPalette->GroupBox()) {
        // The combo box is set silently and afterSelectCombo is called directly below. The group
        // is thus applied once, even when the index does not change and the box would have sent no
        // signal.
        const QSignalBlocker quiet(groups);
        groups->setCurrentIndex(group);
    }
    m_widgetPalette->afterSelectCombo(group);
}

// Writes the same four keys that readDockOptions reads, so a key changed in one has to change in
// the other. The large swatch setting is taken from the palette alone because the history shares
// it.
void MainWindow::collectDockOptions()
{
    if (!m_widgetColor) return;
    COptionRecord& o = m_options;
    o.Set("color/type", m_widgetColor->Picker()->Palette().Type());
    o.Set("color/largePalette", m_widgetPalette->List()->View().ShowLarge());
    o.Set("color/lockPalette", m_widgetPalette->List()->View().Lock());
    o.Set("color/paletteIndex", PaletteSlot());
}

// ---- visibility ----

void MainWindow::setWidgetsTabKey(bool on)
{
    for (DockPanel* panel : m_dockPanels)
        if (panel) panel->SetFrozen(on);
}

// Shows or hides every dock, including those the user closed, and does not freeze the panels
// itself. A caller that wants the user's choices kept has to freeze them with setWidgetsTabKey
// first.
void MainWindow::setWidgetsVisible(bool on)
{
    for (TMenuPanel panel : kShowOrder)
        if (QDockWidget* dock = Dock(panel)) dock->setVisible(on);
}

// Undoes a temporary change of visibility: the panels are unfrozen, then each dock the user had
// closed is hidden again. It shows nothing, so the docks must already have been made visible.
void MainWindow::restoreWidgetsTabState()
{
    setWidgetsTabKey(false);
    for (int i = 0; i < DOCK_COUNT; ++i)
        if (m_dockPanels[i] && m_dockPanels[i]->UserHidden()) m_docks[i]->hide();
}

void MainWindow::toggleDock(TMenuPanel panel)
{
    if (QDockWidget* dock = Dock(panel)) dock->setVisible(!dock->isVisible());
}

void MainWindow::onWindowColor() { toggleDock(TMenuPanel::Color); }
void MainWindow::onWindowColorHistory() { toggleDock(TMenuPanel::ColorHistory); }
void MainWindow::onWindowPalette() { toggleDock(TMenuPanel::Palette); }
void MainWindow::onWindowBrushPreview() { toggleDock(TMenuPanel::BrushPreview); }
void MainWindow::onWindowBrushControl() { toggleDock(TMenuPanel::BrushControl); }
void MainWindow::onWindowBrush() { toggleDock(TMenuPanel::Brush); }
void MainWindow::onWindowNavigator() { toggleDock(TMenuPanel::Navigator); }
void MainWindow::onWindowLayer() { toggleDock(TMenuPanel::Layer); }
void MainWindow::onWindowReference() { toggleDock(TMenuPanel::Reference); }
void MainWindow::onWindowBrushSize() { toggleDock(TMenuPanel::BrushSize); }
// The status bar is no dock, so it is toggled directly and has no UserHidden flag.
void MainWindow::onWindowStatus() { statusBar()->setVisible(!statusBar()->isVisible()); }

// The docks' own flags are frozen meanwhile, so they keep saying what the user closed,
// not what this command hid.
void MainWindow::onWindowShowHide()
{
    // Refused while the canvas is busy, before the wait cursor or the frozen flags are touched, so
    // this return has nothing to undo.
    if (isMenuForbidden()) return;
    const int cursor = zelk::BeginWaitCursor();
    setWidgetsTabKey(true);
    if (m_panelsHidden) {
        // The version number must equal the one given to saveState below; on a mismatch Qt refuses
        // the state and the docks would stay hidden.
        restoreState(m_hiddenState, 0);
    } else {
        // Saved before anything is hidden, so the state holds the layout the user sees. With two
        // of the ten docks closed by the user, eight are hidden here and the restore brings back
        // those eight.
        m_hiddenState = saveState(0);
        for (int i = 0; i < DOCK_COUNT; ++i)
            if (m_dockPanels[i] && !m_dockPanels[i]->UserHidden()) m_docks[i]->hide();
    }
    // Unfrozen only after the last visibility change; earlier, the hiding above would be recorded
    // as the user's own closing.
    setWidgetsTabKey(false);
    m_panelsHidden = !m_panelsHidden;
    zelk::EndWaitCursor(cursor);
}

// ---- colours ----

void MainWindow::colorFollowers()
{
    if (m_widgetPalette) m_widgetPalette->syncPalette();
    // The editor repaints only when it has been made.
    if (const auto& update = MenuDialogHooks().updateGradEditor) update();
    updateGradPreview(0);
}

// Call this after the foreground colour was changed outside the colour dock: the dock picks up the
// new colour first, then the palette, gradient editor and gradient preview follow.
void MainWindow::AfterColorChanged()
{
    if (m_widgetColor) m_widgetColor->OnSpoit();
    colorFollowers();
}

void MainWindow::colorHistoryAdd()
{
    // A colour is recorded only while the history dock is visible; with the dock closed, the
    // colours used meanwhile are not added.
    if (m_widgetColorHistory && m_widgetColorHistory->isVisible()) m_widgetColorHistory->onAdd();
}

// A null canvas is allowed: its resize is skipped, while the colour and navigator panels and the
// palette are still refreshed.
void MainWindow::afterCMSChanged(WidgetCanvas* canvas)
{
    const int cursor = zelk::BeginWaitCursor();
    if (canvas) canvas->onResize();
    vazavUpdate(UPDATE_COLOR | UPDATE_NAVI);
    if (m_widgetPalette) m_widgetPalette->update();
    zelk::EndWaitCursor(cursor);
}

void MainWindow::onColorTrans()
{
    if (isMenuForbidden()) return;
    zelk::CVazavControl& control = *zelk::HM()->Control();
    // Masking clears the top byte and leaves red, green and blue alone: 0xFF336699 becomes
    // 0x00336699.
    const zelk::TBpp32 colour = control.Color();
    // A foreground of alpha 0 marks the transparent colour and keeps the stored one.
    control.SetColor(m_ui->action_ColorTrans->isChecked() ? zelk::MakeBpp32(colour.argb & 0x00FFFFFFu)
                                                          : colour);
    if (m_widgetColor) m_widgetColor->OnSpoit();
}

void MainWindow::onColorSwap()
{
    // Also reached from the docks through the colorSwap hook, so both guards hold there too. While
    // the transparent colour is checked, no swap takes place.
    if (isMenuForbidden() || m_ui->action_ColorTrans->isChecked()) return;
    zelk::HM()->Control()->SwapColor();
    AfterColorChanged();
}

void MainWindow::onColorInitialize()
{
    if (isMenuForbidden()) return;
    zelk::HM()->Control()->InitColor();
    AfterColorChanged();
}

void MainWindow::onColorBar()
{
    if (isMenuForbidden()) return;
    // 0 is the bar and 1 the wheel, the same numbers that are kept under color/type.
    if (m_widgetColor) m_widgetColor->Picker()->SetType(0);
}

void MainWindow::onColorWheel()
{
    if (isMenuForbidden()) return;
    if (m_widgetColor) m_widgetColor->Picker()->SetType(1);
}

void MainWindow::onColorClearPalette()
{
    // Unlike the bar and wheel commands, the palette commands from here on do not ask
    // isMenuForbidden, so a busy canvas does not hold them back.
    if (m_widgetPalette) m_widgetPalette->clearPalette();
}

// One setting for both swatch grids: the history takes the palette's new value.
void MainWindow::onColorLargePalette()
{
    if (!m_widgetPalette) return;
    const bool large = !m_widgetPalette->List()->View().ShowLarge();
    m_widgetPalette->List()->View().SetShowLarge(large);
    m_widgetColorHistory->List()->View().SetShowLarge(large);
    // Both views have the new setting before either list handles its resize, so each is laid out
    // with the final value.
    m_widgetPalette->List()->OnResize();
    m_widgetColorHistory->List()->OnResize();
}

void MainWindow::onColorLockPalette()
{
    if (!m_widgetPalette) return;
    zelk::CVazavPaletteView& view = m_widgetPalette->List()->View();
    // The flipped lock lives in the view; collectDockOptions copies it into the options.
    view.SetLock(!view.Lock());
}
