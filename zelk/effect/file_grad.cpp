/*
 * Converts gradients to and from XML, as a whole list kept in one file or as a single gradient for
 * import and export. Reading goes through ParseDocument, which checks size and shape before a tree
 * is built, and then GetGrad, which fills properties and stops; writing mirrors this with SetGrad
 * under a fresh document. A list file nests its gradients in "Gradients" below "Root", while a
 * single export puts one "Gradient" directly below "Root", so neither reader accepts the other's
 * layout. Readers return false for a number that did not parse but still carry on and keep the
 * rest.
 */
#include "zelk/effect/file_grad.h"

#include "zelk/core/file.h"
#include "zelk/core/string_util.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace zelk {

namespace {

// The words of an enumerated attribute, by value.
struct NWords {
    // A word's position is the value it stands for, both when reading and when writing. The arrays
    // must therefore follow the order of the enumerations, and count must match the array's
    // length.
    const char* const* words;
    int count;
};

const char* const kTypeWords[] = {"linear", "radial", "conic"};
const char* const kSpreadWords[] = {"pad", "repeat", "reflect"};
const char* const kInterpWords[] = {"flat", "linear", "smooth50", "smooth", "cubic", "quint"};
const char* const kColorWords[] = {"fore", "bg", "spec"};
constexpr NWords kType = {kTypeWords, 3};
constexpr NWords kSpread = {kSpreadWords, 3};
constexpr NWords kInterp = {kInterpWords, 6};
constexpr NWords kColor = {kColorWords, 3};

// The value of the attribute's word; an unknown or absent word gives fallback.
int ReadWord(TiXmlElement* e, const char* name, const NWords& words, int fallback)
{
    const char* text = e->Attribute(name);
    if (!text) return fallback;
    // The match is exact, including case: "Linear" gives the fallback.
    for (int i = 0; i < words.count; ++i)
        if (std::strcmp(text, words.words[i]) == 0) return i;
    return fallback;
}

// Values without a word are not written, and read back as the attribute's default.
void WriteWord(TiXmlElement& e, const char* name, const NWords& words, int value)
{
    if (value >= 0 && value < words.count) e.SetAttribute(name, words.words[value]);
}

// An absent or empty attribute gives fallback and counts as read.
template <class V>
bool ReadNumber(TiXmlElement* e, const char* name, V fallback, V& out)
{
    // V is deduced from both fallback and out, so the literal passed in must have the field's
    // type: 0.0 for a double, 0 for an int.
    out = fallback;
    const char* text = e->Attribute(name);
    if (!text || !*text) return true;
    return QvoParseNumber(text, text + std::strlen(text), out);
}

int ReadInterp(TiXmlElement* e)
{
    // Older files name two of the easings differently.
    const char* text = e->Attribute("interp");
    // Has to come before ReadWord, which does not know these words and would turn them into
    // linear. They are only read; saving writes a word from kInterpWords.
    if (text && std::strcmp(text, "cosine") == 0) return CGradMapMaker::INTERP_SMOOTH;
    if (text && std::strcmp(text, "power") == 0) return CGradMapMaker::INTERP_CUBIC;
    return ReadWord(e, "interp", kInterp, CGradMapMaker::INTERP_LINEAR);
}

bool ReadAnchor(TiXmlElement* c, CGradMapMaker::Anchor& a)
{
    // The results are joined with &= rather than &&, so one bad number does not keep the remaining
    // attributes from being read.
    bool ok = ReadNumber(c, "pos", 0.0, a.position);
    ok &= ReadNumber(c, "alpha", 0.0, a.opacity);
    a.interp = CGradMapMaker::Interp(ReadInterp(c));
    a.colorType = CGradMapMaker::ColorType(ReadWord(c, "colorType", kColor, CGradMapMaker::COLOR_FORE));
    int r = 0, g = 0, b = 0;
    ok &= ReadNumber(c, "colorR", 0, r);
    ok &= ReadNumber(c, "colorG", 0, g);
    ok &= ReadNumber(c, "colorB", 0, b);
    // Only the low eight bits of a channel count, so 300 becomes 44 and -1 becomes 255. The alpha
    // byte is fixed at 255 because the stop's opacity is kept in its own field.
    a.color = MakeBpp32(0xFF000000u | uint32_t(r & 255) << 16 | uint32_t(g & 255) << 8 | uint32_t(b & 255));
    return ok;
}

// A document made of the declaration and an empty "Root", which is returned.
TiXmlElement* NewDocument(TiXmlDocument& doc)
{
    // LinkEndChild hands the node to the document, which deletes it; the returned root is valid
    // only as long as doc lives.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    return static_cast<TiXmlElement*>(doc.LinkEndChild(new TiXmlElement("Root")));
}

void AppendGrad(const CGradMapMaker& grad, TiXmlElement& parent)
{
    TiXmlElement* e = new TiXmlElement("Gradient");
    CVazavFileGrad::SetGrad(grad, *e);
    parent.LinkEndChild(e);
}

void GiveDefault(CGradMapMaker& grad)
{
    // A gradient that already has a default keeps it, so saving again does not replace it with the
    // current state.
    if (grad.HasDefault()) return;
    grad.SetAsDefault();
    grad.SetHasDefault(true);
}

// The file parsed after its size and shape were checked; false for anything else.
bool ParseDocument(TiXmlDocument& doc, const char* text, size_t length)
{
    // The order matters: TinyXML allocates every node and descends into nested elements by
    // recursion, so length, depth and counts are bounded before it sees the text.
    return length <= size_t(CVazavFileGrad::FILE_MAX) &&
           QvoXmlWithin(text, length, CVazavFileGrad::XmlLimits(), nullptr) &&
           TiParse(doc, text, length, TIXML_ENCODING_UTF8);
}

bool LoadDocument(TiXmlDocument& doc, const std::wstring& path)
{
    CFileRead file;
    if (!file.Open(path, CVazavFileGrad::FILE_MAX)) return false;
    // The buffer belongs to file and goes away on return, by which time the tree holds its own
    // strings.
    return ParseDocument(doc, reinterpret_cast<const char*>(file.Buffer()), size_t(file.Length()));
}

bool ImportDocument(TiXmlDocument& doc, const std::wstring& fileName, std::vector<CGradMapMaker>& list,
                    int index)
{
    TiXmlElement* root = doc.FirstChildElement("Root");
    // Only the first gradient directly below the root is imported; any further ones are ignored.
    TiXmlElement* e = root ? root->FirstChildElement("Gradient") : nullptr;
    if (!e) return false;
    CGradMapMaker grad;
    // The file stays as it was, so a value that did not read loses nothing.
    CVazavFileGrad::GetGrad(grad, e);
    // Checked before the insertion, so a refused import leaves the list unchanged.
    if (grad.Anchors().size() > CVazavFileGrad::MAX_IMPORT_STOPS ||
        grad.AnchorsSrc().size() > CVazavFileGrad::MAX_IMPORT_STOPS)
        return false;
    grad.SetAsDefault();
    // Must follow GetGrad, which sets the name from the file's own attribute.
    grad.SetImportFileName(fileName);
    // An index outside the list is pulled to its nearest end: in a list of three, -1 inserts at
    // the front and 7 appends.
    const size_t at = index <= 0 ? 0 : std::min(size_t(index), list.size());
    list.insert(list.begin() + std::ptrdiff_t(at), std::move(grad));
    return true;
}

} // namespace

