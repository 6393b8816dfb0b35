/*
 * Packs one brush and the files it names into a container of named records, and unpacks such a
 * container into a brush record plus files on disk. Export adds the version, the XML element, the
 * script, the tips, the textures and last the format number, then Save completes the file.
 * ImportFrom checks the container and the format number, parses the element into a local brush,
 * then lets ImportScript and ImportFiles store the payloads and rewrite the brush's names to the
 * files used. Both directions number strokes through StrokePositions, so the record names match.
 * The import steps share one CStoredFiles, which deletes what they stored until Keep is called.
 */
#include "_vazav/codec/file_qvb.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/codec/resource_files.h"
#include "zelk/core/file.h"
#include "zelk/core/pac.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace zelk {

namespace {

const char* const kVersion = "_Version_";
const char* const kProperty = "_Property_";
const char* const kScript = "_BrushScript_";
const char* const kFormat = "_BrushFormat_";

// unique_ptr has no usable default deleter for void, and the payload buffers handed over by the
// decoder are released with free.
struct NFree {
    void operator()(void* p) const { std::free(p); }
};
using TPayload = std::unique_ptr<void, NFree>;

// The stroke indexes that stroke positions 0, 1, ... stand for: the enabled
// strokes of a multi-tip brush, stroke 0 of the others.
std::vector<int> StrokePositions(const CBrushInfo& brush)
{
    if (!brush.IsUnified()) return {0};
    // With strokes 0 and 2 enabled this gives {0, 2}: position 1 stands for stroke 2.
    std::vector<int> out;
    for (int i = 0; i < CBrushUnified::STROKE_COUNT; ++i)
        if (brush.m_unified.Stroke(i).Enabled()) out.push_back(i);
    return out;
}

bool AddInt(CPackerEncode& pack, int32_t value, const char* name)
{
    // Splitting by shifts fixes the byte order whatever the host's is: 12345 (0x3039) is written
    // as 39 30 00 00.
    const unsigned char bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                                    uint8_t(uint32_t(value) >> 24)};
    return pack.AddData(bytes, 4, name, kPackerStored);
}

// A file named by the brush, when the name is bare and the file holds something.
bool AddFile(CPackerEncode& pack, const std::wstring& folder, const std::wstring& name, const std::string& record)
{
    // Returning true here means left out, not written. Export chains the results with &&, so false
    // would fail the whole export over one absent file.
    if (!IsBareFileName(name)) return true;
    CFileRead file;
    // Open gets the same limit that import sets for these records, so a larger file is left out
    // here instead of becoming a record that import refuses.
    if (!file.Open(folder + name, uint64_t(CVazavFileQVB::MAX_EMBEDDED_BYTES))) return true;
    return pack.AddData(file.Buffer(), int(file.Length()), record.c_str(), kPackerStored);
}

// One record, refused above max bytes before anything is allocated. False when it
// is missing or does not read; an empty payload reads as size 0.
bool GetRecord(CPackerDecode& pack, const char* name, int max, TPayload& data, int& size)
{
    TPackerHeader header;
    void* raw = nullptr;
    // Only a successful Get hands its buffer to data, which then frees whatever it held before. On
    // failure data and size keep their old values, so callers test the result first.
    if (!pack.Get(name, &header, &raw, max)) return false;
    data.reset(raw);
    size = header.rawSize;
    return true;
}

// Lets callers tell a missing record, which is allowed for scripts, tips and textures, from one
// that is there but does not read, which fails the import. GetRecord answers false for both.
bool Has(CPackerDecode& pack, const char* name)
{
    TPackerHeader header;
    return pack.GetHeader(name, &header);
}

