/*
 * Moves pixels between the engine's images and QImage, and carries encoded image data in and out
 * through Qt. Outgoing rows go through the WriteRow overloads, chosen like Accepts by the pointer
 * type of the row. Incoming data is decoded by ReadQtImageBounded, which holds both sides to
 * QT_IMAGE_MAX_SIDE, and then copied by a GetQtImage overload. Grey runs the opposite way on the
 * two sides: engine value 0 is Qt level 255, so 8-bit copies invert it in both directions.
 */
#include "zelk/core/qt_image.h"

#include "zelk/core/dib_decode.h"
#include "zelk/core/file.h"
#include "zelk/core/libzelk_bit.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace zelk {

bool QtImageSizeAccepted(const QImage& image)
{
    if (image.isNull()) return false;
    const int w = image.width(), h = image.height();
    return w >= 1 && h >= 1 && w <= QT_IMAGE_MAX_SIDE && h <= QT_IMAGE_MAX_SIDE;
}

namespace qt_image_detail {

namespace {

// These formats must match the cases of StoreWord: one added here alone would fall into its
// default branch and be written as three bytes per pixel.
bool IsColourFormat(QImage::Format f)
{
    return f == QImage::Format_ARGB32 || f == QImage::Format_RGB32 ||
           f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB888;
}

// WriteRow stores 255 - value for both and never looks at a colour table, so an Indexed8 target
// shows the right greys only if its owner sets a grey table.
bool IsGreyFormat(QImage::Format f)
{
    return f == QImage::Format_Indexed8 || f == QImage::Format_Grayscale8;
}

// One ARGB32 word into the pixel layout of an accepted colour format.
void StoreWord(uint32_t argb, uchar* line, int x, QImage::Format f)
{
    switch (f) {
    case QImage::Format_ARGB32:
        reinterpret_cast<QRgb*>(line)[x] = argb;
        break;
    case QImage::Format_RGB32:
        // Alpha is dropped, not blended: a fully transparent pixel comes out opaque in its stored
        // colour.
        reinterpret_cast<QRgb*>(line)[x] = argb | 0xFF000000u;
        break;
    case QImage::Format_ARGB32_Premultiplied:
        // Colour is scaled by alpha, as this format demands: 0x80FF0000 becomes 0x80800000.
        reinterpret_cast<QRgb*>(line)[x] = qPremultiply(argb);
        break;
    default: // RGB888
        line[3 * x] = uchar(argb >> 16);
        line[3 * x + 1] = uchar(argb >> 8);
        line[3 * x + 2] = uchar(argb);
        break;
    }
}

} // namespace

// The pointer is unnamed because only its type matters: it selects the overload for a pixel type.
bool Accepts(const TBpp32*, QImage::Format f) { return IsColourFormat(f); }
bool Accepts(const TBpp64*, QImage::Format f) { return IsColourFormat(f); }
bool Accepts(const TBpp8*, QImage::Format f) { return IsGreyFormat(f); }
bool Accepts(const TBpp16*, QImage::Format f) { return IsGreyFormat(f); }
bool Accepts(const uint8_t*, QImage::Format f)
{
    return f == QImage::Format_Mono || f == QImage::Format_MonoLSB;
}

void WriteRow(const TBpp32* row, int w, QImage* dst, int y)
{
    uchar* line = dst->scanLine(y);
    const QImage::Format f = dst->format();
    if (f == QImage::Format_ARGB32) {
        // The engine's pixel and ARGB32 share one 32-bit layout, so a row is copied as it stands;
        // the other formats need StoreWord for each pixel.
        std::memcpy(line, row, size_t(w) * 4);
        return;
    }
    for (int x = 0; x < w; ++x) StoreWord(row[x].argb, line, x, f);
}

void WriteRow(const TBpp64* row, int w, QImage* dst, int y)
{
    uchar* line = dst->scanLine(y);
    const QImage::Format f = dst->format();
    for (int x = 0; x < w; ++x) StoreWord(Bpp32(row[x]).argb, line, x, f);
}

void WriteRow(const TBpp8* row, int w, QImage* dst, int y)
{
    uchar* line = dst->scanLine(y);
    for (int x = 0; x < w; ++x) line[x] = uchar(255 - row[x].v);
}

void WriteRow(const TBpp16* row, int w, QImage* dst, int y)
{
    uchar* line = dst->scanLine(y);
    // Only the high byte survives: 0x1234 gives 0x12 = 18, stored as 237.
    for (int x = 0; x < w; ++x) line[x] = uchar(255 - (row[x].v >> 8));
}

// Engine rows keep the leftmost pixel in bit 0, as MonoLSB does; Mono keeps it in bit 7, so its
// bytes are mirrored first. The inversion turns a set bit into index 0. With only the leftmost
// pixel set, 0x01 becomes 0x80 and then 0x7F for Mono, or 0xFE for MonoLSB. Unused bits of the
// last byte are inverted along with the rest.
void WriteRow(const uint8_t* row, int w, QImage* dst, int y)
{
    uchar* line = dst->scanLine(y);
    const bool msbFirst = dst->format() == QImage::Format_Mono;
    const int bytes = (w + 7) / 8;
    for (int i = 0; i < bytes; ++i) {
        unsigned char b = row[i];
        if (msbFirst) CBitOp::UpsideDown8(&b);
        line[i] = uchar(~b);
    }
}

// Qt counts dots per metre, hence the factor of inches in a metre: 96 dpi gives 3779.53, rounded
// to 3780. With dpi 0 or less the target keeps the resolution it has.
void SetResolution(QImage* dst, int dpi)
{
    if (dpi <= 0) return;
    const int dpm = int(std::lround(dpi * 39.37007874015748));
    dst->setDotsPerMeterX(dpm);
    dst->setDotsPerMeterY(dpm);
}

} // namespace qt_image_detail

