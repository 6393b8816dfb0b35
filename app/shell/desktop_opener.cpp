#include "app/shell/desktop_opener.h"

#include <QDesktopServices>

namespace zelk {
namespace {

bool DesktopOpen(const QUrl& url) { return QDesktopServices::openUrl(url); }

TUrlOpener g_opener = &DesktopOpen;

} // namespace

bool OpenUrlExternally(const QUrl& url) { return g_opener(url); }

TUrlOpener SetUrlOpener(TUrlOpener opener)
{
    TUrlOpener previous = g_opener;
    g_opener = opener ? opener : &DesktopOpen;
    return previous;
}

} // namespace zelk
