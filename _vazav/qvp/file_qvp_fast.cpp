#include "_vazav/qvp/file_qvp_fast.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/qvp/file_qvo.h"
#include "_vazav/qvp/file_qvp.h"
#include "_vazav/qvp/qvp_temp_files.h"
#include "zelk/core/file.h"
#include "zelk/core/file_name_codec.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/pac.h"
#include "zelk/core/temp_files.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <tinyxml.h>

#include <sys/stat.h>

#include <map>
#include <utility>

namespace zelk {

namespace {

// What the previous file stored for one layer, taken from its "Layer" element.
struct NStoredLayer {
    int index = 0;
    std::string type;
    int width = 0, height = 0;
    // Chunk names as the element gives them; empty when the layer has none usable.
    std::string image;
    std::string mask;
    int maskWidth = 0, maskHeight = 0;
    // Another element of the file carries the same id.
    bool shared = false;
};

struct NPrevious {
    std::wstring path;
    int binStart = 0;
    std::map<int, NStoredLayer> layers;
};

// A tile pack chunk of the previous file that can be copied as it is: named as the
// writer names the element's own chunk, and a stored record (how tile packs are
// written) within the binary part.
std::string UsableChunk(CPackerDecode& decoder, TiXmlElement* e, const std::string& name)
{
    TPackerHeader header;
    if (Attribute(e, "bin") != name || Attribute(e, "binType") != "2" ||
        !decoder.GetHeader(name.c_str(), &header) || header.mode != kPackerStored)
        return std::string();
    return name;
}

// The layers of the previous package by id. False when the file is missing or
// damaged: no chunk is taken from it then.
bool ReadPrevious(const std::wstring& path, NPrevious& out)
{
    std::vector<char> xml;
    int binStart = 0, binEnd = 0;
    TiXmlDocument doc;
    if (!CVazavFileQVP::IsValid(path) || !CVazavFileQVP::OpenPrepareMem(path, xml, binStart, binEnd) ||
        !QvoParseXml(doc, xml.data(), xml.size() - 1))
        return false;
    CPackerDecode decoder;
    if (!decoder.Open(path)) return false;
    decoder.SetOffset(binStart);
    out.path = path;
    out.binStart = binStart;
    TiXmlElement* root = doc.FirstChildElement("Qvoapp");
    TiXmlElement* layers = root ? root->FirstChildElement("Layers") : nullptr;
    int n = 0;
    for (TiXmlElement* l = layers ? layers->FirstChildElement("Layer") : nullptr; l;
         l = l->NextSiblingElement("Layer"), ++n) {
        const int id = QvoInt(l, "id", -1);
        if (id < 0) continue;
        NStoredLayer s;
        s.index = n;
        s.type = Attribute(l, "type");
        s.width = QvoInt(l, "width", 0);
        s.height = QvoInt(l, "height", 0);
        s.image = UsableChunk(decoder, l, QvoLayerChunk(n, "img"));
        if (TiXmlElement* m = l->FirstChildElement("LayerMask")) {
            s.mask = UsableChunk(decoder, m, QvoLayerChunk(n, "mask"));
            s.maskWidth = QvoInt(m, "width", 0);
            s.maskHeight = QvoInt(m, "height", 0);
        }
        const auto placed = out.layers.emplace(id, s);
        if (!placed.second) placed.first->second.shared = true;
    }
    return true;
}

bool HasImageChunk(const CVazavLayer& layer) { return layer.TypeBitmap() || layer.IsText(); }

// The stored layer whose chunks can stand for this unchanged layer, or null: the same
// id (once only), kind and size, and every chunk the layer needs is there.
const NStoredLayer* Reusable(const CVazavLayer& layer, const NPrevious& previous)
{
    if (layer.IsEditedOrNew() || (!HasImageChunk(layer) && !layer.HasMask())) return nullptr;
    const auto found = previous.layers.find(layer.ID());
    if (found == previous.layers.end()) return nullptr;
    const NStoredLayer& s = found->second;
    if (s.shared || s.type != QvoLayerTypeName(layer.Type()) || s.width != layer.Width() ||
        s.height != layer.Height() || (HasImageChunk(layer) && s.image.empty()))
        return nullptr;
    if (layer.HasMask() && (s.mask.empty() || s.maskWidth != layer.Mask()->Width() ||
                            s.maskHeight != layer.Mask()->Height()))
        return nullptr;
    return &s;
}

// The layers' edited and new flags, put back after the writer has been told which
// layers to write.
class CFlagGuard {
public:
    explicit CFlagGuard(CVazavEngine& e) : m_engine(e)
    {
        for (int i = 0; i < e.LayerNum(); ++i) {
            const CVazavLayer* l = e.LayerAt(i);
            m_flags.emplace_back(l && l->IsEdited(), l && l->IsNew());
        }
    }
    ~CFlagGuard()
    {
        for (int i = 0; i < m_engine.LayerNum() && i < int(m_flags.size()); ++i)
            if (CVazavLayer* l = m_engine.LayerAt(i)) {
                l->SetEdited(m_flags[size_t(i)].first);
                l->SetNew(m_flags[size_t(i)].second);
            }
    }
    CFlagGuard(const CFlagGuard&) = delete;
    CFlagGuard& operator=(const CFlagGuard&) = delete;

private:
    CVazavEngine& m_engine;
    std::vector<std::pair<bool, bool>> m_flags;
};

// Appends the chunks of the reused layers to the new binary part under their new
// positions' names.
bool CopyChunks(CVazavEngine& e, const std::vector<const NStoredLayer*>& reuse, const NPrevious& previous,
                const std::wstring& binPath, std::vector<uint64_t>& copyTimes)
{
    CPackerDecode decoder;
    CFileSeek out;
    if (!decoder.Open(previous.path) || !out.OpenWriteAdd(binPath)) return false;
    decoder.SetOffset(previous.binStart);
    bool ok = true;
    for (int i = 0; ok && i < e.LayerNum(); ++i) {
        const NStoredLayer* s = reuse[size_t(i)];
        if (!s) continue;
        const uint64_t start = NTick();
        const CVazavLayer& layer = *e.LayerAt(i);
        if (HasImageChunk(layer))
            ok = decoder.Get(s->image.c_str(), QvoLayerChunk(i, "img").c_str(), &out);
        if (ok && layer.HasMask()) ok = decoder.Get(s->mask.c_str(), QvoLayerChunk(i, "mask").c_str(), &out);
        copyTimes.push_back(NTick() - start);
    }
    out.Close();
    return ok && !out.WriteFailed();
}

// The same file under two texts counts as the same path.
std::wstring Canonical(const std::wstring& path)
{
    const QString canonical = QFileInfo(QString::fromStdWString(path)).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical.toStdWString();
}

bool Distinct(const std::vector<std::wstring>& paths)
{
    for (size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty()) return false;
        for (size_t j = i + 1; j < paths.size(); ++j)
            if (paths[i] == paths[j] || Canonical(paths[i]) == Canonical(paths[j])) return false;
    }
    return true;
}

// An empty file of a unique name in folder, kept for the caller; "" when none.
std::wstring Reserve(const std::wstring& folder, const char* ext)
{
    QTemporaryFile file(QvpFastTempTemplate(folder, ext));
    file.setAutoRemove(false);
    if (!file.open()) return std::wstring();
    const std::wstring path = file.fileName().toStdWString();
    file.close();
    return path;
}

} // namespace