// Every engine image reaches Qt through the same row writer.
#define ZELK_SET_QT_IMAGE(TImage)                                                      \
    bool SetQtImage(TImage* src, QImage* dst, int dpi)                                 \
    {                                                                                  \
        return src && qt_image_detail::WriteImage(*src, dst, dpi);                     \
    }
ZELK_SET_QT_IMAGE(CImage32)
ZELK_SET_QT_IMAGE(CImage64)
ZELK_SET_QT_IMAGE(CImage8)
ZELK_SET_QT_IMAGE(CImage16)
ZELK_SET_QT_IMAGE(CImage1)
using Tiled32 = CImageTile<CImage32, IMAGE_TILE_SIZE>;
using Tiled64 = CImageTile<CImage64, IMAGE_TILE_SIZE>;
using Tiled16 = CImageTile<CImage16, IMAGE_TILE_SIZE>;
using Tiled8 = CImageTile<CImage8, IMAGE_TILE_SIZE>;
using Tiled1 = CImageTile<CImage1, IMAGE_TILE_SIZE>;
// The tiled types need their one-word aliases here, since the comma between template arguments
// would split the macro's argument in two.
ZELK_SET_QT_IMAGE(Tiled32)
ZELK_SET_QT_IMAGE(Tiled64)
ZELK_SET_QT_IMAGE(Tiled16)
ZELK_SET_QT_IMAGE(Tiled8)
ZELK_SET_QT_IMAGE(Tiled1)
#undef ZELK_SET_QT_IMAGE

bool SetQtImage24(CImage32* src, QImage* dst, int dpi) { return SetQtImage(src, dst, dpi); }

bool GetQtImage(QImage* src, CImage32* dst)
{
    if (!src || !dst || !QtImageSizeAccepted(*src)) return false;
    const QImage::Format f = src->format();
    QImage converted;
    const QImage* image = src;
    // Converting to ARGB32 also undoes premultiplied alpha. RGB32 skips the conversion because its
    // words already fit; its alpha byte carries no meaning and is set to 255 after the row copy.
    if (f != QImage::Format_ARGB32 && f != QImage::Format_RGB32) {
        converted = src->convertToFormat(QImage::Format_ARGB32);
        if (converted.isNull()) return false;
        image = &converted;
    }
    const int w = image->width(), h = image->height();
    if (!dst->Resize(w, h)) return false;
    const bool opaque = f == QImage::Format_RGB32;
    for (int y = 0; y < h; ++y) {
        TBpp32* row = dst->PixelAddress(0, y);
        if (!row) return false;
        std::memcpy(row, image->constScanLine(y), size_t(w) * 4);
        if (opaque)
            for (int x = 0; x < w; ++x) row[x].a = 255;
    }
    return true;
}

// Builds a table from source byte to engine value once, then looks up each pixel. Formats outside
// the switch are refused, not converted, so a caller with Grayscale16 has to convert first.
bool GetQtImage(QImage* src, CImage8* dst)
{
    if (!src || !dst || !QtImageSizeAccepted(*src)) return false;
    uint8_t map[256];
    switch (src->format()) {
    case QImage::Format_Indexed8: {
        const QVector<QRgb> table = src->colorTable();
        for (int i = 0; i < 256; ++i) {
            if (table.isEmpty()) {
                map[i] = uint8_t(255 - i);
            } else if (i < table.size()) {
                // Full alpha is forced in, so an entry counts by its colour alone, however
                // transparent it is.
                map[i] = uint8_t(255 - ARGB2Y(MakeBpp32(table[i] | 0xFF000000u)));
            } else {
                // An index beyond a short table reads as 255, the value black gets.
                map[i] = 255;
            }
        }
        break;
    }
    case QImage::Format_Grayscale8:
        for (int i = 0; i < 256; ++i) map[i] = uint8_t(255 - i);
        break;
    case QImage::Format_Alpha8:
        // Alpha is taken over without inversion: full coverage becomes 255, the same value as
        // black.
        for (int i = 0; i < 256; ++i) map[i] = uint8_t(i);
        break;
    default:
        return false;
    }
    const int w = src->width(), h = src->height();
    if (!dst->Resize(w, h)) return false;
    for (int y = 0; y < h; ++y) {
        const uchar* line = src->constScanLine(y);
        TBpp8* row = dst->PixelAddress(0, y);
        for (int x = 0; x < w; ++x) row[x].v = map[line[x]];
    }
    return true;
}

