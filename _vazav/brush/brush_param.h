// The keyword form of the brush records: attribute name and value text pairs, as
// brush files store them (the brush element, brush_element.h, is its XML face).
// Numbers are written and read in the "C" locale: reals in the shortest text that
// reads back the same double, integers in decimal. Every reader bounds what it
// takes: unknown attributes are skipped, a value that is no number of its form
// gives that key's default while the rest is still read (the reader then answers
// false), and values end clamped to their ranges. An empty value counts as absent.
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
    // Null for a missing or empty value.
    const std::string* Find(const std::string& name) const;
    // False (and v unchanged) when missing or not wholly a number of the form: an
    // integer of 32 bits, or a finite real.
    bool GetInt(const std::string& name, int& v) const;
    bool GetDouble(const std::string& name, double& v) const;
    // "true", "false" or a whole number (not 0 is true).
    bool GetBool(const std::string& name, bool& v) const;
    // Present: v becomes whether the text is exactly "true". False when missing.
    bool GetFlag(const std::string& name, bool& v) const;

    // The readers of the file form. Absent gives `absent` (true); a value that is
    // no number gives `absent` too, and false.
    bool Real(const std::string& name, double& v, double absent) const;
    bool Integer(const std::string& name, int& v, int absent) const;
    // Exactly "true"; anything else, absent included, is false.
    bool Flag(const std::string& name) const;
    // "true" true, "false" false, anything else def.
    bool BoolOr(const std::string& name, bool def) const;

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
bool ReadKeywords(const CBrushKeywords& in, CBrushProperty& prop);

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
bool ReadKeywords(const CBrushKeywords& in, CBrushColorJitter& jitter);

// Stroke post-processing as "pp", "ppStylusMul", "ppFingerMul", "ppFadeInLen",
// "ppFadeOutLen", "ppFadeFunc" (by name), "ppInkPoolInLen", "ppInkPoolInAdd",
// "ppInkPoolOutLen", "ppInkPoolOutAdd" and "ppInkFunc" (by name); the random ink
// amounts are not stored. Only "pp" (with "iriNuki") is written, and only when
// the post-processing is on; its values are read only then. The setters keep the
// lengths in 0..1.
void WriteKeywords(const CStrokePP& pp, CBrushKeywords& out);
bool ReadKeywords(const CBrushKeywords& in, CStrokePP& pp);

// A tip as the "uTip" element, a stroke as the "uStroke" element (its tips under
// "uTips"); the multi-tip brush as the "uUnified" child of the brush element and
// one "uStroke" child per enabled stroke. Readers end with ForceValue; names they
// do not know leave a field as it was.
void WriteKeywords(const CBrushUnifiedTip& tip, CBrushKeywords& element);
bool ReadKeywords(const CBrushKeywords& element, CBrushUnifiedTip& tip);
void WriteKeywords(const CBrushUnifiedStroke& stroke, CBrushKeywords& element);
bool ReadKeywords(const CBrushKeywords& element, CBrushUnifiedStroke& stroke);
void WriteKeywords(const CBrushUnified& unified, CBrushKeywords& brushElement);
bool ReadKeywords(const CBrushKeywords& brushElement, CBrushUnified& unified);

// Colours as "#RRGGBB" (upper case). Reading takes six hexadecimal digits, or
// seven characters whose first is skipped, as an opaque colour; any other text
// gives opaque black and false.
std::string ColorCode(TBpp32 c);
bool ParseColorCode(const std::string& text, TBpp32& c);

// What the older types keep in the first stroke and its first tip: "file",
// "texFile" with "texOp" ("mul", "sub", "mul2"), "texEffect" and "texRandom",
// "softEdge", "drawColor" with "drawColorFixedR/G/B", "aa".
void WriteOlderTypeKeywords(const CBrushInfo& info, CBrushKeywords& out);
bool ReadOlderTypeKeywords(const CBrushKeywords& in, CBrushInfo& info);

// Brush-type names of the file form; the dot, stamp and liquify types have none
// and are written as "pen", and any unknown name reads as the pen.
const char* BrushTypeName(TBrushType type);
TBrushType BrushTypeFromName(const std::string& name);
// Texture operations 0 "mul", 1 "sub", 2 "mul2" (empty for other values); reading
// "mul" gives 0, "mul2" 2 and any other text 1.
const char* TextureOpName(int op);
int TextureOpFromName(const std::string& name);

// The whole brush record: its own attributes, the older types' share of the first
// stroke with the slot values, the stroke post-processing and, for the multi-tip
// type, its elements; the name and the group only when asked for. Reading starts
// from Initialize, switches the type first so the slots carry that type's ranges,
// and with format version 0 converts the older slot layouts of the tip-image and
// scatter types. A script brush's slot values are kept as read, unclamped: its
// script declares their ranges when the brush is loaded for drawing, and nothing
// runs while reading. File names read are reduced to bare file names (empty when
// none is left). False when a number did not parse; that key took its default and
// the rest was read.
void WriteKeywords(const CBrushInfo& info, CBrushKeywords& out, bool withGroup = true,
                   bool withName = true);
bool ReadKeywords(const CBrushKeywords& in, CBrushInfo& info, bool withGroup = true, int version = 1);

// The file-name part of a name read from a file (after the last '/' or '\\'), or
// empty when that is no bare file name.
std::wstring BareFileName(const std::wstring& name);

} // namespace zelk
