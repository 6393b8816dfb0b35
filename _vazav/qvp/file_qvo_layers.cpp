// The "Layer" elements of the document XML: a layer's common properties as
// attributes, its kind in "type", and the chunks of its pixels, mask, materials and
// objects, which the layer part writers fill.
#include "_vazav/qvp/file_qvo.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/qvp/file_qvo_vector.h"
#include "_vazav/qvp/qvo_open_info.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/string_util.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>

namespace zelk {

namespace {

// Pairs a type word of the XML with its layer kind. KindName and NameKind search the same table in
// opposite directions, so one entry serves both writing and reading, and changing a word would
// stop files that already use it from being matched.
struct NKindName {
    const char* type;
    TLayerType kind;
};

// 16-bit layers have a type word of their own, which an older reader skips.
const NKindName kKinds[] = {
    {"64bpp", Layer64Bpp}, {"32bpp", Layer32Bpp}, {"16bpp", Layer16Bpp},
    {"8bpp", Layer8Bpp},   {"1bpp", Layer1Bpp},   {"text", LayerText},
    {"vector", LayerVector}, {"folder", LayerFolder}, {"pen", LayerPen},
};

// The position in this array is the halftone type number: SaveHalftone indexes it by
// m_halftoneType and ReadHalftone casts the matching index back to THalftoneType. Order must
// follow that enum, and the loop bound of 4 in ReadHalftone must follow the length.
const char* kHalftones[] = {"none", "circle", "xline", "yline"};

const char* KindName(TLayerType kind)
{
    for (const NKindName& k : kKinds)
        if (k.kind == kind) return k.type;
    return "";
}

// 0 for a text that names no kind.
int NameKind(const std::string& type)
{
    // The comparison is by exact content, so "32BPP" matches nothing and yields 0. OpenLayer takes
    // 0 as the sign to skip the element, which means no kind in the table may have the value 0.
    for (const NKindName& k : kKinds)
        if (type == k.type) return k.kind;
    return 0;
}

template <class T>
void OptimizeTiles(CImageTile<T>& image)
{
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) image.OptimizeTile(col, row, false);
}

// Uniform tiles become flat colours, so that the pack leaves them out.
void OptimizeLayer(CVazavLayer& layer)
{
    // Only the raster kinds have a case here. SaveLayer calls this just for bitmap layers, so the
    // image of a text layer is packed without this pass.
    switch (layer.Type()) {
    case Layer64Bpp: OptimizeTiles(layer.Img64()); break;
    case Layer32Bpp: OptimizeTiles(layer.Img32()); break;
    case Layer16Bpp: OptimizeTiles(layer.Img16()); break;
    case Layer8Bpp: OptimizeTiles(layer.Img8()); break;
    case Layer1Bpp: OptimizeTiles(layer.Img1()); break;
    default: break;
    }
}

// With writePixels off nothing qualifies. With it on, editedOnly narrows the choice to layers that
// are edited or new. SaveLayer still writes the "bin" name of a layer that is turned down here, so
// the XML names a chunk this save did not add.
bool PixelsWanted(const CVazavLayer& layer, const CQVOSaveInfo& info)
{
    return info.writePixels && (!info.editedOnly || layer.IsEditedOrNew());
}

// Several attributes are written only when they differ from a default, and ReadCommon supplies
// that same default when they are absent: visible true, offsets 0, frameNum 1, the flags false.
// Changing a default on one side alone would alter layers on a save and reopen.
void SaveCommon(const CVazavLayer& layer, TiXmlElement& e)
{
    SetAttributeUnicode(&e, "name", layer.Name());
    QvoSetInt(&e, "width", layer.Width());
    QvoSetInt(&e, "height", layer.Height());
    e.SetAttribute("mode", ModeString(layer.Mode()));
    QvoSetInt(&e, "alpha", layer.Alpha());
    QvoSetInt(&e, "id", layer.ID());
    QvoSetInt(&e, "parentId", layer.ParentID());
    if (!layer.Visible()) QvoSetBool(&e, "visible", false);
    if (layer.OfsX() != 0) QvoSetInt(&e, "ofsx", layer.OfsX());
    if (layer.OfsY() != 0) QvoSetInt(&e, "ofsy", layer.OfsY());
    if (layer.ProtectAlpha()) QvoSetBool(&e, "protectAlpha", true);
    if (layer.Locked()) QvoSetBool(&e, "locked", true);
    if (layer.Clipping()) QvoSetBool(&e, "clipping", true);
    if (layer.Masking()) {
        QvoSetBool(&e, "masking", true);
        QvoSetInt(&e, "maskingType", layer.MaskingType());
    }
    if (layer.Draft()) QvoSetBool(&e, "draft", true);
    // Written for the add mode only; in the other modes the attribute is absent and ReadCommon
    // sets true.
    if (layer.Mode() == BlendAdd) QvoSetBool(&e, "lumi", layer.Lumi());
    if (layer.FrameNum() != 1) QvoSetInt(&e, "frameNum", layer.FrameNum());
    if (layer.IsFolder()) QvoSetBool(&e, "folderOpen", layer.OpenFolder());
    const CVazavLayerEffect& effect = layer.Effect();
    if (effect.TypeWc()) {
        e.SetAttribute("effect", effect.Type() == CVazavLayerEffect::EffectWcEdge2 ? "wcEdge2" : "wcEdge");
        QvoSetInt(&e, "wcEdgePx", effect.WcPixel());
        QvoSetInt(&e, "wcEdgeAlpha", effect.WcAlpha());
    }
    if (layer.IsVector()) {
        QvoSetInt(&e, "vectorCount", layer.Vector().Count());
        e.SetAttribute("aa", AAString(layer.AA()));
    }
}

void SaveHalftone(const CVazavLayer& layer, TiXmlElement& e)
{
    const CVazavLayerProp& p = layer.Prop();
    // An invalid type is stored as entry 0, "none", which also keeps the index below within
    // kHalftones.
    const int type = ValidHalftoneType(p.m_halftoneType) ? p.m_halftoneType : 0;
    e.SetAttribute("halftoneType", kHalftones[type]);
    QvoSetInt(&e, "halftoneLine", p.m_halftoneLine);
    if (p.m_halftoneDensityType == 1) {
        e.SetAttribute("halftoneDensityType", "fixed");
        QvoSetInt(&e, "halftoneDensityValue", p.m_halftoneDensityValue);
    }
}

// ---- reading ----

CVazavLayer* NewLayer(CVazavEngine& e, TLayerType kind)
{
    // Each call adds the layer to the engine with a null image; the sizes come later, from
    // ReadRaster or ReadText. The null for an unlisted kind makes OpenLayer return without reading
    // further.
    switch (kind) {
    case Layer64Bpp: return e.AddLayer64(nullptr, false, false);
    case Layer32Bpp: return e.AddLayer32(nullptr, false, false);
    case Layer16Bpp: return e.AddLayer16(nullptr, false, 0);
    case Layer8Bpp: return e.AddLayer8(nullptr, false, 0);
    case Layer1Bpp: return e.AddLayer1(nullptr, false);
    case LayerText: return e.AddLayerText(nullptr, false);
    case LayerVector: return e.AddLayerVector(nullptr, false);
    case LayerFolder: return e.AddLayerFolder(nullptr, false);
    case LayerPen: return e.AddLayerPen(nullptr, false);
    default: return nullptr;
    }
}

// The pixel chunk into the image of the layer's kind, already sized; a missing or
// damaged chunk, whole or in some tile, leaves what was decoded and names the layer.
void ReadPixels(CVazavLayer& layer, TiXmlElement* e, CPackerDecode* decoder, CQVOOpenInfo& info)
{
    // Only the exact text "2" selects type 2; a missing or different value is read as type 1.
    // SaveLayer writes 2.
    const int binType = Attribute(e, "binType") == "2" ? 2 : 1;
    if (!CVazavFileQVO::OpenLayerBinary(&layer, decoder, binType, Attribute(e, "bin"), &info.budget))
        info.missingLayers.push_back(layer.Name());
}

void ReadEffect(CVazavLayer& layer, TiXmlElement* e)
{
    // A missing or unknown word returns before anything is changed, so the layer keeps the effect
    // it already has.
    const std::string effect = Attribute(e, "effect");
    if (effect != "wcEdge" && effect != "wcEdge2") return;
    CVazavLayerEffect& fx = layer.Effect();
    fx.SetType(effect == "wcEdge" ? CVazavLayerEffect::EffectWcEdge : CVazavLayerEffect::EffectWcEdge2);
    // The test for an empty attribute comes first, so a file that names the effect but omits a
    // number leaves the current pixel width or alpha in place.
    if (!Attribute(e, "wcEdgePx").empty()) fx.SetWcPixel(QvoInt(e, "wcEdgePx", fx.WcPixel()));
    if (!Attribute(e, "wcEdgeAlpha").empty()) fx.SetWcAlpha(QvoInt(e, "wcEdgeAlpha", fx.WcAlpha()));
}

void ReadHalftone(CVazavLayer& layer, TiXmlElement* e)
{
    const int line = QvoInt(e, "halftoneLine", 0);
    const std::string type = Attribute(e, "halftoneType");
    // A word outside the table matches no entry, so SetHalftone is not called and the line value
    // read above is dropped with it.
    for (int t = 0; t < 4; ++t)
        if (type == kHalftones[t]) layer.SetHalftone(THalftoneType(t), line, true);
    const std::string density = Attribute(e, "halftoneDensityType");
    // Both words end up as density type 1, which SaveHalftone writes as "fixed"; a "step" element
    // therefore comes back as "fixed" after a save.
    if (density == "fixed" || density == "step") {
        CVazavLayerProp& p = layer.Prop();
        p.m_halftoneDensityType = 1;
        const std::string value = Attribute(e, "halftoneDensityValue");
        // A missing value gives 0, while 10 is merely the fallback handed to QvoInt for an
        // attribute that is present.
        p.m_halftoneDensityValue = value.empty() ? 0 : QvoInt(e, "halftoneDensityValue", 10);
    }
}

void ReadRaster(CVazavLayer& layer, TiXmlElement* e, int w, int h, bool pixels, bool reuse,
                CPackerDecode* decoder, CQVOOpenInfo& info)
{
    // A reused layer keeps its present size and tiles; a fresh one was created from a null image
    // and must be sized before ReadPixels decodes into it.
    if (!reuse) layer.Resize(w, h);
    if (pixels) ReadPixels(layer, e, decoder, info);
    // The effect is read before the update so that OnUpdate runs with it in place. A layer with
    // such an effect is updated even when updateLayers is off.
    bool refresh = info.updateLayers;
    if (layer.Is32Bpp()) {
        ReadEffect(layer, e);
        refresh = refresh || layer.Effect().TypeWc();
    }
    // Without loaded pixels both the mipmap and the update are left out, even if refresh is set.
    if (pixels) {
        layer.ResizeMipmap();
        if (refresh) layer.OnUpdate(true);
    }
    if (layer.TypeLayerColor() || layer.Is16Bpp()) layer.SetColor(MakeBpp32(QvoColor(e, "color", layer.Color().argb)));
    if (layer.Is8Bpp()) {
        ReadHalftone(layer, e);
        // ReadCommon sets the same offset, but only after this function has returned;
        // UpdateHalftone would otherwise run with the old one.
        layer.SetOffset(QvoInt(e, "ofsx", 0), QvoInt(e, "ofsy", 0));
        layer.UpdateHalftone();
    }
}

void ReadText(CVazavLayer& layer, TiXmlElement* e, int w, int h, bool pixels,
              CPackerDecode* decoder, CFontList* fonts, CQVOOpenInfo& info)
{
    // The picture of a text layer lives in its 32-bit image. Skipping it still leaves the text
    // itself to be read below, so the layer stays complete as text.
    if (pixels) {
        layer.Img32().Resize(w, h);
        ReadPixels(layer, e, decoder, info);
        layer.ResizeMipmap();
        if (info.updateLayers) layer.OnUpdate(true);
    }
    CTextBalloon& tb = layer.Text().TB();
    // The element holds the whole text: a layer read again in place must not keep
    // its old lines in front of it.
    tb.ClearLines();
    CVazavFileQVOVector::GetTextProperty(e, tb, fonts, &info.budget);
    // The balloon's own colour is the fallback, so this has to follow GetTextProperty, which fills
    // the balloon.
    tb.m_color = MakeBpp32(QvoColor(e, "color", tb.m_color.argb));
}

// Runs after the pixels and objects are in. The setters are called for absent attributes too, so a
// reused layer does not keep an old flag: without "locked", for example, it becomes unlocked.
void ReadCommon(CVazavLayer& layer, TiXmlElement* e)
{
    layer.SetOffset(QvoInt(e, "ofsx", 0), QvoInt(e, "ofsy", 0));
    if (!layer.OfsAligned()) layer.Move(0, 0);
    layer.SetName(AttributeUnicode(e, "name"));
    layer.SetMode(StringMode(Attribute(e, "mode")));
    layer.SetAlpha(QvoInt(e, "alpha", 255));
    layer.SetVisible(QvoBool(e, "visible", true));
    layer.SetProtectAlpha(QvoBool(e, "protectAlpha", false));
    layer.SetLocked(QvoBool(e, "locked", false));
    layer.SetAA(TLayerAA(StringAA(Attribute(e, "aa"))));
    layer.SetClipping(QvoBool(e, "clipping", false));
    layer.SetMasking(QvoBool(e, "masking", false));
    layer.SetMaskingType(QvoInt(e, "maskingType", 0));
    layer.SetDraft(QvoBool(e, "draft", false));
    layer.SetFrameNum(QvoInt(e, "frameNum", 1));
    layer.SetLumi(QvoBool(e, "lumi", true));
}

// An ordinary open takes the stored ids as they are. An import shifts the layer id and parent id
// by the same idBase, which keeps a folder and its children linked: with idBase 100, a layer 5 in
// folder 2 becomes 105 in 102.
void ReadIds(CVazavEngine& engine, CVazavLayer& layer, TiXmlElement* e, const CQVOOpenInfo& info,
             int idBase, int* importedId)
{
    const int id = QvoInt(e, "id", 0);
    const int parent = QvoInt(e, "parentId", LAYER_PARENT_NONE);
    if (!info.importLayers) {
        // Out-of-range ids keep the fresh id; SanitizeLayerID settles the rest.
        layer.SetID(id);
        // A parent id that the layer refuses is replaced by none, so the layer lands at the top
        // level.
        if (!layer.SetParentID(parent)) layer.SetParentID(LAYER_PARENT_NONE);
        return;
    }
    layer.AdjustSize(engine.Width(), engine.Height());
    // The sum is made in 64 bits because two large ints could overflow. It is capped at
    // LAYER_ID_MAX + 1, still outside the range, so that an excessive id is not turned into the
    // highest valid one. A negative id leaves the fresh id alone.
    if (id >= 0) layer.SetID(int(std::min<int64_t>(int64_t(id) + idBase, LAYER_ID_MAX + int64_t(1))));
    if (parent == LAYER_PARENT_NONE || parent < 0 ||
        !layer.SetParentID(int(std::min<int64_t>(int64_t(parent) + idBase, LAYER_ID_MAX + int64_t(1)))))
        layer.SetParentID(LAYER_PARENT_NONE);
    // Reports the id the layer ended up with, which can differ from id + idBase. It is set on
    // import only.
    if (importedId) *importedId = layer.ID();
}

} // namespace

