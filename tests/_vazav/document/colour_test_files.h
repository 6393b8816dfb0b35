// Fixtures of the colour-management tests, made here rather than shipped: ICC
// profiles built with Little CMS itself, PNG files written chunk by chunk with zlib's
// deflate and CRC, and JPEG marker segments.
#pragma once

#include <lcms2.h>
#include <zlib.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace zelk::test {

using Bytes = std::vector<unsigned char>;

// The CMYK profile of a Debian package that scripts/setup installs.
inline const char* PackagedCMYKProfile() { return "/usr/share/color/icc/ghostscript/default_cmyk.icc"; }

inline Bytes SaveProfile(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    Bytes bytes;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
    }
    if (profile) cmsCloseProfile(profile);
    return bytes;
}

inline cmsHPROFILE Described(cmsHPROFILE profile, const char* description)
{
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    return profile;
}

inline Bytes SRGBProfile(const char* description = nullptr)
{
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    return SaveProfile(description ? Described(p, description) : p);
}

// sRGB's primaries and white with a linear tone curve: converting sRGB into it is the
// sRGB decoding formula on each channel.
inline Bytes LinearRGBProfile(const char* description)
{
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(linear);
    return SaveProfile(Described(p, description));
}

inline Bytes GrayProfile(const char* description)
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE p = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    return SaveProfile(Described(p, description));
}

inline Bytes ReadFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Bytes();
    const QByteArray all = file.readAll();
    return Bytes(all.begin(), all.end());
}

inline bool WriteFileBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

inline std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

inline std::string BigEndian32(uint32_t v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

inline std::string BigEndian16(unsigned v) { return std::string{char(v >> 8), char(v)}; }

inline std::string Deflate(const std::string& data)
{
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
              uLong(data.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

// ---- PNG ----

inline uint32_t PngCrc(const std::string& type, const std::string& data)
{
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    return uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

// Length, type, data and CRC; a stated length other than the data's when given.
inline std::string PngChunk(const std::string& type, const std::string& data, int64_t statedLength = -1)
{
    const uint32_t length = statedLength < 0 ? uint32_t(data.size()) : uint32_t(statedLength);
    return BigEndian32(length) + type + data + BigEndian32(PngCrc(type, data));
}

inline std::string IccpData(const std::string& stream, char method = 0,
                            const std::string& name = "test profile")
{
    return name + std::string(1, '\0') + std::string(1, method) + stream;
}

// A 2 x 1 RGB image (one red, one blue pixel) with the given chunks between IHDR and
// IDAT.
inline std::string PngFile(const std::string& middle)
{
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const std::string ihdr = BigEndian32(2) + BigEndian32(1) + std::string("\x08\x02\x00\x00\x00", 5);
    const std::string scanline("\x00\xff\x00\x00\x00\x00\xff", 7);
    return signature + PngChunk("IHDR", ihdr) + middle + PngChunk("IDAT", Deflate(scanline)) +
           PngChunk("IEND", "");
}

// ---- JPEG ----

inline std::string JpegSegment(unsigned marker, const std::string& payload)
{
    return BigEndian16(marker) + BigEndian16(unsigned(payload.size() + 2)) + payload;
}

inline std::string IccSegment(unsigned seq, unsigned count, const std::string& part)
{
    return JpegSegment(0xFFE2, std::string("ICC_PROFILE", 12) + char(seq) + char(count) + part);
}

} // namespace zelk::test
