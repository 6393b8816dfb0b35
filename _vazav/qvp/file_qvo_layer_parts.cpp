// Layer image and mask chunks, and the "LayerMask" element.
#include "_vazav/qvp/file_qvo.h"

#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/qvp/qvo_layer_parts.h"
#include "_vazav/qvp/qvo_open_budget.h"
#include "_vazav/qvp/qvp_tile_pack.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/pac.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace zelk {

namespace {

// The mask's binType attribute stores these numbers in the document, so renumbering them would
// send the chunks of saved documents to the wrong decoder.
constexpr int kBinTypeRows = 1;
constexpr int kBinTypeTiles = 2;
// Growth step of a layer's row stream.
constexpr int kRowStreamStep = 1 << 20;

// f(image) on the tiled image a layer of this kind stores: the 16-bit kind keeps its
// pixels like the others. False, f not called, for kinds whose pixels are not stored
// (folders, adjustments, vector layers, and pen layers, which are drawn again from
// their strokes).
template <class F>
bool WithStoredImage(CVazavLayer* layer, F&& f)
{
    switch (layer->Type()) {
    case Layer64Bpp: f(layer->Img64()); return true;
    case Layer32Bpp:
    case LayerText: f(layer->Img32()); return true;
    case Layer16Bpp: f(layer->Img16()); return true;
    case Layer8Bpp: f(layer->Img8()); return true;
    case Layer1Bpp: f(layer->Img1()); return true;
    default: return false;
    }
}

// With no info nothing is skipped. With editedOnly set, a layer that is neither edited nor new is
// skipped; the savers below count that as success, not as an error.
bool SkipPixels(CVazavLayer* layer, const CQVOSaveInfo* info)
{
    return info && (!info->writePixels || (info->editedOnly && !layer->IsEditedOrNew()));
}

// The tile pack streamed into a reserved stored record.
template <class T>
bool AddTilePackChunk(CPackerEncode& packer, const std::string& name, T& image, bool zlib)
{
    int offset = -1;
    CFileSeek& file = packer.BeginAddData(&offset);
    // The pack goes straight into the packer's file, so its size is known only afterwards, as the
    // distance the position moved. It must fit an int, which is what EndAddData takes.
    const uint64_t start = file.Pos();
    if (!GetPackedTile2_MT(image, &file, zlib)) return false;
    const uint64_t size = file.Pos() - start;
    if (offset < 0 || size > uint64_t(INT_MAX)) return false;
    return packer.EndAddData(offset, int(size), name.c_str());
}

// Unlike the tile pack, the row stream is built whole in memory before it is added. It always asks
// for zlib, whatever the save info says, and a stream error adds no chunk.
template <class T>
bool AddRowStreamChunk(CPackerEncode& packer, const std::string& name, T& image, int step)
{
    CBitBuffer stream(step);
    GetPackedTile_Old(image, &stream);
    if (stream.m_error) return false;
    return packer.AddData(stream.m_data, stream.m_bytePos, name.c_str(), kPackerZlib);
}

// False also when some tile read only in part, or the budget (when given) had no room:
// a tile pack charges each tile it makes, a row stream what it may make, first.
template <class T>
bool DecodeChunk(T& image, int binType, const unsigned char* data, int length, CQvoOpenBudget* budget)
{
    // Any type other than tiles is read as a row stream here, so callers must filter out unknown
    // types themselves. The charge comes first in the && chain: a refused one leaves the image
    // untouched.
    if (binType != kBinTypeTiles)
        return ChargeTo(budget, CQvoOpenBudget::RowStreamTileBytes(image, length)) &&
               ExtractPackedTile_Old(image, data, length);
    int damaged = 0;
    return ExtractPackedTile2_MT(image, data, length, &damaged, budget) && damaged == 0;
}

} // namespace

