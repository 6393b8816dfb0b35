// The "Pen" element of a pen layer: one "Obj" per stroke object with its brush settings
// ("Info") and points ("V").
#include "_vazav/qvp/file_qvo.h"

#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_pen.h"
#include "_vazav/qvp/qvo_layer_parts.h"
#include "_vazav/qvp/qvo_open_budget.h"
#include "zelk/core/libzelk.h"

#include <tinyxml.h>

#include <algorithm>

namespace zelk {

namespace {

// Stroke objects read from one document. An object costs about 10 KB of brush settings
// whatever its element holds, so an empty "Obj" must not be worth that a thousand
// times over without limit.
constexpr int kMaxObjectsRead = 65536;

void SavePoints(const CStroke& stroke, TiXmlElement& obj)
{
    for (const CStrokePoint& p : stroke.Data()) {
        TiXmlElement v("V");
        SetAttrDouble(&v, "x", p.x);
        SetAttrDouble(&v, "y", p.y);
        if (p.pressure != 1.0) SetAttrDouble(&v, "p", p.pressure);
        obj.InsertEndChild(v);
    }
}

// One stroke object from its element, appended to the pen part; engine is reused
// across objects (the pen part copies what it needs of it).
void OpenObject(TiXmlElement* obj, CVazavLayerPen& pen, CVazavBrush& engine)
{
    CBrushInfo brush;
    if (TiXmlElement* info = obj->FirstChildElement("Info")) GetPenBrushElement(info, brush);
    brush.SetSize(std::clamp(AttrDouble(obj, "width", 1.0), CBrushInfo::MIN_SIZE,
                             CBrushInfo::MAX_SIZE),
                  false);

    CBrushStroke stroke;
    stroke.SetInfo(&brush);
    int count = 0;
    for (TiXmlElement* v = obj->FirstChildElement("V"); v && count < CPenObject::MAX_POINTS;
         v = v->NextSiblingElement("V"), ++count)
        stroke.Add(CStrokePoint(AttrDouble(v, "x", 0.0), AttrDouble(v, "y", 0.0),
                                AttrDouble(v, "p", 1.0)));

    engine.SetType(brush.Type());
    CVazavBrushUpdateInfo u;
    u.m_size = brush.Size();
    u.m_opacity = brush.m_opacity;
    u.m_aa = AttrBool(obj, "aa", true);
    TBpp32 c = MakeBpp32(0xFF000000u);
    c.r = uint8_t(AttrInt(obj, "r", 0) & 0xFF);
    c.g = uint8_t(AttrInt(obj, "g", 0) & 0xFF);
    c.b = uint8_t(AttrInt(obj, "b", 0) & 0xFF);
    u.m_color = c;
    u.m_eraser = AttrBool(obj, "eraser", false);
    pen.Add(stroke, engine, u);
}

} // namespace

void CVazavFileQVO::SaveLayerPen(CVazavLayer* layer, TiXmlElement& penElement)
{
    if (!layer) return;
    for (const CPenObject& o : layer->Pen().Objects()) {
        TiXmlElement obj("Obj");
        TiXmlElement info("Info");
        SetPenBrushElement(info, o.m_brush);
        obj.InsertEndChild(info);
        SetAttrDouble(&obj, "width", o.m_info.m_size);
        obj.SetAttribute("aa", o.m_info.m_aa ? "true" : "false");
        SetAttrInt(&obj, "r", o.m_info.m_color.r);
        SetAttrInt(&obj, "g", o.m_info.m_color.g);
        SetAttrInt(&obj, "b", o.m_info.m_color.b);
        if (o.m_info.m_eraser) obj.SetAttribute("eraser", "true");
        SavePoints(o.m_stroke, obj);
        penElement.InsertEndChild(obj);
    }
}

void CVazavFileQVO::OpenLayerPen(CVazavLayer* layer, TiXmlElement* layerElement, CQvoOpenBudget* budget)
{
    if (!layer) return;
    if (TiXmlElement* pen = layerElement ? layerElement->FirstChildElement("Pen") : nullptr) {
        CVazavBrush engine;
        for (TiXmlElement* obj = pen->FirstChildElement("Obj");
             obj && layer->Pen().Num() < std::min(kMaxObjectsRead, CVazavLayerPen::MAX_OBJECTS) &&
             (!budget || budget->Charge(CQvoOpenBudget::PEN_OBJECT_BYTES));
             obj = obj->NextSiblingElement("Obj"))
            OpenObject(obj, layer->Pen(), engine);
    }
    layer->OnUpdatePen();
}

}  // namespace zelk
