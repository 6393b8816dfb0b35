/*
 * Turns an INI brush list into brush records, where a missing or refused value leaves the record's
 * own setting. ReadLegacyBrushList moves one CSection from entry to entry and has ReadBrush build
 * a record from each. ReadBrush sets the type first, because the later steps ask the brush which
 * files, tip and slots it has. Refusals in all sections share one counter, and only the first key
 * and value are kept for the log line written at the end.
 */
#include "app/settings/legacy_brush_list.h"

#include "_vazav/brush/brush_slot.h"
#include "app/settings/list_files.h"
#include "zelk/blend/blend_mode.h"
#include "zelk/core/file.h"
#include "zelk/core/qt_settings.h"
#include "zelk/core/qt_text.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <memory>

namespace {

// The pressure curve's range in the brush editor.
constexpr double MIN_GAMMA = 0.2, MAX_GAMMA = 4.0;

// One brush's section, with the first refused value of the file.
class CSection {
public:
    // Owns nothing: the settings and the three refusal variables belong to the caller and must
    // outlive the section.
    CSection(const QSettings& s, QString* refusedKey, QString* refusedValue, int* refusals)
        : m_s(s), m_refusedKey(refusedKey), m_refusedValue(refusedValue), m_refusals(refusals)
    {
    }
    // After Enter(3), the key "name" is looked up as "3/name"; before the first Enter, keys would
    // be looked up at the top level.
    void Enter(int n) { m_prefix = QString::number(n) + "/"; }
    bool Has(const char* key) const { return m_s.contains(m_prefix + key); }
    QString Text(const char* key) const { return m_s.value(m_prefix + key).toString(); }

