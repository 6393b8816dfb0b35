#include "app/settings/list_files.h"

#include "_vazav/brush/brush_info.h"
#include "app/settings/data_folder.h"
#include "zelk/codec/file_aco.h"
#include "zelk/core/qt_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <memory>

namespace {

// The first refused value of one file, said once when the reading ends.
class CRefusals {
public:
    CRefusals(const QString& file, const TSettingsLog& log) : m_file(file), m_log(log) {}
    ~CRefusals()
    {
        if (!m_log) return;
        if (m_count > 0) {
            QString line = RefusedValueLine(m_file, m_key, m_value);
            if (m_count > 1) line += " (and " + QString::number(m_count - 1) + " more)";
            m_log(line);
        }
        if (m_cut)
            m_log(QFileInfo(m_file).fileName() + ": more than " + QString::number(LIST_MAX_ENTRIES) +
                  " entries, the rest not read");
    }
    CRefusals(const CRefusals&) = delete;
    CRefusals& operator=(const CRefusals&) = delete;

    void Refuse(const QString& key, const QVariant& value)
    {
        if (m_count++ == 0) {
            m_key = key;
            m_value = zelk::SettingText(value);
        }
    }
    void Cut() { m_cut = true; }

private:
    QString m_file, m_key, m_value;
    TSettingsLog m_log;
    int m_count = 0;
    bool m_cut = false;
};

std::unique_ptr<QSettings> Open(const QString& path)
{
    return std::unique_ptr<QSettings>(zelk::NewSettings(path));
}

QString EntryKey(int i, const char* key) { return QString::number(i) + "/" + key; }

// Calls entry(i) for i = 0, 1, ... while the leading key is present, at most
// LIST_MAX_ENTRIES times.
template <class F>
void ForEachEntry(const QSettings& s, const char* leading, CRefusals& refusals, F entry)
{
    for (int i = 0;; ++i) {
        if (!s.contains(EntryKey(i, leading))) return;
        if (i == LIST_MAX_ENTRIES) {
            refusals.Cut();
            return;
        }
        entry(i);
    }
}

// A colour component: its low byte, 0 when absent or not a number.
int Component(const QSettings& s, int i, const char* key, CRefusals& refusals)
{
    const QString k = EntryKey(i, key);
    if (!s.contains(k)) return 0;
    const QVariant v = s.value(k);
    int n = 0;
    if (!zelk::SettingInt(v, &n)) refusals.Refuse(k, v);
    return n & 0xff;
}

zelk::TBpp32 ColourOf(const QSettings& s, int i, CRefusals& refusals)
{
    const int r = Component(s, i, "r", refusals), g = Component(s, i, "g", refusals),
              b = Component(s, i, "b", refusals);
    return zelk::MakeBpp32(0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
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
    const auto s = Open(path);
    s->clear();
    for (size_t i = 0; i < colours.size(); ++i) {
        if (names) s->setValue(EntryKey(int(i), "name"), QString::fromStdWString(colours[i].name));
        PutColour(*s, int(i), colours[i].color);
    }
    return zelk::SyncSettings(s.get());
}

// Names are shown in the palette panel only; a name longer than this is cut.
constexpr int MAX_NAME = 256;

} // namespace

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

std::vector<double> ReadBrushSizes(const QString& path, const TSettingsLog& log)
{
    std::vector<double> sizes;
    if (QFileInfo::exists(path)) {
        const auto s = OpenListFile(path, log);
        CRefusals refusals(path, log);
        ForEachEntry(*s, "size", refusals, [&](int i) {
            const QVariant v = s->value(EntryKey(i, "size"));
            double d = 0;
            if (!zelk::SettingDouble(v, &d)) {
                refusals.Refuse(EntryKey(i, "size"), v);
                return;
            }
            sizes.push_back(std::clamp(d, zelk::CBrushInfo::MIN_SIZE, zelk::CBrushInfo::MAX_SIZE));
        });
    }
    return sizes.empty() ? DefaultBrushSizes() : sizes;
}

bool WriteBrushSizes(const QString& path, const std::vector<double>& sizes)
{
    const auto s = Open(path);
    s->clear();
    for (size_t i = 0; i < sizes.size(); ++i) s->setValue(EntryKey(int(i), "size"), sizes[i]);
    return zelk::SyncSettings(s.get());
}

TPalette ReadPaletteFile(const QString& path, const TSettingsLog& log)
{
    TPalette colours;
    if (!QFileInfo::exists(path)) return colours;
    const auto s = OpenListFile(path, log);
    CRefusals refusals(path, log);
    ForEachEntry(*s, "name", refusals, [&](int i) {
        zelk::CVazavPalette c;
        c.name = s->value(EntryKey(i, "name")).toString().left(MAX_NAME).toStdWString();
        c.color = ColourOf(*s, i, refusals);
        colours.push_back(c);
    });
    return colours;
}

bool WritePaletteFile(const QString& path, const TPalette& colours)
{
    return WriteColours(path, colours, true);
}

TPalette ReadColorHistory(const QString& path, const TSettingsLog& log)
{
    TPalette colours;
    if (!QFileInfo::exists(path)) return colours;
    const auto s = OpenListFile(path, log);
    CRefusals refusals(path, log);
    ForEachEntry(*s, "r", refusals, [&](int i) {
        colours.push_back({ColourOf(*s, i, refusals), zelk::PaletteNoName()});
    });
    return colours;
}

bool WriteColorHistory(const QString& path, const TPalette& colours)
{
    return WriteColours(path, colours, false);
}

std::vector<zelk::CBrushListGroup> ReadBrushGroups(const QString& path, const TSettingsLog& log)
{
    std::vector<zelk::CBrushListGroup> groups;
    if (!QFileInfo::exists(path)) return groups;
    const auto s = OpenListFile(path, log);
    CRefusals refusals(path, log);
    ForEachEntry(*s, "name", refusals, [&](int i) {
        zelk::CBrushListGroup g;
        g.m_name = s->value(EntryKey(i, "name")).toString().left(MAX_NAME).toStdWString();
        g.m_expanded = true;
        const QString k = EntryKey(i, "expand");
        if (s->contains(k) && !zelk::SettingBool(s->value(k), &g.m_expanded)) refusals.Refuse(k, s->value(k));
        groups.push_back(g);
    });
    return groups;
}

void NPaletteSlots::ReadSlot(const QString& path, int slot, const TSettingsLog& log)
{
    if (!ValidSlot(slot)) return;
    TPalette& p = palettes[size_t(slot)];
    if (slot == 0 && !QFileInfo::exists(path))
        p = DefaultPalette();
    else
        p = ReadPaletteFile(path, log);
}

bool NPaletteSlots::ImportFile(const QString& path, int slot, const TSettingsLog& log)
{
    if (!ValidSlot(slot)) return false;
    TPalette read = ReadPaletteFile(path, log);
    if (read.empty()) return false;
    palettes[size_t(slot)] = std::move(read);
    return true;
}

bool NPaletteSlots::ImportACO(const QString& path, int slot)
{
    if (!ValidSlot(slot)) return false;
    TPalette read;
    if (!zelk::OpenACO(path.toStdWString(), read) || read.empty()) return false;
    palettes[size_t(slot)] = std::move(read);
    return true;
}

bool NPaletteSlots::ExportACO(const QString& path, int slot) const
{
    return ValidSlot(slot) && zelk::SaveACO(path.toStdWString(), palettes[size_t(slot)]);
}

bool NPaletteSlots::WriteAll(const QString& folder) const
{
    bool ok = true;
    for (int slot = 0; slot < PALETTE_SLOTS; ++slot) {
        const QString path = PalettePath(folder, slot);
        if (palettes[size_t(slot)].empty())
            ok = (!QFileInfo::exists(path) || QFile::remove(path)) && ok;
        else
            ok = WritePaletteFile(path, palettes[size_t(slot)]) && ok;
    }
    return ok;
}
