#include "app/settings/list_files.h"

#include "_vazav/brush/brush_info.h"
#include "app/settings/data_folder.h"
#include "zelk/codec/file_aco.h"
#include "zelk/core/file.h"
#include "zelk/core/qt_settings.h"
#include "zelk/core/qt_text.h"
#include "zelk/effect/file_grad.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

QString EntryKey(int i, const char* key) { return QString::number(i) + "/" + key; }

// One reading of a list file: its settings, and what it did not take, said in one line
// when it ends. A data folder file (keep) that did not read whole is kept aside then.
class CListReading {
public:
    CListReading(const QString& path, const TSettingsLog& log, bool keep)
        : m_path(path), m_log(log), m_keep(keep)
    {
        QString refusal;
        m_settings.reset(zelk::NewSettings(path, &refusal));
        m_refused = !refusal.isEmpty();
        if (m_refused) Note(refusal + ", not read");
    }
    CListReading(const CListReading&) = delete;
    CListReading& operator=(const CListReading&) = delete;

    ~CListReading()
    {
        if (m_whole) CheckEverythingRead();
        QString kept;
        if (!m_whole && m_keep) kept = KeepUnreadListFile(m_path, m_refused);
        if (m_kept) *m_kept = kept;
        if (m_whole || !m_log) return;
        QString line = m_first;
        if (m_count > 1) line += " (and " + QString::number(m_count - 1) + " more)";
        if (!kept.isEmpty())
            line += ", kept as " + QFileInfo(kept).fileName();
        else if (m_keep && QFileInfo(m_path).isFile() && QFileInfo(m_path).size() > 0)
            line += ", could not be copied aside";
        m_log(line);
    }

    const QSettings& Settings() const { return *m_settings; }
    // Where the copy's path goes when the reading ends.
    void KeptTo(QString* kept)
    {
        m_kept = kept;
        if (kept) kept->clear();
    }

    void Refuse(const QString& key, const QVariant& value)
    {
        Fault(RefusedValueLine(m_path, key, zelk::SettingText(value)));
    }

    // Calls entry(i) for the sections i = 0, 1, ... up to the first absent one, at most
    // LIST_MAX_ENTRIES of them. A section without the leading key is passed over; entry
    // passes over its own section by refusing a value.
    template <class F>
    void ForEachEntry(const char* leading, F entry)
    {
        int i = 0;
        for (; HasSection(i); ++i) {
            if (i == LIST_MAX_ENTRIES) {
                Note("more than " + QString::number(LIST_MAX_ENTRIES) + " entries, the rest not read");
                return;
            }
            if (m_settings->contains(EntryKey(i, leading)))
                entry(i);
            else
                Note("entry " + QString::number(i) + " without \"" + leading + "\" passed over");
        }
        m_sections = i;
    }

private:
    void Note(const QString& what) { Fault(QFileInfo(m_path).fileName() + ": " + what); }
    void Fault(const QString& line)
    {
        m_whole = false;
        if (m_count++ == 0) m_first = line;
    }

    bool HasSection(int i) const
    {
        m_settings->beginGroup(QString::number(i));
        const bool any = !m_settings->childKeys().isEmpty() || !m_settings->childGroups().isEmpty();
        m_settings->endGroup();
        return any;
    }

    // What the entries did not reach: sections past a gap, keys outside any section, or
    // lines the settings could not parse.
    void CheckEverythingRead()
    {
        if (m_settings->status() != QSettings::NoError)
            Note("not read whole");
        else if (!m_settings->childKeys().isEmpty() || m_settings->childGroups().size() != m_sections)
            Note("sections after entry " + QString::number(m_sections) + " or outside the list not read");
    }

    QString m_path;
    TSettingsLog m_log;
    bool m_keep;
    std::unique_ptr<QSettings> m_settings;
    bool m_refused = false;
    bool m_whole = true;
    int m_sections = 0;
    int m_count = 0;
    QString m_first;
    QString* m_kept = nullptr;
};

