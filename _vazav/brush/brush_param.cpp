/*
 * Turns a brush record into a tree of named text values and reads it back. The writer for the
 * whole record hands slots, post-processing and unified strokes to the overloads for those parts,
 * and the reader mirrors that split. Several values are left out when they equal their default, so
 * the reader starts from a freshly initialized record and supplies the same defaults for absent
 * names. A value that does not read makes the result false but does not stop the reading, so the
 * record is filled in either way. The type, texture and jitter names sit in tables that both
 * directions use.
 */
#include "_vazav/brush/brush_param.h"

#include "zelk/core/file.h"
#include "zelk/core/strict_text.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <iterator>

namespace zelk {

namespace {

// A curve holds a handful of points; a file may not make it grow without bound.
constexpr int MAX_CURVE_POINTS = 256;

std::string OptionName(int i) { return "option" + std::to_string(i); }

std::string Utf8(const std::wstring& s) { return QString::fromStdWString(s).toUtf8().toStdString(); }
std::wstring Wide(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())).toStdWString(); }

// The shortest text that reads back as the same double; for the values brushes
// usually hold it is also the six-digit form older files carry (0.5, 10, 1e-05).
std::string RealText(double v)
{
    // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters, so
    // 32 cannot overflow and the error code needs no check. No terminator is written; the string
    // is built from the end pointer instead.
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

// Points go out as x y pairs in one flat list: (0, 0), (0.5, 0.25), (1, 1) becomes "0 0 0.5 0.25 1
// 1". ParseCurve depends on the single spaces, because a doubled one would read as an extra 0 and
// shift the pairs after it.
std::string CurveText(const CInputOutputCurve& curve)
{
    std::string out;
    for (const auto& p : curve.Points()) {
        if (!out.empty()) out += ' ';
        out += RealText(p.x);
        out += ' ';
        out += RealText(p.y);
    }
    return out;
}

// The text split at single spaces, an empty piece counting as 0 and a last
// unpaired number ignored. False for a piece that is not a finite number or for
// more than MAX_CURVE_POINTS points.
bool ParseCurve(const std::string& text, CPoints& points)
{
    // Cleared first and filled only after the whole text has parsed, so a failed call leaves no
    // points behind.
    points.clear();
    std::vector<double> numbers;
    size_t start = 0;
    // The comparison includes the end of the text, so a trailing space yields one more empty
    // piece. After the last piece start becomes size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        double v = 0.0;
        if (end > start && !QvoParseNumber(text.data() + start, text.data() + end, v)) return false;
        numbers.push_back(v);
        // 256 points are 512 numbers, and one more is let through as the unpaired last number; the
        // 514th fails. Testing inside the loop keeps an overlong text from filling memory first.
        if (numbers.size() > size_t(2 * MAX_CURVE_POINTS) + 1) return false;
        start = end + 1;
    }
    // "0.2 0.4 0.9" gives the single point (0.2, 0.4): at i = 2 there is no partner for 0.9.
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) points.emplace_back(numbers[i], numbers[i + 1]);
    return true;
}

// Exact comparison is intended: only this very curve may be left out of the file, and a curve off
// by the smallest step is written with its points.
bool IsRisingLine(const CInputOutputCurve& curve)
{
    const CPoints& p = curve.Points();
    return p.size() == 2 && p[0].x == 0.0 && p[0].y == 0.0 && p[1].x == 1.0 && p[1].y == 1.0;
}

// Indexed by the numeric value of TBrushType, so the order must follow the enum. Entries 4, 16 and
// 20 repeat "pen"; brushes of those types are written as pens and read back as type 0, the first
// match.
const char* const kTypeNames[kBrushTypeCount] = {
    "pen",    "air",       "wc",         "erase",   "pen",     "edge",     "edge2",
    "blur",   "finger",    "mix",        "program", "bitmap",  "bitmapwc", "scatter",
    "scatterwc", "scattermix", "pen",    "pattern", "roller",  "unified",  "pen"};

const char* const kTexOp[] = {"mul", "sub", "mul2"};

// Older files numbered the slots of these types another way.
struct NOldLayout {
    // Matched against the type text of the file, not against the type of the record.
    const char* type;
    void (*convert)(CBrushProperty&);
};
const NOldLayout kOldLayouts[] = {{"bitmap", ConvertBrushPropBitmap},
                                  {"bitmapwc", ConvertBrushPropBitmapWc},
                                  {"scatter", ConvertBrushPropScatter},
                                  {"scatterwc", ConvertBrushPropScatterWc}};

} // namespace

