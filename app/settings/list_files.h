// The list files of the data folder: brush sizes, the sixteen palettes (and the palette
// file the Color menu imports and exports, which has the same layout), the colour
// history and the older brush group files. Entry n of a list is the INI section named n;
// reading stops at the first section that is absent, writing clears the file first and
// saves through SyncSettings, so a failed write leaves the old file and says so.
//
// Outside input: a section without its leading key, or with a value that is not of its
// kind or out of its range, is passed over and the entries after it are read; a list of
// more than LIST_MAX_ENTRIES entries is cut there. A file the settings refuse to read at
// all (see zelk::NewSettings) reads as empty. Each file read says what it did not take
// in one line (its first fault, with the count of the others).
//
// A list file of the data folder is written over from what was read, so one that did not
// read whole is first kept aside (KeepUnreadListFile) and its line names the copy.
#pragma once

#include "_vazav/codec/file_brush_list.h"
#include "app/settings/option_keys.h"
#include "zelk/codec/palette.h"

#include <QSettings>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

constexpr int PALETTE_SLOTS = 16;
constexpr int LIST_MAX_ENTRIES = 4096;
// The longest name a list file's entry keeps: names are shown in the panels only; a
// group name longer than this is cut, a palette entry's passed over.
constexpr int LIST_MAX_NAME = 256;

using TPalette = std::vector<zelk::CVazavPalette>;

// The settings of a list file to read; a file they refuse is said in one line.
std::unique_ptr<QSettings> OpenListFile(const QString& path, const TSettingsLog& log);

// Copies a list file that did not read whole to "<name>_damaged<ext>" beside it (numbered
// when taken) before its list is saved over it. A file the settings refuse (refused) is
// then removed, since no save could ever replace it and its copy holds every byte. The
// copy's path; empty when there was nothing to keep (no file, an empty one, not a regular
// file) or the copy failed, and then the file is left where it is.
QString KeepUnreadListFile(const QString& path, bool refused);

// The built-in palette of slot 0 (110 opaque colours named "NONAME") and brush sizes
// (28 sizes from 0.5 to 2000 pixels).
const TPalette& DefaultPalette();
const std::vector<double>& DefaultBrushSizes();

// Sizes outside the brush's size range are passed over; a missing or empty file gives the
// default sizes. These files, and the colour history and the palette slots below, are
// the data folder's: one that did not read whole is kept aside, *kept (when given) gets
// the copy's path, else an empty text.
std::vector<double> ReadBrushSizes(const QString& path, const TSettingsLog& log, QString* kept = nullptr);
bool WriteBrushSizes(const QString& path, const std::vector<double>& sizes);

// The entries of a palette file, opaque, with their names; empty for a missing file. The
// file is only read (an imported file is never written over).
TPalette ReadPaletteFile(const QString& path, const TSettingsLog& log);
bool WritePaletteFile(const QString& path, const TPalette& colours);
// The colour history: "r", "g", "b" per entry; read colours are named "NONAME".
TPalette ReadColorHistory(const QString& path, const TSettingsLog& log, QString* kept = nullptr);
bool WriteColorHistory(const QString& path, const TPalette& colours);
// The same colours with the same names, in the same order.
bool SamePalette(const TPalette& a, const TPalette& b);
// A list file's text to path, unless it equals onDisk (the text this program last read
// there whole or wrote) and the file is still there: another program on the same folder
// may have written it since. onDisk follows a write; false when the write fails.
bool WriteListText(const QString& path, std::string text, std::string& onDisk);
// The older group list: "name" and "expand" (true when absent) per group.
std::vector<zelk::CBrushListGroup> ReadBrushGroups(const QString& path, const TSettingsLog& log);

// The sixteen palette slots as the palette panel keeps them.
struct NPaletteSlots {
    std::array<TPalette, PALETTE_SLOTS> palettes;
    // Each slot as a file holds it, as far as this program knows: set where the slot's
    // file read whole or was written (slot 0 without a file: its built-in palette), so
    // that a slot left as it was is not written over what another program on the same
    // folder saved meanwhile.
    struct NOnDisk {
        QString path;
        TPalette colours;
    };
    std::array<std::optional<NOnDisk>, PALETTE_SLOTS> onDisk;

    static bool ValidSlot(int slot) { return slot >= 0 && slot < PALETTE_SLOTS; }
    // Start-up reading of one slot's file: slot 0 without a file gets the default
    // palette, another slot without a file stays empty. A file that did not read whole
    // is kept aside, as ReadBrushSizes says.
    void ReadSlot(const QString& path, int slot, const TSettingsLog& log, QString* kept = nullptr);
    // The Color menu's palette import: a file that gives no colour keeps the slot.
    bool ImportFile(const QString& path, int slot, const TSettingsLog& log);
    // A swatch file into a slot, its first LIST_MAX_ENTRIES colours (the cut told to
    // log); one that does not read (or holds no colour) keeps the slot. False for a
    // slot outside 0 .. 15.
    bool ImportACO(const QString& path, int slot, const TSettingsLog& log = TSettingsLog());
    bool ExportACO(const QString& path, int slot) const;
    // Every slot changed since its file was read or written into that file in folder: an
    // empty slot's file is removed (what it held was read, or kept aside by ReadSlot).
    // False when any file could not be written or removed; the others are still written.
    bool WriteAll(const QString& folder);
};
