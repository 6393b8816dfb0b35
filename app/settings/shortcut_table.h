// The table of keyboard-customisable commands: each command's fixed id, its chord (one
// key text plus the Ctrl, Shift and Alt flags), its display name and category for the
// shortcut editor, the built-in default chords, the two chords that belong to fixed window
// commands, and the user's chords in "Shortcut.ini".
//
// One table exists for the whole run, held by the window manager (Man()->Shortcut()).
// Everything here runs on the GUI thread.
#pragma once

#include "app/settings/option_keys.h"

#include <QList>
#include <QString>

// One command's entry; a copyable value.
class CShortcutPattern {
public:
    // All strings empty, flags false.
    CShortcutPattern() = default;
    // id and name are the id; no chord, no category.
    explicit CShortcutPattern(const QString& id);
    // id and name are the id, the chord from the arguments, no category.
    CShortcutPattern(const QString& id, bool ctrl, bool shift, bool alt, const QString& key);

    // The editor's text of the chord: "Ctrl+", "Shift+", "Alt+" for the set flags, then
    // the key text (Ctrl+Shift+S, B; an empty key keeps the modifiers' "+").
    QString Text() const;
    // Key texts equal (case-sensitive) and each of the three flags equal.
    bool SameChord(const CShortcutPattern& other) const;
    // Neither key nor flag.
    bool IsEmpty() const { return key.isEmpty() && !ctrl && !shift && !alt; }

    QString id;
    QString category;
    QString name;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    QString key;
};

// The number of commands of the table and of its categories.
constexpr int SHORTCUT_COMMANDS = 140;
constexpr int SHORTCUT_CATEGORIES = 11;

// The id of the command at table position 0 .. 139; null outside.
const char* ShortcutCommandId(int index);
// The id prefix of category row 0 .. 10 ("File", "Edit", "Layer", "Filter", "Select",
// "Snap", "Color", "Brush", "View", "Anime", "Tool"); null outside.
const char* ShortcutCategoryPrefix(int row);
// The catalogue text of category row 0 .. 10 in the current language, with its menu
// accelerator mark (File(&F) ...); empty outside.
QString ShortcutCategoryTitle(int row);

class CMistHeronShortcut {
public:
    // The command list with its default chords and the reserved chords.
    CMistHeronShortcut();

    // The 140 commands, in table order, each without chord; then the two reserved chords.
    void PrepareList();
    // Clears every chord and applies the built-in defaults; names and categories stay.
    void SetDefault();
    // Appends a copy to the command list.
    void Add(const CShortcutPattern* entry);
    void Add(const CShortcutPattern& entry);
    // Every command: key empty, three flags false.
    void ClearKey();
    // The first command with the entry's id takes its key and flags; name and category
    // stay. An id that the table does not hold changes nothing.
    void Overwrite(const CShortcutPattern* entry);
    // The first command with the id takes the name and the category.
    void Translate(const QString& id, const QString& name, const QString& category);
    // Every command with the entry's id loses its chord.
    void Delete(const CShortcutPattern& entry);
    // Appends part to text, with "+" between when text is not empty.
    static void AddString(QString& text, const QString& part);

    // The chord text the main window binds ("Ctrl", "Shift", "Alt" and the key joined by
    // "+", e.g. Ctrl+Shift+N); empty for an unknown id or no chord. A reserved chord is
    // removed from the command and gives an empty text.
    QString GetShortcut(const QString& id);
    // True when the entry's chord is reserved; the reserved entry is copied into found.
    bool IsResearved(const CShortcutPattern& entry, CShortcutPattern& found) const;
    // Appends every command whose id begins with prefix, in table order; list is not
    // emptied first.
    void GetCategory(QList<CShortcutPattern>& list, const QString& prefix) const;
    // True when a command (the entry's own included) has the entry's chord; the first
    // such command is copied into found.
    bool IsDuplicate(const CShortcutPattern& entry, CShortcutPattern& found) const;

    // Writes the whole table, one section "0" .. "139" per command, replacing the file
    // only after a complete write. False when the file could not be written; the old
    // file then stays as it was. A file that the last Open did not read whole is first
    // kept aside (KeepUnreadListFile, said in one line); when it cannot be, it is not
    // written over and the answer is false.
    bool Save(const QString& path);
    // Reads the user's chords. A file that is missing, unreadable or without an id in
    // its first section changes nothing and gives false; otherwise the file's
    // chords replace the table's (a command the file leaves out has no chord) and the
    // answer is true. A file that is not taken, and the first section passed over (an
    // id or key that is not one short text), are told in one line each through log;
    // without a log, as a warning.
    bool Open(const QString& path);
    bool Open(const QString& path, const TSettingsLog& log);

    // The commands in table order.
    QList<CShortcutPattern> commands;
    // A whole copy of commands that the main window takes before the editor opens and
    // copies back when the editor is cancelled.
    QList<CShortcutPattern> backup;
    // The chords of closing the document window and quitting the application.
    QList<CShortcutPattern> reserved;

private:
    // The file the last Open found but did not read whole, and whether the settings
    // refused it; empty once it was kept aside.
    QString m_unread;
    bool m_unreadRefused = false;
};

// Makes the one table (command list and default chords) and installs it in the window
// manager; a second call keeps the table made by the first.
void InstallShortcutTable();
