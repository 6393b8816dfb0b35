// Attribute forms of the layer part elements ("LayerMask", "Pen", "Material") and the
// brush settings of a pen stroke's "Info" element.
//
// Values are text in the classic "C" locale: integers in decimal, decimal numbers in the
// default stream format of a double (six significant digits), booleans "true"/"false".
// A reader gives an absent or empty attribute its default, and so also a value that is
// not wholly a number of the expected form, or not finite: a damaged document opens.
#pragma once

#include <string>

class TiXmlElement;

namespace zelk {

class CBrushInfo;

int AttrInt(TiXmlElement* e, const char* name, int def);
double AttrDouble(TiXmlElement* e, const char* name, double def);
// "true" and "false"; anything else gives def.
bool AttrBool(TiXmlElement* e, const char* name, bool def);
void SetAttrInt(TiXmlElement* e, const char* name, int value);
void SetAttrDouble(TiXmlElement* e, const char* name, double value);


// The brush element of a pen stroke, without name and group: type, sizes, opacity,
// pressure exponent, stroke correction, blend mode, the older types' pressure
// switches, the parameter slots and a script brush's script file name. This is the
// part of the brush file's element that the pen layer needs; the brush file format
// owns the full element.
void SetPenBrushElement(TiXmlElement& e, const CBrushInfo& brush);
// Resets brush and reads the element back. A script name that is not a bare file
// name is dropped. False when a number did not parse (the rest keeps its defaults).
bool GetPenBrushElement(TiXmlElement* e, CBrushInfo& brush);

}  // namespace zelk
