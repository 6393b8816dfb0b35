#include "_vazav/brush/brush_param.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace zelk {

namespace {

// A curve holds a handful of points; a file may not make it grow without bound.
constexpr int MAX_CURVE_POINTS = 256;

std::string OptionName(int i) { return "option" + std::to_string(i); }

std::string Utf8(const std::wstring& s) { return QString::fromStdWString(s).toUtf8().toStdString(); }
std::wstring Wide(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())).toStdWString(); }

std::string CurveText(const CInputOutputCurve& curve)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    bool first = true;
    for (const auto& p : curve.Points()) {
        if (!first) out << ' ';
        out << p.x << ' ' << p.y;
        first = false;
    }
    return out.str();
}

// The text split at single spaces, an empty piece counting as 0 and a last
// unpaired number ignored. False for a piece that is not a finite number or for
// more than MAX_CURVE_POINTS points.
bool ParseCurve(const std::string& text, CPoints& points)
{
    points.clear();
    std::vector<double> numbers;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        double v = 0.0;
        if (!piece.empty()) {
            std::istringstream in(piece);
            in.imbue(std::locale::classic());
            if (!(in >> v) || !std::isfinite(v)) return false;
            in >> std::ws;
            if (!in.eof()) return false;
        }
        numbers.push_back(v);
        if (numbers.size() > size_t(2 * MAX_CURVE_POINTS) + 1) return false;
        start = end + 1;
    }
    // A text ending in a space leaves an empty last piece, which is no number.
    if (!text.empty() && text.back() == ' ') numbers.pop_back();
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) points.emplace_back(numbers[i], numbers[i + 1]);
    return true;
}

bool IsRisingLine(const CInputOutputCurve& curve)
{
    const CPoints& p = curve.Points();
    return p.size() == 2 && p[0].x == 0.0 && p[0].y == 0.0 && p[1].x == 1.0 && p[1].y == 1.0;
}

} // namespace

void CBrushKeywords::Set(const std::string& name, const std::string& value)
{
    for (auto& item : m_items)
        if (item.first == name) {
            item.second = value;
            return;
        }
    m_items.emplace_back(name, value);
}

void CBrushKeywords::SetInt(const std::string& name, int value) { Set(name, std::to_string(value)); }

void CBrushKeywords::SetDouble(const std::string& name, double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    out << value;
    Set(name, out.str());
}

const std::string* CBrushKeywords::Find(const std::string& name) const
{
    for (const auto& item : m_items)
        if (item.first == name) return &item.second;
    return nullptr;
}

bool CBrushKeywords::GetDouble(const std::string& name, double& v) const
{
    const std::string* text = Find(name);
    if (!text) return false;
    std::istringstream in(*text);
    in.imbue(std::locale::classic());
    double d;
    if (!(in >> d) || !std::isfinite(d)) return false;
    in >> std::ws;
    if (!in.eof()) return false;
    v = d;
    return true;
}

