// The value forms of the vector-layer XML: numbers, colours and point lists as
// attribute texts, and the strict readers of them. Nothing here looks at the user's
// locale, so a document reads the same on every machine.
#pragma once

#include "_vazav/layer/vector_object.h"

#include <string>

class TiXmlElement;

namespace zelk {

// ---- writing ----

// The decimal form: whole numbers without decimals, else at most three decimals and
// no trailing zeros beyond what the value needs ("2", "2.5", "0.25", "1.235"). A
// value that is not finite is written as "0".
void AppendVectorDecimal(std::string& out, double v);
// The shortest text that reads back as exactly v.
std::string VectorExact(double v);
// Six upper-case hexadecimal digits of the colour's low 24 bits.
std::string VectorColor(TBpp32 c);
// Every number in decimal form, joined by commas: x,y per point, x,y,value per
// stroke point.
std::string VectorPointList(const CVazavVector::TPoints& points);
std::string VectorPointList(const CVazavVector::TStrokePoints& points);

// ---- reading ----

// Whole-text conversions: the text must be exactly one number (an optional sign,
// no spaces, nothing after it); a double must also be finite. The empty text gives
// 0. On false out is left as it was.
bool VectorParse(const std::string& text, double& out);
bool VectorParse(const std::string& text, int& out);

bool HasVectorAttribute(TiXmlElement* e, const char* name);
// The attribute converted into out: absent counts as the empty text (0). False,
// out unchanged, when the text is not a number.
bool ReadVectorNumber(TiXmlElement* e, const char* name, double& out);
bool ReadVectorNumber(TiXmlElement* e, const char* name, int& out);
// The same only when the attribute is there; out stays as it was otherwise.
void ReadVectorNumberIfPresent(TiXmlElement* e, const char* name, double& out);
void ReadVectorNumberIfPresent(TiXmlElement* e, const char* name, int& out);
void ReadVectorBoolIfPresent(TiXmlElement* e, const char* name, bool& out);
// Hexadecimal digits (either case, at most eight) with alpha forced to 255; black
// when absent or not hexadecimal.
TBpp32 ReadVectorColor(TiXmlElement* e, const char* name);

// The numbers of a comma-separated list, empty items skipped, taken two per point
// (three per stroke point). An incomplete last point is dropped, an item that is no
// number reads as 0, and reading stops after VECTOR_MAX_POINTS points.
CVazavVector::TPoints ParseVectorPoints(const std::string& text);
CVazavVector::TStrokePoints ParseVectorStrokePoints(const std::string& text);
// How many points the parsers above take from text, perPoint numbers a point,
// counted without making them.
int VectorPointCount(const std::string& text, int perPoint);

} // namespace zelk