const char* QvoLayerTypeName(int kind) { return KindName(TLayerType(kind)); }

// Index 3 with "img" gives "layer3img". OpenLayer rebuilds the vector, overlay and mask names from
// its own index, so that index must equal the one used when saving; the pixel chunk is found
// through the "bin" attribute instead.
std::string QvoLayerChunk(int index, const char* part) { return "layer" + std::to_string(index) + part; }

// ============================================================ writing one layer

bool CVazavFileQVO::SaveLayer(CVazavEngine* engine, int index, TiXmlElement& layers,
                              CPackerEncode* packer, CQVOSaveInfo* info)
{
    CVazavLayer* layer = engine ? engine->LayerAt(index) : nullptr;
    if (!layer || !packer || !info) return false;
    // The parent owns the linked element, so it needs no delete and stays in the tree even if a
    // later chunk fails and the result is false.
    TiXmlElement* e = layers.LinkEndChild(new TiXmlElement("Layer"))->ToElement();
    SaveCommon(*layer, *e);
    bool ok = true;
    if (layer->Overlay().Exists())
        SaveLayerOverlay(layer, *e, packer, QvoLayerChunk(index, "overlay"));
    if (layer->HasMask() && !SaveLayerMask(layer, *e, packer, QvoLayerChunk(index, "mask"), info))
        ok = false;
    const std::string bin = QvoLayerChunk(index, "img");
    e->SetAttribute("binType", "2");
    e->SetAttribute("bin", bin);
    const bool pixels = PixelsWanted(*layer, *info);
    if (layer->TypeBitmap()) {
        if (pixels) {
            OptimizeLayer(*layer);
            // The call stands before "&& ok" on purpose: with the order reversed, an earlier mask
            // failure would keep the pixels from being written at all.
            ok = SaveLayerBinary(*packer, 2, bin, layer, info) && ok;
        }
        if (layer->TypeLayerColor() || layer->Is16Bpp()) QvoSetColor(e, "color", layer->Color().argb);
        if (layer->Is8Bpp()) SaveHalftone(*layer, *e);
    } else if (layer->IsVector()) {
        // Vector objects are saved whatever PixelsWanted says, as are the strokes of a pen layer.
        ok = CVazavFileQVOVector::Save(layer, *e, true, packer, QvoLayerChunk(index, "vector")) && ok;
    } else if (layer->IsText()) {
        const CTextBalloon& tb = layer->Text().TB();
        CVazavFileQVOVector::SetTextProperty(*e, tb);
        QvoSetInt(e, "tofsx", layer->Text().OfsX());
        QvoSetInt(e, "tofsy", layer->Text().OfsY());
        QvoSetBool(e, "taa", tb.m_aa);
        QvoSetColor(e, "color", tb.m_color.argb);
        if (pixels) ok = SaveLayerBinary(*packer, 2, bin, layer, info) && ok;
    } else if (layer->IsPen()) {
        TiXmlElement pen("Pen");
        SaveLayerPen(layer, pen);
        // InsertEndChild stores a copy, so the pen element has to be filled before this line.
        e->InsertEndChild(pen);
    }
    e->SetAttribute("type", KindName(layer->Type()));
    return ok;
}

