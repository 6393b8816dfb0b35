// The list files of the data folder: brush sizes, the sixteen palettes (and the palette
// file the Color menu imports and exports, which has the same layout), the colour
// history and the older brush group files. Entry n of a list is the INI section named n;
// reading stops at the first entry without its leading key, writing clears the file
// first and saves through SyncSettings, so a failed write leaves the old file and says so.
//
// Outside input: a list of more than LIST_MAX_ENTRIES entries is cut there, a value that
// is not a number keeps its default, and each file read reports its first refused value
// in one line (with the count of the others). A file the settings refuse to read at all
// (see zelk::NewSettings) reads as empty and is said in one line.
#pragma once

#include "_vazav/codec/file_brush_list.h"
#include "app/settings/option_keys.h"
#include "zelk/codec/palette.h"

#include <QSettings>
#include <QString>

#include <array>
#include <memory>
#include <vector>

constexpr int PALETTE_SLOTS = 16;
constexpr int LIST_MAX_ENTRIES = 4096;

using TPalette = std::vector<zelk::CVazavPalette>;

// The settings of a list file to read; a file they refuse is said in one line.
std::unique_ptr<QSettings> OpenListFile(const QString& path, const TSettingsLog& log);

// The built-in palette of slot 0 (110 opaque colours named "NONAME") and brush sizes
// (28 sizes from 0.5 to 2000 pixels).
const TPalette& DefaultPalette();
const std::vector<double>& DefaultBrushSizes();

// Sizes are kept in the brush's size range; a missing or empty file gives the default
// sizes.
std::vector<double> ReadBrushSizes(const QString& path, const TSettingsLog& log);
bool WriteBrushSizes(const QString& path, const std::vector<double>& sizes);

// The entries of a palette file, opaque, with their names; empty for a missing file.
TPalette ReadPaletteFile(const QString& path, const TSettingsLog& log);
bool WritePaletteFile(const QString& path, const TPalette& colours);
// The colour history: "r", "g", "b" per entry; read colours are named "NONAME".
TPalette ReadColorHistory(const QString& path, const TSettingsLog& log);
bool WriteColorHistory(const QString& path, const TPalette& colours);
// The older group list: "name" and "expand" (true when absent) per group.
std::vector<zelk::CBrushListGroup> ReadBrushGroups(const QString& path, const TSettingsLog& log);

// The sixteen palette slots as the palette panel keeps them.
struct NPaletteSlots {
    std::array<TPalette, PALETTE_SLOTS> palettes;

    static bool ValidSlot(int slot) { return slot >= 0 && slot < PALETTE_SLOTS; }
    // Start-up reading of one slot's file: slot 0 without a file gets the default
    // palette, another slot without a file stays empty.
    void ReadSlot(const QString& path, int slot, const TSettingsLog& log);
    // The Color menu's palette import: a file that gives no colour keeps the slot.
    bool ImportFile(const QString& path, int slot, const TSettingsLog& log);
    // A swatch file into a slot; one that does not read (or holds no colour) keeps
    // the slot. False for a slot outside 0 .. 15.
    bool ImportACO(const QString& path, int slot);
    bool ExportACO(const QString& path, int slot) const;
    // Every slot into its file in folder: an empty slot's file is removed. False when
    // any file could not be written or removed; the others are still written.
    bool WriteAll(const QString& folder) const;
};