// Needs at least four readable bytes; ImportFrom tests size before calling. Each byte is widened
// to unsigned before the shift, so a top byte of 0x80 or more does not shift into a sign bit.
int32_t Int32(const void* data)
{
    const unsigned char* b = static_cast<const unsigned char*>(data);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// Files an import has stored so far, removed again unless it succeeds.
class CStoredFiles {
public:
    // Runs on each early return of ImportFrom and while an exception unwinds to the catch in
    // Import, so the import steps need no cleanup of their own.
    ~CStoredFiles()
    {
        if (m_keep) return;
        for (const std::wstring& path : m_paths) NRemoveFile(path);
    }
    void Add(const std::wstring& path) { m_paths.push_back(path); }
    void Keep() { m_keep = true; }
    const std::vector<std::wstring>& Paths() const { return m_paths; }

private:
    std::vector<std::wstring> m_paths;
    bool m_keep = false;
};

// An embedded tip or texture: the existing file when it holds the same bytes or is
// a built-in "preset_" file, else a new file; name becomes what the brush refers to.
bool PlaceShared(const std::wstring& folder, std::wstring& name, const void* data, int size, CStoredFiles& stored)
{
    const std::wstring bare = BareFileName(name);
    // A name without a bare part stores nothing and counts as success; the brush keeps the name it
    // was read with.
    if (bare.empty()) return true;
    const std::wstring target = folder + bare;
    // The seven characters compared are the length of "preset_". The content of such a file is not
    // compared, so the embedded bytes are ignored even where they differ.
    if (IsFileExists(target) && (bare.compare(0, 7, L"preset_") == 0 || FileHolds(target, data, size_t(size)))) {
        name = bare;
        return true;
    }
    std::wstring created;
    if (!StoreNewFile(target, data, size_t(size), &created)) return false;
    // The created path is recorded, not target: StoreNewFile may pick another name when target is
    // taken, and both the cleanup and the brush must refer to the file really written.
    stored.Add(created);
    name = GetFileName(created);
    return true;
}

bool ReadProperty(CPackerDecode& pack, CBrushInfo& brush, int version)
{
    TPayload data;
    int size = 0;
    // GetRecord accepts an empty payload, so the size is tested as well: an element of no bytes
    // fails the import.
    if (!GetRecord(pack, kProperty, CVazavFileQVB::MAX_PROPERTY_BYTES, data, size) || size <= 0) return false;
    TiXmlDocument doc;
    if (!ParseResourceXml(doc, static_cast<const char*>(data.get()), size_t(size))) return false;
    const TiXmlElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Value(), "Brush") != 0) return false;
    return CVazavFileQVB::GetElement(*root, brush, false, version);
}

bool ImportScript(CPackerDecode& pack, CBrushInfo& brush, CStoredFiles& stored)
{
    // The script is optional: for a brush of another type or a missing record this is a success
    // that leaves m_fileName alone.
    if (!brush.IsProgram() || !Has(pack, kScript)) return true;
    TPayload data;
    int size = 0;
    if (!GetRecord(pack, kScript, int(CBrushScriptState::MAX_SCRIPT_BYTES), data, size)) return false;
    // A built-in script's name stores the file under its bare part.
    std::wstring name = brush.m_prop.m_fileName;
    const std::wstring prefix = L":/bs/";
    // ":/bs/ink.txt" becomes "ink.txt"; a name without the prefix stays whole.
    if (name.compare(0, prefix.size(), prefix) == 0) name = name.substr(prefix.size());
    const std::wstring folder = CBrushScriptState::Folder();
    // Only the local name was shortened, so when nothing can be stored the brush keeps its full
    // script name, built-in prefix included.
    if (!IsBareFileName(name) || folder.empty() || size <= 0) return true;
    std::wstring created;
    if (!StoreNewFile(folder + name, data.get(), size_t(size), &created)) return false;
    stored.Add(created);
    // From here the brush refers to the stored copy, also where it named a built-in script before.
    brush.m_prop.m_fileName = GetFileName(created);
    return true;
}

bool ImportFiles(CPackerDecode& pack, CBrushInfo& brush, const std::wstring& bitmapFolder,
                 const std::wstring& textureFolder, CStoredFiles& stored)
{
    const std::vector<int> positions = StrokePositions(brush);
    // Records are looked up by the position s, the stroke itself by positions[s]. With strokes 0
    // and 2 enabled, the first tip of stroke 2 comes from "_ImageFile_1_0_".
    for (size_t s = 0; s < positions.size(); ++s) {
        CBrushUnifiedStroke& stroke = brush.m_unified.Stroke(positions[s]);
        if (brush.UseBitmapFile())
            for (int t = 0; t < stroke.TipNum(); ++t) {
                const std::string record = CVazavFileQVB::ImageFileStr(int(s), t);
                if (!Has(pack, record.c_str())) continue;
                TPayload data;
                int size = 0;
                // PlaceShared changes this copy, and SetFile writes it back only after the file is
                // in place. The texture name below is changed directly in the stroke.
                std::wstring name = stroke.Tip(t)->File();
                if (!GetRecord(pack, record.c_str(), CVazavFileQVB::MAX_EMBEDDED_BYTES, data, size) ||
                    !PlaceShared(bitmapFolder, name, data.get(), size, stored))
                    return false;
                stroke.Tip(t)->SetFile(name);
            }
        if (brush.UseTextureFile() && !stroke.m_textureFile.empty()) {
            const std::string record = CVazavFileQVB::TextureFileStr(int(s));
            // The texture is the last step of the loop body, so going on to the next stroke skips
            // nothing else.
            if (!Has(pack, record.c_str())) continue;
            TPayload data;
            int size = 0;
            if (!GetRecord(pack, record.c_str(), CVazavFileQVB::MAX_EMBEDDED_BYTES, data, size) ||
                !PlaceShared(textureFolder, stroke.m_textureFile, data.get(), size, stored))
                return false;
        }
    }
    return true;
}

} // namespace

