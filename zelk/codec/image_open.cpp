// CVazav's picture opening lives with the codecs it chooses between, since the
// core library may not include them.
#include "zelk/codec/apng_decoder.h"
#include "zelk/codec/bmp_file.h"
#include "zelk/codec/ico_file.h"
#include "zelk/codec/psd_util.h"
#include "zelk/codec/read_failure.h"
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
#include <vector>

namespace zelk {

namespace {

constexpr int kDefaultResolution = 600;

// Dots per inch of a density in dots per metre, halves away from zero; 0 for none.
int DpiOfDotsPerMetre(uint32_t dotsPerMetre) { return WholeDpi(dotsPerMetre / 39.37007874015748); }

// Dots per inch of an EXIF block (from its TIFF header on): the first directory's
// horizontal resolution in its unit; 0 when it states none or the block is damaged.
int ExifDpi(const std::vector<unsigned char>& b)
{
    const uint64_t n = b.size();
    if (n < 8) return 0;
    const bool little = b[0] == 'I' && b[1] == 'I';
    if (!little && !(b[0] == 'M' && b[1] == 'M')) return 0;
    const auto u16 = [&](uint64_t at) -> uint32_t {
        return little ? uint32_t(b[at] | b[at + 1] << 8) : uint32_t(b[at] << 8 | b[at + 1]);
    };
    const auto u32 = [&](uint64_t at) -> uint32_t {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    };
    const uint64_t ifd = u32(4);
    if (u16(2) != 42 || ifd + 2 > n) return 0;
    double density = 0;
    uint32_t unit = 2;
    for (uint64_t i = 0, count = u16(ifd); i < count && ifd + 2 + (i + 1) * 12 <= n; ++i) {
        const uint64_t at = ifd + 2 + i * 12, value = u32(at + 8);
        if (u16(at) == 282 && u16(at + 2) == 5 && value + 8 <= n && u32(value + 4) != 0)
            density = double(u32(value)) / u32(value + 4);
        else if (u16(at) == 296 && u16(at + 2) == 3)
            unit = u16(at + 8);
    }
    int dpi = 0;
    SetTiffDensity(density, unit, dpi);
    return dpi;
}

// The density of a JPEG in dots per inch: its JFIF header's, else its EXIF block's
// (a camera's file often has only that); 0 when the file states none or only an
// aspect ratio. Only the segments ahead of the image data are read.
int JpegDpi(const std::wstring& path)
{
    CFileSeek file;
    unsigned char b[4];
    if (!file.OpenRead(path) || !file.Read(b, 2) || b[0] != 0xFF || b[1] != 0xD8) return 0;
    int exif = 0;
    while (file.Read(b, 4) && b[0] == 0xFF && b[1] != 0xDA && b[1] != 0xD9) {
        const int length = b[2] << 8 | b[3];
        if (length < 2) return 0;
        std::vector<unsigned char> d(size_t(length - 2));
        if (!d.empty() && !file.Read(d.data(), int(d.size()))) return 0;
        if (b[1] == 0xE0 && d.size() >= 12 && std::memcmp(d.data(), "JFIF", 5) == 0) {
            const unsigned units = d[7], density = unsigned(d[8]) << 8 | d[9];
            if (density > 0 && units == 1) return WholeDpi(density);
            if (density > 0 && units == 2) return DpiOfDotsPerMetre(density * 100u);
        } else if (b[1] == 0xE1 && exif == 0 && d.size() > 6 && std::memcmp(d.data(), "Exif\0", 6) == 0) {
            exif = ExifDpi(std::vector<unsigned char>(d.begin() + 6, d.end()));
        }
    }
    return exif;
}

// The kind of file an extension names, as the user knows it.
std::string KindName(const std::wstring& ext)
{
    QString kind = QString::fromStdWString(ext).mid(1).toUpper();
    if (kind == QLatin1String("JPG") || kind == QLatin1String("JPE")) kind = QStringLiteral("JPEG");
    if (kind == QLatin1String("TIF")) kind = QStringLiteral("TIFF");
    return kind.toStdString();
}

// The sentence a failed read gives the user: what kind of file and why it was not read.
std::string ReadFailure(const std::wstring& ext, const char* why)
{
    return ReadFailureText(KindName(ext), why);
}

bool OpenWithQt(CImage32& image, const std::wstring& path, const std::wstring& ext, int maxSide,
                std::string& why)
{
    const QString suffix = QString::fromStdWString(ext).mid(1);
    // A known extension names the reader, as the brush editor promises; others are detected.
    const auto chooseFormat = [&suffix](QImageReader& reader) {
        if (!QtSupportImageExt(suffix)) return;
        reader.setFormat(suffix == QLatin1String("jpe") ? QByteArray("jpeg") : suffix.toLatin1());
        reader.setAutoDetectImageFormat(false);
    };
    const auto fail = [&](const char* reason) {
        why = ReadFailure(ext, reason);
        return false;
    };
    const int limit = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    {
        // The size from the header alone: a picture too large is refused unread.
        QImageReader header(QString::fromStdWString(path));
        chooseFormat(header);
        const QSize s = header.size();
        if (!s.isValid() || s.width() < 1 || s.height() < 1) {
            // A file of another kind is told from a damaged one by its first bytes.
            const QByteArray wanted = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpe")
                                          ? QByteArray("jpeg")
                                          : suffix.toLatin1();
            const bool otherKind = QImageReader::imageFormat(QString::fromStdWString(path)) != wanted;
            return fail(otherKind ? kReadOtherKind : kReadHeaderDamaged);
        }
        if (s.width() > limit || s.height() > limit) return fail(kReadTooLarge);
    }
    // Then read once, through Qt (the program's own pictures are resources), and checked
    // whole before any of it is decoded.
    QFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::ReadOnly)) return fail("the file cannot be opened");
    QByteArray bytes = file.readAll();
    file.close();
    if (!PictureStreamComplete(reinterpret_cast<const unsigned char*>(bytes.constData()),
                               uint64_t(bytes.size())))
        return fail(kReadEndsEarly);
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return fail(kReadNoMemory);
    QImageReader reader(&buffer);
    chooseFormat(reader);
    // A camera stores its picture as the sensor lay and names the turn that shows it
    // upright; the picture is opened as it is meant to be seen.
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull())
        return fail(reader.error() == QImageReader::InvalidDataError ||
                            reader.error() == QImageReader::UnknownError
                        ? kReadDataDamaged
                        : kReadNoMemory);
    if (picture.width() > limit || picture.height() > limit) return fail(kReadTooLarge);
    if (picture.depth() != 32) picture = picture.convertToFormat(QImage::Format_ARGB32);
    CImage32 read;
    if (picture.isNull() || !GetQtImage(&picture, &read)) return fail(kReadNoMemory);
    if (!image.Copy(&read) || image.Width() != read.Width() || image.Height() != read.Height())
        return fail(kReadNoMemory);
    return true;
}

