// The properties of a text balloon as attributes and "Line" children of the element
// that owns it: a text object's "S" or a text layer's "Layer".
#include "_vazav/qvp/file_qvo_vector.h"

#include "_vazav/qvp/file_qvo_vector_values.h"
#include "_vazav/qvp/qvo_open_budget.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/string_util.h"
#include "zelk/panel/text_balloon.h"

#include <tinyxml.h>

#include <cstring>

namespace zelk {

namespace {

void Set(TiXmlElement& e, const char* name, const std::string& value)
{
    e.SetAttribute(name, value.c_str());
}

void SetBool(TiXmlElement& e, const char* name, bool v) { Set(e, name, BoolToString(v)); }

const char* AlignWord(int align)
{
    if (align == CTextBalloon::AlignCenter) return "center";
    if (align == CTextBalloon::AlignRight) return "bottom";
    return "top";
}

// An outline is stored only when it has a width: its colour alone draws nothing.
void SetEdge(TiXmlElement& e, const char* width, const char* colour, int pixels, TBpp32 c)
{
    if (pixels <= 0) return;
    e.SetAttribute(width, pixels);
    Set(e, colour, VectorColor(c));
}

bool Flag(TiXmlElement* e, const char* name) { return Attribute(e, name) == "true"; }

// A line as the balloon holds it: no more characters than the text has bytes, and
// room for the list to double.
uint64_t LineBytes(TiXmlElement* line)
{
    const char* text = line->Attribute("text");
    return 2 * sizeof(std::wstring) + (uint64_t(text ? std::strlen(text) : 0) + 1) * sizeof(wchar_t);
}

void ReadEdgeColor(TiXmlElement* e, const char* name, TBpp32& c)
{
    if (HasVectorAttribute(e, name)) c = ReadVectorColor(e, name);
}

// Sizes, spacing, rotation and outline widths, in their stored order: the first one
// that is not a number ends the group, and what was read before it stays.
void ReadNumbers(TiXmlElement* e, CTextBalloon& b)
{
    if (!ReadVectorNumber(e, "cs", b.m_charSize)) return;
    if (!ReadVectorNumber(e, "cm", b.m_charMargin)) return;
    if (!ReadVectorNumber(e, "lm", b.m_lineMargin)) return;
    if (HasVectorAttribute(e, "rotRad") && !ReadVectorNumber(e, "rotRad", b.m_angle)) return;
    if (HasVectorAttribute(e, "edgePixel") && !ReadVectorNumber(e, "edgePixel", b.m_innerEdge)) return;
    if (HasVectorAttribute(e, "edgePixel2")) ReadVectorNumber(e, "edgePixel2", b.m_outerEdge);
}

} // namespace

// Sizes and the rotation are written to the last digit: a balloon drawn again after
// reopening must give the picture it gave before.
void CVazavFileQVOVector::SetTextProperty(TiXmlElement& element, const CTextBalloon& balloon)
{
    TiXmlElement& e = element;
    Set(e, "type", "text");
    SetAttributeUnicode(&e, "font", balloon.m_family);
    // The balloon measures in pixels for every unit but 0.
    Set(e, "unit", balloon.m_unit == 0 ? "pt" : "pixel");
    Set(e, "cs", VectorExact(balloon.m_charSize));
    Set(e, "lm", VectorExact(balloon.m_lineMargin));
    Set(e, "cm", VectorExact(balloon.m_charMargin));
    SetBool(e, "column", balloon.m_vertical);
    SetBool(e, "bold", balloon.m_bold);
    SetBool(e, "italic", balloon.m_italic);
    SetBool(e, "strike", balloon.m_strikeOut);
    SetBool(e, "under", balloon.m_underline);
    Set(e, "align", AlignWord(balloon.m_align));
    Set(e, "rotRad", VectorExact(balloon.m_angle));
    SetEdge(e, "edgePixel", "edgeColor", balloon.m_innerEdge, balloon.m_innerEdgeColor);
    SetEdge(e, "edgePixel2", "edgeColor2", balloon.m_outerEdge, balloon.m_outerEdgeColor);
    for (int i = 0; i < balloon.LineNum(); ++i) {
        auto* line = new TiXmlElement("Line");
        SetAttributeUnicode(line, "text", balloon.Line(i));
        e.LinkEndChild(line);
    }
}

void CVazavFileQVOVector::GetTextProperty(TiXmlElement* element, CTextBalloon& balloon, CFontList*,
                                          CQvoOpenBudget* budget)
{
    TiXmlElement* e = element;
    if (!e) return;
    balloon.SetFont(AttributeUnicode(e, "font"), 0);
    balloon.m_vertical = Flag(e, "column");
    balloon.m_bold = Flag(e, "bold");
    balloon.m_italic = Flag(e, "italic");
    balloon.m_strikeOut = Flag(e, "strike");
    balloon.m_underline = Flag(e, "under");
    const std::string unit = Attribute(e, "unit");
    if (unit == "pt") balloon.m_unit = 0;
    if (unit == "pixel") balloon.m_unit = 1;
    const std::string align = Attribute(e, "align");
    if (align == "center") balloon.m_align = CTextBalloon::AlignCenter;
    if (align == "bottom" || align == "right") balloon.m_align = CTextBalloon::AlignRight;
    ReadEdgeColor(e, "edgeColor", balloon.m_innerEdgeColor);
    ReadEdgeColor(e, "edgeColor2", balloon.m_outerEdgeColor);
    ReadNumbers(e, balloon);
    for (TiXmlElement* line = e->FirstChildElement("Line"); line;
         line = line->NextSiblingElement("Line")) {
        if (!ChargeTo(budget, LineBytes(line))) return;
        balloon.AddLine(AttributeUnicode(line, "text"));
    }
}

} // namespace zelk
