// The "Material" elements of a layer's overlay: placed bitmaps (each with a row-stream
// chunk of its pixels) and comic frames.
#include "_vazav/qvp/file_qvo.h"

#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_overlay.h"
#include "_vazav/qvp/qvo_layer_parts.h"
#include "_vazav/qvp/qvp_tile_pack.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/pac.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zelk {

namespace {

// Growth step of a material's row stream.
constexpr int kMaterialStreamStep = 1024;
// Bounds on what a document may place: coordinates, scale factors, frame line widths
// and polygon points. Beyond them the drawing code would overflow its integers.
constexpr double kMaxCoord = 16777216.0;
constexpr double kMinScale = 1.0 / 1024.0;
constexpr double kMaxScale = 1024.0;
constexpr int kMaxLineWidth = 4096;
constexpr int kMaxPolyPoints = 65536;
// A placed bitmap is held as a plain image too: larger ones (1 GiB at 32 bits) are
// refused rather than allocated on a document's word.
constexpr int64_t kMaxMaterialPixels = int64_t(1) << 28;

double Coord(TiXmlElement* e, const char* name, double def)
{
    return std::clamp(AttrDouble(e, name, def), -kMaxCoord, kMaxCoord);
}

double Scale(TiXmlElement* e, const char* name)
{
    const double s = AttrDouble(e, name, 1.0);
    const double m = std::clamp(std::fabs(s), kMinScale, kMaxScale);
    return s < 0.0 ? -m : m;
}

uint8_t Component(TiXmlElement* e, const char* name) { return uint8_t(AttrInt(e, name, 0) & 0xFF); }

void SetFrameColour(TiXmlElement* e, TBpp32 c)
{
    SetAttrInt(e, "red", c.r);
    SetAttrInt(e, "green", c.g);
    SetAttrInt(e, "blue", c.b);
}

// Line width and colour of a frame element into p.
void GetFrameLine(TiXmlElement* e, CVazavLayerOverlayProp& p)
{
    p.m_lineWidth = std::clamp(AttrInt(e, "fw", 4), 0, kMaxLineWidth);
    TBpp32 c = MakeBpp32(0xFF000000u);
    c.r = Component(e, "red");
    c.g = Component(e, "green");
    c.b = Component(e, "blue");
    p.m_color = c;
}

void SaveBitmap(CVazavLayerOverlayData& m, TiXmlElement& e, CPackerEncode* packer,
                const std::string& name)
{
    const CVazavLayerOverlayProp& p = m.Prop();
    e.SetAttribute("type", "bitmap");
    SetAttrInt(&e, "width", m.Img().Width());
    SetAttrInt(&e, "height", m.Img().Height());
    e.SetAttribute("bpp", "32");
    SetAttrInt(&e, "x", int(std::clamp(std::trunc(p.m_cx), -kMaxCoord, kMaxCoord)));
    SetAttrInt(&e, "y", int(std::clamp(std::trunc(p.m_cy), -kMaxCoord, kMaxCoord)));
    SetAttrDouble(&e, "mulx", p.m_sx);
    SetAttrDouble(&e, "muly", p.m_sy);
    SetAttrDouble(&e, "rot", p.m_angle);
    e.SetAttribute("bin", name.c_str());
    if (!packer) return;
    // A chunk that cannot be added does not stop the save; the container reports a
    // failed write when it is closed.
    CBitBuffer stream(kMaterialStreamStep);
    GetPackedTile_Old(m.Img(), &stream);
    if (!stream.m_error) packer->AddData(stream.m_data, stream.m_bytePos, name.c_str(), kPackerZlib);
}

void SaveFrame(const CVazavLayerOverlayData& m, TiXmlElement& e)
{
    const CVazavLayerOverlayProp& p = m.Prop();
    if (m.Kind() == CVazavLayerOverlayData::KindFrameRect) {
        e.SetAttribute("type", "frameRect");
        SetAttrDouble(&e, "x0", p.m_x1);
        SetAttrDouble(&e, "y0", p.m_y1);
        SetAttrDouble(&e, "x1", p.m_x2);
        SetAttrDouble(&e, "y1", p.m_y2);
    } else {
        e.SetAttribute("type", "framePoly");
        SetAttrInt(&e, "num", int(p.m_points.size()));
        for (size_t i = 0; i < p.m_points.size(); ++i) {
            SetAttrDouble(&e, ("x" + std::to_string(i)).c_str(), p.m_points[i].x);
            SetAttrDouble(&e, ("y" + std::to_string(i)).c_str(), p.m_points[i].y);
        }
    }
    SetAttrInt(&e, "fw", p.m_lineWidth);
    SetFrameColour(&e, p.m_color);
}

void OpenBitmap(CVazavLayerOverlay& overlay, TiXmlElement* e, CPackerDecode* decoder,
                const std::string& name)
{
    CImageTile<CImage32> image;
    void* data = nullptr;
    TPackerHeader header{};
    if (decoder && decoder->Get(name.c_str(), &header, &data) && data) {
        const int w = std::clamp(AttrInt(e, "width", 0), 0, IMAGE_TILE_MAX_SIDE);
        const int h = std::clamp(AttrInt(e, "height", 0), 0, IMAGE_TILE_MAX_SIDE);
        if (int64_t(w) * h <= kMaxMaterialPixels && image.Resize(w, h))
            ExtractPackedTile_Old(image, static_cast<const unsigned char*>(data), header.rawSize);
    }
    std::free(data);
    CVazavLayerOverlayProp p;
    p.SetImg(Coord(e, "x", 0.0), Coord(e, "y", 0.0), Scale(e, "mulx"), Scale(e, "muly"),
             AttrDouble(e, "rot", 0.0));
    // A bitmap without pixels is one transparent pixel.
    CImage32 plain(1, 1);
    plain.PixelSet(0, 0, MakeBpp32(0));
    if (image.Width() > 0 && image.Height() > 0 && !image.Export(&plain)) return;
    overlay.AddImg(plain, p, false);
}

void OpenFrameRect(CVazavLayerOverlay& overlay, TiXmlElement* e)
{
    CVazavLayerOverlayProp p;
    p.m_x1 = Coord(e, "x0", 0.0);
    p.m_y1 = Coord(e, "y0", 0.0);
    p.m_x2 = Coord(e, "x1", 100.0);
    p.m_y2 = Coord(e, "y1", 100.0);
    GetFrameLine(e, p);
    overlay.AddFrame(p, true, false);
}

void OpenFramePoly(CVazavLayerOverlay& overlay, TiXmlElement* e)
{
    const int num = std::min(AttrInt(e, "num", 0), kMaxPolyPoints);
    if (num <= 0) return;
    CVazavLayerOverlayProp p;
    p.m_points.reserve(size_t(num));
    for (int i = 0; i < num; ++i) {
        const std::string n = std::to_string(i);
        p.m_points.emplace_back(Coord(e, ("x" + n).c_str(), 0.0), Coord(e, ("y" + n).c_str(), 0.0));
    }
    GetFrameLine(e, p);
    overlay.AddFrame(p, false, false);
}

} // namespace

