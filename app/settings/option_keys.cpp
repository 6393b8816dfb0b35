/*
 * Keeps one table that describes the option keys and a record that holds checked values for part
 * of them. BuildTable composes the rows once, and OptionKeys hands out that single shared table.
 * Values entering COptionRecord, whether from Read or from Set, pass through Checked, which turns
 * a variant into the row's type or into an invalid QVariant meaning refusal. Value falls back from
 * the held value to the row's default, and Write stores what Value gives. Read and Write both skip
 * SystemRecord rows, so neither touches those keys in the settings.
 */
#include "app/settings/option_keys.h"

#include "zelk/core/qt_settings.h"
#include "zelk/panel/vazav_ui.h"

#include <QFileInfo>
#include <QSettings>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

using T = TOptionType;
using O = TOptionOwner;

// Only the pointer to the key text is kept, so pass a string literal or other text that outlives
// the table. With def left out the default is an invalid QVariant, which Value passes on as
// "nothing known".
NOptionKey Key(const char* key, T type, O owner, QVariant def = QVariant())
{
    NOptionKey k;
    k.key = key;
    k.type = type;
    k.owner = owner;
    k.defaultValue = def;
    return k;
}

// Both ends are inclusive, and lo must not exceed hi because std::clamp requires it. The default
// is not clamped here or later, so it has to lie within the range as written in the row.
NOptionKey Range(NOptionKey k, double lo, double hi)
{
    k.clamped = true;
    k.lo = lo;
    k.hi = hi;
    return k;
}

// Read passes such a row over, so a value gets into the record only through Set. Until then Write
// finds neither a value nor, for "env/pro", a default, and leaves a well-formed stored value
// alone.
NOptionKey WriteOnly(NOptionKey k)
{
    k.read = false;
    return k;
}

// Write skips the row before looking at the stored value, so the key stays in the settings as it
// was, even when Read refused it.
NOptionKey ReadOnly(NOptionKey k)
{
    k.written = false;
    return k;
}

