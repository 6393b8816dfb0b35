#include "app/shell/open_check.h"

#include "app/i18n/trans_main.h"
#include "zelk/core/image_base.h"
#include "zelk/core/qt_image.h"

#include <QFile>
#include <QFileInfo>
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
    if (S_ISDIR(st.st_mode)) return QObject::tr("%1 is a folder").arg(path);
    if (!S_ISREG(st.st_mode)) return QObject::tr("%1 is not a file").arg(path);
    // Said here, before a reader takes a file it may not open for damaged.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QObject::tr("%1 cannot be read: %2").arg(path, file.errorString());
    return QString();
}

QString DropRefusal(const QString& path, const QStringList& kinds)
{
    const QString refusal = OpenRefusal(path);
    if (!refusal.isEmpty()) return refusal;
    const QFileInfo info(path);
    if (!kinds.contains(info.suffix().toLower()))
        return QObject::tr("%1 is not a kind of file this panel takes (%2)").arg(path, kinds.join(", "));
    if (info.size() > zelk::IMAGE_MAX_BYTES)
        return QObject::tr("%1 is too large to read: %2 MB, of at most %3 MB")
            .arg(path)
            .arg(info.size() >> 20)
            .arg(zelk::IMAGE_MAX_BYTES >> 20);
    return QString();
}

QStringList DocumentDropKinds() { return zelk::QtImageExts() + QStringList{"qvp"}; }

QString LocalFilePath(const QUrl& url)
{
    if (!url.isLocalFile()) return QString();
    // A file on another host keeps Qt's own form of it.
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) return url.toLocalFile();
    return QFile::decodeName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}
