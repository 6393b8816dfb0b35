// The document writer and reader: the frame of the document XML, its document-level
// elements (times, thumbnail, guides, colour profiles, comic guide, animation) and
// the loop over the "Layer" elements, whose contents file_qvo_layers.cpp writes and
// reads.
#include "_vazav/qvp/file_qvo.h"

#include "_vazav/document/canvas_picture.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_merged.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvo_open_info.h"
#include "zelk/core/strict_text.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/pac.h"
#include "zelk/core/rect.h"
#include "zelk/core/string_util.h"


#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace zelk {

namespace {

// Deeper than any element of our documents; the parser recurses once per level.
constexpr int kXmlDepthMax = 200;
// Beyond what any document of ours holds: the parser's time grows with the square of
// an element's attributes, its memory with the nodes.
constexpr int64_t kXmlAttributesPerElementMax = 256;
// 4194304 elements; with the other limits it goes to the scan that QvoParseXml runs ahead of the
// parser.
constexpr int64_t kXmlElementsMax = int64_t(1) << 22;
constexpr int64_t kXmlAttributesMax = int64_t(1) << 24;
// What a reader takes of lists whose length only the file bounds.
constexpr int kSnapMax = 10;
constexpr int kSnapPointMax = 1 << 20;
constexpr int kGuideMax = 4096;

// The position in the list is the snap kind: SaveSnaps indexes it with m_kind and OpenSnaps turns
// the index it finds back into m_kind. The order must therefore follow CSnapData's kinds, and the
// texts are part of the file format.
const char* kSnapTypes[] = {"para", "radial", "circle", "curve", "vanish"};
// Indexed by the CMS intent in the same way, from "perceptual" at 0 to "absolute" at 3, the range
// SaveProfiles checks before using it.
const char* kIntents[] = {"perceptual", "saturation", "relative", "absolute"};

int64_t Now() { return int64_t(std::time(nullptr)); }

void SetTime(TiXmlElement* e, int64_t t)
{
    // The file keeps a 32-bit count of seconds.
    QvoSetInt(e, "time", int(int32_t(uint32_t(uint64_t(t)))));
    // ReadTime takes "time" alone, so this text has no effect on opening.
    e->SetAttribute("timeString", DayClockString(long(t)));
}

int64_t ReadTime(TiXmlElement* e)
{
    // An absent or unreadable time gives 0, which SaveTimes takes for "no creation time yet": the
    // next save then stamps the current time.
    int64_t t = 0;
    return QvoParseNumber(Attribute(e, "time"), t) ? t : 0;
}

// N is deduced from the array, so a list can grow without a separate count to keep in step. The
// match is exact, case included; an absent attribute ends at fallback like an unknown word.
template <size_t N>
int IndexOf(const char* (&names)[N], const std::string& text, int fallback)
{
    for (size_t i = 0; i < N; ++i)
        if (text == names[i]) return int(i);
    return fallback;
}

TiXmlElement* Child(TiXmlElement& parent, const char* name)
{
    // The parent takes ownership of the new element, so callers only borrow the pointer and must
    // not delete it.
    return parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

// ---- writing the document-level elements ----

void SaveRoot(CVazavEngine& e, TiXmlElement& root)
{
    QvoSetInt(&root, "width", e.Width());
    QvoSetInt(&root, "height", e.Height());
    QvoSetInt(&root, "dpi", e.Dpi());
    QvoSetBool(&root, "checkerBG", e.TransparentBG());
    // Written only when set, because OpenRoot reads an absent attribute as false.
    if (e.DarkChecker()) QvoSetBool(&root, "checkerDark", true);
    const TBpp32 bg = e.BGColor();
    QvoSetInt(&root, "bgColorR", bg.r);
    QvoSetInt(&root, "bgColorG", bg.g);
    QvoSetInt(&root, "bgColorB", bg.b);
}

void SaveTimes(CVazavEngine& e, TiXmlElement& root)
{
    if (e.CreateTime() == 0) e.SetCreateTime(uint64_t(Now()));
    SetTime(Child(root, "CreateTime"), int64_t(e.CreateTime()));
    // Raised before it is written below, so that the file carries the number of this save and not
    // of the one before.
    e.IncRev();
    TiXmlElement* update = Child(root, "UpdateTime");
    SetTime(update, Now());
    update->SetAttribute("rev", std::to_string(e.Rev()));
}

// The thumbnail is the first chunk, so the light readers find it at once.
void SaveThumb(CVazavEngine& e, TiXmlElement& root, CPackerEncode& packer)
{
    const NRECT fit = FitRect(256, 256, e.Width(), e.Height());
    // A long, thin canvas can shrink below one pixel: 10000 x 10 scaled to a width of 256 is 0.256
    // high. Both sides are held at 1 or more so that the image can be made.
    const int w = fit.width > 0 ? fit.width : 1;
    const int h = fit.height > 0 ? fit.height : 1;
    TiXmlElement* thumb = Child(root, "Thumb");
    QvoSetInt(thumb, "width", w);
    QvoSetInt(thumb, "height", h);
    thumb->SetAttribute("bin", "thumb");
    CImage32 image(w, h);
    if (image.Width() != w || image.Height() != h) return;
    image.Fill(MakeBpp32(0));
    CCanvasPicture::Thumbnail(&e, &image);
    // The chunk holds the rows without gaps, four bytes a pixel. They are copied one at a time by
    // their own addresses, so the result does not depend on how the image spaces its rows. A 256 x
    // 128 thumbnail takes 131072 bytes.
    std::vector<unsigned char> bytes(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(bytes.data() + size_t(y) * size_t(w) * 4, image.PixelAddress(0, y),
                    size_t(w) * 4);
    packer.AddData(bytes.data(), int(bytes.size()), "thumb", kPackerZlib);
}

void SaveSnaps(CVazavEngine& e, TiXmlElement& root)
{
    TiXmlElement* snaps = Child(root, "Snaps");
    for (const CSnapData& s : e.Snaps()) {
        TiXmlElement* snap = Child(*snaps, "Snap");
        SetAttributeUnicode(snap, "name", s.m_name);
        // Guards the index into kSnapTypes: a kind out of range is stored as kind 0, "para",
        // together with that kind's angle.
        const int kind = s.m_kind >= 0 && s.m_kind <= CSnapData::KindFour ? s.m_kind : 0;
        snap->SetAttribute("type", kSnapTypes[kind]);
        auto point = [&](const CVector2<double>& p) {
            TiXmlElement* pe = Child(*snap, "point");
            QvoSetReal(pe, "x", p.x);
            QvoSetReal(pe, "y", p.y);
        };
        switch (kind) {
        case CSnapData::KindPara: QvoSetReal(snap, "rad", s.m_angle); break;
        case CSnapData::KindRadial:
        case CSnapData::KindCircle:
            QvoSetInt(snap, "x", s.m_originX);
            QvoSetInt(snap, "y", s.m_originY);
            break;
        case CSnapData::KindCurve:
            QvoSetBool(snap, "ellipse", s.m_closed);
            for (const auto& p : s.m_points) point(p);
            break;
        case CSnapData::KindFour:
            for (const auto& p : s.m_four) point(p);
            break;
        default: break;
        }
    }
}

void SaveGuides(CVazavEngine& e, TiXmlElement& root)
{
    TiXmlElement* guides = Child(root, "Guides");
    for (const CVazavGuideData& g : e.Guides()) {
        TiXmlElement* guide = Child(*guides, "Guide");
        QvoSetInt(guide, "dir", g.dir);
        QvoSetReal(guide, "pos", g.pos);
    }
}

void SaveProfiles(CVazavEngine& e, TiXmlElement& root, CPackerEncode& packer)
{
    // Made before the CMS is looked at, so the element is present even without one; it then
    // carries no attributes, and a reader falls back on its defaults.
    TiXmlElement* icc = Child(root, "ICCProfiles");
    CVazavEngineCMS* cms = e.CMS();
    if (!cms) return;
    QvoSetBool(icc, "enabled", cms->Enabled());
    QvoSetBool(icc, "cmykView", cms->CMYKSoftProof());
    QvoSetBool(icc, "blackPoint", cms->BlackPoint());
    const int intent = cms->Intent();
    // An intent outside 0 ... 3 is stored as "perceptual" instead of reading past the list.
    icc->SetAttribute("renderingIntent", kIntents[intent >= 0 && intent <= 3 ? intent : 0]);
    // Adds the element and its chunk together. "bin" holds the chunk's name, by which OpenProfiles
    // asks the decoder for the data; an empty profile writes neither, so no element names a chunk
    // that was not added.
    auto profile = [&](const char* type, const char* bin, const std::vector<unsigned char>& data) {
        if (data.empty()) return;
        TiXmlElement* p = Child(*icc, "ICCProfile");
        p->SetAttribute("type", type);
        p->SetAttribute("bin", bin);
        packer.AddData(data.data(), int(data.size()), bin, kPackerZlib);
    };
    if (cms->HasProfileRGB()) profile("rgb", "icc_rgb", cms->ProfileDataRGB());
    if (cms->HasProfileCMYK()) profile("cmyk", "icc_cmyk", cms->ProfileDataCMYK());
}

void SaveComicGuide(CVazavEngine& e, TiXmlElement& root)
{
    const CVazavComicGuide& g = e.ComicGuide();
    // A guide that is switched off leaves no element, so its sizes are not kept. On opening, the
    // mere presence of the element switches the guide on.
    if (!g.m_enabled) return;
    TiXmlElement* c = Child(root, "ComicGuide");
    auto unit = [](int u) { return CVazavComicGuide::UnitString(u); };
    QvoSetBool(c, "visible", g.m_visible);
    QvoSetBool(c, "spread", g.m_spread);
    QvoSetReal(c, "nuritashi", g.m_bleed);
    QvoSetReal(c, "spineWidth", g.m_spineWidth);
    QvoSetReal(c, "outerWidth", g.m_outerWidth);
    QvoSetReal(c, "outerHeight", g.m_outerHeight);
    QvoSetReal(c, "innerWidth", g.m_innerWidth);
    QvoSetReal(c, "innerHeight", g.m_innerHeight);
    // The text from unit() lives until the end of the statement, long enough for SetAttribute to
    // copy it.
    c->SetAttribute("outerWidthUnit", unit(g.m_outerWidthUnit).c_str());
    c->SetAttribute("outerHeightUnit", unit(g.m_outerHeightUnit).c_str());
    c->SetAttribute("innerWidthUnit", unit(g.m_innerWidthUnit).c_str());
    c->SetAttribute("innerHeightUnit", unit(g.m_innerHeightUnit).c_str());
}

void SaveAnimation(CVazavEngine& e, TiXmlElement& root)
{
    TiXmlElement* a = Child(root, "Animation");
    const CVazavEngineAnimation* anim = e.Animation();
    if (!anim) return;
    QvoSetBool(a, "enabled", anim->Enabled());
    QvoSetBool(a, "showNextPrev", anim->ShowNextPrev());
    QvoSetBool(a, "baseLayer", anim->BaseLayer());
    QvoSetInt(a, "fps", anim->Fps());
}



// ---- reading the document-level elements ----

void OpenRoot(CVazavEngine& e, TiXmlElement* root, CQVOOpenInfo& info)
{
    // The sizes as the file states them are noted in info before ForceCanvasSize may change w and
    // h, so a caller can compare them with the canvas it got.
    int w = QvoInt(root, "width", 0), h = QvoInt(root, "height", 0);
    info.storedWidth = w;
    info.storedHeight = h;
    ForceCanvasSize(w, h);
    e.Initialize(w, h);
    // A document without the element has no comic guide, whatever was open before.
    e.ComicGuide() = CVazavComicGuide();
    e.SetDpi(QvoInt(root, "dpi", 0));
    e.SetTransparentBG(QvoBool(root, "checkerBG", true));
    e.SetDarkChecker(QvoBool(root, "checkerDark", false));
    TBpp32 bg = e.BGColor();
    // Replaces a component only when its attribute is there; otherwise the colour the engine has
    // after Initialize stays. Each of the three is decided alone, so a file with only "bgColorR"
    // changes just the red.
    auto component = [&](const char* name, uint8_t& c) {
        if (!Attribute(root, name).empty()) c = uint8_t(QvoInt(root, name, c));
    };
    component("bgColorR", bg.r);
    component("bgColorG", bg.g);
    component("bgColorB", bg.b);
    e.SetBGColor(bg);
}

void OpenTimes(CVazavEngine& e, TiXmlElement* root, CQVOOpenInfo& info)
{
    if (TiXmlElement* c = root->FirstChildElement("CreateTime")) {
        const int64_t t = ReadTime(c);
        e.SetCreateTime(uint64_t(t));
        info.createTime = t;
        info.noCreateTime = 0;
    } else {
        // Lets the caller tell a document without the element from one whose stored time is 0.
        info.noCreateTime = 1;
    }
    if (TiXmlElement* u = root->FirstChildElement("UpdateTime")) {
        int64_t rev = 0;
        // An unreadable, zero or negative revision counts as 0, and the sign is tested before the
        // cast, since -1 as an unsigned number would be enormous. Without an "UpdateTime" element
        // the revision is not touched.
        e.SetRev(QvoParseNumber(Attribute(u, "rev"), rev) && rev > 0 ? uint64_t(rev) : 0);
    }
}

CVector2<double> ReadPoint(TiXmlElement* p)
{
    return CVector2<double>(QvoReal(p, "x", 0.0), QvoReal(p, "y", 0.0));
}

void OpenSnaps(CVazavEngine& e, TiXmlElement* root)
{
    // Cleared before looking for the element, so that a document without one does not inherit the
    // snaps of whatever the engine held before.
    e.Snaps().clear();
    TiXmlElement* snaps = root->FirstChildElement("Snaps");
    if (!snaps) return;
    int n = 0;
    for (TiXmlElement* s = snaps->FirstChildElement("Snap"); s && n < kSnapMax;
         s = s->NextSiblingElement("Snap"), ++n) {
        CSnapData d;
        d.m_name = AttributeUnicode(s, "name");
        // Unknown type text becomes kind 0, a parallel snap, whose angle is then 0 unless "rad" is
        // present.
        d.m_kind = IndexOf(kSnapTypes, Attribute(s, "type"), 0);
        switch (d.m_kind) {
        case CSnapData::KindPara: d.m_angle = QvoReal(s, "rad", 0.0); break;
        case CSnapData::KindRadial:
        case CSnapData::KindCircle:
            // Clamped before the conversion, because turning a double beyond int's range into an
            // int is undefined. "12.7" gives 12, "5e12" gives 1000000000, and the order of fmin
            // and fmax turns even a NaN into 1000000000.
            d.m_originX = int(std::trunc(std::fmax(-1e9, std::fmin(1e9, QvoReal(s, "x", 0.0)))));
            d.m_originY = int(std::trunc(std::fmax(-1e9, std::fmin(1e9, QvoReal(s, "y", 0.0)))));
            break;
        case CSnapData::KindCurve: {
            d.m_closed = QvoBool(s, "ellipse", false);
            int k = 0;
            for (TiXmlElement* p = s->FirstChildElement("point"); p && k < kSnapPointMax;
                 p = p->NextSiblingElement("point"), ++k)
                d.m_points.push_back(ReadPoint(p));
            break;
        }
        case CSnapData::KindFour: {
            int k = 0;
            // Stops at four because m_four is indexed directly; further points are ignored, and
            // with fewer the remaining entries stay as CSnapData was constructed.
            for (TiXmlElement* p = s->FirstChildElement("point"); p && k < 4;
                 p = p->NextSiblingElement("point"), ++k)
                d.m_four[k] = ReadPoint(p);
            break;
        }
        default: break;
        }
        e.Snaps().push_back(d);
    }
}

void OpenGuides(CVazavEngine& e, TiXmlElement* root)
{
    // Cleared first for the same reason as the snaps. Guides past kGuideMax are left out without
    // failing the open.
    e.Guides().clear();
    TiXmlElement* guides = root->FirstChildElement("Guides");
    if (!guides) return;
    int n = 0;
    for (TiXmlElement* g = guides->FirstChildElement("Guide"); g && n < kGuideMax;
         g = g->NextSiblingElement("Guide"), ++n) {
        CVazavGuideData d;
        d.dir = QvoInt(g, "dir", 0);
        d.pos = QvoReal(g, "pos", 0.0);
        e.Guides().push_back(d);
    }
}

void OpenProfiles(CVazavEngine& e, TiXmlElement* root, CPackerDecode& decoder)
{
    TiXmlElement* icc = root->FirstChildElement("ICCProfiles");
    CVazavEngineCMS* cms = e.CMS();
    // Without the element the CMS keeps its present settings and profiles.
    if (!icc || !cms) return;
    cms->SetEnabled(QvoBool(icc, "enabled", false));
    cms->SetCMYKSoftProof(QvoBool(icc, "cmykView", false));
    cms->SetBlackPoint(QvoBool(icc, "blackPoint", true));
    // -1 marks an absent or unknown word, in which case the CMS keeps the intent it has.
    const int intent = IndexOf(kIntents, Attribute(icc, "renderingIntent"), -1);
    if (intent >= 0) cms->SetIntent(CVazavEngineCMS::IntentType(intent));
    bool rgb = false, cmyk = false;
    for (TiXmlElement* p = icc->FirstChildElement("ICCProfile"); p && !(rgb && cmyk);
         p = p->NextSiblingElement("ICCProfile")) {
        const std::string type = Attribute(p, "type");
        // One profile of each kind: a later one would only replace the first.
        bool& seen = type == "rgb" ? rgb : cmyk;
        // For a type that is neither of the two, seen refers to the cmyk flag. The type has to be
        // tested before seen is set, or an unknown entry would block the real CMYK profile.
        if ((type != "rgb" && type != "cmyk") || seen) continue;
        seen = true;
        TPackerHeader header;
        void* data = nullptr;
        // The cap goes into the read, so that a bigger profile is never inflated.
        if (decoder.Get(Attribute(p, "bin").c_str(), &header, &data,
                        int(CVazavEngineCMS::PROFILE_MAX_BYTES)) &&
            data && header.rawSize > 0) {
            if (type == "rgb")
                cms->OpenProfileRGB(data, (unsigned long)header.rawSize);
            else
                cms->OpenProfileCMYK(data, (unsigned long)header.rawSize);
        }
        // Outside the condition on purpose: a buffer that came back with a zero size is released
        // too, and with nothing delivered data is still null, which free accepts.
        std::free(data);
    }
    // Once, after the switches, the intent and both profiles are in place, rather than after each
    // of them.
    cms->RefreshTransform();
}

void OpenComicGuide(CVazavEngine& e, TiXmlElement* root)
{
    TiXmlElement* c = root->FirstChildElement("ComicGuide");
    // Returning here leaves the guide as OpenRoot reset it.
    if (!c) return;
    CVazavComicGuide& g = e.ComicGuide();
    // Takes 0 ... 1000000 and gives the fallback for the rest: a "nuritashi" of -1 becomes 0.3. A
    // NaN fails both comparisons and falls back as well.
    auto size = [&](const char* name, double fallback) {
        const double v = QvoReal(c, name, fallback);
        return v >= 0.0 && v <= 1e6 ? v : fallback;
    };
    g.m_enabled = true;
    g.m_visible = QvoBool(c, "visible", false);
    g.m_spread = QvoBool(c, "spread", false);
    g.m_bleed = size("nuritashi", 0.3);
    g.m_spineWidth = size("spineWidth", 0.0);
    g.m_outerWidth = size("outerWidth", 2.0);
    g.m_outerHeight = size("outerHeight", 2.0);
    g.m_innerWidth = size("innerWidth", 1.0);
    g.m_innerHeight = size("innerHeight", 1.0);
    g.m_outerWidthUnit = CVazavComicGuide::StringUnit(Attribute(c, "outerWidthUnit"));
    g.m_outerHeightUnit = CVazavComicGuide::StringUnit(Attribute(c, "outerHeightUnit"));
    g.m_innerWidthUnit = CVazavComicGuide::StringUnit(Attribute(c, "innerWidthUnit"));
    g.m_innerHeightUnit = CVazavComicGuide::StringUnit(Attribute(c, "innerHeightUnit"));
}

void OpenAnimation(CVazavEngine& e, TiXmlElement* root)
{
    TiXmlElement* a = root->FirstChildElement("Animation");
    CVazavEngineAnimation* anim = e.Animation();
    if (!a || !anim) return;
    const bool onion = QvoBool(a, "onionSkin", false);
    // SaveAnimation writes no "onionSkin"; a file that has it without "enabled" takes it as the
    // switch. With both present "enabled" decides, so enabled="false" beside onionSkin="true"
    // leaves the animation off.
    anim->SetEnabled(Attribute(a, "enabled").empty() ? onion : QvoBool(a, "enabled", onion));
    anim->SetShowNextPrev(QvoBool(a, "showNextPrev", true));
    anim->SetBaseLayer(QvoBool(a, "baseLayer", false));
    anim->SetFps(QvoInt(a, "fps", CVazavEngineAnimation::FPS_DEFAULT));
}

} // namespace

// ============================================================ attribute values

int QvoInt(TiXmlElement* e, const char* name, int fallback)
{
    int v = fallback;
    // fallback is returned by name, not through v, so the result does not depend on what a failed
    // parse leaves in v.
    return QvoParseNumber(Attribute(e, name), v) ? v : fallback;
}

double QvoReal(TiXmlElement* e, const char* name, double fallback)
{
    double v = fallback;
    return QvoParseNumber(Attribute(e, name), v) ? v : fallback;
}

bool QvoBool(TiXmlElement* e, const char* name, bool fallback)
{
    return ToBool(Attribute(e, name), fallback);
}

uint32_t QvoColor(TiXmlElement* e, const char* name, uint32_t fallback)
{
    const std::string s = Attribute(e, name);
    // The whole text must be hexadecimal before it is cut: "1234ABCDEF" is read as 34ABCDEF, while
    // one stray letter anywhere gives the fallback.
    if (s.empty() || !IsHexStr(s)) return fallback;
    return HexStrToNum(s.size() > 8 ? s.substr(s.size() - 8) : s);
}

void QvoSetInt(TiXmlElement* e, const char* name, int value)
{
    e->SetAttribute(name, IntToString(value));
}

void QvoSetReal(TiXmlElement* e, const char* name, double value)
{
    e->SetAttribute(name, DoubleToString(value));
}

void QvoSetBool(TiXmlElement* e, const char* name, bool value)
{
    e->SetAttribute(name, BoolToString(value));
}

void QvoSetColor(TiXmlElement* e, const char* name, uint32_t value)
{
    e->SetAttribute(name, NumToHexStr(value, 8));
}

std::string AAString(int aa)
{
    switch (aa) {
    case 1: return "on";
    case 2: return "off";
    // Values other than 1 and 2 are written as "each", which StringAA reads back as 0.
    default: return "each";
    }
}

int StringAA(const std::string& text)
{
    if (text == "on") return 1;
    if (text == "off") return 2;
    return 0;
}

bool QvoParseXml(TiXmlDocument& doc, const char* text, size_t size)
{
    return QvoParseXml(doc, text, size, nullptr);
}

bool QvoParseXml(TiXmlDocument& doc, const char* text, size_t size, CQvoOpenBudget* budget)
{
    if (!text || size > CVazavFileQVP::XML_MAX) return false;
    // The search for the NUL is bounded by size, so the text need not be terminated. The size test
    // above looks at the size passed in, even when a NUL ends the text earlier.
    const size_t length = strnlen(text, size);
    NXmlLimits limits;
    limits.depth = kXmlDepthMax;
    limits.elements = kXmlElementsMax;
    limits.attributesPerElement = kXmlAttributesPerElementMax;
    limits.attributes = kXmlAttributesMax;
    NXmlShape shape;
    // Runs on the raw text before TinyXML sees it, because the limits on depth and counts exist to
    // protect the parser itself. It also fills shape with the counts charged next.
    if (!QvoXmlWithin(text, length, limits, &shape)) return false;
    // Charged before the nodes are allocated: 10 elements with 30 attributes cost 10 *
    // XML_ELEMENT_BYTES + 30 * XML_ATTRIBUTE_BYTES. The casts make the products 64-bit.
    if (budget && !budget->Charge(uint64_t(shape.elements) * CQvoOpenBudget::XML_ELEMENT_BYTES +
                                  uint64_t(shape.attributes) * CQvoOpenBudget::XML_ATTRIBUTE_BYTES))
        return false;
    return TiParse(doc, text, length, TIXML_ENCODING_UTF8);
}

bool QvoWriteXml(TiXmlDocument& doc, const std::wstring& path) { return TiSaveFile(doc, path); }

bool QvoLoadXml(TiXmlDocument& doc, const std::wstring& path)
{
    CFileRead file;
    if (!file.Open(path, CVazavFileQVP::XML_MAX)) return false;
    return QvoParseXml(doc, reinterpret_cast<const char*>(file.Buffer()), size_t(file.Length()));
}

// ============================================================ writing

bool CVazavFileQVO::Save(CVazavEngine* engine, const std::wstring& xmlPath, CQVOSaveInfo* info)
{
    // A name without an extension must not give the chunk file the XML's own name.
    std::wstring binPath = ChangeFileExt(xmlPath, L".qvobin");
    // This also catches a path that already ends in ".qvobin": "a.qvobin" gets "a.qvobin.qvobin"
    // for its chunks.
    if (binPath == xmlPath) binPath += L".qvobin";
    return Save(engine, xmlPath, binPath, info);
}

bool CVazavFileQVO::Save(CVazavEngine* engine, const std::wstring& xmlPath,
                         const std::wstring& binPath, CQVOSaveInfo* info)
{
    // Stands in for a null info so that the code below can set error codes without testing; the
    // caller then learns only true or false.
    CQVOSaveInfo defaults;
    if (!info) info = &defaults;
    if (!engine) return false;
    std::unique_ptr<CPackerEncode> own;
    CPackerEncode* packer = info->packer;
    // A packer handed in by the caller takes the chunks and binPath is ignored; otherwise one is
    // opened here and lives until the function returns.
    if (!packer) {
        own = std::make_unique<CPackerEncode>();
        if (!own->Open(binPath)) {
            info->errorCode = kQvoErrorBinaryOpen;
            return false;
        }
        packer = own.get();
    }

    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = doc.LinkEndChild(new TiXmlElement("Qvoapp"))->ToElement();
    SaveRoot(*engine, *root);
    SaveTimes(*engine, *root);
    // Has to stay ahead of SaveProfiles and the layers, which add chunks to the same packer, or
    // the thumbnail would not be the first one.
    SaveThumb(*engine, *root, *packer);
    SaveSnaps(*engine, *root);
    SaveGuides(*engine, *root);
    SaveProfiles(*engine, *root, *packer);
    SaveComicGuide(*engine, *root);
    SaveAnimation(*engine, *root);

    TiXmlElement* layers = Child(*root, "Layers");
    const int count = engine->LayerNum();
    // -1 stands for a document without layers.
    QvoSetInt(layers, "active", count > 0 ? engine->ActiveIndex() : -1);
    bool failed = false;
    for (int i = 0; i < count; ++i) {
        // A cancelled save writes nothing and reports no error of the file.
        if (!CallbackStep(info->callback, i, count)) return false;
        // A failed layer does not end the loop; the remaining ones are still packed and the
        // callback still runs, and the failure is reported once afterwards, before the XML is
        // written.
        if (!SaveLayer(engine, i, *layers, packer, info)) failed = true;
    }
    if (failed) {
        info->errorCode = kQvoErrorPack;
        return false;
    }
    if (!QvoWriteXml(doc, xmlPath)) {
        info->errorCode = kQvoErrorXmlWrite;
        return false;
    }
    // Only a packer opened here is finished here. Whoever passed info->packer has to finish it
    // after this returns.
    if (own && !own->Save()) {
        info->errorCode = kQvoErrorBinaryWrite;
        return false;
    }
    return true;
}

// ============================================================ reading

bool CVazavFileQVO::Open(CVazavEngine* engine, const std::wstring& xmlPath,
                         const std::wstring& packagePath, int binStart, int binEnd,
                         CFontList* fonts, CQVOOpenInfo* openInfo, Callback callback)
{
    CFileRead file;
    if (!file.Open(xmlPath, CVazavFileQVP::XML_MAX)) {
        if (openInfo) openInfo->errorCode = kQvoErrorXml;
        return false;
    }
    // The text is passed as a pointer into file's buffer, which is enough because OpenXml parses
    // it before returning and file outlives the call.
    return OpenXml(engine, reinterpret_cast<const char*>(file.Buffer()), size_t(file.Length()),
                   packagePath, binStart, binEnd, fonts, openInfo, callback);
}

bool CVazavFileQVO::OpenXml(CVazavEngine* engine, const char* xml, size_t xmlSize,
                            const std::wstring& packagePath, int binStart, int binEnd,
                            CFontList* fonts, CQVOOpenInfo* openInfo, Callback callback)
{
    CQVOOpenInfo defaults;
    // With a null openInfo the budget and error code live in defaults, so the limits apply all the
    // same.
    CQVOOpenInfo& info = openInfo ? *openInfo : defaults;
    info.errorCode = kQvoErrorNone;
    if (!engine) return false;
    CPackerDecode decoder;
    // The binary part must end exactly at the end of the package: for a file of 5000 bytes a
    // binEnd of 4999 or 5001 is refused, which catches a package cut short or grown since it was
    // split. The negative test comes first because the cast would hide the sign.
    if (!decoder.Open(packagePath) || binEnd < 0 || uint64_t(binEnd) != GetFileSize(packagePath))
        return false;
    // Equal values pass: that is a package whose binary part is empty.
    if (binStart < 0 || binStart > binEnd) return false;
    CQvoOpenBudget& budget = info.budget;
    // Needed before the parse, which already charges its nodes. A binary part from 2000 to 5000
    // enters with 3000 bytes.
    budget.Init(xmlSize, uint64_t(binEnd - binStart), 0, 0);
    TiXmlDocument doc;
    if (!QvoParseXml(doc, xml, xmlSize, &budget)) {
        // The parse reports malformed text, text over the limits and a refused charge alike as
        // false; the budget's state tells the last one apart.
        info.errorCode = budget.Exhausted() ? kQvoErrorMemory : kQvoErrorXml;
        return false;
    }
    decoder.SetOffset(binStart);
    // Taken before layers are added, so that OpenLayer can tell ids the engine already had from
    // those of the import.
    const int idBase = engine->NextLayerID();
    const bool merging = info.importLayers || info.reuseLayers;
    int importedId = -1;
    int active = 0;

    TiXmlElement* const root = doc.FirstChildElement("Qvoapp");
    // XML without the document's root is a damaged package or none of ours. Opened, it
    // stood as an empty canvas under the file's name, which a save wrote over the file.
    if (!root && !merging) {
        info.errorCode = kQvoErrorXml;
        return false;
    }
    if (root) {
        // Layers are being added to a document that is already open, so its size, times, guides,
        // profiles and animation settings must not be replaced by the file's.
        if (merging) {
            info.noCreateTime = 1;
        } else {
            // Comes first because it initializes the engine: the canvas allowance below needs the
            // final size, and the comic guide is reset here before OpenComicGuide fills it.
            OpenRoot(*engine, root, info);
            budget.AllowCanvas(engine->Width(), engine->Height());
            OpenTimes(*engine, root, info);
            OpenSnaps(*engine, root);
            OpenGuides(*engine, root);
            OpenProfiles(*engine, root, decoder);
            OpenComicGuide(*engine, root);
            OpenAnimation(*engine, root);
        }
        if (TiXmlElement* layers = root->FirstChildElement("Layers")) {
            active = QvoInt(layers, "active", 0);
            const int count = TiChildNum(layers, "Layer");
            int n = 0;
            // The open document's canvas sets the allowance here; an ordinary open made it right
            // after OpenRoot.
            if (merging) budget.AllowCanvas(engine->Width(), engine->Height());
            for (TiXmlElement* l = layers->FirstChildElement("Layer"); l;
                 l = l->NextSiblingElement("Layer"), ++n) {
                // A cancelled open returns false with errorCode still at kQvoErrorNone, which is
                // how a caller can tell it from a damaged file.
                if (!CallbackStep(callback, n, count)) return false;
                OpenLayer(engine, l, n, &decoder, fonts, &info, idBase, &importedId);
                // OpenLayer returns nothing, so the budget is the only sign here that a layer did
                // not fit. Checking after each one stops the open before the next is read.
                if (budget.Exhausted()) {
                    info.errorCode = kQvoErrorMemory;
                    return false;
                }
            }
        }
    }

    // The steps below expect at least one layer, also when the file has no "Layers" element or
    // none of its layers could be added.
    if (engine->LayerNum() == 0) engine->AddLayer32(nullptr, false, false);
    // Parent ids from a file may name no folder or cut a folder's block in two.
    if (!engine->CheckLayerRelation()) engine->RepairLayerRelation();
    // Searched by id, since the position in the file says nothing about where the layer stands in
    // this engine. It follows the repair, so that the index is that of the repaired stack, and
    // precedes SanitizeLayerID, while the id noted by OpenLayer is still the one to look for.
    if (info.importLayers && importedId >= 0) active = engine->FindLayerIndexByID(importedId);
    engine->SanitizeLayerID();
    engine->SetActive(active);
    // The composite was made from the earlier layers, so it is marked for redrawing once the stack
    // and the active layer are settled.
    if (engine->Merged()) engine->Merged()->AddDirty();
    return true;
}

} // namespace zelk
