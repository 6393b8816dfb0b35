/*
 * Converts between XML elements and keyword trees, and moves brush records through that tree in
 * both directions. A writer fills a temporary tree with WriteKeywords and then copies it into the
 * element; a reader copies the element into a tree and leaves the meaning of the keys to
 * ReadKeywords. The tree lives only for the call.
 */
#include "_vazav/brush/brush_element.h"

#include <tinyxml.h>

namespace zelk {

namespace {

// The limit bounds the recursion on deeply nested input. The root is depth 0; an element at depth
// 8 still gives its attributes, but its children are skipped.
void Convert(const TiXmlElement& element, CBrushKeywords& out, int depth)
{
    for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next())
        if (a->Name() && a->Value() && *a->Value()) out.Set(a->Name(), a->Value());
    if (depth >= CBrushElement::MAX_DEPTH) return;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        Convert(*child, out.AddChild(child->Value() ? child->Value() : ""), depth + 1);
}

} // namespace

void CBrushElement::ToKeywords(const TiXmlElement& element, CBrushKeywords& out) { Convert(element, out, 0); }

// Adds to what the element already holds: an attribute of the same name is overwritten, but
// children are appended, so writing twice into one element doubles them.
void CBrushElement::FromKeywords(const CBrushKeywords& in, TiXmlElement& element)
{
    for (const auto& item : in.Items()) element.SetAttribute(item.first.c_str(), item.second.c_str());
    for (const CBrushKeywords& child : in.AllChildren()) {
        TiXmlElement e(child.Name().c_str());
        FromKeywords(child, e);
        // TinyXml inserts a copy, so e must be complete before this call.
        element.InsertEndChild(e);
    }
}

bool CBrushElement::SetBrushInput(const CBrushInputControl& control, TiXmlElement& element)
{
    CBrushKeywords k;
    if (!WriteKeywords(control, k)) return false;
    FromKeywords(k, element);
    return true;
}

void CBrushElement::GetBrushInput(CBrushInputControl& control, const TiXmlElement& element)
{
    CBrushKeywords k;
    ToKeywords(element, k);
    ReadKeywords(k, control);
}

void CBrushElement::SetUnifiedStroke(const CBrushUnifiedStroke& stroke, TiXmlElement& element)
{
    CBrushKeywords k;
    WriteKeywords(stroke, k);
    FromKeywords(k, element);
}

void CBrushElement::GetUnifiedStroke(CBrushUnifiedStroke& stroke, const TiXmlElement& element)
{
    CBrushKeywords k;
    ToKeywords(element, k);
    ReadKeywords(k, stroke);
}

void CBrushElement::SetElement(TiXmlElement& element, const CBrushInfo& brush, bool withGroup, bool withName)
{
    CBrushKeywords k;
    WriteKeywords(brush, k, withGroup, withName);
    FromKeywords(k, element);
}

bool CBrushElement::GetElement(const TiXmlElement& element, CBrushInfo& brush, bool withGroup, int version)
{
    CBrushKeywords k;
    ToKeywords(element, k);
    return ReadKeywords(k, brush, withGroup, version);
}

} // namespace zelk