// ---- the keyword element ----

void CBrushKeywords::Set(const std::string& name, const std::string& value)
{
    // Replacing in place keeps names unique and leaves the items in the order they were first set.
    for (auto& item : m_items)
        if (item.first == name) {
            item.second = value;
            return;
        }
    m_items.emplace_back(name, value);
}

void CBrushKeywords::SetInt(const std::string& name, int value) { Set(name, std::to_string(value)); }

void CBrushKeywords::SetDouble(const std::string& name, double value) { Set(name, RealText(value)); }

// An empty value counts as absent, so the getters built on this fall back to their defaults for
// it. The pointer refers to the stored string; do not keep it across a Set, which may overwrite or
// move it.
const std::string* CBrushKeywords::Find(const std::string& name) const
{
    for (const auto& item : m_items)
        if (item.first == name) return item.second.empty() ? nullptr : &item.second;
    return nullptr;
}

bool CBrushKeywords::GetDouble(const std::string& name, double& v) const
{
    const std::string* text = Find(name);
    return text && QvoParseNumber(*text, v);
}

bool CBrushKeywords::GetInt(const std::string& name, int& v) const
{
    const std::string* text = Find(name);
    return text && QvoParseNumber(*text, v);
}

// Accepts the two words or an integer, where any nonzero number is true: "2" gives true. For other
// text, such as "yes", it returns false and v keeps its value.
bool CBrushKeywords::GetBool(const std::string& name, bool& v) const
{
    const std::string* text = Find(name);
    if (!text) return false;
    if (*text == "true" || *text == "false") {
        v = *text == "true";
        return true;
    }
    int i;
    if (!GetInt(name, i)) return false;
    v = i != 0;
    return true;
}

// Unlike GetBool, numbers are not understood: "1" is found, so the result is true, but v becomes
// false.
bool CBrushKeywords::GetFlag(const std::string& name, bool& v) const
{
    const std::string* text = Find(name);
    if (!text) return false;
    v = *text == "true";
    return true;
}

// Absence is a success with the default in v; false means only that text is present and is not a
// number. Readers can therefore collect results with ok &= without failing on names that were left
// out.
bool CBrushKeywords::Real(const std::string& name, double& v, double absent) const
{
    v = absent;
    const std::string* text = Find(name);
    return !text || QvoParseNumber(*text, v);
}

bool CBrushKeywords::Integer(const std::string& name, int& v, int absent) const
{
    v = absent;
    const std::string* text = Find(name);
    return !text || QvoParseNumber(*text, v);
}

bool CBrushKeywords::Flag(const std::string& name) const
{
    const std::string* text = Find(name);
    return text && *text == "true";
}

// Text other than the two words gives the default, so "1" with a default of false stays false.
bool CBrushKeywords::BoolOr(const std::string& name, bool def) const
{
    const std::string* text = Find(name);
    if (!text) return def;
    return *text == "true" ? true : (*text == "false" ? false : def);
}

CBrushKeywords& CBrushKeywords::AddChild(const std::string& name)
{
    m_children.emplace_back(name);
    return m_children.back();
}

const CBrushKeywords* CBrushKeywords::Child(const std::string& name) const
{
    for (const CBrushKeywords& c : m_children)
        if (c.m_name == name) return &c;
    return nullptr;
}

// The pointers refer to the stored children, in the order they were added, and are meant to be
// used before the element changes.
std::vector<const CBrushKeywords*> CBrushKeywords::Children(const std::string& name) const
{
    std::vector<const CBrushKeywords*> out;
    for (const CBrushKeywords& c : m_children)
        if (c.m_name == name) out.push_back(&c);
    return out;
}

// ---- names ----

const char* BrushTypeName(TBrushType type)
{
    // A value outside the table is written as a pen instead of indexing past its end.
    const int t = int(type);
    return t >= 0 && t < kBrushTypeCount ? kTypeNames[t] : "pen";
}

TBrushType BrushTypeFromName(const std::string& name)
{
    for (int t = 0; t < kBrushTypeCount; ++t)
        if (name == kTypeNames[t]) return TBrushType(t);
    return BrushPen;
}

const char* TextureOpName(int op) { return op >= 0 && op < 3 ? kTexOp[op] : ""; }

