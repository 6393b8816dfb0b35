// The per-user data folder: the names of its settings and list files, its brush
// resource folders, and the start-up marker that tells the next start that this one
// did not get through its start-up steps.
#pragma once

#include <QString>

// Full paths, built once at start-up; folders end in "/".
struct NDataFiles {
    QString folder;
    QString initialize, config, brush, brushGroup, eraser, eraserGroup, brushSize, brushNew, eraserNew,
        language, colorHistory, newHistory, shortcut, grad, abort;
    QString brushBitmap, brushScript, brushTexture, debug;
};

// The names inside folder (which ends in "/"); an empty folder gives empty names.
NDataFiles DataFilesIn(const QString& folder);

// Creates the three brush folders and the colour-profile folder with their parents and
// hands the brush folders to the engine. A folder that cannot be made shows later, when
// a file in it cannot be written.
void PrepareBrushFolders(const NDataFiles& files, const QString& colorProfileFolder);

// Removes what writes killed half way left in the data folder and its brush folders
// (the temporaries of processes that are gone). A list or settings file is rewritten
// only once it changed, so its temporary would otherwise wait for that, start after
// start.
void RemoveKilledWrites(const NDataFiles& files);

// The start-up marker. Raising it answers whether it was already there (the last start
// did not finish its start-up steps) and creates it empty; a marker that cannot be
// written is not found at the next start. Lowering removes it.
bool RaiseStartMarker(const QString& path);
void LowerStartMarker(const QString& path);

// The file of palette slot 0 .. 15: Palette.ini, then Palette2.ini .. Palette16.ini.
// Empty for any other slot.
QString PalettePath(const QString& folder, int slot);