// Row order is the order of reading, of the refusal lines and of writing. Keep keys unique:
// FindOptionKey returns the first match, while Read and Write would visit both rows.
std::vector<NOptionKey> BuildTable()
{
    std::vector<NOptionKey> t = {
        Key("color/type", T::Int, O::ColourDocks),
        Key("color/largePalette", T::Bool, O::ColourDocks, true),
        Key("color/lockPalette", T::Bool, O::ColourDocks),
        Range(Key("color/paletteIndex", T::Int, O::ColourDocks), 0, 15),

        Key("view/grid", T::Bool, O::SystemRecord),
        Key("view/gridPixel", T::Bool, O::SystemRecord),
        Key("view/guides", T::Bool, O::SystemRecord),
        Key("view/gridUnit", T::Int, O::SystemRecord),
        Range(Key("view/gridSub", T::Int, O::SystemRecord), 1, 10),
        Range(Key("view/gridCmX", T::Double, O::SystemRecord), 0.1, 100),
        Range(Key("view/gridCmY", T::Double, O::SystemRecord), 0.1, 100),
        Range(Key("view/gridMmX", T::Double, O::SystemRecord), 1, 1000),
        Range(Key("view/gridMmY", T::Double, O::SystemRecord), 1, 1000),
        Range(Key("view/gridPixelX", T::Int, O::SystemRecord), 5, 1000),
        Range(Key("view/gridPixelY", T::Int, O::SystemRecord), 5, 1000),
        Range(Key("view/gridDivX", T::Int, O::SystemRecord), 1, 100),
        Range(Key("view/gridDivY", T::Int, O::SystemRecord), 1, 100),
        Key("view/brushSize", T::Bool, O::SystemRecord),

        Key("tool/brushAA", T::Bool, O::ToolBars),
        Range(Key("tool/brushCorrection", T::Int, O::ToolBars, 2), 0, 100),
        ReadOnly(Key("tool/eraserEdge", T::Bool, O::ToolBars)),
        Key("tool/brushBothZero", T::Bool, O::ToolBars),
        Range(Key("tool/dotPixel", T::Int, O::ToolBars), 1, 3),
        Key("tool/fillAA", T::Bool, O::ToolBars),
        Range(Key("tool/fillLassoThre", T::Int, O::ToolBars), 1, 254),
        Key("tool/fillLassoNarrow", T::Bool, O::ToolBars),
        Key("tool/selectAA", T::Bool, O::ToolBars),
        Key("tool/selectPenAA", T::Bool, O::ToolBars),
        Key("tool/bucketAA", T::Bool, O::ToolBars),
        Range(Key("tool/bucketExtend", T::Int, O::ToolBars), -3, 3),
        Range(Key("tool/bucketThre", T::Int, O::ToolBars), 1, 254),
        Key("tool/wandAA", T::Bool, O::ToolBars),
        Range(Key("tool/wandExtend", T::Int, O::ToolBars), -3, 3),
        Range(Key("tool/wandThre", T::Int, O::ToolBars), 1, 254),
        Key("tool/moveUndoEach", T::Bool, O::ToolBars),
        Range(Key("tool/divideX", T::Int, O::ToolBars), 1, 100),
        Range(Key("tool/divideY", T::Int, O::ToolBars), 1, 100),
        Range(Key("tool/divideUnitX", T::Int, O::ToolBars), 0, 1),
        Range(Key("tool/divideUnitY", T::Int, O::ToolBars), 0, 1),
        Key("tool/textAA", T::Bool, O::ToolBars),
        Range(Key("tool/frameWidth", T::Int, O::MainWindow), 0, 10000),
        Key("tool/spoitIgnoreLayerColor", T::Bool, O::ControlRecord),
        Key("tool/spoitIgnoreDraft", T::Bool, O::ControlRecord),
        Key("tool/spoitTransparent", T::Bool, O::ControlRecord),

        // The resampling filters are nearest 0, bilinear 1 and bicubic 2; nearest is
        // raised to bilinear.
        Range(Key("etc/transformFilter", T::Int, O::FrontEnd), 1, 2),
        Range(Key("etc/meshFilter", T::Int, O::FrontEnd), 1, 2),
        Range(Key("etc/transformAnchor", T::Int, O::FrontEnd), 0, 8),
        Key("etc/colorRestore", T::Bool, O::MainWindow),
        Key("etc/colorForeR", T::UChar, O::ControlRecord),
        Key("etc/colorForeG", T::UChar, O::ControlRecord),
        Key("etc/colorForeB", T::UChar, O::ControlRecord),
        Key("etc/colorBgR", T::UChar, O::ControlRecord),
        Key("etc/colorBgG", T::UChar, O::ControlRecord),
        Key("etc/colorBgB", T::UChar, O::ControlRecord),

        Key("env/wheel", T::Bool, O::SystemRecord),
        Range(Key("env/rotate", T::Int, O::SystemRecord), 1, 90),
        Range(Key("env/jpeg", T::Int, O::FrontEnd), 0, 100),
        Range(Key("env/zoomType", T::Int, O::SystemRecord), 0, 2),
        Range(Key("env/zoomDir", T::Int, O::SystemRecord), 0, 1),
        Range(Key("env/brushCoord", T::Int, O::MainWindow), 0, 1),
        WriteOnly(Key("env/pro", T::Bool, O::MainWindow)),
        Key("env/initAA", T::Bool, O::MainWindow),
        Key("env/showNaviRot", T::Bool, O::MainWindow),
        Key("env/fullPath", T::Bool, O::FrontEnd),
        Key("env/huion", T::Bool, O::MainWindow),
        Key("env/rightSpoit", T::Bool, O::SystemRecord),
        Range(Key("env/brushPressureGamma", T::Double, O::ControlRecord), 0.2, 4.0),
        Key("env/autoSave", T::Bool, O::AutoSave),
        Key("env/useMonitorProfile", T::Bool, O::FrontEnd),
        Key("env/referenceSync", T::Bool, O::FrontEnd),
        Key("env/rightHanded", T::Bool, O::SystemRecord),
        Key("env/showHeronButton", T::Bool, O::MainWindow, true),
        Key("env/showPixivButton", T::Bool, O::MainWindow, true),
        Key("env/multiTouchRotate", T::Bool, O::Manager, true),
        Key("env/singleTouchPaint", T::Bool, O::Manager, true),
        Key("env/undoLayerVisible", T::Bool, O::SystemRecord),
        Range(Key("env/layerFolderType", T::Int, O::SystemRecord), 0, 1),
        Range(Key("env/layerCustomOpacity", T::Int, O::LayerDocks), 0, 100),

        Key("tool/BucketLeakChk", T::Bool, O::ToolBars, false),
        Range(Key("tool/BucketLeakCmbIdx", T::Int, O::ToolBars, 0), 0, 4),
        Key("tool/WandLeakChk", T::Bool, O::ToolBars, false),
        Range(Key("tool/WandLeakCmbIdx", T::Int, O::ToolBars, 0), 0, 4),
        Key("tool/FillLassoLeakChk", T::Bool, O::ToolBars, false),
        Range(Key("tool/FillLassoLeakCmbIdx", T::Int, O::ToolBars, 0), 0, 4),
        Key("tool/saveQvpFast", T::Bool, O::MainWindow, true),

        // The text dialog's remembered font: an index into its font list, a size as
        // the size box takes it, and the unit (points or pixels).
        Range(Key("text/fontIndex", T::Int, O::TextDialog), 0, 65535),
        Range(Key("text/fontSize", T::Double, O::TextDialog), 1, 1024),
        Range(Key("text/fontUnit", T::Int, O::TextDialog), 0, 1),

        Key("anime/onionColorPrev", T::UInt, O::SystemRecord),
        Key("anime/onionColorNext", T::UInt, O::SystemRecord),

        Key("uuid", T::String, O::MainWindow),
        // The web service and the sketch service's API root; no service is built in, so
        // both are unset until the user names one.
        Key("web/serviceRoot", T::String, O::MainWindow, QString()),
        Key("web/sketchRoot", T::String, O::MainWindow, QString()),
    };
    return t;
}

