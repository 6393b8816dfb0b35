#include "app/shell/open_check.h"

#include "app/i18n/trans_main.h"

#include <QFile>
#include <QObject>
#include <QUrl>

#include <sys/stat.h>

QString OpenRefusal(const QString& path)
{
    struct stat st {};
    const QByteArray bytes = QFile::encodeName(path);
    // A dangling link is as missing as no name at all.
    if (bytes.isEmpty() || bytes.contains('\0') || ::stat(bytes.constData(), &st) != 0)
        return Trans_StrMain(51) + "\n\n" + path;
    if (S_ISREG(st.st_mode)) return QString();
    if (S_ISDIR(st.st_mode)) return QObject::tr("%1 is a folder").arg(path);
    return QObject::tr("%1 is not a file").arg(path);
}

QString LocalFilePath(const QUrl& url)
{
    if (!url.isLocalFile()) return QString();
    // A file on another host keeps Qt's own form of it.
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) return url.toLocalFile();
    return QFile::decodeName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}
