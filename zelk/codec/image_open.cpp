// CVazav's picture opening lives with the codecs it chooses between, since the
// core library may not include them.
#include "zelk/codec/apng_decoder.h"
#include "zelk/codec/bmp_file.h"
#include "zelk/codec/ico_file.h"
#include "zelk/codec/psd_util.h"
#include "zelk/codec/stream_complete.h"
#include "zelk/codec/tiff_file.h"
#include "zelk/core/file.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zelk {

namespace {

constexpr int kDefaultResolution = 600;

// Dots per inch of a density in dots per metre, halves away from zero; 0 for none.
int DpiOfDotsPerMetre(uint32_t dotsPerMetre)
{
    const long dpi = std::lround(dotsPerMetre / 39.37007874015748);
    return int(std::min<long>(dpi, CApngDecoder::MAX_DPI));
}

// The density of a JPEG's JFIF header (the segment that must follow the start
// marker) in dots per inch; 0 when the file states none or only an aspect ratio.
int JpegDpi(const std::wstring& path)
{
    CFileSeek file;
    unsigned char b[18];
    if (!file.OpenRead(path) || !file.Read(b, int(sizeof b))) return 0;
    if (b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF || b[3] != 0xE0 || std::memcmp(b + 6, "JFIF", 5) != 0)
        return 0;
    const unsigned units = b[13], density = unsigned(b[14]) << 8 | b[15];
    if (density == 0) return 0;
    if (units == 1) return std::min<int>(int(density), CApngDecoder::MAX_DPI);
    if (units == 2) return DpiOfDotsPerMetre(density * 100u);
    return 0;
}

bool OpenWithQt(CImage32& image, const std::wstring& path, const std::wstring& ext, int maxSide)
{
    const QString suffix = QString::fromStdWString(ext).mid(1);
    // A known extension names the reader, as the brush editor promises; others are detected.
    const auto chooseFormat = [&suffix](QImageReader& reader) {
        if (!QtSupportImageExt(suffix)) return;
        reader.setFormat(suffix == QLatin1String("jpe") ? QByteArray("jpeg") : suffix.toLatin1());
        reader.setAutoDetectImageFormat(false);
    };
    const int limit = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    {
        // The size from the header alone: a picture too large is refused unread.
        QImageReader header(QString::fromStdWString(path));
        chooseFormat(header);
        const QSize s = header.size();
        if (!s.isValid() || s.width() < 1 || s.height() < 1 || s.width() > limit || s.height() > limit)
            return false;
    }
    // Then read once, through Qt (the program's own pictures are resources), and checked
    // whole before any of it is decoded.
    QFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    file.close();
    if (!PictureStreamComplete(reinterpret_cast<const unsigned char*>(bytes.constData()),
                               uint64_t(bytes.size())))
        return false;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&buffer);
    chooseFormat(reader);
    // A camera stores its picture as the sensor lay and names the turn that shows it
    // upright; the picture is opened as it is meant to be seen.
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull() || picture.width() > limit || picture.height() > limit) return false;
    if (picture.depth() != 32) picture = picture.convertToFormat(QImage::Format_ARGB32);
    CImage32 read;
    if (!GetQtImage(&picture, &read)) return false;
    return image.Copy(&read) && image.Width() == read.Width() && image.Height() == read.Height();
}

// The default image of a PNG through the program's own decoder: Qt's reader gets
// the transparency key of 16-bit files wrong. The side is judged from the header,
// before any pixel is made. The resolution is the file's when it states one.
bool OpenPng(CImage32& image, const std::wstring& path, int maxSide, int& resolution)
{
    CApngDecoder decoder;
    if (!decoder.Open(path)) return false;
    for (;;) {
        CImage32 frame;
        bool gotFrame = false;
        int number = 0, num = 0, den = 0;
        const bool more = decoder.Decode(frame, gotFrame, number, num, den);
        const CApng::TPngHeader& h = decoder.Header();
        if (h.width > uint32_t(maxSide) || h.height > uint32_t(maxSide)) return false;
        if (gotFrame) {
            if (decoder.Dpi() > 0) resolution = decoder.Dpi();
            return image.Copy(&frame) && image.Width() == frame.Width() && image.Height() == frame.Height();
        }
        if (!more) return false;
    }
}

} // namespace

bool CVazav::OpenImageExt(CImage32& image, const std::wstring& path, const std::wstring& ext, int& resolution,
                          int& bits, int maxSide)
{
    resolution = kDefaultResolution;
    // Every reader judges the side from its header, before decoding.
    if (maxSide < 1) return false;
    maxSide = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    if (ext == L".bmp") {
        if (!OpenBitmapDIB(image, path, maxSide)) return false;
        if (const uint32_t dpm = BitmapDotsPerMetre(path)) resolution = DpiOfDotsPerMetre(dpm);
        return true;
    }
    if (ext == L".psd") return OpenPSD(path, &image, maxSide);
    // The program's own pictures in Qt resources are reached through Qt alone.
    const bool resource = path.rfind(L":/", 0) == 0;
    if (ext == L".png" && !resource) return OpenPng(image, path, maxSide, resolution);
    if ((ext == L".ico" || ext == L".cur") && !resource) return OpenIco(image, path, maxSide);
    if (ext == L".tif" || ext == L".tiff") {
        CImage32 read;
        CImage8 grey;
        CImage1 mono;
        int res = resolution;
        if (!OpenTiff(&read, &grey, &mono, res, bits, path, nullptr, maxSide) || bits != 24) return false;
        if (!image.Copy(&read)) return false;
        resolution = res;
        return true;
    }
    if (!OpenWithQt(image, path, ext, maxSide)) return false;
    const bool jpeg = ext == L".jpg" || ext == L".jpeg" || ext == L".jpe";
    if (const int dpi = jpeg ? JpegDpi(path) : 0) resolution = dpi;
    return true;
}

bool CVazav::OpenImage(CImage32& image, const std::wstring& path, int& resolution, int& bits)
{
    return OpenImageExt(image, path, GetLower(GetFileExt(path)), resolution, bits);
}

} // namespace zelk