// The default image of a PNG through the program's own decoder: Qt's reader gets
// the transparency key of 16-bit files wrong. The side is judged from the header,
// before any pixel is made. The resolution is the file's when it states one.
bool OpenPng(CImage32& image, const std::wstring& path, int maxSide, int& resolution, std::string& why)
{
    CApngDecoder decoder;
    if (!decoder.Open(path)) {
        why = CApngDecoder::ErrorText(decoder.Error());
        return false;
    }
    for (;;) {
        CImage32 frame;
        bool gotFrame = false;
        int number = 0, num = 0, den = 0;
        const bool more = decoder.Decode(frame, gotFrame, number, num, den);
        const CApng::TPngHeader& h = decoder.Header();
        if (h.width > uint32_t(maxSide) || h.height > uint32_t(maxSide)) {
            why = CApngDecoder::ErrorText(CApngDecoder::ErrorTooLarge);
            return false;
        }
        if (gotFrame) {
            if (decoder.Dpi() > 0) resolution = decoder.Dpi();
            if (image.Copy(&frame) && image.Width() == frame.Width() && image.Height() == frame.Height())
                return true;
            why = CApngDecoder::ErrorText(CApngDecoder::ErrorMemory);
            return false;
        }
        if (!more) {
            why = CApngDecoder::ErrorText(decoder.Error());
            return false;
        }
    }
}

