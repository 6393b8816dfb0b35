// Files as the canvas tests meet them: whole contents, outside readers run as child
// processes, and a small file system of the test's own that can be made read-only.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/mount.h>

namespace canvas_test {

inline QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// A small file system of our own: mounted for the test, gone after it.
class NMount {
public:
    NMount(const QString& where, const char* options) : m_where(where)
    {
        QDir().mkpath(where);
        m_ok = mount("tmpfs", where.toLocal8Bit().constData(), "tmpfs", 0, options) == 0;
    }
    ~NMount()
    {
        if (m_ok) umount2(m_where.toLocal8Bit().constData(), MNT_DETACH);
    }
    NMount(const NMount&) = delete;
    NMount& operator=(const NMount&) = delete;
    bool Ok() const { return m_ok; }
    bool ReadOnly()
    {
        return mount("tmpfs", m_where.toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) ==
               0;
    }

private:
    QString m_where;
    bool m_ok = false;
};

} // namespace canvas_test
