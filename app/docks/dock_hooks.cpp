/*
 * Keeps one table of callbacks for the whole program and forwards each dock call through it, once
 * the callback it needs is known to be set. With a missing callback the call logs a warning and
 * gives false or null, or just returns.
 */
#include "app/docks/dock_hooks.h"

#include <QDebug>

namespace {

NDockHooks g_hooks;

template <class F>
bool Installed(const F& hook, const char* name)
{
    // Calling an empty std::function throws, so each wrapper asks this first.
    if (hook) return true;
    qWarning("Dock service used before it was installed: %s", name);
    return false;
}

} // namespace

// Replaces the whole table: a hook left empty in the new one counts as missing, even if set
// before.
void InstallDockHooks(const NDockHooks& hooks) { g_hooks = hooks; }
const NDockHooks& DockHooks() { return g_hooks; }

void DockColorSwap()
{
    if (Installed(g_hooks.colorSwap, "colour swap")) g_hooks.colorSwap();
}

bool DockSaveColorHistory()
{
    return Installed(g_hooks.saveColorHistory, "colour history writer") && g_hooks.saveColorHistory();
}

bool DockSaveColorPalette()
{
    return Installed(g_hooks.saveColorPalette, "palette writer") && g_hooks.saveColorPalette();
}

// No colour management is a normal state (no canvas open), so only a missing hook
// is reported.
zelk::CVazavEngineCMS* DockActiveCMS()
{
    return Installed(g_hooks.activeCMS, "active colour management") ? g_hooks.activeCMS() : nullptr;
}

bool DockRunPaletteName(QWidget* parent, NPaletteNameRequest& fields)
{
    return Installed(g_hooks.runPaletteName, "palette colour dialog") &&
           g_hooks.runPaletteName(parent, fields);
}