// An entry's opaque colour; false, the first value not taken refused, when a component
// is not a number from 0 to 255. An absent component is 0.
bool ColourOf(CListReading& read, int i, zelk::TBpp32* colour)
{
    uint32_t rgb = 0;
    for (const char* key : {"r", "g", "b"}) {
        const QString k = EntryKey(i, key);
        int n = 0;
        if (read.Settings().contains(k)) {
            const QVariant v = read.Settings().value(k);
            if (!zelk::SettingInt(v, &n) || n < 0 || n > 0xff) {
                read.Refuse(k, v);
                return false;
            }
        }
        rgb = rgb << 8 | uint32_t(n);
    }
    *colour = zelk::MakeBpp32(0xff000000u | rgb);
    return true;
}

void PutColour(QSettings& s, int i, zelk::TBpp32 c)
{
    s.setValue(EntryKey(i, "r"), QVariant::fromValue<uchar>(uchar(c.argb >> 16)));
    s.setValue(EntryKey(i, "g"), QVariant::fromValue<uchar>(uchar(c.argb >> 8)));
    s.setValue(EntryKey(i, "b"), QVariant::fromValue<uchar>(uchar(c.argb)));
}

// A palette file or the colour history (without names) from scratch.
bool WriteColours(const QString& path, const TPalette& colours, bool names)
{
    const std::unique_ptr<QSettings> s(zelk::NewSettings(path));
    s->clear();
    for (size_t i = 0; i < colours.size(); ++i) {
        if (names) s->setValue(EntryKey(int(i), "name"), QString::fromStdWString(colours[i].name));
        PutColour(*s, int(i), colours[i].color);
    }
    return zelk::SyncSettings(s.get());
}

// The entries of a palette file, or the colour history (without names). A name that is
// no text or too long passes its entry over, as a colour that does not read does.
TPalette ReadColours(const QString& path, const TSettingsLog& log, bool names, bool keep, QString* kept)
{
    TPalette colours;
    if (kept) kept->clear();
    if (!QFileInfo::exists(path)) return colours;
    CListReading read(path, log, keep);
    read.KeptTo(kept);
    read.ForEachEntry(names ? "name" : "r", [&](int i) {
        zelk::CVazavPalette c;
        c.name = zelk::PaletteNoName();
        if (names) {
            const QString k = EntryKey(i, "name");
            const QVariant name = read.Settings().value(k);
            if (!name.canConvert<QString>() || name.toString().size() > LIST_MAX_NAME) {
                read.Refuse(k, name);
                return;
            }
            c.name = name.toString().toStdWString();
        }
        if (ColourOf(read, i, &c.color)) colours.push_back(c);
    });
    return colours;
}

} // namespace

bool SamePalette(const TPalette& a, const TPalette& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const zelk::CVazavPalette& x, const zelk::CVazavPalette& y) {
                          return x.color == y.color && x.name == y.name;
                      });
}

QString KeepUnreadListFile(const QString& path, bool refused)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0) return QString();
    const std::wstring from = path.toStdWString();
    const std::wstring copy = zelk::CVazavFileGrad::DamagedCopyPath(from);
    if (copy.empty() || !zelk::NCopyFile(from, copy)) return QString();
    if (refused) QFile::remove(path);
    return QString::fromStdWString(copy);
}

std::unique_ptr<QSettings> OpenListFile(const QString& path, const TSettingsLog& log)
{
    QString refusal;
    std::unique_ptr<QSettings> s(zelk::NewSettings(path, &refusal));
    if (!refusal.isEmpty() && log) log(QFileInfo(path).fileName() + ": " + refusal + ", not read");
    return s;
}

