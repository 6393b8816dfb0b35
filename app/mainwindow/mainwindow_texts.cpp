// The main window's start-up texts: the catalogue texts of the active language over the
// form's built-in English ones, and the removal of the "(&X)" accelerator suffixes. Both
// walk the form's one table of rows, which names each row's topic, id and flags.
#include "app/i18n/trans_brush_bottom.h"
#include "app/i18n/trans_layer.h"
#include "app/i18n/trans_main.h"
#include "app/i18n/trans_menus.h"
#include "app/i18n/trans_mh.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/heron_qt.h"

#include <QAction>
#include <QMenu>

namespace {

QString RowText(Ui_MainWindow::TTopic topic, int id)
{
    using T = Ui_MainWindow::TTopic;
    switch (topic) {
    case T::None: return QString();
    case T::MenuFile: return Trans_StrMenuFile(id);
    case T::MenuEdit: return Trans_StrMenuEdit(id);
    case T::MenuLayer: return Trans_StrMenuLayer(id);
    case T::MenuSelect: return Trans_StrMenuSelect(id);
    case T::MenuSnap: return Trans_StrMenuSnap(id);
    case T::MenuColor: return Trans_StrMenuColor(id);
    case T::MenuView: return Trans_StrMenuView(id);
    case T::MenuAnime: return Trans_StrMenuAnime(id);
    case T::MenuTool: return Trans_StrMenuTool(id);
    case T::MenuWindow: return Trans_StrMenuWindow(id);
    case T::MenuHelp: return Trans_StrMenuHelp(id);
    case T::MH: return Trans_StrMH(id);
    case T::Layer: return Trans_StrLayer(id);
    case T::BrushBottom: return Trans_StrBrushBottom(id);
    }
    return QString();
}

} // namespace

void MainWindow::sMenu(QMenu* menu, QString text)
{
    if (!text.isEmpty()) menu->setTitle(text);
}

void MainWindow::sAction(QAction* action, QString text)
{
    if (!text.isEmpty()) action->setText(text);
}

QString MainWindow::Str(int id) { return Trans_StrMain(id); }

void MainWindow::TranslateActions()
{
    using U = Ui_MainWindow;
    for (const U::NEntry& row : U::Entries()) {
        if (row.topic == U::TTopic::None) continue;
        QString text = RowText(row.topic, row.id);
        // The full stops belong to the menu, not to the catalogue text; a missing text keeps
        // the built-in one rather than showing bare full stops.
        if (row.AppendsDots() && !text.isEmpty()) text += QStringLiteral("...");
        if (row.kind == U::TKind::Menu)
            sMenu(m_ui->*row.menu, text);
        else
            sAction(m_ui->*row.action, text);
    }
}

void MainWindow::RemoveActionsKakkoMac()
{
    using U = Ui_MainWindow;
    for (const U::NEntry& row : U::Entries()) {
        if (!row.Stripped()) continue;
        if (row.kind == U::TKind::Menu)
            zelk::HeronQt::rMenu(m_ui->*row.menu);
        else
            zelk::HeronQt::rAction(m_ui->*row.action);
    }
}
