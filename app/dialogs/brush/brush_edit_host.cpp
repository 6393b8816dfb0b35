/*
 * Holds the host as a bare, unowned global pointer, so it must be replaced before that host dies.
 */
#include "app/dialogs/brush/brush_edit_host.h"

namespace {
IBrushEditHost* g_host = nullptr;
}

void SetBrushEditHost(IBrushEditHost* host) { g_host = host; }
IBrushEditHost* BrushEditHost() { return g_host; }

void gBrushEditCaption()
{
    if (g_host) g_host->onUpdateCaption();
}

void gBrushEditApply()
{
    if (g_host) g_host->setBrushInfo();
}
