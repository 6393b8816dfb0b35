// Registers the lens blur, motion blur and comic line dialogs for their Filter
// commands.
#pragma once

// The command kinds these dialogs serve, as the main window numbers them.
enum : int {
    kFilterKindMotionBlur = 10,
    kFilterKindLensBlur = 11,
    kFilterKindLineConcent = 19,
    kFilterKindLineRyusen = 20,
    kFilterKindLineUrchin = 21,
};

void InstallFilterDialogsBlur();
