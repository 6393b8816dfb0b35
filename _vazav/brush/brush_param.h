// The keyword form of the brush records: attribute name and value text pairs, as
// brush files store them. Numbers are written and read in the "C" locale. Every
// reader bounds what it takes: unknown attributes are skipped, unreadable numbers
// leave the field as it was, and values end clamped to their ranges.
#pragma once

#include "_vazav/brush/brush_info.h"

#include <string>
#include <utility>
#include <vector>

namespace zelk {

// One element of the form: attributes in writing order and child elements, as the
// brush file's XML holds them.
class CBrushKeywords {
public:
    CBrushKeywords() = default;
    explicit CBrushKeywords(const std::string& name) : m_name(name) {}

    const std::string& Name() const { return m_name; }

    void Set(const std::string& name, const std::string& value);
    void SetInt(const std::string& name, int value);
    void SetDouble(const std::string& name, double value);
    // "true" / "false".
    void SetBool(const std::string& name, bool value) { Set(name, value ? "true" : "false"); }

    bool Has(const std::string& name) const { return Find(name) != nullptr; }
    const std::string* Find(const std::string& name) const;
    // False (and v unchanged) when missing or not a whole finite number.
    bool GetInt(const std::string& name, int& v) const;
    bool GetDouble(const std::string& name, double& v) const;
    // "true", "false" or a whole number (not 0 is true).
    bool GetBool(const std::string& name, bool& v) const;
    // Present: v becomes whether the text is exactly "true". False when missing.
    bool GetFlag(const std::string& name, bool& v) const;

    const std::vector<std::pair<std::string, std::string>>& Items() const { return m_items; }

    CBrushKeywords& AddChild(const std::string& name);
    // The first child of that name; null when there is none.
    const CBrushKeywords* Child(const std::string& name) const;
    std::vector<const CBrushKeywords*> Children(const std::string& name) const;
    const std::vector<CBrushKeywords>& AllChildren() const { return m_children; }

private:
    std::string m_name;
    std::vector<std::pair<std::string, std::string>> m_items;
    std::vector<CBrushKeywords> m_children;
};

// Slot values in use, "option0".."option9".
void WriteKeywords(const CBrushProperty& prop, CBrushKeywords& out);
void ReadKeywords(const CBrushKeywords& in, CBrushProperty& prop);

// An input control element ("uSizeControl", ...): one "uInput" child per enabled
// source, in source order, with "uType" (the source's name) and "uPoints" ("x y x y
// ...", left out for the straight rising line). The writer adds nothing and gives
// false when no source is enabled. The reader switches on each named source and
// takes its points (an "uInput" without points gets the straight rising line); it
// does nothing without an "uInput" child, and gives false on a number that does
// not parse. Callers reset the control before reading.
bool WriteKeywords(const CBrushInputControl& control, CBrushKeywords& element);
bool ReadKeywords(const CBrushKeywords& element, CBrushInputControl& control);

// "uColorJitterHue", "uColorJitterLight", "uColorJitterSat", "uColorJitterAlpha",
// each written when not 0; read back into 0..100.
void WriteKeywords(const CBrushColorJitter& jitter, CBrushKeywords& out);
void ReadKeywords(const CBrushKeywords& in, CBrushColorJitter& jitter);

// Stroke post-processing as "pp", "ppStylusMul", "ppFingerMul", "ppFadeInLen",
// "ppFadeOutLen", "ppFadeFunc" (by name), "ppInkPoolInLen", "ppInkPoolInAdd",
// "ppInkPoolOutLen", "ppInkPoolOutAdd" and "ppInkFunc" (by name); the random ink
// amounts are not stored. Lengths are read back into 0..1.
void WriteKeywords(const CStrokePP& pp, CBrushKeywords& out);
void ReadKeywords(const CBrushKeywords& in, CStrokePP& pp);

// A tip as the "uTip" element, a stroke as the "uStroke" element (its tips under
// "uTips"); the multi-tip brush as the "uUnified" child of the brush element and
// one "uStroke" child per enabled stroke. Readers end with ForceValue; names they
// do not know leave a field as it was.
void WriteKeywords(const CBrushUnifiedTip& tip, CBrushKeywords& element);
void ReadKeywords(const CBrushKeywords& element, CBrushUnifiedTip& tip);
void WriteKeywords(const CBrushUnifiedStroke& stroke, CBrushKeywords& element);
void ReadKeywords(const CBrushKeywords& element, CBrushUnifiedStroke& stroke);
void WriteKeywords(const CBrushUnified& unified, CBrushKeywords& brushElement);
void ReadKeywords(const CBrushKeywords& brushElement, CBrushUnified& unified);

// Colours as six hexadecimal digits "RRGGBB"; a leading "#" is accepted on reading.
std::string ColorCode(TBpp32 c);
bool ParseColorCode(const std::string& text, TBpp32& c);

// What the older types keep in the first stroke and its first tip: "file",
// "texFile" with "texOp" ("mul", "sub", "mul2"), "texEffect" and "texRandom",
// "softEdge", "drawColor" with "drawColorFixedR/G/B", "aa".
void WriteOlderTypeKeywords(const CBrushInfo& info, CBrushKeywords& out);
void ReadOlderTypeKeywords(const CBrushKeywords& in, CBrushInfo& info);

// The record's own attributes, the two pressure switches, the slot values, the
// stroke post-processing and, for the multi-tip type, its elements. The
// reader switches the type first so the slots carry that type's ranges.
void WriteKeywords(const CBrushInfo& info, CBrushKeywords& out);
void ReadKeywords(const CBrushKeywords& in, CBrushInfo& info);

} // namespace zelk
