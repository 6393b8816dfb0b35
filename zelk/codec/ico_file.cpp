#include "zelk/codec/ico_file.h"

#include "zelk/codec/apng_encoder.h"
#include "zelk/core/file.h"

#include <vector>

namespace zelk {

namespace {

void PutLE(std::vector<unsigned char>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

bool SaveIco(const std::wstring& path, const CImage32& image)
{
    const int w = image.Width(), h = image.Height();
    if (w < 1 || h < 1 || w > ICO_MAX_SIDE || h > ICO_MAX_SIDE) return false;
    std::vector<unsigned char> png;
    if (!CApngEncoder::EncodePng(image, png)) return false;
    std::vector<unsigned char> head;
    PutLE(head, 0, 2);
    PutLE(head, 1, 2);
    PutLE(head, 1, 2);
    head.push_back(uint8_t(w & 255));
    head.push_back(uint8_t(h & 255));
    head.push_back(0);
    head.push_back(0);
    PutLE(head, 1, 2);
    PutLE(head, 32, 2);
    PutLE(head, uint32_t(png.size()), 4);
    PutLE(head, 22, 4);
    CFileReplace file;
    return file.Open(path) && file.File().Write(head.data(), int(head.size())) &&
           file.File().Write(png.data(), int(png.size())) && file.Commit();
}

} // namespace zelk
