/*
 * Holds the built-in commands with their default chords and turns them into an editable table that
 * is stored as numbered sections of a settings file. Construction fills the list and then applies
 * the defaults; Open clears the chords and lays the file's over them by command id, and Save
 * writes the list back by position. Open and Save share a note of the last file that was not read
 * whole, so that Save can put a copy aside before replacing it. Lookups by id or by chord are
 * linear scans in which the first match decides, so list order matters.
 */
#include "app/settings/shortcut_table.h"

#include "app/i18n/trans_menus.h"
#include "app/i18n/trans_mh.h"
#include "app/settings/list_files.h"
#include "app/shell/man.h"
#include "zelk/core/qt_settings.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Single bits, so a row can join them with |: C | S is 3, and SetDefault takes each flag back out
// with &.
enum : unsigned { C = 1, S = 2, A = 4 };

// One row of the built-in table. The array's size is fixed by SHORTCUT_COMMANDS: raising that
// number without adding a row still compiles, but leaves a row with null pointers, and SetDefault
// reads through key unchecked.
struct NCommand {
    // Also the text written to the settings file; after a rename, chords saved under the old id
    // match no command and are dropped by Overwrite.
    const char* id;
    unsigned mods;   // the default chord's modifiers
    const char* key; // the default chord's key; empty: no default chord
};

// In table order: the editor's rows within a category and the sections of the file.
constexpr NCommand kCommands[SHORTCUT_COMMANDS] = {
    {"FileNew", C, "N"},
    {"FileNewClip", C | S, "N"},
    {"FileOpen", C, "O"},
    {"FileOpenAsLayer", 0, ""},
    {"FileSave", C, "S"},
    {"FileSaveAs", C | S, "S"},
    {"FileSaveAsDate", 0, ""},
    {"FileLapseBegin", 0, ""},
    {"FileLapseEnd", 0, ""},
    {"FileExport", 0, ""},
    {"FileExportCMYK", 0, ""},
    {"FileExportICO", 0, ""},
    {"FilePrint", C, "P"},
    {"FileEnv", C, "K"},
    {"FileShortcut", 0, ""},
    {"EditUndo", C, "Z"},
    {"EditRedo", C | S, "Z"},
    {"EditCut", C, "X"},
    {"EditCopy", C, "C"},
    {"EditCopyMerged", C | S, "C"},
    {"EditPaste", C, "V"},
    {"EditTrim", 0, ""},
    {"EditRotLeft", 0, ""},
    {"EditRotRight", 0, ""},
    {"EditRotMirror", 0, ""},
    {"EditResolution", C | A, "I"},
    {"EditResize", C | A, "C"},
    {"LayerAdd32", 0, ""},
    {"LayerAdd8", 0, ""},
    {"LayerAdd1", 0, ""},
    {"LayerAddMask", 0, ""},
    {"LayerAddStencil", 0, ""},
    {"LayerAddFolder", 0, ""},
    {"LayerDuplicate", C, "J"},
    {"LayerMerge", C, "E"},
    {"LayerMergeFolder", 0, ""},
    {"LayerCombineInFolder", 0, ""},
    {"LayerMergeAll", 0, ""},
    {"LayerAddKoma", 0, ""},
    {"LayerRasterMaterial", 0, ""},
    {"LayerRemove", 0, ""},
    {"LayerHorizontally", 0, ""},
    {"LayerVertically", 0, ""},
    {"LayerVisible", 0, ""},
    {"LayerPropProtect", 0, ""},
    {"LayerPropClipping", 0, ""},
    {"LayerPropLock", 0, ""},
    {"LayerPropDraft", 0, ""},
    {"LayerFill", 0, ""},
    {"LayerClear", 0, "Backspace"},
    {"LayerClearThrough", S, "Backspace"},
    {"FilterLevel", C, "L"},
    {"FilterBrightness", 0, ""},
    {"FilterHue", C, "U"},
    {"FilterToneCurve", 0, ""},
    {"FilterPoster", 0, ""},
    {"FilterGradMap", 0, ""},
    {"FilterNegaPosi", 0, ""},
    {"FilterMonoY", 0, ""},
    {"FilterMonoRGB", 0, ""},
    {"FilterChannelOp", 0, ""},
    {"FilterChromaticAberration", 0, ""},
    {"FilterGauss", 0, ""},
    {"FilterMosaic", 0, ""},
    {"FilterExtract", 0, ""},
    {"FilterCloud", 0, ""},
    {"FilterSand", 0, ""},
    {"SelectAll", C, "A"},
    {"SelectDeselect", C, "D"},
    {"SelectInverse", C | S, "I"},
    {"SelectExpand", 0, ""},
    {"SelectContract", 0, ""},
    {"SelectTransform", C, "T"},
    {"SelectMesh", 0, ""},
    {"SelectBorder", C, "B"},
    {"SelectHighlight", 0, ""},
    {"SelectFromOpacity", 0, ""},
    {"SelectFromBrightness", 0, ""},
    {"SnapOff", 0, "1"},
    {"SnapParallel", 0, "2"},
    {"SnapCrisscross", 0, "3"},
    {"SnapFour", 0, "4"},
    {"SnapRadial", 0, "5"},
    {"SnapCircle", 0, "6"},
    {"SnapCurve", 0, "7"},
    {"Snap3D", 0, "8"},
    {"SnapGrid", 0, "9"},
    {"SnapSettings", 0, "0"},
    {"SnapDrawCurve", 0, ""},
    {"SnapDrawCurveFade", 0, ""},
    {"ColorTransparent", S, "Z"},
    {"ColorSwap", 0, "X"},
    {"ColorInit", 0, "D"},
    {"ColorGradEdit", 0, ""},
    {"BrushPrev", 0, ""},
    {"BrushNext", 0, ""},
    {"BrushPrevSize", 0, "["},
    {"BrushNextSize", 0, "]"},
    {"BrushBS", 0, ""},
    {"BrushEdit", 0, ""},
    {"ViewZoomIn", C, "+"},
    {"ViewZoomOut", C, "-"},
    {"ViewZoomAdjust", C, "0"},
    {"ViewZoom100", 0, ""},
    {"ViewZoom200", 0, ""},
    {"ViewRight", 0, "Right"},
    {"ViewLeft", 0, "Left"},
    {"ViewFlipInit", 0, "Up"},
    {"ViewFlip", 0, "Down"},
    {"ViewActiveLayer", 0, ""},
    {"ViewGrid", C, "G"},
    {"ViewGridSettings", C | S, "G"},
    {"ViewTrans", 0, ""},
    {"ViewCheckerDark", 0, ""},
    {"AnimeOnion", 0, ""},
    {"AnimeOnionNextPrev", 0, ""},
    {"AnimeOnionBase", 0, ""},
    {"AnimeOnionBright", 0, ""},
    {"AnimeOnionOpacity", 0, ""},
    {"AnimeOnionPlay", 0, ""},
    {"AnimeOnionUpper", C, "Up"},
    {"AnimeOnionLower", C, "Down"},
    {"ToolBrush", 0, "B"},
    {"ToolEraser", 0, "E"},
    {"ToolDotBrush", S, "B"},
    {"ToolMove", 0, "V"},
    {"ToolFill", 0, "N"},
    {"ToolFillLasso", S, "L"},
    {"ToolBucket", 0, "G"},
    {"ToolGradient", S, "G"},
    {"ToolSelect", 0, "M"},
    {"ToolLasso", 0, "L"},
    {"ToolWand", 0, "W"},
    {"ToolSelectPen", 0, "S"},
    {"ToolSelectErase", S, "S"},
    {"ToolText", 0, "T"},
    {"ToolObject", 0, "O"},
    {"ToolDivide", S, "O"},
    {"ToolSpoit", 0, "I"},
    {"ToolHand", 0, "H"},
};

