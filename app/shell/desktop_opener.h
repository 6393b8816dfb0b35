// The one road by which the program opens a folder in the file browser or a page in the
// web browser. Tests replace the opener so that nothing leaves the test.
#pragma once

#include <QUrl>

class QWidget;

namespace zelk {

using TUrlOpener = bool (*)(const QUrl& url);

// Opens url with the desktop's handler (QDesktopServices unless replaced); false when
// nothing took it.
bool OpenUrlExternally(const QUrl& url);
// Opens url as OpenUrlExternally does, under the wait cursor; when nothing took it (no file browser or web
// browser registered), a box over parent shows where, the folder's path or the page's
// address, as text the user can select and copy. False when it was not opened.
bool OpenUrlOrShowWhere(const QUrl& url, QWidget* parent);
// Replaces the opener (null restores the desktop's); returns the previous one.
TUrlOpener SetUrlOpener(TUrlOpener opener);

} // namespace zelk
