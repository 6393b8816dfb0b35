// The reader of the vector-layer XML: one object per "S" element, appended to the
// layer's list, with image and text pixels from the package's chunks.
#include "_vazav/layer/layer.h"
#include "_vazav/qvp/file_qvo_vector.h"
#include "_vazav/qvp/file_qvo_vector_values.h"
#include "_vazav/qvp/qvo_open_budget.h"
#include "zelk/core/strict_text.h"
#include "_vazav/qvp/qvp_tile_pack.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/pac.h"
#include "zelk/core/string_util.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zelk {

namespace {

// A standalone file larger than this is not read: no real layer comes near it.
constexpr uint64_t MAX_FILE_BYTES = uint64_t(1) << 30;
// The parser descends once per nesting level; a layer file needs a handful.
constexpr int MAX_XML_DEPTH = 256;

// Line ends as the parser's own file reader leaves them: CR LF and CR become LF.
std::string NormalisedLines(const unsigned char* data, uint64_t length)
{
    std::string out;
    out.reserve(size_t(length));
    for (uint64_t k = 0; k < length; ++k) {
        const char c = char(data[k]);
        if (c != '\r') out += c;
        else if (k + 1 >= length || data[k + 1] != '\n') out += '\n';
    }
    return out;
}

double Number(TiXmlElement* e, const char* name)
{
    double v = 0.0;
    ReadVectorNumber(e, name, v);
    return v;
}

// A point list is held by the parser, by the object and, as outlines, by the
// object's drawing cache.
constexpr uint64_t POINT_COPIES = 4;

// An object before its content: itself, its two thumbnails and the allocator's slack.
uint64_t ObjectBytes()
{
    const uint64_t side = uint64_t(CVazavVector::ThumbSide());
    return sizeof(CVazavVector) + side * side * (sizeof(TBpp32) + sizeof(TBpp8)) + (4 << 10);
}

template <class P>
bool ChargePoints(CQvoOpenBudget* budget, const std::string& text, int perPoint)
{
    return ChargeTo(budget, uint64_t(VectorPointCount(text, perPoint)) * sizeof(P) * POINT_COPIES);
}

template <class TTiled>
uint64_t WholeBytes(const TTiled& image)
{
    return CQvoOpenBudget::WholeImageBytes(image.Width(), image.Height(), sizeof(typename TTiled::PixelType));
}

// Both edge widths of a balloon as it draws them.
int EdgeBorder(const CTextBalloon& b)
{
    return std::clamp(b.m_innerEdge, 0, CTextBalloon::MAX_EDGE) +
           std::clamp(b.m_outerEdge, 0, CTextBalloon::MAX_EDGE);
}

// Growing the glyphs by the edges walks about a disc row for every pixel of the
// picture and every pixel of the border; without edges there is nothing to grow.
uint64_t EdgeWork(uint64_t pixels, int border) { return border > 0 ? pixels * uint64_t(border + 1) : 0; }

// The object's image of its depth, every tile filled, with its pyramid: a third more.
uint64_t ImageBytes(CVazavVector& v)
{
    uint64_t bytes = 0;
    if (v.ImageDepth() == 32) bytes = WholeBytes(v.Img32());
    if (v.ImageDepth() == 8) bytes = WholeBytes(v.Img8());
    if (v.ImageDepth() == 1) bytes = WholeBytes(v.Img1());
    return bytes / 3 * 4;
}

// A chunk's payload, freed however the reading ends; with a budget, charged before
// it is unpacked, so that a header cannot ask for more than the budget holds.
struct NPayload {
    void* data = nullptr;
    int length = 0;
    bool found = false;

    NPayload(CPackerDecode* decoder, const std::string& name, CQvoOpenBudget* budget)
        : found(GetChunk(decoder, name, &data, &length, budget))
    {
    }
    ~NPayload() { std::free(data); }
    NPayload(const NPayload&) = delete;
    NPayload& operator=(const NPayload&) = delete;

