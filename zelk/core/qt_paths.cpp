/*
 * Looks up the user's folders through QStandardPaths and creates none.
 */
#include "zelk/core/qt_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace zelk {

QString GetQtDesktopPath()
{
    const QStringList list = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation);
    // The emptiness test comes first because first() needs a non-empty list.
    return !list.isEmpty() && QFileInfo(list.first()).isDir() ? list.first() : QDir::homePath();
}

QString GetQtDataPath()
{
    const QStringList list = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    // Unlike the desktop, this folder is returned unchecked and may not exist yet.
    return list.isEmpty() ? QString() : list.first();
}

} // namespace zelk
