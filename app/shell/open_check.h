// The one check every road to open a file takes before anything reads it: only a
// regular file (after following links) is read, since reading a named pipe blocks
// until a writer comes and a device gives what it likes.
#pragma once

#include <QString>
#include <QStringList>

class QUrl;

// Empty when path names a regular file this user may open for reading; otherwise the
// message that says what it is (missing, a folder, not a file, or a file that cannot be
// opened, with the system's reason), with the path as given.
QString OpenRefusal(const QString& path);
// Why a panel refuses a file dropped on it before reading a byte, with the path as given;
// empty when it may read it. In turn: what OpenRefusal says; a kind (the suffix, any
// case) that is not among kinds, which the message lists; a file larger than the largest
// image the program can hold (a file of nothing but holes reads as "too large", not as
// hours of reading).
QString DropRefusal(const QString& path, const QStringList& kinds);
// The kinds a panel that shows or adds documents takes: the pictures Qt reads here and
// the native package.
QStringList DocumentDropKinds();
// The path of a dropped file URL with its bytes kept: other programs percent-encode a
// name byte by byte, and QUrl::toLocalFile would read bytes that are not UTF-8 as
// U+FFFD. Empty for a URL that names no local file.
QString LocalFilePath(const QUrl& url);
