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

constexpr int THUMB_MAX_SIDE = 256;

// Fetches a chunk's payload (malloc'ed, or null when empty) by name, of at most the
// given raw size.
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
    // The writer never stores more than 256 x 256.
    if (w <= 0 || h <= 0 || w > THUMB_MAX_SIDE || h > THUMB_MAX_SIDE) return false;
    TPackerHeader header;
    void* data = nullptr;
    const uint64_t need = uint64_t(w) * uint64_t(h) * 4;
    if (!fetch(Attribute(thumb, "bin").c_str(), &header, &data, int(need))) return false;
    // The image is sized only once the payload is known to hold enough bytes.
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
    auto fetch = [&](const char* name, TPackerHeader* header, void** data, int cap) {
        return decoder.Get(name, header, data, cap);
    };
    return ThumbFromXml(image, doc, fetch, width, height);
}

bool CVazavFileQVO::OpenThumbFast(CImage32* image, std::vector<char>& xml,
                                  const std::wstring& packagePath, int binStart, int, int* width,
                                  int* height)
{
    TiXmlDocument doc;
    if (xml.empty() || !QvoParseXml(doc, xml.data(), xml.size())) return false;
    auto fetch = [&](const char* name, TPackerHeader* header, void** data, int cap) {
        return CPackerDecode::GetDirect(packagePath, binStart, name, header, data, cap);
    };
    return ThumbFromXml(image, doc, fetch, width, height);
}

} // namespace zelk