    bool HasData() const { return found && data && length > 0; }
};

void SetImage(CVazavVector& v, const CImageTile<CImage32>& img, TVectorType kind) { v.SetImg32(img, kind); }
void SetImage(CVazavVector& v, const CImageTile<CImage8>& img, TVectorType kind) { v.SetImg8(img, kind); }
void SetImage(CVazavVector& v, const CImageTile<CImage1>& img, TVectorType kind) { v.SetImg1(img, kind); }

// The image read here and the object's copy of it are charged first; the first goes
// once the object has taken it.
template <class TTiled>
bool LoadImage(CVazavVector& v, const NPayload& payload, int w, int h, TVectorType kind,
               CQvoOpenBudget* budget)
{
    const uint64_t tables = CQvoOpenBudget::LayerTableBytes(w, h);
    TTiled img;
    if (!ChargeTo(budget, 2 * tables) || !img.Resize(w, h)) return false;
    const uint64_t tiles = CQvoOpenBudget::RowStreamTileBytes(img, payload.length);
    if (!ChargeTo(budget, 2 * tiles)) return false;
    const bool ok = ExtractPackedTile_Old(img, static_cast<const unsigned char*>(payload.data),
                                          payload.length);
    SetImage(v, img, kind);
    RefundTo(budget, tables + tiles);
    return ok;
}

// The pixels of an image or text object from its chunk, as the object's image of kind.
// False when the chunk, its depth or its size does not give an image.
bool LoadPixels(CVazavVector& v, TiXmlElement* s, const NPayload& payload, TVectorType kind,
                CQvoOpenBudget* budget)
{
    const std::string bpp = Attribute(s, "bpp");
    int w = 0, h = 0;
    ReadVectorNumber(s, "width", w);
    ReadVectorNumber(s, "height", h);
    if (!payload.HasData() || w < 1 || h < 1 || w > IMAGE_TILE_MAX_SIDE || h > IMAGE_TILE_MAX_SIDE)
        return false;
    if (bpp == "32") return LoadImage<CImageTile<CImage32>>(v, payload, w, h, kind, budget);
    if (bpp == "8") return LoadImage<CImageTile<CImage8>>(v, payload, w, h, kind, budget);
    if (bpp == "1") return LoadImage<CImageTile<CImage1>>(v, payload, w, h, kind, budget);
    return false;
}

void ReadRound(CVazavVectorProp& prop, TiXmlElement* s)
{
    ReadVectorBoolIfPresent(s, "round", prop.m_round);
    ReadVectorNumberIfPresent(s, "roundRate", prop.m_roundRate);
}

void OpenCommon(CVazavVector& v, TiXmlElement* s)
{
    CVazavVectorProp& prop = v.Prop();
    prop.m_color = ReadVectorColor(s, "c");
    if (HasVectorAttribute(s, "rot")) v.SetRotation(Number(s, "rot"));
    prop.m_aa = Attribute(s, "aa") == "true";
    prop.m_name = AttributeUnicode(s, "name");
    ReadVectorBoolIfPresent(s, "visible", prop.m_visible);
    int alpha = 0;
    if (HasVectorAttribute(s, "alpha") && ReadVectorNumber(s, "alpha", alpha))
        prop.m_opacity = uint8_t(alpha & 0xFF);
}

void OpenRectKind(CVazavVector& v, TiXmlElement* s, TVectorType kind)
{
    const double x = Number(s, "x"), y = Number(s, "y"), w = Number(s, "w"), h = Number(s, "h");
    if (kind == VectorRect) v.SetRect(x, y, w, h);
    if (kind == VectorEllipse) v.SetEllipse(x, y, w, h);
    if (kind == VectorFrameRect) v.SetFrameRect(x, y, w, h, Number(s, "r"));
    ReadRound(v.Prop(), s);
}

void OpenPointKind(CVazavVector& v, TiXmlElement* s, TVectorType kind, CQvoOpenBudget* budget)
{
    const std::string text = Attribute(s, "p");
    if (!ChargePoints<CVector2<double>>(budget, text, 2)) return;
    const CVazavVector::TPoints points = ParseVectorPoints(text);
    if (kind == VectorPoly) {
        v.SetPolygon(points, false, 1.0);
        ReadRound(v.Prop(), s);
        ReadVectorBoolIfPresent(s, "oddEven", v.Prop().m_evenOdd);
    }
    if (kind == VectorFrame) v.SetFrame(points, Number(s, "r"));
    if (kind == VectorLine) v.SetLine(points, false, 0.5, Number(s, "r"));
}

void OpenStroke(CVazavVector& v, TiXmlElement* s, CQvoOpenBudget* budget)
{
    const std::string text = Attribute(s, "p");
    if (!ChargePoints<CVectorStrokePoint>(budget, text, 3)) return;
    v.SetStroke(ParseVectorStrokePoints(text), Number(s, "r"), Number(s, "m"), true);
}

// The tiles of the layer image that the objects from first on can cover once drawn.
uint64_t CoveredTileBytes(CVazavLayer& layer, int first)
{
    const CVazavLayerVector::TObjectList& list = layer.Vector().List();
    const int64_t w = layer.Width(), h = layer.Height();
    int64_t x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int i = first; i < list.count(); ++i) {
        const CVazavVector* v = list[i];
        if (!v) continue;
        const NRECT r = v->RegionRect();
        x0 = std::min(x0, std::max<int64_t>(r.x, 0));
        y0 = std::min(y0, std::max<int64_t>(r.y, 0));
        x1 = std::max(x1, std::min<int64_t>(int64_t(r.x) + r.width, w));
        y1 = std::max(y1, std::min<int64_t>(int64_t(r.y) + r.height, h));
    }
    if (x1 <= x0 || y1 <= y0) return 0;
    const int64_t side = CQvoOpenBudget::TILE_SIDE;
    const uint64_t tiles = uint64_t((x1 - 1) / side - x0 / side + 1) * uint64_t((y1 - 1) / side - y0 / side + 1);
    return tiles * CQvoOpenBudget::ReadTileBytes(uint64_t(side * side) * sizeof(TBpp32));
}

} // namespace