bool CVazavFileQVPFast::Save(CVazavEngine* engine, SaveInfo* info, const std::wstring& documentPath,
                             const std::wstring& folder, std::wstring& packagePath)
{
    packagePath.clear();
    if (!engine || folder.empty()) return false;
    // What killed saves left in the folder goes first.
    QvpRemoveStaleTemporaries(folder);
    const std::wstring package = Reserve(folder, ".qvp");
    const std::wstring xml = Reserve(folder, ".qvo");
    const std::wstring bin = Reserve(folder, ".qvobin");
    const bool ok = !package.empty() && !xml.empty() && !bin.empty() &&
                    Save(engine, info, documentPath, xml, bin, package);
    for (const std::wstring& part : {xml, bin})
        if (!part.empty()) NRemoveFile(part);
    if (ok) {
        packagePath = package;
    } else if (!package.empty()) {
        NRemoveFile(package);
    }
    return ok;
}

bool CVazavFileQVPFast::Save(CVazavEngine* engine, SaveInfo* info, const std::wstring& previousPath,
                             const std::wstring& xmlPath, const std::wstring& binPath,
                             const std::wstring& packagePath)
{
    SaveInfo defaults;
    if (!info) info = &defaults;
    if (!engine || !Distinct({previousPath, xmlPath, binPath, packagePath})) return false;

    uint64_t start = NTick();
    NPrevious previous;
    const bool havePrevious = ReadPrevious(previousPath, previous);
    info->times.push_back(NTick() - start);

    start = NTick();
    const int count = engine->LayerNum();
    std::vector<const NStoredLayer*> reuse(size_t(count), nullptr);
    CQVOSaveInfo write(info->callback);
    bool written = false;
    {
        CFlagGuard flags(*engine);
        // Without a usable previous file every layer is written.
        write.editedOnly = havePrevious;
        for (int i = 0; havePrevious && i < count; ++i) {
            CVazavLayer* layer = engine->LayerAt(i);
            reuse[size_t(i)] = Reusable(*layer, previous);
            if (!reuse[size_t(i)] && !layer->IsEditedOrNew()) layer->SetEdited(true);
        }
        written = CVazavFileQVO::Save(engine, xmlPath, binPath, &write);
    }
    written = written && (!havePrevious || CopyChunks(*engine, reuse, previous, binPath, info->copyTimes));
    info->times.push_back(NTick() - start);

    bool ok = false;
    if (written) {
        start = NTick();
        ok = CVazavFileQVP::Merge(xmlPath, binPath, packagePath);
        info->times.push_back(NTick() - start);
    }
    NRemoveFile(xmlPath);
    NRemoveFile(binPath);
    if (ok) {
        start = NTick();
        ok = CVazavFileQVP::IsValidStrict(packagePath);
        info->times.push_back(NTick() - start);
    }
    return ok;
}

bool CVazavFileQVPFast::Commit(CVazavEngine* engine, const std::wstring& packagePath,
                               const std::wstring& documentPath)
{
    if (!engine || !Distinct({packagePath, documentPath}) || !CVazavFileQVP::IsValidStrict(packagePath))
        return false;
    // The package is private while it is written; a document removed meanwhile comes
    // back as any new file of the user, not readable by the owner alone.
    if (!IsFileExists(documentPath) && ::chmod(NPathBytes(packagePath).c_str(), mode_t(NNewFileMode())) != 0)
        return false;
    if (!NReplaceFile(packagePath, documentPath)) return false;
    engine->ClearLayerEdited();
    return true;
}

}  // namespace zelk