const TPalette& DefaultPalette()
{
    static const TPalette palette = [] {
        static const uint32_t rgb[] = {
            0x000000, 0x1A1A1A, 0x343434, 0x4C4C4C, 0x656565, 0x7F7F7F, 0x9A9A9A, 0xB3B3B3, 0xCCCCCC,
            0xE5E5E5, 0xFFF6DF, 0xFFD79B, 0xFFBB7E, 0xF1A570, 0xDF7D4E, 0xD75C36, 0xB72129, 0xB7215A,
            0xB7215A, 0x7C156D, 0xFFF1DF, 0xFFF1DF, 0xFCA68E, 0xFF867E, 0xFC676B, 0xD0907E, 0xC27662,
            0xC56764, 0xBE5068, 0xB33F89, 0xFFE4D4, 0xF1B8A3, 0xEDAC93, 0xED9C7F, 0xEA8A6D, 0xDB5E4D,
            0xCC5448, 0xBA4032, 0x962229, 0x6A2528, 0xFFDCE1, 0xFFC6CD, 0xFFA6AF, 0xFF8994, 0xFF737E,
            0xFF505B, 0xF53E5D, 0xF5225A, 0xFC1C67, 0xDB0986, 0xFFFCD9, 0xFFF144, 0xFFC400, 0xFFAB36,
            0xFF8325, 0xFD510A, 0xFF1408, 0xFF3671, 0xFF0DA1, 0xFF37CB, 0xF8FF24, 0xDEFF25, 0xC8F150,
            0xB1E91D, 0xACD833, 0x49D11D, 0x21B84F, 0x259B71, 0x007B79, 0x00A9A6, 0x3DD1C3, 0x74F5E9,
            0x72F8FF, 0xB9FFF8, 0xE3FFFF, 0xCAF3FF, 0x8EE5FF, 0x47D5FF, 0x00A8FF, 0x0068C6, 0x0068C6,
            0x08367E, 0xDCE7FF, 0xA7C4FF, 0x64A1FF, 0x0065FF, 0x595EFF, 0x9595FF, 0xC3CAFF, 0xD9C3FF,
            0xC892FF, 0xAB64DC, 0x7C18C3, 0xE626C8, 0xDCDBCF, 0xE3D4CF, 0xF0D8DC, 0xE9CFDD, 0xDFD5E6,
            0xCAD9E6, 0xCAE2E6, 0xD8E9E0, 0xE2E9D8, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF, 0x00FFFF,
            0xFFFF00, 0xFFFFFF,
        };
        TPalette p;
        for (uint32_t c : rgb) p.push_back({zelk::MakeBpp32(0xff000000u | c), zelk::PaletteNoName()});
        return p;
    }();
    return palette;
}

const std::vector<double>& DefaultBrushSizes()
{
    static const std::vector<double> sizes = {0.5, 0.7, 1,   1.5, 2,   3,    4,    5,   7,   10,
                                              12,  15,  20,  25,  30,  40,   50,   70,  100, 150,
                                              200, 300, 400, 500, 700, 1000, 1500, 2000};
    return sizes;
}

std::vector<double> ReadBrushSizes(const QString& path, const TSettingsLog& log, QString* kept)
{
    std::vector<double> sizes;
    if (kept) kept->clear();
    if (QFileInfo::exists(path)) {
        CListReading read(path, log, true);
        read.KeptTo(kept);
        read.ForEachEntry("size", [&](int i) {
            const QString k = EntryKey(i, "size");
            const QVariant v = read.Settings().value(k);
            double d = 0;
            if (!zelk::SettingDouble(v, &d) || d < zelk::CBrushInfo::MIN_SIZE ||
                d > zelk::CBrushInfo::MAX_SIZE)
                read.Refuse(k, v);
            else
                sizes.push_back(d);
        });
    }
    return sizes.empty() ? DefaultBrushSizes() : sizes;
}

bool WriteBrushSizes(const QString& path, const std::vector<double>& sizes)
{
    const std::unique_ptr<QSettings> s(zelk::NewSettings(path));
    s->clear();
    for (size_t i = 0; i < sizes.size(); ++i) s->setValue(EntryKey(int(i), "size"), sizes[i]);
    return zelk::SyncSettings(s.get());
}

TPalette ReadPaletteFile(const QString& path, const TSettingsLog& log)
{
    return ReadColours(path, log, true, false, nullptr);
}

bool WritePaletteFile(const QString& path, const TPalette& colours)
{
    return WriteColours(path, colours, true);
}

TPalette ReadColorHistory(const QString& path, const TSettingsLog& log, QString* kept)
{
    return ReadColours(path, log, false, true, kept);
}

bool WriteColorHistory(const QString& path, const TPalette& colours)
{
    return WriteColours(path, colours, false);
}

bool WriteListText(const QString& path, std::string text, std::string& onDisk)
{
    if (text == onDisk && QFileInfo(path).isFile()) return true;
    if (!zelk::NSaveFile(path.toStdWString(), text.data(), text.size())) return false;
    onDisk = std::move(text);
    return true;
}

