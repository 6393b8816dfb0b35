/*
 * Sends URLs through one replaceable function pointer and, when that reports failure, shows the
 * address in a message box instead.
 */
#include "app/shell/desktop_opener.h"

#include "app/shell/message_box.h"
#include "zelk/core/libzelk_sys.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace zelk {
namespace {

bool DesktopOpen(const QUrl& url) { return QDesktopServices::openUrl(url); }

TUrlOpener g_opener = &DesktopOpen;

} // namespace

bool OpenUrlExternally(const QUrl& url) { return g_opener(url); }

bool OpenUrlOrShowWhere(const QUrl& url, QWidget* parent)
{
    const int cursor = BeginWaitCursor();
    const bool opened = OpenUrlExternally(url);
    // The wait cursor ends before the box is shown, on success and on failure alike.
    EndWaitCursor(cursor);
    if (opened) return true;
    NMessage m;
    m.icon = QMessageBox::Information;
    m.parent = parent;
    m.text =
        QCoreApplication::translate("DesktopOpener", "Nothing on this desktop could open it. It is here:") +
        "\n\n" + (url.isLocalFile() ? url.toLocalFile() : url.toString());
    m.selectable = true;
    ShowMessage(m);
    return false;
}

TUrlOpener SetUrlOpener(TUrlOpener opener)
{
    TUrlOpener previous = g_opener;
    // Null never reaches g_opener, and OpenUrlExternally relies on that when it calls through it
    // without a check.
    g_opener = opener ? opener : &DesktopOpen;
    return previous;
}

} // namespace zelk