std::string CVazavFileQVB::ImageFileStr(int stroke, int tip)
{
    if (stroke == 0 && tip == 0) return "_ImageFile_";
    return "_ImageFile_" + std::to_string(stroke) + "_" + std::to_string(tip) + "_";
}

std::string CVazavFileQVB::TextureFileStr(int stroke)
{
    if (stroke == 0) return "_TextureFile_";
    return "_TextureFile_" + std::to_string(stroke) + "_";
}

bool CVazavFileQVB::Export(const std::wstring& path, const CBrushInfo& brush, const std::wstring& bitmapFolder,
                           const std::wstring& textureFolder)
{
    CPackerEncode pack;
    if (!pack.Open(path)) return false;
    // Once ok is false, the && chains below add no further record and Save is not reached.
    bool ok = AddInt(pack, VERSION, kVersion);

    TiXmlDocument doc;
    doc.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement root("Brush");
    // InsertEndChild puts a copy of the element into the document, so root has to be filled before
    // it is inserted.
    SetElement(root, brush, false, true);
    doc.InsertEndChild(root);
    TiXmlPrinter printer;
    doc.Accept(&printer);
    ok = ok && pack.AddData(printer.CStr(), int(printer.Size()), kProperty, kPackerStored);

    if (brush.IsProgram()) {
        std::string text, error;
        if (CBrushScriptState::ReadScript(brush.m_prop.m_fileName, &text, &error) && !text.empty())
            ok = ok && pack.AddData(text.data(), int(text.size()), kScript, kPackerStored);
    }
    const std::vector<int> positions = StrokePositions(brush);
    for (size_t s = 0; s < positions.size(); ++s) {
        const CBrushUnifiedStroke& stroke = brush.m_unified.Stroke(positions[s]);
        if (brush.UseBitmapFile())
            for (int t = 0; t < stroke.TipNum(); ++t)
                ok = ok && AddFile(pack, bitmapFolder, stroke.Tip(t)->File(), ImageFileStr(int(s), t));
    }
    // A second loop over the same positions puts the tips of all strokes before the first texture
    // in the container.
    for (size_t s = 0; s < positions.size(); ++s) {
        const CBrushUnifiedStroke& stroke = brush.m_unified.Stroke(positions[s]);
        if (brush.UseTextureFile() && !stroke.m_textureFile.empty())
            ok = ok && AddFile(pack, textureFolder, stroke.m_textureFile, TextureFileStr(int(s)));
    }
    ok = ok && AddInt(pack, FORMAT, kFormat);
    return ok && pack.Save();
}

bool CVazavFileQVB::Import(const std::wstring& path, CBrushInfo& brush, const std::wstring& bitmapFolder,
                           const std::wstring& textureFolder, std::vector<std::wstring>* created)
{
    // Cleared up front, so a failed import leaves the caller an empty list rather than one from an
    // earlier call.
    if (created) created->clear();
    // Nothing thrown (memory running out) leaves here: the stored files go again.
    try {
        return ImportFrom(path, brush, bitmapFolder, textureFolder, created);
    } catch (...) {
        return false;
    }
}

bool CVazavFileQVB::ImportFrom(const std::wstring& path, CBrushInfo& brush, const std::wstring& bitmapFolder,
                               const std::wstring& textureFolder, std::vector<std::wstring>* created)
{
    CPackerDecode pack;
    // A brush without its script or tips would import as if whole and quietly take
    // whatever files of the same names the folders hold.
    if (!pack.Open(path) || pack.Damaged()) return false;
    TPayload data;
    int size = 0;
    // A file without this record is accepted. One that has it must hold at least four and at most
    // 64 bytes, and the first four must give FORMAT.
    if (Has(pack, kFormat) && (!GetRecord(pack, kFormat, 64, data, size) || size < 4 || Int32(data.get()) != FORMAT))
        return false;
    int version = 0;
    // The version stays 0 when its record is missing or short; that is no failure, and GetElement
    // gets the 0.
    if (GetRecord(pack, kVersion, 64, data, size) && size >= 4) version = Int32(data.get());

    // The brush is put together in this local record and assigned to the caller's on the last
    // step, so a false return leaves the caller's as it was.
    CBrushInfo read;
    if (!ReadProperty(pack, read, version)) return false;
    CStoredFiles stored;
    if (!ImportScript(pack, read, stored) || !ImportFiles(pack, read, bitmapFolder, textureFolder, stored))
        return false;
    if (created) *created = stored.Paths();
    stored.Keep();
    brush = read;
    return true;
}

} // namespace zelk
