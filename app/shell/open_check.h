// The one check every road to open a file takes before anything reads it: only a
// regular file (after following links) is read, since reading a named pipe blocks
// until a writer comes and a device gives what it likes.
#pragma once

#include <QString>

class QUrl;

// Empty when path names a regular file; otherwise the message that says what it is
// (missing, a folder, not a file), with the path as given.
QString OpenRefusal(const QString& path);
// The path of a dropped file URL with its bytes kept: other programs percent-encode a
// name byte by byte, and QUrl::toLocalFile would read bytes that are not UTF-8 as
// U+FFFD. Empty for a URL that names no local file.
QString LocalFilePath(const QUrl& url);