// Row order must match the cases of ShortcutCategoryTitle. Prefixes are matched against the start
// of an id, so none may begin the ids of another category: "File" does not catch "FilterHue",
// which differs at the fourth letter.
constexpr const char* kCategoryPrefixes[SHORTCUT_CATEGORIES] = {
    "File", "Edit", "Layer", "Filter", "Select", "Snap", "Color", "Brush", "View", "Anime", "Tool",
};

// The file is outside input. Sections beyond this are not read (the table has 140
// commands; a later section of the same id wins, so a few more are allowed), and an id
// or key text longer than this is no command's and no key's.
constexpr int MAX_SECTIONS = 4096;
constexpr int MAX_TEXT = 64;

// The part before the slash is the section: SectionKey(12, "ctrl") gives "12/ctrl".
QString SectionKey(int n, const char* key) { return QString::number(n) + "/" + key; }

// A stored text; false for a value that is not one text (a list, for instance) or that
// is too long to be an id or a key.
bool ReadText(const QSettings& s, const QString& key, QString* out)
{
    const QVariant v = s.value(key);
    // An absent key yields an invalid variant and fails here too, so a caller that allows the key
    // to be missing has to ask contains() first, as Open does for "key".
    if (v.userType() != QMetaType::QString) return false;
    const QString t = v.toString();
    // 64 characters still pass, 65 do not; on failure out keeps its former value.
    if (t.size() > MAX_TEXT) return false;
    *out = t;
    return true;
}

