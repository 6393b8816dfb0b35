// The thumbnail readers: the stored thumbnail and the canvas size of a package,
// without reading its layers.
#include "_vazav/qvp/file_qvo.h"

#include "_vazav/document/document_core.h"
#include "zelk/core/file.h"
#include "zelk/core/image.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/pac.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

namespace zelk {

namespace {

// Fetches a chunk's payload (malloc'ed, or null when empty) by name.
template <class Fetch>
bool ThumbFromXml(CImage32* image, TiXmlDocument& doc, Fetch fetch, int* width, int* height)
{
    TiXmlElement* root = doc.FirstChildElement("Qvoapp");
    if (!root) return false;
    if (width) *width = QvoInt(root, "width", 0);
    if (height) *height = QvoInt(root, "height", 0);
    TiXmlElement* thumb = root->FirstChildElement("Thumb");
    if (!thumb || !image) return false;
    const int w = QvoInt(thumb, "width", 0), h = QvoInt(thumb, "height", 0);
    if (w <= 0 || h <= 0 || w > CANVAS_MAX_SIDE || h > CANVAS_MAX_SIDE) return false;
    TPackerHeader header;
    void* data = nullptr;
    if (!fetch(Attribute(thumb, "bin").c_str(), &header, &data)) return false;
    // The payload is bounded by the container; the image is sized only once it is
    // known to hold enough bytes.
    const uint64_t need = uint64_t(w) * uint64_t(h) * 4;
    bool ok = data && uint64_t(header.rawSize) >= need && image->Resize(w, h) &&
              image->Width() == w && image->Height() == h;
    for (int y = 0; ok && y < h; ++y)
        std::memcpy(image->PixelAddress(0, y), static_cast<const unsigned char*>(data) + size_t(y) * size_t(w) * 4,
                    size_t(w) * 4);
    std::free(data);
    return ok;
}

} // namespace

bool CVazavFileQVO::OpenThumb(CImage32* image, const std::wstring& xmlPath,
                              const std::wstring& packagePath, int binStart, int binEnd, int* width,
                              int* height)
{
    CPackerDecode decoder;
    if (!decoder.Open(packagePath) || binEnd < 0 || uint64_t(binEnd) != GetFileSize(packagePath))
        return false;
    TiXmlDocument doc;
    if (!QvoLoadXml(doc, xmlPath)) return false;
    decoder.SetOffset(binStart);
    auto fetch = [&](const char* name, TPackerHeader* header, void** data) {
        return decoder.Get(name, header, data);
    };
    return ThumbFromXml(image, doc, fetch, width, height);
}

bool CVazavFileQVO::OpenThumbFast(CImage32* image, std::vector<char>& xml,
                                  const std::wstring& packagePath, int binStart, int, int* width,
                                  int* height)
{
    TiXmlDocument doc;
    if (xml.empty() || !QvoParseXml(doc, xml.data(), xml.size())) return false;
    auto fetch = [&](const char* name, TPackerHeader* header, void** data) {
        return CPackerDecode::GetDirect(packagePath, binStart, name, header, data);
    };
    return ThumbFromXml(image, doc, fetch, width, height);
}

} // namespace zelk
