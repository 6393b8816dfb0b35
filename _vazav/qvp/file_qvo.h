// The document writer and reader of the native format: the document XML with its "Layer"
// elements, and the PAC chunks of the binary part (layer pixels, masks, materials,
// pen strokes, vector objects, the thumbnail and colour profiles).
#pragma once

#include "_vazav/qvp/qvo_save_info.h"

#include <string>
#include <vector>

class TiXmlElement;

namespace zelk {

class CImage32;
class CFontList;
class CPackerDecode;
class CPackerEncode;
class CVazavEngine;
class CVazavLayer;
class CQVOOpenInfo;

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
    // into the layer's image, which is sized to the layer beforehand.
    static bool OpenLayerBinary(CVazavLayer* layer, CPackerDecode* decoder, int binType,
                                const std::string& name);

    // ---- Mask, pen and material parts ----

    static bool SaveLayerMask(CVazavLayer* layer, TiXmlElement& layerElement,
                              CPackerEncode* packer, const std::string& name,
                              CQVOSaveInfo* info);
    static void OpenLayerMask(CVazavLayer* layer, TiXmlElement* layerElement,
                              CPackerDecode* decoder, const std::string& name);
    static void SaveLayerPen(CVazavLayer* layer, TiXmlElement& penElement);
    static void OpenLayerPen(CVazavLayer* layer, TiXmlElement* layerElement);
    static void SaveLayerOverlay(CVazavLayer* layer, TiXmlElement& layerElement,
                                 CPackerEncode* packer, const std::string& baseName);
    static void OpenLayerOverlay(CVazavLayer* layer, TiXmlElement* layerElement,
                                 CPackerDecode* decoder, const std::string& baseName);
};

}  // namespace zelk