// Unknown and empty names mean operation 1, "sub", so the empty text TextureOpName gives for an
// operation out of range also comes back as 1.
int TextureOpFromName(const std::string& name)
{
    if (name == kTexOp[0]) return 0;
    if (name == kTexOp[2]) return 2;
    return 1;
}

std::wstring BareFileName(const std::wstring& name)
{
    // Both separators are cut on every platform, since the path may come from another system:
    // "a\b/c.png" gives "c.png". A path ending in a separator gives an empty name.
    const size_t slash = name.find_last_of(L"/\\");
    const std::wstring part = slash == std::wstring::npos ? name : name.substr(slash + 1);
    return IsBareFileName(part) ? part : std::wstring();
}

// ---- parts ----

void WriteKeywords(const CBrushProperty& prop, CBrushKeywords& out)
{
    // The clamp keeps the loop inside m_value even if the record carries a count outside
    // 0..SLOT_COUNT.
    const int count = std::clamp(prop.m_count, 0, CBrushProperty::SLOT_COUNT);
    for (int i = 0; i < count; ++i) out.SetInt(OptionName(i), prop.m_value[i]);
}

bool ReadKeywords(const CBrushKeywords& in, CBrushProperty& prop)
{
    bool ok = true;
    // Goes through every slot, not just the first m_count. A missing or unreadable option leaves
    // its slot as the caller prepared it, so the type's defaults must be installed before this
    // call.
    for (int i = 0; i < CBrushProperty::SLOT_COUNT; ++i) {
        if (!in.Has(OptionName(i))) continue;
        int v;
        if (in.GetInt(OptionName(i), v)) prop.m_value[i] = v;
        else ok = false;
    }
    prop.ForceValue();
    return ok;
}

// Returns whether at least one source was enabled. The curve of a disabled source is not written,
// so it does not survive a save.
bool WriteKeywords(const CBrushInputControl& control, CBrushKeywords& element)
{
    bool any = false;
    for (int s = 0; s < CBrushInputControl::SOURCE_COUNT; ++s) {
        if (!control.Enabled(s)) continue;
        CBrushKeywords& input = element.AddChild("uInput");
        input.Set("uType", CBrushInputControl::String(s));
        if (!IsRisingLine(control.Curve(s))) input.Set("uPoints", CurveText(control.Curve(s)));
        any = true;
    }
    return any;
}

// Only switches sources on. The caller has to pass a reset control, or sources the element does
// not list would stay enabled.
bool ReadKeywords(const CBrushKeywords& element, CBrushInputControl& control)
{
    bool ok = true;
    for (const CBrushKeywords* input : element.Children("uInput")) {
        const std::string* type = input->Find("uType");
        const int s = CBrushInputControl::Source(type ? *type : std::string());
        control.SetEnabled(s, true);
        // Without points, or with points that do not read, the curve stays as
        // the caller's reset left it.
        const std::string* text = input->Find("uPoints");
        if (!text) continue;
        CPoints points;
        if (!ParseCurve(*text, points)) {
            ok = false;
            continue;
        }
        // Clear(points) clamps every coordinate into 0..1 and gives the straight
        // rising line for fewer than two points.
        control.Curve(s).Clear(points);
    }
    // Lookup tables built before this call would still describe the old curves.
    control.Deactivate();
    return ok;
}

namespace {

// A key name paired with a member pointer, so that writer and reader walk one table and cannot
// disagree about a name.
struct NJitterKey {
    const char* name;
    int CBrushColorJitter::*field;
};
const NJitterKey kJitterKeys[] = {{"uColorJitterHue", &CBrushColorJitter::m_hue},
                                  {"uColorJitterLight", &CBrushColorJitter::m_lightness},
                                  {"uColorJitterSat", &CBrushColorJitter::m_saturation},
                                  {"uColorJitterAlpha", &CBrushColorJitter::m_alpha}};

} // namespace

void WriteKeywords(const CBrushColorJitter& jitter, CBrushKeywords& out)
{
    // A zero is left out, and the reader skips absent keys without touching the field. The jitter
    // passed for reading must therefore start at zero.
    for (const NJitterKey& key : kJitterKeys)
        if (jitter.*key.field != 0) out.SetInt(key.name, jitter.*key.field);
}

