/*
 * Holds one process-wide host pointer, null until set, never deleted here.
 */
#include "app/canvas/canvas_host.h"

namespace {
ICanvasHost* g_host = nullptr;
}

void SetCanvasHost(ICanvasHost* host) { g_host = host; }
ICanvasHost* CanvasHost() { return g_host; }
