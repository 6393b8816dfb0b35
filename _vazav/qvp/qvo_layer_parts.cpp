#include "_vazav/qvp/qvo_layer_parts.h"

#include "_vazav/brush/brush_info.h"
#include "zelk/core/strict_text.h"
#include "zelk/blend/blend_mode.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/string_util.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zelk {

namespace {

template <class V>
V AttrNumber(TiXmlElement* e, const char* name, V def)
{
    V v = def;
    return QvoParseNumber(Attribute(e, name), v) ? v : def;
}

// Brush type names; types without their own name are written as the pen.
const char* const kTypeNames[kBrushTypeCount] = {
    "pen",    "air",       "wc",        "erase",      "pen",     "edge",    "edge2",
    "blur",   "finger",    "mix",       "program",    "bitmap",  "bitmapwc", "scatter",
    "scatterwc", "scattermix", "pen",   "pattern",    "roller",  "unified", "pen"};

TBrushType TypeFromName(const std::string& name)
{
    for (int t = 0; t < kBrushTypeCount; ++t)
        if (name == kTypeNames[t]) return TBrushType(t);
    return BrushPen;
}

std::string OptionKey(int i) { return "option" + std::to_string(i); }

} // namespace

int AttrInt(TiXmlElement* e, const char* name, int def) { return AttrNumber(e, name, def); }

double AttrDouble(TiXmlElement* e, const char* name, double def) { return AttrNumber(e, name, def); }

bool AttrBool(TiXmlElement* e, const char* name, bool def)
{
    return ToBool(Attribute(e, name), def);
}

void SetAttrInt(TiXmlElement* e, const char* name, int value)
{
    e->SetAttribute(name, IntToString(value).c_str());
}

void SetAttrDouble(TiXmlElement* e, const char* name, double value)
{
    e->SetAttribute(name, DoubleToString(value).c_str());
}

void SetPenBrushElement(TiXmlElement& e, const CBrushInfo& brush)
{
    e.SetAttribute("type", kTypeNames[std::clamp(int(brush.Type()), 0, kBrushTypeCount - 1)]);
    if (brush.m_blend != BlendNormal)
        e.SetAttribute("blend", ModeString(TBlendMode(brush.m_blend)).c_str());
    SetAttrDouble(&e, "R", brush.SavedSize());
    if (brush.Size() != brush.SavedSize()) SetAttrDouble(&e, "curR", brush.Size());
    if (brush.SizeMin() != 0.0) SetAttrDouble(&e, "minR", brush.SizeMin());
    SetAttrDouble(&e, "alpha", brush.m_opacity);
    if (brush.m_control != 1.0) SetAttrDouble(&e, "control", brush.m_control);
    if (brush.m_correction != -1) SetAttrInt(&e, "correction", brush.m_correction);
    if (brush.IsUnified()) return;
    e.SetAttribute("pressWidth", BoolToString(brush.PressureToSize()).c_str());
    e.SetAttribute("pressTrans", BoolToString(brush.PressureToOpacity()).c_str());
    if (brush.IsProgram()) SetAttributeUnicode(&e, "file", brush.m_prop.m_fileName);
    for (int i = 0; i < brush.m_prop.m_count && i < CBrushProperty::SLOT_COUNT; ++i)
        SetAttrInt(&e, OptionKey(i).c_str(), brush.m_prop.m_value[i]);
}

bool GetPenBrushElement(TiXmlElement* e, CBrushInfo& brush)
{
    brush.Initialize();
    if (!e) return true;
    bool ok = true;
    // A present number that does not parse fails the read; absent keeps def.
    const auto number = [&](const char* key, auto def) {
        const std::string s = Attribute(e, key);
        decltype(def) v = def;
        if (!s.empty() && !QvoParseNumber(s, v)) {
            ok = false;
            return def;
        }
        return v;
    };
    const auto real = [&](const char* key, double def) { return number(key, def); };
    const auto integer = [&](const char* key, int def) { return number(key, def); };

    brush.m_blend = StringMode(Attribute(e, "blend"));
    brush.SetType(TypeFromName(Attribute(e, "type")));
    if (!brush.IsUnified()) {
        brush.SetPressureToSize(ToBool(Attribute(e, "pressWidth")));
        brush.SetPressureToOpacity(ToBool(Attribute(e, "pressTrans")));
        if (brush.IsProgram()) {
            const std::wstring file = AttributeUnicode(e, "file");
            brush.m_prop.m_fileName = IsBareFileName(file) ? file : std::wstring();
        }
        for (int i = 0; i < brush.m_prop.m_count && i < CBrushProperty::SLOT_COUNT; ++i)
            brush.m_prop.m_value[i] = integer(OptionKey(i).c_str(), brush.m_prop.m_value[i]);
        brush.m_prop.ForceValue();
    }
    const double saved = real("R", 0.0);
    brush.SetSize(saved, true);
    brush.SetSize(real("curR", brush.SavedSize()), false);
    brush.SetSizeMin(real("minR", 0.0));
    brush.m_opacity = std::clamp(real("alpha", 1.0), 0.0, 1.0);
    const double control = real("control", 1.0);
    brush.m_control = control < 0.01 || control > 4.0 ? 1.0 : control;
    brush.m_correction = std::max(integer("correction", -1), -1);
    return ok;
}

}  // namespace zelk
