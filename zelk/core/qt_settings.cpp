#include "zelk/core/qt_settings.h"

#include <QFileInfo>

namespace zelk {

QSettings* NewSettings(const QString& path)
{
    QString file = path;
    const QFileInfo info(path);
    // A path below the refused file cannot be read or created.
    if (info.isFile() && info.size() > SETTINGS_MAX_FILE_BYTES) file = path + QLatin1String("/refused");
    auto* settings = new QSettings(file, QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    settings->setAtomicSyncRequired(true);
    return settings;
}

bool SyncSettings(QSettings* settings)
{
    if (!settings) return false;
    settings->sync();
    return settings->status() == QSettings::NoError;
}

} // namespace zelk
