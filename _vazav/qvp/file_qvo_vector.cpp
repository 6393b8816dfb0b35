// The writer of the vector-layer XML, the standalone "VL" forms and the number forms.
#include "_vazav/qvp/file_qvo_vector.h"

#include "_vazav/layer/layer.h"
#include "_vazav/qvp/file_qvo_vector_values.h"
#include "_vazav/qvp/qvp_tile_pack.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/pac.h"
#include "zelk/core/string_util.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>

namespace zelk {

namespace {

// The bit buffer of an object's row stream grows by this much at a time.
constexpr int CHUNK_STEP = 1 << 20;

// The setters below all end here and differ only in how they turn a value into text.
void Set(TiXmlElement& e, const char* name, const std::string& value)
{
    e.SetAttribute(name, value.c_str());
}

// Geometry goes through this form, built by AppendVectorDecimal; SetGeneral uses DoubleToString
// instead. The two are separate number formats, so moving an attribute from one to the other
// changes the text in the file.
void SetDecimal(TiXmlElement& e, const char* name, double v)
{
    Set(e, name, CVazavFileQVOVector::ToString(v));
}

void SetGeneral(TiXmlElement& e, const char* name, double v) { Set(e, name, DoubleToString(v)); }

void SetBool(TiXmlElement& e, const char* name, bool v) { Set(e, name, BoolToString(v)); }

void SetRound(TiXmlElement& e, const CVazavVectorProp& prop)
{
    // An object without rounding gets neither attribute, so its roundRate is not stored.
    if (!prop.m_round) return;
    Set(e, "round", "true");
    SetGeneral(e, "roundRate", prop.m_roundRate);
}

void SetRect(TiXmlElement& e, const NRECT& r)
{
    SetDecimal(e, "x", r.x);
    SetDecimal(e, "y", r.y);
    SetDecimal(e, "w", r.width);
    SetDecimal(e, "h", r.height);
}

// SaveObject calls this first for each object, whatever its type. Opaque black, 0xFF000000, is the
// colour left out, so an absent "c" stands for it.
void SaveCommon(const CVazavVector& v, TiXmlElement& e)
{
    const CVazavVectorProp& prop = v.Prop();
    if (prop.m_color.argb != 0xFF000000u) Set(e, "c", VectorColor(prop.m_color));
    SetBool(e, "aa", prop.m_aa);
    SetAttributeUnicode(&e, "name", prop.m_name);
    SetBool(e, "visible", prop.m_visible);
    SetDecimal(e, "alpha", prop.m_opacity);
    // Readers that know no rotation skip the attribute; this one restores it exactly.
    if (v.Rotation() != 0.0 && std::isfinite(v.Rotation())) Set(e, "rot", VectorExact(v.Rotation()));
}

// Width and height of the object's image of its depth; 1 x 1 for no depth.
void ImageSize(CVazavVector& v, int& w, int& h)
{
    w = h = 1;
    // The comma joins both assignments under the one condition. At most one of the three depths
    // matches, and otherwise the 1 x 1 set above remains.
    if (v.ImageDepth() == 32) w = v.Img32().Width(), h = v.Img32().Height();
    if (v.ImageDepth() == 8) w = v.Img8().Width(), h = v.Img8().Height();
    if (v.ImageDepth() == 1) w = v.Img1().Width(), h = v.Img1().Height();
}

void SaveImageSize(CVazavVector& v, TiXmlElement& e)
{
    int w, h;
    ImageSize(v, w, h);
    SetDecimal(e, "width", w);
    SetDecimal(e, "height", h);
    SetDecimal(e, "bpp", v.ImageDepth());
}

template <class TTiled>
bool PackImage(TTiled& image, CPackerEncode& packer, const std::string& name)
{
    CBitBuffer stream(CHUNK_STEP);
    // Both checks are needed: the packing may report failure itself, or the stream may have
    // recorded an error. Either way no chunk is added.
    if (!GetPackedTile_Old(image, &stream) || stream.m_error) return false;
    return packer.AddData(stream.m_data, stream.m_bytePos, name.c_str(), kPackerZlib);
}

// The "bin" attribute and the row stream of the image of the object's depth.
bool SaveChunk(CVazavVector& v, TiXmlElement& e, CPackerEncode* packer, const std::string& name)
{
    // The standalone "VL" forms pass no packer. The object is then saved without its image and
    // without a "bin" attribute, and this counts as success.
    if (!packer) return true;
    const int depth = v.ImageDepth();
    if (depth != 32 && depth != 8 && depth != 1) return true;
    // Set before the packing, so the element still names the chunk when PackImage fails; the
    // failure shows in the return value.
    Set(e, "bin", name);
    if (depth == 32) return PackImage(v.Img32(), *packer, name);
    if (depth == 8) return PackImage(v.Img8(), *packer, name);
    return PackImage(v.Img1(), *packer, name);
}

void SaveComic(const TComicTemplate& t, TiXmlElement& e)
{
    Set(e, "type", "comic");
    SetGeneral(e, "innerWidth", t.m_innerWidth);
    SetGeneral(e, "innerHeight", t.m_innerHeight);
    SetGeneral(e, "outerWidth", t.m_outerWidth);
    SetGeneral(e, "outerHeight", t.m_outerHeight);
    SetGeneral(e, "cutSize", t.m_cutSize);
    SetBool(e, "open", t.m_open);
    SetGeneral(e, "openOffset", t.m_openOffset);
}

// Truncation toward zero to a multiple of 1 / scale, through a 32-bit int.
void PrecLimit(double& v, double scale)
{
    // NaN has to be caught here, since std::clamp would let it through and converting it to int is
    // undefined.
    if (std::isnan(v)) {
        v = 0.0;
        return;
    }
    // The clamp keeps the conversion to int defined for huge and infinite values. With scale 8,
    // 1.3 becomes 10.4, then 10, then 1.25, and -1.3 becomes -1.25; anything from 268435455.875
    // upward ends at that number.
    const double scaled = std::clamp(v * scale, double(INT_MIN), double(INT_MAX));
    v = int(scaled) / scale;
}

} // namespace

// ---- element form ----

bool CVazavFileQVOVector::SaveObject(CVazavVector& v, TiXmlElement& s, CPackerEncode* packer,
                                     const std::string& chunk)
{
    // The common attributes go first, then those of the type. Only an image chunk can make the
    // result false; a type without a case keeps just its common attributes and succeeds.
    SaveCommon(v, s);
    const CVazavVectorProp& prop = v.Prop();
    switch (prop.m_type) {
    // No "type" is written for a stroke here, unlike the shapes below, so its absence is what
    // marks a stroke.
    case VectorStroke:
        SetDecimal(s, "r", prop.m_lineWidth);
        if (prop.m_strokeValue != 0.0) SetDecimal(s, "m", prop.m_strokeValue);
        // The opacity is already in "alpha" from SaveCommon; a stroke that is not fully opaque
        // carries it a second time as "a".
        if (prop.m_opacity != 255) SetDecimal(s, "a", prop.m_opacity);
        Set(s, "p", VectorPointList(v.StrokePoints()));
        return true;
    case VectorRect:
    case VectorEllipse:
    case VectorFrameRect:
        Set(s, "type", VectorTypeWord(prop.m_type));
        // The three shapes share a rectangle, but line width belongs to the frame alone and
        // rounding to the plain rectangle alone.
        if (prop.m_type == VectorFrameRect) SetDecimal(s, "r", prop.m_lineWidth);
        SetRect(s, v.Rect());
        if (prop.m_type == VectorRect) SetRound(s, prop);
        return true;
    case VectorLine:
    case VectorFrame:
        Set(s, "type", VectorTypeWord(prop.m_type));
        SetDecimal(s, "r", prop.m_lineWidth);
        Set(s, "p", VectorPointList(v.Points()));
        return true;
    case VectorPoly:
        Set(s, "type", "poly");
        SetRound(s, prop);
        SetBool(s, "oddEven", prop.m_evenOdd);
        Set(s, "p", VectorPointList(v.Points()));
        return true;
    case VectorImage:
        Set(s, "type", "img");
        SetDecimal(s, "x", v.Rect().x);
        SetDecimal(s, "y", v.Rect().y);
        SaveImageSize(v, s);
        SetDecimal(s, "dpi", prop.m_imageDpi);
        SetDecimal(s, "zoomx", prop.m_zoomX);
        SetDecimal(s, "zoomy", prop.m_zoomY);
        SetDecimal(s, "repeatx", prop.m_repeatX);
        SetDecimal(s, "repeaty", prop.m_repeatY);
        return SaveChunk(v, s, packer, chunk);
    case VectorText:
        SetTextProperty(s, v.Text());
        s.SetAttribute("ofsx", v.Rect().x);
        s.SetAttribute("ofsy", v.Rect().y);
        // Text objects carry an image as well, so size, depth and chunk are stored the same way as
        // for "img".
        SaveImageSize(v, s);
        return SaveChunk(v, s, packer, chunk);
    case VectorComic:
        SaveComic(prop.m_comic, s);
        return true;
    case Vector3D:
        Save3D(v, s);
        return true;
    default:
        return true;
    }
}

// Each list entry yields one "S" element in list order, and a null entry yields an empty one. The
// unnamed flag has no effect. A failed object does not stop the loop; it only turns the result
// false.
bool CVazavFileQVOVector::Save(CVazavLayer* layer, TiXmlElement& container, bool,
                               CPackerEncode* packer, const std::string& prefix)
{
    if (!layer) return true;
    CVazavLayerVector::TObjectList& list = layer->Vector().List();
    const int count = list.count();
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        CVazavVector* v = list[i];
        // Linked, not copied: point lists can be long texts.
        auto* s = new TiXmlElement("S");
        // Readers find an object's chunk by its element's position: every object
        // gets its element, even one that fails.
        if (v && !SaveObject(*v, *s, packer, prefix + IntToString(i))) ok = false;
        container.LinkEndChild(s);
    }
    return ok;
}

