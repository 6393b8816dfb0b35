/*
 * Reads brush textures, tip sets and display names out of native packages. Textures and tips go
 * through a package opened into a throwaway engine, whose layers are copied out before it is
 * destroyed; names need only the XML part and open no engine. The brush resource store reaches the
 * two picture readers through the callbacks installed here, while Apply ties a texture to one
 * stroke of a brush.
 */
#include "_vazav/qvp/file_brush_texture.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_param.h"
#include "_vazav/brush/brush_texture.h"
#include "_vazav/brush/stroke_material.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer.h"
#include "_vazav/qvp/file_qvo.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_open_info.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk.h"

#include <QString>

#include <tinyxml.h>

#include <cstring>
#include <memory>

namespace zelk {

namespace {

// A package opened into an engine of its own.
struct NPackage {
    // Must stay declared before engine, whose initializer uses it; members are built in this order
    // and destroyed in the reverse one.
    CVazavEngineParam param{CVazavEngineParam::Defaults};
    std::unique_ptr<CVazavEngine> engine = std::make_unique<CVazavEngine>(param);

    bool Open(const std::wstring& path)
    {
        CQVOOpenInfo info;
        return CVazavFileQVP::Open(engine.get(), path, nullptr, &info, nullptr);
    }
};

// The part of name after the first occurrence of prefix, when it holds one.
bool AfterPrefix(const std::wstring& name, const std::wstring& prefix, std::wstring& out)
{
    // The prefix may stand anywhere in the name: "en:" turns "en:Canvas" into "Canvas". Without a
    // match out keeps its value, which the loop in GetName relies on.
    const size_t at = name.find(prefix);
    if (at == std::wstring::npos) return false;
    out = name.substr(at + prefix.size());
    return true;
}

} // namespace

bool CVazavFileBrushTexture::Reads(const std::wstring& path)
{
    NPackage package;
    return package.Open(path);
}

bool CVazavFileBrushTexture::Open(const std::wstring& path, CImage8& image)
{
    NPackage package;
    if (!package.Open(path) || package.engine->LayerNum() < 1) return false;
    CVazavLayer* layer = package.engine->LayerAt(0);
    if (!layer || !layer->Is8Bpp()) return false;
    CImageTile<CImage8>& tiles = layer->Img8();
    const int w = tiles.Width(), h = tiles.Height();
    if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE) return false;
    // Filled apart from image, so that the checks and the resize can fail without disturbing what
    // the caller holds.
    CImage8 read;
    if (!read.Resize(w, h)) return false;
    CBltInfo<TBpp8> info;
    info.type = TBltType::Copy;
    info.opacity = 255;
    BltRect(&info, read, 0, 0, tiles, 0, 0, w, h);
    return image.Copy(&read);
}

void CVazavFileBrushTexture::Apply(CBrushInfo& brush, int stroke, CImage8& image, CImage8& second,
                                   const std::wstring& folder)
{
    if (stroke < 0 || stroke >= CBrushUnified::STROKE_COUNT) return;
    CBrushUnifiedStroke& s = brush.m_unified.Stroke(stroke);
    // Detached first, so that each return below leaves the stroke untextured rather than pointing
    // at an earlier image.
    s.SetTexture(nullptr, nullptr);
    if (!brush.UseTextureFile() || s.m_textureFile.empty() || !IsBareFileName(s.m_textureFile)) return;
    // The two strings are simply joined, so folder must end with a separator.
    if (Open(folder + s.m_textureFile, image)) s.SetTexture(&image, &second);
}

std::wstring CVazavFileBrushTexture::GetName(const std::wstring& path, const std::wstring& prefix,
                                             const std::wstring& fallback)
{
    std::vector<char> xml;
    int binStart = 0, binEnd = 0;
    TiXmlDocument doc;
    try {
        if (!CVazavFileQVP::OpenPrepareMem(path, xml, binStart, binEnd) ||
            !QvoParseXml(doc, xml.data(), xml.size() - 1))
            return std::wstring();
    } catch (const std::bad_alloc&) {
        return std::wstring();
    }
    const TiXmlElement* root = doc.RootElement();
    const TiXmlElement* layers = root && std::strcmp(root->Value(), "Qvoapp") == 0
                                     ? root->FirstChildElement("Layers")
                                     : nullptr;
    std::wstring first, result, fallbackName;
    bool isFirst = true;
    for (const TiXmlElement* e = layers ? layers->FirstChildElement("Layer") : nullptr; e;
         e = e->NextSiblingElement("Layer")) {
        const std::wstring name = AttributeUnicode(const_cast<TiXmlElement*>(e), "name");
        if (isFirst) first = name;
        isFirst = false;
        // A later match overwrites an earlier one. With layers "en:Canvas" and "ja:Kanvas", prefix
        // "ja:" and fallback "en:" give "Kanvas"; prefix "fr:" gives "Canvas"; if neither matched,
        // the whole first name "en:Canvas" would be returned.
        AfterPrefix(name, prefix, result);
        AfterPrefix(name, fallback, fallbackName);
    }
    if (result.empty()) result = fallbackName;
    if (result.empty()) result = first;
    return result;
}

void CVazavFileBrushTexture::InstallResourceReaders()
{
    CVazavBrushResource::SetTipPackageReader(
        [](CStrokeMaterialMulti& set, const QString& path, TBrushType type) {
            return LoadBrushMaterialQVP(set, path.toStdWString(), type);
        });
    CVazavBrushResource::SetTextureReader(
        [](CImage8& texture, const QString& path) { return CVazavFileBrushTexture::Open(path.toStdWString(), texture); });
}

bool LoadBrushMaterialQVP(CStrokeMaterialMulti& set, const std::wstring& path, TBrushType type)
{
    NPackage package;
    if (!package.Open(path)) return false;
    int k = 0;
    const bool whole = type == BrushRoller;
    for (int i = 0; i < package.engine->LayerNum() && k < CStrokeMaterialMulti::SLOT_COUNT; ++i) {
        CVazavLayer* layer = package.engine->LayerAt(i);
        CImage32 picture;
        if (!layer || !layer->GetMultiBrushImage(picture, !whole)) continue;
        // k counts filled slots and i layers: if layer 1 of three gives no picture, slots 0 and 1
        // hold layers 0 and 2.
        set.Set(&picture, path, k, i);
        ++k;
    }
    return k > 0;
}

} // namespace zelk
