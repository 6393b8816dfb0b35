// The document writer and reader of the native format: the document XML with its "Layer"
// elements, and the PAC chunks of the binary part (layer pixels, masks, materials,
// pen strokes, vector objects, the thumbnail and colour profiles).
#pragma once

#include "_vazav/qvp/qvo_save_info.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace zelk {

class CImage32;
class CFileSeek;
class CFontList;
class CPackerDecode;
class CPackerEncode;
class CVazavEngine;
class CVazavLayer;
class CQVOOpenInfo;
class CQvoOpenBudget;
class CTilePackStream;

// One layer's image and mask chunks (as SaveLayerBinary and SaveMaskBinary write them,
// tile packs under the given names) written a band of tiles per call, so that a writer
// on the GUI thread can stop between bands. The packer takes no other record until
// Done; layer and packer must outlive the stream.
class CQvoLayerStream {
public:
    CQvoLayerStream(CPackerEncode& packer, CVazavLayer* layer, std::string imageName, std::string maskName,
                    const CQVOSaveInfo& info);
    ~CQvoLayerStream();
    CQvoLayerStream(const CQvoLayerStream&) = delete;
    CQvoLayerStream& operator=(const CQvoLayerStream&) = delete;

    // Writes about rawBytes of tile data, at least one tile while any is left; false
    // when a write failed.
    bool Step(int64_t rawBytes);
    bool Done() const { return m_part > 1; }

private:
    // Whether the current part (0 image, 1 mask) has pixels to store.
    bool HasPart() const;
    // Opens the chunk of the next part that has pixels, from the current one on.
    bool OpenPart();
    bool ClosePart();

    CPackerEncode& m_packer;
    CVazavLayer* m_layer;
    std::string m_names[2];
    CQVOSaveInfo m_info;
    int m_part = 0;
    std::unique_ptr<CTilePackStream> m_stream;
    CFileSeek* m_file = nullptr;
    int m_offset = -1;
    uint64_t m_start = 0;
};

// ---- Attribute values of the document XML ----
// Numbers are read in the "C" locale; an absent or empty attribute, and text that
// is not entirely a number of the type, give the fallback.
int QvoInt(TiXmlElement* e, const char* name, int fallback);
double QvoReal(TiXmlElement* e, const char* name, double fallback);
// "true" or "false"; anything else gives the fallback.
bool QvoBool(TiXmlElement* e, const char* name, bool fallback);
// Eight hexadecimal digits of 0xAARRGGBB, either case; the last eight count.
uint32_t QvoColor(TiXmlElement* e, const char* name, uint32_t fallback);
void QvoSetInt(TiXmlElement* e, const char* name, int value);
void QvoSetReal(TiXmlElement* e, const char* name, double value);
void QvoSetBool(TiXmlElement* e, const char* name, bool value);
void QvoSetColor(TiXmlElement* e, const char* name, uint32_t value);
// Parses a document XML of at most size bytes (NUL or size ends it). False for a
// parse error, for more than CVazavFileQVP::XML_MAX bytes and for elements nested
// deeper than any document of ours, which would exhaust the parser's stack.
bool QvoParseXml(TiXmlDocument& doc, const char* text, size_t size);
// The same, refusing text beyond the element and attribute counts of a document, and
// charging the parser's nodes to budget before it sees the text.
bool QvoParseXml(TiXmlDocument& doc, const char* text, size_t size, CQvoOpenBudget* budget);
// The same for the file at path.
bool QvoLoadXml(TiXmlDocument& doc, const std::wstring& path);
// Prints doc to a file beside path and renames it over path when complete, so that a
// failed write leaves an earlier file as it was.
bool QvoWriteXml(TiXmlDocument& doc, const std::wstring& path);
// Anti-aliasing of a vector layer: "each" (0), "on" (1), "off" (2); other text gives 0.
std::string AAString(int aa);
int StringAA(const std::string& text);
// The "type" text a "Layer" element carries for a layer kind; "" for none.
const char* QvoLayerTypeName(int kind);
// The name of a chunk of the layer at stack position index: "layer" + index + part
// ("img", "mask", "overlay" ...).
std::string QvoLayerChunk(int index, const char* part);

class CVazavFileQVO {
public:
    using Callback = bool (*)(CCallbackInfo);

