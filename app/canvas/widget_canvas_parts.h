// What the files of the canvas window share among themselves.
#pragma once

#include "app/canvas/canvas_host.h"

#include <QString>

#include <cstdint>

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

} // namespace canvas_parts
