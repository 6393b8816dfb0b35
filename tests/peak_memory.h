// The process's own memory figures, for the tests and benchmarks that bound what a piece
// of work takes: a field of /proc/self/status, and the high-water mark started again.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace mh_peak {

// A field of /proc/self/status ("VmRSS:", "VmHWM:") in KiB; -1 when it cannot be read.
inline int64_t StatusKiB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ')[0].toLongLong();
    return -1;
}

// The peak resident memory starts again from what is resident now.
inline bool ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace mh_peak