// The value of row k as its type holds it, clamped; invalid when v is not of the kind.
QVariant Checked(const NOptionKey& k, const QVariant& v)
{
    // Works in double for both number types; an int survives the trip exactly. For
    // "tool/bucketExtend", with its range -3 to 3, a stored 7 becomes 3.
    auto clampD = [&](double d) { return k.clamped ? std::clamp(d, k.lo, k.hi) : d; };
    switch (k.type) {
    case T::Bool: {
        bool b = false;
        // A stored false gives a valid variant holding false, which is different from the invalid
        // one that signals refusal.
        return zelk::SettingBool(v, &b) ? QVariant(b) : QVariant();
    }
    case T::Int: {
        int n = 0;
        if (!zelk::SettingInt(v, &n)) return QVariant();
        // This key returns before clampD, so the limits in its row have no effect. The level is
        // turned into a combo box index, held within 0 to 46, and turned back, so the result is a
        // level the box has an entry for. By the list in the header, index 40 is level 40, index
        // 41 is level 50 and index 46 is level 100.
        if (QString(k.key) == "tool/brushCorrection")
            return StabiliserLevelOfIndex(std::clamp(StabiliserIndexOfLevel(n), 0, STABILISER_ENTRIES - 1));
        return QVariant(int(clampD(n)));
    }
    case T::UInt: {
        uint32_t n = 0;
        // No range is applied to this type, so wrapping such a row in Range would not limit it.
        return zelk::SettingUInt32(v, &n) ? QVariant(uint(n)) : QVariant();
    }
    case T::Double: {
        double d = 0;
        return zelk::SettingDouble(v, &d) ? QVariant(clampD(d)) : QVariant();
    }
    case T::UChar: {
        // Wider numbers wrap instead of being clamped: 300 gives 44 and -1 gives 255. The explicit
        // uchar keeps the variant's type from becoming int.
        int n = 0;
        // The channel's low byte, as the colour is put together.
        return zelk::SettingInt(v, &n) ? QVariant::fromValue<uchar>(uchar(n & 0xff)) : QVariant();
    }
    case T::String: {
        // The type must match exactly, with no conversion. QSettings returns an INI value with
        // unquoted commas as a string list, which is therefore refused.
        if (v.userType() != QMetaType::QString) return QVariant();
        const QString text = v.toString();
        // QUuid is null when the text does not parse. An accepted text is held as it was stored,
        // not rewritten in QUuid's own form.
        if (QString(k.key) == "uuid" && QUuid(text).isNull()) return QVariant();
        return text;
    }
    }
    return QVariant();
}

} // namespace