NXmlLimits CVazavFileGrad::XmlLimits()
{
    NXmlLimits limits;
    // Files written here need far less: Root, Gradients, Gradient, Controls and Control make five
    // levels, and a Control carries at most seven attributes.
    limits.depth = 16;
    limits.elements = int64_t(1) << 18;
    limits.attributesPerElement = 32;
    limits.attributes = int64_t(1) << 20;
    return limits;
}

bool CVazavFileGrad::GetAnchors(std::vector<Anchor>& stops, TiXmlElement* e)
{
    // Cleared even without an element, so the caller never keeps stops from an earlier read.
    stops.clear();
    if (!e) return true;
    bool ok = true;
    // Siblings are walked in one pass: an index lookup per stop is quadratic in a
    // hostile file's stop count.
    for (TiXmlElement* c = e->FirstChildElement("Control"); c; c = c->NextSiblingElement("Control")) {
        Anchor a;
        ok &= ReadAnchor(c, a);
        // A stop with an unreadable number is added all the same; only the return value tells.
        stops.push_back(a);
    }
    return ok;
}

void CVazavFileGrad::SetAnchors(const std::vector<Anchor>& stops, TiXmlElement& e)
{
    for (const Anchor& a : stops) {
        TiXmlElement* c = new TiXmlElement("Control");
        c->SetAttribute("pos", DoubleToString(a.position).c_str());
        c->SetAttribute("alpha", DoubleToString(a.opacity).c_str());
        WriteWord(*c, "interp", kInterp, a.interp);
        WriteWord(*c, "colorType", kColor, a.colorType);
        // The other colour types are written without channels, and on reading these stops get
        // black, the fallback of 0 for each channel.
        if (a.colorType == CGradMapMaker::COLOR_SPEC) {
            c->SetAttribute("colorR", IntToString(a.color.r).c_str());
            c->SetAttribute("colorG", IntToString(a.color.g).c_str());
            c->SetAttribute("colorB", IntToString(a.color.b).c_str());
        }
        e.LinkEndChild(c);
    }
}

