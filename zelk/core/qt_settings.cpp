#include "zelk/core/qt_settings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>

namespace zelk {

namespace {

// QSettings takes a lock file beside its file for every write; a writer killed between
// creating the lock and writing its process id into it leaves an empty lock that no one
// can prove stale, and every later write would wait half a minute for it. A live writer
// fills its lock at once, so one still empty a moment after it was made is abandoned.
void ClearAbandonedLock(const QString& file)
{
    constexpr qint64 ABANDONED_MS = 100;
    const QString path = file + QLatin1String(".lock");
    const QFileInfo lock(path);
    if (!lock.isFile() || lock.size() != 0) return;
    const qint64 age = lock.lastModified().msecsTo(QDateTime::currentDateTime());
    if (age >= 0 && age < ABANDONED_MS) QThread::msleep(unsigned(ABANDONED_MS - age));
    const QFileInfo again(path);
    if (again.isFile() && again.size() == 0) QFile::remove(path);
}

} // namespace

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
    ClearAbandonedLock(settings->fileName());
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool SettingBool(const QVariant& value, bool* out)
{
    if (value.userType() == QMetaType::Bool) {
        *out = value.toBool();
        return true;
    }
    if (value.userType() != QMetaType::QString) return false;
    const QString t = value.toString().trimmed().toLower();
    if (t != "true" && t != "false" && t != "1" && t != "0") return false;
    *out = t == "true" || t == "1";
    return true;
}

bool SettingInt(const QVariant& value, int* out)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (ok) *out = n;
    return ok;
}

bool SettingUInt32(const QVariant& value, uint32_t* out)
{
    bool ok = false;
    const qulonglong n = value.toULongLong(&ok);
    if (!ok || n > 0xffffffffull) return false;
    *out = uint32_t(n);
    return true;
}

bool SettingDouble(const QVariant& value, double* out)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    *out = d;
    return true;
}

QString SettingText(const QVariant& value)
{
    constexpr int MAX_TEXT = 80;
    if (value.userType() != QMetaType::QString && !value.canConvert<QString>())
        return QString("<") + (value.typeName() ? value.typeName() : "invalid") + ">";
    const QString text = value.toString();
    return text.size() > MAX_TEXT ? text.left(MAX_TEXT) + "..." : text;
}

} // namespace zelk