// Qt's reading of a flag: an empty text, "0" and "false" (any case) are false, any other
// text true; an absent key is false.
bool ReadFlag(const QSettings& s, const QString& key) { return s.contains(key) && s.value(key).toBool(); }

} // namespace

CShortcutPattern::CShortcutPattern(const QString& id_) : id(id_), name(id_) {}

CShortcutPattern::CShortcutPattern(const QString& id_, bool ctrl_, bool shift_, bool alt_,
                                   const QString& key_)
    : id(id_), name(id_), ctrl(ctrl_), shift(shift_), alt(alt_), key(key_)
{
}

QString CShortcutPattern::Text() const
{
    QString t;
    if (ctrl) t += "Ctrl+";
    if (shift) t += "Shift+";
    if (alt) t += "Alt+";
    return t + key;
}

bool CShortcutPattern::SameChord(const CShortcutPattern& o) const
{
    return key == o.key && ctrl == o.ctrl && shift == o.shift && alt == o.alt;
}

const char* ShortcutCommandId(int index)
{
    return index >= 0 && index < SHORTCUT_COMMANDS ? kCommands[index].id : nullptr;
}

const char* ShortcutCategoryPrefix(int row)
{
    return row >= 0 && row < SHORTCUT_CATEGORIES ? kCategoryPrefixes[row] : nullptr;
}

QString ShortcutCategoryTitle(int row)
{
    switch (row) {
    case 0: return Trans_StrMenuFile(0);
    case 1: return Trans_StrMenuEdit(0);
    case 2: return Trans_StrMenuLayer(0);
    case 3: return Trans_StrMenuLayer(32);
    case 4: return Trans_StrMenuSelect(0);
    case 5: return Trans_StrMenuSnap(0);
    case 6: return Trans_StrMenuColor(0);
    case 7: return Trans_StrMH(2100);
    case 8: return Trans_StrMenuView(0);
    case 9: return Trans_StrMenuAnime(0);
    case 10: return Trans_StrMenuTool(0);
    default: return QString();
    }
}

// The order matters: SetDefault goes through Overwrite, which only changes entries that already
// exist.
CMistHeronShortcut::CMistHeronShortcut()
{
    PrepareList();
    SetDefault();
}

// Rebuilds the entries from scratch, so names and categories set by Translate are lost and each
// name is its id again; backup is left alone.
void CMistHeronShortcut::PrepareList()
{
    commands.clear();
    commands.reserve(SHORTCUT_COMMANDS);
    for (const NCommand& c : kCommands) Add(CShortcutPattern(QString::fromLatin1(c.id)));
    reserved.clear();
    // Neither id occurs in the command table, so Overwrite and GetShortcut cannot reach these
    // entries; they serve only the chord comparison in IsResearved.
    reserved.push_back(CShortcutPattern("Researved::FileClose", true, false, false, "W"));
    reserved.push_back(CShortcutPattern("Researved::ApplicationClose", true, false, false, "Q"));
}

void CMistHeronShortcut::SetDefault()
{
    // Commands without a default are skipped below, so a chord the user gave one of them has to be
    // removed here.
    ClearKey();
    for (const NCommand& c : kCommands) {
        if (!*c.key) continue;
        // Any nonzero result converts to true. EditResolution has C | A, which is 5: the three
        // tests give 1, 0 and 4, so the chord is Ctrl+Alt+I.
        const CShortcutPattern p(QString::fromLatin1(c.id), c.mods & C, c.mods & S, c.mods & A,
                                 QString::fromLatin1(c.key));
        Overwrite(&p);
    }
}

void CMistHeronShortcut::Add(const CShortcutPattern* entry)
{
    if (entry) commands.push_back(*entry);
}

void CMistHeronShortcut::Add(const CShortcutPattern& entry) { commands.push_back(entry); }

// The flags go together with the key; a flag left set would make IsEmpty false and Text return
// something like "Ctrl+".
void CMistHeronShortcut::ClearKey()
{
    for (CShortcutPattern& p : commands) {
        p.key.clear();
        p.ctrl = p.shift = p.alt = false;
    }
}

// Name and category are left alone because the entries that SetDefault and Open pass in carry no
// translated texts, and copying those would wipe what Translate set.
void CMistHeronShortcut::Overwrite(const CShortcutPattern* entry)
{
    if (!entry) return;
    for (CShortcutPattern& p : commands) {
        if (p.id != entry->id) continue;
        p.key = entry->key;
        p.ctrl = entry->ctrl;
        p.shift = entry->shift;
        p.alt = entry->alt;
        return;
    }
}