bool CVazavFileGrad::GetProp(Property& prop, TiXmlElement* e)
{
    // Without an element prop keeps its values, and that is not an error.
    if (!e) return true;
    prop.name = AttributeUnicode(e, "name");
    prop.type = ReadWord(e, "type", kType, 0);
    prop.spread = ReadWord(e, "spread", kSpread, 0);
    const char* aa = e->Attribute("aa");
    // Anything but the exact word "false" switches it on, including an absent attribute.
    prop.aa = !aa || std::strcmp(aa, "false") != 0;
    bool ok = ReadNumber(e, "hue", 0, prop.hue);
    ok &= ReadNumber(e, "repeat", 1, prop.repeat);
    return ok;
}

void CVazavFileGrad::SetProp(const Property& prop, TiXmlElement& e)
{
    SetAttributeUnicode(&e, "name", prop.name);
    WriteWord(e, "type", kType, prop.type);
    WriteWord(e, "spread", kSpread, prop.spread);
    e.SetAttribute("hue", IntToString(prop.hue).c_str());
    e.SetAttribute("aa", prop.aa ? "true" : "false");
    e.SetAttribute("repeat", IntToString(prop.repeat).c_str());
}

bool CVazavFileGrad::GetGrad(CGradMapMaker& grad, TiXmlElement* e)
{
    if (!e) return true;
    bool ok = true;
    const std::pair<const char*, bool> props[] = {{"Prop", false}, {"PropSrc", true}};
    for (const auto& [name, src] : props) {
        TiXmlElement* p = e->FirstChildElement(name);
        // A missing part is no error and leaves that side of the gradient as it was.
        if (!p) continue;
        Property prop;
        ok &= GetProp(prop, p);
        if (src)
            grad.SetPropertySrc(prop);
        else
            grad.SetProperty(prop);
    }
    // These point at the gradient's own vectors, so GetAnchors fills them in place and Close then
    // works on the stops just read.
    const std::pair<const char*, std::vector<Anchor>*> lists[] = {{"Controls", &grad.Anchors()},
                                                                  {"ControlsSrc", &grad.AnchorsSrc()}};
    for (const auto& [name, stops] : lists) {
        TiXmlElement* c = e->FirstChildElement(name);
        if (!c) continue;
        ok &= GetAnchors(*stops, c);
        grad.Close(*stops, false);
    }
    grad.SetImportFileName(AttributeUnicode(e, "importFileName"));
    return ok;
}

void CVazavFileGrad::SetGrad(const CGradMapMaker& grad, TiXmlElement& e)
{
    // All four parts are written even when a stop list is empty. GetGrad finds them by name, so
    // the names in both methods must stay the same.
    const std::pair<const char*, const Property*> props[] = {{"Prop", &grad.GetProperty()},
                                                             {"PropSrc", &grad.GetPropertySrc()}};
    for (const auto& [name, prop] : props) {
        TiXmlElement* p = new TiXmlElement(name);
        SetProp(*prop, *p);
        e.LinkEndChild(p);
    }
    const std::pair<const char*, const std::vector<Anchor>*> lists[] = {{"Controls", &grad.Anchors()},
                                                                        {"ControlsSrc", &grad.AnchorsSrc()}};
    for (const auto& [name, stops] : lists) {
        TiXmlElement* c = new TiXmlElement(name);
        SetAnchors(*stops, *c);
        e.LinkEndChild(c);
    }
    if (!grad.ImportFileName().empty()) SetAttributeUnicode(&e, "importFileName", grad.ImportFileName());
}

