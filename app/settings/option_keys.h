// The option keys of Config.ini: one table of every key with its stored type, its
// default when absent, its range and the part of the program that owns the option
// during a run. The settings record reads the keys that the front end keeps (the
// engine's settings record reads and writes its own), checks each value and keeps it
// until the owner takes it; a key whose owner is not built yet keeps what was read and
// is written back unchanged.
//
// Outside input: a stored value that is not of its key's kind keeps the key's default
// and is reported in one line naming the file, the key and the value.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QSettings;

enum class TOptionType { Bool, Int, UInt, Double, UChar, String };

// Who holds the option during a run.
enum class TOptionOwner {
    SystemRecord,  // the engine's settings record: its ReadSettings and WriteSettings
    ControlRecord, // the brush and colour control record
    FrontEnd,      // the front end's shared options (HeronQt)
    Manager,       // the application core (HeronManager)
    MainWindow,    // members and actions of the main window
    AutoSave,      // the autosave controller
    ToolBars,      // the tool options bars
    ColourDocks,   // the colour picker, palette and colour-history panels
    LayerDocks,    // the layer panel's dialogs
    TextDialog,    // the text tool dialog's remembered font
};
const char* OptionOwnerName(TOptionOwner owner);

struct NOptionKey {
    const char* key;
    TOptionType type;
    TOptionOwner owner;
    // Invalid: read without a default; an absent key leaves the owner's own value.
    QVariant defaultValue;
    // Numbers outside are clamped into [lo, hi] when clamped is set.
    bool clamped = false;
    double lo = 0, hi = 0;
    // Some keys are only written ("env/pro") or only read ("tool/eraserEdge").
    bool read = true;
    bool written = true;
};

// Every key, in the order the settings are read.
const std::vector<NOptionKey>& OptionKeys();
// The table's row of key, null for a key not in it.
const NOptionKey* FindOptionKey(const QString& key);

// The stabiliser combo box: 47 entries, the levels 0 .. 40 and then 50 .. 100 by 10.
constexpr int STABILISER_ENTRIES = 47;
int StabiliserIndexOfLevel(int level);
int StabiliserLevelOfIndex(int index);

using TSettingsLog = std::function<void(const QString& line)>;
// "<file>: key <key>: value <value> not taken" (the file's name without its folder).
QString RefusedValueLine(const QString& file, const QString& key, const QString& value);

// The checked values of the option keys the front end keeps.
class COptionRecord {
public:
    // Reads every readable key of the table the front end keeps (not the engine
    // record's) that is present. A value of the wrong kind is dropped with one line
    // to log; numbers are clamped into their key's range, the stabiliser level goes
    // through its combo box, and a "uuid" that is not a UUID is dropped.
    void Read(const QSettings& settings, const TSettingsLog& log);
    // Writes every key that the table writes with its held value, else its default;
    // a key without either is not written, so an absent key stays absent, and a
    // stored value it would refuse is removed.
    void Write(QSettings& settings) const;

    bool Has(const QString& key) const { return m_values.count(key) != 0; }
    // The held value, else the key's default, else invalid.
    QVariant Value(const QString& key) const;
    bool Bool(const QString& key, bool fallback) const { return As(key, fallback); }
    int Int(const QString& key, int fallback) const { return As(key, fallback); }
    uint32_t UInt(const QString& key, uint32_t fallback) const { return As(key, fallback); }
    double Double(const QString& key, double fallback) const { return As(key, fallback); }
    QString String(const QString& key, const QString& fallback) const { return As(key, fallback); }
    // What the owner holds now; the value is clamped like a read one. Keys not in
    // the table are ignored.
    void Set(const QString& key, const QVariant& value);
    void Remove(const QString& key) { m_values.erase(key); }

private:
    template <class V>
    V As(const QString& key, V fallback) const
    {
        const QVariant v = Value(key);
        return v.isValid() ? v.value<V>() : fallback;
    }

    std::map<QString, QVariant> m_values;
};
