// CVazav's picture opening lives with the codecs it chooses between, since the
// core library may not include them.
#include "zelk/codec/bmp_file.h"
#include "zelk/codec/psd_util.h"
#include "zelk/codec/tiff_file.h"
#include "zelk/core/file.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"

#include <QImage>
#include <QImageReader>
#include <QString>

namespace zelk {

namespace {

constexpr int kDefaultResolution = 600;

bool OpenWithQt(CImage32& image, const std::wstring& path, const std::wstring& ext, int maxSide)
{
    const QString suffix = QString::fromStdWString(ext).mid(1);
    QImageReader reader(QString::fromStdWString(path));
    // A known extension names the reader, as the brush editor promises; others are detected.
    if (QtSupportImageExt(suffix)) {
        reader.setFormat(suffix == QLatin1String("jpe") ? QByteArray("jpeg") : suffix.toLatin1());
        reader.setAutoDetectImageFormat(false);
    }
    const int limit = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    const QSize s = reader.size();
    if (!s.isValid() || s.width() < 1 || s.height() < 1 || s.width() > limit || s.height() > limit) return false;
    QImage picture = reader.read();
    if (picture.isNull() || picture.width() > limit || picture.height() > limit) return false;
    if (picture.depth() != 32) picture = picture.convertToFormat(QImage::Format_ARGB32);
    CImage32 read;
    if (!GetQtImage(&picture, &read)) return false;
    return image.Copy(&read) && image.Width() == read.Width() && image.Height() == read.Height();
}

} // namespace

bool CVazav::OpenImageExt(CImage32& image, const std::wstring& path, const std::wstring& ext, int& resolution,
                          int& bits, int maxSide)
{
    resolution = kDefaultResolution;
    if (ext == L".bmp") {
        CImage32 read;
        if (!OpenBitmapDIB(read, path) || read.Width() > maxSide || read.Height() > maxSide) return false;
        return image.Copy(&read);
    }
    if (ext == L".psd") {
        CImage32 read;
        if (!OpenPSD(path, &read) || read.Width() > maxSide || read.Height() > maxSide) return false;
        return image.Copy(&read);
    }
    if (ext == L".tif" || ext == L".tiff") {
        CImage32 read;
        CImage8 grey;
        CImage1 mono;
        int res = resolution;
        if (!OpenTiff(&read, &grey, &mono, res, bits, path, nullptr) || bits != 24) return false;
        if (read.Width() > maxSide || read.Height() > maxSide || !image.Copy(&read)) return false;
        resolution = res;
        return true;
    }
    return OpenWithQt(image, path, ext, maxSide);
}

bool CVazav::OpenImage(CImage32& image, const std::wstring& path, int& resolution, int& bits)
{
    return OpenImageExt(image, path, GetLower(GetFileExt(path)), resolution, bits);
}

} // namespace zelk
