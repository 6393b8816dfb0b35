// Settings and list files of the program: QSettings on one file in INI format.
//
// QSettings writes numbers in the "C" locale whatever the user's locale is. It reads and
// writes a private copy of the file only; what it saves there is read back, checked and
// written to the file through CFileReplace (links followed and kept, hard links and the
// mode kept, a folder, device or FIFO refused), so a failed save leaves the old file.
// QSettings reports nothing itself: save with SyncSettings, which does. Deleting the
// object, or Qt's own save a moment after a change, writes too, and a failure there is
// a warning "<file name>: not written".
#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace zelk {

// Far above any settings or list file the program writes.
constexpr int64_t SETTINGS_MAX_FILE_BYTES = int64_t(16) << 20;

// A new QSettings on that file: INI format, INI codec "UTF-8", no parent; the caller owns
// and deletes it. A file that SettingsFileRefusal refuses is not read: the settings then
// start empty and every save fails (SyncSettings answers false) without touching it. The
// reason, or an empty text, goes to *refusal when given. A file Qt reads only in part (a
// line it cannot make out) is never written over either.
QSettings* NewSettings(const QString& path, QString* refusal = nullptr);

// Why the settings file at path must not be read, or an empty text when it may be (or does
// not exist). It is refused when it is not a regular file (a folder, a device, a FIFO:
// none is opened), when it cannot be read, when larger than SETTINGS_MAX_FILE_BYTES, or when it holds a
// value in Qt's binary form ("@Variant(...)") of a kind whose stored form is not bounded by
// its own bytes: Qt sizes such a value (a list, a polygon, a picture) from the count it
// finds and allocates it before reading any of it. The program stores only numbers, text
// and bytes in that form.
QString SettingsFileRefusal(const QString& path);

// Writes pending changes over what the file holds now; false, the file as it was, when
// it is kept as it is on purpose (refused at the start, or not read whole), when it
// could not be written, when its copy did not read back whole, or when its lock
// ("<file>.lock") is not a regular file or not taken within a second.
bool SyncSettings(QSettings* settings);

// The strict readings of one stored value: false, *out unchanged, when the value is not
// of the kind. A switch is a stored bool or the text true, false, 1 or 0 (any case);
// a number is a stored number or a text Qt reads as one; a real must be finite.
bool SettingBool(const QVariant& value, bool* out);
bool SettingInt(const QVariant& value, int* out);
bool SettingUInt32(const QVariant& value, uint32_t* out);
bool SettingDouble(const QVariant& value, double* out);
// The value as a line of a report: its text cut to 80 characters, or its type's name
// in angle brackets when it has no text.
QString SettingText(const QVariant& value);

} // namespace zelk
