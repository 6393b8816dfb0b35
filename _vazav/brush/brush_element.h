// The brush element: the XML form of one brush record, shared by the brush file,
// the brush lists and the strokes of pen layers (which write it without name and
// group and read it as version 1). It is the keyword form (brush_param.h) as TinyXml
// attributes and child elements; an empty attribute counts as absent.
//
// Reading runs nothing: a script brush keeps the script name and its "option"
// values as read, and its script declares its parameters only when the brush is
// loaded for drawing.
#pragma once

#include "_vazav/brush/brush_param.h"

#include <string>

class TiXmlElement;

namespace zelk {

class CBrushElement {
public:
    // Child elements deeper than this are not read: the form nests four deep.
    static constexpr int MAX_DEPTH = 8;

    static std::string TypeToString(TBrushType type) { return BrushTypeName(type); }
    static TBrushType StringToType(const std::string& name) { return BrushTypeFromName(name); }
    static std::string TextureOpToString(int op) { return TextureOpName(op); }
    static int StringToTextureOp(const std::string& name) { return TextureOpFromName(name); }

    // One "uInput" child per enabled source; false, nothing added, when none is on.
    static bool SetBrushInput(const CBrushInputControl& control, TiXmlElement& element);
    // Nothing without an "uInput" child. The caller resets the curves first.
    static void GetBrushInput(CBrushInputControl& control, const TiXmlElement& element);
    static void SetUnifiedStroke(const CBrushUnifiedStroke& stroke, TiXmlElement& element);
    static void GetUnifiedStroke(CBrushUnifiedStroke& stroke, const TiXmlElement& element);

    static void SetElement(TiXmlElement& element, const CBrushInfo& brush, bool withGroup, bool withName);
    // Fills brush from the element (Initialize first). False when a number did not
    // parse: that key took its default and the rest was read.
    static bool GetElement(const TiXmlElement& element, CBrushInfo& brush, bool withGroup, int version);

    // The element and the keyword form, both ways.
    static void ToKeywords(const TiXmlElement& element, CBrushKeywords& out);
    static void FromKeywords(const CBrushKeywords& in, TiXmlElement& element);
};

} // namespace zelk