    // ---- Document frame (document XML, layer elements) ----

    // Writes the XML to xmlPath and the chunks to binPath, or to info->packer when set.
    static bool Save(CVazavEngine* engine, const std::wstring& xmlPath,
                     const std::wstring& binPath, CQVOSaveInfo* info);
    // binPath is xmlPath with its extension changed to ".qvobin".
    static bool Save(CVazavEngine* engine, const std::wstring& xmlPath, CQVOSaveInfo* info);
    // Reads the XML file and takes chunks from the package file, searching from binStart.
    static bool Open(CVazavEngine* engine, const std::wstring& xmlPath,
                     const std::wstring& packagePath, int binStart, int binEnd,
                     CFontList* fonts, CQVOOpenInfo* openInfo, Callback callback);
    // The same with the XML text of xmlSize bytes in memory, parsed once for every
    // reader. Within openInfo's budget, set up here; a failure leaves its errorCode.
    static bool OpenXml(CVazavEngine* engine, const char* xml, size_t xmlSize,
                        const std::wstring& packagePath, int binStart, int binEnd,
                        CFontList* fonts, CQVOOpenInfo* openInfo, Callback callback);

    // ---- Layer elements ----

    // Appends the "Layer" element of layer index to layers and writes its chunks;
    // false when its pixels, mask or objects could not be written.
    static bool SaveLayer(CVazavEngine* engine, int index, TiXmlElement& layers,
                          CPackerEncode* packer, CQVOSaveInfo* info);
    // Reads the "Layer" element at position index into a layer of the engine. idBase
    // is the engine's next free id before an import began; *importedId receives the
    // id an imported layer was given.
    static void OpenLayer(CVazavEngine* engine, TiXmlElement* element, int index,
                          CPackerDecode* decoder, CFontList* fonts, CQVOOpenInfo* info,
                          int idBase, int* importedId);

    // ---- Thumbnails ----

    static bool OpenThumb(CImage32* image, const std::wstring& xmlPath,
                          const std::wstring& packagePath, int binStart, int binEnd,
                          int* width, int* height);
    // xml is NUL-terminated, as the package's in-memory split delivers it.
    static bool OpenThumbFast(CImage32* image, std::vector<char>& xml,
                              const std::wstring& packagePath, int binStart, int binEnd,
                              int* width, int* height);

    // ---- Layer pixel chunks (tile packs) ----

    static bool SaveLayerBinary(CPackerEncode& packer, int binType, const std::string& name,
                                CVazavLayer* layer, CQVOSaveInfo* info);
    static bool SaveMaskBinary(CPackerEncode& packer, int binType, const std::string& name,
                               CVazavLayer* layer, CQVOSaveInfo* info);
    // Reads the pixels of a layer image chunk (binType 2: tile pack, else row stream)
    // into the layer's image, which is sized to the layer beforehand. The chunk and the
    // tiles it may fill are charged to budget first (when given); false, nothing read,
    // when they do not fit. A chunk that read only in part, some of its tiles damaged,
    // is false as well, keeping what it gave.
    static bool OpenLayerBinary(CVazavLayer* layer, CPackerDecode* decoder, int binType,
                                const std::string& name, CQvoOpenBudget* budget = nullptr);

    // ---- Mask, pen and material parts ----

    static bool SaveLayerMask(CVazavLayer* layer, TiXmlElement& layerElement,
                              CPackerEncode* packer, const std::string& name,
                              CQVOSaveInfo* info);
    static void OpenLayerMask(CVazavLayer* layer, TiXmlElement* layerElement,
                              CPackerDecode* decoder, const std::string& name,
                              CQvoOpenBudget* budget = nullptr);
    static void SaveLayerPen(CVazavLayer* layer, TiXmlElement& penElement);
    // Stops at the first stroke object the budget (when given) has no room for.
    static void OpenLayerPen(CVazavLayer* layer, TiXmlElement* layerElement,
                             CQvoOpenBudget* budget = nullptr);
    static void SaveLayerOverlay(CVazavLayer* layer, TiXmlElement& layerElement,
                                 CPackerEncode* packer, const std::string& baseName);
    static void OpenLayerOverlay(CVazavLayer* layer, TiXmlElement* layerElement,
                                 CPackerDecode* decoder, const std::string& baseName);
};

}  // namespace zelk
