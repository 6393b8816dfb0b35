/*
 * Turns element attributes into numbers and back for the layer part elements, and passes pen brush
 * settings to CBrushElement with fixed options, so that callers need not know them. Both number
 * readers go through one template and so share the same fallback.
 */
#include "_vazav/qvp/qvo_layer_parts.h"

#include "_vazav/brush/brush_element.h"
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
    // A failed parse returns def itself, whatever the parser left in v.
    V v = def;
    return QvoParseNumber(Attribute(e, name), v) ? v : def;
}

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

// Six significant digits are kept: 1234.5678 is written as 1234.57 and reads back as that.
void SetAttrDouble(TiXmlElement* e, const char* name, double value)
{
    e->SetAttribute(name, DoubleToString(value).c_str());
}

void SetPenBrushElement(TiXmlElement& e, const CBrushInfo& brush)
{
    CBrushElement::SetElement(e, brush, false, false);
}

bool GetPenBrushElement(TiXmlElement* e, CBrushInfo& brush)
{
    // A missing element is no error: the brush gets its initial settings.
    if (!e) {
        brush.Initialize();
        return true;
    }
    return CBrushElement::GetElement(*e, brush, false, 1);
}

}  // namespace zelk