bool ReadKeywords(const CBrushKeywords& in, CBrushColorJitter& jitter)
{
    bool ok = true;
    for (const NJitterKey& key : kJitterKeys) {
        if (!in.Has(key.name)) continue;
        int v = 0;
        ok &= in.Integer(key.name, v, 0);
        // Out-of-range numbers are pulled to the nearest limit without counting as an error: 150
        // becomes 100 and -5 becomes 0.
        jitter.*key.field = std::clamp(v, 0, 100);
    }
    return ok;
}

void WriteKeywords(const CStrokePP& pp, CBrushKeywords& out)
{
    // Switched-off post-processing writes nothing, so its lengths and factors are not kept in the
    // text.
    if (!pp.m_enabled) return;
    out.SetBool("iriNuki", true);
    out.SetBool("pp", true);
    out.SetDouble("ppStylusMul", pp.m_stylusMul);
    out.SetDouble("ppFingerMul", pp.m_fingerMul);
    out.SetDouble("ppFadeInLen", pp.m_fadeIn);
    out.SetDouble("ppFadeOutLen", pp.m_fadeOut);
    out.Set("ppFadeFunc", CStrokePP::FadeFunction2Str(pp.m_fadeFunction));
    out.SetDouble("ppInkPoolInLen", pp.m_inkInLen);
    out.SetDouble("ppInkPoolOutLen", pp.m_inkOutLen);
    out.SetDouble("ppInkPoolInAdd", pp.m_inkInAdd);
    out.SetDouble("ppInkPoolOutAdd", pp.m_inkOutAdd);
    out.Set("ppInkFunc", CStrokePP::InkFunction2Str(pp.m_inkFunction));
}

bool ReadKeywords(const CBrushKeywords& in, CStrokePP& pp)
{
    // When off, the remaining fields stay as they were, and the other pp values are not even
    // looked at.
    pp.m_enabled = in.BoolOr("pp", false);
    if (!pp.m_enabled) return true;
    bool ok = true;
    // Left uninitialized here because Real stores the default before it looks for the text.
    double stylus, finger, fadeIn, fadeOut, inLen, outLen, inAdd, outAdd;
    ok &= in.Real("ppStylusMul", stylus, 1.0);
    ok &= in.Real("ppFingerMul", finger, 1.0);
    ok &= in.Real("ppFadeInLen", fadeIn, 0.5);
    ok &= in.Real("ppFadeOutLen", fadeOut, 0.5);
    const std::string* fade = in.Find("ppFadeFunc");
    ok &= in.Real("ppInkPoolInLen", inLen, 0.0);
    ok &= in.Real("ppInkPoolOutLen", outLen, 0.0);
    ok &= in.Real("ppInkPoolInAdd", inAdd, 0.0);
    ok &= in.Real("ppInkPoolOutAdd", outAdd, 0.0);
    const std::string* ink = in.Find("ppInkFunc");
    pp.SetMul(stylus, finger);
    pp.SetFadeInOut(fadeIn, fadeOut, CStrokePP::Str2FadeFunction(fade ? *fade : std::string()));
    // The lengths are limited to 0..1 here, the added amounts are passed on as read. The two
    // random settings have no keyword, so the present values are handed back.
    pp.SetInkPool(std::clamp(inLen, 0.0, 1.0), inAdd, pp.m_inkInRandom, std::clamp(outLen, 0.0, 1.0), outAdd,
                  pp.m_inkOutRandom, CStrokePP::Str2InkFunction(ink ? *ink : std::string()));
    return ok;
}

// ---- the whole record ----

void WriteKeywords(const CBrushInfo& info, CBrushKeywords& out, bool withGroup, bool withName)
{
    out.Set("type", BrushTypeName(info.Type()));
    if (withName) out.Set("name", Utf8(info.m_name));
    if (info.m_blend != BlendNormal) out.Set("blend", ModeString(TBlendMode(info.m_blend)));
    if (withGroup && info.m_group != -1) out.SetInt("group", info.m_group);
    // R holds the size the brush returns to, curR the size in use when it differs: saved 10 and in
    // use 12 write R 10 and curR 12.
    out.SetDouble("R", info.SavedSize());
    if (info.Size() != info.SavedSize()) out.SetDouble("curR", info.Size());
    if (info.SizeMin() != 0.0) out.SetDouble("minR", info.SizeMin());
    out.SetDouble("alpha", info.m_opacity);
    if (info.m_control != 1.0) out.SetDouble("control", info.m_control);
    if (info.m_correction != -1) out.SetInt("correction", info.m_correction);
    // These switches belong to the first unified stroke, which a unified brush writes with its
    // strokes further down; other types need them as separate keywords.
    if (!info.IsUnified()) {
        out.SetBool("pressWidth", info.PressureToSize());
        out.SetBool("pressTrans", info.PressureToOpacity());
        WriteOlderTypeKeywords(info, out);
        WriteKeywords(info.m_prop, out);
    }
    WriteKeywords(info.m_postProcess, out);
    if (info.IsUnified()) WriteKeywords(info.m_unified, out);
}

