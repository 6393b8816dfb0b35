/*
 * Encodes a 32-bit image as JPEG in memory: the pixels go into a QImage, Qt's JPEG writer fills a
 * QBuffer, and its bytes are copied out. The outputs are assigned only after the last step that
 * can fail.
 */
#include "app/canvas/jpeg_thumbnail.h"

#include "zelk/core/image.h"
#include "zelk/core/qt_image.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <cstdlib>
#include <cstring>

namespace zelk {

bool SaveJpegCallback(CImage32* image, void** data, int* size)
{
    if (!image || !data || !size || image->Width() <= 0 || image->Height() <= 0) return false;
    QImage q(image->Width(), image->Height(), QImage::Format_RGB32);
    if (q.isNull() || !SetQtImage(image, &q, -1)) return false;
    QBuffer buffer;
    QImageWriter writer(&buffer, "jpg");
    if (!writer.write(q)) return false;
    const QByteArray& bytes = buffer.data();
    if (bytes.isEmpty()) return false;
    // The QByteArray dies with this function, hence the copy.
    void* block = std::malloc(size_t(bytes.size()));
    if (!block) return false;
    std::memcpy(block, bytes.constData(), size_t(bytes.size()));
    *data = block;
    *size = int(bytes.size());
    return true;
}

} // namespace zelk