    // Answers false for a missing key and for a refused value alike, but counts only the second.
    // The counter is stepped on each refusal, while key and value are stored just when it was 0.
    template <class T, class F>
    bool Get(const char* key, F parse, T* out)
    {
        if (!Has(key)) return false;
        const QVariant v = m_s.value(m_prefix + key);
        if (parse(v, out)) return true;
        if ((*m_refusals)++ == 0) {
            *m_refusedKey = m_prefix + key;
            *m_refusedValue = zelk::SettingText(v);
        }
        return false;
    }
    bool Bool(const char* key, bool* out) { return Get(key, zelk::SettingBool, out); }
    bool Int(const char* key, int* out) { return Get(key, zelk::SettingInt, out); }
    bool Double(const char* key, double* out) { return Get(key, zelk::SettingDouble, out); }
    // A file name that names a file inside its own folder, else nothing.
    bool File(const char* key, std::wstring* out)
    {
        if (!Has(key)) return false;
        const std::wstring name = Text(key).toStdWString();
        if (zelk::IsBareFileName(name)) {
            *out = name;
            return true;
        }
        if ((*m_refusals)++ == 0) {
            *m_refusedKey = m_prefix + key;
            *m_refusedValue = zelk::SettingText(Text(key));
        }
        return false;
    }

private:
    const QSettings& m_s;
    QString m_prefix;
    QString* m_refusedKey;
    QString* m_refusedValue;
    int* m_refusals;
};

void ReadPostProcess(CSection& k, zelk::CStrokePP& pp)
{
    bool on = false;
    // The key's presence brings in the preset, even when its value is false.
    if (k.Bool("iriNuki", &on)) {
        pp.m_enabled = on;
        pp.SetFadeInOutPreset();
    }
    // Read after iriNuki so that it wins: iriNuki true with pp false ends disabled, and the
    // remaining keys are not read.
    if (k.Bool("pp", &on)) pp.m_enabled = on;
    if (!pp.m_enabled) return;
    // The setters take their values together, so each local starts from the current setting and a
    // missing key hands that same value back.
    double stylus = pp.m_stylusMul, finger = pp.m_fingerMul;
    k.Double("ppStylus", &stylus);
    k.Double("ppFinger", &finger);
    pp.SetMul(stylus, finger);
    double in = pp.m_fadeIn, out = pp.m_fadeOut;
    k.Double("ppFadeInLen", &in);
    k.Double("ppFadeOutLen", &out);
    int fade = pp.m_fadeFunction;
    // A missing key keeps the current curve; a present one gives linear for any text but "smooth".
    if (k.Has("ppFadeCurve"))
        fade = k.Text("ppFadeCurve") == "smooth" ? zelk::CStrokePP::FadeSmooth : zelk::CStrokePP::FadeLinear;
    pp.SetFadeInOut(in, out, fade);
    double inLen = pp.m_inkInLen, outLen = pp.m_inkOutLen, inAdd = pp.m_inkInAdd, outAdd = pp.m_inkOutAdd;
    k.Double("ppPoolInLen", &inLen);
    k.Double("ppPoolOutLen", &outLen);
    k.Double("ppPoolInAdd", &inAdd);
    k.Double("ppPoolOutAdd", &outAdd);
    int ink = pp.m_inkFunction;
    if (k.Has("ppPoolCurve"))
        ink = k.Text("ppPoolCurve") == "drop" ? zelk::CStrokePP::InkDrop : zelk::CStrokePP::InkLinear;
    // The two random amounts are not read from the file and are passed back as they stand.
    pp.SetInkPool(inLen, inAdd, pp.m_inkInRandom, outLen, outAdd, pp.m_inkOutRandom, ink);
}

// The parameter slots: a script brush reads all ten and keeps as many as were there;
// the others read their type's slots and clamp them into range.
void ReadSlots(CSection& k, zelk::CBrushInfo& b, const QString& typeName, int version)
{
    zelk::CBrushProperty& p = b.m_prop;
    const bool script = b.IsProgram();
    const int tried =
        script ? zelk::CBrushProperty::SLOT_COUNT : std::min(p.m_count, zelk::CBrushProperty::SLOT_COUNT);
    int found = 0;
    for (int slot = 0; slot < tried; ++slot) {
        // Slot 0 is "option", slot 1 "option2" and slot 9 "option10". A missing or refused key
        // skips its slot without ending the loop.
        const QByteArray key = slot == 0 ? QByteArray("option") : "option" + QByteArray::number(slot + 1);
        int v = 0;
        if (!k.Int(key.constData(), &v)) continue;
        p.m_value[slot] = v;
        ++found;
    }
    // Old layouts are converted before ForceValue clamps, since its ranges apply to the converted
    // slots. Types other than these four keep their slots as read.
    if (version == 0) {
        if (typeName == "bitmap")
            zelk::ConvertBrushPropBitmap(p);
        else if (typeName == "scatter")
            zelk::ConvertBrushPropScatter(p);
        else if (typeName == "scatterwc")
            zelk::ConvertBrushPropScatterWc(p);
        else if (typeName == "bitmapWc")
            zelk::ConvertBrushPropBitmapWc(p);
    }
    if (script)
        p.m_count = found;
    else
        p.ForceValue();
}

zelk::CBrushInfo ReadBrush(CSection& k, int version)
{
    zelk::CBrushInfo b;
    b.m_name = zelk::LeftWhole(k.Text("name"), 256).toStdWString();
    const QString typeName = k.Has("type") ? k.Text("type") : QString();
    // A missing type arrives as an empty name and gives the pen.
    b.SetType(LegacyBrushType(typeName));
    if (k.Has("blend")) b.m_blend = zelk::StringMode(k.Text("blend").toStdString());
    int group = 0;
    // Anything below -1 becomes -1; there is no upper limit here.
    if (k.Int("group", &group)) b.m_group = std::max(group, -1);
    double width = 0;
    if (k.Double("width", &width)) b.SetSize(width, true);
    double ratio = 0;
    if (k.Double("min", &ratio)) b.SetSizeMin(std::clamp(ratio, 0.0, 1.0));
    double opacity = 0;
    if (k.Double("opacity", &opacity)) b.m_opacity = std::clamp(opacity, 0.0, 1.0);
    bool on = false;
    if (k.Bool("pSize", &on)) b.SetPressureToSize(on);
    if (k.Bool("pAlpha", &on)) b.SetPressureToOpacity(on);
    double gamma = 0;
    // Out of range is clamped, not refused: 0.1 becomes 0.2 and is not reported.
    if (k.Double("pGamma", &gamma)) b.m_control = std::clamp(gamma, MIN_GAMMA, MAX_GAMMA);
    int level = 0;
    if (k.Int("stabilizer", &level)) b.m_correction = std::clamp(level, -1, 100);
    int aa = 0;
    if (k.Int("aa", &aa)) b.Stroke0().m_aa = std::clamp(aa, 0, 2);
    const zelk::TBrushType type = b.Type();
    if (type == zelk::BrushWC || type == zelk::BrushEraser || type == zelk::BrushPattern) {
        zelk::CBrushUnifiedTip* tip = b.Stroke0().Tip(0);
        // Water starts with a soft edge; pEdge is read afterwards so that the file can still turn
        // it off.
        if (tip && type == zelk::BrushWC) tip->m_softEdge = true;
        if (tip && k.Bool("pEdge", &on)) tip->m_softEdge = on;
    }
    ReadPostProcess(k, b.m_postProcess);
    // Shared by the tip, texture and script reads. Each use depends on File answering true, so a
    // refused name never picks up the one read before it.
    std::wstring file;
    if (b.UseBitmapFile() && k.File("bitmapFile", &file))
        if (zelk::CBrushUnifiedTip* tip = b.Stroke0().Tip(0)) tip->SetFile(file);
    if (b.UseTextureFile() && k.File("textureFile", &file)) b.Stroke0().m_textureFile = file;
    // Without a texture name both keys are passed over, so a bad value in them is not counted
    // either.
    if (b.UseTextureFile() && !b.Stroke0().m_textureFile.empty()) {
        int op = 0;
        if (k.Int("textureOp", &op)) b.Stroke0().SetTextureOp(op);
        double effect = 0;
        if (k.Double("textureEffect", &effect)) b.Stroke0().SetTextureEffect(effect);
    }
    if (type == zelk::BrushProgram && k.File("script", &file)) b.m_prop.m_fileName = file;
    // Comes after SetType, because the type decides how many slots are tried and whether they are
    // clamped.
    ReadSlots(k, b, typeName, version);
    return b;
}

} // namespace