// True means nothing failed, not that a chunk was written: a null or skipped layer, a kind without
// stored pixels and an unknown binType all return true.
bool CVazavFileQVO::SaveLayerBinary(CPackerEncode& packer, int binType, const std::string& name,
                                    CVazavLayer* layer, CQVOSaveInfo* info)
{
    if (!layer || SkipPixels(layer, info)) return true;
    const bool zlib = info ? info->compressZlib : true;
    bool ok = true;
    if (binType == kBinTypeTiles) {
        WithStoredImage(layer, [&](auto& image) { ok = AddTilePackChunk(packer, name, image, zlib); });
    } else if (binType == kBinTypeRows && !layer->IsText()) {
        // Text layers are kept out of this branch because WithStoredImage would otherwise hand
        // over their 32-bit image.
        WithStoredImage(layer, [&](auto& image) {
            ok = AddRowStreamChunk(packer, name, image, kRowStreamStep);
        });
    }
    return ok;
}

bool CVazavFileQVO::SaveMaskBinary(CPackerEncode& packer, int binType, const std::string& name,
                                   CVazavLayer* layer, CQVOSaveInfo* info)
{
    if (!layer || SkipPixels(layer, info)) return true;
    // Masks are written only as tile packs, although OpenLayerMask reads row streams as well.
    if (binType != kBinTypeTiles || !layer->HasMask()) return true;
    return AddTilePackChunk(packer, name, layer->Mask()->Img(), info ? info->compressZlib : true);
}

CQvoLayerStream::CQvoLayerStream(CPackerEncode& packer, CVazavLayer* layer, std::string imageName,
                                 std::string maskName, const CQVOSaveInfo& info)
    : m_packer(packer), m_layer(layer), m_names{std::move(imageName), std::move(maskName)}, m_info(info)
{
}

CQvoLayerStream::~CQvoLayerStream() = default;

bool CQvoLayerStream::HasPart() const
{
    if (!m_layer || SkipPixels(m_layer, &m_info)) return false;
    // The empty callback only asks whether this kind of layer has a stored image.
    if (m_part == 0) return WithStoredImage(m_layer, [](auto&) {});
    return m_layer->HasMask();
}

// Moves m_part on to the next part that has something to store. For a folder with a mask, part 0
// is passed over and part 1 opened. When neither is left it returns true with no stream open.
bool CQvoLayerStream::OpenPart()
{
    for (; m_part <= 1; ++m_part) {
        if (!HasPart()) continue;
        m_file = &m_packer.BeginAddData(&m_offset);
        // Taken before the stream begins, so that ClosePart counts everything the stream writes.
        m_start = m_file->Pos();
        if (m_part == 0)
            WithStoredImage(m_layer, [&](auto& image) {
                m_stream = BeginTilePackStream(image, m_file, m_info.compressZlib);
            });
        else
            m_stream = BeginTilePackStream(m_layer->Mask()->Img(), m_file, m_info.compressZlib);
        return m_stream != nullptr;
    }
    return true;
}

bool CQvoLayerStream::ClosePart()
{
    const uint64_t size = m_file->Pos() - m_start;
    m_stream.reset();
    // Picks the name of the part just finished and moves on, so the next OpenPart starts at the
    // following one.
    const std::string& name = m_names[m_part++];
    return m_offset >= 0 && size <= uint64_t(INT_MAX) &&
           m_packer.EndAddData(m_offset, int(size), name.c_str());
}

// Spends up to about rawBytes across both parts. If rawBytes is 100 and the image finishes after
// 60, the mask goes on with 40. True means no failure so far; the caller asks Done() whether the
// work is complete.
bool CQvoLayerStream::Step(int64_t rawBytes)
{
    // Every call writes something while anything is left, so a run always moves on.
    do {
        if (!m_stream && !OpenPart()) return false;
        // Checked after OpenPart, which may have found no further part and left m_stream null.
        if (Done()) return true;
        const int64_t used = m_stream->Step(m_file, rawBytes);
        if (used < 0) return false;
        rawBytes -= used;
        if (m_stream->Done() && !ClosePart()) return false;
    } while (!Done() && rawBytes > 0);
    return true;
}