// Index 1 becomes the set bit and the colour table is not consulted. WriteRow inverts but this
// copy does not, so a caller that wants index 0 as the set bit must invert the pixels first, as
// ReadClipImage does for a dark index 0.
bool GetQtImage(QImage* src, CImage1* dst)
{
    if (!src || !dst || !QtImageSizeAccepted(*src)) return false;
    const QImage::Format f = src->format();
    if (f != QImage::Format_Mono && f != QImage::Format_MonoLSB) return false;
    const int w = src->width(), h = src->height();
    if (!dst->Resize(w, h)) return false;
    const int bytes = (w + 7) / 8;
    for (int y = 0; y < h; ++y) {
        const uchar* line = src->constScanLine(y);
        uint8_t* row = dst->PixelAddressY(y);
        for (int i = 0; i < bytes; ++i) {
            unsigned char b = line[i];
            if (f == QImage::Format_Mono) CBitOp::UpsideDown8(&b);
            row[i] = b;
        }
    }
    return true;
}

// *ok is written on every path and must not be null; when it is false the returned bytes are not a
// usable image.
QByteArray EncodeQtImage(const QImage& image, const char* format, int quality, bool* ok)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    *ok = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, format, quality);
    return bytes;
}

bool SaveQtImageFile(const QImage& image, const QString& path, const char* format, int quality)
{
    if (path.isEmpty()) return false;
    bool ok = false;
    // Encoding finishes in memory before NSaveFile is called, so a failed encoding never reaches
    // the target path.
    const QByteArray bytes = EncodeQtImage(image, format, quality, &ok);
    return ok && NSaveFile(path.toStdWString(), bytes.constData(), size_t(bytes.size()));
}

bool GetQtResource(QString path, CImage32* dst)
{
    // Read without QPixmap, which needs a running GUI application, and refuse before
    // decoding what would be too large.
    QImageReader reader(path);
    QImage image;
    return ReadQtImageBounded(reader, &image) && GetQtImage(&image, dst);
}

namespace {

// BMP data from the reader's device through the program's decoder.
bool ReadBmpBounded(QImageReader& reader, QImage* out)
{
    QIODevice* device = reader.device();
    // Finding the format may have opened the device or moved its position, so both are settled
    // here; a device that cannot seek is refused.
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)) || !device->seek(0))
        return false;
    // A byte array holds at most 2 GiB; the largest 32-bit BMP is twice that.
    if (device->size() > std::numeric_limits<int>::max() - 1) return false;
    const QByteArray bytes = device->readAll();
    CImage32 image;
    if (!DecodeBmpFile(reinterpret_cast<const unsigned char*>(bytes.constData()), uint64_t(bytes.size()),
                       QT_IMAGE_MAX_SIDE, image))
        return false;
    QImage decoded(image.Width(), image.Height(), QImage::Format_ARGB32);
    if (decoded.isNull() || !SetQtImage(&image, &decoded, 0)) return false;
    *out = std::move(decoded);
    return true;
}

} // namespace

// *out is replaced only on success. The side limit is tested on the stated size before decoding,
// then on the decoded image, which could differ.
bool ReadQtImageBounded(QImageReader& reader, QImage* out)
{
    if (!out) return false;
    // Before Qt's size, which calls the sides of rows stored top-down invalid.
    if (reader.format() == "bmp") return ReadBmpBounded(reader, out);
    const QSize size = reader.size();
    // A format that cannot state its size before decoding yields an invalid QSize and is refused
    // too, as nothing would bound its decoding.
    if (!size.isValid() || size.width() < 1 || size.height() < 1 ||
        size.width() > QT_IMAGE_MAX_SIDE || size.height() > QT_IMAGE_MAX_SIDE)
        return false;
    QImage image;
    // A decoder that fails, also for want of memory, leaves a null image.
    if (!reader.read(&image) || !QtImageSizeAccepted(image)) return false;
    *out = std::move(image);
    return true;
}

const QStringList& QtImageExts()
{
    static const QStringList exts = {"png", "jpg", "jpeg", "jpe", "bmp", "gif"};
    return exts;
}

// The list is lower case without dots, so "PNG" matches and ".png" does not.
bool QtSupportImageExt(QString ext) { return QtImageExts().contains(ext.toLower()); }

} // namespace zelk