zelk::TBrushType LegacyBrushType(const QString& name)
{
    struct NName {
        const char* name;
        zelk::TBrushType type;
    };
    static const NName names[] = {
        {"air", zelk::BrushAir},
        {"water", zelk::BrushWC},
        {"eraser", zelk::BrushEraser},
        {"edge", zelk::BrushEdge},
        {"edge2", zelk::BrushEdge2},
        {"blur", zelk::BrushBlur},
        {"finger", zelk::BrushFinger},
        {"mix", zelk::BrushMix},
        {"program", zelk::BrushProgram},
        {"bitmap", zelk::BrushBitmap},
        {"bitmapWc", zelk::BrushBitmapWC},
        {"scatter", zelk::BrushScatter},
        {"scatterwc", zelk::BrushScatterWC},
        {"scattermix", zelk::BrushScatterMix},
        {"pattern", zelk::BrushPattern},
        {"roller", zelk::BrushRoller},
        {"unified", zelk::BrushUnified},
    };
    // The comparison is case sensitive: "scatterwc" matches, "scatterWc" falls through to the pen.
    for (const NName& n : names)
        if (name == QLatin1String(n.name)) return n.type;
    return zelk::BrushPen;
}

int ReadLegacyBrushList(const QString& path, std::vector<zelk::CBrushInfo>& list, int* active,
                        const TSettingsLog& log)
{
    *active = 0;
    // A missing file is not logged and leaves list untouched.
    if (!QFileInfo::exists(path)) return 0;
    const std::unique_ptr<QSettings> s = OpenListFile(path, log);
    QString refusedKey, refusedValue;
    int refusals = 0;
    CSection k(*s, &refusedKey, &refusedValue, &refusals);
    int version = 0;
    // Read before any section, so a bad version is the value named in the log; the counter is
    // stepped only when the key exists and does not parse.
    if (s->contains("version") && !zelk::SettingInt(s->value("version"), &version) && refusals++ == 0) {
        refusedKey = "version";
        refusedValue = zelk::SettingText(s->value("version"));
    }
    int count = 0;
    bool cut = false;
    for (int n = 0;; ++n) {
        k.Enter(n);
        if (!k.Has("name")) break;
        // Tested after the name, so a file with exactly LIST_MAX_ENTRIES brushes is not reported
        // as cut.
        if (n == LIST_MAX_ENTRIES) {
            cut = true;
            break;
        }
        list.push_back(ReadBrush(k, version));
        ++count;
    }
    int index = 0;
    // Taken without a range check: it can be negative or past the brushes read, so a caller must
    // test it before indexing. A value that does not parse leaves *active at 0 and is not counted
    // as a refusal.
    if (s->contains("activeIndex") && zelk::SettingInt(s->value("activeIndex"), &index)) *active = index;
    // Three refusals give the first one's line followed by "(and 2 more)".
    if (log && refusals > 0)
        log(RefusedValueLine(path, refusedKey, refusedValue) +
            (refusals > 1 ? " (and " + QString::number(refusals - 1) + " more)" : QString()));
    if (log && cut)
        log(QFileInfo(path).fileName() + ": more than " + QString::number(LIST_MAX_ENTRIES) +
            " entries, the rest not read");
    return count;
}