const char* OptionOwnerName(TOptionOwner owner)
{
    switch (owner) {
    case O::SystemRecord: return "settings record";
    case O::ControlRecord: return "control record";
    case O::FrontEnd: return "front end";
    case O::Manager: return "application core";
    case O::MainWindow: return "main window";
    case O::AutoSave: return "autosave";
    case O::ToolBars: return "tool bars";
    case O::ColourDocks: return "colour docks";
    case O::LayerDocks: return "layer docks";
    case O::TextDialog: return "text dialog";
    }
    return "";
}

// Built on the first call and constant afterwards, so row pointers from FindOptionKey can be kept
// while the program runs.
const std::vector<NOptionKey>& OptionKeys()
{
    static const std::vector<NOptionKey> table = BuildTable();
    return table;
}

// The comparison is case-sensitive, which matters for keys such as "tool/BucketLeakChk".
const NOptionKey* FindOptionKey(const QString& key)
{
    for (const NOptionKey& k : OptionKeys())
        if (key == k.key) return &k;
    return nullptr;
}

// Neither conversion limits its argument here; Checked does the clamping between the two calls.
int StabiliserIndexOfLevel(int level) { return zelk::CVazavUI::BrushLatencyValueToIndex_Global(level); }

int StabiliserLevelOfIndex(int index) { return zelk::CVazavUI::BrushLatencyIndexToValue_Global(index); }

QString RefusedValueLine(const QString& file, const QString& key, const QString& value)
{
    return QFileInfo(file).fileName() + ": key " + key + ": value \"" + value + "\" not taken";
}

// Goes through the table rather than the settings, so unknown keys are not reported. An absent key
// leaves a value already held in place, so a second Read merges into the record. Clamping is
// silent: an "env/jpeg" of 150 is held as 100 with no line in the log.
void COptionRecord::Read(const QSettings& s, const TSettingsLog& log)
{
    for (const NOptionKey& k : OptionKeys()) {
        if (!k.read || k.owner == O::SystemRecord || !s.contains(k.key)) continue;
        const QVariant stored = s.value(k.key);
        const QVariant v = Checked(k, stored);
        if (v.isValid()) {
            m_values[k.key] = v;
            continue;
        }
        // Drops a value held from before, so that Value gives the default after a refusal.
        m_values.erase(k.key);
        // The log may be an empty std::function, and calling one would throw.
        if (log) log(RefusedValueLine(s.fileName(), k.key, zelk::SettingText(stored)));
    }
}

void COptionRecord::Write(QSettings& s) const
{
    for (const NOptionKey& k : OptionKeys()) {
        if (!k.written || k.owner == O::SystemRecord) continue;
        const QVariant v = Value(k.key);
        // A held value or a default is stored, so defaults reach the settings too. A null QString
        // is still a valid variant, so the two web roots are written even while unset, whereas
        // "uuid" without a value is not. With nothing to write, a stored value that passes Checked
        // is left as it is.
        if (v.isValid())
            s.setValue(k.key, v);
        else if (s.contains(k.key) && !Checked(k, s.value(k.key)).isValid())
            s.remove(k.key); // a refused value goes with no default to stand in for it
    }
}

// The table's default comes before the caller's fallback in the typed getters: with nothing held,
// Int("tool/brushCorrection", 5) gives 2.
QVariant COptionRecord::Value(const QString& key) const
{
    const auto found = m_values.find(key);
    if (found != m_values.end()) return found->second;
    const NOptionKey* k = FindOptionKey(key);
    return k ? k->defaultValue : QVariant();
}

// Unlike Read, a refused value leaves the earlier one held and is not logged. The row's owner and
// its read and written flags are not looked at, so a SystemRecord key can be held here although
// Write will skip it.
void COptionRecord::Set(const QString& key, const QVariant& value)
{
    const NOptionKey* k = FindOptionKey(key);
    if (!k) return;
    const QVariant v = Checked(*k, value);
    if (v.isValid()) m_values[key] = v;
}
