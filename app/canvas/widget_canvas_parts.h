// What the files of the canvas window share among themselves.
#pragma once

#include "app/canvas/canvas_host.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace canvas_parts {

// The host, or null after one logged line per asker: a window without a host keeps
// working on its document and skips what only the main window can do.
ICanvasHost* Host(const char* what);

// Host lines that need no check at each caller.
void AddDebug(const QString& line);
void AddBench(const QString& line);
void VazavUpdate(int32_t flags);

// Milliseconds since start, for the timing lines.
int64_t Ms(uint64_t start);

// Bytes to path through the one replacing writer, in slices, asking report(done,
// total) after each; false from report abandons the write. True only when the file
// now holds the bytes; otherwise the old file stays and no temporary is left.
bool WriteReplacing(const QString& path, const QByteArray& bytes,
                    const std::function<bool(int done, int total)>& report);

} // namespace canvas_parts