bool CVazavFileGrad::ListText(std::vector<CGradMapMaker>& list, std::string& text)
{
    TiXmlDocument doc;
    TiXmlElement* gradients =
        static_cast<TiXmlElement*>(NewDocument(doc)->LinkEndChild(new TiXmlElement("Gradients")));
    for (CGradMapMaker& grad : list) {
        // Works on the caller's gradient, not on a copy, which is why the list is not const here
        // and in SaveList.
        GiveDefault(grad);
        AppendGrad(grad, *gradients);
    }
    return TiText(doc, text);
}

bool CVazavFileGrad::SaveList(const std::wstring& path, std::vector<CGradMapMaker>& list)
{
    std::string text;
    // The whole text is built first, so a failure there leaves the existing file untouched.
    return ListText(list, text) && NSaveFile(path, text.data(), text.size());
}

std::wstring CVazavFileGrad::DamagedCopyPath(const std::wstring& path)
{
    const std::wstring ext = GetFileExt(path);
    // With ".xml" as the extension, "list.xml" becomes "list_damaged.xml" before NoDuplicatePath
    // settles the final name.
    return NoDuplicatePath(path.substr(0, path.size() - ext.size()) + L"_damaged" + ext);
}

bool CVazavFileGrad::OpenList(const std::wstring& path, std::vector<CGradMapMaker>& list, std::wstring* kept)
{
    if (kept) kept->clear();
    // A missing file answers false with no copy made and the list unchanged.
    if (!IsFileExists(path)) return false;
    TiXmlDocument doc;
    TiXmlElement* root = LoadDocument(doc, path) ? doc.FirstChildElement("Root") : nullptr;
    TiXmlElement* gradients = root ? root->FirstChildElement("Gradients") : nullptr;
    bool ok = gradients != nullptr;
    if (gradients) {
        std::vector<CGradMapMaker> read;
        for (TiXmlElement* e = gradients->FirstChildElement("Gradient"); e;
             e = e->NextSiblingElement("Gradient")) {
            read.emplace_back();
            ok &= GetGrad(read.back(), e);
        }
        // Swapped in only after the full pass, and also when some values failed, so what could be
        // read is used. Without a "Gradients" element the old list stays; an empty one empties the
        // list and counts as success.
        list.swap(read);
    }
    // An empty file holds nothing worth keeping.
    if (!ok && GetFileSize(path) > 0) {
        // The copy keeps the values that did not read, which saving the list to the same path
        // would overwrite. The new path is reported only if the copy succeeded.
        const std::wstring copy = DamagedCopyPath(path);
        if (NCopyFile(path, copy) && kept) *kept = copy;
    }
    return ok;
}

bool CVazavFileGrad::ExportQVG(const std::wstring& path, const CGradMapMaker& grad)
{
    // Giving a default and clearing the import name must not change the caller's gradient, so both
    // are done on a copy.
    CGradMapMaker copy = grad;
    GiveDefault(copy);
    copy.SetImportFileName(std::wstring());
    TiXmlDocument doc;
    AppendGrad(copy, *NewDocument(doc));
    return TiSaveFile(doc, path);
}

bool CVazavFileGrad::ImportQVG(const std::wstring& path, std::vector<CGradMapMaker>& list, int index)
{
    TiXmlDocument doc;
    return LoadDocument(doc, path) && ImportDocument(doc, GetFileName(path), list, index);
}

bool CVazavFileGrad::ImportQVGText(const char* text, size_t length, const std::wstring& fileName,
                                   std::vector<CGradMapMaker>& list, int index)
{
    TiXmlDocument doc;
    // Text in memory has no path, so the caller supplies the name that the gradient then carries
    // as its import name.
    return text && ParseDocument(doc, text, length) && ImportDocument(doc, fileName, list, index);
}

} // namespace zelk