std::vector<zelk::CBrushListGroup> ReadBrushGroups(const QString& path, const TSettingsLog& log)
{
    std::vector<zelk::CBrushListGroup> groups;
    if (!QFileInfo::exists(path)) return groups;
    // Never written: a group whose "expand" does not read stays open.
    CListReading read(path, log, false);
    read.ForEachEntry("name", [&](int i) {
        const QSettings& s = read.Settings();
        zelk::CBrushListGroup g;
        g.m_name = zelk::LeftWhole(s.value(EntryKey(i, "name")).toString(), LIST_MAX_NAME).toStdWString();
        g.m_expanded = true;
        const QString k = EntryKey(i, "expand");
        if (s.contains(k) && !zelk::SettingBool(s.value(k), &g.m_expanded)) read.Refuse(k, s.value(k));
        groups.push_back(g);
    });
    return groups;
}

void NPaletteSlots::ReadSlot(const QString& path, int slot, const TSettingsLog& log, QString* kept)
{
    if (kept) kept->clear();
    if (!ValidSlot(slot)) return;
    TPalette& p = palettes[size_t(slot)];
    QString aside;
    onDisk[size_t(slot)].reset();
    if (slot == 0 && !QFileInfo::exists(path)) {
        p = DefaultPalette();
        onDisk[size_t(slot)] = NOnDisk{path, p};
        return;
    }
    p = ReadColours(path, log, true, true, &aside);
    if (aside.isEmpty()) onDisk[size_t(slot)] = NOnDisk{path, p};
    if (kept) *kept = aside;
}
bool NPaletteSlots::ImportFile(const QString& path, int slot, const TSettingsLog& log)
{
    if (!ValidSlot(slot)) return false;
    TPalette read = ReadPaletteFile(path, log);
    if (read.empty()) return false;
    palettes[size_t(slot)] = std::move(read);
    return true;
}

bool NPaletteSlots::ImportACO(const QString& path, int slot, const TSettingsLog& log)
{
    if (!ValidSlot(slot)) return false;
    // A swatch file that reads holds the group's new colours, none when its count is 0;
    // one that does not read leaves the group as it was.
    TPalette read;
    if (!zelk::OpenACO(path.toStdWString(), read)) return false;
    // A group holds what its palette file can give back at the next start, as an
    // imported palette group does.
    if (read.size() > size_t(LIST_MAX_ENTRIES)) {
        read.resize(size_t(LIST_MAX_ENTRIES));
        if (log)
            log(QFileInfo(path).fileName() + ": more than " + QString::number(LIST_MAX_ENTRIES) +
                " colours, the rest not read");
    }
    palettes[size_t(slot)] = std::move(read);
    return true;
}

bool NPaletteSlots::ExportACO(const QString& path, int slot) const
{
    return ValidSlot(slot) && zelk::SaveACO(path.toStdWString(), palettes[size_t(slot)]);
}

bool NPaletteSlots::WriteAll(const QString& folder)
{
    bool ok = true;
    for (int slot = 0; slot < PALETTE_SLOTS; ++slot) {
        const QString path = PalettePath(folder, slot);
        std::optional<NOnDisk>& known = onDisk[size_t(slot)];
        const QFileInfo file(path);
        // Another instance may have written the file since: a slot unchanged here leaves
        // it, unless the file it holds has gone.
        if (known && known->path == path && SamePalette(known->colours, palettes[size_t(slot)]) &&
            (known->colours.empty() || file.isFile()))
            continue;
        // Only a palette file of ours is rewritten or goes with its emptied slot: a FIFO,
        // a folder or a device found in its place, or a file this user may not read, was
        // never read and is left as it is.
        const bool unread = file.exists() && (!file.isFile() || !file.isReadable());
        bool done = false;
        if (palettes[size_t(slot)].empty()) {
            if (unread) continue;
            done = !file.exists() || QFile::remove(path);
        } else {
            done = !unread && WritePaletteFile(path, palettes[size_t(slot)]);
        }
        if (done)
            known = NOnDisk{path, palettes[size_t(slot)]};
        else
            known.reset();
        ok = done && ok;
    }
    return ok;
}
