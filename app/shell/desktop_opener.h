// The one road by which the program opens a folder in the file browser or a page in the
// web browser. Tests replace the opener so that nothing leaves the test.
#pragma once

#include <QUrl>

namespace zelk {

using TUrlOpener = bool (*)(const QUrl& url);

// Opens url with the desktop's handler (QDesktopServices unless replaced); false when
// nothing took it.
bool OpenUrlExternally(const QUrl& url);
// Replaces the opener (null restores the desktop's); returns the previous one.
TUrlOpener SetUrlOpener(TUrlOpener opener);

} // namespace zelk