// GetCategory hands out copies, so a list taken before this call still shows the old name.
void CMistHeronShortcut::Translate(const QString& id, const QString& name, const QString& category)
{
    for (CShortcutPattern& p : commands) {
        if (p.id != id) continue;
        p.name = name;
        p.category = category;
        return;
    }
}

void CMistHeronShortcut::Delete(const CShortcutPattern& entry)
{
    for (CShortcutPattern& p : commands) {
        if (p.id != entry.id) continue;
        p.key.clear();
        p.ctrl = p.shift = p.alt = false;
    }
}

// The separator depends on text, not on part. For ViewZoomIn, "Ctrl" followed by the key "+" gives
// "Ctrl++", while a key without modifiers stays as it is.
void CMistHeronShortcut::AddString(QString& text, const QString& part)
{
    if (!text.isEmpty()) text += "+";
    text += part;
}

// Not const, because a reserved chord is erased from the table itself; a later Save then stores
// the command without a chord.
QString CMistHeronShortcut::GetShortcut(const QString& id)
{
    for (CShortcutPattern& p : commands) {
        if (p.id != id) continue;
        CShortcutPattern found;
        if (IsResearved(p, found)) {
            // A reserved chord read from the file belongs to the window, never a command.
            p.key.clear();
            p.ctrl = p.shift = p.alt = false;
            return QString();
        }
        QString text;
        if (p.ctrl) AddString(text, "Ctrl");
        if (p.shift) AddString(text, "Shift");
        if (p.alt) AddString(text, "Alt");
        AddString(text, p.key);
        return text;
    }
    return QString();
}

// The whole chord has to match, so Ctrl+W is reserved but Ctrl+Shift+W is not. found is written
// only when the answer is true.
bool CMistHeronShortcut::IsResearved(const CShortcutPattern& entry, CShortcutPattern& found) const
{
    for (const CShortcutPattern& r : reserved) {
        if (!r.SameChord(entry)) continue;
        found = r;
        return true;
    }
    return false;
}

// The list receives copies; a chord edited there reaches the table only through Overwrite.
void CMistHeronShortcut::GetCategory(QList<CShortcutPattern>& list, const QString& prefix) const
{
    for (const CShortcutPattern& p : commands)
        if (p.id.startsWith(prefix, Qt::CaseSensitive)) list.push_back(p);
}

// An empty chord is compared like any other: with the defaults in place it finds FileOpenAsLayer,
// the first command without one.
bool CMistHeronShortcut::IsDuplicate(const CShortcutPattern& entry, CShortcutPattern& found) const
{
    for (const CShortcutPattern& p : commands) {
        if (!p.SameChord(entry)) continue;
        found = p;
        return true;
    }
    return false;
}

bool CMistHeronShortcut::Save(const QString& path)
{
    if (path.isEmpty()) return false;
    // Applies only when saving over the very file that the last Open left partly unread; saving to
    // another path overwrites none of that content.
    if (!m_unread.isEmpty() && m_unread == path) {
        const QString kept = KeepUnreadListFile(path, m_unreadRefused);
        const QFileInfo old(path);
        // Without a kept copy, writing would destroy the unread content, so nothing is touched and
        // m_unread stays set for the next attempt. A file that is gone or has zero bytes has
        // nothing to lose, and the save goes on.
        if (kept.isEmpty() && old.isFile() && old.size() > 0) return false;
        if (!kept.isEmpty())
            qWarning("%s",
                     qPrintable(old.fileName() + ": not read whole, kept as " + QFileInfo(kept).fileName() +
                                " before the shortcuts are saved over it"));
        // From here on the file holds this table's own output, which a second Save need not keep
        // aside.
        m_unread.clear();
    }
    const std::unique_ptr<QSettings> s(zelk::NewSettings(path));
    // Removes what the file held before; otherwise an old section numbered past the end of the
    // list would survive and be read back by the next Open.
    s->clear();
    for (int i = 0; i < commands.size(); ++i) {
        const CShortcutPattern& p = commands[i];
        // The section number is only the position at the time of saving. Open matches by id, so
        // reordering the table does not move chords between commands.
        s->setValue(SectionKey(i, "id"), p.id);
        s->setValue(SectionKey(i, "key"), p.key);
        s->setValue(SectionKey(i, "ctrl"), p.ctrl);
        s->setValue(SectionKey(i, "shift"), p.shift);
        s->setValue(SectionKey(i, "alt"), p.alt);
    }
    return zelk::SyncSettings(s.get());
}

bool CMistHeronShortcut::Open(const QString& path)
{
    return Open(path, [](const QString& line) { qWarning("%s", qPrintable(line)); });
}

