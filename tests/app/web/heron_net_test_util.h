// What the web client's tests share: brush files written record by record, and the wait
// for the client's pending replies.
#pragma once

#include "app/web/heron_net_client.h"
#include "tests/zelk/core/loopback_server.h"
#include "zelk/core/pac.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace webtest {

inline QByteArray Int32(int32_t v)
{
    QByteArray s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char(uint32_t(v) >> (8 * i));
    return s;
}

// A brush file for files the program's writer would not make, written at path; its bytes,
// empty when it could not be written.
inline QByteArray PackBytes(const QString& path,
                            const std::vector<std::pair<const char*, QByteArray>>& records)
{
    zelk::CPackerEncode pack;
    if (!pack.Open(path.toStdWString())) return QByteArray();
    for (const auto& [name, bytes] : records)
        if (!pack.AddData(bytes.data(), int(bytes.size()), name, zelk::kPackerStored)) return QByteArray();
    if (!pack.Save()) return QByteArray();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A brush whose script is script.
inline QByteArray ScriptBrush(const QString& path, const QByteArray& script)
{
    return PackBytes(path, {{"_Version_", Int32(1)},
                            {"_Property_", "<Brush type=\"program\" R=\"5\" file=\"s.bs\"/>"},
                            {"_BrushScript_", script},
                            {"_BrushFormat_", Int32(12345)}});
}

// Runs the event loop until the client has no pending reply, at most the tests' bound.
inline bool WaitForReplies()
{
    QElapsedTimer clock;
    clock.start();
    while (!HeronNet::PendingReplies().empty() && clock.elapsed() < zelk::test::kWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return HeronNet::PendingReplies().empty();
}

} // namespace webtest
