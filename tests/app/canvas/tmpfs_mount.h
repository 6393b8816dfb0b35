// A small file system of our own for the tests of failed writes: mounted for the test,
// gone after it. Mounting needs the rights to; a test skips when Ok() is false.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

namespace canvas_test {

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
    // Every page taken by a file named "filler", so that the next write finds no room.
    void FillUp()
    {
        QFile filler(m_where + "/filler");
        if (!filler.open(QIODevice::WriteOnly)) return;
        const QByteArray page(4096, 'x');
        while (filler.write(page) == page.size() && filler.flush()) {
        }
    }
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
