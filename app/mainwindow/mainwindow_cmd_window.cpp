// The Window and Help menus' commands besides the dock toggles: a second view of a
// document, the layout reset, the style switch, the help pages and dialogs, the
// restoring of built-in brushes and gradients, the language and configuration-folder
// choices (both take effect at the next start) and the performance and debug switches.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/i18n/trans_main.h"
#include "app/i18n/trans_mh.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "app/mainwindow/panel_refresh.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"
#include "app/web/heron_net.h"
#include "app/web/heron_net_client.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QUrl>

namespace {

bool AskOk(QWidget* parent, const QString& text)
{
    return ShowMessage(QMessageBox::Question, parent, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

void RunHook(const std::function<void(QWidget*)>& hook, const char* what, QWidget* parent)
{
    if (MenuHookReady(hook, what)) hook(parent);
}

} // namespace

// Both windows then show and edit the one document.
void MainWindow::onWindowNewView()
{
    WidgetCanvas* w = AC();
    if (!w || !w->HasDocument() || !w->Canvas()->Data()) return;
    auto* view = new WidgetCanvas(this, w->Canvas()->Data());
    if (!view->HasDocument()) {
        delete view;
        return;
    }
    AfterInitChild(view, w->Canvas()->Engine().FileName());
}

void MainWindow::onWindowInitialize()
{
    if (AskOk(this, Str(62))) initSettings();
}

void MainWindow::setDarkMode(bool on) { zelk::CVazav::SetDarkMode(on); }

void MainWindow::onWindowStyle(QAction* action)
{
    if (!action) return;
    const QString name = action->data().toString();
    setDarkMode(name.contains(QLatin1String("dark"), Qt::CaseInsensitive));
    if (name != QLatin1String("Default")) {
        if (QStyle* style = QStyleFactory::create(name)) QApplication::setStyle(style);
        UpdateIcons(name.toLower());
    } else {
        QApplication::setStyle(new QProxyStyle);
        UpdateIcons(QString());
    }
    vazavUpdate(0);
    vazavUpdate(UPDATE_BRUSHCONTROLFIXED);
}

// ---- help ----

void MainWindow::onHelpOfficial()
{
    // The program's site is the web service's root: no address is built in.
    HeronNet::OpenServicePage(HeronNet::ServicePage(QString()), this);
}

void MainWindow::onHelpAbout() { RunHook(MenuDialogHooks().runAbout, "The about dialog", this); }
void MainWindow::onHelpStaff() { RunHook(MenuDialogHooks().runStaff, "The credits dialog", this); }
void MainWindow::onHelpDebugDialog() { RunHook(MenuDialogHooks().showDebugDialog, "The debug dialog", this); }

// The user's own brushes leave the lists.
void MainWindow::onHelpRestoreBrushMH()
{
    if (!AskOk(this, Trans_StrMH(0)) || !m_widgetBrush) return;
    const int cursor = zelk::BeginWaitCursor();
    m_widgetBrush->List()->RestorePreset([this] { return saveSettingsBrush(); });
    zelk::EndWaitCursor(cursor);
}

void MainWindow::onHelpRestoreGrads()
{
    const auto& builtIn = MenuDialogHooks().builtInGrads;
    if (!AskOk(this, Trans_StrMH(1)) || !MenuHookReady(builtIn, "The built-in gradients")) return;
    const int cursor = zelk::BeginWaitCursor();
    m_grads.clear();
    builtIn(m_grads);
    scheduleGradsSave();
    if (const auto& update = MenuDialogHooks().updateGradEditor) update();
    zelk::EndWaitCursor(cursor);
}

// The interface is not translated again while the program runs: the close saves the
// index, and the next start uses it.
void MainWindow::onHelpLangIndex(int index)
{
    if (index == m_languageIndex) return;
    ShowMessage(QMessageBox::Information, this, Str(66));
    m_languageIndex = index;
    close();
}

void MainWindow::onHelpUseMhConfig()
{
    const bool inUse = zelk::HQ()->UseMhConfig();
    if (!AskOk(this, Str(310 + (inUse ? 1 : 0)))) return;
    zelk::HQ()->SetUseMhConfig(!inUse);
    close();
}

void MainWindow::onHelpMT() { zelk::NSetMultiThread(!zelk::NMultiThread()); }

// A stroke decides at its start whether it runs on the brush thread.
void MainWindow::onHelpEventThread()
{
    zelk::CVazavSystem& system = *zelk::HM()->System();
    system.SetEventThread(!system.EventThread());
}

void MainWindow::onHelpBrushDirty() { zelk::CVazav::SetUpdateDirty(!zelk::CVazav::UpdateDirty()); }
void MainWindow::onHelpFastQVP() { m_saveQvpFast = !m_saveQvpFast; }

void MainWindow::onHelpDebugUpdateRegion()
{
    zelk::CVazavSystem& system = *zelk::HM()->System();
    system.SetShowUpdateRegion(!system.ShowUpdateRegion());
}

void MainWindow::onHelpDebugShowStroke()
{
    zelk::CVazavSystem& system = *zelk::HM()->System();
    system.SetShowLastStroke(!system.ShowLastStroke());
    if (WidgetCanvas* w = AC()) w->onResize();
}

void MainWindow::onHelpDebugShowFragment()
{
    zelk::CVazavSystem& system = *zelk::HM()->System();
    system.SetShowLastFragment(!system.ShowLastFragment());
    if (WidgetCanvas* w = AC()) w->onResize();
}

void MainWindow::onHelpDebugLayer()
{
    zelk::CVazav::SetDebugLayerID(!zelk::CVazav::DebugLayerID());
    vazavUpdate(UPDATE_LAYER);
}