// ---- objects ----

void CVazavFileQVOVector::OpenImage(CVazavVector& v, TiXmlElement* s, CPackerDecode* decoder,
                                    const std::string& chunk, CQvoOpenBudget* budget)
{
    if (decoder) {
        const NPayload payload(decoder, chunk, budget);
        LoadPixels(v, s, payload, VectorImage, budget);
    }
    // Only an object that took the pixels accepts the position.
    v.SetOffset(VectorTrunc(Number(s, "x")), VectorTrunc(Number(s, "y")));
    CVazavVectorProp& prop = v.Prop();
    // Without these the displayed size would divide by zero: the construction values.
    prop.m_imageDpi = 600;
    prop.m_zoomX = prop.m_zoomY = 1.0;
    ReadVectorNumberIfPresent(s, "dpi", prop.m_imageDpi);
    ReadVectorNumberIfPresent(s, "zoomx", prop.m_zoomX);
    ReadVectorNumberIfPresent(s, "zoomy", prop.m_zoomY);
    ReadVectorNumberIfPresent(s, "repeatx", prop.m_repeatX);
    ReadVectorNumberIfPresent(s, "repeaty", prop.m_repeatY);
}

void CVazavFileQVOVector::OpenText(CVazavVector& v, TiXmlElement* s, CPackerDecode* decoder,
                                   const std::string& chunk, CFontList* fonts, CQvoOpenBudget* budget)
{
    v.SetText(std::wstring());
    GetTextProperty(s, v.Text(), fonts, budget);
    if (budget && budget->Exhausted()) return;
    v.Prop().m_name = v.Text().FirstLine();
    double x = 0.0, y = 0.0;
    const bool placed = ReadVectorNumber(s, "ofsx", x) && ReadVectorNumber(s, "ofsy", y);
    if (placed) v.SetOffset(VectorTrunc(x), VectorTrunc(y));
    bool loaded = false;
    if (decoder && !Attribute(s, "bpp").empty()) {
        const NPayload payload(decoder, chunk, budget);
        loaded = LoadPixels(v, s, payload, VectorText, budget);
        // Taking the image put the object at the origin.
        if (payload.HasData() && placed) v.SetOffset(VectorTrunc(x), VectorTrunc(y));
    }
    if (budget && budget->Exhausted()) return;
    // A text is never left without its picture: what was not stored is drawn anew.
    // Its size is known only once drawn, and the balloon bounds the block it draws,
    // so the picture is charged after; but the square its edges span around the text
    // is sure, and growing the glyphs by the edges is the costly part of drawing, so
    // that square and its growing are charged before.
    if (!loaded) {
        const int border = EdgeBorder(v.Text());
        const int side = 2 * border + 1;
        const uint64_t least = CQvoOpenBudget::WholeImageBytes(side, side, sizeof(TBpp32)) / 3 * 4;
        const uint64_t leastWork = EdgeWork(uint64_t(side) * uint64_t(side), border);
        if (!ChargeTo(budget, least) || (budget && !budget->ChargeDrawing(leastWork, false))) return;
        v.UpdateText();
        const uint64_t bytes = ImageBytes(v);
        if (bytes >= least)
            ChargeTo(budget, bytes - least);
        else
            RefundTo(budget, least - bytes);
        const uint64_t work = EdgeWork(uint64_t(v.Img32().Width()) * uint64_t(v.Img32().Height()), border);
        if (budget && work > leastWork) budget->ChargeDrawing(work - leastWork, false);
    }
}