// ---- standalone forms ----

bool CVazavFileQVOVector::Save(int width, int height, CVazavLayer* layer, TiXmlDocument& doc,
                               bool flag)
{
    doc.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("VL");
    root->SetAttribute("w", width);
    root->SetAttribute("h", height);
    // With a null packer and an empty prefix the shapes are written in full, while images and text
    // objects keep their attributes but no pixels.
    const bool ok = Save(layer, *root, flag, nullptr, std::string());
    // The document takes ownership of root here, so it must not be deleted afterwards.
    doc.LinkEndChild(root);
    return ok;
}

bool CVazavFileQVOVector::Save(int width, int height, CVazavLayer* layer,
                               const std::wstring& path, bool flag)
{
    TiXmlDocument doc;
    // The result can be ignored because without a packer no object can fail; what is returned is
    // whether the file was written.
    Save(width, height, layer, doc, flag);
    return TiSaveFile(doc, path);
}

// ---- numbers ----

std::string CVazavFileQVOVector::ToString(double v)
{
    std::string out;
    AppendVectorDecimal(out, v);
    return out;
}

// The steps are 1/8, 1/128 and 1/1024. For 0.3 they give 0.25, 0.296875 and 0.2998046875. The
// argument is changed in place.
void CVazavFileQVOVector::PrecLimit1(double& v) { PrecLimit(v, 8.0); }
void CVazavFileQVOVector::PrecLimit2(double& v) { PrecLimit(v, 128.0); }
void CVazavFileQVOVector::PrecLimit3(double& v) { PrecLimit(v, 1024.0); }

} // namespace zelk