// Whether the file's header names CMYK colours.
bool PsdIsCmyk(const std::wstring& path)
{
    CFileSeek file;
    NPSDHeader h;
    return file.OpenRead(path) && CPSDUtil::ReadHeader(file, &h) && h.mode == 4;
}

bool OpenByExt(CImage32& image, const std::wstring& path, const std::wstring& ext, int& resolution, int& bits,
               int maxSide, std::string& why)
{
    resolution = kDefaultResolution;
    // Every reader judges the side from its header, before decoding.
    if (maxSide < 1) return false;
    maxSide = std::min(maxSide, QT_IMAGE_MAX_SIDE);
    const bool resource = path.rfind(L":/", 0) == 0;
    if (!resource && IsFileExists(path) && GetFileSize(path) == 0) {
        why = EmptyFileText(KindName(ext));
        return false;
    }
    if (ext == L".bmp") {
        if (!OpenBitmapDIB(image, path, maxSide)) {
            char magic[2] = {};
            CFileSeek file;
            const bool bm = file.OpenRead(path) && file.Read(magic, 2) && magic[0] == 'B' && magic[1] == 'M';
            why = ReadFailure(ext, bm ? "it is damaged or a kind of BMP not read here" : kReadOtherKind);
            return false;
        }
        if (const uint32_t dpm = BitmapDotsPerMetre(path)) resolution = DpiOfDotsPerMetre(dpm);
        return true;
    }
    if (ext == L".psd") {
        if (OpenPSD(path, &image, maxSide)) return true;
        why = CPSDUtil::FailureText(path, maxSide);
        // A sound CMYK file is read by the layered reader alone, which converts its colours.
        if (why.empty() && PsdIsCmyk(path))
            why = ReadFailure(ext, "its CMYK colours are read only when it is opened as a document");
        if (why.empty()) why = ReadFailure(ext, kReadDataDamaged);
        return false;
    }
    // The program's own pictures in Qt resources are reached through Qt alone.
    if (ext == L".png" && !resource) return OpenPng(image, path, maxSide, resolution, why);
    if ((ext == L".ico" || ext == L".cur") && !resource) return OpenIco(image, path, maxSide, &why);
    if (ext == L".tif" || ext == L".tiff") {
        CImage32 read;
        CImage8 grey;
        CImage1 mono;
        int res = resolution;
        // Grey and black-and-white files are read only as brush and texture images.
        if (!OpenTiff(&read, nullptr, nullptr, res, bits, path, nullptr, maxSide, &why)) return false;
        if (!image.Copy(&read)) {
            why = ReadFailure(ext, kReadNoMemory);
            return false;
        }
        resolution = res;
        return true;
    }
    if (!OpenWithQt(image, path, ext, maxSide, why)) return false;
    const bool jpeg = ext == L".jpg" || ext == L".jpeg" || ext == L".jpe";
    if (const int dpi = jpeg ? JpegDpi(path) : 0) resolution = dpi;
    return true;
}

} // namespace

bool CVazav::OpenImageExt(CImage32& image, const std::wstring& path, const std::wstring& ext, int& resolution,
                          int& bits, int maxSide, std::string* why)
{
    std::string reason;
    const bool read = OpenByExt(image, path, ext, resolution, bits, maxSide, reason);
    if (!read && why) *why = reason;
    return read;
}

bool CVazav::OpenImage(CImage32& image, const std::wstring& path, int& resolution, int& bits)
{
    return OpenImageExt(image, path, GetLower(GetFileExt(path)), resolution, bits);
}

} // namespace zelk