void CVazavFileQVOVector::OpenObject(CVazavVector& v, TiXmlElement* s, CPackerDecode* decoder,
                                     const std::string& chunk, CFontList* fonts, CQvoOpenBudget* budget)
{
    OpenCommon(v, s);
    const std::string type = Attribute(s, "type");
    const TVectorType kind = type.empty() ? VectorStroke : VectorTypeFromWord(type);
    switch (kind) {
    case VectorStroke: OpenStroke(v, s, budget); break;
    case VectorRect:
    case VectorEllipse:
    case VectorFrameRect: OpenRectKind(v, s, kind); break;
    case VectorPoly:
    case VectorFrame:
    case VectorLine: OpenPointKind(v, s, kind, budget); break;
    case VectorImage: OpenImage(v, s, decoder, chunk, budget); break;
    case VectorText: OpenText(v, s, decoder, chunk, fonts, budget); break;
    case VectorComic:
        v.SetComic(AttributeUnicode(s, "name"));
        GetComicTemplateInfo(s, v.Prop().m_comic);
        break;
    case Vector3D: Open3D(v, s, budget); break;
    default: break;
    }
    v.Bound();
    v.ResizeThumb();
    v.UpdateThumb();
}

bool CVazavFileQVOVector::Open(CVazavLayer* layer, TiXmlElement* container, CPackerDecode* decoder,
                               const std::string& prefix, CFontList* fonts, Callback callback,
                               CQvoOpenBudget* budget)
{
    if (!layer || !container) return true;
    CVazavLayerVector::TObjectList& list = layer->Vector().List();
    const int first = list.count();
    const int n = TiChildNum(container, "S");
    int i = 0;
    bool ok = true;
    for (TiXmlElement* s = container->FirstChildElement("S"); s;
         s = s->NextSiblingElement("S"), ++i) {
        // A full list takes none of the elements that are left.
        if (list.count() >= list.capacity()) break;
        if (!ChargeTo(budget, ObjectBytes())) {
            ok = false;
            break;
        }
        CVazavVector* v = list.add(static_cast<int*>(nullptr));
        if (!v) break;
        v->SetCore(layer->Core());
        OpenObject(*v, s, decoder, prefix + IntToString(i), fonts, budget);
        if (budget && budget->Exhausted()) {
            // Half an object is not kept: the last whole one stays current.
            list.erase(list.count() - 1);
            if (list.count() > 0) list.select_only(list.count() - 1);
            ok = false;
            break;
        }
        CallbackStep(callback, i, n);
    }
    if (ok) ok = ChargeTo(budget, CoveredTileBytes(*layer, first));
    layer->UpdateThumb();
    return ok;
}

// ---- comic page template ----

void CVazavFileQVOVector::GetComicTemplateInfo(TiXmlElement* element, TComicTemplate& out)
{
    // Page sizes go into drawing and into the document summary: bounded like coordinates.
    out.m_innerWidth = VectorCoord(Number(element, "innerWidth"));
    out.m_innerHeight = VectorCoord(Number(element, "innerHeight"));
    out.m_outerWidth = VectorCoord(Number(element, "outerWidth"));
    out.m_outerHeight = VectorCoord(Number(element, "outerHeight"));
    out.m_cutSize = VectorCoord(Number(element, "cutSize"));
    out.m_open = Attribute(element, "open") == "true";
    out.m_openOffset = VectorCoord(Number(element, "openOffset"));
}

// ---- standalone forms ----

bool CVazavFileQVOVector::Open(CVazavLayer* layer, TiXmlDocument& doc, CFontList* fonts,
                               Callback callback)
{
    TiXmlElement* root = doc.FirstChildElement("VL");
    if (!root) return false;
    return Open(layer, root, nullptr, std::string(), fonts, callback);
}

bool CVazavFileQVOVector::Open(CVazavLayer* layer, const std::wstring& path, CFontList* fonts,
                               Callback callback)
{
    CFileRead file;
    if (!file.Open(path, MAX_FILE_BYTES)) return false;
    const std::string text = NormalisedLines(file.Buffer(), file.Length());
    if (!QvoNestingWithin(text.data(), text.size(), MAX_XML_DEPTH)) return false;
    TiXmlDocument doc;
    if (!TiParse(doc, text.data(), text.size(), TIXML_DEFAULT_ENCODING)) return false;
    TiXmlElement* root = doc.FirstChildElement("VL");
    if (!root) return false;
    // A file alone has no package whose budget it could share: it gets its own.
    CQvoOpenBudget budget;
    budget.Init(text.size(), 0, 0, 0);
    return Open(layer, root, nullptr, std::string(), fonts, callback, &budget);
}

} // namespace zelk