// Stricter than saving: a null layer, a missing chunk, a kind without stored pixels or a partly
// read image all give false.
bool CVazavFileQVO::OpenLayerBinary(CVazavLayer* layer, CPackerDecode* decoder, int binType,
                                    const std::string& name, CQvoOpenBudget* budget)
{
    if (!layer) return false;
    void* data = nullptr;
    int length = 0;
    if (!GetChunk(decoder, name, &data, &length, budget)) return false;
    bool ok = true;
    const bool stored = WithStoredImage(layer, [&](auto& image) {
        ok = DecodeChunk(image, binType, static_cast<const unsigned char*>(data), length, budget);
    });
    std::free(data);
    return stored && ok;
}

bool CVazavFileQVO::SaveLayerMask(CVazavLayer* layer, TiXmlElement& layerElement,
                                  CPackerEncode* packer, const std::string& name, CQVOSaveInfo* info)
{
    if (!layer || !layer->HasMask()) return true;
    const CVazavLayerMask* mask = layer->Mask();
    TiXmlElement element("LayerMask");
    SetAttrInt(&element, "width", mask->Width());
    SetAttrInt(&element, "height", mask->Height());
    // Offsets of 0, a linked mask and an enabled one are left out, since OpenLayerMask assumes
    // these values when the attributes are absent.
    if (mask->OfsX() != 0) SetAttrInt(&element, "ofsx", mask->OfsX());
    if (mask->OfsY() != 0) SetAttrInt(&element, "ofsy", mask->OfsY());
    if (!layer->MaskLinked()) element.SetAttribute("link", "false");
    if (!mask->Enabled()) element.SetAttribute("enabled", "false");
    SetAttrInt(&element, "binType", kBinTypeTiles);
    element.SetAttribute("bin", name.c_str());
    // Without a packer only the element is written. A failed chunk still leaves the element in
    // place, and only the result tells.
    const bool ok = !packer || SaveMaskBinary(*packer, kBinTypeTiles, name, layer, info);
    // TinyXML inserts a copy, so every attribute must be set before this call.
    layerElement.InsertEndChild(element);
    return ok;
}

void CVazavFileQVO::OpenLayerMask(CVazavLayer* layer, TiXmlElement* layerElement,
                                  CPackerDecode* decoder, const std::string&, CQvoOpenBudget* budget)
{
    TiXmlElement* element = layerElement ? layerElement->FirstChildElement("LayerMask") : nullptr;
    if (!layer || !element) return;
    const int binType = AttrInt(element, "binType", -1);
    const std::string bin = Attribute(element, "bin");
    // A width of 0 or -5 becomes 1, and one above the limit becomes the limit.
    const int w = std::clamp(AttrInt(element, "width", 1), 1, IMAGE_TILE_MAX_SIDE);
    const int h = std::clamp(AttrInt(element, "height", 1), 1, IMAGE_TILE_MAX_SIDE);
    // Charged before the mask exists, so a refusal leaves the layer without a new mask.
    if (!ChargeTo(budget, CQvoOpenBudget::LayerTableBytes(w, h))) return;
    CVazavLayerMask* mask = layer->CreateMask(CVazavLayerProp::OpLayer);
    if (!mask) return;
    // DecodeChunk would take an unknown type for rows, so a missing binType, read as -1, is
    // stopped here.
    if (mask->Resize(w, h) && (binType == kBinTypeTiles || binType == kBinTypeRows)) {
        void* data = nullptr;
        int length = 0;
        if (GetChunk(decoder, bin, &data, &length, budget) && data) {
            // What decoded before any damage stays; the open goes on either way.
            DecodeChunk(mask->Img(), binType, static_cast<const unsigned char*>(data), length, budget);
            mask->ResizeMipmap();
            mask->OnUpdate();
        }
        std::free(data);
    }
    // Applied even when no pixels were read.
    mask->SetOffset(AttrInt(element, "ofsx", 0), AttrInt(element, "ofsy", 0));
    layer->SetMaskLinked(AttrBool(element, "link", true));
    mask->SetEnabled(AttrBool(element, "enabled", true));
}

}  // namespace zelk
