// Registers the levels, line extraction, brightness/contrast, hue, tone curve and
// posterization dialogs for their Filter commands.
#pragma once

// The command kinds these dialogs serve, as the main window numbers them.
enum : int {
    kFilterKindLevel = 0,
    kFilterKindBright = 1,
    kFilterKindHue = 2,
    kFilterKindToneCurve = 3,
    kFilterKindPoster = 4,
    kFilterKindExtract = 14,
};

void InstallFilterDialogsLevel();
