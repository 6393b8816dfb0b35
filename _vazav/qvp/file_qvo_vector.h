// The XML of vector layers: one "S" element per object, inside a document's "Layer"
// element or alone in a "VL" document; object pixels go to chunks of the package.
#pragma once

#include "zelk/core/libzelk_sys.h"

#include <string>

class TiXmlDocument;
class TiXmlElement;

namespace zelk {

class CFontList;
class CPackerDecode;
class CPackerEncode;
class CVazavLayer;
struct TComicTemplate;

class CVazavFileQVOVector {
public:
    using Callback = bool (*)(CCallbackInfo);

    // Element form: appends one "S" per object; with a packer also writes the image
    // chunks named prefix + object index.
    static bool Save(CVazavLayer* layer, TiXmlElement& container, bool flag,
                     CPackerEncode* packer, const std::string& prefix);
    static bool Save(int width, int height, CVazavLayer* layer, TiXmlDocument& doc, bool flag);
    static bool Save(int width, int height, CVazavLayer* layer, const std::wstring& path,
                     bool flag);

    static bool Open(CVazavLayer* layer, TiXmlElement* container, CPackerDecode* decoder,
                     const std::string& prefix, CFontList* fonts, Callback callback);
    static bool Open(CVazavLayer* layer, TiXmlDocument& doc, CFontList* fonts,
                     Callback callback);
    static bool Open(CVazavLayer* layer, const std::wstring& path, CFontList* fonts,
                     Callback callback);

    static void GetComicTemplateInfo(TiXmlElement* element, TComicTemplate& out);

    static std::string ToString(double v);
    static void PrecLimit1(double& v);
    static void PrecLimit2(double& v);
    static void PrecLimit3(double& v);
};

}  // namespace zelk