namespace {

// A script brush's slots until its script declares them: the values as read, in
// slots that take any value.
bool ReadScriptSlots(const CBrushKeywords& in, CBrushProperty& prop)
{
    bool ok = true;
    int count = 0;
    for (int i = 0; i < CBrushProperty::SLOT_COUNT; ++i) {
        if (!in.Has(OptionName(i))) continue;
        // The full int range keeps any stored value intact until the script's own limits are
        // known.
        prop.m_min[i] = INT_MIN;
        prop.m_max[i] = INT_MAX;
        ok &= in.Integer(OptionName(i), prop.m_value[i], prop.m_default[i]);
        // The count reaches up to the highest option present: option0 and option3 alone give 4,
        // and slots 1 and 2 keep what they held.
        count = i + 1;
    }
    prop.m_count = count;
    return ok;
}

} // namespace

// The order matters: the type is set before the slots are read, the saved size before the size in
// use, and the conversion of older slot layouts comes last, when the slots hold the file's values.
bool ReadKeywords(const CBrushKeywords& in, CBrushInfo& info, bool withGroup, int version)
{
    info.Initialize();
    bool ok = true;
    const std::string* name = in.Find("name");
    // The cut counts wchar_t units after decoding, not bytes of the file. A missing name leaves
    // the name empty instead of the initial NONAME.
    info.m_name = name ? Wide(*name).substr(0, CBrushInfo::MAX_NAME) : std::wstring();
    const std::string* blend = in.Find("blend");
    info.m_blend = StringMode(blend ? *blend : std::string());
    const std::string* typeText = in.Find("type");
    const std::string type = typeText ? *typeText : std::string();
    info.SetType(BrushTypeFromName(type));

    if (!info.IsUnified()) {
        info.SetPressureToSize(in.Flag("pressWidth"));
        info.SetPressureToOpacity(in.Flag("pressTrans"));
        ok &= ReadOlderTypeKeywords(in, info);
        if (info.IsProgram()) ok &= ReadScriptSlots(in, info.m_prop);
        else ok &= ReadKeywords(in, info.m_prop);
    }
    if (withGroup) ok &= in.Integer("group", info.m_group, -1);
    double saved, size, minRatio, opacity, control;
    ok &= in.Real("R", saved, 0.0);
    info.SetSize(saved, true);
    // The default is the saved size after clamping: R 5000 without curR gives 2000 for both sizes.
    // SetSize has to run first, as it sets the size in use as well.
    ok &= in.Real("curR", size, info.SavedSize());
    info.SetSizeTemp(size);
    ok &= in.Real("minR", minRatio, 0.0);
    info.SetSizeMin(minRatio);
    ok &= in.Real("alpha", opacity, 1.0);
    info.m_opacity = std::clamp(opacity, 0.0, 1.0);
    ok &= in.Real("control", control, 1.0);
    // A value outside 0.01..4 is replaced by the neutral exponent 1, not moved to the nearest
    // limit: 5 becomes 1, not 4.
    info.m_control = control < 0.01 || control > 4.0 ? 1.0 : control;
    ok &= in.Integer("correction", info.m_correction, -1);
    info.m_correction = std::max(info.m_correction, -1);
    ok &= ReadKeywords(in, info.m_postProcess);
    if (info.IsUnified()) ok &= ReadKeywords(in, info.m_unified);

    // Only version 0 uses the other slot numbering. ForceValue runs a second time because
    // converting rewrites slots that ReadKeywords had already brought into line.
    if (version == 0)
        for (const NOldLayout& layout : kOldLayouts)
            if (type == layout.type) {
                layout.convert(info.m_prop);
                info.m_prop.ForceValue();
            }
    return ok;
}

} // namespace zelk
