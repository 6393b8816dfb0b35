#include "zelk/codec/ico_file.h"

#include "zelk/codec/apng_encoder.h"

#include <QSaveFile>
#include <QString>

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
    QSaveFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const qint64 headSize = qint64(head.size()), pngSize = qint64(png.size());
    if (file.write(reinterpret_cast<const char*>(head.data()), headSize) != headSize ||
        file.write(reinterpret_cast<const char*>(png.data()), pngSize) != pngSize)
        return false;
    return file.commit();
}

} // namespace zelk
