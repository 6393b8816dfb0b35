#include "app/dialogs/brush/page_host.h"

namespace {
IBrushPageHost* g_host = nullptr;
}

IBrushPageHost* BrushPageHost() { return g_host; }

void SetBrushPageHost(IBrushPageHost* host) { g_host = host; }
