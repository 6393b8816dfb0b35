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

class CBrushKeywords {
public:
    void Set(const std::string& name, const std::string& value);
    void SetInt(const std::string& name, int value);
    void SetDouble(const std::string& name, double value);
    void SetBool(const std::string& name, bool value) { SetInt(name, value ? 1 : 0); }

    bool Has(const std::string& name) const { return Find(name) != nullptr; }
    const std::string* Find(const std::string& name) const;
    // False (and v unchanged) when missing or not a whole finite number.
    bool GetInt(const std::string& name, int& v) const;
    bool GetDouble(const std::string& name, double& v) const;
    bool GetBool(const std::string& name, bool& v) const;

    const std::vector<std::pair<std::string, std::string>>& Items() const { return m_items; }

private:
    std::vector<std::pair<std::string, std::string>> m_items;
};

// Slot values in use, "option0".."option9".
void WriteKeywords(const CBrushProperty& prop, CBrushKeywords& out);
void ReadKeywords(const CBrushKeywords& in, CBrushProperty& prop);

// Each source's switch under its name ("pressure", ...) and its curve points under
// the name plus "Curve" as "x y x y ...".
void WriteKeywords(const CBrushInputControl& control, CBrushKeywords& out);
void ReadKeywords(const CBrushKeywords& in, CBrushInputControl& control);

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

// The record's own attributes, the two pressure switches, the slot values and the
// stroke post-processing. The
// reader switches the type first so the slots carry that type's ranges.
void WriteKeywords(const CBrushInfo& info, CBrushKeywords& out);
void ReadKeywords(const CBrushKeywords& in, CBrushInfo& info);

} // namespace zelk
