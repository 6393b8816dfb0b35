// The XML of vector layers: one "S" element per object, inside a document's "Layer"
// element or alone in a "VL" document; object pixels go to chunks of the package.
//
// Everything read is bounded on the way in: at most a full object list (1024), point
// lists of at most VECTOR_MAX_POINTS points, coordinates, sizes and counts within the
// object limits of vector_object.h, image sides within 1 .. IMAGE_TILE_MAX_SIDE.
// Numbers are written and read without the user's locale. A number that is not
// exactly one finite number counts as an absent attribute.
#pragma once

#include "zelk/core/libzelk_sys.h"

#include <string>

class TiXmlDocument;
class TiXmlElement;

namespace zelk {

class CFontList;
class CPackerDecode;
class CPackerEncode;
class CQvoOpenBudget;
class CTextBalloon;
class CVazavLayer;
class CVazavVector;
struct TComicTemplate;

class CVazavFileQVOVector {
public:
    using Callback = bool (*)(CCallbackInfo);

    // Element form: appends one "S" per object; with a packer also writes the image
    // chunks named prefix + object index. False when an object's pixels could not be
    // written (the other objects are still written).
    static bool Save(CVazavLayer* layer, TiXmlElement& container, bool flag,
                     CPackerEncode* packer, const std::string& prefix);
    static bool Save(int width, int height, CVazavLayer* layer, TiXmlDocument& doc, bool flag);
    // The file is replaced only after a complete write.
    static bool Save(int width, int height, CVazavLayer* layer, const std::wstring& path,
                     bool flag);

    // Appends the objects to the layer's list; the last one read becomes current and
    // the only selected one. With a budget, every object, point, text line, image and
    // 3D mesh is charged to it before it is made, and the layer image the objects
    // cover once they are read; false, the objects read so far kept, at the first
    // one the budget has no room for.
    static bool Open(CVazavLayer* layer, TiXmlElement* container, CPackerDecode* decoder,
                     const std::string& prefix, CFontList* fonts, Callback callback,
                     CQvoOpenBudget* budget = nullptr);
    static bool Open(CVazavLayer* layer, TiXmlDocument& doc, CFontList* fonts,
                     Callback callback);
    static bool Open(CVazavLayer* layer, const std::wstring& path, CFontList* fonts,
                     Callback callback);

    static void GetComicTemplateInfo(TiXmlElement* element, TComicTemplate& out);

    // A text balloon as attributes of element ("type" = "text" first) and one "Line"
    // child per line. The reader appends the lines to those the balloon holds; a
    // number that does not read ends the numbers (sizes, spacing, rotation, outline
    // widths) but not the rest. The font list is not consulted. Each line is charged
    // to budget (when given) first; the lines stop at the first it has no room for.
    static void SetTextProperty(TiXmlElement& element, const CTextBalloon& balloon);
    static void GetTextProperty(TiXmlElement* element, CTextBalloon& balloon, CFontList* fonts,
                                CQvoOpenBudget* budget = nullptr);

    static std::string ToString(double v);
    static void PrecLimit1(double& v);
    static void PrecLimit2(double& v);
    static void PrecLimit3(double& v);

private:
    // One object into its "S" element; false when its pixel chunk failed.
    static bool SaveObject(CVazavVector& v, TiXmlElement& s, CPackerEncode* packer,
                           const std::string& chunk);
    static void OpenObject(CVazavVector& v, TiXmlElement* s, CPackerDecode* decoder,
                           const std::string& chunk, CFontList* fonts, CQvoOpenBudget* budget);
    static void OpenImage(CVazavVector& v, TiXmlElement* s, CPackerDecode* decoder,
                          const std::string& chunk, CQvoOpenBudget* budget);
    static void OpenText(CVazavVector& v, TiXmlElement* s, CPackerDecode* decoder,
                         const std::string& chunk, CFontList* fonts, CQvoOpenBudget* budget);

    // The scene of a 3D object inside its "S" element.
    static void Save3D(CVazavVector& v, TiXmlElement& s);
    static void Open3D(CVazavVector& v, TiXmlElement* s, CQvoOpenBudget* budget);
};

}  // namespace zelk
