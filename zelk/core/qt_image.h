// Conversions between the engine's images and QImage.
//
// Pixel conventions on the Qt side:
// - 32-bit engine pixels (0xAARRGGBB, straight alpha) are ARGB32 words one to one.
// - 8-bit engine values are coverage (255 = full); Qt shows them as grey in which full
//   coverage is black: the Qt index or grey level is 255 - value.
// - 1-bit engine pixels appear as mono images whose index is the inverted bit (a set
//   pixel has index 0). Qt's mono rows keep the leftmost pixel in the highest bit, the
//   engine's in the lowest.
// - 16- and 64-bit images are narrowed by their high byte on the way out, as a copy blit
//   into 8, resp. 32 bits does.
//
// Every conversion runs over whole rows (scan lines), never per-pixel QImage calls.
// QImages that come in are refused unless each side is 1 ... QT_IMAGE_MAX_SIDE, before
// anything is allocated; a refused input leaves the engine image as it was.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

class QImageReader;

namespace zelk {

constexpr int QT_IMAGE_MAX_SIDE = 32760;

// Whether a QImage from outside may be converted: not null, sides 1 ... 32760.
bool QtImageSizeAccepted(const QImage& image);

// ---- Engine to Qt ----
// The QImage must have the engine image's size and one of the formats below, else
// nothing is written and the result is false. dpi > 0 also sets both dots-per-metre
// values to dpi * 39.37007874015748 rounded half away from zero; dpi <= 0 leaves the
// resolution alone.
//   32- and 64-bit sources: ARGB32 (word copy), RGB32 (alpha forced to 255),
//                           ARGB32_Premultiplied, RGB888.
//   8- and 16-bit sources:  Indexed8 (index 255 - value; a grey table is expected),
//                           Grayscale8.
//   1-bit sources:          Mono, MonoLSB (index 1 - bit).
bool SetQtImage(CImage32* src, QImage* dst, int dpi);
// The same; named for callers whose target is a 24-bit QImage.
bool SetQtImage24(CImage32* src, QImage* dst, int dpi);
bool SetQtImage(CImage64* src, QImage* dst, int dpi);
bool SetQtImage(CImage8* src, QImage* dst, int dpi);
bool SetQtImage(CImage16* src, QImage* dst, int dpi);
bool SetQtImage(CImage1* src, QImage* dst, int dpi);
// Tiled images, gathered row by row (line-buffer slot 0).
bool SetQtImage(CImageTile<CImage32, IMAGE_TILE_SIZE>* src, QImage* dst, int dpi);
bool SetQtImage(CImageTile<CImage64, IMAGE_TILE_SIZE>* src, QImage* dst, int dpi);
bool SetQtImage(CImageTile<CImage16, IMAGE_TILE_SIZE>* src, QImage* dst, int dpi);
bool SetQtImage(CImageTile<CImage8, IMAGE_TILE_SIZE>* src, QImage* dst, int dpi);
bool SetQtImage(CImageTile<CImage1, IMAGE_TILE_SIZE>* src, QImage* dst, int dpi);

// ---- Qt to engine ----
// Any QImage format: ARGB32 is copied word for word, RGB32 with alpha 255, every other
// format (premultiplied, 24- and 16-bit, indexed, grey, mono, 64-bit) is first converted
// by Qt to ARGB32, which undoes premultiplication and applies colour tables. False for
// a refused size, a failed conversion or a failed Resize.
bool GetQtImage(QImage* src, CImage32* dst);
// 8-bit formats only (false for others): Indexed8 gives 255 - luminance of the table
// colour taken as opaque; an index beyond a non-empty table reads as black (255), an
// empty table as the grey ramp; Grayscale8 gives 255 - grey; Alpha8 the alpha.
bool GetQtImage(QImage* src, CImage8* dst);
// 1-bit formats only (false for others): the pixel index becomes the bit, no inversion.
bool GetQtImage(QImage* src, CImage1* dst);

// Loads a picture (usually a Qt resource path) and reads it with GetQtImage. Files whose
// size the reader cannot tell in advance, or that are too large, are refused.
bool GetQtResource(QString path, CImage32* dst);
// The reader's image, refused before decoding when the size it states is unknown or a
// side lies outside 1 ... QT_IMAGE_MAX_SIDE; a failed decode or allocation is a refusal
// too. out is changed only on success.
bool ReadQtImageBounded(QImageReader& reader, QImage* out);
// The image encoded in memory in format, quality as QImage::save takes it; *ok tells
// whether the encoder took it.
QByteArray EncodeQtImage(const QImage& image, const char* format, int quality, bool* ok);
// The image encoded in memory in format (quality as QImage::save takes it) and put at
// path by the checked replacing writer: false, an old file there as it was, when the
// encoding or any write fails. A Qt save file writes a small picture only from its
// buffer as it closes, where a disk that has filled goes unnoticed and leaves an
// empty file.
bool SaveQtImageFile(const QImage& image, const QString& path, const char* format, int quality = -1);
// The extensions opened with Qt's reader, in lower case: png, jpg, jpeg, jpe, bmp, gif.
const QStringList& QtImageExts();
// One of them, in any case.
bool QtSupportImageExt(QString ext);

// ---- Row writers shared by the plain and the tiled image forms ----
namespace qt_image_detail {

bool Accepts(const TBpp32*, QImage::Format f);
bool Accepts(const TBpp64*, QImage::Format f);
bool Accepts(const TBpp8*, QImage::Format f);
bool Accepts(const TBpp16*, QImage::Format f);
bool Accepts(const uint8_t*, QImage::Format f);
// Row y of dst (of an accepted format) from w engine pixels.
void WriteRow(const TBpp32* row, int w, QImage* dst, int y);
void WriteRow(const TBpp64* row, int w, QImage* dst, int y);
void WriteRow(const TBpp8* row, int w, QImage* dst, int y);
void WriteRow(const TBpp16* row, int w, QImage* dst, int y);
// A 1-bit row: ceil(w / 8) bytes, lowest bit leftmost.
void WriteRow(const uint8_t* row, int w, QImage* dst, int y);
void SetResolution(QImage* dst, int dpi);

// Reads every row through the image's line access (CacheMT slot 0 and CachePush), which
// is the row itself for a plain image and a gathered line for a tiled one.
template <class TImage>
bool WriteImage(TImage& src, QImage* dst, int dpi)
{
    const int w = src.Width(), h = src.Height();
    if (!dst || dst->isNull() || dst->width() != w || dst->height() != h) return false;
    if (!Accepts(src.CacheMT(0, 0), dst->format())) return false;
    for (int y = 0; y < h; ++y) {
        const auto* line = src.CachePush(src.CacheMT(0, y), 0, y, w);
        if (!line) return false;
        WriteRow(line, w, dst, y);
    }
    SetResolution(dst, dpi);
    return true;
}

} // namespace qt_image_detail

} // namespace zelk