bool CBrushKeywords::GetInt(const std::string& name, int& v) const
{
    double d;
    if (!GetDouble(name, d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) return false;
    v = int(d);
    return true;
}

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

bool CBrushKeywords::GetFlag(const std::string& name, bool& v) const
{
    const std::string* text = Find(name);
    if (!text) return false;
    v = *text == "true";
    return true;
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

std::vector<const CBrushKeywords*> CBrushKeywords::Children(const std::string& name) const
{
    std::vector<const CBrushKeywords*> out;
    for (const CBrushKeywords& c : m_children)
        if (c.m_name == name) out.push_back(&c);
    return out;
}

void WriteKeywords(const CBrushProperty& prop, CBrushKeywords& out)
{
    const int count = std::clamp(prop.m_count, 0, CBrushProperty::SLOT_COUNT);
    for (int i = 0; i < count; ++i) out.SetInt(OptionName(i), prop.m_value[i]);
}

void ReadKeywords(const CBrushKeywords& in, CBrushProperty& prop)
{
    const int count = std::clamp(prop.m_count, 0, CBrushProperty::SLOT_COUNT);
    for (int i = 0; i < count; ++i) in.GetInt(OptionName(i), prop.m_value[i]);
    prop.ForceValue();
}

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

bool ReadKeywords(const CBrushKeywords& element, CBrushInputControl& control)
{
    for (const CBrushKeywords* input : element.Children("uInput")) {
        const std::string* type = input->Find("uType");
        const int s = CBrushInputControl::Source(type ? *type : std::string());
        control.SetEnabled(s, true);
        CPoints points;
        if (const std::string* text = input->Find("uPoints")) {
            if (!ParseCurve(*text, points)) return false;
        }
        // Clear(points) clamps every coordinate into 0..1 and gives the straight
        // rising line for fewer than two points, which is also what a writer meant
        // by leaving the points out.
        control.Curve(s).Clear(points);
    }
    control.Deactivate();
    return true;
}

namespace {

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
    for (const NJitterKey& key : kJitterKeys)
        if (jitter.*key.field != 0) out.SetInt(key.name, jitter.*key.field);
}

void ReadKeywords(const CBrushKeywords& in, CBrushColorJitter& jitter)
{
    for (const NJitterKey& key : kJitterKeys) {
        int v;
        if (in.GetInt(key.name, v)) jitter.*key.field = std::clamp(v, 0, 100);
    }
}

void WriteKeywords(const CBrushInfo& info, CBrushKeywords& out)
{
    out.SetInt("type", int(info.Type()));
    out.Set("name", Utf8(info.m_name));
    out.SetInt("group", info.m_group);
    out.SetInt("blend", info.m_blend);
    if (info.Size() != info.SavedSize()) out.SetDouble("curR", info.Size());
    out.SetDouble("R", info.SavedSize());
    if (info.SizeMin() != 0.0) out.SetDouble("minR", info.SizeMin());
    out.SetDouble("alpha", info.m_opacity);
    if (info.m_control != 1.0) out.SetDouble("control", info.m_control);
    out.SetInt("correction", info.m_correction);
    if (info.IsUnified()) {
        WriteKeywords(info.m_postProcess, out);
        WriteKeywords(info.m_unified, out);
        return;
    }
    out.SetBool("pressWidth", info.PressureToSize());
    out.SetBool("pressTrans", info.PressureToOpacity());
    WriteKeywords(info.m_prop, out);
    WriteOlderTypeKeywords(info, out);
    WriteKeywords(info.m_postProcess, out);
}

void ReadKeywords(const CBrushKeywords& in, CBrushInfo& info)
{
    int type;
    if (in.GetInt("type", type)) {
        if (type == BrushLiquify)
            info.SetLiquify();
        else
            info.SetType(TBrushType(type));
    }
    if (const std::string* name = in.Find("name")) info.m_name = Wide(*name);
    in.GetInt("group", info.m_group);
    int blend;
    if (in.GetInt("blend", blend))
        info.m_blend = blend >= 0 && blend < kBlendModeCount ? blend : int(BlendNormal);
    double saved = info.SavedSize();
    in.GetDouble("R", saved);
    double size = saved;
    in.GetDouble("curR", size);
    info.SetSize(saved, true);
    info.SetSizeTemp(size);
    double minRatio = 0.0;
    in.GetDouble("minR", minRatio);
    info.SetSizeMin(minRatio);
    if (in.GetDouble("alpha", info.m_opacity)) info.m_opacity = std::clamp(info.m_opacity, 0.0, 1.0);
    double control = 1.0;
    in.GetDouble("control", control);
    info.m_control = control;
    int correction;
    if (in.GetInt("correction", correction)) info.m_correction = std::max(correction, -1);
    ReadKeywords(in, info.m_postProcess);
    if (info.IsUnified()) {
        ReadKeywords(in, info.m_unified);
        return;
    }
    bool on;
    if (in.GetBool("pressWidth", on)) info.SetPressureToSize(on);
    if (in.GetBool("pressTrans", on)) info.SetPressureToOpacity(on);
    ReadKeywords(in, info.m_prop);
    ReadOlderTypeKeywords(in, info);
}

void WriteKeywords(const CStrokePP& pp, CBrushKeywords& out)
{
    out.SetBool("pp", pp.m_enabled);
    out.SetDouble("ppStylusMul", pp.m_stylusMul);
    out.SetDouble("ppFingerMul", pp.m_fingerMul);
    out.SetDouble("ppFadeInLen", pp.m_fadeIn);
    out.SetDouble("ppFadeOutLen", pp.m_fadeOut);
    out.Set("ppFadeFunc", CStrokePP::FadeFunction2Str(pp.m_fadeFunction));
    out.SetDouble("ppInkPoolInLen", pp.m_inkInLen);
    out.SetDouble("ppInkPoolInAdd", pp.m_inkInAdd);
    out.SetDouble("ppInkPoolOutLen", pp.m_inkOutLen);
    out.SetDouble("ppInkPoolOutAdd", pp.m_inkOutAdd);
    out.Set("ppInkFunc", CStrokePP::InkFunction2Str(pp.m_inkFunction));
}

void ReadKeywords(const CBrushKeywords& in, CStrokePP& pp)
{
    in.GetBool("pp", pp.m_enabled);
    in.GetDouble("ppStylusMul", pp.m_stylusMul);
    in.GetDouble("ppFingerMul", pp.m_fingerMul);
    double fadeIn = pp.m_fadeIn;
    double fadeOut = pp.m_fadeOut;
    in.GetDouble("ppFadeInLen", fadeIn);
    in.GetDouble("ppFadeOutLen", fadeOut);
    int fadeFunction = pp.m_fadeFunction;
    if (const std::string* s = in.Find("ppFadeFunc")) fadeFunction = CStrokePP::Str2FadeFunction(*s);
    pp.SetFadeInOut(fadeIn, fadeOut, fadeFunction);
    double inLen = pp.m_inkInLen, inAdd = pp.m_inkInAdd, outLen = pp.m_inkOutLen, outAdd = pp.m_inkOutAdd;
    in.GetDouble("ppInkPoolInLen", inLen);
    in.GetDouble("ppInkPoolInAdd", inAdd);
    in.GetDouble("ppInkPoolOutLen", outLen);
    in.GetDouble("ppInkPoolOutAdd", outAdd);
    int inkFunction = pp.m_inkFunction;
    if (const std::string* s = in.Find("ppInkFunc")) inkFunction = CStrokePP::Str2InkFunction(*s);
    // Ink-pool lengths are fractions of the stroke.
    pp.SetInkPool(std::clamp(inLen, 0.0, 1.0), inAdd, pp.m_inkInRandom, std::clamp(outLen, 0.0, 1.0), outAdd,
                  pp.m_inkOutRandom, inkFunction);
}

} // namespace zelk
