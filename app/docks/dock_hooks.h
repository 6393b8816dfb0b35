// What the docks need of the main window above them: its colour swap command, the
// writers of the colour lists, the colour management of the active document and the
// palette colour dialog. The main window installs them once when it makes the docks;
// tests install their own. A hook used before it is installed is reported and fails.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zelk {
class CVazavEngineCMS;
}

// The fields of the palette colour dialog: the caller fills them, the dialog edits
// them, and on acceptance the caller reads them back.
struct NPaletteNameRequest {
    QString title;
    QString name = "---";
    // Decimal texts, as the dialog's fields hold them.
    QString red = "0", green = "0", blue = "0";
};

struct NDockHooks {
    // The Color menu's swap of the foreground and background colours.
    std::function<void()> colorSwap;
    // Write ColorHistory.ini and the sixteen palette files; false when a write failed.
    std::function<bool()> saveColorHistory;
    std::function<bool()> saveColorPalette;
    // The colour management of the active canvas's document; null without one.
    std::function<zelk::CVazavEngineCMS*()> activeCMS;
    // Runs the palette colour dialog modally; true when it was accepted.
    std::function<bool(QWidget* parent, NPaletteNameRequest& fields)> runPaletteName;
};

void InstallDockHooks(const NDockHooks& hooks);
const NDockHooks& DockHooks();

// The hooks' calls; a missing hook is reported in the warning output.
void DockColorSwap();
// False also when the hook is missing.
bool DockSaveColorHistory();
bool DockSaveColorPalette();
zelk::CVazavEngineCMS* DockActiveCMS();
bool DockRunPaletteName(QWidget* parent, NPaletteNameRequest& fields);
