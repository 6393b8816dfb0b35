// Dropped file URLs as the callers need them: a URL that names a file by its path.
// Where the window system hands out references to files by their identity instead
// of their path, this is where one becomes the other.
#pragma once

#include <QUrl>

namespace platform {

// The path URL of the file that url names. Files are only ever named by path here,
// so every URL, file URL or not, is returned as it came.
QUrl FilePathUrl(const QUrl& url);

} // namespace platform