// Works in two phases: everything up to ClearKey only inspects the file and can still give up with
// the table unchanged; after it, the file's chords are taken and the answer is true even if some
// sections are passed over.
bool CMistHeronShortcut::Open(const QString& path, const TSettingsLog& log)
{
    // Forgets the file of an earlier Open, even if this one ends early.
    m_unread.clear();
    // An empty path or a missing file is not reported; the refusals further down are.
    if (path.isEmpty() || !QFileInfo(path).exists()) return false;
    const auto refuse = [&](const QString& why) {
        if (log) log(QFileInfo(path).fileName() + ": " + why + "; the shortcuts stay as they were");
    };
    // A directory of that name passes the exists() test above and is caught here.
    if (!QFileInfo(path).isFile()) {
        refuse("not a file");
        return false;
    }
    QString refusal;
    const std::unique_ptr<QSettings> s(zelk::NewSettings(path, &refusal));
    // Whatever is in the file and not read here would be lost to the next Save.
    m_unread = path;
    // Handed to KeepUnreadListFile by Save, to tell a file the settings refused from one that was
    // merely read in part.
    m_unreadRefused = !refusal.isEmpty();
    // Every numbered section is read, in the order of its number: a section lost to a
    // hand edit costs that one command its key, not every command after it.
    std::vector<int> sections;
    for (const QString& group : s->childGroups()) {
        bool number = false;
        const int n = group.toInt(&number);
        // Comparing with the canonical spelling rejects a group such as "07": it converts to 7,
        // but "7/id" would address a different section.
        if (number && n >= 0 && n < MAX_SECTIONS && group == QString::number(n) &&
            s->contains(SectionKey(n, "id")))
            sections.push_back(n);
    }
    // Sorted as numbers, since as text "10" would come before "2". The order decides which section
    // wins when two carry the same id.
    std::sort(sections.begin(), sections.end());
    // A file that did not read, or whose sections name no command, is not a shortcut
    // file: clearing every chord for it would leave the user without any.
    QString first;
    const bool named = std::any_of(sections.begin(), sections.end(),
                                   [&](int n) { return ReadText(*s, SectionKey(n, "id"), &first); });
    // any_of stops at the first readable id, so one such section is enough; first only receives
    // the text.
    if (s->status() != QSettings::NoError || !named) {
        refuse("no command in any section");
        return false;
    }

    // No defaults are put back after this, so a command absent from the file ends up without a
    // chord.
    ClearKey();
    int passed = 0;
    QString firstKey, firstValue;
    // Counts each section passed over but remembers only the first, which keeps the report to one
    // line.
    const auto pass = [&](const QString& key) {
        if (passed++ == 0) {
            firstKey = key;
            firstValue = zelk::SettingText(s->value(key));
        }
    };
    for (const int n : sections) {
        const QString idKey = SectionKey(n, "id");
        // Fresh for each section, so no key or flag carries over from the one before.
        CShortcutPattern p;
        if (!ReadText(*s, idKey, &p.id)) {
            pass(idKey);
            continue;
        }
        const QString keyKey = SectionKey(n, "key");
        // A missing key is accepted as an empty one; a key that is present but unreadable drops
        // the section, and its command stays cleared unless another section names it.
        if (s->contains(keyKey) && !ReadText(*s, keyKey, &p.key)) {
            pass(keyKey);
            continue;
        }
        p.ctrl = ReadFlag(*s, SectionKey(n, "ctrl"));
        p.shift = ReadFlag(*s, SectionKey(n, "shift"));
        p.alt = ReadFlag(*s, SectionKey(n, "alt"));
        // If sections 3 and 140 both name FileNew, 140 is applied last and its chord stays.
        Overwrite(&p);
    }
    // The file counts as read whole only if no section was passed over, every group was a numbered
    // section with an id, and no key stands outside a group. With 140 such sections and one
    // foreign group the sizes are 141 and 140, so the path stays noted and the next Save keeps a
    // copy.
    if (passed == 0 && s->childGroups().size() == int(sections.size()) && s->childKeys().isEmpty())
        m_unread.clear();
    if (passed > 0 && log) {
        QString line = RefusedValueLine(path, firstKey, firstValue);
        // The first is already in the line, so three passed sections give "(and 2 more)".
        if (passed > 1) line += " (and " + QString::number(passed - 1) + " more)";
        log(line);
    }
    return true;
}

void InstallShortcutTable()
{
    // Lives as long as the window manager, which is never deleted.
    static CMistHeronShortcut* const table = new CMistHeronShortcut;
    Man()->SetShortcutTable(table);
}
