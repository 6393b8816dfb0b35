#include "zelk/core/qt_settings.h"

#include <QFileInfo>

#include <cmath>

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
