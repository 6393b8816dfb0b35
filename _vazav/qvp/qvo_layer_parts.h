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


// The brush element of a pen stroke: the full brush element without name and
// group, read back as version 1.
void SetPenBrushElement(TiXmlElement& e, const CBrushInfo& brush);
// Resets brush and reads the element back; nothing runs. False when a number did
// not parse (that key took its default, the rest was read).
bool GetPenBrushElement(TiXmlElement* e, CBrushInfo& brush);

}  // namespace zelk