void CVazavFileQVO::SaveLayerOverlay(CVazavLayer* layer, TiXmlElement& layerElement,
                                     CPackerEncode* packer, const std::string& baseName)
{
    if (!layer) return;
    CVazavLayerOverlay::TMaterialList& list = layer->Overlay().Materials();
    const int count = list.count();
    for (int m = 0; m < count; ++m) {
        CVazavLayerOverlayData* material = list[m];
        if (!material) continue;
        TiXmlElement element("Material");
        if (material->IsImage())
            SaveBitmap(*material, element, packer, baseName + std::to_string(m));
        else
            SaveFrame(*material, element);
        layerElement.InsertEndChild(element);
    }
}

void CVazavFileQVO::OpenLayerOverlay(CVazavLayer* layer, TiXmlElement* layerElement,
                                     CPackerDecode* decoder, const std::string& baseName)
{
    if (!layer) return;
    CVazavLayerOverlay& overlay = layer->Overlay();
    int m = 0;
    for (TiXmlElement* e = layerElement ? layerElement->FirstChildElement("Material") : nullptr; e;
         e = e->NextSiblingElement("Material"), ++m) {
        // Every element counts for the chunk index, also those of unknown kinds.
        const std::string type = Attribute(e, "type");
        if (type == "bitmap")
            OpenBitmap(overlay, e, decoder, baseName + std::to_string(m));
        else if (type == "frameRect")
            OpenFrameRect(overlay, e);
        else if (type == "framePoly")
            OpenFramePoly(overlay, e);
    }
    overlay.Update();
}

}  // namespace zelk