// ============================================================ reading one layer

void CVazavFileQVO::OpenLayer(CVazavEngine* engine, TiXmlElement* e, int index,
                              CPackerDecode* decoder, CFontList* fonts, CQVOOpenInfo* info,
                              int idBase, int* importedId)
{
    if (!engine || !e || !info) return;
    const int64_t start = int64_t(NTick());
    const int w = QvoInt(e, "width", 0), h = QvoInt(e, "height", 0);
    const int kind = NameKind(Attribute(e, "type"));
    // A layer without a positive size or a known type is listed by name as skipped, before any
    // budget is charged or a layer created.
    if (w <= 0 || h <= 0 || kind == 0) {
        info->skippedLayers.push_back(AttributeUnicode(e, "name"));
        return;
    }
    const int width = std::min(w, IMAGE_TILE_MAX_SIDE), height = std::min(h, IMAGE_TILE_MAX_SIDE);
    // Every kind keeps tiled images of the canvas, empty or not.
    if (!info->budget.Charge(CQvoOpenBudget::LayerTableBytes(std::max(width, engine->Width()),
                                                             std::max(height, engine->Height()))))
        return;
    const bool pixels = info->loadPixels && !(info->skipHiddenPixels && !QvoBool(e, "visible", true));
    const bool reuse = info->reuseLayers;
    CVazavLayer* layer = nullptr;
    if (reuse) {
        // In reuse mode no layer is ever added; an element whose id finds no layer of the same
        // kind is passed over.
        layer = engine->FindLayerByID(QvoInt(e, "id", 0));
        // A layer of another kind cannot take this element's parts.
        if (layer && layer->Type() != kind) layer = nullptr;
    } else {
        layer = NewLayer(*engine, TLayerType(kind));
    }
    if (!layer) return;
    // Known before the pixels, so that a missing chunk is reported by this name.
    layer->SetName(AttributeUnicode(e, "name"));

    switch (kind) {
    case Layer64Bpp:
    case Layer32Bpp:
    case Layer16Bpp:
    case Layer8Bpp:
    case Layer1Bpp: ReadRaster(*layer, e, width, height, pixels, reuse, decoder, *info); break;
    case LayerText: ReadText(*layer, e, width, height, pixels, decoder, fonts, *info); break;
    case LayerVector: {
        // The counter covers the whole open, so it is compared before and after to tell whether
        // this very layer had pictures left out.
        const int stopped = info->budget.PicturesStopped();
        // A layer the budget had no room for is not drawn: the open fails after it.
        if (!CVazavFileQVOVector::Open(layer, e, decoder, QvoLayerChunk(index, "vector"), fonts, nullptr,
                                       &info->budget))
            break;
        if (info->budget.PicturesStopped() != stopped) info->partlyDrawnLayers.push_back(layer->Name());
        const int read = layer->Vector().List().count();
        // The stored count wins over the number of objects read; that number serves when the
        // attribute is missing.
        layer->Vector().SetCount(Attribute(e, "vectorCount").empty() ? read : QvoInt(e, "vectorCount", read));
        layer->OnUpdate(true);
        break;
    }
    case LayerFolder: layer->SetOpenFolder(QvoBool(e, "folderOpen", true)); break;
    case LayerPen: OpenLayerPen(layer, e, &info->budget); break;
    default: break;
    }

    OpenLayerOverlay(layer, e, decoder, QvoLayerChunk(index, "overlay"));
    OpenLayerMask(layer, e, decoder, QvoLayerChunk(index, "mask"), &info->budget);
    ReadCommon(*layer, e);
    // A layer from an ordinary open loses its new mark, so a later save with editedOnly leaves its
    // pixels out until it is edited. Imported and reused layers keep the mark they have.
    if (!info->importLayers && !reuse) layer->SetNew(false);
    if (layer->IsText()) {
        CTextBalloon& tb = layer->Text().TB();
        layer->Text().SetOffset(QvoInt(e, "tofsx", 0), QvoInt(e, "tofsy", 0));
        tb.m_aa = QvoBool(e, "taa", true);
    }
    ReadIds(*engine, *layer, e, *info, idBase, importedId);
    layer->SetNeedHistUpdate(true);
    info->layerTimes.push_back({int64_t(NTick()) - start, layer->Name()});
}

} // namespace zelk
